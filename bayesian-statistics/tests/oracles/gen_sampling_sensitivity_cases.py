#!/usr/bin/python3
"""Writes ../data/sampling_sensitivity_oracle.json: NumPy's and SciPy's answers for the Monte Carlo
estimators, the Gauss-Hermite rule, Halton points, Morris screening and the Sobol indices over a grid of
ordinary and extreme inputs. The tests solve every case through the engine and compare.

Each case holds the capability key, the request inputs as the texts a user types, and the reference value
of every output printed with 17 significant digits. "scale" gives, for a few outputs, the size against
which a difference is measured when it is not the value itself: the spread of the terms of a sum that
cancels, the largest node of a rule (for its middle node of 0), 1 for an index that is 0 in theory.

The references are computed their own way, not by our formulas: the normal quantile is scipy.stats.norm.ppf,
the rule scipy.special.roots_hermitenorm, the Halton points scipy.stats.qmc.Halton (unscrambled), the control
variate numpy's covariance and correlation; the Sobol indices of the interaction model and the Ishigami
function are conditional variances found by tensor-product quadrature of the model itself (Gauss-Hermite
and Gauss-Legendre), and the G-function's partial variances are quadratures of each factor.

Run once and check the output in (needs python3-numpy and python3-scipy):

    /usr/bin/python3 bayesian-statistics/tests/oracles/gen_sampling_sensitivity_cases.py
"""
import json
import math
import os

import numpy as np
import scipy
from scipy.special import roots_hermitenorm
from scipy.stats import norm, qmc

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "sampling_sensitivity_oracle.json")

cases = []


def num(x):
    if isinstance(x, (list, tuple, np.ndarray)):
        return [num(v) for v in x]
    x = float(x)
    assert math.isfinite(x)
    return float("%.17g" % x)


def add(key, inputs, expect, scale=None):
    cases.append({"key": key, "inputs": inputs, "expect": {k: num(v) for k, v in expect.items()},
                  "scale": {k: num(v) for k, v in (scale or {}).items()}})


def nums(text):
    return np.array([float(t) for t in text.split(",")])


# --- Monte Carlo integration ---
for values in ["1, 3", "3, 5, 4, 6", "0.1, 0.2, 0.3, 0.4, 0.5", "1e6, -1e6, 3", "2.5, 2.5, 2.5", "1e-8, 3e-8",
               "7, -2, 0.5, 11, 4.25, -3, 9, 1"]:
    for lower, upper in [("0", "1"), ("-5", "5"), ("1e-3", "2e-3"), ("-1e4", "1e6")]:
        x = nums(values); a, b = float(lower), float(upper); n = len(x)
        s = np.std(x, ddof=1)
        add("monte_carlo_integration", {"values": values, "lower": lower, "upper": upper},
            {"estimate": (b - a) * np.mean(x), "standard_error": (b - a) * s / math.sqrt(n), "n": n},
            {"estimate": (b - a) * np.mean(np.abs(x))})

# --- Monte Carlo sample size ---
for sigma in ["1e-3", "0.5", "10", "1e4"]:
    for half_width in ["1e-4", "0.05", "0.5", "3"]:
        for level in [None, "0.5", "0.9", "0.99", "0.999999"]:
            c = 0.95 if level is None else float(level)
            z = norm.ppf(0.5 * (1 + c))
            E = float(half_width)
            inputs = {"sigma": sigma, "half_width": half_width}
            if level is not None:
                inputs["level"] = level
            add("monte_carlo_sample_size", inputs,
                {"draws": math.ceil((z * float(sigma) / E) ** 2 - 1e-9), "z": z, "standard_error_target": E / z})

# --- Importance sampling ---
for values, p, q in [("0, 1", "0.5, 0.5", "0.25, 0.75"), ("1, 2, 3", "0.2, 0.3, 0.5", "0.4, 0.4, 0.2"),
                     ("5, 7", "0, 2", "1, 1"), ("-1.5, 2, 8, 0.25", "3, 1, 0.001, 2", "0.5, 0.5, 2, 4"),
                     ("1e6, 1e-6, 42", "1e-3, 5, 2", "1e-4, 1, 100"), ("10, 20, 30, 40, 50", "1, 1, 1, 1, 1", "1, 1, 1, 1, 1")]:
    f, pp, qq = nums(values), nums(p), nums(q)
    w = pp / qq
    add("importance_sampling_estimate", {"values": values, "target_density": p, "proposal_density": q},
        {"estimate": np.sum(w * f) / np.sum(w), "unnormalized_estimate": np.mean(w * f),
         "effective_sample_size": np.sum(w) ** 2 / np.sum(w ** 2)},
        {"estimate": np.sum(np.abs(w * f)) / np.sum(w), "unnormalized_estimate": np.mean(np.abs(w * f))})

