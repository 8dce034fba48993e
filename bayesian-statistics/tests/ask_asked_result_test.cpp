// Which result a question asks for: written in standard notation ("Var(λ | y)", "log p(k | n)", "P(H1 | data)"),
// by words that tell it from an input or another result, or by its everyday names.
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

TEST(AskAskedResult, QuantityWrittenInNotationNamesTheResult) {
  const Case cases[] = {
      // The letter an input goes by, subscripted with another letter: that input's quantity of it.
      {"y = A x, A = [[1, 1], [1, -1]], Σ_x = [[0.04, 0.01], [0.01, 0.09]]. Σ_y = A Σ_x Aᵀ = ?",
       "covariance_propagation_linear", "output_covariance"},
      {"y = A x, A = [[2, 0], [1, 1]], Σx = [[0.09, 0], [0, 0.04]]. Σy = A Σx Aᵀ?", "covariance_propagation_linear",
       "output_covariance"},
      // A variance written as Var(·) of the rate given the data: the posterior variance.
      {"Counts y = (2, 4, 3) are Poisson with rate λ, and λ ~ Gamma(shape=2, rate=1). What is Var(λ | y)?",
       "gamma_poisson_posterior", "posterior_variance"},
      // The probability of the data given the trials, as the evidence's meaning writes it with fewer conditions.
      {"With 9 successes in 25 trials and a Beta(2, 2) prior, what is P(k | n)?", "beta_binomial_evidence",
       "marginal_likelihood"},
      // ... asked as its logarithm, natural by either name, with or without the data's values written in.
      {"With 9 successes in 25 trials and a Beta(2, 2) prior, what is log p(k | n)?", "beta_binomial_evidence",
       "log_marginal_likelihood"},
      {"Prior Beta(3, 3), then k = 6 successes out of n = 9 trials. ln P(k | n)?", "beta_binomial_evidence",
       "log_marginal_likelihood"},
      {"log p(k = 12 | n = 40) when the success probability has a Beta(1, 3) prior?", "beta_binomial_evidence",
       "log_marginal_likelihood"},
      {"Counts n = (3, 5, 2) and a Dirichlet prior α = (1, 1, 1): what is P(n | α)?",
       "dirichlet_multinomial_evidence", "probability"},
      {"Dirichlet(1, 1, 1, 1) prior over four channels, counts n = (5, 2, 0, 3). log P(counts | α)?",
       "dirichlet_multinomial_evidence", "log_probability"},
      // The probability of a hypothesis given the data is the posterior probability of it.
      {"We saw 14 heads in 20 tosses. Testing p0 = 0.5 against a Beta(1, 1) alternative with prior odds 1, what "
       "is P(H1 | data)?",
       "bayes_factor_point_null_binomial", "posterior_h1"},
      // A new count bounded by a number inside a probability: the bound said in words.
      {"θ | y ~ Beta(8, 4). For the next 10 trials, P(X ≤ 6) = ?", "beta_binomial_predictive", "prob_at_most"},
      // A count asked of a chance without a bound is that count exactly, zero too.
      {"Our posterior for breakdowns per month is Gamma(shape 12, rate 8). What's the probability we get zero "
       "breakdowns next month?",
       "gamma_poisson_predictive", "probability"},
      {"λ | y ~ Gamma(10, 4), shape and rate. P(N = 2) in the next interval?", "gamma_poisson_predictive",
       "probability"},
      // "Ga" writes a gamma distribution.
      {"λ1 ~ Ga(12, 4), λ2 ~ Ga(20, 5) (shape, rate), independent. P(λ2 > λ1)?", "probability_rate_greater_gamma",
       "prob_2_greater"},
      // A result of one value taken of that value; "a probability of 0.6" states a probability.
      {"logit of 0.73", "probability_to_odds", "log_odds"},
      {"logit(0.8) = ?", "probability_to_odds", "log_odds"},
      {"what are the log-odds of a 0.64 win probability", "probability_to_odds", "log_odds"},
      {"What odds in favour correspond to a probability of 0.6?", "probability_to_odds", "odds"},
      // A clause of the asked sentence that says in what form the value is wanted names it.
      {"About 35% of our members renew each year. Written as odds, what is that?", "probability_to_odds", "odds"},
      // A count above a bound is no threshold of a share.
      {"p ~ Beta(6, 14). For the next m = 12 trials, what is P(X > 4)?", "beta_binomial_predictive", "prob_more"},
      // The probability of what one result names is the result named so; one stated is no question.
      {"ln p(D | M_k) = (-12.1, -10.4, -11.0), p(M_k) = (0.2, 0.5, 0.3). P(best model | D) = ?",
       "posterior_model_probabilities", "best_probability"},
      {"BF10 = 2.5, prior P(H1) 0.4, posterior odds?", "posterior_from_bayes_factor", "posterior_odds"},
      // The main result written as the call of its quantity, beside a stated one.
      {"f = sqrt(x), x = 9.0, u(x) = 0.2. u(f) = ?", "uncertainty_function", "uncertainty"},
      // A quantity written after its name says it again: the name still asks for it.
      {"With likelihoods 0.2, 0.5 and 0.9 and priors over the hypotheses of 0.6, 0.3 and 0.1, what is the evidence "
       "P(D)?",
       "discrete_bayes_posterior", "evidence"},
      {"Prior Beta(2, 2), 7 successes in 20 trials: marginal likelihood p(y)?", "beta_binomial_evidence",
       "marginal_likelihood"},
      // A probability written outright keeps reading as before.
      {"If P(A) = 0.1, P(B | A) = 0.7 and P(B | not A) = 0.2, what is P(A | B)?", "bayes_theorem", "p_a_given_b"},
      // A parameter subscripted with an estimate's symbol, hatted or not, asks for that estimate; a hatted letter
      // alone names no result.
      {"p_MAP for 7 successes in 20 trials with a Beta(2, 2) prior?", "map_beta_binomial", "map"},
      {"Prior Beta(4, 4), 9 heads in 12 flips: p_MLE?", "map_beta_binomial", "mle"},
      {"Beta(3, 6) prior, then 5 successes out of 18. What is θ̂_MAP?", "map_beta_binomial", "map"},
      {"Gamma(2, 1) prior on a Poisson rate, daily counts 3, 1, 4, 2. λ_MAP?", "map_gamma_poisson", "map"},
      // The argmax of the posterior is its mode.
      {"Gamma(2, 1) prior on the hourly rate, counts 3, 5 and 4. What is the argmax of the posterior?",
       "map_gamma_poisson", "map"},
      {"Beta(3, 3) prior, 11 conversions from 40 visitors: what is p̂?", "", ""},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskAskedResult, AskedWordsTellTheResultFromAnInputOrAnotherResult) {
  const Case cases[] = {
      // A result's name in the plural outside the asked phrase names the stated values; the mode the story is
      // at is not asked when the question asks its σ.
      {"Three labs measured g as 9.812 ± 0.004, 9.805 ± 0.006 and 9.809 ± 0.003 m/s² (standard uncertainties). "
       "What is the best estimate of g?",
       "inverse_variance_weighted_mean", "weighted_mean"},
      {"Normal approximation at the mode of a Beta(33, 19) posterior: what is its σ?", "laplace_approximation_beta",
       "laplace_sd"},
      {"θ | y ~ Beta(56.5, 20.5). med(θ | y) = ?", "beta_credible_interval", "median"},
      // A distribution's name before the noun of what it is asks for the distribution, not its parameter.
      {"We think the pass rate is around 0.6 with a standard deviation of 0.15. Which beta distribution fits that?",
       "beta_prior_from_mean_sd", "alpha"},
      // "us" is the ones asking, no symbol; an acronym of the story's words ("click-through rate") is its own name.
      {"We put our chance of winning the RFP at 35%. What are the odds against us?", "probability_to_odds",
       "odds_against"},
      {"The posterior for our click-through rate is Beta(45, 955). What's the chance the true CTR is under 5%?",
       "beta_posterior_tail_probability", "prob_below"},
      // The sum and the difference a map's rows make are its outputs.
      {"Two sensors x1 and x2 have covariance matrix [[0.04, 0.01], [0.01, 0.09]]. I report their sum and their "
       "difference, so the sensitivity matrix is [[1, 1], [1, -1]]. What are the standard uncertainties of the sum "
       "and the difference?",
       "covariance_propagation_linear", "uncertainties"},
      // An acronym the question gives a value, writes in a formula or labels a value with is a quantity of its own,
      // though another capability's result goes by it ("H0"); so is one that names a kind of thing in the story.
      {"Prior on H0: normal with mean 70 and sd 5. Three new measurements, 68.2, 71.5 and 69.9, each with a known sd "
       "of 2. What's the posterior sd of H0?",
       "normal_normal_posterior", "posterior_sd"},
      {"Distance d = v / H0 with v = 7000 ± 150 km/s and H0 = 70 ± 2 km/s/Mpc, independent errors. What's the "
       "uncertainty on d?",
       "uncertainty_product_quotient", "u_quotient"},
      {"Our score-based LR system gives same-source scores that look normal with mean 4.2 and SD 1.1, and "
       "different-source scores normal with mean -1.5 and SD 1.8. What is the KL divergence from the same-source "
       "distribution to the different-source one?",
       "kl_divergence_normal", "kl_1_to_2"},
      // The expected value a simulation pins down is what its draws estimate; its paths are its draws.
      {"How many simulation paths do I need to pin down the expected loss to within ±$50,000 at 99% if a single "
       "path's loss has a standard deviation of $2.4 million?",
       "monte_carlo_sample_size", "draws"},
      // What the draws are wanted for ("for the mean to be within …") names no other result.
      {"A single simulated claim has sd 4,000. How many simulated claims for the mean to be within 100 of the truth "
       "at 95% confidence?",
       "monte_carlo_sample_size", "draws"},
      // "u" is the uncertainty, asked bare or of a power.
      {"total budget uncertanty: three independent line items 120 ± 10, 85 ± 6 and 40 ± 4 — whats the combined u",
       "uncertainty_sum", "uncertainty"},
      {"u of x^3, x=2.5, u(x)=0.05", "uncertainty_power", "uncertainty"},
      // An aside in brackets says again what the asked result is of; its word alone names no other result.
      {"Gross weight is 85.20 ± 0.05 kg and the tare 12.40 ± 0.03 kg. What's the uncertainty of the net weight (the "
       "difference)?",
       "uncertainty_sum", "uncertainty"},
      {"type B, rectangular, ±0.05 mm -> u", "type_b_standard_uncertainty", "standard_uncertainty"},
      // An acronym no capability knows is the question's own name; "combination" names a weighted mean.
      {"halton point index 7 dim 3 for QMC VaR", "halton_point", "point"},
      {"Three actuaries estimated the IBNR reserve as 12.4 ± 1.1, 13.1 ± 0.8 and 11.9 ± 1.5 ($m, standard "
       "uncertainties). What's the inverse-variance weighted combination?",
       "inverse_variance_weighted_mean", "weighted_mean"},
      // The asked head word is the head of one result's meaning ("weight on the prior mean"); the posterior mean
      // said after it is what that weight is about.
      {"Prior mean 3.0 with prior sd 0.5, known sigma 2, n = 16 and a sample mean of 3.4. How much weight is put "
       "on the prior mean?",
       "normal_normal_summary", "shrinkage"},
      {"Prior N(200, 10²), known sd 15, n = 9, sample mean 210. How much weight does the posterior mean give the "
       "prior mean?",
       "normal_normal_summary", "shrinkage"},
      {"Prior mean 3.0 with prior sd 0.5, known sigma 2, n = 16 and a sample mean of 3.4. What is the posterior "
       "mean?",
       "normal_normal_summary", "posterior_mean"},
      // "what" with its noun and an auxiliary asks as "how much" does: the verb after is the question's own.
      {"I need a beta prior with mean 0.7 and sd 0.1 - what alpha does that give me?", "beta_prior_from_mean_sd",
       "alpha"},
      // A symbol written in words apart before "= ?" is asked whole ("log10 BF10", not BF10).
      {"k = 9 of n = 30; H0: p = 0.2 vs H1: p = 0.4. log10 BF10 = ?", "bayes_factor_binomial_simple", "log10_bf10"},
      // "E(…)" writes the mean of what its brackets hold.
      {"λ ~ Gamma(3, 2), counts 2, 5, 4 and 3. E(λ | y)?", "gamma_poisson_posterior", "posterior_mean"},
      {"X ~ N(1.2, 0.4²) and Y = e^X. E(Y)?", "lognormal_propagation", "exact_mean"},
      // A part of a joined word says the operation as the word alone does: "log-price" is the log of the price.
      {"Log-price is normal with mean 3 and sd 0.2. What is the exact mean of the price itself?",
       "lognormal_propagation", "exact_mean"},
      // … in round brackets or square ones; the mean of a function the question defines is the result written as
      // the mean of one, and a mean estimated is the main result's estimate of it.
      {"λ ~ Gamma(3, 2), counts 2, 5, 4 and 3. E[λ | y]?", "gamma_poisson_posterior", "posterior_mean"},
      {"u(x) = 1 - e^(-x/R) with R = 500; a lottery pays 800 or 200 with probability 0.5 each. E[u(X)]?",
       "certainty_equivalent_exponential_utility", "expected_utility"},
      {"Use a control variate to estimate E[Y]: outputs 2.9, 4.4, 3.1 and 5.2, control values 0.8, 1.4, 0.9 and 1.7 "
       "on the same draws, and the control's true mean is 1.2.",
       "control_variate_estimate", "estimate"},
      // "HPD" is the highest posterior density interval.
      {"Beta(15, 35): 90% HPD?", "beta_hdi", "lower"},
      // A letter asked with an estimate's hat is the letter the capability estimates.
      {"MAP θ̂: Beta(2, 2) prior, k = 9, n = 30", "map_beta_binomial", "map"},
      {"Laplace approx of Beta(9, 21): σ̂ of the normal approximation?", "laplace_approximation_beta", "laplace_sd"},
      // "I need" asks as "what is" does.
      {"The churn rate is around 0.2, give or take a standard deviation of 0.05. What beta prior matches that? I "
       "need the beta.",
       "beta_prior_from_mean_sd", "beta"},
      {"u(x) = 0.04 for x = 3.1; I need the uncertainty of ln(x).", "uncertainty_function", "uncertainty"},
      // A distribution's name before the noun of what it is asks for the whole distribution: its first parameter
      // comes first, not the parameter of the distribution's name.
      {"The churn rate is around 0.2, give or take a standard deviation of 0.05. Which beta curve fits that view?",
       "beta_prior_from_mean_sd", "alpha"},
      // … as does the name before a noun of its parameters; and a comparison in the story ("wins") puts no result in
      // doubt of its order where no result states one.
      {"Renewals run about 30% with a standard deviation of 8 points. Which beta shape parameters fit?",
       "beta_prior_from_mean_sd", "alpha"},
      {"Our keeper wins around 0.55 of his duels, sd 0.1 or so. What beta prior encodes that?",
       "beta_prior_from_mean_sd", "alpha"},
      {"The pass rate should be near 0.7, with a standard deviation of 0.1. Which beta parameters give that?",
       "beta_prior_from_mean_sd", "alpha"},
      // Of two results headed alike, the one said of the result named ("its posterior probability").
      {"Log evidences -12.4, -10.9 and -11.6 with prior weights 0.4, 0.3 and 0.3. What posterior probability does "
       "the most probable model get?",
       "posterior_model_probabilities", "best_probability"},
      // A standard uncertainty is the uncertainty where no expanded one is given.
      {"Sigma matrix [[0.5, 0.1], [0.1, 0.3]] pushed through the sensitivity matrix [[1, 2], [0, 1]]: standard "
       "uncertainties of the outputs?",
       "covariance_propagation_linear", "uncertainties"},
      {"uncertainty components [0.3, 0.4], degrees of freedom [8, 15]: what is the standard uncertainty?",
       "welch_satterthwaite_expanded_uncertainty", ""},
      // "effective" and "combined" make the asked quantity a result, not the input of the same words.
      {"Three uncertainty contributions of 0.2, 0.3 and 0.1 come with 4, 10 and 30 degrees of freedom. What are "
       "the effective degrees of freedom?",
       "welch_satterthwaite_expanded_uncertainty", "effective_dof"},
      {"uncertainty components [0.3, 0.4], degrees of freedom [8, 15]: combined standard uncertainty?",
       "welch_satterthwaite_expanded_uncertainty", "combined_uncertainty"},
      {"uncertainty components [0.3, 0.4], degrees of freedom [8, 15]: what are the degrees of freedom?",
       "welch_satterthwaite_expanded_uncertainty", ""},
      // "its posterior probability" after "number of the most probable hypothesis" is the posterior probability
      // of the most probable hypothesis, whatever the everyday word for probable.
      {"Two hypotheses with priors 0.7 and 0.3; the data have likelihoods 0.2 and 0.6. Posterior probability of the "
       "most likely hypothesis?",
       "discrete_bayes_posterior", "map_probability"},
      {"Log evidences -50.2, -48.7 and -51.0. What is the posterior probability of the most probable model?",
       "posterior_model_probabilities", "best_probability"},
      {"Log evidences -50.2, -48.7 and -51.0. What is the posterior probability of each model?",
       "posterior_model_probabilities", "posterior"},
      // A model written with the letter that runs over the models is each of them.
      {"Log evidences [-50.2, -48.7, -51.0] for M1-M3, equal priors. P(M_k | y)?", "posterior_model_probabilities",
       "posterior"},
      // A log of a call heading values labelled by their models' acronyms states them; it asks for none.
      {"log p(D | M): GLM -88.1, GAM -85.4, RF -87.9. What is the probability of the best model?",
       "posterior_model_probabilities", "best_probability"},
      // An acronym that labels a value is the question's own name, though a capability's word is spelled so ("VAR").
      {"Log evidences: AR -310.2, VAR -305.8, ARMA -309.1. What is the probability of the best model?",
       "posterior_model_probabilities", "best_probability"},
      // A superlative before the call asks for the one largest of them.
      {"models: ln p(D | M1) = -10.2, ln p(D | M2) = -11.5, ln p(D | M3) = -9.8. largest P(M | D)?",
       "posterior_model_probabilities", "best_probability"},
      {"Prevalence 0.02, sensitivity 0.9, specificity 0.95, and the test came back positive twice: what are the "
       "odds of the condition after all results?",
       "sequential_test_posterior", "posterior_odds"},
      // "with perfect information" is written word for word by one result's symbol; "of perfect information" is
      // the other result's meaning.
      {"Payoffs [[50, -10], [20, 20]] and state probabilities [0.4, 0.6]: what is the expected value with perfect "
       "information?",
       "expected_value_of_perfect_information", "ev_with_perfect_information"},
      {"Payoffs [[50, -10], [20, 20]] and state probabilities [0.4, 0.6]: what is the expected value of perfect "
       "information?",
       "expected_value_of_perfect_information", "evpi"},
      // Knowing the state in advance is having perfect information.
      {"Drilling earns 500 if there is oil and loses 200 if the well is dry; not drilling earns 0. The chance of oil "
       "is 30%. What would our expected value be if we knew in advance whether there is oil?",
       "expected_value_of_perfect_information", "ev_with_perfect_information"},
      // The expected value with the state known is one value, no list of each state's: the best of something asked
      // of it is no better item of a list.
      {"Stocking plans, rows = small / large order, columns = cold / warm week: payoffs [[30, 10], [5, 25]], P(week) "
       "= (0.6, 0.4). If I always knew the week ahead, E[best payoff] = ?",
       "expected_value_of_perfect_information", "ev_with_perfect_information"},
      // The expected payoff of one course of action is given with each action's.
      {"Drilling earns 500 if there is oil and loses 200 if the well is dry; not drilling earns 0. The chance of oil "
       "is 30%. What's the expected payoff of drilling?",
       "expected_value_decision", "expected_values"},
      // "how much am I giving up" asks about what follows its verb, as "how much is" does.
      {"A bet leaves me with $1,500 with probability 0.4 or $800 with probability 0.6. Using log utility of wealth, "
       "what's the risk premium - how much am I giving up because of the risk?",
       "certainty_equivalent_log_utility", "risk_premium"},
      // Of two results named, the one before the question's auxiliary is asked; the other is what it belongs to.
      {"Two uncertainty contributions: 0.3 with 5 degrees of freedom and 0.4 with 12 degrees of freedom. How many "
       "effective degrees of freedom does the combined uncertainty have?",
       "welch_satterthwaite_expanded_uncertainty", "effective_dof"},
      // A question of whether to act asks for the choice itself.
      {"Flagging a good account for review costs us $30; missing a bad account costs $570. This account has a 0.08 "
       "chance of being bad. Should we send it to review or not?",
       "treatment_threshold", "decision"},
      {"Calling the vet out for nothing costs 1; missing a sick ewe costs 12. The chance she is sick is 0.1. Call "
       "or don't call?",
       "treatment_threshold", "decision"},
      // Asked first, before the story of what each mistake costs; a verb denied in the story asks for nothing.
      {"Should we start her on statins? Treating someone who doesn't need them costs 1, missing someone who does "
       "costs 6, and her chance of needing them is 0.2.",
       "treatment_threshold", "decision"},
      {"shud we recall the batch? recalling a batch that doesnt need it costs 3, missing a bad one costs 20, and "
       "theres a 10% chance its bad",
       "treatment_threshold", "decision"},
      // One loss told as a multiple of the other makes the other the unit.
      {"Missing a leak is 12 times worse than digging up a sound pipe for nothing. The chance this pipe leaks is 10%. "
       "Should we dig?",
       "treatment_threshold", "decision"},
      {"We reckon missing a real infection is 19 times as bad as giving prophylaxis that wasn't needed. Above what "
       "risk should we give it?",
       "treatment_threshold", "threshold"},
      // Two courses offered with the same object are the choice asked.
      {"Resting a horse that's actually sound costs 1; racing one that's lame costs 9. The vet puts the chance he's "
       "lame at 12%. Rest him or race him?",
       "treatment_threshold", "decision"},
      // So are two courses that make up a short closing question with no question word.
      {"Resting a horse that's actually sound costs 1; racing one that's lame costs 9. The vet puts the chance he's "
       "lame at 12%. Rest or race?",
       "treatment_threshold", "decision"},
      {"Shutting the kiln to reline it when it didn't need it costs 3; running a worn lining costs 40. There's a 10% "
       "chance the lining is worn. Shut down and reline, or keep firing?",
       "treatment_threshold", "decision"},
      // So is a thing offered with "or" and its absence.
      {"Vaccinating a calf that would stay healthy costs 5, missing one that falls ill costs 40. This calf has a 20% "
       "chance of falling ill. Vaccine or no vaccine?",
       "treatment_threshold", "decision"},
      // A closing question of whether to act is the asked one, whatever verbs the story uses before it.
      {"Servicing a pump that doesn't need it costs 2 hours; missing one that does need it costs 15 hours. There's "
       "a 0.2 chance this pump needs it. Should we service it?",
       "treatment_threshold", "decision"},
      // Led by "so" after a comma, though the story uses a verb that may ask ("needs") after it.
      {"if we reline the kiln and it didnt need it thats a loss of 2, if we skip it and it did need it its a loss of "
       "30. theres a 0.1 chance it needs relining, so should we reline it or not?",
       "treatment_threshold", "decision"},
      // So does a clause of a person's course with "or" the other course, after a comma as well.
      {"Recalling a batch that turns out fine costs $4,000; shipping a contaminated batch costs $90,000. The chance "
       "this batch is contaminated is 0.03. Given those costs, do we recall the batch or ship it?",
       "treatment_threshold", "decision"},
      // A course the story told, asked of a person acting, needs no "or".
      {"Grounding a drone whose motor turns out fine costs 2 hours of flying; missing a failing motor costs 40 "
       "hours. The log puts the chance of a failing motor at 4%. Do we ground it?",
       "treatment_threshold", "decision"},
      // A probability asked of a choice's capability is its threshold, not the choice.
      {"A false positive costs 2 units and a false negative costs 18 units. Above what probability should we treat?",
       "treatment_threshold", "threshold"},
      // A score asked of the winning item alone is the value of the choice.
      {"Variety 1 gives 2, 5, 6; variety 2 gives 3, 4, 4.5; variety 3 gives 1, 6, 8 under drought, normal and wet "
       "weather. With the Hurwicz rule at an optimism coefficient of 0.3, what Hurwicz score does the winning "
       "variety get?",
       "decision_criteria_under_uncertainty", "criterion_value"},
      // The better of two said of a result given for each action is the value of the better one, not the choice.
      {"Campaign A pays $80k if it goes viral and $10k if not; campaign B pays $35k either way. There's a 30% chance "
       "of going viral. What's the expected payoff of the better choice?",
       "expected_value_decision", "best_expected_value"},
      // So is a result said of the chosen item or of the one a rule picks; of the results said of the better choice,
      // the one headed by the asked word is asked, not the choice whose meaning speaks of it.
      {"Payoffs [[8, 1], [4, 5]], maximin rule. What's the score of the option it picks?",
       "decision_criteria_under_uncertainty", "criterion_value"},
      // "pt" is short for a point.
      {"halton pt, index 12, 2 dims", "halton_point", "point"},
      {"5-pt hermite quadrature for E[cost] under a normal shock: nodes?", "gauss_hermite_rule", "nodes"},
      {"I want to take an expectation under a normal with a 7-point Gauss-Hermite rule. Which points do I use?",
       "gauss_hermite_rule", "nodes"},
      // The expected payoff if the state were learned before choosing is the one with perfect information.
      {"Two contracts across three demand scenarios with probabilities 0.3, 0.4 and 0.3. Contract 1 pays 50, 20 and "
       "−10; contract 2 pays 25, 25 and 10. If we learned the scenario before choosing, what expected payoff would we "
       "get?",
       "expected_value_of_perfect_information", "ev_with_perfect_information"},
      // A number joined to a noun describes the thing, though the noun names a result.
      {"6-node Gauss-Hermite weights?", "gauss_hermite_rule", "weights"},
      // "cred" is short for credible.
      {"FG 41/60, prior beta(3,3), 90% cred int - upper end?", "beta_binomial_credible_interval", "upper"},
      // A terse chance of a quantity compared with a threshold by its sign asks for that side.
      {"first-pass yield posterior beta(52,9), chance true yield > 0.9?", "beta_posterior_tail_probability",
       "prob_above"},
      {"posterior beta(52,9), chance rate < 0.8?", "beta_posterior_tail_probability", "prob_below"},
      // So does one compared by a word for its side.
      {"Defect rate posterior is Beta(4, 96). Chance it's above 0.06", "beta_posterior_tail_probability", "prob_above"},
      // The side the asked sentence puts the threshold on holds over the side a sentence of the story says.
      {"Our target is to keep the return rate below 5%. Posterior Beta(9, 151). What's the probability the true "
       "return rate is above 5%?",
       "beta_posterior_tail_probability", "prob_above"},
      {"We need the uptime above 0.99. Posterior for it is Beta(990, 6). Chance it is actually below 0.99?",
       "beta_posterior_tail_probability", "prob_below"},
      // The share of the variance each input of a linear model accounts for, by any noun for a share.
      {"For y = 2x1 − 3x2 + 0.4x3 with independent inputs of SD 0.2, 0.5 and 1.5, what fraction of Var(y) does each "
       "input account for?",
       "sobol_indices_linear_model", "first_order"},
      {"Linear model y = 2x1 + 0.8x2 − 1.5x3, independent inputs with sds 0.3, 0.6 and 1.0. What percentage of Var(y) "
       "does each input explain?",
       "sobol_indices_linear_model", "first_order"},
      // The everyday names of a combined measurement.
      {"Two labs measured g as 9.811 ± 0.004 and 9.806 ± 0.005 m/s² (standard uncertainties). What single best value "
       "do I get by weighting each by its precision?",
       "inverse_variance_weighted_mean", "weighted_mean"},
      {"copper in ref water, 3 labs: 12.1 ± 0.4, 11.6 ± 0.3, 12.4 ± 0.5 ug/L (std unc). inverse-variance pooled value?",
       "inverse_variance_weighted_mean", "weighted_mean"},
      // Words in brackets after the values and their unit say what the values are, and name no result asked.
      {"Four gauges read 3.02 ± 0.05, 2.97 ± 0.04, 3.05 ± 0.06 and 3.00 ± 0.05 bar (standard uncertainty). "
       "Inverse-variance pooled value?",
       "inverse_variance_weighted_mean", "weighted_mean"},
      // A positive result that is a false positive is the false discovery.
      {"rapid strep test sens 0.86 spec 0.95, 12% of kids with sore throats have strep. if a kid tests positive whats "
       "the chance its a false positive",
       "diagnostic_test_predictive_values", "false_discovery_rate"},
      // A probability written of a result's event is asked though words follow it.
      {"BF normal mean: xbar 1.1, n 30, sigma 2, mu0 0, tau 1 -> P(H1 | data), even odds?", "bayes_factor_normal_mean",
       "posterior_h1"},
      // The criterion's own words name the criterion, not a result called after it, unless its whole name is said.
      {"maximin pick from [[12,3,-4],[6,5,2],[9,1,0]]", "decision_criteria_under_uncertainty", "best_action"},
      {"minimax regret pick, payoffs [[40,25,10],[30,30,20],[60,10,-5]]", "decision_criteria_under_uncertainty",
       "best_action"},
      {"minimax regret value, payoffs [[40,25,10],[30,30,20],[60,10,-5]]", "decision_criteria_under_uncertainty",
       "criterion_value"},
      {"Losses [[10, 2], [5, 6]], posterior probabilities [0.3, 0.7]. What expected loss does the best action have?",
       "bayes_action_minimum_expected_loss", "bayes_risk"},
      {"Profit if the season is wet / dry: umbrellas 80 / -10, hats 20 / 40. A wet season has probability 0.3. What "
       "expected profit does the best choice give?",
       "expected_value_decision", "best_expected_value"},
      // The share of the variance the interaction term gives alone is the interaction index.
      {"y = 3·x1 + x2 + 0.2·x1·x2 with x1 normal (mean 1, sd 0.5) and x2 normal (mean 2, sd 1), independent. What "
       "fraction of the variance of y comes from the interaction term alone?",
       "sobol_indices_interaction_model", "S12"},
      {"y = 3·x1 + 2·x2 + 0.5·x1·x2 with x1 normal (mean 0, sd 1) and x2 normal (mean 2, sd 0.5), independent. What "
       "is the total-effect Sobol index for x2?",
       "sobol_indices_interaction_model", "ST2"},
      // A rate said per unit of time is the quantity the data tell of, whose estimate is the posterior mean; the MAP
      // capability gives that mean only beside its own main result.
      {"My prior on the weekly breakdown rate is a gamma with shape 2 and rate 1. The last four weeks saw 1, 0, 2 and "
       "1 breakdowns. On average, what weekly breakdown rate should I expect now?",
       "gamma_poisson_posterior", "posterior_mean"},
      {"Yearly burglaries on our street were 1, 3, 0 and 2. With a Gamma(2, 1) prior on the yearly rate, what should "
       "we now expect the rate to be?",
       "gamma_poisson_posterior", "posterior_mean"},
      // A reading that finds no result the question asks, or one of a kind it does not say, gives way to a complete
      // one that gives the result the question names outright.
      {"Plants X, Y and Z make 40%, 35% and 25% of our valves, with leak rates of 1%, 2% and 4%. A valve leaks. What "
       "are the posterior probabilities that it came from each plant?",
       "discrete_bayes_posterior", "posterior"},
      // A hypothesis written with a letter of the index ("M_k") is any one of them: the conditional asked the other
      // way round from the one stated is the posterior.
      {"Three models: P(M) = (0.5, 0.3, 0.2) and P(D | M) = (0.02, 0.1, 0.04). Find P(M_k | D).",
       "discrete_bayes_posterior", "posterior"},
      {"Plants X, Y and Z make 40%, 35% and 25% of our valves, with leak rates of 1%, 2% and 4%. A valve leaks. Which "
       "plant most likely made it?",
       "discrete_bayes_posterior", "map_hypothesis"},
      // Actions labelled by letters after a shared noun; a lone value told in a later sentence is another input's.
      {"Plan A earns 60 in a boom and -20 in a slump; plan B earns 25 and 10. Using the Hurwicz rule with optimism "
       "0.5, what score does the chosen plan get?",
       "decision_criteria_under_uncertainty", "criterion_value"},
      // "ev_with_information" is the expected value with the test, however the test is called; "with" before the
      // data only says what the data are.
      {"Payoffs [[70, -25], [10, 10]], priors [0.45, 0.55], likelihoods [[0.8, 0.25], [0.2, 0.75]]. What is the "
       "expected value with the pilot study?",
       "expected_value_of_sample_information", "ev_with_information"},
      {"Payoffs [[70, -25], [10, 10]], priors [0.45, 0.55], likelihoods [[0.8, 0.25], [0.2, 0.75]]. What is the "
       "expected value without the test?",
       "expected_value_of_sample_information", "ev_without_information"},
      {"What is the expected value with payoffs [[70, -25], [10, 10]], priors [0.45, 0.55] and likelihoods [[0.8, "
       "0.25], [0.2, 0.75]]?",
       "expected_value_of_sample_information", "evsi"},
      // "if we run the survey" takes the survey: the expected value with it, unless the worth of the
      // information is named.
      {"Payoffs [[70, -25], [10, 10]], priors [0.45, 0.55], likelihoods [[0.8, 0.25], [0.2, 0.75]]. What is the "
       "expected value if we run the survey first?",
       "expected_value_of_sample_information", "ev_with_information"},
      {"Payoffs [[70, -25], [10, 10]], priors [0.45, 0.55], likelihoods [[0.8, 0.25], [0.2, 0.75]]. What is the "
       "value of the information if we run the survey?",
       "expected_value_of_sample_information", "evsi"},
      // "log utility" names the capability, not a logarithm of the asked certainty equivalent.
      {"log utility CE, final wealth 40 160 640, probs 0.3 0.4 0.3", "certainty_equivalent_log_utility",
       "certainty_equivalent"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskAskedResult, EverydayNamesOfAResult) {
  const Case cases[] = {
      // The one result an everyday name the question says with the asked head names ("expected rate") is asked,
      // not the result whose meaning that head heads ("posterior rate").
      {"Gaps between bus arrivals are exponential; my prior on the arrival rate is Gamma(3, 6) per minute. I waited "
       "4.1, 2.7, 5.0 and 3.3 minutes. What's the expected rate now?",
       "gamma_exponential_posterior", "posterior_mean"},
      // An everyday name's words said in order with the question's own words between them.
      {"beta prior mean 0.3 sd 0.1 — worth how many seasons of data?", "beta_prior_from_mean_sd", "prior_sample_size"},
      // The factor a verdict changes the odds by is that verdict's likelihood ratio, whatever it is called.
      {"A leak test has sensitivity 92% and specificity 96%. By what factor does a flagged reading multiply the odds "
       "that a valve leaks?",
       "likelihood_ratios", "lr_positive"},
      {"A metal detector alarms on 90% of knives and stays silent for 97% of harmless bags. By how much does a silent "
       "detector cut the odds that a bag holds a knife?",
       "likelihood_ratios", "lr_negative"},
      {"The camera's classifier flags deer with 94% sensitivity and 90% specificity. When it says 'no deer', by what "
       "factor does that shrink the odds that a deer walked past?",
       "likelihood_ratios", "lr_negative"},
      // A question that opens with a test result's word asks for no result given it.
      {"Positive likelihood ratio for a crack test with 88% sensitivity and 97% specificity?", "likelihood_ratios",
       "lr_positive"},
      {"If it rains, covering the hay nets 900 and leaving it 200; if it stays dry, covering nets 700 and leaving it "
       "1000. Rain has a 40% chance. How much would it be worth to know for certain whether it will rain?",
       "expected_value_of_perfect_information", "evpi"},
      // How sure one can be that a clause holds is how likely it is.
      {"The pass rate's posterior is Beta(40, 10). How certain are we that the rate exceeds 0.75?",
       "beta_posterior_tail_probability", "prob_above"},
      // An interval's ends as people name them, with the level and the kind said between.
      {"Posterior Gamma(shape 9, rate 2). Top of the 90% equal-tailed interval?", "gamma_credible_interval", "upper"},
      {"Posterior Beta(12, 30). What's the low end of the 95% equal-tailed interval?", "beta_credible_interval",
       "lower"},
      // An interval named for a proportion is one for the rate the question names.
      {"Out of 50 patients on the new drug, 4 had an adverse reaction. What's the 95% Jeffreys interval for the "
       "reaction rate?",
       "jeffreys_interval", "upper"},
      // A posterior's parameters are given from the first; the answer lists the others.
      {"θ ~ Beta(0.5, 0.5), y = 4 successes in n = 25. Posterior parameters?", "beta_binomial_posterior",
       "post_alpha"},
      // A noun of the main result's everyday names that no other result says asks for it.
      {"Three bakeries supply 60%, 25% and 15% of our bread, and 2%, 5% and 1% of their loaves are stale. What is "
       "the stale rate of the loaves on our shelves?",
       "total_probability", "p_b"},
      {"I used a Gamma prior with shape 4 and rate 2 for the daily typo rate, and the counts were 1, 3, 2, 2, 0, 4 "
       "and 1. What are the updated gamma parameters?",
       "gamma_poisson_posterior", "post_shape"},
      {"Waiting times in minutes: 3.2, 1.5, 4.8, 2.1. Exponential model, gamma prior shape 1 rate 2 on the arrival "
       "rate. What does the rate parameter of the posterior come out to?",
       "gamma_exponential_posterior", "post_rate"},
      {"Our sense is that the graduation rate is around 0.70, with a standard deviation of 0.10. If I build a beta "
       "prior with that mean and standard deviation, how many students' worth of pseudo-data is it?",
       "beta_prior_from_mean_sd", "prior_sample_size"},
      // A percentage of a group asks as a fraction of it does.
      {"A disease affects 2% of the population. The screening test has 90% sensitivity and 95% specificity. What "
       "percentage of people who test positive actually have the disease?",
       "diagnostic_test_predictive_values", "ppv"},
      // Words of the capability's name said in its order ("beta prior") ask for its main result, though "beta" is
      // also a result's name.
      {"What beta prior fits a mean of 0.25 and an sd of 0.05?", "beta_prior_from_mean_sd", "alpha"},
      // How often a test is positive over everyone tested, reported as it "comes back"; not for the sick alone.
      {"Prevalence 0.1, sensitivity 0.9 and specificity 0.8: how often will the test come back positive overall?",
       "diagnostic_test_predictive_values", "p_positive"},
      {"What is the overall positive rate for a test with sensitivity 0.9 and specificity 0.9 at prevalence 0.05?",
       "diagnostic_test_predictive_values", "p_positive"},
      {"If the prevalence is 0.12, the sensitivity 0.8 and the specificity 0.85, how often will a sick person's "
       "test come back positive?",
       "", ""},
      {"Outcomes 100 and 400 with probabilities 0.5 and 0.5, log utility: what is the cash equivalent?",
       "certainty_equivalent_log_utility", "certainty_equivalent"},
      {"Log utility, and a lottery paying 2000 or 5000 with chances 0.3 and 0.7: what sure amount is just as "
       "good?",
       "certainty_equivalent_log_utility", "certainty_equivalent"},
      {"Payoffs [[90, -20], [30, 40]], state probabilities 0.6 and 0.4. What is the most I should pay for perfect "
       "information?",
       "expected_value_of_perfect_information", "evpi"},
      {"Payoffs [[90, -20], [30, 40]], state probabilities 0.6 and 0.4. What is the expected value with a perfect "
       "forecast?",
       "expected_value_of_perfect_information", "ev_with_perfect_information"},
      {"Dirichlet(1, 1, 1) prior, counts 6, 2, 4: what are the posterior concentration parameters?",
       "dirichlet_multinomial_posterior", "post_alpha"},
      // "type" and "kind" after the items' noun point at no other result.
      {"We sort returns as damaged, wrong size or unwanted with a Dirichlet(1, 1, 1) prior. This week we logged 14, "
       "22 and 9. What's the expected share of each return type now?",
       "dirichlet_multinomial_posterior", "posterior_means"},
      {"Cost matrix [[0, 20], [9, 3]] and posterior probabilities 0.35 and 0.65: what is the expected cost of each "
       "action?",
       "bayes_action_minimum_expected_loss", "expected_losses"},
      {"A test has sensitivity 0.8 and specificity 0.9. What is its positive likelihood ratio?", "likelihood_ratios",
       "lr_positive"},
      {"A test has sensitivity 0.8 and specificity 0.9. What is its negative likelihood ratio?", "likelihood_ratios",
       "lr_negative"},
      // "me" in "give me" is who asks, not what is asked.
      {"Payoffs [[90, -20], [30, 40]], state probabilities 0.6 and 0.4. Find me the EVPI.",
       "expected_value_of_perfect_information", "evpi"},
      {"Prevalence 0.1, sensitivity 0.8, specificity 0.9: what is the apparent prevalence?",
       "diagnostic_test_predictive_values", "p_positive"},
      {"Prior mean 3.0 with prior sd 0.5, known sigma 2, n = 16 and a sample mean of 3.4. What is the shrinkage "
       "factor?",
       "normal_normal_summary", "shrinkage"},
      {"After 14 successes in 20 trials, what does Laplace's rule of succession give for the probability that the "
       "next trial succeeds?",
       "rule_of_succession", "p_next"},
      // The words of an everyday name are words the capability mentions ("effect").
      {"With a = 7 and b = 0.1 in the Ishigami function, what is the total-effect index of x2?",
       "sobol_indices_ishigami", "ST2"},
      {"Ishigami function, a = 7, b = 0.1: main-effect index of x1?", "sobol_indices_ishigami", "S1"},
      // An input named by its place is the one of that number.
      {"Ishigami function, a = 7, b = 0.1: first-order index of the second variable?", "sobol_indices_ishigami",
       "S2"},
      {"G-function with a = [0, 1, 4.5]: total-effect indices?", "sobol_indices_g_function", "total_order"},
      {"Control variate: y = [4, 6, 5, 7], control c = [1.1, 1.9, 1.4, 2.2], known control mean 1.5. What is the "
       "variance reduction factor?",
       "control_variate_estimate", "variance_reduction"},
      {"stratum weights [0.6, 0.4], stratum means [10, 14], sds [2, 3], sizes [30, 20]: stratified mean?",
       "stratified_sampling_estimate", "estimate"},
      {"Propagate the covariance [[1, 0.3], [0.3, 2]] through the sensitivity matrix [[1, 0], [2, 1]]: what are the "
       "output uncertainties?",
       "covariance_propagation_linear", "uncertainties"},
      {"Propagate the covariance [[1, 0.3], [0.3, 2]] through the sensitivity matrix [[1, 0], [2, 1]]: what is the "
       "covariance of the outputs?",
       "covariance_propagation_linear", "output_covariance"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A request's verb used as a noun ("the MAP estimate of p") names the asked quantity and starts no new request;
// "please" is no part of the asked quantity.
TEST(AskAskedResult, WordsAroundTheAskedQuantity) {
  const Case cases[] = {
      // Words after "against" say what the asked result is measured against.
      {"7-point Gauss-Hermite nodes against a standard normal weight", "gauss_hermite_rule", "nodes"},
      // The asked noun heads the phrase; the result named after "on" is what it is the uncertainty of.
      {"Two tanks hold 400 ± 5 L and 250 ± 4 L, and their gauge errors are correlated at 0.5. What is the "
       "uncertainty on the combined value of the two?",
       "uncertainty_linear_correlated", "uncertainty"},
      {"k = 4, n = 50, prior Beta(1, 1): MAP estimate of p?", "map_beta_binomial", "map"},
      // "of all students" is the whole a share is of, not several observations to come.
      {"In a pilot, 18 of 50 students (36%) preferred the new textbook. With a uniform prior on the share, what is "
       "the posterior probability that more than 30% of all students prefer it?",
       "beta_posterior_tail_probability", "prob_above"},
      // A word of a given input ("level") asks for no result.
      {"credible intervel for churn pls, beta(2,2) prior, 17 churned out of 300, 80% levle",
       "beta_binomial_credible_interval", "lower"},
      // In the asked clause, the words right before values name those values.
      {"Under a Dirichlet(2, 2, 2) prior, what is the marginal probability of the nest-site counts 7, 4 and 9?",
       "dirichlet_multinomial_evidence", "probability"},
      // A closing phrase may hold the count its bound is said of.
      {"posterior Beta(20, 5), next 8 trials, probability of at most 6 successes?", "beta_binomial_predictive",
       "prob_at_most"},
      {"k = 4, n = 50, prior Beta(1, 1): what is the MAP estimate of p?", "map_beta_binomial", "map"},
      // A share word names the quantity of a result that is a share; things counted right after their count are
      // the question's own, in the asked clause as well.
      {"Beta(3, 3) prior on a batter's hit rate; she got eleven hits in thirty at-bats. Posterior mean of her hitting "
       "percentage?",
       "beta_binomial_posterior", "posterior_mean"},
      {"jeffreys 90% interval lower bound, 7 losses in 40 games", "jeffreys_interval", "lower"},
      // A result's meaning written with the letter of a stated value ("exceeds c") is named with the value.
      {"Prior mean 50 with prior sd 10, known sigma 8, and a sample mean of 55 from n = 20. What is the probability "
       "that a new observation exceeds 60?",
       "normal_posterior_predictive", "prob_above"},
      {"Prior mean 50, prior sd 10, known sigma 8, sample mean 55, n = 20. What is the chance that a new "
       "observation is below 40?",
       "normal_posterior_predictive", "prob_below"},
      // A word that puts the value on a side of the threshold names no result.
      {"The prior on the mean is normal with mean 200 and sd 30, the day-to-day sd is known to be 25, and the last 20 "
       "days averaged 215. What's the chance of fewer than 180 tomorrow?",
       "normal_posterior_predictive", "prob_below"},
      // "obs" is the short form of an observation, both of the data and of the one asked about.
      {"Prior mean 10 and prior sd 2, sigma 3, sample mean 11 over 9 obs. What is the probability that a new obs "
       "exceeds 14?",
       "normal_posterior_predictive", "prob_above"},
      // A word the story names its quantity by, asked after "for", names what the result is of.
      {"Prior on the treatment effect: normal with mean 2 and SD 1. With n = 25 the observed mean is 2.6, and one "
       "observation's SD is known, 3. What's the upper end of the 95% credible interval for the effect?",
       "normal_normal_summary", "upper"},
      // The words between "for" and a share's noun say what the share counts, and ask for nothing.
      {"Give the 90% highest-density interval of a Beta(14, 40) posterior for the false negative rate.", "beta_hdi",
       "lower"},
      // The interval of a capability that gives its limits among other results is given from its lower limit.
      {"Prior mean 50, prior sd 8, known sigma 12, sample mean 55, n = 16. What is the 95% credible interval for "
       "the mean?",
       "normal_normal_summary", "lower"},
      // "The value of" a result is that result; "the expected value of" it is another quantity.
      {"a = 9 with u(a) = 0.3 and b = 3 with u(b) = 0.1, independent. What is the value of the quotient a/b?",
       "uncertainty_product_quotient", "quotient"},
      {"a = 9 with u(a) = 0.3 and b = 3 with u(b) = 0.1, independent. What is the expected value of the quotient "
       "a/b?",
       "uncertainty_product_quotient", "", "quotient"},
      // A word of politeness is no word of the asked quantity.
      {"Beta(4, 9) posterior, 90% HDI upper limit pls", "beta_hdi", "upper"},
      {"HDI 95% for beta(3,9), lower limit please", "beta_hdi", "lower"},
      // An acronym typed in small letters says the words it stands for.
      {"85% hdi of beta(6, 30) - upper end pls", "beta_hdi", "upper"},
      // A choice asked how probable it is asks for its probability, not which one is chosen.
      {"Hypotheses with priors 0.5, 0.3, 0.2 and likelihoods 0.1, 0.4, 0.7. How likely is the most probable "
       "hypothesis?",
       "discrete_bayes_posterior", "map_probability"},
      {"Log evidences -10.2, -9.1 and -12.5 for three models: how likely is the best model?",
       "posterior_model_probabilities", "best_probability"},
      {"Hypotheses with priors 0.5, 0.3, 0.2 and likelihoods 0.1, 0.4, 0.7. Which hypothesis is most probable?",
       "discrete_bayes_posterior", "map_hypothesis"},
      // "Which of the models" asks for one of them, as "which model" does.
      {"Which of these models is the best one, with log evidences -3.2, -1.7 and -4.4?",
       "posterior_model_probabilities", "best_model"},
      {"Priors 0.5, 0.3, 0.2 and likelihoods 0.1, 0.4, 0.7: which of the three hypotheses is most probable?",
       "discrete_bayes_posterior", "map_hypothesis"},
      // What the evidence leaves of a hypothesis is how probable it now is; of a quantity, that quantity.
      {"I gave H1 a prior probability of 0.3 and the test returned a Bayes factor of 5. Where does this leave H1?",
       "posterior_from_bayes_factor", "posterior"},
      {"Bayes factor 2.5 and a prior of 0.4 for the alternative. Where does that leave the alternative hypothesis?",
       "posterior_from_bayes_factor", "posterior"},
      // "Now" says when the asked value stands, not which result it is.
      {"The lab reported a Bayes factor of 6 for the new feed raising yield; I had given it a 20% chance. Where does "
       "that leave me now?",
       "posterior_from_bayes_factor", "posterior"},
      {"A study came out with a Bayes factor of 6 in favour of the treatment; before it I gave the treatment a 20% "
       "chance. Where should my belief sit now?",
       "posterior_from_bayes_factor", "posterior"},
      {"There's a 40% chance the pump is the culprit, and a normal reading has a likelihood ratio of 0.1 for a failing "
       "pump. What are the odds now that the pump is bad?",
       "posterior_from_likelihood_ratio", "posterior_odds"},
      // "The most probable value" is a value, no probability of the words after it; "ie" opens a restatement, and
      // counts told as seen are no trials still to come.
      {"beta(3, 9) prior on CLABSI risk in line patients, then 7 of our 40 line patients got CLABSI. whats the most "
       "probable value of the CLABSI rate?",
       "map_beta_binomial", "map"},
      {"gamma prior shape 2 rate 1 on weekly returns, counts for the last 3 weeks were 4, 6 and 5. most likely rate, "
       "ie the peak of the posterior?",
       "map_gamma_poisson", "map"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A request opened by its verb ("Give the 95% …") asks for the phrase after it, whatever the story names before;
// "equal-tail" is said of an equal-tailed interval.
TEST(AskAskedResult, AnIntervalAskedByItsVerb) {
  const Case cases[] = {
      {"Nest survival: posterior θ ~ Beta(23, 77). Give the 95% equal-tailed credible interval for θ.",
       "beta_credible_interval", "lower"},
      {"Gamma shape 9, rate 3: 90% equal-tail CI", "gamma_credible_interval", "lower"},
      // A few words in brackets inside the asked phrase say it again.
      {"Posterior Beta(30, 70). Central (equal-tailed) 90% credible interval for the rate?", "beta_credible_interval",
       "lower"},
      // A side before a noun that stands for a value ("the upper figure") asks for that limit, after the question too.
      {"Daily faults over a week: 2, 0, 3, 1, 2, 4, 1. With a Gamma(1, 1) prior on the daily rate, I want a 90% "
       "credible interval - the upper figure is the one I'll plan with.",
       "gamma_poisson_credible_interval", "upper"},
      {"Posterior Beta(12, 30) for the return rate. 95% equal-tailed interval: what's the lower number?",
       "beta_credible_interval", "lower"},
      // A limit the asker says they already have is not the one asked.
      {"Jeffreys 95% interval for 7 of 40 — I already have the upper one, what's the lower one?", "jeffreys_interval",
       "lower"},
      {"Jeffreys 95% interval for 7 of 40: lower end please, I already have the upper one.", "jeffreys_interval",
       "lower"},
      // The shortest or narrowest interval is the highest-density one, from the posterior the prior and counts make.
      {"Our belief about the pass rate is Beta(18, 6). Shortest interval with 95% of the probability, upper end?",
       "beta_hdi", "upper"},
      {"Starting from a Beta(3, 3) prior, 7 of 25 seedlings wilted. Lower end of the narrowest 90% range for the wilt "
       "rate?",
       "beta_hdi", "lower"},
      // An approximation with limits of its own is no narrowest interval.
      {"posterior beta(22, 17) for the hit rate. i want the narrowest 80% range for it, can u give it", "beta_hdi",
       "lower"},
      // … asked whole, it is the interval, not its width.
      {"The click-through posterior is Beta(30, 270). What's the narrowest interval holding 90% of the probability?",
       "beta_hdi", "lower"},
      {"Beta(14, 6) posterior on the cure rate: shortest 95% interval?", "beta_hdi", "lower"},
      // … and as a range, with its level after it.
      {"The posterior for the defect share is Beta(12, 30). Give me the narrowest range containing 90% of the "
       "probability.",
       "beta_hdi", "lower"},
      {"Beta(14, 6) posterior on the cure rate: how wide is the shortest 95% interval?", "beta_hdi", "width"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A chance asked in percent is the chance itself, as is a limit of an interval for a proportion; another result asked
// in percent or as a share of its quantity is the one named with a percent or relative word, and no other.
TEST(AskAskedResult, AResultAskedInPercent) {
  const Case cases[] = {
      {"A goalkeeper has saved 7 of 29 penalties faced. Using the Jeffreys approach, what's the lower limit of the "
       "95% interval for his save rate, in percent?",
       "jeffreys_interval", "lower"},
      {"Variant A got a 12% click rate on 250 sends and variant B 9.6% on 250 sends. With uniform priors on both, "
       "what's the percent chance that B is actually the better one?",
       "ab_test_probability_beta", "prob_b_greater"},
      {"Roughly 30% of our inbox is spam. The word 'invoice' turns up in 40% of spam messages but only 5% of "
       "legitimate ones. If a message contains 'invoice', what percent chance is it spam?",
       "bayes_theorem", "p_a_given_b"},
      {"Pre-test probability of appendicitis is 8%, and a negative ultrasound has a likelihood ratio of 0.2. What's "
       "the post-test probability, as a percentage?",
       "posterior_from_likelihood_ratio", "posterior"},
      {"The pre-test chance is 30% and a positive result has a likelihood ratio of 4. What is the post-test "
       "probability in percent?",
       "posterior_from_likelihood_ratio", "posterior"},
      {"x = 2.0 with u(x) = 0.05. What is the uncertainty of x squared, in percent?", "uncertainty_power",
       "relative_uncertainty"},
      {"x = 2.0 with u(x) = 0.05. What is the uncertainty of x squared?", "uncertainty_power", "uncertainty"},
      // So does an adverb of a share ("relatively speaking").
      {"x = 2.0 with u(x) = 0.05. How uncertain is x cubed, relatively speaking?", "uncertainty_power",
       "relative_uncertainty"},
      {"x = 2.0 with u(x) = 0.05. How uncertain is x cubed?", "uncertainty_power", "uncertainty"},
      // A share of the quantity asked, in the asked sentence or after it, and "the relative one" after the asked
      // uncertainty.
      {"A tile's side is 30.0 cm with a standard uncertainty of 0.2 cm. What uncertainty does its area (side squared) "
       "carry? I need it as a fraction of the area.",
       "uncertainty_power", "relative_uncertainty"},
      {"A tile's side is 30.0 cm with a standard uncertainty of 0.2 cm. What's the uncertainty of its area, the side "
       "squared? The relative one, please.",
       "uncertainty_power", "relative_uncertainty"},
      // No result of a product or a quotient is given in percent.
      {"a = 9 with u(a) = 0.3 and b = 3 with u(b) = 0.1, independent. What is the uncertainty of a/b in percent?",
       "uncertainty_product_quotient", "", "u_quotient"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A Bayes factor asked against the null speaks for the alternative; one asked in favour of the null for the null.
// A test written "H0 against H1" says nothing of the factor's direction.
TEST(AskAskedResult, TheHypothesisABayesFactorSpeaksFor) {
  const Case cases[] = {
      // A question that names no result but the hypothesis it backs asks for the factor in its favour.
      {"Our supplier swears their defect rate is exactly 2%. We found 9 bad ones in a sample of 250. If the "
       "alternative is that the rate could be anything, with a flat Beta(1,1) prior, how strongly does the sample "
       "back the supplier's 2% over that alternative?",
       "bayes_factor_point_null_binomial", "bf01"},
      // The hypothesis may be told in the question's words for an effect, or for none.
      {"64 readings averaged 3.9 with known sd 2.5. Null mean 3.5, prior sd 1 under the alternative. Bayes factor in "
       "favour of a difference?",
       "bayes_factor_normal_mean", "bf10"},
      {"64 readings averaged 3.9 with known sd 2.5. Null mean 3.5, prior sd 1 under the alternative. Bayes factor in "
       "favour of no difference?",
       "bayes_factor_normal_mean", "bf01"},
      {"We got 31 heads in 50 flips. With a Beta(1, 1) prior under the alternative, what is the Bayes factor "
       "against the point null p0 = 0.5?",
       "bayes_factor_point_null_binomial", "bf10"},
      {"We got 31 heads in 50 flips. With p0 = 0.5 and a Beta(1, 1) prior under H1, what is the Bayes factor in "
       "favour of H0?",
       "bayes_factor_point_null_binomial", "bf01"},
      {"A mill's mean grain weight sat at 40 mg for years; this season 25 samples averaged 41.1 mg with a known sd "
       "of 3 mg. If it did shift, I'd put a normal prior with sd 2 mg around 40 on the new mean. By what factor "
       "does this season's data back 'nothing changed' over 'something shifted'?",
       "bayes_factor_normal_mean", "bf01"},
      // A factor for one thing over a rival described as the null speaks for the alternative.
      {"A coin is either fair or biased towards heads with P(heads) = 0.7. I tossed it 20 times and got 15 heads. "
       "Find the Bayes factor in favour of the biased coin over the fair one.",
       "bayes_factor_binomial_simple", "bf10"},
      // A factor against a phrase that describes the null ("an exact 50/50 split", "the fair-coin null"), or for a
      // shift against no change, speaks for the alternative.
      {"We got 31 heads in 50 flips. With a Beta(1, 1) prior under the alternative, what is the Bayes factor "
       "against an exact 50/50 split?",
       "bayes_factor_point_null_binomial", "bf10"},
      // Where the null is the one value tested against a spread of alternatives, a value in the favoured phrase is
      // the null's, unless the phrase compares with it or gives a distribution's parameters.
      {"Of 120 chicks, 71 were male. With a uniform prior on the share under the alternative, what's the Bayes "
       "factor in favour of a 50:50 split?",
       "bayes_factor_point_null_binomial", "bf01"},
      {"Of 120 chicks, 71 were male. Null p = 0.5. What's the Bayes factor in favour of a share drawn from a "
       "Beta(2, 2)?",
       "bayes_factor_point_null_binomial", "bf10"},
      {"Of 120 chicks, 71 were male. Null p = 0.5, Beta(2, 2) prior under H1. What's the Bayes factor in favour of "
       "a share above 0.5?",
       "bayes_factor_point_null_binomial", "bf10"},
      {"A supplier claims 90% of its seeds germinate; 171 of 200 did. With a Beta(9, 1) prior under H1 and 50% prior "
       "probability on each hypothesis, how likely is H1 afterwards?",
       "bayes_factor_point_null_binomial", "posterior_h1"},
      {"We got 31 heads in 50 flips. With a Beta(1, 1) prior under the alternative, what Bayes factor do the flips "
       "give against the fair-coin null p = 0.5?",
       "bayes_factor_point_null_binomial", "bf10"},
      {"We measured 16 parts; they averaged 51.2 mm, and the sd is known to be 4 mm. The nominal mean is 50 mm, and "
       "under the alternative the mean has a normal prior with sd 3 mm. What Bayes factor do the parts give for a "
       "shift against no change?",
       "bayes_factor_normal_mean", "bf10"},
      {"We got 31 heads in 50 flips. Testing H0: p = 0.5 against H1 with a Beta(1, 1) prior, what is the Bayes "
       "factor?",
       "bayes_factor_point_null_binomial", "bf10"},
      // A probability of a hypothesis written without a value asks for that hypothesis's posterior.
      {"BF10 = 2 and a prior P(H1) = 0.3. Posterior P(H0)?", "posterior_from_bayes_factor", "posterior_h0"},
      {"BF10 = 2 and a prior P(H1) = 0.3. What is P(H1 | data)?", "posterior_from_bayes_factor", "posterior"},
      // A chance asked "now", of the thing whose prior was stated, is that thing's posterior.
      {"A Bayes factor of 4 favours the new drug working, and I gave it a 0.3 probability beforehand. What's its "
       "probability now?",
       "posterior_from_bayes_factor", "posterior"},
      {"A Bayes factor of 9 supports the alternative; before the data I put the alternative at 0.1 probability. "
       "What's the probability it holds now?",
       "posterior_from_bayes_factor", "posterior"},
      {"A Bayes factor of 4 favours H1 and I gave H1 a 0.3 probability beforehand. What's the probability of H0 now?",
       "posterior_from_bayes_factor", "posterior_h0"},
      // Of a question that names neither hypothesis, "the hypothesis" is the one tested: said false now, the other.
      {"Before the study I gave the hypothesis a 30% chance of being true. The Bayes factor came out at 4.5 in its "
       "favour. What is the probability now that the hypothesis is false?",
       "posterior_from_bayes_factor", "posterior_h0"},
      // A hypothesis said to be false asks for the other one.
      {"Prior of H1 0.4 and BF10 2. What is the posterior probability that H1 is false?", "posterior_from_bayes_factor",
       "posterior_h0"},
      // The favoured phrase may describe the null without naming it; the null value is said in everyday words.
      {"Our historic conversion rate is 20%. A new page converted 56 of 250 visitors. With a uniform prior on the rate "
       "under the alternative, what's the Bayes factor in favour of the rate still being exactly 20%?",
       "bayes_factor_point_null_binomial", "bf01"},
      // The factor's symbol says which way it is asked, whatever the favoured phrase describes.
      {"The line should average 250 ml with a known sd of 5 ml; 36 bottles averaged 251.5 ml. Under the alternative "
       "the mean gets a normal prior with sd 4 ml around 250. What's the Bayes factor in favour of the line being on "
       "target (BF01)?",
       "bayes_factor_normal_mean", "bf01"},
      // A favoured phrase set against one hypothesis describes the other.
      {"41 of 60 seeds germinated; the seller says the rate is exactly 0.8. Bayes factor in favour of the seller's "
       "figure vs an alternative with a Beta(2, 2) prior?",
       "bayes_factor_point_null_binomial", "bf01"},
      {"41 of 60 seeds germinated. Bayes factor in favour of a rate drawn from a Beta(2, 2) over the null p = 0.8?",
       "bayes_factor_point_null_binomial", "bf10"},
      // A favoured phrase that denies the null's description speaks for the alternative.
      {"Of 300 voters, 171 backed the plan. If support isn't exactly half it gets a flat Beta(1, 1) prior. On a log10 "
       "scale, how strongly does the poll favour 'not exactly half' over an even split?",
       "bayes_factor_point_null_binomial", "log10_bf10"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A test result said as what has happened ("if someone screens positive") is what the asked probability is given:
// the result written as given it is asked, or one minus it for the other case, not the probability of that test
// result. Results counted as several are no single test's.
TEST(AskAskedResult, ATestResultStatedAsGiven) {
  const Case cases[] = {
      {"Prevalence 2%, sensitivity 90%, specificity 95%. If someone screens positive, how likely is it that they "
       "have the disease?",
       "diagnostic_test_predictive_values", "ppv"},
      {"Prevalence 2%, sensitivity 90%, specificity 95%. How likely is it that a person who tests positive really "
       "has the disease?",
       "diagnostic_test_predictive_values", "ppv"},
      {"Prevalence 10%, sensitivity 0.8, specificity 0.9. What is the probability that the test comes back "
       "positive?",
       "diagnostic_test_predictive_values", "p_positive"},
      // Two results given are no single test's: "both" positive results update the prevalence twice.
      {"Prevalence 10%, sensitivity 0.8, specificity 0.9. After both tests came back positive, what is the chance "
       "of disease?",
       "sequential_test_posterior", "posterior"},
      // A word for the condition names the event of a result about the condition.
      {"Blight affects 8% of the vines. The leaf assay has sensitivity 85% and specificity 90%. One vine tested "
       "positive twice and negative once; how likely is it infected?",
       "sequential_test_posterior", "posterior"},
      // A verdict given on the thing is its test result, and the "that" of the event's clause may be left out.
      {"A screening rule flags 90% of faulty units and passes 95% of good ones; 4% of units are faulty. If a unit "
       "gets flagged, what's the chance it's really faulty?",
       "diagnostic_test_predictive_values", "ppv"},
      {"A test has sensitivity 0.9 and specificity 0.95; 2% of people have the disease. If a patient tests "
       "positive, what is the probability she has the disease?",
       "diagnostic_test_predictive_values", "ppv"},
      {"A dye is 85% sensitive and 92% specific, and 15% of teeth have caries. If the dye stains a tooth, how "
       "likely is it that the tooth has caries?",
       "diagnostic_test_predictive_values", "ppv"},
      // A certainty asked of a clause whose "that" is left out.
      {"Around 8% of sign-ups are bots. Each check catches a bot 85% of the time and clears a person 90% of the time. "
       "An account was flagged by two checks and cleared by one. How sure can we be it's a bot?",
       "sequential_test_posterior", "posterior"},
      // A probability after the test names no verdict: the condition asked is its event.
      {"A 20% pre-test chance the calf has the infection, and a positive swab carries a likelihood ratio of 6. "
       "After a positive swab, what's the chance the calf is infected?",
       "posterior_from_likelihood_ratio", "posterior"},
      // The other result, and the condition's absence or presence asked after it, whatever names the result.
      {"Prevalence 3%, sensitivity 95%, specificity 90%. When a cow tests negative, how sure can the vet be that "
       "it is disease-free?",
       "diagnostic_test_predictive_values", "npv"},
      {"Prevalence 3%, sensitivity 95%, specificity 90%. If a sample tests negative, how confident can we be that "
       "it is clean?",
       "diagnostic_test_predictive_values", "npv"},
      {"Prevalence 3%, sensitivity 95%, specificity 90%. If a sample tests negative, what is the chance it is "
       "infected after all?",
       "diagnostic_test_predictive_values", "false_omission_rate"},
      // The one who is sure ("infection control") says nothing of the condition: only the clause after "that" does.
      {"The swab picks up 94% of carriers and clears 97% of non-carriers, and 6% of admissions carry the bug. When a "
       "swab comes back negative, how sure can the infection team be that the patient isn't carrying it?",
       "diagnostic_test_predictive_values", "npv"},
      // "she's clean" after a sample that came back clean asks of the absence, no chance of a result.
      {"The doping test flags 95% of users and clears 98% of clean riders; 5% of riders are using. A rider's sample "
       "came back clean. What's the probability he's clean?",
       "diagnostic_test_predictive_values", "npv"},
      {"Prevalence 3%, sensitivity 95%, specificity 90%. If a patient tests positive, how likely is he to be "
       "well?",
       "diagnostic_test_predictive_values", "false_discovery_rate"},
      // A word the story tells a group by, turned round by a prefix, is the group without the condition.
      {"About 4% of our drivers vape. The swab reads positive for 90% of vapers and 5% of non-vapers. If a driver's "
       "swab reads positive, how likely is it that she is a non-vaper?",
       "diagnostic_test_predictive_values", "false_discovery_rate"},
      {"About 4% of our drivers vape. The swab reads positive for 90% of vapers and 5% of non-vapers. If a driver's "
       "swab reads negative, what's the chance she is a nonvaper?",
       "diagnostic_test_predictive_values", "npv"},
      // A result reported as coming back, before the question.
      {"About 8% of cats here have FIV. The test's sensitivity is 94% and its specificity 97%. My cat's test came back "
       "negative; how sure can I be she doesn't have it?",
       "diagnostic_test_predictive_values", "npv"},
      // A negation in the asked words, its apostrophe left out or not, is the absence the result is of.
      {"flu swab, sens 0.75 spec 0.97, prevalence on the ward is about 0.2. if a patient tests negative how sure are "
       "we they really dont have flu",
       "diagnostic_test_predictive_values", "npv"},
      {"flu swab, sens 0.75 spec 0.97, prevalence on the ward is about 0.2. if a patient tests negative how sure are "
       "we they really don't have flu",
       "diagnostic_test_predictive_values", "npv"},
      // The other side of the bound the condition is told by ("exceed the threshold" … "below the threshold").
      {"A quick moisture meter has 90% sensitivity and 85% specificity, and about 20% of grain lots exceed the storage "
       "threshold. If the meter reads negative, how sure can we be that the lot really is below the threshold?",
       "diagnostic_test_predictive_values", "npv"},
      // "no" before the condition, named right before the word of its rate, says its absence.
      {"Among our walk-in patients, TB prevalence is about 4%. The skin test is 90% sensitive and 80% specific. If it "
       "comes back negative, what's the chance there's no TB?",
       "diagnostic_test_predictive_values", "npv"},
      // A verdict given a share ("correctly clears 80% of those who don't") tells a rate, no result given, though a
      // clause of what has happened opens before it.
      {"Our posture app catches 88% of workers who truly slouch and correctly clears 80% of those who don't. About "
       "30% of workers slouch. If someone screens positive, what's the chance they really have bad posture?",
       "diagnostic_test_predictive_values", "ppv"},
      // A verdict the test says of a thing in a clause of what has happened is the result given.
      {"A leak sniffer picks up 90% of leaking valves and clears 95% of tight ones; about 4% of our valves actually "
       "leak. When the sniffer says a valve is clean, how sure can we be that it really is tight?",
       "diagnostic_test_predictive_values", "npv"},
      {"A leak sniffer picks up 90% of leaking valves and clears 95% of tight ones; about 4% of our valves actually "
       "leak. When the sniffer says a valve is clean, how sure can we be that it really is?",
       "", "", "p_positive"},
      // A denied cause after a positive verdict asks for the other group's chance, never the verdict's own.
      {"About 20% of night shifts have a staffing gap. When there's a gap, the late-delivery alarm fires 75% of the "
       "time; when there isn't, it still fires 12% of the time. The alarm fired tonight, so what are the chances the "
       "gap was NOT the cause?",
       "bayes_theorem", "p_not_a_given_b"},
      // A verdict told of the asker's own thing before the question has happened to it; the thing a verdict's
      // share is of ("flags 85% of rotten beams") is the condition.
      {"Our moisture meter flags 85% of rotten beams and clears 90% of sound ones; about 10% of beams are rotten. "
       "My beam flagged. Honestly, how likely is it that it's rotten?",
       "diagnostic_test_predictive_values", "ppv"},
      {"Our moisture meter flags 85% of rotten beams and clears 90% of sound ones; about 10% of beams are rotten. "
       "Ours cleared. What's the chance it's rotten after all?",
       "diagnostic_test_predictive_values", "false_omission_rate"},
      // The chance given the evidence of Bayes' theorem, when the evidence is one verdict and the other is given.
      {"Droughts start in roughly 15% of years. My soil-moisture signal flashes in 80% of the years a drought comes "
       "and stays quiet in 90% of the years without one. If it's quiet this year, how confident can I be there's "
       "no drought?",
       "", ""},
      // A possessive and its noun in the clause of the result given name one thing.
      {"A swab test has sensitivity 90% and specificity 95%. About 5% of hives have mites. If a hive's swab comes "
       "back positive, how likely is it that the hive has mites?",
       "diagnostic_test_predictive_values", "ppv"},
      // A positive verdict denied is the negative result; the thing a base rate is of is the condition; "sens" is the
      // sensitivity.
      {"Leak detector: sens 0.9, specificity 0.96, the base rate of real leaks is 4%. If it does not beep, what's the chance "
       "there's still a leak?",
       "diagnostic_test_predictive_values", "false_omission_rate"},
      {"Our fraud screen has sensitivity 0.88 and specificity 0.97, and the base rate of fraud is 1%. If the screen "
       "doesn't flag an order, how likely is the order to be legit?",
       "diagnostic_test_predictive_values", "npv"},
      // A verdict said of the things a stated value is about ("among alerts") gives no result to a question that
      // names its result.
      {"transient classifer: sensitivty 0.85, specifity 0.9, prevalance of real transients among alerts 0.1. whats "
       "the NPV",
       "diagnostic_test_predictive_values", "npv"},
      // "it really is one" asks of the condition, which no result of a test alone is; "calls" is no verdict.
      {"Our quasar classifier has 95% sensitivity and 98% specificity, and quasars make up about 2% of the point "
       "sources. If it calls something a quasar, what's the probability it really is one?",
       "", ""},
      // After a negative result, a question that says neither the condition nor its absence is not answered.
      {"Prevalence 3%, sensitivity 95%, specificity 90%. If a patient tests negative, what is the chance of "
       "flu?",
       "", ""},
  };
  for (const Case& c : cases) expect_read(c);
}

// A probability call that is not one a result writes, or one that two results write, names no result: the
// reading is not answered with a guess.
TEST(AskAskedResult, ConditionalProbabilitySaidInWords) {
  const Case cases[] = {
      // The event and the condition named by their letters, the event said true, false or negated.
      {"With P(A) = 0.2, P(B|A) = 0.7 and P(B|not A) = 0.1, how likely is A given B?", "bayes_theorem", "p_a_given_b"},
      {"P(A) = 0.2, P(B|A) = 0.7, P(B|not A) = 0.1. Probability that A holds given B?", "bayes_theorem",
       "p_a_given_b"},
      {"Prior 0.05, P(B|A) = 0.9 and P(B|not A) = 0.3: how probable is it that A is false once B is observed?",
       "bayes_theorem", "p_not_a_given_b"},
      {"P(A) = 0.2, P(B|A) = 0.7, P(B|not A) = 0.1. What is the chance that A is not true if B occurs?",
       "bayes_theorem", "p_not_a_given_b"},
      {"P(A) = 0.2, P(B|A) = 0.7, P(B|not A) = 0.1. Probability of not A given B?", "bayes_theorem",
       "p_not_a_given_b"},
      // A probability the capability gives no result for, or a negation of the condition, is not answered.
      {"P(A) = 0.2, P(B|A) = 0.7, P(B|not A) = 0.1. Probability of B given A?", "", ""},
      {"P(A) = 0.2, P(B|A) = 0.7, P(B|not A) = 0.1. Probability that A holds given not B?", "", ""},
      {"P(A) = 0.2, P(B|A) = 0.7, P(B|not A) = 0.1. Probability of A given B is not observed?", "", ""},
      {"P(A) = 0.2, P(B|A) = 0.7, P(B|not A) = 0.1. What is the probability of A given C?", "", ""},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskAskedResult, TheShareOfOneTestResultThatIsTrueOrFalse) {
  const Case cases[] = {
      {"A test has 90% sensitivity and 95% specificity and 2% prevalence. What fraction of positives are false "
       "positives?",
       "diagnostic_test_predictive_values", "false_discovery_rate"},
      {"What fraction of positive scans are false positives when the prevalence is 0.01, the sensitivity 0.85 and "
       "the specificity 0.92?",
       "diagnostic_test_predictive_values", "false_discovery_rate"},
      {"Newborn screening: prevalence 0.2%, sensitivity 99%, specificity 99.5%. What percentage of positive "
       "screens are false positives?",
       "diagnostic_test_predictive_values", "false_discovery_rate"},
      {"Prevalence 1%, sensitivity 0.95, specificity 0.9: what share of the negatives are false?",
       "diagnostic_test_predictive_values", "false_omission_rate"},
      {"Prevalence 1%, sensitivity 0.95, specificity 0.9: how many of the negatives are false negatives?",
       "diagnostic_test_predictive_values", "false_omission_rate"},
      // The test's verdicts name the results, and the state said after "actually" or "really" tells whether the
      // share is of true or of false ones.
      {"Our fraud model catches 80% of fraudulent claims and clears 96% of legitimate ones; 3% of claims are "
       "fraudulent. What share of the flagged claims are actually fraud?",
       "diagnostic_test_predictive_values", "ppv"},
      // The results told by a clause after the group ("people who screen positive"), the condition negated.
      {"About 2% of donors carry the virus. The assay has 98% sensitivity and 96% specificity. What fraction of "
       "donors who test positive are actually not infected?",
       "diagnostic_test_predictive_values", "false_discovery_rate"},
      {"Our fraud model catches 80% of fraudulent claims and clears 96% of legitimate ones; 3% of claims are "
       "fraudulent. What share of the cleared claims are really legitimate?",
       "diagnostic_test_predictive_values", "npv"},
      {"Our fraud model catches 80% of fraudulent claims and clears 96% of legitimate ones; 3% of claims are "
       "fraudulent. What fraction of the cleared claims are actually fraudulent?",
       "diagnostic_test_predictive_values", "false_omission_rate"},
      {"Our fraud model catches 80% of fraudulent claims and clears 96% of legitimate ones; 3% of claims are "
       "fraudulent. What share of the flagged claims are actually from new customers?",
       "", ""},
      // The verdict the asked phrase is of says which result it is, though a chance of a plain event reads the
      // same values; the other verdict's share is none of those chances.
      {"A credit-risk screen catches 85% of future defaulters and passes 92% of good borrowers. If 4% of "
       "applicants default, what share of flagged applicants will actually default?",
       "diagnostic_test_predictive_values", "ppv"},
      {"A credit-risk screen catches 85% of future defaulters and passes 92% of good borrowers. If 4% of "
       "applicants default, what share of passed applicants are good borrowers?",
       "diagnostic_test_predictive_values", "npv"},
      {"A credit-risk screen catches 85% of future defaulters and passes 92% of good borrowers. If 4% of "
       "applicants default, what share of the applicants it passes will default?",
       "", "", "p_a_given_b"},
      // False results of the other kind are no part of the positives, and a false positive rate is no share of
      // them.
      {"Prevalence 1%, sensitivity 0.95, specificity 0.9: what fraction of positives are false negatives?", "", ""},
      {"Prevalence 1%, sensitivity 0.95, specificity 0.9: what is the false positive rate?", "", ""},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskAskedResult, WhichItemIsMostLikely) {
  const Case cases[] = {
      // The items go by any name; the most probable one is asked, not its probability.
      {"Four suppliers have prior probabilities 0.4, 0.3, 0.2 and 0.1, and the defect has likelihoods 0.05, 0.1, "
       "0.2 and 0.5 under them. Which supplier is most likely responsible?",
       "discrete_bayes_posterior", "map_hypothesis"},
      {"Three urns have prior probabilities 0.5, 0.3 and 0.2 and the drawn ball has likelihood 0.1, 0.4 and 0.7 "
       "under them. Which of the urns is the most probable source?",
       "discrete_bayes_posterior", "map_hypothesis"},
      {"Log evidences -310.5, -308.2 and -309.0: which candidate is most likely?", "posterior_model_probabilities",
       "best_model"},
      // The list of every model's probability, named by the prior's words, is not the one model asked.
      {"Three fits have log evidences -88.1, -86.4 and -87.0, with prior model probabilities of 0.5, 0.25 and 0.25. "
       "Which model comes out most probable?",
       "posterior_model_probabilities", "best_model"},
      // The other end, or a comparison of two, is no such result.
      {"Which supplier is least likely responsible, with priors [0.5, 0.3, 0.2] and likelihoods [0.1, 0.4, 0.7]?",
       "", ""},
      {"Which supplier is more likely responsible, with priors [0.5, 0.5] and likelihoods [0.1, 0.4]?", "", ""},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskAskedResult, TheEventsClauseWithoutItsThat) {
  const Case cases[] = {
      {"Posterior Beta(30, 12). What's the probability the true rate is above 0.6?",
       "beta_posterior_tail_probability", "prob_above"},
      {"My posterior for the open rate is Beta(8, 2). What's the chance the open rate is below 70%?",
       "beta_posterior_tail_probability", "prob_below"},
      // An acronym no capability knows, used as a noun, names what the values are of.
      {"Our posterior for the churn rate is Beta(12, 88). What's the probability that the MRR churn is above 15%?",
       "beta_posterior_tail_probability", "prob_above"},
      // However many words name the quantity, the clause's side of the threshold says which chance is asked.
      {"The league's model gives the away side's scoring rate Beta(12, 8). What's the probability their true home "
       "win rate is above 50%?",
       "beta_posterior_tail_probability", "prob_above"},
      {"Posterior Beta(9, 21) for the defect share. Chance the real weekly defect share will be under 0.4?",
       "beta_posterior_tail_probability", "prob_below"},
      // A truth said of neither hypothesis by name leaves open which one is asked.
      {"Bayes factor 6 in favour of the new drug model, prior 0.3 on it. What's the chance that the old model is "
       "right after all?",
       "", ""},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskAskedResult, ADivergenceOfTwoWrittenDistributions) {
  const Case cases[] = {
      // The distributions written inside the call are numbered in the order written, as their parameters are.
      {"KL(N(0, 1) || N(1, 2²)) = ?", "kl_divergence_normal", "kl_1_to_2"},
      {"KL(N(3, 1) || N(0, 2)) in nats?", "kl_divergence_normal", "kl_1_to_2"},
      // "D_KL" is KL written with its letter; "both directions" asks for both results, the first answered.
      {"D_KL(N(2, 1) ‖ N(0, 1.5²)) = ?", "kl_divergence_normal", "kl_1_to_2"},
      // Distributions told first and written again inside the call, without blanks, are the same two.
      {"Prior p ~ Beta(2, 5), posterior p ~ Beta(3, 3). KL(Beta(2,5) || Beta(3,3)) in nats?", "kl_divergence_beta",
       "kl"},
      // Words saying which written distribution is the prior ask for nothing else.
      {"How much did the posterior shift away from the prior? KL(Beta(9, 31) || Beta(3, 7)) in nats.",
       "kl_divergence_beta", "kl"},
      {"kl divergence normals, mean 1 sd 1 vs mean 3 sd 2, both directions", "kl_divergence_normal", "kl_1_to_2"},
      // Numbered distributions named in words inside the call.
      {"Model 1 is normal with mean 0 and sd 1, model 2 normal with mean 2 and sd 1.5. KL(model 2 || model 1)?",
       "kl_divergence_normal", "kl_2_to_1"},
      // A possessive pronoun in the call names what its owner's word names in the story.
      {"My forecast for the delay is normal with mean 12 and sd 3; the supplier's is normal with mean 9 and sd 4. "
       "KL(mine || supplier)?",
       "kl_divergence_normal", "kl_1_to_2"},
      {"Our forecast for the delay is normal with mean 12 and sd 3; the supplier's is normal with mean 9 and sd 4. "
       "KL(supplier || ours)?",
       "kl_divergence_normal", "kl_2_to_1"},
      // One side named where one of two distributions is told makes the other side the other one.
      {"The regulator uses N(0.03, 0.025²) and our assumption is N(0.05, 0.02²). KL(ours || theirs)?",
       "kl_divergence_normal", "kl_2_to_1"},
      // Arguments of several words go by the word that tells them apart; a possessive by its owner's word.
      {"Last season the lap time was normal with mean 92 and sd 3; this season it's mean 90 with sd 2. KL(this "
       "season ‖ last season)?",
       "kl_divergence_normal", "kl_2_to_1"},
      {"My estimate of the delay is normal with mean 12 and sd 3; the carrier's is normal with mean 9 and sd 4. "
       "KL(carrier's || mine)?",
       "kl_divergence_normal", "kl_2_to_1"},
      // Names the story never gives its distributions leave their order unread.
      {"Last season the lap time was normal with mean 92 and sd 3; this season it's mean 90 with sd 2. KL(new ‖ "
       "old)?",
       "", ""},
      // A quantity written as a call names its result as its words would, not the main one.
      {"θ ~ Dir(1, 1, 1), counts n = (4, 6, 10). Posterior Var(θ_i) for each i?", "dirichlet_multinomial_posterior",
       "posterior_variances"},
  };
  for (const Case& c : cases) expect_read(c);
}

// Groups that go by names of their own are numbered in the order the story tells each with its values; a word
// with a contrast ("new" against "old") names a group, not data still to come.
TEST(AskAskedResult, GroupsWithNamesOfTheirOwnInTheOrderTold) {
  const Case cases[] = {
      // Groups named by one noun and two numbers ("Line 3", "Line 8") are the first and the second told.
      {"Line 3 had 14 stoppages over 600 hours and Line 8 had 9 over 580 hours. Gamma(1, 1) priors on each line's "
       "hourly rate. What's the probability Line 8's rate is really higher than Line 3's?",
       "probability_rate_greater_gamma", "prob_2_greater"},
      {"On Bay 2, 45 of 300 patients fell; on Bay 9, 30 of 310 did. Flat Beta(1, 1) priors on both. How likely is it "
       "that Bay 2 has the higher fall rate?",
       "ab_test_probability_beta", "prob_a_greater"},
      {"Our posterior on the North region's claim rate is Gamma(shape 42, rate 30) and on the South region's is "
       "Gamma(shape 35, rate 30). What's the probability that North's true rate is higher than South's?",
       "probability_rate_greater_gamma", "prob_1_greater"},
      {"Our posterior on the North region's claim rate is Gamma(shape 42, rate 30) and on the South region's is "
       "Gamma(shape 35, rate 30). What's the probability that South's true rate is higher than North's?",
       "probability_rate_greater_gamma", "prob_2_greater"},
      {"posterior for treatment grp is beta(12,8) and control is beta(9,11). prob that treatment rate > control "
       "rate?",
       "ab_test_probability_beta", "prob_a_greater"},
      {"Our checkout test: the old page converted 310 of 5,000 visitors, the new one 352 of 5,000. Starting from "
       "flat priors, how likely is it that the new page is better?",
       "ab_test_probability_beta", "prob_b_greater"},
      // Named by the word before the noun both names share, each told with its values: the place of that word,
      // whatever other values the story tells ("within 14 days").
      {"We trialled two greeting emails with new members. The short-form email got 58 of 300 members to book within "
       "14 days, while the long-form email got 44 of 310. With flat Beta(1, 1) priors, how likely is it that the "
       "long-form email really has the better booking rate?",
       "ab_test_probability_beta", "prob_b_greater"},
      // One letter given distributions under two subscripts of its own, compared by a sign: the groups in the order
      // written, lettered as the capability's groups are.
      {"Defects per 100 boards: θ_east ~ Gamma(14, 100), θ_west ~ Gamma(21, 100). P(θ_west > θ_east)?",
       "probability_rate_greater_gamma", "prob_2_greater"},
      {"Booster uptake: phone-call arm u_C ~ Beta(52, 48), postcard arm u_P ~ Beta(40, 60). P(u_P > u_C) = ?",
       "ab_test_probability_beta", "prob_b_greater"},
      {"Open-rate posteriors for two subject lines: p_plain ~ Beta(120, 880), p_emoji ~ Beta(141, 859). P(p_emoji > "
       "p_plain)?",
       "ab_test_probability_beta", "prob_b_greater"},
      {"Booster uptake: phone-call arm u_call ~ Beta(52, 48), postcard arm u_card ~ Beta(40, 60). P(u_call > u_card) "
       "= ?",
       "ab_test_probability_beta", "prob_a_greater"},
      // The group ahead named by its ordinal, the result's group by its letter.
      {"We tried two banner designs with a Beta(1,1) prior on each. The first got 40 clicks from 1,000 views and the "
       "second got 55 clicks from 1,000 views. What's the chance the second one has the higher click rate?",
       "ab_test_probability_beta", "prob_b_greater"},
      // One group named before a comparison with nothing named after it is compared with the other; a word before a
      // result's noun ("accident rate") is what is compared.
      {"Our two stalls: the Harbour stall's sell-out rate is Beta(30, 20) and the Market stall's is Beta(26, 24). How "
       "likely is it that Market really is the better stall?",
       "ab_test_probability_beta", "prob_b_greater"},
      {"Falls per month on two wards: the posterior for the Oak ward is Gamma with shape 14 and rate 10, and for the "
       "Elm ward Gamma with shape 9 and rate 10. What's the probability Oak really has the higher fall rate?",
       "probability_rate_greater_gamma", "prob_1_greater"},
      // Lettered groups against numbered results, in the order told; "P(" is a call, no group.
      {"λ_A | data ~ Gamma(31, 10), λ_B | data ~ Gamma(22, 10) (shape, rate). P(λ_B > λ_A)?",
       "probability_rate_greater_gamma", "prob_2_greater"},
      // The noun that heads both groups' names ("route") names neither; the word before it does, possessive or not.
      {"Refund rate for the express route has posterior Beta(20, 180) and for the economy route Beta(31, 169). "
       "What's the chance the economy route's true rate is higher than express's?",
       "ab_test_probability_beta", "prob_b_greater"},
      // A name first said in a heading, before either group's values, is told where its values follow.
      {"click rate blue button vs red button. blue button posterior beta(40,360), red button beta(52,348). chance "
       "the blue button is better than the red one?",
       "ab_test_probability_beta", "prob_a_greater"},
      // A name linked to the values just before it ("… for the oak ward") is told with them, as the first group.
      {"Falls per month on two wards: my posteriors are gamma with shape 14 and rate 10 for the oak ward, and shape 9 "
       "and rate 10 for the elm ward. How sure can we be that the oak ward really has the higher fall rate?",
       "probability_rate_greater_gamma", "prob_1_greater"},
      // Groups named after their values; "than the … rate" says with what the group is compared.
      {"Posterior incident rates: Gamma(shape 9, rate 400) in the day shift and Gamma(shape 17, rate 400) in the "
       "night shift. Probability that the night rate is higher than the day rate?",
       "probability_rate_greater_gamma", "prob_2_greater"},
      // A name of two words is the group told with both.
      {"Potholes per km: the posterior for Kings Road is Gamma(shape 30, rate 12) and for Queens Road Gamma(shape "
       "24, rate 12). What's the probability Queens Road really has the higher pothole rate?",
       "probability_rate_greater_gamma", "prob_2_greater"},
      // A small word before the head noun both names share names its group ("this season", "last season").
      {"My serve-win posterior for this season is Beta(52, 18) and last season's is Beta(44, 26). What's the "
       "probability this season's true rate is higher than last season's?",
       "ab_test_probability_beta", "prob_a_greater"},
      {"My serve-win posterior for this season is Beta(52, 18) and last season's is Beta(44, 26). What's the "
       "probability last season's true rate is higher than this season's?",
       "ab_test_probability_beta", "prob_b_greater"},
      // The group between the comparison and its "than" is the one ahead.
      {"Germination posterior on the shaded beds is Beta(31, 9) and on the sunny beds Beta(22, 18). What's the "
       "probability that germination is higher on the sunny beds than on the shaded ones?",
       "ab_test_probability_beta", "prob_b_greater"},
      // A number joined to a word ("3pt") in a heading is no group's value.
      {"tracking 3pt makes in our league. priya is beta(30, 50) and tom is beta(41, 44). whats the chance priya is "
       "the better shooter?",
       "ab_test_probability_beta", "prob_a_greater"},
      // A group said by a part of its hyphenated name ("Site-North" names North).
      {"Site-North's posterior on weekly spills is Gamma(shape 8, rate 5) and Site-South's is Gamma(shape 13, rate 6). "
       "How likely is it that South really has the higher spill rate?",
       "probability_rate_greater_gamma", "prob_2_greater"},
      {"Posterior for the treated-plot rate is Gamma(shape 40, rate 10) and for the control-plot rate Gamma(shape 28, "
       "rate 10). What's the probability the treated rate is higher than control?",
       "probability_rate_greater_gamma", "prob_1_greater"},
      // The story's own name for what is compared ("relapse rate") between the group and the comparison.
      {"Our posterior for the relapse rate in the short-course arm is Beta(21, 179) and in the long-course arm "
       "Beta(12, 188). What's the chance that the long-course arm's relapse rate is actually the lower one?",
       "ab_test_probability_beta", "prob_a_greater"},
      // Groups named by a noun and a number, compared with "more often than".
      {"Press 1's jam rate posterior is Gamma(shape 12, rate 300) and press 2's is Gamma(shape 7, rate 280). "
       "Probability that press 2 jams more often than press 1?",
       "probability_rate_greater_gamma", "prob_2_greater"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A word the story says of one lettered group only, before its letter or after it up to its values, stands for
// that group in the asked sentence.
TEST(AskAskedResult, WordsSaidOfALetteredGroupStandForIt) {
  const Case cases[] = {
      {"Control (A) had 1,034 sign-ups, of whom 143 activated. The tutorial variant (B) had 1,019 sign-ups and 171 "
       "activated. Flat priors on both. How likely is it that the tutorial activates people better than control?",
       "ab_test_probability_beta", "prob_b_greater"},
      {"Control (A) had 1,034 sign-ups, of whom 143 activated. The tutorial variant (B) had 1,019 sign-ups and 171 "
       "activated. Flat priors on both. How likely is it that control activates people better than the tutorial?",
       "ab_test_probability_beta", "prob_a_greater"},
      // An aside that holds the group's letter names the group of the values after it.
      {"The old green one, call it A, got 37 orders from 410 visits. The new orange one, B, got 52 orders out of "
       "398 visits. Beta(2, 20) priors on both. How likely is it that the orange button is better?",
       "ab_test_probability_beta", "prob_b_greater"},
      // "button" is said of A only, "orange" of B: a name made of both groups' words names neither.
      {"The old green button, call it A, got 37 orders from 410 visits. The new orange one, B, got 52 orders out of "
       "398 visits. Beta(2, 20) priors on both. How likely is it that the orange button is better?",
       "ab_test_probability_beta", "", "prob_a_greater"},
      {"Group A used flashcards, and 17 of 25 passed. Group B worked through past papers, and 21 of 26 passed. Flat "
       "priors. How likely is it that the flashcard group has the higher pass rate?",
       "ab_test_probability_beta", "prob_a_greater"},
      // Words that head both groups' values (before a colon, or said of one group where the other has no words of
      // its own) are what is compared, not a group.
      {"Defect rates per 1000 units: line A has posterior Gamma(shape 30, rate 20) and line B has Gamma(shape 41, "
       "rate 22). What's the probability B's defect rate is higher than A's?",
       "probability_rate_greater_gamma", "prob_2_greater"},
      {"The defect rate of line A has posterior Gamma(30, 20) and line B has Gamma(41, 22). What's the probability "
       "that B's defect rate is higher than A's?",
       "probability_rate_greater_gamma", "prob_2_greater"},
      // A capital before a full stop and a word in small letters is a name's initial ("E. coli"), no third group.
      {"E. coli counts per litre at two beaches: beach A has posterior Gamma(30, 20) and beach B has Gamma(41, 22). "
       "What's the probability that B's rate is higher than A's?",
       "probability_rate_greater_gamma", "prob_2_greater"},
      // "more … than" and a group's letter put the group before it first; "more than 3" compares no groups.
      {"Line A has posterior Gamma(30, 20) and line B has Gamma(41, 22). How likely is it that B fails more often "
       "than A?",
       "probability_rate_greater_gamma", "prob_2_greater"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A sentence after the question that looks at the answer beside another result asks for nothing more.
TEST(AskAskedResult, ARemarkAfterTheQuestionAsksNothing) {
  const Case cases[] = {
      {"What is the MAP estimate of the defect rate with a Beta(2, 8) prior and 3 defects in 40 parts? I'd like to "
       "compare how far it is from the maximum likelihood estimate.",
       "map_beta_binomial", "map"},
      {"what's the posterior mode of the rate, gamma prior shape 2 rate 1, counts 4, 6, 5? curious to see how it "
       "differs from the MLE",
       "map_gamma_poisson", "map"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskAskedResult, WhichItemIsChosen) {
  const Case cases[] = {
      // The letter the items are numbered with names them.
      {"Actions a1, a2, a3; states θ1, θ2. Loss L(a,θ) = [[0, 10], [4, 4], [8, 1]], posterior p(θ|x) = [0.3, 0.7]. "
       "Which a minimizes posterior expected loss?",
       "bayes_action_minimum_expected_loss", "bayes_action"},
      // … as does the letter written ranging over them.
      {"Staffing a ∈ {lean, normal, heavy}, demand θ ∈ {low, high}; L(a, θ) = [[0, 60], [20, 25], [45, 5]], "
       "p(θ | x) = (0.6, 0.4). Which a minimises the posterior expected loss?",
       "bayes_action_minimum_expected_loss", "bayes_action"},
      // "which" and a word no result is named by, or a person choosing, asks for the chosen item.
      {"maximax, payoffs [[40, -10], [15, 12], [25, 5]], which row wins", "decision_criteria_under_uncertainty",
       "best_action"},
      {"Three projects pay [[200, -50], [80, 60], [120, 10]] in a boom and a slump. With the maximin rule, which "
       "project do we fund?",
       "decision_criteria_under_uncertainty", "best_action"},
      {"Payoffs [[30, 5], [12, 14]] over two states. By the minimax regret rule, which should we choose?",
       "decision_criteria_under_uncertainty", "best_action"},
      // The items may be named by two nouns.
      {"Order sizes small, medium and large pay [[20, 20, 20], [5, 35, 35], [-10, 25, 60]] under low, medium and "
       "high demand. Which order size does the minimax regret rule pick?",
       "decision_criteria_under_uncertainty", "best_action"},
      // "which" and a verb of having ask which item has the value named after the verb.
      {"Payoffs [[-5, 10, 30], [2, 8, 15], [6, 6, 6]] with probabilities 0.2, 0.5 and 0.3. Which has the highest "
       "expected value?",
       "expected_value_decision", "best_action"},
      {"Payoffs [[-5, 10, 30], [2, 8, 15], [6, 6, 6]] with probabilities 0.2, 0.5 and 0.3. Which gives the best "
       "expected payoff?",
       "expected_value_decision", "best_action"},
      // "which of" the items told asks for one of them, whatever they are called; a cost is a loss.
      {"We can reroute, wait or cancel. Costs if the storm hits: 10, 50 and 30; if it misses: 10, 0 and 30. The storm "
       "has a 40% chance. Which of the three keeps our expected cost lowest?",
       "bayes_action_minimum_expected_loss", "bayes_action"},
      // A value asked "of" or "for" the chosen item is the one said of the choice, not every item's.
      {"Loss table [[0, 6], [4, 4]], posterior 0.3, 0.7. What is the expected loss of the Bayes action?",
       "bayes_action_minimum_expected_loss", "bayes_risk"},
      {"hurwicz, optimism 0.4. payoffs A: 30 / 5 / -10, B: 20 / 12 / 4. score of the pick?",
       "decision_criteria_under_uncertainty", "criterion_value"},
      {"maximax, options [25, 5, -4], [12, 10, 6], [30, 0, -10] -> score of the winner",
       "decision_criteria_under_uncertainty", "criterion_value"},
      {"Payoffs under a dry, normal or wet year: barley 50, 40, 20; wheat 70, 45, 5. Using minimax regret, how big is "
       "the worst regret for the best choice?",
       "decision_criteria_under_uncertainty", "criterion_value"},
      // A relative "which" after the values asks nothing.
      {"Laplace criterion for payoffs [[30, 5], [12, 14]], which are profits: what is the criterion value?",
       "decision_criteria_under_uncertainty", "criterion_value"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A sign in the asked part that asks for no operation: beside a value or a count, a bar read as "given", a plus
// between two results. A sign inside a written term still asks for its operation.
TEST(AskAskedResult, SignsThatAskForNoOperation) {
  const Case cases[] = {
      {"Beta(3, 9) prior + 4/25 successes -> posterior sd?", "beta_binomial_posterior", "posterior_sd"},
      // A dash before a phrase of words opens a clause; it subtracts nothing.
      {"Beta(1, 1) prior, 12 of 40 seedlings survived the frost. How low could the survival rate be - lower end of the "
       "95% credible interval?",
       "beta_binomial_credible_interval", "lower"},
      {"laplace approximation of beta(8,5): mode + 90% interval", "laplace_approximation_beta", "mode"},
      {"λ ~ Gamma(2, 1), waiting times t = (0.5, 1.2, 0.7). Mean of λ | t?", "gamma_exponential_posterior",
       "posterior_mean"},
      {"coverage factor for 95% w/ components 0.4 (dof 5) and 0.3 (dof 12)", "welch_satterthwaite_expanded_uncertainty",
       "coverage_factor"},
      // The exponent and the coefficient belong to the terms the plus adds up.
      {"exact sd of x^3 + 2x, x ~ normal mean 1 sd 0.2", "polynomial_of_normal_moments", "sd"},
      // A slash between an action and the other one, or a rate's words; an uncertainty over its own quantity.
      {"payoffs [[50, -100], [20, 20]], state probabilities 0.7 and 0.3. What is the EVPI of the launch/hold "
       "decision?",
       "expected_value_of_perfect_information", "evpi"},
      {"z = w^2, w = 3.0, u(w) = 0.05. u(z)/z = ?", "uncertainty_power", "relative_uncertainty"},
      // A slash inside a unit written after a number.
      {"Prior mean 5.0 mmol/L with sd 0.3; 10 runs averaged 5.12 mmol/L with a known sd of 0.15 mmol/L. What is the "
       "probability that the next run reads above 5.4 mmol/L?",
       "normal_posterior_predictive", "prob_above"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A result named by a short name it owns, by a call of one word, or by one of its everyday names with the
// question's own words between; a chance word that a result only uses in passing names nothing.
TEST(AskAskedResult, ShortNamesCallsAndNamesWithWordsBetween) {
  const Case cases[] = {
      // "SE" is the standard error's own name, though "stratified estimate" has the same initials.
      {"stratified SE, weights .4 .6, means 20 30, sds 4 5, n 30 50", "stratified_sampling_estimate",
       "standard_error"},
      {"y = A x with A = [[1, 1], [0, 2]] and Cov(x) = [[0.5, 0], [0, 0.2]]. Cov(y)?", "covariance_propagation_linear",
       "output_covariance"},
      // "overall rate" with "defect" between.
      {"Two machines make 60% and 40% of the bolts, with defect rates of 2% and 5%. What is the overall defect rate?",
       "total_probability", "p_b"},
      // "expected success probability" names the posterior mean; "the probability that …" does not ask for it.
      {"With a Beta(3, 30) posterior for the defect rate, what's the probability that the next 10 units have at most "
       "1 defective?",
       "", "", "posterior_mean"},
      // The word before the asked noun is the thing the story counted, in any form of its stem.
      {"0 of 30 pumps failed in the trial. With the Jeffreys prior, what's the upper limit of a 95% interval for the "
       "failure rate?",
       "jeffreys_interval", "upper"},
      {"In testing, 0 of 24 users hit the bug. What's the upper end of a 90% Jeffreys interval for the bug rate?",
       "jeffreys_interval", "upper"},
      // "post" is the posterior written short; "model B" names a group, "we test" says a verb.
      {"12 successes in 30 tries. H0 p=0.3 vs H1 p=0.5, both point hypotheses, equal prior odds. post prob of H1?",
       "bayes_factor_binomial_simple", "posterior_h1"},
      // What is "updated" is the posterior: its average is the posterior mean, not the most probable value.
      {"Weekly ticket counts at our help desk were 6, 9, 4 and 7. With a Gamma(2, 1) prior on the weekly rate, "
       "what's the updated average rate?",
       "gamma_poisson_posterior", "posterior_mean"},
      {"The last three gaps between outages were 40, 65 and 52 hours, and my gamma prior on the hourly outage rate has "
       "shape 3 and rate 100. What is the updated mean rate?",
       "gamma_exponential_posterior", "posterior_mean"},
      {"Model A got 20 clicks out of 400 impressions and model B got 31 clicks out of 410. Starting both from a "
       "uniform Beta(1,1) prior, what's the probability that model B has the higher click rate?",
       "ab_test_probability_beta", "prob_b_greater"},
      {"Prior for the mean lifetime: normal with mean 30 h and SD 3 h. Units vary with a known SD of 5 h. Twelve "
       "units averaged 33 h. What's the probability that the next unit we test lasts more than 40 hours?",
       "normal_posterior_predictive", "prob_above"},
      // A word only a result's everyday names say ("logit") brings the capability that gives the result, though
      // the search does not index it.
      {"What is the logit of p = 0.35?", "probability_to_odds", "log_odds"},
      // "mc" is Monte Carlo written short.
      {"mc integral over [0, 2], uniform samples, f vals 0.5 1.5 1.0 2.0", "monte_carlo_integration", "estimate"},
      // A result's own symbol written with "= ?" asks for it, whatever the question's other words name.
      {"beta prior with mean 0.3 and sd 0.1, beta = ?", "beta_prior_from_mean_sd", "beta"},
      // … written with its digits as a subscript, or with the Greek letter of the parameter it is and its parts in
      // another order.
      {"Ishigami function with a = 7, b = 0.1: S_2 = ?", "sobol_indices_ishigami", "S2"},
      {"Laplace approximation to Beta(15, 35) around the mode: σ_Laplace = ?", "laplace_approximation_beta",
       "laplace_sd"},
      // A note that says the capability's name asks for what it gives; a word after its values may ask otherwise.
      {"Beta(12, 30) 95% equal-tailed credible interval", "beta_credible_interval", "lower"},
      // A word of the name that is the method chosen says the name and what is asked.
      {"maximin payoffs [[3,1],[2,2],[0,5]]", "decision_criteria_under_uncertainty", "criterion_value"},
      // How high the interval goes asks for its upper limit, how low it reaches for its lower one.
      {"9 of 64 patients developed an infection. Flat prior on the infection rate: how high does the 95% credible "
       "interval go?",
       "beta_binomial_credible_interval", "upper"},
      {"Beta(3, 9): how high does the central 90% credible interval go?", "beta_credible_interval", "upper"},
      {"23 of my 30 students passed. With a Beta(8, 3) prior, what's the bottom end of a 90% range for the pass "
       "rate?",
       "beta_binomial_credible_interval", "lower"},
      {"She hit 17 of her 20 arrows. I'd like a 99% Jeffreys interval for her hit rate: what's the lowest value in "
       "that range?",
       "jeffreys_interval", "lower"},
      // "The odds that" something holds, of a capability that gives chances and no odds, is its chance.
      {"Flow A had 400 visitors and 48 bought; flow B had 390 visitors and 37 bought. Flat Beta(1,1) priors. What "
       "are the odds that A converts better than B?",
       "ab_test_probability_beta", "prob_a_greater"},
      // "Which" before a noun that opens one of a result's everyday names asks for that result.
      {"y = 3x1 - 2x2 + 0.5x3 with independent inputs whose SDs are 1, 2 and 4. Which share of the variance does each "
       "input explain?",
       "sobol_indices_linear_model", "first_order"},
      // What a likelihood ratio does to the odds names it.
      {"A test has sensitivity 0.9 and specificity 0.8. By what factor does a positive result multiply the odds of "
       "disease?",
       "likelihood_ratios", "lr_positive"},
      {"D-dimer is about 97% sensitive but only 40% specific for clots. How much does a negative result cut the odds "
       "of a clot?",
       "likelihood_ratios", "lr_negative"},
      // Stressing that the event holds names nothing else.
      {"Rapid strep test: 85% sensitivity, 95% specificity, and about 20% of the kids we swab have strep. When it "
       "comes back positive, how likely is it really strep?",
       "diagnostic_test_predictive_values", "ppv"},
      {"The sideline screen catches 85% of real concussions and clears 92% of players who are fine; about 8% of "
       "players screened have one. If the screen comes back positive, how likely is a true concussion?",
       "diagnostic_test_predictive_values", "ppv"},
      {"A new closer has converted 22 of 40 save chances. Starting from a flat Beta(1, 1) on his conversion rate, how "
       "likely is it his true rate is above 50%?",
       "beta_posterior_tail_probability", "prob_above"},
      // The posterior "distribution" is the capability's result as a whole.
      {"Prior Beta(1, 1), 14 successes of 20. Posterior distribution of p?", "beta_binomial_posterior",
       "posterior_mean"},
      // Initials of the name say its words.
      {"90% HDI Beta(14, 5)", "beta_hdi", "lower"},
      {"HDI gamma shape 9 rate 2", "gamma_hdi", "lower"},
      {"independent sum, values 10 25 7, u 0.2 0.3 0.1, total", "", "", "uncertainty"},
      // A contraction typed without its apostrophe opens the asked phrase as it would with one.
      {"hurwicz with optimism 0.4 on payoffs [[60,-20],[30,10],[15,15]] whats the value of the best action",
       "decision_criteria_under_uncertainty", "criterion_value"},
      // So does a question word mistyped.
      {"got beta(12,30) for how often the bus is late, wht's the chance its actually above 0.4?",
       "beta_posterior_tail_probability", "prob_above"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskAskedResult, ProbabilityCallThatNamesNoResultIsNotAnswered) {
  const char* questions[] = {
      // P(n | k) turns the evidence's event and condition round.
      "With 9 successes in 25 trials and a Beta(2, 2) prior, what is log p(n | k)?",
      // "the probability of B" beside three stated P(...) values: the total probability P(B) or the posterior?
      // Only "of B" tells, and no written call does.
      "If P(A) is 0.3, P(B given A) is 0.6 and P(B given not A) is 0.1, how probable is it that A is false once B "
      "is seen?",
  };
  for (const char* q : questions) {
    const Value r = ask(q);
    const bool right_or_unanswered =
        text_of(r, "outcome") != "SOLVED" || (text_of(r, "capability") == "bayes_theorem" &&
                                              text_of(r, "target") == "p_not_a_given_b");
    EXPECT_TRUE(right_or_unanswered) << q << " -> " << text_of(r, "outcome") << " " << text_of(r, "capability")
                                     << " " << text_of(r, "target");
  }
}

}  // namespace
