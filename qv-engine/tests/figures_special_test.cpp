// The figure kinds of other models' data, drawn from small capabilities that compute their answers for real.
#include <regex>

#include <gtest/gtest.h>

#include "figures_special_support.hpp"
#include "qv/figures_plot.hpp"
#include "qv/figures_special.hpp"

namespace qv {
namespace {

using figures_test::special_model;

// Counts matches that do not overlap. An empty part would never advance the search, so part must
// hold at least one character. A part that stops before a closing quote matches every class that
// begins that way.
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A budget as the builder leaves it after the base solve, and the context of that solve.
struct Solved {
  // One solve of it is already used, and that solve has also set the cost.
  SampleBudget budget;
  FigureContext context;
};

// Runs the base solve under a budget of count solves and gathers what the draw functions read from
// it. The key must be a procedure of the special model, since the result of find_by_key is
// dereferenced at once.
Solved solved(std::string_view key, RequestInputs inputs, std::uint64_t count = 400) {
  const ModelPack& model = special_model();
  Solved s{make_sample_budget(model, key, std::nullopt, count, std::nullopt), {}};
  const auto base = sample_solve(s.budget, inputs);
  // ASSERT_TRUE needs a function that returns void, so a failed base solve is recorded here and
  // the early return hands back an empty context.
  EXPECT_TRUE(base) << key;
  if (!base) return s;
  s.context.outputs = result_outputs(model, key, *base);
  s.context.primary = find_by_key(model.procedures, key)->primary;
  // The pick is the first output that holds a finite number: for decide that is margin, not
  // verdict. If there is none, picks stays as it was.
  for (const ResultOutput& o : s.context.outputs)
    if (json_finite_number(o.value)) {
      s.context.picks = {OutputPick{o.name, std::nullopt}};
      break;
    }
  s.context.inputs = figure_input_infos(model, key);
  // Moved only now, because the base solve above still needed the inputs.
  s.context.request_inputs = std::move(inputs);
  s.context.reading = "as computed";
  return s;
}

// The work one solve of the key costs, measured under a budget.
std::uint64_t work_of_one_solve(std::string_view key, const RequestInputs& inputs) {
  SampleBudget b = make_sample_budget(special_model(), key, std::nullopt, 10, std::nullopt);
  // A preset cost this high keeps the solve away from the per-call limit. It also skips the
  // measuring of a first solve, which would book at least 2000 whatever was really spent.
  b.cost = 1000000;
  EXPECT_TRUE(sample_solve(b, inputs));
  return b.total_work;
}

// A budget that believes solves cost a `fraction` of what they do, so it runs out part-way through a figure.
SampleBudget misjudged_budget(std::string_view key, const RequestInputs& inputs, std::uint64_t count, std::uint64_t fraction) {
  SampleBudget b = make_sample_budget(special_model(), key, std::nullopt, count, std::nullopt);
  // The work allowance grows from this cost, so a cost set too low pays for fewer real solves than
  // count promises.
  b.cost = work_of_one_solve(key, inputs) / fraction;
  return b;
}

// An axis around value with a lower bound of 0; a test that wants no such bound resets min.
// label_output is set on the axis that names the answer to sort the grid's cells by.
SampleAxis plain_axis(std::string name, double value, std::optional<std::string> label_output = std::nullopt) {
  SampleAxis a;
  a.name = name;
  a.label = name;
  a.value = value;
  a.min = 0.0;
  a.label_output = std::move(label_output);
  return a;
}

// ---- Two-input grid ----

TEST(TwoInputGrid, VerdictOverQualityAndCost) {
  // Quality 3 lies exactly at 1.5 x cost 2, so the entered point gives "review" and the other two
  // verdicts are close by.
  const RequestInputs inputs{{"quality", std::string("3")}, {"cost", std::string("2")}};
  struct Case {
    // Includes the base solve: 25 leaves 24, one short of 5 x 5; 26 leaves exactly 25; 401 leaves
    // 400, of which the 11 x 11 grid takes 121.
    std::uint64_t budget;
    bool drawn;
    std::size_t side;
  } cases[] = {{25, false, 0}, {26, true, 5}, {401, true, 11}};
  for (const Case& c : cases) {
    Solved s = solved("decide", inputs, c.budget);  // the base solve takes one
    const std::uint64_t before = s.budget.count;
    const auto draft = draw_two_input_grid(s.budget, s.context, plain_axis("quality", 3, "verdict"), plain_axis("cost", 2));
    ASSERT_EQ(draft.has_value(), c.drawn) << c.budget;
    if (!c.drawn) {
      // A grid that cannot be paid for has to be refused before its first cell is solved.
      EXPECT_EQ(s.budget.count, before) << "no solve without a grid";
      continue;
    }
    // Each cell costs a solve; none is taken from the base answer.
    EXPECT_EQ(s.budget.count - before, c.side * c.side);
    EXPECT_EQ(count_of(draft->body, "<rect class=\"qvp-b"), c.side * c.side + 3) << "cells and three legend swatches";
    EXPECT_EQ(draft->title, "The decision over quality and cost");
    const std::string n = std::to_string(c.side);
    // The first number is the cells answered and n x n is the grid. They differ when the budget
    // runs out, as a later test shows.
    EXPECT_EQ(draft->description, "The decision for " + std::to_string(c.side * c.side) + " " + n + " x " + n +
                                      " combinations of quality and cost around your inputs (the other inputs as entered); the "
                                      "ring marks your inputs, which give review. Blank cells admit no answer.");
    // The ring over the entered values, then the legend of the three verdicts in the order met.
    EXPECT_NE(draft->body.find("<circle class=\"qvp-k\""), std::string::npos);
    for (const char* verdict : {">accept</text>", ">review</text>", ">reject</text>"})
      EXPECT_NE(draft->body.find(verdict), std::string::npos) << verdict;
    if (c.budget == 26) figures_test::expect_golden("special_grid.svg", figures_test::framed(draft->body));
  }
}

TEST(TwoInputGrid, NothingWithoutTwoCategoriesOrEnoughCells) {
  // Far from the border every cell says accept: one category.
  Solved s = solved("decide", {{"quality", std::string("300")}, {"cost", std::string("2")}});
  EXPECT_FALSE(draw_two_input_grid(s.budget, s.context, plain_axis("quality", 300, "verdict"), plain_axis("cost", 2)));
  // Five grades over the grid: more than four categories.
  s = solved("grade", {{"score", std::string("25")}, {"bonus", std::string("2")}});
  // E needs a sum below 10 and A a sum of at least 40, so the grid around 25 and 2 reaches both
  // ends of the scale.
  EXPECT_FALSE(draw_two_input_grid(s.budget, s.context, plain_axis("score", 25, "grade"), plain_axis("bonus", 2)));
  // Four of them (D to A) where the scores are higher.
  s = solved("grade", {{"score", std::string("60")}, {"bonus", std::string("2")}});
  // Four categories are still drawn, so the limit lies between four and five.
  EXPECT_TRUE(draw_two_input_grid(s.budget, s.context, plain_axis("score", 60, "grade"), plain_axis("bonus", 2)));
  // A number answers no category.
  s = solved("decide", {{"quality", std::string("3")}, {"cost", std::string("2")}});
  EXPECT_FALSE(draw_two_input_grid(s.budget, s.context, plain_axis("quality", 3, "margin"), plain_axis("cost", 2)));
}

TEST(TwoInputGrid, BudgetRunningOutLeavesBlankCells) {
  const RequestInputs inputs{{"quality", std::string("3")}, {"cost", std::string("2")}};
  // Only the context is used from here; the drawing runs on the misjudged budget below.
  Solved s = solved("decide", inputs);
  SampleBudget budget = misjudged_budget("decide", inputs, 100, 4);
  const auto draft = draw_two_input_grid(budget, s.context, plain_axis("quality", 3, "verdict"), plain_axis("cost", 2));
  ASSERT_TRUE(draft);
  // Takes off the three legend swatches, which the same pattern matches.
  const std::size_t cells = count_of(draft->body, "<rect class=\"qvp-b") - 3;
  // A range instead of one number, because the cell at which the work runs out depends on how many
  // steps a solve spends.
  EXPECT_GE(cells, 8u);
  EXPECT_LT(cells, 49u) << "a 7 x 7 grid, cut short by the work allowance";
  // The text has to name the cells answered, not the 49 planned.
  EXPECT_NE(draft->description.find("for " + std::to_string(cells) + " 7 x 7 combinations"), std::string::npos)
      << draft->description;
}

// ---- Roots in the complex plane ----

TEST(ComplexRoots, MarkersLabelsAndTheUnitCircle) {
  Solved s = solved("quadratic", {{"b", std::string("1")}, {"c", std::string("1")}});
  // No axis is given, so nothing varies and no path may appear below.
  const auto draft = draw_complex_roots(s.budget, s.context, nullptr);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The roots in the complex plane");
  EXPECT_EQ(draft->description, "Your inputs give r1 = -0.5 + 0.866i, r2 = -0.5 - 0.866i. Dashed: the unit circle.");
  EXPECT_EQ(count_of(draft->body, "<circle class=\"qvp-m\""), 2u);
  EXPECT_EQ(count_of(draft->body, "<path"), 0u);
  // Equal scale: the circle's radius is the pixel span of one unit across.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(draft->body, m, std::regex("stroke-dasharray=\"5 4\" cx=\"([0-9.]+)\" cy=\"([0-9.]+)\" r=\"([0-9.]+)\"")));
  EXPECT_EQ(m[1], "300.0");
  // Both parts span -1 to 1 with the circle, so the view is 2 x 0.58 units either side: 234 / 2.32 pixels a unit.
  EXPECT_NEAR(std::stod(m[3]), 234.0 / 2.32, 0.05);
  figures_test::expect_golden("special_roots.svg", figures_test::framed(draft->body));
}

TEST(ComplexRoots, TracesOverTheVariedInput) {
  const RequestInputs inputs{{"b", std::string("1")}, {"c", std::string("1")}};
  Solved s = solved("quadratic", inputs);
  SampleAxis c = plain_axis("c", 1);
  // Removes the bound of 0 set by plain_axis. The range expected below is the value 1 plus and
  // minus 0.75.
  c.min.reset();
  const auto draft = draw_complex_roots(s.budget, s.context, &c);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The roots in the complex plane as c varies");
  EXPECT_NE(draft->description.find(" The lines trace each root as c runs from 0.25 to 1.75 (the other inputs as entered)."),
            std::string::npos);
  // One line for each root. At c = 0.25 the discriminant 1 - 4 x 0.25 is 0, so both lines start
  // from -0.5; for larger c they part as a conjugate pair.
  EXPECT_EQ(count_of(draft->body, "<path class=\"qvp-c\""), 1u);
  EXPECT_EQ(count_of(draft->body, "<path class=\"qvp-c2\""), 1u);
  figures_test::expect_golden("special_root_traces.svg", figures_test::framed(draft->body));

  // Run out part-way: the bisection order still spreads the trace over the whole range.
  SampleBudget short_budget = misjudged_budget("quadratic", inputs, 100, 8);
  // The context is the same as for the full figure, so any difference comes from the budget alone.
  const auto partial = draw_complex_roots(short_budget, s.context, &c);
  ASSERT_TRUE(partial);
  const std::size_t solved_samples = short_budget.count;
  // Fewer than 30 shows that the budget did run out; more than 2 shows that samples between the
  // two ends were solved as well.
  EXPECT_LT(solved_samples, 30u);
  EXPECT_GT(solved_samples, 2u);
  // Captures the points of the first root's line, up to the closing quote.
  const std::regex path("<path class=\"qvp-c\" d=\"([^\"]*)\"");
  std::smatch full_match, partial_match;
  ASSERT_TRUE(std::regex_search(draft->body, full_match, path));
  ASSERT_TRUE(std::regex_search(partial->body, partial_match, path));
  // Cuts out the first and the last of the points, which are separated by spaces.
  const auto ends = [](const std::string& d) { return std::pair{d.substr(0, d.find(' ')), d.substr(d.rfind(' ') + 1)}; };
  EXPECT_EQ(ends(full_match[1]).first, ends(partial_match[1]).first);
  // The last point loses its leading command letter, so only its coordinates are compared. Equal
  // ends mean that both limits of the range were solved before the work ran out.
  EXPECT_EQ(ends(full_match[1]).second.substr(1), ends(partial_match[1]).second.substr(1));
}

TEST(ComplexRoots, OnlyObjectsWithBothPartsQualify) {
  // Built by hand and not by solved(), so the budget starts at 0 solves and can be shown to stay
  // there.
  FigureContext c;
  c.outputs = {ResultOutput{"x", "1", "", json::Value::number(2.0)}};
  SampleBudget b = make_sample_budget(special_model(), "quadratic", std::nullopt, 10, std::nullopt);
  // The output is a plain number, not an object with re and im, so there is no root to draw.
  EXPECT_FALSE(draw_complex_roots(b, c, nullptr));
  c.outputs.clear();
  // Five roots are offered and the description stops after four. For i = 0 the imaginary part is
  // -0.0, and z0 must still read 0.
  for (int i = 0; i < 5; ++i)
    c.outputs.push_back(ResultOutput{"z" + std::to_string(i), "1", "", figures_test::complex_value(i, -1.5 * i)});
  // Here im is text, even though it looks like a number, so this output does not qualify.
  c.outputs.push_back(ResultOutput{"bad", "1", "", json::Value::object({{"re", json::Value::number(1.0)}, {"im", json::Value::string("2")}})});
  const auto draft = draw_complex_roots(b, c, nullptr);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->description, "Your inputs give z0 = 0, z1 = 1 - 1.5i, z2 = 2 - 3i, z3 = 3 - 4.5i.");
  EXPECT_EQ(b.count, 0u) << "no varied input, no solve";
}

// ---- Networks ----

TEST(Network, EdgeInputsAnswersAndRings) {
  struct Case {
    RequestInputs inputs;
    std::string title;
    std::string description;
    // Circles around nodes named in the inputs. The last case names all three nodes in start, and
    // then none is ringed.
    std::size_t ringed;
  } cases[] = {
      {{{"graph", std::string("A-B 2, B-C 3")}},
       "The network of graph (3 nodes, 2 edges)",
       "The 2 edges as given (weights written on them), drawn with the nodes on a circle. Filled: nodes named by the "
       "answer (B). Under each node: its weight_sum.",
       0},
      {{{"graph", std::string("A-B, B-C, C-D")}, {"start", std::string("C")}},
       "The network of graph (4 nodes, 3 edges)",
       "The 3 edges as given, drawn with the nodes on a circle. Filled: nodes named by the answer (B). Ringed: nodes "
       "named in the inputs (C). Under each node: its weight_sum.",
       1},
      {{{"graph", std::string("0-1, 1-2")}, {"coords", std::string("0 0; 1 0; 0 1")}, {"start", std::string("0, 1, 2")}},
       "The network of graph (3 nodes, 2 edges)",
       "The 2 edges as given, drawn at the given coordinates. Filled: nodes named by the answer (1). Under each node: "
       "its weight_sum.",
       0},
  };
  for (const Case& c : cases) {
    // The filled node follows from the sums of weights. In the first case they are 2, 5 and 3 for
    // A, B and C, so B; in the third they are 1, 2 and 1, so node 1.
    Solved s = solved("route", c.inputs);
    const auto draft = draw_network(s.context);
    ASSERT_TRUE(draft) << c.title;
    EXPECT_EQ(draft->title, c.title);
    EXPECT_EQ(draft->description, c.description);
    EXPECT_EQ(count_of(draft->body, "<circle class=\"qvp-k\""), c.ringed) << c.title;
    // The one solve counted is the base solve made in solved().
    EXPECT_EQ(s.budget.count, 1u) << "the network makes no solve";
  }
  Solved s = solved("route", cases[0].inputs);
  const auto draft = draw_network(s.context);
  // The first node at the top of the ellipse, weights at the middles of the edges.
  EXPECT_NE(draft->body.find("<circle class=\"qvp-d4\" cx=\"300.0\" cy=\"56.0\" r=\"13\"/>"), std::string::npos);
  EXPECT_NE(draft->body.find(">2</text>"), std::string::npos);
  // 5.5 is the weight_sum of B: 2 + 3 and the 0.5 that the dispatcher adds to each node.
  EXPECT_NE(draft->body.find(">5.5</text>"), std::string::npos);
  figures_test::expect_golden("special_network.svg", figures_test::framed(draft->body));
}

TEST(Network, AnswerEdgesAndLimits) {
  // Sets outputs and no inputs, so the edges can only come from the answer.
  const auto context = [](std::vector<ResultOutput> outputs) {
    FigureContext c;
    c.outputs = std::move(outputs);
    return c;
  };
  using json::Value;
  const auto pair = [](Value a, Value b) { return Value::array({std::move(a), std::move(b)}); };
  // Node names may be text or numbers: the number 3 becomes a node labelled 3.
  auto draft = draw_network(context({ResultOutput{"edges", "1", "", Value::array({pair(Value::string("a"), Value::string("b")),
                                                                                     pair(Value::string("b"), Value::number(std::int64_t{3}))})}}));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The computed edges as a graph");
  EXPECT_NE(draft->body.find(">3</text>"), std::string::npos);
  // One entry that is not a pair disqualifies the whole output, even though the entry before it is
  // a proper edge.
  EXPECT_FALSE(draw_network(context({ResultOutput{"edges", "1", "", Value::array({pair(Value::string("a"), Value::string("b")),
                                                                                  Value::array({Value::string("c")})})}})));
  // 33 nodes are too many; 17 take the small radius.
  for (int n : {17, 33}) {
    json::Array edges;
    // A chain: n nodes take n - 1 edges, hence the i + 1 < n.
    for (int i = 0; i + 1 < n; ++i) edges.push_back(pair(Value::string("n" + std::to_string(i)), Value::string("n" + std::to_string(i + 1))));
    draft = draw_network(context({ResultOutput{"edge_list", "1", "", Value::array(edges)}}));
    EXPECT_EQ(draft.has_value(), n == 17);
    if (draft) {
      // The three-node network of the test above has a radius of 13.
      EXPECT_NE(draft->body.find("r=\"9\""), std::string::npos);
    }
  }
  // Commas, semicolons and spaces all separate, and the empty pieces between and after them are
  // dropped.
  EXPECT_EQ(split_pieces(" A, B;C  D ,"), (std::vector<std::string>{"A", "B", "C", "D"}));
}

// ---- Truth tables and Karnaugh maps ----

TEST(TruthTable, FormulaTableWithItsRing) {
  // The dispatcher tries the rows in order and returns the first true one, a = 1, b = 0, as
  // example. That is the assignment the ring has to mark.
  Solved s = solved("logic", {{"rule", std::string("a and not b")}});
  const auto draft = draw_truth_table(s.budget, s.context);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "Truth table of rule over a, b");
  EXPECT_EQ(draft->description,
            "Every assignment of true (1) and false (0) to a, b (4 rows), each computed with the variables of rule replaced "
            "by those values. Column rule: the formula's value in that row; 1 of 4 rows make it true. Ringed: example "
            "(a = 1, b = 0).");
  // Row 2 (a = 1, b = 0) is the one true row, and it is the ringed one.
  EXPECT_EQ(count_of(draft->body, "<rect class=\"qvp-b\""), 1u);
  EXPECT_EQ(count_of(draft->body, "<rect class=\"qvp-b4\""), 3u);
  EXPECT_NE(draft->body.find("<rect class=\"qvp-k\" x=\"150.0\" y=\"196.0\" width=\"220.0\" height=\"24.0\"/>"), std::string::npos);
  figures_test::expect_golden("special_truth_table.svg", figures_test::framed(draft->body));
}

