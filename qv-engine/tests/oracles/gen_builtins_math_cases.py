#!/usr/bin/env python3
"""Writes ../builtins_oracle_cases.hpp and ../math_oracle_cases.hpp: built-in functions, subscripts and the
math module called in Python, with each outcome as the runtime must give it.

Each case names the runtime call and its arguments; the script runs the same call in Python and records
repr() of the result, or the error's kind (ValueError is Value, TypeError Type, ...) and text. Two kinds of
case do not take Python's outcome as it stands:

- `text=`: Python raises the same class with a wording of its own ("'int' object has no len()"); the runtime
  words it as given ("object has no len()"). The script checks the class and writes the given text.
- `ours=`: the runtime's rule differs from Python's (a limit of its own, a stricter domain); the outcome is
  written as given, with the reason, and Python is not asked.

abs() of a complex number takes its finite results from math.hypot: the runtime computes both with the same
accurate norm, where Python 3.11's abs() calls the C library's hypot. Every result is compared bit for bit,
also those of the engine's own kernels (exp, log, pow and their kin, and gamma and lgamma that use them),
which agree with the C library's on every argument here. Run once and check the output in:

    python3 qv-engine/tests/oracles/gen_builtins_math_cases.py
"""
import math
import os
import random
import re
import sys
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
KINDS = {ValueError: "Value", ZeroDivisionError: "ZeroDivision", OverflowError: "Overflow", TypeError: "Type",
         KeyError: "Key", IndexError: "Index"}
INT64 = (-(1 << 63), (1 << 63) - 1)


class Fn:
    """A callable argument: Python's function and the C++ constructor of the same callable."""

    def __init__(self, py, cxx):
        self.py, self.cxx = py, cxx

    def __call__(self, *args):
        return self.py(*args)


ABS = Fn(abs, "fn_abs()")
LEN = Fn(len, "fn_len()")
INT = Fn(int, "fn_int()")
NEG = Fn(lambda x: -x, "fn_neg()")


class Match:
    """re.search(pattern, text), which must find a match."""

    def __init__(self, pattern, text):
        self.pattern, self.text = pattern, text
        self.m = re.search(pattern, text)
        assert self.m is not None


def cxx_text(s):
    out = []
    for b in s.encode("utf-8"):
        c = chr(b)
        if c in '"\\' or b < 0x20 or b >= 0x7F or c == "?":
            out.append("\\%03o" % b)
        else:
            out.append(c)
    return '"' + "".join(out) + '"'


def cxx_double(x):
    if math.isnan(x):
        return "-kNaN" if math.copysign(1.0, x) < 0 else "kNaN"
    if math.isinf(x):
        return "kInf" if x > 0 else "-kInf"
    return repr(x)


def cxx(v):
    """The C++ expression that builds the value of the Python object v."""
    if isinstance(v, Fn):
        return v.cxx
    if isinstance(v, Match):
        return "M(%s, %s)" % (cxx_text(v.pattern), cxx_text(v.text))
    if v is None:
        return "N()"
    if isinstance(v, bool):
        return "Bo(%s)" % ("true" if v else "false")
    if isinstance(v, int):
        if v == INT64[0]:
            return "I(-9223372036854775807 - 1)"
        return "I(%d)" % v if INT64[0] <= v <= INT64[1] else 'Big("%d")' % v
    if isinstance(v, float):
        return "F(%s)" % cxx_double(v)
    if isinstance(v, complex):
        return "C(%s, %s)" % (cxx_double(v.real), cxx_double(v.imag))
    if isinstance(v, Fraction):
        return 'Q("%d", "%d")' % (v.numerator, v.denominator)
    if isinstance(v, str):
        return "S(%s)" % cxx_text(v)
    if isinstance(v, list):
        return "L({%s})" % ", ".join(cxx(x) for x in v)
    if isinstance(v, tuple):
        return "T({%s})" % ", ".join(cxx(x) for x in v)
    if isinstance(v, set):
        return "St({%s})" % ", ".join(cxx(x) for x in v)
    if isinstance(v, dict):
        return "D({%s})" % ", ".join("{%s, %s}" % (cxx(k), cxx(x)) for k, x in v.items())
    raise TypeError(v)


def py_arg(v):
    return v.m if isinstance(v, Match) else v


