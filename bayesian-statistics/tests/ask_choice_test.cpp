// Which capability the question reader puts first for questions worded the way people write them: the one
// whose words the question uses, or whose words a joined word holds, and, among capabilities the
// words point to alike, the one whose inputs the stated values fill.
#include <gtest/gtest.h>

#include <string>

#include "bayes/model.hpp"
#include "qv/ask.hpp"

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
  };
  for (const Case& c : cases) {
    const qv::json::Value result = qv::ask_question(model, c.question);
    const qv::json::Value* capability = result.find("capability");
    ASSERT_NE(capability, nullptr) << c.question;
    EXPECT_EQ(capability->is_string() ? capability->as_string() : "null", c.capability) << c.question;
  }
}

}  // namespace
