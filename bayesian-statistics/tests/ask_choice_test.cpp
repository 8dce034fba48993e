// Which capability the question reader puts first for questions worded the way people write them: the one
// whose words the question uses, or whose words a joined word holds, and, among capabilities the
// words point to alike, the one whose inputs the stated values fill and the question's words name, and whose
// results hold the asked words.
#include <gtest/gtest.h>

#include <string>

#include "bayes/model.hpp"
#include "qv/ask.hpp"
#include "ask_read_case.hpp"

namespace {

TEST(AskChoice, TheCapabilityReadFirst) {
  const qv::ModelPack& model = bayes::bundled_model();
  struct Case {
    const char* question;
    const char* capability;
  } cases[] = {
      // Words a capability's texts use: "overall" (total probability), "moment-match".
      {"Factory lines make 50%, 30% and 20% of the output with defect rates of 1%, 2% and 4%. What is the overall "
       "defect rate?",
       "total_probability"},
      {"If I moment-match a beta prior to mean 0.4 and standard deviation 0.1, what prior sample size does that "
       "imply?",
       "beta_prior_from_mean_sd"},
      // A joined word says each of its words: "p_MAP" names the MAP estimate.
      {"p ~ Beta(3, 4), k = 6, n = 20. What is p_MAP?", "map_beta_binomial"},
      // The values fill one capability's inputs and leave another's empty: a Bayes factor and a prior give a
      // posterior, they are not the counts a Bayes factor is computed from; two normals are not two betas.
      {"My prior for H1 is 0.25 and the Bayes factor in favour of H1 is 6. What is the posterior probability of "
       "H1?",
       "posterior_from_bayes_factor"},
      {"X ~ N(mu = 1, sigma = 0.5) and Y ~ N(mu = 2, sigma = 1). What is the KL divergence of X from Y?",
       "kl_divergence_normal"},
      // A list fills counts and waiting times alike; the everyday word for the counts beside it ("goals",
      // "accidents", "visitors") tells the Poisson rate from the exponential one.
      {"Goals per match were 1, 3, 0, 2 and 2. With a gamma prior of shape 2 and rate 1, what is the posterior "
       "mean goal rate?",
       "gamma_poisson_posterior"},
      {"Accidents per month at a junction were 0, 2, 1, 3 and 1. Taking a gamma prior with shape 1 and rate 0.5, "
       "what is the posterior mean accident rate?",
       "gamma_poisson_posterior"},
      {"Visitors per hour were 12, 9, 15 and 11. A gamma prior with shape 2 and rate 0.2: what is the posterior "
       "mean visit rate?",
       "gamma_poisson_posterior"},
      // A word of the question that a capability has no place for tells against it: a quotient is no sum.
      {"Two independent measurements, 6.0 +/- 0.2 and 3.0 +/- 0.1: what is the uncertainty of their quotient?",
       "uncertainty_product_quotient"},
      // A value and its spread, each with its own name ("x 40, std unc 2"), are no list of named items.
      {"natural log of a reading: x 40, std unc 2. unc of the log?", "uncertainty_function"},
      // No result is singled out, but only one of two capabilities with the same inputs has posterior results.
      {"Dirichlet posterior spreads, alpha = [1, 1, 1], counts = [6, 2, 9]",
       "dirichlet_multinomial_posterior"},
  };
  for (const Case& c : cases) {
    const qv::json::Value result = qv::ask_question(model, c.question);
    const qv::json::Value* capability = result.find("capability");
    ASSERT_NE(capability, nullptr) << c.question;
    EXPECT_EQ(capability->is_string() ? capability->as_string() : "null", c.capability) << c.question;
  }
}

// Of two capabilities told apart by the family their names say ("exponential utility", "log utility"), the one
// whose family the question says is what it means, though it still lacks an input: it is not answered by the other.
TEST(AskChoice, TheFamilyTheQuestionSaysIsMeantThoughAnInputIsMissing) {
  const ask_read_case::Case cases[] = {
      {"We model the board's taste for risk with exponential utility. The deal returns $80k or $20k, each with "
       "probability 0.5. What is its certainty equivalent?",
       "certainty_equivalent_exponential_utility", R"({"outcomes":[80000.0,20000.0],"probabilities":[0.5,0.5]})",
       "NEEDS_INPUT"},
      {"Exponential utility; outcomes 80 and 20 with probabilities 0.5 and 0.5; certainty equivalent?",
       "certainty_equivalent_exponential_utility", R"({"outcomes":[80.0,20.0],"probabilities":[0.5,0.5]})",
       "NEEDS_INPUT"},
      {"Exponential utility with risk tolerance 50; outcomes 80 and 20 with probabilities 0.5 and 0.5; certainty "
       "equivalent?",
       "certainty_equivalent_exponential_utility",
       R"({"outcomes":[80.0,20.0],"probabilities":[0.5,0.5],"risk_tolerance":50.0})", "SOLVED"},
      {"Outcomes 80 and 20 with probabilities 0.5 and 0.5; certainty equivalent under log utility?",
       "certainty_equivalent_log_utility", R"({"outcomes":[80.0,20.0],"probabilities":[0.5,0.5]})", "SOLVED"},
  };
  for (const ask_read_case::Case& c : cases) ask_read_case::expect_read(c);
}

}  // namespace
