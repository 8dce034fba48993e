#!/usr/bin/env python3
"""Writes ../data/edge_posterior_oracle.json: 50-digit references for the conjugate posteriors, evidences,
predictives, Bayes factors, KL divergences, the Laplace approximation of a beta and the exact A/B test at the
edges of their declared ranges: shapes from 0.001 to the caps (1e8), counts to 1e9, future trials, events and
alpha_b to 100,000, lopsided pairs, nearly equal pairs whose answers are small differences of large terms, and
Dirichlet-multinomial evidences of 10,000 categories.

Every reference is computed twice, two ways (a second formula, or a second summation, at a higher working
precision), and the script stops when the two disagree beyond 1e-30 of the value: a reference is never the
echo of one formula. Inputs are the texts a user types; each is read as the double the program reads it as,
so the references are of exactly the numbers the program is given.

An output whose true value lies below the double range is expected as 0.0, one beyond it as null. "scale"
gives, for the outputs that are small differences of large terms (a KL divergence, a log Bayes factor near 0)
and lie below 1e-4, the size 1e-4 against which their difference is measured, so that the tests require an
absolute error below 1e-15 there (1e-11 of 1e-4) and 11 significant digits elsewhere.

Needs python3-mpmath; run once, from this folder: ./gen_edge_posterior_cases.py
"""
import json
import os
import random
from fractions import Fraction

import mpmath
from mpmath import mp, mpf

DIGITS = 50
CHECK_DIGITS = 80
AGREEMENT = mpf(10) ** -30
ZERO_NOISE = mpf(10) ** -35
DIFFERENCE_SCALE = 1e-4

cases = []


def num(text):
    """The exact value of the double that `text` reads as."""
    return mpf(float(text))


def frac(text):
    return Fraction(float(text))


def rational(f):
    """A Fraction at the working precision."""
    return mpf(f.numerator) / f.denominator


def agree(name, first, second):
    """Stops unless the two ways agree; gives the first."""
    if first is None or second is None:
        if first is not second:
            raise SystemExit(f"{name}: one way gives none: {first} / {second}")
        return first
    if isinstance(first, list):
        return [agree(name, f, s) for f, s in zip(first, second)]
    first, second = mpf(first), mpf(second)
    size = max(abs(first), abs(second))
    # An exact 0 (no data, equal distributions) comes out of the cancelling way as its rounding alone.
    if (first == 0 or second == 0) and size < ZERO_NOISE:
        return mpf(0)
    if size != 0 and abs(first - second) > AGREEMENT * size:
        raise SystemExit(f"{name}: the two ways disagree: {first} / {second}")
    return first


def as_double(x):
    """The reference as JSON: 17 significant digits, 0.0 below the double range, null beyond it."""
    if x is None:
        return None
    if isinstance(x, list):
        return [as_double(v) for v in x]
    x = mpf(x)
    if abs(x) < mpf(2) ** -1074:
        return 0.0
    if abs(x) > mpf("1.7976931348623157e308"):
        return None
    return float(mpmath.nstr(x, 17, min_fixed=-1000, max_fixed=1000))


def add(key, inputs, both_ways, small=()):
    """Adds a case whose outputs `both_ways` computes at a given precision (a dict name -> value), the second
    way at CHECK_DIGITS. `small` names the outputs that are small differences of large terms."""
    with mp.workdps(DIGITS):
        first = both_ways(inputs, False)
    with mp.workdps(CHECK_DIGITS):
        second = both_ways(inputs, True)
    expect = {name: as_double(agree(f"{key} {inputs} {name}", first[name], second[name])) for name in first}
    case = {"key": key, "inputs": inputs, "expect": expect}
    scale = {name: DIFFERENCE_SCALE for name in small if expect[name] is not None and abs(expect[name]) < DIFFERENCE_SCALE}
    if scale:
        case["scale"] = scale
    cases.append(case)


# --- Beta-binomial posterior, MAP and rule of succession: exact rational arithmetic, then mpmath ---

