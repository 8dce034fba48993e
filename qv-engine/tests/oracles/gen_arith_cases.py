#!/usr/bin/env python3
"""Writes tests/arith_oracle_cases.hpp: Python's own results of +, -, *, /, //, % and ** over integers,
floats, fractions and complex numbers, which the arithmetic and power tests compare against. Run once from
qv-engine/ and check the output in:

    python3 tests/oracles/gen_arith_cases.py > tests/arith_oracle_cases.hpp

Operands and results are written in the tests' value texts:
    True / False      a bool
    i:<decimal>       an integer (a 64-bit Int when it fits)
    I:<decimal>       a result that must be a BigInt (outside the 64-bit range)
    f:<repr>          a float, as Python's repr writes it (NaN always as "nan")
    c:<repr>,<repr>   a complex number, real part then imaginary part
    q:<num>/<den>     a Fraction in lowest terms
    E:<kind>          an error of that kind ("ZeroDivision", "Overflow")

Pairs where this runtime deliberately parts from Python are left out here and tested by hand:
  - Int / Int with an operand beyond 2**53 (the runtime divides the doubles; Python divides exactly);
  - 0 / a negative BigInt (the runtime gives +0.0, Python -0.0);
  - a BigInt beyond the double range divided by a float zero (the runtime reads the divisor first and
    reports the zero division; Python reports the overflow of the dividend);
  - a complex number meeting an integer too large for a double (refused, where Python overflows);
  - complex powers with an infinite operand or a NaN result part (the runtime's overflow test differs);
  - (-inf) ** y for a finite non-integer y (complex in the runtime, inf in Python).
"""
import itertools
import math
import sys
from fractions import Fraction

INT64_MIN = -(1 << 63)
INT64_MAX = (1 << 63) - 1
INF = float("inf")
NAN = float("nan")


def enc(v):
    if isinstance(v, bool):
        return "True" if v else "False"
    if isinstance(v, int):
        return ("i:%d" if INT64_MIN <= v <= INT64_MAX else "I:%d") % v
    if isinstance(v, float):
        return "f:" + float_text(v)
    if isinstance(v, complex):
        return "c:%s,%s" % (float_text(v.real), float_text(v.imag))
    if isinstance(v, Fraction):
        return "q:%d/%d" % (v.numerator, v.denominator)
    raise TypeError(v)


def float_text(x):
    return "nan" if math.isnan(x) else repr(x)


def operand(v):
    # Operands that must be BigInts are written with "i:" too: the reader normalises them.
    return "i:%d" % v if isinstance(v, int) and not isinstance(v, bool) else enc(v)


ERRORS = {ZeroDivisionError: "E:ZeroDivision", OverflowError: "E:Overflow"}


def outcome(f):
    try:
        return enc(f())
    except tuple(ERRORS) as e:
        return ERRORS[type(e)]


OPS = {
    "+": lambda a, b: a + b,
    "-": lambda a, b: a - b,
    "*": lambda a, b: a * b,
    "/": lambda a, b: a / b,
    "//": lambda a, b: a // b,
    "%": lambda a, b: a % b,
    "**": lambda a, b: a ** b,
}

SMALL_INTS = [0, 1, -1, 2, -7, 10, 1000003, -999983, 2 ** 53 + 1, INT64_MAX, INT64_MIN, True, False]
BIG_INTS = [2 ** 63, -(2 ** 63) - 1, -(3 ** 50), 10 ** 30, -(10 ** 400)]
FLOATS = [0.0, -0.0, 1.0, -2.5, 7.0, -3.7, 0.1, 1e-300, 5e-324, 1e300, -1e308, INF, -INF, NAN]
FRACTIONS = [Fraction(1, 3), Fraction(-7, 2), Fraction(0), Fraction(5, 1), Fraction(10 ** 25, 3)]
COMPLEXES = [0j, 1j, 1 + 2j, 3 - 1j, -2.5 + 0.5j, complex(-0.0, 0.0), complex(1e300, 1e300),
             complex(0.0, -1e-300), complex(INF, 1.0), complex(NAN, 0.0)]


def parts_from_python_in_division(a, b):
    if isinstance(a, int) and isinstance(b, int):
        if INT64_MIN <= a <= INT64_MAX and INT64_MIN <= b <= INT64_MAX:
            return max(abs(a), abs(b)) > 2 ** 53
        return a == 0 and b < 0
    return isinstance(a, int) and abs(a) >= 2 ** 1024 and b == 0


def arith_cases():
    reals = SMALL_INTS + BIG_INTS + FLOATS + FRACTIONS
    cases = []
    for op in ["+", "-", "*", "/", "//", "%"]:
        for a, b in itertools.product(reals, reals):
            if op == "/" and parts_from_python_in_division(a, b):
                continue
            cases.append((operand(a), op, operand(b), outcome(lambda: OPS[op](a, b))))
    numbers = SMALL_INTS[:8] + BIG_INTS[:4] + FLOATS + FRACTIONS[:3] + COMPLEXES
    for op in ["+", "-", "*", "/"]:
        for a, b in itertools.product(numbers, numbers):
            if not (isinstance(a, complex) or isinstance(b, complex)):
                continue
            cases.append((operand(a), op, operand(b), outcome(lambda: OPS[op](a, b))))
    return cases


