/*
 * Tests the JSON reader, the two writers and the number conversions against tables of literal
 * texts. Most tests pass a text to parse, then compare the value tree, the compact text from
 * write, or the error sentence with its line and column. Numbers are mostly compared by spelling,
 * because a parsed number keeps its text; the conversion to double has a test of its own. The last
 * test compares bytes linked into the binary with the compact form of their source file. The tests
 * share no mutable state and can run in any order.
 */
#include "qv/json.hpp"

#include "qv/decimal.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

// Defined outside this file with C linkage, so both names must match the linked symbols exactly.
// The size leaves out the zero byte that follows the data, which the last test reads at index
// size.
extern "C" const unsigned char qv_test_fixture_json[];
extern "C" const unsigned long long qv_test_fixture_json_size;

namespace qv::json {
namespace {

// Folds success and failure into one string so that a table can hold both: "parsed", or the error
// sentence with its position. The depth is passed on explicitly, so calls through this helper
// never use the default of parse itself.
std::string parse_error(std::string_view text, std::size_t max_depth = 512) {
  auto v = parse(text, max_depth);
  return v ? "parsed" : v.error().to_string();
}

// Texts already in the compact form: reading and writing them back must change nothing.
TEST(JsonRead, CompactTextsRoundTripUnchanged) {
  // Several rows would change if the reader went through double: 1.00 would lose a digit, 1e400
  // would overflow and 2**100 would lose its spelling. The second "b" key must also survive, in
  // its place. The last row shows that 0x7F and the slash are written without an escape.
  const char* const cases[] = {
      "1267650600228229401496703205376",  // 2**100
      "-1267650600228229401496703205376",
      "[1.0,1,1.00,10e0]",
      "1e400",
      "-1e-400",
      "-0",
      "-0.0",
      "[1E+2,1e-2,0.5e10]",
      R"({"b":1,"a":2,"b":3})",
      R"({"":{"":[]}})",
      "[[],{},[[]],null,true,false]",
      R"("a\"b\\c\n\u0000\u001f")",
      "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBF \xF4\x8F\xBF\xBF\"",
      "\"\x7F/\"",
  };
  for (std::string_view text : cases) {
    auto v = parse(text);
    ASSERT_TRUE(v) << text << ": " << v.error().to_string();
    EXPECT_EQ(write(*v), text);
  }
}

TEST(JsonRead, ObjectsKeepOrderAndRepeatedKeys) {
  auto v = parse(R"({"z": 1, "a": 2, "z": 3, "m": 4})");
  ASSERT_TRUE(v);
  const Object& members = v->members();
  // Members form an indexed sequence. This must stop the test on a mismatch, because the lines
  // below index up to position 2 and would read past the end of a shorter one.
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(members[0].first, "z");
  EXPECT_EQ(members[1].first, "a");
  EXPECT_EQ(members[2].first, "z");
  EXPECT_EQ(members[2].second.number_text(), "3");
  EXPECT_EQ(v->find("z")->number_text(), "1");  // the first of the repeated key
  // A missing key gives a null pointer, so a caller has to test the result before using it. The
  // check of "z" can dereference at once because that key is known to be there.
  EXPECT_EQ(v->find("q"), nullptr);
}

TEST(JsonRead, ValueKindsAndNumberText) {
  // White space stands around each token, also inside the empty array and object, so the test also
  // shows that blanks there do not count as elements.
  auto v = parse(" [ null , true , false , -12.5e+3 , \"s\" , [ ] , { } ] ");
  ASSERT_TRUE(v);
  const Array& items = v->items();
  ASSERT_EQ(items.size(), 7u);
  EXPECT_TRUE(items[0].is_null());
  EXPECT_EQ(items[1], Value::boolean(true));
  EXPECT_EQ(items[2], Value::boolean(false));
  // The spelling is kept as it came, with the sign in the exponent; it is not turned into -12500.
  EXPECT_EQ(items[3].number_text(), "-12.5e+3");
  EXPECT_EQ(items[4].as_string(), "s");
  EXPECT_EQ(items[5], Value::array());
  EXPECT_EQ(items[6], Value::object());
}

TEST(JsonRead, StringEscapesDecodeToUtf8) {
  struct Case {
    std::string_view text;
    std::string value;
  };
  const Case cases[] = {
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u0041\u00e9\u00E9")", "A\xC3\xA9\xC3\xA9"},
      {R"("\u20ac\u07ff\u0800\uffff")", "\xE2\x82\xAC\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},  // an escaped surrogate pair is one 4-byte character
      {R"("\uD834\uDD1E")", "\xF0\x9D\x84\x9E"},
      {R"("\udbff\udfff")", "\xF4\x8F\xBF\xBF"},  // U+10FFFF
      {R"("\u0000")", std::string(1, '\0')},
      {R"("x\ud800\udc00y")", "x\xF0\x90\x80\x80y"},
  };
  for (const Case& c : cases) {
    auto v = parse(c.text);
    ASSERT_TRUE(v) << c.text << ": " << v.error().to_string();
    EXPECT_EQ(v->as_string(), c.value) << c.text;
  }
}

TEST(JsonRead, FaultsNameWhatAndWhere) {
  struct Case {
    std::string_view text;
    std::string error;
  };
  const Case cases[] = {
      // Structure.
      {"", "unexpected end of input at line 1 column 1"},
      {"  \n ", "unexpected end of input at line 2 column 2"},
      {"[1,2", "unexpected end of input at line 1 column 5"},
      {"{\"a\":", "unexpected end of input at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[1,]", "expected a value at line 1 column 4"},
      {"[,1]", "expected a value at line 1 column 2"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"{\"a\":1,}", "expected a key at line 1 column 8"},
      {"{1:2}", "expected a key or `}` at line 1 column 2"},
      {"{'a':1}", "expected a key or `}` at line 1 column 2"},
      {"[1]]", "trailing characters at line 1 column 4"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"\xEF\xBB\xBF{}", "unexpected byte order mark at line 1 column 1"},
      // Literals.
      {"tru", "unexpected end of input at line 1 column 4"},
      {"[nul]", "invalid literal at line 1 column 5"},
      {"True", "expected a value at line 1 column 1"},
      {"truex", "trailing characters at line 1 column 5"},
      // Numbers.
      {"01", "invalid number at line 1 column 2"},
      {"[-01]", "invalid number at line 1 column 4"},
      {"[00]", "invalid number at line 1 column 3"},
      {"+1", "invalid number at line 1 column 1"},
      {".5", "invalid number at line 1 column 1"},
      {"[1.]", "invalid number at line 1 column 4"},
      {"1.", "unexpected end of input at line 1 column 3"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"[1e]", "invalid number at line 1 column 4"},
      {"[1e+]", "invalid number at line 1 column 5"},
      {"[-]", "invalid number at line 1 column 3"},
      {"-", "unexpected end of input at line 1 column 2"},
      {"NaN", "expected a value at line 1 column 1"},
      {"Infinity", "expected a value at line 1 column 1"},
      {"-Infinity", "invalid number at line 1 column 2"},
      {"0x10", "trailing characters at line 1 column 2"},
      // Strings.
      {"\"abc", "unexpected end of input at line 1 column 5"},
      {"\"a\x01\"", "control character in string at line 1 column 3"},
      {"\"a\tb\"", "control character in string at line 1 column 3"},
      {"\"a\nb\"", "control character in string at line 1 column 3"},
      {R"("\x")", "invalid escape at line 1 column 3"},
      {R"("\U0041")", "invalid escape at line 1 column 3"},
      {R"("\u12G4")", "invalid escape at line 1 column 6"},
      {R"("\u12")", "invalid escape at line 1 column 6"},
      {"\"\\u12", "unexpected end of input at line 1 column 6"},
      {"\"\\", "unexpected end of input at line 1 column 3"},
      // Surrogate escapes: a low half alone, a high half alone or followed by anything but a low half.
      {R"("\ud800")", "lone surrogate at line 1 column 2"},
      {R"("\udc00")", "lone surrogate at line 1 column 2"},
      {R"("\udfff\ud800")", "lone surrogate at line 1 column 2"},
      {R"("ab\ud800\u0041")", "lone surrogate at line 1 column 4"},
      {R"("\ud800\ud800")", "lone surrogate at line 1 column 2"},
      {R"("\ud800\ue000")", "lone surrogate at line 1 column 2"},
      {R"("\ud800\n")", "lone surrogate at line 1 column 2"},
      {R"("\ud800x")", "lone surrogate at line 1 column 2"},
      {R"("\ud800\u00zz")", "invalid escape at line 1 column 12"},
      // UTF-8: the column is that of the first byte of the bad sequence.
      {"\"a\x80\"", "invalid UTF-8 at line 1 column 3"},          // stray continuation byte
      {"\"a\xC0\xAF\"", "invalid UTF-8 at line 1 column 3"},      // overlong '/'
      {"\"a\xC1\xBF\"", "invalid UTF-8 at line 1 column 3"},      // overlong
      {"\"a\xE0\x80\xAF\"", "invalid UTF-8 at line 1 column 3"},  // overlong, 3 bytes
      {"\"a\xF0\x80\x80\xAF\"", "invalid UTF-8 at line 1 column 3"},  // overlong, 4 bytes
      {"\"a\xED\xA0\x80\"", "invalid UTF-8 at line 1 column 3"},  // U+D800 encoded directly
      {"\"a\xED\xBF\xBF\"", "invalid UTF-8 at line 1 column 3"},  // U+DFFF encoded directly
      {"\"a\xF4\x90\x80\x80\"", "invalid UTF-8 at line 1 column 3"},  // U+110000
      {"\"a\xF5\x80\x80\x80\"", "invalid UTF-8 at line 1 column 3"},
      {"\"a\xFF\"", "invalid UTF-8 at line 1 column 3"},
      {"\"a\xE2\x82\"", "invalid UTF-8 at line 1 column 3"},  // cut short by the quote
      {"\"a\xF0\x9F\x98", "invalid UTF-8 at line 1 column 3"},  // cut short by the end
      {"\xC3\xA9", "expected a value at line 1 column 1"},
      // Only space, tab, line feed and carriage return are white space.
      {"\f1", "expected a value at line 1 column 1"},
      {"[1,\v2]", "expected a value at line 1 column 4"},
      {"\xC2\xA0" "1", "expected a value at line 1 column 1"},
      // Lines count line feeds; columns count bytes, so a carriage return is one more column.
      {"{\n  \"a\": 1,\n  \"b\": tru\n}", "invalid literal at line 3 column 11"},
      {"[\r\n1,\r\n01]", "invalid number at line 3 column 2"},
      {"[\n\"\xC3\xA9\xC3\xA9\", x]", "expected a value at line 2 column 9"},
  };
  // Whole sentences are compared, so a change of wording in the reader breaks these rows just as a
  // change of position does. The quotes in the message make an empty or blank text visible.
  for (const Case& c : cases) EXPECT_EQ(parse_error(c.text), c.error) << '"' << c.text << '"';
}

TEST(JsonRead, NestingDepthIsLimited) {
  // Repeats the opener, puts a 0 in the middle and closes again. An opener may hold two
  // containers, and then each repeat adds two levels: two repeats of an array around an object are
  // four levels deep.
  auto nested = [](std::size_t depth, std::string_view open, std::string_view close) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += "0";
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
  };
  struct Case {
    std::string text;
    std::size_t max_depth;
    std::string error;
  };
  // The error names the first bracket beyond the limit. An object opener here is 5 bytes, so the
  // fourth one starts at 3 * 5 + 1 = 16. The mixed opener is 6 bytes, and its second brace, the
  // fourth level, is at 6 + 2 = 8. A plain value is no level: with a limit of 0, "1" is read while
  // "[]" is refused.
  const Case cases[] = {
      {nested(512, "[", "]"), 512, "parsed"},
      {nested(513, "[", "]"), 512, "nesting too deep at line 1 column 513"},
      {nested(3, "{\"k\":", "}"), 3, "parsed"},
      {nested(4, "{\"k\":", "}"), 3, "nesting too deep at line 1 column 16"},
      {nested(2, "[{\"k\":", "}]"), 3, "nesting too deep at line 1 column 8"},
      {"[]", 0, "nesting too deep at line 1 column 1"},
      {"1", 0, "parsed"},
      // Far beyond any stack: refused, not a crash.
      {nested(1'000'000, "[", "]"), 512, "nesting too deep at line 1 column 513"},
  };
  // The message shows just the first 40 characters, because the longest text is 2,000,001 bytes.
  for (const Case& c : cases)
    EXPECT_EQ(parse_error(c.text, c.max_depth), c.error) << c.text.substr(0, 40) << " max " << c.max_depth;