def beta_binomial_posterior(inp, second):
    if second:
        a, b = frac(inp["alpha"]), frac(inp["beta"])
        k, n = int(inp["successes"]), int(inp["trials"])
        pa, pb = a + k, b + (n - k)
        var = pa * pb / ((pa + pb) ** 2 * (pa + pb + 1))
        return {"post_alpha": mpf(pa.numerator) / pa.denominator, "post_beta": mpf(pb.numerator) / pb.denominator,
                "posterior_mean": mpf((pa / (pa + pb)).numerator) / (pa / (pa + pb)).denominator,
                "posterior_variance": mpf(var.numerator) / var.denominator,
                "posterior_sd": mpmath.sqrt(mpf(var.numerator) / var.denominator)}
    a, b, k, n = num(inp["alpha"]), num(inp["beta"]), mpf(inp["successes"]), mpf(inp["trials"])
    pa, pb = a + k, b + n - k
    var = pa * pb / ((pa + pb) ** 2 * (pa + pb + 1))
    return {"post_alpha": pa, "post_beta": pb, "posterior_mean": pa / (pa + pb), "posterior_variance": var,
            "posterior_sd": mpmath.sqrt(var)}


def map_beta_binomial(inp, second):
    if second:
        a, b = frac(inp["alpha"]), frac(inp["beta"])
        k, n = int(inp["successes"]), int(inp["trials"])
        pa, pb = a + k, b + (n - k)
        to = lambda f: mpf(f.numerator) / f.denominator
        return {"map": to((pa - 1) / (pa + pb - 2)), "mle": to(Fraction(k, n)) if n else None,
                "posterior_mean": to(pa / (pa + pb))}
    a, b, k, n = num(inp["alpha"]), num(inp["beta"]), mpf(inp["successes"]), mpf(inp["trials"])
    pa, pb = a + k, b + n - k
    return {"map": (pa - 1) / (pa + pb - 2), "mle": k / n if n else None, "posterior_mean": pa / (pa + pb)}


def rule_of_succession(inp, second):
    k, n = int(inp["successes"]), int(inp["trials"])
    if second:
        return {"p_next": mpf(k + 1) / (n + 2), "mle": mpf(k) / n if n else None}
    return {"p_next": (mpf(k) + 1) / (mpf(n) + 2), "mle": mpf(k) / mpf(n) if n else None}


# --- Beta-binomial evidence: loggamma sums, checked by binomial and beta functions ---

def log_beta_binomial(a, b, k, n, second):
    if second:
        return mpmath.log(mpmath.binomial(n, k)) + mpmath.log(mpmath.beta(a + k, b + n - k)) - mpmath.log(mpmath.beta(a, b))
    lg = mpmath.loggamma
    return (lg(n + 1) - lg(k + 1) - lg(n - k + 1) + lg(a + k) + lg(b + n - k) - lg(a + b + n) - lg(a) - lg(b)
            + lg(a + b))


def beta_binomial_evidence(inp, second):
    L = log_beta_binomial(num(inp["alpha"]), num(inp["beta"]), mpf(inp["successes"]), mpf(inp["trials"]), second)
    return {"marginal_likelihood": mpmath.exp(L), "log_marginal_likelihood": L}


# --- Beta-binomial predictive: every probability by the ratio of neighbours from an exact log, checked by
#     every tenth probability directly and by the whole distribution summing to 1 ---

def beta_binomial_predictive(inp, second):
    a, b = num(inp["alpha"]), num(inp["beta"])
    m, j = int(inp["future_trials"]), int(inp["future_successes"])
    if second:
        # Summed downwards from x = m, each probability from its own loggamma sum every 1000 terms.
        terms = [mpf(0)] * (m + 1)
        for x in range(m, -1, -1):
            if (m - x) % 1000 == 0:
                terms[x] = mpmath.exp(log_beta_binomial(a, b, mpf(x), mpf(m), False))
            else:
                terms[x] = terms[x + 1] * (x + 1) * (b + m - x - 1) / ((m - x) * (a + x))
    else:
        terms = [mpmath.exp(log_beta_binomial(a, b, mpf(0), mpf(m), False))]
        for x in range(m):
            terms.append(terms[-1] * (m - x) * (a + x) / ((x + 1) * (b + m - x - 1)))
    at_most, more = mpmath.fsum(terms[: j + 1]), mpmath.fsum(terms[j + 1:])
    total = at_most + more
    if abs(total - 1) > mpf(10) ** -(mp.dps - 10):
        raise SystemExit(f"beta_binomial_predictive {inp}: the probabilities sum to {total}")
    return {"probability": terms[j], "prob_at_most": at_most / total, "prob_more": more / total,
            "predictive_mean": m * a / (a + b)}


# --- Exact A/B test: Miller's terms; the smaller side summed directly ---

