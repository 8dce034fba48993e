/*
 * Checks the limits on the repeated solves that figures are drawn from, and the work on either
 * side of a solve: putting a sample value into the inputs and reading numbers out of the answer.
 * The Sampling tests swap in a solver that just spends a given number of work steps, so the cost
 * is exact. A SampleBudget carries the state from call to call: solves made, work used and the
 * cost of one solve. A test that sets cost by hand skips the measuring that the first solve
 * otherwise does.
 */
#include <gtest/gtest.h>

#include "figures_test_support.hpp"
#include "qv/figures.hpp"
#include "qv/py_error.hpp"

namespace qv {
namespace {

// A fake solve that burns the number of work steps its input "steps" asks for, as a procedure would.
Answer burning_solve(const ModelPack&, std::string_view, const RequestInputs& inputs, const std::optional<std::string>&) {
  // burn() stores the steps as a std::int64_t; an input of another type would make std::get throw.
  const auto steps = std::get<std::int64_t>(inputs.at(0).second);
  if (!figures_test::spend_steps(static_cast<int>(steps))) return status_answer("INTERNAL_ERROR", "stopped");
  Answer a = status_answer("SOLVED", "");
  a.values.push_back(OutputItem{"y", json::Value::number(1.0), ""});
  return a;
}

RequestInputs burn(std::int64_t steps) { return {{"steps", steps}}; }

class Sampling : public ::testing::Test {
 protected:
  // The solver hook lives outside the fixture object, so TearDown has to clear it or the fake
  // would stay in place for later tests.
  void SetUp() override { set_sample_solver(&burning_solve); }
  void TearDown() override { set_sample_solver(nullptr); }
  const ModelPack model;
};

TEST_F(Sampling, BudgetCountIsClampedAndCapped) {
  struct Case {
    std::optional<std::uint64_t> budget;
    std::optional<double> ms;
    std::optional<std::uint64_t> cost;
    std::uint64_t cap;
    std::optional<std::uint64_t> allowance;
  };
  // An absent budget gives 400, and 0 is raised to 1. Without a time the allowance is count x cost
  // x 1.5, so 10 x 2000 gives 30000; with 1 ms it is 400 x cost, so 3000 gives 1200000. In the
  // last row such a product would not fit in 64 bits, and the result is held at the largest signed
  // 64-bit value.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, 400, std::nullopt},
      {0, std::nullopt, std::nullopt, 1, std::nullopt},
      {1000, std::nullopt, std::nullopt, 400, std::nullopt},
      {50, 1.0, 3000, 50, 1200000},
      {50, 1.0, 25000, 400, 10000000},
      {10, std::nullopt, 2000, 10, 30000},
      {400, 900.0, 4000, 400, 2000},
      {400, std::nullopt, UINT64_MAX / 2, 400, 9223372036854775807ull},
  };
  for (const Case& c : cases) {
    SampleBudget b = make_sample_budget(model, "k", std::nullopt, c.budget, c.ms);
    b.cost = c.cost;
    EXPECT_EQ(sample_count_cap(b), c.cap) << c.budget.value_or(999);
    EXPECT_EQ(sample_work_allowance(b), c.allowance) << c.budget.value_or(999);
  }
}

TEST_F(Sampling, FirstSolveMeasuresTheCostAtLeast2000) {
  SampleBudget b = make_sample_budget(model, "k", std::nullopt, 10, std::nullopt);
  ASSERT_TRUE(sample_solve(b, burn(150)));
  EXPECT_EQ(b.cost, 2000u);
  EXPECT_EQ(b.used_work, 2000u);
  EXPECT_EQ(b.count, 1u);
  // The solve that measures the cost is not counted as timed; solves under a preset cost are, as
  // the next test shows.
  EXPECT_EQ(b.timed_count, 0u);
  SampleBudget big = make_sample_budget(model, "k", std::nullopt, 10, std::nullopt);
  ASSERT_TRUE(sample_solve(big, burn(2500)));
  EXPECT_EQ(big.cost, 2500u);
}

TEST_F(Sampling, PerCallLimitStopsAnExpensivePointAndBooksItsWork) {
  // Without a time: allowance 2000 x 10 x 1.5 = 30000; per-call limit max(3750, 3000) = 3750.
  SampleBudget b = make_sample_budget(model, "k", std::nullopt, 10, std::nullopt);
  b.cost = 2000;
  // Exactly at the limit still succeeds; one step more fails.
  EXPECT_TRUE(sample_solve(b, burn(3750)));
  EXPECT_FALSE(b.limit_hit);
  EXPECT_EQ(b.used_work, 3750u);
  EXPECT_FALSE(sample_solve(b, burn(3751)));
  EXPECT_TRUE(b.limit_hit);
  EXPECT_EQ(b.used_work, 3750u + 3751u);  // the steps up to and including the one that hit the limit
  EXPECT_EQ(b.total_work, b.used_work);
  EXPECT_EQ(b.timed_count, 2u);
  // The limit is lifted again: work outside sampling is never limited by a figures request.
  EXPECT_TRUE(figures_test::spend_steps(100000));
  // A solve that fails for its own reasons is booked too and gives nothing.
  SampleBudget failing = make_sample_budget(model, "k", std::nullopt, 10, std::nullopt);
  failing.cost = 2000;
  // Replaces the fixture's solver. The lambda ignores its inputs, so the 10 steps booked below
  // come from here and not from burn(0).
  set_sample_solver([](const ModelPack&, std::string_view, const RequestInputs&, const std::optional<std::string>&) {
    figures_test::spend_steps(10);
    return status_answer("INVALID_INPUT", "no");
  });
  EXPECT_FALSE(sample_solve(failing, burn(0)));
  EXPECT_FALSE(failing.limit_hit);
  EXPECT_EQ(failing.used_work, 10u);
}

TEST_F(Sampling, AllowanceOfHalfASolveWithAMeasuredTime) {
  // ms 900: the allowance is half the cost. A base point solved here uses it up.
  SampleBudget solved_here = make_sample_budget(model, "k", std::nullopt, std::nullopt, 900.0);
  ASSERT_TRUE(sample_solve(solved_here, burn(4000)));
  EXPECT_EQ(samples_left(solved_here), 0u);
  // Refused before it is counted as a solve, which is why count stays at 1.
  EXPECT_FALSE(sample_solve(solved_here, burn(1)));
  EXPECT_EQ(solved_here.count, 1u);
  // A base point handed over by the caller leaves the allowance: one solve limited to half the cost.
  SampleBudget cached = make_sample_budget(model, "k", std::nullopt, std::nullopt, 900.0);
  cached.cost = 4000;
  EXPECT_EQ(samples_left(cached), 0u);  // 2000 work left / 4000 per solve
  // samples_left rounds 2000 / 4000 down to 0, yet this solve is let through because it fits the
  // work that is left.
  EXPECT_TRUE(sample_solve(cached, burn(2000)));
  EXPECT_FALSE(sample_solve(cached, burn(1)));
}

TEST_F(Sampling, TheClockEndsSamplingAt250Milliseconds) {
  SampleBudget b = make_sample_budget(model, "k", std::nullopt, std::nullopt, std::nullopt);
  b.cost = 2000;
  EXPECT_EQ(samples_left(b), 400u);  // nothing solved yet: count and work decide
  // Moves the budget's clock forward instead of waiting; 1 ms remains, which is enough to start a
  // solve.
  b.clock_offset_micros = 249000;
  EXPECT_GT(samples_left(b), 0u);
  ASSERT_TRUE(sample_solve(b, burn(10)));
  b.clock_offset_micros = 250000;
  EXPECT_EQ(samples_left(b), 0u);
  EXPECT_FALSE(sample_solve(b, burn(10)));
  EXPECT_EQ(b.count, 1u);
}

TEST_F(Sampling, SamplesLeftByCountWorkAndTime) {
  SampleBudget b = make_sample_budget(model, "k", std::nullopt, 10, std::nullopt);
  b.cost = 2000;  // allowance 30000
  EXPECT_EQ(samples_left(b), 10u);
  ASSERT_TRUE(sample_solve(b, burn(3000)));
  ASSERT_TRUE(sample_solve(b, burn(3000)));
  // 24000 work left at 3000 a solve: 8; the count leaves 8 as well.
  EXPECT_EQ(samples_left(b), 8u);
  // Used work is now 9700 over three solves, a mean of 3233. The count would still allow 7, so
  // work is the tighter limit.
  ASSERT_TRUE(sample_solve(b, burn(3700)));
  EXPECT_EQ(samples_left(b), 6u);  // 20300 / 3233
}

TEST(SampleInputs, OneInputTakesANumber) {
  RequestInputs inputs = {{"m", std::string("1 2; 3 4")}, {"v", std::string("1, 2")}, {"n", std::int64_t{4}},
                          {"w", std::string("2.0 kg")}, {"t", std::string("take 12 steps")}};
  struct Case {
    SampleAxis axis;
    double x;
    std::size_t position;
    std::string want;
  };
  const auto axis = [](const char* name) {
    SampleAxis a;
    a.name = name;
    return a;
  };
  std::vector<Case> cases;
  SampleAxis m = axis("m");
  // Element 3 of the four values, written back in rows of two; the untouched numbers are rewritten
  // as well, 1 as 1.0.
  m.element = AxisElement{3, {1, 2, 3, 4}, true, 2};
  cases.push_back({m, 0.5, 0, "1.0 2.0; 3.0 0.5"});
  SampleAxis v = axis("v");
  v.element = AxisElement{0, {1, 2}, false, 0};
  cases.push_back({v, 3, 1, "3.0, 2.0"});
  SampleAxis n = axis("n");
  n.whole = true;
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  cases.push_back({n, 2.5, 2, "3"});
  cases.push_back({n, -2.5, 2, "-3"});
  SampleAxis w = axis("w");
  w.unit = "kg";
  cases.push_back({w, 0.1, 3, "0.1 kg"});
  SampleAxis t = axis("t");
  // Characters 5 up to but not including 7 are the 12; the words around it stay.
  t.embedded = EmbeddedNumber{"take 12 steps", 5, 7};
  t.whole = true;
  cases.push_back({t, 7.4, 4, "take 7 steps"});
  for (const Case& c : cases) {
    const RequestInputs out = inputs_with_value(inputs, c.axis, c.x);
    ASSERT_EQ(out.size(), inputs.size());
    // The new value is text even for n, which came in as an integer.
    EXPECT_EQ(std::get<std::string>(out[c.position].second), c.want) << c.axis.name;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      if (i != c.position) {
        EXPECT_EQ(out[i].second, inputs[i].second) << c.axis.name;
      }
    }
  }
  EXPECT_EQ(inputs_with_value(inputs, axis("absent"), 1.0), inputs);
}

