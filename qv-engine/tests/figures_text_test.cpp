/*
 * Checks the helpers that turn results, inputs and formulas into the words drawn on a figure,
 * along with the readers that decide whether a text or JSON value can be drawn at all. Most tests
 * walk a table of inputs with their exact expected strings, so a change of wording, cut or spacing
 * shows up as one failing row. A reader that cannot use its input answers with an empty optional,
 * and the refused rows matter as much as the accepted ones. The tests share no changing state and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include "qv/figures_logic.hpp"
#include "qv/figures_measure.hpp"
#include "qv/figures_text.hpp"

namespace qv {
namespace {

using json::Value;

// Takes the value second, unlike ResultOutput itself, so that table rows can leave out the rest.
// The default unit "1" marks a plain number, which captions and labels show without a unit.
ResultOutput output(std::string name, Value value, std::string unit = "1", std::string meaning = "") {
  return ResultOutput{std::move(name), std::move(unit), std::move(meaning), std::move(value)};
}

// The limit counts characters, not bytes, and includes the dots: "abcdefghij" at 6 keeps three
// letters and adds three dots. Blanks left before the dots are dropped, so "ab   cdefg" at 8 gives
// "ab...". The accented text takes 9 bytes but 7 characters, so it fits a limit of 7 whole.
TEST(FigureTexts, Truncation) {
  struct Case {
    const char* text;
    std::size_t max;
    const char* want;
  };
  const Case cases[] = {
      {"abcdefghij", 6, "abc..."},  {"ab   cdefg", 8, "ab..."},    {"abcdef", 6, "abcdef"},
      {"\xc3\xa9t\xc3\xa9s ok", 7, "\xc3\xa9t\xc3\xa9s ok"}, {"\xc3\xa9t\xc3\xa9s ok!", 7, "\xc3\xa9t\xc3\xa9s..."},
  };
  for (const Case& c : cases) EXPECT_EQ(truncate_text(c.text, c.max), c.want) << c.text << " " << c.max;
  // Keeping the end uses two dots, not three: at 6 characters, two dots and the last four letters.
  EXPECT_EQ(keep_text_end("abcdefgh", 6), "..efgh");
  EXPECT_EQ(keep_text_end("abcdef", 6), "abcdef");
  // The single quote stays as it is, while the double quote is escaped.
  EXPECT_EQ(xml_escape("a<b & \"c\" 'd' >"), "a&lt;b &amp; &quot;c&quot; 'd' &gt;");
}

// Widths come from the faces' advances: DejaVu Sans Mono is 0.602 em for every character, the proportional
// faces differ per letter, and a run of blanks is drawn as one.
TEST(FigureTexts, WidthsByTheFontsAdvances) {
  EXPECT_NEAR(text_width("0.1613", kTickText), 6 * 0.602 * 14.0, 1e-9);
  EXPECT_NEAR(text_width("a;  b", kMarkText), text_width("a; b", kMarkText), 1e-9);
  EXPECT_GT(text_width("WWW", kAxisTitleText), text_width("iii", kAxisTitleText) * 2.0);
  EXPECT_GT(text_width("Value", kAxisTitleText), text_width("Value", TextStyle{TextFace::Sans, 15.0}));
  EXPECT_EQ(text_style_of_class("qvp-l")->face, TextFace::SansBold);
  // A class without a text style gives an empty answer rather than a default face.
  EXPECT_FALSE(text_style_of_class("qvp-g"));
}

TEST(FigureTexts, FittingShortensAtAWord) {
  struct Case {
    const char* text;
    double width;
    const char* want;
  };
  // One character is 0.602 * 15 = 9.03 wide, so the widths below can be read as character counts.
  const double mono = 0.602 * 15.0;  // one character of the reading line
  // Without it, a text of exactly 15 characters in a width of 15 characters could be cut by a
  // rounding error.
  const double slack = 0.01;         // the sums of advances may round either way
  const Case cases[] = {
      {"evidence = 0.31", 15 * mono + slack, "evidence = 0.31"},
      // The cut falls between words, and a comma left at the end goes with it.
      {"evidence = 0.31;  posterior = [0.1613, 0.3871, 0.4516]", 46 * mono + slack,
       "evidence = 0.31; posterior = [0.1613, 0.3871\u2026"},
      {"evidence = 0.31;  posterior = [0.1613, 0.3871, 0.4516]", 40 * mono + slack, "evidence = 0.31; posterior = [0.1613\u2026"},
      // One long word is cut within it rather than dropped.
      {"certainty_equivalent_of_the_lottery", 12 * mono + slack, "certainty_e\u2026"},
      {"abc", 0.5 * mono, ""},
  };
  // In the row for 46 characters the result has 45: the comma would still fit, but is dropped
  // before the ellipsis. At 40 characters the next number would be cut in two, so the text goes
  // back to the end of 0.1613. A width below one character leaves no room even for the ellipsis
  // and gives an empty text.
  for (const Case& c : cases) {
    const std::string fitted = fit_text(c.text, kMarkText, c.width);
    EXPECT_EQ(fitted, c.want) << c.text;
    // Checked apart from the wording, so a wrong expected string in the table cannot hide a text
    // that overflows its space.
    EXPECT_LE(text_width(fitted, kMarkText), c.width) << c.text;
  }
}

// Axis titles and figure titles name an input by a short phrase; an entry of a list or a cell of a matrix by
// what it stands for.
TEST(FigureTexts, InputPhrasesWithoutRemarksOrBounds) {
  struct Case {
    std::string got;
    const char* want;
  };
  // Entry and cell numbers are counted from 1 here. The noun after "each" or "one per" names the
  // entry; without one the phrase falls back to "entry 1", or to "row 1 column 3" for a cell. A
  // matrix that describes only its rows mixes both, as in "output 1, column 2".
  const Case cases[] = {
      {input_phrase("prior Beta alpha (> 0)"), "prior Beta alpha"},
      {input_phrase("credibility level as a fraction (0.95 for 95%; default 0.95)"), "credibility level as a fraction"},
      {input_phrase("2 x 2 payoff matrix [[action 1 in state 1, in state 2], [action 2 ...]]"), "2 x 2 payoff matrix"},
      {input_phrase("proposal density q(x_i) > 0"), "proposal density q(x_i)"},
      {input_phrase("prior mean, 0 < m < 1"), "prior mean"},
      {input_phrase("conditional probabilities P(B|A_i), one per part"), "conditional probabilities P(B|A_i), one per part"},
      {input_phrase("(all in brackets)"), "(all in brackets)"},
      {entry_phrase("likelihood of the data under each hypothesis", 2), "likelihood of the data under hypothesis 2"},
      {entry_phrase("degrees of freedom of each component (> 0)", 1), "degrees of freedom of component 1"},
      {entry_phrase("observed counts (whole numbers), one per unit interval", 3), "observed counts, unit interval 3"},
      {entry_phrase("conditional probabilities P(B|A_i), one per part", 2), "conditional probabilities P(B|A_i), part 2"},
      {entry_phrase("prior concentrations (> 0)", 1), "prior concentrations, entry 1"},
      {cell_phrase("payoff matrix: one row per action, one column per state", 2, 1), "payoff matrix, action 2, state 1"},
      {cell_phrase("sensitivity (Jacobian) matrix A: one row per output", 1, 2), "sensitivity matrix A, output 1, column 2"},
      {cell_phrase("a table", 1, 3), "a table, row 1 column 3"},
      // A bracket of a formula is no remark.
      {strip_parenthetical("Loss_fp / (loss_fp + loss_fn)"), "Loss_fp / (loss_fp + loss_fn)"},
      {strip_parenthetical("Rate (per year)"), "Rate"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// A caption rounds to four significant digits (0.123456 becomes 0.1235) and lists at most four
// entries before the dots. An output that cannot be put in a short line gives no caption: an empty
// list, a long string, or a number beyond the range of a double. An object with "re" and "im"
// reads as a complex number, and a zero imaginary part is left out.
TEST(FigureTexts, OutputCaptions) {
  struct Case {
    ResultOutput out;
    std::optional<std::string> want;
  };
  // Building the number from text lets the table hold 1e400, which no finite double can represent.
  const auto num = [](const char* t) { return Value::number_text(t); };
  const Case cases[] = {
      {output("p", num("0.123456")), "p = 0.1235"},
      {output("p", num("0.123456"), "kg"), "p = 0.1235 kg"},
      {output("p", num("1e400")), std::nullopt},
      {output("xs", Value::array({num("1"), num("2"), num("3"), num("4"), num("5")})), "xs = [1, 2, 3, 4, ...]"},
      {output("xs", Value::array({num("1"), num("2")})), "xs = [1, 2]"},
      {output("xs", Value::array()), std::nullopt},
      {output("ok", Value::boolean(true)), "ok = yes"},
      {output("t", Value::string(std::string(49, 'x'))), std::nullopt},
      {output("z", Value::object({{"re", num("1")}, {"im", num("-2")}})), "z = 1 - 2i"},
      {output("z", Value::object({{"re", num("2")}, {"im", num("0")}})), "z = 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(output_caption(c.out), c.want) << json::write(c.out.value);
}

TEST(FigureTexts, NumbersWithUnitsInEnteredTexts) {
  struct Case {
    const char* text;
    std::optional<std::pair<double, std::string>> want;
  };
  // The first literal is split after \x92 because the digit 3 would otherwise be read as part of
  // the hex escape. An "e" without digits after it is a unit, not an exponent, so "2e" is 2 with
  // unit "e". Expressions, malformed numbers and values that overflow are refused whole, not read
  // up to the first odd character.
  const Case cases[] = {
      {"\xe2\x88\x92" "3 kg", std::pair{-3.0, std::string("kg")}},
      {"2e", std::pair{2.0, std::string("e")}},
      {"1.5e3", std::pair{1500.0, std::string()}},
      {" 3.5 kg ", std::pair{3.5, std::string("kg")}},
      {"3 (a+b)", std::nullopt},
      {"2 * x", std::nullopt},
      {"kg", std::nullopt},
      {"1.2.3", std::nullopt},
      {".", std::nullopt},
      {"1e999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(split_number_unit(c.text), c.want) << c.text;
}

// The text keeps the kind of number visible: a double of 2 is written "2.0", an integer has no
// point. A list has no such text and gives an empty answer.
TEST(FigureTexts, InputValueTexts) {
  EXPECT_EQ(value_text(InputValue(1e-05)), "1e-05");
  EXPECT_EQ(value_text(InputValue(std::int64_t{-7})), "-7");
  EXPECT_EQ(value_text(InputValue(2.0)), "2.0");
  EXPECT_EQ(value_text(InputValue(Value::boolean(false))), "false");
  EXPECT_EQ(value_text(InputValue(Value::array())), std::nullopt);
}

// A value of 3.0 matches the node named "3". That bars the axis when the input is a "number" but
// not when it is an "integer", and 2.5 is allowed because no node bears that name.
TEST(FigureTexts, NodeNamesAreNotVaried) {
  std::vector<InputInfo> infos(1);
  infos[0].name = "k";
  SampleAxis axis;
  axis.name = "k";
  axis.value = 3.0;
  const std::vector<std::string> nodes{"3"};
  infos[0].type = "integer";
  EXPECT_TRUE(axis_allowed(nodes, infos, axis));
  infos[0].type = "number";
  EXPECT_FALSE(axis_allowed(nodes, infos, axis));
  axis.value = 2.5;
  EXPECT_TRUE(axis_allowed(nodes, infos, axis));
}

TEST(FigureTexts, LabelsAndPhrases) {
  const std::vector<ResultOutput> outputs = {
      output("prob", Value::number(0.5), "1", "probability that A is better"),
      output("pct", Value::number(50.0), "%", "probability that A is better"),
      output("w", Value::array({Value::number(1.0), Value::number(2.0), Value::number(3.0)}), "1"),
      output("long", Value::number(1.0), "1", std::string(60, 'm')),
      output("ppv", Value::number(0.27), "1", "positive predictive value, P(condition | positive) of the test"),
  };
  // The label is the meaning with a capital first letter, followed by the unit in brackets unless
  // that is "1". Without a meaning the name is used, and a name that matches no output is still
  // shown, capitalized.
  EXPECT_EQ(output_label(outputs, OutputPick{"prob", {}}), "Probability that A is better");
  EXPECT_EQ(output_label(outputs, OutputPick{"pct", {}}), "Probability that A is better (%)");
  // The pick counts entries from 0, the label from 1: index 2 reads "entry 3".
  EXPECT_EQ(output_label(outputs, OutputPick{"w", 2}), "W, entry 3");
  EXPECT_EQ(output_label(outputs, OutputPick{"nope", {}}), "Nope");
  // One word too long: cut within it, with the ellipsis, to 48 characters.
  EXPECT_EQ(output_label(outputs, OutputPick{"long", {}}), "M" + std::string(46, 'm') + "\u2026");
  // A name with its formula after it, too long for an axis: the name whole, the formula gone.
  EXPECT_EQ(output_label(outputs, OutputPick{"ppv", {}}), "Positive predictive value");
  // More words would fit in 30 characters, but they would leave the bracket open, so the cut falls
  // before it.
  EXPECT_EQ(shorten_at_word("Lower limit (quantile of the posterior at alpha/2)", 30), "Lower limit\u2026");
  EXPECT_EQ(shorten_at_word("Probability of state 1 at which the expected values are equal", 48),
            "Probability of state 1 at which the expected\u2026");
  EXPECT_EQ(shorten_at_word("Positive predictive value, P(condition | positive)", 35), "Positive predictive value\u2026");
  EXPECT_EQ(shorten_at_word("short", 48), "short");
  EXPECT_EQ(output_ref_name(OutputPick{"weights", 2}), "weights[3]");

  struct Case {
    const char* text;
    const char* lowered;
  };
  // Only an ordinary capitalized word is lowered. Single letters, abbreviations and mixed-case
  // words such as "DNA", "X-ray" and "pH" carry meaning in their case and stay. The last row needs
  // a letter of two bytes lowered as one character.
  const Case words[] = {{"Mean", "mean"}, {"M", "M"}, {"", ""}, {"Probability of success", "probability of success"},
                        {"DNA content", "DNA content"}, {"A priori", "A priori"}, {"X-ray dose", "X-ray dose"},
                        {"pH value", "pH value"}, {"\xc3\x84pfel", "\xc3\xa4pfel"}};
  for (const Case& c : words) EXPECT_EQ(lowercase_first_word(c.text), c.lowered) << c.text;
  // The capital of this letter is two letters, so capitalizing may change the length of the text.
  EXPECT_EQ(capitalize_first("\xc3\x9f" "x"), "SSx");
  EXPECT_EQ(strip_parenthetical("Rate (per year)"), "Rate");
  // Only a closing remark set off by a blank is removed: the "(x)" joined to its function name
  // stays, as does "Rate(per year)" below.
  EXPECT_EQ(strip_parenthetical("f(x) (scaled)"), "f(x)");
  EXPECT_EQ(strip_parenthetical("Rate(per year)"), "Rate(per year)");
  EXPECT_EQ(quantity_phrase("posterior mean"), "The computed posterior mean");
  EXPECT_EQ(quantity_phrase("The Bayes factor"), "The Bayes factor, as computed");
  // A choice without a value keeps its place and says so, rather than being left out.
  EXPECT_EQ(choice_value_texts({"a", "b"}, {0.5, std::nullopt}, 0, 2), (std::vector<std::string>{"a: 0.5", "b: no answer"}));
}

// A title names a quantity in words that stand alone: no bracket left open, no ellipsis inside, no formula
// after the name, notation drawn as symbols; only a name still too long is cut, at its end.
TEST(FigureTexts, TitlePhrases) {
  struct Case {
    const char* description;
    const char* title;
  };
  const Case cases[] = {
      // The remark's brackets nest: the whole remark goes, not half of it.
      {"lower limit (quantile (1 - level)/2)", "lower limit"},
      {"positive predictive value, P(condition | positive)", "positive predictive value"},
      {"probability that A beats B, P(p_A > p_B)", "probability that A beats B"},
      {"MAP estimate (posterior mode), (alpha + k - 1)/(alpha + beta + n - 2)", "MAP estimate"},
      {"exact sd of exp(X), sqrt(exp(sigma^2) - 1) exp(mu + sigma^2/2)", "exact sd of exp(X)"},
      {"standard uncertainties, square roots of the diagonal of A Sigma A^T", "standard uncertainties"},
      {"A Sigma A^T", "A \u03a3 A\u1d40"},
      {"posterior mean of sigma^2 (null unless alpha_n > 1)", "posterior mean of sigma\u00b2"},
      // A single word before the comma is no name: the list stays whole.
      {"sqrt(3), sqrt(6) or sqrt(2)", "sqrt(3), sqrt(6) or sqrt(2)"},
      // A formula's own brackets stay.
      {"loss_fp / (loss_fp + loss_fn)", "loss_fp / (loss_fp + loss_fn)"},
      {"f(x)", "f(x)"},
      {"posterior predictive probability that the next trial succeeds",
       "posterior predictive probability that the next trial\u2026"},
  };
  // The last row has 61 characters, one over the limit, so its whole final word gives way to the
  // ellipsis.
  for (const Case& c : cases) EXPECT_EQ(title_phrase(c.description, 60), c.title) << c.description;

  struct Notation {
    const char* written;
    const char* drawn;
  };
  // Symbols replace whole words only, so "Sigmas" and "x_Sigma" stay. An exponent is raised when
  // it is a single character that ends there: "x^2" changes, while "x^20", "x^Tx" and "x^(n-1)"
  // stay as written rather than half raised.
  const Notation notations[] = {{"Sigma", "\u03a3"},          {"A^T B", "A\u1d40 B"},      {"x^2 + y^3", "x\u00b2 + y\u00b3"},
                                {"u_c^4", "u_c\u2074"},        {"Sigmas", "Sigmas"},       {"x_Sigma", "x_Sigma"},
                                {"x^20", "x^20"},  {"x^n y", "x\u207f y"},              {"x^Tx", "x^Tx"},           {"x^(n-1)", "x^(n-1)"}};
  for (const Notation& n : notations) EXPECT_EQ(drawn_notation(n.written), n.drawn) << n.written;
  EXPECT_EQ(strip_parenthetical("lower limit (quantile (1 - level)/2)"), "lower limit");
  EXPECT_EQ(strip_parenthetical("g(x) (scaled (twice))"), "g(x)");
  EXPECT_EQ(strip_parenthetical("(alpha + k)/(n)"), "(alpha + k)/(n)");
}

TEST(FigureTexts, ComplexAndMatrixReaders) {
  const auto num = [](const char* t) { return Value::number_text(t); };
  // A part given as a string is refused even when it looks like a number; in the next line an
  // extra member is ignored, and a plain number counts as having imaginary part 0.
  EXPECT_EQ(complex_from_json(Value::object({{"re", num("1")}, {"im", Value::string("2")}})), std::nullopt);
  EXPECT_EQ(complex_from_json(Value::object({{"re", num("1")}, {"im", num("2")}, {"x", num("3")}})), std::pair(1.0, 2.0));
  EXPECT_EQ(complex_from_json(num("4")), std::pair(4.0, 0.0));
  EXPECT_EQ(complex_text(3, 1.25), "3 + 1.25i");
  // The sign of the imaginary part becomes the operator, and a zero real part is still written.
  EXPECT_EQ(complex_text(0, -1.5), "0 - 1.5i");

  const auto row = [&](std::vector<const char*> xs) {
    json::Array a;
    for (const char* x : xs) a.push_back(num(x));
    return Value::array(a);
  };
  EXPECT_TRUE(matrix_from_json(Value::array({row({"1", "2"}), row({"3", "4"})})));
  EXPECT_TRUE(matrix_from_json(Value::array({row({"5"})})));
  // A matrix needs at least one row, rows of equal and nonzero length, and numbers in every cell.
  // The last case below is well formed but refused for its 41 rows.
  EXPECT_FALSE(matrix_from_json(Value::array({row({"1", "2"}), row({"3"})})));
  EXPECT_FALSE(matrix_from_json(Value::array()));
  EXPECT_FALSE(matrix_from_json(Value::array({Value::array()})));
  EXPECT_FALSE(matrix_from_json(Value::array({Value::array({num("1"), Value::string("2")})})));
  EXPECT_FALSE(matrix_from_json(Value::array(json::Array(41, row({"1"})))));
}

TEST(LogicReaders, Formulas) {
  const auto a_and_b = parse_logic_formula("A and B");
  ASSERT_TRUE(a_and_b);
  EXPECT_EQ(a_and_b->variables, (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(a_and_b->occurrences.size(), 2u);
  // Positions count from 0 and the end is one past the last character: in "A and B" the B covers 6
  // to 7.
  EXPECT_EQ(a_and_b->occurrences[1].start, 6u);
  EXPECT_EQ(a_and_b->occurrences[1].end, 7u);
  EXPECT_EQ(parse_logic_formula("B & A & B")->occurrences.size(), 3u);
  // Operator words are read in any case, but variable names keep theirs, so "a" and "A" are two
  // variables. They come back sorted, capitals first, not in order of appearance.
  EXPECT_EQ(parse_logic_formula("a AND A")->variables, (std::vector<std::string>{"A", "a"}));
  for (const char* yes : {"p => q", "p -> q", "p <=> q", "p <-> q", "x1 \xe2\x88\xa7 \xc2\xac" "x2", "(p -> q) <-> r"})
    EXPECT_TRUE(parse_logic_formula(yes)) << yes;
  // Refused are a lone variable, a formula of constants only, seven variables, and operators or
  // numbers that belong to arithmetic rather than logic.
  for (const char* no : {"A", "true and false", "a & b & c & d & e & f & g", "p = q", "p - q", "p < q", "x + y", "10 and a",
                         "1.5 or b"})
    EXPECT_FALSE(parse_logic_formula(no)) << no;
  // Blanks count towards the length limit: this text has 401 characters, of which only three are
  // the formula.
  EXPECT_FALSE(parse_logic_formula(std::string(398, ' ') + "a&b"));
}

TEST(LogicReaders, TruthAssignments) {
  const auto pairs = parse_truth_assignments("a=1, b=0");
  ASSERT_TRUE(pairs);
  ASSERT_EQ(pairs->size(), 2u);
  // The positions cover the value alone, not the name or the sign: in "a=1, b=0" the values stand
  // at 2 and 7.
  EXPECT_EQ((*pairs)[0].value_start, 2u);
  EXPECT_EQ((*pairs)[1].value_start, 7u);
  EXPECT_EQ((*pairs)[1].value_end, 8u);
  for (const char* yes : {"a=1 b=0", "a: true; b: F", "x=t,y=f", "a=TRUE"}) EXPECT_TRUE(parse_truth_assignments(yes)) << yes;
  // A name given twice is refused rather than letting the last value win, and two pairs need a
  // separator between them. Seven pairs are too many, as seven variables are for a formula.
  for (const char* no : {"a=1, a=0", "a=1b=0", "a=yes", "", "a=1,b=1,c=1,d=1,e=1,f=1,g=1"})
    EXPECT_FALSE(parse_truth_assignments(no)) << no;
  EXPECT_FALSE(parse_truth_assignments("a=1" + std::string(398, ' ')));
}

}  // namespace
}  // namespace qv