def miller(a1, b1, count, b2):
    """P(p_2 > p_1) for p_1 ~ Beta(a1, b1) and p_2 ~ Beta(count, b2), term by term."""
    lb = lambda x, y: mpmath.log(mpmath.beta(x, y))
    return mpmath.fsum(mpmath.exp(lb(a1 + i, b1 + b2) - mpmath.log(b2 + i) - lb(1 + i, b2) - lb(a1, b1))
                       for i in range(count))


def ab_test(inp, second):
    aA, bA, nB, bB = num(inp["alpha_a"]), num(inp["beta_a"]), int(inp["alpha_b"]), num(inp["beta_b"])
    lg = mpmath.loggamma

    def log_h(i):
        if second:
            return (mpmath.log(mpmath.beta(aA + i, bA + bB)) - mpmath.log(bB + i) - mpmath.log(mpmath.beta(1 + i, bB))
                    - mpmath.log(mpmath.beta(aA, bA)))
        return (lg(aA + i) + lg(bA + bB) - lg(aA + bA + bB + i) - lg(i + 1) - lg(bB) + lg(bB + i) - lg(aA) - lg(bA)
                + lg(aA + bA))

    def ratio(i):
        return (aA + i) * (bB + i) / ((aA + bA + bB + i) * (i + 1))

    # P(p_B > p_A): the terms below alpha_b, re-anchored every 500 terms (every 97 the second way).
    prob_b, t = mpf(0), None
    for i in range(nB):
        t = mpmath.exp(log_h(i)) if i % (97 if second else 500) == 0 else t * ratio(i - 1)
        prob_b += t
    # P(p_A > p_B): near 0, by Miller's sum with A and B swapped (alpha_a whole) or for the failure rates
    # (beta_b whole), or by the terms from alpha_b on, the second way the next of these; away from 0, the
    # complement.
    prob_a = 1 - prob_b
    finite_ways = []
    if aA == int(aA) and aA <= 100000:
        finite_ways.append(lambda: miller(nB, bB, int(aA), bA))
    if bB == int(bB) and bB <= 100000:
        finite_ways.append(lambda: miller(bA, aA, int(bB), nB))
    def tail_sum():
        tail, t, i = mpf(0), mpmath.exp(log_h(nB)), nB
        while True:
            tail += t
            r = ratio(i)
            if t * r / (1 - r) < tail * mpf(10) ** -(mp.dps + 5) or t == 0:
                return tail
            t, i = t * r, i + 1
            if i > nB + 2000000:
                return None

    def series_sum():
        # 1 - I_x(aA, bA) as a power series in 1 - x, integrated against the density of p_B term by term.
        def log_c(j):
            return (lg(aA + bA + j) - lg(bA + 1 + j) + lg(nB + aA) + lg(bA + bB + j) - lg(aA + bA + bB + nB + j)
                    - lg(aA) - lg(nB) - lg(bB) + lg(nB + bB))
        total, j = mpf(0), 0
        while j < 20000:
            c = mpmath.exp(log_c(j))
            total += c
            if c < total * mpf(10) ** -(mp.dps + 5):
                return total
            j += 1
        return None

    def quadrature():
        # P(p_A > p_B) = the integral over u = 1 - p_B of its density times I_u(bA, aA), in t = alpha_b u.
        log_norm = lg(nB) + lg(bB) - lg(nB + bB)
        def integrand(t):
            u = t / nB
            return (mpmath.exp((bB - 1) * mpmath.log(u) + (nB - 1) * mpmath.log1p(-u) - log_norm)
                    * mpmath.betainc(bA, aA, 0, u, regularized=True) / nB)
        # Tanh-sinh takes the power of u at 0; Gauss-Legendre, much the more accurate on smooth pieces, the rest.
        reach = int(20 * (aA + bA + bB)) + 200
        cuts = [mpf(k) for k in range(1, reach)] + [mpf(nB) / 2, mpf(nB)]
        return mpmath.quad(integrand, [0, 1]) + mpmath.fsum(
            mpmath.quad(integrand, [cuts[k], cuts[k + 1]], method="gauss-legendre") for k in range(len(cuts) - 1))

    if prob_b > mpf("0.999"):
        ways = finite_ways + [tail_sum]
        if not finite_ways and nB >= 1000 and aA + bA + bB < 1000:
            # Miller's terms from alpha_b on fall too slowly here; the power series converges at once.
            ways = [series_sum, quadrature]
        for way in (ways[1:] or ways) if second else ways:
            prob_a = way()
            if prob_a is not None:
                break
        if prob_a is None:
            raise SystemExit(f"ab_test {inp}: no second way to P(p_A > p_B)")
    return {"prob_a_greater": prob_a, "prob_b_greater": prob_b}


