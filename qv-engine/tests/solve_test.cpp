/*
 * Tests solve() on capabilities backed by a dispatcher or by output formulas, from reading the
 * inputs to judging the result. The fixture model is loaded with test_dispatcher in its slot, and
 * that function lets the request choose its outcome and residual, so a table row can reach the
 * branches that follow the input checks. Refusals are compared as outcome and message; the later
 * tests look at converted values, echoes and outputs. The work limit applies only to
 * solve_interactive and has to be gone again when it returns.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "qv/py_error.hpp"
#include "qv/solve.hpp"
#include "fixture_support.hpp"

namespace qv {
namespace {

// A stand-in for a domain model's dispatcher: echo_sum adds a and b, reports the bound arguments and lets the
// request pick the outcome and the residual.
void test_dispatcher(ProcedureOutcome& outcome, std::string_view key, const ArgMap& args) {
  // Solves whatever x is, so the refusals expected for this key can come only from the conditions
  // checked before the call.
  if (key == "checked") {
    outcome = ProcedureSolved{{{"y", json::Value::number(1.0)}}, 0.0};
    return;
  }
  if (key == "spins") {
    // Ticks until the work limit stops it, as a long computation does; without a limit it gives up itself.
    for (std::uint64_t i = 0; i < 2 * kInteractiveWorkLimit; ++i)
      if (!tick_work_budget()) return;
    // Reached only if no tick was ever refused. The answer would then be SOLVED, so a missing
    // limit shows up as a failed test and not as an endless loop.
    outcome = ProcedureSolved{{{"y", json::Value::number(1.0)}}, 0.0};
    return;
  }
  // Any other key returns with the outcome untouched.
  if (key != "echo_sum") return;
  // 'invalid' and 'none' end the call here; any other text falls through to the normal sum.
  // std::get throws if the argument was not bound as a string.
  if (auto it = args.find("outcome"); it != args.end()) {
    const std::string& which = std::get<std::string>(it->second);
    if (which == "invalid") outcome = ProcedureInvalid{"b must be positive"};
    if (which == "none") outcome = std::monostate{};
    if (which == "invalid" || which == "none") return;
  }
  // a and b are required, so solve() has already answered NEEDS_INPUT if one is absent and at()
  // finds both. Integer inputs arrive here as double too.
  const double a = std::get<double>(args.at("a"));
  const double b = std::get<double>(args.at("b"));
  double residual = 0.0;
  if (auto it = args.find("residual"); it != args.end()) residual = std::get<double>(it->second);
  // The first output, total, becomes the main value of the answer; parts shows that an output may
  // also be an array.
  outcome = ProcedureSolved{{{"total", json::Value::number(a + b)},
                             {"parts", json::Value::array({json::Value::number(a), json::Value::number(b)})}},
                            residual};
}

// Passing false leaves the dispatcher slot null while the rest of the model stays the same.
ModelPack load_test_model(bool with_dispatcher = true) {
  return test_fixtures::load_fixture_model("solve_model.json", with_dispatcher ? test_dispatcher : nullptr);
}

InputValue text(const char* t) { return std::string(t); }

struct Case {
  const char* key;
  RequestInputs inputs;
  const char* outcome;
  std::string message;
};

// Runs each row without a target and compares only outcome and message. The model is passed in, so
// it is loaded once for the whole table.
void run(const ModelPack& model, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string trace = c.key;
    for (const auto& [n, v] : c.inputs) trace += " " + n + "=" + input_literal(v);
    SCOPED_TRACE(trace);
    Answer a = solve(model, c.key, c.inputs, std::nullopt);
    EXPECT_EQ(a.outcome, c.outcome);
    EXPECT_EQ(a.message, c.message);
  }
}

// The rows show the order of the checks. An unreadable or out-of-range value is reported even when
// b is also missing, so reading comes before the search for missing inputs; conditions, the
// dispatcher and the residual follow only once the request is complete.
TEST(Solve, RefusesWithTheMessageOfEachCheck) {
  const ModelPack model = load_test_model();
  // Kept as a whole because the next row reuses it: substr(2) drops the opening quote and the A,
  // and the row puts in front a name of 100 letters cut to 60 plus an ellipsis.
  const std::string takes =
      "'A' is not an input of echo_sum. It takes: a (first addend), b (second addend), len (a length), temp (a "
      "temperature), dtemp (a temperature change), count (a count), label (a label), mode (a mode), xs (values), "
      "residual (the residual to report), outcome (which outcome).";
  const char* internal = kInternalErrorMessage;
  // Commas are accepted only as digit grouping: '1,5' is not a number, but '-1,000,001' is read
  // and then fails the range. The residual limit includes its end, so 1e-9 is solved and
  // 1.0000000001e-9 is not. For the decayed rows, exp(-720) is about 10^-312.7 and thus subnormal,
  // reported as 1e-313, while exp(-700) is about 10^-304 and still a normal number.
  run(model, {
      {"nope", {}, "INVALID_INPUT", "unknown capability 'nope'"},
      {"Echo_sum", {}, "INVALID_INPUT", "unknown capability 'Echo_sum'"},
      {"echo_sum", {{"A", std::int64_t{1}}}, "INVALID_INPUT", takes},
      {"echo_sum", {{std::string(100, 'A'), std::int64_t{1}}}, "INVALID_INPUT",
       "'" + std::string(60, 'A') + "\u2026" + takes.substr(2)},
      {"echo_sum", {{"a", text("1,5")}}, "INVALID_INPUT", "a='1,5' is not a number."},
      {"echo_sum", {{"b", text("2e6")}}, "INVALID_INPUT", "b: must be at most 1000000, got 2e+06."},
      {"echo_sum", {{"b", text("-1,000,001")}}, "INVALID_INPUT", "b: must be at least -1000000, got -1e+06."},
      {"formula", {{"v", text("1 2")}}, "INVALID_INPUT", "v: a vector input is not supported by this build."},
      {"echo_sum", {{"xs", text("5")}}, "INVALID_INPUT", "xs: needs at least 2 entries, got 1."},
      {"echo_sum", {{"xs", std::int64_t{5}}}, "INVALID_INPUT", "xs: expected a vector, got 5."},
      {"echo_sum", {{"mode", text("medium")}}, "INVALID_INPUT", "mode: one of Fast, Slow; got 'medium'."},
      {"echo_sum", {{"len", text("3 kg")}}, "INVALID_INPUT", "len is a length: its unit must be like m, not 'kg'."},
      {"echo_sum", {{"len", text("3 furlongs")}}, "INVALID_INPUT",
       "cannot read len='3 furlongs': give a number and a unit of length (e.g. '3 m')."},
      {"echo_sum", {{"dtemp", text("abc")}}, "INVALID_INPUT",
       "cannot read dtemp='abc': give a number and a unit of temperature change (e.g. '3 K')."},
      {"echo_sum", {{"a", text("3 kg")}}, "INVALID_INPUT", "a='3 kg' is not a number."},
      {"echo_sum", {{"a", text("inf")}}, "INVALID_INPUT", "a='inf' is not a number."},
      {"echo_sum", {{"a", text("nan/1")}}, "INVALID_INPUT", "a='nan/1' is not a number."},
      {"echo_sum", {{"a", text("inf/2")}}, "INVALID_INPUT", "a='inf/2' is not a number."},
      {"echo_sum", {{"a", text("1e400")}}, "INVALID_INPUT", "a='1e400' is not a number."},
      {"echo_sum", {{"a", text("1/0")}}, "INVALID_INPUT", "a='1/0' is not a number."},
      {"echo_sum", {{"a", text("1/-0")}}, "INVALID_INPUT", "a='1/-0' is not a number."},
      {"echo_sum", {{"a", text("")}}, "INVALID_INPUT", "a='' is not a number."},
      {"echo_sum", {{"a", *json::parse("null")}}, "INVALID_INPUT", "a=None is not a number."},
      {"echo_sum", {{"a", std::int64_t{1}}}, "NEEDS_INPUT",
       "echo_sum needs b (second addend). Example: solve('echo_sum', a=1, b=2)."},
      {"checked", {}, "NEEDS_INPUT", "checked needs x (the x). Example: solve('checked', x=1)."},
      {"echo_sum", {}, "NEEDS_INPUT",
       "echo_sum needs a, b (first addend; second addend). Example: solve('echo_sum', a=1, b=2)."},
      {"echo_sum", {{"a", std::int64_t{1}}, {"b", std::int64_t{1}}, {"count", text("2.5")}}, "INVALID_INPUT",
       "Echo sum: count must be a whole number."},
      {"echo_sum", {{"a", std::int64_t{1}}, {"b", std::int64_t{1}}, {"count", text("inf")}}, "INVALID_INPUT",
       "count='inf' is not a number."},
      {"checked", {{"x", std::int64_t{-1}}}, "INVALID_INPUT",
       "Checked: the condition x > 0 does not hold for these inputs."},
      {"checked", {{"x", std::int64_t{5}}}, "INVALID_INPUT",
       "Checked: the condition x != 5 does not hold for these inputs."},
      {"checked", {{"x", std::int64_t{7}}}, "INVALID_INPUT",
       "Checked: the condition x == 7 does not hold for these inputs."},
      {"echo_sum", {{"a", std::int64_t{1}}, {"b", std::int64_t{1}}, {"outcome", text("invalid")}}, "INVALID_INPUT",
       "Echo sum: b must be positive."},
      {"echo_sum", {{"a", std::int64_t{1}}, {"b", std::int64_t{1}}, {"outcome", text("none")}}, "INTERNAL_ERROR",
       internal},
      {"echo_sum", {{"a", std::int64_t{1}}, {"b", std::int64_t{1}}, {"residual", text("1e-9")}}, "SOLVED", ""},
      {"echo_sum", {{"a", std::int64_t{1}}, {"b", std::int64_t{1}}, {"residual", text("1.0000000001e-9")}},
       "INTERNAL_ERROR", kCheckFailedMessage},
      {"no_formula", {}, "INTERNAL_ERROR", internal},
      {"formula", {{"x", std::int64_t{-4}}}, "INVALID_INPUT", "Formula: r has no real value for these inputs."},
      // A result that underflows to 0, or to a subnormal number, is a value too small to represent; a true
      // zero (the root of 0) is a result.
      {"decayed", {{"x", std::int64_t{1000}}}, "INVALID_INPUT",
       "Decayed: with these inputs, r comes out at about 1e-435, smaller than the smallest number this program "
       "can represent (about 1e-308): it is effectively zero."},
      {"decayed", {{"x", std::int64_t{720}}}, "INVALID_INPUT",
       "Decayed: with these inputs, r comes out at about 1e-313, smaller than the smallest number this program "
       "can represent (about 1e-308): it is effectively zero."},
      {"decayed", {{"x", std::int64_t{700}}}, "SOLVED", ""},
      {"formula", {{"x", std::int64_t{0}}}, "SOLVED", ""},
  });
}

// Each row is read back from the si list of a solved answer, so it checks the converted value that
// the solver works with, not only that the text was accepted.
TEST(Solve, ReadsPlainNumbersAndUnits) {
  const ModelPack model = load_test_model();
  struct NumberCase {
    const char* symbol;
    InputValue value;
    double want;
  };
  // A space or comma may group digits, a slash makes a fraction, and true counts as 1. A length
  // without a unit is taken in metres. The absolute temperature gets the offset: 25 + 273.15 =
  // 298.15 K.
  const NumberCase cases[] = {
      {"a", text("1 000"), 1000.0},   {"a", text("1/4"), 0.25},   {"a", text("3e2"), 300.0},
      {"a", text("1,000"), 1000.0},   {"a", text("-12,345.5"), -12345.5},
      {"a", text("2.5E-3"), 0.0025},  {"a", *json::parse("true"), 1.0},
      {"len", text("3 km"), 3000.0},  {"len", text("2"), 2.0},     {"len", std::int64_t{4}, 4.0},
      {"temp", text("25 \u00B0C"), 298.15},
      {"dtemp", text("5 degC"), 5.0},  // a difference takes no offset
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + "=" + input_literal(c.value));
    // Both required addends are filled with 0 so that any symbol can be tested. When the row is
    // about a itself, the entry appended next repeats the name, and the later value wins.
    RequestInputs inputs{{"a", std::int64_t{0}}, {"b", std::int64_t{0}}};
    inputs.emplace_back(c.symbol, c.value);
    Answer a = solve(model, "echo_sum", inputs, std::nullopt);
    ASSERT_EQ(a.outcome, "SOLVED") << a.message;
    // NaN equals nothing, so a symbol missing from the si list fails the comparison instead of
    // passing with a leftover value.
    double got = NAN;
    for (const SiEntry& e : a.si)
      if (e.name == c.symbol) got = e.value;
    EXPECT_DOUBLE_EQ(got, c.want);
  }
}

TEST(Solve, SolvedAnswerCarriesEchoOutputsAndTexts) {
  const ModelPack model = load_test_model();
  // b is given twice on purpose, as text and as a number, and the inputs are not in the order of
  // the model.
  Answer a = solve(model, "echo_sum",
                   {{"b", text("2")}, {"a", std::int64_t{1}}, {"label", text("L")}, {"b", std::int64_t{5}}},
                   std::string("parts"));
  ASSERT_EQ(a.outcome, "SOLVED") << a.message;
  // 1 + 5: the second b counts. Had the first been kept, the sum would be 3.
  EXPECT_EQ(a.value, 6.0);
  EXPECT_EQ(a.unit, "m");
  EXPECT_EQ(a.solved_for, "total");  // a target changes nothing for a procedure
  EXPECT_EQ(a.target, "total");
  // A repeated name keeps its first place with the later value.
  ASSERT_EQ(a.si.size(), 2u);
  // b stands before a because the echo follows the request. The label is text without an SI value,
  // so it is not among these two entries.
  EXPECT_EQ(a.si[0].name, "b");
  EXPECT_EQ(a.si[0].value, 5.0);
  EXPECT_EQ(a.si[1].name, "a");
  ASSERT_EQ(a.values.size(), 2u);
  EXPECT_EQ(a.values[1].unit, "");
  EXPECT_EQ(a.phrase, "the sum");
  // The label does appear in the readable list of inputs, in the last place, as it was in the
  // request.
  EXPECT_EQ(a.input_items.back().text, "L");
}

// An interactive solve stops at its work limit with an answer that says so, and leaves no limit behind.
TEST(Solve, InteractiveSolveStopsAtItsWorkLimit) {
  const ModelPack model = load_test_model();
  // The dispatcher returns without setting an outcome when a tick is refused. The answer must then
  // name the work limit and not the internal error expected for the outcome 'none'.
  const Answer stopped = solve_interactive(model, "spins", {}, std::nullopt);
  EXPECT_EQ(stopped.outcome, "INVALID_INPUT");
  EXPECT_EQ(stopped.message, "This computation needs more work than one answer may take (100 million steps); try "
                             "smaller inputs.");
  // The hit flag must already have been taken by the solve; if it stayed set, a later request
  // could be blamed for this one.
  EXPECT_FALSE(take_work_limit_hit());
  // With no limit in force a tick succeeds again, so work outside an interactive solve is not cut
  // short.
  EXPECT_TRUE(tick_work_budget().has_value());
  // A second interactive request must start with a fresh allowance, not with what the stopped one
  // left.
  const Answer quick = solve_interactive(model, "echo_sum", {{"a", std::int64_t{1}}, {"b", std::int64_t{2}}}, {});
  EXPECT_EQ(quick.outcome, "SOLVED");
}

// The null slot matters only when a procedure has to be run: a request without b still gets the
// usual NEEDS_INPUT, and only the complete one ends in the internal error.
TEST(Solve, EmptyDispatcherSlotIsAnInternalErrorAfterInputChecks) {
  const ModelPack model = load_test_model(false);
  EXPECT_EQ(solve(model, "echo_sum", {{"a", std::int64_t{1}}}, std::nullopt).outcome, "NEEDS_INPUT");
  Answer a = solve(model, "echo_sum", {{"a", std::int64_t{1}}, {"b", std::int64_t{2}}}, std::nullopt);
  EXPECT_EQ(a.outcome, "INTERNAL_ERROR");
  EXPECT_EQ(a.message, kInternalErrorMessage);
}

// These outputs come from expressions in the model, not from test_dispatcher, which does nothing
// for the key 'formula'.
TEST(Solve, FormulaOutputsAndEquations) {
  const ModelPack model = load_test_model();
  Answer a = solve(model, "formula", {{"x", std::int64_t{4}}}, std::nullopt);
  ASSERT_EQ(a.outcome, "SOLVED") << a.message;
  // The first output is the square root of x, so 4 gives exactly 2. The same formula refuses x =
  // -4 in the table of refusals.
  EXPECT_EQ(a.value, 2.0);
  ASSERT_EQ(a.values.size(), 2u);
  EXPECT_EQ(a.values[1].unit, "m");
}

}  // namespace
}  // namespace qv
