// Lists, tables and the coefficients of a written formula, read from questions in words.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bayes/model.hpp"
#include "qv/ask.hpp"
#include "qv/ask_values.hpp"
#include "qv/json.hpp"
#include "ask_support.hpp"

namespace {

using qv::json::Value;

using ask_support::text_of;

struct Answered {
  const char* question;
  const char* capability;
  std::vector<std::pair<const char*, const char*>> inputs;  // symbol, value as JSON
};

// Every stated value is read onto its input, and the question is answered.
void expect_answered(const Answered& c) {
  const Value r = qv::ask_question(bayes::bundled_model(), c.question);
  ASSERT_EQ(text_of(r, "outcome"), "SOLVED") << c.question << "\n" << text_of(r, "message");
  EXPECT_EQ(text_of(r, "capability"), c.capability) << c.question;
  const Value* inputs = r.find("inputs");
  ASSERT_NE(inputs, nullptr) << c.question;
  for (const auto& [symbol, json] : c.inputs) {
    const Value* got = inputs->find(symbol);
    auto want = qv::json::parse(json);
    ASSERT_TRUE(want.has_value()) << json;
    ASSERT_NE(got, nullptr) << c.question << ": " << symbol << " not read";
    EXPECT_TRUE(qv::values_close(*got, *want))
        << c.question << ": " << symbol << " = " << qv::json::write(*got) << ", want " << json;
  }
}

// A question whose values cannot all be told apart with confidence is left unanswered.
void expect_unanswered(const char* question) {
  const Value r = qv::ask_question(bayes::bundled_model(), question);
  EXPECT_NE(text_of(r, "outcome"), "SOLVED") << question << "\n" << text_of(r, "inputs");
}

TEST(AskListsTables, RangeInBracketsGivesTheLimits) {
  const Answered cases[] = {
      {"What is the Monte Carlo estimate of the integral of f over [1, 4] from f values 0.3, 0.8, 1.2 and 0.6 at "
       "uniform points?",
       "monte_carlo_integration",
       {{"lower", "1"}, {"upper", "4"}, {"values", "[0.3, 0.8, 1.2, 0.6]"}}},
      // The range said twice, and the number of points the list holds.
      {"I averaged f at 4 uniform points in [-2, 2], getting 1.5, 0.25, 0.75 and 2. Monte Carlo estimate of the "
       "integral of f from -2 to 2?",
       "monte_carlo_integration",
       {{"lower", "-2"}, {"upper", "2"}, {"values", "[1.5, 0.25, 0.75, 2]"}}},
      // Ends joined by a dash after a word of range, or each said with its noun or unit.
      {"Growth over 0–8 weeks, sampled at 4 uniformly random weeks: 1.2, 2.0, 2.9, 3.1. Monte Carlo estimate of the "
       "area under the curve?",
       "monte_carlo_integration",
       {{"lower", "0"}, {"upper", "8"}, {"values", "[1.2, 2.0, 2.9, 3.1]"}}},
      {"f at 4 uniform random depths between depth 2 and depth 6: 0.4, 0.9, 0.7, 0.5. Monte Carlo estimate of the "
       "integral?",
       "monte_carlo_integration",
       {{"lower", "2"}, {"upper", "6"}, {"values", "[0.4, 0.9, 0.7, 0.5]"}}},
      {"f at 4 uniform points from 1 m to 3 m: 5, 7, 6, 8. Monte Carlo estimate of the integral?",
       "monte_carlo_integration",
       {{"lower", "1"}, {"upper", "3"}, {"values", "[5, 7, 6, 8]"}}},
      // Bounds written on the integral sign, as subscript and superscript or after "_" and "^".
      {"Dose over a shift, ∫₀⁸ r(t) dt, with r at uniform random hours: 1.1, 0.7, 1.4, 0.9. Monte Carlo estimate?",
       "monte_carlo_integration",
       {{"lower", "0"}, {"upper", "8"}, {"values", "[1.1, 0.7, 1.4, 0.9]"}}},
      {"∫_{1}^{3} g(x) dx from g at uniform draws 2.2, 1.8, 2.6 and 2.0: Monte Carlo estimate?",
       "monte_carlo_integration",
       {{"lower", "1"}, {"upper", "3"}, {"values", "[2.2, 1.8, 2.6, 2.0]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // The limits by the letters their meanings give them.
  expect_answered({"Monte Carlo integral with a = 0, b = 2 and f values 0.5, 1.5, 1.0 and 2.0 at uniform points: what "
                   "is the estimate?",
                   "monte_carlo_integration",
                   {{"lower", "0"}, {"upper", "2"}, {"values", "[0.5, 1.5, 1.0, 2.0]"}}});
  // Two different ranges: which one holds is not clear.
  expect_unanswered(
      "I averaged f at 4 uniform points in [1, 4], getting 0.3, 0.8, 1.2 and 0.6. Monte Carlo estimate of the "
      "integral of f from 1 to 5?");
  // A count that is not the length of the list read is a value of its own.
  expect_unanswered(
      "I averaged f at 7 uniform points in [1, 4], getting 0.3, 0.8, 1.2 and 0.6. Monte Carlo estimate of the "
      "integral?");
}

TEST(AskListsTables, StateProbabilitiesToldOneByOne) {
  const Answered cases[] = {
      // Shares told of the whole, one by one, are the strata's weights.
      {"Survey of a school by year group: juniors are 0.5 of the pupils, middles 0.3 and seniors 0.2. We sampled 30, "
       "20 and 20 pupils, with means 6.1, 6.8 and 7.4 and sds 1.1, 1.3 and 0.9. Standard error of the school-wide "
       "mean?",
       "stratified_sampling_estimate",
       {{"weights", "[0.5, 0.3, 0.2]"}, {"means", "[6.1, 6.8, 7.4]"}, {"sds", "[1.1, 1.3, 0.9]"},
        {"sizes", "[30, 20, 20]"}}},
      {"The payoffs are [[50, -10], [20, 20]]. Rain comes 30% of the time and sun 70%. What is the expected value "
       "of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[50, -10], [20, 20]]"}, {"probabilities", "[0.3, 0.7]"}}},
      {"There is a 25% chance of rain and a 75% chance of sun; the payoffs are [[50, -10], [20, 20]]. What is the "
       "expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[50, -10], [20, 20]]"}, {"probabilities", "[0.25, 0.75]"}}},
      // Told in another order than the states are listed in: the list's order is the columns'.
      {"Profit for low / high demand: small 500 / 500, medium 300 / 900, large -200 / 1400. High demand has "
       "probability 0.4 and low demand 0.6. What's the best expected profit?",
       "expected_value_decision",
       {{"payoffs", "[[500, 500], [300, 900], [-200, 1400]]"}, {"probabilities", "[0.6, 0.4]"}}},
      // … with each state said after its chance.
      {"Profit for a dry / wet season: barley 30 / 10, rice 5 / 45. There's a 35% chance the season is wet and 65% "
       "it stays dry. What's the best expected profit?",
       "expected_value_decision",
       {{"payoffs", "[[30, 10], [5, 45]]"}, {"probabilities", "[0.65, 0.35]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // With two states, one state's probability gives the other's.
  expect_answered({"Payoffs are [[90, -20], [30, 30]] and the probability of state 2 is 25%. What is the expected "
                   "value of perfect information?",
                   "expected_value_of_perfect_information",
                   {{"probabilities", "[0.75, 0.25]"}}});
  // … a state named by the word the list before the table's rows gives it.
  expect_answered({"Profit in $k if the economy is strong vs weak: radio 50 vs 10, online 70 vs -5, print 30 vs 25. A "
                   "strong economy has probability 0.6. Which channel has the best expected profit?",
                   "expected_value_decision",
                   {{"payoffs", "[[50, 10], [70, -5], [30, 25]]"}, {"probabilities", "[0.6, 0.4]"}}});
  // … or by one of two states named as alternatives: with "or", a slash, or as a noun and its denial.
  expect_answered({"A firm can launch now, wait a year, or cancel. Payoffs in $k for a strong or weak market are: "
                   "launch 120 or -40, wait 70 or 10, cancel 0 or 0. There's a 45% chance of a strong market. Which "
                   "option has the highest expected payoff?",
                   "expected_value_decision",
                   {{"payoffs", "[[120, -40], [70, 10], [0, 0]]"}, {"probabilities", "[0.45, 0.55]"}}});
  expect_answered({"Profit in $k for a wet season versus a dry season: rice 80 / 10, maize 50 / 40. The chance of a "
                   "dry season is 30%. What is the expected value of perfect information?",
                   "expected_value_of_perfect_information",
                   {{"payoffs", "[[80, 10], [50, 40]]"}, {"probabilities", "[0.7, 0.3]"}}});
  // A state told denied, and the other by small words that stand for it said plainly ("if it does").
  expect_answered({"Launch now or wait? Launching nets 2.4 if the competitor doesn't respond and -0.6 if it does; "
                   "waiting nets 1.1 or 0.3 respectively. There's a 35% chance the competitor responds. Which option "
                   "has the higher expected value?",
                   "expected_value_decision",
                   {{"payoffs", "[[2.4, -0.6], [1.1, 0.3]]"}, {"probabilities", "[0.65, 0.35]"}}});
  expect_answered({"payoff table, rows = stockpile vaccine / dont, cols = no outbreak / outbreak: -50, 200 ; 0, -400. "
                   "p(outbreak) 0.3. whats the EVPI",
                   "expected_value_of_perfect_information",
                   {{"payoffs", "[[-50, 200], [0, -400]]"}, {"probabilities", "[0.7, 0.3]"}}});
  // … or by the two labels the table's columns are given.
  expect_answered({"Payoffs [[300, -50], [90, 60]] (rows expand, hold; columns boom, bust). The chance of a bust is "
                   "0.35. EVPI?",
                   "expected_value_of_perfect_information",
                   {{"payoffs", "[[300, -50], [90, 60]]"}, {"probabilities", "[0.65, 0.35]"}}});
  // Not with three states, nor when each state is given one that does not make the whole.
  expect_unanswered(
      "Payoffs are [[90, -20, 5], [30, 30, 30]] and the probability of state 2 is 25%. What is the expected value "
      "of perfect information?");
  expect_unanswered(
      "Payoffs are [[90, -20], [30, 30]]; state 1 has probability 0.4 and state 2 has probability 0.5. What is the "
      "expected value of perfect information?");
  // Shares that do not make the whole are not the states' probabilities.
  expect_unanswered(
      "The payoffs are [[50, -10], [20, 20]]. Rain comes 30% of the time and sun 60%. What is the expected value "
      "of perfect information?");
}

TEST(AskListsTables, HypothesisAndHypothesesAreOneWordOfALabel) {
  // "hypothesis priors" names the priors "of the hypotheses", not the likelihoods "under each hypothesis", in
  // whichever order the lists come.
  const Answered cases[] = {
      {"Likelihoods [0.2, 0.5, 0.9] and hypothesis priors [0.6, 0.3, 0.1]: what is the evidence?",
       "discrete_bayes_posterior",
       {{"priors", "[0.6, 0.3, 0.1]"}, {"likelihoods", "[0.2, 0.5, 0.9]"}}},
      {"Hypothesis priors [0.5, 0.25, 0.25], likelihoods [0.3, 0.6, 0.1]. What is the marginal probability of the "
       "data?",
       "discrete_bayes_posterior",
       {{"priors", "[0.5, 0.25, 0.25]"}, {"likelihoods", "[0.3, 0.6, 0.1]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
}

TEST(AskListsTables, ValuesToldItemByItem) {
  const Answered cases[] = {
      // One uncertainty said of each item, after the items' noun and a verb.
      {"I poured 150 mL and then 250 mL from the same cylinder. Each pour has a standard uncertainty of 2 mL, and the "
       "errors are correlated at 0.5. What is the uncertainty of the total?",
       "uncertainty_linear_correlated", {{"values", "[150, 250]"}, {"uncertainties", "[2, 2]"}}},
      // Two measurements in one unit, the second after "and" and a short name of its own.
      {"Two tanks on the same gauge: tank one reads 412 L and tank two 388 L, each with a standard uncertainty of 3 L, "
       "and the errors are correlated at 0.5. What is the uncertainty of the difference?",
       "uncertainty_linear_correlated",
       {{"values", "[412, 388]"}, {"uncertainties", "[3, 3]"}, {"coefficients", "[1, -1]"}}},
      // Figures added up with plus signs are the items of the sum.
      {"Budget total = 3.2 + 1.7 + 0.9 kg; standard uncertainties 0.1, 0.05 and 0.05, independent. Uncertainty of "
       "the total?",
       "uncertainty_sum", {{"values", "[3.2, 1.7, 0.9]"}, {"uncertainties", "[0.1, 0.05, 0.05]"}}},
      // A pair whose label comes after it.
      {"The budget lists uncertainty components 0.5 and 0.2 with 8 and 15 degrees of freedom. What is the expanded "
       "uncertainty at 95%?",
       "welch_satterthwaite_expanded_uncertainty",
       {{"uncertainties", "[0.5, 0.2]"}, {"dof", "[8, 15]"}, {"level", "0.95"}}},
      // Each item with its own second value, in words or in brackets, in the order the items are told.
      {"The operator's component is 0.6 with 5 degrees of freedom and the thermometer's is 0.25 with 30 degrees of "
       "freedom. What is the expanded uncertainty at 95%?",
       "welch_satterthwaite_expanded_uncertainty",
       {{"uncertainties", "[0.6, 0.25]"}, {"dof", "[5, 30]"}}},
      // A bracketed label of a few words is said again by its initials.
      {"Three independent surveys estimated the deer population as 1200 (standard error 150), 1350 (se 200) and "
       "1100 (se 100). What is the inverse-variance weighted estimate?",
       "inverse_variance_weighted_mean", {{"values", "[1200, 1350, 1100]"}, {"uncertainties", "[150, 200, 100]"}}},
      // A unit opened by its sign stays with its value.
      {"Thermocouple budget: repeatability 0.031 °C with 8 degrees of freedom, reference 0.012 °C with 40. What is "
       "the expanded uncertainty at 95% coverage?",
       "welch_satterthwaite_expanded_uncertainty",
       {{"uncertainties", "[0.031, 0.012]"}, {"dof", "[8, 40]"}, {"level", "0.95"}}},
      // A word of the question's own before "with" is the unit, understood after the first item as its label is.
      {"Hardness tester budget: repeatability 0.4 points with 7 degrees of freedom, the reference block 0.25 with 30. "
       "What is the expanded uncertainty at 95% coverage?",
       "welch_satterthwaite_expanded_uncertainty",
       {{"uncertainties", "[0.4, 0.25]"}, {"dof", "[7, 30]"}, {"level", "0.95"}}},
      {"Expanded uncertainty at 95% for uncertainty components 0.7 (nu = 6) and 0.3 (nu = 12)?",
       "welch_satterthwaite_expanded_uncertainty",
       {{"uncertainties", "[0.7, 0.3]"}, {"dof", "[6, 12]"}}},
      {"combined uncertainty: components 0.21 (6 dof), 0.09 (25 dof). expanded uncertainty at 95%?",
       "welch_satterthwaite_expanded_uncertainty",
       {{"uncertainties", "[0.21, 0.09]"}, {"dof", "[6, 25]"}}},
      // Two values after the name of a list input are that list.
      {"welch-satterthwaite effective dof, u = 0.3, 0.4; nu = 5, 12", "welch_satterthwaite_expanded_uncertainty",
       {{"uncertainties", "[0.3, 0.4]"}, {"dof", "[5, 12]"}}},
      // A slash written apart parts the items as a comma does.
      {"losses [[3, 0], [1, 2]] (rows = actions, cols = states), state probabilities 0.35 / 0.65: which action?",
       "bayes_action_minimum_expected_loss",
       {{"losses", "[[3, 0], [1, 2]]"}, {"probabilities", "[0.35, 0.65]"}}},
      // "u" labels the standard uncertainty after a value and its unit, with "=" or without.
      {"E = 0.5 m v^2 with m = 2.10 kg u 0.02 and v = 1.50 m/s u 0.03. Standard uncertainty of E?",
       "uncertainty_power_law",
       {{"values", "[2.1, 1.5]"}, {"uncertainties", "[0.02, 0.03]"}}},
      // A short word the units do not know, between a value and the plus-minus sign, is the value's unit.
      {"Yield = harvest / area, with harvest 5400 kg ± 120 and area 1.8 ha ± 0.05 (standard uncertainties). u(Yield)?",
       "uncertainty_product_quotient",
       {{"a", "5400"}, {"ua", "120"}, {"b", "1.8"}, {"ub", "0.05"}}},
      {"Speed is distance over time: d = 100.0 m with u = 0.5 m and t = 9.85 s with u = 0.02 s. What is the standard "
       "uncertainty of d/t?",
       "uncertainty_product_quotient",
       {{"a", "100"}, {"ua", "0.5"}, {"b", "9.85"}, {"ub", "0.02"}}},
      // A value's uncertainty told by a call on its name right after it is that value's.
      {"y = x1 − 3x2 with x1 = 8.2, u(x1) = 0.1, x2 = 1.9, u(x2) = 0.05, independent. u(y)?", "uncertainty_sum",
       {{"values", "[8.2, 1.9]"}, {"uncertainties", "[0.1, 0.05]"}, {"coefficients", "[1, -3]"}}},
      // Values given to numbered letters one by one, in turn, are the list of their letter.
      {"u1 = 0.21 (ν1 = 6), u2 = 0.17 (ν2 = 14). Effective degrees of freedom?",
       "welch_satterthwaite_expanded_uncertainty",
       {{"uncertainties", "[0.21, 0.17]"}, {"dof", "[6, 14]"}}},
      // A letter in brackets after each numbered value takes its number.
      {"Budget: u1 = 0.4 (ν = 12), u2 = 0.3 (ν = 5). Welch-Satterthwaite effective degrees of freedom?",
       "welch_satterthwaite_expanded_uncertainty",
       {{"uncertainties", "[0.4, 0.3]"}, {"dof", "[12, 5]"}}},
      // Once the first item says its label, the later ones may leave it out.
      {"Budget: 0.2 with 8 degrees of freedom, 0.15 with 20 and 0.1 with 40. Expanded uncertainty at 95%?",
       "welch_satterthwaite_expanded_uncertainty",
       {{"uncertainties", "[0.2, 0.15, 0.1]"}, {"dof", "[8, 20, 40]"}}},
      // The label before the second value, and one unit after each item's value.
      {"I stack two independent blocks, 3.5 cm with a standard uncertainty of 0.1 and 1.5 cm with a standard "
       "uncertainty of 0.04. What is the uncertainty of their sum?",
       "uncertainty_sum",
       {{"values", "[3.5, 1.5]"}, {"uncertainties", "[0.1, 0.04]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // Numbered out of turn, the values would pair with the wrong items.
  expect_unanswered("u2 = 0.21 (ν2 = 6), u1 = 0.17 (ν1 = 14). Effective degrees of freedom?");
  // Two values after a list input's own name.
  expect_answered({"What is the importance sampling estimate for values 3, 5 with target densities 0.4, 0.6 and "
                   "proposal densities 0.5, 0.5?",
                   "importance_sampling_estimate",
                   {{"values", "[3, 5]"}, {"target_density", "[0.4, 0.6]"}, {"proposal_density", "[0.5, 0.5]"}}});
  // Lists in round brackets, each after its own notation; two-number brackets stay points.
  expect_answered({"For an importance sampler with f(x_i) = (1.0, 2.0, 4.0), p(x_i) = (0.2, 0.3, 0.5) and q(x_i) = "
                   "(0.3, 0.3, 0.4), what is the importance sampling estimate?",
                   "importance_sampling_estimate",
                   {{"values", "[1, 2, 4]"},
                    {"target_density", "[0.2, 0.3, 0.5]"},
                    {"proposal_density", "[0.3, 0.3, 0.4]"}}});
  // A run after a call of an input's letter ("f(x) = …") is that input's list, whatever the sentence named before.
  expect_answered({"From a proposal q I drew four points with f(x) = 2, 4, 1, 3. The target density there is 0.1, "
                   "0.4, 0.3, 0.2 and the proposal density is 0.25 at each. Effective sample size?",
                   "importance_sampling_estimate",
                   {{"values", "[2, 4, 1, 3]"},
                    {"target_density", "[0.1, 0.4, 0.3, 0.2]"},
                    {"proposal_density", "[0.25, 0.25, 0.25, 0.25]"}}});
  expect_unanswered("What is the importance sampling estimate for f values (1.0, 2.0), target densities (0.2, 0.3) "
                    "and proposal densities (0.3, 0.3)?");
  // Outcomes with "w.p." and their chances.
  expect_answered({"With exponential utility and R = 800, a gamble pays 1500 w.p. 0.4 and -300 w.p. 0.6. What is the "
                   "certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[1500, -300]"}, {"probabilities", "[0.4, 0.6]"}, {"risk_tolerance", "800"}}});
  // "p" names the states' probabilities, written with spaces or a slash between them.
  expect_answered({"evpi, payoffs [[80, -20], [25, 25]], p = .4 .6", "expected_value_of_perfect_information",
                   {{"payoffs", "[[80, -20], [25, 25]]"}, {"probabilities", "[0.4, 0.6]"}}});
  expect_answered({"best action by EMV, payoffs [[80, -20], [25, 25]], p = .4/.6", "expected_value_decision",
                   {{"payoffs", "[[80, -20], [25, 25]]"}, {"probabilities", "[0.4, 0.6]"}}});
  // "w.p." alone tells the chances, and "k" after a number multiplies it by a thousand.
  expect_answered({"log utility: final wealth 30k w.p. 0.25 or 90k w.p. 0.75, certainty equivalent?",
                   "certainty_equivalent_log_utility",
                   {{"outcomes", "[30000, 90000]"}, {"probabilities", "[0.25, 0.75]"}}});
  // A scale word after the last figure of a run told one by one scales every figure of the run.
  expect_answered({"Next year's bonus pool could be 20, 35 or 60 thousand with probabilities 0.3, 0.5 and 0.2. "
                   "With log utility, what guaranteed amount is it worth?",
                   "certainty_equivalent_log_utility",
                   {{"outcomes", "[20000, 35000, 60000]"}, {"probabilities", "[0.3, 0.5, 0.2]"}}});
  // A scale word after a figure ("$1.5 million"), a plus sign before a gain, words in brackets after a chance, a
  // comma before "with", a chance told first with a verb of loss, and a word of preference that ends its clause.
  expect_answered({"Under log utility my wealth ends at $1.5 million with a 70% chance or $0.4 million with a 30% "
                   "chance. Certainty equivalent?",
                   "certainty_equivalent_log_utility",
                   {{"outcomes", "[1500000, 400000]"}, {"probabilities", "[0.7, 0.3]"}}});
  expect_answered({"Exponential utility, risk tolerance $100k: the deal nets +$80k with 50% probability, +$10k with "
                   "30%, and loses $40k with 20%. Certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[80000, 10000, -40000]"}, {"probabilities", "[0.5, 0.3, 0.2]"},
                    {"risk_tolerance", "100000"}}});
  // So is an amount one is down by, told before or after it.
  expect_answered({"Exponential utility, risk tolerance $50k. We're up $40k with probability 0.6 or we end up $15k "
                   "down with probability 0.4. Certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[40000, -15000]"}, {"probabilities", "[0.6, 0.4]"}, {"risk_tolerance", "50000"}}});
  // Outcomes "at even odds" are equally likely.
  expect_answered({"A coin-flip bonus pays $3,000 or $1,000 at even odds. With log utility, what guaranteed amount is "
                   "it worth?",
                   "certainty_equivalent_log_utility",
                   {{"outcomes", "[3000, 1000]"}, {"probabilities", "[0.5, 0.5]"}}});
  // So do a hit or a shortfall of an amount, and "minus" before it.
  expect_answered({"Exponential utility, risk tolerance $80k. The launch either clears $60k with probability 0.7 or "
                   "takes a $25k hit with probability 0.3. Certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[60000, -25000]"}, {"probabilities", "[0.7, 0.3]"}, {"risk_tolerance", "80000"}}});
  expect_answered({"We use exponential utility with R = 100. Outcomes: 90 with probability 0.5, minus 30 with "
                   "probability 0.5. Certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[90, -30]"}, {"probabilities", "[0.5, 0.5]"}, {"risk_tolerance", "100"}}});
  // A noun after the amount, or a loss the amount is of, says whether it is won or lost.
  expect_answered({"Exponential utility with risk tolerance $200k. The project ends in a $60k loss with probability "
                   "0.25 or a $90k gain with probability 0.75. Certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[-60000, 90000]"}, {"probabilities", "[0.25, 0.75]"}, {"risk_tolerance", "200000"}}});
  expect_answered({"Exponential utility with risk tolerance $200k. The project ends in a loss of $60k with "
                   "probability 0.25 or a profit of $90k with probability 0.75. Certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[-60000, 90000]"}, {"probabilities", "[0.25, 0.75]"}, {"risk_tolerance", "200000"}}});
  expect_answered({"Under log utility my wealth is $150k with a 70% chance (a good year) or $60k with a 30% chance. "
                   "Certainty equivalent?",
                   "certainty_equivalent_log_utility",
                   {{"outcomes", "[150000, 60000]"}, {"probabilities", "[0.7, 0.3]"}}});
  // The chance may stand in brackets before its amount, named the first time.
  expect_answered({"Log utility. Good harvest (60% chance) we end at $120k, fair harvest (30%) $90k, poor harvest "
                   "(10%) $40k. What's the certainty equivalent?",
                   "certainty_equivalent_log_utility",
                   {{"outcomes", "[120000, 90000, 40000]"}, {"probabilities", "[0.6, 0.3, 0.1]"}}});
  // A loss noun after an amount makes it a loss.
  expect_answered({"Exponential utility with risk tolerance 300: a gain of 200 with probability 0.6 or a 150 loss with "
                   "probability 0.4. Certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[200, -150]"}, {"probabilities", "[0.6, 0.4]"}, {"risk_tolerance", "300"}}});
  // "each with" a chance states every item's value and asks for none.
  expect_answered({"Under log utility, what guaranteed budget is as good as ending the season at $40,000 or $90,000, "
                   "each with probability 0.5?",
                   "certainty_equivalent_log_utility",
                   {{"outcomes", "[40000, 90000]"}, {"probabilities", "[0.5, 0.5]"}}});
  // A few words of when or where may stand between an amount and its chance.
  expect_answered({"Under log utility, the farm is worth $900k at year end with probability 0.8, or $500k with "
                   "probability 0.2. Certainty equivalent?",
                   "certainty_equivalent_log_utility",
                   {{"outcomes", "[900000, 500000]"}, {"probabilities", "[0.8, 0.2]"}}});
  expect_answered({"The deal either gains us $2M, with probability 0.7, or loses $3M, with probability 0.3. Risk "
                   "tolerance is $5M with exponential utility. Certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[2000000, -3000000]"}, {"probabilities", "[0.7, 0.3]"},
                    {"risk_tolerance", "5000000"}}});
  expect_answered({"With exponential utility and a risk tolerance of 500, a 60% chance he nets 300 and a 40% chance "
                   "he loses 100. What is the certainty equivalent, the sure amount he would take instead?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[300, -100]"}, {"probabilities", "[0.6, 0.4]"}, {"risk_tolerance", "500"}}});
  // A few words saying whose outcome it is may stand before each verb ("a poor harvest losing …").
  expect_answered({"With exponential utility and a risk tolerance of 80000: a good harvest earning 60000 with "
                   "probability 0.5, an average one earning 20000 with probability 0.3, and a poor harvest losing 25000 "
                   "with probability 0.2. Certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[60000, 20000, -25000]"}, {"probabilities", "[0.5, 0.3, 0.2]"},
                    {"risk_tolerance", "80000"}}});
  // An even split written "50/50", "50-50" or "50:50".
  expect_answered({"under log utility my wealth ends at 40 or 160, 50/50. risk premium?",
                   "certainty_equivalent_log_utility", {{"outcomes", "[40, 160]"}, {"probabilities", "[0.5, 0.5]"}}});
  expect_answered({"log utility, a coin-flip bet leaves me with 2k or 8k 50-50: certainty equivalent?",
                   "certainty_equivalent_log_utility",
                   {{"outcomes", "[2000, 8000]"}, {"probabilities", "[0.5, 0.5]"}}});
  expect_answered({"The shop's cash at year end is £90k or £30k, 50:50. With log utility, what sure amount is that "
                   "gamble worth?",
                   "certainty_equivalent_log_utility",
                   {{"outcomes", "[90000, 30000]"}, {"probabilities", "[0.5, 0.5]"}}});
  // Two outcomes joined by "or" after the gamble that pays them.
  expect_answered({"Risk tolerance 300 with exponential utility: the gamble pays 700 or -100, with probabilities 0.35 "
                   "and 0.65. Certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[700, -100]"}, {"probabilities", "[0.35, 0.65]"}, {"risk_tolerance", "300"}}});
  expect_answered({"Under log utility, a bet pays 250 or 1000 with probabilities 0.6 and 0.4. What is the risk "
                   "premium?",
                   "certainty_equivalent_log_utility", {{"outcomes", "[250, 1000]"}, {"probabilities", "[0.6, 0.4]"}}});
  // Items whose second values carry different labels are no two lists.
  expect_unanswered(
      "The operator's component is 0.6 with 5 degrees of freedom and the thermometer's is 0.25 with 30 readings. "
      "What is the expanded uncertainty at 95%?");
  // Items in different units are no list.
  expect_unanswered(
      "I stack two independent blocks, 3.5 cm with a standard uncertainty of 0.1 and 1.5 mm with a standard "
      "uncertainty of 0.04. What is the uncertainty of their sum?");
}