# --- KL divergences ---

def kl_beta(inp, second):
    a1, b1, a2, b2 = (num(inp[k]) for k in ("alpha1", "beta1", "alpha2", "beta2"))
    psi = mpmath.digamma
    if second:
        lb = lambda x, y: mpmath.log(mpmath.beta(x, y))
        kl = lb(a2, b2) - lb(a1, b1) + (a1 - a2) * psi(a1) + (b1 - b2) * psi(b1) + (a2 - a1 + b2 - b1) * psi(a1 + b1)
    else:
        lg = mpmath.loggamma
        kl = (lg(a2) - lg(a1) + lg(b2) - lg(b1) - lg(a2 + b2) + lg(a1 + b1) + (a1 - a2) * psi(a1)
              + (b1 - b2) * psi(b1) + (a2 - a1 + b2 - b1) * psi(a1 + b1))
    return {"kl": kl}


def kl_normal(inp, second):
    m1, s1, m2, s2 = (num(inp[k]) for k in ("mean1", "sd1", "mean2", "sd2"))

    def kl(ma, sa, mb, sb):
        if second:
            return mpmath.log(sb / sa) + (sa * sa + (ma - mb) ** 2) / (2 * sb * sb) - mpf(1) / 2
        r2 = (sa / sb) ** 2
        return (r2 - 1 - mpmath.log(r2)) / 2 + ((ma - mb) / sb) ** 2 / 2

    return {"kl_1_to_2": kl(m1, s1, m2, s2), "kl_2_to_1": kl(m2, s2, m1, s1)}


# --- Bayes factors: the log Bayes factor L, and the outputs made from it ---

def bayes_factor_outputs(L, with_bf01):
    representable = abs(L) <= 708
    out = {"bf10": mpmath.exp(L) if representable else None}
    if with_bf01:
        out["bf01"] = mpmath.exp(-L) if representable else None
    out["log10_bf10"] = L / mpmath.log(10)
    out["posterior_h1"] = 1 / (1 + mpmath.exp(-L))
    return out


def bf_point_null(inp, second):
    k, n, p0 = mpf(inp["successes"]), mpf(inp["trials"]), num(inp["p0"])
    a, b = num(inp.get("alpha", "1")), num(inp.get("beta", "1"))
    if second:
        L = (mpmath.log(mpmath.beta(a + k, b + n - k)) - mpmath.log(mpmath.beta(a, b)) - k * mpmath.log(p0)
             - (n - k) * mpmath.log(1 - p0))
    else:
        lg = mpmath.loggamma
        L = (lg(a + k) - lg(a) + lg(b + n - k) - lg(b) - lg(a + b + n) + lg(a + b) - k * mpmath.log(p0)
             - (n - k) * mpmath.log1p(-p0))
    return bayes_factor_outputs(L, True)


def bf_normal_mean(inp, second):
    xbar, n, sigma, mu0, tau = (num(inp[k]) for k in ("sample_mean", "n", "sigma", "mu0", "prior_sd"))
    if second:
        # Savage-Dickey from the conjugate posterior's density at mu0 over the prior's.
        precision = 1 / tau ** 2 + n / sigma ** 2
        v = 1 / precision
        m = v * (mu0 / tau ** 2 + n * xbar / sigma ** 2)
        log_bf01 = mpmath.log(mpmath.npdf(mu0, m, mpmath.sqrt(v))) - mpmath.log(mpmath.npdf(mu0, mu0, tau))
        L = -log_bf01
    else:
        rho = n * tau ** 2 / sigma ** 2
        z2 = n * (xbar - mu0) ** 2 / sigma ** 2
        L = (z2 * rho / (1 + rho) - mpmath.log1p(rho)) / 2
    return bayes_factor_outputs(L, True)


def bf_simple(inp, second):
    k, n = mpf(inp["successes"]), mpf(inp["trials"])
    if second:
        # The two likelihood ratios as exact fractions of the doubles the program reads.
        p0, p1 = frac(inp["p0"]), frac(inp["p1"])
        L = k * mpmath.log(rational(p1 / p0)) + (n - k) * mpmath.log(rational((1 - p1) / (1 - p0)))
    else:
        p0, p1 = num(inp["p0"]), num(inp["p1"])
        L = k * (mpmath.log(p1) - mpmath.log(p0)) + (n - k) * (mpmath.log1p(-p1) - mpmath.log1p(-p0))
    return bayes_factor_outputs(L, False)