TEST(TruthTable, TwoFormulasAndAKarnaughMap) {
  // Both rules hold where a or b is true (3 of 4), c is true (1 of 2) and d or e is true (3 of 4):
  // 3 x 1 x 3 = 9 of the 32 rows.
  Solved s = solved("logic", {{"rule", std::string("a or b")}, {"extra", std::string("c and (d or e)")}});
  auto draft = draw_truth_table(s.budget, s.context);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "Truth table of rule and extra over a, b, c, d, e");
  EXPECT_NE(draft->description.find("(32 cells, ordered as a Karnaugh map)"), std::string::npos);
  EXPECT_NE(draft->description.find("column holds (whether the rules hold): the answer for that row's values alone; 9 of 32 rows give true."),
            std::string::npos);
  // Counted by the size of a cell, whatever its class; a ring is larger and does not match.
  EXPECT_EQ(count_of(draft->body, "width=\"45.5\" height=\"45.5\""), 32u);
  figures_test::expect_golden("special_karnaugh.svg", figures_test::framed(draft->body));
  // Too small a budget for 32 rows: nothing, and no solve made.
  s = solved("logic", {{"rule", std::string("a or b")}, {"extra", std::string("c and (d or e)")}}, 33);
  // Already 1 from the base solve; a table that is refused in advance must leave it there.
  const std::uint64_t before = s.budget.count;
  EXPECT_FALSE(draw_truth_table(s.budget, s.context));
  EXPECT_EQ(s.budget.count, before);
}