// Values told one place after another, each with its ordinal or its numbered noun after it, are a list; of two
// such lists, the one that sums to 1 holds the priors. A "which" question asks for the most probable hypothesis,
// though a rival capability would give its main result for the same values.
TEST(AskListsTables, ValuesToldPlaceByPlace) {
  const Answered cases[] = {
      {"The leak came from one of three valves, with prior chances 0.6, 0.3 and 0.1. The pressure drop we saw has "
       "probability 0.05 under the first valve, 0.2 under the second and 0.5 under the third. Which valve most "
       "likely leaked?",
       "discrete_bayes_posterior",
       {{"priors", "[0.6, 0.3, 0.1]"}, {"likelihoods", "[0.05, 0.2, 0.5]"}}},
      {"I'd put 40% on trail 1, 35% on trail 2 and 25% on trail 3 for where the hiker went. The footprint we found "
       "turns up with probability 0.3 if she took trail 1, 0.5 if she took trail 2 and 0.1 if she took trail 3. "
       "Which trail is now the most probable?",
       "discrete_bayes_posterior",
       {{"priors", "[0.4, 0.35, 0.25]"}, {"likelihoods", "[0.3, 0.5, 0.1]"}}},
      // Places named by capital letters from A.
      {"A part came from supplier A, B or C with prior chances 0.5, 0.3 and 0.2. A crack like this one shows up with "
       "probability 0.1 for A, 0.4 for B and 0.6 for C. Which supplier most likely made it?",
       "discrete_bayes_posterior",
       {{"priors", "[0.5, 0.3, 0.2]"}, {"likelihoods", "[0.1, 0.4, 0.6]"}}},
      // Chances told group by group, each group after the same preposition, in the order the question names them.
      {"Crop failure probability is 30% in an El Nino year, 10% in a neutral year and 20% in a La Nina year. The "
       "phases occur 25%, 50% and 25% of the time. What's the overall probability of crop failure?",
       "total_probability", {{"priors", "[0.25, 0.5, 0.25]"}, {"conditionals", "[0.3, 0.1, 0.2]"}}},
      {"The phases El Nino, neutral and La Nina occur 25%, 50% and 25% of the time. Crop failure probability is 30% "
       "in an El Nino year, 10% in a neutral year and 20% in a La Nina year. What's the overall probability of crop "
       "failure?",
       "total_probability", {{"priors", "[0.25, 0.5, 0.25]"}, {"conditionals", "[0.3, 0.1, 0.2]"}}},
      // A group named by another form of its word ("contamination" of "contaminated media").
      {"Three explanations for the failed batch: contaminated media, an incubator fault, or operator error, with prior "
       "chances 0.5, 0.3 and 0.2. The growth curve would look like this with probability 0.2 under contamination, 0.6 "
       "under the incubator fault and 0.1 under the operator. Which explanation is now the most probable?",
       "discrete_bayes_posterior", {{"priors", "[0.5, 0.3, 0.2]"}, {"likelihoods", "[0.2, 0.6, 0.1]"}}},
      // Each place opened by "if it's"; the result asked of "each" of them by the story's own noun.
      {"The damp could come from the roof, the gutter or the pipes, with prior probabilities 0.6, 0.3 and 0.1. The "
       "stain we found has probability 0.2 if it's the roof, 0.5 if it's the gutter and 0.9 if it's the pipes. What "
       "are the posterior probabilities of each cause?",
       "discrete_bayes_posterior", {{"priors", "[0.6, 0.3, 0.1]"}, {"likelihoods", "[0.2, 0.5, 0.9]"}}},
      // The hypotheses called suspects, or by their letter and number.
      {"A flaky test rig has three suspects: the cable (prior 0.5), the power supply (0.3), the firmware (0.2). The "
       "error pattern has probability 0.1, 0.4 and 0.7 under each of those. Which suspect is the most probable now?",
       "discrete_bayes_posterior", {{"priors", "[0.5, 0.3, 0.2]"}, {"likelihoods", "[0.1, 0.4, 0.7]"}}},
      {"H1..H3 have priors 0.2, 0.5, 0.3 and P(E | Hi) = 0.9, 0.1, 0.4. Which Hi has the highest posterior "
       "probability?",
       "discrete_bayes_posterior", {{"priors", "[0.2, 0.5, 0.3]"}, {"likelihoods", "[0.9, 0.1, 0.4]"}}},
      // Chances that make up a whole, told in one sentence, and as many told in another: the priors and the
      // likelihoods, whatever the words; numbered things named as a range ("suppliers 1 to 3") are no values.
      {"Going by volumetric rates, I'd give it 60% to be a Type Ia, 30% core-collapse and 10% a tidal disruption "
       "event. The light curve has likelihood 0.02 under Ia, 0.05 under core-collapse and 0.4 under TDE. What are "
       "the posterior probabilities of the three classes?",
       "discrete_bayes_posterior", {{"priors", "[0.6, 0.3, 0.1]"}, {"likelihoods", "[0.02, 0.05, 0.4]"}}},
      {"Three suppliers: prior weights 0.5, 0.3 and 0.2. The defect pattern has probability 0.1, 0.4 and 0.2 under "
       "suppliers 1 to 3. Which supplier is most likely now?",
       "discrete_bayes_posterior", {{"priors", "[0.5, 0.3, 0.2]"}, {"likelihoods", "[0.1, 0.4, 0.2]"}}},
      // Of two lists their words do not tell apart, the one that sums to 1 is the priors.
      {"One of four ad networks sends fraudulent installs. Before looking at the data I'd weight them 0.4, 0.3, 0.2 "
       "and 0.1. The install-time pattern has probability 0.02, 0.10, 0.05 and 0.25 if networks 1 to 4 respectively "
       "are the culprit. Which network is now the most likely culprit?",
       "discrete_bayes_posterior", {{"priors", "[0.4, 0.3, 0.2, 0.1]"}, {"likelihoods", "[0.02, 0.1, 0.05, 0.25]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // Groups told in another order than the question names them are no list.
  expect_unanswered("The phases El Nino, neutral and La Nina occur 25%, 50% and 25% of the time. Crop failure "
                    "probability is 10% in a neutral year, 30% in an El Nino year and 20% in a La Nina year. What's "
                    "the overall probability of crop failure?");
  expect_unanswered("60% of the town is vaccinated and 40% isn't. The attack rate is 20% among the unvaccinated and "
                    "5% among the vaccinated. What's the overall attack rate?");
  // Places told out of order are no list.
  expect_unanswered("The leak came from one of three valves, with prior chances 0.6, 0.3 and 0.1. The pressure drop "
                    "has probability 0.05 under the second valve, 0.2 under the first and 0.5 under the third. Which "
                    "valve most likely leaked?");
}

// Pairs in round brackets given names are lists, not points.
TEST(AskListsTables, NamedPairsAreLists) {
  expect_answered({"W_h = (0.6, 0.4), ȳ_h = (20, 30), s_h = (4, 8), n_h = (50, 25). SE(ȳ_st) = ?",
                   "stratified_sampling_estimate",
                   {{"weights", "[0.6, 0.4]"}, {"means", "[20, 30]"}, {"sds", "[4, 8]"}, {"sizes", "[50, 25]"}}});
}

// One correlation stated of two values is their correlation matrix.
TEST(AskListsTables, OneCorrelationOfTwoValues) {
  expect_answered({"Two lengths, 40.2 cm and 25.1 cm, have standard uncertainties of 0.3 cm and 0.2 cm; they were "
                   "measured with the same tape, so their errors are correlated with r = 0.6. Standard uncertainty "
                   "of their sum?",
                   "uncertainty_linear_correlated", {{"correlation", "[[1, 0.6], [0.6, 1]]"}}});
  // … named with the two values it is between.
  expect_answered({"T = t1 + t2 with t1 = 12.0 (u = 0.4) and t2 = 7.5 (u = 0.3); the correlation between t1 and t2 "
                   "is 0.25. Standard uncertainty of T?",
                   "uncertainty_linear_correlated", {{"correlation", "[[1, 0.25], [0.25, 1]]"}}});
  // … or said as a bare correlation beside a sum the question writes.
  expect_answered({"z = x1 + x2, x1 = 3.1 ± 0.2, x2 = 4.4 ± 0.1, correlation 0.5. u(z)?",
                   "uncertainty_linear_correlated", {{"correlation", "[[1, 0.5], [0.5, 1]]"}}});
  // With three values one correlation says nothing of the other pairs.
  expect_unanswered("Three lengths, 40.2, 25.1 and 12.0 cm, have standard uncertainties of 0.3, 0.2 and 0.1 cm, and "
                    "their errors are correlated with r = 0.6. Standard uncertainty of their sum?");
}

// Rows numbered after one word, each in a sentence of its own, and a count of the table's columns said again.
TEST(AskListsTables, NumberedRowsInSentencesOfTheirOwn) {
  expect_answered({"Morris screening with step 0.5. Run 1: 4.0, 4.5, 5.5. Run 2: 3.0, 3.1, 4.0. Run 3: 5.0, 5.2, "
                   "6.1. What is mu* of each input?",
                   "morris_elementary_effects",
                   {{"outputs", "[[4.0, 4.5, 5.5], [3.0, 3.1, 4.0], [5.0, 5.2, 6.1]]"}, {"delta", "0.5"}}});
  expect_answered({"Two options over 3 scenarios, payoffs [[10, 2, 5], [6, 6, 6]]. Which option does the maximin rule "
                   "pick?",
                   "decision_criteria_under_uncertainty", {{"payoffs", "[[10, 2, 5], [6, 6, 6]]"}}});
  // The states told with the last run's values belong to the table, however the question names them after it.
  expect_answered({"option 1 = 300 if up, -50 if down; option 2 = 40 if up, 60 if down. Above the break-even chance of "
                   "up, which option wins?",
                   "break_even_probability", {{"payoffs", "[[300, -50], [40, 60]]"}}});
  // Runs of one length parted by semicolons are the rows.
  expect_answered({"Morris screening with step 0.5, outputs per trajectory 10.0, 11.2, 11.0, 13.5; 8.4, 9.9, 9.5, "
                   "12.3; 12.1, 13.0, 13.3, 15.1. mu*?",
                   "morris_elementary_effects",
                   {{"outputs", "[[10.0, 11.2, 11.0, 13.5], [8.4, 9.9, 9.5, 12.3], [12.1, 13.0, 13.3, 15.1]]"}}});
  // ... the first of them too when the table's name is written before it.
  expect_answered({"Morris screening with step 0.5. Outputs: 10.0, 11.2, 11.0, 13.5; 8.4, 9.9, 9.5, 12.3; 12.1, 13.0, "
                   "13.3, 15.1. mu*?",
                   "morris_elementary_effects",
                   {{"outputs", "[[10.0, 11.2, 11.0, 13.5], [8.4, 9.9, 9.5, 12.3], [12.1, 13.0, 13.3, 15.1]]"}}});
  // A number joined to a noun by a hyphen describes the model; it is no value.
  expect_answered({"Morris screening of a 2-parameter model, step 0.5. Run 1: 4.0, 4.5, 5.5. Run 2: 3.0, 3.1, 4.0. "
                   "What is mu* of each input?",
                   "morris_elementary_effects", {{"outputs", "[[4.0, 4.5, 5.5], [3.0, 3.1, 4.0]]"}, {"delta", "0.5"}}});
  // A label that ends in an aside in brackets, whose numbers name the inputs stepped in turn.
  expect_answered({"Morris run with delta 0.25 and 2 inputs. Trajectory 1 (base, then inputs 1, 2 raised in turn): "
                   "1.0, 1.4, 0.8. Trajectory 2: 2.0, 2.1, 2.6. mu*?",
                   "morris_elementary_effects",
                   {{"outputs", "[[1.0, 1.4, 0.8], [2.0, 2.1, 2.6]]"}, {"delta", "0.25"}}});
  // Bracketed rows after the table's name, or each named by one name numbered from 1 on.
  expect_answered({"Morris screening, step 0.2. Model outputs: [5.0, 5.4, 6.1] and [4.2, 4.3, 5.0]. What is mu* for "
                   "each input?",
                   "morris_elementary_effects",
                   {{"outputs", "[[5.0, 5.4, 6.1], [4.2, 4.3, 5.0]]"}, {"delta", "0.2"}}});
  expect_answered({"Elementary effects with delta 0.5: t1 = [3.0, 3.6, 2.9], t2 = [1.0, 1.1, 1.9], t3 = [2.0, 2.2, "
                   "2.8]. mu* per input?",
                   "morris_elementary_effects",
                   {{"outputs", "[[3.0, 3.6, 2.9], [1.0, 1.1, 1.9], [2.0, 2.2, 2.8]]"}, {"delta", "0.5"}}});
}

// Lists whose words are not clear enough to place them are read in the inputs' order when no other way fits
// their words better.
TEST(AskListsTables, ListsInTheInputsOrderWhenTheirWordsAgree) {
  expect_answered({"Two suppliers deliver 70% and 30% of our bolts, with defect rates of 2% and 5%. What's the "
                   "overall defect rate?",
                   "total_probability", {{"priors", "[0.7, 0.3]"}, {"conditionals", "[0.02, 0.05]"}}});
  expect_answered({"Four regions hold 40%, 30%, 20% and 10% of the firms. Sample means of revenue were 12, 9, 15 and "
                   "30, with sample SDs 4, 3, 5 and 12 and sample sizes 50, 40, 30 and 20. Stratified estimate of "
                   "mean revenue?",
                   "stratified_sampling_estimate",
                   {{"weights", "[0.4, 0.3, 0.2, 0.1]"}, {"means", "[12, 9, 15, 30]"}, {"sizes", "[50, 40, 30, 20]"}}});
  // Chances that share out no whole go on the next list: the shares told one by one are the partition's. The
  // overall rate is named with the story's word for the event between its words.
  expect_answered({"40% of our leads come from ads, 35% from referrals and 25% from organic search, and they convert "
                   "at 3%, 12% and 6% respectively. What's the overall conversion rate?",
                   "total_probability", {{"priors", "[0.4, 0.35, 0.25]"}, {"conditionals", "[0.03, 0.12, 0.06]"}}});
  // Chances each told with their part, in words that name both lists alike, are the partition's when they alone
  // make up a whole.
  expect_answered({"For the weekend: 50% chance of a heatwave, 35% chance of mild weather, 15% chance of a cold snap. "
                   "The chance the festival sells out under each is 90%, 60% and 20%. What's the overall chance it "
                   "sells out?",
                   "total_probability", {{"priors", "[0.5, 0.35, 0.15]"}, {"conditionals", "[0.9, 0.6, 0.2]"}}});
  // "The share of all" of them is the overall chance; "both" one part and the event is the joint one, which the
  // overall share is not.
  expect_answered({"My shop buys widgets from three suppliers: 50% from the first, 30% from the second and 20% from "
                   "the third. Their defect rates are 1%, 2% and 3%. What share of all the widgets on my shelves is "
                   "defective?",
                   "total_probability", {{"priors", "[0.5, 0.3, 0.2]"}, {"conditionals", "[0.01, 0.02, 0.03]"}}});
  expect_unanswered("60% of our shipments go by truck, 30% by rail and 10% by air; 2%, 1.5% and 0.5% of them arrive "
                    "damaged. What share of all shipments both went by rail and arrived damaged?");
  // A colon after the story's own compound ("check standard") names no input, though its last word is a word of
  // one ("standard uncertainties").
  expect_answered({"Four analysts weighed our check standard: 100.02, 99.98, 100.05 and 100.01 g, with standard "
                   "uncertainties of 0.02, 0.03, 0.05 and 0.02 g. What is the weighted mean?",
                   "inverse_variance_weighted_mean",
                   {{"values", "[100.02, 99.98, 100.05, 100.01]"}, {"uncertainties", "[0.02, 0.03, 0.05, 0.02]"}}});
}

// Several values of each item told together, item after item, each with its label.
TEST(AskListsTables, RecordsToldOneByOne) {
  const Answered cases[] = {
      {"Day shifts are 70% of our hours and night shifts 30%. Day-shift output averaged a mean of 410 units (sd 35, "
       "n = 40) and night-shift output a mean of 380 (sd 50, n = 25). Stratified estimate of mean output?",
       "stratified_sampling_estimate",
       {{"weights", "[0.7, 0.3]"}, {"means", "[410, 380]"}, {"sds", "[35, 50]"}, {"sizes", "[40, 25]"}}},
      // The items' own numbers ("region 1", "region 2") name them.
      {"Region weights 0.5, 0.3 and 0.2. Region 1: mean 12.5, sd 3.0, 60 households; region 2: mean 9.8, sd 2.5, "
       "40 households; region 3: mean 15.1, sd 4.2, 30 households. Stratified mean?",
       "stratified_sampling_estimate",
       {{"means", "[12.5, 9.8, 15.1]"}, {"sds", "[3.0, 2.5, 4.2]"}, {"sizes", "[60, 40, 30]"}}},
      // Each record's one unlabelled whole number, before its labelled values, is the list left: the sizes.
      {"Ponds are 60% of the wetland and streams 40%. Ponds: 15 sites with mean 3.2 (sd 0.8); streams: 10 sites with "
       "mean 5.1 (sd 1.2). Standard error of the stratified mean?",
       "stratified_sampling_estimate",
       {{"weights", "[0.6, 0.4]"}, {"means", "[3.2, 5.1]"}, {"sds", "[0.8, 1.2]"}, {"sizes", "[15, 10]"}}},
      // One labelled value of each item, with the item's one other value before it.
      {"uncertainty budget: 0.12 (9 dof), 0.08 (4 dof), 0.05 (50 dof). expanded U at 95%?",
       "welch_satterthwaite_expanded_uncertainty", {{"uncertainties", "[0.12, 0.08, 0.05]"}, {"dof", "[9, 4, 50]"}}},
      {"There are three components: repeatability at 0.12 µm, estimated with 5 degrees of freedom; the reference at "
       "0.08 µm with 10 degrees of freedom; and temperature at 0.05 µm with 50 degrees of freedom. Expanded "
       "uncertainty at 95% coverage?",
       "welch_satterthwaite_expanded_uncertainty", {{"uncertainties", "[0.12, 0.08, 0.05]"}, {"dof", "[5, 10, 50]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // Labels told list by list are read as lists; told out of step with the items they are not records.
  expect_unanswered("Region weights 0.5 and 0.5. Region 1: mean 12.5, sd 3.0, 60 households; region 2: mean 9.8, "
                    "40 households, sd 2.5, mean 11. Stratified mean?");
}

TEST(AskListsTables, PercentagesLeftOverGoOnAShareInput) {
  // The priors are named; the percentages no word names are the likelihoods, which are probabilities.
  expect_answered({"Three urns are chosen with prior chances 60%, 25% and 15%, and they hold 20%, 40% and 70% white "
                   "balls. A white ball is drawn. What is the posterior probability of each urn?",
                   "discrete_bayes_posterior",
                   {{"priors", "[0.6, 0.25, 0.15]"}, {"likelihoods", "[0.2, 0.4, 0.7]"}}});
}

// A unit's power after a number ("kg/m³") writes no function of the values.
TEST(AskListsTables, UnitsWithPowersWriteNoFunction) {
  expect_answered({"Two density probes read 1025 and 1031 kg/m³ with standard uncertainties 2 and 3 kg/m³, and their "
                   "errors are correlated at 0.4. What's the uncertainty of the sum of the two readings?",
                   "uncertainty_linear_correlated",
                   {{"values", "[1025, 1031]"}, {"uncertainties", "[2, 3]"}, {"correlation", "[[1, 0.4], [0.4, 1]]"}}});
  // The power of a value's unit is no value, before the spread told with it either.
  expect_answered({"Prior for the mean tumour volume: about 450 mm³ with a prior sd of 60. Tumours scatter with a known "
                   "sd of 120 mm³. This cohort of 25 mice averaged 410 mm³. Posterior mean?",
                   "normal_normal_summary",
                   {{"prior_mean", "450"}, {"prior_sd", "60"}, {"sigma", "120"}, {"sample_mean", "410"}, {"n", "25"}}});
  // A result named in the whole a part is asked of ("the weight in the updated mean") is not what is asked.
  expect_unanswered("Prior for the mean tumour volume: about 450 mm³ with a prior sd of 60. Tumours scatter with a "
                    "known sd of 120 mm³. This cohort of 25 mice averaged 410 mm³. How much of the weight in the "
                    "updated mean still goes to the old value?");
}

// A currency sign says nothing of the amount: a loss in dollars or euros is a negative outcome as a bare one is;
// a letter after the amount multiplies it.
TEST(AskListsTables, AmountsWithACurrencySign) {
  expect_answered({"A wager wins €800 with probability 0.25 and loses €150 with probability 0.75. Risk tolerance "
                   "2000: certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[800, -150]"}, {"probabilities", "[0.25, 0.75]"}}});
  expect_answered({"A venture returns $80k with a 40% chance and loses $15k with a 60% chance. With exponential "
                   "utility and a risk tolerance of $50k, what is the certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[80000, -15000]"}, {"probabilities", "[0.4, 0.6]"}, {"risk_tolerance", "50000"}}});
  // Amounts in the unit the question counts money in ("in $k") stay in it; a verb of loss with its object.
  expect_answered({"In $k: a venture returns $80k (40% chance) or loses us $15k (60% chance). With exponential "
                   "utility and a risk tolerance of $50k, what is the certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[80, -15]"}, {"probabilities", "[0.4, 0.6]"}, {"risk_tolerance", "50"}}});
  // A minus before the sign makes the amount negative.
  expect_answered({"Payoffs: invest earns $500 if up and -$200 if down; cash earns $50 either way. Chance of up 0.6. "
                   "Expected value of perfect information?",
                   "expected_value_of_perfect_information",
                   {{"payoffs", "[[500, -200], [50, 50]]"}, {"probabilities", "[0.6, 0.4]"}}});
  expect_answered({"Payoffs: invest earns $500 if up and −$2.5k if down; cash earns $50 either way. Chance of up 0.6. "
                   "Expected value of perfect information?",
                   "expected_value_of_perfect_information",
                   {{"payoffs", "[[500, -2500], [50, 50]]"}, {"probabilities", "[0.6, 0.4]"}}});
  // A phrase after an amount that says it is lost ("out of pocket") makes it a loss, as a verb of loss would.
  expect_answered({"Opening a weekend stall would bring in 900 if the weather is fine but leave us 400 out of pocket "
                   "if it rains. Selling online would give 300 if fine and 250 if it rains, and doing nothing gives 0 "
                   "either way. The chance of fine weather is 0.55. Which option should we go with?",
                   "expected_value_decision",
                   {{"payoffs", "[[900, -400], [300, 250], [0, 0]]"}, {"probabilities", "[0.55, 0.45]"}}});
  // A noun of the value's unit before the state it is told for.
  expect_answered({"Plan A gives 9 QALYs if the disease is mild and 3 if it is severe; plan B gives 7 and 5. There is a "
                   "70% chance it is mild, 30% that it is severe. What is the best expected value?",
                   "expected_value_decision", {{"payoffs", "[[9, 3], [7, 5]]"}, {"probabilities", "[0.7, 0.3]"}}});
}

// A lottery told outcome by outcome: the chance named once and then only given, "w/" for "with", and "nothing" for
// an outcome of 0.
TEST(AskListsTables, LotteryToldOutcomeByOutcome) {
  expect_answered({"A raffle pays $0 with 60% probability, $300 with 30% and $1,000 with 10%. With exponential "
                   "utility and a risk tolerance of $500, what is its certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[0, 300, 1000]"}, {"probabilities", "[0.6, 0.3, 0.1]"}}});
  expect_answered({"exp utility, risk tolerance 2000, bet is +900 w/ 40% or -300 w/ 60%, certainty equivalent?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[900, -300]"}, {"probabilities", "[0.4, 0.6]"}}});
  expect_answered({"With exponential utility and a risk tolerance of 800, what is the certainty equivalent of a bet "
                   "that pays 1500 with a 25% chance and nothing with a 75% chance?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[1500, 0]"}, {"probabilities", "[0.25, 0.75]"}}});
  // The chance's noun may stand first in its brackets; a verb of loss before an amount makes it a loss.
  expect_answered({"The stall could lose $400 (probability 0.25), make $300 (probability 0.5) or make $900 "
                   "(probability 0.25). With exponential utility and a risk tolerance of $1,000, what sure amount is "
                   "it worth?",
                   "certainty_equivalent_exponential_utility",
                   {{"outcomes", "[-400, 300, 900]"}, {"probabilities", "[0.25, 0.5, 0.25]"}}});
  // Equal chances said after a comma.
  expect_answered({"A house sale will bring either £300,000 or £250,000, with equal chances. With log utility, what "
                   "is the certainty equivalent?",
                   "certainty_equivalent_log_utility",
                   {{"outcomes", "[300000, 250000]"}, {"probabilities", "[0.5, 0.5]"}}});
}

