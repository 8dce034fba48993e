// Decision criteria and thresholds: choosing between actions without a full probability model. A payoff
// matrix scored row by row under maximin, maximax, Laplace, minimax regret or Hurwicz; the break-even
// probability of two actions over two states; and the treatment threshold at which acting and not acting
// have equal expected loss.
#include <array>
#include <cmath>
#include <vector>

#include "bayes/frame.hpp"
#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "body_support.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_methods.hpp"
#include "qv/py_repr.hpp"

namespace bayes {

using qv::PyError;

namespace {

const std::vector<PyValue>& items(const PyValue& list) { return list.payload<qv::ListBox>().items; }

PyResult<PyValue> extreme_of(const PyValue& list, bool largest) {
  const std::array<PyValue, 1> args{list};
  return qv::py_min_max(args, largest);
}

// One score per row of U, in row order.
template <class Score>
PyResult<PyValue> row_scores(const PyValue& U, Score score) {
  std::vector<PyValue> scores;
  for (const PyValue& row : items(U)) {
    auto s = score(row);
    if (!s) return s;
    scores.push_back(std::move(*s));
  }
  return qv::make_list(std::move(scores));
}

// a * max(row) + (1 - a) * min(row).
PyResult<PyValue> hurwicz_score(const PyValue& row, const PyValue& a) {
  auto best = extreme_of(row, true);
  if (!best) return best;
  auto optimistic = qv::py_mul(a, *best);
  if (!optimistic) return optimistic;
  auto rest = qv::py_sub(PyValue::from_int(1), a);
  if (!rest) return rest;
  auto worst = extreme_of(row, false);
  if (!worst) return worst;
  auto pessimistic = qv::py_mul(*rest, *worst);
  if (!pessimistic) return pessimistic;
  return qv::py_add(*optimistic, *pessimistic);
}

// The largest regret of each row: the best entry of a column minus the row's entry, over the row's columns.
PyResult<PyValue> maximum_regrets(const PyValue& U) {
  const std::size_t n = items(items(U).front()).size();
  std::vector<PyValue> col_best;
  for (std::size_t j = 0; j < n; ++j) {
    std::vector<PyValue> col;
    for (const PyValue& row : items(U)) col.push_back(items(row)[j]);
    auto c = extreme_of(qv::make_list(std::move(col)), true);
    if (!c) return c;
    col_best.push_back(std::move(*c));
  }
  return row_scores(U, [&](const PyValue& row) -> PyResult<PyValue> {
    std::vector<PyValue> regrets;
    for (std::size_t j = 0; j < items(row).size(); ++j) {
      auto r = qv::py_sub(col_best[j], items(row)[j]);
      if (!r) return r;
      regrets.push_back(std::move(*r));
    }
    return extreme_of(qv::make_list(std::move(regrets)), true);
  });
}

// The scores of one criterion and the sign that makes the best of them the largest.
struct Scored {
  PyValue scores, sign;
};
PyResult<Scored> score_rows(const PyValue& U, const PyValue& criterion, const PyValue& optimism) {
  const PyValue gain = PyValue::from_int(1);
  auto with_gain = [&](PyResult<PyValue> scores) -> PyResult<Scored> {
    if (!scores) return std::unexpected(scores.error());
    return Scored{std::move(*scores), gain};
  };
  if (qv::py_eq(criterion, text("maximin")))
    return with_gain(row_scores(U, [](const PyValue& row) { return extreme_of(row, false); }));
  if (qv::py_eq(criterion, text("maximax")))
    return with_gain(row_scores(U, [](const PyValue& row) { return extreme_of(row, true); }));
  if (qv::py_eq(criterion, text("laplace")))
    return with_gain(row_scores(U, [](const PyValue& row) -> PyResult<PyValue> {
      auto sum = qv::py_math_fsum(row);
      if (!sum) return sum;
      auto n = qv::py_len(row);
      if (!n) return n;
      return qv::py_truediv(*sum, *n);
    }));
  if (qv::py_eq(criterion, text("hurwicz"))) {
    if (optimism.is_none())
      return std::unexpected(PyError::value("the Hurwicz criterion needs the optimism coefficient alpha (0 to 1)"));
    auto a = require_probability(optimism, "the optimism coefficient", false);
    if (!a) return std::unexpected(a.error());
    return with_gain(row_scores(U, [&](const PyValue& row) { return hurwicz_score(row, *a); }));
  }
  auto regrets = maximum_regrets(U);
  if (!regrets) return std::unexpected(regrets.error());
  auto least = qv::py_neg(PyValue::from_int(1));
  if (!least) return std::unexpected(least.error());
  return Scored{std::move(*regrets), std::move(*least)};
}

}  // namespace

PyValue decision_criterion_names() {
  // Values never cross threads, so each thread keeps its own list.
  thread_local const PyValue names = qv::make_list(
      {text("maximin"), text("maximax"), text("laplace"), text("minimax regret"), text("hurwicz")});
  return names;
}

PyResult<PyValue> apply_decision_criterion(const PyValue& payoffs, const PyValue& criterion, const PyValue& optimism) {
  auto U = read_matrix(payoffs, "the payoff matrix", PyValue::none(), PyValue::none());
  if (!U) return U;
  const PyValue names = decision_criterion_names();
  auto known = qv::py_contains(names, criterion);
  if (!known) return std::unexpected(known.error());
  if (!*known) {
    const std::array<PyValue, 1> args{names};
    auto listed = qv::py_call_method(text(", "), "join", args);
    if (!listed) return listed;
    auto shown = qv::value_str(*listed);
    if (!shown) return std::unexpected(shown.error());
    return std::unexpected(PyError::value("criterion must be one of " + *shown));
  }
  auto scored = score_rows(*U, criterion, optimism);
  if (!scored) return std::unexpected(scored.error());
  auto best = best_action_index(scored->scores, scored->sign);
  if (!best) return best;
  auto number = qv::py_add(*best, PyValue::from_int(1));
  if (!number) return number;
  // The score itself, never multiplied by the sign.
  auto value = qv::py_getitem(scored->scores, *best);
  if (!value) return value;
  return qv::make_dict(
      {{text("scores"), scored->scores}, {text("best_action"), *number}, {text("criterion_value"), *value}});
}

PyResult<PyValue> decision_criteria_under_uncertainty(const PyValue& kwargs) {
  return run_body(kwargs, {{"payoffs"}, {"criterion"}, {"optimism", true}}, apply_decision_criterion);
}

PyResult<PyValue> break_even_probability(const PyValue& kwargs) {
  auto payoffs = required_input(kwargs, "payoffs");
  if (!payoffs) return payoffs;
  const PyValue two = PyValue::from_int(2);
  auto P = read_matrix(*payoffs, "the payoff matrix", two, two);
  if (!P) return P;
  const PyValue& u11 = items(items(*P)[0])[0];
  const PyValue& u12 = items(items(*P)[0])[1];
  const PyValue& u21 = items(items(*P)[1])[0];
  const PyValue& u22 = items(items(*P)[1])[1];
  const PyValue zero = PyValue::from_int(0), one = PyValue::from_int(1);
  // The expected value of action i at p is u_i2 + p (u_i1 - u_i2); d is the difference of the slopes.
  auto slope1 = qv::py_sub(u11, u12);
  if (!slope1) return slope1;
  auto slope2 = qv::py_sub(u21, u22);
  if (!slope2) return slope2;
  auto d = qv::py_sub(*slope1, *slope2);
  if (!d) return d;
  if (qv::py_eq(*d, zero))
    return std::unexpected(PyError::value("the two actions' expected values never cross (parallel lines)"));
  auto gap = qv::py_sub(u22, u12);
  if (!gap) return gap;
  auto p = qv::py_truediv(*gap, *d);
  if (!p) return p;
  auto above_zero = qv::py_lt(zero, *p);
  if (!above_zero) return std::unexpected(above_zero.error());
  bool inside = *above_zero;
  if (inside) {
    auto below_one = qv::py_lt(*p, one);
    if (!below_one) return std::unexpected(below_one.error());
    inside = *below_one;
  }
  if (!inside)
    return std::unexpected(PyError::value(
        "one action is at least as good for every probability: there is no break-even point in (0, 1)"));
  auto state1_gap = qv::py_sub(u11, u21);
  if (!state1_gap) return state1_gap;
  auto first_ahead = qv::py_lt(zero, *state1_gap);
  if (!first_ahead) return std::unexpected(first_ahead.error());
  auto weighted1 = qv::py_mul(*p, u11);
  if (!weighted1) return weighted1;
  auto rest = qv::py_sub(one, *p);
  if (!rest) return rest;
  auto weighted2 = qv::py_mul(*rest, u12);
  if (!weighted2) return weighted2;
  auto ev = qv::py_add(*weighted1, *weighted2);
  if (!ev) return ev;
  return round_result(qv::make_dict({{text("break_even"), *p},
                                     {text("preferred_above"), PyValue::from_int(*first_ahead ? 1 : 2)},
                                     {text("expected_value_at_break_even"), *ev}}));
}

PyResult<PyValue> treatment_threshold(const PyValue& kwargs) {
  auto loss_fp = required_input(kwargs, "loss_fp");
  if (!loss_fp) return loss_fp;
  auto loss_fn = required_input(kwargs, "loss_fn");
  if (!loss_fn) return loss_fn;
  auto probability = optional_input(kwargs, "probability");
  if (!probability) return probability;
  auto fp = require_positive(*loss_fp, "the loss of a false positive");
  if (!fp) return fp;
  auto fn = require_positive(*loss_fn, "the loss of a false negative");
  if (!fn) return fn;
  auto total = qv::py_add(*fp, *fn);
  if (!total) return total;
  // Two losses whose sum leaves the double range would give the threshold 0; halving both first is exact
  // and keeps the ratio.
  if (std::isinf(total->as_float())) {
    const PyValue half = PyValue::from_float(0.5);
    auto fp_half = qv::py_mul(*fp, half);
    if (!fp_half) return fp_half;
    auto fn_half = qv::py_mul(*fn, half);
    if (!fn_half) return fn_half;
    fp = std::move(fp_half);
    total = qv::py_add(*fp, *fn_half);
    if (!total) return total;
  }
  auto threshold = qv::py_truediv(*fp, *total);
  if (!threshold) return threshold;
  PyValue decision = PyValue::none();
  if (!probability->is_none()) {
    auto p = require_probability(*probability, "the probability of the condition", false);
    if (!p) return p;
    auto treat = qv::py_lt(*threshold, *p);
    if (!treat) return std::unexpected(treat.error());
    if (*treat) {
      decision = text("treat");
    } else {
      auto wait = qv::py_lt(*p, *threshold);
      if (!wait) return std::unexpected(wait.error());
      decision = text(*wait ? "do not treat" : "indifferent");
    }
  }
  return round_result(qv::make_dict({{text("threshold"), *threshold}, {text("decision"), decision}}));
}

}  // namespace bayes
