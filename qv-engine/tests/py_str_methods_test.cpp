#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qv/py_methods.hpp"
#include "qv/py_re.hpp"
#include "qv/py_repr.hpp"
#include "qv/py_value.hpp"
#include "str_case_oracle_cases.hpp"

namespace qv {
namespace {

PyValue S(const char* text) { return make_str(text); }
PyValue I(std::int64_t i) { return PyValue::from_int(i); }
PyValue big() { return int_value_from_big(mpz_class("100000000000000000000")); }
// The outcome as one line: "value " and the repr of the result, or "error " and the error's diagnostic form.
std::string outcome(const PyResult<PyValue>& r) {
  return r ? "value " + value_repr(*r).value_or("?") : "error " + debug_py_error(r.error());
}
std::string value(const char* repr) { return std::string("value ") + repr; }
std::string error(const PyError& e) { return "error " + debug_py_error(e); }

struct Case {
  PyValue receiver;
  const char* name;
  std::vector<PyValue> args;
  std::string expected;
};

void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    const std::string receiver_text = value_repr(c.receiver).value_or("?");
    std::string call = receiver_text + "." + c.name + "(";
    for (std::size_t k = 0; k < c.args.size(); ++k) call += (k ? ", " : "") + value_repr(c.args[k]).value_or("?");
    call += ")";
    EXPECT_EQ(outcome(py_call_method(c.receiver, c.name, c.args)), c.expected) << call;
    EXPECT_EQ(value_repr(c.receiver).value_or("?"), receiver_text) << call << " changed its receiver";
  }
}

const PyError kNeedStr = PyError::type("a str is required");
const PyError kNeedInt = PyError::type("an integer is required");
const PyError kBeyond64 = PyError::unsupported("an integer beyond 64 bits");

TEST(PyStrMethods, Searches) {
  check({
      {S("abc"), "find", {S("")}, value("0")},
      {S("abc"), "find", {S(""), I(3)}, value("3")},
      {S("abc"), "find", {S(""), I(4)}, value("-1")},
      {S("abc"), "find", {S("c"), I(-1)}, value("2")},
      {S("abc"), "find", {S("a"), I(-10)}, value("0")},
      {S("abc"), "find", {S("a"), PyValue::none()}, value("0")},
      {S("abc"), "find", {S("a"), PyValue::from_bool(true)}, value("-1")},
      {S("abc"), "count", {S("")}, value("4")},
      {S("abc"), "count", {S(""), I(3)}, value("1")},
      {S("abc"), "count", {S(""), I(4)}, value("0")},
      {S("aaaa"), "count", {S("aa")}, value("2")},
      {S("aaaa"), "count", {S("aa"), I(1)}, value("1")},
      {S("h\u00e9ll\u00f6 l"), "count", {S("l"), I(-4)}, value("2")},
      {S("abc"), "index", {S("z")}, error(PyError::value("substring not found"))},
      {S("abc"), "index", {S(""), I(4)}, error(PyError::value("substring not found"))},
      {S("abc"), "index", {S("c")}, value("2")},
      {S("h\u00e9llo"), "find", {S("l")}, value("2")},
      {S("h\u00e9llo"), "find", {S("l"), I(-2)}, value("3")},
      {S("h\u00e9llo"), "index", {S("lo"), I(2)}, value("3")},
      {S("a-b-c"), "find", {S("b"), I(0), I(1)}, value("2")},
      {S("abc"), "find", {}, error(PyError::type("missing argument"))},
      {S("abc"), "index", {}, error(PyError::type("missing argument"))},
      {S("abc"), "count", {}, error(PyError::type("missing argument"))},
      {S("abc"), "find", {I(5), PyValue::from_float(1.5)}, error(kNeedStr)},
      {S("abc"), "count", {S("a"), PyValue::from_float(1.0)}, error(kNeedInt)},
      {S("abc"), "index", {S("a"), big()}, error(kBeyond64)},
  });
}