def show(v):
    """The argument as Python code, for the failure message."""
    if isinstance(v, Fn):
        return v.cxx[3:-2] if v is not NEG else "(lambda x: -x)"
    if isinstance(v, Match):
        return "re.search(%r, %r)" % (v.pattern, v.text)
    if isinstance(v, (int, str)) and not isinstance(v, bool):
        text = repr(v)
        return text if len(text) <= 60 else text[:20] + "...(%d chars)" % len(text)
    if isinstance(v, float) and (math.isnan(v) or math.isinf(v)):
        return "float('%r')" % v
    if isinstance(v, complex):
        return "complex(%s, %s)" % (show(v.real), show(v.imag))
    return repr(v)


def setitem(x, k, v):
    x[k] = v
    return x


# The runtime's calls: how Python makes the call, how it is written in C++ and shown on failure.
CALLS = {
    "call": (lambda f, *args: f(*args), lambda f, *a: "call(%s, {%s})" % (cxx(f), ", ".join(map(cxx, a))),
             lambda f, *a: "%s(%s)" % (show(f), ", ".join(map(show, a)))),
    "getitem": (lambda x, k: x[k], lambda x, k: "py_getitem(%s, %s)" % (cxx(x), cxx(k)),
                lambda x, k: "%s[%s]" % (show(x), show(k))),
    "setitem": (setitem, lambda x, k, v: "setitem(%s, %s, %s)" % (cxx(x), cxx(k), cxx(v)),
                lambda x, k, v: "%s[%s] = %s" % (show(x), show(k), show(v))),
    "min": (min, lambda *a: "min_max({%s}, false)" % ", ".join(map(cxx, a)),
            lambda *a: "min(%s)" % ", ".join(map(show, a))),
    "max": (max, lambda *a: "min_max({%s}, true)" % ", ".join(map(cxx, a)),
            lambda *a: "max(%s)" % ", ".join(map(show, a))),
    "max_key": (lambda it, key: max(it, key=key), lambda it, key: "py_min_max_key(%s, %s)" % (cxx(it), cxx(key)),
                lambda it, key: "max(%s, key=%s)" % (show(it), show(key))),
    "norm": (lambda *xs: math.hypot(*xs), lambda *xs: "norm({%s})" % ", ".join(map(cxx_double, xs)),
             lambda *xs: "math.hypot(%s)" % ", ".join(map(show, xs))),
    "comb": (math.comb, lambda n, k: "py_math_comb(%s, %s)" % (cxx(n), cxx(k)),
             lambda n, k: "math.comb(%s, %s)" % (show(n), show(k))),
    "prod": (math.prod, lambda it: "py_math_prod(%s)" % cxx(it), lambda it: "math.prod(%s)" % show(it)),
    "hypot": (math.hypot, lambda x, y: "py_math_hypot(%s, %s)" % (cxx(x), cxx(y)),
              lambda x, y: "math.hypot(%s, %s)" % (show(x), show(y))),
    "copysign": (math.copysign, lambda x, y: "py_math_copysign(%s, %s)" % (cxx(x), cxx(y)),
                 lambda x, y: "math.copysign(%s, %s)" % (show(x), show(y))),
}
for name, fn in [("len", len), ("abs", abs), ("int", int), ("float", float)]:
    CALLS[name] = (fn, lambda x, name=name: "py_%s(%s)" % (name, cxx(x)), lambda x, name=name: "%s(%s)" % (name, show(x)))


def math_call(name):
    return (lambda x: getattr(math, name)(x), lambda x: 'py_math_call("%s", %s)' % (name, cxx(x)),
            lambda x: "math.%s(%s)" % (name, show(x)))


class Case:
    def __init__(self, call, *args, text=None, ours=None, why=None):
        self.call, self.args, self.text, self.ours, self.why = call, args, text, ours, why


def case(call, *args, **kw):
    return Case(call, *args, **kw)


def outcome(c):
    """(error kind or None, repr of the result or the error's text)."""
    if c.ours is not None:
        return c.ours
    run = (CALLS[c.call] if c.call in CALLS else math_call(c.call))[0]
    try:
        args = [py_arg(a) for a in c.args]
        result = run(*args)
    except tuple(KINDS) as e:
        kind = KINDS[type(e)]
        if c.text is not None:
            return kind, c.text
        if kind in ("Overflow", "Index", "ZeroDivision"):
            return kind, ""
        if kind == "Key":
            return kind, repr(e.args[0])
        if kind == "Type":
            sys.exit("%s%r: Python's TypeError %r needs the runtime's text" % (c.call, c.args, str(e)))
        return kind, str(e)
    assert c.text is None, "%s%r did not fail in Python" % (c.call, c.args)
    if c.call == "abs" and isinstance(args[0], complex) and math.isfinite(result):
        result = math.hypot(args[0].real, args[0].imag)
    return None, repr(result)