# --- Stratified sampling ---
for weights, means, sds, sizes in [("0.6, 0.4", "10, 20", "2, 5", "30, 20"),
                                   ("0.5, 0.3, 0.2", "4, 6, 9", "1, 2, 3", "10, 10, 10"),
                                   ("0.25, 0.25, 0.25, 0.25", "-3, 0, 3, 1e4", "0, 0.5, 1, 100", "1, 2, 1000, 7"),
                                   ("0.1, 0.9", "1e-6, 2e-6", "1e-7, 3e-7", "5, 500"),
                                   ("0.999, 0.001", "-50, 50", "4, 4000", "1000000, 3")]:
    W, m, s, n = nums(weights), nums(means), nums(sds), nums(sizes)
    add("stratified_sampling_estimate", {"weights": weights, "means": means, "sds": sds, "sizes": sizes},
        {"estimate": np.sum(W * m), "standard_error": math.sqrt(np.sum(W ** 2 * s ** 2 / n))},
        {"estimate": np.sum(np.abs(W * m))})

# --- Control variates ---
for y, c, mu in [("1, 2, 3", "1, 2, 3", "2.5"), ("1, 2, 2, 3", "0.1, 0.4, 0.5, 0.9", "0.5"),
                 ("3, 1, 4, 1, 5", "2, 1, 3, 1, 4", "2"), ("10.5, 9.8, 12.1, 11.0, 10.2, 9.9", "1, -1, 2, 0.5, 0, -0.3", "0"),
                 ("1e3, 1.2e3, 0.9e3", "-5, 7, 1", "1e5"), ("0.001, 0.004, 0.002, 0.0035", "3, 1, 2, 8", "3.5")]:
    yy, cc, m = nums(y), nums(c), float(mu)
    b = np.cov(yy, cc)[0, 1] / np.var(cc, ddof=1)
    r = np.corrcoef(yy, cc)[0, 1]
    add("control_variate_estimate", {"y": y, "c": c, "control_mean": mu},
        {"estimate": np.mean(yy) - b * (np.mean(cc) - m), "coefficient": b, "plain_estimate": np.mean(yy),
         "variance_reduction": 1 - r * r},
        {"estimate": abs(np.mean(yy)) + abs(b * (np.mean(cc) - m)), "variance_reduction": 1.0})

# --- Gauss-Hermite rule: weights of the probabilists' rule over sqrt(2 pi) ---
for n in range(1, 41):
    x, w = roots_hermitenorm(n)
    add("gauss_hermite_rule", {"n": str(n)}, {"nodes": x, "weights": w / math.sqrt(2 * math.pi)},
        {"nodes": max(1.0, float(np.max(np.abs(x))))})

# --- Halton points ---
for index in [0, 1, 5, 10, 255, 256, 12345, 999999, 9999999, 10000000]:
    for dimension in [1, 3, 7, 20]:
        engine = qmc.Halton(d=dimension, scramble=False)
        engine.fast_forward(index)
        point = engine.random(1)[0]
        primes = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71][:dimension]
        add("halton_point", {"index": str(index), "dimension": str(dimension)}, {"point": point, "bases": primes})

# --- Morris screening ---
for outputs, delta in [("[[1, 3, 4], [2, 3, 7], [0, 1, 1]]", "0.5"), ("[[10, 12], [11, 10]]", "1"),
                       ("[[0.5, 1.5, -2, 4], [3, 3.25, 3.5, 10], [-1, -4, -4, 0], [2, 2, 7, 6.5]]", "0.25"),
                       ("[[1e6, 1.000001e6, 0.999e6], [2e6, 2.1e6, 2.1e6]]", "1e-3")]:
    Y = np.array(json.loads(outputs), dtype=float)
    EE = np.diff(Y, axis=1) / float(delta)
    add("morris_elementary_effects", {"outputs": outputs, "delta": delta},
        {"mu": EE.mean(axis=0), "mu_star": np.abs(EE).mean(axis=0), "sigma": EE.std(axis=0, ddof=1)},
        {"mu": np.abs(EE).mean(axis=0)})

# --- Sobol indices of the linear model ---
for coefficients, sds in [("1, 1", "3, 4"), ("2, 1, 0.5", "1, 2, 4"), ("0, -3", "5, 2"), ("1e-5, 1e5", "1e5, 1e-5"),
                          ("-7.5, 0.01, 3, 100", "0.2, 50, 1, 1e-3")]:
    a, s = nums(coefficients), nums(sds)
    parts = (a * s) ** 2
    add("sobol_indices_linear_model", {"coefficients": coefficients, "sds": sds},
        {"first_order": parts / parts.sum(), "variance": parts.sum()})

