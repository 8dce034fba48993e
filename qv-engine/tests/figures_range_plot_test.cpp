/*
 * Checks how figures of an answer against one varied input are drawn, and how the inputs worth
 * varying are picked, with a fake in place of the real solver. A test sets g_probe, the formula
 * for the fake answer, then passes a context and a budget to the drawing or ranking function. The
 * solves made there land in fake_solve, which records their inputs in g_calls and answers by the
 * formula. The test then compares the recorded calls and the figure's text with what it expects.
 * g_probe has to be set before context() runs, since the base answer is computed from it.
 */
#include <cmath>
#include <functional>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "figures_test_support.hpp"
#include "qv/figures.hpp"
#include "qv/figures_text.hpp"
#include "qv/py_repr.hpp"

namespace qv {
namespace {

using figures_test::figures_model;

// The answer of a fake capability "probe" as a function of its request inputs: none for no answer, or y and an
// optional yes/no flag. Every call is recorded; a call may burn work steps to run into its limit.
struct FakeAnswer {
  // May be empty at sampled points, but not at the base point, where context() dereferences it.
  std::optional<double> y;
  std::optional<std::string> flag;
  // Ten steps let an ordinary solve finish; a test that wants a solve stopped raises this to
  // 1000000.
  int steps = 10;
};
// SetUp does not reset this, and a lambda stored here may refer to locals of its test, so it is
// valid for that test alone.
std::function<FakeAnswer(const RequestInputs&)> g_probe;
std::vector<RequestInputs> g_calls;

// Expects the named input to start with a readable number, because the result of the split is
// dereferenced unchecked. An absent input gives NaN, which a probe can test for.
double number_input(const RequestInputs& inputs, std::string_view name) {
  for (const auto& [n, v] : inputs)
    if (n == name) return split_number_unit(*value_text(v))->first;
  return std::nan("");
}

// The call is recorded before any steps are spent, so stopped and unanswered solves count in
// g_calls too. Both return the same INVALID_INPUT status; only the steps spent tell them apart.
Answer fake_solve(const ModelPack&, std::string_view, const RequestInputs& inputs, const std::optional<std::string>&) {
  g_calls.push_back(inputs);
  const FakeAnswer a = g_probe(inputs);
  if (!figures_test::spend_steps(a.steps) || !a.y) return status_answer("INVALID_INPUT", "no");
  Answer out = status_answer("SOLVED", "");
  out.values.push_back({"y", json::Value::number(*a.y), "1"});
  if (a.flag) out.values.push_back({"flag", json::Value::string(*a.flag), "1"});
  return out;
}

class RangePlot : public ::testing::Test {
 protected:
  void SetUp() override {
    set_sample_solver(&fake_solve);
    g_calls.clear();
  }
  // The solver hook outlives the fixture, so without this reset later tests in the same program
  // would still reach fake_solve.
  void TearDown() override { set_sample_solver(nullptr); }

  // A budget whose base point came from the caller: count 0, cost known.
  SampleBudget budget(std::uint64_t count = 400) {
    SampleBudget b = make_sample_budget(figures_model(), "probe", std::nullopt, count, std::nullopt);
    b.cost = 2000;
    return b;
  }

  // Describes the caller's already solved base point. The probe is called directly here rather
  // than through fake_solve, so the base point never shows up in g_calls and a test can check that
  // it is not solved again.
  FigureContext context(RequestInputs inputs) {
    FigureContext c;
    c.request_inputs = std::move(inputs);
    c.inputs = figure_input_infos(figures_model(), "probe");
    const FakeAnswer base = g_probe(c.request_inputs);
    c.outputs.push_back(ResultOutput{"y", "1", "the answer", json::Value::number(*base.y)});
    // The flag is listed as an output only if the base answer has one; its meaning, "Which side",
    // later supplies the title of a labelled figure.
    if (base.flag) c.outputs.push_back(ResultOutput{"flag", "1", "Which side", json::Value::string(*base.flag)});
    c.picks = {OutputPick{"y", std::nullopt}};
    c.reading = "y = 1";
    return c;
  }

  // The name has to match an input given to context(): "k" for whole numbers, "x" otherwise. The
  // value should equal that input's entered number.
  static SampleAxis axis(double value, bool whole = false) {
    SampleAxis a;
    a.name = whole ? "k" : "x";
    a.label = whole ? "a count" : "a number";
    a.value = value;
    a.whole = whole;
    a.picks = {OutputPick{"y", std::nullopt}};
    return a;
  }