  // The deepest document the reader accepts writes back unchanged.
  const std::string deepest = nested(512, "[", "]");
  // No depth is given here, so this also shows that the default limit of parse admits 512 levels.
  // Lowering that default would leave no value to dereference.
  EXPECT_EQ(write(*parse(deepest)), deepest);
}

TEST(JsonWrite, EscapesOnlyQuotesBackslashesAndControls) {
  struct Case {
    std::string value;
    std::string text;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"", R"("")"},
      {"a\"b\\c/d", R"("a\"b\\c/d")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"\x1b[0m", R"("\u001b[0m")"},
      {"caf\xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x98\x80\""},
  };
  for (const Case& c : cases) {
    const std::string text = write(Value::string(c.value));
    EXPECT_EQ(text, c.text);
    // Keys are written the same way.
    EXPECT_EQ(write(Value::object({{c.value, Value()}})), "{" + c.text + ":null}");
    // Reading the text back shows that escaping loses nothing, including the zero byte.
    auto back = parse(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->as_string(), c.value);
  }
}

TEST(JsonWrite, PrettyIndentsByTwo) {
  struct Case {
    std::string compact;
    std::string pretty;
  };
  // Empty containers stay on one line even when nested, and no line feed follows the last bracket.
  // In the long row the repeated key "f" must come out twice and in order.
  const Case cases[] = {
      {"1", "1"},
      {"[]", "[]"},
      {"{}", "{}"},
      {"[1]", "[\n  1\n]"},
      {R"({"a":1,"b":[true,null],"c":{},"d":[],"e":{"f":"x","f":[[]]}})",
       "{\n"
       "  \"a\": 1,\n"
       "  \"b\": [\n"
       "    true,\n"
       "    null\n"
       "  ],\n"
       "  \"c\": {},\n"
       "  \"d\": [],\n"
       "  \"e\": {\n"
       "    \"f\": \"x\",\n"
       "    \"f\": [\n"
       "      []\n"
       "    ]\n"
       "  }\n"
       "}"},
  };
  for (const Case& c : cases) {
    auto v = parse(c.compact);
    ASSERT_TRUE(v) << c.compact;
    EXPECT_EQ(write_pretty(*v), c.pretty);
    // The way back proves that layout is the only difference between the two forms: the pretty
    // text, read and written compactly, must give the very text it came from.
    auto back = parse(c.pretty);
    ASSERT_TRUE(back) << c.pretty;
    EXPECT_EQ(write(*back), c.compact);
  }
}

