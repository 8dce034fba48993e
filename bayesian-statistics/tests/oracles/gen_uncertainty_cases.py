#!/usr/bin/env python3
"""Writes ../data/uncertainty_oracle.json: reference answers for the type B, Welch-Satterthwaite, covariance
propagation, inverse-variance weighted mean, product-of-normals, polynomial-of-normal and lognormal
capabilities over a grid of ordinary and extreme inputs. The tests solve every case through the engine and
compare.

The references do not repeat our arithmetic. Each input text is read as the double the engine reads, and from
there everything is exact or carried at 50 digits: rational arithmetic (fractions.Fraction) for the matrix
products, the weighted mean and chi-square, the moments of products and polynomials (through the raw moments
E[X^k] = m E[X^(k-1)] + (k-1) s^2 E[X^(k-2)], not through X = m + s Z), and mpmath for square roots,
exponentials and the Student-t quantile (a root of the regularized incomplete beta function). The
Welch-Satterthwaite probability is 0.5 * (1 + level) formed in doubles, as the procedure forms it.

"scale" gives, where a difference is not measured against the value itself, the size against which it is:
for sums with cancellation, the same sum of absolute terms (a rounding of one term moves the result by a
fraction of that, not of the result). "tolerance" gives, for the Welch-Satterthwaite cases with more than 2500
effective degrees of freedom, a larger allowed relative difference than the test's own, 4e-15 nu_eff: the t
quantile's incomplete beta function loses digits in proportion to the degrees of freedom.

Run once and check the output in (needs python3 with mpmath):

    python3 bayesian-statistics/tests/oracles/gen_uncertainty_cases.py
"""
import json
import math
import os
import random
import sys
from fractions import Fraction

import mpmath as mp

mp.mp.dps = 50
out_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "uncertainty_oracle.json")


def exact(text):
    """The double that the engine reads from the text, as an exact rational."""
    return Fraction(float(text))


def nums(text):
    return [exact(t) for t in text.split(",")]


def rows(text):
    return [nums(r.strip(" []")) for r in text.strip()[2:-2].split("], [")]


def mpf(q):
    return mp.mpf(q.numerator) / q.denominator


def number(x):
    """A reference value as the nearest double (written in its shortest round-trip form)."""
    if isinstance(x, list):
        return [number(v) for v in x]
    v = float(mp.mpf(x)) if not isinstance(x, Fraction) else float(x)
    return float("%.17g" % v)


cases = []


def add(key, inputs, expect, scale=None, tolerance=None):
    case = {"key": key, "inputs": inputs, "expect": {k: number(v) for k, v in expect.items()},
            "scale": {k: number(v) for k, v in (scale or {}).items()}}
    if tolerance is not None:
        case["tolerance"] = tolerance
    cases.append(case)


# --- Type B standard uncertainty ---
for a in ["0.5", "2", "0.3", "7.25", "1e-300", "1e300"]:
    for dist, k in [("rectangular", 3), ("triangular", 6), ("arcsine", 2)]:
        add("type_b_standard_uncertainty", {"half_width": a, "distribution": dist},
            {"standard_uncertainty": mpf(exact(a)) / mp.sqrt(k), "divisor": mp.sqrt(k)})


# --- Welch-Satterthwaite ---
def t_quantile(p, nu):
    """The p-quantile of Student's t with nu degrees of freedom, p > 0.5: P(T > t) = 1 - p."""
    q = 1 - p
    upper = lambda t: mp.betainc(nu / 2, mp.mpf(1) / 2, 0, nu / (nu + t * t), regularized=True) / 2 - q
    lo, hi = mp.mpf(0), mp.mpf(1)
    while upper(hi) > 0:
        lo, hi = hi, hi * 2
    while hi - lo > hi * mp.mpf(10) ** -6:  # bisection to 6 digits, then the secant-type search to 50
        mid = (lo + hi) / 2
        if upper(mid) > 0:
            lo = mid
        else:
            hi = mid
    return mp.findroot(upper, (lo, hi), solver="anderson")


ws_cases = [("1", "10"), ("1", "0.2"), ("1", "1"), ("0.7", "3.5"), ("1", "10000"), ("0.3, 0.2", "4, 9"),
            ("0.1, 0.1, 0.05", "5, 10, 50"), ("2.5, 0.01, 1.3, 0.7", "2, 1e9, 12.5, 3"), ("1e-20, 3e-20", "7, 2"),
            ("1e70, 2e70", "30, 40"), ("1e-70, 1e-71", "1, 1"), ("0.4, 0.4, 0.4", "1.5, 1.5, 1.5"),
            ("3, 1", "0.6, 1e6")]