TEST(PyStrMethods, SplitAndJoin) {
  check({
      {S("  a  b "), "split", {}, value("['a', 'b']")},
      {S("a  b"), "split", {S(" ")}, value("['a', '', 'b']")},
      {S("abc"), "split", {S("")}, value("['', 'a', 'b', 'c', '']")},
      {S("h\u00e9"), "split", {S("")}, value("['', 'h', '\u00e9', '']")},
      {S(""), "split", {}, value("[]")},
      {S(" \t\n "), "split", {}, value("[]")},
      {S(""), "split", {S(",")}, value("['']")},
      {S("a,,b"), "split", {S(",")}, value("['a', '', 'b']")},
      {S("a<>b<>"), "split", {S("<>"), I(1)}, value("['a', 'b', '']")},
      {S("a\u3000b\u0085c\u00a0d"), "split", {}, value("['a', 'b', 'c', 'd']")},
      {S("a\x1f" "b"), "split", {}, value("['a\\x1fb']")},
      {S("a b"), "split", {PyValue::none()}, error(kNeedStr)},
      {S("-"), "join", {S("abc")}, value("'a-b-c'")},
      {S(", "), "join", {make_tuple({S("x"), S("y")})}, value("'x, y'")},
      {S("+"), "join", {make_dict({{S("k"), I(1)}, {S("j"), I(2)}})}, value("'k+j'")},
      {S(","), "join", {make_list({})}, value("''")},
      {S(","), "join", {make_list({S("a"), I(1)})}, error(kNeedStr)},
      {S(","), "join", {}, error(PyError::type("join"))},
      {S(","), "join", {I(5)}, error(PyError::type("object is not iterable"))},
  });
}

TEST(PyStrMethods, Strip) {
  check({
      {S("xxhixx"), "strip", {S("x")}, value("'hi'")},
      {S("abcba"), "strip", {S("ab")}, value("'c'")},
      {S(" \x1f hi"), "strip", {}, value("'\\x1f hi'")},
      {S("\u00a0\u2003hi\u3000\n"), "strip", {}, value("'hi'")},
      {S("  hi  "), "lstrip", {}, value("'hi  '")},
      {S("  hi  "), "rstrip", {}, value("'  hi'")},
      {S("hi"), "strip", {S("")}, value("'hi'")},
      {S("\u00e9\u00e9a\u00e9"), "strip", {S("\u00e9")}, value("'a'")},
      {S("\u00e9\u00e9a\u00e9"), "rstrip", {S("\u00e9x")}, value("'\u00e9\u00e9a'")},
      {S("aaa"), "strip", {S("a")}, value("''")},
      {S("hi"), "strip", {I(5)}, error(kNeedStr)},
      {S("hi"), "lstrip", {PyValue::none()}, error(kNeedStr)},
      {S("hi"), "rstrip", {make_list({})}, error(kNeedStr)},
  });
}

TEST(PyStrMethods, Case) {
  check({
      {S("abc"), "upper", {I(7)}, value("'ABC'")},
      {S("stra\u00dfe"), "upper", {}, value("'STRASSE'")},
      {S("\ufb03x"), "upper", {}, value("'FFIX'")},
      {S("\u039f\u0394\u039f\u03a3 \u03a3"), "lower", {}, value("'\u03bf\u03b4\u03bf\u03c2 \u03c3'")},
      {S("\u0130"), "lower", {}, value("'i\u0307'")},
      {S("Hello W\u00d6RLD"), "lower", {}, value("'hello w\u00f6rld'")},
      {S("hello world"), "title", {}, value("'Hello World'")},
      {S("hELLO  wORLD"), "title", {}, value("'Hello  World'")},
      {S(" lead"), "title", {}, value("' Lead'")},
      {S("hello-world"), "title", {}, value("'Hello-world'")},
      {S("a\tb c"), "title", {}, value("'A\\tb C'")},
      {S("\u00dfa"), "title", {}, value("'SSa'")},
      {S("\u01c6a"), "title", {}, value("'\u01c4a'")},  // upper case, not Python's title case
      {S("\u0391\u03a3 b"), "title", {}, value("'\u0391\u03c2 B'")},
  });
}

TEST(PyStrMethods, Padding) {
  check({
      {S("42"), "zfill", {I(5)}, value("'00042'")},
      {S("+42"), "zfill", {I(5)}, value("'+0042'")},
      {S("-7"), "zfill", {I(4)}, value("'-007'")},
      {S("\u00e9"), "zfill", {I(3)}, value("'00\u00e9'")},
      {S("abc"), "zfill", {I(-3)}, value("'abc'")},
      {S("abc"), "zfill", {PyValue::from_bool(true)}, value("'abc'")},
      {S("abc"), "zfill", {}, error(PyError::type("zfill"))},
      {S("abc"), "zfill", {PyValue::from_float(5.0)}, error(kNeedInt)},
      {S("abc"), "zfill", {big()}, error(kBeyond64)},
      {S("ab"), "center", {I(5), S("*")}, value("'**ab*'")},
      {S("ab"), "center", {I(6), S("*")}, value("'**ab**'")},
      {S("abc"), "center", {I(6)}, value("' abc  '")},
      {S("abc"), "center", {I(5)}, value("' abc '")},
      {S("ab"), "ljust", {I(4), S("xyz")}, value("'abxx'")},
      {S("ab"), "rjust", {I(4), S("")}, value("'  ab'")},
      {S("ab"), "rjust", {I(4), S("\u00e9")}, value("'\u00e9\u00e9ab'")},
      {S("\u00e9"), "ljust", {I(2)}, value("'\u00e9 '")},
      {S("ab"), "rjust", {I(-5)}, value("'ab'")},
      {S("ab"), "ljust", {I(2), I(9)}, error(kNeedStr)},
      {S("ab"), "center", {}, error(PyError::type("width"))},
      {S("ab"), "ljust", {}, error(PyError::type("width"))},
      {S("ab"), "rjust", {PyValue::from_float(1.5)}, error(kNeedInt)},
      {S("ab"), "center", {big(), S("*")}, error(kBeyond64)},
  });
}

