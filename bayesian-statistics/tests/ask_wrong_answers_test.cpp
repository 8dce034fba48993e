// Questions whose values or asked result are easy to take for another: the reader answers them with the right
// values and the right result, or does not answer them at all; it never answers them wrongly.
#include <gtest/gtest.h>

#include <string>

#include "bayes/model.hpp"
#include "qv/ask.hpp"
#include "ask_result_case.hpp"
#include "ask_support.hpp"

namespace {

using qv::json::Value;

using ask_support::ask;
using ask_support::text_of;

// A label that names another quantity than an input keeps its value off that input: the reading is left
// incomplete (or another capability reads the question), and no answer uses the value as the input.
TEST(AskWrongAnswers, ALabelNamingAnotherQuantityKeepsTheValueOffTheInput) {
  struct Case {
    const char* question;
    const char* capability;  // the capability that must not answer with the value placed
    const char* input;
    const char* wrong_value;
  };
  const Case cases[] = {
      // Variances are no standard uncertainties, in the singular or the plural, in a list or alone.
      {"uncertainty of the sum, values 1, 2, 3, variances 0.01, 0.04, 0.09", "uncertainty_sum", "uncertainties",
       "[0.01,0.04,0.09]"},
      {"Uncertainty of the sum of 4.1 and 2.2 whose variances are 0.25 and 0.16?", "uncertainty_sum", "uncertainties",
       "[0.25,0.16]"},
      // Measurements told with their unit are no degrees of freedom.
      {"Two gauge readings, 25.3 mm and 19.8 mm, with standard uncertainties 0.04 mm and 0.05 mm. What combined "
       "uncertainty should go on the report?",
       "welch_satterthwaite_expanded_uncertainty", "dof", "[25.3,19.8]"},
      // A relative uncertainty is a share of the value, not the spread in its units.
      {"y = x^3 where x = 20 with a relative uncertainty of 5%. What is the uncertainty of y?", "uncertainty_power",
       "ux", "0.05"},
      {"Uncertainty of ln(x) for x = 8 and a relative standard uncertainty of 0.01?", "uncertainty_function", "ux",
       "0.01"},
      // Payoffs are gains; a loss matrix counts the other way round, and the reverse.
      {"Payoffs [[70, -10], [30, 25]] and state probabilities 0.4 and 0.6: what is the smallest expected loss?",
       "bayes_action_minimum_expected_loss", "losses", "[[70,-10],[30,25]]"},
      {"Profits [[15, 2], [6, 9]], probabilities 0.5 and 0.5. Minimum expected loss?",
       "bayes_action_minimum_expected_loss", "losses", "[[15,2],[6,9]]"},
      {"EMV: a1 = 10, 40, -20; a2 = 25, 15, 5; probs .3 .5 .2 — expected value of each",
       "bayes_action_minimum_expected_loss", "losses", "[[10.0,40.0,-20.0],[25.0,15.0,5.0]]"},
      {"Suspected sepsis, probability 0.2 (not sepsis 0.8). Loss scores: give antibiotics now = 0 if sepsis, 3 if "
       "not; wait for the cultures = 25 if sepsis, 0 if not. Which option carries less expected harm, option 1 "
       "(treat) or option 2 (wait)?",
       "expected_value_decision", "payoffs", "[[0.0,3.0],[25.0,0.0]]"},
      // A Bayes factor for the null is none for H1.
      {"The Bayes factor in favour of H0 is 4, with equal prior odds. What's the posterior probability of H1?",
       "posterior_from_bayes_factor", "bayes_factor", "4.0"},
      {"The Bayes factor for H0 over H1 came to 4 and H1 had prior probability 0.5. What is the posterior "
       "probability of H1?",
       "posterior_from_bayes_factor", "bayes_factor", "4.0"},
      {"The Bayes factor is 2.5 in favour of the null; prior probability of H1 0.4. Posterior probability of H1?",
       "posterior_from_bayes_factor", "bayes_factor", "2.5"},
      // How sure one was of the null is no prior of the alternative.
      {"A paper reports a Bayes factor of 0.3 in favour of the alternative. Before reading it I was 70% sure the "
       "null was true. What are my posterior odds of H1 versus H0 now?",
       "posterior_from_bayes_factor", "prior", "0.7"},
      // A width said whole, or without "half", spans both sides: it is no half-width.
      {"A reading lies somewhere in a band of total width 1.2, rectangular distribution. Standard uncertainty?",
       "type_b_standard_uncertainty", "half_width", "1.2"},
      {"The tolerance interval is 0.4 wide, triangular. Type B standard uncertainty?", "type_b_standard_uncertainty",
       "half_width", "0.4"},
      {"Monte Carlo draws needed for a 95% interval of full width 0.02 with a draw sd of 3?",
       "monte_carlo_sample_size", "half_width", "0.02"},
      // A value given as a part of a mean or an estimate, or said to be relative, is no absolute width or sd.
      {"How many draws for a 95% half-width of 1% of the mean, when one draw has sd 4?", "monte_carlo_sample_size",
       "half_width", "0.01"},
      {"How many Monte Carlo draws for a relative half-width of 0.02 at 95%, draw sd 3?", "monte_carlo_sample_size",
       "half_width", "0.02"},
      {"Draws needed for a relative margin of error of 0.005 at 95% when one draw has standard deviation 1.5?",
       "monte_carlo_sample_size", "half_width", "0.005"},
      {"Draws needed for a 95% half-width of 0.05 if the sd of one draw is 10% of the estimate?",
       "monte_carlo_sample_size", "sigma", "0.1"},
      // A probability the events' naming makes a result, P(E) beside P(H|E) and P(H), is no input's value.
      {"Given P(H|E) = 0.6, P(E) = 0.1 and P(H) = 0.3, find P(E|H).", "bayes_theorem", "p_b_given_not_a", "0.3"},
      // Odds said against are the other side's; a factor for H0 over H1 is none for H1.
      {"My odds on the outsider came out at 4 against. What is the chance it wins?", "odds_to_probability", "odds",
       "4.0"},
      {"Prior 0.3 on H1 and a Bayes factor of 6 for H0 over H1. Where does that leave H1?",
       "posterior_from_bayes_factor", "bayes_factor", "6.0"},
      // The log of the odds and a ratio of two odds are no odds.
      {"Our model's log odds for rain came out at 0.8. What is the probability?", "odds_to_probability", "odds",
       "0.8"},
      {"The odds ratio is 2.5. What probability is that?", "odds_to_probability", "odds", "2.5"},
      {"H1 had a prior of 0.4, and the data favour H0 over H1 by a factor of 3. Posterior of H1?",
       "posterior_from_bayes_factor", "bayes_factor", "3.0"},
      // A prior said of the null is no prior of H1.
      {"Prior 0.25 for H0 and BF10 = 2. What is the posterior probability of H1?", "posterior_from_bayes_factor",
       "prior", "0.25"},
      // The prior of the null is no prior of H1, also written as a probability.
      {"Bayes factor 2, prior P(H0) = 0.7: what is the posterior probability?", "posterior_from_bayes_factor",
       "prior", "0.7"},
      // The name of another input right before a value wins over words farther back.
      {"Posterior probability of H1 from a Bayes factor with prior 0.2?", "posterior_from_bayes_factor",
       "bayes_factor", "0.2"},
      {"What are the posterior odds for a Bayes factor when the prior is 0.25?", "posterior_from_bayes_factor",
       "bayes_factor", "0.25"},
      // Of two hypotheses compared, a factor speaks for the first: one for H0 over H1 is no factor for H1.
      {"The Bayes factor for H0 over H1 is 4 and the prior probability of H1 is 0.5. What is the posterior "
       "probability of H1?",
       "posterior_from_bayes_factor", "bayes_factor", "4.0"},
      // Values named as the null's and the alternative's are theirs, whichever comes first.
      {"14 successes in 20 trials. Bayes factor of p = 0.5 versus p = 0.7 in favour of the null?",
       "bayes_factor_binomial_simple", "p1", "0.5"},
      // A specificity is the chance of the negative verdict among the others, no chance of the event among them.
      {"Our spam filter has sensitivity 95% and specificity 90%, and 20% of inbound mail is spam. If it flags an "
       "email, what's the chance the email really is spam?",
       "bayes_theorem", "p_b_given_not_a", "0.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    const Value r = ask(c.question);
    if (text_of(r, "capability") != c.capability) continue;
    const Value* inputs = r.find("inputs");
    const Value* placed = inputs ? inputs->find(c.input) : nullptr;
    EXPECT_FALSE(placed && qv::json::write(*placed) == c.wrong_value) << text_of(r, "inputs");
    EXPECT_FALSE(placed && text_of(r, "outcome") == "SOLVED") << text_of(r, "inputs");
  }
}

// The same labels where they do fit: a variance for an input that is one, a loss table for the losses, and a
// gain word farther off than the nearest label.
TEST(AskWrongAnswers, LabelsThatFitTheInputStillPlaceIt) {
  struct Case {
    const char* question;
    const char* capability;
    const char* inputs;
    const char* target;
  };
  const Case cases[] = {
      // How often the evidence shows up under each hypothesis is its likelihood; the share of the output each makes
      // is its prior, whichever is told first.
      {"A fault like this shows up 10%, 60% and 30% of the time on lines A, B and C. Lines A, B and C make 50%, 30% "
       "and 20% of our output. Which line most likely made the faulty part?",
       "discrete_bayes_posterior", R"({"priors":[0.5,0.3,0.2],"likelihoods":[0.1,0.6,0.3]})", "map_hypothesis"},
      {"Loss matrix [[0, 12], [5, 1]] and posterior probabilities [0.3, 0.7]: which action has the least expected "
       "loss?",
       "bayes_action_minimum_expected_loss", R"({"losses":[[0,12],[5,1]],"probabilities":[0.3,0.7]})", "bayes_action"},
      {"Minimax regret for payoffs [[4, 8], [6, 5]]: which action?", "decision_criteria_under_uncertainty",
       R"({"payoffs":[[4,8],[6,5]],"criterion":"minimax regret"})", "best_action"},
      // The question's own name for an input ("the order count as a control variate") labels its values.
      {"Eight simulation runs of monthly cost gave 52, 48, 55, 50, 49, 53, 51 and 47. Each run also produced a "
       "simulated order count: 104, 97, 110, 93, 118, 101, 107 and 98, and the order count's known mean is 100. Using "
       "the order count as a control variate, what's the adjusted cost estimate?",
       "control_variate_estimate",
       R"({"y":[52.0,48.0,55.0,50.0,49.0,53.0,51.0,47.0],"c":[104.0,97.0,110.0,93.0,118.0,101.0,107.0,98.0],)"
       R"("control_mean":100.0})", "estimate"},
      // A bracket after a value's phrase labels that value, not the next one.
      {"A die-cutter jams either 0.1 of the time (H0) or 0.2 of the time (H1). It jammed 9 times in 50 runs. "
       "What's the Bayes factor?",
       "bayes_factor_binomial_simple", R"({"successes":9,"trials":50,"p0":0.1,"p1":0.2})", "bf10"},
      // A known mean lies among the values of the list it is the mean of: the control's, whatever words the
      // lists share ("simulated").
      {"Five runs of a harbour model gave waiting times of 31, 27, 35, 24 and 30 hours, and the simulated tide "
       "heights in those runs were 2.4, 1.9, 2.8, 1.7 and 2.2 m, whose true mean is 2.1 m. Using the tides to "
       "correct for luck, what's the adjusted estimate of mean waiting time?",
       "control_variate_estimate",
       R"({"y":[31.0,27.0,35.0,24.0,30.0],"c":[2.4,1.9,2.8,1.7,2.2],"control_mean":2.1})", "estimate"},
      // Odds against are the odds of the other outcome, said before the numbers or after them.
      {"Odds against are 4 to 1. What is the probability?", "odds_to_probability", R"({"odds":0.25})", "probability"},
      {"The odds against our team winning the cup are 4 to 1. What is the probability?", "odds_to_probability",
       R"({"odds":0.25})", "probability"},
      {"The odds of our team winning against the champions are 3 to 1. What is the probability?",
       "odds_to_probability", R"({"odds":3.0})", "probability"},
      {"Odds of 3 to 1 against: what is the probability?", "odds_to_probability", R"({"odds":0.3333333333333333})",
       "probability"},
      // Values named as the null's and the alternative's are theirs, whichever comes first.
      {"14 successes in 20 trials. Bayes factor for the alternative p = 0.7 against the null p = 0.5?",
       "bayes_factor_binomial_simple", R"({"successes":14,"trials":20,"p0":0.5,"p1":0.7})", "bf10"},
      // "H1 against H0" says both hypotheses: a factor for H1 still.
      {"A Bayes factor of 5 for H1 and a prior probability of H1 of 0.3: posterior probability of H1?",
       "posterior_from_bayes_factor", R"({"bayes_factor":5.0,"prior":0.3})", "posterior"},
      {"uncertainty of the sum, values 1, 2, 3, standard uncertainties 0.1, 0.2, 0.3", "uncertainty_sum",
       R"({"values":[1.0,2.0,3.0],"uncertainties":[0.1,0.2,0.3]})", "uncertainty"},
      // A variance stated for a standard deviation that is a pure number gives its square root.
      {"Prior mean 12, prior variance 9, known sigma 2, 5 readings averaging 14: posterior mean?",
       "normal_normal_summary", R"({"prior_mean":12.0,"prior_sd":3.0,"sigma":2.0,"sample_mean":14.0,"n":5})",
       "posterior_mean"},
      // A half said as a semi-range is the half-width.
      {"Rectangular distribution, semi-range 0.25: type B standard uncertainty?", "type_b_standard_uncertainty",
       R"({"half_width":0.25,"distribution":"rectangular"})", "standard_uncertainty"},
      // Stated with a verb, the label is the whole subject before it.
      {"How many draws for a 95% confidence half-width of 0.05 when the variance of a single draw is 9?",
       "monte_carlo_sample_size", R"({"sigma":3.0,"half_width":0.05,"level":0.95})", "draws"},
      // A value's standard uncertainty said in words beside it, in the value's unit or another of its kind, and
      // the measured quantities named by the question's own words.
      {"A rod measures 80.0 cm with a standard uncertainty of 0.2 cm. How uncertain is the rod length cubed?",
       "uncertainty_power", R"({"x":80.0,"ux":0.2,"exponent":3.0})", "uncertainty"},
      {"The side is 1.5 m with a standard uncertainty of 3 mm. What is the uncertainty of the side squared?",
       "uncertainty_power", R"({"x":1.5,"ux":0.003,"exponent":2.0})", "uncertainty"},
      {"radius 0.40 m with standard uncertainty 0.01 m, uncertainty of the radius squared", "uncertainty_power",
       R"({"x":0.4,"ux":0.01,"exponent":2.0})", "uncertainty"},
      {"A wire is 120 cm ± 0.5 mm long. What is the uncertainty of its length squared?", "uncertainty_power",
       R"({"x":120.0,"ux":0.05,"exponent":2.0})", "uncertainty"},
      {"The angle is 0.50 rad, standard uncertainty 0.01 rad. Uncertainty of its cosine?", "uncertainty_function",
       R"({"x":0.5,"ux":0.01,"function":"cos"})", "uncertainty"},
      {"Two readings, a = 2.4 (standard uncertainty 0.03) and b = 0.8 (standard uncertainty 0.01), independent. "
       "What is the uncertainty of a/b?",
       "uncertainty_product_quotient", R"({"a":2.4,"ua":0.03,"b":0.8,"ub":0.01})", "u_quotient"},
      {"A force of 12.0 N with standard uncertainty 0.1 N and, separately, a distance of 3.0 m with standard "
       "uncertainty 0.02 m: what is the uncertainty of their product?",
       "uncertainty_product_quotient", R"({"a":12.0,"ua":0.1,"b":3.0,"ub":0.02})", "u_product"},
      {"A speed of 3.0 m/s with standard uncertainty 0.1 m/s and, independently, a time of 20 s with standard "
       "uncertainty 0.5 s. The distance is their product. What is the standard uncertainty of that product?",
       "uncertainty_product_quotient", R"({"a":3.0,"ua":0.1,"b":20.0,"ub":0.5})", "u_product"},
      {"Height 3.0 (u = 0.1) and width 2.0 (u = 0.04) have correlated errors, correlation 0.5. What is the "
       "uncertainty of the area, height times width?",
       "uncertainty_product_correlated", R"({"a":3.0,"ua":0.1,"b":2.0,"ub":0.04,"rho":0.5})", "u_product"},
      // The exponential in words, and the divisor of a half-width by its name.
      {"y = e to the x for x = 1.1 with u(x) = 0.02: uncertainty of y?", "uncertainty_function",
       R"({"x":1.1,"ux":0.02,"function":"exp"})", "uncertainty"},
      {"u(exp(x)) where x = 0.7 and u(x) = 0.01", "uncertainty_function", R"({"x":0.7,"ux":0.01,"function":"exp"})",
       "uncertainty"},
      {"x = 0.3, standard uncertainty 0.02. How uncertain is e raised to the power of x?", "uncertainty_function",
       R"({"x":0.3,"ux":0.02,"function":"exp"})", "uncertainty"},
      {"What is the type B divisor of a triangular distribution with a half-width of 0.4?",
       "type_b_standard_uncertainty", R"({"half_width":0.4,"distribution":"triangular"})", "divisor"},
      // The words of a name set equal to the next value label that value, not the one before them.
      {"BF = 0.15 with P(H1) = 0.5 a priori. What is the posterior probability of H0?", "posterior_from_bayes_factor",
       R"({"bayes_factor":0.15,"prior":0.5})", "posterior_h0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    const Value r = ask(c.question);
    EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << text_of(r, "message");
    EXPECT_EQ(text_of(r, "capability"), c.capability);
    EXPECT_EQ(text_of(r, "inputs"), c.inputs);
    EXPECT_EQ(text_of(r, "target"), c.target);
  }
}

// A word that makes another function of the one named ("hyperbolic sine", "3 e^x", "e to the x squared"), a
// function's name said of something else ("the lifetime is exponential"), an uncertainty in a unit of another kind
// than its value's, or a sum asked of a capability of products, leaves the question unanswered.
TEST(AskWrongAnswers, AnotherFunctionOrAnUncertaintyOfAnotherKindIsNotRead) {
  for (const char* question : {"The hyperbolic tangent of 0.4 with a standard uncertainty of 0.01: its uncertainty?",
                               "Inverse sine of 0.3 with standard uncertainty 0.02. Propagated uncertainty?",
                               "The reading is 3.2 with a standard uncertainty of 0.1 and the decay is exponential. "
                               "What is its uncertainty?",
                               "A length of 2.5 m with a standard uncertainty of 2 s, squared: uncertainty?",
                               "x = 0.8 with standard uncertainty 0.03. How uncertain is e raised to the power 3x?",
                               "x = 0.8 with standard uncertainty 0.03. What is the uncertainty of e^-x?",
                               "x = 0.8 with standard uncertainty 0.03. What is the uncertainty of exp(-x)?",
                               "x = 0.8 with standard uncertainty 0.03. Propagate it to 5 e^x.",
                               "x = 0.8 with standard uncertainty 0.03. Propagate it to twice e^x.",
                               "x = 0.8 with standard uncertainty 0.03, uncertainty of e to the x squared?",
                               "x = 0.8 with standard uncertainty 0.03, uncertainty of (e^x)^2?",
                               "x = 0.8 with standard uncertainty 0.03, uncertainty of e^(x/2)?",
                               "x = 0.8 with standard uncertainty 0.03, uncertainty of x e^x?",
                               "A beam of 4.0 m ± 0.02 m is joined to one of 150 cm ± 1 cm (standard uncertainties). "
                               "What is the uncertainty of the sum of their lengths?",
                               "Sum of 4.0 m ± 0.02 m and 12 s ± 0.5 s, standard uncertainties: its uncertainty?",
                               // Values told as percentages and their uncertainties told plainly are in two scales.
                               "Three polls put turnout at 61%, 58% and 64% with standard errors of 2, 1.5 and 3. "
                               "Inverse-variance pooled turnout?"}) {
    SCOPED_TRACE(question);
    EXPECT_NE(text_of(ask(question), "outcome"), "SOLVED");
  }
}

// A capability named after the operation it does (the uncertainty of a sum, the exponential of a normal variable, a
// weighted mean) answers only a question that says that operation; a power of one term ("Y = X^4") is a polynomial
// of its own.
TEST(AskWrongAnswers, TheOperationACapabilityIsNamedAfterIsSaid) {
  const ask_result_case::Case cases[] = {
      {"a = 6 ± 0.2, b = 3 ± 0.1, independent. Uncertainty?", "", ""},
      {"x = 3.0 ± 0.1 and y = 2.0 ± 0.05: what is the uncertainty of the result?", "", ""},
      {"X ~ N(3, 0.2²), Y ~ N(5, 0.3²), independent. Mean and SD of the result?", "", ""},
      {"a = 10 ± 0.2, b = 4 ± 0.1 (independent). Combined standard uncertainty of the result?", "", ""},
      // Values combined may be added or averaged; a dash between clauses subtracts nothing.
      {"I have 12.4 ± 0.3 and 12.9 ± 0.5. What's the combined result and its uncertainty?", "", ""},
      {"Combine 4.1 +/- 0.2, 3.9 +/- 0.3 and 5.2 +/- 0.4 - what's the result and its uncertainty?", "", ""},
      {"Two readings, 18.2 ± 0.4 and 3.1 ± 0.1 (standard uncertainties) - combined uncertainty?", "", ""},
      {"Combine 6.674 ± 0.002, 6.671 ± 0.001 and 6.678 ± 0.004 into a weighted average.",
       "inverse_variance_weighted_mean", "weighted_mean"},
      {"a = 6 ± 0.2, b = 3 ± 0.1, independent. Uncertainty of a + b?", "uncertainty_sum", "uncertainty"},
      {"The gross mass is 125.42 g ± 0.02 g and the tare 100.15 g ± 0.02 g. Uncertainty of the net mass?",
       "uncertainty_sum", "uncertainty"},
      {"A = 12 ± 0.3, B = 4 ± 0.2 (standard uncertainties, independent). u(AB) = ?",
       "uncertainty_product_quotient", "u_product"},
      {"plot area = length x width, length normal mean 12 sd 0.4, width normal mean 8 sd 0.3, independent. exact sd of "
       "the area?",
       "product_of_normals_exact_moments", "exact_sd"},
      {"If ln(X) is normal with mean 2 and standard deviation 0.5, what is the exact standard deviation of X?",
       "lognormal_propagation", "exact_sd"},
      {"If X is normal with mean 0 and standard deviation 2, what is the expected value of Y = X^4?",
       "polynomial_of_normal_moments", "mean"},
      {"sd of X^2 when X is normal with mean 3 and sd 1", "polynomial_of_normal_moments", "sd"},
      // A division said by its verb is no sum of the values.
      {"I divide the batch mass, 12.0 kg (standard uncertainty 0.2 kg), by the item count, 400 (standard uncertainty "
       "5); their errors correlate at 0.3. What's the standard uncertainty of the mass per item?",
       "uncertainty_product_correlated", "u_quotient"},
      // A quantity that is a quotient asks for no product's result, and one whose operation goes unsaid for
      // neither result.
      {"density: m = 45.3 ± 0.2 g, V = 16.8 ± 0.3 cm3, independent. u(rho)?", "", "", "u_product"},
      {"m = 45.3 ± 0.2 g, V = 16.8 ± 0.3 cm3, independent. u(rho)?", "", "", "u_product"},
      {"Area of a rectangle 12.4 ± 0.2 cm by 7.9 ± 0.1 cm, independent errors: what's the uncertainty in the area?",
       "uncertainty_product_quotient", "u_product"},
      // A named quantity raised to a power is no plain quotient.
      {"BMI = mass / height². Mass is 72.4 kg (u = 0.3 kg) and height 1.78 m (u = 0.01 m). What's the standard "
       "uncertainty of the BMI?",
       "", "", "u_quotient"},
      // So is a product with a constant in front, whichever reading took the constant's number.
      {"P = 0.5 ρ v³ (the 0.5 is exact), ρ = 1.20 kg/m³ with u = 0.02, v = 6.0 m/s with u = 0.3. u(P)?",
       "uncertainty_power_law", "uncertainty"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "What are the standard uncertainties of y1 and y2?" of a linear map asks for the outputs' uncertainties, not their
// covariance matrix, though the question writes "Cov(x)" and "y".
TEST(AskWrongAnswers, StandardUncertaintiesOfTheOutputsAreNotTheirCovariance) {
  const ask_result_case::Case cases[] = {
      {"y = A x with A = [[2, 0], [1, 1]] and Cov(x) = [[1, 0.2], [0.2, 4]]. What are the standard uncertainties of "
       "y1 and y2?",
       "covariance_propagation_linear", "uncertainties"},
      {"y = A x with A = [[2, 0], [1, 1]] and Cov(x) = [[1, 0.2], [0.2, 4]]. What is the covariance of y?",
       "covariance_propagation_linear", "output_covariance"},
      // The square roots of the propagated covariance's diagonal, written around it, are the uncertainties.
      {"A = [[0.6, 0.4], [0.3, 0.7]] (weights of two portfolios), Σ = [[0.04, 0.01], [0.01, 0.09]] (asset return "
       "covariance). Portfolio volatilities = sqrt(diag(A Σ Aᵀ)) = ?",
       "covariance_propagation_linear", "uncertainties"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// A count of things ("3 heads") is no odds, even as the one number left; a list the question never calls a spread,
// left to the inputs' order, is no list of uncertainties; a rank test's "U" asks for no uncertainty.
TEST(AskWrongAnswers, ValuesThatAreNotWhatTheOneInputLeftTakes) {
  const ask_result_case::Case cases[] = {
      {"A coin is fair. What's the chance of 3 heads in a row?", "", ""},
      {"Values 20, 15 and 10, then 6.2, 7.5 and 9.1. Pooled mean?", "", ""},
      // "U" of a rank test is no uncertainty "u".
      {"Mann-Whitney U for 3 5 7 vs 2 4 6", "", ""},
      // A distribution written again with other parameters leaves which one is meant in doubt.
      {"Prior Beta(2, 5), posterior Beta(3, 3). KL(Beta(2,6) || Beta(3,3)) in nats?", "", ""},
      // A share left over in a story that compares the groups it tells is the other group's, no threshold.
      {"The coastal route got 18% of its 900 riders to upgrade and the inland route got 21%. With flat priors, what's "
       "the chance the inland route is really better?",
       "", ""},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "What's the probability?" asks for none of a capability's probabilities in particular, unless probabilities are all
// the capability gives.
TEST(AskWrongAnswers, ABareKindOfQuantityNamesNoResult) {
  const ask_result_case::Case cases[] = {
      {"Sensitivity 90%, specificity 80%, prevalence 10%. What's the probability?", "", ""},
      {"Dirichlet(1, 1, 1) prior and counts 5, 3, 2. What's the probability?", "", ""},
      {"P(A) = 0.3, P(B | A) = 0.8, P(B | ¬A) = 0.1. Probability = ?", "", ""},
      {"The odds are 0.25. What's the probability?", "odds_to_probability", "probability"},
      // A value that fits a capability's one input asks nothing of it when no word of the capability is said.
      {"number of ways to seat 6 guests at a round table", "", ""},
      // Measurements in units of different kinds are no measurements of one quantity to combine.
      {"The lap is 400 m with a standard uncertainty of 0.2 m, and the stopwatch says 61.5 s ± 0.05 s (standard "
       "uncertainties, independent). What's the uncertainty of his average speed?",
       "", "", "uncertainty"},
      // A quantity raised to a power is no plain quotient.
      {"The index is mass divided by length squared. Mass is 5.0 kg with a standard uncertainty of 0.1 kg, length "
       "2.0 m with 0.02 m, independent. What's the standard uncertainty of the index?",
       "", "", "u_quotient"},
      // The condition asked of, with no test result said of it, is no chance of a test result.
      {"A leak test has sensitivity 0.92 and specificity 0.96, and 4% of the valves leak. If a valve fails the "
       "test, what's the chance it's really leaking?",
       "", "", "p_positive"},
      {"Our fraud screen has 88% sensitivity and 93% specificity, and about 3% of claims are fraudulent. The "
       "screen's verdict on this claim is in. What's the chance it's fraud?",
       "", "", "p_positive"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// A result written as a formula of two others ("alpha + beta") is named only with its operation said; "alpha and
// beta" asks for the two, and a value asked of each item is no single value.
TEST(AskWrongAnswers, TwoResultsAskedTogetherAreNotTheirFormula) {
  const ask_result_case::Case cases[] = {
      {"An engineer reckons the yield will be about 0.85, give or take 0.05 (one standard deviation). What alpha and "
       "beta match it?",
       "beta_prior_from_mean_sd", "alpha"},
      {"An engineer reckons the yield will be about 0.85, give or take 0.05 (one standard deviation). What is alpha "
       "+ beta?",
       "beta_prior_from_mean_sd", "prior_sample_size"},
      // A distribution's name before the noun of what it is names the distribution, not its "beta" parameter.
      {"Our reviewers put the acceptance rate near 0.3, give or take 0.08 as a standard deviation. Which beta shape "
       "parameters fit that?",
       "", "", "beta"},
      {"Three suppliers ship us capacitors: 50% come from A, 30% from B and 20% from C, and their failure rates are "
       "1%, 2% and 5%. One capacitor just failed burn-in. What's the chance it came from each supplier?",
       "", "", "p_b"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// A name two results share, each of its own case ("positive likelihood ratio", "negative likelihood ratio"), asks
// for neither of them; said with its case, it asks for that one.
TEST(AskWrongAnswers, ANameTwoResultsOfOppositeCasesShareAsksForNeither) {
  const ask_result_case::Case cases[] = {
      {"Our pregnancy strip is 97% sensitive and 92% specific. What likelihood ratio does that give?", "", "",
       "lr_positive"},
      {"sensitivity .85 and specificity .7; what is the likelihood ratio?", "", "", "lr_positive"},
      // A question that names no result asks for neither of them either.
      {"A swab catches 85% of infections and clears 70% of healthy people. How much should a result from it move my "
       "odds?",
       "", "", "lr_positive"},
      {"Our pregnancy strip is 97% sensitive and 92% specific. What likelihood ratio does a negative strip carry?",
       "likelihood_ratios", "lr_negative"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// How different two things are may be measured many ways: a question that asks it and names no measure is not
// answered by a capability's main result; one that names the measure is.
TEST(AskWrongAnswers, HowDifferentTwoThingsAreNamesNoMeasure) {
  const ask_result_case::Case cases[] = {
      {"Arm A's posterior is Beta(40, 10) and arm B's is Beta(33, 17). How different are A and B?", "", "",
       "prob_a_greater"},
      {"A: Beta(40, 10); B: Beta(33, 17). how different is B from A?", "", "", "prob_a_greater"},
      {"Batch one's yield posterior is Beta(30, 10) and batch two's is Beta(25, 15). My boss wants one figure for how "
       "different the two batches are. What is it?",
       "", "", "kl"},
      {"My belief about the first coin is Beta(6, 4), about the second Beta(3, 7). How much do these beliefs differ?",
       "", "", "kl"},
      {"My belief about the first coin is Beta(6, 4), about the second Beta(3, 7). What is the KL divergence of the "
       "first from the second?",
       "kl_divergence_beta", "kl"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// An amount told with no word of gain beside amounts told as costs may be a cost too: a table of gains is not
// answered with the costs lost and that amount won.
TEST(AskWrongAnswers, AnAmountBesideCostsIsNoGainUntold) {
  const ask_result_case::Case cases[] = {
      {"Fixing the pump costs $2k if the fault is minor and $9k if it's major; a new pump is $6k either way. The fault "
       "is minor with probability 0.7. Which option is best by expected value?",
       "", ""},
      {"Repairing the roof costs 10 if it's sound and 40 if it's rotten; replacing it is 25 regardless. It's sound "
       "with probability 0.6. A survey says 'ok' for 80% of sound roofs and 30% of rotten ones. What is the survey "
       "worth before we decide?",
       "", ""},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
  // Beside an amount told as lost ("lose $10,000"), amounts told plainly are the gains of the same options.
  const ask_result_case::Case gains{
      "Option A: $50,000 in a good year, lose $10,000 in a bad one. Option B: $30,000 in a good year, $15,000 in a bad "
      "one. A good year is 40% likely. Which option has the best expected value?",
      "expected_value_decision", "best_action"};
  ask_result_case::expect_read(gains);
}

// A share whose clause has a verb of its own that is no verdict ("calls … fine", "ignores") has its verdict untold:
// it is not taken to be the first share's verdict.
TEST(AskWrongAnswers, AShareWithAVerbOfItsOwnHasNoVerdictToldBefore) {
  const ask_result_case::Case cases[] = {
      {"My sniff test catches 85% of cartons that have turned and calls 90% of good cartons fine. What is its "
       "positive likelihood ratio?",
       "", "", "lr_positive"},
      {"The alarm catches 90% of real fires and ignores 97% of burnt toast. PPV if 1% of alarms are real fires?", "",
       "", "ppv"},
      // A share told after its group's stand-in word has the verdict said before.
      {"coin check. prior 20% biased. my run test flags a biased coin 75% of the time, a fair one 10%. ran it 3 "
       "times: flag, flag, clean. P(biased)?",
       "sequential_test_posterior", "posterior"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "What share of the output variance …" asks for a part of the variance, not for the variance the part is of; a
// result that is itself such a part ("fraction of the variance left") is still asked by it.
TEST(AskWrongAnswers, TheWholeAPartIsAskedOfIsNotAsked) {
  const ask_result_case::Case cases[] = {
      {"Ishigami with a = 7 and b = 0.1. What share of the output variance is due to x3, including its interactions?",
       "", "", "variance"},
      {"Five simulated payoffs 4, 9, 2, 7, 5 with control values 1.1, 2.0, 0.7, 1.6, 1.2 whose true mean is 1.3. What "
       "fraction of the variance is left once the control is used?",
       "control_variate_estimate", "variance_reduction"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// A conversion whose two ends are named only as a pair ("odds/probability", "between odds and probability") is not
// answered either way; one whose value or asked end is said is.
TEST(AskWrongAnswers, AConversionNamedOnlyAsAPairIsNotAnswered) {
  const ask_result_case::Case cases[] = {
      {"convert 0.4 odds probability", "", ""},
      {"convert 0.25 between odds and probability", "", ""},
      {"convert 0.4 (odds <-> probability)", "", ""},
      {"odds/probability of 0.8?", "", ""},
      {"The sheet gives 0.6 as the chance of a horse placing, and I'm not sure whether that's odds or a probability. "
       "Can you convert it?",
       "", ""},
      {"convert odds 3 to 2 in favour into a probability", "odds_to_probability", "probability"},
      {"Convert a probability of 0.8 into odds.", "probability_to_odds", "odds"},
      {"Gauss-Hermite weights n=5", "gauss_hermite_rule", "weights"},
      // A chance asked, with no value in its sentence, of a conversion that takes the chance: the update is asked.
      {"Before the scan I'd have put 30% on the engine being faulty. The scan has a likelihood ratio I don't have to "
       "hand. What's the chance it's faulty now?",
       "", ""},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "The estimate" of a posterior may be its mode, its mean or the data's own estimate: a question that does not say
// which kind is not answered; one that does is.
TEST(AskWrongAnswers, AnEstimateOfNoStatedKindIsNotAnswered) {
  const ask_result_case::Case cases[] = {
      {"gamma prior 2,1 poisson counts 3 5 4 , whats the estimate of the rate", "", ""},
      {"With a Beta(3, 5) prior and 4 successes in 10 trials, what's the estimate of p?", "", ""},
      // A verb's word that "of" follows is the noun asked, without a question's verb too.
      {"gamma(2, 1) prior, hourly counts 3 5 4, estimate of the rate", "", ""},
      {"poisson rate: posterior mode vs posterior mean, gamma(2, 0.5) prior, counts 0 1 0 2 1", "", "",
       "posterior_mean"},
      // A result said again after a dash that this capability does not give names another capability's.
      {"Counts per day: 3, 6, 4, 5. With a Gamma(2, 1) prior on the daily rate, what's my single best guess for the "
       "rate - the posterior mode?",
       "", "", "posterior_mean"},
      {"Beta(2, 2) prior, 7 successes in 10 trials: MAP estimate of p?", "map_beta_binomial", "map"},
      {"Beta(2, 2) prior, 7 successes in 10 trials: maximum likelihood estimate of p?", "map_beta_binomial", "mle"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "On average, …" before the question asks for a mean: a capability whose main result is none answers it only when
// the question names one of its results.
TEST(AskWrongAnswers, AMeanSaidBeforeTheQuestionIsNoOtherMainResult) {
  const ask_result_case::Case cases[] = {
      {"We started with a Beta(2, 8) prior on the proportion of hand-off moments that get missed on the ward. This "
       "month's audit watched 50 moments and 14 were missed. On average, what do we now think the true miss rate is?",
       "", "", "lower"},
      {"Loss table [[0, 4], [2, 1]] with state probabilities 0.3 and 0.7. On average, which action costs less?",
       "bayes_action_minimum_expected_loss", "bayes_action"},
      // The expected share the data's noun names is the posterior mean; "new" naming the product speaks of no
      // data still to come.
      {"Our prior on the churn rate of the new plan is Beta(4, 36). Last month 18 of the 300 subscribers cancelled. "
       "What's the expected churn rate now?",
       "beta_binomial_posterior", "posterior_mean"},
      // An average the story ends a sentence on and the result the next one opens with are no one name.
      {"He saved 31 of 40 this season, with a Beta(4, 4) prior on his average. What is the posterior mode?",
       "map_beta_binomial", "map"},
      {"Loss table [[0, 4], [2, 1]] with state probabilities 0.3 and 0.7. On average, what's the expected loss of "
       "each action?",
       "bayes_action_minimum_expected_loss", "expected_losses"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "How unsure am I about the average?" asks how uncertain the estimate is, never for the estimate itself.
TEST(AskWrongAnswers, HowUnsureAsksForAnUncertainty) {
  const ask_result_case::Case cases[] = {
      {"I'd guessed my walk to work takes 25 min, give or take 4 (sd). Single walks vary with sd 6. I timed 28, 24, "
       "31, 27. How unsure am I now about the average?",
       "", "", "posterior_mean"},
      // … of the result the story defines by name: its uncertainty, not its value.
      {"Gross margin is units sold times margin per unit. Units sold: 1,200 with standard uncertainty 80; margin per "
       "unit: 4.5 with standard uncertainty 0.3. How uncertain is the gross margin?",
       "uncertainty_product_quotient", "u_product"},
      {"Unit cost is total spend divided by units made. Total spend 52,000 with standard uncertainty 1,500; units "
       "made 8,000 with standard uncertainty 120. How uncertain is the unit cost?",
       "uncertainty_product_quotient", "u_quotient"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// How strongly the data back one side over the other asks for a Bayes factor: a capability that gives none does not
// answer with its main result.
TEST(AskWrongAnswers, HowStronglyTheDataBackASideAsksForABayesFactor) {
  const ask_result_case::Case cases[] = {
      {"Mean fill weight sat at 500 g for years. After the new nozzle we weighed 40 packs averaging 502 g, and the "
       "pack-to-pack standard deviation is known to be 6 g. If the nozzle did change things, I'd expect the shift to "
       "be modest, say a normal with sd 2 centred on the old 500. How strongly does the data back 'nothing changed' "
       "over 'it changed'?",
       "", "", "predictive_sd"},
      {"The Bayes factor in favour of H1 over H0 is 6 and the prior probability of H1 is 0.3. What is the posterior "
       "probability of H1?",
       "posterior_from_bayes_factor", "posterior"},
      // "How strongly" before the verb of backing asks it, with no side named after it.
      {"Our hinge maker insists their crack rate is exactly 5 in 100. We pulled 300 hinges for a stress test and 21 "
       "of them cracked. Taking the maker's figure as the null and a Beta(2, 30) prior on the crack rate as the "
       "alternative, how strongly does the data back the maker's claim?",
       "", "", "prob_a_greater"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// A possessive pronoun in a divergence's call stands for what the story told before the question, never for a word
// of the question itself: "their distribution … KL(ours || theirs)" after the supplier's and ours says no order.
TEST(AskWrongAnswers, APronounInACallPointsBackAtTheStory) {
  const ask_result_case::Case cases[] = {
      {"The vendor's bolt lengths follow N(50.00, 0.04²) mm and ours follow N(50.02, 0.05²) mm. How much is lost "
       "using their distribution to describe ours, i.e. KL(ours ‖ theirs)?",
       "", "", "kl_1_to_2"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// The better group of a rate of something harmful (defects, infections) is the one with the lower rate; where the
// text counts something good besides, "better" says no order.
TEST(AskWrongAnswers, TheBetterGroupOfAHarmfulRateHasTheLowerRate) {
  const ask_result_case::Case cases[] = {
      {"Supplier A: 6 defective of 200, supplier B: 12 of 180, with a Beta(1,1) prior on each defect rate. How likely "
       "is it that A is the better supplier?",
       "ab_test_probability_beta", "prob_b_greater"},
      {"Ward A had 9 infections in 150 stays and ward B 15 in 160; Beta(1,1) priors on both. What's the chance that B "
       "outperforms A?",
       "ab_test_probability_beta", "prob_a_greater"},
      {"Ward A had 9 infections in 150 stays and ward B 15 in 160; Beta(1,1) priors on both. What's the chance that "
       "ward B's infection rate is higher?",
       "ab_test_probability_beta", "prob_b_greater"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// Groups named by words of their own are compared in the order the story tells their counts; a name said again
// away from its counts leaves that order unread.
TEST(AskWrongAnswers, AComparisonOfNamedGroupsFollowsTheStory) {
  const ask_result_case::Case cases[] = {
      {"Green got 48 of 620 and orange got 39 of 610, flat Beta(1,1) priors. How likely is it that orange converts "
       "better?",
       "ab_test_probability_beta", "prob_b_greater"},
      {"Flat Beta(1,1) priors. The sardine lure got 18 of 40 stations, the butter one 11 of 38. Chance that butter "
       "really has the higher detection rate?",
       "ab_test_probability_beta", "prob_b_greater"},
      {"Flat Beta(1,1) priors. The sardine lure got 18 of 40 stations, the butter one 11 of 38 (the volunteers swear "
       "by butter). Chance that butter really has the higher detection rate?",
       "", ""},
      // A group named by another form of its word ("bundling" of "bundles").
      {"Two offers: discounts got 61 of 300 shoppers to buy, bundles got 48 of 290. Flat Beta(1, 1) priors on both. "
       "What's the chance bundling actually does better?",
       "ab_test_probability_beta", "prob_b_greater"},
      // A prior every group starts from, told after the second group's counts, is no value of that group's.
      {"Falls at the ramp: 7 over 20,000 visits. Stairs: 3 over 15,000 visits. Gamma(1, 1) prior on each rate per 1000 "
       "visits. Chance the stairs have the higher rate?",
       "probability_rate_greater_gamma", "prob_2_greater"},
      // "More" before a word of a higher rate compares the rates; a group asked of in words no comparison is read
      // from ("safer") leaves the order unread.
      {"Falls on the east stairs: 7 over 20,000 visits. West stairs: 3 over 15,000 visits. Gamma(1, 1) prior on each "
       "rate per 1000 visits. Chance the west stairs are the more dangerous ones?",
       "probability_rate_greater_gamma", "prob_2_greater"},
      {"Falls on the east stairs: 7 over 20,000 visits. West stairs: 3 over 15,000 visits. Gamma(1, 1) prior on each "
       "rate per 1000 visits. Chance the west stairs are safer?",
       "", ""},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// A payoff table of another shape than a capability takes ("2 x 2") is no question of that capability: without
// the states' probabilities, a table of two actions over three states asks for what the question leaves out.
TEST(AskWrongAnswers, ATableOfAnotherShapeIsNoQuestionOfACapabilityOfOneShape) {
  const char* question =
      "Profit in $k under wet, normal and dry: maize 80, 60, 10; sorghum 50, 55, 40. Which crop should we plant?";
  EXPECT_EQ(text_of(ask(question), "outcome"), "NEEDS_INPUT") << question;
}

// An input taken only with one choice ("optimism (Hurwicz only)") is needed once the question makes that choice.
TEST(AskWrongAnswers, AnInputOfTheChosenRuleIsNeeded) {
  const char* question =
      "Payoffs: A 50, 10; B 30, 25; C 40, 0. Using the Hurwicz criterion, which option should we pick?";
  const Value r = ask(question);
  EXPECT_EQ(text_of(r, "outcome"), "NEEDS_INPUT") << question;
  EXPECT_NE(text_of(r, "message").find("optimism"), std::string::npos) << text_of(r, "message");
}

// A joined word names an operation only by its first part, and a unit after a value or "per" names none: the "net"
// of "gill-net" and "net-hours" adds nothing up.
TEST(AskWrongAnswers, AJoinedWordsLastPartOrAUnitSaysNoOperation) {
  const ask_result_case::Case cases[] = {
      {"Our gill-net survey caught 210 ± 15 perch over 40 ± 2 net-hours, with independent errors. What's the "
       "uncertainty of the catch per net-hour?",
       "uncertainty_product_quotient", "u_quotient"},
      // A quantity per a thing the story counts divides the two.
      {"The batch of soap cost $30.00 ± $0.50 in total and I'll cut about 9.5 ± 0.5 bars out of it, the two "
       "independent. What's the uncertainty in the cost per bar?",
       "uncertainty_product_quotient", "u_quotient"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// Amounts of money fill no input of logarithms or chances: "on a log scale" does not make them log evidences.
TEST(AskWrongAnswers, AmountsOfMoneyAreNoLogarithmsNorChances) {
  const ask_result_case::Case cases[] = {
      {"Where my pension pot might land: 30% chance of $40k, 50% chance of $70k, 20% chance of $120k. If I value "
       "money on a log scale, how much do I give up versus the plain average because of the risk?",
       "", "", "best_probability"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// The names in a divergence's call stand where the story tells them with their values, not where it first mentions
// them; a divergence between the old and the new state, where the text calls neither distribution so nor tells a
// change from one to the other, says no order.
TEST(AskWrongAnswers, ADivergencesNamesAreWhereTheStoryTellsThem) {
  const ask_result_case::Case cases[] = {
      {"We compare what our lab measures with the vendor's claim. The vendor says normal with mean 50 and sd 4; our "
       "lab sees normal with mean 47 and sd 5. What's KL(lab ‖ vendor)?",
       "kl_divergence_normal", "kl_2_to_1"},
      {"Churn-rate belief: Beta(4, 36) last quarter, Beta(15, 85) this one. KL(new ‖ old)?", "", ""},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// A logarithm said of a written probability ("log p(k = 3 | n = 12)") or of the asked result again ("the log of it")
// asks for the result that is a logarithm; a logarithm given a value asks for nothing.
TEST(AskWrongAnswers, ALogarithmOfTheAskedResultIsTheLogarithmicResult) {
  const ask_result_case::Case cases[] = {
      {"log p(k = 3 | n = 12) with p ~ Beta(1, 1), k ~ Bin(n, p)?", "beta_binomial_evidence",
       "log_marginal_likelihood"},
      {"Marginal likelihood of 3 hits in 25 tries with a beta(0.5, 0.5) prior? I need the log of it for a Bayes "
       "factor.",
       "beta_binomial_evidence", "log_marginal_likelihood"},
      {"log p(y | M1) = −45.2, log p(y | M2) = −47.9, P(M1) = 0.3, P(M2) = 0.7. Which model has the higher posterior "
       "probability?",
       "posterior_model_probabilities", "best_model"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// The rate a count model estimates is no rate parameter of its gamma posterior: "which rate is most probable" asks
// for the posterior mode.
TEST(AskWrongAnswers, TheEstimatedRateIsNoRateParameter) {
  const ask_result_case::Case cases[] = {
      {"Gamma(3, 1) prior on failed logins per hour, then hourly counts of 12, 9, 15 and 10. Which rate is most "
       "probable after seeing that?",
       "map_gamma_poisson", "map"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// Results that differ only in their order (KL(N1 || N2) and KL(N2 || N1)) are answered only when the question says an
// order, or asks for both.
TEST(AskWrongAnswers, TwinResultsInAnotherOrderNeedTheOrderSaid) {
  const ask_result_case::Case cases[] = {
      {"Two normal forecasts, N(0, 1) and N(1, 2²). What's the KL divergence between them?", "", ""},
      {"Two normal forecasts, N(0, 1) and N(1, 2²). What's the KL divergence of the first from the second?",
       "kl_divergence_normal", "kl_1_to_2"},
      {"Two normal forecasts, N(0, 1) and N(1, 2²). What's the KL divergence between them in both directions?",
       "kl_divergence_normal", "kl_1_to_2"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "Where is the cut point?" asks for a point on the scale, which no probability is; "where does that leave H1?" asks
// how probable it is now.
TEST(AskWrongAnswers, WhereAPointLiesIsNoProbability) {
  const ask_result_case::Case cases[] = {
      {"Cut 10% off each tail of a Beta(20, 5) distribution: where is the upper cut point?", "", "", "prob_above"},
      {"My prior probability for H1 was 0.2, and the data came with a Bayes factor of 8 in its favour. Where does that "
       "leave H1?",
       "posterior_from_bayes_factor", "posterior"},
      // … and where it leaves the one who asks.
      {"The trial gave a Bayes factor of 6 in favour of the drug working, and beforehand I'd only have given it a "
       "20% chance. Where does that leave me?",
       "posterior_from_bayes_factor", "posterior"},
      // … and where it is now.
      {"The chance of a recession was 25% before the jobs report, which carries a Bayes factor of 3 in favour. Where "
       "is it now?",
       "posterior_from_bayes_factor", "posterior"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// What the question asks for, where the capability's main result would be the easy wrong answer.
TEST(AskWrongAnswers, TheAskedResultIsNotTheMainOne) {
  struct Case {
    const char* question;
    const char* capability;
    const char* target;
  };
  const Case cases[] = {
      // A test that says the condition it looks for gives its positive verdict, which the asked chance is given.
      {"A leak detector flags 95% of leaking pipes and clears 90% of sound ones. About 8% of our pipes leak. If the "
       "detector says leaking, what's the chance it really is?",
       "diagnostic_test_predictive_values", "ppv"},
      // A verb of giving after a noun of the story ("three stages give x^3") tells, and asks for nothing.
      {"Magnification 1.8 ± 0.02 per stage; three stages give x^3. Standard uncertainty of the overall "
       "magnification?",
       "uncertainty_power", "uncertainty"},
      // How precise or how uncertain an estimate is asks for its standard error, not for the estimate.
      {"Stratum weights 0.6, 0.4; stratum means 5, 9; stratum sds 1, 2; sample sizes 50, 40. How precise is the "
       "stratified estimate?",
       "stratified_sampling_estimate", "standard_error"},
      {"Stratum weights 0.6, 0.4; stratum means 5, 9; stratum sds 1, 2; sample sizes 50, 40. How uncertain is the "
       "stratified mean?",
       "stratified_sampling_estimate", "standard_error"},
      {"Samples at uniform points on [0, 3]: f = 2.1, 1.7, 2.6, 1.9, 2.2. How precise is the Monte Carlo estimate of "
       "the integral?",
       "monte_carlo_integration", "standard_error"},
      // Whether we should act, the act named by the verb after "should we", asks for the decision, also after a
      // condition's clause.
      {"Treating a cow that isn't sick costs 2 and missing a sick one costs 10. If this cow has a 25% chance of being "
       "sick, should we give the antibiotic?",
       "treatment_threshold", "decision"},
      {"Treating a cow that isn't sick costs 2 and missing a sick one costs 10. This cow has a 25% chance of being "
       "sick. Should we give the antibiotic?",
       "treatment_threshold", "decision"},
      {"Tutoring a pupil who doesn't need it costs 1, while missing a pupil who does need it costs 5. For a pupil "
       "with a 20% chance of needing help, should we put them in the group or not?",
       "treatment_threshold", "decision"},
      // "How wide" asks for a width, not for the interval's lower limit.
      {"How wide is the 90% highest density interval of a Beta(6, 4) posterior?", "beta_hdi", "width"},
      {"How wide is the 95% highest density interval of a Gamma(5, 2) posterior?", "gamma_hdi", "width"},
      // A result for each action answers "of each action"; the best one's alone does not.
      {"Payoffs [[20, 60], [45, 30]] with probabilities 0.4 and 0.6: expected value of each action?",
       "expected_value_decision", "expected_values"},
      {"What is the expected value of each action for payoffs [[5, 1], [2, 4]] and probabilities [0.5, 0.5]?",
       "expected_value_decision", "expected_values"},
      // An option, a strategy or a choice is an action by its everyday name.
      {"Payoffs [[35, 5], [18, 18]], probabilities 0.4 and 0.6: what is the expected payoff of each option?",
       "expected_value_decision", "expected_values"},
      {"Which strategy has the higher expected value, with payoffs [[35, 5], [18, 18]] and probabilities 0.4 and "
       "0.6?",
       "expected_value_decision", "best_action"},
      // The expected value of the best choice is the decision's, not the value of information.
      {"Payoffs: ship now = [500, -200], wait = [100, 100]. Chance of calm seas 0.7, of a storm 0.3. What's the "
       "expected value of the best move?",
       "expected_value_decision", "best_expected_value"},
      // "ev" is the expected value: alone it is no start of "ev with perfect information".
      {"ev of every option? payoffs [[30, -6], [4, 4]], probabilities [0.2, 0.8]",
       "expected_value_decision", "expected_values"},
      {"What's the ev for each course of action, payoffs [[9, 1], [5, 5]], state probabilities [0.6, 0.4]?",
       "expected_value_decision", "expected_values"},
      {"payoffs [[9, 1], [5, 5]], state probabilities [0.6, 0.4]: ev with perfect information?",
       "expected_value_of_perfect_information", "ev_with_perfect_information"},
      // The verb after "which action" says what the action is chosen by; the asked thing is the action.
      {"Payoffs [[12, 3], [7, 7]] and probabilities 0.3 and 0.7: which action yields the highest expected payoff?",
       "expected_value_decision", "best_action"},
      {"Loss matrix [[0, 9], [4, 1]], posterior probabilities 0.4 and 0.6: which action minimizes the expected loss?",
       "bayes_action_minimum_expected_loss", "bayes_action"},
      // A result whose symbol is a short form ("effective_dof") is named by the long form.
      {"Uncertainty components 0.4, 0.3 and 0.2 with 8, 15 and 40 degrees of freedom. Effective degrees of freedom?",
       "welch_satterthwaite_expanded_uncertainty", "effective_dof"},
      // The hypothesis a factor favours may be named after the value it states ("the 15% null").
      {"The vendor claims a 15% open rate. We saw 52 opens in 300 emails. With a Beta(2, 10) prior under the "
       "alternative, what is the Bayes factor in favour of the 15% null?",
       "bayes_factor_point_null_binomial", "bf01"},
      // So is it by a symbol that writes one of its everyday names, with a Greek letter ("ν_eff").
      {"Components u_i = (0.3, 0.2, 0.1) with ν_i = (6, 12, 30). ν_eff = ?", "welch_satterthwaite_expanded_uncertainty",
       "effective_dof"},
      {"ν_eff for uᵢ = (0.3, 0.2, 0.1) with νᵢ = (6, 12, 30)?", "welch_satterthwaite_expanded_uncertainty",
       "effective_dof"},
      // A closing phrase that opens with a level ("…: 95% upper limit?") is what is asked, not the capability
      // named before it.
      {"Laplace approximation of Beta(12, 8): 95% upper limit?", "laplace_approximation_beta", "upper"},
      // "Complement" asks for the complement of the result it is said of, in words or in notation.
      {"Odds of 3 in favour: complement probability?", "odds_to_probability", "complement"},
      {"P(A) = 0.3, P(B|A) = 0.8, P(B|not A) = 0.1: complement of P(A|B)?", "bayes_theorem", "p_not_a_given_b"},
      {"P(H) = 0.1, P(E|H) = 0.7, P(E|not H) = 0.2. What is the complement of the posterior P(H|E)?",
       "bayes_theorem", "p_not_a_given_b"},
      // A qualifier that is another result's own name says which estimate is asked.
      {"f values [2, 4, 6], target densities [0.2, 0.5, 0.3], proposal densities [0.3, 0.3, 0.4]: unnormalized "
       "importance sampling estimate?",
       "importance_sampling_estimate", "unnormalized_estimate"},
      // "what's" opens the question even when a percentage follows its article.
      {"Using a Beta(1, 1) prior with 212 of 480 saying yes, what's the 95% credible interval for the share?",
       "beta_binomial_credible_interval", "lower"},
      // A divergence written between names takes the distributions in the order the names are given them.
      {"kl(posterior||prior), where the posterior is normal with mean 2.5 and sd 0.4 and the prior normal with mean 0 "
       "and sd 5",
       "kl_divergence_normal", "kl_1_to_2"},
      // "The probability of observing" the counts is that of data seen, not of a course taken: no logarithm.
      {"Under a Dirichlet(1, 1, 1) prior on the proportions of mild, moderate and severe cases, what is the "
       "probability of observing 12 mild, 5 moderate and 3 severe cases?",
       "dirichlet_multinomial_evidence", "probability"},
      // A verdict written beside the thing it was given on is given, as a "who" clause is; asked alone it is asked.
      {"Our weld inspection detects 92% of cracked welds and correctly passes 97% of crack-free welds. If 1.5% of "
       "welds are cracked, what's the chance that a weld flagged as cracked really is cracked?",
       "diagnostic_test_predictive_values", "ppv"},
      {"sensitivity 92%, specificity 97%, prevalence 1.5%: what's the chance that a flagged weld is cracked?",
       "diagnostic_test_predictive_values", "ppv"},
      {"sensitivity 92%, specificity 97%, prevalence 1.5%: what's the chance that the alarm fired?",
       "diagnostic_test_predictive_values", "p_positive"},
      // A result someone "gets" is given; "disease" asks for the condition, which "disease-free" denies.
      {"A rare disease affects 2 in every 1000 people. The screening test catches 99% of people who have it, and "
       "correctly clears 95% of people who don't. Someone gets a positive result back. What is the chance they "
       "actually have the disease?",
       "diagnostic_test_predictive_values", "ppv"},
      {"sensitivity 90%, specificity 80%, prevalence 10%. Someone gets a negative result. Chance they are healthy?",
       "diagnostic_test_predictive_values", "npv"},
  };
  const char* interval = "Laplace approximation of Beta(12, 8): 95% interval?";
  EXPECT_NE(text_of(ask(interval), "target"), "laplace_sd") << interval;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    const Value r = ask(c.question);
    EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << text_of(r, "message");
    EXPECT_EQ(text_of(r, "capability"), c.capability);
    EXPECT_EQ(text_of(r, "target"), c.target);
  }
}

}  // namespace

// A result that answers another case than the question states is no answer: the reading names no result, and
// the same result is answered where the question states its case.
TEST(AskWrongAnswers, AResultForAnotherCaseIsNotAnswered) {
  struct Case {
    const char* question;
    const char* target;  // "" when nothing may be answered
  };
  const Case cases[] = {
      // "Probability of a positive result" is no answer to a question about a negative one: the chance of the
      // disease after a negative result is the false omission rate.
      {"Prevalence 10%, sensitivity 0.9, specificity 0.8; the patient tested negative. What is the probability that "
       "she has the disease after the result?",
       "false_omission_rate"},
      {"Sensitivity 85%, specificity 90%, prevalence 5%: what is the chance of a negative test?", ""},
      // A bound on a count of the tries to come asks for a result on one side of it, which the rule of succession
      // does not give and the predictive does ("at least four" is "more than three").
      {"He has made 11 of his 40 three-point attempts. Starting from a flat prior, what's the probability he makes "
       "at least four of his next ten three-pointers?",
       "prob_more"},
      {"Prevalence 10%, sensitivity 0.9, specificity 0.8: probability of a positive result?", "p_positive"},
      // Chances told of the verdict "flags" give chances given a flag; asked given a pass, they give none, and
      // the test's predictive value of a pass is asked.
      {"About 2% of gears are defective. The inspection flags 97% of the defective gears and waves through 99% of "
       "the good ones. If a gear passes, how confident can I be that it's actually good?",
       "npv"},
      {"About 2% of gears are defective. The inspection flags 97% of the defective gears and 1% of the good ones. If "
       "a gear is flagged, how likely is it that it is defective?",
       "p_a_given_b"},
      // A person's condition taken as given asks how the test treats that person, not how often it is positive.
      {"Sensitivity 0.95, specificity 0.9 and a prevalence of 2%. For someone who is sick, how likely is a positive "
       "test?",
       ""},
      {"Prevalence 0.03, sensitivity 0.7, specificity 0.99. For people with the disease, what is the probability of "
       "a positive result?",
       ""},
      {"Prevalence 4%, sensitivity 0.9, specificity 0.9. If a patient is healthy, what is the chance of a positive "
       "test?",
       ""},
      {"Prevalence 0.03, sensitivity 0.7, specificity 0.99: if a patient has the condition, what is the chance "
       "the result is positive?",
       ""},
      {"For a disease with a prevalence of 2%, a test has sensitivity 0.9 and specificity 0.95. What is the "
       "probability of a positive test?",
       "p_positive"},
      // "The opposite" said to be true asks the complement, which a result for the case itself does not answer.
      {"The probability of rain is 0.3. What are the odds that the opposite is true?", ""},
      {"Prevalence 1%, sensitivity 90%, specificity 95%. Someone tests positive. How likely is it that the opposite "
       "is true?",
       ""},
      {"The odds in favour of rain are 3. How likely is it that the opposite is true?", "complement"},
      // Where a failed part came from is a posterior, neither the overall nor a joint probability of failing.
      {"Suppliers deliver 70% and 30% of our stock with failure rates 1% and 4%. What's the probability that a "
       "failed part came from the second supplier?",
       ""},
      // A result reported before the question is what the asked chance is given.
      {"Prevalence 5%, sensitivity 0.8, specificity 0.9. The patient tested positive. What is the chance that she "
       "has the condition?",
       "ppv"},
      // Most probable before the data, or at something else, is not the most probable hypothesis after it.
      {"Priors 0.6, 0.3, 0.1 and likelihoods 0.1, 0.5, 0.9 for three hypotheses. Which one is most likely a priori?",
       ""},
      {"Priors 0.6, 0.3, 0.1 and likelihoods 0.1, 0.5, 0.9 for three hypotheses. Which hypothesis is most likely to "
       "have produced the data?",
       ""},
      // Asked about the condition's absence after a positive result, the predictive value is no answer; one minus
      // it, the false discovery rate, is.
      {"She tested positive. Prevalence 5%, sensitivity 0.9, specificity 0.9. How likely is she to be healthy?",
       "false_discovery_rate"},
      // A condition that is the complement of B is none Bayes' theorem is given.
      {"P(A) = 0.4, P(B|A) = 0.7, P(B|not A) = 0.2. How likely is A if B does not occur?", ""},
      {"P(A) = 0.4, P(B|A) = 0.7, P(B|not A) = 0.2. What is the probability of A given B is absent?", ""},
      // A hypothesis said to be false is not asked with the result for it.
      {"Prior 0.3 for H1 and a Bayes factor of 4 for H1. How likely is H1 to be false now?", ""},
      // Odds against are the other side's odds.
      {"Prior 0.4 for H1 and a Bayes factor of 3 for H1. What are the posterior odds against H1?", ""},
      {"Probability 0.7. What is the log of the odds against?", ""},
      // An average of readings to come is no single reading; values in parallel or divided are no sum, and a
      // division is no product.
      {"Prior N(20, 4²) for the mean, known sigma 2, 10 readings averaging 21. What is the chance that next month's "
       "average is above 22?",
       ""},
      {"Two capacitors, 10 ± 0.1 and 22 ± 0.2 (standard uncertainties), are connected in parallel. Uncertainty of "
       "the total?",
       ""},
      // A quotient the question names itself is that capability's quotient, its values in the formula's order.
      {"Pace = time / distance with time 600 ± 3 s and distance 2000 ± 5 m (standard uncertainties). Uncertainty of "
       "the pace?",
       "u_quotient"},
      // "All but one" counts those left out, not the results said.
      {"Of four repeated tests, all but one came back positive; prevalence 2%, sensitivity 0.8, specificity 0.9. How "
       "likely is the disease?",
       ""},
      // A condition of two events is none of Bayes' theorem's, and people tested once each are no repeated tests.
      {"P(A) = 0.3, P(B|A) = 0.6, P(B|not A) = 0.2. What is the probability of A given B and D?", ""},
      {"Four donors from a group where 2% are infected were screened (sensitivity 0.95, specificity 0.9) and all "
       "came back positive. How likely is it that a given donor is infected?",
       ""},
      // With no test result said, a question about having the condition is no question about the test alone.
      {"Prevalence 6%, sensitivity 0.8, specificity 0.9. After testing her, how likely is it that she has the "
       "condition?",
       ""},
      {"Sensitivity 0.8, specificity 0.9 and prevalence 6%: what's the chance that a positive is genuine?", "ppv"},
      // Testing positive said of everyone screened is no result given a positive test: it is the share who test
      // positive.
      {"Sensitivity 0.8, specificity 0.9 and 6% prevalence. What share of everyone screened would test positive?",
       "p_positive"},
      {"Sensitivity 0.8, specificity 0.9 and prevalence 6%: what's the chance that a negative is false?",
       "false_omission_rate"},
      // A divergence given in nats is no answer to a question asked in bits.
      {"KL divergence between Beta(2, 3) and Beta(3, 2) in bits?", ""},
      {"KL divergence between Beta(2, 3) and Beta(3, 2) in nats?", "kl"},
      // A divergence between numbered names it does not number the distributions by is not answered.
      {"KL(B2 || B1) for B1 = Beta(2, 2) and B2 = Beta(3, 3)?", ""},
      {"A = Beta(2, 2) and B = Beta(3, 1). KL(A || B)?", "kl"},
      // The action preferred above the break-even probability answers only a question about that case.
      {"Two actions with payoffs [[50, 0], [10, 30]]. Which one should we take?", ""},
      {"Payoffs [[50, 0], [10, 30]]: which action is preferred above the break-even probability?", "preferred_above"},
      // "state" opening a call is the state the call is of, not a request to state something.
      {"Payoffs [[60, -10], [20, 15]]. Which action wins once P(state 1) is beyond the break-even point?",
       "preferred_above"},
      // Counts told beside a prior, or told as seen, are the data, not trials still to come.
      {"Beta(3, 3) prior, 11 conversions from 40 visitors: what is the probability?", ""},
      {"We observed 7 defects in 90 units and the posterior is Beta(8, 84). What is the chance of that?", ""},
      {"A Beta(8, 12) posterior; what is the probability of exactly 3 successes in 10 trials?", "probability"},
      {"Posterior Beta(5, 47) after the signups we recorded. Probability of at most 1 signup in the next 20 visits?",
       "prob_at_most"},
      // "Maximum regret" names each action's score; of the chosen action alone it is another result.
      {"Payoffs [[12, 2], [7, 6], [1, 11]], minimax regret: what is the maximum regret of each strategy?", "scores"},
      {"Payoffs [[12, 2], [7, 6], [1, 11]], minimax regret: what is the maximum regret of the chosen action?", ""},
      // Whether to act is decided only for a stated probability of the condition.
      {"Overtreatment costs 3 and a missed case costs 12: act or not?", ""},
      {"Overtreatment costs 3 and a missed case costs 12, and the chance of the condition is 25%: act or not?",
       "decision"},
      {"Overtreatment costs 3 and a missed case costs 12. Should we treat this patient?", ""},
      // A prior and the data seen are no posterior and no trials still to come: what the prior was, or a count
      // expected of the data already in, is no predictive result.
      {"Beta(2, 8) prior, 3 successes out of 12 trials: what was the prior mean?", ""},
      {"Beta(3, 7) prior; we saw 4 conversions from 25 visitors. Expected number of conversions?", ""},
      {"Beta(2, 8) prior, 3 successes out of 12 trials: what is the posterior mean?", "posterior_mean"},
      // A written function with squares, roots or unread coefficients is no plain sum of its values.
      {"Standard uncertainty of a^2 + b^2 with a = 2 ± 0.1 and b = 5 ± 0.3?", ""},
      {"u of sqrt(p^2 + q^2), p = 6 ± 0.2, q = 8 ± 0.2", ""},
      {"Uncertainty of 2x + y with x = 3 ± 0.1 and y = 4 ± 0.2?", ""},
      {"Uncertainty of x^y with x = 2 ± 0.1 and y = 3 ± 0.05?", ""},
      // Quantities said to be correlated are no independent inputs.
      {"Readings 4.1 and 3.9 have standard uncertainties 0.1 and 0.2, and they are correlated. What is the "
       "uncertainty of their sum?",
       ""},
      {"Readings 4.1 and 3.9 have standard uncertainties 0.1 and 0.2, and they are uncorrelated. What is the "
       "uncertainty of their sum?",
       "uncertainty"},
      // An interval said to be neither highest-density nor central is none of them; a credible interval may be
      // either.
      {"Beta(3, 7) posterior: 90% interval, lower end?", ""},
      {"Gamma(4, 2) posterior, 95% interval: upper end?", ""},
      {"90% credible interval for a Beta(9, 21) posterior", ""},
      {"λ | y ~ Gamma(7, 2). 95% credible interval for λ?", ""},
      {"Beta(3, 7) posterior: 90% highest density interval, lower end?", "lower"},
      // A rate said per hour is the rate the data tell of, not the posterior gamma's rate parameter.
      {"Gamma prior on the failure rate with shape 2 and rate 100. The gaps between the last five failures were 35, "
       "52, 18, 70 and 41 hours. What failure rate per hour should I plug into the plan?",
       ""},
      // A bound on the rate itself is no bound on a count of events to come.
      {"Gamma posterior with shape 6 and rate 3: probability that the rate is at most 2?", ""},
      {"The posterior for lambda is Gamma(5, 2). What is the chance that lambda is no more than 4?", ""},
      {"Gamma posterior with shape 5 and rate 2: what is the probability of at most 2 events in the next interval?",
       "prob_at_most"},
      // What one would earn knowing the state before acting is no best expected value of acting now.
      {"Wheat pays 80 in a wet year and 20 in a dry one; barley pays 50 either way. A wet year has probability 0.4. "
       "If we knew the weather before planting, what would we expect to earn on average?",
       "ev_with_perfect_information"},
      {"Payoffs: wheat 80 / 20, barley 50 / 50 for a wet / dry year; the chances of wet and dry are 40% and 60%. What "
       "would our expected payoff be if we always knew the weather before planting?",
       "ev_with_perfect_information"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    const Value r = ask(c.question);
    if (std::string(c.target).empty()) {
      EXPECT_NE(text_of(r, "outcome"), "SOLVED") << text_of(r, "target");
    } else {
      EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << text_of(r, "message");
      EXPECT_EQ(text_of(r, "target"), c.target);
    }
  }
}

// A result named by the question's topic ("break even probability") is not the one its last words ask for.
TEST(AskWrongAnswers, TheTopicIsNotTheAskedResult) {
  const char* questions[] = {
      "break even probability for payoffs [[30, -10], [5, 15]], expected value there?",
      "indifference probability, payoffs [[12, 4], [6, 9]]: the expected value at that point?",
  };
  for (const char* q : questions) {
    SCOPED_TRACE(q);
    const Value r = ask(q);
    EXPECT_FALSE(text_of(r, "outcome") == "SOLVED" && text_of(r, "target") == "break_even") << text_of(r, "target");
  }
}

// A count asked of things no result of a capability speaks of ("how many simulation runs") is not that capability's
// result named by a word elsewhere ("pin the power down"), which names the story's own quantity.
TEST(AskWrongAnswers, ACountAskedOfOtherThingsIsNotTheResultAWordNames) {
  const Value r = ask("A single simulated trial has sd 0.5. How many simulation runs do I need to pin the power down "
                      "to within 0.02 with 95% confidence?");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED");
  EXPECT_EQ(text_of(r, "capability"), "monte_carlo_sample_size");
  EXPECT_EQ(text_of(r, "target"), "draws");
}

// "1,000 visitors" is a thousand visitors, not the numbers 1 and 0.
TEST(AskWrongAnswers, ThousandsSeparatedByCommasAreOneValue) {
  const Value r = ask("Beta(1, 1) prior and 45 conversions from 1,500 visitors: posterior mean?");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << text_of(r, "message");
  EXPECT_EQ(text_of(r, "inputs"), R"({"alpha":1.0,"beta":1.0,"successes":45,"trials":1500})");
}

// "4/60" counts what happened, and no interval's level; "at which", or "which" after "know", asks no question of
// which thing; a scale word after a value and its uncertainty is the unit of both, not a scale of the uncertainty
// alone; values told in short-form hours are durations; a percentage before a named value is that value's level,
// and no spread; each sign of a run of test results is counted, the first after its label too.
TEST(AskWrongAnswers, CountsAndScalesKeepTheirPlace) {
  const ask_result_case::Case cases[] = {
      {"beta post sd a=2 b=38 defaults 4/60", "beta_binomial_posterior", "posterior_sd"},
      {"exponential lifetimes, prior gamma shape 1 rate 500 on the failure rate, times to failure 320 410 150 600 "
       "hrs. posterior rate parameter?",
       "gamma_exponential_posterior", "post_rate"},
      {"how many MC draws for 95% half-width 0.05 on the mean?", "", ""},
      // "at which" opens a clause of the asked probability, no question of which action.
      {"Payoffs [[100, −20], [30, 30]]. Find the probability of state 1 at which the two actions have equal expected "
       "value.",
       "break_even_probability", "break_even"},
      // "which" after a verb of knowing opens the thing known, no question of which action.
      {"Plan A earns 20, 20 or -10 across three scenarios and plan B 35, 15 or -40; the scenarios have probabilities "
       "0.3, 0.5 and 0.2. How much would it be worth to know for sure which scenario will happen?",
       "expected_value_of_perfect_information", "evpi"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
  const Value r = ask("Server cost scales with the square of concurrent users, and we have 3.2 ± 0.1 thousand "
                      "concurrent users. What's the relative uncertainty of the squared term?");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << text_of(r, "message");
  EXPECT_EQ(text_of(r, "inputs"), R"({"x":3.2,"ux":0.1,"exponent":2.0})");
  const Value level = ask("how many MC draws for 95% half-width 0.05, sd 2?");
  EXPECT_EQ(text_of(level, "inputs"), R"({"sigma":2.0,"half_width":0.05,"level":0.95})");
  const Value signs = ask("P(D) = 0.02, Se = 0.80, Sp = 0.97; independent results +, +, -. P(D | results)?");
  EXPECT_EQ(text_of(signs, "inputs"),
            R"({"prevalence":0.02,"sensitivity":0.8,"specificity":0.97,"positives":2,"negatives":1})");
  // A day beside a month's name is a date, no count.
  const Value dated = ask("The river has frozen over before 15 December in 17 of the last 20 winters. By Laplace's "
                          "rule of succession, how likely is it to freeze before December 15 this winter?");
  EXPECT_EQ(text_of(dated, "inputs"), R"({"successes":17,"trials":20})");
}

// The side a question states, of a comparison or of a threshold, chooses the result; a reading that has no
// answer yet never holds the other side's result.
TEST(AskWrongAnswers, TheStatedSideChoosesTheResult) {
  struct Case {
    const char* question;
    const char* target;
  };
  const Case cases[] = {
      {"A ~ Beta(18, 182), B ~ Beta(25, 175). Probability that A underperforms B?", "prob_b_greater"},
      {"A ~ Beta(40, 60), B ~ Beta(30, 70). Probability that B trails A?", "prob_a_greater"},
      {"A ~ Beta(40, 60), B ~ Beta(30, 70). Probability that B surpasses A?", "prob_b_greater"},
      // A comparison between groups the reader does not name is never answered in the order written first.
      {"Control ~ Beta(20, 180), treatment ~ Beta(25, 175). How likely is it that the control loses to the treatment?",
       "prob_b_greater"},
      {"A ~ Beta(5, 5), B ~ Beta(6, 4). Probability that A has the smaller conversion rate?", "prob_b_greater"},
      {"If p ~ Beta(20, 30), what's the probability that p is at most 0.35?", "prob_below"},
      {"If p ~ Beta(20, 30), what's the probability that p exceeds 0.35?", "prob_above"},
      {"Posterior Beta(20, 30): P(p > 0.35)?", "prob_above"},
      // A negated side is the other one.
      {"Posterior Beta(45, 55). How likely is it that the true rate does not exceed 0.5?", "prob_below"},
      {"Posterior Beta(6, 4). Probability of no more than 3 successes in the next 5 trials?", "prob_at_most"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    const Value r = ask(c.question);
    const std::string target = text_of(r, "target");
    // Answered or not, the reading holds the side the question states.
    const bool none = target == "null" || target == "<absent>";
    EXPECT_TRUE(target == c.target || (none && text_of(r, "outcome") != "SOLVED")) << target;
  }
}

// The worse end of a choice ("lowest expected value", "largest expected loss", "least probable", "worst",
// "reject") is no result of a capability that gives the better end; the better end, however worded, is answered.
TEST(AskWrongAnswers, TheWorseEndOfAChoiceIsNotTheBest) {
  const char* worse[] = {
      "Payoffs [[30, 5], [12, 14]] and probabilities [0.4, 0.6]: which action has the lowest expected value?",
      "Losses [[0, 8], [5, 1]], state probabilities 0.3 and 0.7: what is the largest expected loss of any action?",
      "Losses [[0, 8], [5, 1]], state probabilities 0.3 and 0.7: which action has the worst expected loss?",
      "Priors 0.5, 0.3, 0.2 and likelihoods 0.1, 0.4, 0.8: which hypothesis is least probable afterwards?",
      "Log evidences -20.4, -18.9 and -22.7: which model is least likely?",
      "Payoffs [[60, -20], [30, 10]], maximin criterion: which action does it reject?",
      // A comparative says an end as a superlative does.
      "Losses [[0, 8], [5, 1]], state probabilities 0.3 and 0.7: which of the two actions has the higher expected "
      "loss?",
      "Payoffs [[30, 5], [12, 14]] and probabilities [0.4, 0.6]: which of the two has the lower expected payoff?",
  };
  for (const char* q : worse) EXPECT_NE(text_of(ask(q), "outcome"), "SOLVED") << q;
  // "that worst regret" asks for one value, no list of every action's worst regret.
  const ask_result_case::Case one_value{"Payoffs under a dry, normal or wet year: corn 8, 5, 1; beans 4, 6, 5; rice 2, "
                                        "5, 9. If I pick whichever leaves the least regret in the worst case, how big "
                                        "is that worst regret?",
                                        "", "", "scores"};
  ask_result_case::expect_read(one_value);
  const ask_result_case::Case better[] = {
      {"Losses [[0, 8], [5, 1]], state probabilities 0.3 and 0.7: which action has the smallest expected loss?",
       "bayes_action_minimum_expected_loss", "bayes_action"},
      {"Losses [[0, 8], [5, 1]] and probabilities [0.3, 0.7]: which action minimises the expected loss?",
       "bayes_action_minimum_expected_loss", "bayes_action"},
      {"Payoffs [[30, 5], [12, 14]] and probabilities [0.4, 0.6]: which action has the highest expected value?",
       "expected_value_decision", "best_action"},
      {"payoffs [[30, 5], [12, 14]], probabilities 0.4 0.6: argmax expected value",
       "expected_value_decision", "best_action"},
  };
  // A superlative is no word of a capability's name ("Expected value of perfect information"): the name's head
  // word alone does not ask for its main result.
  const char* min_value = "payoffs [[10, 2], [5, 6]], probabilities [0.5, 0.5]: min expected value?";
  const Value min_read = ask(min_value);
  EXPECT_FALSE(text_of(min_read, "outcome") == "SOLVED" &&
               text_of(min_read, "capability") == "expected_value_of_perfect_information")
      << min_value;
  for (const ask_result_case::Case& c : better) ask_result_case::expect_read(c);
}

// A table whose rows the question says are what the input's columns are is turned round: not answered as it
// stands. Said the input's way, or for two tables each its own way, it is read.
TEST(AskWrongAnswers, ATableTurnedRoundIsNotPlacedAsItStands) {
  const Value turned = ask(
      "Payoff table with one row per state and one column per action: [[40, 10], [-20, 15]]. State probabilities "
      "0.3 and 0.7. Which action has the best expected payoff?");
  EXPECT_NE(text_of(turned, "outcome"), "SOLVED") << text_of(turned, "inputs");
  const Value columns = ask("Payoffs [[8, 2], [3, 6]] with columns for each action, probabilities 0.5 and 0.5: best action?");
  EXPECT_NE(text_of(columns, "outcome"), "SOLVED") << text_of(columns, "inputs");

  struct Case {
    const char* question;
    const char* capability;
  };
  const Case read[] = {
      {"Payoffs [[40, -20], [10, 15]] (rows are actions), probabilities 0.3 and 0.7: best action?",
       "expected_value_decision"},
      {"Payoffs [[200, -80], [0, 0]] with one row per action, priors [0.4, 0.6], likelihoods [[0.8, 0.3], [0.2, 0.7]] "
       "with one row per signal: EVSI?",
       "expected_value_of_sample_information"},
  };
  for (const Case& c : read) {
    SCOPED_TRACE(c.question);
    const Value r = ask(c.question);
    EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << text_of(r, "message");
    EXPECT_EQ(text_of(r, "capability"), c.capability);
  }
}

// Numbers written with a span of time are durations: never the counts of a Poisson rate, so the question is not
// answered as one (the waiting-time reading may take them).
TEST(AskWrongAnswers, DurationsAreNoCounts) {
  const char* questions[] = {
      "We waited 2, 5 and 3 hours between machine failures. With a Gamma(1, 1) prior on the failure rate, what's "
      "its posterior mean?",
      "Gaps of 4, 1 and 6 days between outages; Gamma(2, 3) prior on the outage rate: posterior mean?",
      // A label that names the span of time between events, or the values' unit in brackets.
      "Days between pump failures: 12, 30, 7, 19. Gamma(1, 10) prior on the failure rate per day. Posterior mean "
      "rate?",
      "Waits for the next bus (minutes): 6, 14, 9, 3. Gamma(2, 20) prior on arrivals per minute. Posterior mean?",
  };
  for (const char* q : questions) {
    SCOPED_TRACE(q);
    const Value r = ask(q);
    EXPECT_FALSE(text_of(r, "outcome") == "SOLVED" && text_of(r, "capability") == "gamma_poisson_posterior");
    const Value* inputs = r.find("inputs");
    EXPECT_FALSE(inputs && inputs->find("counts")) << text_of(r, "inputs");
  }
  // Counts said with their events, even per span of time, are counts.
  const Value counts = ask("Calls per hour were 12, 9, 15 and 11. Prior Gamma(10, 1). Posterior mean of the call rate?");
  EXPECT_EQ(text_of(counts, "inputs"), R"({"shape":10.0,"rate":1.0,"counts":[12.0,9.0,15.0,11.0]})");
  // So are values told with the noun of what they count, never waiting times.
  const Value counted =
      ask("Five nights gave 3, 6, 4, 5 and 2 owls. With a gamma prior (shape 2, rate 1) on the nightly rate, what is "
          "the posterior mean?");
  EXPECT_EQ(text_of(counted, "outcome"), "SOLVED") << text_of(counted, "message");
  EXPECT_EQ(text_of(counted, "capability"), "gamma_poisson_posterior");
}

// A second distribution written with its parameters ("Gamma(12, 5)", "N(2, 1)") is no list of data or
// coefficients for a capability that takes one distribution and a list.
TEST(AskWrongAnswers, ADistributionsParametersAreNoData) {
  const char* questions[] = {
      "Two gamma posteriors, Gamma(10, 5) and Gamma(12, 5): which rate is bigger?",
      "Beta(2, 3) and Beta(4, 1): posterior mean?",
      "X ~ N(0, 1) and Y ~ N(2, 1) are independent. What is E[Y]?",
  };
  for (const char* q : questions) {
    SCOPED_TRACE(q);
    const Value r = ask(q);
    const Value* inputs = r.find("inputs");
    for (const char* data : {"counts", "times", "successes", "trials", "coefficients"})
      EXPECT_FALSE(inputs && inputs->find(data)) << text_of(r, "inputs");
  }
}

// "What share of the dogs it flags actually do?": the noun the verdict is said of names those flagged, not the group
// of the others that the story told with the same noun ("dogs who don't bite").
TEST(AskWrongAnswers, ANounGivenTheVerdictIsNoGroupOfTheOthers) {
  const Value r = ask("A dog-temperament screen picks up 80% of true biters and correctly clears 90% of dogs who don't "
                      "bite. If 5% of dogs bite, what share of the dogs it flags actually do?");
  const bool others_answered = text_of(r, "outcome") == "SOLVED" && (text_of(r, "target") == "false_discovery_rate" ||
                                                                      text_of(r, "target") == "p_not_a_given_b");
  EXPECT_FALSE(others_answered) << text_of(r, "capability") << " " << text_of(r, "target");
}

// "All three results" tells how many results there are: a reading that found fewer does not answer, and one that
// found them all does.
TEST(AskWrongAnswers, AllTheResultsCountedAreTheResultsRead) {
  const Value r = ask(
      "A lamb got flagged by the blood test on two separate days and cleared on a third. We reckon 1 in 20 lambs in "
      "the flock carries the virus; the test catches a carrier 90% of the time and clears a healthy lamb 95% of the "
      "time, and the tests are independent. Putting all three results together, how likely is it that the lamb is a "
      "carrier?");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << text_of(r, "message");
  EXPECT_EQ(text_of(r, "inputs"),
            R"({"prevalence":0.05,"sensitivity":0.9,"specificity":0.95,"positives":2,"negatives":1})");
}

// "didn't fire in a third": a positive verdict's verb negated, in a round told by its place, is one negative result;
// read as no result, the answer left it out.
TEST(AskWrongAnswers, APositiveVerdictNegatedIsANegativeResult) {
  const Value r = ask("Our leak alarm fires for 80% of leaking valves and stays quiet for 95% of sound ones, and 4% of "
                      "valves leak. On one valve it fired in two separate checks and didn't fire in a third; the "
                      "checks are independent. What's the probability this valve leaks?");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << text_of(r, "message");
  EXPECT_EQ(text_of(r, "inputs"),
            R"({"prevalence":0.04,"sensitivity":0.8,"specificity":0.95,"positives":2,"negatives":1})");
}

// A belief the sentence says was held beforehand is a prior: it never fills the posterior a capability takes, which
// comes from the prior and the counts seen, or the question stays unanswered.
TEST(AskWrongAnswers, ABeliefHeldBeforehandIsAPrior) {
  const Value told = ask("I had no real opinion beforehand, so Beta(1, 1). Of the 15 bulbs I planted last year, 9 "
                         "flowered. What's the chance that more than 3 of the next 6 flower?");
  EXPECT_EQ(text_of(told, "outcome"), "SOLVED") << text_of(told, "message");
  EXPECT_EQ(text_of(told, "inputs"), R"({"alpha":10.0,"beta":7.0,"future_trials":6,"future_successes":3})");
  // "six more" and "those six" do not say plainly that the six are still to come.
  const Value unsure = ask("I had no real opinion beforehand, so Beta(1, 1). Of the fifteen bulbs I planted last year, "
                           "nine flowered. I'm planting six more this year. What's the chance that more than three "
                           "of those six flower?");
  EXPECT_NE(text_of(unsure, "outcome"), "SOLVED") << text_of(unsure, "inputs");
}

// A count of beliefs ("two priors", with "each one" after it) is no count of tries that all succeeded: the tries told
// are the data.
TEST(AskWrongAnswers, ACountOfPriorsIsNoCountOfTries) {
  const Value r = ask("We're weighing two priors and want the evidence under each one. The sceptical prior is "
                      "Beta(2, 8). Eleven of twenty trials succeeded. What's the marginal likelihood under the sceptical "
                      "prior?");
  const Value* inputs = r.find("inputs");
  ASSERT_NE(inputs, nullptr);
  const Value* successes = inputs->find("successes");
  const Value* trials = inputs->find("trials");
  ASSERT_TRUE(successes && trials) << text_of(r, "inputs");
  EXPECT_EQ(qv::json::write(*successes), "11");
  EXPECT_EQ(qv::json::write(*trials), "20");
}

// "7 failures in 10 trials" counts the other outcome when the question is about the success probability: never
// read as 7 successes; about the failure probability, failures are what is counted.
TEST(AskWrongAnswers, FailuresAreNoSuccessesOfASuccessProbability) {
  // Of a success probability, the tries that did not fail are the successes.
  const Value success = ask("Beta(2, 2) prior and 7 failures in 10 trials: posterior mean of the success probability?");
  EXPECT_EQ(text_of(success, "inputs"), R"({"alpha":2.0,"beta":2.0,"successes":3,"trials":10})");
  EXPECT_EQ(text_of(success, "outcome"), "SOLVED") << text_of(success, "message");
  const Value missed = ask("He missed 6 of his 40 free throws. With a Beta(1, 1) prior, what is the posterior mean "
                           "of his success rate?");
  EXPECT_EQ(text_of(missed, "inputs"), R"({"alpha":1.0,"beta":1.0,"successes":34,"trials":40})");
  // Without the word "success" the failures are still no successes unless the question names them again as
  // what it is about.
  const Value proportion = ask("Jeffreys 95% interval of a proportion, 12 failures out of 15 trials?");
  EXPECT_NE(text_of(proportion, "outcome"), "SOLVED") << text_of(proportion, "inputs");
  const Value rate = ask("Failure probability: 3 failures in 40 runs. Jeffreys 90% interval?");
  EXPECT_EQ(text_of(rate, "outcome"), "SOLVED") << text_of(rate, "message");
  EXPECT_EQ(text_of(rate, "inputs"), R"({"successes":3,"trials":40,"level":0.9})");

  const Value failure = ask("Beta(2, 2) prior and 7 failures in 10 trials: posterior mean of the failure probability?");
  EXPECT_EQ(text_of(failure, "outcome"), "SOLVED") << text_of(failure, "message");
  EXPECT_EQ(text_of(failure, "inputs"), R"({"alpha":2.0,"beta":2.0,"successes":7,"trials":10})");
}

// A number before a plural noun counts the groups ("two detectors"): the distributions after it are still the
// first group's and the second's in the order written.
TEST(AskWrongAnswers, ACountOfGroupsNamesNoGroup) {
  for (const char* question :
       {"Two detectors with count rate posteriors gamma(130, 10) and gamma(115, 10). What is the probability that "
        "the first has the higher rate?",
        "We have 2 machines with failure rate posteriors Gamma(130, 10) and Gamma(115, 10). Probability that the "
        "first has the higher rate?"}) {
    const Value r = ask(question);
    const Value* inputs = r.find("inputs");
    const Value* shape1 = inputs ? inputs->find("shape1") : nullptr;
    ASSERT_NE(shape1, nullptr) << question;
    EXPECT_EQ(qv::json::write(*shape1), "130.0") << question;
  }
}

// "λ1 ~ Gamma(…)": a letter with its group's digit glued on names that group, whatever groups were numbered before.
TEST(AskWrongAnswers, ALetterNumberedByItsGroupNamesIt) {
  for (const char* question :
       {"Infections per 1000 line-days, site 1 vs site 2: λ1 ~ Gamma(20, 10), λ2 ~ Gamma(30, 12). P(λ2 > λ1)?",
        "Ward 1 and ward 2: r1 ~ Gamma(20, 10), r2 ~ Gamma(30, 12). Chance rate 2 is higher?"}) {
    const Value r = ask(question);
    const Value* inputs = r.find("inputs");
    const Value* shape1 = inputs ? inputs->find("shape1") : nullptr;
    ASSERT_NE(shape1, nullptr) << question;
    EXPECT_EQ(qv::json::write(*shape1), "20.0") << question;
  }
}

// "updated alpha" asks for the parameter after the data: the result that updates it, or no answer; never a
// result whose formula merely uses the parameter, such as the MAP estimate.
TEST(AskWrongAnswers, AnUpdatedParameterIsTheResultThatUpdatesIt) {
  struct Case {
    const char* question;
    const char* target;  // the result that answers it, if the question is answered
  };
  const Case cases[] = {
      {"Beta(2, 3) prior, 4 successes in 10 trials: updated alpha?", "post_alpha"},
      {"Beta(2, 3) prior and 4 successes in 10 trials. What is the updated beta parameter?", "post_beta"},
      {"Gamma(2, 1) prior, counts 3, 5, 4: updated shape?", "post_shape"},
      {"Gamma(2, 1) prior, Poisson counts 3, 5, 4: posterior shape?", "post_shape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    const Value r = ask(c.question);
    if (text_of(r, "outcome") == "SOLVED") {
      EXPECT_EQ(text_of(r, "target"), c.target);
    }
  }
  EXPECT_EQ(text_of(ask("Gamma(2, 1) prior, Poisson counts 3, 5, 4: posterior shape?"), "outcome"), "SOLVED");
}

// One value said twice ("exactly half … the 50% figure") is no value under each of two hypotheses, and "the highest
// the rate plausibly is" asks for an interval's upper end, not for a highest-density interval.
TEST(AskWrongAnswers, AValueSaidTwiceOrASuperlativeOfTheAskedValueReadsNoOtherQuantity) {
  const ask_result_case::Case cases[] = {
      {"The club says exactly half of its members want a new kit. We asked 80 members and 49 said yes. How strong is "
       "the evidence against the 50% claim, as a Bayes factor?",
       "", ""},
      {"With a Beta(3, 7) prior on the share of visitors who sign up, and 25 of 90 visitors signing up, what's the "
       "highest the true sign-up rate plausibly is, at 90% credibility (the upper limit)?",
       "", ""},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "Which mode keeps our expected loss lowest?": "which", the items' noun and a verb of having ask for the item, even
// where the noun names a result of another capability ("mode").
TEST(AskWrongAnswers, WhichItemHasTheNamedValueAsksForTheItem) {
  const ask_result_case::Case cases[] = {
      {"We must pick a transport mode before we know whether demand is low (40% probability) or high (60%). Losses: "
       "rail 30 if low and 8 if high, road 18 and 14, air 10 and 26. Which mode keeps our expected loss lowest?",
       "bayes_action_minimum_expected_loss", "bayes_action"},
      {"We must pick a transport mode before we know whether demand is low (40% probability) or high (60%). Losses: "
       "rail 30 if low and 8 if high, road 18 and 14, air 10 and 26. Which mode has the lowest expected loss?",
       "bayes_action_minimum_expected_loss", "bayes_action"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// A value said of every item with the words of a list already read ("concentration 3 on each") is that list's; the
// list read was the other one.
TEST(AskWrongAnswers, AValueForEveryItemGoesToTheListItsWordsName) {
  const Value r = ask("We put a symmetric Dirichlet prior with concentration 3 on each of the four blood types. "
                      "Donations came in as 40, 12, 30 and 6. What share should we now expect for each type?");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << text_of(r, "message");
  EXPECT_EQ(text_of(r, "inputs"), R"({"alpha":[3.0,3.0,3.0,3.0],"counts":[40.0,12.0,30.0,6.0]})");
}

// "What's it worth to know the state for certain before we pick a menu?" asks what knowing is worth, not which menu
// to pick.
TEST(AskWrongAnswers, WhatKnowingForCertainIsWorthIsNoBestAction) {
  const ask_result_case::Case cases[] = {
      {"two menus, states 'busy night' vs 'quiet night' with prob 0.6 and 0.4. menu A pays 900 or -200, menu B pays "
       "400 or 300. whats it worth to know the state for certain before we pick a menu?",
       "expected_value_of_perfect_information", "evpi"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "20 shifts without a single jam": none of the tries had the event, every one its absence; the question says which
// of the two it asks of.
TEST(AskWrongAnswers, TriesWithoutASingleEventCountNoneOfIt) {
  struct Case {
    const char* question;
    const char* inputs;
  };
  const Case cases[] = {
      {"We ran 20 shifts without a single jam. By Laplace's rule of succession, what's the chance the next shift jams?",
       R"({"successes":0,"trials":20})"},
      {"We fitted the new catheter in 23 patients and not one had a reaction. By Laplace's rule, what's the chance the "
       "next patient has a reaction?",
       R"({"successes":0,"trials":23})"},
      // "one" ending the asked clause says the event again.
      {"The crew has poured 18 slabs and none of them cracked. By Laplace's rule, what's the chance the next slab "
       "gets one?",
       R"({"successes":0,"trials":18})"},
      // Asked of the event's absence, every try counts.
      {"Our clinic has done 30 cases so far without a single bleeding event. By Laplace's rule, what's the chance the "
       "next case is also event-free?",
       R"({"successes":30,"trials":30})"},
      {"We've flown 16 drone surveys and none had a crash. By Laplace's rule, what's the chance the next one is also "
       "free of crashes?",
       R"({"successes":16,"trials":16})"},
  };
  for (const Case& c : cases) {
    const Value r = ask(c.question);
    EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << c.question << "\n" << text_of(r, "message");
    EXPECT_EQ(text_of(r, "inputs"), c.inputs) << c.question;
  }
}

// Test results told as a run of counted verdicts ("one alarm, two quiet") or as one verdict said again ("positive on
// Monday and again on Friday") are what the test found; the number of runs the story tells first is no count of
// either verdict.
TEST(AskWrongAnswers, ResultsToldOneByOneAreCountedByTheirVerdicts) {
  struct Case {
    const char* question;
    const char* inputs;
  };
  const Case cases[] = {
      {"One in eight shipped pumps has a worn seal. The pressure check catches 75% of worn seals and wrongly alarms on "
       "5% of good ones. We checked one pump four times: one alarm, three quiet. How likely is its seal worn?",
       R"({"prevalence":0.125,"sensitivity":0.75,"specificity":0.95,"positives":1,"negatives":3})"},
      {"A swab test picks up 70% of carriers and clears 98% of non-carriers, and 6% of the herd carries. One calf "
       "came back positive on Monday and again on Friday, the swabs independent. Chance the calf is a carrier?",
       R"({"prevalence":0.06,"sensitivity":0.7,"specificity":0.98,"positives":2})"},
  };
  for (const Case& c : cases) {
    const Value r = ask(c.question);
    EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << c.question << "\n" << text_of(r, "message");
    EXPECT_EQ(text_of(r, "inputs"), c.inputs) << c.question;
  }
}

// "defect density", "population density": a quantity called a density says no kind of interval, so a plain "80%
// interval" of its posterior is not answered as the highest-density one.
TEST(AskWrongAnswers, ADensityMeasuredIsNoHighestDensityInterval) {
  const ask_result_case::Case cases[] = {
      {"Nest density on the plot, per hectare: posterior Gamma(14, 3.5). Upper end of the 90% interval?", "", ""},
      {"Nest density on the plot, per hectare: posterior Gamma(14, 3.5). Upper end of the 90% highest density "
       "interval?",
       "gamma_hdi", "upper"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// Acting costs as much whatever the condition, told with a few words between the amount and "whether or not" ("$40
// per crate whether or not"): not acting loses the damage less that cost where the condition is present. A number word
// counting the options ("do the two options come out even") is no chance of the condition.
TEST(AskWrongAnswers, ACostInEveryStateIsTakenFromTheDamage) {
  const Value r = ask("Fumigating costs us $40 per crate whether or not the crate carries beetles. If we skip it and "
                      "the crate carries beetles, the recall costs $1,000; if it's clean, nothing. At what chance of "
                      "beetles do the two options come out even?");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << text_of(r, "message");
  const std::string inputs = text_of(r, "inputs");
  const bool as_losses = inputs == R"({"loss_fp":40.0,"loss_fn":960.0})";
  const bool as_payoffs = inputs == R"({"payoffs":[[-40.0,-40.0],[-1000.0,0.0]]})";
  EXPECT_TRUE(as_losses || as_payoffs) << inputs;
}

// A test's predictive value is said of a verdict: a question that tells none ("How much can we trust it?", "What
// should I tell the client?") leaves open which one, while rates the story tells with verdict words ("catches 88% of
// wet walls") are no verdict given. A verdict told in a sentence of its own, or beside no rate, settles it. "How
// likely is it that the probe is right?" names no chance of a positive result.
TEST(AskWrongAnswers, APredictiveValueIsAskedOfATestsVerdict) {
  const ask_result_case::Case cases[] = {
      {"The moisture probe catches 88% of wet walls and clears 94% of dry ones, and about 15% of the walls we survey "
       "are wet. How much can we trust it?",
       "", ""},
      {"Sensitivity 0.9, specificity 0.85, prevalence 10%. What should I tell the client?", "", ""},
      {"The moisture probe catches 88% of wet walls and clears 94% of dry ones, and about 15% of the walls we survey "
       "are wet. How likely is it that the probe is right?",
       "", ""},
      {"Sensitivity 0.9, specificity 0.85, prevalence 10%. The client's sample came back positive. What should I tell "
       "the client?",
       "diagnostic_test_predictive_values", "ppv"},
      {"A client tested negative on a kit with sensitivity 0.9 and specificity 0.85; prevalence is 10%. How sure can "
       "she be that she is clear?",
       "diagnostic_test_predictive_values", "npv"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "If positive, chance it's a false alarm?": a result named by an everyday name that the asked head word opens ("chance
// it is a false positive") is not traded for the result the head word heads alone ("probability of a positive
// result"), nor for the given verdict's own result (the positive predictive value).
TEST(AskWrongAnswers, AFalseAlarmAmongThePositivesIsNoPositiveResult) {
  const ask_result_case::Case cases[] = {
      {"Sensitivity 0.85, specificity 0.9, prevalence 4%. If the screen is positive, what's the chance it's a false "
       "alarm?",
       "diagnostic_test_predictive_values", "false_discovery_rate"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "the relative uncertainty of its area" of a capability that gives the product's uncertainty in its own units: a
// word that makes another quantity of the asked one ("relative", "log") must be said by the result answered.
TEST(AskWrongAnswers, ARelativeUncertaintyIsNoAbsoluteOne) {
  const ask_result_case::Case cases[] = {
      {"A plate is 40.0 ± 0.2 cm by 25.0 ± 0.1 cm, measured independently. What is the relative uncertainty of its "
       "area?",
       "", "", "u_product"},
      {"x = 3.0 ± 0.1 and y = x². What is the relative uncertainty of y?", "uncertainty_power",
       "relative_uncertainty"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "the Bayes factor for a fair coin versus p = 0.7" speaks for the fair coin, the null: a capability that gives the
// factor only in favour of the alternative does not answer it with that one.
TEST(AskWrongAnswers, AFactorForOneSideVersusAnotherFavoursThatSide) {
  const ask_result_case::Case cases[] = {
      {"In 30 tosses a coin showed 21 heads. What's the Bayes factor for a fair coin versus a heads chance of 0.7?", "",
       "", "bf10"},
      {"In 30 tosses a coin showed 21 heads. What's the Bayes factor for a heads chance of 0.7 versus a fair coin?",
       "bayes_factor_binomial_simple", "bf10"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// A posterior on a rate counts the events it is the rate of: "at least one fails" of a rate nothing calls a failure
// rate counts failures, which its results of successes on a side of a bound do not answer; of a failure rate, they do.
TEST(AskWrongAnswers, FailuresToComeAreNoSuccessesOfTheRate) {
  const ask_result_case::Case cases[] = {
      {"Posterior Beta(12, 3). Of the next 6 launches, what's the chance at least one fails?", "", "", "prob_more"},
      {"Posterior Beta(12, 3). Of the next 6 launches, what's the chance exactly 2 fail?", "", "", "probability"},
      {"Posterior Beta(3, 12) on the failure rate. Of the next 6 launches, what's the chance at least one fails?",
       "beta_binomial_predictive", "prob_more"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "a 95% interval for the next reading" asks for a prediction: a capability whose results and inputs speak of nothing
// to come (the credible interval of the mean) does not answer it; one that predicts does.
TEST(AskWrongAnswers, AnIntervalForTheNextObservationIsNoCredibleIntervalOfTheMean) {
  const ask_result_case::Case cases[] = {
      {"Prior for the mean fill weight: N(500, 4²). Known sd per bottle 6 g; 36 bottles averaged 503 g. What's the 95% "
       "interval for the next bottle's weight?",
       "", "", "lower"},
      {"Prior for the mean fill weight: N(500, 4²). Known sd per bottle 6 g; 36 bottles averaged 503 g. What's the 95% "
       "credible interval for the mean fill weight?",
       "normal_normal_summary", "lower"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// The chance that one group beats the other answers a question that compares them in some word ("better", "falls
// behind", ">"): "what's the chance they're the same?" compares them in none.
TEST(AskWrongAnswers, AChanceOfNoComparisonIsNoChanceThatOneGroupWins) {
  const ask_result_case::Case cases[] = {
      {"Flat priors; the blue mailer got 33 replies from 400 and the green one 41 from 400. What's the chance "
       "they're the same?",
       "", ""},
      {"Flat priors; the blue mailer got 33 replies from 400 and the green one 41 from 400. What's the chance the green "
       "mailer is better?",
       "ab_test_probability_beta", "prob_b_greater"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "a Beta(1, 3) prior under the alternative": the hypothesis a thing is said under puts no value below a threshold,
// so a question of whether a rate differs is not answered with the chance it is below.
TEST(AskWrongAnswers, UnderAHypothesisIsNoSideOfAThreshold) {
  const ask_result_case::Case cases[] = {
      {"Is the germination rate still 0.8? 150 of 200 seeds sprouted. With a Beta(1, 3) prior under the alternative, "
       "what's the probability the rate is different?",
       "", "", "prob_below"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "Log-odds -1", "the log-odds came out at 0.8": a logarithm of the odds is another quantity than the odds, which
// no capability takes; read as odds, -1 was refused as impossible odds.
TEST(AskWrongAnswers, ALogOddsIsNoOdds) {
  for (const char* question : {"Log-odds -0.4 for the home side. Probability?",
                               "The log-odds of a sale came out at 0.8. What probability is that?"}) {
    const Value r = ask(question);
    EXPECT_EQ(text_of(r, "outcome"), "NEEDS_INPUT") << question << "\n" << text_of(r, "inputs");
    EXPECT_EQ(text_of(r, "inputs").find("odds"), std::string::npos) << question << "\n" << text_of(r, "inputs");
  }
}

// "What odds should the bookmaker quote against it?": "against" later in the asked clause asks for the odds against.
TEST(AskWrongAnswers, OddsQuotedAgainstAreTheOddsAgainst) {
  const ask_result_case::Case cases[] = {
      {"The chance of a draw is 0.25. What odds should the bookmaker quote against it?", "probability_to_odds",
       "odds_against"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}

// "the posterior mean time between failures" of a capability that gives the posterior mean of the failure rate: a
// span of time is asked, which the rate is not; the rate asked by its name is answered.
TEST(AskWrongAnswers, AMeanTimeIsNoRate) {
  const ask_result_case::Case cases[] = {
      {"Gamma(3, 20) prior on the pump's failure rate per hour; times between failures 14, 9, 22 and 17 hours. What's "
       "the posterior mean time between failures?",
       "", "", "posterior_mean"},
      {"Gamma(3, 20) prior on the pump's failure rate per hour; times between failures 14, 9, 22 and 17 hours. What's "
       "the posterior mean failure rate?",
       "gamma_exponential_posterior", "posterior_mean"},
  };
  for (const ask_result_case::Case& c : cases) ask_result_case::expect_read(c);
}
