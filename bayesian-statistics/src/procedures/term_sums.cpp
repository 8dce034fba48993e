#include "term_sums.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"

namespace bayes {

using qv::PyResult;
using qv::PyValue;

namespace {

// Terms filled by ratios from one precise log: 2048 steps carry at most a few 1e-13 of relative rounding
// (seven roundings a step at worst, far less in practice), well below the 12 digits shown.
constexpr std::int64_t kBlock = 2048;

// Where the product of ratios is folded into the log, so that it neither overflows nor loses its digits.
constexpr double kFoldAbove = 1e200;
constexpr double kFoldBelow = 1e-200;
// Below this log the scale exp(log) is not a normal double; such terms are formed as exp(log + log product).
constexpr double kSmallestScaleLog = -700.0;

// The current term of a walk, held as exp(log_scale) * product.
class TermWalk {
 public:
  explicit TermWalk(const TermSequence& terms) : terms_(terms) {}

  PyResult<void> start_at(std::int64_t i) {
    QV_TRY(log_scale_, terms_.log_term(i));
    product_ = PyValue::from_float(1.0);
    return rescale();
  }

  PyResult<PyValue> term() const {
    if (scaled_) return qv::py_mul(product_, scale_);
    QV_TRY(auto log_product, qv::py_math_call("log", product_));
    QV_TRY(auto log_term, qv::py_add(log_scale_, log_product));
    return qv::py_math_call("exp", log_term);
  }

  // Moves from term i to term i + 1; gives the ratio it took.
  PyResult<PyValue> step(std::int64_t i) {
    QV_TRY(auto r, terms_.ratio(i));
    QV_TRY(product_, qv::py_mul(product_, r));
    QV_CHECK(fold());
    return r;
  }

  // Moves from term i to term i - 1.
  PyResult<void> step_back(std::int64_t i) {
    QV_TRY(auto r, terms_.ratio(i - 1));
    QV_TRY(product_, qv::py_truediv(product_, r));
    return fold();
  }

 private:
  PyResult<void> fold() {
    QV_TRY(auto too_large, qv::py_lt(PyValue::from_float(kFoldAbove), product_));
    QV_TRY(auto too_small, qv::py_lt(product_, PyValue::from_float(kFoldBelow)));
    if (too_large || too_small) {
      QV_TRY(auto log_product, qv::py_math_call("log", product_));
      QV_TRY(log_scale_, qv::py_add(log_scale_, log_product));
      product_ = PyValue::from_float(1.0);
      QV_CHECK(rescale());
    }
    return {};
  }

  PyResult<void> rescale() {
    QV_TRY(scaled_, qv::py_lt(PyValue::from_float(kSmallestScaleLog), log_scale_));
    if (scaled_) {
      QV_TRY(scale_, qv::py_math_call("exp", log_scale_));
    }
    return {};
  }