def Err(kind, text=""):
    return (kind, text)


inf, nan = math.inf, math.nan
NOT_CALLABLE = "object is not callable"
NOT_INT = "an integer is required"
NOT_NUMBER = "a number is required"
BEYOND = Err("Unsupported", "an integer beyond 64 bits")
EMPTY = "min() arg is an empty sequence"
NOT_ORDERED = "'<' not supported"
DOMAIN = Err("Value", "math domain error")

BUILTIN_CASES = [
    # Calling values.
    case("call", ABS, -3), case("call", NEG, 2.5), case("call", LEN, "héllo"),
    case("call", INT, "12x"),  # the callable's error is returned unchanged
    case("call", 5, 1, text=NOT_CALLABLE), case("call", "abs", 1, text=NOT_CALLABLE),
    case("call", None, text=NOT_CALLABLE),
    # Subscripts of texts count code points.
    case("getitem", "héllo", 1), case("getitem", "héllo", -1), case("getitem", "héllo", 0),
    case("getitem", "héllo", 5), case("getitem", "héllo", -6), case("getitem", "a€😀b", 2),
    case("getitem", "a€😀b", -2), case("getitem", "", 0), case("getitem", "abc", True),
    case("getitem", "abc", 1.0, text=NOT_INT),
    # Lists and tuples.
    case("getitem", [10, 20, 30], True), case("getitem", [10, 20, 30], False), case("getitem", [10, 20, 30], -3),
    case("getitem", [10, 20, 30], 3), case("getitem", [10, 20, 30], -4), case("getitem", [], 0),
    case("getitem", [10], 1.0, text=NOT_INT), case("getitem", [10], "0", text=NOT_INT),
    case("getitem", [10], None, text=NOT_INT),
    case("getitem", [10], 2**70, ours=BEYOND, why="indexes are 64-bit"),
    case("getitem", [10], -2**70, ours=BEYOND, why="indexes are 64-bit"),
    case("getitem", [[1, 2], "x"], 0), case("getitem", (1, "b", 3.5), 1), case("getitem", (1, 2), -1),
    case("getitem", (1, 2), 2), case("getitem", (), -1), case("getitem", (1, 2), 0.0, text=NOT_INT),
    case("getitem", (1, 2), 2**64, ours=BEYOND, why="indexes are 64-bit"),
    # Dictionaries look keys up with ==.
    case("getitem", {1: "a"}, 1), case("getitem", {1: "a"}, 1.0), case("getitem", {1: "a"}, True),
    case("getitem", {1: "a"}, Fraction(1)), case("getitem", {1: "a"}, 2), case("getitem", {1: "a"}, "k"),
    case("getitem", {1: "a"}, "it's"), case("getitem", {"x": 1, "y": 2}, "y"), case("getitem", {}, None),
    case("getitem", {(1, 2): "pair"}, (1, 2)), case("getitem", {1.5: "f"}, Fraction(3, 2)),
    case("getitem", {0.0: "zero"}, -0.0), case("getitem", {2**70: "big"}, 2**70),
    case("getitem", {1: "a"}, nan), case("getitem", {1: "a"}, [1, 2], ours=Err("Key", "[1, 2]"),
                                         why="keys are compared, not hashed, so any value can be looked up"),
    # Match groups.
    case("getitem", Match(r"(a)(b)?", "xac"), 0), case("getitem", Match(r"(a)(b)?", "xac"), 1),
    case("getitem", Match(r"(a)(b)?", "xac"), 2), case("getitem", Match(r"(?P<y>\d+)", "in 2024"), "y"),
    case("getitem", Match(r"(a)", "a"), 5), case("getitem", Match(r"(a)", "a"), "nope"),
    # Nothing else has items.
    case("getitem", 5, 0, text="object is not subscriptable"),
    case("getitem", 2.5, 0, text="object is not subscriptable"),
    case("getitem", None, 0, text="object is not subscriptable"),
    case("getitem", {1, 2}, 0, text="object is not subscriptable"),
    case("getitem", Fraction(1, 2), 0, text="object is not subscriptable"),
    # Item assignment.
    case("setitem", [1, 2, 3], 0, "x"), case("setitem", [1, 2, 3], -1, None), case("setitem", [1, 2, 3], True, 9),
    case("setitem", [1, 2, 3], 3, 0), case("setitem", [1, 2, 3], -4, 0), case("setitem", [], 0, 0),
    case("setitem", [1], 0.0, 0, text=NOT_INT), case("setitem", [1], 2**63, 0, ours=BEYOND, why="indexes are 64-bit"),
    case("setitem", {1: "a"}, 1.0, "b"), case("setitem", {1: "a"}, 2, "b"), case("setitem", {}, "k", [1]),
    case("setitem", {1: "a", 2: "b"}, True, "c"), case("setitem", {0: "a"}, False, "z"),
    case("setitem", {"a": 1}, "a", 2),
    case("setitem", (1, 2), 0, 5, text="object does not support item assignment"),
    case("setitem", "abc", 0, "x", text="object does not support item assignment"),
    case("setitem", 5, 0, 1, text="object does not support item assignment"),
    case("setitem", {1, 2}, 0, 1, text="object does not support item assignment"),
    # len
    case("len", "héllo"), case("len", ""), case("len", "a€😀b"), case("len", [1, [2, 3]]), case("len", ()),
    case("len", (1, 2)), case("len", {1: 2, 3: 4}), case("len", {1, 2, 3}), case("len", {}),
    case("len", 5, text="object has no len()"), case("len", None, text="object has no len()"),
    case("len", 2.5, text="object has no len()"),
    # abs
    case("abs", True), case("abs", False), case("abs", -5), case("abs", 0), case("abs", -2**63),
    case("abs", 2**63 - 1), case("abs", -2**63 + 1), case("abs", 2**100), case("abs", -2**100),
    case("abs", -2.5), case("abs", -0.0), case("abs", 0.0), case("abs", -inf), case("abs", nan),
    case("abs", -1e-320), case("abs", Fraction(-7, 2)), case("abs", Fraction(3, 4)), case("abs", Fraction(0)),
    case("abs", complex(3, 4)), case("abs", complex(-3, -4)), case("abs", complex(0, -2)), case("abs", complex(0, 0)),
    case("abs", complex(inf, nan)), case("abs", complex(nan, -inf)), case("abs", complex(nan, 1)),
    case("abs", complex(1, nan)), case("abs", complex(-inf, 0)), case("abs", complex(1e308, 1e308)),
    case("abs", complex(1.5e308, 1.5e308)), case("abs", complex(1.7e308, 1)), case("abs", complex(1e-310, 1e-310)),
    case("abs", complex(5e-324, 5e-324)), case("abs", complex(1e-200, 1e-200)), case("abs", complex(1, 1)),
    case("abs", complex(0.1, 0.2)), case("abs", complex(1e20, 1)), case("abs", complex(-6.5, 2.25)),
    case("abs", "a", text="unsupported operand for abs"), case("abs", None, text="unsupported operand for abs"),
    case("abs", [1], text="unsupported operand for abs"),
    # int
    case("int", True), case("int", 7), case("int", -2**80), case("int", -2.7), case("int", 2.7), case("int", -0.0),
    case("int", 0.9999999999999999), case("int", 1e20), case("int", -1e20), case("int", 9.223372036854776e18),
    case("int", -9.223372036854776e18), case("int", 1.7976931348623157e308), case("int", nan), case("int", inf),
    case("int", -inf), case("int", Fraction(-7, 2)), case("int", Fraction(7, 2)), case("int", Fraction(10**30, 7)),
    case("int", Fraction(-1, 3)),
    case("int", " 42 "), case("int", "+1_000"), case("int", "-0"), case("int", "007"), case("int", "0_7"),
    case("int", "\t-12\n"), case("int", "\u2003 5 \u3000"), case("int", "\x855\xa0"),
    case("int", "9223372036854775808"), case("int", "-9223372036854775808"), case("int", "-" + "9" * 30),
    case("int", "1" * 4300), case("int", "1_" * 4300 + "1"), case("int", "0" * 4300),
    case("int", "1__0"), case("int", "_1"), case("int", "1_"), case("int", ""), case("int", "   "), case("int", "+"),
    case("int", "-"), case("int", "+-1"), case("int", "- 1"), case("int", "1.5"), case("int", "0x10"),
    case("int", "1e3"), case("int", " 12x "), case("int", "\x1c5"),
    case("int", "1" * 4301), case("int", "-" + "0" * 4301), case("int", "1_" * 4300 + "1_1"),
    case("int", "\u0663", ours=Err("Value", "invalid literal for int() with base 10: '\u0663'"),
         why="only ASCII digits are read"),
    case("int", "1\u06602", ours=Err("Value", "invalid literal for int() with base 10: '1\u06602'"),
         why="only ASCII digits are read"),
    case("int", None, text="unsupported operand for int"), case("int", [1], text="unsupported operand for int"),
    case("int", complex(1, 0), text="unsupported operand for int"),
    # float
    case("float", "-Infinity"), case("float", "inf"), case("float", "  +INF "), case("float", "nan"),
    case("float", "-NaN"), case("float", "1.5"), case("float", " 1_000.5 "), case("float", ".5"),
    case("float", "5."), case("float", "1E+3"), case("float", "1e400"), case("float", "-1e-400"),
    case("float", "0.1"), case("float", "-0"), case("float", "123456789012345678901234567890"),
    case("float", "abc"), case("float", ""), case("float", "1__0"), case("float", "_1"), case("float", "1_"),
    case("float", "1e"), case("float", "e5"), case("float", "--5"), case("float", "0x10"), case("float", "1.5.2"),
    case("float", "infinity and more"), case("float", "it's"),
    case("float", "\u0663", ours=Err("Value", "could not convert string to float: '\u0663'"),
         why="only ASCII digits are read"),
    case("float", True), case("float", 3), case("float", -2**63), case("float", 2**1023), case("float", 2**1024),
    case("float", -2**1100), case("float", 2**53 + 1), case("float", 1.5), case("float", Fraction(1, 3)),
    case("float", Fraction(-10**400, 3 * 10**399)),
    case("float", None, text=NOT_NUMBER), case("float", [1.0], text=NOT_NUMBER),
    case("float", complex(1, 0), text=NOT_NUMBER),
    # min and max
    case("min", 3, 1, 2), case("max", 3, 1, 2), case("max", [1, 3, 3.0]), case("max", [1, 3.0, 3]),
    case("min", [2, 1.0, 1, True]), case("min", [5]), case("max", "hello"), case("min", (4, 2.5, Fraction(5, 2))),
    case("max", {3: "a", 9: "b"}), case("min", {2, 7, 1}), case("max", 2**70, 1, -2**70), case("min", 0.0, -0.0),
    case("max", -0.0, 0.0), case("max", 1, 2.0), case("min", "b", "a", "c"), case("max", [1, 2], [1, 3]),
    case("max", (1, "a"), (1, "b")), case("min", [nan, 1.0, 2.0]), case("max", [1.0, nan, 2.0]),
    case("max", [nan, 1.0]), case("min", [1.0, nan]), case("max", [-inf, inf]), case("max", True, 1),
    case("min", [], text=EMPTY), case("max", [], text=EMPTY), case("max", "", text=EMPTY),
    case("min", {}, text=EMPTY), case("max", (), text=EMPTY),
    case("min", 1, "a", text=NOT_ORDERED), case("max", [1, None], text=NOT_ORDERED),
    case("max", complex(1, 1), 1, text=NOT_ORDERED),
    case("min", 5, text="object is not iterable"), case("max", None, text="object is not iterable"),
    # max with a key
    case("max_key", [-3, 2, 1], ABS), case("max_key", [-3, 3, 1], ABS), case("max_key", [3, -3, 1], ABS),
    case("max_key", ["bb", "a", "cc"], LEN), case("max_key", [1, 5, 2], NEG), case("max_key", [7], ABS),
    case("max_key", "abc", LEN), case("max_key", {4: 1, -9: 2}, ABS), case("max_key", [1.5, nan, -2.0], ABS),
    case("max_key", [], 5, text=EMPTY), case("max_key", [], ABS, text=EMPTY),
    case("max_key", [1], 5, text=NOT_CALLABLE), case("max_key", [1, 2], None, ours=Err("Type", NOT_CALLABLE), why="None is not a key function here"),
    case("max_key", [1, "ab"], LEN, text="object has no len()"), case("max_key", ["1", "x"], INT),
    case("max_key", [[1], ["a"]], ABS, text="unsupported operand for abs"),
    case("max_key", [1, "ab"], NEG, text="unsupported operand for unary -"),
    case("max_key", 5, ABS, text="object is not iterable"),
    # The accurate norm behind abs() of a complex number and math.hypot, of any number of values.
    case("norm"), case("norm", 2.5), case("norm", 1.0, 2.0, 3.0), case("norm", 0.1, 0.2, 0.3, 0.4, 0.5),
    case("norm", 1e300, 1e300, 1e300), case("norm", 3e-320, 4e-320, 12e-320), case("norm", 1e-300, 0.0, 1e-300),
    case("norm", 1.0, inf, nan), case("norm", nan, 1.0, 2.0), case("norm", 0.0, 0.0, 0.0),
    case("norm", *[0.001 * i for i in range(1, 40)]), case("norm", 1.0, 1e-17, 1e-17, 1e-17),
]

