#pragma once
// Read-only lookup tables of the table-driven exp, log, log2 and pow kernels (f64_kernels.cpp).

#include <array>
#include <cstdint>

namespace qv::f64_tables {

// 2^(k/128) = H·(1 + tail) with H the nearest double; scale_bits = bits(H) − (k << 45), so that adding
// (ki << 45) for ki ≡ k (mod 128) gives the bits of 2^(ki/128) rounded.
struct ExpEntry {
  double tail;
  std::uint64_t scale_bits;
};

// invc = 1/c for a point c inside the entry's sub-interval of [0.6875, 1.375); logc = log(c) (or log2(c)).
struct LogEntry {
  double invc;
  double logc;
};

// invc = 1/c is a multiple of 1/256 so that z·invc − 1 is exact; log(c) = logc + logctail, where logc
// has its low bits cleared so that k·ln2hi + logc is exact.
struct PowLogEntry {
  double invc;
  double logc;
  double logctail;
};

extern const std::array<ExpEntry, 128> exp_table;
extern const std::array<LogEntry, 128> log_table;
extern const std::array<LogEntry, 64> log2_table;
extern const std::array<PowLogEntry, 128> pow_log_table;

}  // namespace qv::f64_tables
