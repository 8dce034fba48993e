// Reference cases from Python (see oracles/gen_fraction_fsum_cases.py), shared by the fraction and iteration tests.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

struct RationalCase {
  const char* num;  // hexadecimal, signed
  const char* den;  // hexadecimal, positive
  std::uint64_t bits;
  const char* why;
};
struct BigIntCase {
  const char* n;  // hexadecimal, signed
  std::uint64_t bits;
  bool overflow;
};
struct DecimalCase {
  std::uint64_t x;
  const char* num;  // decimal
  const char* den;
};
struct FsumCase {
  std::vector<std::uint64_t> items;
  std::uint64_t sum;
};

#include "fraction_fsum_cases.inc"

inline double from_bits(std::uint64_t b) { return std::bit_cast<double>(b); }
