// The capability index and search over the built-in model data, as the search box and the warm-up use them.
#include <gtest/gtest.h>

#include <barrier>
#include <cmath>
#include <string>
#include <thread>

#include "bayes/model.hpp"
#include "qv/ask_index.hpp"
#include "qv/utf8.hpp"

namespace {

TEST(BuiltInIndex, OneDocumentPerCapability) {
  auto index = qv::capability_index(bayes::bundled_model());
  ASSERT_EQ(index->entries.size(), 78u);
  EXPECT_EQ(index->name_words.size(), 78u);
  EXPECT_EQ(index->vocabulary.size(), index->idf.size());
  // A word in every document has the smallest idf, ln 2; none is zero or negative.
  for (const auto& [word, idf] : index->idf) EXPECT_GE(idf, static_cast<float>(std::log(2.0))) << word;
  EXPECT_EQ(qv::capability_index(bayes::bundled_model()).get(), index.get());
}

TEST(BuiltInIndex, RacingFirstUsesBothGetACompleteIndex) {
  // A copy of the model is another model to the cache, so neither thread finds a built index.
  static const qv::ModelPack copy = bayes::bundled_model();
  std::barrier start(2);
  std::shared_ptr<const qv::CapabilityIndex> got[2];
  auto use = [&](int i) {
    start.arrive_and_wait();
    got[i] = qv::capability_index(copy);
  };
  std::thread a(use, 0), b(use, 1);
  a.join();
  b.join();
  for (const auto& index : got) {
    ASSERT_EQ(index->entries.size(), 78u);
    EXPECT_EQ(index->vocabulary, got[0]->vocabulary);
    EXPECT_EQ(index->forms.size(), got[0]->forms.size());
  }
  EXPECT_EQ(qv::capability_index(copy)->entries.size(), 78u);
}

std::string first_key(const std::string& text) {
  auto hits = qv::json::parse(qv::find_capabilities(bayes::bundled_model(), text, 60));
  if (!hits || hits->items().empty()) return "";
  return hits->items()[0].find("key")->as_string();
}

TEST(BuiltInSearch, PlainQueriesFindTheCapabilityAStatisticianWouldPick) {
  struct Case {
    const char* query;
    const char* key;
  } cases[] = {
      {"ab test", "ab_test_probability_beta"},
      {"credible interval beta", "beta_binomial_credible_interval"},
      {"bayes factor", "posterior_from_bayes_factor"},
      {"monte carlo", "monte_carlo_integration"},
      {"uncertainty of a product", "uncertainty_product_quotient"},
      {"value of information", "expected_value_of_sample_information"},
      {"highest density interval", "beta_hdi"},
      {"kl divergence normal", "kl_divergence_normal"},
      {"welch satterthwaite", "welch_satterthwaite_expanded_uncertainty"},
      {"posterior varience", "normal_normal_posterior"},  // a typo still finds "variance",
  };
  for (const Case& c : cases) EXPECT_EQ(first_key(c.query), c.key) << c.query;
}

// The index finds a word's matches by their place in the sorted vocabulary and by length; the plain scan of the
// same vocabulary must find the same ones, for every term and for slips of it.
TEST(BuiltInSearch, IndexedMatchingFindsWhatAScanFinds) {
  const auto index = qv::capability_index(bayes::bundled_model());
  const auto same = [&](const std::string& word, bool prefix_mode) {
    const qv::MatchList indexed = qv::match_word(*index, word, prefix_mode);
    const qv::MatchList scanned = qv::match_word(index->vocabulary, word, prefix_mode);
    ASSERT_EQ(indexed.size(), scanned.size()) << word;
    for (std::size_t k = 0; k < indexed.size(); ++k) {
      EXPECT_EQ(indexed[k].term, scanned[k].term) << word;
      EXPECT_EQ(indexed[k].weight, scanned[k].weight) << word;
    }
  };
  for (const std::string& term : index->vocabulary) {
    for (const bool prefix_mode : {false, true}) {
      same(term, prefix_mode);
      same(term.substr(0, term.size() / 2 + 1), prefix_mode);  // a beginning
      same(term + "x", prefix_mode);                           // one letter more
      if (term.size() > 2) same(term.substr(0, 1) + term.substr(2), prefix_mode);  // one letter less
    }
  }
  same("", false);
  same("a", true);
  same(std::string(60, 'e'), false);
}

TEST(BuiltInSearch, WarmUpSearchAndLimits) {
  const qv::ModelPack& m = bayes::bundled_model();
  auto one = qv::json::parse(qv::find_capabilities(m, "energy", 1));
  ASSERT_TRUE(one.has_value());
  EXPECT_LE(one->items().size(), 1u);
  auto many = qv::json::parse(qv::find_capabilities(m, "posterior", 60));
  EXPECT_GT(many->items().size(), 10u);
  for (const auto& hit : many->items()) {
    ASSERT_EQ(hit.members().size(), 6u);
    EXPECT_LE(qv::utf8_length(hit.find("snippet")->as_string()), 161u);
  }
}

}  // namespace