TEST(TruthTable, AssignmentsRewrittenInTheirOwnStyle) {
  // The ballot mixes three ways of writing a vote. Two of the three are yes, so passes is 1.
  Solved s = solved("vote", {{"ballot", std::string("p = True; q: f, r=1")}});
  const auto draft = draw_truth_table(s.budget, s.context);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "Truth table: passes for every value of p, q, r");
  EXPECT_EQ(draft->description,
            "Whether most votes are yes for each of the 8 assignments of 0 and 1 to p, q, r, each computed with that "
            "assignment as ballot and your other inputs as entered; 4 of 8 give a nonzero value. Ringed row: your ballot "
            "(p = True; q: f, r=1) gives passes = 1.");
  // A majority of three votes needs two or three yes: 3 + 1 = 4 of the 8 assignments.
  EXPECT_EQ(count_of(draft->body, "<rect class=\"qvp-b\""), 4u);
  EXPECT_EQ(count_of(draft->body, "<rect class=\"qvp-b4\""), 4u);
}

TEST(TruthTable, CellHelpers) {
  EXPECT_EQ(bit_text(3, 3), "011");
  // 4 is 100 in three bits, and the first variable takes the highest one, the same order as in
  // row_values.
  EXPECT_EQ(assignment_bits(3, 4), (std::vector<std::uint8_t>{1, 0, 0}));
  const auto formula = parse_logic_formula("a and not b");
  ASSERT_TRUE(formula);
  // The names are replaced at the positions the parser found, so the letter a inside the word
  // "and" is left alone.
  EXPECT_EQ(substitute_variables("a and not b", formula->occurrences, {"a", "b"}, {1, 0}, "true", "false"),
            "true and not false");
  // A name that is not in the list reads as 0.
  EXPECT_EQ(variable_bit({"a", "b"}, {1, 1}, "c"), 0);
  EXPECT_EQ(assignment_texts({"a", "b", "c"}, {1, 0, 1}), (std::vector<std::string>{"a = 1", "b = 0", "c = 1"}));
  // A table of four variables and one column: rows of 300/17, the font size written in full.
  std::string body;
  // 300 / 17 is about 17.647, and 0.72 of that is the font size checked below.
  draw_table_cells(body, {"a", "b", "c", "d"}, {ValueColumn{"answer column", std::vector<std::optional<double>>(16, 0.0)}}, std::nullopt, "");
  EXPECT_NE(body.find("font-size=\"12.705882352941178\""), std::string::npos);
  EXPECT_NE(body.find(">answer...</text>"), std::string::npos);
  // Map of five variables: the cell in row 1, column 2 shows assignment 11; the column codes run in Gray order.
  std::vector<std::optional<double>> values(32);
  // 11 is 01011 in five bits: a, b = 01 choose row 1, and c, d, e = 011 choose column 2, because
  // the Gray order runs 000, 001, 011.
  values[11] = 7.0;
  // The draw functions append to body, so the table drawn before has to be cleared first.
  body.clear();
  draw_karnaugh_cells(body, {"a", "b", "c", "d", "e"}, values, 11, "");
  EXPECT_NE(body.find("<rect class=\"qvp-b\" x=\"215.0\" y=\"121.5\""), std::string::npos);
  // The ring stands 2 outside the cell on each side: 215 - 2 = 213, and 45.5 + 4 = 49.5.
  EXPECT_NE(body.find("<rect class=\"qvp-k\" x=\"213.0\" y=\"119.5\" width=\"49.5\" height=\"49.5\"/>"), std::string::npos);
  EXPECT_NE(body.find(">000</text><text class=\"qvp-lt\" x=\"191.2\" y=\"68\" text-anchor=\"middle\">001</text>"), std::string::npos);
}

