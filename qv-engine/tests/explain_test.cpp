/*
 * Checks how explanation texts are filled from a JSON context and how single result values are
 * printed. Both tests walk a table, parse the JSON through one helper and compare with an optional
 * string, where nullopt means the input cannot be shown.
 */
#include <gtest/gtest.h>

#include "qv/explain.hpp"

namespace qv {
namespace {

// The result is dereferenced without a check, so the text must be valid JSON.
json::Value parse(std::string_view text) { return *json::parse(text); }

TEST(FillExplanation, FillsOrGivesUpTheWholeText) {
  // The name x is in both groups with different values, so {val:x} giving 0 and not 2 proves which
  // group is searched first.
  const json::Value context = parse(R"({
    "inputs": {"x": {"value": 2, "unit": "m"}, "n": {"value": 12345678901234567890123}, "odd": 5},
    "outputs": {"p": {"value": 0.12345678, "unit": "1"}, "q": {"value": 3.0, "unit": "kg"},
                "x": {"value": -0}, "none": {"value": null}, "nounit": {"value": 1, "unit": null}}
  })");
  struct Case {
    const char* text;
    std::optional<std::string> want;
  };
  // A well-formed placeholder that cannot be filled drops the whole text, while braces that do not
  // form a known placeholder, such as {in:2x}, are copied unchanged.
  const Case cases[] = {
      {"P = {out:p}.", "P = 0.123457."},
      {"Q = {out:q}, unit {unit:q}.", "Q = 3 kg, unit kg."},
      {"{in:x} and {out:x}", "2 m and 0"},
      {"{val:x}", "0"},             // outputs first
      {"{val:n}", "12345678901234567890123"},
      {"{out:missing} {out:p}", std::nullopt},
      {"{in:p}", std::nullopt},     // in looks among the inputs only
      {"{unit:p}", std::nullopt},   // a unit of "1" is no unit
      {"{unit:nounit}", std::nullopt},
      {"{out:none}", std::nullopt}, // null cannot be shown
      {"{in:odd}", std::nullopt},   // an entry that is not an object
      {"{p} {in:2x} {foo:p} { lone", "{p} {in:2x} {foo:p} { lone"},
      {"{out:p", "{out:p"},
      {"no placeholders", "no placeholders"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fill_explanation(c.text, context), c.want);
  }
  // The same value with a real unit gets it appended, unlike p in the table, whose unit is "1".
  EXPECT_EQ(fill_explanation("{out:p}", parse(R"({"outputs": {"p": {"value": 0.12345678, "unit": "kg"}}})")),
            "0.123457 kg");
  EXPECT_EQ(fill_explanation("{out:p}", parse(R"({"outputs": []})")), std::nullopt);
}

TEST(FormatResultValue, ShowsEachKind) {
  struct Case {
    const char* json;
    std::optional<std::string> want;
  };
  // Integers keep all their digits, while other numbers are cut to six significant ones. One null
  // inside a list or object makes the whole value unshowable.
  const Case cases[] = {
      {"3", "3"},
      {"3.0", "3"},
      {"-0", "0"},
      {"12345678901234567890123", "12345678901234567890123"},
      {"1e-7", "1e-07"},
      {"0.12345678", "0.123457"},
      {"true", "yes"},
      {"false", "no"},
      {"null", std::nullopt},
      {R"("text")", "text"},
      {"[1, 2.5]", "[1, 2.5]"},
      {"[1, null]", std::nullopt},
      {R"({"re": 1, "im": -2})", "1 - 2i"},
      {R"({"re": 1, "im": -0.0})", "1 - 0i"},
      {R"({"re": 1.5, "im": 2})", "1.5 + 2i"},
      {R"({"re": "a", "im": 1})", std::nullopt},
      {R"({"a": 1, "b": [true]})", "{a: 1, b: [yes]}"},
      {R"({"a": null})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(format_result_value(parse(c.json)), c.want);
  }
}

}  // namespace
}  // namespace qv
