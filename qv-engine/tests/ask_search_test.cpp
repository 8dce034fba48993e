// Word matching, document scoring, the capability index and the capability search, over small models built
// here so that every weight can be followed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qv/ask_index.hpp"

namespace {

using qv::json::Value;

std::string terms(const qv::MatchList& list) {
  std::string out;
  for (const qv::WordMatch& m : list) {
    char weight[16];
    std::snprintf(weight, sizeof weight, "%.2f", m.weight);
    out += (out.empty() ? "" : " ") + m.term + "=" + weight;
  }
  return out;
}

TEST(WordMatching, ExactPrefixAndNearTerms) {
  const std::vector<std::string> vocabulary{"beta", "mean", "pr", "prior", "probability", "variance", "x"};
  struct Case {
    const char* word;
    bool prefix_mode;
    const char* matches;
  } cases[] = {
      {"x", true, "x=1.00"},
      {"p", true, ""},
      {"pri", false, "prior=0.70"},
      {"pr", false, "pr=1.00"},
      {"pr", true, "pr=1.00 prior=0.85 probability=0.85"},
      {"varience", false, "variance=0.65"},
      {"beat", false, ""},  // two replacements from "beta", over the limit of one
      {"bet", false, "beta=0.70"},
      {"maen", false, ""},
      {"meen", false, "mean=0.65"},
      {"probabilty", false, "probability=0.65"},
      {"prbabilty", false, "probability=0.50"},
      {"varaince", false, "variance=0.65"},  // two letters swapped are one slip in a long word
      {"prboabiilty", false, "probability=0.50"},
      {"mena", false, ""},  // but not in a short one
  };
  for (const Case& c : cases) EXPECT_EQ(terms(qv::match_word(vocabulary, c.word, c.prefix_mode)), c.matches) << c.word;

  const std::string long_word = std::string(40, 'q') + "abcde";
  const std::string long_term = std::string(40, 'q') + "zz";
  EXPECT_EQ(terms(qv::match_word({long_term}, long_word, false)), long_term + "=0.65");
}

TEST(WordMatching, AtMostFortyBestFirst) {
  std::vector<std::string> vocabulary;
  for (int i = 0; i < 50; ++i) vocabulary.push_back("term" + std::to_string(100 + i));
  vocabulary.push_back("ter");
  qv::sort_strings(vocabulary);
  qv::MatchList list = qv::match_word(vocabulary, "ter", false);
  ASSERT_EQ(list.size(), 40u);
  EXPECT_EQ(list[0].term, "ter");
  EXPECT_EQ(list[1].term, "term100");
  EXPECT_EQ(list[39].term, "term138");
}

qv::Procedure procedure(std::string key, std::string name, std::string topic, std::string method,
                        std::vector<std::string> questions = {}) {
  qv::Procedure p;
  p.key = std::move(key);
  p.name = std::move(name);
  p.topic = std::move(topic);
  p.method = std::move(method);
  p.questions = std::move(questions);
  qv::ProcedureOutput out;
  out.symbol = "result_value";
  out.meaning = "the outcome";
  p.outputs.push_back(out);
  return p;
}

qv::ModelPack fixture_model() {
  qv::ModelPack m;
  m.model = "fixture";
  m.version = "1";
  m.procedures.push_back(procedure("beta_binomial_posterior", "Beta-binomial posterior", "conjugate_priors",
                                   "conjugate update", {"What is the posterior mean for a beta prior?"}));
  m.procedures.push_back(procedure("gamma_posterior", "Gamma posterior", "", "conjugate update"));
  m.procedures.push_back(procedure("zeta_score", "Zeta score", "tests", std::string(300, 'm'),
                                   {std::string(160, 'q') + " zeta"}));
  m.procedures.back().inputs.resize(1);
  m.procedures.back().inputs[0].symbol = "Alpha_A";
  m.procedures.back().inputs[0].type = "number";
  m.procedures.back().inputs[0].meaning = "alpha";
  return m;
}

TEST(CapabilityIndex, FieldsWeightsAndGroups) {
  const qv::ModelPack m = fixture_model();
  qv::CapabilityIndex index = qv::build_capability_index(m);
  ASSERT_EQ(index.entries.size(), 3u);
  const qv::IndexEntry& gamma = index.entries[1];
  EXPECT_EQ(gamma.topic, "other");
  ASSERT_EQ(gamma.fields.size(), 7u);
  EXPECT_TRUE(gamma.fields[3].words.empty());
  EXPECT_FLOAT_EQ(gamma.fields[6].weight, 0.7f);
  EXPECT_TRUE(index.entries[0].fields[1].words.contains("binomial"));
  EXPECT_EQ(index.entries[0].topic, "conjugate priors");
  // "posterior" is in two of three documents, "zeta" in one.
  EXPECT_FLOAT_EQ(index.idf.at("posterior"), static_cast<float>(std::log(static_cast<double>(3.0f / 2.0f + 1.0f))));
  EXPECT_FLOAT_EQ(index.idf.at("zeta"), static_cast<float>(std::log(4.0)));
  EXPECT_TRUE(std::is_sorted(index.vocabulary.begin(), index.vocabulary.end()));
  EXPECT_TRUE(index.symbols.contains("alpha_a"));
  EXPECT_EQ(index.name_words[0].words, (std::vector<std::string>{"beta", "beta-binomial", "binomial", "posterior"}));
  // Every procedure whose inputs are all required sits in two groups.
  EXPECT_EQ(index.signature_groups.size(), 4u);
  qv::InputSignature all{{"*", "all"}};
  EXPECT_EQ(index.signature_groups.at(all), (std::vector<std::string>{"beta_binomial_posterior", "gamma_posterior"}));
}

TEST(CapabilityIndex, FingerprintFollowsKeysNamesAndCounts) {
  const qv::ModelPack base = fixture_model();
  const std::uint64_t f = qv::model_fingerprint(base);
  struct Case {
    const char* change;
    void (*apply)(qv::ModelPack&);
    bool changes;
  } cases[] = {
      {"name", [](qv::ModelPack& m) { m.procedures[0].name += "x"; }, true},
      {"key", [](qv::ModelPack& m) { m.procedures[0].key += "x"; }, true},
      {"templates", [](qv::ModelPack& m) { m.procedures[0].templates.push_back("t"); }, true},
      {"inputs", [](qv::ModelPack& m) { m.procedures[0].inputs.emplace_back(); }, true},
      {"form", [](qv::ModelPack& m) { m.forms.push_back(Value::object()); }, true},
      {"method", [](qv::ModelPack& m) { m.procedures[0].method += "x"; }, false},
      {"questions", [](qv::ModelPack& m) { m.procedures[0].questions.push_back("q"); }, false},
  };
  for (const Case& c : cases) {
    qv::ModelPack m = fixture_model();
    c.apply(m);
    EXPECT_EQ(qv::model_fingerprint(m) != f, c.changes) << c.change;
  }
}

TEST(CapabilityIndex, FingerprintIsSipHash13WithZeroKeys) {
  // Model "m", version "1", no forms, one procedure "k" named "K" with no templates and two inputs; the
  // reference is CPython's bytes hash (SipHash-1-3) under PYTHONHASHSEED=0, whose keys are zero.
  qv::ModelPack m;
  m.model = "m";
  m.version = "1";
  qv::Procedure p;
  p.key = "k";
  p.name = "K";
  p.inputs.resize(2);
  m.procedures.push_back(p);
  EXPECT_EQ(qv::model_fingerprint(m), 2105251871170812690u);
}

TEST(CapabilityIndex, CachedPerModelAndShared) {
  static const qv::ModelPack m = fixture_model();
  auto first = qv::capability_index(m);
  EXPECT_EQ(qv::capability_index(m).get(), first.get());
}

TEST(CapabilityScoring, BaseScoreAndNameCoverage) {
  const qv::ModelPack m = fixture_model();
  qv::CapabilityIndex index = qv::build_capability_index(m);
  EXPECT_TRUE(qv::score_capabilities(index, {}).empty());
  EXPECT_TRUE(qv::score_capabilities(index, {{{"nothing", 1.0f}}}).empty());

  // The name field's 4 x idf, then the share of the name's idf that exact words cover, times 4: "zeta"
  // is one of two equally rare name words ("zeta", "score").
  const float idf_zeta = index.idf.at("zeta");
  auto zeta = qv::score_capabilities(index, {{{"zeta", 1.0f}}});
  ASSERT_EQ(zeta.size(), 1u);
  EXPECT_FLOAT_EQ(zeta[0].score, 4.0f * idf_zeta + 2.0f);
  auto twice = qv::score_capabilities(index, {{{"zeta", 1.0f}}, {{"zeta", 1.0f}}});
  EXPECT_FLOAT_EQ(twice[0].score, 8.0f * idf_zeta + 2.0f);
  auto both = qv::score_capabilities(index, {{{"zeta", 1.0f}}, {{"score", 1.0f}}});
  EXPECT_FLOAT_EQ(both[0].score, 8.0f * idf_zeta + 4.0f);

  // Equal scores come out in key order.
  auto update = qv::score_capabilities(index, {{{"update", 1.0f}}});
  ASSERT_EQ(update.size(), 2u);
  EXPECT_EQ(index.entries[update[0].entry].key, "beta_binomial_posterior");
  EXPECT_EQ(update[0].score, update[1].score);
}

Value hits(const qv::ModelPack& m, const std::string& text, std::uint64_t limit = 60) {
  return *qv::json::parse(qv::find_capabilities(m, text, limit));
}

std::string keys(const Value& v) {
  std::string out;
  for (const Value& hit : v.items()) out += (out.empty() ? "" : " ") + hit.find("key")->as_string();
  return out;
}

TEST(CapabilitySearch, EmptyStopWordsAndPrefixes) {
  static const qv::ModelPack m = fixture_model();
  struct Case {
    const char* text;
    const char* keys;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"the ", ""},
      {"zet", "zeta_score"},
      {"zet ", "zeta_score"},  // three letters reach longer terms even when finished
      {"ze", "zeta_score"},
      {"ze ", ""},
      {"gama posterior", "gamma_posterior beta_binomial_posterior"},
      {"beta-binomial", "beta_binomial_posterior zeta_score"},  // the part "beta" is one edit from "zeta"
  };
  for (const Case& c : cases) EXPECT_EQ(keys(hits(m, c.text)), c.keys) << '"' << c.text << '"';
  EXPECT_EQ(qv::find_capabilities(m, "", 5), "[]");
  EXPECT_EQ(hits(m, "posterior", 1).items().size(), 1u);
}

