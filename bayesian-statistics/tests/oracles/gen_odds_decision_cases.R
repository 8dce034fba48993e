#!/usr/bin/env Rscript
# Writes ../data/odds_decision_oracle.json: R's answers for the odds and likelihood-ratio capabilities, the
# payoff-table capabilities (expected values, Bayes action, EVPI, EVSI) and the decision criteria, break-even
# probability and treatment threshold, over a grid of ordinary and extreme inputs. The tests solve every case
# through the engine and compare.
#
# The references take other routes than our bodies where R has one: the logistic functions plogis and
# qlogis for odds and post-test probabilities, the diagnostic odds ratio as (se sp) / ((1 - se)(1 - sp)),
# matrix products for expected values and for every posterior of the preposterior analysis, EVPI and EVSI as
# differences of expectations (ours sum expected regrets and gains), the other action's line for the
# expected value at the break-even point, and the treatment threshold from the
# logarithms of the two losses. Tables and probabilities are drawn with a fixed seed and written with 6 significant
# digits, so that R and the engine read the same doubles; draws make ties between actions improbable, and
# the unit tests cover ties.
#
# Each case holds the capability key, the request inputs as the texts a user types, and R's value of every
# output, numbers printed with 17 significant digits. "scale" gives, for expected values, scores and values of
# information, the size against which a difference is measured: the largest payoff of the table, since
# their terms are of that size and may cancel.
#
# Run once and check the output in (needs r-base-core):
#
#     Rscript bayesian-statistics/tests/oracles/gen_odds_decision_cases.R

out_path <- file.path(dirname(normalizePath(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE)))),
                      "..", "data", "odds_decision_oracle.json")

num_text <- function(x) {
  if (is.character(x)) return(str_text(x))
  if (is.null(x) || (length(x) == 1 && is.na(x))) return("null")
  stopifnot(all(is.finite(x)))
  t <- sprintf("%.17g", x)
  if (length(x) == 1 && !inherits(x, "vec")) t else paste0("[", paste(t, collapse = ", "), "]")
}
# A list output, written as an array even when it has one element.
vec <- function(x) structure(x, class = "vec")
str_text <- function(s) paste0('"', gsub('"', '\\"', s, fixed = TRUE), '"')
obj_text <- function(l, f) {
  if (length(l) == 0) return("{}")
  paste0("{", paste(sprintf("%s: %s", str_text(names(l)), vapply(l, f, "")), collapse = ", "), "}")
}

cases <- character()
add <- function(key, inputs, expect, scale = list()) {
  cases <<- c(cases, sprintf('    {"key": %s, "inputs": %s, "expect": %s, "scale": %s}', str_text(key),
                             obj_text(inputs, str_text), obj_text(expect, num_text), obj_text(scale, num_text)))
}
g6 <- function(x) sprintf("%.6g", x)
matrix_text <- function(m) paste0("[", paste(apply(m, 1, function(r) paste0("[", paste(r, collapse = ", "), "]")), collapse = ", "), "]")
# A random probability vector of length n written with 4 decimals, the last entry making the sum 1.
probability_texts <- function(n) {
  w <- round(rgamma(n, 1.5) + 0.05, 3); w <- round(w / sum(w), 4)
  w[n] <- 1 - sum(w[-n])
  sprintf("%.4f", w)
}

# --- Odds and likelihood ratios ---
for (odds in c("0", "1e-300", "1e-9", "0.25", "1", "3", "1e9", "1e300")) {
  o <- as.numeric(odds)
  add("odds_to_probability", list(odds = odds),
      if (o == 0) list(probability = 0, complement = 1) else list(probability = plogis(log(o)), complement = plogis(-log(o))))
}
for (probability in c("1e-300", "1e-12", "0.2", "0.5", "0.75", "0.999999", "0.999999999999")) {
  p <- as.numeric(probability)
  add("probability_to_odds", list(probability = probability),
      list(odds = p / (1 - p), odds_against = (1 - p) / p, log_odds = qlogis(p)))
}
for (prior in c("1e-6", "0.1", "0.2", "0.5", "0.9", "0.999999")) for (ratio in c("0", "1e-6", "0.2", "1", "6", "1e6")) {
  p <- as.numeric(prior); lr <- as.numeric(ratio)
  add("posterior_from_likelihood_ratio", list(prior = prior, likelihood_ratio = ratio),
      list(posterior = if (lr == 0) 0 else plogis(qlogis(p) + log(lr)), prior_odds = exp(qlogis(p)),
           posterior_odds = exp(qlogis(p)) * lr))
}
for (sensitivity in c("0", "0.5", "0.9", "0.95", "0.999999")) for (specificity in c("1e-6", "0.2", "0.8", "0.9", "0.999999")) {
  se <- as.numeric(sensitivity); sp <- as.numeric(specificity)
  add("likelihood_ratios", list(sensitivity = sensitivity, specificity = specificity),
      list(lr_positive = se / (1 - sp), lr_negative = (1 - se) / sp, diagnostic_odds_ratio = (se * sp) / ((1 - se) * (1 - sp))))
}

