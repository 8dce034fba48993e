// Unit texts («m/s^2», «kJ/(kg*K)», «µm», «°C») read into a dimension and a conversion to the coherent SI
// unit, and the exponent texts ("1", "-1/2") with which model data states dimensions.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// An exact fraction of two 64-bit integers in lowest terms, positive denominator; zero is 0/1.
struct Ratio64 {
  std::int64_t num = 0;
  std::int64_t den = 1;
  friend bool operator==(const Ratio64&, const Ratio64&) = default;
};

// Exponents of mass, length, time, electric current, temperature, amount of substance, luminous intensity
// and plane angle, in that order.
struct Dimension {
  std::array<Ratio64, 8> exp{};
  friend bool operator==(const Dimension&, const Dimension&) = default;
};

struct Unit {
  Dimension dim;
  double factor = 1.0;  // one unit in the coherent SI unit
  double offset = 0.0;  // 273.15 for °C and degC; v in the unit is v * factor + offset in SI
};

struct UnitEntry {
  std::array<std::int8_t, 8> exp;
  double factor;
  bool prefixable;
};

// The one entry for unit text; the error is the plain message.
std::expected<Unit, std::string> parse_unit(std::string_view text);
// Exact, case-sensitive lookup in the built-in table.
std::optional<UnitEntry> lookup_unit(std::string_view name);
// "3", "-1/2", "0.5", ".5", "2." → the reduced fraction; none when the text does not read.
std::optional<Ratio64> parse_rational(std::string_view text);

}  // namespace qv