  const TermSequence& terms_;
  PyValue log_scale_, product_, scale_;
  bool scaled_ = false;
};

PyResult<PyValue> exact_total(std::vector<PyValue> terms) { return qv::py_math_fsum(qv::make_list(std::move(terms))); }

// Adds the terms met walking from `start` one index at a time in `direction` (+1 or -1) to `end` to `sums`,
// stopping early once the current term times the number still ahead is below 2^-60 of the running sum: the
// terms fall all the way, so nothing ahead can show in the sum's digits. The walk is re-anchored every block,
// and each block's terms are added exactly into one entry of `sums`.
PyResult<void> walk_falling(const TermSequence& terms, std::int64_t start, std::int64_t end, int direction,
                            std::vector<PyValue>& sums, PyValue& partial) {
  const PyValue negligible = PyValue::from_float(0x1p-60);
  TermWalk walk(terms);
  std::vector<PyValue> block;
  block.reserve(kBlock);
  bool done = false;
  for (std::int64_t i = start, steps = 0; !done && (direction > 0 ? i <= end : i >= end); i += direction, ++steps) {
    if (steps % kBlock == 0) {
      QV_CHECK(walk.start_at(i));
    } else if (direction > 0) {
      QV_CHECK(walk.step(i - 1));
    } else {
      QV_CHECK(walk.step_back(i + 1));
    }
    QV_TRY(auto t, walk.term());
    QV_TRY(partial, qv::py_add(partial, t));
    block.push_back(t);
    const std::int64_t ahead = direction > 0 ? end - i : i - end;
    QV_TRY(auto rest, qv::py_mul(t, PyValue::from_int(ahead)));
    QV_TRY(auto bound, qv::py_mul(negligible, partial));
    QV_TRY(done, qv::py_le(rest, bound));
    if (done || static_cast<std::int64_t>(block.size()) == kBlock) {
      QV_TRY(auto block_sum, exact_total(std::move(block)));
      sums.push_back(std::move(block_sum));
      block = {};
      block.reserve(kBlock);
    }
  }
  if (!block.empty()) {
    QV_TRY(auto block_sum, exact_total(std::move(block)));
    sums.push_back(std::move(block_sum));
  }
  return {};
}

}  // namespace

PyResult<PyValue> sum_unimodal_terms(const TermSequence& terms, std::int64_t from, std::int64_t to,
                                     std::int64_t peak) {
  if (from > to) return PyValue::from_float(0.0);
  const std::int64_t top = std::clamp(peak, from, to);
  std::vector<PyValue> sums;
  PyValue partial = PyValue::from_float(0.0);
  QV_CHECK(walk_falling(terms, top, to, +1, sums, partial));
  if (top > from) QV_CHECK(walk_falling(terms, top - 1, from, -1, sums, partial));
  return exact_total(std::move(sums));
}

PyResult<std::int64_t> first_index_past(const PyValue& turn, std::int64_t from, std::int64_t to) {
  QV_TRY(auto below, qv::py_lt(turn, PyValue::from_int(from)));
  if (below) return from;
  QV_TRY(auto beyond, qv::py_le(PyValue::from_int(to), turn));
  if (beyond) return to;
  QV_TRY(auto whole, qv::py_int(turn));
  QV_TRY(auto index, qv::value_to_i64(whole));
  return std::clamp<std::int64_t>(index + 1, from, to);
}

PyResult<std::optional<PyValue>> sum_falling_tail(const TermSequence& terms, std::int64_t from, std::int64_t limit,
                                                          const PyValue& decay) {
  std::vector<PyValue> sums, block;
  TermWalk walk(terms);
  PyValue partial = PyValue::from_float(0.0);
  const PyValue one = PyValue::from_float(1.0);
  // What is left must lie below 2^-60 of the sum, a quarter of its last digit and less.
  const PyValue negligible = PyValue::from_float(0x1p-60);
  for (std::int64_t i = from; i < from + limit; ++i) {
    if ((i - from) % kBlock == 0) {
      QV_CHECK(walk.start_at(i));
      if (!block.empty()) {
        QV_TRY(auto block_sum, exact_total(std::move(block)));
        sums.push_back(std::move(block_sum));
        block = {};
      }
    }
    QV_TRY(auto t, walk.term());
    QV_TRY(partial, qv::py_add(partial, t));
    block.push_back(t);
    QV_TRY(auto r, walk.step(i));
    QV_TRY(auto falling, qv::py_lt(r, one));
    if (!falling) continue;
    // The rest, were the ratio to stay r, is t r / (1 - r); the ratio grows back towards 1, but the terms
    // still fall at least like i^-(1 + decay), which leaves at most about t i / decay. The larger must vanish.
    QV_TRY(auto gap, qv::py_sub(one, r));
    QV_TRY(auto geometric, qv::py_truediv(r, gap));
    QV_TRY(auto power, qv::py_truediv(PyValue::from_int(i), decay));
    const std::array<PyValue, 2> both{geometric, power};
    QV_TRY(auto reach, qv::py_min_max(both, true));
    QV_TRY(auto rest, qv::py_mul(t, reach));
    QV_TRY(auto bound, qv::py_mul(negligible, partial));
    QV_TRY(auto done, qv::py_le(rest, bound));
    if (done) {
      QV_TRY(auto block_sum, exact_total(std::move(block)));
      sums.push_back(std::move(block_sum));
      QV_TRY(auto total, exact_total(std::move(sums)));
      return std::optional<PyValue>(std::move(total));
    }
  }
  return std::optional<PyValue>();
}

}  // namespace bayes
