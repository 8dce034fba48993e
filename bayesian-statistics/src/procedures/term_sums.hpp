// Sums of a run of positive terms t(i) known two ways: precisely by their log (a precise sum, slow) and
// cheaply by the ratio t(i + 1) / t(i). Every block of terms starts from a precise log and is filled by
// the ratios, so a sum of 100,000 terms costs a few dozen precise logs, and the rounding carried along a
// block stays far below the digits a result shows. The terms are added as they come, with the last digits
// kept (an exactly rounded sum).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "qv/py_value.hpp"

namespace bayes {

struct TermSequence {
  // log t(i), to full precision.
  std::function<qv::PyResult<qv::PyValue>(std::int64_t)> log_term;
  // t(i + 1) / t(i), a Float.
  std::function<qv::PyResult<qv::PyValue>(std::int64_t)> ratio;
};

// The sum of t(from), …, t(to) as a Float (0.0 when from > to), for terms that rise up to `peak` and fall
// after it (a peak outside the range means they only fall or only rise there). Summed outwards from the
// peak, each side stops once what is left cannot reach the sum's last digit.
qv::PyResult<qv::PyValue> sum_unimodal_terms(const TermSequence& terms, std::int64_t from, std::int64_t to,
                                             std::int64_t peak);

// floor(turn) + 1 held to [from, to]: for terms whose ratio t(i + 1) / t(i) is at least 1 exactly while
// i <= turn, the index of their largest term in the range.
qv::PyResult<std::int64_t> first_index_past(const qv::PyValue& turn, std::int64_t from, std::int64_t to);

// The sum of t(from), t(from + 1), … up to at most `limit` terms, for terms that fall from some point on at
// least like i^-(1 + decay): stopped once the terms fall and what they can still add, by the larger of the
// geometric rest at the present ratio and the power-law rest, is below the last digit of the sum. Gives the
// sum, or none when the limit came first (the tail falls too slowly to be summed this way).
qv::PyResult<std::optional<qv::PyValue>> sum_falling_tail(const TermSequence& terms, std::int64_t from,
                                                          std::int64_t limit, const qv::PyValue& decay);

}  // namespace bayes
