/*
 * Checks the text readers for units and exponents against tables of inputs and exact results. An
 * accepted unit must yield a dimension, a factor to base units and an offset, while a refused one
 * must yield an exact message. Expected dimensions are built by a small helper that writes
 * rational exponents into slots chosen by an enum. The remaining tests pin the length limit, the
 * reduction of rationals and the exact matching of unit names.
 */
#include <gtest/gtest.h>

#include "qv/units.hpp"

namespace qv {
namespace {

// These values index Dimension::exp, so their order must follow the slot order the parser uses; a
// mismatch would make the expected dimensions wrong.
enum Base { kMass, kLength, kTime, kCurrent, kTemp, kAmount, kLuminous, kAngle };

// Bases left out keep the exponent a default Dimension has. A base listed twice takes the last
// exponent, since the loop assigns and does not add.
Dimension dim(std::initializer_list<std::pair<Base, Ratio64>> parts) {
  Dimension d;
  for (auto [base, r] : parts) d.exp[base] = r;
  return d;
}

TEST(ParseUnit, ReadsDimensionsFactorsAndOffsets) {
  struct Case {
    const char* text;
    Dimension dim;
    double factor;
    double offset;
  };
  const Dimension speed = dim({{kLength, {1, 1}}, {kTime, {-1, 1}}});
  const Dimension accel = dim({{kLength, {1, 1}}, {kTime, {-2, 1}}});
  const Dimension energy = dim({{kMass, {1, 1}}, {kLength, {2, 1}}, {kTime, {-2, 1}}});
  const Dimension length = dim({{kLength, {1, 1}}});
  const Dimension root_length = dim({{kLength, {1, 2}}});
  // Factors are relative to kg, m and s, so mg is 1e-06 and dL is 0.1 * 0.001 = 0.0001. In
  // kJ/(kg*K) the mass cancels, leaving length 2, time -2 and temperature -1 with factor 1000. An
  // rpm is one turn per minute, 2 pi / 60 rad/s.
  const Case cases[] = {
      {"m/s^2", accel, 1, 0},
      {"m/s/s", accel, 1, 0},
      {"kg*m^2/s^2", energy, 1, 0},
      {"J", energy, 1, 0},
      {"km/h", speed, 1000.0 / 3600.0, 0},
      {"kWh", energy, 3600000, 0},
      {"\u00B5m", length, 1e-6, 0},
      {"\u03BCm", length, 1e-6, 0},
      {"um", length, 1e-6, 0},
      {"mg", dim({{kMass, {1, 1}}}), 1e-06, 0},
      {"m\u00B2", dim({{kLength, {2, 1}}}), 1, 0},
      {"m**2", dim({{kLength, {2, 1}}}), 1, 0},
      {"N\u00B7m", energy, 1, 0},
      {"N\u22C5m", energy, 1, 0},
      {"N*m", energy, 1, 0},
      {"Nm", energy, 1, 0},
      {"1/s", dim({{kTime, {-1, 1}}}), 1, 0},
      {"1", Dimension{}, 1, 0},
      {"m^(1/2)", root_length, 1, 0},
      {"m^0.5", root_length, 1, 0},
      {"m^(2/4)", root_length, 1, 0},
      {"m^( -3 / 2 )", dim({{kLength, {-3, 2}}}), 1, 0},
      {"s^\u22121", dim({{kTime, {-1, 1}}}), 1, 0},
      {"\u00B0C", dim({{kTemp, {1, 1}}}), 1, 273.15},
      {"(\u00B0C)", dim({{kTemp, {1, 1}}}), 1, 273.15},
      {"degC", dim({{kTemp, {1, 1}}}), 1, 273.15},
      {"K/s", dim({{kTemp, {1, 1}}, {kTime, {-1, 1}}}), 1, 0},
      {"min", dim({{kTime, {1, 1}}}), 60, 0},
      {"mi", length, 1609.344, 0},
      {"rpm", dim({{kTime, {-1, 1}}, {kAngle, {1, 1}}}), 0.10471975511965977, 0},
      {"rad/s", dim({{kTime, {-1, 1}}, {kAngle, {1, 1}}}), 1, 0},
      {"Hz", dim({{kTime, {-1, 1}}}), 1, 0},
      {"%", Dimension{}, 0.01, 0},
      {"deg", dim({{kAngle, {1, 1}}}), 0.017453292519943295, 0},
      {"\u00B0", dim({{kAngle, {1, 1}}}), 0.017453292519943295, 0},
      {"rev", dim({{kAngle, {1, 1}}}), 6.283185307179586, 0},
      {"  m  * s", dim({{kLength, {1, 1}}, {kTime, {1, 1}}}), 1, 0},
      {"kJ/(kg*K)", dim({{kLength, {2, 1}}, {kTime, {-2, 1}}, {kTemp, {-1, 1}}}), 1000, 0},
      {"cal", energy, 4.184, 0},
      {"Cal", energy, 4184, 0},
      {"mmHg", dim({{kMass, {1, 1}}, {kLength, {-1, 1}}, {kTime, {-2, 1}}}), 133.322387415, 0},
      {"dL", dim({{kLength, {3, 1}}}), 0.0001, 0},
      {"\u03A9", dim({{kMass, {1, 1}}, {kLength, {2, 1}}, {kTime, {-3, 1}}, {kCurrent, {-2, 1}}}), 1, 0},
      {"mol", dim({{kAmount, {1, 1}}}), 1, 0},
      {"cd", dim({{kLuminous, {1, 1}}}), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto u = parse_unit(c.text);
    // A fatal check, because the lines below read through u, which is invalid without a value. It
    // ends the whole table at the first refusal.
    ASSERT_TRUE(u.has_value()) << u.error();
    EXPECT_EQ(u->dim, c.dim);
    // Compared bit for bit as doubles, with no tolerance, so a change in the order of
    // multiplications inside the parser can fail a row through rounding alone.
    EXPECT_EQ(u->factor, c.factor);
    EXPECT_EQ(u->offset, c.offset);
  }
}

TEST(ParseUnit, RefusesWithItsMessages) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Messages quote the text as given, spaces included, as the row " m^ " shows. In the overflow
  // rows, 3037000500 squared is 9223372037000250000, just above the 64-bit maximum
  // 9223372036854775807; the other two would double that maximum.
  const Case cases[] = {
      {"kNm", "unknown unit: kNm"},
      {"hPa", "unknown unit: hPa"},
      {"dm", "unknown unit: dm"},
      {"ppm", "unknown unit: ppm"},
      {"kdeg", "unknown unit: kdeg"},
      {"Kg", "unknown unit: Kg"},
      {"10/s", "not a unit: 10/s"},
      {"2 m", "not a unit: 2 m"},
      {"1m", "not a unit: 1m"},
      {"1.5", "not a unit: 1.5"},
      {"m2", "not a unit: m2"},
      {"N m", "not a unit: N m"},
      {"m^2^2", "not a unit: m^2^2"},
      {"m)", "not a unit: m)"},
      {"m^", "not a unit: m^"},
      {"m^+2", "not a unit: m^+2"},
      {"m^(1/0)", "not a unit: m^(1/0)"},
      {" m^ ", "not a unit:  m^ "},
      {"*m", "not a unit: *m"},
      {"(m/s", "unbalanced parenthesis"},
      {"\u00B0C/s", "an offset unit cannot be combined with another unit"},
      {"m*degC", "an offset unit cannot be combined with another unit"},
      {"\u00B0C^2", "an offset unit cannot be raised to a power"},
      {"", "empty or oversized unit"},
      {"   ", "empty or oversized unit"},
      {std::string(61, 'm'), "empty or oversized unit"},
      // Exponents that outgrow 64 bits are refused, not wrapped.
      {"((m^(1/3037000500))^(1/3037000500))", "not a unit: ((m^(1/3037000500))^(1/3037000500))"},
      {"(m^9223372036854775807)^2", "not a unit: (m^9223372036854775807)^2"},
      {"m^9223372036854775807/m^-9223372036854775807",
       "not a unit: m^9223372036854775807/m^-9223372036854775807"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto u = parse_unit(c.text);
    ASSERT_FALSE(u.has_value());
    EXPECT_EQ(u.error(), c.message);
  }
}

TEST(ParseUnit, ReadsUpToSixtyCharacters) {
  std::string text;
  // 29 pairs of two characters plus "ms" make exactly 60, the longest accepted text; one more
  // character is refused.
  for (int i = 0; i < 29; ++i) text += "s*";
  text += "ms";
  ASSERT_EQ(text.size(), 60u);
  EXPECT_TRUE(parse_unit(text).has_value());
  EXPECT_EQ(parse_unit(text + "s").error(), "empty or oversized unit");
}

TEST(ParseRational, ReadsExponentTexts) {
  struct Case {
    const char* text;
    std::optional<Ratio64> want;
  };
  // Results are in lowest terms with the sign on the numerator: 3/-6 gives -1/2, and -1.25 is
  // -125/100, so -5/4. Nineteen decimals need the denominator 10^19, which does not fit in 64
  // bits. The minimum -9223372036854775808 is accepted though its positive counterpart is not, so
  // negating a parsed signed magnitude would not do.
  const Case cases[] = {
      {"0", Ratio64{0, 1}},      {"1", Ratio64{1, 1}},     {"-1/2", Ratio64{-1, 2}},
      {" 2/4 ", Ratio64{1, 2}},  {"3/-6", Ratio64{-1, 2}}, {"0.5", Ratio64{1, 2}},
      {"-1.25", Ratio64{-5, 4}}, {".5", Ratio64{1, 2}},    {"2.", Ratio64{2, 1}},
      {"+3", Ratio64{3, 1}},     {"-0.0", Ratio64{0, 1}},  {"", std::nullopt},
      {"x", std::nullopt},       {"1/0", std::nullopt},    {"+", std::nullopt},
      {"1e3", std::nullopt},     {"--1", std::nullopt},    {"1/2/3", std::nullopt},
      {"0.1234567890123456789", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775808", Ratio64{INT64_MIN, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_rational(c.text), c.want);
  }
}

// The name kg has its own entry, marked as taking no further prefix, whereas km has none and is
// found only by splitting off the k.
TEST(LookupUnit, IsExactAndCaseSensitive) {
  EXPECT_FALSE(lookup_unit("kg").value().prefixable);
  EXPECT_TRUE(lookup_unit("m").value().prefixable);
  EXPECT_FALSE(lookup_unit("KG").has_value());
  EXPECT_FALSE(lookup_unit("km").has_value());  // prefixes are the reader's business
}

}  // namespace
}  // namespace qv
