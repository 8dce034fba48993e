/*
 * Checks the drawers that turn the answers of one request into a draft: series plots, points and
 * vectors in the plane, bars and heat maps. The helpers build named outputs and put them in a
 * FigureContext, and each drawer returns either a draft or nothing when the answers do not suit
 * its form. Which outputs are picked depends on names, meanings and units as well as on values, so
 * the tests mostly pin the title and description, which show the choice. Golden files cover the
 * whole drawing for two of the forms.
 */
#include <gtest/gtest.h>

#include "figures_test_support.hpp"
#include "qv/figures.hpp"
#include "qv/figures_text.hpp"

namespace qv {
namespace {

using json::Value;

Value numbers(std::vector<double> xs) {
  json::Array a;
  for (double x : xs) a.push_back(Value::number(x));
  return Value::array(a);
}

// The defaults give an output of unit 1 without a meaning, in which case the drawers fall back on
// its name.
ResultOutput out(std::string name, Value value, std::string meaning = "", std::string unit = "1") {
  return ResultOutput{std::move(name), std::move(unit), std::move(meaning), std::move(value)};
}

// Only outputs and reading are set here. Tests that need inputs add both inputs, the descriptions
// from the model, and request_inputs, the entered texts.
FigureContext with_outputs(std::vector<ResultOutput> outputs) {
  FigureContext c;
  c.outputs = std::move(outputs);
  c.reading = "note";
  return c;
}

TEST(OutputSeries, PairedPlotAgainstAnIncreasingList) {
  const auto draft = draw_output_series(with_outputs({out("x", numbers({0, 1, 2, 3})), out("density", numbers({0.1, 0.4, 0.4, 0.1}))}));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->description, "The computed density plotted against x (4 points, from your inputs).");
  EXPECT_EQ(draft->title, "Density against x");  // an output without a meaning is named by its name
  EXPECT_EQ(std::count(draft->body.begin(), draft->body.end(), '\n'), 0);
  EXPECT_NE(draft->body.find("<line class=\"qvp-g\" x1="), std::string::npos);  // stems of a short series
  EXPECT_NE(draft->body.find("r=\"3.5\""), std::string::npos);
  figures_test::expect_golden("output_series.svg", figures_test::framed(draft->body));
}

TEST(OutputSeries, EntryPlotsOfListsWithoutAnAxis) {
  // Whole numbers are no y list, and "count" is not related to "x": the entries of x alone.
  auto draft = draw_output_series(with_outputs({out("x", numbers({0, 1, 2, 3})), out("count", numbers({1, 4, 4, 1}))}));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->description, "Every entry of x as computed for your inputs (4 entries: 0, 1, 2, 3).");
  // Twelve entries are more than the description lists: it writes the first eight, 0.5 to 7.5, and
  // then "...", while the count still says 12.
  std::vector<double> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back(0.5 + i);
  draft = draw_output_series(with_outputs({out("w", numbers(twelve))}));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->description,
            "Every entry of w as computed for your inputs (12 entries: 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, ...).");
  EXPECT_NE(draft->body.find(">12</text>"), std::string::npos);
  // Both names begin with "prob_", so the two lists share one plot and the description says which
  // of them it lists first.
  draft = draw_output_series(with_outputs({out("prob_a", numbers({0.2, 0.8})), out("prob_b", numbers({0.3, 0.7}))}));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The computed prob_a, prob_b");
  EXPECT_NE(draft->description.find(", prob_a first: "), std::string::npos);
  // alpha and beta share no three characters at either end: one list alone.
  draft = draw_output_series(with_outputs({out("alpha", numbers({0.2, 0.8})), out("beta", numbers({0.3, 0.7}))}));
  EXPECT_EQ(draft->title, "The computed alpha");
  // The single 1.5 keeps the list from being constant.
  std::vector<double> many(41, 0.25);
  many[3] = 1.5;
  draft = draw_output_series(with_outputs({out("trace", numbers(many))}));
  ASSERT_TRUE(draft);
  EXPECT_NE(draft->body.find("<path class=\"qvp-c\""), std::string::npos);  // a line over 41 entries
  // A list of one entry gives no plot.
  EXPECT_FALSE(draw_output_series(with_outputs({out("one", numbers({1}))})));
}

// Takes one context through the two forms of the drawer by changing its inputs and outputs in
// place, so the order of the steps matters: each draw sees what the steps before it left behind.
TEST(PlanePoints, PointsOfATwoColumnMatrixInput) {
  const ModelPack model = test_fixtures::load_fixture_model("figures/figures_model.json");
  FigureContext c = with_outputs({out("labels", numbers({0, 1, 0}))});
  c.inputs = figure_input_infos(model, "probe");
  // Semicolons part the rows of m, so it has three rows of two numbers. That matches the three
  // entries of labels, which can therefore colour the points, and v has two entries and becomes
  // the star.
  c.request_inputs = {{"m", std::string("0 0; 1 1; 2 0")}, {"v", std::string("1, -1")}};
  auto draft = draw_plane_points(c);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The points of m in the plane");
  EXPECT_EQ(draft->description,
            "The 3 rows of m as points (first column across, second up), coloured by labels. Star: v = (1, -1).");
  EXPECT_NE(draft->body.find(">labels 1</text>"), std::string::npos);
  // Z closes a path. The points add none, so the count of Z is the count of stars.
  EXPECT_EQ(std::count(draft->body.begin(), draft->body.end(), 'Z'), 1);  // one star
  figures_test::expect_golden("plane_points.svg", figures_test::framed(draft->body));
  // Two rows are no point set; a vector answer with an input vector is the vectors form.
  c.request_inputs = {{"m", std::string("0 0; 1 1")}, {"v", std::string("1, -1")}};
  c.outputs = {out("w", numbers({2, 3}), "", "")};  // a plain number carries no unit text, as its input does
  draft = draw_plane_points(c);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The vectors in the plane");
  // Inputs come before answers, and m, with its two rows, does not appear at all.
  EXPECT_EQ(draft->description, "Each vector drawn from the origin: v = (1, -1), w = (2, 3) (answers drawn bold).");
  c.request_inputs = {{"v", std::string("0, 0")}};
  EXPECT_FALSE(draw_plane_points(c));  // the zero vector is removed, one vector is left
}

