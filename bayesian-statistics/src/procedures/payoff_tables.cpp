// Payoff tables and the value of information: a matrix with one row per action and one column per state of
// nature, weighted by the states' probabilities. The expected value of every action and the best one, the
// Bayes action of a loss table, the expected value of perfect information, and the expected value of sample
// information by preposterior analysis (Bayes' theorem per possible signal, then the best action for each).
// Actions are counted from 1 in the outputs and from 0 inside.
#include <array>
#include <vector>

#include "bayes/frame.hpp"
#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "body_support.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/try.hpp"

namespace bayes {

using qv::PyError;

namespace {

const std::vector<PyValue>& items(const PyValue& list) { return list.payload<qv::ListBox>().items; }

PyValue index_value(std::size_t i) { return PyValue::from_int(static_cast<std::int64_t>(i)); }

// The checked table and its state probabilities.
struct PayoffTable {
  PyValue matrix, probabilities;
};
PyResult<PayoffTable> checked_table(const PyValue& table, const PyValue& probabilities, const char* label) {
  QV_TRY(auto pair, read_payoff_table(table, probabilities, label));
  QV_TRY(auto parts, qv::iter_values(pair));
  return PayoffTable{parts[0], parts[1]};
}

// The entries of column j, in row order.
PyResult<PyValue> column(const PyValue& matrix, const PyValue& j) {
  std::vector<PyValue> entries;
  for (const PyValue& row : items(matrix)) {
    QV_TRY(auto x, qv::py_getitem(row, j));
    entries.push_back(std::move(x));
  }
  return qv::make_list(std::move(entries));
}

// The largest entry of column j; the first of equal ones.
PyResult<PyValue> column_best(const PyValue& matrix, const PyValue& j) {
  QV_TRY(auto col, column(matrix, j));
  const std::array<PyValue, 1> args{col};
  return qv::py_min_max(args, true);
}

// x[i] * y[i], the i-th term of a weighted sum.
PyResult<PyValue> product_at(const PyValue& x, const PyValue& y, const PyValue& i) {
  QV_TRY(auto a, qv::py_getitem(x, i));
  QV_TRY(auto b, qv::py_getitem(y, i));
  return qv::py_mul(a, b);
}

// The key of candidate i for best_action_index: sign * values[i].
PyValue best_action_key(const PyValue& values, const PyValue& sign) {
  return qv::make_function([values, sign](std::span<const PyValue> args) -> PyResult<PyValue> {
    QV_TRY(auto v, qv::py_getitem(values, first_argument(args)));
    return qv::py_mul(sign, v);
  });
}

// The output entries that name an action: the 0-based index b as the action number b + 1, and values[b].
PyResult<std::pair<PyValue, PyValue>> chosen(const PyValue& values, const PyValue& b) {
  QV_TRY(auto number, qv::py_add(b, PyValue::from_int(1)));
  QV_TRY(auto value, qv::py_getitem(values, b));
  return std::pair{std::move(number), std::move(value)};
}

// The expected values of a table's rows and the best (sign 1) or least (sign -1) of them.
PyResult<PyValue> best_row(const PayoffTable& t, const PyValue& sign, const char* values_name,
                           const char* action_name, const char* value_name) {
  QV_TRY(auto ev, expected_values(t.matrix, t.probabilities));
  QV_TRY(auto b, best_action_index(ev, sign));
  QV_TRY(auto pick, chosen(ev, b));
  return round_result(
      qv::make_dict({{text(values_name), ev}, {text(action_name), pick.first}, {text(value_name), pick.second}}));
}

}  // namespace

PyResult<PyValue> read_payoff_table(const PyValue& table, const PyValue& probabilities, std::string_view label) {
  QV_TRY(auto M, read_matrix(table, label, PyValue::none(), PyValue::none()));
  QV_TRY(auto first_row, qv::py_getitem(M, PyValue::from_int(0)));
  QV_TRY(auto n, qv::py_len(first_row));
  QV_TRY(auto p, read_probability_vector(probabilities, "the state probabilities", n));
  return qv::make_tuple({M, p});
}

PyResult<PyValue> expected_values(const PyValue& matrix, const PyValue& probabilities) {
  std::vector<PyValue> sums;
  for (const PyValue& row : items(matrix)) {
    const std::array<PyValue, 2> lists{row, probabilities};
    QV_TRY(auto pairs, qv::py_zip(lists));
    std::vector<PyValue> terms;
    for (const PyValue& pair : items(pairs)) {
      QV_TRY(auto parts, qv::iter_values(pair));
      QV_TRY(auto term, qv::py_mul(parts[0], parts[1]));
      terms.push_back(std::move(term));
    }
    QV_TRY(auto sum, qv::py_math_fsum(qv::make_list(std::move(terms))));
    sums.push_back(std::move(sum));
  }
  return qv::make_list(std::move(sums));
}

PyResult<PyValue> best_action_index(const PyValue& values, const PyValue& sign) {
  QV_TRY(auto n, qv::py_len(values));
  QV_TRY(auto count, qv::value_to_i64(n));
  return qv::py_min_max_key(int_range(0, count, 1), best_action_key(values, sign));
}

PyResult<PyValue> expected_value_decision(const PyValue& kwargs) {
  QV_TRY(auto table, required_input(kwargs, "payoffs"));
  QV_TRY(auto probabilities, required_input(kwargs, "probabilities"));
  QV_TRY(auto t, checked_table(table, probabilities, "the payoff matrix"));
  return best_row(t, PyValue::from_int(1), "expected_values", "best_action", "best_expected_value");
}

PyResult<PyValue> bayes_action_minimum_expected_loss(const PyValue& kwargs) {
  QV_TRY(auto table, required_input(kwargs, "losses"));
  QV_TRY(auto probabilities, required_input(kwargs, "probabilities"));
  QV_TRY(auto t, checked_table(table, probabilities, "the loss matrix"));
  QV_TRY(auto least, qv::py_neg(PyValue::from_int(1)));
  return best_row(t, least, "expected_losses", "bayes_action", "bayes_risk");
}

PyResult<PyValue> expected_value_of_perfect_information(const PyValue& kwargs) {
  QV_TRY(auto table, required_input(kwargs, "payoffs"));
  QV_TRY(auto probabilities, required_input(kwargs, "probabilities"));
  QV_TRY(auto t, checked_table(table, probabilities, "the payoff matrix"));
  QV_TRY(auto ev, expected_values(t.matrix, t.probabilities));
  QV_TRY(auto b, best_action_index(ev, PyValue::from_int(1)));
  QV_TRY(auto best, qv::py_getitem(t.matrix, b));
  const std::size_t n = items(t.probabilities).size();
  // With perfect information the best entry of each column is taken: sum of P(s) times the column's best.
  std::vector<PyValue> with_terms;
  for (std::size_t j = 0; j < n; ++j) {
    QV_TRY(auto c, column_best(t.matrix, index_value(j)));
    QV_TRY(auto term, qv::py_mul(c, items(t.probabilities)[j]));
    with_terms.push_back(std::move(term));
  }
  QV_TRY(auto ev_with, qv::py_math_fsum(qv::make_list(std::move(with_terms))));
  // The expected regret of the best action: every term is >= 0, so EVPI never comes out negative the way
  // a difference of two rounded expectations could.
  std::vector<PyValue> regret_terms;
  for (std::size_t j = 0; j < n; ++j) {
    QV_TRY(auto c, column_best(t.matrix, index_value(j)));
    QV_TRY(auto regret, qv::py_sub(c, items(best)[j]));
    QV_TRY(auto term, qv::py_mul(items(t.probabilities)[j], regret));
    regret_terms.push_back(std::move(term));
  }
  QV_TRY(auto evpi, qv::py_math_fsum(qv::make_list(std::move(regret_terms))));
  QV_TRY(auto best_ev, qv::py_getitem(ev, b));
  return round_result(qv::make_dict({{text("evpi"), evpi},
                                     {text("ev_with_perfect_information"), ev_with},
                                     {text("best_expected_value"), best_ev}}));
}

PyResult<PyValue> expected_value_of_sample_information(const PyValue& kwargs) {
  return run_body(kwargs, {{"payoffs"}, {"priors"}, {"likelihoods"}}, preposterior_analysis);
}

PyResult<PyValue> preposterior_analysis(const PyValue& payoffs, const PyValue& priors, const PyValue& likelihoods) {
  QV_TRY(auto t, checked_table(payoffs, priors, "the payoff matrix"));
  const PyValue& prior = t.probabilities;
  QV_TRY(auto S, qv::py_len(prior));
  QV_TRY(auto L, read_matrix(likelihoods, "the likelihood matrix", PyValue::none(), S));
  const std::size_t states = items(prior).size();

  // Each column is a distribution over the signals given one state.
  for (std::size_t j = 0; j < states; ++j) {
    QV_TRY(auto col, column(L, index_value(j)));
    QV_TRY(bool faulty, any_flagged(col, [](const PyValue& x) { return qv::py_lt(x, PyValue::from_int(0)); }));
    if (!faulty) {
      QV_TRY(auto sum, qv::py_math_fsum(col));
      QV_TRY(auto diff, qv::py_sub(sum, PyValue::from_int(1)));
      QV_TRY(auto off, qv::py_abs(diff));
      QV_TRY(faulty, qv::py_lt(PyValue::from_float(1e-9), off));
    }
    if (faulty) return std::unexpected(PyError::value("each column of the likelihood matrix (P(signal | state)) must sum to 1"));
  }

  QV_TRY(auto ev, expected_values(t.matrix, prior));
  QV_TRY(auto b0, best_action_index(ev, PyValue::from_int(1)));
  QV_TRY(auto ev_without, qv::py_getitem(ev, b0));

  std::vector<PyValue> with_terms, best_actions, signal_probabilities, gain_terms;
  for (const PyValue& signal : items(L)) {
    std::vector<PyValue> joint;
    for (std::size_t j = 0; j < states; ++j) {
      QV_TRY(auto term, product_at(signal, prior, index_value(j)));
      joint.push_back(std::move(term));
    }
    QV_TRY(auto P, qv::py_math_fsum(qv::make_list(std::move(joint))));
    signal_probabilities.push_back(P);
    QV_TRY(auto impossible, qv::py_le(P, PyValue::from_int(0)));
    if (impossible) {
      // A signal that cannot occur has no posterior and adds nothing to either sum.
      best_actions.push_back(PyValue::from_int(0));
      continue;
    }
    std::vector<PyValue> posterior;
    for (std::size_t j = 0; j < states; ++j) {
      QV_TRY(auto term, product_at(signal, prior, index_value(j)));
      QV_TRY(auto q, qv::py_truediv(term, P));
      posterior.push_back(std::move(q));
    }
    QV_TRY(auto ev_z, expected_values(t.matrix, qv::make_list(std::move(posterior))));
    QV_TRY(auto b_z, best_action_index(ev_z, PyValue::from_int(1)));
    QV_TRY(auto pick, chosen(ev_z, b_z));
    best_actions.push_back(pick.first);
    QV_TRY(auto with_term, qv::py_mul(P, pick.second));
    with_terms.push_back(std::move(with_term));
    // The gain over keeping the action chosen without the test: never negative, so neither is EVSI.
    QV_TRY(auto kept, qv::py_getitem(ev_z, b0));
    QV_TRY(auto gain, qv::py_sub(pick.second, kept));
    QV_TRY(auto gain_term, qv::py_mul(P, gain));
    gain_terms.push_back(std::move(gain_term));
  }
  QV_TRY(auto evsi, qv::py_math_fsum(qv::make_list(std::move(gain_terms))));
  QV_TRY(auto ev_with, qv::py_math_fsum(qv::make_list(std::move(with_terms))));
  return qv::make_dict({{text("evsi"), evsi},
                        {text("ev_with_information"), ev_with},
                        {text("ev_without_information"), ev_without},
                        {text("signal_probabilities"), qv::make_list(std::move(signal_probabilities))},
                        {text("best_action_per_signal"), qv::make_list(std::move(best_actions))}});
}

}  // namespace bayes
