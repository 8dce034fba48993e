/*
 * Tests how an input name is matched to a symbol of a relation and how a quantity is split into
 * number and unit. The first two tests build symbols and labels by hand and pass them to
 * resolve_input_name, which gives the symbol's name, or nothing when the text fits none or stays
 * ambiguous. The last passes values to split_quantity with "m" as the unit to fall back on.
 */
#include <gtest/gtest.h>

#include "qv/names.hpp"

namespace qv {
namespace {

RelationSymbol symbol(std::string name, std::string kind, std::string role = "plain", std::string desc = "") {
  RelationSymbol s;
  s.name = std::move(name);
  s.kind = std::move(kind);
  s.role = std::move(role);
  s.desc = std::move(desc);
  return s;
}

TEST(ResolveInputName, FollowsItsSteps) {
  ModelPack pack;
  pack.labels["top speed"] = {"speed", "final"};
  pack.labels["twin"] = {"length", "plain"};
  const std::vector<RelationSymbol> one_speed{symbol("v", "speed"), symbol("m", "mass", "plain", "the mass")};
  // The list is built to collide. One symbol is named "speed" but has the kind "mass", which
  // separates a match by name from one by kind. L1 and L2 share kind and role, so neither can be
  // chosen. "e" has an empty kind for the blank name to find.
  const std::vector<RelationSymbol> two_speeds{symbol("v0", "speed", "initial", "starting speed"),
                                               symbol("v1", "speed", "final", "Final Speed"),
                                               symbol("speed", "mass"), symbol("L1", "length"),
                                               symbol("L2", "length"), symbol("e", "")};
  struct Case {
    const std::vector<RelationSymbol>* symbols;
    const char* name;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {&one_speed, "v", "v"},
      {&one_speed, "Speed", "v"},
      {&one_speed, " speed ", "v"},
      {&one_speed, "THE_MASS", "m"},
      {&two_speeds, "speed", "speed"},  // the exact name wins over every kind
      {&two_speeds, "speed/initial", "v0"},
      {&two_speeds, "Speed/initial", std::nullopt},  // no lower-casing in the kind/role step
      {&two_speeds, "speed/", std::nullopt},         // role "plain": none has it
      {&two_speeds, "length/", std::nullopt},        // two plain lengths
      {&two_speeds, "top speed", "v1"},
      {&two_speeds, "Top_Speed", "v1"},
      {&two_speeds, "twin", std::nullopt},           // a label that fits two symbols gives nothing
      {&two_speeds, "starting speed", "v0"},
      {&two_speeds, "final speed", "v1"},
      {&two_speeds, "   ", "e"},                     // the empty key finds the one symbol of empty kind
      {&two_speeds, "nothing", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resolve_input_name(*c.symbols, pack, c.name), c.want);
  }
}

TEST(ResolveInputName, LabelFallsBackToKindAlone) {
  ModelPack pack;
  pack.labels["velocity"] = {"speed", "peak"};
  // No symbol has the label's role "peak", so the kind "speed" decides, and v is the one symbol of
  // that kind.
  const std::vector<RelationSymbol> symbols{symbol("v", "speed", "initial"), symbol("m", "mass")};
  EXPECT_EQ(resolve_input_name(symbols, pack, "Velocity"), "v");
}

TEST(SplitQuantity, ReadsNumberAndUnit) {
  using Split = std::optional<std::pair<double, std::string>>;
  struct Case {
    InputValue value;
    Split want;
  };
  // The longest valid number at the front is taken and the rest becomes the unit, unchecked. "5e"
  // has no exponent digits, so it is 5.0 with unit "e"; "1/2" is not divided but gives 1.0 with
  // unit "/2". A boolean is not taken as 1.
  const Case cases[] = {
      {std::string("3 m/s"), Split({3.0, "m/s"})},
      {std::string("3m"), Split({3.0, "m"})},
      {std::string("-2.5e3 kJ"), Split({-2500.0, "kJ"})},
      {std::string("4"), Split({4.0, "m"})},
      {std::string("  7  "), Split({7.0, "m"})},
      {std::string("7 km"), Split({7.0, "km"})},
      {std::string(".5 s"), Split({0.5, "s"})},
      {std::string("5."), Split({5.0, "m"})},
      {std::string("5e"), Split({5.0, "e"})},
      {std::string("1/2"), Split({1.0, "/2"})},
      {std::int64_t{7}, Split({7.0, "m"})},
      {2.5, Split({2.5, "m"})},
      {std::string("abc"), std::nullopt},
      {std::string("- 3"), std::nullopt},
      {std::string(""), std::nullopt},
      {std::string("   "), std::nullopt},
      {std::string("."), std::nullopt},
      {*json::parse("true"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(input_literal(c.value));
    EXPECT_EQ(split_quantity(c.value, "m"), c.want);
  }
}

}  // namespace
}  // namespace qv