// ---- Genotypes ----

TEST(GeneFigures, BarsAndMapOfTwoParents) {
  // The spaces around aabb must not count as letters; the description below shows the trimmed
  // value.
  Solved s = solved("cross", {{"mother", std::string("AaBb")}, {"father", std::string(" aabb ")}});
  const auto drafts = draw_gene_figures(s.budget, s.context);
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(drafts[0].title, "Chance of a fully recessive offspring for each genotype of each gene of father");
  // Changing one of father's genes from aa to Aa halves the chance from 0.25 to 0.125, and AA
  // brings it down to 0.
  EXPECT_EQ(drafts[0].description,
            "Each bar: chance of a fully recessive offspring with one gene of father changed to the genotype under it, "
            "every other gene and input as you entered them. Highlighted: your father = aabb, which gives p_recessive = 0.25.");
  EXPECT_EQ(count_of(drafts[0].body, "<rect class=\"qvp-b\""), 2u) << "the entered genotype of each gene";
  EXPECT_EQ(drafts[1].title, "Chance of a fully recessive offspring for every genotype of the first gene of mother and father");
  EXPECT_NE(drafts[1].body.find(">AA</text>"), std::string::npos);
  EXPECT_NE(drafts[1].body.find(">Aa</text>"), std::string::npos);
  figures_test::expect_golden("special_gene_bars.svg", figures_test::framed(drafts[0].body));
  figures_test::expect_golden("special_gene_map.svg", figures_test::framed(drafts[1].body));
  // Too few samples for either figure: 4 for the bars, 8 for the map.
  Solved poor = solved("cross", {{"mother", std::string("AaBb")}, {"father", std::string("aabb")}}, 4);
  EXPECT_TRUE(draw_gene_figures(poor.budget, poor.context).empty());
  // Different genes: nothing.
  Solved other = solved("cross", {{"mother", std::string("AaBb")}, {"father", std::string("AaCc")}});
  EXPECT_TRUE(draw_gene_figures(other.budget, other.context).empty());
}