MATH_FUNCTIONS = ["sqrt", "exp", "expm1", "log", "log2", "log10", "log1p", "sin", "cos", "tan", "asin", "acos",
                  "atan", "sinh", "cosh", "tanh", "asinh", "acosh", "atanh", "erf", "erfc", "gamma", "lgamma",
                  "fabs", "radians", "degrees", "isnan", "isinf", "isfinite", "ceil", "floor", "trunc"]
# Arguments every function is called with; the domain and range errors among the outcomes come from Python.
MATH_ARGS = [0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 1.5, 2.0, -2.5, 3.0, 10.0, -10.0, 0.1, 1e-10, -1e-300, 5e-324, 100.0,
             709.0, 710.0, -745.5, 1e300, -1e300, inf, -inf, nan, 7, -3, True, Fraction(1, 3), Fraction(-7, 2)]


# Arguments of gamma and lgamma away from the integers, over the ranges where their evaluation differs.
random.seed(20261213)
SPREAD = [round(random.uniform(lo, hi), 6) for lo, hi in [(-9.9, -0.01), (0.01, 9.9), (10, 139), (-139, -10),
                                                            (140, 171), (-199, -140)] for _ in range(8)]


def math_cases():
    out = []
    for name in MATH_FUNCTIONS:
        for x in MATH_ARGS:
            out.append(Case(name, x))
    return out


