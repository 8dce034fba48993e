// Stated values placed on a capability's inputs when the words right before two values are the same: the
// clause each value stands in tells them apart, and where nothing does, the values stay unread.
#include <string>
#include <vector>

#include "ask_read_case.hpp"
#include "ask_result_case.hpp"

namespace {

using ask_read_case::Case;
using ask_read_case::expect_read;

TEST(AskValueClauses, TheClauseOfAValueTellsTwoAlikeLabelsApart) {
  const Case cases[] = {
      // "has a loss of" labels both values; what each clause opens with says which loss it is.
      {"For a suspected infection, treating a healthy patient has a loss of 3, while failing to treat a sick one "
       "has a loss of 27. The probability of infection is 0.05. Should we treat?",
       "treatment_threshold", R"({"loss_fp":3.0,"loss_fn":27.0,"probability":0.05})", "SOLVED"},
      // Clauses joined by "but".
      {"Treating needlessly has a loss of 1, but failing to treat a real case has a loss of 12. The chance of the "
       "disease is 0.2. Should we treat?",
       "treatment_threshold", R"({"loss_fp":1.0,"loss_fn":12.0,"probability":0.2})", "SOLVED"},
      // A value in a clause opened by "but" does not take the words the sentence opens with.
      {"Missing a real case has a loss of 12, but treating needlessly has a loss of 1. The chance of the disease "
       "is 0.2. Should we treat?",
       "treatment_threshold", R"({"loss_fp":1.0,"loss_fn":12.0,"probability":0.2})", "SOLVED"},
      // Clauses that name neither loss leave both values unread.
      {"The loss is 5 in one case, while the loss is 20 in the other. The probability is 0.3. Should we treat?",
       "treatment_threshold", R"({"probability":0.3})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// Of two values compared, the one a Bayes factor is for, or the data favour, is the alternative's; a test of one
// against the other names the null first.
TEST(AskValueClauses, TheValueAFactorIsForIsTheAlternatives) {
  const Case cases[] = {
      {"We saw 18 heads in 30 tosses. What is the Bayes factor for p = 0.7 against p = 0.5?",
       "bayes_factor_binomial_simple", R"({"successes":18,"trials":30,"p0":0.5,"p1":0.7})", "SOLVED"},
      {"In 40 trials there were 12 successes. How strongly do the data favour p = 0.25 over p = 0.4? Give the Bayes "
       "factor.",
       "bayes_factor_binomial_simple", R"({"successes":12,"trials":40,"p0":0.4,"p1":0.25})", "SOLVED"},
      {"A die came up six 9 times in 30 rolls. Bayes factor for P(six) = 0.3 versus a fair die with P(six) = 0.1667?",
       "bayes_factor_binomial_simple", R"({"successes":9,"trials":30,"p0":0.1667,"p1":0.3})", "SOLVED"},
      {"Test p = 0.5 against p = 0.7 with 14 successes in 20 trials: Bayes factor?", "bayes_factor_binomial_simple",
       R"({"successes":14,"trials":20,"p0":0.5,"p1":0.7})", "SOLVED"},
      // Two probabilities set against each other: the first is the alternative's, the second the null's; the same
      // values said before say the hypotheses again.
      {"He says he wins 60% of his all-in hands, not the coin-flip 50%. He has won 34 of his last 52. What Bayes "
       "factor do those results give for 60% against 50%?",
       "bayes_factor_binomial_simple", R"({"successes":34,"trials":52,"p0":0.5,"p1":0.6})", "SOLVED"},
      // Whose each value is may stand before it.
      {"The vendor says 3% of the bulbs fail early; our lab thinks it's 6%. Of 500 bulbs tested, 24 failed early. "
       "What Bayes factor do the results give for the lab's 6% over the vendor's 3%?",
       "bayes_factor_binomial_simple", R"({"successes":24,"trials":500,"p0":0.03,"p1":0.06})", "SOLVED"},
      // Each side may name its hypothesis by words the story says its value with ("if they were fabricated, 25%"),
      // or write its value beside a ratio that says it again ("a 3:1 ratio (p = 0.75)"); one who tests runs no test.
      {"Of 200 invoices, 38 have round-dollar totals. If the invoices are genuine I'd expect round totals 10% of the "
       "time; if they were fabricated, 25%. What's the Bayes factor for fabricated versus genuine?",
       "bayes_factor_binomial_simple", R"({"successes":38,"trials":200,"p0":0.1,"p1":0.25})", "SOLVED"},
      {"In an F2 cross, 84 of 120 progeny show the dominant phenotype. What's the Bayes factor for a 3:1 ratio "
       "(p = 0.75) against a 1:1 ratio (p = 0.5)?",
       "bayes_factor_binomial_simple", R"({"successes":84,"trials":120,"p0":0.5,"p1":0.75})", "SOLVED"},
      {"The forum swears the skin drops 5% of the time, our design doc says 2%. A QA tester opened 300 crates and "
       "got 11 skins. What's the Bayes factor for the 5% claim over the 2% one?",
       "bayes_factor_binomial_simple", R"({"successes":11,"trials":300,"p0":0.02,"p1":0.05})", "SOLVED"},
      // "50/50 prior odds" gives the hypotheses even prior chances, the ones the posterior of H1 assumes; it says no
      // null of one half.
      {"Our supplier claims a 10% defect rate. We found 18 defectives in 120 units. With a Beta(1, 1) prior under the "
       "alternative and 50/50 prior odds, what's the posterior probability of H1?",
       "bayes_factor_point_null_binomial", R"({"successes":18,"trials":120,"p0":0.1,"alpha":1.0,"beta":1.0})", "SOLVED"},
      // A verb may stand for the colon after a hypothesis ("H0 says mu = 50").
      {"Sixteen parts average 51.2 mm, and the SD is known to be 4 mm. H0 says mu = 50; under H1, mu ~ N(50, 3^2). "
       "Give BF01.",
       "bayes_factor_normal_mean", R"({"sample_mean":51.2,"n":16,"sigma":4.0,"mu0":50.0,"prior_sd":3.0})", "SOLVED"},
      // Listed as the hypotheses, the null's comes first; a hypothesis's value may be a fraction.
      {"27 heads in 40 tosses, simple hypotheses p=0.5 vs p=0.7: Bayes factor?", "bayes_factor_binomial_simple",
       R"({"successes":27,"trials":40,"p0":0.5,"p1":0.7})", "SOLVED"},
      {"14 of 36 tasters picked the odd cup. BF10 for H0: p = 1/3 against H1: p = 1/2?", "bayes_factor_binomial_simple",
       R"({"successes":14,"trials":36,"p0":0.3333333333333333,"p1":0.5})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// Counts told with a prior, for a capability that takes each group's posterior: the prior plus the counts, alpha + k
// and beta + n - k. The prior alone fills no posterior.
TEST(AskValueClauses, CountsAndAPriorMakeEachGroupsPosterior) {
  const Case cases[] = {
      {"Version A: 30 of 400 users signed up. Version B: 45 of 410 signed up. With flat priors on both rates, what is "
       "the probability that B beats A?",
       "ab_test_probability_beta", R"({"alpha_a":31.0,"beta_a":371.0,"alpha_b":46.0,"beta_b":366.0})", "SOLVED"},
      {"A converted 8% of 500 visitors and B converted 10% of 500. Beta(2, 2) priors on both. What's the probability "
       "that B is better than A?",
       "ab_test_probability_beta", R"({"alpha_a":42.0,"beta_a":462.0,"alpha_b":52.0,"beta_b":452.0})", "SOLVED"},
      // The total told first, then how many of them did it.
      {"Subject line A went out to 400 people and 48 of them opened it; subject line B went to 380 people and 36 "
       "opened it. With flat priors, what's the probability that A has the higher open rate?",
       "ab_test_probability_beta", R"({"alpha_a":49.0,"beta_a":353.0,"alpha_b":37.0,"beta_b":345.0})", "SOLVED"},
      {"Subject line test: version A went to 1,000 people and 4.1% clicked; version B went to 1,000 and 5.3% "
       "clicked. Flat priors on both. What's the chance B truly has the higher click rate?",
       "ab_test_probability_beta", R"({"alpha_a":42.0,"beta_a":960.0,"alpha_b":54.0,"beta_b":948.0})", "SOLVED"},
      // Group letters typed in lower case after a group noun are no articles, and neither is a lone "a" after them.
      {"ab test of two reminder emails: version a got 132 clicks from 1,050 sends, version b 158 clicks from 1,080. "
       "flat priors. probability that b is better?",
       "ab_test_probability_beta", R"({"alpha_a":133.0,"beta_a":919.0,"alpha_b":159.0,"beta_b":923.0})", "SOLVED"},
      {"uniform priors: variant a got 355 signups out of 5150 sessions, variant b 312 out of 5200. whats the prob a "
       "beats b",
       "ab_test_probability_beta", R"({"alpha_a":356.0,"beta_a":4796.0,"alpha_b":313.0,"beta_b":4889.0})",
       "SOLVED"},
      // A distribution called the belief held before the data is a prior too.
      {"I started with a flat Beta(1,1) belief for both pages. Version A got 48 purchases out of 400 visitors and "
       "version B got 37 purchases out of 390. How likely is it that A converts better than B?",
       "ab_test_probability_beta", R"({"alpha_a":49.0,"beta_a":353.0,"alpha_b":38.0,"beta_b":354.0})", "SOLVED"},
      // A prior said to be flat after it, and a share told after the group a sentence opens with, make the posterior.
      {"Of 150 eggs we set in spring, 80% hatched; our prior on hatching was uniform. If we set 10 more, what's the "
       "probability that more than 8 of them hatch?",
       "beta_binomial_predictive",
       R"({"alpha":121.0,"beta":31.0,"future_trials":10,"future_successes":8})", "SOLVED"},
      // Shares of one total told for every group ("each") are the groups' counts.
      {"Two landing pages, 1,000 visits each, Beta(1,1) priors on both. Page A converted 4.1% and page B 5.3%. "
       "Chance A is better?",
       "ab_test_probability_beta", R"({"alpha_a":42.0,"beta_a":960.0,"alpha_b":54.0,"beta_b":948.0})", "SOLVED"},
      // Data told but not read as counts (shares that make no whole count) still make the prior no posterior.
      {"Two landing pages, 1,000 visits each, Beta(1,1) priors on both. Page A converted 4.13% and page B 5.37%. "
       "Chance A is better?",
       "ab_test_probability_beta", "{}", "NEEDS_INPUT"},
      // A distribution the data start from is a prior too.
      {"Card A got 37 taps from 900 views and card B got 29 taps from 870 views. Starting from a Beta(1,1) for each, "
       "how likely is it that A is better?",
       "ab_test_probability_beta", R"({"alpha_a":38.0,"beta_a":864.0,"alpha_b":30.0,"beta_b":842.0})", "SOLVED"},
      // "another" of a sample whose share is already told is the other group's, not one still to come.
      {"Variant A went to 1,500 people and 6.2% replied; variant B went to another 1,500 and 7.4% replied. Flat "
       "priors on both. Chance that B is better?",
       "ab_test_probability_beta", R"({"alpha_a":94.0,"beta_a":1408.0,"alpha_b":112.0,"beta_b":1390.0})", "SOLVED"},
      // A group named at the head of a longer clause, before its count.
      {"Group A revised with flashcards all term, and 17 of 25 passed. Group B worked through the past papers, and "
       "21 of 26 passed. Flat priors on both. What's the chance group B has the higher pass rate?",
       "ab_test_probability_beta", R"({"alpha_a":18.0,"beta_a":9.0,"alpha_b":22.0,"beta_b":6.0})", "SOLVED"},
      // The count told after its total, pointed back to ("of whom"), or as the share of it a clause of its own tells.
      {"Flat priors. Arm A had 1,034 sign-ups, of whom 143 activated. Arm B had 1,019 sign-ups and 171 activated. "
       "Probability B is better?",
       "ab_test_probability_beta", R"({"alpha_a":144.0,"beta_a":892.0,"alpha_b":172.0,"beta_b":849.0})", "SOLVED"},
      {"Variant A got 2,000 visitors and converted 4.5% of them, variant B got 2,000 visitors and converted 5.2%. "
       "Flat Beta(1,1) priors: chance that A is better?",
       "ab_test_probability_beta", R"({"alpha_a":91.0,"beta_a":1911.0,"alpha_b":105.0,"beta_b":1897.0})", "SOLVED"},
      // A share told roughly, or as a mean, beside the prior it is the mean of says the prior again.
      {"Activation has hovered around 20%, so we put a Beta(2, 8) prior on each arm. Arm A: 143 of 1,034 activated; "
       "arm B: 171 of 1,019. How likely is B better?",
       "ab_test_probability_beta", R"({"alpha_a":145.0,"beta_a":899.0,"alpha_b":173.0,"beta_b":856.0})", "SOLVED"},
      {"We set a Beta(4, 36) prior (a 10% mean) on the lapse rate. This year 62 of 500 lapsed. What's the beta "
       "parameter of the posterior?",
       "beta_binomial_posterior", R"({"alpha":4.0,"beta":36.0,"successes":62,"trials":500})", "SOLVED"},
      // The asked sentence's share is its own, though it equals the prior's mean.
      {"We put a Beta(2, 8) prior on the rate and then saw 30 of 100. What's the chance that the rate is above about "
       "20%?",
       "beta_posterior_tail_probability",
       R"({"alpha":2.0,"beta":8.0,"threshold":0.2,"successes":30,"trials":100})", "SOLVED"},
      // A group named right after a count's total is the count's; one named before the count otherwise.
      {"In the store test, 4.2% of the 1,500 players shown bundle A bought it, against 5% of the 1,400 shown bundle B. "
       "Uniform priors on both: chance that A sells better?",
       "ab_test_probability_beta", R"({"alpha_a":64.0,"beta_a":1438.0,"alpha_b":71.0,"beta_b":1331.0})", "SOLVED"},
      {"Flat priors. A converted 20 of 100 visitors and B 30 of 100. Probability that B is better?",
       "ab_test_probability_beta", R"({"alpha_a":21.0,"beta_a":81.0,"alpha_b":31.0,"beta_b":71.0})", "SOLVED"},
      // Lower-case group letters after any noun said again with "b".
      {"promo test: banner a got 212 deposits out of 3400 views and banner b got 251 out of 3,380. flat priors on "
       "both. whats the chance b is better then a",
       "ab_test_probability_beta", R"({"alpha_a":213.0,"beta_a":3189.0,"alpha_b":252.0,"beta_b":3130.0})", "SOLVED"},
      // A count and its total written around a spaced slash.
      {"flat priors. A: 187 opens / 1,150 sends, B: 214 / 1,160. chance A wins?", "ab_test_probability_beta",
       R"({"alpha_a":188.0,"beta_a":964.0,"alpha_b":215.0,"beta_b":947.0})", "SOLVED"},
      // The count a share makes, said again beside it.
      {"Mailing A was opened by 22.4% of 1,250 recipients (280 opens) and mailing B by 24% of 1,250 (300 opens). "
       "Beta(1, 1) priors: probability that B has the better open rate?",
       "ab_test_probability_beta", R"({"alpha_a":281.0,"beta_a":971.0,"alpha_b":301.0,"beta_b":951.0})", "SOLVED"},
      // A share told as a rate on its total.
      {"Banner A had a 3% click rate on 800 views and banner B a 4.5% click rate on 800 views. Flat priors on both: "
       "probability that B beats A?",
       "ab_test_probability_beta", R"({"alpha_a":25.0,"beta_a":777.0,"alpha_b":37.0,"beta_b":765.0})", "SOLVED"},
      // One posterior: the prior and the counts seen, beside counts still to come.
      {"With a Beta(2, 2) prior and 7 successes in 10 trials so far, what is the probability of exactly 3 successes "
       "in the next 5 trials?",
       "beta_binomial_predictive", R"({"alpha":9.0,"beta":5.0,"future_trials":5,"future_successes":3})", "SOLVED"},
      // Events counted over an exposure, with a gamma prior: shape + k and rate + t, for each group.
      {"Using a Gamma(2, 1) prior for each line's fault rate, line A logged 9 faults over 5 shifts and line B logged "
       "4 faults over 6 shifts. What's the probability that line A has the higher fault rate?",
       "probability_rate_greater_gamma", R"({"shape1":11.0,"rate1":6.0,"shape2":6.0,"rate2":7.0})", "SOLVED"},
      // A gamma prior told by its labelled parameters; "I" is the one who speaks, no group.
      {"I run two depots. Depot A had 18 breakdowns in 12 months and depot B had 11 in 10 months. Starting each from "
       "a gamma prior with shape 2 and rate 1, what's the probability that A's true monthly breakdown rate is higher "
       "than B's?",
       "probability_rate_greater_gamma", R"({"shape1":20.0,"rate1":13.0,"shape2":13.0,"rate2":11.0})", "SOLVED"},
      {"Gamma(0.5, 0.5) prior (shape 0.5, rate 0.5) on the hourly call rate; 14 calls came in over 4 hours. Chance "
       "of exactly 3 calls in the next hour?",
       "gamma_poisson_predictive", R"({"shape":14.5,"rate":4.5,"events":3})", "SOLVED"},
      // A belief the question starts from is the prior, a word of its flatness between.
      {"Starting from a flat Beta(1, 1), 29 of 98 players watched the ad. What's the probability that exactly 3 of "
       "the next 10 players watch it?",
       "beta_binomial_predictive", R"({"alpha":30.0,"beta":70.0,"future_trials":10,"future_successes":3})", "SOLVED"},
      // A count said to come just after it ("12 shots next game") is no data that would update the stated belief.
      {"Belief Beta(20, 30) on her make rate, 12 shots next game, chance of more than 5 makes?",
       "beta_binomial_predictive", R"({"alpha":20.0,"beta":30.0,"future_trials":12,"future_successes":5})", "SOLVED"},
      // Counts told one per interval: shape + their sum, rate + their number; the chance of a count is of exactly it.
      {"A Gamma(2, 1) prior on the daily rate of help-desk calls, and the last three days had 4, 6 and 5 calls. "
       "What's the chance of 3 calls tomorrow?",
       "gamma_poisson_predictive", R"({"shape":17.0,"rate":4.0,"events":3})", "SOLVED"},
      // A capability that takes the prior and the counts as told reads them more plainly than one that takes the
      // posterior worked out from them.
      {"Starting from a Beta(1, 1) prior, 17 of 25 seeds sprouted. What's the lower bound of the 95% equal-tailed "
       "credible interval for the sprouting rate?",
       "beta_binomial_credible_interval", R"({"alpha":1.0,"beta":1.0,"successes":17,"trials":25,"level":0.95})",
       "SOLVED"},
      {"Gamma(shape 1, rate 1) prior on daily spills, and the last four days had 0, 2, 1 and 1 spills. Lower end of "
       "the 95% equal-tailed credible interval for the daily rate?",
       "gamma_poisson_credible_interval", R"({"shape":1.0,"rate":1.0,"counts":[0.0,2.0,1.0,1.0],"level":0.95})",
       "SOLVED"},
      // Two groups named by contrasted words ("old", "new"), in the order they are first told.
      {"Our checkout test: the old page converted 310 of 5,000 visitors, the new one 352 of 5,000. Starting from "
       "flat priors, how likely is it that the new page is better?",
       "ab_test_probability_beta", R"({"alpha_a":311.0,"beta_a":4691.0,"alpha_b":353.0,"beta_b":4649.0})", "SOLVED"},
      // So are "new" against "standard", and "the first" against "the second"; a comparison that says only which
      // group is ahead ("has the higher booking rate") is read by the capability that compares two; "by week 2"
      // says when, and states no value.
      {"In a pilot, the new reminder got 30 of 200 patients to book by week 2 and the standard reminder 22 of 200. "
       "With a flat Beta(1,1) prior on each booking rate, how likely is it that the new reminder has the higher "
       "booking rate?",
       "ab_test_probability_beta", R"({"alpha_a":31.0,"beta_a":171.0,"alpha_b":23.0,"beta_b":179.0})", "SOLVED"},
      {"We tried two banner designs with a Beta(1,1) prior on each. The first got 40 clicks from 1,000 views and the "
       "second got 55 clicks from 1,000 views. What's the chance the second one has the higher click rate?",
       "ab_test_probability_beta", R"({"alpha_a":41.0,"beta_a":961.0,"alpha_b":56.0,"beta_b":946.0})", "SOLVED"},
      // A Beta called flat is the belief each group started from, with no word "prior" beside it.
      {"Version A got 45 of 500 visitors and version B got 38 of 480; I started both from a flat Beta(1, 1). How "
       "likely is it that A is better?",
       "ab_test_probability_beta", R"({"alpha_a":46.0,"beta_a":456.0,"alpha_b":39.0,"beta_b":443.0})", "SOLVED"},
      // Two groups with names of their own and no letters take the counts in the order told, and a comparison
      // said of one name, with the verb of what it does between ("orange converts better"), puts it first.
      {"Green got 48 of 620 and orange got 39 of 610, flat Beta(1,1) priors. How likely is it that orange converts "
       "better?",
       "ab_test_probability_beta", R"({"alpha_a":49.0,"beta_a":573.0,"alpha_b":40.0,"beta_b":572.0})", "SOLVED"},
      {"Ana buried 17 of her 20 penalties, while Bea scored 22 out of 28; both started on a flat Beta(1,1). How "
       "likely is it that Bea is the better penalty taker?",
       "ab_test_probability_beta", R"({"alpha_a":18.0,"beta_a":4.0,"alpha_b":23.0,"beta_b":7.0})", "SOLVED"},
      // So do two groups' events over their exposures, with a Gamma prior; a word qualifying the rate may stand
      // between a name and the comparison ("Diego's scoring rate is higher").
      {"Gamma(1, 1) prior on each striker's goals per game. Diego has 14 goals in 20 games, Marco 9 goals in 15 "
       "games. What's the probability Diego's scoring rate is higher than Marco's?",
       "probability_rate_greater_gamma", R"({"shape1":15.0,"rate1":21.0,"shape2":10.0,"rate2":16.0})", "SOLVED"},
      // A rate said per a round block of the exposure's units counts the exposure in such blocks.
      {"Plant A had 9 stoppages in 4,000 machine-hours and plant B had 5 in 2,500 machine-hours. With a Gamma(1, 1) "
       "prior on the stoppage rate per 1,000 machine-hours, what's the chance plant A has the higher rate?",
       "probability_rate_greater_gamma", R"({"shape1":10.0,"rate1":5.0,"shape2":6.0,"rate2":3.5})", "SOLVED"},
      // The same span of time in a joined word or in short ("rider-hours", "hrs").
      {"Crashes on the gravel loop: 6 in 3,000 rider-hours; on the road loop: 4 in 5,000 hrs. Gamma(1, 1) prior on "
       "each crash rate per 1000 hrs. What's the chance the gravel loop has the higher rate?",
       "probability_rate_greater_gamma", R"({"shape1":7.0,"rate1":4.0,"shape2":5.0,"rate2":6.0})", "SOLVED"},
      // A short word written twice is meant as written: "butter" is no slip of "better".
      {"Flat Beta(1,1) priors. The sardine lure got 18 of 40 stations, the butter one 11 of 38. Chance that butter "
       "really has the higher detection rate?",
       "ab_test_probability_beta", R"({"alpha_a":19.0,"beta_a":23.0,"alpha_b":12.0,"beta_b":28.0})", "SOLVED"},
      // An aside set off by commas may stand between a group's name and its counts.
      {"Version A, the one with the big photo, got 48 signups out of 400 visitors, while version B, the minimalist "
       "one, got 35 out of 390. With a flat prior on both rates, what's the chance that A converts better than B?",
       "ab_test_probability_beta", R"({"alpha_a":49.0,"beta_a":353.0,"alpha_b":36.0,"beta_b":356.0})", "SOLVED"},
      // A distribution's parameters, to a capability that takes no counts, are the posterior's when a prior and
      // counts are told.
      {"We found 11 infested trees among 50 inspected and started from a flat prior. How wide is the 95% "
       "highest-density interval for the infestation rate?",
       "beta_hdi", R"({"alpha":12.0,"beta":40.0,"level":0.95})", "SOLVED"},
      {"19 of 26 transplanted saplings survived, and we used a flat prior. If I approximate the posterior with a "
       "Laplace approximation, what's its standard deviation?",
       "laplace_approximation_beta", R"({"alpha":20.0,"beta":8.0})", "SOLVED"},
      // A capability that takes the prior and the counts as told reads them before one that takes the posterior
      // worked out from them.
      {"We started with a Beta(5, 45) prior on the claim rate, and 12 of the 180 policies filed a claim. What is the "
       "standard deviation of our updated belief about the claim rate?",
       "beta_binomial_posterior", R"({"alpha":5.0,"beta":45.0,"successes":12,"trials":180})", "SOLVED"},
      // A distribution said to be held "a priori" is a prior, and a count of things the story then names each by a
      // letter counts them.
      {"Two seed lots: p_A, p_B ~ Beta(1,1) a priori. Lot A: 52/60 sprouted; lot B: 57/60. P(p_B > p_A | data)?",
       "ab_test_probability_beta", R"({"alpha_a":53.0,"beta_a":9.0,"alpha_b":58.0,"beta_b":4.0})", "SOLVED"},
      {"We ran two versions of the signup form for a month. Version A was shown to 800 people and 36 signed up; "
       "version B was shown to 780 and 47 signed up. With flat priors, how likely is B the better one?",
       "ab_test_probability_beta", R"({"alpha_a":37.0,"beta_a":765.0,"alpha_b":48.0,"beta_b":734.0})", "SOLVED"},
      // … and so does a count of things the story then tells apart by two contrasting words.
      {"We ran two signup pages for a week. The old page converted 90 of 1,500 visitors, while the new express page "
       "converted 120 of 1,480. With flat Beta(1, 1) priors, how likely is it that the new page converts better?",
       "ab_test_probability_beta", R"({"alpha_a":91.0,"beta_a":1411.0,"alpha_b":121.0,"beta_b":1361.0})", "SOLVED"},
      // Counts told for no named group keep the prior off the posterior inputs.
      {"Beta(1, 1) priors on both pages; one page converted 31 of 400 visitors and the other 45 of 410. What is the "
       "probability that B beats A?",
       "ab_test_probability_beta", "{}", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A share told beside the count out of a total it equals, to the digits it is written with, says that count again:
// it is no threshold, and the other group's count is still needed.
TEST(AskValueClauses, AShareToldBesideItsCountSaysItAgain) {
  ask_result_case::expect_read({"Oak plots had 62.5% germination (25 of 40 seeds), the ash plots less. Flat priors. "
                                "How likely is it that oak germinates better than ash?",
                                "", ""});
  const Case cases[] = {
      {"Oak plots: 25 of 40 seeds germinated (62.5%); ash plots: 18 out of 40 (45%). Flat priors. How likely is it "
       "that oak germinates better than ash?",
       "ab_test_probability_beta", R"({"alpha_a":26.0,"beta_a":16.0,"alpha_b":19.0,"beta_b":23.0})", "SOLVED"},
      // A share of another value than the count's is a value of its own.
      {"25 of 40 seeds germinated. With a Beta(1, 1) prior, what's the probability the germination rate is above "
       "55%?",
       "beta_posterior_tail_probability", R"({"alpha":1.0,"beta":1.0,"threshold":0.55,"successes":25,"trials":40})",
       "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A prior's parameters never fill a posterior's inputs: beside data that cannot be added to it, a gamma prior told
// in words leaves the posterior inputs of a comparison of two rates empty.
TEST(AskValueClauses, APriorToldInWordsIsNoPosterior) {
  const qv::json::Value r = qv::ask_question(
      bayes::bundled_model(),
      "Starting each from a gamma prior with shape 2 and rate 1, depot A had 18 breakdowns and depot B had 11. "
      "What's the probability that A's rate is higher than B's?");
  using ask_support::text_of;
  EXPECT_NE(text_of(r, "outcome"), "SOLVED");
  const qv::json::Value* inputs = r.find("inputs");
  for (const char* posterior : {"shape1", "rate1", "shape2", "rate2"})
    EXPECT_TRUE(inputs == nullptr || inputs->find(posterior) == nullptr) << posterior << " " << text_of(r, "inputs");
}

// The prior under the alternative of a normal-mean Bayes factor is centred on the null value: its stated centre is
// that value.
TEST(AskValueClauses, TheAlternativesCentreIsTheNullValue) {
  const Case cases[] = {
      {"Known sigma 8, 16 readings averaging 3.1. Under the alternative the mean is normal around 0 with sd 4. Bayes "
       "factor BF10?",
       "bayes_factor_normal_mean", R"({"sample_mean":3.1,"n":16,"sigma":8.0,"mu0":0.0,"prior_sd":4.0})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// An even prior chance, "50/50" or in words, is a prior probability of 0.5; where the capability gives its posterior
// at even prior odds, "1:1" or "50/50" says that of its own.
TEST(AskValueClauses, AnEvenPriorChanceIsOneHalf) {
  const Case cases[] = {
      {"The Bayes factor came out at 4 for H1. We went in 50/50. Posterior probability of H1?",
       "posterior_from_bayes_factor", R"({"bayes_factor":4.0,"prior":0.5})", "SOLVED"},
      {"BF10 = 0.5 with both hypotheses equally likely beforehand: posterior probability of H1?",
       "posterior_from_bayes_factor", R"({"bayes_factor":0.5,"prior":0.5})", "SOLVED"},
      {"bf10 = 2.5 and prior odds are even, whats the posterior probability of h1?", "posterior_from_bayes_factor",
       R"({"bayes_factor":2.5,"prior":0.5})", "SOLVED"},
      {"Starting from even odds, a Bayes factor of 6 for H1: what is the posterior probability of H1?",
       "posterior_from_bayes_factor", R"({"bayes_factor":6.0,"prior":0.5})", "SOLVED"},
      {"H0: p = 0.3 vs H1: p ~ Beta(1, 1); 42 successes in 100 trials. P(H1 | data) at prior odds 1:1?",
       "bayes_factor_point_null_binomial", R"({"successes":42,"trials":100,"p0":0.3,"alpha":1.0,"beta":1.0})",
       "SOLVED"},
      {"Known sigma 2, 16 readings averaging 10.9, H0: mu = 10 against a normal prior with sd 1 under H1. Starting "
       "from 50/50 prior odds, what is the posterior probability of H1?",
       "bayes_factor_normal_mean", R"({"sample_mean":10.9,"n":16,"sigma":2.0,"mu0":10.0,"prior_sd":1.0})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// The answer says which inputs it worked out, and how.
TEST(AskValueClauses, APosteriorFromCountsSaysHowItWasWorkedOut) {
  const qv::json::Value result = ask_support::ask(
      "Version A: 30 of 400 users signed up. Version B: 45 of 410 signed up. With flat priors on both rates, what is "
      "the probability that B beats A?");
  const qv::json::Value* worked_out = result.find("worked_out");
  ASSERT_TRUE(worked_out && worked_out->is_array());
  std::vector<std::string> lines;
  for (const qv::json::Value& line : worked_out->items()) lines.push_back(line.as_string());
  EXPECT_EQ(lines, (std::vector<std::string>{"alpha_a = 1 + 30 = 31", "beta_a = 1 + 400 - 30 = 371",
                                             "alpha_b = 1 + 45 = 46", "beta_b = 1 + 410 - 45 = 366"}));
}

// A value written with a unit goes on a measured quantity (a mean, an SD), which takes the question's own units; a
// probability takes none.
TEST(AskValueClauses, AValueWithAUnitGoesOnAMeasuredQuantity) {
  const Case cases[] = {
      {"My prior for the mean fill is normal with mean 500 g and SD 4 g. Fills vary with a known SD of 6 g, and 16 "
       "bottles averaged 503 g. What is the 95% credible interval for the mean?",
       "normal_normal_summary",
       R"({"prior_mean":500.0,"prior_sd":4.0,"sigma":6.0,"sample_mean":503.0,"n":16,"level":0.95})", "SOLVED"},
      {"Sensitivity 90 kg, specificity 95%, prevalence 1%. PPV?", "diagnostic_test_predictive_values",
       R"({"prevalence":0.01,"specificity":0.95})", "NEEDS_INPUT"},
      // A concentration per decilitre is measured as any other.
      {"Serum creatinine was measured as 1.2 mg/dL with a standard uncertainty of 0.1. What's the standard "
       "uncertainty of ln(creatinine)?",
       "uncertainty_function", R"({"x":1.2,"ux":0.1,"function":"ln"})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A symbol no input has, given a value that the noun after it names, is that noun's input.
TEST(AskValueClauses, ASymbolsValueGoesWhereTheNounAfterItSays) {
  const Case cases[] = {
      {"Marginal likelihood p(y) for y = 6 successes in n = 10 trials when θ ~ Beta(2, 3)?", "beta_binomial_evidence",
       R"({"alpha":2.0,"beta":3.0,"successes":6,"trials":10})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A flat prior said in words is Beta(1, 1) for a capability that takes the prior itself; written as a call it is
// read from the call.
TEST(AskValueClauses, AFlatPriorIsBetaOneOne) {
  const Case cases[] = {
      {"uniform prior, 7 successes in 10 trials, posterior mean?", "beta_binomial_posterior",
       R"({"alpha":1.0,"beta":1.0,"successes":7,"trials":10})", "SOLVED"},
      {"Under a uniform Beta(1, 1) prior, what is the log evidence for 12 successes out of 20 trials?",
       "beta_binomial_evidence", R"({"alpha":1.0,"beta":1.0,"successes":12,"trials":20})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A quantity of a variable stated as a call ("E[p] = 0.3", "SD[p] = 0.1") goes on the input that holds it.
TEST(AskValueClauses, AQuantityStatedAsACall) {
  const Case cases[] = {
      {"Find Beta(α, β) with E[p] = 0.3 and SD[p] = 0.1. β = ?", "beta_prior_from_mean_sd",
       R"({"mean":0.3,"sd":0.1})", "SOLVED"},
      {"control variate: y = 3.1, 2.7, 4.0, 3.6, 2.9; c = 1.0, 0.8, 1.4, 1.2, 0.9; E[c] = 1.1. optimal coefficient?",
       "control_variate_estimate", R"({"y":[3.1,2.7,4.0,3.6,2.9],"c":[1.0,0.8,1.4,1.2,0.9],"control_mean":1.1})",
       "SOLVED"},
      // An input's symbol called on the letters it is said of, then its value.
      {"P = V·I with V = 12.1 ± 0.1 V and I = 2.05 ± 0.02 A (standard uncertainties), read by the same meter so "
       "ρ(V, I) = 0.4. u(P) = ?",
       "uncertainty_product_correlated", R"({"a":12.1,"ua":0.1,"b":2.05,"ub":0.02,"rho":0.4})", "SOLVED"},
      // A letter given the value it was given before ("k = 12 … P(k = 12 | n = 40)") is given no second value.
      {"Field trial: k = 12 germinated of n = 40 seeds, p ~ Beta(2, 2) a priori. Marginal likelihood P(k = 12 | n = "
       "40)?",
       "beta_binomial_evidence", R"({"alpha":2.0,"beta":2.0,"successes":12.0,"trials":40.0})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A parameter set to a value under the null hypothesis fills the input of its null value (mu0, p0).
TEST(AskValueClauses, AParameterUnderTheNullIsItsNullValue) {
  const Case cases[] = {
      {"9 successes in 30 tries. H0: p = 0.2 vs a uniform alternative, Bayes factor BF10?",
       "bayes_factor_point_null_binomial", R"({"successes":9,"trials":30,"p0":0.2})", "SOLVED"},
      // The hypothesis's name labels the value, with the story's word for the rate between them.
      {"Seed germination check: 41 sprouted / 60. H0 germination 80%, flat prior on the rate under H1. Bayes factor?",
       "bayes_factor_point_null_binomial", R"({"successes":41,"trials":60,"p0":0.8,"alpha":1.0,"beta":1.0})",
       "SOLVED"},
      {"Bayes factor for a normal mean with known sd 2: n = 16, sample mean 10.8, null mu = 10, prior sd 1 under the "
       "alternative. BF10?",
       "bayes_factor_normal_mean", R"({"sample_mean":10.8,"n":16.0,"sigma":2.0,"mu0":10.0,"prior_sd":1.0})", "SOLVED"},
      // The value the story tells as the usual one, or the one the rate may differ from, is the null's.
      {"Historical pass rate is 30%; this year 52 of 140 passed. Under H1 the rate is Beta(2, 4). With 50% prior on "
       "each hypothesis, what's the posterior probability of H1?",
       "bayes_factor_point_null_binomial", R"({"successes":52,"trials":140,"p0":0.3,"alpha":2.0,"beta":4.0})",
       "SOLVED"},
      {"A striker scored 41 of 60 penalties. Is his true rate different from 0.8? Uniform prior under the "
       "alternative; Bayes factor BF10?",
       "bayes_factor_point_null_binomial", R"({"successes":41,"trials":60,"p0":0.8,"alpha":1.0,"beta":1.0})",
       "SOLVED"},
      // … and the value a factor is asked in favour of, or against.
      {"Our keeper stopped 9 of 40 penalties. With a flat prior on his save rate otherwise, what's the Bayes factor "
       "against a 20% save rate?",
       "bayes_factor_point_null_binomial", R"({"successes":9,"trials":40,"p0":0.2,"alpha":1.0,"beta":1.0})",
       "SOLVED"},
      // Neither loss leaves the acting undone: the one said of the condition's absence is the loss of acting for
      // nothing.
      {"Halting the press costs us $5,000 when there turns out to be no defect, and running on with a defect costs "
       "$60,000. Above what defect probability should we halt the press?",
       "treatment_threshold", R"({"loss_fp":5000.0,"loss_fn":60000.0})", "SOLVED"},
      // A value said of H1 after the hypothesis's name is no null value.
      // A fair coin comes up heads half the time.
      {"H0 is fair vs H1 where heads comes up 0.6 of the time. 34 heads in 50 flips. Bayes factor BF10?",
       "bayes_factor_binomial_simple", R"({"successes":34,"trials":50,"p0":0.5,"p1":0.6})", "SOLVED"},
      {"Our long-run return rate is 6%. This month 31 of 400 orders came back. With a uniform prior on the rate under "
       "the alternative, what's the Bayes factor that the rate has changed?",
       "bayes_factor_point_null_binomial", R"({"successes":31,"trials":400,"p0":0.06,"alpha":1.0,"beta":1.0})",
       "SOLVED"},
      {"9 of 150 samples failed. Uniform prior under the alternative: what is the Bayes factor for the rate "
       "differing from 3%?",
       "bayes_factor_point_null_binomial", R"({"successes":9,"trials":150,"p0":0.03,"alpha":1.0,"beta":1.0})",
       "SOLVED"},
      // A null mean takes the question's unit, and "no change" names the null the factor weighs.
      {"The usual fill weight is 500 g, and the filler's sd is known to be 4 g. Today 20 bottles averaged 502.1 g. "
       "With a normal prior of sd 3 g on the mean under the alternative, what Bayes factor do the data give for a "
       "shift against no change?",
       "bayes_factor_normal_mean",
       R"({"sample_mean":502.1,"n":20,"sigma":4.0,"mu0":500.0,"prior_sd":3.0})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A label in brackets right after a value is that value's, not the next one's; a phrase before a colon is no symbol.
TEST(AskValueClauses, ABracketAfterAValueLabelsIt) {
  const Case cases[] = {
      {"Hypotheses: 0.1 (null) and 0.05 (alternative). We found 2 defects in 60 items. What is the Bayes factor?",
       "bayes_factor_binomial_simple", R"({"successes":2,"trials":60,"p0":0.1,"p1":0.05})", "SOLVED"},
      {"Two simple hypotheses for the defect rate: 10% (null) versus 5% (alternative). In a batch of 60 items we "
       "found 2 defects. What is the Bayes factor?",
       "bayes_factor_binomial_simple", R"({"successes":2,"trials":60,"p0":0.1,"p1":0.05})", "SOLVED"},
      // One hypothesis's value placed by its words, the other's is the one value left.
      {"A coin is either fair (p = 0.5) or biased with p = 0.65 of heads. We tossed it 40 times and got 27 heads. "
       "What is the Bayes factor for the biased coin against the fair one?",
       "bayes_factor_binomial_simple", R"({"successes":27,"trials":40,"p0":0.5,"p1":0.65})", "SOLVED"},
      // A dash set apart ends the words that label the value before it, as a comma does.
      {"Joke-shop coin: 40 flips, 29 heads. Fair coin (p = 0.5) vs loaded coin (p = 0.75) - Bayes factor in favour "
       "of the loaded coin?",
       "bayes_factor_binomial_simple", R"({"successes":29,"trials":40,"p0":0.5,"p1":0.75})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// The losses of a choice to act told clause by clause: the clause that leaves the acting undone tells the loss of not
// acting when the condition is present, the other the loss of acting when it is absent, in either order.
TEST(AskValueClauses, LossesOfActingAndOfNotActingToldClauseByClause) {
  const Case cases[] = {
      {"Spraying when no mildew would have developed wastes about $400 per block; skipping the spray when mildew does "
       "develop costs about $2,600. Above what probability of mildew does spraying become the better call?",
       "treatment_threshold", R"({"loss_fp":400.0,"loss_fn":2600.0})", "SOLVED"},
      {"deworming the herd when they dont actually have worms costs me about $200, not doing it when they do costs "
       "around $1,400. vet reckons theres an 18% chance theyre infected. treat or not?",
       "treatment_threshold", R"({"loss_fp":200.0,"loss_fn":1400.0,"probability":0.18})", "SOLVED"},
      {"Missing a sick animal costs $900, while treating a healthy one costs $100. Above what probability should we "
       "treat?",
       "treatment_threshold", R"({"loss_fp":100.0,"loss_fn":900.0})", "SOLVED"},
      // A clause opened by a negation and a verb bids the acting undone.
      {"order a spare that nobody ends up using: lose $25. don't order and a machine needs it: lose $300. order above "
       "what chance of need?",
       "treatment_threshold", R"({"loss_fp":25.0,"loss_fn":300.0})", "SOLVED"},
      // A future denied ("wasn't going to leave") says the condition is absent, no doing left undone.
      {"Calling a customer who wasn't going to leave costs us $5 of staff time; not calling one who then leaves "
       "costs $90. Above what chance of leaving should we call?",
       "treatment_threshold", R"({"loss_fp":5.0,"loss_fn":90.0})", "SOLVED"},
      // The one who acts denying the doing ("we don't recall", "I do not cover") leaves it undone.
      {"Loss if we recall a batch that is actually fine = 8; loss if we don't recall a contaminated batch = 90. "
       "P(contaminated) = 0.05. Recall or not?",
       "treatment_threshold", R"({"loss_fp":8.0,"loss_fn":90.0,"probability":0.05})", "SOLVED"},
      {"If I do not cover the seedlings and frost comes I lose 30; if I cover them and no frost comes I lose 4. Above "
       "what probability of frost should I cover?",
       "treatment_threshold", R"({"loss_fp":4.0,"loss_fn":30.0})", "SOLVED"},
      // Acting that costs as much whether or not the condition is there: not acting loses the damage less it.
      {"Netting the orchard costs $1,200 whether or not the birds come. If we skip it and the birds come, we lose "
       "$5,000 of fruit. Above what chance of birds is netting worth it?",
       "treatment_threshold", R"({"loss_fp":1200.0,"loss_fn":3800.0})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A threshold told by the comparative of what is measured: "taller than 185 cm", "longer than 50.6 mm", "lighter
// than 498 g".
TEST(AskValueClauses, AThresholdToldByAComparativeOfWhatIsMeasured) {
  const Case cases[] = {
      {"My prior for average adult height is normal with mean 170 cm and sd 5 cm, and heights have a known sd of 7 cm. "
       "A sample of 20 people averaged 174 cm. What's the probability that the next person is taller than 185 cm?",
       "normal_posterior_predictive",
       R"({"prior_mean":170.0,"prior_sd":5.0,"sigma":7.0,"sample_mean":174.0,"n":20,"threshold":185.0})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

}  // namespace