TEST(CapabilitySearch, BonusesAndHitFields) {
  static const qv::ModelPack m = fixture_model();
  const float idf_gamma = qv::capability_index(m)->idf.at("gamma");
  const float idf_posterior = qv::capability_index(m)->idf.at("posterior");
  // "gamma posterior" spelled as the key: base, name coverage (4 and 3) and the key bonus 10.
  Value exact = hits(m, "Gamma Posterior ");
  Value hit = exact.items()[0];
  float expected = 4.0f * idf_gamma + 4.0f * idf_posterior + 4.0f + 3.0f + 10.0f;
  EXPECT_EQ(hit.find("score")->number_text(), qv::json::write(qv::search_score_value(expected)));
  EXPECT_EQ(hit.find("topic")->as_string(), "other");
  EXPECT_EQ(hit.find("kind")->as_string(), "procedure");
  EXPECT_EQ(hit.find("snippet")->as_string(), "conjugate update");

  // Only the blank U+0020 stands for "_": a tab loses the key bonus.
  Value tabbed = hits(m, "gamma\tposterior ");
  EXPECT_LT(std::stod(tabbed.items()[0].find("score")->number_text()),
            std::stod(hit.find("score")->number_text()));

  // The name contains the text: +3 from three characters on ("eta" itself matches no term).
  Value three = hits(m, "eta score ");
  Value two = hits(m, "ze");
  const float idf_score = qv::capability_index(m)->idf.at("score");
  const float idf_zeta = qv::capability_index(m)->idf.at("zeta");
  EXPECT_EQ(three.items()[0].find("score")->number_text(),
            qv::json::write(qv::search_score_value(4.0f * idf_score + 2.0f + 1.5f + 3.0f)));
  EXPECT_EQ(hits(m, "Zeta Score ").items()[0].find("score")->number_text(),
            qv::json::write(qv::search_score_value(4.0f * idf_zeta + 4.0f * idf_score + 4.0f + 3.0f + 10.0f)));
  EXPECT_EQ(keys(two), "zeta_score");

  // A question sharing a matched term gives the snippet: 160 characters and an ellipsis.
  Value z = hits(m, "zeta");
  const std::string snippet = z.items()[0].find("snippet")->as_string();
  EXPECT_EQ(snippet, std::string(160, 'q') + "\u2026");
  Value b = hits(m, "beta ");
  EXPECT_EQ(b.items()[0].find("snippet")->as_string(), "What is the posterior mean for a beta prior?");
}

TEST(CapabilitySearch, TwelveWordsAtMost) {
  static const qv::ModelPack m = fixture_model();
  // Of fifteen words only the first twelve are read, so the thirteenth cannot match.
  EXPECT_EQ(keys(hits(m, "a b c d e f g h i j k l zeta m n")), "");
  EXPECT_EQ(hits(m, "a b c d e f g h i j k zeta").items()[0].find("key")->as_string(), "zeta_score");
}

TEST(CapabilitySearch, ScoreRounding) {
  struct Case {
    float score;
    const char* shown;
  } cases[] = {{0.0625f, "0.063"}, {7.1235f, "7.123"}, {12.0f, "12.0"}, {10.5f, "10.5"}, {INFINITY, "null"}};
  for (const Case& c : cases) EXPECT_EQ(qv::json::write(qv::search_score_value(c.score)), c.shown) << c.score;
}

}  // namespace
