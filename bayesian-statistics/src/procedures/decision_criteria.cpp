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
#include "qv/try.hpp"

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
    QV_TRY(auto s, score(row));
    scores.push_back(std::move(s));
  }
  return qv::make_list(std::move(scores));
}

// a * max(row) + (1 - a) * min(row).
PyResult<PyValue> hurwicz_score(const PyValue& row, const PyValue& a) {
  QV_TRY(auto best, extreme_of(row, true));
  QV_TRY(auto optimistic, qv::py_mul(a, best));
  QV_TRY(auto rest, qv::py_sub(PyValue::from_int(1), a));
  QV_TRY(auto worst, extreme_of(row, false));
  QV_TRY(auto pessimistic, qv::py_mul(rest, worst));
  return qv::py_add(optimistic, pessimistic);
}

// The largest regret of each row: the best entry of a column minus the row's entry, over the row's columns.
PyResult<PyValue> maximum_regrets(const PyValue& U) {
  const std::size_t n = items(items(U).front()).size();
  std::vector<PyValue> col_best;
  for (std::size_t j = 0; j < n; ++j) {
    std::vector<PyValue> col;
    for (const PyValue& row : items(U)) col.push_back(items(row)[j]);
    QV_TRY(auto c, extreme_of(qv::make_list(std::move(col)), true));
    col_best.push_back(std::move(c));
  }
  return row_scores(U, [&](const PyValue& row) -> PyResult<PyValue> {
    std::vector<PyValue> regrets;
    for (std::size_t j = 0; j < items(row).size(); ++j) {
      QV_TRY(auto r, qv::py_sub(col_best[j], items(row)[j]));
      regrets.push_back(std::move(r));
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
    QV_TRY(auto row_scores, std::move(scores));
    return Scored{std::move(row_scores), gain};
  };
  if (qv::py_eq(criterion, text("maximin")))
    return with_gain(row_scores(U, [](const PyValue& row) { return extreme_of(row, false); }));
  if (qv::py_eq(criterion, text("maximax")))
    return with_gain(row_scores(U, [](const PyValue& row) { return extreme_of(row, true); }));
  if (qv::py_eq(criterion, text("laplace")))
    return with_gain(row_scores(U, [](const PyValue& row) -> PyResult<PyValue> {
      QV_TRY(auto sum, qv::py_math_fsum(row));
      QV_TRY(auto n, qv::py_len(row));
      return qv::py_truediv(sum, n);
    }));
  if (qv::py_eq(criterion, text("hurwicz"))) {
    if (optimism.is_none())
      return std::unexpected(PyError::value("the Hurwicz criterion needs the optimism coefficient alpha (0 to 1)"));
    QV_TRY(auto a, require_probability(optimism, "the optimism coefficient", false));
    return with_gain(row_scores(U, [&](const PyValue& row) { return hurwicz_score(row, a); }));
  }
  QV_TRY(auto regrets, maximum_regrets(U));
  QV_TRY(auto least, qv::py_neg(PyValue::from_int(1)));
  return Scored{std::move(regrets), std::move(least)};
}

}  // namespace

PyValue decision_criterion_names() {
  // Values never cross threads, so each thread keeps its own list.
  thread_local const PyValue names = qv::make_list(
      {text("maximin"), text("maximax"), text("laplace"), text("minimax regret"), text("hurwicz")});
  return names;
}

PyResult<PyValue> apply_decision_criterion(const PyValue& payoffs, const PyValue& criterion, const PyValue& optimism) {
  QV_TRY(auto U, read_matrix(payoffs, "the payoff matrix", PyValue::none(), PyValue::none()));
  const PyValue names = decision_criterion_names();
  QV_TRY(auto known, qv::py_contains(names, criterion));
  if (!known) {
    const std::array<PyValue, 1> args{names};
    QV_TRY(auto listed, qv::py_call_method(text(", "), "join", args));
    QV_TRY(auto shown, qv::value_str(listed));
    return std::unexpected(PyError::value("criterion must be one of " + shown));
  }
  QV_TRY(auto scored, score_rows(U, criterion, optimism));
  QV_TRY(auto best, best_action_index(scored.scores, scored.sign));
  QV_TRY(auto number, qv::py_add(best, PyValue::from_int(1)));
  // The score itself, never multiplied by the sign.
  QV_TRY(auto value, qv::py_getitem(scored.scores, best));
  return qv::make_dict(
      {{text("scores"), scored.scores}, {text("best_action"), number}, {text("criterion_value"), value}});
}

PyResult<PyValue> decision_criteria_under_uncertainty(const PyValue& kwargs) {
  return run_body(kwargs, {{"payoffs"}, {"criterion"}, {"optimism", true}}, apply_decision_criterion);
}

PyResult<PyValue> break_even_probability(const PyValue& kwargs) {
  QV_TRY(auto payoffs, required_input(kwargs, "payoffs"));
  const PyValue two = PyValue::from_int(2);
  QV_TRY(auto P, read_matrix(payoffs, "the payoff matrix", two, two));
  const PyValue& u11 = items(items(P)[0])[0];
  const PyValue& u12 = items(items(P)[0])[1];
  const PyValue& u21 = items(items(P)[1])[0];
  const PyValue& u22 = items(items(P)[1])[1];
  const PyValue zero = PyValue::from_int(0), one = PyValue::from_int(1);
  // The expected value of action i at p is u_i2 + p (u_i1 - u_i2); d is the difference of the slopes.
  QV_TRY(auto slope1, qv::py_sub(u11, u12));
  QV_TRY(auto slope2, qv::py_sub(u21, u22));
  QV_TRY(auto d, qv::py_sub(slope1, slope2));
  if (qv::py_eq(d, zero))
    return std::unexpected(PyError::value("the two actions' expected values never cross (parallel lines)"));
  QV_TRY(auto gap, qv::py_sub(u22, u12));
  QV_TRY(auto p, qv::py_truediv(gap, d));
  QV_TRY(bool inside, qv::py_lt(zero, p));
  if (inside) {
    QV_TRY(inside, qv::py_lt(p, one));
  }
  if (!inside)
    return std::unexpected(PyError::value(
        "one action is at least as good for every probability: there is no break-even point in (0, 1)"));
  QV_TRY(auto state1_gap, qv::py_sub(u11, u21));
  QV_TRY(auto first_ahead, qv::py_lt(zero, state1_gap));
  QV_TRY(auto weighted1, qv::py_mul(p, u11));
  QV_TRY(auto rest, qv::py_sub(one, p));
  QV_TRY(auto weighted2, qv::py_mul(rest, u12));
  QV_TRY(auto ev, qv::py_add(weighted1, weighted2));
  return round_result(qv::make_dict({{text("break_even"), p},
                                     {text("preferred_above"), PyValue::from_int(first_ahead ? 1 : 2)},
                                     {text("expected_value_at_break_even"), ev}}));
}

PyResult<PyValue> treatment_threshold(const PyValue& kwargs) {
  QV_TRY(auto loss_fp, required_input(kwargs, "loss_fp"));
  QV_TRY(auto loss_fn, required_input(kwargs, "loss_fn"));
  QV_TRY(auto probability, optional_input(kwargs, "probability"));
  QV_TRY(auto fp, require_positive(loss_fp, "the loss of a false positive"));
  QV_TRY(auto fn, require_positive(loss_fn, "the loss of a false negative"));
  QV_TRY(auto total, qv::py_add(fp, fn));
  // Two losses whose sum leaves the double range would give the threshold 0; halving both first is exact
  // and keeps the ratio.
  if (std::isinf(total.as_float())) {
    const PyValue half = PyValue::from_float(0.5);
    QV_TRY(auto fp_half, qv::py_mul(fp, half));
    QV_TRY(auto fn_half, qv::py_mul(fn, half));
    fp = std::move(fp_half);
    QV_TRY(total, qv::py_add(fp, fn_half));
  }
  QV_TRY(auto threshold, qv::py_truediv(fp, total));
  PyValue decision = PyValue::none();
  if (!probability.is_none()) {
    QV_TRY(auto p, require_probability(probability, "the probability of the condition", false));
    QV_TRY(auto treat, qv::py_lt(threshold, p));
    if (treat) {
      decision = text("treat");
    } else {
      QV_TRY(auto wait, qv::py_lt(p, threshold));
      decision = text(wait ? "do not treat" : "indifferent");
    }
  }
  return round_result(qv::make_dict({{text("threshold"), threshold}, {text("decision"), decision}}));
}

}  // namespace bayes
