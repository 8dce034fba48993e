// The choice among complete readings: when several capabilities read every stated value and score alike, the
// question means the one that gives what it asks most plainly (a result named by its own words before one
// reached through the capability's name, a capability's headline result before one it gives on the side),
// then the one whose name the question says; readings still alike stay a choice for the user.
#include <gtest/gtest.h>

#include <string>

#include "bayes/model.hpp"
#include "qv/ask.hpp"
#include "ask_support.hpp"

namespace {

using ask_support::text_of;

// A question and how the reader must take it: the outcome, the capability reported and its target.
struct Case {
  const char* question;
  const char* outcome;
  const char* capability;
  const char* target;
};

void expect_read(const Case& c) {
  const qv::json::Value r = qv::ask_question(bayes::bundled_model(), c.question);
  EXPECT_EQ(text_of(r, "outcome"), c.outcome) << c.question << "\n" << text_of(r, "message");
  EXPECT_EQ(text_of(r, "capability"), c.capability) << c.question;
  EXPECT_EQ(text_of(r, "target"), c.target) << c.question;
  if (std::string(c.outcome) != "SOLVED") {
    EXPECT_EQ(r.find("answer"), nullptr) << c.question;
  }
}

TEST(AskCapabilityChoice, ThePlainestCompleteReadingIsAnswered) {
  const Case cases[] = {
      // The posterior mean is the headline result of a conjugate update; a MAP estimate gives it on the side.
      {"Arrivals per hour were 4, 6, 3 and 5. With a Gamma(shape 2, rate 0.5) prior, what is the posterior mean "
       "arrival rate?",
       "SOLVED", "gamma_poisson_posterior", "posterior_mean"},
      {"Times between breakdowns are exponential: 12, 30 and 18 days. Prior on the breakdown rate: gamma with "
       "shape 1 and rate 10. Posterior mean of the rate?",
       "SOLVED", "gamma_exponential_posterior", "posterior_mean"},
      // "posterior shape" names a result of the conjugate update; the MAP estimate reaches its mode only
      // through its own name, however close its score.
      {"defect counts 1 0 2 3, gamma prior shape 1.5 rate 1, posterior shape?", "SOLVED", "gamma_poisson_posterior",
       "post_shape"},
      // Numbers that may be counts or waiting times, and a result both updates name alike: the user chooses.
      {"Gamma(shape 3, rate 2) prior with observations [2, 4, 3]: posterior variance?", "AMBIGUOUS",
       "gamma_exponential_posterior", "posterior_variance"},
      {"Data 3, 5 and 4 with a Gamma(2, 1) prior: what is the posterior rate?", "AMBIGUOUS",
       "gamma_exponential_posterior", "post_rate"},
      // Times between events say the exponential model the waiting-time update names, though the events are
      // failures a count of failures would also name.
      {"Our pumps logged these times between failures, in days: 40, 65, 52, 30. With a gamma prior on the failure "
       "rate (shape 2, rate 60 days), what's the posterior mean failure rate per day?",
       "SOLVED", "gamma_exponential_posterior", "posterior_mean"},
      // Numbers told per span of time are counts, not waiting times.
      {"Complaints per week over the last month were 3, 5, 2 and 4. Gamma(2, 1) prior: what is the posterior "
       "variance?",
       "SOLVED", "gamma_poisson_posterior", "posterior_variance"},
      // Numbers counted are counts.
      {"We counted bird nests in five plots and got 2, 0, 1, 4 and 3. With a gamma prior of shape 3 and rate 1, "
       "what's the posterior standard deviation of the rate?",
       "SOLVED", "gamma_poisson_posterior", "posterior_sd"},
      // A word of one capability's name that the others' lack tells them apart, for a result named outright.
      {"Exponential data 1.5, 0.7 and 2.2 with a Gamma(2, 1) prior: what is the posterior rate?", "SOLVED",
       "gamma_exponential_posterior", "post_rate"},
      {"Poisson data 3, 5 and 4 with a Gamma(2, 1) prior: what is the posterior rate?", "SOLVED",
       "gamma_poisson_posterior", "post_rate"},
      // What each action earns, told as a story, is read by the capabilities of decision tables whatever the
      // question's other words.
      {"A food truck would make $800 if the festival is busy and $100 if it is quiet; a market stall would make $450 "
       "if busy and $300 if quiet. At what probability of a busy festival do the two pay the same on average?",
       "SOLVED", "break_even_probability", "break_even"},
      // A reading whose result is of a kind the question does not say gives way to a complete one without doubt.
      {"A faulty chip came from one of three fabs: fab A makes 60% of our chips, fab B 25% and fab C 15%, with fault "
       "rates of 2%, 4% and 1%. Given it is faulty, what's the probability for each fab?",
       "SOLVED", "discrete_bayes_posterior", "posterior"},
  };
  for (const Case& c : cases) expect_read(c);
}

// An operation written as a sign ("a/b", "a*b", "a + b") or as another word for it ("ratio" of a quotient) is
// the operation a capability computes when its name or the asked result names it; a capability that computes
// another operation does not account for it, and a result of another operation than the one named is not
// what is asked.
TEST(AskCapabilityChoice, AWrittenOperationTellsWhichCapabilityComputesIt) {
  const qv::ModelPack& model = bayes::bundled_model();
  const Case cases[] = {
      {"Two independent readings, a = 3.0 ± 0.1 and b = 5.0 ± 0.2: what is the uncertainty of a/b?", "SOLVED",
       "uncertainty_product_quotient", "u_quotient"},
      // A normal logarithm writes an exponential; a polynomial is written by a letter raised to a power, not by a
      // variance's square.
      {"ln(Y) ~ N(2.1, 0.4²) for the yield Y. Exact E[Y]?", "SOLVED", "lognormal_propagation", "exact_mean"},
      {"ln(W) ~ N(2.0, 0.3²) for the wait time W in minutes. E[W]?", "SOLVED", "lognormal_propagation",
       "exact_mean"},
      {"Two independent readings, a = 3.0 ± 0.1 and b = 5.0 ± 0.2: what is the uncertainty of the ratio a/b?",
       "SOLVED", "uncertainty_product_quotient", "u_quotient"},
      {"Two independent readings, a = 3.0 ± 0.1 and b = 5.0 ± 0.2: what is the uncertainty of a*b?", "SOLVED",
       "uncertainty_product_quotient", "u_product"},
      // An operation said in words after "of" is the result its noun names; a capital letter stands for the name
      // the question gave the operation, and "per" counts each item's share, naming no quotient.
      {"Two independent readings, a = 3.0 ± 0.1 and b = 5.0 ± 0.2: what is the uncertainty of a divided by b?",
       "SOLVED", "uncertainty_product_quotient", "u_quotient"},
      {"a = 12.0 ± 0.3 and b = 4.0 ± 0.2, with a correlation of 0.5 between them. What's the uncertainty of a over "
       "b?",
       "SOLVED", "uncertainty_product_correlated", "u_quotient"},
      {"Width 3.20 ± 0.05 m and length 4.10 ± 0.06 m, taken with the same tape, so correlated at 0.4. What's the "
       "uncertainty of the area, width times length?",
       "SOLVED", "uncertainty_product_correlated", "u_product"},
      {"Resistance is computed as voltage over current: V = 12.0 V with standard uncertainty 0.1 V and I = 0.50 A "
       "with standard uncertainty 0.01 A, measured independently. What's the standard uncertainty of R?",
       "SOLVED", "uncertainty_product_quotient", "u_quotient"},
      {"Four nights of counts gave 4, 7, 5 and 6 deer. With a gamma prior on the nightly rate (shape 2, rate 1), "
       "what's the posterior mean number of deer per night?",
       "SOLVED", "gamma_poisson_posterior", "posterior_mean"},
      // … things counted per span of time, written with a slash …
      {"Bug reports/week, Gamma(3, 1) prior. Last month: 4, 6, 3, 5. Posterior mean rate?", "SOLVED",
       "gamma_poisson_posterior", "posterior_mean"},
      // … and values a verb of finding reports.
      {"We put a gamma prior with shape 4 and rate 1 on nightly moth catches. Over six nights we trapped 12, 9, 15, "
       "11, 8 and 14. What's the posterior mean nightly catch rate?",
       "SOLVED", "gamma_poisson_posterior", "posterior_mean"},
      {"λ = crashes per day of my server, λ | data ~ Gamma(α = 8, β = 2) with β a rate. Lower limit of the 95% HDI "
       "for λ?",
       "SOLVED", "gamma_hdi", "lower"},
      // A sign written apart between the words a result's formula writes around it.
      {"A beta prior should have mean 0.25 and sd 0.1. How large is its prior sample size (alpha + beta)?",
       "SOLVED", "beta_prior_from_mean_sd", "prior_sample_size"},
      {"Two independent readings, a = 3.0 ± 0.1 and b = 5.0 ± 0.2: what is the uncertainty of a + b?", "SOLVED",
       "uncertainty_sum", "uncertainty"},
      // A value raised to a power is no plain product or quotient: the product of powers takes it.
      {"BMI = W·H⁻² with W = 72.5 ± 0.2 kg and H = 1.78 ± 0.01 m, independent standard uncertainties. u(BMI)?",
       "SOLVED", "uncertainty_power_law", "uncertainty"},
      {"B = m / h², m = 68.1 ± 0.3, h = 1.74 ± 0.01. u(B)?", "SOLVED", "uncertainty_power_law", "uncertainty"},
      // The formula's name may carry an aside in brackets, its letters may be Greek ones spelled out, and "is" may
      // give a letter its value.
      {"Kinetic energy (classical) = 0.5 * m * v^2, m = 2.2 ± 0.05, v = 25 ± 0.5. Its standard uncertainty?",
       "SOLVED", "uncertainty_power_law", "uncertainty"},
      {"q = 0.5 * rho * v^2 with rho = 1.20 +/- 0.02 and v = 30 +/- 0.4 (standard uncertainties). u(q)?", "SOLVED",
       "uncertainty_power_law", "uncertainty"},
      {"Tree volume V = 0.5 × D^2 × H. The diameter D is 0.4 m with standard uncertainty 0.01 m and the height H is "
       "20 m with standard uncertainty 0.5 m. Standard uncertainty of V?",
       "SOLVED", "uncertainty_power_law", "uncertainty"},
      // A quotient of named quantities written with its sign asks for the quotient's uncertainty, though the
      // question calls the result by another word.
      {"y = harvest / area. harvest 5400 +- 120, area 1.8 +- 0.05. What is the uncertainty?", "SOLVED",
       "uncertainty_product_quotient", "u_quotient"},
      {"density = mass / volume with mass 25.0 g ± 0.1 and volume 10.0 ml ± 0.2. Standard uncertainty of the "
       "density estimate?",
       "SOLVED", "uncertainty_product_quotient", "u_quotient"},
      // A remark in brackets after a value and its uncertainty; the story's own name for the quotient ("cost
      // ratio") asked with its short first word.
      {"Cost ratio = repairs / budget. Repairs came to 3.1 ± 0.2 (£k), budget 7.5 ± 0.1 (£k), independent. What's the "
       "uncertainty of the cost ratio?",
       "SOLVED", "uncertainty_product_quotient", "u_quotient"},
      // The quantities of a named quotient may have names of more words than one.
      {"Tablet density = tablet mass / tablet volume. Mass is 0.52 g with a standard uncertainty of 0.01 g, volume "
       "0.40 cm³ with a standard uncertainty of 0.01 cm³, independent. What's the uncertainty of the tablet density?",
       "SOLVED", "uncertainty_product_quotient", "u_quotient"},
      // The thing a value counts, a long word, may stand between the value and its uncertainty.
      {"Points per game is 1,480 points ± 30 divided by 62 games ± 1, independent errors. What's the uncertainty of "
       "the ratio?",
       "SOLVED", "uncertainty_product_quotient", "u_quotient"},
      // A plain product or quotient of two letters is read by the capability that takes the two values as told, not
      // by a product of powers that needs the powers it implies; its result is the operation's it writes.
      {"F = m·g with m = 2.000 ± 0.004 kg and g = 9.806 ± 0.002 m/s², independent. u(F)?", "SOLVED",
       "uncertainty_product_quotient", "u_product"},
      {"Standard uncertainty of a concentration c = n/V, n = 0.150 mol u 0.001, V = 0.250 L u 0.002.", "SOLVED",
       "uncertainty_product_quotient", "u_quotient"},
      // The uncertainty of the formula's name asked as "u(F) = ?" is the operation's, not the name's value.
      {"F = m·g with m = 2.000 ± 0.004 kg and g = 9.806 ± 0.002 m/s², independent. u(F) = ?", "SOLVED",
       "uncertainty_product_quotient", "u_product"},
      // A list with an item its input's meaning rules out is no list of that input: fractions are no counts, and a
      // zero no waiting time.
      {"Days between outages were 4.5, 2.2, 7.1 and 3.8. With a Gamma(2, 8) prior on the outage rate, what is the "
       "posterior mean rate?",
       "SOLVED", "gamma_exponential_posterior", "posterior_mean"},
      {"Weekly complaints: prior shape 2, rate 1; the last five weeks had 3, 0, 2, 1 and 4. What is the posterior "
       "mean of the weekly rate?",
       "SOLVED", "gamma_poisson_posterior", "posterior_mean"},
      // A capability named after an operation the question never says gives way to a complete reading.
      {"Two spacers stacked together: S1 = 12.00 mm with u = 0.02 mm and S2 = 8.00 mm with u = 0.03 mm, machined on "
       "the same jig so their correlation is 0.5. Standard uncertainty of the total height?",
       "SOLVED", "uncertainty_linear_correlated", "uncertainty"},
      // A preposition left after the verb ties its name to the asked phrase the question puts first.
      {"We computed power as P = V × I. The voltage was 12.0 V with a standard uncertainty of 0.1 V, and the current "
       "2.50 A with 0.03 A; their errors are correlated with coefficient 0.4. What standard uncertainty should we "
       "report for P?",
       "SOLVED", "uncertainty_product_correlated", "u_product"},
      // An operation named before the question part is what "its" result is of.
      {"The product of 8.0 ± 0.2 and 2.0 ± 0.1 (independent): its uncertainty?", "SOLVED",
       "uncertainty_product_quotient", "u_product"},
      {"The sum of 8.0 ± 0.2 and 2.0 ± 0.1 (independent): its uncertainty?", "SOLVED", "uncertainty_sum",
       "uncertainty"},
      // Numbered letters written three times or more ("x1", "x2", "x3") label the terms of the combination; they
      // are no word of the capability that takes numbered inputs by those names.
      {"What is the uncertainty of 2 x1 + 1 x2 + 0.5 x3 for independent x = 4, 5, 6 with standard uncertainties "
       "0.1, 0.1, 0.2?",
       "SOLVED", "uncertainty_sum", "uncertainty"},
      // A difference is a linear combination, of correlated values as of independent ones.
      {"Two energy meters read 120.5 kWh and 98.3 kWh with standard uncertainties 0.8 and 0.6, and their errors are "
       "correlated with coefficient 0.4. What's the uncertainty of the difference between the two readings?",
       "SOLVED", "uncertainty_linear_correlated", "uncertainty"},
      {"y = 0.2 x1 + 0.5 x2 + 0.3 x3 with x = 10, 20, 30, standard uncertainties 1, 2, 1 and correlation matrix "
       "[[1, 0, 0], [0, 1, 0.5], [0, 0.5, 1]]: uncertainty of y?",
       "SOLVED", "uncertainty_linear_correlated", "uncertainty"},
  };
  for (const Case& c : cases) expect_read(c);
  // A correlation written as a call on the two names ("r(T, c)") is no independent product; "r" is no name of "R".
  const qv::json::Value correlated =
      qv::ask_question(model, "R = T·c with T = 100 ± 5 and c = 0.5 ± 0.02, r(T, c) = 0.4. u(R)?");
  EXPECT_FALSE(text_of(correlated, "outcome") == "SOLVED" &&
               text_of(correlated, "capability") == "uncertainty_product_quotient");
  // A quotient asked in other words is never answered with the product's uncertainty, nor by the sum, which
  // has no place for it.
  for (const char* question : {"Two independent readings, 3.0 ± 0.1 and 5.0 ± 0.2: what is the uncertainty of "
                               "their ratio?",
                               "The quotient of 8.0 ± 0.2 by 2.0 ± 0.1 (independent): its uncertainty?"}) {
    const qv::json::Value r = qv::ask_question(model, question);
    if (text_of(r, "outcome") != "SOLVED") continue;
    EXPECT_EQ(text_of(r, "capability"), "uncertainty_product_quotient") << question;
    EXPECT_EQ(text_of(r, "target"), "u_quotient") << question;
  }
}

// A capability that only its name tells from a rival is doubted while the rival could be what the question
// means; a rival whose own reading leaves a required input empty (Bayes' theorem has no P(B|A) in a beta
// tail question, a sum no result named "Birge ratio") reads another question.
TEST(AskCapabilityChoice, ARivalThatCannotReadTheQuestionRaisesNoDoubt) {
  const Case cases[] = {
      {"P(p < 0.2) if p ~ Beta(3, 30)?", "SOLVED", "beta_posterior_tail_probability", "prob_below"},
      {"Prior Beta(1, 1), then 9 successes in 12 trials. P(p > 0.5 | data)?", "SOLVED",
       "beta_posterior_tail_probability", "prob_above"},
      // The evidence scores higher on "k" and "n", but finds no asked result and has no place for the threshold.
      {"Prior: θ ~ Beta(3, 2). Observed k = 11 of n = 14. What is P(θ > 0.8 | data)?", "SOLVED",
       "beta_posterior_tail_probability", "prob_above"},
      {"θ has a Beta(1, 1) prior; k = 7 successes, n = 9 trials. P(θ < 0.5 | data)?", "SOLVED",
       "beta_posterior_tail_probability", "prob_below"},
      {"Weighted mean of 5.1, 5.3 and 4.9 with uncertainties 0.2, 0.1 and 0.3: Birge ratio?", "SOLVED",
       "inverse_variance_weighted_mean", "birge_ratio"},
      // The sum of uncertainties reads the values too, but the question says no sum.
      {"Three labs report 21.4, 21.9 and 21.6, with standard uncertainties of 0.1, 0.3 and 0.2. What combined "
       "value do we get if each is weighted by its precision?",
       "SOLVED", "inverse_variance_weighted_mean", "weighted_mean"},
      // A keyword phrase of the capability's own that the rival does not have tells them apart as its name would.
      {"Three groups measured the speed of sound: 343.2 ± 0.5 m/s, 344.1 ± 0.8 m/s and 342.7 ± 0.4 m/s (standard "
       "uncertainties). The instructor wants one combined value that gives the more precise measurements more say. "
       "What is it?",
       "SOLVED", "inverse_variance_weighted_mean", "weighted_mean"},
      // A result's everyday name that few capabilities give calls on them, though the search ranks others first.
      {"Three labs weighed the same reference mass: 100.12 ± 0.03 g, 100.08 ± 0.05 g and 100.15 ± 0.04 g (standard "
       "uncertainties). What is the best combined value?",
       "SOLVED", "inverse_variance_weighted_mean", "weighted_mean"},
      // "Which <item>" asks for one of the items: a rival that chooses none does not answer with its main result.
      {"We're weighing three causes for the outage: a bad deploy (prior 0.6), a network fault (0.3) or a DNS issue "
       "(0.1). The error pattern we saw has probability 0.2 under a bad deploy, 0.5 under a network fault and 0.9 "
       "under DNS. Which cause is now the front-runner?",
       "SOLVED", "discrete_bayes_posterior", "map_hypothesis"},
  };
  for (const Case& c : cases) expect_read(c);
  // A rival that reads every value and gives the asked kind of result keeps the doubt: the evidence, the
  // posterior mean and the MAP estimate are all probabilities from the same four numbers.
  const qv::json::Value kept = qv::ask_question(
      bayes::bundled_model(), "What is the probability for alpha = 2, beta = 3, successes = 7, trials = 10?");
  EXPECT_EQ(text_of(kept, "outcome"), "NEEDS_INPUT");
  EXPECT_NE(text_of(kept, "message").find("which tells this capability from "), std::string::npos)
      << text_of(kept, "message");
}

}  // namespace