# --- Sobol indices of the interaction model: conditional variances by Gauss-Hermite quadrature ---
z, wz = np.polynomial.hermite_e.hermegauss(12)
wz = wz / wz.sum()
for a1, a2, a12, mean1, sd1, mean2, sd2 in [("0", "0", "1", "0", "1", "0", "1"), ("1", "2", "0.5", "0", "1", "1", "0.5"),
                                              ("-3", "0.5", "2", "1.5", "0.2", "-4", "3"), ("1e3", "0", "1e-2", "10", "5", "0", "1e2"),
                                              ("0", "0", "1", "100", "0.01", "0", "1")]:
    v = [float(t) for t in (a1, a2, a12, mean1, sd1, mean2, sd2)]
    x1 = v[3] + v[4] * z[:, None]
    x2 = v[5] + v[6] * z[None, :]
    f = v[0] * x1 + v[1] * x2 + v[2] * x1 * x2
    W = wz[:, None] * wz[None, :]
    mean = np.sum(W * f)
    V = np.sum(W * (f - mean) ** 2)
    V1 = np.sum(wz * (np.sum(wz[None, :] * f, axis=1) - mean) ** 2)
    V2 = np.sum(wz * (np.sum(wz[:, None] * f, axis=0) - mean) ** 2)
    V12 = V - V1 - V2
    add("sobol_indices_interaction_model",
        {"a1": a1, "a2": a2, "a12": a12, "mean1": mean1, "sd1": sd1, "mean2": mean2, "sd2": sd2},
        {"S1": V1 / V, "S2": V2 / V, "S12": V12 / V, "ST1": (V1 + V12) / V, "ST2": (V2 + V12) / V, "variance": V},
        {"S1": 1.0, "S2": 1.0, "S12": 1.0, "ST1": 1.0, "ST2": 1.0})

# --- Sobol indices of the Ishigami function: conditional variances by Gauss-Legendre quadrature on [-pi, pi]^3 ---
t, wt = np.polynomial.legendre.leggauss(60)
t = math.pi * t
wt = wt / wt.sum()
for a, b in [("7", "0.1"), ("5", "0.2"), ("7", "0"), ("0", "0"), ("-2", "1"), ("1e3", "1e-3"), ("0.5", "-3")]:
    A, B = float(a), float(b)
    X1, X2, X3 = np.meshgrid(t, t, t, indexing="ij")
    f = np.sin(X1) + A * np.sin(X2) ** 2 + B * X3 ** 4 * np.sin(X1)
    W = wt[:, None, None] * wt[None, :, None] * wt[None, None, :]
    mean = np.sum(W * f)
    V = np.sum(W * (f - mean) ** 2)

    def first(axis):
        others = tuple(i for i in range(3) if i != axis)
        cond = np.tensordot(f, np.einsum("i,j->ij", wt, wt), axes=(others, (0, 1)))
        return np.sum(wt * (cond - mean) ** 2)

    def total(axis):
        cond_mean = np.tensordot(f, wt, axes=([axis], [0]))
        cond_sq = np.tensordot(f ** 2, wt, axes=([axis], [0]))
        return np.sum(np.einsum("i,j->ij", wt, wt) * (cond_sq - cond_mean ** 2))

    add("sobol_indices_ishigami", {"a": a, "b": b},
        {"S1": first(0) / V, "S2": first(1) / V, "S3": first(2) / V, "ST1": total(0) / V, "ST2": total(1) / V,
         "ST3": total(2) / V, "variance": V},
        {"S1": 1.0, "S2": 1.0, "S3": 1.0, "ST1": 1.0, "ST2": 1.0, "ST3": 1.0})

# --- Sobol indices of the G-function: each factor's variance by Gauss-Legendre on the two halves of [0, 1] ---
u, wu = np.polynomial.legendre.leggauss(8)
halves = np.concatenate([0.25 * (u + 1), 0.5 + 0.25 * (u + 1)])
wh = np.concatenate([wu, wu]) / (2 * wu.sum())
for a in ["0", "0, 0", "0, 1, 9, 99", "0.5, 2", "1, 1, 1, 1, 1, 1, 1, 1", "0, 0.01, 1e3, 5e4", "3.5"]:
    aa = nums(a)
    Vi = np.array([np.sum(wh * ((np.abs(4 * halves - 2) + ai) / (1 + ai) - 1) ** 2) for ai in aa])
    P = np.prod(1 + Vi)
    V = P - 1
    add("sobol_indices_g_function", {"a": a},
        {"first_order": Vi / V, "total_order": Vi * P / (1 + Vi) / V, "variance": V})

with open(OUT, "w") as out:
    out.write("{\n")
    out.write('  "generated_by": %s,\n' % json.dumps(
        "tests/oracles/gen_sampling_sensitivity_cases.py with NumPy %s and SciPy %s" % (np.__version__, scipy.__version__)))
    out.write('  "cases": [\n')
    out.write(",\n".join("    " + json.dumps(c) for c in cases))
    out.write("\n  ]\n}\n")
print(len(cases), "cases")
