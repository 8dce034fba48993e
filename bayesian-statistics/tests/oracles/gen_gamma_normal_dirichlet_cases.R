#!/usr/bin/env Rscript
# Writes ../data/gamma_normal_dirichlet_oracle.json: R's answers for the gamma-Poisson, gamma-exponential,
# gamma summary, normal, normal-inverse-gamma, KL-normal and Dirichlet-multinomial capabilities over a grid
# of ordinary and extreme inputs. The tests solve every case through the engine and compare.
#
# Each case holds the capability key, the request inputs as the texts a user types, and R's value of every
# output, printed with 17 significant digits; null where the output does not exist. "scale" gives, for a
# few outputs, the size against which a difference is measured when it is not the value itself: the
# interval width for the lower limit of a highest-density interval (whose true value can lie far below
# anything a double search reaches), the posterior sd for a location that can be near 0, and the total size
# of the log-gamma terms for the probabilities that are sums of such terms.
#
# The references are R's own functions, not our algorithms: qgamma, pnbinom/dnbinom, pbeta, qnorm, pnorm,
# qt (polished), and the highest-density interval found by equal density heights (two roots of the log
# density, then the height whose interval holds the level), not by our bisection on the lower limit.
# Points are left out, with the reason in the file, where a quantile falls below 1e-100 (our quantile
# search bisects from a bracket [0, top] and cannot reach below about 1e-120 top).
#
# Run once and check the output in (needs r-base-core):
#
#     Rscript bayesian-statistics/tests/oracles/gen_gamma_normal_dirichlet_cases.R

out_path <- file.path(dirname(normalizePath(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE)))),
                      "..", "data", "gamma_normal_dirichlet_oracle.json")

