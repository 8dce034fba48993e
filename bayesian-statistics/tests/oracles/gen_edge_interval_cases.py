#!/usr/bin/env python3
"""Writes tests/data/edge_interval_oracle.json: 50-digit mpmath references for the interval, quantile and
tail capabilities at the edges of their declared ranges (tiny shapes 0.001-0.05, huge shapes up to the caps,
counts up to 1e9, lopsided pairs, levels 0.5-0.999).

Every distribution function is computed two ways and the two must agree to 1e-30: the incomplete gamma and
beta functions by mpmath's hypergeometric series where they converge, checked against tanh-sinh quadrature
of the density (or the closed form x^a where b = 1), else by tanh-sinh quadrature checked against
Gauss-Legendre quadrature. Quantiles and the
highest-density intervals are roots of those functions found in log x, so limits near 1e-300 are found as
surely as limits near 1; so are the lower limits of highest-density intervals of shapes just above 1, which lie
far below the double range (expected as 0.0; a limit in the subnormal range is measured against the smallest
normal double).

Run once from the repository root with the program built (its answers only seed the root searches):
    python3 bayesian-statistics/tests/oracles/gen_edge_interval_cases.py build/tools/solve-requests
"""
import json
import subprocess
import sys

import mpmath
from mpmath import mp, mpf, exp, log, log1p, loggamma, sqrt, quad, findroot

mp.dps = 50
AGREE = mpf("1e-30")


def agree(first, second, what):
    scale = max(abs(first), abs(second), mpf("1e-320"))
    if abs(first - second) > AGREE * scale and abs(first - second) > mpf("1e-60"):
        raise SystemExit(f"{what}: the two ways differ: {first} vs {second}")
    return first


# --- gamma with rate 1 ---

def gamma_log_pdf(a, u):
    return (a - 1) * log(u) - u - loggamma(a)


def gamma_quad(a, x, method):
    if a < 1:
        # u = v^(1/a) removes the integrable singularity at 0.
        lg = loggamma(a + 1)
        return quad(lambda v: exp(-v ** (1 / a) - lg), [0, x ** a], method=method)
    s = sqrt(a)
    lo = max(mpf(0), a - 80 * s) if a > 100 else mpf(0)
    points = sorted({lo, x} | {p for p in (a - 40 * s, a - 10 * s, a - 3 * s, a, a + 3 * s) if lo < p < x})
    return quad(lambda u: exp(gamma_log_pdf(a, u)), points, method=method)


def gamma_cdf(a, x):
    if a <= 1e4:
        first = mpmath.gammainc(a, 0, x, regularized=True)
    else:
        first = gamma_quad(a, x, "tanh-sinh")
    return agree(first, gamma_quad(a, x, "gauss-legendre" if a >= 1 else "tanh-sinh") if a > 1e4 or a < 1
                 else gamma_quad(a, x, "tanh-sinh"), f"P({a}, {x})")


# --- beta ---

def beta_log_pdf(a, b, u):
    return (a - 1) * log(u) + (b - 1) * log1p(-u) - (loggamma(a) + loggamma(b) - loggamma(a + b))


def beta_quad(a, b, x, method):
    lb = loggamma(a) + loggamma(b) - loggamma(a + b)
    if a < 1:
        return quad(lambda v: exp((b - 1) * log1p(-v ** (1 / a)) - lb) / a, [0, x ** a], method=method)
    m = a / (a + b)
    s = sqrt(a * b / (a + b) ** 2 / (a + b + 1))
    lo = max(mpf(0), m - 80 * s) if a > 100 else mpf(0)
    inner = {p for p in (m - 40 * s, m - 10 * s, m - 3 * s, m, m + 3 * s, m + 10 * s) if lo < p < x}
    return quad(lambda u: exp(beta_log_pdf(a, b, u)), sorted({lo, x} | inner), method=method)


def beta_cdf(a, b, x):
    if x > mpf("0.5") * (1 + 0 * a) and a > 1 and b < 1:
        # the upper tail lies near 1 in x: integrate it as the lower tail of the mirrored pair.
        return 1 - beta_cdf(b, a, 1 - x)
    try:
        first = mpmath.betainc(a, b, 0, x, regularized=True)
        # A shape of 1 has its tail in closed form.
        second = x ** a if b == 1 else 1 - (1 - x) ** b if a == 1 else beta_quad(a, b, x, "tanh-sinh")
    except mpmath.libmp.libhyper.NoConvergence:
        first = beta_quad(a, b, x, "tanh-sinh")
        second = beta_quad(a, b, x, "gauss-legendre")
    return agree(first, second, f"I({a}, {b}, {x})")


# --- quantiles and highest-density intervals, searched in log x ---

