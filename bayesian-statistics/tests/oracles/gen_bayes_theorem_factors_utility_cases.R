#!/usr/bin/env Rscript
# Writes ../data/bayes_theorem_factors_utility_oracle.json: R's answers for the Bayes' theorem, total
# probability, predictive value, discrete posterior and repeated-test capabilities, the Bayes factors, the
# posterior from a Bayes factor, the posterior model probabilities and the two certainty equivalents, over a
# grid of ordinary and extreme inputs. The tests solve every case through the engine and compare.
#
# Each case holds the capability key, the request inputs as the texts a user types, and R's value of every
# output, printed with 17 significant digits. "scale" gives, for some outputs, the size against which a
# difference is measured when it is not the value itself: where an output comes from a logarithm that is a
# difference of larger terms (a log Bayes factor, log-odds, a log-sum-exp), a double evaluation keeps it
# only to about 1e-16 of the terms' total size, so the output is measured against that size.
#
# The references are R's own formulas where they differ from ours: the Bayes factors from dbinom, lbeta and
# dnorm (the normal one as the ratio of the two marginal likelihoods of the sample mean, not the
# Savage-Dickey density ratio), the log-odds from qlogis and plogis, the model probabilities normalised by
# their largest evidence, and the exponential certainty equivalent shifted by its smallest outcome. Points
# whose log Bayes factor or log-odds lie beyond +-690 are left out: the capabilities answer them by their own
# rules (an overflow, odds written as infinite) that no formula here reproduces.
#
# Run once and check the output in (needs r-base-core):
#
#     Rscript bayesian-statistics/tests/oracles/gen_bayes_theorem_factors_utility_cases.R

out_path <- file.path(dirname(normalizePath(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE)))),
                      "..", "data", "bayes_theorem_factors_utility_oracle.json")

# A list output is marked with vec(), so one of length 1 is still written as a list.
vec <- function(x) structure(x, class = "vec")
num_text <- function(x) {
  stopifnot(all(is.finite(x)))
  t <- sprintf("%.17g", unclass(x))
  if (inherits(x, "vec")) paste0("[", paste(t, collapse = ", "), "]") else t
}
str_text <- function(s) paste0('"', gsub('"', '\\"', s, fixed = TRUE), '"')
obj_text <- function(l, f) {
  if (length(l) == 0) return("{}")
  paste0("{", paste(sprintf("%s: %s", str_text(names(l)), vapply(l, f, "")), collapse = ", "), "}")
}

cases <- character()
left_out <- character()
add <- function(key, inputs, expect, scale = list()) {
  inputs <- inputs[!vapply(inputs, is.na, TRUE)]
  cases <<- c(cases, sprintf('    {"key": %s, "inputs": %s, "expect": %s, "scale": %s}', str_text(key),
                             obj_text(inputs, str_text), obj_text(expect, num_text), obj_text(scale, num_text)))
}
leave_out <- function(why, ...) left_out <<- c(left_out, paste(c(..., paste0("(", why, ")")), collapse = " "))
nums <- function(text) as.numeric(strsplit(text, ",")[[1]])
whole <- function(k) sprintf("%.0f", k)

# --- Bayes' theorem ---
for (pa in c("0", "1e-6", "0.3", "0.999", "1")) for (l1 in c("0", "0.05", "0.8", "1")) for (l0 in c("0", "1e-9", "0.1", "1")) {
  a <- as.numeric(pa); b1 <- as.numeric(l1); b0 <- as.numeric(l0)
  pb <- a * b1 + (1 - a) * b0
  if (pb <= 0) next
  add("bayes_theorem", list(p_a = pa, p_b_given_a = l1, p_b_given_not_a = l0),
      list(p_a_given_b = a * b1 / pb, p_b = pb, p_not_a_given_b = (1 - a) * b0 / pb))
}

# --- Law of total probability ---
for (tc in list(c("0.5, 0.3, 0.2", "0.01, 0.02, 0.05"), c("1", "0.25"), c("0.1, 0.9", "1, 0"),
                c("0.25, 0.25, 0.25, 0.25", "1e-12, 0.5, 0.999999, 1"), c("0.999999, 0.000001", "1e-300, 1"),
                c(paste(rep("0.05", 20), collapse = ", "), paste(seq(0, 0.95, by = 0.05), collapse = ", ")))) {
  p <- nums(tc[1]); cc <- nums(tc[2])
  add("total_probability", list(priors = tc[1], conditionals = tc[2]), list(p_b = sum(p * cc), joint = vec(p * cc)))
}

