/*
 * Checks how a value given for a procedure's input becomes a typed argument or a refusal. JSON
 * text is first turned into an InputValue that holds an integer, a float, a text or other JSON;
 * coerce_input then reads it by the declared type and its limits. The helpers for number texts,
 * list splitting, thousands separators and quoting are tested on their own as well, since their
 * results show up in the arguments and in the wording of refusals. Most coercion tests build an
 * input with declared, change its limits and pass a table to run, which compares whole results,
 * message included.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "qv/coerce.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace {

// Takes the same conversion as the code under test, so a table can state arrays, objects and null
// as JSON. The text must be valid, because the parse result is dereferenced unchecked.
InputValue from_json(std::string_view text) { return input_value_from_json(*json::parse(text)); }

// std::get throws when the variant holds another alternative, so each line checks the kept type as
// well as the value: 7 stays an integer, while 7.0 and 7e0 are floats.
TEST(InputValueFromJson, KeepsIntegersFloatsTextsAndJson) {
  EXPECT_EQ(std::get<std::int64_t>(from_json("7")), 7);
  EXPECT_EQ(std::get<double>(from_json("7.0")), 7.0);
  EXPECT_EQ(std::get<double>(from_json("7e0")), 7.0);
  // A number too large for a double becomes NaN here, not infinity, unlike the text "1e999" in
  // parse_float_text.
  EXPECT_TRUE(std::isnan(std::get<double>(from_json("1e400"))));
  // This is 2^63, one more than the largest 64-bit integer, so it falls back to a float. The
  // smallest, -2^63, still fits.
  EXPECT_EQ(std::get<double>(from_json("9223372036854775808")), 9223372036854775808.0);
  EXPECT_EQ(std::get<std::int64_t>(from_json("-9223372036854775808")), INT64_MIN);
  EXPECT_EQ(std::get<std::string>(from_json(R"("7")")), "7");
  EXPECT_TRUE(std::get<json::Value>(from_json("[1, 2]")).is_array());
  EXPECT_TRUE(std::get<json::Value>(from_json("null")).is_null());
}

// Refusals quote values in this form, so a change here changes their messages too.
TEST(InputQuoting, WritesPythonLiterals) {
  EXPECT_EQ(json_as_python_literal(*json::parse(R"({"a": [1, 2.5, null, true]})")), "{'a': [1, 2.5, None, True]}");
  EXPECT_EQ(json_as_python_literal(*json::parse("1e400")), "nan");
  // A text with an apostrophe goes in double quotes, so that nothing needs escaping.
  EXPECT_EQ(json_as_python_literal(*json::parse(R"("it's")")), "\"it's\"");
  EXPECT_EQ(input_literal(InputValue(std::string("abc"))), "'abc'");
  EXPECT_EQ(input_text(InputValue(std::string("abc"))), "abc");
  EXPECT_EQ(input_literal(InputValue(2.0)), "2.0");
  EXPECT_EQ(input_literal(InputValue(std::int64_t{-3})), "-3");
  EXPECT_EQ(input_list_literal({InputValue(std::string("A")), InputValue(std::int64_t{1})}), "['A', 1]");
}

// An underscore must stand between two digits: "-1_000.5" reads, while "1__0", "1_" and "1_.5" do
// not. White space around the number is dropped, the wide U+2003 included, and an overflow such as
// "1e999" reads as infinity instead of failing.
TEST(ParseFloatText, FollowsPythonFloat) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    std::optional<double> want;
  };
  const Case cases[] = {
      {"  -1_000.5 ", -1000.5}, {".5", 0.5},      {"5.", 5.0},          {"1E+3", 1000.0},
      {"Infinity", inf},        {"-inf", -inf},   {"1e999", inf},       {"\u20037\u2003", 7.0},
      {"1__0", std::nullopt},   {"_1", std::nullopt}, {"1_", std::nullopt}, {"1e", std::nullopt},
      {"e5", std::nullopt},     {"--5", std::nullopt}, {"0x10", std::nullopt}, {"", std::nullopt},
      {"1_.5", std::nullopt},   {"+", std::nullopt},   {"1.2.3", std::nullopt}, {"1e5.5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_float_text(c.text), c.want);
  }
  // NaN is unequal to itself, so it cannot be a row of the table above.
  EXPECT_TRUE(std::isnan(*parse_float_text("-NaN")));
}

TEST(SplitListText, CutsAtCommasSemicolonsAndSpaces) {
  const std::vector<std::string> three{"1", "2", "3"};
  EXPECT_EQ(split_list_text("[1, 2, 3]"), three);
  EXPECT_EQ(split_list_text("1 2 3"), three);
  EXPECT_EQ(split_list_text("1;2;3"), three);
  // Brackets around nothing but blanks give no entries, not one empty entry.
  EXPECT_EQ(split_list_text(" [ ] "), std::vector<std::string>{});
  // An opening bracket without its partner stays in the entry.
  EXPECT_EQ(split_list_text("[1"), (std::vector<std::string>{"[1"}));
}

// The typographic minus and thousands separators are accepted in texts. "inf" parses as a float
// but is refused for not being finite, a different message from the one for "abc".
TEST(ReadNumber, ReadsOrExplains) {
  struct Case {
    InputValue value;
    std::expected<double, std::string> want;
  };
  const Case cases[] = {
      {std::string("\u22122,500"), -2500.0},
      {std::int64_t{4}, 4.0},
      {std::string("inf"), std::unexpected("x: 'inf' is not a finite number")},
      {std::numeric_limits<double>::quiet_NaN(), std::unexpected("x: nan is not a finite number")},
      {std::string("abc"), std::unexpected("x: 'abc' is not a number")},
      {*json::parse("true"), std::unexpected("x: expected a number, got True")},
      {*json::parse("null"), std::unexpected("x: None is not a number")},
      {*json::parse("[1]"), std::unexpected("x: [1] is not a number")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(input_literal(c.value));
    EXPECT_EQ(read_number(c.value, "x"), c.want);
  }
}

// The symbol is always "x", which is why the expected messages start with "x: ". Limits and
// choices are left at their defaults for a test to set.
ProcedureInput declared(std::string type) {
  ProcedureInput d;
  d.symbol = "x";
  d.type = std::move(type);
  return d;
}

using Result = std::expected<ArgValue, Refusal>;
Result refused(std::string m) { return std::unexpected(Refusal(std::move(m))); }
// A refusal without a message, expected when the value's shape does not suit the type at all, such
// as a lone number for a vector. It compares unequal to a refusal that has a message.
const Result kShape = std::unexpected(Refusal());

struct CoerceCase {
  ProcedureInput input;
  InputValue value;
  Result want;
};

// Equality of the whole result checks the argument's alternative and value, or the exact message.
// The trace names type and value, since the rows have no names.
void run(const std::vector<CoerceCase>& cases) {
  for (const CoerceCase& c : cases) {
    SCOPED_TRACE(c.input.type + " " + input_literal(c.value));
    EXPECT_EQ(coerce_input(c.input, c.value), c.want);
  }
}

// The text "5" is a list of one entry, so it is refused for its length, while the integer 4 is
// refused for its shape. A JSON object gives its keys, so {"4": 1} is the vector of 4.
TEST(CoerceInput, Vectors) {
  ProcedureInput at_least_two = declared("vector");
  at_least_two.min_length = 2;
  ProcedureInput at_most_two = declared("vector");
  at_most_two.max_length = 2;
  const std::vector<double> v123{1, 2, 3};
  run({
      {declared("vector"), std::string("[1, 2, 3]"), ArgValue(v123)},
      {declared("vector"), std::string("1 2 3"), ArgValue(v123)},
      {declared("vector"), std::string("1;2;3"), ArgValue(v123)},
      {declared("vector"), from_json(R"([1, "2", 3.5])"), ArgValue(std::vector<double>{1, 2, 3.5})},
      {declared("vector"), from_json(R"({"4": 1})"), ArgValue(std::vector<double>{4})},
      {declared("vector"), std::int64_t{4}, kShape},
      {declared("vector"), from_json("null"), kShape},
      {declared("vector"), std::string("1, x"), refused("x: 'x' is not a number")},
      {at_least_two, std::string("5"), refused("x: needs at least 2 entries, got 1")},
      {at_most_two, std::string("5 6 7"), refused("x: allows at most 2 entries, got 3")},
      // A comma inside an entry given as JSON text is a thousands separator only between groups of three.
      {declared("vector"), from_json(R"(["1,000", "12,345,678.5"])"), ArgValue(std::vector<double>{1000, 12345678.5})},
      {declared("vector"), from_json(R"(["1,5"])"), refused("x: '1,5' is not a number")},
      {declared("vector"), from_json(R"(["1,00"])"), refused("x: '1,00' is not a number")},
      {declared("vector"), from_json(R"(["1,000.5,5"])"), refused("x: '1,000.5,5' is not a number")},
  });
}

// In text, semicolons or inner brackets part the rows and empty rows are skipped, so "1 2;; 3 4;"
// has two. A JSON row that is a text is read character by character: "12" is the row 1, 2. No rows
// or an empty row gives the rectangle message; bare numbers in place of rows give the refusal
// without one.
TEST(CoerceInput, Matrices) {
  const Matrix two_by_two{{1, 2}, {3, 4}};
  const char* rect = "x: expected a rectangular matrix (rows of equal length)";
  run({
      {declared("matrix"), std::string("1 2; 3 4"), ArgValue(two_by_two)},
      {declared("matrix"), std::string("[[1, 2], [3, 4]]"), ArgValue(two_by_two)},
      {declared("matrix"), std::string("[[1 2] [3 4]]"), ArgValue(two_by_two)},
      {declared("matrix"), std::string("1 2;; 3 4;"), ArgValue(two_by_two)},
      {declared("matrix"), from_json("[[1, 2], [3, 4]]"), ArgValue(two_by_two)},
      {declared("matrix"), from_json(R"(["12", "34"])"), ArgValue(two_by_two)},
      {declared("matrix"), std::string("1 2; 3"), refused(rect)},
      {declared("matrix"), std::string(""), refused(rect)},
      {declared("matrix"), from_json("[[]]"), refused(rect)},
      {declared("matrix"), from_json("[1, 2]"), kShape},
      {declared("matrix"), 2.5, kShape},
  });
  // At most max_length rows and columns, the rows counted before any entry is read.
  ProcedureInput small = declared("matrix");
  small.max_length = 2;
  // The letters in the last case are no numbers, so its 3 x 3 message shows that the size is
  // checked first.
  run({
      {small, std::string("1 2; 3 4"), ArgValue(two_by_two)},
      {small, std::string("1 2; 3 4; 5 6"), refused("x: allows at most 2 rows and 2 columns, got 3 x 2")},
      {small, std::string("1 2 3; 4 5 6"), refused("x: allows at most 2 rows and 2 columns, got 2 x 3")},
      {small, std::string("a b c; d e f; g h i"), refused("x: allows at most 2 rows and 2 columns, got 3 x 3")},
  });
}

// The first group has one to three digits and each later one exactly three, so "1000,000" and
// "1,00" give nothing. Commas may not follow the decimal point. Text without commas comes back as
// it is, and blanks around the number are kept.
TEST(CoerceInput, ThousandsSeparators) {
  struct Case {
    const char* text;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"1000", "1000"},         {"1,000", "1000"},   {"-12,345,678", "-12345678"}, {"1,234.5e3", "1234.5e3"},
      {" 999,999 ", " 999999 "}, {"1,5", std::nullopt}, {"1,00", std::nullopt},     {",100", std::nullopt},
      {"1000,000", std::nullopt}, {"1,000,00", std::nullopt}, {"1.5,000", std::nullopt}, {"1,000,", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(without_thousands_separators(c.text), c.want) << c.text;
}

TEST(CoerceInput, EchoedTextsAreCutAt60Characters) {
  EXPECT_EQ(input_literal(std::string(60, 'a')), "'" + std::string(60, 'a') + "'");
  EXPECT_EQ(input_literal(std::string(100000, 'a')), "'" + std::string(60, 'a') + "\u2026'");
  // Cut between characters, never inside one.
  std::string accents;
  // One character over the limit, at two bytes each, so a count of bytes would cut too early.
  for (int i = 0; i < 61; ++i) accents += "\u00E9";
  const std::string shown = input_literal(accents);
  // The ellipsis takes three bytes and the closing quote one, hence the last four.
  EXPECT_EQ(shown.substr(shown.size() - 4), "\u2026'");
  // Two quotes, 60 letters and the ellipsis make 63 characters.
  EXPECT_EQ(utf8_length(shown), 63u);
  // The size is in bytes: 4 for "x: '", 60 letters, 3 for the ellipsis, 1 for the quote and 16 for
  // " is not a number" make 84.
  EXPECT_EQ(coerce_input(declared("vector"), std::string(200, 'x')).error()->size(), 84u);
}

// A text keeps its blanks, while a choice is matched without regard to blanks or case and comes
// back in its declared spelling. For a text max_length counts characters: two accented letters
// pass at 2 although they take four bytes. Type names do depend on case.
TEST(CoerceInput, TextsAndChoices) {
  ProcedureInput choice = declared("choice");
  choice.choices = {"Gaussian", "Uniform"};
  ProcedureInput short_text = declared("text");
  short_text.max_length = 2;
  run({
      {declared("text"), std::string(" as given "), ArgValue(std::string(" as given "))},
      {declared("text"), std::int64_t{3}, refused("x: expected text, got 3")},
      {short_text, std::string("\u00E9\u00E9"), ArgValue(std::string("\u00E9\u00E9"))},
      {short_text, std::string("abc"), refused("x: allows at most 2 entries, got 3")},
      {choice, std::string(" uniform "), ArgValue(std::string("Uniform"))},
      {choice, std::string("GAUSSIAN"), ArgValue(std::string("Gaussian"))},
      {choice, std::string("beta"), refused("x: one of Gaussian, Uniform; got 'beta'")},
      {declared("Vector"), std::string("1"), refused("x: unknown input type 'Vector'")},
  });
}

// Floats and exponent forms pass when their value is whole, so 1e3 is 1000. 1e16 is whole but lies
// beyond 2^53, about 9.007e15, past which doubles no longer hold every integer.
TEST(CoerceInput, Integers) {
  ProcedureInput bounded = declared("integer");
  // A bound carries its text and its value. Both ends are allowed: 1 and 10 pass, 0 and 11 do not.
  bounded.min = InputBound{"1", 1.0};
  bounded.max = InputBound{"10", 10.0};
  const char* exact = "x: expected a whole number written exactly, got ";
  run({
      {declared("integer"), std::string("1,000"), ArgValue(std::int64_t{1000})},
      {declared("integer"), std::string("1,5"), refused("x: '1,5' is not a number")},
      {declared("integer"), std::string("1_000"), ArgValue(std::int64_t{1000})},
      {declared("integer"), std::string("+7"), ArgValue(std::int64_t{7})},
      {declared("integer"), std::string("\u22123"), ArgValue(std::int64_t{-3})},
      {declared("integer"), 1e3, ArgValue(std::int64_t{1000})},
      {declared("integer"), std::string("1e3"), ArgValue(std::int64_t{1000})},
      {declared("integer"), std::int64_t{-12}, ArgValue(std::int64_t{-12})},
      {declared("integer"), std::string("2.5"), refused(std::string(exact) + "'2.5'")},
      {declared("integer"), 2.5, refused(std::string(exact) + "2.5")},
      {declared("integer"), 1e16, refused(std::string(exact) + "1e+16")},
      {declared("integer"), std::string("99999999999999999999"), refused(std::string(exact) + "'99999999999999999999'")},
      {declared("integer"), from_json("true"), refused("x: expected a whole number, got True")},
      {declared("integer"), std::string("seven"), refused("x: 'seven' is not a number")},
      {bounded, std::int64_t{0}, refused("x: must be at least 1, got 0")},
      {bounded, std::int64_t{11}, refused("x: must be at most 10, got 11")},
      {bounded, std::int64_t{1}, ArgValue(std::int64_t{1})},
      {bounded, std::int64_t{10}, ArgValue(std::int64_t{10})},
  });
}

// Words are matched without regard to case or blanks around them. The integer 1 counts as true,
// but the float 1.0 is refused.
TEST(CoerceInput, Booleans) {
  run({
      {declared("boolean"), std::string("Yes"), ArgValue(true)},
      {declared("boolean"), std::int64_t{1}, ArgValue(true)},
      {declared("boolean"), from_json("true"), ArgValue(true)},
      {declared("boolean"), std::string(" no "), ArgValue(false)},
      {declared("boolean"), std::string("off"), refused("x: expected true or false, got 'off'")},
      {declared("boolean"), 1.0, refused("x: expected true or false, got 1.0")},
  });
}

// Semicolons or commas part the edges in text, and a hyphen, an en dash or a blank parts the two
// nodes. A closing semicolon adds no edge. In JSON a text of two characters is an edge between
// them, so "AB" joins A and B, and numeric names become texts.
TEST(CoerceInput, Edges) {
  ProcedureInput at_least_two = declared("edges");
  at_least_two.min_length = 2;
  const std::vector<GraphEdge> weighted{{"A", "B", 4.0}, {"B", "C", 2.5}, {"C", "D", -1.0}};
  // An absent weight is nullopt, not zero; weights must be given for all edges or for none.
  const std::vector<GraphEdge> plain{{"A", "B", std::nullopt}, {"B", "C", std::nullopt}};
  run({
      {declared("edges"), std::string("A-B 4; B\u2013C 2.5, C D \u22121"), ArgValue(weighted)},
      {declared("edges"), std::string("A-B; B-C;"), ArgValue(plain)},
      {declared("edges"), from_json(R"([["A", "B"], ["B", "C"]])"), ArgValue(plain)},
      {declared("edges"), from_json("[[1, 2]]"), ArgValue(std::vector<GraphEdge>{{"1", "2", std::nullopt}})},
      {declared("edges"), from_json(R"(["AB"])"), ArgValue(std::vector<GraphEdge>{{"A", "B", std::nullopt}})},
      {declared("edges"), std::string("A-B; B-C 3"), refused("x: give a weight for every edge or for none")},
      {declared("edges"), std::string("A"), refused("x: cannot read the edge 'A'; write 'A-B 4' or 'A B 4'")},
      {declared("edges"), from_json(R"([["A"]])"), refused("x: each edge is (u, v) or (u, v, weight); got ['A']")},
      {declared("edges"), from_json(R"([[" ", "B"]])"), refused("x: an edge needs two node names; got [' ', 'B']")},
      {declared("edges"), from_json(R"([["A", "B", "w"]])"), refused("x: 'w' is not a number")},
      {at_least_two, std::string("A-B"), refused("x: needs at least 2 entries, got 1")},
      {declared("edges"), std::int64_t{3}, kShape},
  });
}

}  // namespace
}  // namespace qv