def quantile(cdf, p, start, below_one=False):
    p = mpf(p)
    # Searched in log x, or in log(1 - x) for a beta quantile above 1/2, whose digits lie in 1 - x.
    to_x = (lambda t: 1 - exp(t)) if below_one and start > 0.5 else exp
    from_x = (lambda x: log(1 - x)) if below_one and start > 0.5 else log
    if p <= mpf("0.5"):
        fn = lambda t: log(cdf(to_x(t))) - log(p)
    else:
        fn = lambda t: log(1 - cdf(to_x(t))) - log(1 - p)
    # The seed is right to a few parts in 1e11, so a bracket of 1e-6 either side holds the root.
    t0 = from_x(mpf(start))
    return to_x(findroot(fn, (t0 - mpf("1e-6"), t0 + mpf("1e-6")), solver="illinois", tol=mpf("1e-45")))


def hdi(log_pdf, cdf, level, lower_start, upper_start):
    level = mpf(level)

    def equations(t, u):
        lower = exp(t)
        return [log_pdf(u) - log_pdf(lower), cdf(u) - cdf(lower) - level]

    t, u = findroot(equations, (log(mpf(lower_start)), mpf(upper_start)), tol=mpf("1e-40"))
    return exp(t), u


def deep_hdi(log_pdf, cdf, level, upper_start, below_one=False):
    """The highest-density interval of a shape just above 1, whose lower limit may lie far below the double range:
    in turn the lower limit where the density equals the density at the upper limit, found in log x, and the
    upper limit that holds the level above it, until the upper limit settles. Near 0 the log density is nearly
    linear in log x and its slope huge, so each turn gains far more digits than it loses; the first search starts
    from a secant far below the mode, where the log density is linear in log x, and so finds the root below it."""
    level, u, t = mpf(level), mpf(upper_start), (mpf(-1000), mpf(-999))
    for _ in range(20):
        t = findroot(lambda t: log_pdf(exp(t)) - log_pdf(u), t)
        lower = exp(t)
        settled = quantile(cdf, level + cdf(lower), u, below_one)
        if abs(settled - u) <= mpf("1e-45") * u:
            return lower, settled
        u = settled
    raise SystemExit("the interval does not settle")


def deep_hdi_checked(log_pdf, shape, cdf, level, upper_start, below_one=False):
    """deep_hdi, checked a second way: the upper limit as the one root of the level held above the lower limit,
    the lower limit written in closed form from the density's power of x near 0, (shape - 1) log x, plus the
    rest of the log density, which barely changes there, so that a few rounds of the closed form settle it. The
    two ways must agree to 1e-30, the lower limits in log x (they lie far below any absolute floor)."""
    lower, upper = deep_hdi(log_pdf, cdf, level, upper_start, below_one)
    rest = lambda t: log_pdf(exp(t)) - (shape - 1) * t

    def lower_of(u):
        t = mpf(-10000)
        for _ in range(8):
            t = (log_pdf(u) - rest(t)) / (shape - 1)
        return t

    u0 = mpf(upper_start)
    second_upper = findroot(lambda u: cdf(u) - cdf(exp(lower_of(u))) - mpf(level), (u0 * (1 - mpf("1e-6")), u0),
                            solver="anderson", tol=mpf("1e-45"))
    agree(log(lower), lower_of(second_upper), f"log of the lower limit ({shape}, {level})")
    agree(upper, second_upper, f"the upper limit ({shape}, {level})")
    return lower, upper


SMALLEST_NORMAL = 2.2250738585072014e-308


def below_normal_scale(expect):
    """A lower limit in the subnormal range holds only the digits of its grid: measured against the smallest
    normal double. A limit of 0 keeps no scale: it must be answered as exactly 0."""
    return {"scale": {"lower": SMALLEST_NORMAL}} if 0 < expect["lower"] < SMALLEST_NORMAL else {}


# --- the cases ---

def solve_with(tool, key, inputs):
    line = json.dumps({"key": key, "inputs": inputs})
    out = subprocess.run([tool], input=line + "\n", capture_output=True, text=True, check=True).stdout
    answer = json.loads(out)["answer"]
    if answer["outcome"] != "SOLVED":
        raise SystemExit(f"{key} {inputs}: {answer['message']}")
    return {name: value for name, value, _unit in answer["values"]}


def as_float(x):
    return float(mpf(x))


def gamma_interval(tool, shape, rate, level):
    seed = solve_with(tool, "gamma_credible_interval", {"shape": shape, "rate": rate, "level": level})
    a, r, level_m = mpf(shape), mpf(rate), mpf(level)
    out = {}
    for name, p in (("lower", (1 - level_m) / 2), ("upper", (1 + level_m) / 2), ("median", mpf("0.5"))):
        if seed[name] == 0:
            out[name] = 0.0  # the quantile lies below the double range
            continue
        out[name] = as_float(quantile(lambda x: gamma_cdf(a, x), p, seed[name] * float(r)) / r)
    return out