def m(name, x, **kw):
    return Case(name, x, **kw)


NAN_DOMAIN = dict(ours=DOMAIN, why="a NaN is outside the domain of asin and acos")
# The cases written out come first: where the grid below repeats one of them, the first is kept.
MATH_CASES = [
    m("asin", nan, **NAN_DOMAIN), m("acos", nan, **NAN_DOMAIN), m("asin", 2.0), m("acos", -1.0000000000000002),
    m("sqrt", -1), m("sqrt", 2), m("sqrt", 10**400), m("sqrt", 4 * 10**300),
    m("exp", 709.782712893384), m("exp", 709.7827128933841), m("exp", -708.4), m("exp", 1e-20),
    m("expm1", 1e-5), m("expm1", -40.0), m("expm1", 709.78), m("log", 2**1023 * 1.5), m("log1p", -1), m("log1p", -1.5),
    m("log1p", 1e-17), m("sinh", 1000), m("cosh", -1000), m("sinh", 710.4), m("tanh", 1000), m("tanh", -20.5),
    m("tanh", 1e-9), m("atanh", 1), m("atanh", -1), m("atanh", 0.99), m("acosh", 0.5), m("acosh", 1e300),
    m("sin", 1e22), m("cos", 1e22), m("tan", 1.5707963267948966), m("erf", 3.0), m("erfc", 30.0), m("erfc", -6.0),
    # Integers beyond the double range take the exact path for logarithms, and floor, ceil and trunc give
    # integers back unchanged.
    m("log10", 10**400), m("log10", 10**400 + 1), m("log", 10**400), m("log2", 2**2000), m("log2", 2**2000 - 1),
    m("log", 2**1024 - 1), m("log2", 3**700), m("log", -(10**400)), m("log10", -(10**400)), m("log", 2**1023),
    m("log10", 2**64), m("log", -(2**64)), m("log10", 10**22), m("log", 2**1025 - 1), m("log10", 2**1025 - 1),
    m("log", 2**1030 + 2**978), m("log10", 2**1030 - 2**975),
    m("exp", 10**400), m("floor", 10**30), m("ceil", -(10**30)), m("trunc", 2**63), m("floor", -7),
    m("gamma", 10**400), m("sin", -(10**400)),
    m("floor", -2.5), m("ceil", -2.5), m("trunc", -2.5), m("floor", 2.5), m("ceil", 2.5), m("trunc", 2.999),
    m("floor", 1e300), m("ceil", -1e19), m("trunc", 9.2233720368547748e18), m("floor", -9.223372036854776e18),
    m("ceil", -0.5), m("floor", Fraction(-7, 2)), m("ceil", Fraction(-7, 2)), m("trunc", Fraction(-7, 2)),
    m("floor", Fraction(10**30 + 1, 10)), m("ceil", Fraction(10**30 + 1, 10)), m("floor", Fraction(6, 3)),
    # gamma: the integers come from a table of factorials, the rest from Lanczos' sum.
    m("gamma", 5), m("gamma", 23), m("gamma", 24), m("gamma", 171), m("gamma", 171.6), m("gamma", 171.7),
    m("gamma", 0.5), m("gamma", -0.5), m("gamma", -1.5), m("gamma", 1e-21), m("gamma", -1e-21), m("gamma", 1e-309),
    m("gamma", 5e-324), m("gamma", -2), m("gamma", -1e10), m("gamma", -200.5), m("gamma", -201.25), m("gamma", 201),
    m("gamma", 150.5), m("gamma", 141.3), m("gamma", -141.3), m("gamma", -150.5), m("gamma", 4.9), m("gamma", 5.1),
    m("gamma", 5.524680040776729), m("gamma", 5.53), m("gamma", -170.5), m("gamma", -180.0001),
    m("gamma", -0.0), m("gamma", 1e-20),
    *[m("gamma", x) for x in SPREAD], *[m("lgamma", x) for x in SPREAD],
    m("lgamma", 1), m("lgamma", 2), m("lgamma", 0), m("lgamma", -1), m("lgamma", -1e10), m("lgamma", -inf),
    m("lgamma", 3), m("lgamma", 0.5), m("lgamma", 1e-25), m("lgamma", -1e-25), m("lgamma", 1e300),
    m("lgamma", 2.5e305), m("lgamma", 1.7e308), m("lgamma", -2.5), m("lgamma", -100.5), m("lgamma", 4.5),
    m("lgamma", 7.25), m("lgamma", 1e5), m("lgamma", -1e15 - 0.5),
    m("radians", 180), m("degrees", 3.141592653589793), m("isinf", 5), m("isnan", 2**2000),
    m("isfinite", Fraction(1, 3)),
    # Not numbers, and names the module does not have.
    m("sqrt", "4", ours=Err("Type", NOT_NUMBER), why="the runtime's conversion error"),
    m("floor", None, ours=Err("Type", NOT_NUMBER), why="the runtime's conversion error"),
    m("isnan", [1.0], ours=Err("Type", NOT_NUMBER), why="the runtime's conversion error"),
    m("cbrt", 8.0, ours=Err("Unsupported", "math.cbrt"), why="not a function of this module"),
    m("nosuch", 1, ours=Err("Unsupported", "math.nosuch"), why="not a function of this module"),
    m("cbrt", "a", ours=Err("Type", NOT_NUMBER), why="the argument is converted before the name is looked at"),
    m("cbrt", 10**400, ours=Err("Overflow"), why="the argument is converted before the name is looked at"),
    m("log", "e", ours=Err("Type", NOT_NUMBER), why="the runtime's conversion error"),
    # comb
    case("comb", 5, 2), case("comb", 2, 5), case("comb", 5, 0), case("comb", 0, 0), case("comb", 5, 5),
    case("comb", True, True), case("comb", 10, False), case("comb", 62, 31), case("comb", 67, 33),
    case("comb", 68, 34), case("comb", 100, 50), case("comb", 100, 97), case("comb", 1000, 500), case("comb", 2000, 999),
    case("comb", 2**62, 1), case("comb", 2**63 - 1, 1), case("comb", 2**63 - 1, 2**63 - 2), case("comb", 2**32, 2),
    case("comb", 2**31 + 1, 2), case("comb", 3037000499, 2), case("comb", 3037000500, 2),
    case("comb", 2**63 - 1, 3), case("comb", 200000, 100), case("comb", 4000, 2000),
    case("comb", -1, 2), case("comb", -1, -1), case("comb", 5, -1), case("comb", 2, -1),
    case("comb", 2.0, 1, text=NOT_INT), case("comb", 5, 1.0, text=NOT_INT), case("comb", "5", 1, text=NOT_INT),
    case("comb", Fraction(5), 1, text=NOT_INT),
    case("comb", 10**20, 2, ours=BEYOND, why="arguments are 64-bit"),
    case("comb", 5, 2**64, ours=BEYOND, why="arguments are 64-bit"),
    case("comb", -(10**20), 2.0, ours=BEYOND, why="n is read first"),
    case("comb", 2.0, 10**20, ours=Err("Type", NOT_INT), why="n is read first"),
    case("comb", 1000000, 300000, ours=BEYOND, why="results are bounded"),
    case("comb", 1000000, 700000, ours=BEYOND, why="results are bounded"),
    case("comb", 2**62, 70000, ours=BEYOND, why="results are bounded"),
    case("comb", 400002, 200001, ours=BEYOND, why="results are bounded"),
    # prod
    case("prod", []), case("prod", [2, 3.0]), case("prod", [2**40, 2**40]), case("prod", (2**32, -2**31)),
    case("prod", [Fraction(1, 2), 4]), case("prod", [1.5, complex(0, 2)]), case("prod", [2, "ab"]),
    case("prod", ["a"]), case("prod", {3, 4}), case("prod", {2: "x", 5: "y"}), case("prod", [True, 7]),
    case("prod", [1e200, 1e200]), case("prod", [0, inf]),
    case("prod", "ab", text="unsupported operand for *"), case("prod", [[1], [2]], text="unsupported operand for *"),
    case("prod", [None], text="unsupported operand for *"), case("prod", 5, text="object is not iterable"),
    # hypot
    case("hypot", 3, 4), case("hypot", -3, 4.0), case("hypot", inf, nan), case("hypot", nan, -inf),
    case("hypot", nan, 1), case("hypot", 1, nan), case("hypot", nan, nan), case("hypot", 0, 0),
    case("hypot", -0.0, 0.0), case("hypot", 5, 0), case("hypot", 1e308, 1e308), case("hypot", 1.5e308, 1.5e308),
    case("hypot", 1e-310, 1e-310), case("hypot", 5e-324, 5e-324), case("hypot", 3e-320, 4e-320),
    case("hypot", 1, 1), case("hypot", 0.1, 0.3), case("hypot", 1e200, 1e-200), case("hypot", 123456789, 987654321),
    case("hypot", 2**1000, Fraction(1, 3)), case("hypot", True, True), case("hypot", 0.7, 2.4),
    case("hypot", "a", 1, text=NOT_NUMBER), case("hypot", 1, None, text=NOT_NUMBER),
    case("hypot", 10**400, "a"),
    # copysign
    case("copysign", 1, -0.0), case("copysign", -2.5, 1), case("copysign", 3, -nan), case("copysign", 3, nan),
    case("copysign", inf, -1), case("copysign", nan, -1), case("copysign", True, -2**70),
    case("copysign", Fraction(1, 2), -1), case("copysign", -0.0, 0),
    case("copysign", "a", 1, text=NOT_NUMBER), case("copysign", 1, "a", text=NOT_NUMBER),
    case("copysign", 10**400, "a"),
] + math_cases()