# --- Predictive values of a diagnostic test ---
for (prev in c("0", "1e-4", "0.01", "0.5", "1")) for (se in c("0", "0.5", "0.9", "1")) for (sp in c("0", "0.5", "0.95", "1")) {
  pi <- as.numeric(prev); s <- as.numeric(se); q <- as.numeric(sp)
  pos <- pi * s + (1 - pi) * (1 - q); neg <- pi * (1 - s) + (1 - pi) * q
  if (pos <= 0 || neg <= 0) next
  ppv <- pi * s / pos; npv <- (1 - pi) * q / neg
  add("diagnostic_test_predictive_values", list(prevalence = prev, sensitivity = se, specificity = sp),
      list(ppv = ppv, npv = npv, p_positive = pos, false_discovery_rate = (1 - pi) * (1 - q) / pos,
           false_omission_rate = pi * (1 - s) / neg),
      # 1 - PPV and 1 - NPV are kept to about 1e-16 absolute.
      list(false_discovery_rate = 1, false_omission_rate = 1))
}

# --- Posterior over discrete hypotheses ---
for (dc in list(c("0.5, 0.3, 0.2", "0.1, 0.4, 0.7"), c("0.5, 0.5", "0.4, 0.4"), c("0, 0.25, 0.75", "5, 2, 1"),
                c("0.001, 0.999", "1e-200, 1e-210"), c("0.2, 0.2, 0.2, 0.2, 0.2", "3e5, 1, 0, 2e5, 7"),
                c(paste(rep("0.1", 10), collapse = ", "), paste(1:10 / 11, collapse = ", ")))) {
  p <- nums(dc[1]); L <- nums(dc[2]); j <- p * L; ev <- sum(j); post <- j / ev
  add("discrete_bayes_posterior", list(priors = dc[1], likelihoods = dc[2]),
      list(posterior = vec(post), evidence = ev, map_hypothesis = as.numeric(which.max(post)), map_probability = max(post)))
}

# --- Posterior after repeated tests: log-odds qlogis(prevalence) + k log LR+ + m log LR- ---
for (prev in c("1e-6", "0.01", "0.5", "0.99")) for (se in c("0.5", "0.9", "0.999")) for (sp in c("0.5", "0.95", "0.999"))
  for (k in c(0, 1, 5, 50)) for (m in c(0, 1, 3)) {
    if (k + m == 0) next
    pi <- as.numeric(prev); s <- as.numeric(se); q <- as.numeric(sp)
    terms <- c(qlogis(pi), k * log(s / (1 - q)), m * log((1 - s) / q))
    lambda <- sum(terms); size <- max(1, sum(abs(terms)))
    inputs <- list(prevalence = prev, sensitivity = se, specificity = sp, positives = whole(k), negatives = whole(m))
    if (abs(lambda) > 690) { leave_out("log-odds beyond 690", "sequential_test_posterior", unlist(inputs)); next }
    add("sequential_test_posterior", inputs, list(posterior = plogis(lambda), posterior_odds = exp(lambda)),
        list(posterior = plogis(lambda) * size, posterior_odds = exp(lambda) * size))
  }

# The outputs of a natural log Bayes factor L whose terms have total size `size`.
bf_outputs <- function(L, size, with_bf01) {
  e <- list(bf10 = exp(L)); s <- list(bf10 = exp(L) * size)
  if (with_bf01) { e$bf01 <- exp(-L); s$bf01 <- exp(-L) * size }
  e$log10_bf10 <- L / log(10); s$log10_bf10 <- size / log(10)
  e$posterior_h1 <- plogis(L); s$posterior_h1 <- plogis(L) * size
  list(expect = e, scale = s)
}
counts <- list(c(0, 1), c(1, 1), c(3, 10), c(14, 20), c(62, 100), c(0, 1000), c(500, 1000), c(123456, 1000000))