TEST(JsonValue, NumberFromDoubleIsShortestAndReadsBackAsFloat) {
  struct Case {
    double value;
    std::string text;
  };
  // The digits are the fewest that read back to the same double: 0.1 + 0.2 needs 17 of them, 0.1
  // needs one. Whole values keep ".0" so that they do not look like integers. 123456789.0 is
  // written plainly while 1e16 takes an exponent, which has a sign and at least two digits, as in
  // 1.5e-07.
  const Case cases[] = {
      {0.1, "0.1"},
      {1e22, "1e+22"},
      {1.0, "1.0"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {100.0, "100.0"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e16, "1e+16"},
      {123456789.0, "123456789.0"},
      {1.5e-7, "1.5e-07"},
      {5e-324, "5e-324"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {-DBL_MIN, "-2.2250738585072014e-308"},
  };
  for (const Case& c : cases) {
    const Value v = Value::number(c.value);
    ASSERT_TRUE(v.is_number()) << c.text;
    EXPECT_EQ(v.number_text(), c.text);
    // The text is a valid JSON number that reads back to the same double.
    auto back = parse(v.number_text());
    ASSERT_TRUE(back) << c.text;
    // strtod serves as a second opinion, independent of the project's own conversion. Equality
    // cannot tell -0.0 from 0.0, so the sign of zero rests on the text comparison above.
    EXPECT_EQ(std::strtod(back->number_text().c_str(), nullptr), c.value) << c.text;
  }
  // JSON has no spelling for infinities or NaN, so the builder gives null for them and no number
  // at all.
  const double not_finite[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
  for (double d : not_finite) EXPECT_TRUE(Value::number(d).is_null()) << d;
  // The smallest 64-bit integer has no positive counterpart, so a writer that negated it before
  // printing the digits would overflow.
  EXPECT_EQ(Value::number(std::int64_t{INT64_MIN}).number_text(), "-9223372036854775808");
}

// A number text reads as the nearest double: one too small for a double is zero with its sign, one too large
// an infinity, which the finite reader refuses.
TEST(JsonValue, NumberTextsReadAsTheNearestDouble) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    std::optional<double> nearest;
    std::optional<double> finite;
  };
  // The smallest positive double is about 4.94e-324. 2e-324 is below half of it and rounds to
  // zero; 3e-324 is above half and rounds up to it. The exponent alone does not decide the range:
  // 21 decimal places with e-300 make 1e-321, which still fits, while the same digits with e-310
  // make 1e-331, which is zero. Malformed texts give nothing from either reader, even where a
  // valid number comes first, as in "1e-400x".
  const Case cases[] = {
      {"2.5", 2.5, 2.5},
      {"1e-400", 0.0, 0.0},
      {"-1e-400", -0.0, -0.0},
      {"0.000000000000000000001e-310", 0.0, 0.0},
      {"0.000000000000000000001e-300", 1e-321, 1e-321},
      {"4.9e-324", 4.9e-324, 4.9e-324},
      {"2e-324", 0.0, 0.0},
      {"3e-324", 4.9e-324, 4.9e-324},
      {"1e400", inf, std::nullopt},
      {"-1e400", -inf, std::nullopt},
      {"1000000000000000000000e-400", 0.0, 0.0},
      {"", std::nullopt, std::nullopt},
      {"1e", std::nullopt, std::nullopt},
      {"1e-400x", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto nearest = read_double_text(c.text);
    const auto finite = read_finite_double(c.text);
    // Presence is compared first and stops the test on a mismatch, because the lines below
    // dereference the results.
    ASSERT_EQ(nearest.has_value(), c.nearest.has_value()) << c.text;
    ASSERT_EQ(finite.has_value(), c.finite.has_value()) << c.text;
    if (c.nearest) {
      EXPECT_EQ(*nearest, *c.nearest) << c.text;
      // -0.0 == 0.0 holds, so the sign needs its own check; without it "-1e-400" could lose its
      // minus unnoticed.
      EXPECT_EQ(std::signbit(*nearest), std::signbit(*c.nearest)) << c.text;
    }
    if (c.finite) EXPECT_EQ(*finite, *c.finite) << c.text;
  }
  const auto tiny = parse("[1e-400]");
  ASSERT_TRUE(tiny);
  // The same rounding applies to a number taken from a parsed document: the reader accepts 1e-400
  // as text, and it becomes zero when it is converted.
  EXPECT_EQ(json_finite_number(tiny->items()[0]), 0.0);
}

TEST(JsonValue, SetReplacesFirstAndAppendsNew) {
  // The builder keeps both "a" members as given. Setting "a" then changes the first and leaves the
  // second at 2, and setting "b" adds a member at the end because none has that key.
  Value v = Value::object({{"a", Value::number(std::int64_t{1})}, {"a", Value::number(std::int64_t{2})}});
  v.set("a", Value::boolean(true));
  v.set("b", Value::string("x"));
  EXPECT_EQ(write(v), R"({"a":true,"a":2,"b":"x"})");
}

TEST(JsonEmbed, BuiltInDataIsCheckedAndCompacted) {
  // The view takes its length from the size symbol and does not search for a terminator, so a
  // wrong size shows up in the comparison below.
  const std::string_view embedded(reinterpret_cast<const char*>(qv_test_fixture_json), qv_test_fixture_json_size);
  // Numbers keep their spelling (1.0, 1e400, -0) and the repeated "b" stays. The middle part is an
  // ordinary literal, since \x escapes are not processed inside a raw one.
  EXPECT_EQ(embedded,
            R"({"name":"embed fixture","big":1267650600228229401496703205376,"whole":1.0,"huge":1e400,)"
            "\"text\":\"caf\xC3\xA9 \\\"quoted\\\"\\ttab \xF0\x9F\x98\x80\",\"raw\":\"\xCF\x80 \xE2\x89\x88 3.14\","
            R"("empty":[],"nested":{"b":[1,-0,{"c":null}],"b":false}})");
  EXPECT_EQ(qv_test_fixture_json[qv_test_fixture_json_size], 0);  // readable as a C string

  // Binary mode keeps line endings from being translated. If the file cannot be opened, the text
  // stays empty and the parse check below fails, since empty input is an error.
  std::ifstream source(QV_TEST_DATA_DIR "/embed_fixture.json", std::ios::binary);
  std::ostringstream text;
  text << source.rdbuf();
  auto v = parse(text.str());
  ASSERT_TRUE(v);
  // Ties the embedded bytes to the writer: a change in the compact form, or in the source file
  // without embedding it again, fails here.
  EXPECT_EQ(write(*v), embedded);
}

}  // namespace
}  // namespace qv::json