# --- Payoff tables and the value of information ---
set.seed(20240611)
for (shape in list(c(2, 2), c(3, 2), c(2, 3), c(4, 3), c(3, 5), c(1, 4), c(6, 6))) {
  for (magnitude in c(1, 100, 1e6)) {
    U_text <- matrix(g6(rnorm(prod(shape), 0, magnitude)), shape[1], shape[2])
    U <- matrix(as.numeric(U_text), shape[1], shape[2])
    p_text <- probability_texts(shape[2]); p <- as.numeric(p_text)
    inputs <- list(payoffs = matrix_text(U_text), probabilities = paste(p_text, collapse = ", "))
    ev <- as.vector(U %*% p); b <- which.max(ev); size <- max(abs(U))
    add("expected_value_decision", inputs, list(expected_values = vec(ev), best_action = b, best_expected_value = ev[b]),
        list(expected_values = size, best_expected_value = size))
    l <- which.min(ev)
    add("bayes_action_minimum_expected_loss", list(losses = inputs$payoffs, probabilities = inputs$probabilities),
        list(expected_losses = vec(ev), bayes_action = l, bayes_risk = ev[l]), list(expected_losses = size, bayes_risk = size))
    with_perfect <- sum(apply(U, 2, max) * p)
    add("expected_value_of_perfect_information", inputs,
        list(evpi = with_perfect - ev[b], ev_with_perfect_information = with_perfect, best_expected_value = ev[b]),
        list(evpi = size, ev_with_perfect_information = size, best_expected_value = size))
    for (signals in c(2, 3)) {
      L_text <- sapply(seq_len(shape[2]), function(s) probability_texts(signals))
      L <- matrix(as.numeric(L_text), signals, shape[2])
      joint <- sweep(L, 2, p, `*`); P <- rowSums(joint)
      best <- integer(signals); with_terms <- numeric(signals)
      for (z in seq_len(signals)) {
        if (P[z] <= 0) next
        evz <- as.vector(U %*% (joint[z, ] / P[z])); best[z] <- which.max(evz); with_terms[z] <- P[z] * max(evz)
      }
      add("expected_value_of_sample_information",
          list(payoffs = inputs$payoffs, priors = inputs$probabilities, likelihoods = matrix_text(L_text)),
          list(evsi = sum(with_terms) - ev[b], ev_with_information = sum(with_terms), ev_without_information = ev[b],
               signal_probabilities = vec(P), best_action_per_signal = vec(best)),
          list(evsi = size, ev_with_information = size, ev_without_information = size))
    }
  }
}

# --- Decision criteria, break-even probability, treatment threshold ---
for (shape in list(c(1, 1), c(2, 2), c(3, 2), c(2, 5), c(5, 3), c(8, 8))) {
  for (magnitude in c(1, 1e4)) {
    U_text <- matrix(g6(rnorm(prod(shape), 0, magnitude)), shape[1], shape[2])
    U <- matrix(as.numeric(U_text), shape[1], shape[2])
    lows <- apply(U, 1, min); highs <- apply(U, 1, max)
    regret <- apply(-sweep(U, 2, apply(U, 2, max)), 1, max)
    pick <- function(scores) list(scores = vec(scores), best_action = which.max(scores), criterion_value = max(scores))
    size <- list(scores = max(abs(U)), criterion_value = max(abs(U)))
    payoffs <- matrix_text(U_text)
    add("decision_criteria_under_uncertainty", list(payoffs = payoffs, criterion = "maximin"), pick(lows), size)
    add("decision_criteria_under_uncertainty", list(payoffs = payoffs, criterion = "maximax"), pick(highs), size)
    add("decision_criteria_under_uncertainty", list(payoffs = payoffs, criterion = "laplace"), pick(rowMeans(U)), size)
    add("decision_criteria_under_uncertainty", list(payoffs = payoffs, criterion = "minimax regret"),
        list(scores = vec(regret), best_action = which.min(regret), criterion_value = min(regret)), size)
    for (optimism in c("0.25", "0.7")) {
      a <- as.numeric(optimism)
      add("decision_criteria_under_uncertainty", list(payoffs = payoffs, criterion = "hurwicz", optimism = optimism),
          pick(a * highs + (1 - a) * lows), size)
    }
  }
}
crossings <- 0
while (crossings < 24) {
  U_text <- matrix(g6(rnorm(4, 0, 10^sample(0:6, 1))), 2, 2)
  U <- matrix(as.numeric(U_text), 2, 2)
  # The probability at which the two expected-value lines meet, solved as a linear equation.
  p <- solve(matrix((U[1, 1] - U[1, 2]) - (U[2, 1] - U[2, 2])), U[2, 2] - U[1, 2])[1]
  if (!(p > 0 && p < 1)) next
  crossings <- crossings + 1
  add("break_even_probability", list(payoffs = matrix_text(U_text)),
      list(break_even = p, preferred_above = if (U[1, 1] > U[2, 1]) 1 else 2,
           expected_value_at_break_even = sum(c(p, 1 - p) * U[2, ])),
      list(expected_value_at_break_even = max(abs(U))))
}
# The threshold fp / (fp + fn) = 1 / (1 + exp(r)) with r = log fn - log fp, as exp(-softplus(r)): neither a sum
# of the losses nor their ratio can overflow.
softplus <- function(r) max(r, 0) + log1p(exp(-abs(r)))
for (fp in c("0.5", "1", "20", "1e300", "1e308")) for (fn in c("1e-6", "9", "80", "1e308")) for (probability in c(NA, "0", "0.05", "0.5", "1")) {
  t <- exp(-softplus(log(as.numeric(fn)) - log(as.numeric(fp))))
  decision <- if (is.na(probability)) NA else {
    q <- as.numeric(probability); if (t < q) "treat" else if (q < t) "do not treat" else "indifferent"
  }
  inputs <- list(loss_fp = fp, loss_fn = fn)
  if (!is.na(probability)) inputs$probability <- probability
  add("treatment_threshold", inputs, list(threshold = t, decision = decision))
}

text <- c("{", sprintf('  "generated_by": %s,', str_text(paste("tests/oracles/gen_odds_decision_cases.R with", R.version.string))),
          '  "cases": [', paste(cases, collapse = ",\n"), "  ]", "}")
writeLines(text, out_path)
cat(length(cases), "cases\n")