high_dof = [("1", "200000"), ("1", "1000000"), ("1, 1", "500000, 500000")]
for u_text, dof_text in ws_cases + high_dof:
    for level in [None, "0.5", "0.9", "0.99", "0.999"]:
        u, nu = nums(u_text), nums(dof_text)
        s2 = sum(x * x for x in u)
        nu_eff = s2 * s2 / sum(x ** 4 / n for x, n in zip(u, nu))
        L = 0.95 if level is None else float(level)
        p = 0.5 * (1 + L)  # in doubles, as the procedure forms it
        t = t_quantile(mp.mpf(p), mpf(nu_eff))
        if t >= 1e12:
            continue  # refused: the quantile lies beyond the search's reach
        inputs = {"uncertainties": u_text, "dof": dof_text}
        if level is not None:
            inputs["level"] = level
        uc = mp.sqrt(mpf(s2))
        add("welch_satterthwaite_expanded_uncertainty", inputs,
            {"combined_uncertainty": uc, "effective_dof": nu_eff, "coverage_factor": t, "expanded_uncertainty": t * uc},
            # The quantile's incomplete beta function forms a nu_eff / 2 log x and log B(nu_eff / 2, 1 / 2) from
            # terms of size nu_eff, and loses about 4e-15 nu_eff of its value with them.
            tolerance=4e-15 * float(nu_eff) if nu_eff > 2500 else None)


# --- Covariance propagation ---
def matrix_text(m):
    return "[" + ", ".join("[" + ", ".join(v for v in r) + "]" for r in m) + "]"


def decimal_text(q):
    """A rational with a power-of-ten denominator, written exactly."""
    places = 0
    while (q * 10 ** places).denominator != 1:
        places += 1
    scaled = int(q * 10 ** places)
    digits = str(abs(scaled)).rjust(places + 1, "0")
    text = digits[:-places] + "." + digits[-places:] if places else digits
    return ("-" if scaled < 0 else "") + text


rng = random.Random(20240611)
cov_cases = [("[[1, 1], [1, -1]]", "[[0.04, 0.01], [0.01, 0.09]]"), ("[[2, 1]]", "[[1, 0], [0, 4]]"),
             ("[[1, 2, 3], [0, 1, 0]]", "[[1, 0.5, 0], [0.5, 2, 0], [0, 0, 3]]")]
for m, n, rank in [(1, 1, 1), (2, 2, 2), (3, 2, 2), (2, 3, 3), (3, 3, 2), (4, 4, 4), (5, 3, 3), (2, 5, 3), (6, 6, 6),
                   (3, 4, 1)]:
    A = [[decimal_text(Fraction(rng.randint(-300, 300), 100)) for _ in range(n)] for _ in range(m)]
    B = [[Fraction(rng.randint(-90, 90), 10) for _ in range(rank)] for _ in range(n)]
    S = [[decimal_text(sum(B[i][k] * B[j][k] for k in range(rank))) for j in range(n)] for i in range(n)]
    cov_cases.append((matrix_text(A), matrix_text(S)))
# Large and small scales: the checks' tolerances grow with the diagonal.
cov_cases += [("[[1e3, -2e3], [0.5, 4]]", "[[1e6, 2e5], [2e5, 9e4]]"), ("[[1, 1]]", "[[1e-20, -5e-21], [-5e-21, 4e-20]]")]
for A_text, S_text in cov_cases:
    A, S = rows(A_text), rows(S_text)
    m, n = len(A), len(A[0])
    C = [[sum(A[i][k] * S[k][l] * A[j][l] for k in range(n) for l in range(n)) for j in range(m)] for i in range(m)]
    size = [[sum(abs(A[i][k] * S[k][l] * A[j][l]) for k in range(n) for l in range(n)) for j in range(m)]
            for i in range(m)]
    u = [mp.sqrt(mpf(C[i][i])) for i in range(m)]
    # An error of e in C[i][i] moves sqrt(C[i][i]) by e / (2 u_i).
    u_size = [mpf(size[i][i]) / (2 * u[i]) if u[i] > 0 else mp.sqrt(mpf(size[i][i])) for i in range(m)]
    add("covariance_propagation_linear", {"matrix": A_text, "covariance": S_text},
        {"output_covariance": C, "uncertainties": u},
        {"output_covariance": size, "uncertainties": [max(a, b) for a, b in zip(u_size, u)]})


# --- Inverse-variance weighted mean ---
iv_cases = [("5.1, 4.9", "0.1, 0.1"), ("10.2, 9.8, 10.5", "0.2, 0.1, 0.4"), ("3, 3", "1, 2"),
            ("-1.5, 2.25, 0.125, 7", "0.5, 3, 0.01, 2"), ("1e-30, 3e-30", "1e-31, 2e-31"),
            ("6.02214076e23, 6.0221408e23, 6.0221407e23", "1e16, 3e16, 2e16"),
            ("299792458, 299792459.5, 299792457.2", "1.2, 0.9, 2.5"), ("1, 2, 3, 4, 5, 6, 7, 8, 9, 10", "1, 1, 1, 1, 1, 2, 2, 2, 2, 2"),
            ("0, 1e100", "1e-50, 1e50")]