TEST(PyStrMethods, EveryTextResultIsANewStr) {
  const PyValue s = S("abc");
  const std::vector<std::pair<const char*, std::vector<PyValue>>> calls = {
      {"strip", {}}, {"lstrip", {S("")}}, {"rstrip", {}}, {"zfill", {I(1)}}, {"ljust", {I(0)}},
      {"rjust", {I(2)}}, {"center", {I(3)}}, {"lower", {I(1)}},
  };
  for (const auto& [name, args] : calls) {
    auto r = py_call_method(s, name, args);
    ASSERT_TRUE(r.has_value()) << name;
    EXPECT_TRUE(r->is(PyTag::Str)) << name;
    EXPECT_FALSE(py_is(*r, s)) << name;
    EXPECT_EQ(str_of(*r), "abc") << name;
  }
}

TEST(PyStrMethods, CaseMatchesPython) {
  for (const auto& c : str_case_oracle::kCases) {
    const PyValue text = S(c.text);
    auto upper = py_call_method(text, "upper", {});
    auto lower = py_call_method(text, "lower", {});
    ASSERT_TRUE(upper.has_value() && lower.has_value());
    EXPECT_EQ(str_of(*upper), c.upper) << "upper of " << c.text;
    EXPECT_EQ(str_of(*lower), c.lower) << "lower of " << c.text;
  }
}

TEST(PyMethods, UnknownNamesByReceiver) {
  mpq_class half(1, 2);
  check({
      {S("x"), "reverse", {}, error(PyError::unsupported("str.reverse"))},
      {S("x"), "swapcase", {}, error(PyError::unsupported("str.swapcase"))},
      {S("x"), "Upper", {I(1)}, error(PyError::unsupported("str.Upper"))},
      {I(1), "upper", {}, error(PyError::unsupported("method .upper"))},
      {PyValue::none(), "get", {}, error(PyError::unsupported("method .get"))},
      {PyValue::from_bool(true), "x", {}, error(PyError::unsupported("method .x"))},
      {big(), "bit_length", {}, error(PyError::unsupported("method .bit_length"))},
      {PyValue::from_float(1.5), "is_integer", {}, error(PyError::unsupported("method .is_integer"))},
      {PyValue::from_complex(1, 2), "conjugate", {}, error(PyError::unsupported("method .conjugate"))},
      {make_fraction(half), "limit_denominator", {I(1)}, error(PyError::unsupported("method .limit_denominator"))},
      {make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return PyValue::none(); }), "call", {},
       error(PyError::unsupported("method .call"))},
  });
}

TEST(PyMethods, MatchReceiversGoToTheMatchObject) {
  auto pattern = re_compile("b+");
  ASSERT_TRUE(pattern.has_value());
  auto match = re_match_op(**pattern, "search", S("abbc"), 0);
  ASSERT_TRUE(match.has_value() && match->is(PyTag::Match));
  EXPECT_EQ(outcome(py_call_method(*match, "group", {})), value("'bb'"));
  EXPECT_EQ(outcome(py_call_method(*match, "span", {})), value("(1, 3)"));
}

TEST(PyMethods, ArgumentReaders) {
  const std::vector<PyValue> args = {S("a"), I(2)};
  auto first = method_arg(args, 0, "insert");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, &args[0]);
  EXPECT_EQ(method_arg(args, 2, "insert").error(), PyError::type("insert() missing an argument"));
  EXPECT_EQ(text_method_arg(args, 0).value_or("?"), "a");
  EXPECT_EQ(text_method_arg(args, 1).error(), kNeedStr);
  EXPECT_EQ(text_method_arg(args, 2).error(), PyError::type("missing argument"));
  EXPECT_EQ(int_method_arg(I(-3)).value_or(0), -3);
  EXPECT_EQ(int_method_arg(PyValue::from_bool(true)).value_or(0), 1);
  EXPECT_EQ(int_method_arg(PyValue::from_float(3.0)).error(), kNeedInt);
  EXPECT_EQ(int_method_arg(big()).error(), kBeyond64);
  EXPECT_EQ(unknown_method_error("re.", "findall"), PyError::unsupported("re.findall"));
}

}  // namespace
}  // namespace qv
