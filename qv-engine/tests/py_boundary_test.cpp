/*
 * Checks the two conversions between engine values and the outside: value_to_json, which turns a
 * PyValue into JSON, and arg_to_value, which builds a PyValue from a typed argument. Results are
 * mostly compared as JSON text through json_text, which chains the conversion and the writer.
 * Tests that build a list containing itself must break the cycle by hand, since the values are
 * reference counted.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "qv/py_boundary.hpp"
#include "qv/py_fraction.hpp"

namespace qv {
namespace {

std::string json_text(const PyValue& v) { return json::write(value_to_json(v)); }

PyValue big(const char* decimal) { return int_value_from_big(mpz_class(decimal)); }

TEST(ValueToJson, WritesEachVariant) {
  mpz_class ten_4299, ten_4300;
  // 10^4299 is written with 4300 digits and 10^4300 with 4301. The first must come out in full and
  // the second as null, which pins the digit limit from both sides.
  mpz_ui_pow_ui(ten_4299.get_mpz_t(), 10, 4299);
  mpz_ui_pow_ui(ten_4300.get_mpz_t(), 10, 4300);
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    PyValue value;
    std::string want;
  };
  // In the dict row the keys 1 and "1" both become the JSON name "1": the later value 20 replaces
  // 10, but the name keeps its first position, ahead of "x". A set is written in stored order,
  // hence [3,1]. Infinity and NaN have no JSON form and become null, also inside a complex number.
  const Case cases[] = {
      {PyValue::none(), "null"},
      {PyValue::from_bool(true), "true"},
      {PyValue::from_int(-42), "-42"},
      {big("1267650600228229401496703205376"), "1267650600228229401496703205376"},
      {int_value_from_big(ten_4300), "null"},
      {PyValue::from_float(-0.0), "0.0"},
      {PyValue::from_float(0.1), "0.1"},
      {PyValue::from_float(inf), "null"},
      {PyValue::from_float(std::nan("")), "null"},
      {PyValue::from_complex(1, -2), R"({"re":1.0,"im":-2.0})"},
      {PyValue::from_complex(1, inf), R"({"re":1.0,"im":null})"},
      {make_fraction(mpq_class(1, 2)), "0.5"},
      {make_fraction(mpq_class(1, 3)), "0.3333333333333333"},
      {make_str("text"), R"("text")"},
      {make_tuple({PyValue::from_int(1), make_str("a")}), R"([1,"a"])"},
      {make_set({PyValue::from_int(3), PyValue::from_int(1)}), "[3,1]"},
      {make_list({make_list({PyValue::from_complex(0, 1)})}), R"([[{"re":0.0,"im":1.0}]])"},
      {make_dict({{PyValue::from_int(1), PyValue::from_int(10)},
                  {make_str("x"), PyValue::none()},
                  {make_str("1"), PyValue::from_int(20)}}),
       R"({"1":20,"x":null})"},
      {make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return PyValue(); }), "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want.substr(0, 60));
    EXPECT_EQ(json_text(c.value), c.want);
  }
  const std::string digits = json_text(int_value_from_big(ten_4299));
  EXPECT_EQ(digits.size(), 4300u);
}

TEST(ValueToJson, BigIntegersSurviveARoundTrip) {
  const PyValue v = big("1267650600228229401496703205376");  // 2**100
  auto back = json::parse(json_text(v));
  ASSERT_TRUE(back.has_value());
  // Read back as digits because 2**100 does not fit a 64-bit integer.
  EXPECT_EQ(back->number_text(), "1267650600228229401496703205376");
}

TEST(ValueToJson, SelfContainingListStopsAsADefect) {
  PyValue list = make_list({});
  list.payload<ListBox>().items.push_back(list);
  // The conversion must end with an exception here instead of recursing until the stack runs out.
  EXPECT_THROW(value_to_json(list), InternalFault);
  list.payload<ListBox>().items.clear();  // break the cycle so the list is freed
}

TEST(ArgToValue, BuildsFreshValues) {
  EXPECT_EQ(arg_to_value(ArgValue(2.5)).as_float(), 2.5);
  EXPECT_EQ(arg_to_value(ArgValue(std::int64_t{7})).as_int(), 7);
  EXPECT_EQ(str_of(arg_to_value(ArgValue(std::string("Fast")))), "Fast");
  EXPECT_TRUE(arg_to_value(ArgValue(true)).as_bool());
  EXPECT_EQ(json_text(arg_to_value(ArgValue(std::vector<double>{1, 2}))), "[1.0,2.0]");

  PyValue m = arg_to_value(ArgValue(Matrix{{1, 2}, {3, 4}}));
  auto& rows = m.payload<ListBox>().items;
  rows[0].payload<ListBox>().items.push_back(PyValue::from_float(9));
  EXPECT_EQ(json_text(m), "[[1.0,2.0,9.0],[3.0,4.0]]");  // rows are distinct lists

  // An edge without a weight becomes a pair, not a triple with null in third place.
  PyValue edges = arg_to_value(ArgValue(std::vector<GraphEdge>{{"A", "B", 4.0}, {"B", "C", std::nullopt}}));
  EXPECT_EQ(json_text(edges), R"([["A","B",4.0],["B","C"]])");
  // JSON writes tuples and lists alike, so the text above cannot show the variant and the tag is
  // checked separately.
  EXPECT_TRUE(edges.payload<ListBox>().items[0].is(PyTag::Tuple));
}

}  // namespace
}  // namespace qv
