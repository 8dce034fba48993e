// Units after a number, list texts, the comparisons of stated values and input signatures.
#include "qv/ask_values.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using qv::json::Value;

// The parse result is dereferenced without a check, so each text passed in has to be valid JSON.
Value parsed(const char* text) { return *qv::json::parse(text); }

TEST(UnitAfterNumber, LongestRunThatReads) {
  struct Case {
    const char* text;
    const char* unit;  // empty: none
    std::size_t tokens;
  } cases[] = {
      {"5 m/s", "m/s", 3}, {"5 m / s", "m", 1}, {"5 m/", "m", 1},      {"5", "", 0},
      {"5 [1, 2]", "", 0}, {"5 2", "", 0},      {"3 kg*m^2", "kg*m^2", 5}, {"20 %", "%", 1},
      {"5 / s", "", 0},
      // A word written onto what reads as a unit makes another unit: degrees Brix are no angle.
      {"21.4 °C", "°C", 2}, {"22 °Brix", "", 0}, {"22 ° Brix", "°", 1},
  };
  for (const Case& c : cases) {
    // The number is token 0 and is left out of the count: "5 m/s" has m, / and s after it, so 3.
    // Blanks around the slash end the unit at m, count 1.
    auto reading = qv::read_unit_after(qv::tokenize_question(c.text), 0);
    if (std::string(c.unit).empty()) {
      EXPECT_FALSE(reading.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(reading.has_value()) << c.text;
    EXPECT_EQ(reading->unit_text, c.unit) << c.text;
    EXPECT_EQ(reading->token_count, c.tokens) << c.text;
  }
}

// Lists nest at most three deep and hold numbers, not texts. The expected JSON also pins the
// number form: "[1, 2, 3]" keeps its integers, while the trailing comma, the plus sign and the
// bare point give floats.
TEST(ListValues, ShapesAndLooseForms) {
  struct Case {
    std::string text;
    const char* json;  // empty: none
  } cases[] = {
      {"(1, 2, 3)", "[1,2,3]"},
      {"[1, 2, 3]", "[1,2,3]"},
      {" [[0, 10], [5, 0]] ", "[[0,10],[5,0]]"},
      {"[[[1]]]", "[[[1]]]"},
      {"[[[[1]]]]", ""},
      {"5", ""},
      {"[\"a\"]", ""},
      {"[1 2]", ""},
      {"[1, 2,]", "[1.0,2.0]"},
      {"[+1, .5]", "[1.0,0.5]"},
      {"[1-2]", ""},
      {"[]", "[]"},
  };
  for (const Case& c : cases) {
    auto v = qv::parse_list_value(c.text);
    if (std::string(c.json).empty()) {
      EXPECT_FALSE(v.has_value()) << c.text;
    } else {
      ASSERT_TRUE(v.has_value()) << c.text;
      EXPECT_EQ(qv::json::write(*v), c.json) << c.text;
    }
  }
  // The text starts with one entry and gains 2000 more, one past the limit. Cutting the last three
  // characters, ", 0", leaves exactly 2000, which is read.
  std::string long_list = "[0";
  for (int i = 1; i < 2001; ++i) long_list += ", 0";
  EXPECT_FALSE(qv::parse_list_value(long_list + "]").has_value());
  EXPECT_TRUE(qv::parse_list_value(long_list.substr(0, long_list.size() - 3) + "]").has_value());
  EXPECT_EQ(qv::list_depth(parsed("[[1, 2], [3, 4]]")), 2u);
  // An empty inner list still counts as a level.
  EXPECT_EQ(qv::list_depth(parsed("[[]]")), 2u);
  EXPECT_EQ(qv::list_depth(parsed("[]")), 1u);
}

// Closeness is for numbers and lists of them; agreement is looser and also covers texts and null.
// 0.3 and 0.3000001 differ by about 3 parts in 10 million, which agrees but is not close.
TEST(StatedValues, CloseAndAgree) {
  struct Case {
    const char* a;
    const char* b;
    bool close, agree;
  } cases[] = {
      {"0.3", "0.30000000001", true, true},
      {"0.3", "0.3000001", false, true},
      {"0.3", "0.3001", false, false},
      {"0", "1e-320", true, true},
      {"\"x\"", "\"x\"", false, true},
      {"null", "null", false, true},
      {"\"[0.3, 0.7]\"", "\"0.3, 0.7\"", false, true},
      {"\"5 kg\"", "\"5.0 kg\"", false, true},
      {"\"5 kg\"", "\"5 g\"", false, false},
      {"[1, 2]", "[1, 2.0000000001]", true, true},
      {"[1, 2]", "[1]", false, false},
      {"\"[1, 2]\"", "[1, 2]", false, true},
      {"3", "\"3\"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv::values_close(parsed(c.a), parsed(c.b)), c.close) << c.a << " ~ " << c.b;
    EXPECT_EQ(qv::values_agree(parsed(c.a), parsed(c.b), false), c.agree) << c.a << " agrees " << c.b;
  }
  // With the flag set, objects are compared by their "si" number, so one without that key does not
  // agree even at an equal 2.0.
  EXPECT_TRUE(qv::values_agree(parsed("{\"si\": 2.0}"), parsed("{\"si\": 2.0000001}"), true));
  EXPECT_FALSE(qv::values_agree(parsed("{\"x\": 2.0}"), parsed("{\"si\": 2.0}"), true));
}

TEST(InputSignatures, SortedPairs) {
  std::vector<qv::ProcedureInput> inputs(3);
  inputs[0].type = "number";
  inputs[1].type = "vector";
  inputs[2].type = "";
  inputs[2].required = false;
  for (auto& in : inputs) in.kind = "number";
  using Sig = qv::InputSignature;
  // Pairs are type, then kind, in sorted order, with duplicates kept. The empty type counts as
  // "number", which gives that pair twice.
  EXPECT_EQ(qv::input_signature(inputs, false),
            (Sig{{"number", "number"}, {"number", "number"}, {"vector", "number"}}));
  // The flag leaves out the third input, which is not required.
  EXPECT_EQ(qv::input_signature(inputs, true), (Sig{{"number", "number"}, {"vector", "number"}}));
}

}  // namespace