num_text <- function(x) {
  if (is.null(x) || (length(x) == 1 && is.na(x))) return("null")
  stopifnot(all(is.finite(x)))
  t <- sprintf("%.17g", x)
  if (length(x) == 1) t else paste0("[", paste(t, collapse = ", "), "]")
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
nums <- function(text) as.numeric(strsplit(text, ",")[[1]])
lvl <- function(level) if (is.na(level)) 0.95 else as.numeric(level)
tiny_quantile <- function(q) any(q < 1e-100)

# --- Gamma-Poisson: conjugate posterior and MAP ---
for (shape in c("0.001", "2", "1e6")) for (rate in c("1e-6", "1", "250"))
  for (counts in c("0", "3, 5, 4", "0, 0, 0, 0, 1", "1000000, 2000000", "123456789")) {
    a <- as.numeric(shape); b <- as.numeric(rate); x <- nums(counts)
    ps <- a + sum(x); pr <- b + length(x)
    add("gamma_poisson_posterior", list(shape = shape, rate = rate, counts = counts),
        list(post_shape = ps, post_rate = pr, posterior_mean = ps / pr, posterior_variance = ps / pr^2,
             posterior_sd = sqrt(ps) / pr))
    if (ps > 1)
      add("map_gamma_poisson", list(shape = shape, rate = rate, counts = counts),
          list(map = (ps - 1) / pr, mle = mean(x), posterior_mean = ps / pr))
  }

# --- Gamma-Poisson credible interval ---
for (shape in c("0.01", "1", "2", "30")) for (rate in c("0.001", "1", "40"))
  for (counts in c("0", "3, 5, 4", "250, 300")) for (level in c(NA, "0.5", "0.9", "0.999999")) {
    ps <- as.numeric(shape) + sum(nums(counts)); pr <- as.numeric(rate) + length(nums(counts)); c <- lvl(level)
    q <- qgamma(c(0.5 * (1 - c), 0.5 * (1 + c)), ps, pr)
    if (tiny_quantile(q)) { left_out <- c(left_out, sprintf("gamma_poisson_credible_interval %s %s %s %s", shape, rate, counts, level)); next }
    add("gamma_poisson_credible_interval", list(shape = shape, rate = rate, counts = counts, level = level),
        list(post_shape = ps, post_rate = pr, lower = q[1], upper = q[2]))
  }

# --- Gamma-Poisson predictive: negative binomial with size = shape, prob = rate / (rate + 1) ---
# log P(k) is a sum of log-gamma terms that cancel for large k; a double evaluation keeps it only to about
# 1e-16 of the terms' total size, so the probabilities are measured against that: scale P times the total.
predictive <- function(shape, rate, events) {
  a <- as.numeric(shape); b <- as.numeric(rate); k <- as.numeric(events)
  size <- abs(lgamma(a + k)) + abs(lgamma(a)) + abs(lgamma(k + 1)) + abs(a * log(b / (b + 1))) + abs(k * log(b + 1))
  p <- dnbinom(k, size = a, prob = b / (b + 1)); at_most <- pnbinom(k, size = a, prob = b / (b + 1))
  add("gamma_poisson_predictive", list(shape = shape, rate = rate, events = events),
      list(probability = p, prob_at_most = at_most, predictive_mean = a / b, predictive_variance = (a / b) * (1 + 1 / b)),
      list(probability = p * max(1, size), prob_at_most = at_most * max(1, size)))
}
for (shape in c("0.05", "1", "12", "1000")) for (rate in c("0.01", "1", "4", "1e4"))
  for (events in c("0", "1", "2", "10", "1000")) predictive(shape, rate, events)
for (events in c("99999", "100000")) predictive("2.5", "0.00005", events)

# --- Gamma summaries: equal-tailed interval and median ---
for (shape in c("0.05", "0.5", "1", "3", "50", "1e4", "1e6")) for (rate in c("1e-3", "1", "2", "1e5"))
  for (level in c(NA, "0.5", "0.9", "0.99", "1e-6", "0.999999999")) {
    a <- as.numeric(shape); b <- as.numeric(rate); c <- lvl(level)
    q <- qgamma(c(0.5 * (1 - c), 0.5 * (1 + c), 0.5), a, b)
    if (tiny_quantile(q)) { left_out <- c(left_out, sprintf("gamma_credible_interval %s %s %s", shape, rate, level)); next }
    add("gamma_credible_interval", list(shape = shape, rate = rate, level = level),
        list(lower = q[1], upper = q[2], median = q[3]))
  }

# --- Gamma highest-density interval, by equal density heights ---
# At depth d below the log density at the mode, l(d) and u(d) are the points left and right of the mode
# where the log density is d lower (solved in log x, so tiny lower limits keep their digits); the interval
# is the one whose mass is the level: P(l) + Q(u) = 1 - level.
gamma_hdi_reference <- function(a, level) {
  m <- a - 1
  logf <- function(y) (a - 1) * y - exp(y) - lgamma(a)
  top <- logf(log(m))
  side <- function(d, lower) {
    g <- function(y) logf(y) - (top - d)
    if (lower) {
      lo <- log(m) - 1
      while (g(lo) > 0) lo <- lo - 2 * (log(m) - lo) - 1
      uniroot(g, c(lo, log(m)), tol = 1e-15, maxiter = 2000)$root
    } else {
      hi <- log(m) + 1
      while (g(hi) > 0) hi <- hi + 1
      uniroot(g, c(log(m), hi), tol = 1e-15, maxiter = 2000)$root
    }
  }
  outside <- function(d) {
    l <- exp(side(d, TRUE)); u <- exp(side(d, FALSE))
    pgamma(l, a) + pgamma(u, a, lower.tail = FALSE) - (1 - level)
  }
  hi <- 1
  while (outside(hi) > 0) hi <- hi * 2
  d <- uniroot(outside, c(0, hi), tol = 1e-15, maxiter = 2000)$root
  c(exp(side(d, TRUE)), exp(side(d, FALSE)))
}
for (shape in c("1.01", "1.5", "2", "5", "50", "1e4")) for (rate in c("1", "0.5", "3"))
  for (level in c(NA, "0.5", "0.9", "0.99", "0.9999")) {
    a <- as.numeric(shape); b <- as.numeric(rate)
    lu <- gamma_hdi_reference(a, lvl(level)) / b
    add("gamma_hdi", list(shape = shape, rate = rate, level = level),
        list(lower = lu[1], upper = lu[2], width = lu[2] - lu[1]), list(lower = lu[2] - lu[1]))
  }

# --- Gamma-exponential posterior ---
for (shape in c("0.001", "2", "1e6")) for (rate in c("1e-6", "1", "250"))
  for (times in c("0.5, 1.2, 0.8", "1e-9", "1e9, 2e9", "3, 5")) {
    a <- as.numeric(shape); b <- as.numeric(rate); t <- nums(times)
    ps <- a + length(t); pr <- b + sum(t)
    add("gamma_exponential_posterior", list(shape = shape, rate = rate, times = times),
        list(post_shape = ps, post_rate = pr, posterior_mean = ps / pr, posterior_variance = ps / pr^2,
             posterior_sd = sqrt(ps) / pr))
  }

# --- Probability that one gamma rate exceeds another ---
for (s1 in c("0.5", "5", "300")) for (r1 in c("0.1", "1", "12")) for (s2 in c("0.5", "20", "300"))
  for (r2 in c("1", "12")) {
    a1 <- as.numeric(s1); b1 <- as.numeric(r1); a2 <- as.numeric(s2); b2 <- as.numeric(r2)
    x <- b1 / (b1 + b2)
    add("probability_rate_greater_gamma", list(shape1 = s1, rate1 = r1, shape2 = s2, rate2 = r2),
        list(prob_1_greater = pbeta(x, a1, a2, lower.tail = FALSE), prob_2_greater = pbeta(x, a1, a2),
             rate_ratio_mean = (a1 / b1) / (a2 / b2)))
  }

# --- Normal-normal models ---
normal_update <- function(m0, s0, sigma, xbar, n) {
  v <- 1 / (1 / s0^2 + n / sigma^2)
  c(v * (m0 / s0^2 + n * xbar / sigma^2), v)
}
for (m0 in c("-5", "0", "10")) for (s0 in c("1e-3", "2", "1e4")) for (sigma in c("0.01", "3", "100"))
  for (data in c("1.2", "12, 9, 14", "-1e6, 1e6, 3", "0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1")) {
    x <- nums(data)
    mv <- normal_update(as.numeric(m0), as.numeric(s0), as.numeric(sigma), mean(x), length(x))
    add("normal_normal_posterior", list(prior_mean = m0, prior_sd = s0, sigma = sigma, data = data),
        list(posterior_mean = mv[1], posterior_sd = sqrt(mv[2]), posterior_variance = mv[2]),
        list(posterior_mean = max(abs(mv[1]), sqrt(mv[2]))))
  }
for (m0 in c("0", "100")) for (s0 in c("0.5", "15")) for (sigma in c("2", "20"))
  for (xbar in c("1", "110", "-3000")) for (n in c("1", "25", "1000000")) for (level in c(NA, "0.5", "0.999999")) {
    s0n <- as.numeric(s0); sg <- as.numeric(sigma); nn <- as.numeric(n)
    mv <- normal_update(as.numeric(m0), s0n, sg, as.numeric(xbar), nn)
    sd <- sqrt(mv[2]); z <- qnorm(0.5 * (1 + lvl(level)))
    add("normal_normal_summary", list(prior_mean = m0, prior_sd = s0, sigma = sigma, sample_mean = xbar, n = n, level = level),
        list(posterior_mean = mv[1], posterior_sd = sd, lower = mv[1] - z * sd, upper = mv[1] + z * sd,
             shrinkage = (sg^2 / nn) / (sg^2 / nn + s0n^2)),
        list(posterior_mean = max(abs(mv[1]), sd), lower = max(abs(mv[1] - z * sd), sd), upper = max(abs(mv[1] + z * sd), sd)))
  }
for (m0 in c("0", "50")) for (s0 in c("1", "5")) for (sigma in c("2", "8")) for (xbar in c("1", "53"))
  for (n in c("4", "16")) for (threshold in c("0.5", "45", "-200", "300")) {
    sg <- as.numeric(sigma)
    mv <- normal_update(as.numeric(m0), as.numeric(s0), sg, as.numeric(xbar), as.numeric(n))
    sd <- sqrt(mv[2] + sg^2); cc <- as.numeric(threshold)
    add("normal_posterior_predictive",
        list(prior_mean = m0, prior_sd = s0, sigma = sigma, sample_mean = xbar, n = n, threshold = threshold),
        list(predictive_mean = mv[1], predictive_sd = sd, prob_above = pnorm(cc, mv[1], sd, lower.tail = FALSE),
             prob_below = pnorm(cc, mv[1], sd)))
  }

# --- Normal-inverse-gamma posterior; R's qt polished by Newton steps on pt, as for the special functions ---
polished_qt <- function(p, nu) {
  t <- qt(p, nu)
  for (i in 1:4) t <- t - ((1 - p) - pt(t, nu, lower.tail = FALSE)) / dt(t, nu)
  t
}
for (mu0 in c("0", "10")) for (k0 in c("0.01", "1", "50")) for (a0 in c("0.25", "0.5", "2", "30")) for (b0 in c("0.1", "4"))
  for (data in c("1", "1, -1", "9, 11, 12", "1.2, 0.8, 1.5, 0.9, 1.1, 0.95, 1.3")) for (level in c(NA, "0.9")) {
    m0 <- as.numeric(mu0); kk <- as.numeric(k0); aa <- as.numeric(a0); bb <- as.numeric(b0); x <- nums(data)
    n <- length(x); xbar <- mean(x); ss <- sum((x - xbar)^2)
    kn <- kk + n; an <- aa + n / 2; mun <- (kk * m0 + n * xbar) / kn
    bn <- bb + ss / 2 + kk * n * (xbar - m0)^2 / (2 * kn)
    scale <- sqrt(bn / (an * kn)); t <- polished_qt(0.5 * (1 + lvl(level)), 2 * an)
    add("normal_inverse_gamma_posterior", list(mu0 = mu0, kappa0 = k0, alpha0 = a0, beta0 = b0, data = data, level = level),
        list(mu_n = mun, kappa_n = kn, alpha_n = an, beta_n = bn, sigma2_mean = if (an > 1) bn / (an - 1) else NA,
             lower = mun - t * scale, upper = mun + t * scale),
        list(mu_n = max(abs(mun), scale), lower = max(abs(mun - t * scale), scale), upper = max(abs(mun + t * scale), scale)))
  }

# --- KL divergence between two normals ---
kl <- function(m1, s1, m2, s2) log(s2 / s1) + (s1^2 + (m1 - m2)^2) / (2 * s2^2) - 0.5
for (m1 in c("0", "2", "-1e3")) for (s1 in c("1e-3", "0.5", "1", "40")) for (m2 in c("0", "1", "1e3")) for (s2 in c("1", "2", "1e4")) {
  a <- as.numeric(c(m1, s1, m2, s2))
  add("kl_divergence_normal", list(mean1 = m1, sd1 = s1, mean2 = m2, sd2 = s2),
      list(kl_1_to_2 = kl(a[1], a[2], a[3], a[4]), kl_2_to_1 = kl(a[3], a[4], a[1], a[2])))
}

# --- Dirichlet-multinomial posterior and evidence ---
dirichlet_cases <- list(c("1, 1, 1", "10, 5, 3"), c("0.5, 0.5", "4, 3"), c("2, 2, 2, 2", "3, 0, 7, 1"),
                        c("1e-6, 1e-6, 1e-6", "0, 5, 0"), c("1000, 2000", "1000000, 3000000"),
                        c("0.3, 7, 1.5, 40, 2", "0, 0, 0, 0, 0"), c("1, 1", "0, 100000"),
                        c(paste(rep("0.2", 40), collapse = ", "), paste(0:39, collapse = ", ")))
for (dc in dirichlet_cases) {
  a <- nums(dc[1]); cnt <- nums(dc[2]); post <- a + cnt; tot <- sum(post)
  # The rest beside each entry as the sum of the others: tot - post cancels when one entry holds nearly all.
  rest <- sapply(seq_along(post), function(i) sum(post[-i]))
  add("dirichlet_multinomial_posterior", list(alpha = dc[1], counts = dc[2]),
      list(post_alpha = post, posterior_means = post / tot, posterior_variances = post * rest / (tot^2 * (tot + 1))))
  # L is a sum of log-gamma terms that cancel for large counts: measured against the terms' total size.
  N <- sum(cnt); A <- sum(a)
  terms <- c(lgamma(N + 1), -lgamma(cnt + 1), lgamma(A), -lgamma(A + N), lgamma(a + cnt), -lgamma(a))
  L <- sum(terms); size <- max(1, sum(abs(terms)))
  add("dirichlet_multinomial_evidence", list(alpha = dc[1], counts = dc[2]), list(probability = exp(L), log_probability = L),
      list(probability = exp(L) * size, log_probability = size))
}

text <- c("{", sprintf('  "generated_by": %s,', str_text(paste("tests/oracles/gen_gamma_normal_dirichlet_cases.R with", R.version.string))),
          sprintf('  "left_out": [%s],', paste(str_text(paste(left_out, "(a quantile below 1e-100)")), collapse = ", ")),
          '  "cases": [', paste(cases, collapse = ",\n"), "  ]", "}")
writeLines(text, out_path)
cat(length(cases), "cases,", length(left_out), "left out\n")