def pow_cases():
    cases = []
    ints = [0, 1, -1, 2, -2, 3, -3, 7, 10, -10, 2 ** 31 + 1, INT64_MAX, INT64_MIN, True, False]
    exps = [0, 1, 2, 3, 5, 31, 62, 63, 64, 100, 127, -1, -2, -3, True, False]
    for a, b in itertools.product(ints, exps):
        if isinstance(a, int) and abs(a) > 2 and b > 64:
            continue  # results of thousands of digits add nothing
        cases.append((operand(a), "**", operand(b), outcome(lambda: a ** b)))
    for a, b in itertools.product([2 ** 63, -(2 ** 64) - 1, 10 ** 20, -(10 ** 20), 10 ** 400],
                                  [0, 1, 2, 3, -1, -2, -(10 ** 20)]):
        cases.append((operand(a), "**", operand(b), outcome(lambda: a ** b)))
    for a, b in itertools.product([0, 1, -1, 2, -2], [2 ** 63, 2 ** 63 + 1, -(2 ** 63) - 1, -(10 ** 20)]):
        if abs(a) > 1 and b > 0:
            continue  # beyond the runtime's size limit; tested by hand
        cases.append((operand(a), "**", operand(b), outcome(lambda: a ** b)))

    bases = [0.0, -0.0, 1.0, -1.0, 2.0, -2.0, 0.5, -0.5, 10.0, -8.0, 3.7, -3.7, 1e-300, 1e300, 5e-324,
             INF, -INF, NAN, 1.0000000000000002, 0.9999999999999999]
    expos = [0.0, -0.0, 1.0, -1.0, 2.0, -2.0, 3.0, -3.0, 0.5, -0.5, 1 / 3, 2.5, -2.5, 400.0, -400.0,
             1e10, -1e10, 2.0 ** 53, 2.0 ** 53 + 1 + 1, 1e300, INF, -INF, NAN]
    for a, b in itertools.product(bases, expos):
        if a == -INF and math.isfinite(b) and b != math.trunc(b):
            continue
        cases.append((enc(a), "**", enc(b), outcome(lambda: a ** b)))
    for a, b in itertools.product([2, -8, 0, 10, 2 ** 63, -(2 ** 63) - 1], [0.5, -0.5, 2.0, -1.0, 1 / 3]):
        cases.append((operand(a), "**", enc(b), outcome(lambda: a ** b)))
    for a, b in itertools.product([0.5, -8.0, 0.0, 2.5], [2, -2, 3, 0, 2 ** 63, -(2 ** 63) - 1]):
        cases.append((enc(a), "**", operand(b), outcome(lambda: a ** b)))

    fr = [Fraction(2, 3), Fraction(-3, 4), Fraction(0), Fraction(1, 2), Fraction(7, 1), Fraction(-5, 1)]
    for a, b in itertools.product(fr + [2, -3, 0, True], fr + [2, -2, 0, 0.5, -1.5, True]):
        if not (isinstance(a, Fraction) or isinstance(b, Fraction)):
            continue
        cases.append((operand(a), "**", operand(b), outcome(lambda: a ** b)))

    cplx = [0j, 1j, -1j, 1 + 2j, -2 + 0.5j, 3 - 4j, complex(-0.0, 0.0), complex(1e200, 1e200),
            complex(1e-200, -3.0), complex(-8.0, 0.0)]
    cexps = [0, 1, 2, 3, -1, -2, 10, 100, 101, -100, 0.5, -0.5, 2.0, 1 / 3, 1j, -1j, 2 + 3j, 0.5 - 0.5j,
             complex(2.0, 0.0), 400.0]
    for a, b in itertools.product(cplx + [2, -8.0, 0, 0.5, Fraction(1, 2)], cexps):
        if not (isinstance(a, complex) or isinstance(b, complex)):
            continue
        r = outcome(lambda: complex(a) ** b)
        if r.startswith("c:") and "nan" in r:
            continue
        cases.append((operand(a), "**", operand(b), r))
    return cases


def c_string(s):
    assert '"' not in s and "\\" not in s
    return '"' + s + '"'


def write_table(out, name, cases):
    out.write("inline constexpr OracleCase %s[] = {\n" % name)
    for a, op, b, want in cases:
        out.write("    {%s, %s, %s, %s},\n" % (c_string(a), c_string(op), c_string(b), c_string(want)))
    out.write("};\n\n")


def main():
    out = sys.stdout
    out.write("// Generated by tests/oracles/gen_arith_cases.py with Python %d.%d.%d; do not edit.\n"
              % sys.version_info[:3])
    out.write("// Python's own results of the arithmetic and power operators, in the value texts of "
              "arith_test_values.hpp.\n")
    out.write("#pragma once\n\nnamespace arith_oracle {\n\n")
    out.write("struct OracleCase {\n  const char* a;\n  const char* op;\n  const char* b;\n"
              "  const char* want;\n};\n\n")
    write_table(out, "kArith", arith_cases())
    write_table(out, "kPow", pow_cases())
    out.write("}  // namespace arith_oracle\n")


if __name__ == "__main__":
    main()
