#!/usr/bin/env python3
"""Writes tests/mpf_oracle_cases.hpp: the results of big-float arithmetic and conversions, worked out with
exact rationals, which the big-float tests check against. Run once from qv-engine/ and check the output in:

    python3 tests/oracles/gen_mpf_cases.py > tests/mpf_oracle_cases.hpp

The rules modelled here:
  - a Bool, Int or Float converts exactly; a big integer rounds to 64 bits; a fraction rounds its numerator
    and its denominator to 64 bits, then their quotient to 64 bits;
  - +, -, *, / and integer powers round their exact result to 117 bits (a negative power is the reciprocal,
    rounded again, of the rounded positive power);
  - the result becomes a double by rounding to 53 bits first and then into the double's range, so that a
    value below the normal range is rounded twice.
Every rounding is to nearest with ties to even. Operands are written as text the test parses:
  "mpf:<precision>:<integer>:<exponent>" (the big float integer * 2**exponent, exact at that precision),
  "int:<decimal>", "bool:0|1", "float:<IEEE bits in hex>", "frac:<numerator>/<denominator>".
"""
import random
import struct
import sys
from fractions import Fraction

rng = random.Random(20261213)
Q = 117  # working precision 53 plus 64 guard bits


def bits(x: float) -> int:
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def from_bits(b: int) -> float:
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def round_bits(x: Fraction, p: int) -> Fraction:
    """x rounded to p significant bits, ties to even, with an unbounded exponent."""
    if x == 0:
        return Fraction(0)
    sign = -1 if x < 0 else 1
    a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    scale = Fraction(2) ** (e - p + 1)  # one unit in the last place
    m = a / scale
    n = m.numerator // m.denominator
    rest = m - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    return sign * n * scale


def to_double(x: Fraction) -> float:
    r = round_bits(x, 53)
    try:
        return float(r)  # Python rounds an exact quotient correctly, into subnormals too
    except OverflowError:
        return float("inf") if r > 0 else float("-inf")


# --- operands: (text for the test, exact value after value_to_mpf) ---

def mpf_operand(n: int, e: int, prec: int = 200):
    assert abs(n).bit_length() <= prec
    return "mpf:%d:%d:%d" % (prec, n, e), Fraction(n) * Fraction(2) ** e


def int_operand(n: int):
    exact = Fraction(n) if -(2 ** 63) <= n < 2 ** 63 else round_bits(Fraction(n), 64)
    return "int:%d" % n, exact


def float_operand(x: float):
    return "float:%016x" % bits(x), Fraction(x)


def frac_operand(num: int, den: int):
    q = Fraction(num, den)
    exact = round_bits(round_bits(Fraction(q.numerator), 64) / round_bits(Fraction(q.denominator), 64), 64)
    return "frac:%d/%d" % (q.numerator, q.denominator), exact


def random_mpf():
    kind = rng.randrange(4)
    if kind == 0:  # near one, where the guard bits matter
        return mpf_operand((1 << 199) + rng.getrandbits(150), -199)
    if kind == 1:  # near the bottom of the double range
        return mpf_operand(rng.getrandbits(200) | 1, rng.randrange(-1300, -1230))
    if kind == 2:  # near the top of the double range
        return mpf_operand(rng.getrandbits(200) | (1 << 199), rng.randrange(820, 830))
    return mpf_operand(rng.getrandbits(rng.randrange(1, 200)) * rng.choice((-1, 1)), rng.randrange(-300, 300))


def random_other():
    kind = rng.randrange(5)
    if kind == 0:
        return int_operand(rng.getrandbits(rng.randrange(1, 64)) * rng.choice((-1, 1)))
    if kind == 1:  # a big integer
        return int_operand((rng.getrandbits(rng.randrange(64, 200)) | (1 << 64)) * rng.choice((-1, 1)))
    if kind == 2:
        while True:
            x = from_bits(rng.getrandbits(64))
            if x == x and abs(x) != float("inf"):
                return float_operand(x)
    if kind == 3:
        return frac_operand(rng.getrandbits(rng.randrange(1, 130)) + 1, rng.getrandbits(rng.randrange(1, 130)) + 1)
    return ("bool:1", Fraction(1)) if rng.randrange(2) else ("bool:0", Fraction(0))


def binary_result(op, a: Fraction, b: Fraction):
    """The double result, or None for ZeroDivision."""
    if op == "+":
        r = round_bits(a + b, Q)
    elif op == "-":
        r = round_bits(a - b, Q)
    elif op == "*":
        r = round_bits(a * b, Q)
    elif op == "/":
        if b == 0:
            return None
        r = round_bits(a / b, Q)
    else:
        n = int(b)
        assert n == b and abs(n) < 10 ** 9
        if n >= 0:
            r = round_bits(a ** n, Q)
        elif a == 0:
            return None
        else:
            r = round_bits(1 / round_bits(a ** -n, Q), Q)
    return to_double(r)


