#!/usr/bin/env Rscript
# Writes ../data/uncertainty_first_order_oracle.json: R's answers for the first-order uncertainty capabilities
# (weighted sums, products and quotients, powers, power laws, correlated linear combinations and the named
# functions) over a grid of ordinary and extreme inputs. The tests solve every case through the engine and
# compare.
#
# The references do not repeat our formulas: every uncertainty is the general law of propagation
# u_y^2 = g^T Sigma g, with the sensitivities g taken from R's symbolic derivatives (deriv, D) of the
# measurement function and Sigma the inputs' covariance matrix, multiplied out by R's matrix algebra.
#
# Each case holds the capability key, the request inputs as the texts a user types, and R's value of every
# output, printed with 17 significant digits; null where the output does not exist.
#
# Run once and check the output in (needs r-base-core):
#
#     Rscript bayesian-statistics/tests/oracles/gen_uncertainty_first_order_cases.R

out_path <- file.path(dirname(normalizePath(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE)))),
                      "..", "data", "uncertainty_first_order_oracle.json")

num_text <- function(x) {
  if (is.null(x) || is.na(x)) return("null")
  stopifnot(is.finite(x))
  sprintf("%.17g", x)
}
str_text <- function(s) paste0('"', s, '"')
obj_text <- function(l, f) paste0("{", paste(sprintf("%s: %s", str_text(names(l)), vapply(l, f, "")), collapse = ", "), "}")

cases <- character()
add <- function(key, inputs, expect) {
  cases <<- c(cases, sprintf('    {"key": %s, "inputs": %s, "expect": %s}', str_text(key), obj_text(inputs, str_text),
                             obj_text(expect, num_text)))
}
nums <- function(text) as.numeric(strsplit(text, ",")[[1]])
# sqrt(g^T Sigma g).
propagate <- function(g, Sigma) sqrt(max(0, drop(t(g) %*% Sigma %*% g)))
gradient_at <- function(expr, names, values) {
  env <- as.list(setNames(values, names))
  drop(attr(eval(deriv(expr, names), env), "gradient"))
}

# --- Weighted sums of independent inputs ---
sum_grid <- list(
  c("10, 4", "0.3, 0.4", "1, -1"), c("12.3, 4.5, 7.1", "0.2, 0.1, 0.3", NA), c("1e-8, 3e-8", "1e-10, 2e-10", "2, 0.5"),
  c("1e12, -2e12, 5e11", "1e9, 3e9, 2e8", "1, 1, 1"), c("-3.5", "0.25", "-4"), c("1, 2, 3, 4, 5", "0.1, 0, 0.3, 0, 0.5", "0.5, -1, 2, 1e-3, 7"))
for (g in sum_grid) {
  x <- nums(g[1]); u <- nums(g[2]); c <- if (is.na(g[3])) rep(1, length(x)) else nums(g[3])
  inputs <- list(values = g[1], uncertainties = g[2])
  if (!is.na(g[3])) inputs$coefficients <- g[3]
  add("uncertainty_sum", inputs, list(value = sum(c * x), uncertainty = propagate(c, diag(u^2, length(u)))))
}

# --- Products and quotients ---
product_sigma <- function(ua, ub, rho) matrix(c(ua^2, rho * ua * ub, rho * ua * ub, ub^2), 2)
for (a in c("12", "-0.37", "2.5e-7", "8e5")) for (b in c("4", "-1.5", "3e-6", "6.2e8")) for (rho in c("0", "0.3", "-0.7", "0.9")) {
  A <- as.numeric(a); B <- as.numeric(b); R <- as.numeric(rho)
  ua <- sprintf("%.3g", 0.02 * abs(A)); ub <- sprintf("%.3g", 0.05 * abs(B))
  S <- product_sigma(as.numeric(ua), as.numeric(ub), R)
  expect <- list(product = A * B, u_product = propagate(gradient_at(~a * b, c("a", "b"), c(A, B)), S),
                 quotient = A / B, u_quotient = propagate(gradient_at(~a / b, c("a", "b"), c(A, B)), S))
  if (rho == "0") add("uncertainty_product_quotient", list(a = a, ua = ua, b = b, ub = ub), expect)
  add("uncertainty_product_correlated", list(a = a, ua = ua, b = b, ub = ub, rho = rho), expect)
}

# --- Powers ---
for (x in c("3", "16", "-3", "0.0021", "7.5e4", "-0.5")) for (n in c("2", "0.5", "3", "-2", "1.75", "-0.3", "1", "12")) {
  X <- as.numeric(x); N <- as.numeric(n)
  if (X < 0 && N != trunc(N)) next
  ux <- sprintf("%.3g", 0.01 * abs(X))
  value <- X^N
  slope <- eval(D(quote(x^n), "x"), list(x = X, n = N))
  uncertainty <- abs(slope) * as.numeric(ux)
  add("uncertainty_power", list(x = x, ux = ux, exponent = n),
      list(value = value, uncertainty = uncertainty, relative_uncertainty = uncertainty / abs(value)))
}