TEST(GeneFigures, GenotypeTexts) {
  struct Case {
    std::string text;
    // Empty where the text is no genotype: an odd length, two different letters in a pair, a
    // digit, or nine genes.
    std::optional<std::string> letters;
  } cases[] = {{"AaBb", "ab"}, {"AABBcc", "abc"}, {"aA", "a"}, {"AaB", std::nullopt}, {"A", std::nullopt},
               {"AaBbCcDdEeFfGgHhIi", std::nullopt}, {"Ab", std::nullopt}, {"A1", std::nullopt}};
  for (const Case& c : cases) {
    const auto genes = read_genotype(c.text);
    // The letters come out in lower case and in the order of the genes, however each pair was
    // written.
    EXPECT_EQ(genes ? std::optional(gene_letters(*genes)) : std::nullopt, c.letters) << c.text;
  }
  EXPECT_EQ(gene_genotypes('A', 'a'), (std::array<std::string, 3>{"AA", "Aa", "aa"}));
  // The mixed genotype keeps the order in which the pair was written, aA here; a pair of equal
  // letters gets the capital first, as in Bb below.
  EXPECT_EQ(gene_genotypes('a', 'A'), (std::array<std::string, 3>{"AA", "aA", "aa"}));
  EXPECT_EQ(gene_genotypes('b', 'b'), (std::array<std::string, 3>{"BB", "Bb", "bb"}));
  // The index counts genes, not letters: 1 is the pair Bb.
  EXPECT_EQ(replace_gene(*read_genotype("AaBbCc"), 1, "BB"), "AaBBCc");
  EXPECT_EQ(replace_gene(*read_genotype("AaBbCc"), 0, "aa"), "aaBbCc");
}