for v_text, u_text in iv_cases:
    x, u = nums(v_text), nums(u_text)
    w = [1 / (s * s) for s in u]
    W = sum(w)
    mean = sum(a * b for a, b in zip(w, x)) / W
    chi = sum(a * (b - mean) ** 2 for a, b in zip(w, x))
    add("inverse_variance_weighted_mean", {"values": v_text, "uncertainties": u_text},
        {"weighted_mean": mean, "uncertainty": 1 / mp.sqrt(mpf(W)), "chi_square": chi,
         "birge_ratio": mp.sqrt(mpf(chi) / (len(x) - 1))},
        # The mean is measured against the size of the measurements: the weighted sum of values of both signs
        # cancels.
        {"weighted_mean": sum(a * abs(b) for a, b in zip(w, x)) / W})


# --- Product of two normals ---
for mx in ["0", "10", "-3", "1e-5", "2.5e80"]:
    for sx in ["1", "0.5", "1e-6", "40"]:
        for my, sy in [("0", "1"), ("5", "2"), ("4", "0.2"), ("-7.5", "1e-3"), ("1e80", "1e70")]:
            a, b, c, d = exact(mx), exact(sx), exact(my), exact(sy)
            w = (a * d) ** 2 + (c * b) ** 2
            add("product_of_normals_exact_moments", {"mean_x": mx, "sd_x": sx, "mean_y": my, "sd_y": sy},
                {"exact_mean": a * c, "exact_sd": mp.sqrt(mpf(w + (b * d) ** 2)), "first_order_sd": mp.sqrt(mpf(w))})


# --- Polynomial of a normal variable ---
def raw_moments(m, s, count):
    mom = [Fraction(1), m]
    for k in range(2, count):
        mom.append(m * mom[k - 1] + (k - 1) * s * s * mom[k - 2])
    return mom[:count]


def z_moment(k):
    if k % 2:
        return 0
    r = 1
    for j in range(k - 1, 0, -2):
        r *= j
    return r


for c_text in ["1, 2, 3", "0, 0, 1", "5", "0, 1", "0, 0, 0, 0, 0, 0, 1", "1, -1, 0.5, -0.25, 0.125, -0.0625, 0.03125",
               "2.5, 0, -3, 0, 1", "-4, 7.5"]:
    for mean_text, sd_text in [("0", "1"), ("2", "0.5"), ("3", "2"), ("-1.5", "0.1"), ("0.25", "4"), ("100", "1e-3")]:
        c, m, s = nums(c_text), exact(mean_text), exact(sd_text)
        n = len(c)
        mom = raw_moments(m, s, 2 * n - 1)
        y_mean = sum(c[k] * mom[k] for k in range(n))
        y_var = sum(c[k] * c[l] * mom[k + l] for k in range(n) for l in range(n)) - y_mean ** 2
        y_sd = mp.sqrt(mpf(y_var))
        # Sizes of the procedure's sums, from |c_k| and |m| in place of the signed values, and E|Z^k| bounded
        # by the even moments.
        b = [sum(abs(c[k]) * math.comb(k, j) * abs(m) ** (k - j) * s ** j for k in range(j, n)) for j in range(n)]
        mean_size = sum(b[j] * max(z_moment(j), 1) for j in range(n))
        var_size = sum(b[i] * b[j] * max(z_moment(i + j), 1) for i in range(n) for j in range(n)) + mean_size ** 2
        add("polynomial_of_normal_moments", {"coefficients": c_text, "mean": mean_text, "sd": sd_text},
            {"mean": y_mean, "variance": y_var, "sd": y_sd},
            {"mean": max(mean_size, abs(y_mean)), "variance": max(var_size, y_var),
             "sd": mpf(var_size) / (2 * y_sd) if y_sd > 0 else mp.sqrt(mpf(var_size))})


# --- Lognormal propagation ---
for mu in ["0", "1", "-3.5", "-700", "699", "350.25", "1e-8"]:
    for sigma in ["1", "0.5", "1e-8", "2.75", "20"]:
        m, s = mpf(exact(mu)), mpf(exact(sigma))
        if m + s * s > 700:
            continue
        level = mp.exp(m + s * s / 2)
        add("lognormal_propagation", {"mu": mu, "sigma": sigma},
            {"exact_mean": level, "exact_sd": mp.sqrt(mp.expm1(s * s)) * level, "first_order_mean": mp.exp(m),
             "first_order_sd": mp.exp(m) * s})

doc = {"generated_by": "tests/oracles/gen_uncertainty_cases.py with Python %s and mpmath %s"
                       % (sys.version.split()[0], mp.__version__),
       "cases": cases}
with open(out_path, "w") as f:
    f.write('{\n  "generated_by": %s,\n  "cases": [\n' % json.dumps(doc["generated_by"]))
    f.write(",\n".join("    " + json.dumps(c) for c in cases))
    f.write("\n  ]\n}\n")
print(len(cases), "cases")