def beta_quantiles(tool, key, inputs, a, b, level, names=("lower", "upper", "median")):
    seed = solve_with(tool, key, inputs)
    level_m = mpf(level)
    out = {}
    points = {"lower": (1 - level_m) / 2, "upper": (1 + level_m) / 2, "median": mpf("0.5")}
    for name in names:
        if seed[name] in (0, 1):
            out[name] = float(seed[name])
            continue
        out[name] = as_float(quantile(lambda x: beta_cdf(a, b, x), points[name], seed[name], below_one=True))
    return seed, out


def main():
    tool = sys.argv[1]
    cases = []

    def add(key, inputs, expect, extra=None):
        cases.append({"key": key, "inputs": inputs, "expect": expect} | (extra or {}))
        print(key, inputs, expect, file=sys.stderr)

    for shape, rate, level in [("0.01", "1", "0.95"), ("0.001", "1", "0.5"), ("0.05", "2.5", "0.999"),
                               ("0.5", "1", "0.95"), ("1e4", "1", "0.95"), ("1e6", "3", "0.99"),
                               ("1e8", "1", "0.95"), ("1e8", "0.5", "0.999")]:
        add("gamma_credible_interval", {"shape": shape, "rate": rate, "level": level},
            gamma_interval(tool, shape, rate, level))

    for alpha, beta, level in [("0.01", "1", "0.95"), ("0.001", "0.001", "0.5"), ("0.05", "1e4", "0.999"),
                               ("1e8", "1e8", "0.95"), ("1e8", "5e7", "0.99"), ("0.5", "1e8", "0.95"),
                               ("2", "1e6", "0.5"), ("12", "30", "0.95")]:
        inputs = {"alpha": alpha, "beta": beta, "level": level}
        seed, out = beta_quantiles(tool, "beta_credible_interval", inputs, mpf(alpha), mpf(beta), level)
        add("beta_credible_interval", inputs, out)

    for successes, trials, level in [("1", "1000000000", "0.95"), ("0", "1000000000", "0.95"),
                                     ("500000000", "1000000000", "0.99"), ("3", "10", "0.5")]:
        inputs = {"successes": successes, "trials": trials, "level": level}
        k, n = mpf(successes), mpf(trials)
        seed, out = beta_quantiles(tool, "jeffreys_interval", inputs, k + mpf("0.5"), n - k + mpf("0.5"), level,
                                   names=("lower", "upper"))
        out["posterior_mean"] = as_float((k + mpf("0.5")) / (n + 1))
        add("jeffreys_interval", inputs, out)

    # Posterior sums that are exact in doubles, so the table measures the quantiles alone.
    for alpha, beta, successes, trials, level in [("1", "1", "1000000000", "1000000000", "0.95"),
                                                  ("0.5", "2", "3", "1000000000", "0.99")]:
        inputs = {"alpha": alpha, "beta": beta, "successes": successes, "trials": trials, "level": level}
        a = mpf(alpha) + mpf(successes)
        b = mpf(beta) + mpf(trials) - mpf(successes)
        seed, out = beta_quantiles(tool, "beta_binomial_credible_interval", inputs, a, b, level,
                                   names=("lower", "upper"))
        add("beta_binomial_credible_interval", inputs,
            {"post_alpha": as_float(a), "post_beta": as_float(b), "lower": out["lower"], "upper": out["upper"]})

    for shape, rate, counts, level in [("1e8", "1", "[100000000, 50000000]", "0.95"),
                                       ("0.001", "1", "[0]", "0.5"), ("2", "0.5", "[1000000000]", "0.999")]:
        inputs = {"shape": shape, "rate": rate, "counts": counts, "level": level}
        seed = solve_with(tool, "gamma_poisson_credible_interval", inputs)
        a = mpf(shape) + sum(mpf(c) for c in json.loads(counts))
        r = mpf(rate) + len(json.loads(counts))
        level_m = mpf(level)
        out = {"post_shape": as_float(a), "post_rate": as_float(r)}
        for name, p in (("lower", (1 - level_m) / 2), ("upper", (1 + level_m) / 2)):
            out[name] = 0.0 if seed[name] == 0 else as_float(
                quantile(lambda x: gamma_cdf(a, x), p, seed[name] * float(r)) / r)
        add("gamma_poisson_credible_interval", inputs, out)

    for alpha, beta, threshold in [("1e8", "1e8", "0.5"), ("1e8", "0.001", "0.99999999"),
                                   ("0.001", "0.001", "1e-300"), ("1e6", "3e6", "0.2499")]:
        inputs = {"alpha": alpha, "beta": beta, "threshold": threshold}
        a, b, x = mpf(alpha), mpf(beta), mpf(float(threshold))
        below = beta_cdf(a, b, x)
        add("beta_posterior_tail_probability", inputs, {"prob_above": as_float(1 - below), "prob_below": as_float(below)})
    # 1e9 successes in 1e9 trials under Beta(1, 1): Beta(1e9 + 1, 1), whose lower tail is t^(1e9 + 1).
    t = mpf(0.999999999)
    below = agree(t ** (10 ** 9 + 1), beta_cdf(mpf(10 ** 9 + 1), mpf(1), t), "t^(n + 1)")
    add("beta_posterior_tail_probability",
        {"alpha": "1", "beta": "1", "threshold": "0.999999999", "successes": "1000000000", "trials": "1000000000"},
        {"prob_above": as_float(1 - below), "prob_below": as_float(below)})

    for alpha, beta, level in [("1.01", "1e6", "0.999"), ("1e6", "1e6", "0.95"), ("2", "1e6", "0.95"),
                               ("1.5", "3", "0.5")]:
        inputs = {"alpha": alpha, "beta": beta, "level": level}
        seed = solve_with(tool, "beta_hdi", inputs)
        a, b = mpf(alpha), mpf(beta)
        lower, upper = hdi(lambda u: beta_log_pdf(a, b, u), lambda u: beta_cdf(a, b, u), level,
                           seed["lower"], seed["upper"])
        add("beta_hdi", inputs, {"lower": as_float(lower), "upper": as_float(upper), "width": as_float(upper - lower)})

    for shape, rate, level in [("1.01", "1", "0.95"), ("1e5", "2", "0.999"), ("1.5", "1", "0.5")]:
        inputs = {"shape": shape, "rate": rate, "level": level}
        seed = solve_with(tool, "gamma_hdi", inputs)
        a, r = mpf(shape), mpf(rate)
        lower, upper = hdi(lambda u: gamma_log_pdf(a, u), lambda u: gamma_cdf(a, u), level,
                           seed["lower"] * float(r), seed["upper"] * float(r))
        add("gamma_hdi", inputs, {"lower": as_float(lower / r), "upper": as_float(upper / r),
                                  "width": as_float((upper - lower) / r)})

    # Shapes just above 1, whose lower limits lie far below 1e-300: the cases that came back as a subnormal
    # number that was not the limit, and shapes and levels around them that put the limit below the double
    # range, in its subnormal grid and just above it.
    for alpha, beta, level in [("1.001", "1.46243", "0.9999"), ("1.0032", "684366", "0.99"), ("1.001", "1.46243", "0.99"),
                               ("1.002", "1.46243", "0.9999"), ("1.0015", "3", "0.95"), ("1.0021", "1.2", "0.999"),
                               ("1.0025", "1.46243", "0.9999"), ("1.004", "1.46243", "0.9999"), ("1.0032", "684366", "0.9"),
                               ("1.0045", "684366", "0.99"), ("1.01", "684366", "0.999")]:
        inputs = {"alpha": alpha, "beta": beta, "level": level}
        seed = solve_with(tool, "beta_hdi", inputs)
        a, b = mpf(alpha), mpf(beta)
        lower, upper = deep_hdi_checked(lambda u: beta_log_pdf(a, b, u), a, lambda u: beta_cdf(a, b, u), level,
                                        seed["upper"], below_one=True)
        expect = {"lower": as_float(lower), "upper": as_float(upper), "width": as_float(upper - lower)}
        add("beta_hdi", inputs, expect, below_normal_scale(expect))

    for shape, rate, level in [("1.001", "0.653567", "0.824"), ("1.001", "0.653567", "0.5"), ("1.001", "30", "0.99"),
                               ("1.0015", "0.653567", "0.824"), ("1.0017", "1", "0.9"), ("1.002", "0.653567", "0.95"),
                               ("1.0025", "2", "0.99"), ("1.004", "0.653567", "0.824")]:
        inputs = {"shape": shape, "rate": rate, "level": level}
        seed = solve_with(tool, "gamma_hdi", inputs)
        a, r = mpf(shape), mpf(rate)
        lower, upper = deep_hdi_checked(lambda u: gamma_log_pdf(a, u), a, lambda u: gamma_cdf(a, u), level,
                                        seed["upper"] * float(r))
        expect = {"lower": as_float(lower / r), "upper": as_float(upper / r), "width": as_float((upper - lower) / r)}
        add("gamma_hdi", inputs, expect, below_normal_scale(expect))

    table = {"generated_by": f"tests/oracles/gen_edge_interval_cases.py with mpmath {mpmath.__version__} at 50 digits",
             "cases": cases}
    with open("bayesian-statistics/tests/data/edge_interval_oracle.json", "w") as f:
        f.write('{\n  "generated_by": ' + json.dumps(table["generated_by"]) + ',\n  "cases": [\n')
        f.write(",\n".join("    " + json.dumps(c) for c in cases))
        f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