// ---- Letter shifts and prefixes ----

TEST(WordFigures, LetterShiftsOfACipher) {
  // The key c moves each letter by 2. The comma and the space stay as they are and get no bar,
  // which leaves 10 letters.
  Solved s = solved("cipher", {{"plain", std::string("Hello, world")}, {"key", std::string("c")}});
  // Takes no budget, because it only compares plain with the coded text of the base answer.
  const auto draft = draw_letter_shifts(s.context);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "How far each letter of plain moves");
  EXPECT_EQ(draft->description,
            "For each letter of plain and the same position of coded: how many places along the alphabet (A to Z, "
            "wrapping round) it moved.");
  EXPECT_EQ(count_of(draft->body, "<rect class=\"qvp-b\""), 10u);
  EXPECT_EQ(count_of(draft->body, "text-anchor=\"middle\">2</text>"), 10u);
  // Each label pairs the letter entered with the letter it became, here H and J.
  EXPECT_NE(draft->body.find(">HJ</text>"), std::string::npos);
  figures_test::expect_golden("special_letter_shifts.svg", figures_test::framed(draft->body));
}

TEST(WordFigures, GrowingPrefixesAndTheirGrid) {
  Solved s = solved("vowels", {{"word", std::string("statistics")}});
  // One text gives a curve over its prefixes; two texts, as in the second half of this test, give
  // a grid.
  auto draft = draw_prefix_figures(s.budget, s.context);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "Share of vowels for growing prefixes of word");
  EXPECT_EQ(draft->description,
            "share of vowels for the first 1, 2, ... letters of word; the last point is your full input (share = 0.3).");
  EXPECT_EQ(s.budget.count, 10u) << "nine prefixes solved, the full word from the base answer";
  figures_test::expect_golden("special_prefix_plot.svg", figures_test::framed(draft->body));

  s = solved("overlap", {{"first", std::string("prior")}, {"second", std::string("posterior")}});
  draft = draw_prefix_figures(s.budget, s.context);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "Share of letters in common for the prefixes of first and second");
  EXPECT_NE(draft->body.find(">prior</text>"), std::string::npos);
  EXPECT_EQ(count_of(draft->body, "<rect class=\"qvp-h"), 45u) << "5 x 9 prefixes, all answered";
  figures_test::expect_golden("special_prefix_grid.svg", figures_test::framed(draft->body));
}