def emit(path, title, namespace, cases):
    seen = set()
    cases = [c for c in cases if not ((c.call, repr(c.args)) in seen or seen.add((c.call, repr(c.args))))]
    lines = [
        "// Generated by tests/oracles/gen_builtins_math_cases.py with Python %s; do not edit." % sys.version.split()[0],
        "// " + title,
        "#pragma once",
        "",
        '#include "py_case_values.hpp"',
        '#include "qv/py_math.hpp"',
        "",
        "namespace %s {" % namespace,
        "",
        "using namespace case_values;",
        "using namespace qv;",
        "",
        "inline const OracleCase kCases[] = {",
    ]
    for c in cases:
        kind, want = outcome(c)
        call = CALLS[c.call] if c.call in CALLS else math_call(c.call)
        shown = call[2](*c.args)
        if c.why:
            lines.append("    // Not Python's outcome: %s." % c.why)
        error = "PyErrorKind::%s" % kind if kind else "std::nullopt"
        lines.append("    {%s, [] { return %s; }, %s, %s}," % (cxx_text(shown), call[1](*c.args), error,
                                                             cxx_text(want)))
    lines += ["};", "", "}  // namespace %s" % namespace, ""]
    with open(os.path.join(HERE, "..", path), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    emit("builtins_oracle_cases.hpp",
         "Calls, subscripts, len, abs, int, float, min and max, with Python's outcomes.", "builtins_oracle",
         BUILTIN_CASES)
    emit("math_oracle_cases.hpp", "The math module with Python's outcomes.", "math_oracle", MATH_CASES)