# --- Two simple binomial hypotheses: dbinom(k, n, p1) / dbinom(k, n, p0) ---
for (kn in counts) for (p0 in c("1e-3", "0.3", "0.5", "0.9")) for (p1 in c("1e-3", "0.5", "0.7", "0.999")) {
  k <- kn[1]; n <- kn[2]
  terms <- c(dbinom(k, n, as.numeric(p1), log = TRUE), -dbinom(k, n, as.numeric(p0), log = TRUE))
  inputs <- list(successes = whole(k), trials = whole(n), p0 = p0, p1 = p1)
  if (abs(sum(terms)) > 690) { leave_out("log Bayes factor beyond 690", "bayes_factor_binomial_simple", unlist(inputs)); next }
  o <- bf_outputs(sum(terms), max(1, sum(abs(terms))), FALSE)
  add("bayes_factor_binomial_simple", inputs, o$expect, o$scale)
}

# --- Point null against a beta prior: exp(lbeta(a + k, b + n - k) - lbeta(a, b)) / (p0^k (1 - p0)^(n - k)) ---
for (kn in counts) for (p0 in c("0.01", "0.25", "0.5", "0.99")) for (ab in list(c(NA, NA), c("0.5", "0.5"), c("2", "2"), c("1000", "30"))) {
  k <- kn[1]; n <- kn[2]; a <- if (is.na(ab[1])) 1 else as.numeric(ab[1]); b <- if (is.na(ab[2])) 1 else as.numeric(ab[2])
  p <- as.numeric(p0)
  terms <- c(lbeta(a + k, b + n - k), -lbeta(a, b), -k * log(p), -(n - k) * log1p(-p))
  # Our log-beta is a sum of three log-gammas each, whose rounding counts against the same size.
  size <- max(1, sum(abs(terms)), sum(abs(lgamma(c(a + k, b + n - k, a + b + n, a, b, a + b)))))
  inputs <- list(successes = whole(k), trials = whole(n), p0 = p0, alpha = ab[1], beta = ab[2])
  if (abs(sum(terms)) > 690) {
    leave_out("log Bayes factor beyond 690", "bayes_factor_point_null_binomial", unlist(inputs[!is.na(inputs)]))
    next
  }
  o <- bf_outputs(sum(terms), size, TRUE)
  add("bayes_factor_point_null_binomial", inputs, o$expect, o$scale)
}

# --- Normal mean: the marginal likelihood of the sample mean under H1, N(mu0, tau^2 + sigma^2 / n), over
# its likelihood under H0, N(mu0, sigma^2 / n) ---
for (xbar in c("0", "101.2", "-3.7", "100.05")) for (n in c(1, 50, 10000)) for (sigma in c("0.5", "1", "10"))
  for (mu0 in c("0", "100")) for (tau in c("1e-3", "1", "5", "1e4")) {
    x <- as.numeric(xbar); s <- as.numeric(sigma); m0 <- as.numeric(mu0); t <- as.numeric(tau)
    terms <- c(dnorm(x, m0, sqrt(t^2 + s^2 / n), log = TRUE), -dnorm(x, m0, s / sqrt(n), log = TRUE))
    inputs <- list(sample_mean = xbar, n = whole(n), sigma = sigma, mu0 = mu0, prior_sd = tau)
    if (abs(sum(terms)) > 690) { leave_out("log Bayes factor beyond 690", "bayes_factor_normal_mean", unlist(inputs)); next }
    o <- bf_outputs(sum(terms), max(1, sum(abs(terms))), TRUE)
    add("bayes_factor_normal_mean", inputs, o$expect, o$scale)
  }

# --- Posterior from a Bayes factor ---
for (bf in c("1e-300", "0.2", "1", "6", "1e300")) for (prior in c(NA, "1e-9", "0.3", "0.5", "0.999")) {
  B <- as.numeric(bf); p <- if (is.na(prior)) 0.5 else as.numeric(prior)
  O <- p / (1 - p) * B
  add("posterior_from_bayes_factor", list(bayes_factor = bf, prior = prior),
      list(posterior = O / (1 + O), posterior_odds = O, posterior_h0 = 1 / (1 + O)))
}

