// Asking questions in words of the built-in model, as the ask box does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ask_support.hpp"
#include "bayes/model.hpp"
#include "qv/ask.hpp"
#include "qv/py_error.hpp"

namespace {

using ask_support::ask;
using ask_support::text_of;
using qv::json::Value;

TEST(AskQuestion, LimitsAndUnreadableQuestions) {
  std::string exactly(1990, 'x');
  exactly += " posterior";  // 2000 characters, one of them multi-byte below
  std::string multibyte = std::string(1998, 'x') + " \u03B2";
  std::string words400;
  for (int i = 0; i < 400; ++i) words400 += "x ";
  struct Case {
    std::string question;
    const char* outcome;
    const char* message;  // empty: not this test's concern
  } cases[] = {
      {std::string(2001, 'x'), "INVALID_INPUT", "The question is longer than 2000 characters."},
      {multibyte + "\u03B2", "INVALID_INPUT", "The question is longer than 2000 characters."},
      {words400, "INVALID_INPUT", "The question is too long to read."},
      {"", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
      {"   ", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
      {"what is the answer?", "UNRECOGNIZED_FORMAT",
       "No capability of this model matches these words. Search the capabilities or use one of the documented "
       "examples."},
      {"zzz qqq", "UNRECOGNIZED_FORMAT", ""},
  };
  for (const Case& c : cases) {
    Value r = ask(c.question);
    EXPECT_EQ(text_of(r, "outcome"), c.outcome) << c.question.substr(0, 40);
    if (*c.message) {
      EXPECT_EQ(text_of(r, "message"), c.message) << c.question.substr(0, 40);
    }
    EXPECT_EQ(text_of(r, "capability"), "null");
  }
  std::string words399;
  for (int i = 0; i < 398; ++i) words399 += "x ";
  words399 += "posterior";
  EXPECT_NE(text_of(ask(words399), "message"), "The question is too long to read.");
  EXPECT_NE(text_of(ask(exactly), "message"), "The question is longer than 2000 characters.");
  EXPECT_NE(text_of(ask(multibyte), "message"), "The question is longer than 2000 characters.");
}

TEST(AskQuestion, DocumentedQuestionTypedExactly) {
  Value r = ask(
      "What is the probability that A beats B when A has posterior alpha 21 and beta 81 and B has posterior alpha 31 "
      "and beta 71?");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED");
  EXPECT_EQ(text_of(r, "reading"), "form");
  EXPECT_EQ(text_of(r, "capability"), "ab_test_probability_beta");
  EXPECT_EQ(text_of(r, "inputs"), R"({"alpha_a":21.0,"alpha_b":31.0,"beta_a":81.0,"beta_b":71.0})");
  EXPECT_EQ(text_of(r, "message"), "Bayesian A/B test: probability that A beats B.");
  EXPECT_EQ(r.members().back().first, "answer");

  // A documented question whose values the capability refuses.
  Value invalid = ask("What is the probability that A beats B when alpha_b is 3.5, alpha_a 2, beta_a 2 and beta_b 2?");
  EXPECT_EQ(text_of(invalid, "outcome"), "INVALID_INPUT");
  EXPECT_EQ(text_of(invalid, "reading"), "form");
  EXPECT_EQ(text_of(invalid, "capability"), "null");
  // The values are what is wrong, not the capability: the message says so and names it.
  EXPECT_EQ(text_of(invalid, "message"),
            "This documented question states values that Bayesian A/B test: probability that A beats B does not "
            "accept: see the capability's guide for the values it takes.");
  Value missing = ask("What is the probability that variant A beats variant B?");
  EXPECT_EQ(text_of(missing, "outcome"), "NEEDS_INPUT");
  EXPECT_EQ(text_of(missing, "message"),
            "This documented question leaves out a value that Bayesian A/B test: probability that A beats B needs: "
            "see the capability's guide for its inputs.");
}

TEST(AskQuestion, ADocumentedWordingWithOtherValuesIsAnswered) {
  // Both prior values sit in one list; the documented question states them apart, the user may not.
  Value r = ask("Beta prior (2, 2), 7 successes in 10 trials: posterior mean?");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED");
  EXPECT_EQ(text_of(r, "reading"), "form");
  EXPECT_EQ(text_of(r, "inputs"), R"({"alpha":2.0,"beta":2.0,"successes":7,"trials":10})");
  EXPECT_EQ(text_of(*r.find("answer"), "value"), "0.642857142857");  // (2 + 7) / (2 + 2 + 10)
}

TEST(AskQuestion, NegationWordsMakeEveryReadingIncomplete) {
  struct Case {
    const char* question;
    const char* word;
  } cases[] = {
      {"What is the posterior mean with alpha = 2, beta = 3, successes = 7, trials = 10, not 12?", "not"},
      {"What is the posterior mean with alpha = 2, beta = 3, successes = 7, trials = 10 counter-clockwise?",
       "clockwise"},
  };
  for (const Case& c : cases) {
    Value r = ask(c.question);
    EXPECT_EQ(text_of(r, "outcome"), "NEEDS_INPUT") << c.question;
    EXPECT_NE(text_of(r, "message").find(std::string("the word '") + c.word +
                                         "' changes the meaning in a way this reader does not read"),
              std::string::npos)
        << text_of(r, "message");
  }
}

TEST(AskQuestion, PlacesExplicitAssignmentsAndReadsTheAskedOutput) {
  Value r =
      ask("What is the posterior mean of a beta-binomial with alpha = 2, beta = 3, successes = 7 and trials = 10?");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << text_of(r, "message");
  EXPECT_EQ(text_of(r, "capability"), "beta_binomial_posterior");
  EXPECT_EQ(text_of(r, "reading"), "reader");
  EXPECT_EQ(text_of(r, "inputs"), R"({"alpha":2.0,"beta":3.0,"successes":7.0,"trials":10.0})");
  EXPECT_EQ(text_of(r, "target"), "posterior_mean");
  ASSERT_NE(r.find("answer"), nullptr);
  EXPECT_EQ(text_of(*r.find("answer"), "value"), "0.6");  // (2 + 7) / (2 + 3 + 10)
}

// A question the reader answers: what it reads and, when `value` is not empty, the answer's value.
struct AnsweredCase {
  const char* question;
  const char* capability;
  const char* inputs;
  const char* target;
  const char* value;
};

void expect_answered(const AnsweredCase& c) {
  Value r = ask(c.question);
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << c.question << "\n" << text_of(r, "message");
  EXPECT_EQ(text_of(r, "capability"), c.capability) << c.question;
  EXPECT_EQ(text_of(r, "inputs"), c.inputs) << c.question;
  EXPECT_EQ(text_of(r, "target"), c.target) << c.question;
  const Value* answer = r.find("answer");
  if (!answer) return;
  // The answer is the asked output's, whichever output the procedure solves for first.
  EXPECT_EQ(text_of(*answer, "solved_for"), c.target) << c.question;
  if (*c.value) {
    EXPECT_EQ(text_of(*answer, "value"), c.value) << c.question;
  }
}

// Standard notation places each number on the input it is the parameter of, and a stated comparison keeps its
// order. `value` is the answer's value, or empty when the reading is not answered.
TEST(AskQuestion, NotationAndTheOrderOfAComparison) {
  const AnsweredCase cases[] = {
      // A normal centred on the unknown mean's letter is how each observation spreads: its spread is sigma.
      {"theta ~ N(10, 3^2) and each reading is N(theta, 2^2). The readings are 11.2, 9.8 and 12.5. Posterior mean "
       "of theta?",
       "normal_normal_posterior", R"({"prior_mean":10.0,"prior_sd":3.0,"sigma":2.0,"data":[11.2,9.8,12.5]})",
       "posterior_mean", "11.0161290323"},
      {"mu ~ N(0, 2^2), y ~ N(mu, 1.5^2), 20 observations with mean 0.8. Posterior mean of mu?",
       "normal_normal_summary", R"({"prior_mean":0.0,"prior_sd":2.0,"sigma":1.5,"sample_mean":0.8,"n":20})",
       "posterior_mean", "0.77811550152"},
      // The normal-inverse-gamma prior written out: the mean's normal over the pseudo-observations, the variance's
      // inverse gamma; an expectation given the data is the posterior's.
      {"Lap times (s): 61.2, 60.8, 62.0, 61.5. Prior μ | σ² ~ N(61, σ²/2), σ² ~ Inv-Gamma(3, 1.5). E[σ² | data]?",
       "normal_inverse_gamma_posterior",
       R"({"mu0":61.0,"kappa0":2.0,"alpha0":3.0,"beta0":1.5,"data":[61.2,60.8,62.0,61.5]})", "sigma2_mean",
       "0.494375"},
      {"Beta(2, 2) prior and 7 successes in 10 trials: posterior mean?", "beta_binomial_posterior",
       R"({"alpha":2.0,"beta":2.0,"successes":7,"trials":10})", "posterior_mean", "0.642857142857"},
      {"With a Beta(2, 2) prior and 7 successes in 10 trials, what is the maximum likelihood estimate?",
       "map_beta_binomial", R"({"alpha":2.0,"beta":2.0,"successes":7,"trials":10})", "mle", "0.7"},
      {"What is the certainty equivalent under log utility of wealth 150, 90 or 40 with probabilities 0.5, 0.3 and "
       "0.2?",
       "certainty_equivalent_log_utility", R"({"outcomes":[150.0,90.0,40.0],"probabilities":[0.5,0.3,0.2]})",
       "certainty_equivalent", "98.7939570054"},
      {"What is the posterior mean with a Beta(alpha = 3, beta = 5) prior after 4 successes out of 9 trials?",
       "beta_binomial_posterior", R"({"alpha":3.0,"beta":5.0,"successes":4,"trials":9})", "posterior_mean",
       "0.411764705882"},
      {"We observed 62 successes out of 100 trials. What is the Bayes factor for the point null p0 = 0.5 against a "
       "Beta(1, 1) prior?",
       "bayes_factor_point_null_binomial", R"({"successes":62,"trials":100,"p0":0.5,"alpha":1.0,"beta":1.0})", "bf10",
       ""},
      {"Bayes factor for k = 18 and n = 50 with p0 = 0.25 and p1 = 0.4?", "bayes_factor_binomial_simple",
       R"({"successes":18,"trials":50,"p0":0.25,"p1":0.4})", "bf10", ""},
      {"Upper limit of the Jeffreys interval for 12/40?", "jeffreys_interval", R"({"successes":12,"trials":40})", "upper", ""},
      {"Prior N(0, 1), known sigma 2, sample mean 1.5 from n = 8: posterior mean?", "normal_normal_summary",
       R"({"prior_mean":0.0,"prior_sd":1.0,"sigma":2.0,"sample_mean":1.5,"n":8.0})", "posterior_mean", "1.0"},
      {"Normal(mean 5, sd 3) prior, known sigma 2, sample mean 6 from n = 4: posterior mean?", "normal_normal_summary",
       R"({"prior_mean":5.0,"prior_sd":3.0,"sigma":2.0,"sample_mean":6.0,"n":4.0})", "posterior_mean", "5.9"},
      {"x̄ = 5.2, n = 10, σ = 2 and μ ~ N(5, 1²): posterior mean?", "normal_normal_summary",
       R"({"prior_mean":5.0,"prior_sd":1.0,"sigma":2.0,"sample_mean":5.2,"n":10.0})", "posterior_mean",
       "5.14285714286"},
      {"ȳ = 5.2, n = 10, σ = 2 and μ ~ N(5, 1²): posterior mean?", "normal_normal_summary",
       R"({"prior_mean":5.0,"prior_sd":1.0,"sigma":2.0,"sample_mean":5.2,"n":10.0})", "posterior_mean",
       "5.14285714286"},
      {"ybar = 5.2, n = 10, σ = 2 and μ ~ N(5, 1²): posterior mean?", "normal_normal_summary",
       R"({"prior_mean":5.0,"prior_sd":1.0,"sigma":2.0,"sample_mean":5.2,"n":10.0})", "posterior_mean",
       "5.14285714286"},
      {"H0: p = 0.5 versus H1: p = 0.7, with 16 heads in 20 flips: Bayes factor?", "bayes_factor_binomial_simple",
       R"({"successes":16,"trials":20,"p0":0.5,"p1":0.7})", "bf10", "28.226275258"},
      // The value a test is of is the null's.
      {"Out of 60 trials 41 were successes. Test p = 0.5 against a Beta(1, 1) alternative: Bayes factor?",
       "bayes_factor_point_null_binomial", R"({"successes":41,"trials":60,"p0":0.5,"alpha":1.0,"beta":1.0})", "bf10",
       ""},
      // So is a letter's value set against the alternative's prior, a fraction as well; the data the factor is of are
      // no other thing.
      {"rolled it 120 times, got 29 sixes. bayes factor for p=1/6 vs a beta(1,1) alternative: how much does the data "
       "favour the fair value (BF01)?",
       "bayes_factor_point_null_binomial",
       R"({"successes":29,"trials":120,"p0":0.16666666666666666,"alpha":1.0,"beta":1.0})", "bf01", ""},
      // A spread written as a variance states its standard deviation.
      {"X ~ N(4, 0.5²) and Y ~ N(2, 0.3²): exact sd of the product?", "product_of_normals_exact_moments",
       R"({"mean_x":4.0,"sd_x":0.5,"mean_y":2.0,"sd_y":0.3})", "exact_sd", ""},
      {"Dirichlet(1, 1, 1) prior and counts [4, 2, 6]: posterior means?", "dirichlet_multinomial_posterior",
       R"({"alpha":[1.0,1.0,1.0],"counts":[4,2,6]})", "posterior_means", ""},
      // Without group names the distributions fill the groups in order.
      {"KL divergence from Beta(3, 2) to Beta(2, 5)?", "kl_divergence_beta",
       R"({"alpha1":3.0,"beta1":2.0,"alpha2":2.0,"beta2":5.0})", "kl", ""},
      {"What is KL(Beta(3, 2) || Beta(2, 5))?", "kl_divergence_beta",
       R"({"alpha1":3.0,"beta1":2.0,"alpha2":2.0,"beta2":5.0})", "kl", "1.75037593479"},
      {"Posterior mean for a Beta(1, 3) prior and 6 successes / 20 trials?", "beta_binomial_posterior",
       R"({"alpha":1.0,"beta":3.0,"successes":6,"trials":20})", "posterior_mean", "0.291666666667"},
      // Probability notation, with the events named as the capability names them or otherwise.
      {"P(A) = 0.01, P(B|A) = 0.9, P(B|not A) = 0.05. What is P(A|B)?", "bayes_theorem",
       R"({"p_a":0.01,"p_b_given_a":0.9,"p_b_given_not_a":0.05})", "p_a_given_b", "0.153846153846"},
      {"P(H) = 0.2, P(E|H) = 0.7 and P(E|~H) = 0.1: find P(H|E)", "bayes_theorem",
       R"({"p_a":0.2,"p_b_given_a":0.7,"p_b_given_not_a":0.1})", "p_a_given_b", "0.636363636364"},
      {"P(A) = 30%, P(B|A) = 80%, P(B|A') = 10%; P(B)?", "bayes_theorem",
       R"({"p_a":0.3,"p_b_given_a":0.8,"p_b_given_not_a":0.1})", "p_b", "0.31"},
      // A comma after a word that says a value is known stands for "=", and a pure number may be written in the
      // unit every value of the question is told in.
      {"Prior N(12, 2^2) for the mean load. Fifteen tests average 13.4 kN, and the test-to-test SD is taken as known, "
       "3 kN. What is the posterior mean?",
       "normal_normal_summary",
       R"({"prior_mean":12.0,"prior_sd":2.0,"sigma":3.0,"sample_mean":13.4,"n":15})", "posterior_mean", ""},
      {"Nine readings average 20.31 °C, and the noise is known, sigma = 0.4 °C. Under H1 the true mean gets a normal "
       "prior with sd 0.5 °C. What is BF10 against H0: mu = 20.0?",
       "bayes_factor_normal_mean", R"({"sample_mean":20.31,"n":9,"sigma":0.4,"mu0":20.0,"prior_sd":0.5})", "bf10", ""},
      // A bracket of two names writes the ends of the asked interval; it holds no value.
      {"θ | y ~ Beta(31, 12). Equal-tailed 90% credible interval [q_0.05, q_0.95]?", "beta_credible_interval",
       R"({"alpha":31.0,"beta":12.0,"level":0.9})", "lower", ""},
      // A whole number that the counts placed add up to is their total, said again.
      {"How did 30 voters split among three candidates? Under a Dirichlet(1, 1, 1) prior, what is the probability of "
       "the observed counts 14, 9 and 7 once the shares are integrated out?",
       "dirichlet_multinomial_evidence", R"({"alpha":[1.0,1.0,1.0],"counts":[14.0,9.0,7.0]})", "probability", ""},
      // A moment of a parameter given the data is its posterior's.
      {"μ ~ N(50, 8²), yᵢ | μ ~ N(μ, 5²), y = (58, 61, 55). E[μ | y]?", "normal_normal_posterior",
       R"({"prior_mean":50.0,"prior_sd":8.0,"sigma":5.0,"data":[58,61,55]})", "posterior_mean", ""},
      // A whole number after a colon that a word follows counts what the word speaks of.
      {"Hurwicz rule with 40% optimism: three suppliers offer [[60, 20, -5], [40, 35, 10], [25, 25, 25]] across "
       "three demand states. Which supplier?",
       "decision_criteria_under_uncertainty",
       R"({"payoffs":[[60,20,-5],[40,35,10],[25,25,25]],"criterion":"hurwicz","optimism":0.4})", "best_action", ""},
      // Events named by words, the complement by "no" or by a word of its own, a test's result by its sign, an event
      // by the last word of its name.
      {"P(fault) = 0.04, P(alarm | fault) = 0.95, P(alarm | no fault) = 0.02. What is P(fault | alarm)?",
       "bayes_theorem", R"({"p_a":0.04,"p_b_given_a":0.95,"p_b_given_not_a":0.02})", "p_a_given_b", ""},
      {"P(rain) = 0.3, P(cloudy | rain) = 0.9, P(cloudy | dry) = 0.4. P(rain | cloudy)?", "bayes_theorem",
       R"({"p_a":0.3,"p_b_given_a":0.9,"p_b_given_not_a":0.4})", "p_a_given_b", "0.490909090909"},
      {"P(D) = 0.02, P(T+|D) = 0.97, P(T+|¬D) = 0.05 → P(D|T+)?", "bayes_theorem",
       R"({"p_a":0.02,"p_b_given_a":0.97,"p_b_given_not_a":0.05})", "p_a_given_b", ""},
      {"p(leak)=0.07, p(flag|leak)=0.9, p(flag|sealed)=0.05, p(leak|flag)?", "bayes_theorem",
       R"({"p_a":0.07,"p_b_given_a":0.9,"p_b_given_not_a":0.05})", "p_a_given_b", ""},
      {"P(spam) = 0.3, P(link click | spam) = 0.6, P(link click | ham) = 0.1 → P(spam | click)?", "bayes_theorem",
       R"({"p_a":0.3,"p_b_given_a":0.6,"p_b_given_not_a":0.1})", "p_a_given_b", "0.72"},
      // The partition's chances asked the other way round from the stated ones are its posterior.
      {"Machines M1, M2, M3: P(M) = (0.2, 0.3, 0.5), P(jam | M) = (0.05, 0.02, 0.01). P(M | jam)?",
       "discrete_bayes_posterior", R"({"priors":[0.2,0.3,0.5],"likelihoods":[0.05,0.02,0.01]})", "posterior", ""},
      // The complement of the asked event, written "not A", "~H", "A'", "A^c", "Aᶜ" or "1 - P(A|B)".
      {"P(A) = 0.01, P(B|A) = 0.9, P(B|not A) = 0.05. What is P(not A|B)?", "bayes_theorem",
       R"({"p_a":0.01,"p_b_given_a":0.9,"p_b_given_not_a":0.05})", "p_not_a_given_b", "0.846153846154"},
      {"P(H) = 0.2, P(E|H) = 0.7 and P(E|~H) = 0.1: find P(~H|E)", "bayes_theorem",
       R"({"p_a":0.2,"p_b_given_a":0.7,"p_b_given_not_a":0.1})", "p_not_a_given_b", "0.363636363636"},
      {"P(A) = 30%, P(B|A) = 80%, P(B|A') = 10%; P(A'|B)?", "bayes_theorem",
       R"({"p_a":0.3,"p_b_given_a":0.8,"p_b_given_not_a":0.1})", "p_not_a_given_b", "0.225806451613"},
      {"P(A) = 0.25, P(B|A) = 0.6, P(B|A^c) = 0.2. Find P(A^c | B).", "bayes_theorem",
       R"({"p_a":0.25,"p_b_given_a":0.6,"p_b_given_not_a":0.2})", "p_not_a_given_b", ""},
      {"P(A) = 0.02, P(B|A) = 0.95, P(B|Aᶜ) = 0.10. Find P(Aᶜ|B).", "bayes_theorem",
       R"({"p_a":0.02,"p_b_given_a":0.95,"p_b_given_not_a":0.1})", "p_not_a_given_b", ""},
      {"P(A) = 0.01, P(B|A) = 0.9, P(B|not A) = 0.05. What is 1 - P(A|B)?", "bayes_theorem",
       R"({"p_a":0.01,"p_b_given_a":0.9,"p_b_given_not_a":0.05})", "p_not_a_given_b", "0.846153846154"},
      // An output named by its meaning or its symbol; percentages on probabilities read as fractions.
      {"Positive predictive value of a test with prevalence 2%, sensitivity 90% and specificity 95%?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.02,"sensitivity":0.9,"specificity":0.95})", "ppv", ""},
      {"Expected value of perfect information for payoffs [[100, -20], [40, 30]] with probabilities [0.3, 0.7]",
       "expected_value_of_perfect_information", R"({"payoffs":[[100,-20],[40,30]],"probabilities":[0.3,0.7]})",
       "evpi", ""},
      // A range, a run of percentages, and counts still to come.
      {"What is the Monte Carlo estimate of the integral from 1 to 4 with f values 2.0, 3.5, 1.5 and 2.5?",
       "monte_carlo_integration", R"({"values":[2.0,3.5,1.5,2.5],"lower":1.0,"upper":4.0})", "estimate", "7.125"},
      {"EVPI for payoffs [[10, 2, 0], [6, 5, 3]] when the states have probabilities 20%, 50% and 30%?",
       "expected_value_of_perfect_information", R"({"payoffs":[[10,2,0],[6,5,3]],"probabilities":[0.2,0.5,0.3]})",
       "evpi", "0.8"},
      {"My posterior is Beta(30, 20). What is the probability of exactly 6 of her next 10 attempts?",
       "beta_binomial_predictive", R"({"alpha":30.0,"beta":20.0,"future_trials":10,"future_successes":6})",
       "probability", "0.228767433135"},
      // Two values joined by "and" after the words for a list input are that list.
      {"Stratified standard error with weights 0.3 and 0.7, means 10 and 20, sds 2 and 4 and sizes 30 and 70?",
       "stratified_sampling_estimate", R"({"weights":[0.3,0.7],"means":[10.0,20.0],"sds":[2.0,4.0],"sizes":[30.0,70.0]})",
       "standard_error", "0.352136337233"},
      // "How many" asks about the nodes; the symbol written into their meaning ("nodes x_i") is not asked for.
      {"How many Gauss-Hermite nodes for 5?", "gauss_hermite_rule", R"({"n":5})", "nodes", ""},
      // The asked phrase is the capability's name: its primary output.
      {"Odds to probability for 3?", "odds_to_probability", R"({"odds":3.0})", "probability", "0.75"},
      // After "which" the first word is what is asked for.
      {"Which action minimises the expected loss for losses [[0, 10], [4, 4]] and probabilities [0.3, 0.7]?",
       "bayes_action_minimum_expected_loss", R"({"losses":[[0,10],[4,4]],"probabilities":[0.3,0.7]})",
       "bayes_action", ""},
      // Odds written as a ratio; values listed with blanks between them; each label before its own value.
      {"The odds are 3 to 1 in favour: what probability is that?", "odds_to_probability", R"({"odds":3.0})",
       "probability", "0.75"},
      {"Odds of 1 to 4 against: what probability is that?", "odds_to_probability", R"({"odds":4.0})", "probability",
       "0.8"},
      {"Win odds 3-to-1 in favour, as a probability?", "odds_to_probability", R"({"odds":3.0})", "probability",
       "0.75"},
      {"Gamma prior shape 3 rate 1, Poisson counts 2 4 3 5: MAP estimate?", "map_gamma_poisson",
       R"({"shape":3.0,"rate":1.0,"counts":[2.0,4.0,3.0,5.0]})", "map", "3.2"},
      {"With a gamma prior of shape 3 and rate 1 and counts 2, 4, 3 and 5, what is the MAP estimate?",
       "map_gamma_poisson", R"({"shape":3.0,"rate":1.0,"counts":[2.0,4.0,3.0,5.0]})", "map", "3.2"},
      // The group named in front of a distribution chooses its inputs; the comparison chooses the output.
      {"A ~ Beta(120, 880), B ~ Beta(104, 896): probability that B beats A?", "ab_test_probability_beta",
       R"({"alpha_a":120.0,"beta_a":880.0,"alpha_b":104.0,"beta_b":896.0})", "prob_b_greater", "0.127800705747"},
      {"B ~ Beta(30, 70) and A ~ Beta(20, 80). P(p_A > p_B)?", "ab_test_probability_beta",
       R"({"alpha_a":20.0,"beta_a":80.0,"alpha_b":30.0,"beta_b":70.0})", "prob_a_greater", "0.0495135430036"},
      {"Is variant B better than variant A when A's posterior is Beta(20, 80) and B's is Beta(30, 70)?",
       "ab_test_probability_beta", R"({"alpha_a":20.0,"beta_a":80.0,"alpha_b":30.0,"beta_b":70.0})", "prob_b_greater",
       "0.950486456996"},
      {"What is the probability that B beats A when alpha_a = 21, beta_a = 81, alpha_b = 31, beta_b = 71?",
       "ab_test_probability_beta", R"({"alpha_a":21.0,"beta_a":81.0,"alpha_b":31.0,"beta_b":71.0})",
       "prob_b_greater", "0.947603103352"},
      {"What is the probability that A beats B when alpha_a = 21, beta_a = 81, alpha_b = 31, beta_b = 71?",
       "ab_test_probability_beta", R"({"alpha_a":21.0,"beta_a":81.0,"alpha_b":31.0,"beta_b":71.0})",
       "prob_a_greater", "0.0523968966476"},
      {"Rate 1 ~ Gamma(12, 3) and rate 2 ~ Gamma(8, 4): probability that rate 2 exceeds rate 1?",
       "probability_rate_greater_gamma", R"({"shape1":12.0,"rate1":3.0,"shape2":8.0,"rate2":4.0})", "prob_2_greater",
       ""},
      // Being ahead or on top puts a group first, falling behind puts it last, and so does a group said to be the
      // lower one with no other group after the word.
      {"Version A: Beta(30, 70). Version B: Beta(24, 76). How likely is B to come out on top?",
       "ab_test_probability_beta", R"({"alpha_a":30.0,"beta_a":70.0,"alpha_b":24.0,"beta_b":76.0})", "prob_b_greater",
       "0.167778309283"},
      {"Variant A: Beta(40, 60), variant B: Beta(35, 65). How likely is it that B is ahead of A?",
       "ab_test_probability_beta", R"({"alpha_a":40.0,"beta_a":60.0,"alpha_b":35.0,"beta_b":65.0})", "prob_b_greater",
       "0.231390009808"},
      {"Variant A: 52 conversions from 800; variant B: 71 from 810; Beta(1,1) priors on both. What's the chance B is "
       "the true winner?",
       "ab_test_probability_beta", R"({"alpha_a":53.0,"beta_a":749.0,"alpha_b":72.0,"beta_b":740.0})",
       "prob_b_greater", "0.956017683109"},
      {"Arm A ~ Beta(12, 88), arm B ~ Beta(18, 82). Chance that A falls behind B?", "ab_test_probability_beta",
       R"({"alpha_a":12.0,"beta_a":88.0,"alpha_b":18.0,"beta_b":82.0})", "prob_b_greater", "0.886285165399"},
      {"A has a Beta(7, 3) posterior and B a Beta(6, 4) posterior. What is the probability that B is lower?",
       "ab_test_probability_beta", R"({"alpha_a":7.0,"beta_a":3.0,"alpha_b":6.0,"beta_b":4.0})", "prob_a_greater",
       "0.690045248869"},
      {"Rate 1 ~ Gamma(12, 4), rate 2 ~ Gamma(15, 4). Probability that rate 1 is lower?",
       "probability_rate_greater_gamma", R"({"shape1":12.0,"rate1":4.0,"shape2":15.0,"rate2":4.0})", "prob_2_greater",
       "0.721401453018"},
      // Groups numbered after a letter ("λ1") are compared as rates 1 and 2.
      {"λ1 ~ Gamma(8, 2) and λ2 ~ Gamma(10, 2). P(λ2 < λ1)?", "probability_rate_greater_gamma",
       R"({"shape1":8.0,"rate1":2.0,"shape2":10.0,"rate2":2.0})", "prob_1_greater", "0.314529418945"},
      // A divergence between two letters is between the distributions they name, numbered in the order written.
      {"Q ~ N(0, 1), P ~ N(1, 2): KL(P || Q)?", "kl_divergence_normal",
       R"({"mean1":0.0,"sd1":1.0,"mean2":1.0,"sd2":2.0})", "kl_2_to_1", "1.30685281944"},
      {"What's KL(Q ‖ P) if P is N(0, 1) and Q is N(1, 1)?", "kl_divergence_normal",
       R"({"mean1":0.0,"sd1":1.0,"mean2":1.0,"sd2":1.0})", "kl_2_to_1", "0.5"},
      {"The prior is P = N(0, 3) and the posterior Q = N(1, 1). What is KL(P || Q)?", "kl_divergence_normal",
       R"({"mean1":0.0,"sd1":3.0,"mean2":1.0,"sd2":1.0})", "kl_1_to_2", "3.40138771133"},
      // Written the other way round from the order told, for a divergence whose result states no order: the
      // distributions are taken in the divergence's order.
      {"A = Beta(2, 2) and B = Beta(3, 1). KL(B || A)?", "kl_divergence_beta",
       R"({"alpha1":3.0,"beta1":1.0,"alpha2":2.0,"beta2":2.0})", "kl", "0.80685281944"},
      {"KL(p || q) where q = Beta(2, 2) and p = Beta(3, 3)?", "kl_divergence_beta",
       R"({"alpha1":3.0,"beta1":3.0,"alpha2":2.0,"beta2":2.0})", "kl", "0.0427712457674"},
      {"The prior is P = Beta(1, 1) and the posterior is Q = Beta(6, 4). How many nats is KL(Q ‖ P)?",
       "kl_divergence_beta", R"({"alpha1":6.0,"beta1":4.0,"alpha2":1.0,"beta2":1.0})", "kl", "0.507496902992"},
      {"The prior is Beta(1, 1) and the posterior Beta(6, 4). KL(posterior ‖ prior)?", "kl_divergence_beta",
       R"({"alpha1":6.0,"beta1":4.0,"alpha2":1.0,"beta2":1.0})", "kl", "0.507496902992"},
      // A distribution written again in the call is numbered where the text first wrote it; a change told from one
      // distribution to another names them as the old and the new.
      {"Our belief about the churn rate moved from Beta(1, 1) to Beta(6, 4). KL(Beta(6, 4) ‖ Beta(1, 1))?",
       "kl_divergence_beta", R"({"alpha1":6.0,"beta1":4.0,"alpha2":1.0,"beta2":1.0})", "kl", "0.507496902992"},
      {"Our belief about the churn rate moved from Beta(1, 1) to Beta(6, 4). KL(new ‖ old)?", "kl_divergence_beta",
       R"({"alpha1":6.0,"beta1":4.0,"alpha2":1.0,"beta2":1.0})", "kl", "0.507496902992"},
      // The divergence of one distribution from another, said in words, is the call it says.
      {"The prior is Beta(1, 1) and the posterior Beta(6, 4). What is the KL divergence of the posterior from the "
       "prior?",
       "kl_divergence_beta", R"({"alpha1":6.0,"beta1":4.0,"alpha2":1.0,"beta2":1.0})", "kl", "0.507496902992"},
      {"The prior was normal with mean 0 and sd 3, the posterior normal with mean 1 and sd 1. Kullback-Leibler "
       "divergence of the posterior from the prior?",
       "kl_divergence_normal", R"({"mean1":0.0,"sd1":3.0,"mean2":1.0,"sd2":1.0})", "kl_2_to_1", ""},
      // The information lost by using one distribution in place of another is the divergence of the other from it.
      {"The lab's assay readings are normal with mean 10 and sd 2, and the supplier's spec is normal with mean 11 and "
       "sd 3. How much information is lost by using the supplier's spec instead of the lab's readings?",
       "kl_divergence_normal", R"({"mean1":10.0,"sd1":2.0,"mean2":11.0,"sd2":3.0})", "kl_1_to_2", ""},
      {"The lab's assay readings are normal with mean 10 and sd 2, and the supplier's spec is normal with mean 11 and "
       "sd 3. How much information is lost by using the lab's readings instead of the supplier's spec?",
       "kl_divergence_normal", R"({"mean1":10.0,"sd1":2.0,"mean2":11.0,"sd2":3.0})", "kl_2_to_1", ""},
  };
  for (const AnsweredCase& c : cases) expect_answered(c);
}

// Values stated the ways people write them reach their inputs.
TEST(AskQuestion, StatedValuesFindTheirInputs) {
  const AnsweredCase cases[] = {
      // The group a comparison ends with ("A beats B", "A>B") is compared, not the label of the distribution after it.
      {"prob A beats B, posteriors Beta(12,40) vs Beta(9,44)", "ab_test_probability_beta",
       R"({"alpha_a":12.0,"beta_a":40.0,"alpha_b":9.0,"beta_b":44.0})", "prob_a_greater", ""},
      {"P(A>B) beta(45,55) vs beta(38,62)", "ab_test_probability_beta",
       R"({"alpha_a":45.0,"beta_a":55.0,"alpha_b":38.0,"beta_b":62.0})", "prob_a_greater", ""},
      // The natural logs of the data's probability under each numbered model are the models' log evidences.
      {"ln p(D|M1) = -20.1, ln p(D|M2) = -18.4. Which model is more probable a posteriori?",
       "posterior_model_probabilities", R"({"log_evidences":[-20.1,-18.4]})", "best_model", ""},
      {"log p(y | M1) = -20.1, log p(y | M2) = -18.4, log p(y | M3) = -19. Posterior model probabilities?",
       "posterior_model_probabilities", R"({"log_evidences":[-20.1,-18.4,-19.0]})", "posterior", ""},
      // Two quantities set equal to one value ("P(M2) = P(M3) = 0.3") each take it.
      {"ln p(D | M1) = -50.2, ln p(D | M2) = -48.9, ln p(D | M3) = -49.5; prior P(M1) = 0.4, P(M2) = P(M3) = 0.3. "
       "Posterior probability of each model?",
       "posterior_model_probabilities", R"({"log_evidences":[-50.2,-48.9,-49.5],"priors":[0.4,0.3,0.3]})",
       "posterior", ""},
      // The group named right after a distribution is the one it is said of.
      {"posteriors beta(120,880) for A and beta(98,902) for B - chance A beats B?", "ab_test_probability_beta",
       R"({"alpha_a":120.0,"beta_a":880.0,"alpha_b":98.0,"beta_b":902.0})", "prob_a_greater", ""},
      // The group may follow the noun of what the groups are ("for site 2").
      {"posterior Gamma(9, 4) for site 2 and Gamma(14, 5) for site 1. How likely is it that site 1 has the higher "
       "rate?",
       "probability_rate_greater_gamma", R"({"shape1":14.0,"rate1":5.0,"shape2":9.0,"rate2":4.0})", "prob_1_greater",
       ""},
      // Groups written around a slash ("A/B") name the pair compared, not the group of the distribution after it.
      {"A/B posteriors beta(45,955) vs beta(61,940) — prob A wins?", "ab_test_probability_beta",
       R"({"alpha_a":45.0,"beta_a":955.0,"alpha_b":61.0,"beta_b":940.0})", "prob_a_greater", ""},
      // A percentage beside the name of a result is the level the result is given at.
      {"What is the 90% lower limit of the Jeffreys interval for 7 successes in 30 trials?", "jeffreys_interval",
       R"({"successes":7,"trials":30,"level":0.9})", "lower", "0.127460438643"},
      {"Jeffreys 90% upper limit with 3 events among 120 patients?", "jeffreys_interval",
       R"({"successes":3,"trials":120,"level":0.9})", "upper", "0.0575148463545"},
      // A percentage a result is given "at" is its level, whatever input words stand before it.
      {"What is the upper limit of the highest-density interval for a beta posterior with alpha 5 and beta 3 at 80%?",
       "beta_hdi", R"({"alpha":5.0,"beta":3.0,"level":0.8})", "upper", "0.854446531265"},
      // A closing phrase after the stated values may give the level of what it asks for.
      {"Beta(2, 3) prior, 4 successes in 10 trials: lower limit of the 90% credible interval?",
       "beta_binomial_credible_interval", R"({"alpha":2.0,"beta":3.0,"successes":4,"trials":10,"level":0.9})",
       "lower", "0.206073335906"},
      // "conversion rate": a word right after one of the capability's everyday words is said of that thing, and
      // "conversion" is that word, not a slip of another.
      {"We began with a Beta(2, 2) prior and then had 30 conversions among 500 visitors. How likely is it that the "
       "conversion rate exceeds 4%?",
       "beta_posterior_tail_probability",
       R"({"alpha":2.0,"beta":2.0,"threshold":0.04,"successes":30,"trials":500})", "prob_above", "0.992457366305"},
      {"Beta(2, 8) prior and 12 conversions from 100 visitors: what is the posterior mean of the conversion rate?",
       "beta_binomial_posterior", R"({"alpha":2.0,"beta":8.0,"successes":12,"trials":100})", "posterior_mean",
       "0.127272727273"},
      // An interval's limits go by their bounds or ends too.
      {"For 7 successes in 30 trials, what is the lower bound of the Jeffreys interval at 90%?", "jeffreys_interval",
       R"({"successes":7,"trials":30,"level":0.9})", "lower", "0.127460438643"},
      {"Jeffreys 90% interval with 3 events among 120 patients: upper end?", "jeffreys_interval",
       R"({"successes":3,"trials":120,"level":0.9})", "upper", "0.0575148463545"},
      // A flat prior is a prior the Jeffreys interval does not take; Laplace's rule assumes it.
      {"With a uniform prior and 4 returns out of 90 orders, what's the upper end of a 90% credible interval for the "
       "return rate?",
       "beta_binomial_credible_interval", R"({"alpha":1.0,"beta":1.0,"successes":4,"trials":90,"level":0.9})", "upper",
       ""},
      {"Using Laplace's rule with a uniform prior, 25 successes in 25 trials: probability the next one succeeds?",
       "rule_of_succession", R"({"successes":25,"trials":25})", "p_next", ""},
      {"Expanded uncertainty at 99% for standard uncertainties [0.5, 0.2] with degrees of freedom [8, 30]?",
       "welch_satterthwaite_expanded_uncertainty", R"({"uncertainties":[0.5,0.2],"dof":[8,30],"level":0.99})",
       "expanded_uncertainty", "1.68226073198"},
      // "positive" is a word of the prevalence's context and of the sensitivity's meaning: once 0.05 has gone to
      // the prevalence it no longer keeps 0.9 from the sensitivity.
      {"Positive predictive value when the prevalence is 0.05, the sensitivity 0.9 and the specificity 0.95?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.05,"sensitivity":0.9,"specificity":0.95})", "ppv",
       "0.486486486486"},
      // Values written with their uncertainties: a run of them fills both lists, a named one its own input and
      // the uncertainty beside it; an operation the question writes chooses between outputs tied by their words.
      {"Inverse-variance weighted mean of the measurements 10.2 ± 0.3 and 10.6 ± 0.4?",
       "inverse_variance_weighted_mean", R"({"values":[10.2,10.6],"uncertainties":[0.3,0.4]})", "weighted_mean",
       "10.344"},
      // "(1σ)" says the uncertainties are standard ones, and its one is no value, alone in brackets or among
      // remarks.
      {"Inverse-variance weighted mean of 10.2 ± 0.3 and 10.6 ± 0.4 (1σ)?", "inverse_variance_weighted_mean",
       R"({"values":[10.2,10.6],"uncertainties":[0.3,0.4]})", "weighted_mean", "10.344"},
      {"Three shipments weigh 12.1 ± 0.2, 8.4 ± 0.1 and 5.5 ± 0.1 (kg, 1σ, independent). Uncertainty of the total "
       "weight?",
       "uncertainty_sum", R"({"values":[12.1,8.4,5.5],"uncertainties":[0.2,0.1,0.1]})", "uncertainty",
       "0.244948974278"},
      // A result named after "of", modifiers and all, is what the asked uncertainty is about.
      {"What is the uncertainty of the inverse-variance weighted mean of 5.0 ± 0.1 and 5.2 ± 0.2?",
       "inverse_variance_weighted_mean", R"({"values":[5.0,5.2],"uncertainties":[0.1,0.2]})", "uncertainty",
       "0.0894427191"},
      {"Uncertainty of the quotient for a = 8.0 ± 0.2 and b = 4.0 ± 0.1?", "uncertainty_product_quotient",
       R"({"a":8.0,"ua":0.2,"b":4.0,"ub":0.1})", "u_quotient", "0.0707106781187"},
      {"Uncertainty of the product of a = 8.0 ± 0.2 and b = 4.0 ± 0.1 with correlation 0.5?",
       "uncertainty_product_correlated", R"({"a":8.0,"ua":0.2,"b":4.0,"ub":0.1,"rho":0.5})", "u_product",
       "1.38564064606"},
      // One label written once per group: the values go to the groups in the order written; "first" and "second"
      // state the order of a comparison.
      {"KL divergence of a normal with mean 0 and sd 1 from a normal with mean 1 and sd 2?", "kl_divergence_normal",
       R"({"mean1":0.0,"sd1":1.0,"mean2":1.0,"sd2":2.0})", "kl_1_to_2", "0.44314718056"},
      {"The first group has a gamma posterior with shape 12 and rate 3, the second group shape 8 and rate 4. "
       "Probability that the second rate exceeds the first?",
       "probability_rate_greater_gamma", R"({"shape1":12.0,"rate1":3.0,"shape2":8.0,"rate2":4.0})",
       "prob_2_greater", "0.0605461022018"},
      {"The first group has a gamma posterior with shape 12 and rate 3, the second group shape 8 and rate 4. "
       "Probability that the first rate exceeds the second?",
       "probability_rate_greater_gamma", R"({"shape1":12.0,"rate1":3.0,"shape2":8.0,"rate2":4.0})",
       "prob_1_greater", "0.939453897798"},
      // Groups named by letters are numbered in the order the question names them.
      {"Site A has a gamma posterior with shape 10 and rate 2 and site B shape 12 and rate 3. What is the "
       "probability that site A's rate is higher?",
       "probability_rate_greater_gamma", R"({"shape1":10.0,"rate1":2.0,"shape2":12.0,"rate2":3.0})",
       "prob_1_greater", "0.691441812115"},
      {"Site A has a gamma posterior with shape 10 and rate 2 and site B shape 12 and rate 3. What is the "
       "probability that site B's rate is higher?",
       "probability_rate_greater_gamma", R"({"shape1":10.0,"rate1":2.0,"shape2":12.0,"rate2":3.0})",
       "prob_2_greater", "0.308558187885"},
      // Outcomes with their chances; "loses" makes an outcome negative; equal chances split evenly.
      {"What is the certainty equivalent under log utility of a bet that pays 400 with a 25% chance and 100 with a "
       "75% chance?",
       "certainty_equivalent_log_utility", R"({"outcomes":[400.0,100.0],"probabilities":[0.25,0.75]})",
       "certainty_equivalent", "141.421356237"},
      {"Certainty equivalent with exponential utility and risk tolerance 500 for a gamble that wins 300 with "
       "probability 0.5 and loses 100 with probability 0.5?",
       "certainty_equivalent_exponential_utility",
       R"({"outcomes":[300.0,-100.0],"probabilities":[0.5,0.5],"risk_tolerance":500.0})", "certainty_equivalent",
       "61.0232573061"},
      {"What is the certainty equivalent under log utility of wealth 900 or 100 with equal probability?",
       "certainty_equivalent_log_utility", R"({"outcomes":[900.0,100.0],"probabilities":[0.5,0.5]})",
       "certainty_equivalent", "300.0"},
      {"With exponential utility and risk tolerance 500, what is the certainty equivalent of a bet that's 50/50 "
       "between winning 300 and losing 100?",
       "certainty_equivalent_exponential_utility",
       R"({"outcomes":[300.0,-100.0],"probabilities":[0.5,0.5],"risk_tolerance":500.0})", "certainty_equivalent",
       "61.0232573061"},
      // A few words may say what an amount is before the share of the time it comes up; a guaranteed wealth is the
      // certainty equivalent.
      {"The venture leaves me with 900 in total wealth 50% of the time and 100 the other 50%. With log utility, what "
       "guaranteed wealth is it worth?",
       "certainty_equivalent_log_utility", R"({"outcomes":[900.0,100.0],"probabilities":[0.5,0.5]})",
       "certainty_equivalent", "300.0"},
      // Probabilities of numbered parts and of the evidence given each part, written term by term.
      {"P(A1) = 0.6, P(A2) = 0.4, P(B|A1) = 0.1 and P(B|A2) = 0.3. What is the total probability P(B)?",
       "total_probability", R"({"priors":[0.6,0.4],"conditionals":[0.1,0.3]})", "p_b", "0.18"},
      // ... or the parts term by term and the evidence given every part as one list.
      {"P(A1) = 0.6, P(A2) = 0.4; P(B | A_i) = 0.1, 0.3. What is the total probability P(B)?", "total_probability",
       R"({"priors":[0.6,0.4],"conditionals":[0.1,0.3]})", "p_b", "0.18"},
      // Probabilities of states or hypotheses that make up every case, written term by term, in the order told.
      {"Payoffs [[10, 2], [5, 6]] with P(boom) = 0.3 and P(bust) = 0.7: what is the best expected value?",
       "expected_value_decision", R"({"payoffs":[[10,2],[5,6]],"probabilities":[0.3,0.7]})", "best_expected_value",
       "5.7"},
      {"P(H1) = 0.5, P(H2) = 0.3 and P(H3) = 0.2; the data have likelihoods 0.1, 0.4 and 0.6 under them. What is "
       "the marginal probability of the data?",
       "discrete_bayes_posterior", R"({"priors":[0.5,0.3,0.2],"likelihoods":[0.1,0.4,0.6]})", "evidence", "0.29"},
      // An uncertainty written after its value in brackets, or as u() of the input it belongs to.
      {"Uncertainty of the product of a = 3.0 (u = 0.1) and b = 2.0 (u = 0.05)?", "uncertainty_product_quotient",
       R"({"a":3.0,"ua":0.1,"b":2.0,"ub":0.05})", "u_product", "0.25"},
      {"y = ln(x) with x = 20 and u(x) = 0.4: uncertainty of y?", "uncertainty_function",
       R"({"x":20.0,"ux":0.4,"function":"ln"})", "uncertainty", "0.02"},
      // A function written out in full chooses its short name, and names the result it is asked of.
      {"An angle of 0.4 rad with uncertainty 0.01: what is the uncertainty of its tangent?", "uncertainty_function",
       R"({"x":0.4,"ux":0.01,"function":"tan"})", "uncertainty", "0.0117875410581"},
      {"u = 0.03 for x = 0.9 rad: what is the uncertainty of the cosine?", "uncertainty_function",
       R"({"x":0.9,"ux":0.03,"function":"cos"})", "uncertainty", "0.0234998072888"},
      // The argument written after a function's name ("sin(x)") is part of the asked phrase, not its end.
      {"sin(x) value, x = 0.5 rad, u = 0.01", "uncertainty_function", R"({"x":0.5,"ux":0.01,"function":"sin"})",
       "value", "0.479425538604"},
      {"cos(x) uncertainty and its value, x = 1.0 rad, u = 0.02", "uncertainty_function",
       R"({"x":1.0,"ux":0.02,"function":"cos"})", "uncertainty", "0.0168294196962"},
      // A power written out or with "^" states the exponent; "± 0.1" the half-width about a nominal value.
      {"x = 2 with standard uncertainty 0.1: what is the uncertainty of x to the power 3?", "uncertainty_power",
       R"({"x":2.0,"ux":0.1,"exponent":3.0})", "uncertainty", "1.2"},
      {"x = 9, ux = 0.3, squared. Its uncertainty?", "uncertainty_power", R"({"x":9.0,"ux":0.3,"exponent":2.0})",
       "uncertainty", "5.4"},
      // The ordinal of a power, in words or in figures, is its exponent.
      {"x = 2 with standard uncertainty 0.1. What is the uncertainty of x to the third power?", "uncertainty_power",
       R"({"x":2.0,"ux":0.1,"exponent":3.0})", "uncertainty", "1.2"},
      {"A monthly factor of 1.01 ± 0.002 (standard uncertainty), taken to the 12th power for the year: uncertainty of "
       "the yearly factor?",
       "uncertainty_power", R"({"x":1.01,"ux":0.002,"exponent":12.0})", "uncertainty", "0.02677604032"},
      // A power's noun said of the quantity ("its square").
      {"A gain factor of 2.5 with standard uncertainty 0.1. What's the uncertainty of its square?", "uncertainty_power",
       R"({"x":2.5,"ux":0.1,"exponent":2.0})", "uncertainty", "0.5"},
      // A cube's volume is its edge cubed, a square's area its side squared.
      {"A cube's edge is 3.00 cm with a standard uncertainty of 0.02 cm. What is the standard uncertainty of its "
       "volume?",
       "uncertainty_power", R"({"x":3.0,"ux":0.02,"exponent":3.0})", "uncertainty", "0.54"},
      // Words of what the value measures ("on a side") may stand between its unit and its uncertainty.
      {"A square tile is 15.0 cm on a side, with a standard uncertainty of 0.2 cm. What is the uncertainty of its "
       "area?",
       "uncertainty_power", R"({"x":15.0,"ux":0.2,"exponent":2.0})", "uncertainty", "6.0"},
      // A power word said twice is one power.
      {"A ball's mass scales with its radius cubed. The radius is 2.0 cm with standard uncertainty 0.05 cm. What is "
       "the uncertainty in the radius cubed?",
       "uncertainty_power", R"({"x":2.0,"ux":0.05,"exponent":3.0})", "uncertainty", "0.6"},
      // A comma before "with" parts nothing.
      {"The edge of a cube is 12 cm, with a standard uncertainty of 0.1 cm. What is the uncertainty of its volume?",
       "uncertainty_power", R"({"x":12.0,"ux":0.1,"exponent":3.0})", "uncertainty", "43.2"},
      {"A square plot's side is 20 m with std uncertainty 0.1 m. What's the uncertainty of its area?",
       "uncertainty_power", R"({"x":20.0,"ux":0.1,"exponent":2.0})", "uncertainty", "4.0"},
      // An uncertainty in percent, said after its label or before it, is that share of the value it is told with.
      {"A cube's edge is 2.00 cm with a 3% standard uncertainty. What is the standard uncertainty of its volume?",
       "uncertainty_power", R"({"x":2.0,"ux":0.06,"exponent":3.0})", "uncertainty", "0.72"},
      {"x = 20 with a standard uncertainty of 5%. What is the uncertainty of x squared?", "uncertainty_power",
       R"({"x":20.0,"ux":1.0,"exponent":2.0})", "uncertainty", "40.0"},
      {"Power is voltage times current. The voltage is 230 V with a 1% relative standard uncertainty and the current "
       "is 4.0 A with a 2% relative standard uncertainty, independent of each other. What is the standard "
       "uncertainty of the power?",
       "uncertainty_product_quotient", R"({"a":230.0,"ua":2.3,"b":4.0,"ub":0.08})", "u_product", "20.571825393"},
      // A value in percent is a share, and its uncertainty in percent is in percentage points.
      {"Expected loss rate = PD × LGD, with PD = 4% (standard uncertainty 0.8 percentage points) and LGD = 45% "
       "(standard uncertainty 5 percentage points), independent. What's the standard uncertainty of PD × LGD?",
       "uncertainty_product_quotient", R"({"a":0.04,"ua":0.008,"b":0.45,"ub":0.05})", "u_product", "0.00411825205639"},
      // The label right after the value and its unit, a unit the units do not know included.
      {"Density is mass over volume: mass 125 g std uncertainty 0.4 g, volume 50 cm3 std uncertainty 0.3. "
       "Uncertainty of the density?",
       "uncertainty_product_quotient", R"({"a":125.0,"ua":0.4,"b":50.0,"ub":0.3})", "u_quotient", "0.017"},
      {"A gauge reads 20 mm ± 0.1 mm with a rectangular distribution. What is its standard uncertainty?",
       "type_b_standard_uncertainty", R"({"half_width":0.1,"distribution":"rectangular"})", "standard_uncertainty",
       "0.057735026919"},
      {"Standard uncertainty of a triangular distribution with limits ±0.3?", "type_b_standard_uncertainty",
       R"({"half_width":0.3,"distribution":"triangular"})", "standard_uncertainty", "0.122474487139"},
      // The shape said in words: every error in the range equally likely is the rectangular distribution.
      {"The scale is good to within ±0.2 g, and any error in that range is equally likely. What standard "
       "uncertainty should I use?",
       "type_b_standard_uncertainty", R"({"half_width":0.2,"distribution":"rectangular"})", "standard_uncertainty",
       "0.115470053838"},  // 0.2 / sqrt(3)
      {"The supplier quotes the resistor as 100 ohm plus or minus 2 ohm, and any value in that range is equally "
       "plausible. What standard uncertainty should I use?",
       "type_b_standard_uncertainty", R"({"half_width":2.0,"distribution":"rectangular"})", "standard_uncertainty",
       "1.15470053838"},
      // "given" written for the bar, with a complement after it.
      {"By Bayes' theorem, with P(A) = 0.3, P(B given A) = 0.8 and P(B given not A) = 0.1, what is P(A|B)?",
       "bayes_theorem", R"({"p_a":0.3,"p_b_given_a":0.8,"p_b_given_not_a":0.1})", "p_a_given_b", "0.774193548387"},
  };
  for (const AnsweredCase& c : cases) expect_answered(c);
}

// Lists written in words or brackets go on the inputs their labels name, whether the label stands before the
// list or after it; the answer itself is not this test's concern where the asked output is read elsewhere.
TEST(AskQuestion, ListsGoOnTheInputsTheirLabelsName) {
  struct Case {
    const char* question;
    const char* capability;
    const char* inputs;
  } cases[] = {
      // The label next to a list names it, not the words farther off ("control" before the outputs).
      {"What is the control-variate estimate for outputs 7, 9.5, 8 and 11 with control values 1, 2, 1.5 and 3, "
       "when the control mean is 2?",
       "control_variate_estimate", R"({"y":[7.0,9.5,8.0,11.0],"c":[1.0,2.0,1.5,3.0],"control_mean":2.0})"},
      // A colon ends the label before it: "control variate" describes the question, "outputs" the list.
      {"Control variate method: outputs [5, 7, 6, 8], controls [0, 2, 1, 3] and a control mean of 1.5. What is the "
       "estimate?",
       "control_variate_estimate", R"({"y":[5,7,6,8],"c":[0,2,1,3],"control_mean":1.5})"},
      // A label after a list that ends its clause names it; one that leads on to the next list names that one.
      {"Effective degrees of freedom for uncertainty components 0.3, 0.2 and 0.1 with 5, 8 and 40 degrees of "
       "freedom?",
       "welch_satterthwaite_expanded_uncertainty", R"({"uncertainties":[0.3,0.2,0.1],"dof":[5.0,8.0,40.0]})"},
      {"Three scales show 12.2, 12.5 and 12.1 g with standard uncertainties 0.1, 0.2 and 0.1 g. What is their "
       "inverse-variance weighted mean?",
       "inverse_variance_weighted_mean", R"({"values":[12.2,12.5,12.1],"uncertainties":[0.1,0.2,0.1]})"},
      {"What is the uncertainty of the sum of 4.2, 3.1 and 2.7 cm with standard uncertainties 0.05, 0.03 and "
       "0.04 cm?",
       "uncertainty_sum", R"({"values":[4.2,3.1,2.7],"uncertainties":[0.05,0.03,0.04]})"},
      // Short labels: the letters people write for stratum weights and sizes.
      {"What is the stratified estimate for W [0.6, 0.4], stratum means [10, 14], sds [2, 3], n [30, 20]?",
       "stratified_sampling_estimate", R"({"weights":[0.6,0.4],"means":[10,14],"sds":[2,3],"sizes":[30,20]})"},
      // "A = [[...]]": the letter the input's meaning writes for it.
      {"What is the output covariance for input covariance [[1, 0], [0, 4]] and y = A x with A = [[1, 1], [1, -1]]?",
       "covariance_propagation_linear", R"({"matrix":[[1,1],[1,-1]],"covariance":[[1,0],[0,4]]})"},
      // The map written output by output: each sum of the numbered inputs is a row.
      {"y1 = 2 x1 + x2 and y2 = x1 − 3 x2, with Cov(x) = [[1, 0.5], [0.5, 4]]. What is the covariance matrix of y?",
       "covariance_propagation_linear", R"({"matrix":[[2.0,1.0],[1.0,-3.0]],"covariance":[[1,0.5],[0.5,4]]})"},
      // A table written row by row in words.
      {"What is the expected value of perfect information when the payoffs are launch 120, -30; hold 0, 0 and the "
       "probabilities are 0.4 and 0.6?",
       "expected_value_of_perfect_information", R"({"payoffs":[[120.0,-30.0],[0.0,0.0]],"probabilities":[0.4,0.6]})"},
      // One list named by its words goes on that input, not on the first list input.
      {"What are the first-order Sobol indices of a linear model whose inputs have standard deviations 1, 2 and 0.5?",
       "sobol_indices_linear_model", R"({"sds":[1.0,2.0,0.5]})"},
      // A run after a name ("x = 2, 4, 6") or after a label with a colon is a list like a bracketed one; "y"
      // and "t" are the letters people write for observed data and waiting times.
      {"For x = 2, 4, 6 with standard uncertainties 0.1, 0.1, 0.2, what is the uncertainty of their sum?",
       "uncertainty_sum", R"({"values":[2.0,4.0,6.0],"uncertainties":[0.1,0.1,0.2]})"},
      {"Weights: 0.5, 0.3, 0.2; means: 10, 12, 15; sds: 2, 3, 2; sizes: 40, 30, 20. Stratified estimate?",
       "stratified_sampling_estimate",
       R"({"weights":[0.5,0.3,0.2],"means":[10.0,12.0,15.0],"sds":[2.0,3.0,2.0],"sizes":[40.0,30.0,20.0]})"},
      // A noun pointed back at ("at those draws") is what the label is of; the label goes on before it.
      {"Their refund costs are 120, 40 and 300 dollars; the target density at those draws is 0.02, 0.05 and 0.005, "
       "and the proposal density is 0.04, 0.05 and 0.02. Importance sampling effective sample size?",
       "importance_sampling_estimate",
       R"({"values":[120.0,40.0,300.0],"target_density":[0.02,0.05,0.005],"proposal_density":[0.04,0.05,0.02]})"},
      {"Waiting times t = (2.5, 0.5, 1.5) are exponential with a Gamma(shape=2, rate=1) prior on the rate. "
       "Posterior rate parameter?",
       "gamma_exponential_posterior", R"({"shape":2.0,"rate":1.0,"times":[2.5,0.5,1.5]})"},
      // Probabilities written one by one make the probabilities' list when together they make 1.
      {"The payoffs are [[200, -50], [30, 30]] for expand and keep. The probability of a boom is 0.3 and of a "
       "slump 0.7. What is the expected value of perfect information?",
       "expected_value_of_perfect_information", R"({"payoffs":[[200,-50],[30,30]],"probabilities":[0.3,0.7]})"},
      {"The payoffs are [[200, -50], [30, 30]]. The chances are 0.6 that demand is high and 0.4 that it is low. "
       "What is the expected value of perfect information?",
       "expected_value_of_perfect_information", R"({"payoffs":[[200,-50],[30,30]],"probabilities":[0.6,0.4]})"},
      {"The payoffs are [[200, -50], [30, 30]] and the probabilities of boom and slump are 0.3 and 0.7. What is the "
       "expected value of perfect information?",
       "expected_value_of_perfect_information", R"({"payoffs":[[200,-50],[30,30]],"probabilities":[0.3,0.7]})"},
      // A table told in words and then written out in brackets: its numbers said twice are no values unread.
      {"Expanding earns 200 in a boom and loses 50 in a slump, keeping earns 30 either way, i.e. payoffs "
       "[[200, -50], [30, 30]], with probabilities 0.3 and 0.7. What is the expected value of perfect information?",
       "expected_value_of_perfect_information", R"({"payoffs":[[200,-50],[30,30]],"probabilities":[0.3,0.7]})"},
      // Bracketed rows of one length written one after another make a table.
      {"Morris screening with step 0.25 and model runs [5, 6, 8], [4, 4.5, 6] and [7, 7, 9]: mean elementary "
       "effects?",
       "morris_elementary_effects", R"({"outputs":[[5,6,8],[4,4.5,6],[7,7,9]],"delta":0.25})"},
      {"What is the expected value of perfect information for payoffs [100, -20], [40, 30] with probabilities "
       "[0.3, 0.7]?",
       "expected_value_of_perfect_information", R"({"payoffs":[[100,-20],[40,30]],"probabilities":[0.3,0.7]})"},
      // One unit written after every number of a run.
      {"What is the inverse-variance weighted mean of 50.2 g, 49.8 g and 50.1 g with standard uncertainties 0.1 g, "
       "0.2 g and 0.1 g?",
       "inverse_variance_weighted_mean", R"({"values":[50.2,49.8,50.1],"uncertainties":[0.1,0.2,0.1]})"},
      // A unit written once, after the first value, is every value's.
      {"Four balances gave 12.41 g ± 0.02, 12.45 ± 0.04, 12.39 ± 0.03 and 12.43 ± 0.02. What is the inverse-variance "
       "weighted mean?",
       "inverse_variance_weighted_mean",
       R"({"values":[12.41,12.45,12.39,12.43],"uncertainties":[0.02,0.04,0.03,0.02]})"},
      // A word after each number of a run names its category, not the list.
      {"Under a Dirichlet(1, 1, 1) prior, what is the posterior mean of each colour's share after 12 red, 7 green "
       "and 1 blue?",
       "dirichlet_multinomial_posterior", R"({"alpha":[1.0,1.0,1.0],"counts":[12.0,7.0,1.0]})"},
      // So does a word before each number; the label before the first name names the list.
      {"Log evidences: Weibull -120.4, lognormal -118.9 and exponential -121.7. Posterior model probabilities?",
       "posterior_model_probabilities", R"({"log_evidences":[-120.4,-118.9,-121.7]})"},
      // A later item's name may be of a few words.
      {"Log evidences: linear -88.1, random forest -86.4, neural net -87.9. Posterior model probabilities?",
       "posterior_model_probabilities", R"({"log_evidences":[-88.1,-86.4,-87.9]})"},
      // ... or before an equals sign; "ln Z" is the log evidence's usual notation.
      {"ln Z of the three fits: logistic = -88.2, probit = -89.0, cloglog = -91.5. Posterior model probabilities?",
       "posterior_model_probabilities", R"({"log_evidences":[-88.2,-89.0,-91.5]})"},
      // Values below 0 are no probabilities; a count in words of the models is part of the label.
      {"The log marginal likelihoods of our two growth models are -56.1 and -54.8. What are the posterior model "
       "probabilities?",
       "posterior_model_probabilities", R"({"log_evidences":[-56.1,-54.8]})"},
      // The models named in brackets after the label's noun stand aside from the label.
      {"Log evidences for the three fits (Weibull, gamma, lognormal): -210.6, -208.9, -209.4. Posterior model "
       "probabilities?",
       "posterior_model_probabilities", R"({"log_evidences":[-210.6,-208.9,-209.4]})"},
      // The numbers a subscript runs over name the items: no prior weights.
      {"ln p(D | M_i) = -75.2, -73.9 for i = 1, 2, equal prior odds. P(M_i | D)?", "posterior_model_probabilities",
       R"({"log_evidences":[-75.2,-73.9]})"},
      // Lists named by one input each leave the list whose words name several ("samples") to the one left.
      {"A school's three year groups make up 40%, 35% and 25% of its students. Samples of 20, 15 and 10 students "
       "from the groups reported mean weekly study hours of 6.2, 7.5 and 9.1, with standard deviations 2.0, 2.4 and "
       "3.1. Find the stratified estimate of mean study time.",
       "stratified_sampling_estimate",
       R"({"weights":[0.4,0.35,0.25],"means":[6.2,7.5,9.1],"sds":[2.0,2.4,3.1],"sizes":[20.0,15.0,10.0]})"},
      // Whole numbers of the things named after them ("30, 25 and 20 charts") are the sample's sizes; the one list
      // left, whose words name no input, goes on the one input left.
      {"Three clinics handle 45%, 35% and 20% of the visits. We pulled 30, 25 and 20 charts; mean waits were 14, 22 "
       "and 9 with sds 4, 6 and 3. What is the stratified estimate of the mean wait?",
       "stratified_sampling_estimate",
       R"({"weights":[0.45,0.35,0.2],"means":[14.0,22.0,9.0],"sds":[4.0,6.0,3.0],"sizes":[30.0,25.0,20.0]})"},
      {"Two plants make 70% and 30% of the output. We sampled 25 and 15 units; mean weights per unit were 10.2 and "
       "9.8 with sample sds 0.4 and 0.5. What's the standard error of the stratified estimate?",
       "stratified_sampling_estimate",
       R"({"weights":[0.7,0.3],"means":[10.2,9.8],"sds":[0.4,0.5],"sizes":[25.0,15.0]})"},
      {"The population is 50% young, 30% middle-aged and 20% old; stratum means 10, 14 and 12 with sds 2, 3 and 2 "
       "from sample sizes 30, 20 and 25. Stratified estimate?",
       "stratified_sampling_estimate",
       R"({"weights":[0.5,0.3,0.2],"means":[10.0,14.0,12.0],"sds":[2.0,3.0,2.0],"sizes":[30.0,20.0,25.0]})"},
      // "components" is a word of both inputs ("degrees of freedom of each component"); "dof" of one: only one
      // reading puts each list on an input its words name best.
      {"Expanded uncertainty at 90%: components [0.5, 0.3], dof [4, 9]", "welch_satterthwaite_expanded_uncertainty",
       R"({"uncertainties":[0.5,0.3],"dof":[4,9],"level":0.9})"},
      // A sum of numbered terms states its coefficients, 1 where none is written.
      {"What are the first-order Sobol indices of y = 3 x1 + x2 - 2 x3 when the inputs have standard deviations "
       "1, 2 and 0.5?",
       "sobol_indices_linear_model", R"({"coefficients":[3.0,1.0,-2.0],"sds":[1.0,2.0,0.5]})"},
      // Brackets written onto a word ("E[Y]") apply it: no list is stated there.
      {"Use a control variate to estimate E[Y] for outputs 3, 4, 5 and 6 with control values 1, 2, 2 and 3 and "
       "control mean 2.",
       "control_variate_estimate", R"({"y":[3.0,4.0,5.0,6.0],"c":[1.0,2.0,2.0,3.0],"control_mean":2.0})"},
  };
  for (const Case& c : cases) {
    Value r = ask(c.question);
    EXPECT_EQ(text_of(r, "capability"), c.capability) << c.question;
    EXPECT_EQ(text_of(r, "inputs"), c.inputs) << c.question;
    EXPECT_EQ(text_of(r, "message").find("list"), std::string::npos) << c.question << "\n" << text_of(r, "message");
  }
  // Where the asked output is plain, the placed lists are answered.
  expect_answered({"Expanding earns 200 in a boom and loses 50 in a slump, keeping earns 30 either way, i.e. payoffs "
                   "[[200, -50], [30, 30]], with probabilities 0.3 and 0.7. What is the expected value of perfect "
                   "information?",
                   "expected_value_of_perfect_information",
                   R"({"payoffs":[[200,-50],[30,30]],"probabilities":[0.3,0.7]})", "evpi", "51.0"});
  expect_answered({"Three scales show 12.2, 12.5 and 12.1 g with standard uncertainties 0.1, 0.2 and 0.1 g. What is "
                   "their inverse-variance weighted mean?",
                   "inverse_variance_weighted_mean", R"({"values":[12.2,12.5,12.1],"uncertainties":[0.1,0.2,0.1]})",
                   "weighted_mean", "12.1888888889"});
  expect_answered({"What is the expected value of perfect information when the payoffs are launch 120, -30; hold 0, 0 "
                   "and the probabilities are 0.4 and 0.6?",
                   "expected_value_of_perfect_information",
                   R"({"payoffs":[[120.0,-30.0],[0.0,0.0]],"probabilities":[0.4,0.6]})", "evpi", "18.0"});
}

// Lists whose words do not tell them apart, or tables whose rows differ in length, are not guessed at.
TEST(AskQuestion, ListsWithoutTellingLabelsKeepTheirDoubt) {
  struct Case {
    const char* question;
    const char* not_placed;  // an input that must stay empty
  } cases[] = {
      // Rows of different lengths are no table.
      {"Under the maximin criterion, which action is best for payoffs low 10, 20, 30; medium 15, 15; high 0, 25, 50?",
       "payoffs"},
      // Probabilities one by one that do not make 1, or a number with a statement of its own, are no list.
      {"The payoffs are [[200, -50], [30, 30]]. The chances are 0.6 that demand is high and 0.3 that it is low. "
       "What is the expected value of perfect information?",
       "probabilities"},
      {"The payoffs are [[200, -50], [30, 30]], the probability of a boom is 0.3 and the budget is 0.7. What is the "
       "expected value of perfect information?",
       "probabilities"},
      // More than a sum of numbered terms: a constant, a product of inputs, a power.
      {"What are the first-order Sobol indices of y = 1 + 3 x1 + x2 when the inputs have standard deviations 1 and "
       "2?",
       "coefficients"},
      {"What are the first-order Sobol indices of y = 3 x1 + x2 + 2 x1 x2 when the inputs have standard deviations "
       "1 and 2?",
       "coefficients"},
      {"What are the first-order Sobol indices of y = 3 x1 + x2^2 when the inputs have standard deviations 1 and 2?",
       "coefficients"},
      // Numbers in different units make no list.
      {"What is the inverse-variance weighted mean of 50.2 g, 49.8 kg and 50.1 g with standard uncertainties 0.1, "
       "0.2 and 0.1?",
       "values"},
      // A row label that names another input starts a list of its own: no table.
      {"Which action minimises the expected loss for losses 10, 20, 30; probabilities 0.2, 0.3, 0.5?", "losses"},
      // Rows without a label naming the table, where the capability also takes a flat list, are not joined.
      {"What is the expected value of perfect information for [100, -20], [40, 30] with probabilities [0.3, 0.7]?",
       "payoffs"},
      // The only list is named as the second list input: the first stays empty.
      {"What are the first-order Sobol indices of a linear model whose inputs have standard deviations 1, 2 and 0.5?",
       "coefficients"},
  };
  // Two numbers in brackets after "over" are a range, not the list of values: they are the limits.
  Value range = ask("What is the Monte Carlo estimate of the integral of f over [0, 2] when f at uniform points took "
                    "1.2, 0.4, 0.9 and 1.5?");
  EXPECT_EQ(text_of(range, "inputs"), R"({"values":[1.2,0.4,0.9,1.5],"lower":0.0,"upper":2.0})");
  // A range where the capability has no limits is a value unread.
  Value no_limits = ask("Posterior Beta(3, 5): what is the probability that p lies in [0.2, 0.4]?");
  EXPECT_NE(text_of(no_limits, "outcome"), "SOLVED") << text_of(no_limits, "message");
  for (const Case& c : cases) {
    Value r = ask(c.question);
    EXPECT_NE(text_of(r, "outcome"), "SOLVED") << c.question;
    const Value* inputs = r.find("inputs");
    ASSERT_NE(inputs, nullptr) << c.question;
    EXPECT_EQ(inputs->find(c.not_placed), nullptr) << c.question << "\n" << text_of(r, "inputs");
  }
  // Words far before two lists ("expanded uncertainty for") name neither; the second is not left to elimination.
  Value far = ask("Welch-Satterthwaite expanded uncertainty for [0.4, 0.25] and [10, 20] at level 0.95?");
  EXPECT_NE(text_of(far, "message").find("which list is which is not clear from the words before them"),
            std::string::npos)
      << text_of(far, "message");
}

// The word before a value labels it, and a value is placed once however often it is written.
TEST(AskQuestion, StatedValuesByTheirLabels) {
  const AnsweredCase cases[] = {
      // Another capability's symbol after a word of its phrase, set equal to a value, is an everyday name: the
      // value goes where the whole phrase says.
      {"Known sigma = 3, prior mean = 5, prior sd = 2, n = 10, sample mean = 6. Posterior mean?",
       "normal_normal_summary", R"({"prior_mean":5.0,"prior_sd":2.0,"sigma":3.0,"sample_mean":6.0,"n":10.0})",
       "posterior_mean", "5.81632653061"},
      // A value said of an input's letter ("the known mean of c") is a quantity of that input, not the input.
      {"Control variate: y = 4.2, 3.9, 4.6, 4.1; c = 2.0, 1.8, 2.3, 2.1; the known mean of c = 2. Control-variate "
       "estimate?",
       "control_variate_estimate", R"({"y":[4.2,3.9,4.6,4.1],"c":[2.0,1.8,2.3,2.1],"control_mean":2.0})", "estimate",
       "4.13461538462"},
      // "pre-test probability" is the prevalence as a whole: its "test" says nothing of the value after "test has".
      {"The test has 88% sensitivity and 93% specificity, and the prevalence is 4%. What is the positive predictive "
       "value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.04,"sensitivity":0.88,"specificity":0.93})", "ppv",
       "0.34375"},
      // The same threshold written twice is one value.
      {"If p exceeds 0.05 we launch. With a Beta(3, 40) posterior, what is the probability that p exceeds 0.05?",
       "beta_posterior_tail_probability", R"({"alpha":3.0,"beta":40.0,"threshold":0.05})", "prob_above",
       "0.648986390654"},
      // "averaged" settles the sample mean, so "sample" no longer holds the 25 back from the sample size.
      {"Null mean 10, known sigma 2 and prior sd 1 under H1; a sample of 25 parts averaged 10.6. What is the Bayes "
       "factor BF10?",
       "bayes_factor_normal_mean", R"({"sample_mean":10.6,"n":25,"sigma":2.0,"mu0":10.0,"prior_sd":1.0})", "bf10",
       "0.979539076336"},
      // A normal prior centred on the null value written in the hypotheses gives its spread, read with its square.
      {"H0: mu = 5 against H1: mu ~ N(5, 2²), with sigma = 3, n = 36 and sample mean 5.9. What is BF10?",
       "bayes_factor_normal_mean", R"({"sample_mean":5.9,"n":36.0,"sigma":3.0,"mu0":5.0,"prior_sd":2.0})", "bf10",
       "1.11415827591"},
      // A value where a result's meaning writes an input's letter ("P(at most k events)") is that input, and its
      // word chooses that result.
      {"A gamma posterior with shape 10 and rate 4: what is the chance of at most 2 events in the next interval?",
       "gamma_poisson_predictive", R"({"shape":10.0,"rate":4.0,"events":2})", "prob_at_most", "0.55834574848"},
      // The bound is read however the count was placed ("at most 3 successes in the next 8 trials" is a count).
      {"A Beta(10, 10) posterior: how likely are at most 3 successes in the next 8 trials?", "beta_binomial_predictive",
       R"({"alpha":10.0,"beta":10.0,"future_trials":8,"future_successes":3})", "prob_at_most", "0.384863123994"},
      // "in favour" before a number is no bound, though a result's formula writes "odds in favour p/(1-p)".
      {"The odds in favour are 3. What is the probability?", "odds_to_probability", R"({"odds":3.0})", "probability",
       "0.75"},
      // A comparison sign reads as its words: "P(p > 0.5)" fills the c of "P(p > c)" and "exceeds c".
      {"Beta(20, 30) posterior: P(p > 0.5)?", "beta_posterior_tail_probability",
       R"({"alpha":20.0,"beta":30.0,"threshold":0.5})", "prob_above", "0.0762038859807"},
      // A number a result's meaning writes after the same word names the result.
      {"With 14 successes in 20 trials, a point null of 0.5 and a Beta(1, 1) prior under H1, what is the posterior "
       "probability of H1 at prior odds 1?",
       "bayes_factor_point_null_binomial", R"({"successes":14,"trials":20,"p0":0.5,"alpha":1.0,"beta":1.0})",
       "posterior_h1", "0.562982943685"},
      // Counts written as words go to whole-number inputs their words fit.
      {"Beta(1, 1) prior and fourteen successes in twenty trials: posterior mean?", "beta_binomial_posterior",
       R"({"alpha":1.0,"beta":1.0,"successes":14,"trials":20})", "posterior_mean", "0.681818181818"},
      {"Beta(1, 1) prior and three successes in ten trials: posterior mean?", "beta_binomial_posterior",
       R"({"alpha":1.0,"beta":1.0,"successes":3,"trials":10})", "posterior_mean", "0.333333333333"},
      {"With a Beta(2, 3) prior, how likely are exactly two successes in the next five trials?",
       "beta_binomial_predictive", R"({"alpha":2.0,"beta":3.0,"future_trials":5,"future_successes":2})",
       "probability", "0.238095238095"},
      {"A screening test with sensitivity 0.85 and specificity 0.92 is repeated; the patient gets two positive results "
       "and one negative result. With a base rate of 5%, what is the posterior probability of the condition?",
       "sequential_test_posterior",
       R"({"prevalence":0.05,"sensitivity":0.85,"specificity":0.92,"positives":2,"negatives":1})", "posterior",
       "0.49206118585"},
      // A value no input's words fit, equal to one placed by its words, is that value written again.
      {"The old banner converted at 3%. The new one got 12 clicks in 250 views. What is the Bayes factor BF10 for a "
       "point null of 3% against a Beta(1, 1) prior?",
       "bayes_factor_point_null_binomial", R"({"successes":12,"trials":250,"p0":0.03,"alpha":1.0,"beta":1.0})", "bf10",
       "0.110843083342"},
      // One label said of "both" or "each" gives every group its value.
      {"Two independent normal variables each have mean 3 and sd 1. Exact sd of their product?",
       "product_of_normals_exact_moments", R"({"mean_x":3.0,"sd_x":1.0,"mean_y":3.0,"sd_y":1.0})", "exact_sd",
       "4.35889894354"},
      // "1 in 50" is a share where the capability takes no counts; the share written again as a number is one value.
      {"The base rate is 1 in 50, the sensitivity 0.9 and the specificity 0.95. What is the positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.02,"sensitivity":0.9,"specificity":0.95})", "ppv",
       "0.268656716418"},
      {"Sensitivity is 0.8, specificity 0.95, and the base rate 1 in 100 (0.01). PPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.01,"sensitivity":0.8,"specificity":0.95})", "ppv",
       "0.139130434783"},
      // A plane angle is a pure number in radians.
      {"y = sin(x) with x = 0.5 rad and u(x) = 0.01: uncertainty of y?", "uncertainty_function",
       R"({"x":0.5,"ux":0.01,"function":"sin"})", "uncertainty", "0.0087758256189"},
      {"y = sin(x) with x = 30 deg and u(x) = 0.01: uncertainty of y?", "uncertainty_function",
       R"({"x":0.5235987755982988,"ux":0.01,"function":"sin"})", "uncertainty", "0.00866025403784"},
      // Everyday labels: a prior centred at a value, a coin tossed so many times.
      {"Encode an expert's belief as a beta distribution centered at 0.3 with standard deviation 0.1. Its alpha?",
       "beta_prior_from_mean_sd", R"({"mean":0.3,"sd":0.1})", "alpha", "6.0"},
      {"A coin tossed 40 times came up heads 26 times. Beta(1, 1) prior: posterior mean?",
       "beta_binomial_posterior", R"({"alpha":1.0,"beta":1.0,"successes":26,"trials":40})", "posterior_mean",
       "0.642857142857"},
      // The noun after a count is what it counts: "averaging" alone describes the value after it.
      {"Prior mean 30, prior sd 6, known sigma 4, and 12 measurements averaging 33. What's the probability that the "
       "next measurement is above 36?",
       "normal_posterior_predictive",
       R"({"prior_mean":30.0,"prior_sd":6.0,"sigma":4.0,"sample_mean":33.0,"n":12,"threshold":36.0})", "prob_above",
       "0.227429525256"},
      // A count of things that average a value is the sample size, whatever the things are called.
      {"Prior mean 30, prior sd 6, known sigma 4, and 12 batches averaging 33. What is the 95% credible interval for "
       "the mean?",
       "normal_normal_summary",
       R"({"prior_mean":30.0,"prior_sd":6.0,"sigma":4.0,"sample_mean":33.0,"n":12,"level":0.95})", "lower",
       "30.6704668793"},
      // "height" is a word of its own, not a slip of the "weight" a result's meaning speaks of.
      {"My prior for the average height of a seedling is normal with mean 40 and sd 6. A sample of 30 people has "
       "mean 43.5, with known sigma 9. What is the 90% credible interval for the mean height?",
       "normal_normal_summary",
       R"({"prior_mean":40.0,"prior_sd":6.0,"sigma":9.0,"sample_mean":43.5,"n":30,"level":0.9})", "lower",
       "40.6490307936"},
  };
  for (const AnsweredCase& c : cases) expect_answered(c);
}


// A rule that places values by their order or their sum steps back when the question says otherwise: no answer
// is better than one computed from values on the wrong inputs.
TEST(AskQuestion, OrderAndSumRulesDoNotGuess) {
  const char* questions[] = {
      // Groups named against the order they are written in.
      "Group B has a gamma posterior with shape 12 and rate 3, group A shape 8 and rate 4. Probability that the "
      "rate of A is higher?",
      "KL divergence between normal distributions: the second has mean 1 and sd 2, the first mean 0 and sd 1?",
      // Chances that are no full lottery.
      "Certainty equivalent under log utility of 400 with a 30% chance and 100 with a 30% chance?",
  };
  for (const char* q : questions) EXPECT_NE(text_of(ask(q), "outcome"), "SOLVED") << q;
}

// A probability of a count is about one side of a bound: the side the question states chooses the output, and a
// side no output gives is no answer. A verbless question asks in its sentence with the question mark, not in an
// opening that states a value ("Posterior Beta(6, 4).").
TEST(AskQuestion, TheBoundOnACountChoosesItsProbability) {
  const char* inputs = R"({"alpha":6.0,"beta":4.0,"future_trials":5,"future_successes":3})";
  const AnsweredCase cases[] = {
      {"Posterior Beta(6, 4). What is the probability of at most 3 successes in the next 5 trials?",
       "beta_binomial_predictive", inputs, "prob_at_most", "0.622377622378"},
      {"Posterior Beta(6, 4). Probability of exactly 3 successes in the next 5 trials?", "beta_binomial_predictive",
       inputs, "probability", "0.27972027972"},
      {"Posterior Beta(6, 4). What is the probability of more than 3 successes in the next 5 trials?",
       "beta_binomial_predictive", inputs, "prob_more", "0.377622377622"},
      // The capability named outright stands for its main result only until a bound says which side is asked.
      {"beta-binomial predictive, posterior Beta(6, 4), next 5 trials, P(at most 3 successes)",
       "beta_binomial_predictive", inputs, "prob_at_most", "0.622377622378"},
  };
  for (const AnsweredCase& c : cases) expect_answered(c);
  // A bound one count away from a result's own is that result of the count moved: "at least 3" is "more than 2".
  expect_answered({"Posterior Beta(6, 4). What is the probability of at least 3 successes in the next 5 trials?",
                   "beta_binomial_predictive", R"({"alpha":6.0,"beta":4.0,"future_trials":5,"future_successes":2})",
                   "prob_more", "0.657342657343"});
  expect_answered({"Posterior Beta(6, 4). What is the probability of fewer than 3 successes in the next 5 trials?",
                   "beta_binomial_predictive", R"({"alpha":6.0,"beta":4.0,"future_trials":5,"future_successes":2})",
                   "prob_at_most", "0.342657342657"});
  const char* at_most = "Posterior Beta(6, 4): chance of 3 or fewer successes in the next 5 trials?";
  Value r = ask(at_most);
  const bool right_or_none = text_of(r, "outcome") != "SOLVED" || text_of(r, "target") == "prob_at_most";
  EXPECT_TRUE(right_or_none) << at_most << "\n" << text_of(r, "capability") << " " << text_of(r, "target");
}

// A Bayes factor asked in favour of the null is BF01; where the capability gives no BF01 there is no answer.
TEST(AskQuestion, TheHypothesisABayesFactorFavours) {
  expect_answered({"What is the Bayes factor in favour of the null p0 = 0.5 for 7 successes in 20 trials with a "
                   "Beta(1, 1) prior?",
                   "bayes_factor_point_null_binomial",
                   R"({"successes":7,"trials":20,"p0":0.5,"alpha":1.0,"beta":1.0})", "bf01", "1.55250549316"});
  // The test named "against the point null" does not turn round the factor asked in favour of the null.
  expect_answered({"7 successes in 20 trials. Against the point null p0 = 0.5 with a Beta(1, 1) prior under the "
                   "alternative, what is the Bayes factor in favour of the null?",
                   "bayes_factor_point_null_binomial",
                   R"({"successes":7,"trials":20,"p0":0.5,"alpha":1.0,"beta":1.0})", "bf01", "1.55250549316"});
  // An alternative bounded by a value ("H1: μ ≠ 5") states the null's value, and no other input's.
  expect_answered({"x̄ = 5.3, n = 20, σ = 2, prior sd 1, H₁: μ ≠ 5. BF₁₀?", "bayes_factor_normal_mean",
                   R"({"sample_mean":5.3,"n":20.0,"sigma":2.0,"mu0":5.0,"prior_sd":1.0})", "bf10", ""});
  // Each hypothesis named in the question's own words, with the value the story told for it in brackets.
  expect_answered({"Incoming lot check: if the supplier's process is in control the defect rate is 2%, if it has "
                   "shifted it's 5%. We found 7 defective parts in a sample of 150. What is the Bayes factor for "
                   "'shifted' (5%) versus 'in control' (2%)?",
                   "bayes_factor_binomial_simple", R"({"successes":7,"trials":150,"p0":0.02,"p1":0.05})", "bf10",
                   ""});
  // The side favoured told by its value, the one the story gives the alternative.
  expect_answered({"My friend says his free-throw rate is 80%; I'd have guessed 65%. He made 41 of 55 tonight. By how "
                   "much do those shots favour his 80% over my 65%?",
                   "bayes_factor_binomial_simple", R"({"successes":41,"trials":55,"p0":0.65,"p1":0.8})", "bf10", ""});
  // "How strongly" asks for a strength on no scale: the factor or its logarithm, which the question does not say.
  const char* how_strongly = "My friend says his free-throw rate is 80%; I'd have guessed 65%. He made 41 of 55 "
                             "tonight. How strongly do those shots favour his 80% over my 65%?";
  EXPECT_NE(text_of(ask(how_strongly), "outcome"), "SOLVED") << how_strongly;
  const char* no_prior_sd = "x̄ = 5.3, n = 20, σ = 2, H₀: μ = 5 vs H₁: μ ≠ 5. Compute BF₁₀.";
  EXPECT_NE(text_of(ask(no_prior_sd), "outcome"), "SOLVED") << no_prior_sd;
  const char* no_bf01 = "Bayes factor in favour of H0 for H0: p = 0.5 vs H1: p = 0.7 with 12 successes in 20 trials?";
  Value r = ask(no_bf01);
  EXPECT_FALSE(text_of(r, "outcome") == "SOLVED" && text_of(r, "target") != "bf01") << no_bf01 << "\n"
                                                                                    << text_of(r, "target");
}

// Words around the asked result that change which result it is: a superlative asks for one value, not the list;
// "state" after "of" is a noun, not the verb that asks; a logarithm asks for the (natural) one; two results
// asked in one sentence, or shares filling an input by elimination, leave no answer.
TEST(AskQuestion, QualifiersOfTheAskedResult) {
  const AnsweredCase cases[] = {
      {"Losses [[0, 30], [12, 12], [20, 4]] for three actions over two states with probabilities 0.7 and 0.3: what "
       "is the smallest expected loss?",
       "bayes_action_minimum_expected_loss", R"({"losses":[[0,30],[12,12],[20,4]],"probabilities":[0.7,0.3]})",
       "bayes_risk", "9.0"},
      {"losses [[0, 30], [12, 12], [20, 4]], state probabilities [0.7, 0.3]: min expected loss?",
       "bayes_action_minimum_expected_loss", R"({"losses":[[0,30],[12,12],[20,4]],"probabilities":[0.7,0.3]})",
       "bayes_risk", "9.0"},
      // "argmin" asks for the action the expected loss is least for, not for the loss.
      {"losses [[0, 30], [12, 12], [20, 4]], state probabilities [0.7, 0.3]: argmin expected loss",
       "bayes_action_minimum_expected_loss", R"({"losses":[[0,30],[12,12],[20,4]],"probabilities":[0.7,0.3]})",
       "bayes_action", ""},
      {"At what probability of state 1 are the two actions with payoffs [[50, -10], [5, 5]] equally good?",
       "break_even_probability", R"({"payoffs":[[50,-10],[5,5]]})", "break_even", "0.25"},
      {"What is the log evidence of counts [2, 3, 1] under a Dirichlet prior with alpha = [1, 1, 1]?",
       "dirichlet_multinomial_evidence", R"({"alpha":[1,1,1],"counts":[2,3,1]})", "log_probability",
       "-3.33220451018"},
      // "ln" before a written probability says its logarithm as "log" does.
      {"Votes for three logos: n = (9, 4, 2) with a Dirichlet α = (1, 1, 1). ln P(n | α)?",
       "dirichlet_multinomial_evidence", R"({"alpha":[1,1,1],"counts":[9,4,2]})", "log_probability",
       "-4.91265488574"},
      // "value" before "of" is the asked head, not a filler; "3-point" is one word, not a clause.
      {"Maximin criterion for payoffs [[60, -20], [30, 10]]: value of the chosen action?",
       "decision_criteria_under_uncertainty", R"({"payoffs":[[60,-20],[30,10]],"criterion":"maximin"})",
       "criterion_value", "10.0"},
      // A decision rule named by what it does.
      {"Payoffs [[8, 2], [5, 6]] for two actions in two states: which action keeps my biggest regret as small as "
       "possible?",
       "decision_criteria_under_uncertainty", R"({"payoffs":[[8,2],[5,6]],"criterion":"minimax regret"})",
       "best_action", ""},
      {"Stocking small earns 800 if demand is weak and 1,200 if it is strong; stocking large earns 300 if weak and "
       "2,000 if strong. I have no idea how likely strong demand is, so I'll pick the option whose worst outcome is "
       "the least bad. Which option is that?",
       "decision_criteria_under_uncertainty", R"({"payoffs":[[800.0,1200.0],[300.0,2000.0]],"criterion":"maximin"})",
       "best_action", ""},
      {"Payoffs [[8, 2], [5, 6]] for two actions in two states: which action keeps my worst-case regret smallest?",
       "decision_criteria_under_uncertainty", R"({"payoffs":[[8,2],[5,6]],"criterion":"minimax regret"})",
       "best_action", ""},
      {"which option minimises the max regret for payoffs [[8, 2], [5, 6]]", "decision_criteria_under_uncertainty",
       R"({"payoffs":[[8,2],[5,6]],"criterion":"minimax regret"})", "best_action", ""},
      // The rows of a payoff table are its actions.
      {"payoffs [[8, 2], [5, 6]], hurwicz alpha 0.4, best row?", "decision_criteria_under_uncertainty",
       R"({"payoffs":[[8,2],[5,6]],"criterion":"hurwicz","optimism":0.4})", "best_action", ""},
      {"Weights of the 3-point Gauss-Hermite rule?", "gauss_hermite_rule", R"({"n":3})", "weights", ""},
      // The standard normal the rule works under, written as a distribution, states no values.
      {"For E[g(Z)] with Z ~ N(0, 1), what are the weights of the 4-point Gauss-Hermite rule?", "gauss_hermite_rule",
       R"({"n":4})", "weights", ""},
      // A written chance of a letter other than the one given the beta distribution is about a count to come.
      {"p ~ Beta(4, 16). For the next m = 10 trials, what is P(X > 3)?", "beta_binomial_predictive",
       R"({"alpha":4.0,"beta":16.0,"future_trials":10.0,"future_successes":3})", "prob_more", "0.160619690155"},
      // "tomorrow's reading" is a new observation, and the side of the threshold says which chance is asked.
      {"Prior N(30, 6^2) for the mean, known sigma 4, 12 readings averaging 33. What is the chance that tomorrow's "
       "reading falls below 25?",
       "normal_posterior_predictive",
       R"({"prior_mean":30.0,"prior_sd":6.0,"sigma":4.0,"sample_mean":33.0,"n":12,"threshold":25.0})", "prob_below",
       "0.0288208843214"},
      // "the central 95%" of a posterior is its central interval, said without the noun.
      {"A Poisson rate ends up with a Gamma(8, 2) posterior. Where does the central 95% of that posterior lie?",
       "gamma_credible_interval", R"({"shape":8.0,"rate":2.0,"level":0.95})", "lower", "1.72691608837"},
      // "CrI" is the credible interval.
      {"Beta(2, 2) prior, 7 successes in 20 trials: upper end of the 95% CrI?", "beta_binomial_credible_interval",
       R"({"alpha":2.0,"beta":2.0,"successes":7,"trials":20,"level":0.95})", "upper", "0.572656036964"},
      // A prior with the counts seen, asked for the equal-tailed interval, is the interval of its update.
      {"Beta(2, 2) prior, 7 successes in 20 trials: upper end of the 95% equal-tailed interval?",
       "beta_binomial_credible_interval", R"({"alpha":2.0,"beta":2.0,"successes":7,"trials":20,"level":0.95})", "upper",
       "0.572656036964"},
      // Two results of one capability asked in one sentence: every result is shown, and the first asked is the
      // answer; "how many ... expect" asks for the mean count.
      {"A Poisson rate has a gamma posterior with shape 4 and rate 1. How many events should we expect in the next "
       "interval, and what is the chance of exactly 2?",
       "gamma_poisson_predictive", R"({"shape":4.0,"rate":1.0,"events":2})", "predictive_mean", "4.0"},
      {"Our click-through rate has a Beta(3, 27) posterior. How many clicks would you expect from the next 200 "
       "visitors, and what is the chance of at most 15?",
       "beta_binomial_predictive", R"({"alpha":3.0,"beta":27.0,"future_trials":200,"future_successes":15})",
       "predictive_mean", "20.0"},
      // With a question verb the first of two asked results is still the answer when the second says "its".
      {"What is the variance of 2 + x - 0.5x^2 where x ~ N(2, 0.4^2), and its mean?", "polynomial_of_normal_moments",
       R"({"coefficients":[2.0,1.0,-0.5],"mean":2.0,"sd":0.4})", "variance", "0.1728"},
      // A unit after an averaged value leaves it the sample mean.
      {"Prior mean 480, prior sd 20, known sigma 6; 25 bottles averaging 497 ml. Posterior mean?",
       "normal_normal_summary", R"({"prior_mean":480.0,"prior_sd":20.0,"sigma":6.0,"sample_mean":497.0,"n":25})",
       "posterior_mean", "496.93901953"},
      // A symbol's words written out with their small word name it: expected_value_at_break_even.
      {"Payoffs [[50, -10], [5, 5]]: what is the expected value at the break-even point?", "break_even_probability",
       R"({"payoffs":[[50,-10],[5,5]]})", "expected_value_at_break_even", "5.0"},
  };
  for (const AnsweredCase& c : cases) expect_answered(c);
  struct Unanswered {
    const char* question;
    const char* not_capability;  // answered at all only by another capability, or with another target
    const char* not_target;
  } unanswered[] = {
      // A chance about the mean is not the chance of a new observation; nor is a count of readings a mean.
      {"Prior mean 20, prior sd 4, known sigma 3, and 10 observations averaging 22. What's the probability that the "
       "mean is above 21?",
       "normal_posterior_predictive", ""},
      {"Prior mean 20, prior sd 4, known sigma 3, 10 readings averaging 22. How many readings should we expect "
       "above 25?",
       "normal_posterior_predictive", ""},
      // Several readings to come, or a distance from the mean, are not one new reading past the threshold.
      {"Prior N(60, 8^2) on the mean, known sigma 12. 16 readings averaged 66. What is the chance that the next two "
       "readings both exceed 70?",
       "normal_posterior_predictive", ""},
      {"Prior mean 10, prior sd 2, sigma 1; 5 measurements averaging 11. Probability that the next 4 measurements "
       "are all above 12?",
       "normal_posterior_predictive", ""},
      {"Prior mean 10, prior sd 2, sigma 1; 5 measurements averaging 11. Chance that the next measurement lands more "
       "than 3 away from the mean?",
       "normal_posterior_predictive", ""},
      // A value averaged with words after it that make it another quantity is no sample mean, and an averaged
      // spread is no known sigma.
      {"Prior N(30, 5^2), known sigma 2; 6 buses averaging 12 minutes apart. Posterior mean?", "normal_normal_summary",
       ""},
      {"Prior mean 70, prior sd 5; 9 lots averaging 74 with a standard deviation averaging 3. Posterior mean?",
       "normal_normal_summary", ""},
      // Without a question verb, "and its mean" after a named result asks two results; the mean is not the answer.
      {"The variance of 2 + x - 0.5x^2 where x ~ N(2, 0.4^2), and its mean?", "polynomial_of_normal_moments", "mean"},
      // The chance of another letter than the one given the distribution is not the parameter's tail.
      {"p ~ Beta(3, 9). What is P(Y > 0.3)?", "beta_posterior_tail_probability", ""},
      // A second result asked in the same sentence that the capability does not give.
      {"Beta(3, 5) prior and 9 successes in 30 trials. What is the posterior mean, and what is the 90% credible "
       "interval?",
       "beta_binomial_posterior", ""},
      {"Three urns are chosen with prior chances 60%, 30% and 10%, and they hold 20%, 50% and 80% white balls. A "
       "white ball is drawn. What is the posterior probability of the likeliest urn?",
       "posterior_model_probabilities", ""},
      // Initials spell EVPI only across "of": the expected value with perfect information is another result.
      {"For payoffs [[10, 0], [4, 4]] and probabilities 0.5 and 0.5, what is the expected value with perfect "
       "information?",
       "expected_value_of_perfect_information", "evpi"},
      {"Payoffs [[20, 60], [40, 30]] with probabilities 0.4 and 0.6. Expected value of each action?",
       "expected_value_decision", "best_action"},
      // A choice between groups that no result orders.
      {"Two arms with posteriors Beta(12, 30) and Beta(20, 25): which is better?", "kl_divergence_beta", ""},
      // The rule's nodes are those of the standard normal, not of another normal.
      {"For E[g(X)] with X ~ N(2, 1), what are the nodes of the 4-point Gauss-Hermite rule?", "gauss_hermite_rule",
       ""},
  };
  for (const Unanswered& c : unanswered) {
    Value r = ask(c.question);
    const bool wrong = text_of(r, "outcome") == "SOLVED" && text_of(r, "capability") == c.not_capability &&
                       (!*c.not_target || text_of(r, "target") == c.not_target);
    EXPECT_FALSE(wrong) << c.question << "\n" << text_of(r, "target");
  }
}

// "twice" and "once" state counts; a value labelled as another quantity than an input (likelihoods against
// log-likelihoods) is not placed on it, and a variance stated for an sd gives the sd as its square root.
TEST(AskQuestion, RepetitionsAndQuantitiesOfStatedValues) {
  Value repeated = ask("Prevalence 5%, sensitivity 0.9, specificity 0.95. The patient tested positive twice and "
                       "negative once. Posterior probability of disease?");
  EXPECT_EQ(text_of(repeated, "capability"), "sequential_test_posterior");
  EXPECT_EQ(text_of(repeated, "inputs"),
            R"({"prevalence":0.05,"sensitivity":0.9,"specificity":0.95,"positives":2,"negatives":1})");
  // So do they after a verdict, beside the number of runs they make up ("passes" there counts runs, no verdict).
  for (const char* counted :
       {"A leak detector catches 88% of leaks and clears 97% of sound pipes; 5% of pipes leak. One pipe was flagged "
        "twice and cleared once in three independent passes. Chance it leaks?",
        "A leak detector catches 88% of leaks and clears 97% of sound pipes; 5% of pipes leak. A pipe went through it "
        "3 times: flagged 2 times, cleared once. Chance it leaks?"}) {
    const Value r = ask(counted);
    EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << counted << "\n" << text_of(r, "message");
    EXPECT_EQ(text_of(r, "inputs"),
              R"({"prevalence":0.05,"sensitivity":0.88,"specificity":0.97,"positives":2,"negatives":1})")
        << counted;
  }
  Value variance = ask("Prior N(0, 3), measurement variance 4, n = 5, sample mean 1: posterior sd?");
  EXPECT_EQ(text_of(variance, "inputs"), R"({"prior_mean":0.0,"prior_sd":3.0,"sigma":2.0,"sample_mean":1.0,"n":5.0})");
  Value likelihoods = ask("Priors 0.5 and 0.5 with likelihoods 0.6 and 0.3: posterior probability of the likeliest "
                          "hypothesis?");
  EXPECT_FALSE(text_of(likelihoods, "outcome") == "SOLVED" &&
               text_of(likelihoods, "capability") == "posterior_model_probabilities")
      << text_of(likelihoods, "inputs");
}

// The words after "from" in a capability's name say what it takes: asking for them asks for no result of it.
TEST(AskQuestion, WhatACapabilityTakesIsNotItsResult) {
  const char* questions[] = {
      "Odds for a probability of 0.25?",
      "What are the odds when the probability is 0.8?",
      "Log evidences -4.1, -2.3 and -6.0: what is the evidence?",
  };
  for (const char* q : questions) {
    Value r = ask(q);
    const bool answered_from_it = text_of(r, "outcome") == "SOLVED" &&
                                  (text_of(r, "capability") == "odds_to_probability" ||
                                   text_of(r, "capability") == "posterior_model_probabilities");
    EXPECT_FALSE(answered_from_it) << q << "\n" << text_of(r, "capability");
  }
}

// Each doubt of a reading stops its answer and is named in the message.
// A question read with a doubt: it is not answered, and the message gives the doubt.
struct DoubtCase {
  const char* question;
  const char* doubt;
};

void expect_doubt(const DoubtCase& c) {
  Value r = ask(c.question);
  EXPECT_EQ(text_of(r, "outcome"), "NEEDS_INPUT") << c.question;
  EXPECT_EQ(r.find("answer"), nullptr) << c.question;
  EXPECT_NE(text_of(r, "message").find(c.doubt), std::string::npos) << c.question << "\n" << text_of(r, "message");
}

// A question that makes its capability and values clear is answered: with the result it names, or with the
// capability's headline result when it names none (the result says which); a word that names nothing else is the
// question's own name for its subject; an optional input named without a value takes its default.
TEST(AskQuestion, AnAnswerWheneverTheQuestionIsClear) {
  struct Case {
    const char* question;
    const char* capability;
    const char* target;
    bool target_named;
    const char* defaults;  // the optional inputs left to their defaults, as JSON, or <absent>
  } cases[] = {
      {"Prior Beta(2, 2), 9 heads in 12 flips, posterior?", "beta_binomial_posterior", "posterior_mean", false,
       "<absent>"},
      {"What is the credible interval at the credibility level for alpha = 2, beta = 3, successes = 7, trials = 10?",
       "beta_binomial_credible_interval", "lower", false, R"(["level"])"},
      {"What is the posterior mean of the binomial glacier for alpha = 2, beta = 3, successes = 7, trials = 10?",
       "beta_binomial_posterior", "posterior_mean", true, "<absent>"},
      {"What is the posterior mean of the glacier capacity for prior_mean = 50, prior_sd = 4, sigma = 2 and data "
       "[47, 49, 52]?",
       "normal_normal_posterior", "posterior_mean", true, "<absent>"},
      {"What is the certainty equivalent of the weather with risk tolerance 500 for outcomes [1000, 0] with "
       "probabilities [0.5, 0.5]?",
       "certainty_equivalent_exponential_utility", "certainty_equivalent", true, "<absent>"},
      {"Turn a chance of 40% into odds in favour.", "probability_to_odds", "odds", false, "<absent>"},
      // Words said with their values ("index 20") are inputs, and "halton" is said only by the main result.
      {"Halton index 20 dimension 3", "halton_point", "point", false, "<absent>"},
      {"A screening test has sensitivity 98% and specificity 97%, and the prevalence is 1%. My patient's screen came "
       "back positive. What should I report?",
       "diagnostic_test_predictive_values", "ppv", false, "<absent>"},
      // A sentence before the asked one names the result the question is about ("false alarms" among the flagged):
      // that result answers it, not the headline one.
      {"A screening test has sensitivity 98% and specificity 97%, and the prevalence is 1%. My manager keeps asking "
       "how many flagged donors turn out to be false alarms. What should I report?",
       "diagnostic_test_predictive_values", "false_discovery_rate", true, "<absent>"},
      // The capability's own function written out, and the uniform inputs it assumes, state no values.
      {"G(x) = ∏ (|4x_i − 2| + a_i)/(1 + a_i), a = (1, 2, 5), x_i ~ U(0, 1). Var G = ?", "sobol_indices_g_function",
       "variance", true, "<absent>"},
      // A ratio the story's priors are on is its topic, no quotient the question asks for.
      {"Two priors on the log hazard ratio: N1 with mean 0 and SD 1, N2 with mean 0.5 and SD 1.5. What's "
       "KL(N1 || N2)?",
       "kl_divergence_normal", "kl_1_to_2", true, "<absent>"},
      // A number that qualifies a noun in the heading before the first colon names what the values are about.
      {"Seedling survival at 8 weeks: p_A ~ Beta(20, 5), p_B ~ Beta(18, 9). P(p_B > p_A)?",
       "ab_test_probability_beta", "prob_b_greater", true, "<absent>"},
      {"Kitchen timer over 10 minutes: x̄ = 600.8 s over n = 12 runs, σ = 1.5 s known. H0: μ = 600 vs H1: μ ~ N(600, "
       "1²). BF10 = ?",
       "bayes_factor_normal_mean", "bf10", true, "<absent>"},
      // A thing a course is taken on or not ("the product") is no operation the question asks for.
      {"Stock the product or not? Stocking it earns 300 if it sells well and -100 if it doesn't; not stocking earns 0 "
       "either way. It sells well with probability 0.35. Best expected payoff?",
       "expected_value_decision", "best_expected_value", true, "<absent>"},
      // The noun after a written distribution says what the notation is, whatever the capability calls it.
      {"Find the 95% highest density interval of a Beta(5, 15) distribution.", "beta_hdi", "lower", false,
       "<absent>"},
  };
  for (const Case& c : cases) {
    Value r = ask(c.question);
    EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << c.question << "\n" << text_of(r, "message");
    EXPECT_EQ(text_of(r, "capability"), c.capability) << c.question;
    EXPECT_EQ(text_of(r, "target"), c.target) << c.question;
    EXPECT_EQ(text_of(r, "target_named"), c.target_named ? "true" : "false") << c.question;
    EXPECT_EQ(text_of(r, "defaults"), c.defaults) << c.question;
  }
}

TEST(AskQuestion, ADoubtStopsTheAnswer) {
  const DoubtCase cases[] = {
      {"What is the posterior mean with alpha = 2 kg, beta = 3, successes = 7, trials = 10?",
       "alpha is a pure number, but a unit is written after it"},
      // The limits asked with another result besides.
      {"Beta(45, 155): the posterior median, and the 99% equal-tailed limits?",
       "the result is the 'lower' one, which the question does not say"},
      {"What is the standard uncertainty for a half-width of 0.5 with distribution = triangular shape?",
       "distribution is written as an expression this reader does not read"},
      {"What is the weighted mean of values [1, 2, x] with uncertainties [0.1, 0.2, 0.3]?",
       "a list that is not a list of numbers"},
      {"Welch-Satterthwaite expanded uncertainty for [0.4, 0.25] and [10, 20] at level 0.95?",
       "which list is which is not clear from the words before them"},
      // W2: the rivals read the same inputs and could give the asked kind of result (the evidence, the posterior
      // mean and the MAP estimate are all probabilities).
      {"What is the probability for alpha = 2, beta = 3, successes = 7, trials = 10?",
       "which tells this capability from "},
      // A method of classical statistics asks for another interval than a Bayesian one.
      {"What is the 95% Wald interval for 18 successes in 50 trials?",
       "the question asks for the 'wald' method, which this program does not use"},
      {"What is the 95% t test interval for alpha = 2, beta = 3, successes = 7, trials = 10?",
       "the question asks for the 't-test' method, which this program does not use"},
      // Named anywhere as the method to run, in two words or one.
      {"Two shifts' cycle times: day 41, 38, 45, 40 and night 47, 44, 50, 46 (uncertainties). Do a Mann Whitney "
       "comparison of the two, combined as independent.",
       "the question asks for the 'mann-whitney' method, which this program does not use"},
      // W3 and W4: words the capability cannot account for.
      {"What is the Poisson posterior mean for alpha = 2, beta = 3, successes = 7, trials = 10?",
       "the question asks about 'poisson', which this capability does not mention"},
      {"What is the posterior kurtosis for alpha = 2, beta = 3, successes = 7, trials = 10?",
       "the asked 'kurtosis' is not a word of this capability"},
      {"What is z for alpha = 2, beta = 3, successes = 7, trials = 10 in the conjugate posterior?",
       "the asked quantity is written as the symbol 'z'"},
      // The asked quantity.
      {"What is the posterior kurtosis for alpha = 2, beta = 3, successes = 7, trials = 10?",
       "the question does not name a result this capability gives"},
      {"Posterior for alpha = 2, beta = 3, successes = 7, trials = 10?",
       "the result is the 'mean' one, which the question does not say"},
      {"I have alpha = 2, beta = 3, 7 successes and 10 trials for a conjugate beta-binomial posterior.",
       "the question does not say which quantity it asks for"},
      {"What is the prior mean for prior sd 1, sigma 2, sample mean 3 and n = 4?",
       "the asked quantity is the input prior_mean"},
      // "specificity of 0.9" labels its value; the 8 left for the sensitivity is labelled by a result.
      {"What is the sensitivity for a specificity of 0.9 and a positive likelihood ratio of 8?",
       "the words before 8 describe a result, not sensitivity"},
      // Two equal counts may be two batches of data, not one count written twice.
      {"Our prior is Beta(2, 8). We ran 10 trials and got 2 successes; then we ran 10 more and got 2 successes. "
       "Posterior mean?",
       "stated value(s) could not be placed"},
      // Which of two values is the null is not said by the order they are written in.
      {"After 14 heads in 20 tosses, compare p = 0.7 against p = 0.5: what is the Bayes factor?",
       "it needs: p0, p1"},
      // What "how likely is" asks about is the phrase after it.
      {"Sensitivity 0.9, specificity 0.9, prevalence 0.02. How likely is the flu now?",
       "the question asks about a result of 'flu', which this capability does not name"},
  };
  for (const DoubtCase& c : cases) expect_doubt(c);
}

// One number left, one required input left, and no words to tell where it goes: a meaning as plain as "value
// of x" takes it; words near the number that suit another input keep it unplaced.
TEST(AskQuestion, ALoneNumberTakesTheLastPlainInput) {
  Value placed = ask("What is the uncertainty of the power with exponent = 3 and ux = 0.05 at 2?");
  EXPECT_EQ(text_of(placed, "inputs"), R"({"x":2.0,"ux":0.05,"exponent":3.0})");
  Value unplaced = ask("What is the uncertainty of the power for 2 with exponent = 3 and ux = 0.05?");
  EXPECT_EQ(text_of(unplaced, "inputs"), R"({"ux":0.05,"exponent":3.0})");
  EXPECT_NE(text_of(unplaced, "message").find("it needs: x; 1 stated value(s) could not be placed"), std::string::npos)
      << text_of(unplaced, "message");
  // A count said with a word of more data to come is the count still to come, and its "more" says no bound.
  Value more = ask("Our pass rate posterior is Beta(21, 9), and we will test 12 more units. Probability that at most "
                   "8 pass?");
  EXPECT_EQ(text_of(more, "outcome"), "SOLVED") << text_of(more, "message");
  EXPECT_EQ(text_of(more, "inputs"), R"({"alpha":21.0,"beta":9.0,"future_trials":12,"future_successes":8})");
}

// Two complete readings that give the asked output equally plainly, with close scores: the reader does not
// choose ("observations" may be counts or waiting times).
TEST(AskQuestion, CompetingCompleteReadingsAreAmbiguous) {
  Value r = ask("Gamma(shape 3, rate 2) prior with observations [2, 4, 3]: posterior variance?");
  EXPECT_EQ(text_of(r, "outcome"), "AMBIGUOUS");
  EXPECT_EQ(text_of(r, "message"),
            "This question can be read by several capabilities (gamma_exponential_posterior, "
            "gamma_poisson_posterior): choose one.");
  EXPECT_EQ(r.find("answer"), nullptr);
  EXPECT_EQ(text_of(r, "alternatives"),
            R"j([{"capability":"gamma_poisson_posterior","name":"Gamma-Poisson conjugate posterior of a rate"}])j");
}

TEST(AskQuestion, TheReadersSolveIsBoundedByAWorkLimit) {
  const qv::ModelPack& m = bayes::bundled_model();
  // The costliest worked examples take about 250 000 steps; the reader's limit leaves ample room.
  const qv::RequestInputs hdi{{"alpha", 2000.5}, {"beta", 3000.5}, {"level", 0.9}};
  qv::Answer within = qv::solve_within_work_limit(m, "beta_hdi", hdi, std::nullopt, qv::kAskSolveWorkLimit);
  EXPECT_EQ(within.outcome, "SOLVED") << within.message;
  qv::Answer over = qv::solve_within_work_limit(m, "beta_hdi", hdi, std::nullopt, 100);
  EXPECT_EQ(over.outcome, "OUT_OF_SCOPE");
  EXPECT_EQ(over.message,
            "This needs more computation than a question in words is given. Open the capability and compute it from "
            "the form.");
  // The budget is unlimited again afterwards.
  EXPECT_EQ(qv::solve(m, "beta_hdi", hdi, std::nullopt).outcome, "SOLVED");
  EXPECT_FALSE(qv::take_work_limit_hit());
}

TEST(AskQuestion, DebugTraceOnlyForExactlyOne) {
  const std::string q = "What is the posterior mean of a beta-binomial with alpha = 2, beta = 3, successes = 7?";
  struct Case {
    const char* value;
    bool traced;
  } cases[] = {{"1", true}, {"true", false}, {"01", false}, {"1 ", false}};
  for (const Case& c : cases) {
    setenv("QV_ASK_DEBUG", c.value, 1);
    testing::internal::CaptureStderr();
    ask(q);
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("QV_ASK_DEBUG");
    if (!c.traced) {
      EXPECT_EQ(err, "") << c.value;
      continue;
    }
    std::size_t lines = std::count(err.begin(), err.end(), '\n');
    EXPECT_GE(lines, 1u);
    EXPECT_LE(lines, 8u);
    EXPECT_EQ(err.substr(0, 40), "beta_binomial_posterior                 ");
    EXPECT_EQ(err.substr(40, 7), " score ");
  }
}

// The words people use for a result: abbreviations and acronyms of its name, its symbol written out, a
// qualifier before the capability's own subject, one value per item, and words that set aside a way of working
// the capability does not use. `value` is the answer's value, or empty when only the reading is checked.
TEST(AskQuestion, EverydayWordingOfTheAskedResult) {
  const AnsweredCase cases[] = {
      // The plural of the head of several results' meanings or everyday names ("limits", "bounds") asks for them
      // all: the answer shows the main one with the rest.
      {"95% equal-tailed limits of Beta(20, 60)?", "beta_credible_interval",
       R"({"alpha":20.0,"beta":60.0,"level":0.95})", "lower", ""},
      {"Posterior for the failure rate is Gamma(12, 4). What are its 95% equal-tailed bounds?",
       "gamma_credible_interval", R"({"shape":12.0,"rate":4.0,"level":0.95})", "lower", "1.55014377718"},
      // A short form with a word as its subscript ("σ_Laplace") is that quantity of what the word names.
      {"Laplace approximation to Beta(12, 5): σ_Laplace (and the mode)?", "laplace_approximation_beta",
       R"({"alpha":12.0,"beta":5.0})", "laplace_sd", ""},
      // A remark in brackets after the asked phrase's mark is an aside.
      {"gauss-hermite 7 nodes, weights? (for an expectation under normal demand)", "gauss_hermite_rule",
       R"({"n":7})", "weights", ""},
      // A sign of uncertainty asked after a quantity's name asks for its uncertainty.
      {"orders by region: 900 ± 30, 400 ± 20, independent. total ±?", "uncertainty_sum",
       R"({"values":[900.0,400.0],"uncertainties":[30.0,20.0]})", "uncertainty", ""},
      // "sims" are simulations, "est" an estimate.
      {"Each simulated season spits out a win total with an sd of about 2.9 wins. How many sims do I need to get the "
       "average within ±0.2 wins with 90% confidence?",
       "monte_carlo_sample_size", R"({"sigma":2.9,"half_width":0.2,"level":0.9})", "draws", ""},
      {"sim season wins y: 44, 51, 39, 48. control = sim run diff: 1.2, 3.0, -2.1, 2.2, known mean 0. control-variate "
       "est of wins?",
       "control_variate_estimate", R"({"y":[44.0,51.0,39.0,48.0],"c":[1.2,3.0,-2.1,2.2],"control_mean":0.0})",
       "estimate", ""},
      // A parameter's name primed is its updated value.
      {"p ~ Beta(2, 3), k = 7, n = 20. What is β′?", "beta_binomial_posterior",
       R"({"alpha":2.0,"beta":3.0,"successes":7,"trials":20})", "post_beta", "16.0"},
      {"prior Beta(2,3), 7 of 20 - alpha'?", "beta_binomial_posterior",
       R"({"alpha":2.0,"beta":3.0,"successes":7,"trials":20})", "post_alpha", "9.0"},
      // "Break even" names no even split of a null value.
      {"We need a click-through rate above 3% to break even on the ad. Starting from a flat Beta(1,1) prior, we got "
       "40 clicks from 1,000 impressions. How sure are we that CTR is above 3%?",
       "beta_posterior_tail_probability", R"({"alpha":1.0,"beta":1.0,"threshold":0.03,"successes":40,"trials":1000})",
       "prob_above", ""},
      // What a decision is worth with the test done first.

      {"Launch or hold. Payoffs: launch 80 if the market is good, -30 if bad; hold 10 either way. A good market is a "
       "40% chance. A panel says 'good' 75% of the time when the market is good and 25% when it is bad. What is our "
       "expected payoff if we run the survey first?",
       "expected_value_of_sample_information",
       R"({"payoffs":[[80.0,-30.0],[10.0,10.0]],"priors":[0.4,0.6],"likelihoods":[[0.75,0.25],[0.25,0.75]]})",
       "ev_with_information", ""},
      // What an action "is worth" in a state is its payoff there; the same verb in the asked sentence tells none.
      {"For the street party, setting up outside is worth 80 if it's sunny and 5 if it rains, while using the hall is "
       "worth 50 if sunny and 60 if wet. I think rain is 30% likely. A forecast says rain 85% of the time when it "
       "will rain and 20% of the time when it won't. What is the forecast worth?",
       "expected_value_of_sample_information",
       R"({"payoffs":[[80.0,5.0],[50.0,60.0]],"priors":[0.7,0.3],"likelihoods":[[0.2,0.85],[0.8,0.15]]})", "evsi",
       "9.825"},
      // An acronym whose letters begin the words of the capability's name or of a result.
      {"What is the HDI width for alpha = 5, beta = 9?", "beta_hdi", R"({"alpha":5.0,"beta":9.0})", "width", ""},
      {"normal-inverse-gamma update, alpha_n, mu0 10 kappa0 2 alpha0 3 beta0 4, data 9 11 10 12",
       "normal_inverse_gamma_posterior", R"({"mu0":10.0,"kappa0":2.0,"alpha0":3.0,"beta0":4.0,"data":[9.0,11.0,10.0,12.0]})",
       "alpha_n", "5.0"},  // 3 + 4 / 2
      // Counts written as words name no subject.
      {"What is the expected value of perfect information when the payoffs are [[50, 0], [10, 20]] and the two "
       "states have probabilities 0.4 and 0.6?",
       "expected_value_of_perfect_information", R"({"payoffs":[[50,0],[10,20]],"probabilities":[0.4,0.6]})", "evpi",
       "12.0"},  // 0.4 * 50 + 0.6 * 20 - max(20, 16)
      // Short forms: "prob" is a probability, "standard deviation" is the "sd" of a result's meaning.
      {"What is the posterior prob of H1 for p0 = 0.4, p1 = 0.6, successes = 9, trials = 12?",
       "bayes_factor_binomial_simple", R"({"successes":9.0,"trials":12.0,"p0":0.4,"p1":0.6})", "posterior_h1",
       "0.919293820933"},
      {"What is the exact standard deviation of the product of two independent normals, mean_x = 3, sd_x = 0.2, "
       "mean_y = 5, sd_y = 0.4?",
       "product_of_normals_exact_moments", R"({"mean_x":3.0,"sd_x":0.2,"mean_y":5.0,"sd_y":0.4})", "exact_sd",
       "1.56409718368"},  // sqrt(9 * 0.16 + 25 * 0.04 + 0.04 * 0.16)
      {"What is the weighted average of the measurements 5.1, 5.3 and 5.0 with uncertainties 0.1, 0.2 and 0.1?",
       "inverse_variance_weighted_mean", R"({"values":[5.1,5.3,5.0],"uncertainties":[0.1,0.2,0.1]})", "weighted_mean",
       "5.07777777778"},
      // The output's one-word symbol names it; the numbers after "index" and "dimension" are their values.
      {"halton point, index 12, dimension 3", "halton_point", R"({"index":12,"dimension":3})", "point", ""},
      // "no." before a figure is "number".
      {"Coordinates of Halton point no. 9 in 2 dimensions?", "halton_point", R"({"index":9,"dimension":2})", "point",
       ""},
      // A sign inside the equation the question states is part of its formula; "mean 0 sd 1" are values.
      {"first-order index S1 for y = a1 x1 + a2 x2 + a12 x1 x2, a1 2, a2 1, a12 0.5, x1 mean 0 sd 1, x2 mean 1 sd 2",
       "sobol_indices_interaction_model",
       R"({"a1":2.0,"a2":1.0,"a12":0.5,"mean1":0.0,"sd1":1.0,"mean2":1.0,"sd2":2.0})", "S1", ""},
      // "am" ends the asked phrase as "is" does; "u(y)" is an uncertainty as "P(...)" is a probability.
      {"With a draw sd of 1.5 and a target half-width of 0.1, what number of draws am I looking at?",
       "monte_carlo_sample_size", R"({"sigma":1.5,"half_width":0.1})", "draws", ""},
      {"Inputs have covariance [[0.25, 0], [0, 0.16]] and the sensitivity matrix is [[1, -1]]. What is u(y)?",
       "covariance_propagation_linear", R"({"matrix":[[1,-1]],"covariance":[[0.25,0],[0,0.16]]})", "uncertainties",
       ""},
      // A call the question writes as one result's meaning writes it names that result and its order.
      {"What is KL(N2 || N1) for mean1 = 0, sd1 = 1, mean2 = 1, sd2 = 2?", "kl_divergence_normal",
       R"({"mean1":0.0,"sd1":1.0,"mean2":1.0,"sd2":2.0})", "kl_2_to_1", ""},
      {"normal KL divergence, mean1 0 sd1 1, mean2 1 sd2 2, KL(2 || 1)", "kl_divergence_normal",
       R"({"mean1":0.0,"sd1":1.0,"mean2":1.0,"sd2":2.0})", "kl_2_to_1", ""},
      // The capability's own name asks for its main result, not for the result whose meaning uses the word
      // ("interval width"); "which action" still asks for the action.
      {"Give the 80% highest density interval for Beta(12, 5).", "beta_hdi",
       R"({"alpha":12.0,"beta":5.0,"level":0.8})", "lower", ""},
      {"For payoffs [[20, 0], [5, 10]], which action is preferred above the indifference probability?",
       "break_even_probability", R"({"payoffs":[[20,0],[5,10]]})", "preferred_above", ""},
      // The name said in full or by its acronym, after a level or alone, asks for the main result.
      {"HDI for alpha = 4 and beta = 9 at level 0.9?", "beta_hdi", R"({"alpha":4.0,"beta":9.0,"level":0.9})", "lower",
       ""},
      {"Likelihood ratios for sensitivity 0.8 and specificity 0.9?", "likelihood_ratios",
       R"({"sensitivity":0.8,"specificity":0.9})", "lr_positive", "8.0"},  // 0.8 / (1 - 0.9)
      {"90% credible interval for a proportion with prior alpha 1, prior beta 1, 4 successes and 20 trials?",
       "beta_binomial_credible_interval", R"({"alpha":1.0,"beta":1.0,"successes":4,"trials":20,"level":0.9})", "lower",
       ""},
      // Words of the capability's name are said of all its results; a trailing participle ("bases used") too.
      {"laplace approximation of Beta(6, 3), mode", "laplace_approximation_beta", R"({"alpha":6.0,"beta":3.0})", "mode",
       "0.714285714286"},
      {"halton index 9, dimension 2, which prime bases", "halton_point", R"({"index":9,"dimension":2})", "bases", ""},
      // A word before the everyday name of the capability's data: the conversion rate is the proportion.
      {"What is the posterior mode of the conversion rate for alpha = 3, beta = 5, successes = 12, trials = 40?",
       "map_beta_binomial", R"({"alpha":3.0,"beta":5.0,"successes":12.0,"trials":40.0})", "map", "0.304347826087"},
      // One value per item: the list, though its words also name the best model's probability.
      {"What are the posterior probabilities of the models with log evidences -10.2, -11.5 and -12.0?",
       "posterior_model_probabilities", R"({"log_evidences":[-10.2,-11.5,-12.0]})", "posterior", ""},
      // "Which X ..." asks for X, whatever result its verb's object names; "state probs" names a value.
      {"Which action has the smallest expected loss for losses [[0, 10], [6, 1]] and probabilities [0.3, 0.7]?",
       "bayes_action_minimum_expected_loss", R"({"losses":[[0,10],[6,1]],"probabilities":[0.3,0.7]})", "bayes_action",
       "2.0"},
      {"expected losses, losses [[0, 10], [6, 1]], state probs [0.3, 0.7]", "bayes_action_minimum_expected_loss",
       R"({"losses":[[0,10],[6,1]],"probabilities":[0.3,0.7]})", "expected_losses", ""},
      // A symbol written as the question writes it: with a star, inside a written function.
      {"What is mu* for each input of a Morris screening with delta 0.5 and outputs [[1, 2, 4], [2, 2, 3]]?",
       "morris_elementary_effects", R"({"outputs":[[1,2,4],[2,2,3]],"delta":0.5})", "mu_star", ""},
      {"What is the KL divergence KL(first || second) for alpha1 = 3, beta1 = 4, alpha2 = 2, beta2 = 2?",
       "kl_divergence_beta", R"({"alpha1":3.0,"beta1":4.0,"alpha2":2.0,"beta2":2.0})", "kl", ""},
      // A symbol given a value is stated, not asked; the asked part comes after the values.
      {"n = 12, k = 4; Jeffreys lower limit at 90%", "jeffreys_interval", R"({"successes":4,"trials":12,"level":0.9})",
       "lower", "0.151126314376"},
      // ... and "HDI" says "density", which tells the highest-density interval from the equal-tailed one.
      {"x ~ Gamma(shape = 12, rate = 3). Upper end of the 90% HDI?", "gamma_hdi",
       R"({"shape":12.0,"rate":3.0,"level":0.9})", "upper", ""},
      // A stated prior (or pre-test probability) says that the result is the posterior (post-test) one.
      {"I used a Beta(3, 3) prior and saw 9 successes in 20 trials. Where does the 95% credible interval lie?",
       "beta_binomial_credible_interval", R"({"alpha":3.0,"beta":3.0,"successes":9,"trials":20,"level":0.95})",
       "lower", ""},
      // "where" may open the clause after a comma, and what the sequence puts somewhere is what is asked.
      {"In 3 dimensions, where does the Halton sequence put the point with index 7?", "halton_point",
       R"({"index":7,"dimension":3})", "point", ""},
      {"For quasi-random sampling in 2 dimensions, where does the Halton sequence place its point with index 5?",
       "halton_point", R"({"index":5,"dimension":2})", "point", ""},
      // An index said to count from zero, as the capability's does, states no other value.
      {"What are the coordinates of the 3-dimensional Halton point with index 7 (counting from 0)?", "halton_point",
       R"({"index":7,"dimension":3})", "point", ""},
      // … or the first point as 0; the variables of a design are its dimensions.
      {"For a quasi-random sweep over four design variables I'm using a Halton sequence. What are the coordinates of "
       "point number 9, counting the first point as 0?",
       "halton_point", R"({"index":9,"dimension":4})", "point", ""},
      {"With a pre-test probability of 0.2 and a likelihood ratio of 4, how likely is it after the test?",
       "posterior_from_likelihood_ratio", R"({"prior":0.2,"likelihood_ratio":4.0})", "posterior", "0.5"},
      // A word that a value is rough takes none of its label's reach.
      {"Her pre-test probability is 0.2, and the likelihood ratio for a positive result is about 4. What's the "
       "probability now?",
       "posterior_from_likelihood_ratio", R"({"prior":0.2,"likelihood_ratio":4.0})", "posterior", "0.5"},
      // The words of the capability's own symbols are its words ("expected" of expected_log_utility).
      {"What is the expected log utility for wealth 200 or 50 with probabilities 0.7 and 0.3?",
       "certainty_equivalent_log_utility", R"({"outcomes":[200.0,50.0],"probabilities":[0.7,0.3]})",
       "expected_log_utility", "4.88242905821"},  // 0.7 ln 200 + 0.3 ln 50
      // Two letters typed the other way round are one slip ("wieghts", "posteiror").
      {"Gauss-Hermite rule with 3 nodes: what are the wieghts?", "gauss_hermite_rule", R"({"n":3})", "weights", ""},
      {"Beta(2, 2) prior, 5 successes in 8 trials: what is the posteiror mean?", "beta_binomial_posterior",
       R"({"alpha":2.0,"beta":2.0,"successes":5,"trials":8})", "posterior_mean", "0.583333333333"},
      // A short word is mended by a letter left out or two swapped ("uper", "knwon", "overal"), never into a number
      // ("tree" is no "three") nor from a word of the lexicon ("last").
      {"normal prior mean 50 sd 5, sigma 12 knwon, n 36, xbar 53. uper end of 90% cred int", "normal_normal_summary",
       R"({"prior_mean":50.0,"prior_sd":5.0,"sigma":12.0,"sample_mean":53.0,"n":36,"level":0.9})", "upper", ""},
      {"3 shifts make 40%, 35%, 25% of output, defect rates 2%, 3%, 5%. overal defect rate for the plant?",
       "total_probability", R"({"priors":[0.4,0.35,0.25],"conditionals":[0.02,0.03,0.05]})", "p_b", "0.031"},
      // So is a short word with one vowel written for another ("lowar").
      {"Beta(12, 30) posterior: 95% HDI, give the lowar end", "beta_hdi",
       R"({"alpha":12.0,"beta":30.0,"level":0.95})", "lower", ""},
      // A word of six letters or more with one vowel for another is a slip of the word the reader knows ("chonce",
      // "stratafied", though both end as verbs do); a plural is mended as written where its singular is no word
      // ("posities" is read as "posity").
      {"A 12% chonce of rain tomorrow - what is that as odds against?", "probability_to_odds",
       R"({"probability":0.12})", "odds_against", ""},
      // … as is one with a letter for another that sounds alike ("chanse").
      {"Beta(20, 80) posterior: what's the chanse that the rate is above 0.25?", "beta_posterior_tail_probability",
       R"({"alpha":20.0,"beta":80.0,"threshold":0.25})", "prob_above", ""},
      {"stratafied mean, W [0.5, 0.5], stratum means [3.1, 4.7], sds [0.8, 1.2], n [25, 25]",
       "stratified_sampling_estimate", R"({"weights":[0.5,0.5],"means":[3.1,4.7],"sds":[0.8,1.2],"sizes":[25,25]})",
       "estimate", ""},
      {"posterior odds after 2 posities and 1 negative, prevalence 0.05, sens 0.7, spec 0.98",
       "sequential_test_posterior",
       R"({"prevalence":0.05,"sensitivity":0.7,"specificity":0.98,"positives":2,"negatives":1})", "posterior_odds",
       ""},
      // A plural whose singular is a word of its own is no slip ("modes" of "models").
      {"Our prior on the three travel mode shares is a symmetric Dirichlet with concentration 2 each. Of 90 "
       "commuters, 40 drove, 30 took the bus and 20 cycled. What are the posterior mean sharees of the three modes?",
       "dirichlet_multinomial_posterior", R"({"alpha":[2.0,2.0,2.0],"counts":[40.0,30.0,20.0]})", "posterior_means",
       ""},
      // A slip in a word the reader knows from its own tables is mended too ("chacne", "likley", a letter typed twice
      // in "chaance"), and so is a slip in a part of a hyphenated word ("higest-density").
      {"Beta(20, 80) posterior: what is the chacne that the rate is above 0.25?", "beta_posterior_tail_probability",
       R"({"alpha":20.0,"beta":80.0,"threshold":0.25})", "prob_above", ""},
      {"Beta(20, 80) posterior: how likley is it that the rate is above 0.25?", "beta_posterior_tail_probability",
       R"({"alpha":20.0,"beta":80.0,"threshold":0.25})", "prob_above", ""},
      {"Beta(20, 80) posterior: what is the chaance that the rate is above 0.25?", "beta_posterior_tail_probability",
       R"({"alpha":20.0,"beta":80.0,"threshold":0.25})", "prob_above", ""},
      {"Beta(12, 30) posterior: what is the 95% higest-density interval?", "beta_hdi",
       R"({"alpha":12.0,"beta":30.0,"level":0.95})", "lower", ""},
      // One vowel for another in a word that names a result ("valua") is a slip of it.
      {"sin(x) valua and its uncertainty, x = 0.4 rad, u = 0.01", "uncertainty_function",
       R"({"x":0.4,"ux":0.01,"function":"sin"})", "value", ""},
      // A formula's name is read once its slips are mended, each slip its own ("denssity", "denisty").
      {"denssity = mass/volume, mass 45.2 ± 0.1 g, volume 16.8 ± 0.2 mL; uncertainty of the denisty?",
       "uncertainty_product_quotient", R"({"a":45.2,"ua":0.1,"b":16.8,"ub":0.2})", "u_quotient", ""},
      // A slip of the plural of a noun the reader knows as spelled ("minuts" of "minutes") is mended too: the gaps
      // are durations, no counts.
      {"Gaps between failures are exponential; Gamma prior on the failure rate with shape 2 and rate 30. The gaps "
       "were 12, 20, 9 and 15 minuts. Posterior mean of the rate?",
       "gamma_exponential_posterior", R"({"shape":2.0,"rate":30.0,"times":[12.0,20.0,9.0,15.0]})", "posterior_mean",
       ""},
      // So is a longer word ("expectd"), unless both words are forms of one ending ("weighings").
      {"payoffs [[30, 50], [10, 60]], rows actions, columns states, probs 0.3 and 0.7. best expectd profit?",
       "expected_value_decision", R"({"payoffs":[[30,50],[10,60]],"probabilities":[0.3,0.7]})",
       "best_expected_value", "45.0"},
      {"We found 11 infested trees among 50 inspected, flat prior. How wide is the 95% highest-density interval?",
       "beta_hdi", R"({"alpha":12.0,"beta":40.0,"level":0.95})", "width", ""},
      {"Seven of our last 12 product launches hit their sales target. Using the rule of succession, how likely is "
       "the next one to hit?",
       "rule_of_succession", R"({"successes":7,"trials":12})", "p_next", ""},
      // A swap keeps its slip though both words end alike ("weigthed" of "weighted").
      {"Three labs measured 9.81 ± 0.02, 9.79 ± 0.03 and 9.83 ± 0.05 (standard uncertainties). What is the "
       "inverse-variance weigthed average?",
       "inverse_variance_weighted_mean", R"({"values":[9.81,9.79,9.83],"uncertainties":[0.02,0.03,0.05]})",
       "weighted_mean", ""},
      // … and so does one letter of a doubled pair left out ("corelated").
      {"Area = length x width. Length is 4.0 ± 0.1 m, width is 2.5 ± 0.1 m, and the two are corelated at 0.3. "
       "Standard uncertainty of the area?",
       "uncertainty_product_correlated", R"({"a":4.0,"ua":0.1,"b":2.5,"ub":0.1,"rho":0.3})", "u_product", ""},
      // A slip is mended before a left-out "that" is written back after the chance it follows.
      {"my posterior for the yield rate is beta(30, 10). whats the probabilty the true rate is under 0.7",
       "beta_posterior_tail_probability", R"({"alpha":30.0,"beta":10.0,"threshold":0.7})", "prob_below", ""},
      // A result named only to label the stated values is not what is asked: the asked "average" is the weighted
      // mean, whose meaning writes its formula.
      {"Three labs measured 9.81 ± 0.02, 9.79 ± 0.03 and 9.83 ± 0.05 (standard uncertainties). What is the "
       "inverse-variance average?",
       "inverse_variance_weighted_mean", R"({"values":[9.81,9.79,9.83],"uncertainties":[0.02,0.03,0.05]})",
       "weighted_mean", ""},
      // "avg" is the short form of an average.
      {"3 labs measured g: 9.79 ± 0.02, 9.82 ± 0.03, 9.80 ± 0.01 (standard uncertainties). inverse variance weighted "
       "avg?",
       "inverse_variance_weighted_mean", R"({"values":[9.79,9.82,9.8],"uncertainties":[0.02,0.03,0.01]})",
       "weighted_mean", ""},
      // A word that is a term with a verb's ending is a form of it, no slip ("contained" of "contain").
      {"Of 60 audited invoices, 4 contained an error. What's the upper end of the 95% Jeffreys interval for the error "
       "rate?",
       "jeffreys_interval", R"({"successes":4,"trials":60,"level":0.95})", "upper", ""},
      // "started" is an ordinary verb, not a slip of the model's "stated".
      {"We started from alpha = 2 and beta = 2, then saw 5 successes in 8 trials. What is the posterior mean?",
       "beta_binomial_posterior", R"({"alpha":2.0,"beta":2.0,"successes":5,"trials":8})", "posterior_mean",
       "0.583333333333"},
      // A word said before the question with the values it describes names what the result is about.
      {"Our prior for the battery's true capacity is normal with mean 50 and sd 4. Three readings with a known "
       "measurement sd of 2 gave 47, 49 and 52. What is the posterior mean of the true capacity?",
       "normal_normal_posterior", R"({"prior_mean":50.0,"prior_sd":4.0,"sigma":2.0,"data":[47.0,49.0,52.0]})",
       "posterior_mean", "49.3846153846"},  // (50 / 16 + 148 / 4) / (1 / 16 + 3 / 4)
      // So does a word the story tells values of, a few words before them.
      {"Quarterly loss ratios came in at 0.62, 0.71, 0.58 and 0.66. Take the observation sd as known at 0.05 and put "
       "a normal prior with mean 0.65 and sd 0.10 on the underlying loss ratio. What's the posterior mean?",
       "normal_normal_posterior", R"({"prior_mean":0.65,"prior_sd":0.1,"sigma":0.05,"data":[0.62,0.71,0.58,0.66]})",
       "posterior_mean", ""},
      // An optional input's words that are the capability's own name, or its default, do not ask for it.
      {"With equal prior probabilities, what is the posterior probability of each model when the log evidences are "
       "-20.1, -19.4 and -22.8?",
       "posterior_model_probabilities", R"({"log_evidences":[-20.1,-19.4,-22.8]})", "posterior", ""},
      // A choice named by its value says which input it is, and what follows "for" is what the result is
      // computed from, not an asked input.
      // A slash between two inputs' names, or between labels in brackets, lists them: it divides nothing.
      {"MAP poisson rate, gamma(3,2) prior shape/rate, counts 4 6 5 3", "map_gamma_poisson",
       R"({"shape":3.0,"rate":2.0,"counts":[4.0,6.0,5.0,3.0]})", "map", ""},
      {"expected value of each option pls: payoffs [[50, -10], [20, 20]] (launch / dont launch), probs 0.4 and 0.6",
       "expected_value_decision", R"({"payoffs":[[50,-10],[20,20]],"probabilities":[0.4,0.6]})", "expected_values",
       ""},
      {"maximax scores, payoffs [[10, 2], [6, 5], [3, 4]]", "decision_criteria_under_uncertainty",
       R"({"payoffs":[[10,2],[6,5],[3,4]],"criterion":"maximax"})", "scores", ""},
      {"What is the divisor for a triangular distribution with half-width 0.3?", "type_b_standard_uncertainty",
       R"({"half_width":0.3,"distribution":"triangular"})", "divisor", ""},
      // A written symbol whose word parts are the capability's words ("D_KL") names its result.
      {"What is D_KL for alpha1 = 4, beta1 = 2, alpha2 = 2, beta2 = 2?", "kl_divergence_beta",
       R"({"alpha1":4.0,"beta1":2.0,"alpha2":2.0,"beta2":2.0})", "kl", ""},
      // Words that set aside what the capability does not do.
      {"Using exact moments rather than a simulation, what is the standard deviation of the product for mean_x = 3, "
       "sd_x = 0.2, mean_y = 5, sd_y = 0.4?",
       "product_of_normals_exact_moments", R"({"mean_x":3.0,"sd_x":0.2,"mean_y":5.0,"sd_y":0.4})", "exact_sd", ""},
      {"Without any simulation, what is the posterior mean for alpha = 2, beta = 3, successes = 7, trials = 10?",
       "beta_binomial_posterior", R"({"alpha":2.0,"beta":3.0,"successes":7.0,"trials":10.0})", "posterior_mean", "0.6"},
  };
  for (const AnsweredCase& c : cases) expect_answered(c);
}

// A slip is mended to a word still there, one or two letters away: "infection" shares nothing with "inflation" between
// their common start and end, so the question is read as written. A story that speaks of someone without the
// infection makes it the event whose probability is asked.
TEST(AskQuestion, AWordIsNoSlipOfAnotherWithNoLetterInCommon) {
  const Value result = ask("Giving the antibiotic to someone without the infection costs 1 unit of harm, while missing "
                           "a real infection costs 12. Above what probability of infection should we treat?");
  EXPECT_EQ(text_of(result, "outcome"), "SOLVED") << text_of(result, "message");
  EXPECT_EQ(text_of(result, "capability"), "treatment_threshold");
  // "weighings" is a plural of its own, no slip of "weightings": two weighings are no weighted mean.
  const Value weighings = ask("The load's net weight is gross minus tare: 12,500 kg gross with a standard uncertainty "
                              "of 20 kg, and 9,800 kg empty with a standard uncertainty of 15 kg. What is the "
                              "standard uncertainty of the net weight, treating the two weighings as independent?");
  EXPECT_NE(text_of(weighings, "capability"), "inverse_variance_weighted_mean");
  // A word of English ("correction") is meant as written, though a letter or two would make it the capability's
  // word ("correlation").
  const Value correction = ask("After the calibration correction the two lengths are 10.2 cm and 8.1 cm, with "
                               "standard uncertainties 0.1 cm and 0.2 cm, independent. What is the uncertainty of "
                               "their sum?");
  EXPECT_EQ(text_of(correction, "outcome"), "SOLVED") << text_of(correction, "message");
  EXPECT_EQ(text_of(correction, "capability"), "uncertainty_sum");
}

// The same wording rules leave a doubt where the words may turn the asked result around.
TEST(AskQuestion, WordingThatMayTurnTheResultAroundStillStopsTheAnswer) {
  const DoubtCase cases[] = {
      // What is set aside is something the capability gives: here the very result the asked words would give.
      {"Using the first-order formula rather than exact moments, what is the standard deviation of the product for "
       "mean_x = 3, sd_x = 0.2, mean_y = 5, sd_y = 0.4?",
       "the word 'rather' changes the meaning in a way this reader does not read"},
      {"What is the posterior mean for alpha = 2, beta = 3, successes = 7, trials = 10, not the posterior sd?",
       "the word 'not' changes the meaning in a way this reader does not read"},
      // A stated prior says "posterior" only when the asked phrase does not ask for a prior quantity itself.
      {"With alpha = 2, beta = 3, successes = 7 and trials = 10, what is the prior mean?",
       "the result is the 'posterior' one, which the question does not say"},
      // "Where does the interval end?" says a limit without saying which.
      {"I used a Beta(3, 3) prior and saw 9 successes in 20 trials. Where does the 95% credible interval end?",
       "the result is the 'lower' one, which the question does not say"},
      // What follows "of" still says whose quantity is asked.
      {"What is the sd of the prior for prior mean 2, sigma 2, sample mean 3 and n = 4?",
       "the asked quantity is the input"},
      // A sign in a value, not in a stated formula, leaves a number unread.
      {"What is the posterior mean for alpha = 2 + 1, beta = 3, successes = 7, trials = 10?",
       "1 stated value(s) could not be placed"},
      // A written symbol of unknown words names no result.
      {"What is glacier_depth for alpha = 2, beta = 3, successes = 7, trials = 10?",
       "the question does not name a result this capability gives"},
      // An acronym that spells none of the capability's words names no result.
      {"What is the QZR for alpha = 2, beta = 3, successes = 7, trials = 10?",
       "the question asks about 'qzr', which this capability does not mention"},
      // A word after a word that is not the everyday name of the data stays unknown.
      {"What is the posterior glacier rate for alpha = 2, beta = 3, successes = 7, trials = 10?",
       "the question does not name a result this capability gives"},
  };
  for (const DoubtCase& c : cases) expect_doubt(c);
}

}  // namespace