# --- Laplace approximation of a beta: the mode and variance as exact fractions, the normal quantile by the
#     inverse error function and by a root of the normal distribution function ---

def laplace_beta(inp, second):
    level = num(inp.get("level", "0.95"))
    if second:
        a, b = frac(inp["alpha"]), frac(inp["beta"])
        total = a + b - 2
        mode, variance = rational((a - 1) / total), rational((a - 1) * (b - 1) / total ** 3)
        z = mpmath.findroot(lambda t: mpmath.ncdf(t) - (1 + level) / 2, mpf(1.5))
    else:
        a, b = num(inp["alpha"]), num(inp["beta"])
        mode = (a - 1) / (a + b - 2)
        variance = mode * (1 - mode) / (a + b - 2)
        z = mpmath.sqrt(2) * mpmath.erfinv(level)
    sd = mpmath.sqrt(variance)
    return {"mode": mode, "laplace_sd": sd, "lower": mode - z * sd, "upper": mode + z * sd}


# --- Gamma-Poisson: posterior, predictive and the comparison of two rates ---

def gamma_poisson_posterior(inp, second):
    a, b = num(inp["shape"]), num(inp["rate"])
    counts = [num(c) for c in inp["counts"].split(",")]
    ps = a + (mpmath.fsum(counts) if second else sum(counts))
    pr = b + len(counts)
    return {"post_shape": ps, "post_rate": pr, "posterior_mean": ps / pr, "posterior_variance": ps / pr ** 2,
            "posterior_sd": mpmath.sqrt(ps) / pr}


def gamma_poisson_predictive(inp, second):
    a, b, k = num(inp["shape"]), num(inp["rate"]), int(inp["events"])
    lg = mpmath.loggamma
    log_pmf = lambda j: lg(a + j) - lg(a) - lg(j + 1) + a * mpmath.log(b / (b + 1)) - j * mpmath.log(b + 1)
    if second:
        # P(K <= k) = I_p(shape, k + 1) with p = rate / (rate + 1), where that converges; else every probability
        # from its own loggamma sum.
        probability = mpmath.exp(log_pmf(k))
        if a <= 1e4 and k <= 1e4:
            at_most = mpmath.betainc(a, k + 1, 0, b / (b + 1), regularized=True)
        else:
            at_most = mpmath.fsum(mpmath.exp(log_pmf(j)) for j in range(k + 1))
    else:
        terms = [mpmath.exp(log_pmf(0))]
        for j in range(k):
            terms.append(terms[-1] * (a + j) / ((j + 1) * (b + 1)))
        probability, at_most = terms[k], mpmath.fsum(terms)
    return {"probability": probability, "prob_at_most": min(at_most, mpf(1)), "predictive_mean": a / b,
            "predictive_variance": a / b * (1 + 1 / b)}


def rate_greater(inp, second):
    s1, r1, s2, r2 = (num(inp[k]) for k in ("shape1", "rate1", "shape2", "rate2"))
    x = r1 / (r1 + r2)
    if second:
        # The beta density integrated over [0, x], split at its mode so that the quadrature sees its peak.
        log_norm = mpmath.log(mpmath.beta(s1, s2))
        f = lambda t: mpmath.exp((s1 - 1) * mpmath.log(t) + (s2 - 1) * mpmath.log1p(-t) - log_norm)
        mode = (s1 - 1) / (s1 + s2 - 2)
        sd = mpmath.sqrt(s1 * s2 / ((s1 + s2) ** 2 * (s1 + s2 + 1)))
        points = sorted({mpf(0), x} | {min(max(mode + d * sd, mpf(0)), x) for d in (-12, -4, -1, 0, 1, 4, 12)})
        below = mpmath.quad(f, points)
        return {"prob_1_greater": 1 - below, "prob_2_greater": below, "rate_ratio_mean": (s1 / r1) / (s2 / r2)}
    y = r2 / (r1 + r2)
    if x < (s1 + 1) / (s1 + s2 + 2):
        below = incomplete_beta_fraction(s1, s2, x, y)
        above = 1 - below
    else:
        above = incomplete_beta_fraction(s2, s1, y, x)
        below = 1 - above
    return {"prob_1_greater": above, "prob_2_greater": below, "rate_ratio_mean": (s1 / r1) / (s2 / r2)}


