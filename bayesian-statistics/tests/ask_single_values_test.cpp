// Single stated values placed on a capability's inputs: the ways one number is written (percent words,
// thousands separators, counts in words), a letter an input's meaning names it by, and a number written into a
// formula the capability's texts write.
#include "ask_read_case.hpp"

namespace {

using ask_read_case::Case;
using ask_read_case::expect_read;

TEST(AskSingleValues, WaysOfWritingOneValue) {
  const Case cases[] = {
      // Percent in words is a percentage, read as a fraction on a probability.
      {"Positive predictive value of a screening test with prevalence 3 percent, sensitivity 85 per cent and "
       "specificity 92 pct?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.03,"sensitivity":0.85,"specificity":0.92})",
       "SOLVED"},
      {"Two percent of incoming emails are phishing. The filter flags 95% of phishing emails but also 3% of "
       "legitimate ones. If an email gets flagged, what's the probability it really is phishing?",
       "bayes_theorem", R"({"p_a":0.02,"p_b_given_a":0.95,"p_b_given_not_a":0.03})", "SOLVED"},
      // A sign seen "N times as often" with the condition as without it has that likelihood ratio.
      {"Our prior that the patient has the infection is 15%. A fever like hers is seen three times as often in "
       "infected patients as in uninfected ones. What's the chance she is infected?",
       "posterior_from_likelihood_ratio", R"({"prior":0.15,"likelihood_ratio":3.0})", "SOLVED"},
      // A spread in percentage points of a percentage.
      {"Beta prior with mean 40% and a standard deviation of 6 percentage points: alpha?", "beta_prior_from_mean_sd",
       R"({"mean":0.4,"sd":0.06})", "SOLVED"},
      // A threshold is measured in the question's own units, though its meaning says only "value".
      {"Prior mean 60 g, prior sd 5 g, known sd 6 g, and 20 eggs averaged 63 g. What's the chance the next egg "
       "weighs more than 70 g?",
       "normal_posterior_predictive",
       R"({"prior_mean":60.0,"prior_sd":5.0,"sigma":6.0,"sample_mean":63.0,"n":20,"threshold":70.0})", "SOLVED"},
      // The mean said with the count ("n = 9 with mean 51"), beside a prior mean.
      {"prior mean 50, prior sd 4, sigma 10 known, n = 9 with mean 51. chance the next one comes in above 60?",
       "normal_posterior_predictive",
       R"({"prior_mean":50.0,"prior_sd":4.0,"sigma":10.0,"sample_mean":51.0,"n":9,"threshold":60.0})", "SOLVED"},
      // A value written as a call's value is the quantity the call names: "P(H1)" is a probability, no factor.
      {"BF10 = 0.4, P(H1) = 0.6. P(H0 | y) = ?", "posterior_from_bayes_factor",
       R"({"bayes_factor":0.4,"prior":0.6})", "SOLVED"},
      // Shares told as parts of every so many ("12 in every thousand", "99 of every 100").
      {"About 12 in every thousand adults are infected. The assay picks up 98 out of 100 infections and comes back "
       "negative for 99 of every 100 uninfected people. If someone tests negative, how sure can we be they are "
       "uninfected?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.012,"sensitivity":0.98,"specificity":0.99})",
       "SOLVED"},
      // A certainty asked of nothing after it ("how sure should we be now?") is of the story's hypothesis.
      {"I gave the new supplier a 40% chance of being the more reliable one. The audit gives a Bayes factor of 5 in "
       "its favour. How sure should we be now?",
       "posterior_from_bayes_factor", R"({"bayes_factor":5.0,"prior":0.4})", "SOLVED"},
      {"The Bayes factor for the new supplier being better is 4. I was 20% sure of it before. What percent sure should "
       "I be now?",
       "posterior_from_bayes_factor", R"({"bayes_factor":4.0,"prior":0.2})", "SOLVED"},
      // A half-width written after "±" in percentage points is a share.
      {"One simulated visit converts or not, so a draw has sd 0.5. We want the simulated rate within ±0.5 percentage "
       "points of the truth with 99% confidence. How many draws?",
       "monte_carlo_sample_size", R"({"sigma":0.5,"half_width":0.005,"level":0.99})", "SOLVED"},
      // A count of a total pointed back to ("3 of those 10") is the count asked, the total's first telling said
      // again.
      {"Our posterior for the conversion chance is Beta(14, 40). Next week we have ten demo calls, and the forecast "
       "is three deals. What's the probability that exactly 3 of those 10 convert?",
       "beta_binomial_predictive", R"({"alpha":14.0,"beta":40.0,"future_trials":10,"future_successes":3})", "SOLVED"},
      // Any word of a verdict names the number of results it gives.
      {"The rule has sensitivity 0.9 and specificity 0.95, and 1% of payments are fraudulent. If a payment trips the "
       "rule on two independent checks, what's the probability it's fraud?",
       "sequential_test_posterior", R"({"prevalence":0.01,"sensitivity":0.9,"specificity":0.95,"positives":2})",
       "SOLVED"},
      // A verdict reported once, beside a count of the other verdict's results, is one result.
      {"About 4% of cows are infected; the skin test has sensitivity 0.85 and specificity 0.96. One cow reacted "
       "positive twice and then came back negative on a third test. What's the probability she's infected?",
       "sequential_test_posterior",
       R"({"prevalence":0.04,"sensitivity":0.85,"specificity":0.96,"positives":2,"negatives":1})", "SOLVED"},
      // A count's total said before it in its sentence, as a number of things, is said again.
      {"12 brews in a row with no infection (12 of 12 clean). By Laplace's rule, the chance the next one is clean?",
       "rule_of_succession", R"({"successes":12,"trials":12})", "SOLVED"},
      // A streak: tries told "in a row" or "running", with no failure.
      {"The service has stayed up 40 days in a row. By Laplace's rule, the chance it stays up tomorrow?",
       "rule_of_succession", R"({"successes":40,"trials":40})", "SOLVED"},
      {"Our build passed 15 nights running with no failures. Laplace's rule of succession: chance it passes tonight?",
       "rule_of_succession", R"({"successes":15,"trials":15})", "SOLVED"},
      // A count "for" its total, written right between them.
      {"Our kicker went 9 for 9 on field goals this season. By Laplace's rule, the chance he makes the next one?",
       "rule_of_succession", R"({"successes":9,"trials":9})", "SOLVED"},
      // An event in probability notation may be named by a few words.
      {"P(late) = 0.1, P(heavy traffic | late) = 0.7, P(heavy traffic | not late) = 0.25. P(late | heavy traffic)?",
       "bayes_theorem", R"({"p_a":0.1,"p_b_given_a":0.7,"p_b_given_not_a":0.25})", "SOLVED"},
      // A decade ("their 40s") says who, and states no value.
      {"mammogram sens 87% spec 91%, prevalence about 0.8% in women in their 40s. what fraction of the positive "
       "results are false alarms",
       "diagnostic_test_predictive_values", R"({"prevalence":0.008,"sensitivity":0.87,"specificity":0.91})",
       "SOLVED"},
      // The horizon of the event ("within 90 days") says when, and states no value.
      {"What are the odds of a 15% risk of relapse within 90 days?", "probability_to_odds", R"({"probability":0.15})",
       "SOLVED"},
      // Nor does a span of time joined to its number ("day-30"); "pls" is please.
      // "1 in 200" is a share of a capability that counts positive tests, not tries.
      {"A condition affects 1 in 200 people. A patient tests positive twice on a test with sensitivity 0.9 and "
       "specificity 0.95. What is the probability the patient has the condition?",
       "sequential_test_posterior", R"({"prevalence":0.005,"sensitivity":0.9,"specificity":0.95,"positives":2})",
       "SOLVED"},
      {"θ ~ Beta(19.5, 180.5) (day-30 retention posterior). Posterior median of θ?", "beta_credible_interval",
       R"({"alpha":19.5,"beta":180.5})", "SOLVED"},
      // The horizon of what is counted ("within 30 days") stands between the count and its total.
      {"Prior Beta(1, 1). We saw 14 readmissions within 30 days out of 90 discharges. What is the posterior mean "
       "readmission rate?",
       "beta_binomial_posterior", R"({"alpha":1.0,"beta":1.0,"successes":14,"trials":90})", "SOLVED"},
      // So does a span of time joined to a number before a noun ("the 12-month review").
      {"About 70% of new hires are still with us at the 12-month review. What is that as odds?", "probability_to_odds",
       R"({"probability":0.7})", "SOLVED"},
      {"jefferys interval for 4 chargebacks out of 380 orders, 95% pls", "jeffreys_interval",
       R"({"successes":4,"trials":380,"level":0.95})", "SOLVED"},
      // The number of inputs of rows that hold a base value and a value per input, and the number of rows, say
      // the table's shape again.
      {"Morris screening, Δ = 0.5, k = 3 inputs, two trajectories (base point, then x₁, x₂, x₃ raised in turn): "
       "outputs [[1.0, 1.6, 1.5, 2.5], [2.0, 2.4, 2.9, 3.1]]. Compute μ* for each input.",
       "morris_elementary_effects", R"({"outputs":[[1.0,1.6,1.5,2.5],[2.0,2.4,2.9,3.1]],"delta":0.5})", "SOLVED"},
      // An arrow leads to what is asked, as a colon does.
      {"prev 0.004, sens 0.99, spec 0.985 -> PPV?", "diagnostic_test_predictive_values",
       R"({"prevalence":0.004,"sensitivity":0.99,"specificity":0.985})", "SOLVED"},
      {"ln(x), x = 250 ± 12 → u?", "uncertainty_function", R"({"x":250.0,"ux":12.0,"function":"ln"})", "SOLVED"},
      // Thousands separators.
      {"With exponential utility and a risk tolerance of 20,000, what is the certainty equivalent of outcomes "
       "12,000 and -3,000 with probabilities 0.5 and 0.5?",
       "certainty_equivalent_exponential_utility",
       R"({"outcomes":[12000.0,-3000.0],"probabilities":[0.5,0.5],"risk_tolerance":20000.0})", "SOLVED"},
      // The share left in each tail states the level: 100% less twice that.
      {"What is the lower limit of the equal-tailed credible interval of a Beta(4, 9) posterior that leaves 5% in "
       "each tail?",
       "beta_credible_interval", R"({"alpha":4.0,"beta":9.0,"level":0.9})", "SOLVED"},
      {"What is the lower limit of the equal-tailed credible interval of a Beta(4, 9) posterior that leaves 5% on "
       "either side?",
       "beta_credible_interval", R"({"alpha":4.0,"beta":9.0,"level":0.9})", "SOLVED"},
      // A share written as a fraction, for a capability that takes no counts.
      {"Sensitivity 0.9, specificity 0.97, prevalence 1/500: what is the NPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.002,"sensitivity":0.9,"specificity":0.97})",
       "SOLVED"},
      // A test's figures said with the verbs people use for them: a condition "affects" its prevalence, a test
      // "detects" or "picks up" the sick and "clears" the healthy.
      {"A virus affects 4% of travellers. The rapid test detects 88% of infections and clears 96% of uninfected "
       "people. What is the NPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.04,"sensitivity":0.88,"specificity":0.96})",
       "SOLVED"},
      {"The scanner picks up 75% of faulty boards and clears 99% of good ones. What are its likelihood ratios?",
       "likelihood_ratios", R"({"sensitivity":0.75,"specificity":0.99})", "SOLVED"},
      // A signed exponent written straight after the power sign.
      {"Standard uncertainty of x^-0.5 for x = 4 with u(x) = 0.2?", "uncertainty_power",
       R"({"x":4.0,"ux":0.2,"exponent":-0.5})", "SOLVED"},
      // "80% sensitive", "95% specific": the adjective after a value names it as the noun does.
      {"A rapid test is 80% sensitive and 95% specific, and the prevalence is 5%. What is its positive predictive "
       "value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.05,"sensitivity":0.8,"specificity":0.95})", "SOLVED"},
      // Odds written "a to b": against the outcome when "against" is said before or after them.
      {"The odds against the horse are 9 to 2. What probability of winning does that imply?", "odds_to_probability",
       R"({"odds":0.2222222222222222})", "SOLVED"},
      {"The odds are 9 to 2 against the horse. What probability of winning does that imply?", "odds_to_probability",
       R"({"odds":0.2222222222222222})", "SOLVED"},
      {"The bookmaker has the home side at odds of 3 to 2. What probability does that imply?", "odds_to_probability",
       R"({"odds":1.5})", "SOLVED"},
      {"The horse I'm backing is 4-1 against. What's its chance of winning as a probability?", "odds_to_probability",
       R"({"odds":0.25})", "SOLVED"},
      // How convinced one was beforehand is the prior; how convinced one should be now, the posterior.
      {"A Bayes factor of 3 favours the new method. I was 40% convinced it works beforehand. How convinced should I be "
       "now?",
       "posterior_from_bayes_factor", R"({"bayes_factor":3.0,"prior":0.4})", "SOLVED"},
      // So is how sure one was of the alternative.
      {"A paper reports a Bayes factor of 0.3 in favour of the alternative. Before reading it I was 70% sure the "
       "alternative was true. What are my posterior odds of H1 versus H0 now?",
       "posterior_from_bayes_factor", R"({"bayes_factor":0.3,"prior":0.7})", "SOLVED"},
      // The chance one put on it beforehand, with no word of belief.
      {"The data gave a Bayes factor of 4 for the new supplier being better. I'd have put 30% on that beforehand. "
       "Posterior probability it's better?",
       "posterior_from_bayes_factor", R"({"bayes_factor":4.0,"prior":0.3})", "SOLVED"},
      // A word that the value is rough stands between a label and its value, which the label then names.
      {"Each run of my simulation gives a peak load with standard deviation about 4.2 kN. How many runs do I need so "
       "that the 95% interval on the mean peak load has a half-width of 0.1 kN?",
       "monte_carlo_sample_size", R"({"sigma":4.2,"half_width":0.1,"level":0.95})", "SOLVED"},
      // "half a point" is 0.5 points.
      {"One simulated season's points total has a standard deviation of about 12. How many seasons do I need so the "
       "average is pinned down to within half a point at 95%?",
       "monte_carlo_sample_size", R"({"sigma":12.0,"half_width":0.5,"level":0.95})", "SOLVED"},
      // How often the result must hold ("99% of the time") is the level, where nothing else takes it.
      {"A single simulated season has a standard deviation of 40 wins. How many seasons must I simulate to get the "
       "average within 1 win of the truth 99% of the time?",
       "monte_carlo_sample_size", R"({"sigma":40.0,"half_width":1.0,"level":0.99})", "SOLVED"},
      // "within 2 of the true mean" is a distance from the mean, no part of it.
      {"Each simulated year has sd 30. How many simulated years do we need to get the average within 2 of the true "
       "mean with 95% confidence?",
       "monte_carlo_sample_size", R"({"sigma":30.0,"half_width":2.0,"level":0.95})", "SOLVED"},
      // "x" names the observations of a normal model as "y" does.
      {"μ ~ N(0, 1²); x_i | μ ~ N(μ, 0.5²); x = (0.3, -0.1, 0.6). Var(μ | x)?", "normal_normal_posterior",
       R"({"prior_mean":0.0,"prior_sd":1.0,"sigma":0.5,"data":[0.3,-0.1,0.6]})", "SOLVED"},
      // A binomial model written out states its trials, and a value of the variable it models the successes;
      // of the trials to come for a capability that counts only those.
      {"θ ~ Beta(1, 3), y | θ ~ Binomial(30, θ), y = 11. Posterior mean of θ?", "beta_binomial_posterior",
       R"({"alpha":1.0,"beta":3.0,"successes":11,"trials":30})", "SOLVED"},
      {"p ~ Beta(5, 5), X | p ~ Bin(8, p). P(X > 6)?", "beta_binomial_predictive",
       R"({"alpha":5.0,"beta":5.0,"future_trials":8,"future_successes":6})", "SOLVED"},
      // "y" is the binomial's count of successes as "k" is.
      {"Beta(2, 6) prior; y = 4 and n = 15. Posterior mean?", "beta_binomial_posterior",
       R"({"alpha":2.0,"beta":6.0,"successes":4,"trials":15})", "SOLVED"},
      // The distribution replaced by another is the reference of the divergence, written first.
      {"How many nats do I lose if I use a Beta(4, 6) in place of the true Beta(5, 5)?", "kl_divergence_beta",
       R"({"alpha1":5.0,"beta1":5.0,"alpha2":4.0,"beta2":6.0})", "SOLVED"},
      // The count the capability's name says, said of the same things, states no value.
      {"exact mean of the product of 2 independent normals: one with mean 4 and sd 1, the other with mean 2 and sd "
       "0.5",
       "product_of_normals_exact_moments", R"({"mean_x":4.0,"sd_x":1.0,"mean_y":2.0,"sd_y":0.5})", "SOLVED"},
      // The same value for two numbered groups is each group's.
      {"KL divergence of normal(mean 2, sd 1) from normal(mean 2, sd 4)?", "kl_divergence_normal",
       R"({"mean1":2.0,"sd1":1.0,"mean2":2.0,"sd2":4.0})", "SOLVED"},
      // Odds written with a colon, as a ratio.
      {"the bookies have it at 5:2, implied probability?", "odds_to_probability", R"({"odds":2.5})", "SOLVED"},
      {"Odds 5:2 against, as a probability?", "odds_to_probability", R"({"odds":0.4})", "SOLVED"},
      // The hypotheses a factor compares stand between its name and its value.
      {"The Bayes factor for H1 versus H0 in our study is 2.5, and H1 had prior probability 0.2. What are the "
       "posterior odds of H1 to H0?",
       "posterior_from_bayes_factor", R"({"bayes_factor":2.5,"prior":0.2})", "SOLVED"},
      {"The Bayes factor for H1 over H0 came to 2 and H1 had prior probability 0.5. What are the posterior odds?",
       "posterior_from_bayes_factor", R"({"bayes_factor":2.0,"prior":0.5})", "SOLVED"},
      // A value a verb reports ("work out to", "came out at") is what its clause opens with.
      {"The odds in favour of rain tomorrow work out to 0.25 on the forecaster's model. What probability is that?",
       "odds_to_probability", R"({"odds":0.25})", "SOLVED"},
      {"After the tasting panel met, the wine's score came out at 85. What probability does that give?",
       "odds_to_probability", "{}", "NEEDS_INPUT"},
      // So is a value its clause says the subject is, past words of the subject's own ("from that region").
      {"A walker is being checked for Lyme disease. Prevalence among hikers from that valley is about 0.04. The "
       "blood test has sensitivity 0.85 and specificity 0.9. Two results came back positive and one negative "
       "(independent). What's the probability she has it?",
       "sequential_test_posterior",
       R"({"prevalence":0.04,"sensitivity":0.85,"specificity":0.9,"positives":2,"negatives":1})", "SOLVED"},
      // A fraction in words.
      {"The prior probability of H1 is one quarter and the Bayes factor BF10 is 6: posterior probability of H1?",
       "posterior_from_bayes_factor", R"({"bayes_factor":6.0,"prior":0.25})", "SOLVED"},
      // A belief in a hypothesis, however far its words stand from the value, is its prior probability.
      {"Before the trial our belief in H1 was 0.25; the Bayes factor came out at 4. What is the posterior "
       "probability of H1?",
       "posterior_from_bayes_factor", R"({"bayes_factor":4.0,"prior":0.25})", "SOLVED"},
      // A part of the next trials, in words.
      {"Posterior Beta(6, 6). Probability that exactly five of the next ten attempts succeed?",
       "beta_binomial_predictive", R"({"alpha":6.0,"beta":6.0,"future_trials":10,"future_successes":5})", "SOLVED"},
      // A count in words in the asked phrase is a value, not the name of a result.
      {"Gamma(shape 4, rate 2) posterior for the rate: what is the chance of zero events in the next interval?",
       "gamma_poisson_predictive", R"({"shape":4.0,"rate":2.0,"events":0})", "SOLVED"},
      // Counts in words, a part and its whole among them.
      {"Thirty-two of fifty seedlings germinated. With a Beta(1, 1) prior on the germination rate, what is "
       "the MAP estimate?",
       "map_beta_binomial", R"({"alpha":1.0,"beta":1.0,"successes":32,"trials":50})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, ALetterTheInputIsNamedBy) {
  const Case cases[] = {
      // "lower limit a", "upper limit b": the letters of an integral's limits.
      {"Monte Carlo integral with a = 2 and b = 5, f at the uniform draws 1.2, 0.8, 1.9, 1.4: standard "
       "error?",
       "monte_carlo_integration", R"({"values":[1.2,0.8,1.9,1.4],"lower":2.0,"upper":5.0})", "SOLVED"},
      // "exponent n".
      {"Uncertainty of x^n for x = 4 with u(x) = 0.2 and n = 3?", "uncertainty_power",
       R"({"x":4.0,"ux":0.2,"exponent":3.0})", "SOLVED"},
      // The one quantity named by a word, with a value and an uncertainty written as its call, is x.
      {"Dose D = 12 mg with u(D) = 0.5 mg. What is u(sqrt(D))?", "uncertainty_function",
       R"({"x":12.0,"ux":0.5,"function":"sqrt"})", "SOLVED"},
      {"Conc = 12 mg/L with u(Conc) = 0.5 mg/L. u(sqrt(Conc))?", "uncertainty_function",
       R"({"x":12.0,"ux":0.5,"function":"sqrt"})", "SOLVED"},
      // A measured value written again raised to a power is x raised to it.
      {"A lens's magnification is 1.8 ± 0.02 per stage, and three stages give 1.8^3 overall. What is the standard "
       "uncertainty of the overall magnification?",
       "uncertainty_power", R"({"x":1.8,"ux":0.02,"exponent":3.0})", "SOLVED"},
      // Symbols written with Greek letters are their spelled names.
      {"Prior NIG(μ0 = 10, κ0 = 2, α0 = 3, β0 = 4), readings 9.5, 10.4, 11.1. Posterior location?",
       "normal_inverse_gamma_posterior",
       R"({"mu0":10.0,"kappa0":2.0,"alpha0":3.0,"beta0":4.0,"data":[9.5,10.4,11.1]})", "SOLVED"},
      {"μ0 = 5, κ0 = 1, α0 = 3, β0 = 2; y = 5.2, 4.8, 5.5. μ_n = ?", "normal_inverse_gamma_posterior",
       R"({"mu0":5.0,"kappa0":1.0,"alpha0":3.0,"beta0":2.0,"data":[5.2,4.8,5.5]})", "SOLVED"},
      // ... and by the Latin initials of those names.
      {"nig posterior m0=10 k0=2 a0=3 b0=4, readings 9.5 10.4 11.1, posterior location?",
       "normal_inverse_gamma_posterior",
       R"({"mu0":10.0,"kappa0":2.0,"alpha0":3.0,"beta0":4.0,"data":[9.5,10.4,11.1]})", "SOLVED"},
      {"a=2 b=3 beta prior, 4 successes in 10 trials, marginal likelihood?", "beta_binomial_evidence",
       R"({"alpha":2.0,"beta":3.0,"successes":4,"trials":10})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A percentage no word names goes on the one input still open that takes a share; a plain number between 0 and
// 1 does not, as it may be a measurement.
TEST(AskSingleValues, APercentageLeftOverIsTheShareStillOpen) {
  const Case cases[] = {
      {"We think the renewal rate is about 65%, with a standard deviation of 8%. Which beta prior has that mean and "
       "standard deviation? What is alpha?",
       "beta_prior_from_mean_sd", R"({"mean":0.65,"sd":0.08})", "SOLVED"},
      // So does one said of a group, for an input whose meaning bounds it in words; a probability out of bounds
      // is still read, to be refused.
      {"28% of the seedlings are frost-damaged. What is that as log-odds?",
       "probability_to_odds", R"({"probability":0.28})", "SOLVED"},
      {"What are the log-odds of a probability of 1.3?", "probability_to_odds", R"({"probability":1.3})",
       "INVALID_INPUT"},
      // With every required value placed, one left over goes on the one optional chance still open.
      {"A Bayes factor of 6 for contamination came back. After the last audit I had it at 20%. How likely is "
       "contamination now?",
       "posterior_from_bayes_factor", R"({"bayes_factor":6.0,"prior":0.2})", "SOLVED"},
      {"The Bayes factor for the new supplier being the cheaper one is 3. I'd put that at 40% before seeing it. "
       "Posterior probability?",
       "posterior_from_bayes_factor", R"({"bayes_factor":3.0,"prior":0.4})", "SOLVED"},

      {"An angle of 0.52 rad with a standard uncertainty of 0.01 rad: what is the uncertainty of its sine?",
       "uncertainty_function", R"({"x":0.52,"ux":0.01,"function":"sin"})", "SOLVED"},
      {"A CRP of 85 mg/L has a standard uncertainty of 4 mg/L. What is the uncertainty of its natural log?",
       "uncertainty_function", R"({"x":85.0,"ux":4.0,"function":"ln"})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, ANumberThatNamesOneOfTheThingsACapabilityNumbers) {
  const Case cases[] = {
      // Inputs raised in turn are named by their numbers.
      {"Morris screening with step size 0.2: the runs (base point, then input 1 raised, then input 2 raised) were "
       "[3, 4, 6] and [5, 5, 8]. Mean absolute elementary effect?",
       "morris_elementary_effects", R"({"outputs":[[3,4,6],[5,5,8]],"delta":0.2})", "SOLVED"},
      {"Distribution 1 is normal with mean 0 and sd 1, distribution 2 is normal with mean 1 and sd 2. What is the KL "
       "divergence from distribution 1 to distribution 2?",
       "kl_divergence_normal", R"({"mean1":0.0,"sd1":1.0,"mean2":1.0,"sd2":2.0})", "SOLVED"},
      // A threshold inside the words that define an event's letter says what the event is.
      {"Let F = flight is delayed and R = rainfall over 20 mm that day. P(F) = 0.15, P(R|F) = 0.4, P(R|¬F) = 0.1. "
       "What is P(F|R)?",
       "bayes_theorem", R"({"p_a":0.15,"p_b_given_a":0.4,"p_b_given_not_a":0.1})", "SOLVED"},
      // Numbered groups of a capability that takes them, numbered by the question's own word.
      {"Posterior for plant 1 has shape 12 and rate 3, for plant 2 shape 9 and rate 3. Probability that plant 1 "
       "has the higher rate?",
       "probability_rate_greater_gamma", R"({"shape1":12.0,"rate1":3.0,"shape2":9.0,"rate2":3.0})", "SOLVED"},
      // A number after a noun things are numbered by names the thing, whatever the capability numbers.
      {"The scrap rate on line 4 has posterior Beta(6, 200). What is its 95% highest-density interval?", "beta_hdi",
       R"({"alpha":6.0,"beta":200.0,"level":0.95})", "SOLVED"},
      {"Prior Beta(3, 3) on the share of readers who finish chapter 2; then 31 of 50 readers finished it. What is the "
       "posterior mean share?",
       "beta_binomial_posterior", R"({"alpha":3.0,"beta":3.0,"successes":31,"trials":50})", "SOLVED"},
      {"Our belief about first-pass yield on cell 3 is Beta(40, 10). How sure can we be that the real yield is above "
       "0.75?",
       "beta_posterior_tail_probability", R"({"alpha":40.0,"beta":10.0,"threshold":0.75})", "SOLVED"},
      {"My deck has a 35% chance of drawing the key card by turn 4. What are the odds against that?",
       "probability_to_odds", R"({"probability":0.35})", "SOLVED"},
      // So does one between a noun and a verb said of the thing.
      {"There's a 0.3 chance that valve 7 is the leak. What are the odds on that?", "probability_to_odds",
       R"({"probability":0.3})", "SOLVED"},
      // Coursework is numbered so too: "Problem 3", "pset 5".
      {"Problem 3 of pset 5: posteriors Beta(20, 30) for A and Beta(25, 25) for B. What is the probability that B "
       "beats A?",
       "ab_test_probability_beta", R"({"alpha_a":20.0,"beta_a":30.0,"alpha_b":25.0,"beta_b":25.0})", "SOLVED"},
      // Letters written onto a whole number that are no unit make a name ("4xx", "6am").
      {"Our 4xx rate has posterior Beta(12, 3000). What's the probability it is above 0.5%?",
       "beta_posterior_tail_probability", R"({"alpha":12.0,"beta":3000.0,"threshold":0.005})", "SOLVED"},
      {"Shift starts at 6am. Posterior on the late-start rate is Beta(4, 40); what is its 90% highest-density "
       "interval?",
       "beta_hdi", R"({"alpha":4.0,"beta":40.0,"level":0.9})", "SOLVED"},
      // A number joined to a name by a hyphen ("host-42") names the thing.
      {"About 1 in 100 hosts is compromised. Our scanner has sensitivity 0.9 and specificity 0.95. We ran it three "
       "times on host-42 and got positive, positive, negative. What's the probability host-42 is compromised?",
       "sequential_test_posterior",
       R"({"prevalence":0.01,"sensitivity":0.9,"specificity":0.95,"positives":2,"negatives":1})", "SOLVED"},
      // A share joined into one word is a share, though the capability counts tries.
      {"Does the spinner land on red at its fair 1-in-4 rate? It landed on red 70 times in 200 spins. Bayes factor "
       "for 'not fair' against 'fair'?",
       "bayes_factor_point_null_binomial", R"({"successes":70,"trials":200,"p0":0.25})", "SOLVED"},
      // … and it says what the event asked about after it is.
      {"Before the scan I'd put a 1-in-8 chance on a fracture. The scan finding has a likelihood ratio of 5. "
       "Probability of a fracture now?",
       "posterior_from_likelihood_ratio", R"({"prior":0.125,"likelihood_ratio":5.0})", "SOLVED"},
      // Results written one by one as words of their verdicts, not as the count of runs said before them.
      {"About 1 in 20 coins in the jar is a fake. The scale check flags a fake 85% of the time and a real coin 10% "
       "of the time. We ran it 3 times on one coin: flag, clean, flag. What's the probability the coin is fake?",
       "sequential_test_posterior",
       R"({"prevalence":0.05,"sensitivity":0.85,"specificity":0.9,"positives":2,"negatives":1})", "SOLVED"},
      // So does one whose hyphen waits for the noun said last ("the 1-, 2- and 3-factor models").
      {"Log evidences -40.2, -38.9 and -39.5 for the 1-, 2- and 3-factor models. Which model is most probable?",
       "posterior_model_probabilities", R"({"log_evidences":[-40.2,-38.9,-39.5]})", "SOLVED"},
      // A number after a word the capability numbers nothing by is a value.
      {"Morris screening with step size 0.2 and the runs [3, 4, 6] and [5, 5, 8] over factor 2. Mean absolute "
       "elementary effect?",
       "morris_elementary_effects", R"({"outputs":[[3,4,6],[5,5,8]],"delta":0.2})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A verb of going past the number after it ("tops $60") states the threshold.
TEST(AskSingleValues, AVerbOfGoingPastANumberStatesTheThreshold) {
  const Case cases[] = {
      {"Prior on the mean basket size: $40 with sd $6; basket sizes vary with a known sd of $18. 50 baskets averaged "
       "$43. Chance the next basket tops $60?",
       "normal_posterior_predictive",
       R"({"prior_mean":40.0,"prior_sd":6.0,"sigma":18.0,"sample_mean":43.0,"n":50,"threshold":60.0})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, TheEndsOfARangeOnALowerAndAnUpperLimit) {
  const Case cases[] = {
      {"Estimate the integral of f from 1 to 4 by Monte Carlo, with f at uniform draws 2.0, 3.5, 1.0, 2.5.",
       "monte_carlo_integration", R"({"values":[2.0,3.5,1.0,2.5],"lower":1.0,"upper":4.0})", "SOLVED"},
      {"Monte Carlo integral over [-1, 1] with f values 0.3, 0.8, 0.6 at uniform points: standard error?",
       "monte_carlo_integration", R"({"values":[0.3,0.8,0.6],"lower":-1.0,"upper":1.0})", "SOLVED"},
      // Ends written twice that disagree leave the reading in doubt.
      {"Monte Carlo integral over [0, 2] of f from 0 to 3, with f values 0.3, 0.8, 0.6 at uniform points: standard "
       "error?",
       "monte_carlo_integration", R"({"values":[0.3,0.8,0.6],"lower":0.0,"upper":2.0})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, ANumberWrittenIntoTheCapabilitysFormula) {
  const Case cases[] = {
      // Where the result's formula writes the risk tolerance R, the question writes its value.
      {"Payoffs 800 or -200 with probabilities 0.6 and 0.4, utility u(x) = 1 - exp(-x/1500): what is the "
       "certainty equivalent?",
       "certainty_equivalent_exponential_utility",
       R"({"outcomes":[800.0,-200.0],"probabilities":[0.6,0.4],"risk_tolerance":1500.0})", "SOLVED"},
      // The constant 1 of "1 - e^(-x/R)" belongs to the formula; R is given by its letter.
      {"With u(x) = 1 - e^(-x/R) and R = 250, payoffs 300 and 0 with probabilities 0.5 and 0.5: expected "
       "utility?",
       "certainty_equivalent_exponential_utility",
       R"({"outcomes":[300.0,0.0],"probabilities":[0.5,0.5],"risk_tolerance":250.0})", "SOLVED"},
      // The formula and the letter giving two values: in doubt, not answered.
      {"Payoffs 800 or -200 with probabilities 0.6 and 0.4, utility u(x) = 1 - exp(-x/1500) with R = 900: "
       "certainty equivalent?",
       "certainty_equivalent_exponential_utility",
       R"({"outcomes":[800.0,-200.0],"probabilities":[0.6,0.4],"risk_tolerance":900.0})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, WordsBeforeAValueThatAlsoNameAResult) {
  const Case cases[] = {
      // A level is stated beside the result it is the level of.
      {"Give the upper limit of the 80% interval from the Laplace approximation to a Beta(9, 5) posterior.",
       "laplace_approximation_beta", R"({"alpha":9.0,"beta":5.0,"level":0.8})", "SOLVED"},
      // "null" names the null value as well as the Bayes factor in favour of the null: it does not make the
      // value a result.
      {"What is the Bayes factor in favour of the null of 30% against a Beta(1, 1) alternative, after 40 successes "
       "in 100 trials?",
       "bayes_factor_point_null_binomial",
       R"({"successes":40,"trials":100,"p0":0.3,"alpha":1.0,"beta":1.0})", "SOLVED"},
      // Words that name only a result still make a value a result, not an input.
      {"For a Beta(3, 5) prior and 4 successes in 10 trials, the posterior mean is 0.4; what is the evidence?",
       "beta_binomial_evidence", R"({"alpha":3.0,"beta":5.0,"successes":4,"trials":10})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, APercentageBeforeTheNameOfAValueIsItsLevel) {
  const Case cases[] = {
      {"How many simulation runs are needed for a 90% half-width of 0.5 if one run has sd 4?",
       "monte_carlo_sample_size", R"({"sigma":4.0,"half_width":0.5,"level":0.9})", "SOLVED"},
      {"How many Monte Carlo draws for a 99% margin of error of 0.02 when one draw has sd 0.7?",
       "monte_carlo_sample_size", R"({"sigma":0.7,"half_width":0.02,"level":0.99})", "SOLVED"},
      // A percentage standing alone between commas.
      {"monte carlo draws needed, sd 2.5, half width 0.05, 90%", "monte_carlo_sample_size",
       R"({"sigma":2.5,"half_width":0.05,"level":0.9})", "SOLVED"},
      // A percentage that is the margin itself, with its level said apart.
      {"How many Monte Carlo draws for a margin of error of 2% at 95% confidence if one draw has sd 0.3?",
       "monte_carlo_sample_size", R"({"sigma":0.3,"half_width":0.02,"level":0.95})", "SOLVED"},
      // A percentage before a noun for a range ("band") is the level of an interval.
      {"Posterior Beta(31, 71). Laplace approximation, 80% band: where's the upper end?",
       "laplace_approximation_beta", R"({"alpha":31.0,"beta":71.0,"level":0.8})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, TheSentenceSubjectTellsApartInputsALabelFitsAlike) {
  const Case cases[] = {
      // "mean" fits the prior mean and the sample mean alike; the sentence is about the prior, or the sample.
      {"Our prior for the fill volume is normal with mean 500 and sd 4. A sample of 25 bottles has mean 502, with "
       "known sigma 6. What is the posterior mean?",
       "normal_normal_summary", R"({"prior_mean":500.0,"prior_sd":4.0,"sigma":6.0,"sample_mean":502.0,"n":25})",
       "SOLVED"},
      // The prior named well before "normal", in its sentence.
      {"My prior for a quarterback's true passer rating is normal with mean 90 and SD 8, and game-to-game SD is 18. "
       "Over 12 games he averaged 97.4. What's the posterior mean rating?",
       "normal_normal_summary",
       R"({"prior_mean":90.0,"prior_sd":8.0,"sigma":18.0,"sample_mean":97.4,"n":12})", "SOLVED"},
      // One sentence about both: nothing tells the two means apart, and the question is not answered.
      {"Heights are normal with mean 170 and sd 5, and 36 people have mean 168.5 with known sigma 9. What is the "
       "posterior mean?",
       "normal_normal_summary", R"({"prior_sd":5.0,"sigma":9.0,"n":36})", "NEEDS_INPUT"},
      // The subject a verb gives the value reaches past its articles.
      {"A patient's chance of relapse within a year is 35%. What are the odds against relapse?",
       "probability_to_odds", R"({"probability":0.35})", "SOLVED"},
      // ... and, when the subject is long, its head opening the sentence labels the value.
      {"A strep swab has sensitivity 86% and specificity 95%. Prevalence among children seen in our clinic this "
       "winter is 20%. What is the PPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.2,"sensitivity":0.86,"specificity":0.95})",
       "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, AVarianceStatedForAStandardDeviation) {
  const Case cases[] = {
      {"ln X is normal with mean 0.5 and variance 0.16. What is the exact mean of X?", "lognormal_propagation",
       R"({"mu":0.5,"sigma":0.4})", "SOLVED"},
      {"Our prior on the mean is normal with mean 8 and variance 9. The measurement sd is 2, and the sample mean of "
       "4 readings is 10. What is the posterior mean?",
       "normal_normal_summary", R"({"prior_mean":8.0,"prior_sd":3.0,"sigma":2.0,"sample_mean":10.0,"n":4})",
       "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, ANormalInNotationFillsTheInputsNamedByItsLetters) {
  const Case cases[] = {
      // "mu" and "sigma" are the normal's mean and sd; an exponential written as "exp(Z)" is the capability's.
      {"A claim size is modelled as exp(Z) where Z ~ N(4, 0.5²). What is the exact sd of exp(Z)?",
       "lognormal_propagation", R"({"mu":4.0,"sigma":0.5})", "SOLVED"},
      // An input named by the parameter's word comes first: the prior's sd, not the known sigma.
      {"Known σ = 2, n = 16 and a sample mean of 1.1. H0: μ = 1 against H1: μ ~ N(1, 0.8²). What is BF10?",
       "bayes_factor_normal_mean", R"({"sample_mean":1.1,"n":16.0,"sigma":2.0,"mu0":1.0,"prior_sd":0.8})",
       "SOLVED"},
      // A letter given a value is that value among the distribution's parameters; in a quantity's call it is the
      // letter.
      {"x̄ = 10.4 from n = 25, σ = 2 known. H0: μ = 10 vs H1: μ ~ N(10, τ²) with τ = 1. BF10 = ?",
       "bayes_factor_normal_mean", R"({"sample_mean":10.4,"n":25.0,"sigma":2.0,"mu0":10.0,"prior_sd":1.0})",
       "SOLVED"},
      {"a = 4.0 ± 0.1, b = 2.5 ± 0.05, ρ(a, b) = 0.6. u(a/b)?", "uncertainty_product_correlated",
       R"({"a":4.0,"ua":0.1,"b":2.5,"ub":0.05,"rho":0.6})", "SOLVED"},
      // "corr" is short for the correlation.
      {"Area = length 2.0 ± 0.1 m times width 3.0 ± 0.2 m, corr 0.3 between them. Uncertainty of the area?",
       "uncertainty_product_correlated", R"({"a":2.0,"ua":0.1,"b":3.0,"ub":0.2,"rho":0.3})", "SOLVED"},
      // Two variables stated normal, named by other capitals, are X and Y in the order told.
      {"Area = L × W. L is normal with mean 12 and sd 0.3, W is normal with mean 8 and sd 0.2, independent. What is "
       "the exact sd of the area?",
       "product_of_normals_exact_moments", R"({"mean_x":12.0,"sd_x":0.3,"mean_y":8.0,"sd_y":0.2})", "SOLVED"},
      // The numbers inside an earlier distribution name no group of a later one.
      {"kl divergence from N(0, sd 1) to N(1, sd 2)?", "kl_divergence_normal",
       R"({"mean1":0.0,"sd1":1.0,"mean2":1.0,"sd2":2.0})", "SOLVED"},
      // The mean's prior over the prior's pseudo-observations is centred on the prior location.
      {"Daily returns (%): 0.4, -1.2, 0.8, 0.3, -0.5, 1.1. Prior μ | σ² ~ N(0, σ²/κ₀) with κ₀ = 1, σ² ~ IG(α₀ = 2, "
       "β₀ = 1). Lower end of the 95% credible interval for μ?",
       "normal_inverse_gamma_posterior",
       R"({"mu0":0.0,"kappa0":1.0,"alpha0":2.0,"beta0":1.0,"data":[0.4,-1.2,0.8,0.3,-0.5,1.1],"level":0.95})",
       "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, ACountOfThingsThatAverageAValueWithWhoMeasuredThemAndWhen) {
  const Case cases[] = {
      {"My prior for the average loaf is about 400 g (prior sd 10 g). Single loaves vary with a known sd of 8 g, and "
       "16 loaves we weighed averaged 395 g. What is the posterior mean?",
       "normal_normal_summary", R"({"prior_mean":400.0,"prior_sd":10.0,"sigma":8.0,"sample_mean":395.0,"n":16})",
       "SOLVED"},
      // The count after the mean, of the spans of time it averages over, is no threshold.
      {"My prior on a runner's true weekly mileage is normal with mean 30 and sd 4, and her weekly sd is 6. She's "
       "averaged 34 over 9 weeks. What's the chance she runs more than 40 miles next week?",
       "normal_posterior_predictive",
       R"({"prior_mean":30.0,"prior_sd":4.0,"sigma":6.0,"sample_mean":34.0,"n":9,"threshold":40.0})", "SOLVED"},
      {"Our prior for a swimmer's mean lap time is normal with mean 35 s and sd 2 s; laps vary with a known sd of "
       "1.2 s. Over 10 laps she averaged 34.1 s. What is the posterior mean lap time?",
       "normal_normal_summary", R"({"prior_mean":35.0,"prior_sd":2.0,"sigma":1.2,"sample_mean":34.1,"n":10})",
       "SOLVED"},
      // A phrase of when may end the value's phrase.
      {"My prior for the mean exam score is around 65, with a standard deviation of 6. Individual scores vary with a "
       "known standard deviation of 10. My 40 students averaged 70 this year. What is the posterior mean?",
       "normal_normal_summary", R"({"prior_mean":65.0,"prior_sd":6.0,"sigma":10.0,"sample_mean":70.0,"n":40})",
       "SOLVED"},
      // The spread in a bracket after the value, called an sd.
      {"A plot is 120 m long (SD 2 m) and 45 m wide (SD 1.5 m), measured independently. What's the exact standard "
       "deviation of its area?",
       "product_of_normals_exact_moments", R"({"mean_x":120.0,"sd_x":2.0,"mean_y":45.0,"sd_y":1.5})", "SOLVED"},
      // The things counted may be told in a clause of their own, or counted after their noun.
      {"I'd guess a hive yields about 30 kg of honey, give or take 5 kg (prior sd). Hives vary with a known sd of "
       "8 kg. We weighed 12 hives and they averaged 34 kg. What is the posterior mean yield?",
       "normal_normal_summary", R"({"prior_mean":30.0,"prior_sd":5.0,"sigma":8.0,"sample_mean":34.0,"n":12})",
       "SOLVED"},
      {"Prior for the mean commute: 40 min with a prior sd of 4 min; single commutes vary with a known sd of 9 min. "
       "A group of 18 averaged 43 min. What is the posterior mean commute?",
       "normal_normal_summary", R"({"prior_mean":40.0,"prior_sd":4.0,"sigma":9.0,"sample_mean":43.0,"n":18})",
       "SOLVED"},
      // "With a prior SD of" names the prior's spread of the value before it; single things varying "with an SD of
      // about" a value tell the data's own spread.
      {"I'd guessed about 6 minutes, with a prior standard deviation of 1.5 minutes, and I know individual calls vary "
       "with an SD of about 3 minutes. The first 40 calls averaged 7.2 minutes. What is the posterior mean?",
       "normal_normal_summary", R"({"prior_mean":6.0,"prior_sd":1.5,"sigma":3.0,"sample_mean":7.2,"n":40})",
       "SOLVED"},
      // A whole number left over, said of the things it counts, is the sample's size.
      {"My prior for a runner's mean race time is 24 min with a prior sd of 1.5 min; single races vary with a known "
       "sd of 2 min. She has now run 15 races, averaging 23.2 min. What is the posterior mean?",
       "normal_normal_summary", R"({"prior_mean":24.0,"prior_sd":1.5,"sigma":2.0,"sample_mean":23.2,"n":15})",
       "SOLVED"},
      {"My prior for the mean basket value is 60 dollars, with a prior sd of 8; single baskets vary with a known sd "
       "of 20. We sampled 50 shoppers and the mean was 64. What is the posterior mean?",
       "normal_normal_summary", R"({"prior_mean":60.0,"prior_sd":8.0,"sigma":20.0,"sample_mean":64.0,"n":50})",
       "SOLVED"},
      // Things of any name counted before the average, past a word that describes them, or a sample "of" its size;
      // a number of points measured, named as the spread just before it, is no count.
      {"Across 20 kitchens the average bake time was 41.5 min, and bake times vary with a known sd of 3 min. My prior "
       "on the true mean is normal with mean 40 min and sd 2 min. What is the posterior mean?",
       "normal_normal_summary", R"({"prior_mean":40.0,"prior_sd":2.0,"sigma":3.0,"sample_mean":41.5,"n":20})",
       "SOLVED"},
      {"Prior on the mean: normal, mean 12, sd 3. Known sigma is 5. A sample of 30 has mean 14. What is the posterior "
       "mean?",
       "normal_normal_summary", R"({"prior_mean":12.0,"prior_sd":3.0,"sigma":5.0,"sample_mean":14.0,"n":30})",
       "SOLVED"},
      {"I had her pegged at 18 per game with a prior sd of 3; game-to-game the sd is about 6 points. Over 14 games "
       "she's averaged 21.5. What is the posterior mean?",
       "normal_normal_summary", R"({"prior_mean":18.0,"prior_sd":3.0,"sigma":6.0,"sample_mean":21.5,"n":14})",
       "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, AValueToldWithItsStandardDeviationFillsTheMeanAndSdNamedAlike) {
  const Case cases[] = {
      {"Before weighing I thought the parcel was about 12 kg, give or take 2 kg (sd). The scale's error has a known "
       "sd of 0.5 kg, and three weighings gave 13.1, 12.8 and 13.4 kg. What is the posterior mean?",
       "normal_normal_posterior", R"({"prior_mean":12.0,"prior_sd":2.0,"sigma":0.5,"data":[13.1,12.8,13.4]})",
       "SOLVED"},
      {"I'd say roughly 40% of trial users convert, give or take 8 percentage points (one standard deviation). As a "
       "beta prior, what is alpha?",
       "beta_prior_from_mean_sd", R"({"mean":0.4,"sd":0.08})", "SOLVED"},
      {"The churn rate is 12% with a standard deviation of 4%. Turned into a beta prior, what is beta?",
       "beta_prior_from_mean_sd", R"({"mean":0.12,"sd":0.04})", "SOLVED"},
      // Each value told so fills the next pair named alike.
      {"The price should average $12 with a standard deviation of $1.50, and units sold should be about 300 with a "
       "standard deviation of 40, independently. Revenue is price times units: what is its exact standard deviation?",
       "product_of_normals_exact_moments", R"({"mean_x":12.0,"sd_x":1.5,"mean_y":300.0,"sd_y":40.0})", "SOLVED"},
      // A value itself called an sd is no location: "SD 4 g" before "varies with SD 6 g" is no prior mean. The
      // prior told as a normal with its parameters' names gives its mean and sd.
      {"Prior for the mean is normal with mean 500 g and SD 4 g, each bottle varies with SD 6 g, and 36 bottles "
       "averaged 497.8 g. What is the upper bound of the 80% credible interval for the mean?",
       "normal_normal_summary",
       R"({"prior_mean":500.0,"prior_sd":4.0,"sigma":6.0,"sample_mean":497.8,"n":36,"level":0.8})", "SOLVED"},
      {"Individual scores have a known standard deviation of 15 and the null mean is 100. Our 25 pupils averaged "
       "103.2. The alternative puts a normal prior with standard deviation 5 on the true mean. What is the Bayes "
       "factor BF10?",
       "bayes_factor_normal_mean", R"({"sample_mean":103.2,"n":25,"sigma":15.0,"mu0":100.0,"prior_sd":5.0})",
       "SOLVED"},
      // A spread called nothing is the sd of a capability whose one spread is an sd; "points" beside a percentage
      // are percentage points. A spread said to be an interval's is a half-width, no sd.
      {"I'd say roughly 40% of trial users convert, give or take 8 percentage points. As a beta prior, what is "
       "alpha?",
       "beta_prior_from_mean_sd", R"({"mean":0.4,"sd":0.08})", "SOLVED"},
      {"The close rate is about 25%, give or take 5 points. What Beta prior matches that?", "beta_prior_from_mean_sd",
       R"({"mean":0.25,"sd":0.05})", "SOLVED"},
      {"Before opening we guessed the average basket would be around $40, give or take $6. Baskets vary with a "
       "standard deviation of $15, which we know well from our other sites. Five baskets came to $35, $52, $44, $61 "
       "and $38. Where should our estimate of the average basket be now?",
       "normal_normal_posterior",
       R"({"prior_mean":40.0,"prior_sd":6.0,"sigma":15.0,"data":[35.0,52.0,44.0,61.0,38.0]})", "SOLVED"},
      {"I'd say roughly 40% of trial users convert, give or take 8 percentage points as a 90% interval. As a beta "
       "prior, what is alpha?",
       "beta_prior_from_mean_sd", R"({"mean":0.4})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, TheHeadOfAPhraseLabelsTheValueAfterItsCount) {
  // "the sample mean of 4 readings is 10": 4 counts the readings, and 10 is the sample mean.
  const Case cases[] = {
      {"Prior mean 0, prior sd 1, known sigma 2; the sample mean of 25 measurements was 0.6. Posterior mean?",
       "normal_normal_summary", R"({"prior_mean":0.0,"prior_sd":1.0,"sigma":2.0,"sample_mean":0.6,"n":25})",
       "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, AWholeNumberCountsTheNounAfterIt) {
  // "2 positives" counts positive results, though "positive" is a word of the sensitivity's meaning as well; the
  // short "sens" and "spec" then name the probabilities.
  const Case cases[] = {
      {"posterior odds after 2 positives and 1 negative, prevalence 0.04, sens 0.75, spec 0.97",
       "sequential_test_posterior",
       R"({"prevalence":0.04,"sensitivity":0.75,"specificity":0.97,"positives":2,"negatives":1})", "SOLVED"},
      {"prevalence 3%, sens 0.85, spec 0.9, 3 positives in a row: probability of disease?",
       "sequential_test_posterior", R"({"prevalence":0.03,"sensitivity":0.85,"specificity":0.9,"positives":3})",
       "SOLVED"},
      // "pos" and "neg" are short for positive and negative results.
      {"prev 0.1, sens 0.8, spec 0.9; results: 2 pos, 1 neg. posterior prob of disease?", "sequential_test_posterior",
       R"({"prevalence":0.1,"sensitivity":0.8,"specificity":0.9,"positives":2,"negatives":1})", "SOLVED"},
      // Results told one by one are counted.
      {"Prevalence 2%, sensitivity 85%, specificity 90%. A patient tested negative, positive, then positive. "
       "Probability of disease?",
       "sequential_test_posterior",
       R"({"prevalence":0.02,"sensitivity":0.85,"specificity":0.9,"positives":2,"negatives":1})", "SOLVED"},
      // A count's noun between two counts counts the first; the second counts its own noun.
      {"jeffreys interval for 7 defects 150 units", "jeffreys_interval", R"({"successes":7,"trials":150})",
       "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, AResultSaidOfAllTheCountedThings) {
  // "three runs ... all came back positive": the count counts positive results.
  const Case cases[] = {
      {"Three runs of a test with sensitivity 0.85 and specificity 0.95 all came back positive, and the "
       "prevalence is 0.01. How likely is the disease?",
       "sequential_test_posterior", R"({"prevalence":0.01,"sensitivity":0.85,"specificity":0.95,"positives":3})",
       "SOLVED"},
      {"4 swabs taken from a patient were all positive. Sensitivity 0.7, specificity 0.9, prevalence 0.2: "
       "probability of the disease?",
       "sequential_test_posterior", R"({"prevalence":0.2,"sensitivity":0.7,"specificity":0.9,"positives":4})",
       "SOLVED"},
      // "All" said of something else counts no result.
      {"Three tests were run with sensitivity 0.9 and specificity 0.9, all on the same day. Prevalence 0.02. "
       "Probability of disease?",
       "sequential_test_posterior", R"({"prevalence":0.02,"sensitivity":0.9,"specificity":0.9})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, TheShareOfAGroupThatIsSomethingIsHowCommonItIs) {
  const Case cases[] = {
      {"A rapid flu test has 80% sensitivity and 97% specificity. In a clinic where 15% of coughs are flu, what is "
       "the negative predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.15,"sensitivity":0.8,"specificity":0.97})", "SOLVED"},
      {"A flu test has sensitivity 0.9 and specificity 0.8, and 12% of our patients have the flu. What is the "
       "positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.12,"sensitivity":0.9,"specificity":0.8})", "SOLVED"},
      // An adverb of time between the verb and the state.
      {"A strep swab is 88% sensitive and 95% specific. In a school where about 10% of pupils are currently "
       "infected, what share of positive swabs are true positives?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.1,"sensitivity":0.88,"specificity":0.95})", "SOLVED"},
      // A colon ends the phrase: the asked words after it say nothing of the group.
      {"A screening test with sensitivity 85% and specificity 92% when 1% of people have the disease: what is the "
       "positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.01,"sensitivity":0.85,"specificity":0.92})", "SOLVED"},
      // A long group, what it holds, or a state that is the condition's.
      {"The assay is 90% sensitive and 94% specific, and about 6% of the goats we sample on upland farms have "
       "brucellosis. What is its PPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.06,"sensitivity":0.9,"specificity":0.94})", "SOLVED"},
      {"The intrusion filter has 96% sensitivity and 99% specificity, and 3% of sessions contain an attack. "
       "Positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.03,"sensitivity":0.96,"specificity":0.99})", "SOLVED"},
      {"Sensitivity 0.92, specificity 0.9, and 4% of the lots are really defective. What is the NPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.04,"sensitivity":0.92,"specificity":0.9})", "SOLVED"},
      // What the group has is the condition, whatever the capability's own words call it.
      {"Sensitivity 0.9, specificity 0.97, and 3 in 100 people have the condition. PPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.03,"sensitivity":0.9,"specificity":0.97})", "SOLVED"},
      // The others named by a word of the condition's absence ("sound"), the negative verdict by staying quiet.
      {"Our crack detector catches 91% of real cracks and stays quiet on 95% of sound joints. What is its positive "
       "likelihood ratio?",
       "likelihood_ratios", R"({"sensitivity":0.91,"specificity":0.95})", "SOLVED"},
      // A share written as a rate per a round whole; a verb that names what the test is for.
      {"Sensitivity 0.9, specificity 0.95, and about 12 per 1000 adults have diabetes. PPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.012,"sensitivity":0.9,"specificity":0.95})", "SOLVED"},
      {"A leak test has sensitivity 0.90 and specificity 0.98, and 5 in 1000 valves actually leak. What is the PPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.005,"sensitivity":0.9,"specificity":0.98})", "SOLVED"},
      // A state that is a form of the word the test is named by; "the" before a test's name names nothing.
      {"An anxiety screener has 82% sensitivity and 88% specificity. If 15% of the clinic's new patients are "
       "anxious, what is the positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.15,"sensitivity":0.82,"specificity":0.88})",
       "SOLVED"},
      // A share of the whole the story is about, with no group said; a test named by its detection.
      {"Leak detection on the pipeline: 4% are leaking, and the sensor has 90% sensitivity and 97% specificity. "
       "What is the PPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.04,"sensitivity":0.9,"specificity":0.97})",
       "SOLVED"},
      {"About 5% of the herds in the region are infected. The swab test has 90% sensitivity and 95% specificity. "
       "What is the PPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.05,"sensitivity":0.9,"specificity":0.95})",
       "SOLVED"},
      // A clause telling which group it is says nothing of the share; using a drug is holding it.
      {"A throat swab is 86% sensitive and 95% specific, and about 20% of the children we test in winter have strep. "
       "What's the PPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.2,"sensitivity":0.86,"specificity":0.95})", "SOLVED"},
      {"Saliva screen for pilots: sensitivity 96%, specificity 93%, and roughly 4% of pilots use the drug. What is the "
       "positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.04,"sensitivity":0.96,"specificity":0.93})", "SOLVED"},
      // The state the asked sentence stresses as true is the condition.
      {"A field test has 88% sensitivity and 93% specificity, and roughly 12% of fields are infested. If a field "
       "tests positive, how likely is it really infested?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.12,"sensitivity":0.88,"specificity":0.93})", "SOLVED"},
      // A group told with a clause of who they are, and the condition named by a pronoun.
      {"The swab is 88% sensitive and 96% specific. About 10% of the calves that come in with a cough turn out to "
       "have it. What is the PPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.1,"sensitivity":0.88,"specificity":0.96})", "SOLVED"},
      // … however long the group's words, and with a hedge between the verb and the state.
      {"A lice comb test has 80% sensitivity and 95% specificity, and about 9% of the children in the reception "
       "classes we visit in autumn turn out to have lice. What is the PPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.09,"sensitivity":0.8,"specificity":0.95})", "SOLVED"},
      {"The screener has 85% sensitivity and 90% specificity, and about 7% of our intake is expected to be anxious. If "
       "someone screens positive, how likely is it they are really anxious?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.07,"sensitivity":0.85,"specificity":0.9})", "SOLVED"},
      // Said of the test's results, or with a number of its own, the share is no prevalence.
      {"A test has sensitivity 0.9 and specificity 0.8, and 20% of positives are false. What is the positive "
       "predictive value?",
       "diagnostic_test_predictive_values", R"({"sensitivity":0.9,"specificity":0.8})", "NEEDS_INPUT"},
      {"A test has sensitivity 0.9 and specificity 0.8, and 20% of patients are over 60. What is the positive "
       "predictive value?",
       "diagnostic_test_predictive_values", R"({"sensitivity":0.9,"specificity":0.8})", "NEEDS_INPUT"},
      // What is tested ("a hive's swab", "a hive tests positive") is no test named by the condition it is for.
      {"Field swabs for foulbrood have 88% sensitivity and 96% specificity. Roughly 12% of the hives in the valley are "
       "infected. If a hive's swab comes back positive, how likely is it that the hive is really infected?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.12,"sensitivity":0.88,"specificity":0.96})", "SOLVED"},
      {"A test has 88% sensitivity and 96% specificity. 12% of the hives are infected. If a hive tests positive, how "
       "likely is it that the hive is infected?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.12,"sensitivity":0.88,"specificity":0.96})", "SOLVED"},
      // A share that is not of the condition the test is for is no prevalence: the healthy, a group of people,
      // a share of the tests themselves.
      {"A test has sensitivity 0.9 and specificity 0.8, and 90% of the clinic's patients are healthy. What is the "
       "positive predictive value?",
       "diagnostic_test_predictive_values", R"({"sensitivity":0.9,"specificity":0.8})", "NEEDS_INPUT"},
      {"A test has sensitivity 0.9 and specificity 0.8, and 55% of the patients are men. What is the positive "
       "predictive value?",
       "diagnostic_test_predictive_values", R"({"sensitivity":0.9,"specificity":0.8})", "NEEDS_INPUT"},
      {"A test has sensitivity 0.9 and specificity 0.8, and 30% of the patients we test are over 60. What is the "
       "positive predictive value?",
       "diagnostic_test_predictive_values", R"({"sensitivity":0.9,"specificity":0.8})", "NEEDS_INPUT"},
      {"A test has sensitivity 0.9 and specificity 0.8, and 3% of the samples are rerun. What is the positive "
       "predictive value?",
       "diagnostic_test_predictive_values", R"({"sensitivity":0.9,"specificity":0.8})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, TriesThatEveryOneSucceededAreTheSuccessesAndTheTrials) {
  const Case cases[] = {
      // The next of the things the story counts ("40 major floods") is the occasion asked of, no result's name.
      {"The town levee has held in every one of the 40 major floods since it was built. Using Laplace's rule of "
       "succession, what's the probability it holds in the next major flood?",
       "rule_of_succession", R"({"successes":40,"trials":40})", "SOLVED"},
      {"The rope bridge has been crossed 40 times and held every time. By Laplace's rule of succession, what's the "
       "chance it holds on the next crossing?",
       "rule_of_succession", R"({"successes":40,"trials":40})", "SOLVED"},
      // Tries that all succeeded tell a count whatever the question's other words: the capabilities of counts read
      // it.
      {"the new valve sealed in all 6 pressure tests so far, what is the probability the next one seals too?",
       "rule_of_succession", R"({"successes":6,"trials":6})", "SOLVED"},
      // Said before the count; the next try named by its ordinal is no value.
      {"All 15 of the seedlings I grafted took. By Laplace's rule of succession, what's the chance the 16th takes "
       "too?",
       "rule_of_succession", R"({"successes":15,"trials":15})", "SOLVED"},
      // The tries counted before said again as all succeeding.
      {"We've shipped 14 releases and all 14 went out without a rollback. Using Laplace's rule, what's the chance "
       "the next one is clean?",
       "rule_of_succession", R"({"successes":14,"trials":14})", "SOLVED"},
      {"The ferry has sailed on time on every one of the last twenty Sundays. Using the rule of succession, what's "
       "the chance it is on time next Sunday?",
       "rule_of_succession", R"({"successes":20,"trials":20})", "SOLVED"},
      // The tries told before ("they'll deliver 8") said again as all succeeding, still to come.
      {"Our posterior for a supplier's on-time rate is Beta(30, 4). Next month they'll deliver 8 orders. What's the "
       "probability that all 8 arrive on time?",
       "beta_binomial_predictive", R"({"alpha":30.0,"beta":4.0,"future_trials":8,"future_successes":8})", "SOLVED"},
      // "Both positives" are two results, every one of them positive.
      {"The condition has 1% prevalence, and the test has 95% sensitivity and 98% specificity. A patient tested "
       "positive, and a repeat test on a fresh, independent sample came back positive again. After both positives, "
       "what's the probability they have the condition?",
       "sequential_test_posterior", R"({"prevalence":0.01,"sensitivity":0.95,"specificity":0.98,"positives":2})",
       "SOLVED"},
      // "twice" counts the same two results that "both" tells.
      {"About 4% of the pallets carry mould. The spore test has sensitivity 0.9 and specificity 0.85. We tested "
       "this pallet twice and both came back positive. What is the probability it carries mould?",
       "sequential_test_posterior", R"({"prevalence":0.04,"sensitivity":0.9,"specificity":0.85,"positives":2})",
       "SOLVED"},
      // A count of each verdict, told with the verdict a few words after it, its number in words too.
      {"TB prevalence is about 3%. The assay has sensitivity 0.85 and specificity 0.95, independent given disease "
       "status. Two tests came back positive and one negative. What's the probability she has TB?",
       "sequential_test_posterior",
       R"({"prevalence":0.03,"sensitivity":0.85,"specificity":0.95,"positives":2,"negatives":1})", "SOLVED"},
      // Successes out of trials, asked of the next one, though no word of the capability is said.
      {"My old tractor started 19 mornings out of the last 20. What's the chance it starts tomorrow?",
       "rule_of_succession", R"({"successes":19,"trials":20})", "SOLVED"},
      // Not one of them failed.
      {"A new packing machine has run 20 shifts since installation without a single jam. By Laplace's rule, what's "
       "the probability the next shift is jam-free too?",
       "rule_of_succession", R"({"successes":20,"trials":20})", "SOLVED"},
      {"The new packer had no mistakes in his first 15 orders. By Laplace's rule, what's the chance the next one is "
       "right too?",
       "rule_of_succession", R"({"successes":15,"trials":15})", "SOLVED"},
      // The event asked about is the one counted: no try failed.
      {"Our new launch vehicle has flown twenty-five times with no failures. Using Laplace's rule of succession, "
       "what's the probability that the next launch fails?",
       "rule_of_succession", R"({"successes":0,"trials":25})", "SOLVED"},
      // None of the tries had the event asked about; of another event ("holds" after "leaked") none is told.
      {"None of the 15 seeds I planted sprouted. By Laplace's rule of succession, what's the chance the next seed "
       "sprouts?",
       "rule_of_succession", R"({"successes":0,"trials":15})", "SOLVED"},
      {"None of the 12 valves we fitted leaked. By Laplace's rule of succession, what's the chance the next valve "
       "holds?",
       "rule_of_succession", "{}", "NEEDS_INPUT"},
      {"None of our 15 test batches were contaminated. By Laplace's rule of succession, what's the chance the next "
       "batch is contaminated?",
       "rule_of_succession", R"({"successes":0,"trials":15})", "SOLVED"},
      // A verb that stands in for the told one ("does") asks of the same event.
      {"none of the 25 parcels we sent by the new courier arrived damaged. by laplace's rule whats the chance the next "
       "one does",
       "rule_of_succession", R"({"successes":0,"trials":25})", "SOLVED"},
      // "one" after "every" is one of the things, never a count of one.
      {"Every one of the seedlings took. By Laplace's rule of succession, what's the chance the next one takes?",
       "rule_of_succession", "{}", "NEEDS_INPUT"},
      // Another count told beside them is still a value to place.
      {"Of 12 launches every one was a success, and 9 of them were on time. By Laplace's rule, what is the chance "
       "the next launch succeeds?",
       "rule_of_succession", R"({"successes":12,"trials":12})", "NEEDS_INPUT"},
      // The total of a count of successes ("7 of 40") is no count of tries that all succeeded.
      {"beta(2,10) prior on the share of drivers who buckle up, then 7 of 40 drivers said they do it every single "
       "time. whats the posterior sd",
       "beta_binomial_posterior", R"({"alpha":2.0,"beta":10.0,"successes":7,"trials":40})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, FailuresBesideSuccessesMakeUpTheTrials) {
  const Case cases[] = {
      {"Starting from a Beta(2, 3) prior, we saw 6 successes and 9 failures. What is the posterior mean?",
       "beta_binomial_posterior", R"({"alpha":2.0,"beta":3.0,"successes":6,"trials":15})", "SOLVED"},
      // Trials stated as well: the failures are a value unread, and the reading is in doubt.
      {"Beta(2, 2) prior, 7 successes in 10 trials and 3 failures: posterior mean?", "beta_binomial_posterior",
       R"({"alpha":2.0,"beta":2.0,"successes":7,"trials":10})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A count said to be out of a smaller total is read as told, and refused as impossible: read the other way round,
// it would be answered.
TEST(AskSingleValues, ACountOutOfASmallerTotalIsImpossible) {
  const Case cases[] = {
      {"Flat Beta(1, 1) prior; the log says 52 jobs failed out of the 40 jobs that ran. Posterior mean failure rate?",
       "beta_binomial_posterior", R"({"alpha":1.0,"beta":1.0,"successes":52,"trials":40})", "INVALID_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, FunctionsPowersAndFractionsWrittenAsSigns) {
  const Case cases[] = {
      // The root sign and the words for a function choose it.
      {"y = √x with x = 16.0 ± 0.4 (standard uncertainty). u(y)?", "uncertainty_function",
       R"({"x":16.0,"ux":0.4,"function":"sqrt"})", "SOLVED"},
      {"I measured x = 2.5 with a standard uncertainty of 0.05. What is the uncertainty of one over x?",
       "uncertainty_function", R"({"x":2.5,"ux":0.05,"function":"reciprocal"})", "SOLVED"},
      // One over a lone letter, written with a slash, is its reciprocal.
      {"T = 300 ± 2. What is the standard uncertainty of 1/T?", "uncertainty_function",
       R"({"x":300.0,"ux":2.0,"function":"reciprocal"})", "SOLVED"},
      // A half and a power in superscripts are written as "0.5" and "^2" are.
      {"E = ½ m v², m = 1.5 ± 0.01 kg, v = 4.0 ± 0.1 m/s, independent. Standard uncertainty of E?",
       "uncertainty_power_law",
       R"({"coefficient":0.5,"values":[1.5,4.0],"exponents":[1.0,2.0],"uncertainties":[0.01,0.1]})", "SOLVED"},
      // The prior a capability is named after, written out, says nothing more.
      {"0 successes in 25 trials, Jeffreys Beta(½, ½) prior: upper 95% limit?", "jeffreys_interval",
       R"({"successes":0,"trials":25,"level":0.95})", "SOLVED"},
      // An exponent in brackets as a fraction; a base written with the question's own letter, its value and its
      // uncertainty; the relative uncertainty over the absolute value.
      {"q = t^(-3/2), t = 9 ± 0.3. Relative uncertainty u(q)/|q|?", "uncertainty_power",
       R"({"x":9.0,"ux":0.3,"exponent":-1.5})", "SOLVED"},
      {"Area a = s^2 with s = 2.5 m and u(s) = 0.01 m. Uncertainty of the area?", "uncertainty_power",
       R"({"x":2.5,"ux":0.01,"exponent":2.0})", "SOLVED"},
      // A fraction set equal to an input's letter is one value.
      {"Rolled a die 120 times and got 29 sixes. Bayes factor for it being off vs fair (p0 = 1/6 for a six), with a "
       "Beta(1,1) prior on p under the alternative?",
       "bayes_factor_point_null_binomial",
       R"({"successes":29,"trials":120,"p0":0.16666666666666666,"alpha":1.0,"beta":1.0})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// An even split ("50/50", "exactly fifty-fifty", "exactly half") is the null's one half, every time it is said, and
// never a count of 50 out of 50; its negation names the alternative.
TEST(AskSingleValues, AnEvenSplitIsTheNullsOneHalf) {
  const Case cases[] = {
      {"Out of 400 calls, 221 were answered by the new script. Under the alternative the share gets a Beta(1, 1) "
       "prior. What's the Bayes factor for 'not a 50/50 split' versus 'exactly 50/50'?",
       "bayes_factor_point_null_binomial", R"({"successes":221,"trials":400,"p0":0.5,"alpha":1.0,"beta":1.0})",
       "SOLVED"},
      {"The club says its raffle picks boys and girls exactly fifty-fifty. Of 120 winners, 71 were girls. With a "
       "uniform prior on the girls' share if it isn't exactly half, and even prior odds, what's the probability that "
       "the raffle isn't fifty-fifty?",
       "bayes_factor_point_null_binomial", R"({"successes":71,"trials":120,"p0":0.5,"alpha":1.0,"beta":1.0})",
       "SOLVED"},
      {"Of 300 voters, 171 backed the plan. If support isn't exactly half it gets a flat Beta(1, 1) prior. On a log10 "
       "scale, how strongly does the poll favour 'not exactly half' over an even split?",
       "bayes_factor_point_null_binomial", R"({"successes":171,"trials":300,"p0":0.5,"alpha":1.0,"beta":1.0})",
       "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, CountsToldAfterTheirTotalOrAsAShareOfIt) {
  const Case cases[] = {
      // The verb before the count tells what those counted did.
      {"I played 40 chess games and won 13. With a Beta(2, 2) prior, what's the MAP estimate of my win probability?",
       "map_beta_binomial", R"({"alpha":2.0,"beta":2.0,"successes":13,"trials":40})", "SOLVED"},
      // A count found, in the present tense, among the total told before it; a count "across" its total.
      {"Prior Beta(2, 18) on the error rate. An audit of 120 invoices finds 9 errors. What is the posterior mean "
       "error rate?",
       "beta_binomial_posterior", R"({"alpha":2.0,"beta":18.0,"successes":9,"trials":120})", "SOLVED"},
      {"Prior Beta(2, 18) on the claim rate, and we've seen 7 claims across 60 policies. What is the posterior mean "
       "claim rate?",
       "beta_binomial_posterior", R"({"alpha":2.0,"beta":18.0,"successes":7,"trials":60})", "SOLVED"},
      // A total pointed back to ("those 20 shots") is said again.
      {"She made 17 of 20 free throws this week. From a flat prior, updated on those 20 shots, what's the chance she "
       "makes at most 3 of her next 5?",
       "beta_binomial_predictive", R"({"alpha":18.0,"beta":4.0,"future_trials":5,"future_successes":3})", "SOLVED"},
      {"We tested 60 seedlings and 45 survived. Starting from a uniform prior and updating on these 60 seedlings, what "
       "is the posterior mean survival rate?",
       "beta_binomial_posterior", R"({"alpha":1.0,"beta":1.0,"successes":45,"trials":60})", "SOLVED"},
      // A share with its count in brackets, of the total told in its sentence; the share says the count again.
      {"Of 150 pumps inspected, 12% (18 pumps) leaked. Jeffreys interval, 95%?", "jeffreys_interval",
       R"({"successes":18,"trials":150,"level":0.95})", "SOLVED"},
      {"We germinated 120 seeds and 87 sprouted. With a Beta(2, 2) prior, what is the posterior mean germination "
       "rate?",
       "beta_binomial_posterior", R"({"alpha":2.0,"beta":2.0,"successes":87,"trials":120})", "SOLVED"},
      {"Out of 75 users, 51 preferred the new design. Using a Beta(1, 1) prior, what is the posterior mean "
       "preference rate?",
       "beta_binomial_posterior", R"({"alpha":1.0,"beta":1.0,"successes":51,"trials":75})", "SOLVED"},
      {"We checked 40 nests and found eggs in 26 of them. Prior Beta(1, 1). What is the 90% credible interval for "
       "the nesting rate?",
       "beta_binomial_credible_interval",
       R"({"alpha":1.0,"beta":1.0,"successes":26,"trials":40,"level":0.9})", "SOLVED"},
      // The count names what it counts as the total does.
      {"We've served broccoli eight times and she's eaten it six times. By the rule of succession, what's the chance "
       "she eats it next time?",
       "rule_of_succession", R"({"successes":6,"trials":8})", "SOLVED"},
      // The count written beside the share, or the whole count the share makes.
      {"Prior Beta(3, 3). 35% of 80 patients (28 patients) responded. What is the posterior mean response rate?",
       "beta_binomial_posterior", R"({"alpha":3.0,"beta":3.0,"successes":28,"trials":80})", "SOLVED"},
      {"Prior Beta(1, 1). 6.5% of 400 visitors converted. What is the posterior mean conversion rate?",
       "beta_binomial_posterior", R"({"alpha":1.0,"beta":1.0,"successes":26,"trials":400})", "SOLVED"},
      // "Of them" counts the total told in the sentence before; to a capability that counts only what is to come,
      // the two are counts still to come.
      {"We planted 40 seedlings in spring. By autumn 29 of them had flowered. Prior Beta(1, 1). What is the 90% "
       "credible interval for the flowering rate?",
       "beta_binomial_credible_interval",
       R"({"alpha":1.0,"beta":1.0,"successes":29,"trials":40,"level":0.9})", "SOLVED"},
      {"Her free-throw rate has a Beta(30, 10) posterior. She will shoot 6 free throws tonight. What's the chance "
       "she makes exactly 5 of them?",
       "beta_binomial_predictive", R"({"alpha":30.0,"beta":10.0,"future_trials":6,"future_successes":5})", "SOLVED"},
      // Tries still to come that all succeed.
      {"The pass rate has a Beta(41, 11) posterior. What's the probability that all of the next 10 tubes pass?",
       "beta_binomial_predictive", R"({"alpha":41.0,"beta":11.0,"future_trials":10,"future_successes":10})",
       "SOLVED"},
      // "Of those 10" says the total again.
      {"The click rate has a Beta(12, 28) posterior. We'll show the ad to 10 more visitors. How likely is it that "
       "precisely 3 of those 10 click?",
       "beta_binomial_predictive", R"({"alpha":12.0,"beta":28.0,"future_trials":10,"future_successes":3})", "SOLVED"},
      // A share that did something, of the total told before it, "of" and an article before the total.
      {"My prior on the approval rate is Beta(5, 5). Of the 40 claims we reviewed this week, 77.5% were approved. "
       "What's the posterior mean approval rate?",
       "beta_binomial_posterior", R"({"alpha":5.0,"beta":5.0,"successes":31,"trials":40})", "SOLVED"},
      {"In a poll of 200 residents, 41% backed the new bike lane. Starting from a Beta(2, 2) prior, what's the top "
       "end of a 95% credible range for support?",
       "beta_binomial_credible_interval",
       R"({"alpha":2.0,"beta":2.0,"successes":82,"trials":200,"level":0.95})", "SOLVED"},
      // A share of the total told before it, joined by "and".
      {"Prior Beta(1, 1). We inspected 600 welds and 3.5% of them were flawed. What is the posterior mean flaw rate?",
       "beta_binomial_posterior", R"({"alpha":1.0,"beta":1.0,"successes":21,"trials":600})", "SOLVED"},
      // A share that makes no whole count is no count.
      {"Prior Beta(1, 1). 6.3% of 400 visitors converted. What is the posterior mean conversion rate?",
       "beta_binomial_posterior", R"({"alpha":1.0,"beta":1.0,"trials":400})", "NEEDS_INPUT"},
      // A share said in a word heading percentages that make up the whole with it.
      {"Half our orders ship from Leeds, 30% from Hull and 20% from York. Late rates are 5%, 8% and 12% "
       "respectively. What's the overall late rate?",
       "total_probability", R"({"priors":[0.5,0.3,0.2],"conditionals":[0.05,0.08,0.12]})", "SOLVED"},
      // Whole numbers counting up from 1 after a plural noun number the things a list of as many values is of.
      {"Kilns 1, 2 and 3 fire 50%, 30% and 20% of our mugs, and 4%, 6% and 9% of each kiln's mugs crack. Overall "
       "crack rate?",
       "total_probability", R"({"priors":[0.5,0.3,0.2],"conditionals":[0.04,0.06,0.09]})", "SOLVED"},
      // "outta" and "outof" typed for "out of".
      {"Prior Beta(1, 1); 9 outta 40 seedlings survived. Posterior mean survival rate?", "beta_binomial_posterior",
       R"({"alpha":1.0,"beta":1.0,"successes":9,"trials":40})", "SOLVED"},
      // The whole a count is in, named before its size.
      {"We found 7 defective parts in a sample of 150. Beta(1, 1) prior. Posterior mean defect rate?",
       "beta_binomial_posterior", R"({"alpha":1.0,"beta":1.0,"successes":7,"trials":150})", "SOLVED"},
      // The things of the total "with" what is counted; failures count as successes where the failure rate is asked,
      // and leave the rest of the total as the successes where the success probability is.
      {"We ran 30 demonstration tests with zero failures. What's the upper limit of the 95% Jeffreys interval for "
       "the failure probability?",
       "jeffreys_interval", R"({"successes":0,"trials":30,"level":0.95})", "SOLVED"},
      {"40 patients with 12 responders, Beta(1, 1) prior. Posterior mean response rate?", "beta_binomial_posterior",
       R"({"alpha":1.0,"beta":1.0,"successes":12,"trials":40})", "SOLVED"},
      {"30 tests with 2 failures. Lower limit of the 95% Jeffreys interval for the success probability?",
       "jeffreys_interval", R"({"successes":28,"trials":30,"level":0.95})", "SOLVED"},
      {"We tested 30 units and found 2 failures. Lower limit of the 95% Jeffreys interval for the success "
       "probability?",
       "jeffreys_interval", R"({"successes":28,"trials":30,"level":0.95})", "SOLVED"},
      {"45 burn-in cycles so far, zero failures. By Laplace's rule, what's the chance the next cycle passes?",
       "rule_of_succession", R"({"successes":45,"trials":45})", "SOLVED"},
      // The rule of succession's name names no success: failures asked of again are what it counts.
      {"Laplace's rule of succession: 2 failures in 25 deployments so far. What's the chance the next deployment "
       "fails?",
       "rule_of_succession", R"({"successes":2,"trials":25})", "SOLVED"},
      {"Laplace's rule of succession: 2 failures in 25 deployments so far. What's the chance the next deployment "
       "succeeds?",
       "rule_of_succession", R"({"successes":23,"trials":25})", "SOLVED"},
      // Without an outcome named where the question asks, failures are no count of either.
      {"Beta(1, 1) prior; 8 trials with 3 failures. Posterior mean?", "beta_binomial_posterior",
       R"({"alpha":1.0,"beta":1.0,"trials":8})", "NEEDS_INPUT"},
      // A count of the thing the question's rate is of, joined to the total; a count of anything else is not it.
      {"Prior Beta(5, 45) on the reply rate. Last month we had 800 emails out and 96 replies. Posterior mean of the "
       "reply rate?",
       "beta_binomial_posterior", R"({"alpha":5.0,"beta":45.0,"successes":96,"trials":800})", "SOLVED"},
      {"Prior Beta(5, 45) on the reply rate. Last month we had 800 emails out and 96 letters. Posterior mean of the "
       "reply rate?",
       "beta_binomial_posterior", R"({"alpha":5.0,"beta":45.0})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// Counts told one place after another, in figures or in words, each with its ordinal.
// "He then makes 17 of his next 25": to a capability that takes no counts still to come, the counts told of the next
// tries are the data seen after the prior.
TEST(AskSingleValues, CountsOfTheNextTriesToldAfterAPriorAreTheData) {
  const Case cases[] = {
      {"My prior for the striker's scoring rate is Beta(6, 9). She then scores in 12 of her next 20 matches. What is "
       "the posterior mean of her scoring rate?",
       "beta_binomial_posterior", R"({"alpha":6.0,"beta":9.0,"successes":12,"trials":20})", "SOLVED"},
      {"My prior for the hatch rate is Beta(4, 2). This spring I set 30 eggs from a new flock and 21 hatched. What is "
       "the posterior mean hatch rate?",
       "beta_binomial_posterior", R"({"alpha":4.0,"beta":2.0,"successes":21,"trials":30})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, TheCountABoundIsSaidOfIsTheCountTheBoundedProbabilityIsOf) {
  const Case cases[] = {
      {"Our posterior for burst pipes per winter is Gamma(shape 9, rate 3). What's the chance of 2 bursts or fewer "
       "next winter?",
       "gamma_poisson_predictive", R"({"shape":9.0,"rate":3.0,"events":2})", "SOLVED"},
      {"Server crashes per week follow a gamma posterior with shape 5 and rate 2. Probability of exactly 4 crashes "
       "next week?",
       "gamma_poisson_predictive", R"({"shape":5.0,"rate":2.0,"events":4})", "SOLVED"},
      // The same bound said twice is one count.
      {"My posterior for nightly alarms is a gamma with shape 6 and rate 4. I can live with up to 3 alarms tonight. "
       "What's the chance of 3 or fewer?",
       "gamma_poisson_predictive", R"({"shape":6.0,"rate":4.0,"events":3})", "SOLVED"},
      // "one" after a bound counts one.
      {"Our posterior for the no-show rate is Beta(4, 36). Of the next 15 bookings, what's the chance at most one of "
       "them is a no-show?",
       "beta_binomial_predictive", R"({"alpha":4.0,"beta":36.0,"future_trials":15,"future_successes":1})", "SOLVED"},
      // So do "once" and "twice"; a prior and the events told after the span they were counted over give the
      // posterior.
      {"We put a Gamma(1, 1) prior on jams per week. Over the last 8 weeks the press jammed 11 times in all. "
       "What's the chance it jams exactly twice next week?",
       "gamma_poisson_predictive", R"({"shape":12.0,"rate":9.0,"events":2})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, CountsToldPlaceByPlace) {
  const Case cases[] = {
      {"Twelve customers arrived in the first hour, nine in the second and fifteen in the third. With a Gamma(2, 1) "
       "prior on the hourly rate, what's the posterior mean rate?",
       "gamma_poisson_posterior", R"({"shape":2.0,"rate":1.0,"counts":[12.0,9.0,15.0]})", "SOLVED"},
      // Counts in words told period by period are data, which a capability that does not read them leaves unread.
      {"The help desk logged tickets over a month: thirteen in the first week, nine in the second, sixteen in the "
       "third and ten in the fourth. With a Gamma(2, 0.5) prior on the weekly ticket rate, give me a 90% credible "
       "interval for that rate.",
       "gamma_poisson_credible_interval", R"({"shape":2.0,"rate":0.5,"counts":[13.0,9.0,16.0,10.0],"level":0.9})",
       "SOLVED"},
      {"With a Gamma(3, 1) prior on the daily rate: 4 faults on the first day, 2 on the second day, 5 on the third "
       "day and 3 on the fourth. Posterior mean?",
       "gamma_poisson_posterior", R"({"shape":3.0,"rate":1.0,"counts":[4.0,2.0,5.0,3.0]})", "SOLVED"},
      // One value for each span of time the words right before them count.
      {"Complaints/day: Gamma(3, 1) prior, last four days 2, 5, 1, 4. Posterior mean of the rate?",
       "gamma_poisson_posterior", R"({"shape":3.0,"rate":1.0,"counts":[2.0,5.0,1.0,4.0]})", "SOLVED"},
      // Counts told category by category, the same verb before each category.
      {"In our poll 52 chose tea, 31 chose coffee and 17 chose water. With a Dirichlet(1, 1, 1) prior, what are the "
       "posterior mean shares?",
       "dirichlet_multinomial_posterior", R"({"alpha":[1.0,1.0,1.0],"counts":[52.0,31.0,17.0]})", "SOLVED"},
      // Each category's name before its count, or after it with small words between; a parameter's name ends
      // the run.
      {"Goals by type: headers 7, penalties 4, open play 19. Dirichlet(1, 1, 1) prior; posterior means?",
       "dirichlet_multinomial_posterior", R"({"alpha":[1.0,1.0,1.0],"counts":[7.0,4.0,19.0]})", "SOLVED"},
      {"Birds were seen 8 times at the pond, 3 at the hedge and 5 in the meadow. Under a Dirichlet(2, 2, 2) "
       "prior, what are the posterior means?",
       "dirichlet_multinomial_posterior", R"({"alpha":[2.0,2.0,2.0],"counts":[8.0,3.0,5.0]})", "SOLVED"},
      {"dirichlet-multinomial log evidence, red 3 blue 6 green 2, alpha 1 1 1", "dirichlet_multinomial_evidence",
       R"({"alpha":[1.0,1.0,1.0],"counts":[3.0,6.0,2.0]})", "SOLVED"},
      // Shares of a whole total, making up all of it, are the categories' counts.
      {"Of 200 calls last week, 50% were about billing, 30% were technical and 20% were other. With a Dirichlet(2, 2, "
       "2) prior, what are the posterior mean shares?",
       "dirichlet_multinomial_posterior", R"({"alpha":[2.0,2.0,2.0],"counts":[100.0,60.0,40.0]})", "SOLVED"},
      // Test results written as signs, beside the sensitivity and specificity as "Se" and "Sp".
      {"prevalence 0.05, Se = 0.9, Sp = 0.8, independent results: +, -, +. Posterior probability?",
       "sequential_test_posterior",
       R"({"prevalence":0.05,"sensitivity":0.9,"specificity":0.8,"positives":2,"negatives":1})", "SOLVED"},
      // Test results told by what the tests did, in words; "one" before a negated verb counts.
      {"A disease affects 1% of people. Each independent test has sensitivity 95% and specificity 90%. A patient "
       "tested positive three times and negative once. Probability of the disease?",
       "sequential_test_posterior",
       R"({"prevalence":0.01,"sensitivity":0.95,"specificity":0.9,"positives":3,"negatives":1})", "SOLVED"},
      {"Prevalence 5%, sensitivity 80%, specificity 90%, three independent screens: two flagged the part and one "
       "didn't. Probability the part is faulty?",
       "sequential_test_posterior",
       R"({"prevalence":0.05,"sensitivity":0.8,"specificity":0.9,"positives":2,"negatives":1})", "SOLVED"},
      {"An inspection with sensitivity 0.85 and specificity 0.92 checks a board in independent runs; prior defect "
       "probability 0.1. Three runs flagged the board and one did not. Posterior probability it is defective?",
       "sequential_test_posterior",
       R"({"prevalence":0.1,"sensitivity":0.85,"specificity":0.92,"positives":3,"negatives":1})", "SOLVED"},
      // A total told before the categories' counts that add up to it is no category of its own.
      {"A Dirichlet(1, 1, 1) prior on three brand shares. Of 120 shoppers, 50 chose A, 40 chose B and 30 chose C. "
       "What are the posterior mean shares?",
       "dirichlet_multinomial_posterior", R"({"alpha":[1.0,1.0,1.0],"counts":[50.0,40.0,30.0]})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskSingleValues, AShareOfPlacedValuesSaysThemAgain) {
  const Case cases[] = {
      // The prior's mean, 2 / (2 + 18), and the share of the counts, 45 / 300, are told beside their values.
      {"Our prior for the defect rate is Beta(2, 18), a belief of about 10% defective. We tested 50 parts and 4 "
       "were defective. What is the posterior mean?",
       "beta_binomial_posterior", R"({"alpha":2.0,"beta":18.0,"successes":4,"trials":50})", "SOLVED"},
      {"Flat Beta(1, 1) prior; 45 of 300 users (15%) clicked. What is the posterior mean click rate?",
       "beta_binomial_posterior", R"({"alpha":1.0,"beta":1.0,"successes":45,"trials":300})", "SOLVED"},
      // A threshold is a value of its own, even where it equals the prior's mean.
      {"We started from a Beta(1, 19) prior and then saw 27 conversions from 420 visitors. What's the posterior "
       "probability that the true rate is above 5%?",
       "beta_posterior_tail_probability",
       R"({"alpha":1.0,"beta":19.0,"threshold":0.05,"successes":27,"trials":420})", "SOLVED"},
      // A share that no two placed values make is a value unread.
      {"Flat Beta(1, 1) prior; 45 of 300 users (25%) clicked. What is the posterior mean click rate?",
       "beta_binomial_posterior", R"({"alpha":1.0,"beta":1.0,"successes":45,"trials":300})", "NEEDS_INPUT"},
      // What is asked may say a stated value again; another value there is one unread.
      {"A coin came up heads 18 times in 30 tosses. How strongly does this support a heads probability of 0.6 "
       "compared with it being fair (0.5)? I want the Bayes factor for 0.6 over fair.",
       "bayes_factor_binomial_simple", R"({"successes":18,"trials":30,"p0":0.5,"p1":0.6})", "SOLVED"},
      {"A coin came up heads 18 times in 30 tosses. How strongly does this support a heads probability of 0.6 "
       "compared with it being fair (0.5)? I want the Bayes factor for 0.65 over fair.",
       "bayes_factor_binomial_simple", R"({"successes":18,"trials":30,"p0":0.5,"p1":0.6})", "NEEDS_INPUT"},
      // Values an earlier step placed, said again in the order the factor takes them.
      {"Is the fill rate 92% or 95%? 181 of 192 orders were filled. What's the Bayes factor for 95% over 92%?",
       "bayes_factor_binomial_simple", R"({"successes":181,"trials":192,"p0":0.92,"p1":0.95})", "SOLVED"},
      {"Is the fill rate 92% or 95%? 181 of 192 orders were filled. What's the Bayes factor for 92% over 95%?",
       "bayes_factor_binomial_simple", R"({"successes":181,"trials":192,"p0":0.95,"p1":0.92})", "SOLVED"},
      // A value set under a hypothesis by the parameter's words, not its letter.
      {"12 of 50 seeds sprouted. H0: germination rate = 0.2 against H1: germination rate = 0.3. Bayes factor for "
       "H1?",
       "bayes_factor_binomial_simple", R"({"successes":12,"trials":50,"p0":0.2,"p1":0.3})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// "per 1000 bed-days", "(×1000 h)": a round number that says what the values are counted in is no value.
TEST(AskSingleValues, ARoundNumberOfTheUnitIsNoValue) {
  const Case cases[] = {
      {"whats the median of a gamma posterior w shape 9 and rate 3? its for failures per 1000 hrs",
       "gamma_credible_interval", R"({"shape":9.0,"rate":3.0})", "SOLVED"},
      {"λ ~ Gamma(2, 3) (failures per 1000 h, shape–rate). Times between pump failures t = 1.2, 0.8, 2.5, 1.9 "
       "(×1000 h). E[λ | t] = ?",
       "gamma_exponential_posterior", R"({"shape":2.0,"rate":3.0,"times":[1.2,0.8,2.5,1.9]})", "SOLVED"},
      // An aside in brackets that opens with "per".
      {"Fault rates (per 1000 flight hours) have posteriors Gamma(12, 4) for fleet 1 and Gamma(9, 4) for fleet 2. "
       "What is the probability that fleet 1's rate is higher?",
       "probability_rate_greater_gamma", R"({"shape1":12.0,"rate1":4.0,"shape2":9.0,"rate2":4.0})", "SOLVED"},
      // The number set against a letter that stands in for the answer writes the form asked for.
      {"There's a 3-in-10 chance the vendor ships late. Written as odds against, like N to 1?", "probability_to_odds",
       R"({"probability":0.3})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A distribution's parameters spelled out again by name after its call say it twice; they are no further data.
TEST(AskSingleValues, ParametersSpelledOutAfterTheirCallRestateIt) {
  const Case cases[] = {
      {"Site A recorded 14 faults over 5 weeks, and site B recorded 22 over 6 weeks. Each weekly rate gets a "
       "Gamma(3, 2) prior, shape 3 and rate 2. Probability that A's rate is higher than B's?",
       "probability_rate_greater_gamma", R"({"shape1":17.0,"rate1":7.0,"shape2":25.0,"rate2":8.0})", "SOLVED"},
      {"Beta(2, 5) prior, i.e. alpha = 2 and beta = 5; 9 of 30 parts passed. Posterior mean?",
       "beta_binomial_posterior", R"({"alpha":2.0,"beta":5.0,"successes":9,"trials":30})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A count in words joined to its noun ("seven-point") is a count, as "7-point" is; "fifty-fifty" is a share.
TEST(AskSingleValues, ACountInWordsJoinedToItsNoun) {
  const Case cases[] = {
      {"I need seven-point Gauss-Hermite nodes and weights for averaging over a normal prior.", "gauss_hermite_rule",
       R"({"n":7})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A year names a thing or a time ("the 2018 audit"); a count as large is still one ("2019 patients").
TEST(AskSingleValues, AYearIsNoValue) {
  const Case cases[] = {
      {"Two fits of the repair time in hours: N1 = N(40, 6²) from the 2018 audit, N2 = N(46, 9²) from the current "
       "one. KL(N1 || N2)?",
       "kl_divergence_normal", R"({"mean1":40.0,"sd1":6.0,"mean2":46.0,"sd2":9.0})", "SOLVED"},
      {"Of the 2019 patients we treated, 1420 recovered. With a Beta(1, 1) prior, what's the posterior mean recovery "
       "rate?",
       "beta_binomial_posterior", R"({"alpha":1.0,"beta":1.0,"successes":1420,"trials":2019})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

}  // namespace
