#!/usr/bin/env python3
"""Writes ../fraction_fsum_cases.inc: reference results from Python for the exact-rational and fsum tests.

Python's int/int true division and float(int) round correctly (ties to even) and raise OverflowError past
the double range, where our conversions give infinity; Fraction(repr(x)) is the rational of the shortest
decimal text; math.fsum is the correctly rounded sum. Only finite sums are taken from math.fsum: Python
special-cases infinities and intermediate overflow, and drops zero partials (so it turns a sum of negative
zeros into +0.0), where our fsum lets all of these flow through its arithmetic; the tests hold those cases
by hand. Run once and check the output in:

    python3 qv-engine/tests/oracles/gen_fraction_fsum_cases.py
"""
import math
import os
import random
import struct
from fractions import Fraction

random.seed(20261212)


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def hex_int(n):
    return ("-" if n < 0 else "") + format(abs(n), "x")


def divide(n, d):
    try:
        return n / d
    except OverflowError:
        return math.inf if n > 0 else -math.inf


def rational_cases():
    cases = []

    def add(n, d, why):
        g = math.gcd(n, d)
        cases.append((n // g, d // g, why))

    for why, span in [("normal", (-1000, 1000)), ("near one", (-3, 3))]:
        for _ in range(60):
            nb = random.randint(1, 160)
            db = random.randint(1, 160)
            shift = random.randint(*span)
            n = random.getrandbits(nb) | 1
            d = random.getrandbits(db) | 1
            n, d = (n << shift, d) if shift >= 0 else (n, d << -shift)
            add(random.choice([1, -1]) * n, d, why)
    for _ in range(50):  # subnormal results and results that underflow to zero
        nb = random.randint(1, 60)
        n = random.getrandbits(nb) | 1
        d = (random.getrandbits(40) | 1) << (nb - 40 + random.randint(1015, 1085))
        add(random.choice([1, -1]) * n, d, "subnormal")
    for _ in range(30):  # beside the top of the double range, some past it
        d = random.getrandbits(random.randint(1, 50)) | 1
        n = (d * random.randint(1 << 52, (1 << 53) - 1)) << (1024 - 53 + random.randint(-1, 1))
        add(random.choice([1, -1]) * (n + random.randint(-d, d)), d, "overflow edge")
    for _ in range(40):  # exact ties and one unit beside them, normal and subnormal
        m = random.getrandbits(53) | (1 << 53) | 1  # 54 bits, odd: half-way between two doubles
        e = random.randint(-1000, 960)
        for delta in (0, 1, -1):
            num, den = (m * 2 + delta, 1 << (1 - e)) if e < 1 else ((m * 2 + delta) << e, 2)
            add(num, den, "tie")
        k = random.randint(1, 50)  # subnormal ties: (2j + 1) / 2^1075
        j = random.getrandbits(k)
        for delta in (0, 1):
            add((2 * j + 1) * 4 + delta, 1 << 1077, "subnormal tie")
    for _ in range(20):  # subnormal and normal results whose 53-bit rounding would land on a tie
        j = random.getrandbits(random.randint(1, 50))
        s = random.randint(60, 100)
        for delta in (-1, 1):
            add(((2 * j + 1) << s) + delta, 1 << (1075 + s), "subnormal double-rounding trap")
        m = random.getrandbits(52) | (1 << 52)
        add((((2 * m + 1) << s) - 1), 1 << (1075 + s - 1074 - 60), "normal just below a tie")
    add(1, 1 << 1075, "half the smallest subnormal")
    add(3, 1 << 1076, "three quarters of the smallest subnormal")
    add((1 << 1024) - (1 << 970), 1, "rounds up to 2**1024")
    add((1 << 1024) - (1 << 970) - 1, 1, "largest finite")
    add(10 ** 400, 3, "far beyond")
    add(-1, 10 ** 400, "far below")
    return [(n, d, bits(divide(n, d)), why) for n, d, why in cases]


def bigint_cases():
    out = []

    def add(n):
        try:
            out.append((n, bits(float(n)), False))
        except OverflowError:
            out.append((n, 0, True))

    for _ in range(40):
        n = random.getrandbits(random.randint(64, 1100)) | (1 << 63)
        add(random.choice([1, -1]) * n)
    for k in (11, 12, 40, 200, 900):  # ties at 53 bits, and ties broken by a far lower bit
        for m in ((1 << 52) + 1, (1 << 52) + 2, (1 << 53) - 1):  # 53 bits: 2m + 1 lies half-way
            t = (2 * m + 1) << k
            for n in (t, t + 1, t - 1):
                add(n)
                add(-n)
    add(1 << 63)
    add((1 << 64) - 1)
    add((1 << 1024) - (1 << 970))
    add((1 << 1024) - (1 << 970) - 1)
    add(1 << 1024)
    return out


def decimal_cases():
    xs = [0.1, -2.5, 1e22, 5e-324, 2.5e-07, 1e100, 123.456, -0.0, 1.7976931348623157e308, 2.2250738585072014e-308]
    for _ in range(60):
        xs.append(struct.unpack("<d", struct.pack("<Q", random.getrandbits(63)))[0] * random.choice([1, -1]))
    for _ in range(20):
        xs.append(random.uniform(-1000, 1000))
    out = []
    for x in xs:
        f = Fraction(repr(x))
        out.append((x, f.numerator, f.denominator))
    return out


def fsum_cases():
    lists = [
        [],
        [0.1] * 10,
        [1e100, 1.0, -1e100],
        [1.0, 1e100, 1.0, -1e100],
        [2.0 ** 53, -0.5, -2.0 ** -54],
        [2.0 ** 53, 1.0, 2.0 ** -100],
        [2.0 ** 53 + 10.0, 1.0, 2.0 ** -100],
        [2.0 ** 53 - 4.0, 0.5, 2.0 ** -54],
        [1e-16, 1.0, 1e16],
        [5e-324, 5e-324, -5e-324],
        [1.7976931348623157e308, -1.7976931348623157e308, 1.0],
    ]
    for _ in range(60):  # heavy cancellation across wide exponents
        vals = [random.random() * 2.0 ** random.randint(-200, 200) * random.choice([1, -1])
                for _ in range(random.randint(1, 25))]
        vals += [-v for v in random.sample(vals, len(vals) // 2)]
        random.shuffle(vals)
        lists.append(vals)
    for _ in range(30):  # sums that land on or next to half-way points
        base = float(random.getrandbits(53) | (1 << 52))
        tail = [0.5, 2.0 ** -random.randint(30, 80) * random.choice([1, -1])]
        lists.append([base] + tail + [random.choice([0.0, -0.25, 0.25])])
    return [(xs, math.fsum(xs)) for xs in lists]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "fraction_fsum_cases.inc")
    lines = ["// Generated by oracles/gen_fraction_fsum_cases.py from Python's fractions and math.fsum; do not edit.",
             "// clang-format off", ""]
    lines.append("// numerator and denominator in hexadecimal (lowest terms), the bits of the correctly rounded double")
    lines.append("inline const RationalCase kRationalCases[] = {")
    for n, d, b, why in rational_cases():
        lines.append(f'  {{"{hex_int(n)}", "{hex_int(d)}", 0x{b:016x}u, "{why}"}},')
    lines.append("};")
    lines.append("")
    lines.append("// a big integer in hexadecimal, the bits of its nearest double, or Overflow past the double range")
    lines.append("inline const BigIntCase kBigIntCases[] = {")
    for n, b, overflow in bigint_cases():
        lines.append(f'  {{"{hex_int(n)}", 0x{b:016x}u, {"true" if overflow else "false"}}},')
    lines.append("};")
    lines.append("")
    lines.append("// a double and the rational of its shortest decimal text (numerator, denominator in decimal)")
    lines.append("inline const DecimalCase kDecimalCases[] = {")
    for x, n, d in decimal_cases():
        lines.append(f'  {{0x{bits(x):016x}u, "{n}", "{d}"}},')
    lines.append("};")
    lines.append("")
    lines.append("// the bits of the summands and of math.fsum of them")
    lines.append("inline const FsumCase kFsumCases[] = {")
    for xs, s in fsum_cases():
        items = ", ".join(f"0x{bits(x):016x}u" for x in xs)
        lines.append(f"  {{{{{items}}}, 0x{bits(s):016x}u}},")
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