def incomplete_beta_fraction(a, b, x, y):
    """I_x(a, b) for x below the mean, y = 1 - x, by its continued fraction (modified Lentz)."""
    front = mpmath.exp(a * mpmath.log(x) + b * mpmath.log(y) - mpmath.log(mpmath.beta(a, b))) / a
    tiny, eps = mpf(10) ** -(mp.dps * 3), mpf(10) ** -(mp.dps + 5)
    f, c, d = tiny, tiny, mpf(0)
    for i in range(0, 10 ** 7):
        m = i // 2
        if i == 0:
            num_i = mpf(1)
        elif i % 2 == 0:
            num_i = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m))
        else:
            num_i = -((a + m) * (a + b + m) * x) / ((a + 2 * m) * (a + 2 * m + 1))
        d = 1 + num_i * d
        d = tiny if d == 0 else d
        c = 1 + num_i / c
        c = tiny if c == 0 else c
        d = 1 / d
        f *= c * d
        if abs(1 - c * d) < eps:
            return front * (f - tiny)
    raise SystemExit("the continued fraction does not settle")


# --- Dirichlet-multinomial ---

def dirichlet_posterior(inp, second):
    a = [num(v) for v in inp["alpha"].split(",")]
    c = [num(v) for v in inp["counts"].split(",")]
    post = [x + y for x, y in zip(a, c)]
    total = mpmath.fsum(post) if second else sum(post)
    return {"post_alpha": post, "posterior_means": [p / total for p in post],
            "posterior_variances": [p * (total - p) / (total ** 2 * (total + 1)) for p in post]}


def dirichlet_evidence(inp, second):
    a = [num(v) for v in inp["alpha"].split(",")]
    c = [num(v) for v in inp["counts"].split(",")]
    N, A = sum(c), sum(a)
    if second:
        L = (mpmath.log(mpmath.factorial(N)) - sum(mpmath.log(mpmath.factorial(x)) for x in c)
             - mpmath.log(mpmath.rf(A, N)) + sum(mpmath.log(mpmath.rf(x, y)) for x, y in zip(a, c)))
    else:
        lg = mpmath.loggamma
        L = lg(N + 1) - sum(lg(x + 1) for x in c) + lg(A) - lg(A + N) + sum(lg(x + y) - lg(x) for x, y in zip(a, c))
    return {"probability": mpmath.exp(L), "log_probability": L}


# --- The cases ---

def texts(**kw):
    return {k: str(v) for k, v in kw.items()}


BIG, SHAPES = "1000000000", ("0.001", "0.05", "1", "2.5", "1e4", "1e8")
COUNTS = (("0", "0"), ("0", "1000000000"), ("1000000000", "1000000000"), ("3", "10"), ("500000000", "1000000000"),
          ("1", BIG), ("999999999", BIG))

for a in SHAPES:
    for b in SHAPES:
        for k, n in COUNTS:
            add("beta_binomial_posterior", texts(alpha=a, beta=b, successes=k, trials=n), beta_binomial_posterior)
            add("beta_binomial_evidence", texts(alpha=a, beta=b, successes=k, trials=n), beta_binomial_evidence)
for a, b, k, n in (("1.5", "1.5", "0", "1"), ("1.001", "0.001", "0", "1000000000"), ("1e8", "1e8", "500000000", BIG),
                   ("0.001", "2", "999999999", BIG), ("1e8", "0.05", "3", "10"),
                   ("1.0000000001221536", "1.0000000042926178", "0", "0"), ("1.0000138538281358", "1.0000000079343738", "0", "0")):
    add("map_beta_binomial", texts(alpha=a, beta=b, successes=k, trials=n), map_beta_binomial)
for k, n in (("0", "0"), ("0", BIG), (BIG, BIG), ("123456789", BIG)):
    add("rule_of_succession", texts(successes=k, trials=n), rule_of_succession)

for a, b, m, j in (("2.5", "3.5", "100000", "50000"), ("0.001", "0.001", "100000", "0"), ("0.001", "0.001", "100000", "99999"),
                   ("1e8", "1e8", "100000", "49000"), ("1e8", "0.05", "100000", "99990"), ("0.05", "1e8", "100000", "0"),
                   ("0.5", "0.3", "100000", "3"), ("1", "1", "100000", "100000"), ("8", "4", "5", "3"),
                   ("1e4", "2", "2000", "1990")):
    add("beta_binomial_predictive", texts(alpha=a, beta=b, future_trials=m, future_successes=j), beta_binomial_predictive)

