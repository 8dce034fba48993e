/*
 * Checks the Beta A/B-test capability through the same engine entry a request uses, then checks
 * the bundled model that entry reads. The first tests turn four posterior parameters into request
 * inputs, solve them with no target named, and compare outcome, message and printed digits, so
 * wording and rounding are pinned as well as the mathematics. The last two tests tie the model
 * data to the native code: one shared pack carrying its dispatcher, and a procedure table whose
 * keys and input order match the data.
 */
#include <thread>

#include <gtest/gtest.h>

#include "bayes/dispatch.hpp"
#include "bayes/model.hpp"
#include "qv/json.hpp"
#include "qv/solve.hpp"

namespace bayes {
namespace {

qv::Answer solve_ab(qv::RequestInputs inputs) {
  return qv::solve(bundled_model(), "ab_test_probability_beta", inputs, std::nullopt);
}

// Values travel as text, so spellings such as "31.0", "3.5" and "1e19" reach the engine
// unconverted. The order puts alpha_b at index 2, which WorkedExamples relies on.
qv::RequestInputs abab(const char* a, const char* b, const char* c, const char* d) {
  return {{"alpha_a", std::string(a)}, {"beta_a", std::string(b)}, {"alpha_b", std::string(c)}, {"beta_b", std::string(d)}};
}

TEST(AbTest, WorkedExamples) {
  struct Case {
    qv::RequestInputs inputs;
    const char* a_greater;
    const char* b_greater;
  };
  // The second row can be checked by hand: with B uniform, P(p_A > p_B) is the mean of Beta(2, 1),
  // 2/3. The last row repeats the fourth with "31.0", because a whole number is judged by value,
  // not spelling.
  const Case cases[] = {
      {abab("1", "1", "1", "1"), "0.5", "0.5"},
      {abab("2", "1", "1", "1"), "0.666666666667", "0.333333333333"},
      {abab("1", "1", "2", "1"), "0.333333333333", "0.666666666667"},
      {abab("21", "81", "31", "71"), "0.0523968966476", "0.947603103352"},
      {abab("5", "3", "4", "4"), "0.703962703963", "0.296037296037"},
      {abab("21", "81", "31.0", "71"), "0.0523968966476", "0.947603103352"},
  };
  for (const Case& c : cases) {
    qv::Answer a = solve_ab(c.inputs);
    SCOPED_TRACE(std::get<std::string>(c.inputs[2].second));
    ASSERT_EQ(a.outcome, "SOLVED") << a.message;
    // Must stop the test on failure, since both elements are indexed below.
    ASSERT_EQ(a.values.size(), 2u);
    EXPECT_EQ(a.values[0].name, "prob_a_greater");
    EXPECT_EQ(a.values[0].value.number_text(), c.a_greater);
    EXPECT_EQ(a.values[1].value.number_text(), c.b_greater);
    EXPECT_EQ(a.solved_for, "prob_a_greater");
  }
}

TEST(AbTest, RefusalsInCheckOrder) {
  struct Case {
    qv::RequestInputs inputs;
    const char* outcome;
    const char* message;
  };
  const char* name = "Bayesian A/B test: probability that A beats B: ";
  auto msg = [&](const char* m) { return std::string(name) + m + "."; };
  // The third row breaks two rules at once and expects the beta_b message, which fixes that check
  // ahead of the whole-number check on alpha_b.
  const Case cases[] = {
      {abab("0", "1", "1", "1"), "INVALID_INPUT", "alpha_a must be positive"},
      {abab("1", "-1", "1", "1"), "INVALID_INPUT", "beta_a must be positive"},
      {abab("1", "1", "3.5", "0"), "INVALID_INPUT", "beta_b must be positive"},
      {abab("1", "1", "3.5", "1"), "INVALID_INPUT", "alpha_b must be a whole number >= 1"},
      {abab("1", "1", "0", "1"), "INVALID_INPUT", "alpha_b must be a whole number >= 1"},
      {abab("1", "1", "-2", "1"), "INVALID_INPUT", "alpha_b must be a whole number >= 1"},
  };
  for (const Case& c : cases) {
    qv::Answer a = solve_ab(c.inputs);
    EXPECT_EQ(a.outcome, c.outcome);
    EXPECT_EQ(a.message, msg(c.message));
  }
  // The model data declares the cap on alpha_b, so the engine names it before the procedure runs.
  qv::Answer capped = solve_ab(abab("1", "1", "100001", "1"));
  EXPECT_EQ(capped.outcome, "INVALID_INPUT");
  EXPECT_EQ(capped.message, "alpha_b: must be at most 100000, got 100001.");
  qv::Answer huge = solve_ab(abab("1", "1", "1e19", "1"));
  // Beyond 64 bits: refused as a property of the input, not reported as a defect of the engine.
  EXPECT_EQ(huge.outcome, "INVALID_INPUT");
}

// P(p_A > p_B) near 5e-93 whose Miller terms fall only like i^-27.8 from alpha_b on is summed by the series
// in 1 - p_B instead (its value is in the edge table). With alpha_b 1 and beta_a 0.001 neither sum converges,
// and 1 minus P(p_B > p_A) would show 0.0: refused. A complement above 1e-5, where that difference keeps its
// digits, is still answered.
TEST(AbTest, ASmallSideThatCannotBeSummedIsRefusedNotShownAsZero) {
  const qv::Answer series = solve_ab(abab("1.235", "26.8", "33918", "1.651"));
  EXPECT_EQ(series.outcome, "SOLVED") << series.message;
  const qv::Answer slow = solve_ab(abab("1e-8", "0.001", "1", "0.5"));
  EXPECT_EQ(slow.outcome, "INVALID_INPUT");
  EXPECT_NE(slow.message.find("P(p_A > p_B) lies below 1e-5 here"), std::string::npos) << slow.message;
  // With alpha_a = 1 this is the product of (10000 + i) / (20000 + i) for i = 0 to 29, slightly
  // above 2^-30, or about 9.52e-10.
  const qv::Answer fast = solve_ab(abab("1", "1e4", "30", "1e4"));
  ASSERT_EQ(fast.outcome, "SOLVED") << fast.message;
  EXPECT_EQ(fast.values[0].name, "prob_a_greater");
  EXPECT_EQ(qv::json::write(fast.values[0].value), "9.5177025127e-10");
}

TEST(AbTest, MissingInputAndUnknownKey) {
  qv::Answer a = solve_ab({{"alpha_a", std::int64_t{1}}});
  EXPECT_EQ(a.outcome, "NEEDS_INPUT");
  EXPECT_EQ(a.message,
            "ab_test_probability_beta needs beta_a, alpha_b, beta_b (posterior beta of A; posterior alpha of B "
            "(whole number); posterior beta of B). Example: solve('ab_test_probability_beta', alpha_a=1, "
            "beta_a=1, alpha_b=1, beta_b=1).");
  // A leading part of a real key must not match it.
  qv::Answer unknown = qv::solve(bundled_model(), "ab_test", {}, std::nullopt);
  EXPECT_EQ(unknown.outcome, "INVALID_INPUT");
  EXPECT_EQ(unknown.message, "unknown capability 'ab_test'");
}

TEST(BundledModel, BuiltOnceWithItsDispatcher) {
  std::vector<const qv::ModelPack*> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes only its own element of a vector that is never resized, so no lock is
  // needed; the joins must come before the comparison reads them.
  for (std::size_t t = 0; t < seen.size(); ++t)
    threads.emplace_back([&seen, t] { seen[t] = &bundled_model(); });
  for (auto& th : threads) th.join();
  for (const qv::ModelPack* p : seen) EXPECT_EQ(p, seen.front());
  const qv::ModelPack& model = bundled_model();
  EXPECT_EQ(model.native, dispatch_procedure);
  EXPECT_EQ(model.model, "bayesian_statistics");
  EXPECT_EQ(model.version, "1.0.3");
  EXPECT_TRUE(model.relations.empty());
  auto fresh = qv::load_model_pack(bundled_model_text());
  ASSERT_TRUE(fresh.has_value());
  // The loader leaves the dispatcher null, so the one seen above is attached outside it.
  EXPECT_EQ(fresh->native, nullptr);
}

TEST(BundledModel, TableAgreesWithTheModelData) {
  const qv::ModelPack& model = bundled_model();
  EXPECT_EQ(model.procedures.size(), procedure_table().size());
  for (const ProcedureEntry& entry : procedure_table()) {
    SCOPED_TRACE(entry.key);
    const qv::Procedure* p = qv::find_by_key(model.procedures, entry.key);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->native);
    // Equal sizes must hold before the loop indexes both lists; symbols are then compared position
    // by position.
    ASSERT_EQ(p->inputs.size(), entry.inputs.size());
    for (std::size_t i = 0; i < entry.inputs.size(); ++i) EXPECT_EQ(p->inputs[i].symbol, entry.inputs[i]);
  }
}

}  // namespace
}  // namespace bayes
