// A result asked by one of its everyday names (the "words" of an output in the model data), and the results those
// names must not be taken for.
#include <gtest/gtest.h>

#include <string>

#include "ask_result_case.hpp"
#include "ask_support.hpp"

namespace {

using ask_support::ask;
using ask_support::text_of;
using qv::json::Value;

using ask_result_case::Case;
using ask_result_case::expect_read;

TEST(AskEverydayResultNames, NameTheirResult) {
  const Case cases[] = {
      // How many times likelier the data are under one hypothesis than the other is the Bayes factor, not how
      // likely the hypothesis is.
      {"Null: the coin is fair. We flipped it 100 times and got 41 heads. With a uniform prior under the "
       "alternative, how many times more likely are these flips if the coin is biased?",
       "bayes_factor_point_null_binomial", "bf10"},
      {"Null: the coin is fair. We flipped it 100 times and got 41 heads. With a uniform prior under the "
       "alternative, how many times more likely are these flips under the null?",
       "bayes_factor_point_null_binomial", "bf01"},
      // "I want the …" asks for what it names, as "I need the …" does.
      {"Three suppliers, profit in $k if demand is low / normal / high: S1 40, 55, 90; S2 50, 52, 70; S3 35, 60, "
       "95. We can't put numbers on how likely each demand level is, so I want the minimax regret pick.",
       "decision_criteria_under_uncertainty", "best_action"},
      {"profit for three crops under dry / average / wet years: wheat 20, 35, 40; maize 5, 40, 60; beans 25, 28, 30. "
       "We don't know the probabilites. I want the crop maximin picks",
       "decision_criteria_under_uncertainty", "best_action"},
      // A misspelt plural is still a plural: probabilities said to be unknown.
      {"profit for three crops under dry / average / wet years: wheat 20, 35, 40; maize 5, 40, 60; beans 25, 28, 30. "
       "no clue on the probabilites so i want the maximin crop",
       "decision_criteria_under_uncertainty", "best_action"},
      // A sure amount worth the same as the gamble is its certainty equivalent.
      {"Our harvest brings in $80,000 with a 70% chance or $20,000 with a 30% chance. Using log utility, what sure "
       "income level is worth the same as that gamble?",
       "certainty_equivalent_log_utility", "certainty_equivalent"},
      // What a test is worth to us before we decide is the value of its information.
      {"We're weighing whether to sign a supplier: signing earns $40,000 if they deliver and loses $90,000 if they "
       "fold, passing is $0 either way. About 80% of such suppliers deliver. A credit check comes back clean for 95% "
       "of suppliers who deliver and 40% of those who fold, flagged otherwise. What's the check worth to us before "
       "we decide?",
       "expected_value_of_sample_information", "evsi"},
      // A variable named in words by the story ("rainfall x1", "x2 is the ambient temperature") is asked of by that
      // name; what it gives on its own is its first-order index.
      {"The yield model is y = 4 x1 + 1 x2 + 0.2 x1 x2, where rainfall x1 is normal with mean 5 and sd 1 and "
       "fertiliser dose x2 is normal with mean 3 and sd 0.5, independent. What share of the variance in y comes from "
       "rainfall on its own?",
       "sobol_indices_interaction_model", "S1"},
      {"Our sensor output follows y = 2 x1 + 0.5 x2 + 0.1 x1 x2. Here x1 is the supply voltage, normal with mean 5 "
       "and sd 0.1, and x2 is the ambient temperature, normal with mean 20 and sd 2, independent. How much of the "
       "output variance is down to the ambient temperature alone?",
       "sobol_indices_interaction_model", "S2"},
      // Without an article, a name that a bracket closes.
      {"Our cost model is y = 3·x1 + 2·x2 + 0.5·x1·x2. Here x1 is labour hours (normal, mean 10, sd 2) and x2 is a "
       "material index (normal, mean 4, sd 1), independent. What share of the cost variance comes from labour hours "
       "on its own?",
       "sobol_indices_interaction_model", "S1"},
      // The rate's unit of time ("the weekly rate") and a short span of time ("next yr") name no result of their own.
      {"gamma(2,1) prior on the number of outages per week, then we saw 2, 0, 1, 3. whats the most likely value of "
       "the weekly rate (the peak of the posterior)?",
       "map_gamma_poisson", "map"},
      {"our club has won the derby 7 yrs out of 7. laplace: chance we win it next yr?", "rule_of_succession", "p_next"},
      // A capability's kind by its short form ("QMC").
      {"Need a QMC sample: the Halton point at index 5 in 2 dimensions.", "halton_point", "point"},
      // How to weight each item now is each item's posterior probability.
      {"Three suppliers could have shipped the bad batch: A (prior 0.6), B (0.3) and C (0.1). A bad batch like this "
       "turns up with probability 0.05 if it's A, 0.2 if it's B and 0.4 if it's C. How should we now weight each "
       "supplier?",
       "discrete_bayes_posterior", "posterior"},
      // How far a sure amount falls below the average outcome is the risk premium, though the sure amount is named.
      {"Next year's bonus pool could be 20,000, 35,000 or 60,000 with probabilities 0.3, 0.5 and 0.2. With log "
       "utility, how much less than the average outcome would a guaranteed amount need to be for me to be "
       "indifferent?",
       "certainty_equivalent_log_utility", "risk_premium"},
      // "Standard uncertainty" names the uncertainty, though the word after it ("combined") names the value alone.
      {"Two shifts produce 120 ± 6 and 95 ± 5 units, and I put the correlation between them at 0.4. What's the "
       "standard uncertainty on their combined total?",
       "uncertainty_linear_correlated", "uncertainty"},
      // The share of everyone a test flags positive is the share of positives.
      {"About 12% of returns we audit are padded. The checklist catches 75% of the padded ones and correctly passes "
       "90% of the honest ones. Out of all returns, what share should we expect to come back flagged positive?",
       "diagnostic_test_predictive_values", "p_positive"},
      // The chance for one picked at random from the whole is the overall probability.
      {"Our fleet is 50% vans, 30% trucks and 20% cars. The chance a vehicle breaks down this year is 12%, 6% and 9% "
       "respectively. What's the breakdown probability for a vehicle picked at random from the whole fleet?",
       "total_probability", "p_b"},
      // The average of a lognormal quantity on its own scale is its exact mean.
      {"The log of daily rainfall is normal with mean 1.1 and sd 0.5. What's the average rainfall on the original "
       "scale?",
       "lognormal_propagation", "exact_mean"},
      // How many draws' worth of information weighted draws hold is their effective sample size.
      {"Outbreak sizes 2.1, 0.5, 3.3 and 1.2; target density 0.30, 0.10, 0.25 and 0.20; sampling density 0.25, 0.25, "
       "0.25 and 0.25. Roughly how many draws' worth of information do I have after weighting?",
       "importance_sampling_estimate", "effective_sample_size"},
      // The lowest value still plausible is an interval's lower limit.
      {"Prior Gamma(4, 1) on calls per hour; this morning's hourly counts were 5, 3, 6 and 4. Using a central 95% "
       "band, what's the lowest hourly rate that's still plausible?",
       "gamma_poisson_credible_interval", "lower"},
      // Knowledge is information: its worth is the value of perfect information.
      {"Selling now pays 50 if prices hold and -120 if they fall; waiting pays 30 and 20. Prices hold with "
       "probability 0.8. How much is perfect knowledge of the market worth?",
       "expected_value_of_perfect_information", "evpi"},
      // What a person expects the story's quantity to be is the result that is its mean, one per item for each.
      {"My prior on the late-delivery rate is Beta(2, 38) and this week 9 of 120 parcels came late. What should I "
       "expect the late-delivery rate to be now?",
       "beta_binomial_posterior", "posterior_mean"},
      {"Dirichlet(1, 1, 1) prior on the three flavours, and we sold 50 vanilla, 30 chocolate and 20 strawberry. What "
       "share should we expect for each flavour?",
       "dirichlet_multinomial_posterior", "posterior_means"},
      {"What is the logit of the probability 0.8?", "probability_to_odds", "log_odds"},
      {"Probability 0.25: logit?", "probability_to_odds", "log_odds"},
      {"Convert a probability of 0.4 to its logit.", "probability_to_odds", "log_odds"},
      {"Gauss-Hermite rule with 6 points: what are the abscissas?", "gauss_hermite_rule", "nodes"},
      {"Gauss-Hermite rule with 6 points: what are the quadrature weights?", "gauss_hermite_rule", "weights"},
      {"I want a beta prior with mean 0.3 and standard deviation 0.1. What is its alpha parameter?",
       "beta_prior_from_mean_sd", "alpha"},
      {"A beta distribution with mean 0.6 and sd 0.15: what is the beta parameter?", "beta_prior_from_mean_sd",
       "beta"},
      {"Matching a beta prior to mean 0.2 and standard deviation 0.05, what prior sample size does it carry?",
       "beta_prior_from_mean_sd", "prior_sample_size"},
      {"My beta prior on the cure rate (mean 0.6, sd 0.1): worth how many patients?", "beta_prior_from_mean_sd",
       "prior_sample_size"},
      {"Four demand models, log evidences -52.1, -50.3, -51.8 and -55.0. Probability of the winner?",
       "posterior_model_probabilities", "best_probability"},
      {"a = 6 with u(a) = 0.3 and b = 4 with u(b) = 0.2, independent: uncertainty of the quotient a/b?",
       "uncertainty_product_quotient", "u_quotient"},
      {"Readings 5.2, 5.5 and 5.1 with uncertainties 0.1, 0.2 and 0.15, pooled by inverse-variance weighting: "
       "chi-squared?",
       "inverse_variance_weighted_mean", "chi_square"},
      {"Readings 5.2, 5.5 and 5.1 with uncertainties 0.1, 0.2 and 0.15, pooled by inverse-variance weighting: "
       "weighted mean?",
       "inverse_variance_weighted_mean", "weighted_mean"},
      // A longer name with words of the question between its words names its result more fully than a shorter one
      // said whole; the values' own plural does not.
      {"Four runs gave 2.31, 2.35, 2.28 and 2.33 with standard uncertainties 0.02, 0.04, 0.03 and 0.05. What is the "
       "uncertainty of the inverse variance weighted mean?",
       "inverse_variance_weighted_mean", "uncertainty"},
      {"Pool 2.31 ± 0.02, 2.35 ± 0.04 and 2.28 ± 0.03 (standard uncertainties) into an inverse-variance weighted mean.",
       "inverse_variance_weighted_mean", "weighted_mean"},
      {"Losses: treating a healthy patient costs 1, missing a case costs 4. What is the treatment threshold?",
       "treatment_threshold", "threshold"},
      {"Ishigami function with a = 7 and b = 0.1: what is the output variance?",
       "sobol_indices_ishigami", "variance"},
      {"Prior probability of H1 0.3 and a Bayes factor of 4: what is the posterior probability of the null?",
       "posterior_from_bayes_factor", "posterior_h0"},
      // The hypothesis said to be true is the one whose probability is asked.
      {"Prior probability of H1 0.4 and BF10 = 2: what is the probability that the null hypothesis is true?",
       "posterior_from_bayes_factor", "posterior_h0"},
      {"With a Bayes factor of 6 for H1 over H0 and a prior of 0.5 for H1, how likely is it that H0 holds?",
       "posterior_from_bayes_factor", "posterior_h0"},
      {"Bayes factor 3, prior probability of H1 0.25: chance that the alternative is correct?",
       "posterior_from_bayes_factor", "posterior"},
      // The opposite of one hypothesis is the other.
      {"Prior probability of H1 0.3 and a Bayes factor of 2: how likely is it that the opposite of the null is true?",
       "posterior_from_bayes_factor", "posterior"},
      {"With a prior probability of 0.3 for H1 and a Bayes factor of 0.5, how likely is it that the opposite of H1 "
       "holds?",
       "posterior_from_bayes_factor", "posterior_h0"},
      // "The opposite" said to be true is the complement of what the odds favour.
      {"Odds of 4 in favour of the treatment working: how likely is it that the opposite is true?",
       "odds_to_probability", "complement"},
      {"Three urns are picked with prior chances 50%, 30% and 20%, and hold 20%, 50% and 70% white marbles. A white "
       "marble comes out. What is the posterior probability of the most probable urn?",
       "discrete_bayes_posterior", "map_probability"},
      {"Log evidences -52.1, -49.8 and -50.3: what is the winning model?",
       "posterior_model_probabilities", "best_model"},
      // A value of every model asked of the chosen one is that one's value, in notation or in words.
      {"Three pricing models: ln p(y | M1) = -52.1, ln p(y | M2) = -49.8, ln p(y | M3) = -50.3. P(M | y) of the winning "
       "model?",
       "posterior_model_probabilities", "best_probability"},
      {"Two churn models with log marginal likelihoods -812.4 and -815.0 and prior weights 0.4 and 0.6. How much "
       "posterior weight lands on the winner?",
       "posterior_model_probabilities", "best_probability"},
      // A slip in an everyday name is mended to it as to the words of the model's texts.
      {"Sensitivity 0.8, specificity 0.95 and prevalence 10%: what is the false discovry rate?",
       "diagnostic_test_predictive_values", "false_discovery_rate"},
      {"Gauss-Hermite rule with 5 points: what are the absissas?", "gauss_hermite_rule", "nodes"},
      {"Three independent lengths 12.1, 8.4 and 3.3 cm with uncertainties 0.05, 0.04 and 0.02 cm are laid end to "
       "end. What is the uncertainty of the total?",
       "uncertainty_sum", "uncertainty"},
      {"Readings 4.1 and 6.3 with standard uncertainties 0.2 and 0.3, correlation matrix [[1, 0.4], [0.4, 1]]: "
       "standard uncertainty of their sum?",
       "uncertainty_linear_correlated", "uncertainty"},
      {"y = 1.5 x1 - 2 x2 + 0.5 x1 x2 with x1 of mean 1 and sd 0.2 and x2 of mean 2 and sd 0.5: what is the "
       "interaction Sobol index?",
       "sobol_indices_interaction_model", "S12"},
      {"How many simulation runs do I need for a margin of 0.05 if one run has a standard deviation of 1.2?",
       "monte_carlo_sample_size", "draws"},
      // "sd" for a result the capability calls a standard deviation.
      {"Morris screening with step 0.2 and runs [1, 2, 4] and [2, 2.5, 3]: sd of the elementary effects?",
       "morris_elementary_effects", "sigma"},
      // A result asked as it stands after the data is the twin named so ("posterior odds", not "prior odds").
      {"Prior chance of a leak 0.25; the pressure-drop alarm has a likelihood ratio of 6. Odds of a leak afterwards?",
       "posterior_from_likelihood_ratio", "posterior_odds"},
      // An everyday name with the quantity said in place of "value" ("most probable germination rate"), in a question
      // that speaks of nothing still to come.
      {"A Beta(3, 3) prior on the germination rate, and 14 of 20 seeds sprouted. What's the single most probable "
       "germination rate now?",
       "map_beta_binomial", "map"},
      // A dividing sign between two letters, with no name set equal to it, writes a quotient.
      {"Trip fuel economy: d = 530 ± 3 km, V = 41.0 ± 0.5 L, independent. u(d/V) = ?",
       "uncertainty_product_quotient", "u_quotient"},
      // Short forms: "rel." for relative, a hatted sigma for the estimated standard deviation, which a result named
      // before it in the sentence ("centred at the mode") does not outweigh.
      {"rel. uncertainty of r^3 with r = 2.50 cm and u(r) = 0.01 cm", "uncertainty_power", "relative_uncertainty"},
      {"Defect rate θ | y ~ Beta(12, 188). Normal approximation centred at the mode: σ̂ = ?",
       "laplace_approximation_beta", "laplace_sd"},
      // What the asked thing is needed for says nothing of which result it is.
      {"Simulation runs required for a margin of 0.2 when one run has sd 1.5?", "monte_carlo_sample_size", "draws"},
      {"Ishigami function with a = 5 and b = 0.2 - what is the varaince of the output?", "sobol_indices_ishigami",
       "variance"},
      {"G-function with a = [0, 1, 4.5]: total variance of the output?", "sobol_indices_g_function", "variance"},
      {"Ishigami function, a = 7, b = 0.1: Var f?", "sobol_indices_ishigami", "variance"},
      {"Sobol linear model, coefficients [1, 2], sds [1, 1]: var y?", "sobol_indices_linear_model", "variance"},
      {"x = 1.2 rad with u = 0.02: how uncertain is the sine of x?", "uncertainty_function", "uncertainty"},
      {"Uncertainty of the product for independent inputs a = 2.4 (u 0.05) and b = 3.1 (u 0.1)?",
       "uncertainty_product_quotient", "u_product"},
      // A result that "how uncertain" asks about is what the uncertainty is of, not the asked result.
      {"Independent a = 7 (u 0.3) and b = 2 (u 0.1): how uncertain is the product a*b?", "uncertainty_product_quotient",
       "u_product"},
      {"How uncertain is the quotient a/b when a = 9 (u 0.2) and b = 3 (u 0.1) are independent?",
       "uncertainty_product_quotient", "u_quotient"},
      // … and one that names nothing but by a filler ("the total") asks for the uncertainty alone.
      {"The project budget is labour plus materials. Labour is estimated at $52,000 with a standard uncertainty of "
       "$3,000, and materials at $18,000 with a standard uncertainty of $1,500. Both depend on the schedule, so we put "
       "their correlation at 0.4. How uncertain is the total?",
       "uncertainty_linear_correlated", "uncertainty"},
      // An uncertainty is a standard one: "standard" tells no input's uncertainty from the asked result's.
      {"a = 4.0 with standard uncertainty 0.1, b = 2.5 with standard uncertainty 0.05, correlation 0.5. What is the "
       "standard uncertainty of a/b?",
       "uncertainty_product_correlated", "u_quotient"},
      {"x = 2.5 with a standard uncertainty of 0.1. What's the standard uncertainty of ln(x)?", "uncertainty_function",
       "uncertainty"},
      // A symbol asked with "≈ ?", a Greek letter for the one result holding its parameter, and a letter the
      // question gave to a result by writing it after the result's name.
      {"Gaussian approximation of Beta(20, 10) centred at its mode: σ ≈ ?", "laplace_approximation_beta",
       "laplace_sd"},
      {"X ∈ {−20000, 10000, 50000} w.p. (0.25, 0.5, 0.25); u(x) = 1 − exp(−x/R), R = 40000. Sure amount c with "
       "u(c) = E[u(X)], c = ?",
       "certainty_equivalent_exponential_utility", "certainty_equivalent"},
      {"Odds in favour of A are 1:4. P(¬A) = ?", "odds_to_probability", "complement"},
      // "Cov(x) = …" states the inputs' covariance; y1 and y2 are the parts of the capability's y.
      {"y = A x with A = [[1, 1], [1, −1]], Cov(x) = [[4, 1], [1, 9]]. u(y1), u(y2) = ?",
       "covariance_propagation_linear", "uncertainties"},
      {"y = A x with A = [[1, 1], [1, -1]] and Σ_x = [[4, 1], [1, 9]]. Standard uncertainties of y1, y2?",
       "covariance_propagation_linear", "uncertainties"},
      // A name the question gives to a quotient or a product is that result where it is asked again.
      {"Density = mass / volume: mass 45.2 g with standard uncertainty 0.1 g, volume 16.8 mL with standard "
       "uncertainty 0.2 mL, measured independently. Uncertainty of the density?",
       "uncertainty_product_quotient", "u_quotient"},
      {"R = V/I with I = 0.50 ± 0.01 A and V = 12.0 ± 0.1 V, independent. u(R)?", "uncertainty_product_quotient",
       "u_quotient"},
      // A quantity made by division, named without its formula, is the quotient's.
      {"paint sample: mass 12.6 g +- 0.1 g, volume 9.2 cm3 +- 0.2 cm3, independent. uncertainty of the density?",
       "uncertainty_product_quotient", "u_quotient"},
      {"a force of 250 +- 3 N on a piston of 0.0125 +- 0.0002 m2, independant. uncertanty of the pressure?",
       "uncertainty_product_quotient", "u_quotient"},
      {"Area = length × width: 3.2 ± 0.02 m by 1.5 ± 0.01 m, independent standard uncertainties. u(area)?",
       "uncertainty_product_quotient", "u_product"},
      // A call on a few words is that quantity of them, as a call on one word is.
      {"Profit margin = profit / sales. Profit 3.1 ± 0.2, sales 20.5 ± 0.4 (in $m), independent. u(profit margin)?",
       "uncertainty_product_quotient", "u_quotient"},
      // A letter of another result's meaning ("A Sigma A^T") does not say the words its short form stands for.
      {"Two scores y1 = x1 + x2 and y2 = x1 − x2 from two subtests with covariance matrix Σ = [[9, 2], [2, 4]]. "
       "Standard deviations of y1 and y2?",
       "covariance_propagation_linear", "uncertainties"},
      // A symbol with its number written after a bar, closing the question, names its result.
      {"y = 1.5·x1 + 2·x2 + 0.4·x1·x2, x1 ~ N(0, 1²), x2 ~ N(1, 0.5²), independent. First-order index S_2?",
       "sobol_indices_interaction_model", "S2"},
      // "u(y)" writes the uncertainty's own symbol u_y, though "y" alone names the value.
      {"y = x1 − x2, x = [10.2, 5.1], u = [0.3, 0.2], r12 = 0.5. u(y)?", "uncertainty_linear_correlated",
       "uncertainty"},
      // A name's words stand together: "uncertainties … values … Value of the sum" is the value.
      {"Correlation matrix [[1, 0.3], [0.3, 1]], uncertainties 0.2 and 0.4, values 3 and 5. Value of the sum?",
       "uncertainty_linear_correlated", "value"},
      // The way a value is come by says which result it is.
      {"X has mean 10 and sd 1, Y has mean 5 and sd 2, independent normals multiplied together. What does the "
       "first-order formula give?",
       "product_of_normals_exact_moments", "first_order_sd"},
      {"X has mean 10 and sd 1, Y has mean 5 and sd 2, independent normals. What standard deviation of XY does the "
       "first-order formula give?",
       "product_of_normals_exact_moments", "first_order_sd"},
      // What "rather than" sets aside is the capability's other result.
      {"X is normal with mean 0.5 and sd 0.2. We approximated exp(X) to first order rather than with the exact "
       "moments. What standard deviation does that first-order approach give?",
       "lognormal_propagation", "first_order_sd"},
      {"Using exact moments rather than the first-order formula, what is the standard deviation of the product for "
       "mean_x = 3, sd_x = 0.2, mean_y = 5, sd_y = 0.4?",
       "product_of_normals_exact_moments", "exact_sd"},
      // The question's own name for the product it asks about.
      {"Power is the product of a current and a voltage, independent normals: the current has mean 2.0 A and sd "
       "0.1 A, the voltage has mean 12 V and sd 0.5 V. What is the mean power?",
       "product_of_normals_exact_moments", "exact_mean"},
      {"The area is the product of a length and a width, independent normals: the length has mean 4 m and sd 0.1 m, "
       "the width has mean 2 m and sd 0.2 m. What is the exact area sd?",
       "product_of_normals_exact_moments", "exact_sd"},
      {"Revenue is the product of price and quantity, independent normals: price has mean 10 and sd 1, quantity has "
       "mean 200 and sd 20. What is the exact standard deviation of revenue?",
       "product_of_normals_exact_moments", "exact_sd"},
      // "total" said of a whole the question makes by a product.
      {"Total fuel burned = flight hours x litres per hour. Hours are normal with mean 6 and SD 0.5, litres per hour "
       "normal with mean 900 and SD 40, independent. What's the exact SD of the total fuel?",
       "product_of_normals_exact_moments", "exact_sd"},
      {"Staff hours are normal with mean 120 and sd 10, and the hourly wage is normal with mean 25 and sd 2, "
       "independent. The total payroll is hours times wage. What is the exact standard deviation of total payroll?",
       "product_of_normals_exact_moments", "exact_sd"},
      {"Weight = 2 × boxes + 0.5 × bags. Boxes have a standard deviation of 3 and bags a standard deviation of 8, "
       "independently. What share of the variance of weight does each input explain?",
       "sobol_indices_linear_model", "first_order"},
      // Tied between ways, the main result's way is meant when the question names none.
      {"X is normal with mean 0.3 and sd 0.5. What is the mean of exp(X)?", "lognormal_propagation", "exact_mean"},
      // A short form that is a result's whole symbol, though that result's meaning writes a formula.
      {"x is normal with mean 1.5 and sd 0.2. What is the sd of 2 - x + 3x^2?", "polynomial_of_normal_moments", "sd"},
      {"sd of 1 + 2x^3, x normal with mean 0.5 and sd 0.1", "polynomial_of_normal_moments", "sd"},
      // "one" standing for a thing names nothing.
      {"The pump started 14 times in 14 tries. By Laplace's rule of succession, how likely is it that the next one "
       "starts?",
       "rule_of_succession", "p_next"},
      // A long name with a few words of the story between its words.
      {"Opening a second store earns 300 if demand is strong and loses 120 if it is weak; waiting earns 0 either "
       "way. Strong demand has a 40% chance. How much should we pay for a perfect demand forecast?",
       "expected_value_of_perfect_information", "evpi"},
      {"Our fleet is 70% diesel and 30% electric, with breakdown rates of 4% and 1.5%. What's the blended breakdown "
       "rate?",
       "total_probability", "p_b"},
      {"A rapid test is 80% sensitive and 97% specific, and 4% of those tested are infected. What fraction of "
       "all tests will come back positive?",
       "diagnostic_test_predictive_values", "p_positive"},
      // A name "A of the B" said as the compound "B A".
      {"weighted mean uncertainty for readings 4.1, 4.4, 4.2 with u 0.1, 0.2, 0.1", "inverse_variance_weighted_mean",
       "uncertainty"},
      // One word of the main result's everyday name that no other result says.
      {"simulation runs needed: one run has sd 12, half width 0.5 at 95%", "monte_carlo_sample_size", "draws"},
      {"Three shifts make 40%, 35% and 25% of the bottles, with leak rates of 1%, 3% and 2%. What is the overall "
       "share of leaking bottles?",
       "total_probability", "p_b"},
      // "max" is short for "maximum".
      {"Payoffs [[3, 7, 1], [6, 2, 4]] with one row per action, minimax regret: what is the max regret of each "
       "action?",
       "decision_criteria_under_uncertainty", "scores"},
      // A share of the output's variance is each input's index; a capability of sums, with no value to add and
      // no such result, reads another question.
      {"For y = 2 x1 + 3 x2 with independent inputs of standard deviations 0.5 and 1, what fraction of the output "
       "variance comes from each input?",
       "sobol_indices_linear_model", "first_order"},
  };
  for (const Case& c : cases) expect_read(c);
}

// Names that sound alike but belong to another result never answer with it.
TEST(AskEverydayResultNames, DoNotAnswerWithANeighbouringResult) {
  const Case cases[] = {
      // What things are expected to do ("what fraction we expect to survive") is no value expected of the story's
      // quantity, here of a survival curve no capability gives.
      {"We tracked 30 fans from install until failure or until we pulled them, and some are still running. I need a "
       "Kaplan-Meier survival curve so I can tell the team what fraction we expect to survive to year two.",
       "", ""},
      // A result of a test asked of without its verdict may be a positive's or a negative's.
      {"A rapid strep test has sensitivity 0.86 and specificity 0.95, and 20% of the children we see have strep. What "
       "does a result from this test tell us about whether a child has strep?",
       "", ""},
      // A point estimate of a skewed posterior may be its mean or its mode: neither is taken for it.
      {"Beta(2, 2) prior and 7 successes in 15 trials: point estimate of the success rate?", "", ""},
      {"A test with sensitivity 0.85 and specificity 0.9: what is its positive likelihood ratio?", "", "",
       "diagnostic_odds_ratio"},
      {"Prevalence 3%, sensitivity 92%, specificity 96%. How likely is someone with a positive result to have the "
       "condition?",
       "", "", "p_positive"},
      {"Machines A and B make 60% and 40% of the parts, with defect rates 2% and 5%. What is the overall "
       "probability that a part is defective?",
       "", "", "joint"},
      {"Prior probability of H1 0.3 and a Bayes factor of 4: what is the posterior probability of H1?", "", "",
       "posterior_h0"},
      {"7 successes in 20 trials, point null p0 = 0.5 with a Beta(1, 1) prior under H1: what is the probability "
       "that H0 is true?",
       "", "", "posterior_h1"},
      {"Log evidences -52.1, -49.8 and -50.3: what is the posterior probability of the best model?", "", "",
       "best_model"},
      {"Independent values 4.0 and 5.0 with standard uncertainties 0.1 and 0.2: what uncertainty does the total "
       "carry?",
       "", "", "value"},
      {"Three independent lengths 1.2, 3.4 and 2.2 m with standard uncertainties 0.01, 0.02 and 0.01 m: how "
       "uncertain is the total?",
       "", "", "value"},
      {"How uncertain is the product if a = 5 (u 0.2) and b = 4 (u 0.1), taken as independent?", "", "", "product"},
      {"How uncertain is the quotient for independent a = 8 (u 0.4) and b = 2 (u 0.1)?", "", "", "quotient"},
      // A name given to a sum names no product.
      {"The area is the sum of a length and a width, independent normals: the length has mean 4 m and sd 0.1 m, "
       "the width has mean 2 m and sd 0.2 m. What is the mean area?",
       "", ""},
      // The variable's own name, asked with a word of no result of the capability.
      {"The log of a grain size is normal with mean 0.8 and standard deviation 0.3. What is the median grain size?",
       "", ""},
      // A way that gives two results names neither.
      {"X is normal with mu = 1 and sigma = 0.5. What does the first-order approximation of exp(X) give?", "", ""},
      // The way the question names is not the main one.
      {"X is normal with mean 0.3 and sd 0.5. What mean does the first-order approximation give for exp(X)?", "", "",
       "exact_mean"},
      // What "instead of" sets aside is the result the asked words alone would give.
      {"X is normal with mean 1 and sd 0.4. Using the first-order approximation instead of the exact moments, what is "
       "the sd of exp(X)?",
       "", ""},
  };
  for (const Case& c : cases) expect_read(c);
}

}  // namespace