for aA, bA, aB, bB in (("0.5", "1e8", "100000", "1e8"), ("21", "81", "31", "71"), ("1e8", "1e8", "100000", "1e8"),
                       ("0.001", "0.001", "1", "0.001"), ("1e5", "1e5", "100000", "1e5"), ("1", "1e4", "1000", "1"),
                       ("5", "3", "4", "4"), ("50", "1e8", "1", "1e8"), ("2", "1e6", "3", "1e6"),
                       ("0.05", "1e8", "100000", "1e4"), ("1", "1e4", "30", "1e4"), ("3", "100", "60", "100"),
                       ("9", "35", "85726", "2"), ("1.235", "26.8", "33918", "1.651"), ("7.77", "123.4", "5000", "3.21"),
                       ("0.5", "3.3", "2000", "0.7"), ("2.5", "0.9", "90000", "2.5"), ("0.01", "0.5", "100000", "0.01")):
    add("ab_test_probability_beta", texts(alpha_a=aA, beta_a=bA, alpha_b=aB, beta_b=bB), ab_test)

for a1, b1, a2, b2 in (("1e8", "1e8", "99999999", "1e8"), ("1e8", "5e7", "5e7", "1e8"), ("1e8", "5e7", "1e8", "5e7"),
                       ("0.001", "0.001", "0.05", "1e8"), ("99999999", "1e8", "1e8", "1e8"), ("0.001", "1e8", "0.002", "1e8"),
                       ("2", "1", "1", "1"), ("0.9999999e8", "1e8", "1e8", "0.9999999e8")):
    add("kl_divergence_beta", texts(alpha1=a1, beta1=b1, alpha2=a2, beta2=b2), kl_beta, small=("kl",))

for m1, s1, m2, s2 in (("0", "1", "0", "1.000001"), ("0", "1", "1e-8", "1"), ("0", "1e-3", "0", "1e4"),
                       ("0", "1", "1", "2"), ("1e6", "1", "1e6", "1.0000000001"), ("0", "1e-8", "1e-8", "1e-8"), ("0", "1", "1", "1e150")):
    add("kl_divergence_normal", texts(mean1=m1, sd1=s1, mean2=m2, sd2=s2), kl_normal, small=("kl_1_to_2", "kl_2_to_1"))

for k, n, p0, a, b in (("3", "10", "0.5", "1e8", "1e8"), ("1", "1", "0.5", "1", "1"), ("500000000", BIG, "0.5", "1", "1"),
                       ("0", BIG, "0.001", "0.001", "1e8"), ("7", "10", "0.3", "0.05", "0.05"), (BIG, BIG, "0.999", "1e8", "0.001")):
    add("bayes_factor_point_null_binomial", texts(successes=k, trials=n, p0=p0, alpha=a, beta=b), bf_point_null,
        small=("log10_bf10",))

for xbar, n, sigma, mu0, tau in (("0", "1", "1", "0", "1e-8"), ("0.5", "10", "1", "0", "1e-8"), ("3", "1000000000", "1", "0", "1"),
                                 ("0.001", "1000000000", "1", "0", "1e4"), ("1", "4", "2", "0", "1"),
                                 ("0", "1", "1", "0", "1e300"), ("0.5", "1", "1", "0", "1e-300")):
    add("bayes_factor_normal_mean", texts(sample_mean=xbar, n=n, sigma=sigma, mu0=mu0, prior_sd=tau), bf_normal_mean,
        small=("log10_bf10",))

# Two simple hypotheses a hair apart, whose log likelihood ratios cancel, and with counts near n p0 whose two
# products cancel too: the cases that lost digits, each with p1 moved by a factor from p0 and the counts moved
# by whole standard deviations, and seeded random cases up to the count cap.
for k, n, p0, p1 in (("36717282", "686920358", "0.0535", "0.05349654877098802"),
                     ("1580", "6173", "0.26", "0.26000033961816005"),
                     ("123456789", BIG, "0.123456789", "0.123456788"), ("500000000", BIG, "0.5", "0.5000001")):
    add("bayes_factor_binomial_simple", texts(successes=k, trials=n, p0=p0, p1=p1), bf_simple, small=("log10_bf10",))
    gap = float(p1) - float(p0)
    for factor in (-1000, -10, -0.1, 0.1, 10, 1000):
        add("bayes_factor_binomial_simple", texts(successes=k, trials=n, p0=p0, p1=repr(float(p0) + factor * gap)),
            bf_simple, small=("log10_bf10",))
    sd = (float(n) * float(p0) * (1 - float(p0))) ** 0.5
    for moved in (-3, 2):
        add("bayes_factor_binomial_simple", texts(successes=round(int(k) + moved * sd), trials=n, p0=p0, p1=p1),
            bf_simple, small=("log10_bf10",))