def op_cases():
    cases = []
    for _ in range(600):
        m, o = random_mpf(), random_other()
        op = rng.choice("+-*/")
        pair = (m, o) if rng.randrange(2) else (o, m)
        cases.append((pair[0], op, pair[1]))
    # Integer powers of an Mpf base, with exponents of several variants, and Mpf exponents of other bases.
    for _ in range(150):
        m = mpf_operand(rng.getrandbits(rng.randrange(1, 200)) * rng.choice((-1, 1)), rng.randrange(-40, 10))
        n = rng.randrange(-12, 13)
        exp = rng.choice((int_operand(n), float_operand(float(n)), frac_operand(n, 1)))
        cases.append((m, "**", exp))
    for _ in range(50):
        n = rng.randrange(-8, 9)
        cases.append((random_other(), "**", mpf_operand(n, 0, 64)))
    # Double rounding: 117 bits first, then 53 bits, then into the subnormal range.
    cases += [
        (mpf_operand((1 << 199) + (1 << 146) + (1 << 49), -199), "+", int_operand(0)),
        (mpf_operand((1 << 199) + (1 << 146) + (1 << 49), -199), "*", int_operand(1)),
        (mpf_operand((1 << 124) + 1, -1199), "+", float_operand(0.0)),  # 2^-1075 (1 + 2^-124)
        (mpf_operand((1 << 60) + 1, -1135), "*", ("bool:1", Fraction(1))),  # 2^-1075 (1 + 2^-60)
        (mpf_operand(3, -1076), "/", int_operand(1)),                    # 1.5 * 2^-1075
        (mpf_operand(-1, 0), "*", float_operand(0.0)),                   # -0 gives +0.0
        (mpf_operand(1, 1023), "*", int_operand(2)),                     # overflow
        (mpf_operand(1, 0), "/", int_operand(3)),
        (mpf_operand(1, 0), "/", frac_operand(1, 3)),
    ]
    # A negative power takes the reciprocal of the rounded power: find a base whose double result differs from
    # the once-rounded reciprocal.
    tie = 1 + Fraction(1, 2 ** 53)
    for k in range(-1000, 1000):
        b = round_bits((1 / tie) * (1 + Fraction(k, 2 ** 125)), 200)
        if to_double(round_bits(1 / round_bits(b, Q), Q)) != to_double(round_bits(1 / b, Q)):
            n, e = dyadic(b)
            cases.append((mpf_operand(n, e), "**", int_operand(-1)))
            break
    else:
        raise AssertionError("no base found")
    return cases


def conversion_cases():
    """value_to_mpf of big integers and fractions, including ones where three roundings differ from one."""
    cases = [int_operand(2 ** 64 + 1), int_operand(2 ** 64 + 3), int_operand(-(2 ** 64) - 3),
             int_operand(3 ** 80), frac_operand(1, 3), frac_operand(-2, 3), frac_operand(2 ** 64 + 1, 3),
             frac_operand(10 ** 30, 7)]
    differing = 0
    while differing < 4:
        num = rng.getrandbits(rng.randrange(66, 140)) | 1
        den = rng.getrandbits(rng.randrange(66, 140)) | 1
        text, value = frac_operand(num, den)
        if value != round_bits(Fraction(num, den), 64):
            differing += 1
            cases.append((text, value))
    for _ in range(20):
        cases.append(frac_operand(rng.getrandbits(100) + 1, rng.getrandbits(100) + 1))
    return cases


def dyadic(x: Fraction):
    """(integer, exponent) with x = integer * 2**exponent."""
    e = 0
    while x.denominator != 1:
        x *= 2
        e -= 1
    return x.numerator, e


def main():
    w = sys.stdout.write
    w("// Generated by tests/oracles/gen_mpf_cases.py with Python %d.%d.%d; do not edit.\n"
      % sys.version_info[:3])
    w("// Big-float arithmetic and conversions worked out with exact rationals (see the script for the rules).\n")
    w("#pragma once\n\n#include <cstdint>\n\nnamespace mpf_oracle {\n\n")
    w("// result: the IEEE bits of the Float result; zero_division: the operation fails with ZeroDivision.\n")
    w("struct OpCase {\n  const char* left;\n  const char* op;\n  const char* right;\n"
      "  bool zero_division;\n  std::uint64_t result;\n};\n")
    w("inline constexpr OpCase kOps[] = {\n")
    for (lt, lv), op, (rt, rv) in op_cases():
        r = binary_result(op, lv, rv)
        if r is None:
            w('    {"%s", "%s", "%s", true, 0},\n' % (lt, op, rt))
        else:
            w('    {"%s", "%s", "%s", false, 0x%016xULL},\n' % (lt, op, rt, bits(r)))
    w("};\n\n")
    w("// value_to_mpf of the operand is exactly integer * 2**exponent.\n")
    w("struct ConversionCase {\n  const char* operand;\n  const char* integer;\n  long exponent;\n};\n")
    w("inline constexpr ConversionCase kConversions[] = {\n")
    for text, value in conversion_cases():
        n, e = dyadic(value)
        w('    {"%s", "%d", %d},\n' % (text, n, e))
    w("};\n\n}  // namespace mpf_oracle\n")


if __name__ == "__main__":
    main()