TEST(AskListsTables, PayoffsToldCellByCell) {
  const Answered cases[] = {
      {"Option 1 earns 80 in state 1 and loses 20 in state 2, while option 2 earns 30 in state 1 and 15 in state 2. "
       "Above what probability of state 1 is option 1 better?",
       "break_even_probability",
       {{"payoffs", "[[80, -20], [30, 15]]"}}},
      // Cells in any order; the numbers naming the states are no values.
      {"Action 2 pays 5 under state 2 and 12 under state 1; action 1 pays 40 under state 2 and -10 under state 1. "
       "State 1 has probability 0.3 and state 2 0.7. What is the expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[-10, 40], [12, 5]]"}, {"probabilities", "[0.3, 0.7]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // A cell not told leaves the table unread.
  expect_unanswered(
      "Option 1 earns 80 in state 1 and loses 20 in state 2, while option 2 earns 30 in state 1. Above what "
      "probability of state 1 is option 1 better?");
  // A cell told twice.
  expect_unanswered(
      "Option 1 earns 80 in state 1 and 70 in state 1 and loses 20 in state 2, while option 2 earns 30 in state 1 "
      "and 15 in state 2. Above what probability of state 1 is option 1 better?");
}

// One clause for each cell, each saying its action and its state: the states are the words the rest of the question
// says again, or else the actions those said after the one who acts.
TEST(AskListsTables, PayoffsToldOneCellToAClause) {
  const Answered cases[] = {
      {"If we irrigate and the summer is dry we net 120; if we irrigate and it is wet we net 60. If we don't "
       "irrigate and it is dry we net 20, and if we don't irrigate and it is wet we net 90. At what probability of "
       "a dry summer are the two choices equally good?",
       "break_even_probability",
       {{"payoffs", "[[120, 60], [20, 90]]"}}},
      {"Expand and boom, 300; expand and bust, -100. Hold and boom, 80; hold and bust, 40. A boom has a 35% chance. "
       "What is the expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[300, -100], [80, 40]]"}, {"probabilities", "[0.35, 0.65]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  const char* unanswered[] = {
      // A cell not told.
      "Expand and boom, 300; expand and bust, -100. Hold and boom, 80. A boom has a 35% chance. What is the "
      "expected value of perfect information?",
      // The actions of the last two clauses are not the first two's.
      "If we irrigate and it is dry we net 120; if we irrigate and it is wet we net 60; if we skip and it is dry we "
      "net 20; if we wait and it is wet we net 90. At what probability of a dry summer are the choices equally good?",
  };
  for (const char* q : unanswered) expect_unanswered(q);
}

TEST(AskListsTables, PayoffsToldStateByState) {
  const Answered cases[] = {
      // What a state is said of ("sales are slow", "they're brisk") is no word of the state: the chance of brisk
      // sales is the second column's.
      {"If sales are slow we make $200, $100 or -$50; if they're brisk we make $300, $600 or $900. There's a 30% "
       "chance of brisk sales. Which stock level has the best expected profit?",
       "expected_value_decision",
       {{"payoffs", "[[200, 300], [100, 600], [-50, 900]]"}, {"probabilities", "[0.7, 0.3]"}}},
      // A loss is a negative payoff; "the small one" is the small order of the first sentence.
      {"A shop can order a big batch or a small one. With strong sales the big batch makes 90 and the small one 40; "
       "with weak sales the big batch loses 30 and the small one makes 10. Above what probability of strong sales "
       "is the big batch the better option?",
       "break_even_probability",
       {{"payoffs", "[[90, -30], [40, 10]]"}}},
      // A state told as the other's noun denied goes by that noun; a remark in brackets says nothing of the table.
      {"If a frost comes, covering yields -8 and leaving yields -50; with no frost, covering yields -8 and leaving "
       "yields 0 (in $ hundreds). The chance of a frost is 20%. What is the expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[-8, -8], [-50, 0]]"}, {"probabilities", "[0.2, 0.8]"}}},
      // Each clause may call an action differently; its key word stays.
      {"We can build a large plant or a small plant. In a boom the large plant earns 200 and the small plant 90; "
       "in a slump the large one loses 60 and the small one earns 20. A boom has probability 0.4 and a slump 0.6. "
       "What is the expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[200, -60], [90, 20]]"}, {"probabilities", "[0.4, 0.6]"}}},
      // The state's words end on the word every clause repeats after its first one; a clause may name the
      // actions in another order.
      {"A kiosk can stock umbrellas or sunglasses. In a rainy summer umbrellas earn 50 and sunglasses 5; in a sunny "
       "summer sunglasses earn 60 and umbrellas 10. Above what probability of a rainy summer are umbrellas the "
       "better option?",
       "break_even_probability",
       {{"payoffs", "[[50, 10], [5, 60]]"}}},
      // A state clause closed by a comma, after a question, is the state's words whole.
      {"Expand or hold? If the economy turns out strong, expanding earns 80 and holding earns 30; if it's weak, "
       "expanding loses 20 and holding earns 10. At what probability of a strong economy are the two options "
       "worth the same?",
       "break_even_probability",
       {{"payoffs", "[[80, -20], [30, 10]]"}}},
      // An action told as the other's negation goes by it; "while" joins the clause's items as "and" does.
      {"In a wet spring, spraying earns 40 and not spraying earns 10; in a dry spring, spraying earns 52 while not "
       "spraying still earns 60. At what probability of a wet spring are the two choices equally good?",
       "break_even_probability",
       {{"payoffs", "[[40, 52], [10, 60]]"}}},
      // Each state's chance told in brackets with it; "doing nothing" before its verb is an action's name.
      {"If the grant comes through (70% chance), hiring nets 50, renting nets 20 and doing nothing nets 0. If it "
       "doesn't (30% chance), hiring loses 30, renting nets 5 and doing nothing is 0. What's the best expected "
       "payoff?",
       "expected_value_decision",
       {{"payoffs", "[[50, -30], [20, 5], [0, 0]]"}, {"probabilities", "[0.7, 0.3]"}}},
      // Of two states, the one told with its chance gives the other's; the bracket ends the state's words.
      {"If the catch is good (probability 0.6) a big boat earns 50 and a small one 25; if it's poor, the big boat "
       "loses 20 and the small one makes 5. What is the expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[50, -20], [25, 5]]"}, {"probabilities", "[0.6, 0.4]"}}},
      // Losses told state by state fill a table of losses as told.
      {"If it's quiet, a small order costs 0 and a large order costs 600; if it's busy, a small order costs 500 and a "
       "large order costs 0. The chance of a quiet week is 0.3 and of a busy one 0.7. Which order has the smallest "
       "expected loss?",
       "bayes_action_minimum_expected_loss", {{"losses", "[[0, 500], [600, 0]]"}, {"probabilities", "[0.3, 0.7]"}}},
      // A bracket numbering the state, what a unit counts ("points of gain") and actions named by capitals.
      {"If most incoming students are strong readers (state 1), curriculum A yields 80 points of gain and curriculum "
       "B 50; if most are weak readers (state 2), A yields 20 and B 60. At what probability of 'strong readers' would "
       "we be indifferent between A and B?",
       "break_even_probability", {{"payoffs", "[[80, 20], [50, 60]]"}}},
      // What the state is said of ("the cohort") is no word of it, and an action may be first named by its bare verb.
      {"We have to decide whether to set classes by ability or keep mixed classes. If the cohort is strong, setting "
       "is worth 12 points and mixed is worth 8; if it's weak, setting is worth 3 and mixed 7. We think strong has "
       "probability 0.4 and weak 0.6. How much would it be worth to know for sure how strong the cohort is?",
       "expected_value_of_perfect_information", {{"payoffs", "[[12, 3], [8, 7]]"}, {"probabilities", "[0.4, 0.6]"}}},
      {"If the seeing is good, spectroscopy yields 10 science units and photometry 4; if the seeing is poor, "
       "spectroscopy yields only 1 and photometry 3. At what probability of good seeing are the two programs equally "
       "worthwhile?",
       "break_even_probability", {{"payoffs", "[[10, 1], [4, 3]]"}}},
      // What a payoff is paid in ("in scrap") says nothing of the table.
      {"If the chamber is bad, requalifying costs us 8000 and running on costs 30000 in scrap. If it's fine, "
       "requalifying still costs 8000 and running on costs 0. At what probability that the chamber is bad do the "
       "two choices come out even?",
       "break_even_probability",
       {{"payoffs", "[[-8000, -8000], [-30000, 0]]"}}},
      // Who gets a payoff ("to the orchard") says nothing of the table; a remark in brackets in the story asks for
      // nothing, though it says a word of an operation ("product").
      {"If pests come, spraying is worth 800 to the orchard and not spraying 100. If they don't, spraying is worth "
       "600 (we pay for the product either way) and not spraying 900. At what probability of pests are the two "
       "choices worth the same?",
       "break_even_probability",
       {{"payoffs", "[[800, 600], [100, 900]]"}}},
      // The unit a payoff is counted in ("points", "in our rough value units") says nothing of the table either; a
      // loss told with its minus sign ("costs -40") is that loss, not a gain.
      {"If the exam is hard, revising is worth +9 in our rough value units and not revising is -4. If it is easy, "
       "revising costs -3 and not revising is worth 1 point. At what probability of a hard exam are the two choices "
       "worth the same?",
       "break_even_probability",
       {{"payoffs", "[[9, -3], [-4, 1]]"}}},
      {"If the catch is poor, the big boat loses 20 and the small one makes 5. If it's good (35% chance), the big "
       "boat earns 50 and the small one 25. Which boat has the higher expected payoff?",
       "expected_value_decision",
       {{"payoffs", "[[-20, 50], [5, 25]]"}, {"probabilities", "[0.65, 0.35]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  const char* unanswered[] = {
      // Nothing tells where the state's words end and the action's begin.
      "A kiosk can stock umbrellas or sunglasses. With rain umbrellas earn 50 and sunglasses 5; with sun sunglasses "
      "earn 60 and umbrellas 10. Above what probability of rain are umbrellas the better option?",
      // The probabilities name the states in the other order than the clauses.
      "We can build a large plant or a small plant. In a boom the large plant earns 200 and the small plant 90; "
      "in a slump the large one loses 60 and the small one earns 20. A slump has probability 0.6 and a boom 0.4. "
      "What is the expected value of perfect information?",
      // Probabilities that name no state cannot be matched to the clauses.
      "We can build a large plant or a small plant. In a boom the large plant earns 200 and the small plant 90; "
      "in a slump the large one loses 60 and the small one earns 20. The probabilities are 0.4 and 0.6. "
      "What is the expected value of perfect information?",
      // The asked probability is that of the second state.
      "A shop can order a big batch or a small one. With strong sales the big batch makes 90 and the small one 40; "
      "with weak sales the big batch loses 30 and the small one makes 10. Below what probability of weak sales "
      "is the big batch the better option?",
      // A cell missing.
      "A shop can order a big batch or a small one. With strong sales the big batch makes 90 and the small one 40; "
      "with weak sales the big batch loses 30. Above what probability of strong sales is the big batch the better "
      "option?",
      // The actions first named in the other order than the clauses tell them.
      "A shop can order a small batch or a big one. With strong sales the big batch makes 90 and the small one 40; "
      "with weak sales the big batch loses 30 and the small one makes 10. Above what probability of strong sales "
      "is the big batch the better option?",
  };
  for (const char* q : unanswered) expect_unanswered(q);
}

TEST(AskListsTables, PayoffsToldActionByAction) {
  const Answered cases[] = {
      // A sentence that names profits and then tells four numbers or more is a table of payoffs; a minus after a
      // slash is a loss.
      {"Profit in $k under a wet, normal or dry season: maize 80, 60, 10; sorghum 50, 55, 40; fallow 0, 0, 0. With no "
       "idea how likely each season is, which crop has the best worst case?",
       "decision_criteria_under_uncertainty",
       {{"payoffs", "[[80, 60, 10], [50, 55, 40], [0, 0, 0]]"}}},
      // Probabilities denied or refused are none the capability of expected values could take; a rule chosen in
      // words without its articles ("whose worst case is best"), or a table of another shape than a capability takes,
      // leaves the one that decides without them.
      {"Honestly no probabilities for next season. Payoffs in $k for a wet, average or dry season: rice 90, 40, -20; "
       "millet 30, 35, 25; beans 50, 30, 5. If we pick the crop whose worst case is best, which one is it?",
       "decision_criteria_under_uncertainty",
       {{"payoffs", "[[90, 40, -20], [30, 35, 25], [50, 30, 5]]"}}},
      {"My manager refuses to guess the odds of each scenario. Returns in a slump, a flat year or a boom: fund A 2, 4, "
       "6; fund B -5, 5, 15. Which fund has the best worst case?",
       "decision_criteria_under_uncertainty", {{"payoffs", "[[2, 4, 6], [-5, 5, 15]]"}}},
      {"Payoffs per shift pattern across low, medium and high demand: A 12/8/-4, B 9/9/2, C 15/5/-10. Probabilities "
       "0.3, 0.5, 0.2. Expected payoff of each pattern?",
       "expected_value_decision",
       {{"payoffs", "[[12, 8, -4], [9, 9, 2], [15, 5, -10]]"}, {"probabilities", "[0.3, 0.5, 0.2]"}}},
      // "either way" is one value for every state; "success" names the state "it succeeds" told in.
      {"We can invest (earning 90 if it succeeds, losing 40 if it fails) or keep the money (20 either way). The "
       "chance of success is 0.3 and of failure 0.7. What is the expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[90, -40], [20, 20]]"}, {"probabilities", "[0.3, 0.7]"}}},
      // So is "in both cases", and "regardless".
      {"We can invest (earning 90 if it succeeds, losing 40 if it fails) or keep the money (20 in both cases). The "
       "chance of success is 0.3 and of failure 0.7. What is the expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[90, -40], [20, 20]]"}, {"probabilities", "[0.3, 0.7]"}}},
      {"We can invest (earning 90 if it succeeds, losing 40 if it fails) or keep the money (20 regardless). The "
       "chance of success is 0.3 and of failure 0.7. What is the expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[90, -40], [20, 20]]"}, {"probabilities", "[0.3, 0.7]"}}},
      {"Option 1 loses 2 in state 1 and 12 in state 2, option 2 loses 5 in both, and option 3 loses 9 in state 1 and "
       "0 in state 2. The states have probabilities 0.6 and 0.4. Which option has the smallest expected loss?",
       "bayes_action_minimum_expected_loss",
       {{"losses", "[[2, 12], [5, 5], [9, 0]]"}, {"probabilities", "[0.6, 0.4]"}}},
      // An action's amounts told each after the state it is earned in, the action named once.
      {"A shop may stock a new line. There's a 30% chance it sells well; if it sells well, stocking earns $9,000, and "
       "if not, stocking loses $4,000. Not stocking is $0 either way. What's the expected value of the better choice?",
       "expected_value_decision",
       {{"payoffs", "[[9000, -4000], [0, 0]]"}, {"probabilities", "[0.3, 0.7]"}}},
      // … with no comma after the state, the action opening at the word that opens its subject.
      {"Thinking about a food stall at the fair. If the weather is sunny the stall makes $700, and if it rains I lose "
       "$250. Staying home earns $0 either way. At what probability of sunny weather am I indifferent?",
       "break_even_probability", {{"payoffs", "[[700, -250], [0, 0]]"}}},
      // … or told inside the clause of its first state ("if we open the terrace and it stays dry"), later clauses
      // naming only their state; "don't" writes the other action.
      {"If we open the terrace and the evening stays dry we make $1,200; if it rains we lose $300. Keeping it closed "
       "earns $400 either way. At what chance of a dry evening are the two choices equally good?",
       "break_even_probability", {{"payoffs", "[[1200, -300], [400, 400]]"}}},
      {"Re-rating the boiler costs $2,500 whatever happens. If we don't re-rate and the boiler is faulty, we lose "
       "$18,000; if we don't re-rate and it's sound, we spend nothing. The chance of a fault is 0.1. What is the "
       "expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[-2500, -2500], [-18000, 0]]"}, {"probabilities", "[0.1, 0.9]"}}},
      // A few small words may stand between a verb and its amount ("costs the $900").
      {"The chance the ferry is cancelled is 0.2. Chartering costs the $900 either way; waiting costs $3,000 if the "
       "ferry is cancelled and nothing if it runs. What is the expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[-900, -900], [-3000, 0]]"}, {"probabilities", "[0.2, 0.8]"}}},
      // An action may tell the states in another order.
      {"Planting corn earns 60 if it rains and 20 if it is dry; planting beans earns 30 if it is dry and 40 if it "
       "rains. Using the maximin criterion, which option should we choose?",
       "decision_criteria_under_uncertainty",
       {{"payoffs", "[[60, 20], [40, 30]]"}}},
      // A table written out after its telling is read from the brackets.
      {"Drilling earns 500 if there is oil and loses 150 if the well is dry; selling the lease earns 60 either way, "
       "so the payoffs are [[500, -150], [60, 60]]. The chance of oil is 0.25 and of a dry well 0.75. What is the "
       "EVPI?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[500, -150], [60, 60]]"}, {"probabilities", "[0.25, 0.75]"}}},
      // A table written with its states' chances in brackets in the header.
      {"Three investment options, payoffs in $k:\n\n| | recession (0.2) | normal (0.5) | boom (0.3) |\n|---|---|---|---|\n"
       "| bonds | 30 | 40 | 45 |\n| equities | -60 | 50 | 120 |\n| real estate | -20 | 45 | 80 |\n\nWhich option has the "
       "best expected payoff?",
       "expected_value_decision",
       {{"payoffs", "[[30, 40, 45], [-60, 50, 120], [-20, 45, 80]]"}, {"probabilities", "[0.2, 0.5, 0.3]"}}},
      // So is one told sentences before its rows are written out.
      {"The premium is $500 a year. Without cover a flood costs her $200,000. Taking state 1 as flood and state 2 as "
       "no flood, the payoffs are insure = [-500, -500] and don't insure = [-200000, 0]. At what flood probability "
       "are the two options equally good?",
       "break_even_probability", {{"payoffs", "[[-500, -500], [-200000, 0]]"}}},
      // A unit noted in brackets after a value leaves the row whole.
      {"Drilling pays 700 (thousand) if the site is wet and loses 300 if it is dry; not drilling pays nothing either "
       "way. The chance of wet is 0.4. EVPI?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[700, -300], [0, 0]]"}, {"probabilities", "[0.4, 0.6]"}}},
      // What a value is per ("an acre") is no state, and a row's values may be told in brackets after its action.
      {"Barley nets $210 an acre in a wet year and $90 in a dry one; oats net $160 wet and $120 dry. A wet year has a "
       "40% chance. Which crop has the higher expected profit?",
       "expected_value_decision", {{"payoffs", "[[210, 90], [160, 120]]"}, {"probabilities", "[0.4, 0.6]"}}},
      {"A hotel can add a wing (payoff 300 in a boom, -120 in a slump) or wait (50 boom, 30 slump). A boom has a 35% "
       "chance. What's the most a perfect forecast is worth?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[300, -120], [50, 30]]"}, {"probabilities", "[0.35, 0.65]"}}},
      // An action told in an "if" clause before values that each tell their state is a row, not a state.
      {"If we order big we make 80 when demand is high and lose 20 when it's low; ordering small makes 30 or 20. High "
       "demand has probability 0.45. What's the most we should pay for a perfect demand forecast?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[80, -20], [30, 20]]"}, {"probabilities", "[0.45, 0.55]"}}},
      // Each state's chance in brackets after it, among a few words of its own.
      {"We're deciding whether to ramp the new slurry. Either it works (we think 0.6 likely) or it doesn't (0.4). "
       "Ramping makes +400k if it works and -300k if it doesn't; staying put is 0 either way. What is the EVPI?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[400000, -300000], [0, 0]]"}, {"probabilities", "[0.6, 0.4]"}}},
      // Losses told action by action fill a table of losses as told; a unit may follow a value ("6 h"), and a
      // remark in brackets stand between a row's values.
      {"Our posterior that the detector has drifted is 0.3 (so 0.7 that it's fine). Losses in hours of work: full "
       "recalibration costs 4 h either way; running a check standard costs 6 h if it has drifted and 1 h if it's "
       "fine; doing nothing costs 20 h if it drifted and 0 h if it's fine. Which option has the smallest expected "
       "loss?",
       "bayes_action_minimum_expected_loss",
       {{"losses", "[[4, 4], [6, 1], [20, 0]]"}, {"probabilities", "[0.3, 0.7]"}}},
      {"Our posterior is 0.3 cracked, 0.7 fine. Losses in $k: stopping costs 6 if the die is cracked (downtime plus a "
       "die swap) and 5 if it's fine; running on costs 40 if it's cracked and 0 if it's fine. Which choice gives the "
       "lowest expected loss?",
       "bayes_action_minimum_expected_loss", {{"losses", "[[6, 5], [40, 0]]"}, {"probabilities", "[0.3, 0.7]"}}},
      // An action said before the one who takes it ("with a big fleet we make"), and the amount a bracket says the
      // values are counted in ("(all in $100k)").
      {"With a big fleet we make 50 if the stock is good and lose 20 if it's poor; with a small fleet we make 25 if "
       "good and 5 if poor (all in $100k). We think there's a 0.4 chance the stock is good and 0.6 that it's poor. "
       "What's the most we should pay for perfect information on stock status?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[50, -20], [25, 5]]"}, {"probabilities", "[0.4, 0.6]"}}},
      // A number that counts the states, with a word of its own before their noun, is no row's value.
      {"Plan A pays 120, 40 or -60 and plan B pays 50, 50 or 10 across three demand states that have probabilities "
       "0.2, 0.5 and 0.3. Which plan has the higher expected payoff?",
       "expected_value_decision",
       {{"payoffs", "[[120, 40, -60], [50, 50, 10]]"}, {"probabilities", "[0.2, 0.5, 0.3]"}}},
      // The first state asked by a word made from its own ("failure" of "if it fails").
      {"Should we overhaul a gearbox now? If we overhaul, the payoff is -20 whether or not it would have failed. If "
       "we don't, the payoff is -100 if it fails and 0 if it doesn't. At what probability of failure are the two "
       "choices equally good?",
       "break_even_probability", {{"payoffs", "[[-20, -20], [-100, 0]]"}}},
      // So is one told for every state after its "if".
      {"if we expand we make 90 in a boom and lose 30 in a bust, if we wait we get 15 either way. at what "
       "probability of a boom are both choices equally good",
       "break_even_probability", {{"payoffs", "[[90, -30], [15, 15]]"}}},
      // Three chances told in a sentence of their own, naming no state, are the columns' in order; "model" names
      // no "moderate" season.
      {"Full cover gives a net result of -2 ($M) in a quiet season, -3 in a moderate one and -4 in a severe one. "
       "Partial cover gives 0, -3 and -12. No cover gives 1, -5 and -30. Our cat model puts the three seasons at "
       "0.6, 0.3 and 0.1. Which option gives the best expected result?",
       "expected_value_decision",
       {{"payoffs", "[[-2, -3, -4], [0, -3, -12], [1, -5, -30]]"}, {"probabilities", "[0.6, 0.3, 0.1]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  const char* unanswered[] = {
      // The probabilities name the states in the other order than the telling.
      "We can invest (earning 90 if it succeeds, losing 40 if it fails) or keep the money (20 either way). The "
      "chance of failure is 0.7 and of success 0.3. What is the expected value of perfect information?",
      // An action that tells one state only.
      "We can invest (earning 90 if it succeeds, losing 40 if it fails), keep the money (20 either way) or buy "
      "bonds (30 if it succeeds). The chance of success is 0.3 and of failure 0.7. What is the expected value of "
      "perfect information?",
      // A value said with its probability is a lottery's, not a state's.
      "Drilling earns 500 with probability 0.25 and loses 150 otherwise; selling the lease earns 60 either way. "
      "What is the EVPI?",
  };
  for (const char* q : unanswered) expect_unanswered(q);
}

// Runs of values, one per action or, when each opens with its state, one per state; a lone value in its clause
// or told "either way" is earned in every state. The states named with an action's values name the columns.
TEST(AskListsTables, PayoffsToldAsRuns) {
  const Answered cases[] = {
      {"There are three actions and two states of nature. Action 1 loses 0 in state 1 and 8 in state 2, action 2 "
       "loses 4 and 2, action 3 loses 6 and 0. The posterior probabilities of the states are 0.35 and 0.65. Which "
       "action minimises the posterior expected loss?",
       "bayes_action_minimum_expected_loss",
       {{"losses", "[[0, 8], [4, 2], [6, 0]]"}, {"probabilities", "[0.35, 0.65]"}}},
      {"Shipping costs nothing if the batch is good but 50 if it is bad; reworking costs 10 whatever the state. The "
       "posterior says good with probability 0.85 and bad with probability 0.15. Expected loss of each option?",
       "bayes_action_minimum_expected_loss",
       {{"losses", "[[0, 50], [10, 10]]"}, {"probabilities", "[0.85, 0.15]"}}},
      {"invest gives 1000 if market up and -400 if down, savings gives 50 both ways. p(up)=0.4. best expected value?",
       "expected_value_decision",
       {{"payoffs", "[[1000, -400], [50, 50]]"}, {"probabilities", "[0.4, 0.6]"}}},
      // "one" stands for "year": the states go by "dry" and "wet".
      {"Wheat returns 30 in a dry year and 50 in a wet one; corn returns 10 dry and 80 wet. A wet year is 60% "
       "likely. Which crop has the best expected return?",
       "expected_value_decision",
       {{"payoffs", "[[30, 50], [10, 80]]"}, {"probabilities", "[0.4, 0.6]"}}},
      {"Plan 1 earns 10, 0 or -5 if sales are up, flat or down; plan 2 earns 4 in every case. I put 30% on up, 30% "
       "on flat and 40% on down. What's the best expected payoff?",
       "expected_value_decision",
       {{"payoffs", "[[10, 0, -5], [4, 4, 4]]"}, {"probabilities", "[0.3, 0.3, 0.4]"}}},
      // A loss table told with costs; the negated action is read with it.
      {"Treating costs 10 if the patient is healthy and 0 if sick; not treating costs 0 if healthy and 100 if sick. "
       "The probability the patient is sick is 0.2. Which action has the smallest expected loss?",
       "bayes_action_minimum_expected_loss",
       {{"losses", "[[10, 0], [0, 100]]"}, {"probabilities", "[0.8, 0.2]"}}},
      // A table is told in one unit: the scale said with one run is that of the others, figures of its size.
      {"Plan 1 earns 6, 2 or 1 thousand if sales are up, flat or down; plan 2 earns 3, 3 and 2. I put 30% on up, 30% "
       "on flat and 40% on down. Best expected payoff?",
       "expected_value_decision",
       {{"payoffs", "[[6000, 2000, 1000], [3000, 3000, 2000]]"}, {"probabilities", "[0.3, 0.3, 0.4]"}}},
      {"Plan 1 earns 6, 2 or 1 thousand if sales are up, flat or down; plan 2 earns 300, 800 and 900. I put 30% on "
       "up, 30% on flat and 40% on down. Best expected payoff?",
       "expected_value_decision",
       {{"payoffs", "[[6000, 2000, 1000], [300, 800, 900]]"}, {"probabilities", "[0.3, 0.3, 0.4]"}}},
      // Runs that each tell every value's state are the actions' rows, though they open with "if".
      {"If I carry it the payoff is 0 if rain, -2 if dry. If I don't, -10 if rain and 0 if dry. At what probability "
       "of rain am I indifferent?",
       "break_even_probability", {{"payoffs", "[[0, -2], [-10, 0]]"}}},
      // Runs that open with their state are the states' columns.
      {"Three pricing options. Profits if demand is high would be 90, 70 and 50; if medium 40, 45 and 40; if low "
       "-20, 5 and 30. Using the maximin rule, which option should we pick?",
       "decision_criteria_under_uncertainty",
       {{"payoffs", "[[90, 40, -20], [70, 45, 5], [50, 40, 30]]"}}},
      // The states the runs open with name the chances told of them, in whichever order they are told.
      {"An order can be shipped, held or cancelled. If it's genuine those cost us 0, 15 and 35; if it's fraudulent "
       "they cost 420, 60 and 0. The model puts fraudulent at 12% (so 88% genuine). Which option has the smallest "
       "expected loss?",
       "bayes_action_minimum_expected_loss",
       {{"losses", "[[0, 420], [15, 60], [35, 0]]"}, {"probabilities", "[0.88, 0.12]"}}},
      // A state told before a colon opens the run of values right after it.
      {"Ordering 40, 60 or 80 crates. Losses if the harvest is poor: 0, 5, 12. If average: 8, 0, 4. If good: 20, 9, "
       "0. P(poor) = 0.2, P(average) = 0.5, P(good) = 0.3. Which order keeps the expected loss lowest?",
       "bayes_action_minimum_expected_loss",
       {{"losses", "[[0, 8, 20], [5, 0, 9], [12, 4, 0]]"}, {"probabilities", "[0.2, 0.5, 0.3]"}}},
      // Whole numbers with their noun name the rows, and the list of them before the table names the actions.
      {"We can bake 20, 40 or 60 loaves. Profit when demand is slow vs busy: 20 loaves 30 vs 30, 40 loaves 10 vs 70, "
       "60 loaves -20 vs 110. Busy days have a 30% chance. How much would a perfect forecast be worth?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[30, 30], [10, 70], [-20, 110]]"}, {"probabilities", "[0.7, 0.3]"}}},
      // "the season is wet / dry" offers two states, no quotient of them.
      {"Profit if the season is wet / dry: umbrellas 80 / -10, hats 20 / 40. A wet season has probability 0.3. What "
       "expected profit does the best choice give?",
       "expected_value_decision", {{"payoffs", "[[80, -10], [20, 40]]"}, {"probabilities", "[0.3, 0.7]"}}},
      // A state's bare name after each value; a chance equated to a state named after a short "prob".
      {"Barley yields 90 frost, 40 thaw; oats yield 60 frost, 70 thaw. prob frost = 0.3. Best expected yield?",
       "expected_value_decision",
       {{"payoffs", "[[90, 40], [60, 70]]"}, {"probabilities", "[0.3, 0.7]"}}},
      // One value "whatever" the state is earned in every state; "which size" asks which item is chosen, though
      // "size" is a word of other capabilities.
      {"Stocking small, medium or large for the fair: small pays 20 whatever demand is; medium pays 10, 35, 35 for "
       "low, medium, high demand; large pays -15, 25, 60. No idea about the odds: which size does minimax regret "
       "pick?",
       "decision_criteria_under_uncertainty", {{"payoffs", "[[20, 20, 20], [10, 35, 35], [-15, 25, 60]]"}}},
      // A run before the states' runs names the actions; "a $100 loss" is a payoff of -100; the three orders are
      // counted, not told.
      {"I can order 100, 200 or 300 plants. If demand is low my profit is $500, $200, or a $100 loss for those three "
       "orders; if demand is high it's $500, $1,000 or $1,500. I'd call it 40% low demand and 60% high. What's the "
       "most that knowing for sure could be worth?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[500, 500], [200, 1000], [-100, 1500]]"}, {"probabilities", "[0.4, 0.6]"}}},
      // The expected value of an action is no expected value of perfect information.
      {"Surgery gives 8.5 if the cancer is localised and 4.0 if it has spread; radiotherapy gives 7.0 and 5.5. "
       "There's a 60% chance it is localised, 40% that it has spread. What's the expected value of the better option?",
       "expected_value_decision", {{"payoffs", "[[8.5, 4.0], [7.0, 5.5]]"}, {"probabilities", "[0.6, 0.4]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  const char* unanswered[] = {
      // The expected value of a course of action is not the expected value of perfect information, and gains are
      // no losses.
      "Approving a small loan earns us +1200 if it's repaid and -8000 if it defaults; declining earns 0 either way. "
      "The default chance is 9%. What's the expected value of approving versus declining?",
      // A table in brackets that nothing calls gains or losses may hold either.
      "Matrix [[0, 40], [25, 5]], the two states have 30% and 70% chance. Which row is best?",
      // Runs of different lengths.
      "Plan 1 earns 10, 0 or -5 if sales are up, flat or down; plan 2 earns 4 or 6. Chances 0.3, 0.3 and 0.4. "
      "What's the best expected payoff?",
  };
  for (const char* q : unanswered) expect_unanswered(q);
}

// A test's signal told with a chance for each of the payoff table's two states: the signal's row as told, the other
// signal's row what is left. A state may be told by the negation of the other ("when there isn't").
TEST(AskListsTables, SignalChancesToldStateByState) {
  const Answered cases[] = {
      {"Launching pays 100 if demand is strong and -40 if it's weak; not launching pays 0 either way. Prior "
       "P(strong) = 0.5. A market survey comes back favourable with probability 0.8 when demand is strong and 0.3 "
       "when it's weak, otherwise unfavourable. What is the survey worth in expected value?",
       "expected_value_of_sample_information",
       {{"payoffs", "[[100, -40], [0, 0]]"}, {"priors", "[0.5, 0.5]"}, {"likelihoods", "[[0.8, 0.3], [0.2, 0.7]]"}}},
      {"Drilling pays 700 if there's oil and -200 if the well is dry; not drilling pays 0 either way. There's a 30% "
       "prior chance of oil. A seismic survey comes back favourable 80% of the time when there is oil and 25% of the "
       "time when there isn't (otherwise unfavourable). What is the survey worth in expectation?",
       "expected_value_of_sample_information",
       {{"payoffs", "[[700, -200], [0, 0]]"}, {"priors", "[0.3, 0.7]"}, {"likelihoods", "[[0.8, 0.25], [0.2, 0.75]]"}}},
      // A state said with a word standing for its noun ("a weak one"); the other signal's chances said again in
      // brackets.
      {"Opening a branch pays 300 in a strong market and -120 in a weak one; not opening pays 0 in both. Prior 0.5 "
       "strong, 0.5 weak. A consultant's report comes back positive with probability 0.7 if the market is strong and "
       "0.2 if it's weak (so negative 0.3 and 0.8). What's the report worth in expected value?",
       "expected_value_of_sample_information",
       {{"payoffs", "[[300, -120], [0, 0]]"}, {"priors", "[0.5, 0.5]"}, {"likelihoods", "[[0.7, 0.2], [0.3, 0.8]]"}}},
      // The other signal's chances said again after the first's, out of brackets.
      {"Replacing the pump costs 40 whatever happens; keeping it costs 150 if it is worn and 0 if it is sound. The "
       "chance it's worn is 0.25. A vibration check beeps with probability 0.7 if worn and 0.2 if sound, and stays "
       "silent with probability 0.3 if worn and 0.8 if sound. What's the check worth in expected value?",
       "expected_value_of_sample_information",
       {{"payoffs", "[[-40, -40], [-150, 0]]"},
        {"priors", "[0.25, 0.75]"},
        {"likelihoods", "[[0.7, 0.2], [0.3, 0.8]]"}}},
      // States named by the labels of a table written in brackets; asked as the expected value of the test's
      // information.
      {"Payoffs [[90, -30], [0, 0]] (rows stock / skip, columns hit / flop), prior 0.4 hit and 0.6 flop. A focus "
       "group likes the item with probability 0.75 for a hit and 0.35 for a flop, dislikes it 0.25 and 0.65. What's "
       "the expected value of the focus group information?",
       "expected_value_of_sample_information",
       {{"payoffs", "[[90, -30], [0, 0]]"}, {"priors", "[0.4, 0.6]"}, {"likelihoods", "[[0.75, 0.35], [0.25, 0.65]]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
}

// Signal chances written as terms P(signal | state): rows in the order the signals are written, columns in the order
// the question names the states, one signal's row alone leaving the other what is left. A grid with a term missing
// is not read, nor are its chances taken by the words after them.
TEST(AskListsTables, SignalChancesWrittenAsTerms) {
  const Answered cases[] = {
      {"Payoffs [[50, -20], [0, 0]], states wet / dry with priors 0.3 and 0.7. P(alarm | wet) = 0.85, P(alarm | dry) "
       "= 0.1, P(quiet | wet) = 0.15, P(quiet | dry) = 0.9. EVSI?",
       "expected_value_of_sample_information",
       {{"payoffs", "[[50, -20], [0, 0]]"}, {"priors", "[0.3, 0.7]"}, {"likelihoods", "[[0.85, 0.1], [0.15, 0.9]]"}}},
      {"Payoffs [[50, -20], [0, 0]] (columns wet / dry), priors 0.3 and 0.7. Our sensor: P(alarm | dry) = 0.1, "
       "P(alarm | wet) = 0.85. What is the expected value of the sensor information?",
       "expected_value_of_sample_information",
       {{"payoffs", "[[50, -20], [0, 0]]"}, {"priors", "[0.3, 0.7]"}, {"likelihoods", "[[0.85, 0.1], [0.15, 0.9]]"}}},
      {"Ship or hold: payoffs [[120, -60], [0, 0]] (columns capable / not capable), priors 0.7 and 0.3. A trial run: "
       "P(pass | capable) = 0.95, P(pass | not capable) = 0.4. EVSI?",
       "expected_value_of_sample_information",
       {{"payoffs", "[[120, -60], [0, 0]]"}, {"priors", "[0.7, 0.3]"}, {"likelihoods", "[[0.95, 0.4], [0.05, 0.6]]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  expect_unanswered("Payoffs [[50, -20], [0, 0]], states wet / dry with priors 0.3 and 0.7. P(alarm | wet) = 0.85, "
                    "P(alarm | dry) = 0.1, P(quiet | wet) = 0.15. EVSI?");
}

// Rows told after labels: a label may end in the row's number, a colon or a verb, and hold a number in words; rows
// are parted by semicolons or commas; one value said of every state fills its row. A table also written in brackets
// is read from there.
TEST(AskListsTables, PayoffRowsToldAfterLabels) {
  const Answered cases[] = {
      {"Payoffs under low and high demand: plan 1: 30, 70; plan 2: 45, 50; plan 3: 10, 90. Using the maximin rule, "
       "which plan is best?",
       "decision_criteria_under_uncertainty",
       {{"payoffs", "[[30, 70], [45, 50], [10, 90]]"}}},
      {"Maximax rule for this table: A1: 10, 5, -3; A2: 7, 6, 2. Which action?", "decision_criteria_under_uncertainty",
       {{"payoffs", "[[10, 5, -3], [7, 6, 2]]"}}},
      {"laplace criterion for this payoff table: option a: 20 30 10, option b: 25 15 20, option c: 5 40 30",
       "decision_criteria_under_uncertainty",
       {{"payoffs", "[[20, 30, 10], [25, 15, 20], [5, 40, 30]]"}}},
      {"Stocks return 12, 4 and -8; bonds return 5, 4 and 3; cash returns 1 in every scenario. Scenario "
       "probabilities 0.3, 0.5 and 0.2. Best expected return?",
       "expected_value_decision",
       {{"payoffs", "[[12, 4, -8], [5, 4, 3], [1, 1, 1]]"}, {"probabilities", "[0.3, 0.5, 0.2]"}}},
      // A number written as a word before a noun is part of its row's label.
      {"Losses for falling / flat / rising prices are: sell now 0, 5, 20; store one month 8, 2, 10; store three months "
       "25, 6, 0. The probabilities of falling, flat and rising prices are 0.25, 0.45 and 0.30. Which action has the "
       "smallest expected loss?",
       "bayes_action_minimum_expected_loss",
       {{"losses", "[[0, 5, 20], [8, 2, 10], [25, 6, 0]]"}, {"probabilities", "[0.25, 0.45, 0.3]"}}},
      // "product lines": a noun naming the next one's kind asks for no product.
      {"We have two product lines; line 1 earns 5 or -2, line 2 earns 3 or 1 depending on whether demand is high "
       "or low. Maximax value?",
       "decision_criteria_under_uncertainty",
       {{"payoffs", "[[5, -2], [3, 1]]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // A row whose one value is said of no state leaves the table short: its value stays unread.
  expect_unanswered("Stocks return 12, 4 and -8; bonds return 5, 4 and 3; cash returns 2. Scenario probabilities "
                    "0.3, 0.5 and 0.2. Best expected return?");
}

// Payoffs told action by action with a negated action ("not investing"), a payoff said without a state, an amount
// of nothing, and the one probability of one of two states told in words.
TEST(AskListsTables, PayoffsOfANegatedActionAndOneStatesChance) {
  const Answered cases[] = {
      {"Investing pays 200 if the market rises and -80 if it falls; not investing pays 0. There is a 55% chance the "
       "market rises. What is the expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[200, -80], [0, 0]]"}, {"probabilities", "[0.55, 0.45]"}}},
      {"Amounts in $k: the campaign makes 250 if the market responds and -90 if it doesn't; not running it gives 0 "
       "either way. We put a 35% chance on the market responding. What's the most we should pay for perfect "
       "information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[250, -90], [0, 0]]"}, {"probabilities", "[0.35, 0.65]"}}},
      // The one state's chance in brackets right after it.
      {"Launching pays 300 if demand is high (40% chance) and -120 if it is low; not launching pays 0. What is the "
       "EVPI?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[300, -120], [0, 0]]"}, {"probabilities", "[0.4, 0.6]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // A chance told after the table is no payoff: the test's likelihoods are not a third action.
  const Value r = qv::ask_question(
      bayes::bundled_model(),
      "Drilling pays 400 if there is oil and -150 if the well is dry; not drilling pays 0. The prior probability of "
      "oil is 0.2. A survey says 'good' with probability 0.7 when there is oil and 0.1 when it's dry. What is the "
      "expected value of the survey's information?");
  const Value* payoffs = r.find("inputs") ? r.find("inputs")->find("payoffs") : nullptr;
  if (payoffs) EXPECT_TRUE(qv::values_close(*payoffs, *qv::json::parse("[[400, -150], [0, 0]]"))) << qv::json::write(*payoffs);
}

// Lotteries told with the chance first, as shares of the time, or with equal chances.
TEST(AskListsTables, LotteryToldChanceFirstOrAsSharesOfTheTime) {
  const Answered cases[] = {
      {"With exponential utility and a risk tolerance of 5000, a deal offers a 70% chance to gain 3000 and a 30% "
       "chance to lose 1000. Certainty equivalent?",
       "certainty_equivalent_exponential_utility",
       {{"outcomes", "[3000, -1000]"}, {"probabilities", "[0.7, 0.3]"}}},
      // A noun after the amount says whether it is won or lost.
      {"A contract gives us a 40% chance of a $10,000 gain and a 60% chance of a $2,000 loss. With exponential utility "
       "and a risk tolerance of $5,000, what's its certainty equivalent?",
       "certainty_equivalent_exponential_utility",
       {{"outcomes", "[10000, -2000]"}, {"probabilities", "[0.4, 0.6]"}}},
      {"A venture pays 4 million 25% of the time and loses 1 million the other 75%. With exponential utility and a "
       "risk tolerance of 3 million, what is its certainty equivalent?",
       "certainty_equivalent_exponential_utility",
       {{"outcomes", "[4000000, -1000000]"}, {"probabilities", "[0.25, 0.75]"}, {"risk_tolerance", "3000000"}}},
      {"The side bet brings a $700 gain 60% of the time and a $900 loss the other 40%. With exponential utility and a "
       "risk tolerance of $1,500, what is it worth for sure?",
       "certainty_equivalent_exponential_utility",
       {{"outcomes", "[700, -900]"}, {"probabilities", "[0.6, 0.4]"}}},
      {"With exponential utility and a risk tolerance of 600, what is the certainty equivalent of a bet paying 900 "
       "with a 40% chance and nothing the other 60% of the time?",
       "certainty_equivalent_exponential_utility",
       {{"outcomes", "[900, 0]"}, {"probabilities", "[0.4, 0.6]"}}},
      // An even split said as a chance, with the one who wins or loses; nothing otherwise; a letter set equal to
      // each amount.
      {"Coin-flip offer: a 50/50 chance we gain $4,000 or lose $1,500. Exponential utility, risk tolerance $6,000. "
       "Certainty equivalent?",
       "certainty_equivalent_exponential_utility",
       {{"outcomes", "[4000, -1500]"}, {"probabilities", "[0.5, 0.5]"}}},
      {"A scratch card pays 250 with probability 0.1 and nothing otherwise. Exponential utility with risk tolerance "
       "400: certainty equivalent?",
       "certainty_equivalent_exponential_utility",
       {{"outcomes", "[250, 0]"}, {"probabilities", "[0.1, 0.9]"}}},
      {"R = 300, exponential utility. Gamble: w = 100 w.p. 0.3, w = 500 w.p. 0.7. Certainty equivalent?",
       "certainty_equivalent_exponential_utility",
       {{"outcomes", "[100, 500]"}, {"probabilities", "[0.3, 0.7]"}}},
      {"With log utility, my wealth ends at 40,000 or 90,000 with equal chances. Certainty equivalent?",
       "certainty_equivalent_log_utility",
       {{"outcomes", "[40000, 90000]"}, {"probabilities", "[0.5, 0.5]"}}},
      // The chance in brackets after each amount, named the first time.
      {"My pot could be $80k (50% chance), $120k (30%) or $200k (20%). With log utility, what's the certainty "
       "equivalent?",
       "certainty_equivalent_log_utility",
       {{"outcomes", "[80000, 120000, 200000]"}, {"probabilities", "[0.5, 0.3, 0.2]"}}},
      // A verb of gain in any of its forms before each amount.
      {"Grant bid: a 20% chance of netting $250,000, a 50% chance of netting $40,000 and a 30% chance of losing "
       "$30,000. With exponential utility and a risk tolerance of $100,000, what's the certainty equivalent?",
       "certainty_equivalent_exponential_utility",
       {{"outcomes", "[250000, 40000, -30000]"}, {"probabilities", "[0.2, 0.5, 0.3]"}}},
      // A few words between the chance and its amount say how it comes; an amount of nothing is 0.
      {"Log utility: a 70% chance the fund closes the year at 2.5M and a 30% chance it ends at 1.8M. Certainty "
       "equivalent?",
       "certainty_equivalent_log_utility",
       {{"outcomes", "[2500000, 1800000]"}, {"probabilities", "[0.7, 0.3]"}}},
      {"Exponential utility, risk tolerance $80k: 55% chance the merger saves us $120k, 35% chance it loses us $40k, "
       "10% chance of nothing. Certainty equivalent?",
       "certainty_equivalent_exponential_utility",
       {{"outcomes", "[120000, -40000, 0]"}, {"probabilities", "[0.55, 0.35, 0.1]"}}},
      // The last amount "otherwise" has the chance the others leave.
      {"A venture pays 50,000 with a 60% chance and loses 10,000 otherwise. With exponential utility and a risk "
       "tolerance of 40,000, what's it worth as a sure amount?",
       "certainty_equivalent_exponential_utility",
       {{"outcomes", "[50000, -10000]"}, {"probabilities", "[0.6, 0.4]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // Chances that do not make a whole are no lottery.
  expect_unanswered("With exponential utility and a risk tolerance of 5000, a deal offers a 70% chance to gain 3000 "
                    "and a 20% chance to lose 1000. Certainty equivalent?");
}

TEST(AskListsTables, PairOfMeasurementsWithUnits) {
  // One unit after each of two values makes them a list of measurements, though no word names it.
  const qv::json::Value r = qv::ask_question(
      bayes::bundled_model(),
      "Two rods of 20.5 cm and 19.5 cm have standard uncertainties 0.2 cm and 0.1 cm, and their errors have "
      "correlation 0.5 (correlation matrix [[1, 0.5], [0.5, 1]]). What is the standard uncertainty of their sum?");
  const qv::json::Value* inputs = r.find("inputs");
  ASSERT_NE(inputs, nullptr);
  const qv::json::Value* values = inputs->find("values");
  ASSERT_NE(values, nullptr) << text_of(r, "inputs");
  EXPECT_TRUE(qv::values_close(*values, *qv::json::parse("[20.5, 19.5]"))) << text_of(r, "inputs");
  // So does a pair said with as many values of a list input ("with standard uncertainties of 3.0 and 2.5").
  expect_answered({"Our two top sellers should bring in 31.5 and 24.0 units a day, with standard uncertainties of 3.0 "
                   "and 2.5, correlated at 0.2. Uncertainty of their combined total?",
                   "uncertainty_linear_correlated",
                   {{"values", "[31.5, 24.0]"}, {"uncertainties", "[3.0, 2.5]"}}});
  // Values in different units are no list.
  expect_unanswered(
      "Two rods of 20.5 cm and 19.5 mm have standard uncertainties 0.2 cm and 0.1 cm, and their errors have "
      "correlation 0.5 (correlation matrix [[1, 0.5], [0.5, 1]]). What is the standard uncertainty of their sum?");
}

TEST(AskListsTables, QuantityOfEachNumberedVariable) {
  const Answered cases[] = {
      {"Sobol indices of the linear model y = 3 x1 + 2 x2 with sd(x1) = 0.5, sd(x2) = 2: first-order indices?",
       "sobol_indices_linear_model",
       {{"coefficients", "[3, 2]"}, {"sds", "[0.5, 2]"}}},
      // In the variables' order, whatever the order written.
      {"Sobol indices of the linear model y = 3 x1 + 2 x2 with sd(x2) = 0.5, sd(x1) = 2: first-order indices?",
       "sobol_indices_linear_model",
       {{"coefficients", "[3, 2]"}, {"sds", "[2, 0.5]"}}},
      // A times sign between each coefficient and its variable.
      {"Sobol indices of y = 4*x1 - 1.5·x2 + x3 for independent inputs with sds 2, 1 and 0.5: first-order indices?",
       "sobol_indices_linear_model",
       {{"coefficients", "[4, -1.5, 1]"}, {"sds", "[2, 1, 0.5]"}}},
      {"Uncertainty of y = 2 x1^2 x2 with x = (1.5, 3), u(x1) = 0.02, u(x2) = 0.05?",
       "uncertainty_power_law",
       {{"coefficient", "2"}, {"exponents", "[2, 1]"}, {"values", "[1.5, 3]"}, {"uncertainties", "[0.02, 0.05]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // A variable missing from the numbers is no list.
  expect_unanswered(
      "Sobol indices of the linear model y = 3 x1 + 2 x2 with sd(x2) = 0.5, sd(x3) = 2: first-order indices?");
}

TEST(AskListsTables, SumOfNamedThingsGivesCoefficientsAndEachThingsValue) {
  const Answered cases[] = {
      // The values go in the terms' order, whatever the order they are said in.
      {"Profit = 3 × units sold - 2 × hours worked. Hours worked have sd 10 and units sold have sd 40. What are the "
       "Sobol indices?",
       "sobol_indices_linear_model",
       {{"coefficients", "[3, -2]"}, {"sds", "[40, 10]"}}},
      {"Total = 4 × crates + 1.5 × pallets, with crates varying by sd 2 and pallets by sd 5. First-order Sobol "
       "indices?",
       "sobol_indices_linear_model",
       {{"coefficients", "[4, 1.5]"}, {"sds", "[2, 5]"}}},
      // A sum of products after "is" or a colon, with its times signs in words too.
      {"Daily bed demand is 2.0 × admissions + 0.5 × length of stay + 1.2 × transfers in, with independent inputs "
       "whose standard deviations are 3, 4 and 1. What share of the variance does each input account for?",
       "sobol_indices_linear_model",
       {{"coefficients", "[2, 0.5, 1.2]"}, {"sds", "[3, 4, 1]"}}},
      {"Our yield model is additive: 2 times the temperature deviation minus 0.5 times the pressure deviation. The "
       "inputs are independent with standard deviations 1 and 2. First-order Sobol indices?",
       "sobol_indices_linear_model",
       {{"coefficients", "[2, -0.5]"}, {"sds", "[1, 2]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // A value said with another input's word, or a term without a value, gives no list.
  expect_unanswered(
      "Profit = 3 × units sold - 2 × hours worked. Units sold have sd 40 and hours worked have mean 10. What are the "
      "Sobol indices?");
  expect_unanswered("Profit = 3 × units sold - 2 × hours worked. Units sold have sd 40. What are the Sobol indices?");
}

TEST(AskListsTables, OneValueSaidForEveryItemOrChancesSaidEqual) {
  const Answered cases[] = {
      {"Stock A gains 12 in a boom and loses 4 in a slump; stock B gains 5 in both. The boom and the slump are "
       "equally likely. What is the expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[12, -4], [5, 5]]"}, {"probabilities", "[0.5, 0.5]"}}},
      {"Payoffs [[10, 0, -5], [4, 4, 4]], one row per action and one column per state; the three states are equally "
       "likely. What is the expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[10, 0, -5], [4, 4, 4]]"}, {"probabilities", "[0.3333333333333333, 0.3333333333333333, "
                                                                    "0.3333333333333333]"}}},
      // Two states split evenly, in words.
      {"Corn nets $40,000 in a wet year and $10,000 in a dry one; soybeans $25,000 wet and $20,000 dry. I figure wet "
       "and dry are fifty-fifty. How much would a perfect rainfall forecast be worth to me?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[40000, 10000], [25000, 20000]]"}, {"probabilities", "[0.5, 0.5]"}}},
      {"Stock A gains 12 in a boom and loses 4 in a slump; stock B gains 5 in both. Boom or slump is a toss-up. What "
       "is the expected value of perfect information?",
       "expected_value_of_perfect_information",
       {{"payoffs", "[[12, -4], [5, 5]]"}, {"probabilities", "[0.5, 0.5]"}}},
      // The chance of every outcome said before it ("each with probability 0.5"), the outcomes as one ends up with
      // them.
      {"If I end up with 50000 or 150000, each with probability 0.5, and my utility is log of wealth, what's the "
       "certainty equivalent?",
       "certainty_equivalent_log_utility", {{"outcomes", "[50000, 150000]"}, {"probabilities", "[0.5, 0.5]"}}},
      // A prior's parameter said "on each" category.
      {"Votes came in as 14, 9 and 7 for the three designs. With a Dirichlet prior of 1 on each design, what are the "
       "posterior mean shares?",
       "dirichlet_multinomial_posterior",
       {{"alpha", "[1, 1, 1]"}, {"counts", "[14, 9, 7]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // An even split is said of two states, never of three.
  expect_unanswered(
      "Payoffs [[10, 0, -5], [4, 4, 4]], one row per action and one column per state; the states are fifty-fifty. "
      "What is the expected value of perfect information?");
  // One value for every item of the lists told.
  const Answered each[] = {
      {"Importance sampling with 3 draws: the function values were 2.0, 1.0 and 3.0, the target densities at those "
       "points 0.2, 0.5 and 0.3, and the proposal density was 0.4 at every point. What is the self-normalised "
       "estimate?",
       "importance_sampling_estimate",
       {{"values", "[2, 1, 3]"}, {"target_density", "[0.2, 0.5, 0.3]"}, {"proposal_density", "[0.4, 0.4, 0.4]"}}},
      {"Importance sampling with 3 draws: function values 2.0, 1.0 and 3.0, target densities 0.2, 0.5 and 0.3, "
       "proposal densities all 0.4. What is the effective sample size?",
       "importance_sampling_estimate",
       {{"values", "[2, 1, 3]"}, {"target_density", "[0.2, 0.5, 0.3]"}, {"proposal_density", "[0.4, 0.4, 0.4]"}}},
      // A colon ends the label: the proposal the draws came from is no label of the function values after it.
      {"I drew 3 points from my proposal: the function values there were 2.0, 1.0 and 3.0, the target densities 0.2, "
       "0.5 and 0.3, and the proposal density was 0.4 at every point. What is the effective sample size?",
       "importance_sampling_estimate",
       {{"values", "[2, 1, 3]"}, {"target_density", "[0.2, 0.5, 0.3]"}, {"proposal_density", "[0.4, 0.4, 0.4]"}}},
      // Any noun after the word of every item, and a count in words after "all" that is none of the values.
      {"Function values 2.0, 1.0 and 3.0; target densities 0.2, 0.5 and 0.3; the proposal density is 0.4 at every "
       "sample. What is the effective sample size?",
       "importance_sampling_estimate",
       {{"values", "[2, 1, 3]"}, {"target_density", "[0.2, 0.5, 0.3]"}, {"proposal_density", "[0.4, 0.4, 0.4]"}}},
      // "each" before the value, with the words of the list's own name between.
      {"Two scales read 12.40 kg and 7.85 kg, each with a standard uncertainty of 0.02 kg, independent. What is the "
       "standard uncertainty of their sum?",
       "uncertainty_sum", {{"values", "[12.40, 7.85]"}, {"uncertainties", "[0.02, 0.02]"}}},
      {"Function values 2.0, 1.0 and 3.0; target densities 0.2, 0.5 and 0.3; proposal density 0.4 for all three. "
       "What is the effective sample size?",
       "importance_sampling_estimate",
       {{"values", "[2, 1, 3]"}, {"target_density", "[0.2, 0.5, 0.3]"}, {"proposal_density", "[0.4, 0.4, 0.4]"}}},
  };
  for (const Answered& c : each) expect_answered(c);
  // A chance for each that does not share out the whole is no list of them.
  expect_unanswered(
      "Payoffs [[10, 0, -5], [4, 4, 4]], one row per action and one column per state, with probability 0.25 each. "
      "What is the expected value of perfect information?");
}

TEST(AskListsTables, SumOfNamedThingsWithoutNumbersOrWithSignsInWords) {
  const Answered cases[] = {
      // A term without a number counts once; the question's own name for the sum asks for the sum's result.
      {"Shipping cost = 2 × parcel weight + handling fee. Parcel weight is 4.0 ± 0.1 and the handling fee is "
       "3.0 ± 0.2, independent. What is the standard uncertainty of the shipping cost?",
       "uncertainty_sum",
       {{"values", "[4, 3]"}, {"uncertainties", "[0.1, 0.2]"}, {"coefficients", "[2, 1]"}}},
      {"Drained weight = filled can minus empty can. The filled can weighs 412.5 g (u = 0.3 g) and the empty can "
       "48.2 g (u = 0.2 g), independent. What is the standard uncertainty of the drained weight?",
       "uncertainty_sum",
       {{"values", "[412.5, 48.2]"}, {"uncertainties", "[0.3, 0.2]"}, {"coefficients", "[1, -1]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // Values listed in another order than the sum's terms would go with the wrong coefficients.
  expect_unanswered(
      "Shipping cost = 2 × parcel weight + handling fee. The handling fee is 3.0 ± 0.2 and parcel weight is "
      "4.0 ± 0.1, independent. What is the standard uncertainty of the shipping cost?");
}

TEST(AskListsTables, PolynomialWrittenOutGivesItsCoefficients) {
  const Answered cases[] = {
      {"Y = 2 - X + 0.5X^2 with X ~ N(1, 0.5). What is the variance of Y?",
       "polynomial_of_normal_moments",
       {{"coefficients", "[2, -1, 0.5]"}, {"mean", "1"}, {"sd", "0.5"}}},
      // A power not written is 0; the same coefficients said again as a list are read once.
      {"X is normal with mean 2 and sd 0.3. What is the mean of Y = 1 + 3X^2 (coefficients 1, 0, 3)?",
       "polynomial_of_normal_moments",
       {{"coefficients", "[1, 0, 3]"}, {"mean", "2"}, {"sd", "0.3"}}},
      {"For X ~ N(0, 2), what is the mean of Y = X³ - 4X + 1?",
       "polynomial_of_normal_moments",
       {{"coefficients", "[1, -4, 0, 1]"}, {"mean", "0"}, {"sd", "2"}}},
      // A polynomial the result is asked of, with no name of its own.
      {"What is the variance of 3 + 0.5x - 2x^2 if x is normal with mean 1 and sd 0.2?",
       "polynomial_of_normal_moments",
       {{"coefficients", "[3, 0.5, -2]"}, {"mean", "1"}, {"sd", "0.2"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // A list that says other coefficients than the polynomial does.
  expect_unanswered("X is normal with mean 2 and sd 0.3. What is the mean of Y = 1 + 3X^2 (coefficients 1, 3)?");
  // More than a polynomial in one letter.
  expect_unanswered("X is normal with mean 2 and sd 0.3. What is the mean of Y = 1 + 3X^2 / X?");
  expect_unanswered("X is normal with mean 2 and sd 0.3. What is the mean of Y = 1 + 3X^2 + 2X^2?");
}

// Values with their uncertainties typed "+-" or "+/-", joined by the signs or words of a sum or a difference.
TEST(AskListsTables, ValuesWithUncertaintiesAddedOrTakenAway) {
  const Answered cases[] = {
      {"readings 4.02+-0.05, 3.97+-0.04 and 4.10+-0.08, whats the weighted mean", "inverse_variance_weighted_mean",
       {{"values", "[4.02, 3.97, 4.10]"}, {"uncertainties", "[0.05, 0.04, 0.08]"}}},
      {"shaft length 0.82 m +/- 0.01 m, what is the uncertainty of its square root?", "uncertainty_function",
       {{"x", "0.82"}, {"ux", "0.01"}}},
      {"two lengths, 3.40 plus or minus 0.02 m and 1.25 plus or minus 0.01 m, independent: uncertainty of their sum?",
       "uncertainty_sum", {{"values", "[3.40, 1.25]"}, {"uncertainties", "[0.02, 0.01]"}}},
      {"uncertainty of the total mass 250.1±0.3 + 120.4±0.2 + 75.0±0.1 g, independent", "uncertainty_sum",
       {{"values", "[250.1, 120.4, 75.0]"}, {"uncertainties", "[0.3, 0.2, 0.1]"}}},
      {"net weight: 640.2 ± 0.5 g minus 12.1 ± 0.2 g for the jar, independent. Its uncertainty?", "uncertainty_sum",
       {{"values", "[640.2, 12.1]"}, {"coefficients", "[1, -1]"}}},
      // A short word the units do not know, between a value and its uncertainty in brackets, is its unit.
      {"Three labs measured lead: 12.1 ppm (standard uncertainty 0.4), 11.6 ppm (0.3) and 12.5 ppm (0.6). What's the "
       "combined value if each result is weighted by its precision?",
       "inverse_variance_weighted_mean", {{"values", "[12.1, 11.6, 12.5]"}, {"uncertainties", "[0.4, 0.3, 0.6]"}}},
      {"Three labs rated the same batch: one reported 38.2 IBU with a standard uncertainty of 1.5, another 35.9 ± 1.1 "
       "and the third 40.1 ± 2.0. Combined value, weighting each by its precision?",
       "inverse_variance_weighted_mean", {{"values", "[38.2, 35.9, 40.1]"}, {"uncertainties", "[1.5, 1.1, 2.0]"}}},
      // Once an uncertainty is named, the later ones may be told without the name.
      {"Three labs measured the coating: 2.31 mm (standard uncertainty 0.02 mm), 2.28 mm (0.03 mm) and 2.35 mm "
       "(0.05 mm). What's the combined best estimate if each lab is weighted by its precision?",
       "inverse_variance_weighted_mean", {{"values", "[2.31, 2.28, 2.35]"}, {"uncertainties", "[0.02, 0.03, 0.05]"}}},
      {"Two independent weighings: 150.2 g with a standard uncertainty of 0.3 g and 49.8 g with 0.2 g. What's the "
       "standard uncertainty of their sum?",
       "uncertainty_sum", {{"values", "[150.2, 49.8]"}, {"uncertainties", "[0.3, 0.2]"}}},
      // Names joined by "minus" and "plus", as many as the values, give the coefficients their signs.
      {"The net charge is the gross charge minus the rebate plus the fee: 820.0 ± 2.0, 45.0 ± 1.0 and 12.5 ± 0.5, "
       "independent. Its standard uncertainty?",
       "uncertainty_sum", {{"values", "[820, 45, 12.5]"}, {"coefficients", "[1, -1, 1]"}}},
      // The difference of two values asked in words.
      {"Two independent thermometer readings, 21.4 ± 0.2 °C and 19.8 ± 0.3 °C: what is the uncertainty of their "
       "difference?",
       "uncertainty_sum", {{"values", "[21.4, 19.8]"}, {"coefficients", "[1, -1]"}}},
      // Each value in a sentence of its own.
      {"Tank full: 812.4 ± 0.6 kg. Tank empty: 305.9 ± 0.4 kg. Independent weighings. What is the uncertainty of the "
       "difference?",
       "uncertainty_sum", {{"values", "[812.4, 305.9]"}, {"coefficients", "[1, -1]"}}},
      // Values an instrument is said to read are its measured values.
      {"Two gauges read 4.12 bar and 4.31 bar, with standard uncertainties of 0.05 and 0.07 bar and a correlation of "
       "0.5 between their errors. What's the standard uncertainty of the difference, second minus first?",
       "uncertainty_linear_correlated", {{"values", "[4.12, 4.31]"}, {"coefficients", "[-1, 1]"}}},
      // A sum of letters, each given a value by name: "a" is a variable there, not an article.
      {"y = 2a - b with a = 7.5 ± 0.2 and b = 3.1 ± 0.1, independent. What's the standard uncertainty of y?",
       "uncertainty_sum", {{"values", "[7.5, 3.1]"}, {"coefficients", "[2, -1]"}}},
      {"y = 2a - b, a = 5.0 (u 0.1), b = 3.0 (u 0.2), independent. u(y)?", "uncertainty_sum",
       {{"uncertainties", "[0.1, 0.2]"}, {"coefficients", "[2, -1]"}}},
      // A sum written out is no product of powers.
      {"y = x1 + x2 with x = (10.0, 20.0), u = (0.3, 0.4), r12 = 0.5. u(y)?", "uncertainty_linear_correlated",
       {{"values", "[10.0, 20.0]"}, {"coefficients", "[1, 1]"}}},
      // One correlation written as a call of the two values.
      {"latency = t_a + t_b, t_a = 40 ms (u = 4), t_b = 25 ms (u = 3), r(t_a, t_b) = 0.5. u(latency)?",
       "uncertainty_linear_correlated", {{"values", "[40, 25]"}, {"correlation", "[[1, 0.5], [0.5, 1]]"}}},
      // Values multiplied or divided, by a sign or in words, are a product or a quotient.
      {"area = length x width, 3.20 ± 0.02 and 1.50 ± 0.01, independent, uncertainty of the area",
       "uncertainty_product_quotient", {{"a", "3.20"}, {"ua", "0.02"}, {"b", "1.50"}, {"ub", "0.01"}}},
      {"speed from 120.0 ± 0.5 m over 9.6 ± 0.1 s, independent: uncertainty of the ratio?",
       "uncertainty_product_quotient", {{"a", "120.0"}, {"b", "9.6"}}},
      // Values named by the question's own names go in the order its formula writes them, else as told.
      {"Area = length × width: 3.2 ± 0.02 m by 1.5 ± 0.01 m, independent standard uncertainties. u(area)?",
       "uncertainty_product_quotient", {{"a", "3.2"}, {"ua", "0.02"}, {"b", "1.5"}, {"ub", "0.01"}}},
      {"R = V/I with I = 0.50 ± 0.01 A and V = 12.0 ± 0.1 V, independent. u(R)?", "uncertainty_product_quotient",
       {{"a", "12.0"}, {"ua", "0.1"}, {"b", "0.50"}, {"ub", "0.01"}}},
      // The name given with words between ("is just", "as").
      {"Power is just voltage times current: the voltage reads 12.1 V with a standard uncertainty of 0.1 V and the "
       "current 2.5 A with a standard uncertainty of 0.05 A, independent. What's the uncertainty of the power?",
       "uncertainty_product_quotient", {{"a", "12.1"}, {"ua", "0.1"}, {"b", "2.5"}, {"ub", "0.05"}}},
      {"We measured the block's density as mass divided by volume: mass 45.2 g (standard uncertainty 0.1 g), volume "
       "16.8 mL (standard uncertainty 0.2 mL), independent. What's the uncertainty of the density?",
       "uncertainty_product_quotient", {{"a", "45.2"}, {"ua", "0.1"}, {"b", "16.8"}, {"ub", "0.2"}}},
      // A few words after a value say what it counts; values told by the words of a formula's operands go in the
      // formula's order, though told the other way round.
      {"Bed occupancy = patients / beds, with 310 beds available (standard uncertainty 5) and 262 patients "
       "(standard uncertainty 12), independent. What's the uncertainty of the occupancy?",
       "uncertainty_product_quotient", {{"a", "262"}, {"ua", "12"}, {"b", "310"}, {"ub", "5"}}},
      {"Yield = grain / area, with area 2.5 ± 0.1 and grain 9.8 ± 0.4, independent. What's the uncertainty of the "
       "yield?",
       "uncertainty_product_quotient", {{"a", "9.8"}, {"ua", "0.4"}, {"b", "2.5"}, {"ub", "0.1"}}},
      // "The two" points back at the values and is none; a comma before a rough value says it of the words before.
      {"Cost = hours × rate. Hours 40 ± 3, rate 55 ± 4, and the two are correlated, about 0.4. What's the "
       "uncertainty of the cost?",
       "uncertainty_product_correlated", {{"a", "40"}, {"b", "55"}, {"rho", "0.4"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // Values taken away in words no coefficient says are no plain sum.
  expect_unanswered("Three independent readings 820.0 ± 2.0, 45.0 ± 1.0 and 12.5 ± 0.5; the first minus the other "
                    "two. Standard uncertainty of the result?");
  // A product of named quantities is no sum of them.
  expect_unanswered("cost = rate * hours with 45 ± 2 and 12 ± 0.5, independent: uncertainty of the sum?");
}

TEST(AskListsTables, ProductOfPowersGivesExponentsAndConstant) {
  const Answered cases[] = {
      {"A quantity is y = 2 × x1² × x2^(-0.5) with x1 = 1.5 ± 0.02 and x2 = 9 ± 0.1. Standard uncertainty of y?",
       "uncertainty_power_law",
       {{"coefficient", "2"}, {"exponents", "[2, -0.5]"}, {"values", "[1.5, 9]"}, {"uncertainties", "[0.02, 0.1]"}}},
      // No constant written is 1; the exponents go by the variables' numbers.
      {"A quantity is y = x2^-1 x1^3 with x1 = 1.5 ± 0.02 and x2 = 9 ± 0.1. Standard uncertainty of y?",
       "uncertainty_power_law",
       {{"coefficient", "1"}, {"exponents", "[3, -1]"}, {"values", "[1.5, 9]"}}},
      // Single letters, each given its value by name in the order the product writes them, in any units.
      {"Power is P = I^2 R. I = 2.0 A with a standard uncertainty of 0.05 A and R = 10 ohm with a standard "
       "uncertainty of 0.2 ohm, independent. Standard uncertainty of P?",
       "uncertainty_power_law",
       {{"coefficient", "1"}, {"exponents", "[2, 1]"}, {"values", "[2, 10]"}, {"uncertainties", "[0.05, 0.2]"}}},
      {"A pendulum of length L = 0.50 m (u = 0.001) and period T = 1.42 s (u = 0.01): g = 39.48 L T^-2. What is the "
       "standard uncertainty of g?",
       "uncertainty_power_law",
       {{"coefficient", "39.48"},
        {"exponents", "[1, -2]"},
        {"values", "[0.5, 1.42]"},
        {"uncertainties", "[0.001, 0.01]"}}},
      {"The density is rho = 1000 m V^-1 with m = 0.50 (u = 0.01) and V = 0.25 (u = 0.002). Standard uncertainty "
       "of rho?",
       "uncertainty_power_law",
       {{"coefficient", "1000"}, {"exponents", "[1, -1]"}, {"values", "[0.5, 0.25]"}}},
      // Pi is a constant of the product. A formula of letters is read by the power-law capability whatever the
      // question's words, and a sum that cannot read the formula gives way to it.
      {"V = π r² h with r = 3.0 ± 0.02 cm and h = 12.0 ± 0.1 cm, independent. Standard uncertainty of V?",
       "uncertainty_power_law",
       {{"coefficient", "3.141592653589793"}, {"exponents", "[2, 1]"}, {"values", "[3, 12]"}}},
      {"E = ½ m v², m = 2.0 ± 0.01 kg, v = 3.0 ± 0.05 m/s (independent). u(E)?", "uncertainty_power_law",
       {{"coefficient", "0.5"}, {"exponents", "[1, 2]"}, {"values", "[2, 3]"}, {"uncertainties", "[0.01, 0.05]"}}},
      // The letters after a division sign divide; a power of pi is a constant.
      {"P = V²/R with V = 230 ± 1 and R = 50 ± 0.5, independent. Relative uncertainty of P?",
       "uncertainty_power_law",
       {{"coefficient", "1"}, {"exponents", "[2, -1]"}, {"values", "[230, 50]"}, {"uncertainties", "[1, 0.5]"}}},
      {"g = 4π² L / T² with L = 0.800 ± 0.001 m and T = 1.80 ± 0.01 s, independent. u(g)?",
       "uncertainty_power_law",
       {{"coefficient", "39.47841760435743"}, {"exponents", "[1, -2]"}, {"values", "[0.8, 1.8]"}}},
      // Every letter of a divisor in brackets divides.
      {"ρ = m/(π r² h), m = 30.0 ± 0.05 g, r = 1.10 ± 0.01 cm, h = 6.00 ± 0.02 cm. u(ρ)?", "uncertainty_power_law",
       {{"coefficient", "0.3183098861837907"}, {"exponents", "[1, -2, -1]"}, {"values", "[30, 1.1, 6]"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // Letters given their values in another order than the product's would pair with the wrong exponents.
  expect_unanswered("E = 0.5 m v^2 with v = 3.0 (u = 0.1) and m = 2.0 (u = 0.05). What is the uncertainty of E?");
  // A letter no value is given for (a constant written as a letter).
  expect_unanswered("V = c r^2 h with r = 2.0 (u = 0.1) and h = 5.0 (u = 0.2). What is the uncertainty of V?");
  // A bracket left open is no divisor read.
  expect_unanswered("ρ = m/(π r² h with m = 30.0 ± 0.05, r = 1.10 ± 0.01 and h = 6.00 ± 0.02. u(ρ)?");
  // A product of letters is no sum, whatever the values' words say.
  expect_unanswered("Q = k A / d with A = 2.0 (u = 0.1) and d = 0.5 (u = 0.01). Uncertainty of Q?");
  // Values named out of their numbers' order would pair with the wrong exponents.
  expect_unanswered(
      "A quantity is y = 2 × x2² × x1 with x2 = 1.5 ± 0.02 and x1 = 9 ± 0.1. Standard uncertainty of y?");
  // More than a product of powers.
  expect_unanswered(
      "A quantity is y = 2 × x1² × x2 + x1 with x1 = 1.5 ± 0.02 and x2 = 9 ± 0.1. Standard uncertainty of y?");
}

TEST(AskListsTables, SumOfTermsGivesEachTermsCoefficient) {
  const Answered cases[] = {
      {"Take y = 1.5 x1 + 4 x2 + 0.5 x1 x2 where x1 ~ N(2, 1) and x2 ~ N(0, 0.5) independently. What is the "
       "interaction Sobol index?",
       "sobol_indices_interaction_model",
       {{"a1", "1.5"}, {"a2", "4"}, {"a12", "0.5"}, {"mean1", "2"}, {"sd1", "1"}, {"mean2", "0"}, {"sd2", "0.5"}}},
      // Terms in any order, a coefficient of 1 or -1 unwritten.
      {"Take y = x2 - x1 + 2 x1 x2 where x1 ~ N(2, 1) and x2 ~ N(0, 0.5) independently. What is the interaction "
       "Sobol index?",
       "sobol_indices_interaction_model",
       {{"a1", "-1"}, {"a2", "1"}, {"a12", "2"}}},
      // Each variable's mean and sd told after their words: "mean 1" is a value there, not a name.
      {"y = 0.5 x1 + 2 x2 + x1 x2, x1 normal (mean 3, sd 0.5), x2 normal (mean 1, sd 2), independent. First-order "
       "Sobol index of x2?",
       "sobol_indices_interaction_model",
       {{"a1", "0.5"}, {"a2", "2"}, {"a12", "1"}, {"mean1", "3"}, {"sd1", "0.5"}, {"mean2", "1"}, {"sd2", "2"}}},
      // Subscripts, with the product of the two variables written without a space.
      {"y = 4x₁ − x₂ + 0.2x₁x₂ with x₁ ~ N(0, 1) and x₂ ~ N(2, 0.5), independent: total Sobol index of x₁?",
       "sobol_indices_interaction_model",
       {{"a1", "4"}, {"a2", "-1"}, {"a12", "0.2"}, {"mean1", "0"}, {"sd1", "1"}, {"mean2", "2"}, {"sd2", "0.5"}}},
      {"y = 3x1 + 2x2 + 0.4x1x2 with x1 ~ N(1, 0.2) and x2 ~ N(2, 0.5), independent: interaction Sobol index?",
       "sobol_indices_interaction_model",
       {{"a1", "3"}, {"a2", "2"}, {"a12", "0.4"}, {"mean1", "1"}, {"sd1", "0.2"}, {"mean2", "2"}, {"sd2", "0.5"}}},
  };
  for (const Answered& c : cases) expect_answered(c);
  // A square is no term of this model.
  expect_unanswered(
      "Take y = 1.5 x1 + 4 x2 + 0.5 x1^2 where x1 ~ N(2, 1) and x2 ~ N(0, 0.5) independently. What is the "
      "interaction Sobol index?");
  // "How much of the variance" asks for a part of it, not the variance.
  expect_unanswered(
      "Take y = 1.5 x1 + 4 x2 + 0.5 x1 x2 where x1 ~ N(2, 1) and x2 ~ N(0, 0.5) independently. How much of "
      "Var(y) is due to the interaction term?");
}

}  // namespace