// Arrows from the origin only for answers that place something in the plane; two lists of two numbers that
// are not (quadrature nodes and weights) are lists, and the rows of a payoff table are no points.
TEST(PlanePoints, OnlyPointsAndDirections) {
  const ModelPack model = test_fixtures::load_fixture_model("figures/figures_model.json");
  FigureContext c = with_outputs({out("nodes", numbers({-1, 1}), "nodes x_i (ascending)", ""),
                                  out("weights", numbers({0.5, 0.5}), "weights w_i", "")});
  c.inputs = figure_input_infos(model, "probe");
  c.request_inputs = {{"v", std::string("1, -1")}};
  // With nodes and weights ruled out by their meaning, v is the one vector left, and a single
  // vector makes no figure.
  EXPECT_FALSE(draw_plane_points(c));
  // The meaning speaks of a direction, so ascent counts as a vector and joins v. Nodes and weights
  // are still in the context and still stay out of the description.
  c.outputs.push_back(out("ascent", numbers({2, 3}), "direction of steepest ascent", ""));
  auto draft = draw_plane_points(c);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->description, "Each vector drawn from the origin: v = (1, -1), ascent = (2, 3) (answers drawn bold).");

  c.request_inputs = {{"m", std::string("0 0; 1 1; 2 0")}, {"v", std::string("1, -1")}};
  // Changes the context's own description of m, not the model. The same three rows were drawn as
  // points in the test above, so it is the meaning alone that now rules them out.
  for (InputInfo& info : c.inputs)
    if (info.name == "m") info.meaning = "payoff matrix: one row per action, one column per state";
  draft = draw_plane_points(c);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The vectors in the plane");  // not "The points of m in the plane"
}

// The second argument is the least number of answers a group of one unit must have. With 2, a and
// b form the group in c and the kg answer is left out.
TEST(AnswerBars, GroupsOfOneUnit) {
  const FigureContext c = with_outputs({out("a", Value::number(1.0), "first", "1"), out("b", Value::number(2.0), "", "1"),
                                        out("c", Value::number(3.0), "third", "kg")});
  auto draft = draw_answer_bars(c, 2);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The computed values side by side");
  // An answer without a meaning shows its name in the brackets as well, hence "b (b)".
  EXPECT_EQ(draft->description, "Every answer of one unit for your inputs: a (first) = 1; b (b) = 2.");
  EXPECT_NE(draft->body.find(">Value</text>"), std::string::npos);
  const FigureContext mixed = with_outputs({out("a", Value::number(1.0), "posterior mean", "m"),
                                            out("b", Value::number(2.0), "", "s"), out("c", Value::number(3.0), "", "kg")});
  // Three units give three groups of one answer, all below the minimum of 2.
  EXPECT_FALSE(draw_answer_bars(mixed, 2));
  // With a minimum of 1 all three groups qualify at equal size and the first answer is drawn. A
  // single bar gets a title of its own, with the unit m in it.
  draft = draw_answer_bars(mixed, 1);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The computed posterior mean (m)");
  EXPECT_EQ(draft->description, "The answer for your inputs: a (posterior mean) = 1.");
}

TEST(EntryBars, NamedNumbersOfOneAnswer) {
  // The entry "re" does not make this a complex number, since there is no "im" beside it.
  const Value object = Value::object({{"re", Value::number(1.0)}, {"x", Value::number(2.0)}});
  auto draft = draw_entry_bars(with_outputs({out("parts", object, "the parts")}), 2);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The parts, as computed");
  EXPECT_EQ(draft->description, "The parts for your inputs: re 1, x 2.");
  const Value complex = Value::object({{"re", Value::number(1.0)}, {"im", Value::number(2.0)}});
  // An object of re and im is one complex number rather than two named ones, so it is refused even
  // with a minimum of 1.
  EXPECT_FALSE(draw_entry_bars(with_outputs({out("z", complex)}), 1));
}

TEST(OutputHeatMap, MatrixAnswers) {
  const Value square = Value::array({numbers({1, 2}), numbers({3, 4})});
  // Both outputs hold the same matrix, and edges comes first. That cov is drawn therefore rests on
  // its name or meaning, not on its values or place.
  auto draft = draw_output_heat_map(with_outputs({out("edges", square), out("cov", square, "covariance matrix")}));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The computed covariance matrix (2 x 2)");
  EXPECT_EQ(draft->description, "Each cell is one entry of cov for your inputs (row by row; shade by size and sign).");
  // A matrix of one cell is no heat map.
  EXPECT_FALSE(draw_output_heat_map(with_outputs({out("one", Value::array({numbers({5})}))})));
}

}  // namespace
}  // namespace qv