# --- Power laws ---
power_law_grid <- list(
  c("0.5", "2, 3", "1, 2", "0.02, 0.06"), c("1", "10, 4", "2, -1", "0.1, 0.08"), c("-2", "4", "0.5", "0.2"),
  c("6.674e-11", "5.97e24, 7.35e22, 3.84e8", "1, 1, -2", "6e20, 7e19, 4e3"), c("3.14159", "0.25, 1.5", "2, 0.5", "0.001, 0.02"),
  c("1e5", "1e-3, 2e-3, 3e-3, 4e-3", "-1, 0.3, 2.5, -0.75", "1e-5, 2e-5, 0, 4e-5"))
for (g in power_law_grid) {
  k <- as.numeric(g[1]); x <- nums(g[2]); p <- nums(g[3]); u <- nums(g[4])
  names <- paste0("x", seq_along(x))
  expr <- parse(text = paste(c(sprintf("%.17g", k), sprintf("%s^%.17g", names, p)), collapse = " * "))[[1]]
  y <- eval(expr, as.list(setNames(x, names)))
  uy <- propagate(gradient_at(expr, names, x), diag(u^2, length(u)))
  add("uncertainty_power_law", list(coefficient = g[1], values = g[2], exponents = g[3], uncertainties = g[4]),
      list(value = y, uncertainty = uy, relative_uncertainty = uy / abs(y)))
}

# --- Correlated linear combinations ---
matrix_text <- function(R) paste0("[", paste(apply(R, 1, function(r) paste0("[", paste(r, collapse = ", "), "]")), collapse = ", "), "]")
linear_grid <- list(
  list("10, 20", "0.3, 0.4", matrix(c(1, 0.5, 0.5, 1), 2), "1, 1"),
  list("1, 2, 3", "0.1, 0.1, 0.1", matrix(c(1, 0, 0, 0, 1, -0.5, 0, -0.5, 1), 3), NA),
  list("5, -2, 7.5", "0.2, 0.05, 1.3", matrix(c(1, 0.2, -0.3, 0.2, 1, 0.4, -0.3, 0.4, 1), 3), "1, -2, 0.5"),
  list("1e6, 2e6", "1e3, 4e2", matrix(c(1, 0.95, 0.95, 1), 2), "1, -1"),
  list("3", "0.7", matrix(1, 1), "-2.5"),
  list("1, 2, 3, 4", "0.1, 0.2, 0.3, 0.4", matrix(c(1, 0.3, 0.1, 0, 0.3, 1, 0.2, 0.1, 0.1, 0.2, 1, 0.3, 0, 0.1, 0.3, 1), 4), "0.25, 0.25, 0.25, 0.25"))
for (g in linear_grid) {
  x <- nums(g[[1]]); u <- nums(g[[2]]); R <- g[[3]]; c <- if (is.na(g[[4]])) rep(1, length(x)) else nums(g[[4]])
  inputs <- list(values = g[[1]], uncertainties = g[[2]], correlation = matrix_text(R))
  if (!is.na(g[[4]])) inputs$coefficients <- g[[4]]
  add("uncertainty_linear_correlated", inputs,
      list(value = sum(c * x), uncertainty = propagate(c, diag(u, length(u)) %*% R %*% diag(u, length(u)))))
}

# --- Named functions ---
functions <- list(exp = quote(exp(x)), ln = quote(log(x)), log10 = quote(log10(x)), sqrt = quote(sqrt(x)),
                  sin = quote(sin(x)), cos = quote(cos(x)), tan = quote(tan(x)), reciprocal = quote(1 / x))
for (name in names(functions)) for (x in c("2.5", "0.5", "-1.2", "1e-4", "37", "-650", "1.5707")) {
  X <- as.numeric(x)
  if (name %in% c("ln", "log10", "sqrt") && X <= 0) next
  ux <- "0.01"
  f <- functions[[name]]
  add("uncertainty_function", list(x = x, ux = ux, `function` = name),
      list(value = eval(f, list(x = X)), uncertainty = abs(eval(D(f, "x"), list(x = X))) * as.numeric(ux)))
}

writeLines(c("{", sprintf('  "generated_by": "tests/oracles/gen_uncertainty_first_order_cases.R with %s",', R.version.string),
             '  "cases": [', paste(cases, collapse = ",\n"), "  ]", "}"), out_path)
cat(length(cases), "cases written to", out_path, "\n")