# --- Posterior model probabilities, normalised by the largest log evidence ---
for (mc in list(c("-1, -1", NA), c("-10, -10, -10", NA), c("-11, -10, -10", NA), c("-100, -101", "0.3, 0.7"),
                c("-1000, -1001", NA), c("-5, -3", "1, 0"), c("0, -700, -745, -800", NA), c("12.5, 13, 9", "0.2, 0.3, 0.5"),
                c("-1e5, -1e5, -100000.5", "0.5, 0.25, 0.25"), c(paste(-(1:30), collapse = ", "), NA))) {
  le <- nums(mc[1]); pr <- if (is.na(mc[2])) rep(1 / length(le), length(le)) else nums(mc[2])
  w <- ifelse(pr > 0, pr * exp(le - max(le[pr > 0])), 0); post <- w / sum(w)
  size <- max(1, max(abs(le)))
  add("posterior_model_probabilities", list(log_evidences = mc[1], priors = mc[2]),
      list(posterior = vec(post), best_model = as.numeric(which.max(post)), best_probability = max(post)),
      list(posterior = max(post) * size, best_probability = max(post) * size))
}

# --- Certainty equivalents ---
lotteries <- list(c("1000, 0", "0.5, 0.5"), c("200, 50, -100", "0.3, 0.5, 0.2"), c("1000, 0, -1e9", "0.5, 0.5, 0"),
                  c("70, 70", "0.25, 0.75"), c("1e6, 1, 2, 3", "0.001, 0.333, 0.333, 0.333"), c("0.5, 2", "0.9, 0.1"),
                  c("-3, 4e4, 17", "0.6, 0.1, 0.3"))
for (lc in lotteries) for (R in c("0.5", "250", "500", "1e5", "1e12")) {
  x <- nums(lc[1]); p <- nums(lc[2]); r <- as.numeric(R)
  # ln E[exp(-(x - xmin)/R)] without the cancellation of ln(1 - small) when R is large.
  live <- p > 0; xmin <- min(x[live])
  lsum <- log1p((sum(p[live]) - 1) + sum(p[live] * expm1(-(x[live] - xmin) / r)))
  ce <- xmin - r * lsum; ev <- sum(x * p)
  inputs <- list(outcomes = lc[1], probabilities = lc[2], risk_tolerance = R)
  if (-ce / r > 690) { leave_out("expected utility beyond the double range", "certainty_equivalent_exponential_utility", unlist(inputs)); next }
  # Our L = ln E[exp(-x/R)] is a logarithm of a sum near 1, kept to about 1e-16 absolute: the certainty
  # equivalent -R L to about 1e-16 R.
  ce_size <- max(abs(ce), abs(xmin), r)
  add("certainty_equivalent_exponential_utility", inputs,
      list(expected_utility = -expm1(-ce / r), certainty_equivalent = ce, risk_premium = ev - ce, expected_value = ev),
      list(expected_utility = max(abs(expm1(-ce / r)), exp(-ce / r) * ce_size / r), certainty_equivalent = ce_size,
           risk_premium = max(abs(ev), ce_size)))
}
for (lc in list(c("100, 400", "0.5, 0.5"), c("50, 100, 200", "0.25, 0.5, 0.25"), c("1, 1e300", "0.5, 0.5"),
                c("1e-300, 1", "0.001, 0.999"), c("3, 3", "0.2, 0.8"), c("7, 0.001, 1e6", "0.7, 0.2, 0.1"),
                c("2, 5", "1, 0"))) {
  x <- nums(lc[1]); p <- nums(lc[2])
  elu <- sum(p * log(x)); ev <- sum(x * p)
  add("certainty_equivalent_log_utility", list(outcomes = lc[1], probabilities = lc[2]),
      list(expected_log_utility = elu, certainty_equivalent = exp(elu), risk_premium = ev - exp(elu), expected_value = ev),
      list(expected_log_utility = max(abs(elu), sum(abs(p * log(x)))),
           certainty_equivalent = exp(elu) * max(1, sum(abs(p * log(x)))), risk_premium = ev))
}

text <- c("{", sprintf('  "generated_by": %s,', str_text(paste("tests/oracles/gen_bayes_theorem_factors_utility_cases.R with", R.version.string))),
          sprintf('  "left_out": [%s],', paste(str_text(left_out), collapse = ", ")),
          '  "cases": [', paste(cases, collapse = ",\n"), "  ]", "}")
writeLines(text, out_path)
cat(length(cases), "cases,", length(left_out), "left out\n")