draw = random.Random(48)
for _ in range(12):
    n = draw.randint(10 ** 8, 10 ** 9)
    p0 = round(draw.uniform(0.001, 0.999), draw.randint(2, 9))
    sd = (n * p0 * (1 - p0)) ** 0.5
    k = min(n, max(0, round(n * p0 + draw.uniform(-4, 4) * sd)))
    p1 = p0 + draw.uniform(-30, 30) * sd / n
    add("bayes_factor_binomial_simple", texts(successes=k, trials=n, p0=repr(p0), p1=repr(p1)), bf_simple,
        small=("log10_bf10",))

# A beta with a huge alpha and a beta just above 1 (and the mirror image), whose mode lies a hair from 1: the
# cases that lost digits and shapes, beta offsets and levels around them; and both shapes a hair above 1, where
# alpha + beta - 2 cancels.
for a, b, level in (("93300000", "1.0039", "0.9"), ("6000000", "1.00180608", None), ("1e8", "1.0000001", "0.999"),
                    ("933000", "1.0039", "0.5"), ("99824431", "1.03", "0.9"), ("6000000", "1.00000000001", None),
                    ("60000", "1.00180608", "0.99"), ("1.0039", "93300000", "0.9"), ("1.00180608", "6000000", None),
                    ("1.0000000001221536", "1.0000000042926178", None), ("1.0000138538281358", "1.0000000079343738", "0.9"),
                    ("1.000001", "1.000001", "0.5")):
    inputs = texts(alpha=a, beta=b) | ({"level": level} if level else {})
    add("laplace_approximation_beta", inputs, laplace_beta, small=("lower", "upper"))

for shape, rate, counts in (("0.001", "1e-3", "1000000000"), ("1e8", "1e8", "0, 1000000000, 3"), ("0.001", "1", "0")):
    add("gamma_poisson_posterior", texts(shape=shape, rate=rate, counts=counts), gamma_poisson_posterior)
for shape, rate, events in (("2.5", "0.00005", "100000"), ("1e8", "1000", "100000"), ("1e8", "1000", "0"), ("0.001", "1", "100000"),
                            ("0.001", "1e-3", "5"), ("1e4", "0.5", "20000"), ("3", "1", "2")):
    add("gamma_poisson_predictive", texts(shape=shape, rate=rate, events=events), gamma_poisson_predictive)
for s1, r1, s2, r2 in (("1e8", "1", "1e8", "1.0001"), ("1e8", "1.0001", "1e8", "1"), ("5", "1", "5", "1"), ("1e8", "1", "1e8", "1"),
                       ("1e6", "1", "1e6", "1.001")):
    add("probability_rate_greater_gamma", texts(shape1=s1, rate1=r1, shape2=s2, rate2=r2), rate_greater)

for alpha, counts in (("1e8, 1e8, 1e8", "1000000000, 0, 3"), ("0.001, 1e8", "0, 1000000000"), ("1e8, 1e8", "500000000, 500000000"),
                      ("0.001, 0.001, 0.001", "1000000000, 1, 0"), ("1, 1, 1", "2, 1, 0")):
    add("dirichlet_multinomial_posterior", texts(alpha=alpha, counts=counts), dirichlet_posterior)
    add("dirichlet_multinomial_evidence", texts(alpha=alpha, counts=counts), dirichlet_evidence)

# The 10,000 categories, the most a list may hold, of the benchmark's long requests (the same lists): entry j made
# from u = (7919 j + 13) mod 10007 and v = (104729 j + 7) mod 99991.
def category_list(entry):
    return ", ".join(entry((7919 * j + 13) % 10007, (104729 * j + 7) % 99991) for j in range(10000))


add("dirichlet_multinomial_evidence", {"alpha": category_list(lambda u, v: f"{1 + u % 30}e-1"),
                                       "counts": category_list(lambda u, v: f"{v % 17}")}, dirichlet_evidence)
add("dirichlet_multinomial_evidence", {"alpha": category_list(lambda u, v: f"{1 + u % 99}e{(u // 99) % 12 - 3}"),
                                       "counts": category_list(lambda u, v: f"{(1 + v % 97) * 10 ** ((v // 97) % 8)}")},
    dirichlet_evidence)

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "..", "data", "edge_posterior_oracle.json"), "w") as out:
    out.write('{"cases": [\n')
    out.write(",\n".join("    " + json.dumps(c) for c in cases))
    out.write("\n]}\n")
print(f"{len(cases)} cases")