  // Repeated solves at one value collapse in the set, so tests that care about the number of
  // solves look at g_calls.size() as well.
  static std::set<double> called_at(std::string_view name) {
    std::set<double> xs;
    for (const auto& call : g_calls) xs.insert(number_input(call, name));
    return xs;
  }
};

// 41 points over 0.5 to 3.5 lie 0.075 apart, and the 21st is the entered 2. Its answer comes from
// the context, which leaves 40 solves but still 41 solutions in the description.
TEST_F(RangePlot, SpreadOverTheRangeWithTheBasePointTakenAsEntered) {
  g_probe = [](const RequestInputs& in) { return FakeAnswer{number_input(in, "x") * number_input(in, "x")}; };
  SampleBudget b = budget();
  const auto draft = draw_range_plot(b, context({{"x", std::string("2")}}), axis(2), 41);
  ASSERT_TRUE(draft);
  EXPECT_EQ(g_calls.size(), 40u);
  EXPECT_EQ(called_at("x").count(2.0), 0u);
  EXPECT_EQ(draft->title, "The answer as a number varies");
  EXPECT_EQ(draft->description,
            "The answer as x runs from 0.5 to 3.5, every other input as you entered it (41 solutions). Marked: your x = 2 "
            "gives y = 4.");
  EXPECT_NE(draft->body.find(">y = 4 at x = 2</text>"), std::string::npos);
}

// Points are visited ends first, then by halving. Of the indices 0, 40, 20, 10, 30 and 5, number
// 20 is the base point and costs nothing, so five solves reach 0.875 and give six solutions.
TEST_F(RangePlot, ABudgetThatRunsOutStillSpansTheRange) {
  g_probe = [](const RequestInputs& in) { return FakeAnswer{number_input(in, "x")}; };
  SampleBudget b = budget(5);
  const auto draft = draw_range_plot(b, context({{"x", std::string("2")}}), axis(2), 41);
  ASSERT_TRUE(draft);
  // First, last, middle and the quarters; the middle is the entered value.
  EXPECT_EQ(called_at("x"), (std::set<double>{0.5, 3.5, 1.25, 2.75, 0.875}));
  EXPECT_TRUE(draft->description.find("runs from 0.5 to 3.5") != std::string::npos) << draft->description;
  EXPECT_TRUE(draft->description.find("(6 solutions)") != std::string::npos) << draft->description;
}

// With whole_wide set the plot covers 16 consecutive whole numbers. Around 50 these are 42 to 57,
// and 15 of them need a solve because 50 is already answered.
TEST_F(RangePlot, UnitStepsAroundAWholeNumber) {
  g_probe = [](const RequestInputs& in) { return FakeAnswer{std::sqrt(number_input(in, "k"))}; };
  SampleAxis wide = axis(50, true);
  wide.whole_wide = true;
  SampleBudget b = budget();
  auto draft = draw_range_plot(b, context({{"k", std::string("50")}}), wide, 41);
  ASSERT_TRUE(draft);
  EXPECT_EQ(g_calls.size(), 15u);
  EXPECT_EQ(called_at("k").count(58.0), 0u);
  EXPECT_TRUE(draft->description.find("runs from 42 to 57,") != std::string::npos) << draft->description;

  g_calls.clear();
  SampleAxis bounded = axis(12, true);
  bounded.whole_wide = true;
  // Eight below 12 would be 4, under the minimum. The window moves up to 10 to 25 and keeps its 16
  // values instead of shrinking.
  bounded.min = 10;
  SampleBudget b2 = budget();
  draft = draw_range_plot(b2, context({{"k", std::string("12")}}), bounded, 41);
  ASSERT_TRUE(draft);
  EXPECT_TRUE(draft->description.find("runs from 10 to 25,") != std::string::npos) << draft->description;
  EXPECT_EQ(*called_at("k").begin(), 10.0);
}

// Around 5 the candidates are 1 to 9, and the eight besides the entered one are all solved. Only 5
// and 6 answer, which is just enough for a figure.
TEST_F(RangePlot, WholeNumbersNeedTwoAnswersAndVisitEachCandidate) {
  g_probe = [](const RequestInputs& in) {
    const double k = number_input(in, "k");
    return k == 5 || k == 6 ? FakeAnswer{k} : FakeAnswer{};
  };
  SampleBudget b = budget();
  const auto draft = draw_range_plot(b, context({{"k", std::string("5")}}), axis(5, true), 41);
  ASSERT_TRUE(draft);
  EXPECT_EQ(called_at("k"), (std::set<double>{1, 2, 3, 4, 6, 7, 8, 9}));
  // Unanswered points beyond the answered ones are cut off the plot and the count.
  EXPECT_TRUE(draft->description.find("(2 solutions)") != std::string::npos) << draft->description;
  // The unanswered values lie outside the plotted 5 to 6, so the description must not mention them
  // as gaps.
  EXPECT_EQ(draft->description.find("admit no answer"), std::string::npos) << draft->description;
}

TEST_F(RangePlot, RefinesWhereFewPointsAnswer) {
  g_probe = [](const RequestInputs& in) {
    const double x = number_input(in, "x");
    return x >= 1.9 && x <= 2.3 ? FakeAnswer{x * x} : FakeAnswer{};
  };
  SampleBudget b = budget(50);
  const auto draft = draw_range_plot(b, context({{"x", std::string("2")}}), axis(2), 41);
  ASSERT_TRUE(draft);
  // 40 solves, then 10 left: a second pass of m = 8, that is 7 new points between the answered region's neighbours.
  EXPECT_EQ(g_calls.size(), 47u);
  // Six answered points of the first pass (with the entered value), six more from the second.
  EXPECT_TRUE(draft->description.find("runs from 1.916 to 2.3, every other input as you entered it (12 solutions).") !=
              std::string::npos)
      << draft->description;
}

// Nine points over 0.5 to 3.5 are 0.375 apart, so 1.25 and 2.75 are sampled and are exact doubles.
// That is what lets the probe find them in a set by equality.
TEST_F(RangePlot, SolvesStoppedByTheirWorkLimitAreCountedApart) {
  for (const auto& [stopped, sentence] :
       std::vector<std::pair<std::set<double>, std::string>>{{{1.25}, " 1 value that would take too long to compute here is left out."},
                                                             {{1.25, 2.75}, " 2 values that would take too long to compute here are left out."}}) {
    g_calls.clear();
    // The init capture copies the set, so the stored probe does not depend on the loop's element.
    g_probe = [stopped = stopped](const RequestInputs& in) {
      const double x = number_input(in, "x");
      return FakeAnswer{x, std::nullopt, stopped.count(x) ? 1000000 : 10};
    };
    SampleBudget b = budget();
    const auto draft = draw_range_plot(b, context({{"x", std::string("2")}}), axis(2), 9);
    ASSERT_TRUE(draft);
    EXPECT_NE(draft->description.find(sentence), std::string::npos) << draft->description;
    EXPECT_EQ(draft->description.find("admit no answer"), std::string::npos);
  }
}

// A constant answer gives no figure unless a label output changes along the axis. Here the flag
// switches between the samples 2 and 2.375, so the figure is about the flag and takes its title
// from it.
TEST_F(RangePlot, FlatValuesNeedAChangingLabel) {
  g_probe = [](const RequestInputs&) { return FakeAnswer{1.0}; };
  SampleBudget b = budget();
  EXPECT_FALSE(draw_range_plot(b, context({{"x", std::string("2")}}), axis(2), 9));

  g_probe = [](const RequestInputs& in) {
    return FakeAnswer{1.0, std::string(number_input(in, "x") < 2.2 ? "left" : "right")};
  };
  SampleAxis labelled = axis(2);
  labelled.label_output = "flag";
  SampleBudget b2 = budget();
  const auto draft = draw_range_plot(b2, context({{"x", std::string("2")}}), labelled, 9);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "Which side as a number varies");
  EXPECT_NE(draft->description.find(" Shaded by which side: left, right."), std::string::npos) << draft->description;
  EXPECT_EQ(draft->body.find("<path"), std::string::npos);  // no curve of flat values