TEST(SampleOutputs, ReadInAnswerOrder) {
  const ModelPack& model = figures_test::figures_model();
  Answer a = status_answer("SOLVED", "");
  // 1e400 can be written as number text but is beyond the range of a double, so var yields no
  // number below.
  a.values = {{"var", json::Value::number_text("1e400"), "1"},
              {"mean", json::Value::array({json::Value::number(0.25)}), "1"}};
  const auto outs = result_outputs(model, "beta_summary", a);
  ASSERT_EQ(outs.size(), 2u);
  EXPECT_EQ(outs[0].name, "var");
  // The answer holds no such text, so the meaning has to come from the model.
  EXPECT_EQ(outs[0].meaning, "posterior variance");
  EXPECT_EQ(output_number(outs, OutputPick{"var", {}}), std::nullopt);
  EXPECT_EQ(output_number(outs, OutputPick{"mean", 0}), 0.25);
  // Index 1 is past the end of a one-element array: no number, but no failure either.
  EXPECT_EQ(output_number(outs, OutputPick{"mean", 1}), std::nullopt);
  EXPECT_EQ(output_number(outs, OutputPick{"nope", {}}), std::nullopt);
  EXPECT_TRUE(result_outputs(model, "no_such_key", a).empty());
}

}  // namespace
}  // namespace qv