TEST(WordFigures, SelectionsOfTexts) {
  // Positions run from 1 to the length. When more are wanted than there are, each is given once.
  EXPECT_EQ(spread_positions(5, 10), (std::vector<std::size_t>{1, 2, 3, 4, 5}));
  // With one or none wanted, just the full length is left.
  EXPECT_EQ(spread_positions(5, 1), (std::vector<std::size_t>{5}));
  EXPECT_EQ(spread_positions(5, 0), (std::vector<std::size_t>{5}));
  EXPECT_EQ(spread_positions(3, 2), (std::vector<std::size_t>{1, 3}));
  // Both ends are kept, and the middle between them, 5.5, comes out as 5.
  EXPECT_EQ(spread_positions(10, 3), (std::vector<std::size_t>{1, 5, 10}));
  // Four letters are still shown whole; the prefix of eight is cut to its last four letters behind
  // two dots.
  EXPECT_EQ(prefix_labels({1, 4, 8}, code_points("bayesian")), (std::vector<std::string>{"b", "baye", "..sian"}));
  // Refused are a text of two letters, one of 401 letters and one with a digit. Taken are words
  // with a space between them and a letter outside ASCII.
  struct Case {
    std::string text;
    bool taken;
  } cases[] = {{"ab", false}, {std::string(401, 'a'), false}, {"Hello world", true}, {"abc1", false}, {"café", true}};
  for (const Case& c : cases) {
    FigureContext context;
    context.inputs = figure_input_infos(special_model(), "vowels");
    context.request_inputs = {{"word", c.text}};
    EXPECT_EQ(letter_text_inputs(context, 2).size(), c.taken ? 1u : 0u) << c.text;
  }
}

