// The texts and sizes the panels derive from what they show.
#include <gtest/gtest.h>

#include <cmath>

#include "app/central_column.hpp"
#include "app/form_panel.hpp"
#include "app/top_bar.hpp"

namespace desktop {
namespace {

// The match is case-sensitive: "solved" in lower case reads "Not computed", the same text
// NEEDS_INPUT and INTERNAL_ERROR get, and not "Answer".
TEST(PanelRules, OutcomeHeadings) {
  struct Case {
    const char* outcome;
    const char* heading;
  };
  const Case cases[] = {{"SOLVED", "Answer"},
                        {"AMBIGUOUS", "More than one reading"},
                        {"NO_SOLUTION", "No admissible answer"},
                        {"OUT_OF_SCOPE", "Outside this model"},
                        {"MISSING_INPUT", "A value is missing"},
                        {"INVALID_INPUT", "An input cannot be used"},
                        {"UNRECOGNIZED_FORMAT", "Not understood"},
                        {"NEEDS_INPUT", "Not computed"},
                        {"INTERNAL_ERROR", "Not computed"},
                        {"solved", "Not computed"}};
  for (const Case& c : cases) EXPECT_EQ(outcome_heading(c.outcome), c.heading) << c.outcome;
}

TEST(PanelRules, ElapsedTime) {
  struct Case {
    double ms;
    const char* text;
  };
  // The precision follows the value before rounding: 0.999 is below 1, so it keeps two decimals
  // and prints "1.00 ms", while 1.0 prints "1.0 ms". By 250.4 the decimals are gone.
  const Case cases[] = {{0.25, "0.25 ms"}, {0.999, "1.00 ms"}, {1.0, "1.0 ms"}, {42.5, "42.5 ms"},
                        {99.94, "99.9 ms"}, {250.4, "250 ms"}, {0.0, "0.00 ms"}};
  for (const Case& c : cases) EXPECT_EQ(elapsed_text(c.ms), c.text) << c.ms;
}

TEST(PanelRules, ColumnAndGridSizes) {
  // A narrow panel keeps 7 on either side, 800 - 2 * 7 = 786; a wide one is capped at 1180 and
  // centred, (2000 - 1180) / 2 = 410.
  EXPECT_FLOAT_EQ(column_geometry(800.0f).width, 786.0f);
  EXPECT_FLOAT_EQ(column_geometry(800.0f).margin, 7.0f);
  EXPECT_FLOAT_EQ(column_geometry(2000.0f).width, 1180.0f);
  EXPECT_FLOAT_EQ(column_geometry(2000.0f).margin, 410.0f);
  // A NaN width gives the cap and no margin, so neither result is NaN.
  EXPECT_FLOAT_EQ(column_geometry(NAN).width, 1180.0f);
  EXPECT_FLOAT_EQ(column_geometry(NAN).margin, 0.0f);
  struct Case {
    float width;
    int form, figures, topics;
  };
  // Pairs such as 659 and 660 or 899 and 900 pin the exact width where a column is added. Negative
  // and NaN widths still give one column, not zero.
  const Case cases[] = {{-5.0f, 1, 1, 1},    {NAN, 1, 1, 1},     {659.0f, 1, 1, 1}, {660.0f, 2, 1, 1},
                        {720.0f, 2, 1, 2},   {899.0f, 2, 1, 2},  {900.0f, 2, 2, 2}, {990.0f, 3, 2, 2},
                        {1080.0f, 3, 2, 3},  {5000.0f, 3, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(form_columns(c.width), c.form);
    EXPECT_EQ(figure_columns(c.width), c.figures);
    EXPECT_EQ(topic_columns(c.width), c.topics);
  }
}

TEST(PanelRules, LongValuesAreCutForDisplayOnlyAndCopyGivesEveryDigit) {
  const std::string long_value(1501, '7');
  // 1501 is one character over the limit, and 1500 on the next line is the longest value left
  // whole.
  EXPECT_EQ(cut_display(long_value), std::string(1500, '7') + " \u2026");
  EXPECT_EQ(cut_display(std::string(1500, '7')), std::string(1500, '7'));
  std::string greek;
  for (int i = 0; i < 1501; ++i) greek += "\u03b1";  // counted in characters, not bytes
  // Each alpha takes two bytes in UTF-8, so 1500 characters are 3000 bytes; a cut by bytes would
  // keep only 750 letters.
  EXPECT_EQ(cut_display(greek), greek.substr(0, 3000) + " \u2026");
  // The copy takes the fourth value of the row, with more digits than the third. An empty unit
  // adds no trailing space.
  EXPECT_EQ(copy_text(OutputRow{"x", "", "0.333333", "0.333333333333", ""}), "0.333333333333");
  EXPECT_EQ(copy_text(OutputRow{"x", "", "3", "3", "kg"}), "3 kg");
}

TEST(PanelRules, GroupDigits) {
  struct Case {
    std::uint64_t n;
    const char* text;
  };
  // The last case is the largest 64-bit value; its literal needs the ull suffix because no signed
  // type holds it.
  const Case cases[] = {{0, "0"}, {78, "78"}, {999, "999"}, {1000, "1,000"}, {3438, "3,438"},
                        {1234567, "1,234,567"}, {18446744073709551615ull, "18,446,744,073,709,551,615"}};
  for (const Case& c : cases) EXPECT_EQ(group_digits(c.n), c.text);
}

TEST(PanelRules, FieldHintsAndDropDownTexts) {
  FormInput required{.symbol = "x", .input_type = "number", .required = true};
  FormInput optional{.symbol = "x", .input_type = "number", .required = false};
  EXPECT_EQ(field_hint(required), "");
  EXPECT_EQ(field_hint(optional), "leave empty for the default");
  EXPECT_EQ(field_hint(FormInput{.input_type = "vector"}), "e.g. 1, 2, 3");
  // The example for the type wins over the "leave empty" hint, even though this input is optional.
  EXPECT_EQ(field_hint(FormInput{.input_type = "matrix", .required = false}), "e.g. [[1, 2], [3, 4]]");
  FormInput choice{.symbol = "c", .input_type = "choice", .choices = {"a", "b"}, .required = true};
  EXPECT_EQ(dropdown_text(choice), "\u2014 choose \u2014");
  // Only this flag changes, so it alone accounts for the other placeholder.
  choice.required = false;
  EXPECT_EQ(dropdown_text(choice), "\u2014 default \u2014");
  FormInput boolean{.input_type = "boolean", .value = "True"};
  EXPECT_EQ(dropdown_text(boolean), "True");
}

}  // namespace
}  // namespace desktop
