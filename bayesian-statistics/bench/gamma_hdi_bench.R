#!/usr/bin/env Rscript
# Times the 95% highest-density interval of Gamma(5, rate 2) in R, beside BM_Solve/gamma_hdi of
# gamma_normal_dirichlet_bench.cpp: the same bisection on the lower limit (u = qgamma(pgamma(l) + level),
# until the log densities at l and u agree; at most 300 halvings) with R's compiled pgamma and qgamma, and
# R's optimize() on the interval's width u(l) - l. A solve runs the body twice (its self-check), so compare
# half the solve time with the per-interval figures here.
#
#     Rscript bayesian-statistics/bench/gamma_hdi_bench.R

hdi_bisection <- function(a, rate, level) {
  upper_end <- function(l) {
    p <- pgamma(l, a) + level
    if (p >= 1) Inf else qgamma(p, a)
  }
  gap <- function(l) {
    u <- upper_end(l)
    (if (is.finite(u)) dgamma(u, a, log = TRUE) else -Inf) - dgamma(l, a, log = TRUE)
  }
  lo <- 0
  hi <- qgamma(1 - level, a)
  for (i in 1:300) {
    mid <- 0.5 * (lo + hi)
    if (mid == lo || mid == hi) break
    if (gap(mid) > 0) lo <- mid else hi <- mid
  }
  l <- 0.5 * (lo + hi)
  c(l, upper_end(l)) / rate
}

hdi_optimize <- function(a, rate, level) {
  width <- function(l) qgamma(pgamma(l, a) + level, a) - l
  l <- optimize(width, c(0, qgamma(1 - level, a)), tol = 1e-12)$minimum
  c(l, qgamma(pgamma(l, a) + level, a)) / rate
}

time_per_call <- function(f, runs) {
  start <- proc.time()[["elapsed"]]
  for (i in seq_len(runs)) f(5, 2, 0.95)
  (proc.time()[["elapsed"]] - start) / runs * 1e6
}

runs <- 2000
cat(sprintf("bisection: %s  %.1f us per interval\n", paste(format(hdi_bisection(5, 2, 0.95), digits = 12), collapse = " "),
            time_per_call(hdi_bisection, runs)))
cat(sprintf("optimize:  %s  %.1f us per interval\n", paste(format(hdi_optimize(5, 2, 0.95), digits = 12), collapse = " "),
            time_per_call(hdi_optimize, runs)))