// ---- Through the builder ----

TEST(SpecialKinds, TheBuilderFramesEachKind) {
  struct Case {
    std::string key;
    RequestInputs inputs;
    // Only the beginning of the title, so the quadratic case leaves open which input the builder
    // varies.
    std::string title;
  } cases[] = {
      {"decide", {{"quality", std::string("3")}, {"cost", std::string("2")}}, "The decision over quality and cost"},
      {"quadratic", {{"b", std::string("1")}, {"c", std::string("1")}}, "The roots in the complex plane as "},
      {"route", {{"graph", std::string("A-B 2, B-C 3, C-A 1")}}, "The network of graph (3 nodes, 3 edges)"},
      {"logic", {{"rule", std::string("a and not b")}}, "Truth table of rule over a, b"},
      {"vote", {{"ballot", std::string("a=1, b=0")}}, "Truth table: passes for every value of a, b"},
      {"cross", {{"mother", std::string("AaBb")}, {"father", std::string("aabb")}}, "Chance of a fully recessive offspring for each genotype"},
      {"cipher", {{"plain", std::string("hello")}, {"key", std::string("c")}}, "How far each letter of plain moves"},
      {"vowels", {{"word", std::string("statistics")}}, "Share of vowels for growing prefixes of word"},
      {"overlap", {{"first", std::string("prior")}, {"second", std::string("posterior")}}, "Share of letters in common for the prefixes"},
  };
  for (const Case& c : cases) {
    // Takes the whole path with the model's own dispatcher: the base solve, context and axes come
    // from the builder and are not prepared by hand as in the tests above.
    const auto figures = draw_figures(special_model(), c.key, c.inputs, std::nullopt, 400, std::nullopt, std::nullopt);
    std::vector<std::string> titles;
    for (const Figure& f : figures) titles.push_back(f.title);
    // Other figures may be drawn beside the expected one, and their order is not checked.
    EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [&](const std::string& t) { return t.starts_with(c.title); }))
        << c.key << ": " << ::testing::PrintToString(titles);
  }
}

}  // namespace
}  // namespace qv
