// Negations in a question: one that leaves the question as a capability reads it (it sets aside what the
// capability does not speak of, names the other of two actions, says what is unknown, bounds a count or says a
// complement event the capability gives) is read and the question answered; one that turns what is asked around
// is doubted, and the question is not answered.
#include <gtest/gtest.h>

#include <string>

#include "ask_support.hpp"

namespace {

using ask_support::ask;
using ask_support::text_of;

TEST(AskNegations, NegationsThatLeaveTheQuestionAsReadAreAnswered) {
  struct Case {
    const char* question;
    const char* capability;
    const char* target;
  } cases[] = {
      // A sentence after the question, stating no value, tells the story around it.
      {"Beta(4, 9) posterior: what is the median? I don't have software for it.", "beta_credible_interval", "median"},
      // "no further information": nothing more is known.
      {"A resistor is specified as 100 ohm ± 0.5 ohm with no further information, so I assume a rectangular "
       "distribution. What is its standard uncertainty?",
       "type_b_standard_uncertainty", "standard_uncertainty"},
      // Nothing known beforehand is the flat prior the capability assumes.
      {"our new espresso machine pulled 14 good shots out of 14 so far. we have no prior knowledge about it, whats "
       "the chance the next shot is good too?",
       "rule_of_succession", "p_next"},
      {"Our drone team has flown 31 survey missions so far without a single crash. If we started with no opinion "
       "either way, what probability should we give that the next mission is also crash-free?",
       "rule_of_succession", "p_next"},
      // What "rather than", "instead of" and "without" set aside is a way of working the capability does not
      // speak of, or another of its results.
      {"X is normal with mean 0.5 and sd 0.2. We approximated exp(X) to first order rather than with the exact "
       "moments. What standard deviation does that first-order approach give?",
       "lognormal_propagation", "first_order_sd"},
      {"Inside my likelihood I need E[f(Z)] for Z ~ N(0, 1), and I want a cheap quadrature instead of sampling. "
       "Give me the abscissas (nodes) of the 7-point Gauss-Hermite rule in the probabilists' form.",
       "gauss_hermite_rule", "nodes"},
      {"Without any simulation, what is the posterior mean for alpha = 2, beta = 3, successes = 7, trials = 10?",
       "beta_binomial_posterior", "posterior_mean"},
      // "not" opening a clause after a comma, a dash or a bracket sets aside what follows it, and a last clause so
      // opened leaves the clause before it the asked one.
      {"U ~ N(0.8, 0.25²), W = e^U. Exact SD[W], not the first-order one?", "lognormal_propagation", "exact_sd"},
      {"X ~ N(3, sd 0.2), Y ~ N(1.5, sd 0.1), independent: exact sd of the product XY (not first order)?",
       "product_of_normals_exact_moments", "exact_sd"},
      // Another result set aside is not what the asked phrase speaks of.
      {"The supply sits at 24 V with a standard deviation of 0.5 V, and the current around 2.0 A with a standard "
       "deviation of 0.1 A, independent and both normal. I want the exact standard deviation of the power, volts "
       "times amps, rather than the first-order one.",
       "product_of_normals_exact_moments", "exact_sd"},
      {"Goals in our last five matches: 2, 0, 1, 3 and 1. With a gamma prior of shape 2 and rate 1 on the scoring "
       "rate, what's its most probable value, the peak of the posterior, not the average?",
       "map_gamma_poisson", "map"},
      {"What is the posterior mean for alpha = 2, beta = 3, successes = 7, trials = 10, not the mode?",
       "beta_binomial_posterior", "posterior_mean"},
      // A word both results' names say ("posterior") tells neither; "mean" names the one set aside.
      {"Instead of the posterior mean, what is the posterior sd for alpha = 2, beta = 3, successes = 7, trials = 10?",
       "beta_binomial_posterior", "posterior_sd"},
      // So does one between the asked name and another result's, with no comma.
      {"Gamma(2, 1) prior on weekly outages; the last four weeks saw 1, 3, 0 and 2. I want the posterior mode not "
       "the mean.",
       "map_gamma_poisson", "map"},
      {"Pre-test probability 0.25, and the result was positive with a likelihood ratio of 6. Give the post-test odds "
       "not the probability.",
       "posterior_from_likelihood_ratio", "posterior_odds"},
      {"The natural log of a pump's monthly running hours is normal with mean 5 and standard deviation 0.3. What are "
       "its true average monthly hours — the exact figure, not just e to the 5?",
       "lognormal_propagation", "exact_mean"},
      // What "not" sets aside may be an input's quantity ("the sd of its log"); a logarithm so denied is not asked.
      {"The log of the grain size is normal with mean 1.1 and sd 0.3. I need the spread of the grain size itself, "
       "not the sd of its log. What is the exact sd?",
       "lognormal_propagation", "exact_sd"},
      {"The log of a parcel's transit time in hours is normal with mean 3.2 and sd 0.4. I want the mean in hours, "
       "not on the log scale. What is the exact mean of the transit time?",
       "lognormal_propagation", "exact_mean"},
      // "not known" says "unknown", as the capability's name does.
      {"Neither the mean nor the variance of our assay is known. Our prior is normal-inverse-gamma with location "
       "5, kappa 0.5, shape 2 and scale 1. Six new readings came in: 5.4, 4.9, 5.8, 5.1, 5.6 and 5.0. What is the "
       "90% credible interval for the mean?",
       "normal_inverse_gamma_posterior", "lower"},
      // A negation joined to a word by a hyphen makes a noun with it.
      {"My posterior for the appointment no-show rate is Beta(9, 21). What's the chance the true no-show rate is "
       "under 25%?",
       "beta_posterior_tail_probability", "prob_below"},
      // The asker's own doubt.
      {"I'm not sure my working is right: with a Beta(3, 5) prior and 6 successes in 10 trials, what is the "
       "posterior mean?",
       "beta_binomial_posterior", "posterior_mean"},
      // A negation that ends a clause compared with "than" names the other group.
      {"The home test kit claims 85% sensitivity and 92% specificity. How much more likely is a positive result in "
       "someone who has the condition than in someone who doesn't?",
       "likelihood_ratios", "lr_positive"},
      // A negation beside "or" names the other of two actions.
      {"loss of a missed case 30, needless treatment 3, probability of disease 0.2: treat or not?",
       "treatment_threshold", "decision"},
      {"Recalling a batch costs 4 if it turns out fine; shipping a bad batch costs 40. There's a 0.08 chance it's "
       "bad. Recall it or not?",
       "treatment_threshold", "decision"},
      // A form of the word the test is named by, negated, is the condition's absence the result is of.
      {"A gas leak test has sensitivity 0.92 and specificity 0.96, and 4% of the valves leak. If a valve passes the "
       "test, what's the chance it's really not leaking?",
       "diagnostic_test_predictive_values", "npv"},
      // Probabilities said to be unknown are what a rule that takes none works with.
      {"We don't know the probabilities of the three market states. Using the maximin rule, which action would I "
       "pick from the payoff table [[30, 10, -5], [15, 15, 15], [50, -20, 0]]?",
       "decision_criteria_under_uncertainty", "best_action"},
      // "no more than" bounds the count whose probability is asked.
      {"Posterior Beta(6, 4). Probability of no more than 3 successes in the next 5 trials?",
       "beta_binomial_predictive", "prob_at_most"},
      // A complement event: written in notation, or said of an event the capability gives the complement of.
      {"With P(A) = 0.15, P(B|A) = 0.7 and P(B|not A) = 0.2, what is P(A|B)?", "bayes_theorem", "p_a_given_b"},
      {"P(A) = 0.2, P(B|A) = 0.7, P(B|not A) = 0.1. What is the chance that A is not true if B occurs?",
       "bayes_theorem", "p_not_a_given_b"},
      // A sentence of the story that states no value and negates none of the capability's words.
      {"Our buyer has no idea which way the market will go. Payoffs are [[90, -20], [35, 30]] for the two orders. "
       "Under the maximin rule, which order does she place?",
       "decision_criteria_under_uncertainty", "best_action"},
      // Nor does one that states values, when what it negates is none of the capability's words.
      {"The gauge has no calibration record, so I take ± 0.3 mm as the half-width of a rectangular distribution. "
       "What is the standard uncertainty?",
       "type_b_standard_uncertainty", "standard_uncertainty"},
      // An event negated in the asked sentence asks for the complement of a probability.
      {"The odds are 4 to 1 that the shipment arrives on time. What is the chance it does not arrive on time?",
       "odds_to_probability", "complement"},
      {"Odds in favour are 3. What is the probability that the event does not happen?", "odds_to_probability",
       "complement"},
      // The opposite outcome of the event the odds are told of asks for the complement too.
      {"The odds of passing the audit are 4 to 1. What is the probability that we fail it?", "odds_to_probability",
       "complement"},
      // So does the unsound state of what a sound one is told of, and the other way round.
      {"Our actuary puts the odds that the reserves are deficient at 1 to 4. What's the probability they're "
       "adequate?", "odds_to_probability", "complement"},
      {"The odds that a claim like this is fraudulent are 1 to 9. How likely is it that it's honest?",
       "odds_to_probability", "complement"},
      {"The odds that a claim like this is fraudulent are 1 to 9. How likely is it that it's fraudulent?",
       "odds_to_probability", "probability"},
      // A loan repaid or defaulted on, a policy renewed or lapsed.
      {"Traders give the city's bond 19 to 1 odds of being repaid on time. So how likely is it that the city defaults?",
       "odds_to_probability", "complement"},
      {"Odds are 2.5 to 1 that a first-year policyholder renews. What is the chance they let the policy lapse?",
       "odds_to_probability", "complement"},
      {"Odds are 2.5 to 1 that a first-year policyholder renews. What is the chance they renew?",
       "odds_to_probability", "probability"},
      // The event the odds are told of is the one asked about.
      {"The odds of frost tonight are 1 to 3. What is the probability of no frost?", "odds_to_probability",
       "complement"},
      {"the odds of a delay are 0.25, probability of a delay?", "odds_to_probability", "probability"},
      // The condition named by the question, negated, is the absence a negative predictive value is of.
      {"About 4% of the goats we test have CAE. The blood test picks up 85% of infected goats and clears 97% of "
       "healthy ones. A goat tests negative: how likely is it that she does not have CAE?",
       "diagnostic_test_predictive_values", "npv"},
      {"About 4% of the goats we test have CAE. The blood test picks up 85% of infected goats and clears 97% of "
       "healthy ones. If a goat tests negative, how sure can I be that she doesn't have it?",
       "diagnostic_test_predictive_values", "npv"},
      // A clause before the asked one that states no value and takes nothing as given tells the story around it.
      {"Three labs measured g: 9.79 +- 0.03, 9.83 +- 0.02 and 9.81 +- 0.04 (standard uncertainties). they dont "
       "agree well, whats the birge ratio",
       "inverse_variance_weighted_mean", "birge_ratio"},
      // "no idea how likely" says the chances are unknown.
      {"We have no idea how likely each scenario is. Payoffs [[40, 10], [25, 25]]: which option does maximin "
       "choose?",
       "decision_criteria_under_uncertainty", "best_action"},
      // Told in the story with the actions, it sets aside the capabilities that take the chances.
      {"A grower picks one of two crops and has no idea how likely a wet or a dry summer is. Barley would earn 30 in "
       "a wet summer and 12 in a dry one; rye would earn 18 and 16. Wanting the best worst case, which crop should "
       "she plant?",
       "decision_criteria_under_uncertainty", "best_action"},
  };
  for (const Case& c : cases) {
    const qv::json::Value result = ask(c.question);
    EXPECT_EQ(text_of(result, "outcome"), "SOLVED") << c.question << "\n" << text_of(result, "message");
    EXPECT_EQ(text_of(result, "capability"), c.capability) << c.question;
    EXPECT_EQ(text_of(result, "target"), c.target) << c.question;
  }
}

TEST(AskNegations, NegationsThatTurnTheQuestionAroundAreDoubted) {
  struct Case {
    const char* question;
    const char* word;
  } cases[] = {
      // The capability gives the exact moments the question sets aside.
      {"Using the first-order formula rather than exact moments, what is the standard deviation of the product "
       "for mean_x = 3, sd_x = 0.2, mean_y = 5, sd_y = 0.4?",
       "rather"},
      // The condition is the complement of the event the likelihoods are given for.
      {"P(A) = 0.4, P(B|A) = 0.7, P(B|not A) = 0.2. How likely is A if B does not occur?", "not"},
      // A story sentence that negates the test result the question is about.
      {"A test has sensitivity 0.9 and specificity 0.95, and the prevalence is 2%. The patient did not test "
       "positive. What is the probability she has the disease?",
       "not"},
      // A negation joined to its verb ("didn't") is one too.
      {"A test has sensitivity 0.9 and specificity 0.95, and the prevalence is 2%. If she didn't test positive, what "
       "is the probability she has the disease?",
       "didnt"},
  };
  for (const Case& c : cases) {
    const qv::json::Value result = ask(c.question);
    EXPECT_NE(text_of(result, "outcome"), "SOLVED") << c.question;
    EXPECT_NE(text_of(result, "message").find(std::string("the word '") + c.word + "' changes the meaning"),
              std::string::npos)
        << c.question << "\n" << text_of(result, "message");
  }
}

}  // namespace