  // The nine samples yield nine different labels, from "label 2" at 0.5 to "label 14" at 3.5. The
  // figure is still drawn, since y varies, but without shading.
  g_probe = [](const RequestInputs& in) {
    return FakeAnswer{number_input(in, "x"), "label " + std::to_string(static_cast<int>(number_input(in, "x") * 4))};
  };
  SampleBudget b3 = budget();
  const auto many = draw_range_plot(b3, context({{"x", std::string("2")}}), labelled, 9);
  ASSERT_TRUE(many);
  EXPECT_EQ(many->description.find("Shaded"), std::string::npos);
}

// Pins the exact order of trial values for an axis. Around x = 0 they are offsets of 0.5, 0.05,
// 0.5, 1 and 3 to both sides. For p = 0.2 they start with 40, 10 and 1 percent either way and go
// on with factors such as 3 and 1/10.
TEST_F(RangePlot, AxesAreProbedGroupByGroup) {
  struct Case {
    RequestInputs inputs;
    std::string varied;
    std::vector<double> probes;  // in order, when nothing changes along the axis
  };
  // Values that occur twice in a list are solved twice, and both solves are expected. For k = 3
  // the last pair would be -1 and 7, of which only 7 is tried.
  const Case cases[] = {
      {{{"k", std::string("5")}}, "k", {3, 7, 4, 6, 3, 7, 2, 8, 1, 9}},
      {{{"k", std::string("3")}}, "k", {2, 4, 2, 4, 1, 5, 0, 6, 7}},
      {{{"x", std::string("0")}}, "x", {-0.5, 0.5, -0.05, 0.05, -0.5, 0.5, -1, 1, -3, 3}},
      {{{"p", std::string("0.2")}}, "p", {0.12, 0.28, 0.18, 0.22, 0.198, 0.202, 0.6, 0.02, 2, 0.2 / 3, 0.6}},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    g_probe = [](const RequestInputs&) { return FakeAnswer{1.0}; };
    SampleBudget b = budget();
    EXPECT_TRUE(rank_sample_axes(b, context(c.inputs)).empty());  // nothing changes: the axis is dropped
    std::vector<double> probes;
    for (const auto& call : g_calls) probes.push_back(number_input(call, c.varied));
    ASSERT_EQ(probes.size(), c.probes.size()) << c.varied << " " << ::testing::PrintToString(probes);
    // Values such as 0.2 / 3 carry rounding error, hence the tolerance instead of equality.
    for (std::size_t i = 0; i < probes.size(); ++i) EXPECT_NEAR(probes[i], c.probes[i], 1e-12) << c.varied << " " << i;
  }
}

TEST_F(RangePlot, AxesAreCollectedRankedAndKeptWithTheirChange) {
  // y moves with n3 most, then n1; n2 not at all. Equal scores keep their input order.
  g_probe = [](const RequestInputs& in) {
    return FakeAnswer{number_input(in, "n1") + 10 * number_input(in, "n3") + 0 * number_input(in, "n2")};
  };
  SampleBudget b = budget();
  const auto ranked = rank_sample_axes(b, context({{"n1", std::string("1")}, {"n2", std::string("1")}, {"n3", std::string("1")}}));
  ASSERT_EQ(ranked.size(), 2u);
  EXPECT_EQ(ranked[0].name, "n3");
  EXPECT_EQ(ranked[1].name, "n1");
  EXPECT_EQ(ranked[0].label, "number 3");

  // Eleven number inputs: ten become axes and with 40 solves left only four are probed.
  RequestInputs eleven;
  for (int i = 1; i <= 11; ++i) eleven.emplace_back("n" + std::to_string(i), std::string("1"));
  g_calls.clear();
  // The sum gives every input the same influence, so input order alone decides that n1 to n4 are
  // the ones probed.
  g_probe = [](const RequestInputs& in) {
    double y = 0;
    for (const auto& [name, value] : in) y += number_input(in, name);
    return FakeAnswer{y};
  };
  SampleBudget small = budget(40);
  // The ranking itself is not needed here; the recorded calls show which inputs were changed from
  // "1".
  rank_sample_axes(small, context(eleven));
  std::set<std::string> probed;
  for (const auto& call : g_calls)
    for (const auto& [name, value] : call)
      if (std::get<std::string>(value) != "1") probed.insert(name);
  EXPECT_EQ(probed, (std::set<std::string>{"n1", "n2", "n3", "n4"}));
}

// The answer grows with the length of each input's text and with x, so rewriting a number inside a
// list or a sentence can change it. The seven entries of v give six axes, and m gives none while
// other inputs do.
TEST_F(RangePlot, ElementAndEmbeddedAxes) {
  g_probe = [](const RequestInputs& in) {
    double y = 0;
    for (const auto& [name, value] : in) y += static_cast<double>(value_text(value)->size()) + (name == "m" ? 0 : 1);
    // The second part has no x, so number_input returns NaN, which would otherwise spoil every
    // answer.
    const double x = number_input(in, "x");
    return FakeAnswer{y + (std::isnan(x) ? 0.0 : x)};
  };
  SampleBudget b = budget();
  auto ranked = rank_sample_axes(b, context({{"v", std::string("1, 2, 3, 4, 5, 6, 7")}, {"x", std::string("1")},
                                             {"t", std::string("abc 12 def 3.5 and 7")}, {"m", std::string("1 2 3; 4 5 6; 7 8 9")}}));
  std::vector<std::string> labels;
  for (const auto& a : ranked) labels.push_back(a.label);
  // Sorting makes the comparison independent of the ranking order, which is not the point here.
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"a number", "some values, entry 1", "some values, entry 2",
                                              "some values, entry 3", "some values, entry 4", "some values, entry 5",
                                              "some values, entry 6", "the number 12 in t (abc 12 def 3.5 and 7)",
                                              "the number 7 in t (abc 12 def 3.5 and 7)"}));
  // A matrix gives axes only when nothing else does: its first four entries.
  SampleBudget b2 = budget();
  ranked = rank_sample_axes(b2, context({{"m", std::string("1 2 3; 4 5 6; 7 8 9")}}));
  labels.clear();
  for (const auto& a : ranked) labels.push_back(a.label);
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"a table, row 1 column 1", "a table, row 1 column 2",
                                              "a table, row 1 column 3", "a table, row 2 column 1"}));
}

