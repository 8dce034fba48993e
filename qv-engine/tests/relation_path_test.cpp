/*
 * Sends formula requests through solve() from end to end and compares the returned Answer field by
 * field. Each request is a relation key, named inputs and an optional target, and all of them run
 * against formula_model(), so the expected names, units, signs and defaults are those of that
 * fixture. The tables separate requests refused before anything is computed, requests that give a
 * value, and requests whose result is rejected with a diagnostic. Messages are compared as whole
 * strings, so a change of wording in the solver has to be made here as well.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "qv/result_checks.hpp"
#include "qv/solve.hpp"
#include "fixture_support.hpp"

namespace qv {
namespace {

using test_fixtures::formula_model;

// Makes the input a std::string, the form that carries units, padding or words, in contrast to the
// numeric inputs built from std::int64_t or double.
InputValue text(const char* t) { return std::string(t); }

// Builds the SCOPED_TRACE label, so that a failure inside a table loop names its row: the key,
// then the inputs in request order, then the target if there is one.
std::string trace_of(std::string_view key, const RequestInputs& inputs, const std::optional<std::string>& target) {
  std::string trace(key);
  for (const auto& [n, v] : inputs) trace += " " + n + "=" + input_literal(v);
  if (target) trace += " target=" + *target;
  return trace;
}

// Shared by the refusal of an unknown input and the refusal of an unknown target, which must list
// the quantities in the same order and wording.
constexpr const char* kEnergyTakes =
    "E (energy, J), m (mass, kg), v (speed, m/s)";

// Every row must end before a formula gives a value. INVALID_INPUT marks something wrong in the
// request itself; NEEDS_INPUT marks a request that is right so far but leaves too many quantities
// unknown.
TEST(RelationPath, RefusalsAndMissingQuantities) {
  struct Case {
    const char* key;
    RequestInputs inputs;
    std::optional<std::string> target;
    const char* outcome;
    std::string message;
  };
  // Quantities are found by description as well as by symbol, whatever the case: 'Mass' and 'mass'
  // both reach m, while 'mass_kg' matches nothing. The unit refusal repeats the name as the caller
  // typed it, but the clash between input and target is reported under the symbol m.
  const Case cases[] = {
      {"kinetic_energy", {{"mass_kg", std::int64_t{2}}}, {}, "INVALID_INPUT",
       std::string("'mass_kg' is not an input of kinetic_energy. It takes: ") + kEnergyTakes + "."},
      {"kinetic_energy", {{"Mass", text("3 m")}}, {}, "INVALID_INPUT",
       "Mass is a mass: its unit must be like kg, not 'm'."},
      {"kinetic_energy", {{"m", text("heavy")}}, {}, "INVALID_INPUT",
       "cannot read m='heavy': give a number and a unit of mass (e.g. '3 kg')."},
      {"kinetic_energy", {{"m", text("3 parsecs")}}, {}, "INVALID_INPUT",
       "cannot read m='3 parsecs': give a number and a unit of mass (e.g. '3 kg')."},
      {"kinetic_energy", {{"m", std::int64_t{2}}}, std::string("momentum"), "INVALID_INPUT",
       std::string("target 'momentum' is not a quantity of kinetic_energy. It has: ") + kEnergyTakes + "."},
      {"kinetic_energy", {{"m", std::int64_t{2}}}, std::string("mass"), "INVALID_INPUT",
       "m is given as an input and asked for as the target."},
      {"kinetic_energy", {{"m", std::int64_t{2}}, {"v", std::int64_t{3}}, {"E", std::int64_t{9}}}, {},
       "INVALID_INPUT", "every quantity of kinetic_energy is given; leave out the one to compute (or pass target=)."},
      // Two unknowns: the left-hand side is the target and the other one is missing.
      {"kinetic_energy", {{"m", std::int64_t{2}}}, {}, "NEEDS_INPUT",
       "kinetic_energy needs v (speed, m/s). Example: solve('kinetic_energy', m='... kg', v='... m/s')."},
      // Neither unknown is the left-hand side: both are missing, and the example leaves out the lhs.
      {"kinetic_energy", {{"E", std::int64_t{8}}}, {}, "NEEDS_INPUT",
       "kinetic_energy needs m (mass, kg), v (speed, m/s). Example: solve('kinetic_energy', m='... kg', v='... "
       "m/s')."},
      {"kinetic_energy", {{"E", std::int64_t{8}}}, std::string("v"), "NEEDS_INPUT",
       "kinetic_energy needs m (mass, kg). Example: solve('kinetic_energy', E='... J', m='... kg')."},
      // Defaults fill rho and g, so depth alone decides the pressure; but nothing decides p and d together.
      {"hydrostatic_pressure", {}, {}, "NEEDS_INPUT",
       "hydrostatic_pressure needs d (depth, m). Example: solve('hydrostatic_pressure', rho='... kg/m^3', g='... "
       "m/s^2', d='... m')."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace_of(c.key, c.inputs, c.target));
    Answer a = solve(formula_model(), c.key, c.inputs, c.target);
    EXPECT_EQ(a.outcome, c.outcome);
    EXPECT_EQ(a.message, c.message);
    // A refused request must not leave a number that a caller could show beside the message.
    EXPECT_FALSE(a.value.has_value());
  }
}

// Expected values are in the coherent unit of the quantity, whatever units came in: 98.0665 kPa is
// read as 98066.5 Pa, and 98066.5 / (1000 * 9.80665) gives a depth of 10 m.
TEST(RelationPath, SolvesForEachQuantityInCoherentUnits) {
  struct Case {
    const char* key;
    RequestInputs inputs;
    std::optional<std::string> target;
    // With no target, this is the one quantity that has neither an input nor a default: given p
    // and rho, g is filled by its default and d remains.
    const char* solved_for;
    double value;
    const char* unit;
  };
  // With E = m*v^2/2 the first row is 3 * 16 / 2 = 24 J. Backwards, 1 kJ at v = 10 needs m = 2 *
  // 1000 / 100 = 20 kg, where the text '10' has no unit and is taken as m/s. A side of 3 cm is
  // squared as 0.03 m, giving 9e-4 m^2.
  const Case cases[] = {
      {"kinetic_energy", {{"m", std::int64_t{3}}, {"v", std::int64_t{4}}}, {}, "E", 24.0, "J"},
      // 2000 g is 2 kg and 36 km/h is 10 m/s.
      {"kinetic_energy", {{"mass", text("2000 g")}, {"speed", text("36 km/h")}}, {}, "E", 100.0, "J"},
      {"kinetic_energy", {{"E", text("1 kJ")}, {"v", text("10")}}, {}, "m", 20.0, "kg"},
      // Of the two roots only the non-negative speed is admissible.
      {"kinetic_energy", {{"E", std::int64_t{100}}, {"m", std::int64_t{2}}}, {}, "v", 10.0, "m/s"},
      {"kinetic_energy", {{"E", std::int64_t{100}}, {"m", std::int64_t{2}}}, std::string("speed"), "v", 10.0, "m/s"},
      {"hydrostatic_pressure", {{"depth", text("10 m")}}, {}, "p", 98066.5, "Pa"},
      {"hydrostatic_pressure", {{"p", text("98.0665 kPa")}, {"rho", std::int64_t{1000}}}, {}, "d", 10.0, "m"},
      {"square_side", {{"s", text("3 cm")}}, {}, "A", 9e-4, "m^2"},
      {"decay", {{"N0", std::int64_t{8}}, {"k", text("0.5 1/s")}, {"t", text("2 s")}}, {}, "N", 8 * std::exp(-1.0), "1"},
      {"speed_change", {{"start speed", std::int64_t{1}}, {"acc", std::int64_t{2}}, {"t", std::int64_t{3}}},
       std::string("top speed"), "u", 7.0, "m/s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace_of(c.key, c.inputs, c.target));
    Answer a = solve(formula_model(), c.key, c.inputs, c.target);
    // Checked ahead of the special case below, because even an answer whose value is withheld must
    // say what was solved for and in which unit.
    EXPECT_EQ(a.solved_for, c.solved_for);
    EXPECT_EQ(a.unit, c.unit);
    if (std::string_view(c.key) == "speed_change") {
      // Not dimensionally consistent: the value is never shown, although the residual passes.
      EXPECT_EQ(a.outcome, "INTERNAL_ERROR");
      EXPECT_EQ(a.message, "");
      EXPECT_FALSE(a.value.has_value());
      continue;
    }
    EXPECT_EQ(a.outcome, "SOLVED") << a.message;
    EXPECT_EQ(a.message, "");
    // ASSERT rather than EXPECT, since the next line dereferences the optional.
    ASSERT_TRUE(a.value.has_value());
    // The tolerance is relative, so 9e-4 m^2 and 98066.5 Pa are held to the same number of digits.
    // It needs a positive expected value: a row expecting 0 would have no tolerance, and a
    // negative one a negative tolerance.
    EXPECT_NEAR(*a.value, c.value, 1e-12 * c.value);
  }
}

// Only the depth is given, so rho and g must come from their defaults. Both echo lists put the
// given quantity first and the defaults after it.
TEST(RelationPath, AnswerCarriesInputsDefaultsAndAssumptions) {
  Answer a = solve(formula_model(), "hydrostatic_pressure", {{"Depth", text(" 250 cm ")}}, std::nullopt);
  ASSERT_EQ(a.outcome, "SOLVED") << a.message;
  EXPECT_EQ(a.target, "p");
  EXPECT_EQ(a.phrase, "gauge pressure");
  EXPECT_EQ(a.name, "Hydrostatic pressure");
  EXPECT_EQ(a.equation, "p = rho*g*d");
  // The defaults that were used come first, in the order rho, g, and the situation of the relation
  // closes the list.
  EXPECT_EQ(a.assumptions,
            (std::vector<std::string>{"fresh water", "default g", "the situation is: still water, open surface"}));
  ASSERT_EQ(a.si.size(), 3u);
  EXPECT_EQ(a.si[0].name, "d");
  // 250 cm is stored as 2.5 m, although the name was written 'Depth' and the text has spaces
  // around it.
  EXPECT_EQ(a.si[0].value, 2.5);
  EXPECT_EQ(a.si[1].name, "rho");
  EXPECT_EQ(a.si[2].name, "g");
  EXPECT_EQ(a.si[2].value, 9.80665);
  ASSERT_EQ(a.input_items.size(), 3u);
  // The echo keeps the caller's own number and unit, trimmed, while the unit field beside it holds
  // the coherent unit.
  EXPECT_EQ(a.input_items[0].text, "250 cm");
  EXPECT_EQ(a.input_items[0].unit, "m");
  EXPECT_EQ(a.input_items[1].text, "default: fresh water");
  EXPECT_EQ(a.input_items[1].unit, "kg/m^3");
  // For g the echo is the bare prefix, while the assumptions above name it as 'default g'.
  EXPECT_EQ(a.input_items[2].text, "default: ");
  // A relation returns its single result in value; the values list is for procedures with several
  // outputs.
  EXPECT_TRUE(a.values.empty());

  // A given quantity wins over its default and is echoed in request order.
  Answer sea = solve(formula_model(), "hydrostatic_pressure", {{"d", std::int64_t{1}}, {"rho", std::int64_t{1025}}},
                     std::nullopt);
  ASSERT_EQ(sea.outcome, "SOLVED");
  // 'fresh water' is gone because it belonged to the default of rho, which the given 1025
  // replaces; the default of g is still used and still listed.
  EXPECT_EQ(sea.assumptions, (std::vector<std::string>{"default g", "the situation is: still water, open surface"}));
  EXPECT_NEAR(*sea.value, 1025 * 9.80665, 1e-9);
}

// These requests are complete, and it is the values that fail. The sought quantity is therefore
// known, and each message starts with the display name of the relation.
TEST(RelationPath, DiagnosticsWithTheirStatusesAndMessages) {
  // Ends the messages where the inputs contradict one another. When one given value is wrong by
  // itself, as with 0 kg, the message ends with 'Check this input.' instead.
  const std::string cannot_hold = "These inputs cannot all hold at once: check each value and its unit.";
  struct Case {
    const char* key;
    RequestInputs inputs;
    std::optional<std::string> target;
    const char* outcome;
    std::string message;
  };
  // E = 0 at v = 2 gives m = 2 * 0 / 4 = 0, which a mass may not be. The side s may have either
  // sign, so A = 4 leaves both 2 and -2. Magnitudes outside the double range are given as a power
  // of ten with the exponent rounded down: -434.3 becomes 1e-435, and +434.3 becomes 1e434.
  const Case cases[] = {
      {"kinetic_energy", {{"m", text("0 kg")}, {"v", std::int64_t{2}}}, {}, "INVALID_INPUT",
       "Kinetic energy: m (mass) must be greater than zero, but it was given as 0 kg. Check this input."},
      {"kinetic_energy", {{"E", std::int64_t{0}}, {"v", std::int64_t{2}}}, {}, "INVALID_INPUT",
       "Kinetic energy: with these inputs, m (mass) would come out as 0 kg, which is impossible: it must be "
       "greater than zero. " + cannot_hold},
      {"square_side", {{"A", std::int64_t{4}}}, {}, "AMBIGUOUS",
       "Square: these inputs allow 2 values of s (side): 2 m, -2 m. The formula alone cannot choose between them; "
       "use a capability or a condition that tells them apart."},
      {"square_side", {{"A", std::int64_t{-4}}}, {}, "INVALID_INPUT",
       "Square: with these inputs, no real value of s (side) satisfies the formula (it would need, for example, the "
       "square root or logarithm of a negative number, or a division by zero). " + cannot_hold},
      // exp(-1000) underflows to 0; its decade is -1000/ln 10 = -434.3.
      {"decay", {{"N0", std::int64_t{1}}, {"k", std::int64_t{1}}, {"t", std::int64_t{1000}}}, {}, "OUT_OF_SCOPE",
       "Exponential decay: with these inputs, N (amount left) comes out at about 1e-435, smaller than the smallest "
       "number this program can represent (about 1e-308): it is effectively zero."},
      // A subnormal result: log10(exp(-710)) = -308.4.
      {"decay", {{"N0", std::int64_t{1}}, {"k", std::int64_t{1}}, {"t", std::int64_t{710}}}, {}, "OUT_OF_SCOPE",
       "Exponential decay: with these inputs, N (amount left) comes out at about 1e-309, smaller than the smallest "
       "number this program can represent (about 1e-308): it is effectively zero."},
      {"decay", {{"N0", std::int64_t{1}}, {"k", std::int64_t{-1}}, {"t", std::int64_t{1000}}}, {}, "OUT_OF_SCOPE",
       "Exponential decay: with these inputs, N (amount left) comes out at about 1e434, larger than the largest "
       "number this program can represent (about 1e308)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace_of(c.key, c.inputs, c.target));
    Answer a = solve(formula_model(), c.key, c.inputs, c.target);
    EXPECT_EQ(a.outcome, c.outcome);
    EXPECT_EQ(a.message, c.message);
    EXPECT_FALSE(a.value.has_value());
    // Unlike the early refusals, a diagnostic keeps the sought quantity and the converted inputs,
    // so the caller can show what was tried.
    EXPECT_TRUE(a.solved_for.has_value());
    EXPECT_FALSE(a.si.empty());
  }
}

TEST(RelationPath, DigitsLostToCancellation) {
  // (1 + 1e-11) - 1 keeps about 3 of its digits; (1 + 4e-15) - 1 keeps none; (1 + 1e-15) - 1 lies within its
  // own rounding noise and cannot be told from 0.
  Answer some = solve(formula_model(), "gap", {{"a", 1.00000000001}, {"b", std::int64_t{1}}}, std::nullopt);
  // Some digits survive, so the message quotes the rough value, but the answer is still not
  // SOLVED.
  EXPECT_EQ(some.outcome, "OUT_OF_SCOPE");
  EXPECT_EQ(some.message,
            "Gap: with these inputs only about 3 significant digits of gap (d) are certain (nearly equal quantities "
            "cancel in the formula): gap ≈ 1e-11 m. Give the inputs with more significant digits, or check "
            "that they are not almost equal by mistake.");
  Answer none = solve(formula_model(), "gap", {{"a", 1.000000000000004}, {"b", std::int64_t{1}}}, std::nullopt);
  // As doubles the two inputs are 18 steps of 2^-52 apart. That is too few for any certain digit,
  // so this message gives no number at all.
  EXPECT_EQ(none.outcome, "OUT_OF_SCOPE");
  EXPECT_EQ(none.message,
            "Gap: with these inputs gap (d) cannot be computed reliably: nearly equal quantities cancel in the "
            "formula. Give the inputs with more significant digits, or check that they are not almost equal by "
            "mistake.");
  Answer zero = solve(formula_model(), "gap", {{"a", 1.000000000000001}, {"b", std::int64_t{1}}}, std::nullopt);
  EXPECT_EQ(zero.outcome, "SOLVED");
  // The plain subtraction gives 5 * 2^-52, about 1.1e-15, and the solver must turn that into an
  // exact 0. Comparing the optional itself also fails cleanly if it is empty.
  EXPECT_EQ(zero.value, 0.0);
  Answer fine = solve(formula_model(), "gap", {{"a", 3.5}, {"b", std::int64_t{1}}}, std::nullopt);
  EXPECT_EQ(fine.outcome, "SOLVED");
  // 3.5, 1 and 2.5 are exact in binary, so no tolerance is needed.
  EXPECT_EQ(fine.value, 2.5);
}

}  // namespace
}  // namespace qv
