// Words of a question that say what its values are about, not what it asks: the everyday name of what a
// capability's distribution describes ("the churn rate", "a Poisson rate"), the thing a relative clause
// describes with the stated values ("a gamble that pays ..."), the hypotheses by their everyday names, even
// prior odds, and negations that name an action or a bound rather than turn the question around. A word that
// does ask for something else still stops the answer.
#include <gtest/gtest.h>

#include <string>

#include "bayes/model.hpp"
#include "qv/ask.hpp"
#include "ask_support.hpp"

namespace {

using ask_support::text_of;

TEST(AskContextWords, WordsAboutTheSubjectAreRead) {
  const qv::ModelPack& model = bayes::bundled_model();
  struct Case {
    const char* question;
    const char* capability;
    const char* target;
  } cases[] = {
      // The event a Bayes factor is said in favour of is the hypothesis whose probability is asked, in any form.
      {"The lab's check gives a Bayes factor of 4 in favour of the sample being contaminated. Beforehand I'd have put "
       "it at 25%. What's the probability of contamination now?",
       "posterior_from_bayes_factor", "posterior"},
      // A pronoun joined to its verb ("they're") is as small a word as the two apart.
      {"20% of our riders are commuters. Commuters buy a monthly pass 70% of the time, other riders 10%. If someone "
       "bought a monthly pass, how likely is it they're a commuter?",
       "bayes_theorem", "p_a_given_b"},
      // The rates stated for each part are the conditional probabilities of the event whose overall probability
      // is asked, whatever the event is called.
      {"Machine A makes 50% of the parts, machine B 30% and machine C 20%; their defect rates are 1%, 2% and 5%. "
       "What is the overall probability of a defect?",
       "total_probability", "p_b"},
      {"Three lines make 60%, 30% and 10% of the output, with failure rates 2%, 4% and 8%. What is the overall "
       "probability of a failure?",
       "total_probability", "p_b"},
      // "Overall" with the story's own noun for the event; a short name the story gives a thing ("W1 churn").
      {"Of today's swabs, 50% are from clinics, 30% from wards and 20% from care homes. Positivity is 10%, 25% and "
       "15% in those groups. What's the overall positivity?",
       "total_probability", "p_b"},
      {"Signups are 60% web, 30% app and 10% partner. W1 churn by source is 20%, 12% and 8%. What's overall W1 "
       "churn?",
       "total_probability", "p_b"},
      // A hyphenated word with a part no capability knows names the question's own thing, not what its other part
      // names alone ("effect" of elementary effects, "half" of a half-width).
      {"A rash showed up in 3 of 52 patients. What's the upper limit of the 95% Jeffreys interval for the "
       "side-effect rate?",
       "jeffreys_interval", "upper"},
      {"Two labs measured the half-life of an isotope: 8.02 ± 0.03 d and 8.07 ± 0.05 d, as standard uncertainties. "
       "What's the combined best estimate of the half-life?",
       "inverse_variance_weighted_mean", "weighted_mean"},
      // The thing the story counts is the question's own name for the events, though a capability's word.
      {"A fact-checker finds 4 errors among 52 figures in a speech. What's the upper limit of the 95% Jeffreys "
       "interval for the error rate?",
       "jeffreys_interval", "upper"},
      // A beta posterior is the posterior of a proportion, whatever the proportion is called.
      {"The churn rate of our subscribers has a Beta(12, 88) posterior. What is the probability that the churn "
       "rate exceeds 0.15?",
       "beta_posterior_tail_probability", "prob_above"},
      {"What is the 90% equal-tailed credible interval for a proportion whose posterior is Beta(18, 42)?",
       "beta_credible_interval", "lower"},
      {"Pass rate for arm A is Beta(40, 20) and for arm B Beta(35, 25). What is the probability that A beats B?",
       "ab_test_probability_beta", "prob_a_greater"},
      // A threshold stated as a percentage keeps the side the question puts it on.
      {"The repair rate has posterior Beta(30, 70). How probable is it that the repair rate is below 20%?",
       "beta_posterior_tail_probability", "prob_below"},
      // A gamma posterior for a rate of events is a Poisson rate's.
      {"A Poisson rate of server crashes has a Gamma(6, 3) posterior. Give the 95% highest density interval.",
       "gamma_hdi", "lower"},
      // What the relative clause describes with the stated values is the thing whose result is asked.
      {"For an investor with exponential utility and risk tolerance 500, what is the certainty equivalent of a "
       "gamble that pays 1000 with probability 0.5 and 0 with probability 0.5?",
       "certainty_equivalent_exponential_utility", "certainty_equivalent"},
      // Even or equal prior odds are the odds of 1 the result is given at; "the alternative" is H1.
      {"With equal prior odds, what is the posterior probability of H1 for 12 successes in 20 trials, p0 = 0.5 "
       "and p1 = 0.7?",
       "bayes_factor_binomial_simple", "posterior_h1"},
      {"At even prior odds, how probable is the alternative after 18 successes in 25 trials with p0 = 0.5 and "
       "p1 = 0.75?",
       "bayes_factor_binomial_simple", "posterior_h1"},
      // The event whose prior probability is stated is the event asked about afterwards.
      {"Flu prevalence is 5%, sensitivity 0.8 and specificity 0.9. A patient has 2 positive results. What is the "
       "posterior probability of flu?",
       "sequential_test_posterior", "posterior"},
      // Negations that name one of two actions, that the asked result says itself, or that open a bound.
      {"loss of a missed case 30, needless treatment 3, probability of disease 0.2: treat or not?",
       "treatment_threshold", "decision"},
      {"Should we invest or not? Payoffs [[20, -5], [3, 3]], state probabilities 0.4 and 0.6. What is the "
       "expected value of perfect information?",
       "expected_value_of_perfect_information", "evpi"},
      {"Payoffs [[20, -5], [3, 3]], state probabilities 0.4 and 0.6. What is the best expected value without "
       "information?",
       "expected_value_of_perfect_information", "best_expected_value"},
      {"Beta(6, 4) posterior. What is the probability of not more than 2 successes in the next 5 trials?",
       "beta_binomial_predictive", "prob_at_most"},
      // Probabilities said to be unknown are none a criterion without probabilities needs.
      {"We don't know the probabilities of the three market states. Using the maximin rule, which action would I "
       "pick from the payoff table [[30, 10, -5], [15, 15, 15], [50, -20, 0]]?",
       "decision_criteria_under_uncertainty", "best_action"},
      // "not known" says the "unknown" of the capability's name.
      {"The process mean and its variance are not known. The NIG prior has mu0 = 10, kappa0 = 2, alpha0 = 3 and "
       "beta0 = 4, and the data are 9.5, 10.4, 11.1 and 10.2. What is the 95% credible interval for the mean?",
       "normal_inverse_gamma_posterior", "lower"},
      // A value labelled by its input's own word is that input, whatever result the words around it describe.
      {"Payouts 0, 50 and 200 with probabilities 0.3, 0.4, 0.3 and risk tolerance 80: what is the certainty "
       "equivalent under exponential utility?",
       "certainty_equivalent_exponential_utility", "certainty_equivalent"},
      {"Lower limit of the 90% equal tailed interval for Gamma(shape=4, rate=2)?", "gamma_credible_interval",
       "lower"},
      // A central interval is the equal-tailed one, its level stated inside its name or not.
      {"What is the upper end of the central 80% interval of a Beta(7, 21) posterior?", "beta_credible_interval",
       "upper"},
      {"For a Gamma(12, 4) posterior of a failure rate, give the central 95% credible interval.",
       "gamma_credible_interval", "lower"},
      {"Beta(9, 3) posterior: upper limit of its central credible interval at 90%?", "beta_credible_interval",
       "upper"},
      {"BF10 = 5 and prior P(H1) = 20%: what are the posterior odds?", "posterior_from_bayes_factor",
       "posterior_odds"},
      {"Three uncertainty components 0.4, 0.3 and 0.2 with 8, 12 and 30 degrees of freedom: what is the coverage "
       "factor at 99%?",
       "welch_satterthwaite_expanded_uncertainty", "coverage_factor"},
      // A word right before a word of the capability's name says which one of that thing is meant; "total"
      // is the capability's sum; "disease" is the condition a result is the probability of.
      {"Counts 3, 5, 4 per day and a Gamma(2, 1) prior: what is the 95% credible interval for the daily rate?",
       "gamma_poisson_credible_interval", "lower"},
      {"Using the Jeffreys prior, what is the 90% interval for a relapse proportion when 6 of 50 patients "
       "relapsed?",
       "jeffreys_interval", "upper"},
      {"Uncertainties 0.2, 0.1 and 0.3 for three independent lengths 5.0, 2.5 and 1.5 laid end to end: what is "
       "the uncertainty of the total length?",
       "uncertainty_sum", "uncertainty"},
      {"Three positive results on a test with sensitivity 0.85 and specificity 0.92, for a person from a group "
       "with prevalence 0.03. What is the posterior probability of disease?",
       "sequential_test_posterior", "posterior"},
      // An acronym the story tells and the asked sentence says again is the question's own name for its subject.
      {"10% of the people referred to our clinic have TB. The skin test has sensitivity 0.8 and specificity 0.9, and "
       "repeated tests are independent given the true status. A referral had one positive and one negative result. "
       "How likely is it that they have TB?",
       "sequential_test_posterior", "posterior"},
      {"Treating someone who has no PE costs 3 units of harm, while missing a real PE costs 12 units. Above which "
       "probability of PE should we treat?",
       "treatment_threshold", "threshold"},
      // The probability at which a decision changes is that of its condition, in whatever words the question uses.
      {"Culling a healthy ewe costs 80 and missing an infected one costs 720. Above what probability of scrapie "
       "should we cull?",
       "treatment_threshold", "threshold"},
      {"Recalling a good batch needlessly costs $4,000 and missing a contaminated one costs $36,000. Above what "
       "probability of contamination should we recall?",
       "treatment_threshold", "threshold"},
      // Who acts, between the auxiliary and its verb, is no result asked for.
      {"Reviewing a genuine claim costs us $25 and paying out a fraudulent one costs $900. Above what fraud "
       "probability should the model refer a claim?",
       "treatment_threshold", "threshold"},
      // A topic before a colon is what the probability after it is of, and "now" names no result.
      {"Sepsis: pre-test probability 20%, and a positive lactate test has a likelihood ratio of 4. How likely is "
       "sepsis now?",
       "posterior_from_likelihood_ratio", "posterior"},
      // A central interval is the equal-tailed one.
      {"What is the upper limit of the central 90% credible interval for a Beta(6, 14) posterior?",
       "beta_credible_interval", "upper"},
      // "CrI" is the short form of a credible interval.
      {"95% CrI for defect rate p, Beta(1,1) prior, 3 defects out of 120 items inspected",
       "beta_binomial_credible_interval", "lower"},
      {"What is the 95% equal-tailed CrI of a Beta(6, 14) posterior?", "beta_credible_interval", "lower"},
      // "u_c(y)" is the combined standard uncertainty of y.
      {"y = x1 + x2 + x3; 10.4 ± 0.2, 6.1 ± 0.1, 2.25 ± 0.05 (independent). u_c(y)?", "uncertainty_sum", "uncertainty"},
      // A difference written with letters is read by the capabilities of sums, though no word says "sum"; a product
      // of powers, which needs inputs it is not given and cannot read a difference, is no rival.
      {"y = a − b, a = 8.20 (u = 0.05), b = 3.15 (u = 0.04). u(y)?", "uncertainty_sum", "uncertainty"},
      // "std" is the short form of standard.
      {"combined std uncertainty of the sum 4.2±0.1 + 7.35±0.04 + 1.1±0.02", "uncertainty_sum", "uncertainty"},
      // "std dev" is the sd written short in two words.
      {"complaints per week: 3, 5, 2, 4. prior on the weekly rate is gamma shape 2 rate 1. posterior std dev of the "
       "rate?",
       "gamma_poisson_posterior", "posterior_sd"},
      // A range said at a level is an interval.
      {"Our posterior for the contaminated fraction is Beta(2, 48). Give me a central 80% credible range for it.",
       "beta_credible_interval", "lower"},
      // A letter numbered three times labels the items of a list.
      {"Three hypotheses H1, H2 and H3 have priors 0.5, 0.3 and 0.2, and the data have likelihoods 0.1, 0.4 and "
       "0.6 under them. What is the number of the most probable hypothesis?",
       "discrete_bayes_posterior", "map_hypothesis"},
      // Priors and likelihoods told as lists are read by the capabilities of a partition's chances, whatever the
      // parts are called; one that leaves several stated values unplaced reads another question.
      {"We weigh three demand regimes, slack, normal and tight, with prior weights 0.6, 0.3 and 0.1. This month's "
       "order book has likelihood 0.2, 0.5 and 0.9 under those regimes. What are the updated probabilities of each "
       "regime?",
       "discrete_bayes_posterior", "posterior"},
      // A log kept ("the error-log pattern") is no logarithm: plain likelihoods, no log evidences.
      {"Three suspects for the outage: the cache, the router or the disk, with priors 0.5, 0.3 and 0.2. The "
       "error-log pattern we see has likelihood 0.6 under the cache, 0.3 under the router and 0.1 under the disk. "
       "What are the posterior probabilities?",
       "discrete_bayes_posterior", "posterior"},
      // A request that speaks again of the result asked ("need it") asks nothing new.
      {"Our prior on the mean wait is 12 minutes with sd 2, single waits vary with a known sd of 5 minutes, and 40 "
       "waits averaged 14 minutes. What's the probability the next wait is over 20 minutes? Need it for the staffing "
       "plan.",
       "normal_posterior_predictive", "prob_above"},
      // A doubled bar between two written distributions is the divergence's own notation.
      {"KL beta(12,40) || beta(10,42)", "kl_divergence_beta", "kl"},
      // A number in a call's brackets that numbers a thing of the story names it.
      {"Forecast 1 is normal with mean 4 and sd 3, forecast 2 is normal with mean 6 and sd 2.5. What's the KL "
       "divergence of forecast 1 from forecast 2, KL(1 || 2)?",
       "kl_divergence_normal", "kl_1_to_2"},
      // A sign asks for the capability's own operation: one a result writes, or a ratio the question names.
      {"Sensitivity 0.8 and specificity 0.9: what is LR+/LR-?", "likelihood_ratios", "diagnostic_odds_ratio"},
      {"Independent X ~ N(3, 0.4) and Y ~ N(5, 0.3): what is the exact mean of X*Y?",
       "product_of_normals_exact_moments", "exact_mean"},
      {"Gamma posteriors λ1 ~ Gamma(12, 4) and λ2 ~ Gamma(9, 4). What is the ratio of their posterior means, "
       "E[λ1]/E[λ2]?",
       "probability_rate_greater_gamma", "rate_ratio_mean"},
      // The story's word for what its values are, asked again with the result, though another capability's word.
      {"Three calibration runs of the scale gave accuracy 0.952 ± 0.003, 0.948 ± 0.005 and 0.957 ± 0.004 (standard "
       "errors). What's the inverse-variance weighted mean accuracy?",
       "inverse_variance_weighted_mean", "weighted_mean"},
      // A word naming another capability ("Morris screening", "new" of a new-prior capability) is the story's own
      // when that capability cannot read the question's values.
      {"Reminder emails: after flat priors, the reply rate with wording A is Beta(48, 452) and with wording B "
       "Beta(61, 439). What's the chance that wording B's screening reply rate is the higher one?",
       "ab_test_probability_beta", "prob_b_greater"},
      {"Our posterior for weekly server crashes is gamma with shape 12 and rate 4. What's the chance next week brings "
       "at most 2 new crashes?",
       "gamma_poisson_predictive", "prob_at_most"},
      // A label of a letter and a number before a noun names a kind of thing ("W2 retention").
      {"What's the posterior mean for W2 retention with a Beta(10, 40) prior, if 180 of 600 users came back in week 2?",
       "beta_binomial_posterior", "posterior_mean"},
      // An acronym of the story's words, a small word among them giving its initial too ("mean time to repair").
      {"Our prior for the mean time to repair is normal with mean 30 and sd 6 minutes. Single repairs have a known sd "
       "of 10 minutes. Five repairs took 28, 41, 35, 30 and 38 minutes. What's the posterior mean MTTR?",
       "normal_normal_posterior", "posterior_mean"},
      // A closing clause saying what the result is for is not what is asked.
      {"gauss-hermite weights, 5 nodes, for averaging over a normal random effect", "gauss_hermite_rule", "weights"},
      // The question's own name for the variable it states normal, whatever other capabilities use its words for.
      {"The log of a grain size is normal with mean 0.8 and standard deviation 0.3. What is the exact sd of the "
       "grain size?",
       "lognormal_propagation", "exact_sd"},
  };
  for (const Case& c : cases) {
    const qv::json::Value result = qv::ask_question(model, c.question);
    EXPECT_EQ(text_of(result, "outcome"), "SOLVED") << c.question << "\n" << text_of(result, "message");
    EXPECT_EQ(text_of(result, "capability"), c.capability) << c.question;
    EXPECT_EQ(text_of(result, "target"), c.target) << c.question;
  }
}

TEST(AskContextWords, WordsThatAskForSomethingElseStillStopTheAnswer) {
  const qv::ModelPack& model = bayes::bundled_model();
  struct Case {
    const char* question;
    const char* doubt;  // a part of the message's reason
  } cases[] = {
      // Said beside a stated value, "healthy" is still the opposite event of the one the results are about.
      {"Prevalence 0.1, sensitivity 0.9, and specificity 0.8 among healthy people. What is the probability of "
       "being healthy after a positive test?",
       "'healthy'"},
      // The result is the posterior probability of H1; the null's is another.
      {"What is the posterior probability of the null for 12 successes in 20 trials, p0 = 0.5 and p1 = 0.7?",
       "'null'"},
      {"What is the posterior probability of H0 for 12 successes in 20 trials, p0 = 0.5 and p1 = 0.7?", "'h0'"},
      // An operation on the subject is another result.
      {"Beta(30, 70) posterior for the defect rate. What is the ratio of the defect rate to 0.2?", "'ratio'"},
      // Negations that turn the asked quantity around, or set aside what the capability computes.
      {"Payoffs [[20, -5], [3, 3]], state probabilities 0.4 and 0.6. What is the expected value of perfect "
       "information if we do not invest?",
       "the word 'not'"},
      // Probabilities said to be unknown are ones an expected value needs.
      {"I have no idea what the chances of each state are. With payoffs [[30, 10, -5], [15, 15, 15], [50, -20, 0]], "
       "which action has the highest expected value?",
       "it needs: probabilities"},
      // The event asked about is not the one whose prior probability was stated.
      {"Three machines make 50%, 30% and 20% of the parts with defect rates 1%, 2% and 5%. What is the overall "
       "probability of a delay?",
       "'delay'"},
      {"Sepsis: pre-test probability 20%, and a positive lactate test has a likelihood ratio of 4. How likely is "
       "pneumonia now?",
       "'pneumonia'"},
      // A central interval is no highest-density interval.
      {"What is the lower end of the central 80% highest density interval of a Gamma(5, 2) posterior?",
       "'central'"},
      {"How wide is the central 90% interval of a Beta(3, 9) posterior?", "'central'"},
      // The prior's rate is not the rate a result computed from the prior and the data is about.
      {"Counts 3, 5, 4 and a Gamma(2, 1) prior: what is the 95% credible interval for the prior rate?",
       "a result of 'prior'"},
      // A transform of the capability's quantity is another quantity.
      {"Counts 3, 5, 4 per day and a Gamma(2, 1) prior: what is the 95% credible interval for the log rate?",
       "'log'"},
      {"Counts 3, 5, 4 and a Gamma(2, 1) prior: what is the posterior mean of the log rate?", "'log'"},
      // No result is the probability of disease after a negative test.
      {"Sensitivity 0.9, specificity 0.8, prevalence 0.1. What is the probability of disease after a negative "
       "test?",
       "'disease'"},
      // A sign between two inputs that no result writes asks for another quantity.
      {"Sensitivity 0.8 and specificity 0.9: what is the ratio sensitivity/specificity?",
       "the question asks about '/'"},
      // A minus written apart is no sum a result's formula writes.
      {"A beta prior with mean 0.4 and sd 0.15: what is alpha - beta?", "the question asks about '-'"},
      // A value stated as a result is no input.
      {"For a Beta(3, 5) posterior the upper limit is 0.7. What is the 95% equal-tailed interval?",
       "could not be placed"},
      {"Posterior P(H1) = 0.3 and BF10 = 5: what is the prior?", "the words before 0.3 describe a result"},
      {"Posterior P(H1) = 0.3 and BF10 = 5: what are the posterior odds?", "the words before 0.3 describe a result"},
  };
  for (const Case& c : cases) {
    const qv::json::Value result = qv::ask_question(model, c.question);
    EXPECT_NE(text_of(result, "outcome"), "SOLVED") << c.question;
    EXPECT_NE(text_of(result, "message").find(c.doubt), std::string::npos)
        << c.question << "\n" << text_of(result, "message");
  }
}

}  // namespace