TEST_F(RangePlot, ValuesNearTheEndOfTheDoubleRangeDrawFinitely) {
  // Matches nan or inf only when no letter touches it, so ordinary words containing those letters
  // do not count.
  const std::regex not_a_number("(^|[^A-Za-z])-?(nan|inf)($|[^A-Za-z])");
  for (const double x0 : {1e308, -1e308}) {
    // At the entered 1e308 the answer 1.5e308 is still finite, but beyond about 1.2e308 the
    // product overflows to infinity. The figure must cope with such answers without printing them.
    g_probe = [](const RequestInputs& in) { return FakeAnswer{number_input(in, "x") * 1.5}; };
    SampleBudget b = budget();
    const auto draft = draw_range_plot(b, context({{"x", float_repr(x0)}}), axis(x0), 41);
    ASSERT_TRUE(draft);
    EXPECT_FALSE(std::regex_search(draft->body, not_a_number)) << draft->body;
    EXPECT_FALSE(std::regex_search(draft->description, not_a_number)) << draft->description;
  }
}

// The entered option reuses the base answer, so n options cost n - 1 solves. A figure needs more
// than one answered option and a budget that covers all those solves.
TEST_F(RangePlot, ChoiceFigureSamplesEveryOtherOption) {
  const auto choice_context = [&](std::string type, std::vector<std::string> options, InputValue entered) {
    // The input is described by hand and added to the model's own, which lets each case choose its
    // type and options.
    FigureContext c = context({{"x", std::string("1")}, {"mode", entered}});
    InputInfo info;
    info.name = "mode";
    info.meaning = "The mode";
    info.type = std::move(type);
    info.options = std::move(options);
    c.inputs.push_back(info);
    return c;
  };
  const auto mode_of = [](const RequestInputs& in) {
    for (const auto& [name, value] : in)
      if (name == "mode") return *value_text(value);
    return std::string();
  };
  // A boolean entered as True: "true" takes the base answer and is highlighted, only "false" is solved.
  g_probe = [&](const RequestInputs& in) { return FakeAnswer{mode_of(in) == "false" ? 2.0 : 1.0}; };
  SampleBudget b = budget();
  auto draft = draw_choice_figure(b, choice_context("boolean", {"true", "false"}, json::Value::boolean(true)), 1);
  ASSERT_TRUE(draft);
  EXPECT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(mode_of(g_calls[0]), "false");
  EXPECT_EQ(draft->title, "The answer for each choice of the mode");
  EXPECT_NE(draft->description.find("(highlighted: your choice). true: 1; false: 2."), std::string::npos);

  // Five options of which only one answers: no figure.
  g_calls.clear();
  g_probe = [&](const RequestInputs& in) { return mode_of(in) == "a" ? FakeAnswer{1.0} : FakeAnswer{}; };
  SampleBudget b2 = budget();
  EXPECT_FALSE(draw_choice_figure(b2, choice_context("choice", {"a", "b", "c", "d", "e"}, std::string("a")), 1));
  EXPECT_EQ(g_calls.size(), 4u);

  // Eight options need seven solves: with six left the input is passed over unsampled.
  g_calls.clear();
  // The first letter's character code serves as the answer, so all eight options differ.
  g_probe = [&](const RequestInputs& in) { return FakeAnswer{static_cast<double>(mode_of(in)[0])}; };
  const std::vector<std::string> eight = {"a", "b", "c", "d", "e", "f", "g", "h"};
  SampleBudget six = budget(6);
  EXPECT_FALSE(draw_choice_figure(six, choice_context("choice", eight, std::string("a")), 1));
  EXPECT_TRUE(g_calls.empty());
  SampleBudget enough = budget(200);
  EXPECT_TRUE(draw_choice_figure(enough, choice_context("choice", eight, std::string("a")), 1));
}

}  // namespace
}  // namespace qv
