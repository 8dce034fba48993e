// Reading a question against one procedure. Every problem becomes a missing input, a doubt or an unread
// value, never a refusal; the steps run in a fixed order because that order is the order of the doubts.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>

#include "py/py_str_case.hpp"
#include "qv/ask_notation.hpp"
#include "qv/ask_reading.hpp"
#include "qv/ask_values.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace {

enum class Family { Number, List, Choice };

bool in_family(const ProcedureInput& in, Family f) {
  switch (f) {
    case Family::Number: return in.type.empty() || in.type == "number" || in.type == "integer";
    case Family::List: return in.type == "vector" || in.type == "matrix" || in.type == "edges";
    case Family::Choice: return in.type == "choice";
  }
  return false;
}

std::size_t depth_wanted(const ProcedureInput& in) { return in.type == "vector" ? 1 : 2; }

constexpr std::string_view kOperationWords[] = {
    "divided",  "divide",   "ratio",  "times",    "plus",        "minus",      "multiplied", "multiply",
    "product",  "squared",  "square", "root",     "twice",       "double",     "triple",     "half",
    "adding",   "add",      "subtract", "subtracting", "difference", "quotient", "reciprocal", "inverse",
    "percent",  "percentage", "fraction", "proportion", "total",    "combined"};

bool is_operation_word(std::string_view w) {
  return std::find(std::begin(kOperationWords), std::end(kOperationWords), w) != std::end(kOperationWords);
}

// Words for one operation: a capability that speaks of a product also speaks of "times", one of a sum of a
// "total".
constexpr std::array<std::array<std::string_view, 6>, 4> kOperationKin = {{
    {"times", "product", "multiplied", "multiply", "", ""},
    {"divided", "divide", "quotient", "ratio", "", ""},
    {"plus", "adding", "add", "total", "sum", "combined"},
    {"minus", "subtract", "subtracting", "difference", "", ""},
}};

std::vector<std::string_view> operation_kin(std::string_view w) {
  for (const auto& kin : kOperationKin)
    if (std::find(kin.begin(), kin.end(), w) != kin.end()) {
      std::vector<std::string_view> out;
      for (std::string_view k : kin)
        if (!k.empty()) out.push_back(k);
      return out;
    }
  return {std::string_view(w)};
}

// Counts written as words ("the two states") name no subject.
bool is_number_word(std::string_view w) {
  constexpr std::string_view kNumberWords[] = {"one", "two",   "three", "four", "five",  "six",
                                               "seven", "eight", "nine", "ten", "both", "single"};
  return std::find(std::begin(kNumberWords), std::end(kNumberWords), w) != std::end(kNumberWords);
}

bool is_acronym(const Token& t) {
  if (t.kind != TokenKind::Word || utf8_length(t.raw) < 2) return false;
  return std::all_of(t.raw.begin(), t.raw.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// What may follow a word value of an explicit assignment: the end of a clause.
bool is_clause_end(const Token& t) {
  if (t.kind == TokenKind::Word) return t.text == "and";
  return t.kind == TokenKind::Symbol &&
         (t.raw == "!" || t.raw == "," || t.raw == "." || t.raw == ";" || t.raw == "?");
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// A plane angle is a pure number in radians: "x = 0.3 rad" or "30 deg" gives a number input its value.
bool is_plane_angle(const Dimension& d) {
  Dimension angle;
  angle.exp[7] = d.exp[7];
  return d == angle && !is_dimensionless(d);
}

bool is_pure_number_unit(const UnitReading& u) { return is_dimensionless(u.unit.dim) || is_plane_angle(u.unit.dim); }

double in_pure_number(double x, const UnitReading& u) { return is_plane_angle(u.unit.dim) ? x * u.unit.factor : x; }

// What the steps of one reading share.
class ReadingSteps {
 public:
  ReadingSteps(const ModelPack& model, const CapabilityIndex& index, const Procedure& procedure, const Tokens& tokens)
      : model_(model), index_(index), p_(procedure), t_(tokens), consumed_(tokens.size(), false) {
    r_.key = procedure.key;
    for (std::size_t e = 0; e < index.entries.size(); ++e)
      if (index.entries[e].key == procedure.key) entry_ = e;
    auto words = index.placing_words.find(procedure.key);
    if (words != index.placing_words.end() && words->second.size() == procedure.inputs.size()) {
      input_words_ = &words->second;
    } else {
      for (const ProcedureInput& in : procedure.inputs) own_input_words_.push_back(input_words(in));
      input_words_ = &own_input_words_;
    }
  }

  Reading run() {
    notation();
    if (t_.size() > 2) explicit_assignments();
    lists();
    numbers();
    choices();
    question_words();
    assemble();
    asked_quantity();
    unmentioned_words();
    rival_capabilities();
    asked_words_and_own_score();
    asked_words_against_capability();
    words_after_asked_phrase();
    return std::move(r_);
  }

 private:
  const QuantityKind* kind_of(const ProcedureInput& in) const {
    auto it = model_.kinds.find(in.kind);
    return it == model_.kinds.end() ? nullptr : &it->second;
  }
  bool has_dimension(const ProcedureInput& in) const {
    const QuantityKind* k = kind_of(in);
    return k && !is_dimensionless(k->dim);
  }
  void doubt(std::string text) { r_.doubts.push_back(std::move(text)); }
  // A word of the question that this capability has no place for: a doubt, and a sign of another capability.
  void unaccounted_word(std::string text) {
    ++r_.unaccounted_words;
    doubt(std::move(text));
  }
  // The procedure's own inputs have their words in the index; another procedure's input, a rival's, is cut
  // here once per reading.
  const WordSet& words_of(const ProcedureInput& in) {
    for (std::size_t i = 0; i < p_.inputs.size(); ++i)
      if (&p_.inputs[i] == &in) return (*input_words_)[i];
    auto it = other_input_words_.find(&in);
    if (it == other_input_words_.end()) it = other_input_words_.emplace(&in, input_words(in)).first;
    return it->second;
  }
  void assign(const std::string& symbol, InputValue v) { assigned_[symbol] = std::move(v); }
  bool is_assigned(const ProcedureInput& in) const { return assigned_.contains(in.symbol); }

  std::vector<const ProcedureInput*> unset_inputs(Family f) const {
    std::vector<const ProcedureInput*> out;
    for (const ProcedureInput& in : p_.inputs)
      if (in_family(in, f) && !is_assigned(in)) out.push_back(&in);
    return out;
  }

  // Standard notation first: it states which input a number is for, where words around it only suggest it.
  void notation() {
    NotationReading read = read_notation(p_, t_, consumed_, {});
    for (auto& [symbol, value] : read.values) assign(symbol, std::move(value));
    notation_tokens_.assign(t_.size(), false);
    for (std::size_t k : read.read_tokens) consumed_[k] = notation_tokens_[k] = true;
    notation_asked_ = std::move(read.asked);
    notation_values_ = read.values.size();
    r_.unread += read.foreign_values;
  }

  void explicit_assignments() {
    for (std::size_t i = 0; i + 2 < t_.size(); ++i) {
      if (consumed_[i] || consumed_[i + 2]) continue;
      const Token& name = t_[i];
      if (name.kind != TokenKind::Word || (t_[i + 1].raw != "=" && t_[i + 1].raw != ":")) continue;
      const ProcedureInput* in = nullptr;
      for (const ProcedureInput& cand : p_.inputs)
        if (python_lower(cand.symbol) == name.text) {
          in = &cand;
          break;
        }
      const Token& v = t_[i + 2];
      const bool starts_list = v.kind == TokenKind::List || starts_list_run(i + 2);
      if (!in && starts_list) in = list_input_written_as(name);
      if (in && in_family(*in, Family::List) && v.kind == TokenKind::Number && starts_list) {
        assign_named_run(*in, i);
        continue;
      }
      if (!in) {
        // "prices: 104, 95, 112": a run of numbers after another capability's symbol is still a list to read,
        // and "y = 3 x1 + x2" a sum whose coefficients are.
        const bool one_value = v.kind == TokenKind::List ||
                               (v.kind == TokenKind::Number && !starts_list &&
                                !(term_index(i + 3).value_or(0) == 1 && coefficients_input()));
        if (index_.symbols.contains(name.text) && one_value) {
          consumed_[i + 2] = true;
          ++r_.unread;
        }
        continue;
      }
      std::optional<UnitReading> unit = read_unit_after(t_, i + 2);
      std::optional<InputValue> value;
      if (v.kind == TokenKind::Word && (in->type == "choice" || in->type == "text")) {
        const bool ends = i + 3 == t_.size() || is_clause_end(t_[i + 3]);
        if (ends) value = InputValue{v.raw};
        else doubt(in->symbol + " is written as an expression this reader does not read");
      } else if (v.kind == TokenKind::Number && in_family(*in, Family::Number)) {
        if (has_dimension(*in)) {
          if (!unit || !same_dimensions(unit->unit.dim, kind_of(*in)->dim)) {
            doubt(in->symbol + " needs a unit of its kind");
          } else {
            for (std::size_t k = 0; k < unit->token_count && i + 3 + k < t_.size(); ++k) consumed_[i + 3 + k] = true;
            value = InputValue{v.raw + " " + unit->unit_text};
          }
        } else if (!unit || is_pure_number_unit(*unit)) {
          if (i + 3 < t_.size() && t_[i + 3].raw == "%") {
            consumed_[i + 3] = true;
            value = InputValue{v.value / 100};
          } else {
            value = InputValue{unit ? in_pure_number(v.value, *unit) : v.value};
          }
        } else {
          doubt(in->symbol + " is a pure number, but a unit is written after it");
        }
      } else if (v.kind == TokenKind::List && !in_family(*in, Family::Number)) {
        if (auto list = parse_list_value(v.raw)) value = InputValue{std::move(*list)};
      }
      if (!value) continue;
      if (is_assigned(*in)) doubt(in->symbol + " is given twice");
      assign(in->symbol, std::move(*value));
      consumed_[i] = consumed_[i + 1] = consumed_[i + 2] = true;
    }
  }

  // "A = [[2, -1], [0.5, 1]]" for the input meaning "sensitivity matrix A", "u = (0.1, 0.2)" for "standard
  // uncertainties u_i", "R = [[1, 0.6], [0.6, 1]]" for an input people call "r": the one list input whose
  // meaning writes that letter or name for it, or whose words hold it alone.
  const ProcedureInput* list_input_written_as(const Token& name) const {
    const ProcedureInput* found = nullptr;
    for (const ProcedureInput& in : p_.inputs) {
      if (!in_family(in, Family::List) || !writes_name(in, name)) continue;
      if (found) return nullptr;
      found = &in;
    }
    return found;
  }

  // The name as written: the meaning's "A" is a name where its "a" is an article.
  static bool writes_name(const ProcedureInput& in, const Token& name) {
    for (const Token& t : tokenize_question(in.meaning))
      if (t.kind == TokenKind::Word && (t.raw == name.raw || t.text.starts_with(name.text + "_"))) return true;
    return std::find(in.words.begin(), in.words.end(), name.text) != in.words.end();
  }

  struct ListCandidate {
    std::size_t token;
    std::size_t last;  // its last token: the closing bracket, or the last number of a run (or its "%")
    json::Value value;
  };

  void lists() {
    const bool reads_runs = takes_lists();
    std::size_t pairs = 0;
    for (std::size_t j = 0; j < t_.size(); ++j)
      pairs += !consumed_[j] && t_[j].kind == TokenKind::List && t_[j].raw.starts_with('(') ? 1 : 0;
    std::vector<ListCandidate> candidates;
    for (std::size_t j = 0; j < t_.size(); ++j) {
      if (consumed_[j]) continue;
      if (t_[j].kind == TokenKind::List) {
        if (t_[j].raw.starts_with('(') && pairs >= 2)
          doubt("points written as pairs are read only by a documented form");
        std::optional<json::Value> list = parse_list_value(t_[j].raw);
        if (list && (is_interval(j, *list) || is_distribution_call(j))) ++r_.unread;
        else if (list) candidates.push_back({j, j, std::move(*list)});
        else if (!is_applied_bracket(j)) doubt("a list that is not a list of numbers");
        consumed_[j] = true;
      } else if (t_[j].kind == TokenKind::Number && reads_runs) {
        if (auto rows = rows_in_words(j)) {
          candidates.push_back(std::move(*rows));
          j = candidates.back().last;
          continue;
        }
        std::vector<std::size_t> run = number_run(j);
        if (run.size() >= 3 || (run.size() == 2 && pair_names_a_list(j))) candidates.push_back(read_run(run));
        j = run.back();
      }
    }
    join_bracketed_rows(candidates);
    place_lists(candidates);
    linear_coefficients();
    for (const ProcedureInput* in : unset_inputs(Family::List))
      if (in->type == "vector" && in->meaning.find("sum to 1") != std::string::npos) probabilities_one_by_one(*in);
  }

  // "y = 4 x1 + x2 - 2 x3": a sum of numbered terms states the coefficients, 1 where none is written, for the
  // one list input of coefficients. Anything more than such a sum (a constant, a power, a product of inputs)
  // leaves the whole expression unread.
  void linear_coefficients() {
    const ProcedureInput* target = coefficients_input();
    if (!target) return;
    for (std::size_t i = 0; i < t_.size(); ++i) {
      if (term_index(i).value_or(0) != 1) continue;
      std::vector<std::size_t> numbers;
      std::optional<json::Value> coefficients = read_linear_sum(i, numbers);
      if (!coefficients) continue;
      for (std::size_t k : numbers) consumed_[k] = true;
      assign(target->symbol, std::move(*coefficients));
      return;
    }
  }

  // The one list input, still empty, that takes the coefficients of a sum; a polynomial's, which hold its
  // constant, are not those.
  const ProcedureInput* coefficients_input() const {
    const ProcedureInput* found = nullptr;
    for (const ProcedureInput* in : unset_inputs(Family::List)) {
      const std::string meaning = python_lower(in->meaning);
      if (in->type != "vector" || meaning.find("coefficient") == std::string::npos ||
          meaning.find("constant") != std::string::npos)
        continue;
      if (found) return nullptr;
      found = in;
    }
    return found;
  }

  // The index of a numbered variable ("x1", "x_2"), written with the letters of the first one's.
  std::optional<std::size_t> term_index(std::size_t k, std::string_view letters = {}) const {
    if (k >= t_.size() || t_[k].kind != TokenKind::Word) return std::nullopt;
    const std::string& w = t_[k].text;
    std::size_t digits = w.size();
    while (digits > 0 && w[digits - 1] >= '0' && w[digits - 1] <= '9') --digits;
    std::size_t name = digits > 0 && w[digits - 1] == '_' ? digits - 1 : digits;
    if (digits == w.size() || name == 0 || w.size() - digits > 2) return std::nullopt;
    if (!std::all_of(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(name), [](char c) { return c >= 'a' && c <= 'z'; }))
      return std::nullopt;
    if (!letters.empty() && w.substr(0, name) != letters) return std::nullopt;
    return static_cast<std::size_t>(std::stoi(w.substr(digits)));
  }

  static bool is_times(const Token& t) { return t.raw == "*" || t.raw == "×" || t.raw == "·"; }
  static bool is_sign(const Token& t) { return t.kind == TokenKind::Symbol && (t.raw == "+" || t.raw == "-"); }
  static bool continues_expression(const Token& t) {
    return is_sign(t) || is_times(t) || t.raw == "^" || t.raw == "²" || t.raw == "³" || t.raw == "/" ||
           t.kind == TokenKind::Number;
  }

  // The coefficients of the sum whose first variable is at `first`, with the number tokens that state them.
  std::optional<json::Value> read_linear_sum(std::size_t first, std::vector<std::size_t>& numbers) const {
    const std::string letters = t_[first].text.substr(0, t_[first].text.find_first_of("_0123456789"));
    json::Value coefficients = json::Value::array();
    std::size_t var = first;
    for (std::size_t index = 1;; ++index) {
      // The coefficient before the variable, and the sign before it.
      std::size_t k = var;
      double c = 1.0;
      if (k > 0 && is_times(t_[k - 1])) --k;
      if (k > 0 && t_[k - 1].kind == TokenKind::Number && !consumed_[k - 1]) {
        c = t_[k - 1].value;
        numbers.push_back(--k);
      } else if (k != var) {
        return std::nullopt;
      }
      if (k > 0 && is_sign(t_[k - 1])) {
        if (t_[k - 1].raw == "-") c = -c;
        --k;
      } else if (index > 1) {
        return std::nullopt;
      }
      // Before the first term only a name and "=" may stand: "y = 1 + 2 x1" has a constant.
      if (index == 1 && k > 0 && continues_expression(t_[k - 1])) return std::nullopt;
      coefficients.push_back(json::Value::number(c));
      // The next term: a sign, maybe a number and "×", and the next numbered variable.
      std::size_t next = var + 1;
      if (next >= t_.size() || !continues_expression(t_[next])) break;
      if (!is_sign(t_[next])) return std::nullopt;
      std::size_t v = next + 1;
      if (v < t_.size() && t_[v].kind == TokenKind::Number) ++v;
      if (v < t_.size() && is_times(t_[v])) ++v;
      if (term_index(v, letters) != index + 1) return std::nullopt;
      var = v;
    }
    if (coefficients.items().size() < 2) return std::nullopt;
    return coefficients;
  }

  // "The probabilities are 0.8 that the lot is good and 0.2 that it is bad", "the chance of oil is 0.25 (and of
  // a dry well 0.75)": probabilities written one by one, the first named as the input's, the others in the
  // same sentence naming nothing else, are its list when together they make 1.
  void probabilities_one_by_one(const ProcedureInput& in) {
    for (std::size_t j = 0; j < t_.size(); ++j) {
      if (!is_free_probability(j) || !names_best(list_context_words(t_, j, stated_end(j), false), in)) continue;
      std::vector<std::size_t> parts{j};
      double sum = probability_at(j);
      for (std::size_t k = stated_end(j) + 1; k < t_.size() && !close_within(sum, 1.0, 1e-9); ++k) {
        const Token& t = t_[k];
        if (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";" || t.kind == TokenKind::List) break;
        if (t.kind != TokenKind::Number) continue;
        if (!is_free_probability(k) || names_any(context_words(t_, k, stated_end(k) - k)) || is_stated_anew(k)) break;
        parts.push_back(k);
        sum += probability_at(k);
      }
      if (parts.size() < 2 || !close_within(sum, 1.0, 1e-9)) continue;
      json::Value values = json::Value::array();
      for (std::size_t k : parts) {
        values.push_back(json::Value::number(probability_at(k)));
        for (std::size_t c = k; c <= stated_end(k); ++c) consumed_[c] = true;
      }
      assign(in.symbol, std::move(values));
      return;
    }
  }

  // "... and the budget is 0.7": a number with its own verb or sign before it starts a statement of its own.
  bool is_stated_anew(std::size_t k) const {
    if (k == 0) return false;
    const Token& before = t_[k - 1];
    return before.raw == "=" || before.raw == ":" || before.text == "is" || before.text == "are" ||
           before.text == "was" || before.text == "were" || before.text == "equals";
  }

  std::size_t stated_end(std::size_t k) const { return is_percent(k) ? k + 1 : k; }
  double probability_at(std::size_t k) const { return is_percent(k) ? t_[k].value / 100 : t_[k].value; }

  bool is_free_probability(std::size_t k) const {
    if (t_[k].kind != TokenKind::Number || consumed_[k] || (k > 0 && t_[k - 1].raw == "^")) return false;
    const double x = probability_at(k);
    return x > 0.0 && x < 1.0 && (is_percent(k) || !read_unit_after(t_, k));
  }

  // The words name `in`, and clearly more than any other input of the capability.
  bool names_best(const std::vector<ContextWord>& context, const ProcedureInput& in) {
    const float mine = context_score(context, words_of(in), index_.idf);
    if (mine <= 0.0f) return false;
    for (const ProcedureInput& other : p_.inputs)
      if (&other != &in && context_score(context, words_of(other), index_.idf) * 1.5f >= mine) return false;
    return true;
  }

  bool names_any(const std::vector<ContextWord>& context) {
    return std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
      return !is_assigned(in) && context_score(context, words_of(in), index_.idf) > 0.0f;
    });
  }

  bool takes_lists() const {
    return std::any_of(p_.inputs.begin(), p_.inputs.end(),
                       [](const ProcedureInput& in) { return in_family(in, Family::List); });
  }

  bool starts_list_run(std::size_t j) const {
    return t_[j].kind == TokenKind::Number && !consumed_[j] && takes_lists() && number_run(j).size() >= 3;
  }

  // The run's numbers as a list (a run of percentages as fractions), its tokens consumed.
  ListCandidate read_run(const std::vector<std::size_t>& run) {
    json::Value values = json::Value::array();
    for (std::size_t k : run) {
      const bool pct = is_percent(k);
      values.push_back(json::Value::number(pct ? t_[k].value / 100 : t_[k].value));
      consumed_[k] = true;
      if (pct) consumed_[k + 1] = true;
    }
    return {run.front(), run.back() + (is_percent(run.back()) ? 1 : 0), std::move(values)};
  }

  // "x = 1, 2, 3" for the input meaning "input values x_i": the run after the name is that input's list.
  void assign_named_run(const ProcedureInput& in, std::size_t name) {
    ListCandidate list = read_run(number_run(name + 2));
    if (list_depth(list.value) != depth_wanted(in)) {
      ++r_.unread;
      return;
    }
    if (is_assigned(in)) doubt(in.symbol + " is given twice");
    assign(in.symbol, std::move(list.value));
    consumed_[name] = consumed_[name + 1] = true;
  }

  // "corn 20, 60, 40; soybeans 35, 45, 30; wheat 25, 35, 50": runs of one length, each after a short label and
  // parted by semicolons, are the rows of a table, read only by a capability that takes one.
  std::optional<ListCandidate> rows_in_words(std::size_t j) {
    constexpr std::size_t kMaxLabelWords = 3;
    const bool takes_table = std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
      return in_family(in, Family::List) && depth_wanted(in) == 2 && !is_assigned(in);
    });
    if (!takes_table) return std::nullopt;
    std::vector<std::vector<std::size_t>> rows{number_run(j)};
    for (;;) {
      std::size_t p = rows.back().back() + 1;
      if (p >= t_.size() || t_[p].raw != ";") break;
      std::size_t labels = 0;
      // "losses 10, 20; probabilities 0.3, 0.7": a label naming an input starts a list of its own.
      for (++p; p < t_.size() && t_[p].kind == TokenKind::Word && labels <= kMaxLabelWords; ++p) {
        if (names_an_input(t_[p])) return std::nullopt;
        ++labels;
      }
      if (labels == 0 || labels > kMaxLabelWords || p >= t_.size() || t_[p].kind != TokenKind::Number || consumed_[p])
        break;
      std::vector<std::size_t> row = number_run(p);
      if (row.size() != rows.front().size()) break;
      rows.push_back(std::move(row));
    }
    if (rows.size() < 2 || rows.front().size() < 2) return std::nullopt;
    json::Value table = json::Value::array();
    for (const std::vector<std::size_t>& row : rows) {
      json::Value values = json::Value::array();
      for (std::size_t k : row) {
        if (is_percent(k)) return std::nullopt;
        values.push_back(json::Value::number(t_[k].value));
      }
      table.push_back(std::move(values));
    }
    for (const std::vector<std::size_t>& row : rows)
      for (std::size_t k : row) consumed_[k] = true;
    return ListCandidate{j, rows.back().back(), std::move(table)};
  }

  // "the outputs were [10, 11, 13], [8, 9.5, 9] and [12, 12, 15]", "payoffs [100, -20], [40, 30]": bracketed
  // lists of one length written one after another are the rows of a table, for a capability that takes a
  // table: where it also takes flat lists, only when the label before the first names a table best.
  void join_bracketed_rows(std::vector<ListCandidate>& candidates) {
    std::vector<const ProcedureInput*> tables;
    bool flat = false;
    for (const ProcedureInput* in : unset_inputs(Family::List)) {
      if (depth_wanted(*in) == 1) flat = true;
      else tables.push_back(in);
    }
    if (tables.empty()) return;
    auto names_table = [&](const ListCandidate& c) {
      const std::vector<ContextWord> label = list_context_words(t_, c.token, c.token, true);
      return std::any_of(tables.begin(), tables.end(), [&](const ProcedureInput* in) { return names_best(label, *in); });
    };
    auto is_row = [&](const ListCandidate& c) {
      return t_[c.token].kind == TokenKind::List && list_depth(c.value) == 1 && c.value.items().size() >= 2;
    };
    auto follows = [&](const ListCandidate& a, const ListCandidate& b) {
      std::size_t k = a.last + 1;
      if (k < t_.size() && t_[k].raw == ",") ++k;
      if (k < t_.size() && t_[k].text == "and") ++k;
      return k == b.token && k > a.last + 1;
    };
    std::vector<ListCandidate> joined;
    for (std::size_t a = 0; a < candidates.size();) {
      std::size_t b = a + 1;
      while (is_row(candidates[a]) && b < candidates.size() && is_row(candidates[b]) &&
             candidates[b].value.items().size() == candidates[a].value.items().size() &&
             follows(candidates[b - 1], candidates[b]))
        ++b;
      if (b - a < 2 || (flat && !names_table(candidates[a]))) {
        joined.push_back(std::move(candidates[a++]));
        continue;
      }
      json::Value rows = json::Value::array();
      for (std::size_t k = a; k < b; ++k) rows.push_back(std::move(candidates[k].value));
      joined.push_back({candidates[a].token, candidates[b - 1].last, std::move(rows)});
      a = b;
    }
    candidates = std::move(joined);
  }

  // "points in [0, 3]", "uniform on (0, 1)": two numbers in brackets after "in", "on", "over", "within" or
  // "between" are the ends of a range, which no list input takes; they stay a value unread.
  bool is_interval(std::size_t j, const json::Value& list) const {
    if (j == 0 || list_depth(list) != 1 || list.items().size() != 2) return false;
    const std::string& before = t_[j - 1].text;
    return before == "in" || before == "on" || before == "over" || before == "within" || before == "between";
  }

  // "E[Y]", "Var[X | y]": brackets written onto a word apply it, they state no list.
  bool is_applied_bracket(std::size_t j) const {
    return j > 0 && !t_[j].space_before && t_[j - 1].kind == TokenKind::Word;
  }

  // "Gamma(12, 5)" that the notation did not read (a second posterior where the capability takes one) states a
  // distribution's parameters, never data.
  bool is_distribution_call(std::size_t j) const {
    constexpr std::array<std::string_view, 11> kDistributions = {
        "beta",     "gamma",       "normal",    "gaussian", "dirichlet", "dir",
        "binomial", "exponential", "lognormal", "poisson",  "uniform"};
    return is_applied_bracket(j) &&
           std::find(kDistributions.begin(), kDistributions.end(), t_[j - 1].text) != kDistributions.end();
  }

  // Numbers separated by commas, or by "and" or "or" before the last one ("3, 5, 8 and 13"), or by blanks alone
  // ("counts 12 15 9 11").
  bool is_percent(std::size_t k) const { return k + 1 < t_.size() && t_[k + 1].raw == "%"; }

  // "probabilities 40% and 60%": two values are a list when the words before them name a list input of this
  // capability and no number input.
  bool pair_names_a_list(std::size_t j) {
    const std::vector<ContextWord> before = context_words(t_, j, 0);
    bool list = false;
    for (const ProcedureInput& in : p_.inputs) {
      if (is_assigned(in) || context_score(before, words_of(in), index_.idf) <= 0.0f) continue;
      if (in.type == "vector") list = true;
      else if (in_family(in, Family::Number)) return false;
    }
    return list;
  }

  // A run of percentages ("25%, 45% and 30%") is a list of fractions; a run mixing them with plain numbers is
  // no list.
  std::vector<std::size_t> number_run(std::size_t j) const {
    std::vector<std::size_t> run{j};
    const bool by_blanks = j + 1 < t_.size() && t_[j + 1].kind == TokenKind::Number && t_[j + 1].space_before;
    const bool percents = is_percent(j);
    const std::size_t width = percents ? 2 : 1;
    // What each number may carry after it: a category word ("55% urban"), or one unit written after every
    // number ("50.2 g, 49.8 g and 50.1 g").
    const bool labelled = !by_blanks && separates_items(j + width + 1) && is_category_word(j + width);
    std::optional<UnitReading> unit;
    if (!by_blanks && !percents && !labelled && may_carry_unit(j)) {
      unit = read_unit_after(t_, j);
      if (unit && !separates_items(j + 1 + unit->token_count)) unit.reset();
    }
    const std::size_t step = width + (labelled ? 1 : 0) + (unit ? unit->token_count : 0);
    auto item_fits = [&](std::size_t p) {
      if (is_percent(p) != percents || (labelled && !is_category_word(p + width))) return false;
      if (!unit) return true;
      std::optional<UnitReading> own = read_unit_after(t_, p);
      return own && own->unit_text == unit->unit_text;
    };
    for (std::size_t r = j; run.size() < 2000;) {
      std::size_t p = r + step;
      bool separated = by_blanks, last = false;
      if (!by_blanks && p < t_.size() && t_[p].raw == ",") {
        ++p;
        separated = true;
      }
      if (!by_blanks && p < t_.size() && t_[p].kind == TokenKind::Word && (t_[p].text == "and" || t_[p].text == "or")) {
        ++p;
        separated = last = true;
      }
      if (!separated || p >= t_.size() || t_[p].kind != TokenKind::Number || consumed_[p] || !item_fits(p)) break;
      // "2 and 5, 7" does not end where "and" says it does: the run is not a list.
      if (last && p + step + 1 < t_.size() && t_[p + step].raw == "," && t_[p + step + 1].kind == TokenKind::Number)
        break;
      run.push_back(p);
      r = p;
      if (last) break;
    }
    return run;
  }

  bool separates_items(std::size_t k) const {
    return k < t_.size() && (t_[k].raw == "," || t_[k].text == "and" || t_[k].text == "or");
  }

  // A unit may follow the number at j when a word or the degree sign does, and an item separator comes soon
  // after: the unit reader is not asked about every number.
  bool may_carry_unit(std::size_t j) const {
    constexpr std::size_t kMaxUnitTokens = 7;
    if (j + 1 >= t_.size() || (t_[j + 1].kind != TokenKind::Word && t_[j + 1].raw != "°")) return false;
    for (std::size_t k = j + 2; k < t_.size() && k <= j + 1 + kMaxUnitTokens; ++k)
      if (separates_items(k)) return k + 1 < t_.size() && t_[k + 1].kind == TokenKind::Number;
    return false;
  }

  bool names_an_input(const Token& t) const {
    const std::string word = spell_symbol(without_apostrophes(t.text));
    return std::any_of(input_words_->begin(), input_words_->end(),
                       [&](const WordSet& words) { return words.contains(word); });
  }

  // "55% urban, 30% suburban and 15% rural", "12 red, 7 green and 1 blue": a word after each number of a run
  // names its category. A unit, a small word or a word of one of the capability's inputs names no category.
  bool is_category_word(std::size_t k) const {
    if (k >= t_.size() || t_[k].kind != TokenKind::Word || t_[k].text == "and" || t_[k].text == "or") return false;
    const std::string word = spell_symbol(without_apostrophes(t_[k].text));
    if (is_stop_word(word) || is_generic_noun(word) || names_an_input(t_[k])) return false;
    return !read_unit_after(t_, k - 1);
  }

  // Lists go on the inputs their words name: first by the label next to each list, then by the longer
  // context; lists whose words name no input keep the order of the inputs.
  // Words that make a value another quantity than an input's meaning says: a "variance" written just before it is
  // no standard deviation, and "likelihoods" are no log-likelihoods unless the question says "log".
  bool states_another_quantity(std::size_t value_token, const std::vector<ContextWord>& context,
                               const ProcedureInput& in) const {
    const bool says_log = std::any_of(context.begin(), context.end(), [](const ContextWord& c) {
      return c.word == "log" || c.word == "ln" || c.word == "logarithm";
    });
    if (!says_log && (meaning_says(in, "log") || meaning_says(in, "ln"))) return true;
    // The label: up to four words just before the value, "=" and ":" passed over.
    constexpr std::size_t kLabelTokens = 4;
    std::vector<std::string> label;
    for (std::size_t k = value_token, seen = 0; k-- > 0 && seen < kLabelTokens; ++seen) {
      if (t_[k].raw == "=" || t_[k].raw == ":") continue;
      if (t_[k].kind != TokenKind::Word) break;
      label.push_back(spell_symbol(t_[k].text));
    }
    for (const std::string& w : label) {
      if (w == "variance") return !meaning_says(in, "variance");
      if (w == "relative" && is_absolute_spread(in)) return true;
    }
    // "a Bayes factor of 2.5 in favour of the null": the hypothesis a value favours may follow it.
    if (std::optional<std::string> favoured = hypothesis_favoured_after(value_token)) label.push_back(*favoured);
    return states_the_opposite(label, in);
  }

  // "in favour of the null", "favouring H0" just after a value: the hypothesis word.
  std::optional<std::string> hypothesis_favoured_after(std::size_t value_token) const {
    constexpr std::size_t kFollowingWords = 6;
    std::optional<std::size_t> favour;
    for (std::size_t k = value_token + 1; k < t_.size() && k <= value_token + kFollowingWords; ++k) {
      if (t_[k].kind != TokenKind::Word) break;
      const std::string& w = t_[k].text;
      if (w.starts_with("favour") || w.starts_with("favor")) favour = k;
      if (favour && k > *favour && k <= *favour + 3 && (w == "h0" || w == "h1" || w == "null" || w == "alternative"))
        return w;
    }
    return std::nullopt;
  }

  // "2, 5 and 3 hours between failures" are durations: numbers written with a unit of measure, or a span of
  // time in words, are no counts.
  bool measured_not_counted(const ListCandidate& c, const ProcedureInput& in) const {
    constexpr std::array<std::string_view, 9> kTimeSpans = {"second", "minute", "hour", "day",  "week",
                                                            "month",  "year",   "hr",   "min"};
    if (!meaning_says(in, "count")) return false;
    if (const std::optional<UnitReading> unit = read_unit_after(t_, c.last); unit && !is_dimensionless(unit->unit.dim))
      return true;
    const std::size_t next = c.last + 1;
    return next < t_.size() && t_[next].kind == TokenKind::Word &&
           std::find(kTimeSpans.begin(), kTimeSpans.end(), spell_symbol(t_[next].text)) != kTimeSpans.end();
  }

  // "a relative uncertainty of 2%" is a share of the value, not the spread itself in the value's units.
  static bool is_absolute_spread(const ProcedureInput& in) {
    if (meaning_says(in, "relative")) return false;
    return meaning_says(in, "uncertainty") || meaning_says(in, "deviation") ||
           meaning_says(in, "sd") || meaning_says(in, "error");
  }

  // Words of opposite sense: "payoffs [[60, 0], [20, 30]]" are what an action earns, which a loss matrix counts
  // the other way round; a Bayes factor for the null (BF01) is none for H1. A label that says one side only is
  // not placed on an input whose meaning says only the other. "Minimax regret for payoffs [[…]]" and "BF of H1
  // against H0" say both sides and decide nothing.
  static bool states_the_opposite(const std::vector<std::string>& label, const ProcedureInput& in) {
    using Side = std::vector<std::string_view>;
    static const std::array<std::pair<Side, Side>, 2> kOpposites = {{
        {{"payoff", "profit", "gain", "reward"}, {"loss", "cost", "regret"}},
        {{"h0", "null", "bf01"}, {"h1", "alternative", "bf10"}},
    }};
    const auto label_says = [&](const Side& side) {
      return std::any_of(label.begin(), label.end(),
                         [&](const std::string& w) { return std::find(side.begin(), side.end(), w) != side.end(); });
    };
    WordSet meaning;
    meaning.extend(text_words(in.meaning));
    meaning.extend(symbol_parts(in.symbol));
    const auto meaning_says_any = [&](const Side& side) {
      return std::any_of(side.begin(), side.end(), [&](std::string_view w) { return meaning.contains(w); });
    };
    for (const auto& [one, other] : kOpposites) {
      const bool says_one = label_says(one), says_other = label_says(other);
      if (says_one == says_other) continue;
      const Side& said = says_one ? one : other;
      const Side& opposite = says_one ? other : one;
      if (meaning_says_any(opposite) && !meaning_says_any(said)) return true;
    }
    return false;
  }

  // Whether an input's meaning or symbol holds the word; the texts are read only when they hold its letters.
  static bool meaning_says(const ProcedureInput& in, std::string_view word) {
    if (in.meaning.find(word) == std::string::npos && in.symbol.find(word) == std::string::npos) return false;
    WordSet words;
    words.extend(text_words(in.meaning));
    words.extend(symbol_parts(in.symbol));
    return words.contains(std::string(word));
  }

  void place_lists(std::vector<ListCandidate>& candidates) {
    std::vector<const ProcedureInput*> inputs = unset_inputs(Family::List);
    if (!candidates.empty() && inputs.size() >= 2) {
      bool positive = false;
      for (const bool nearest : {true, false}) {
        std::vector<std::vector<float>> s(candidates.size(), std::vector<float>(inputs.size(), 0.0f));
        for (std::size_t a = 0; a < candidates.size(); ++a) {
          std::vector<ContextWord> context = list_context_words(t_, candidates[a].token, candidates[a].last, nearest);
          for (std::size_t b = 0; b < inputs.size(); ++b) {
            if (list_depth(candidates[a].value) != depth_wanted(*inputs[b])) continue;
            if (states_another_quantity(candidates[a].token, context, *inputs[b]) ||
                measured_not_counted(candidates[a], *inputs[b]))
              continue;
            s[a][b] = context_score(context, words_of(*inputs[b]), index_.idf);
            positive = positive || s[a][b] > 0.0f;
          }
        }
        Assignment placed = assign_values(s, 1.25f);
        if (nearest) place_last_unnamed_list(candidates, inputs, s, placed);
        if (placed.free_rows.empty() && placed.pairs.size() == candidates.size()) {
          for (auto [a, b] : placed.pairs) assign(inputs[b]->symbol, std::move(candidates[a].value));
          return;
        }
        if (auto pairs = only_reading_by_best_words(s)) {
          for (auto [a, b] : *pairs) assign(inputs[b]->symbol, std::move(candidates[a].value));
          return;
        }
      }
      if (positive) doubt("which list is which is not clear from the words before them");
    }
    std::size_t p = 0;
    for (ListCandidate& c : candidates) {
      for (;;) {
        if (p >= inputs.size()) {
          ++r_.unread;
          break;
        }
        // Lists left to their order still keep off an input their label says they are not ("variances").
        const std::vector<ContextWord> context = list_context_words(t_, c.token, c.last, true);
        if (states_another_quantity(c.token, context, *inputs[p]) || measured_not_counted(c, *inputs[p])) {
          ++r_.unread;
          break;
        }
        if (list_depth(c.value) == depth_wanted(*inputs[p])) {
          assign(inputs[p++]->symbol, std::move(c.value));
          break;
        }
        if (inputs[p]->required) {
          ++r_.unread;
          break;
        }
        ++p;
      }
    }
  }

  // "components [1.2, 0.9], dof [5, 12]" where the degrees of freedom are "of each component": a list whose
  // words name two inputs alike is told apart when only one way puts every list on an input its words name
  // best.
  static std::optional<std::vector<std::pair<std::size_t, std::size_t>>> only_reading_by_best_words(
      const std::vector<std::vector<float>>& s) {
    constexpr std::size_t kMaxLists = 8;
    if (s.empty() || s.size() > kMaxLists) return std::nullopt;
    std::vector<std::vector<std::size_t>> best(s.size());
    for (std::size_t a = 0; a < s.size(); ++a) {
      const float top = *std::max_element(s[a].begin(), s[a].end());
      if (top <= 0.0f) return std::nullopt;
      for (std::size_t b = 0; b < s[a].size(); ++b)
        if (s[a][b] == top) best[a].push_back(b);
    }
    std::vector<std::pair<std::size_t, std::size_t>> current, found;
    std::vector<bool> taken(s.front().size(), false);
    std::size_t readings = 0;
    auto match = [&](auto&& self, std::size_t a) -> void {
      if (readings > 1) return;
      if (a == s.size()) {
        if (++readings == 1) found = current;
        return;
      }
      for (std::size_t b : best[a]) {
        if (taken[b]) continue;
        taken[b] = true;
        current.emplace_back(a, b);
        self(self, a + 1);
        current.pop_back();
        taken[b] = false;
      }
    };
    match(match, 0);
    if (readings != 1) return std::nullopt;
    return found;
  }

  // "Four thermometers read 20.3, 20.6 and 20.1 with standard uncertainties 0.2, 0.3 and 0.1": when the other
  // lists are placed by the labels next to them, the one list whose words name no input goes on the one
  // required input of its shape left. Words farther off say too little to leave the last list to elimination.
  bool is_share_input(const ProcedureInput& in) {
    constexpr std::array<std::string_view, 7> kShareWords = {"probability", "share",  "fraction", "proportion",
                                                             "weight",      "chance", "percentage"};
    const WordSet& words = words_of(in);
    return std::any_of(kShareWords.begin(), kShareWords.end(),
                       [&](std::string_view w) { return words.contains(std::string(w)); });
  }

  void place_last_unnamed_list(const std::vector<ListCandidate>& candidates,
                               const std::vector<const ProcedureInput*>& inputs,
                               const std::vector<std::vector<float>>& s, Assignment& placed) {
    if (placed.free_rows.size() != 1 || placed.pairs.empty()) return;
    const std::size_t a = placed.free_rows.front();
    if (std::any_of(s[a].begin(), s[a].end(), [](float v) { return v != 0.0f; })) return;

    std::optional<std::size_t> left;
    for (std::size_t b : placed.free_columns) {
      if (list_depth(candidates[a].value) != depth_wanted(*inputs[b]) || !inputs[b]->required) continue;
      if (left) return;
      left = b;
    }
    if (!left) return;
    // Percentages are shares ("they contain 10%, 50% and 90% red balls"): left to elimination they go only on
    // an input that is one.
    if (t_[candidates[a].last].raw == "%" && !is_share_input(*inputs[*left])) return;
    const std::vector<ContextWord> context = list_context_words(t_, candidates[a].token, candidates[a].last, false);
    if (states_another_quantity(candidates[a].token, context, *inputs[*left]) ||
        measured_not_counted(candidates[a], *inputs[*left]))
      return;
    placed.pairs.emplace_back(a, *left);
    placed.free_rows.clear();
    std::erase(placed.free_columns, *left);
  }

  static constexpr float kPlacingMargin = 1.5f;

  // "a base rate of 1 in 100", "3 out of 20 customers": a share, for a capability that takes no counts (one that
  // does reads "k in n" as its successes and trials). The token of the whole, if the number at `p` starts one.
  std::optional<std::size_t> share_in_words(std::size_t p) const {
    if (std::any_of(p_.inputs.begin(), p_.inputs.end(), [](const ProcedureInput& in) { return in.type == "integer"; }))
      return std::nullopt;
    std::size_t q = p + 1;
    if (q < t_.size() && t_[q].kind == TokenKind::Word && t_[q].text == "in") {
      ++q;
    } else if (q + 1 < t_.size() && t_[q].text == "out" && t_[q + 1].text == "of") {
      q += 2;
    } else {
      return std::nullopt;
    }
    if (q >= t_.size() || t_[q].kind != TokenKind::Number || consumed_[q] || is_percent(q)) return std::nullopt;
    const double part = t_[p].value, whole = t_[q].value;
    if (!is_whole_count(part) || !is_whole_count(whole) || part > whole || whole < 2) return std::nullopt;
    return q;
  }
  static bool is_whole_count(double x) { return std::isfinite(x) && x >= 0 && std::floor(x) == x && x < 1e15; }

  struct StatedNumber {
    std::size_t token;
    std::optional<UnitReading> unit;
    bool pct;
    std::size_t span;
    std::optional<std::string> slot;  // what is written before it to state its place in a result
    double value;  // the number, or the share "1 in 100" states
  };

  bool allowed(const StatedNumber& n, const ProcedureInput& in) const {
    const double x = n.value;
    if (has_dimension(in)) return n.unit && same_dimensions(n.unit->unit.dim, kind_of(in)->dim);
    if (n.unit && !is_pure_number_unit(*n.unit)) return false;
    if (in.type != "integer") return true;
    // A whole number beyond the 64-bit range cannot be an integer input: leaving it unplaced makes the
    // reading doubt it, where saturating it would silently change the stated value.
    return std::floor(x) == x && std::fabs(x) < 9.2e18 && !n.pct;
  }

  void numbers() {
    std::vector<StatedNumber> nums;
    for (std::size_t p = 0; p < t_.size(); ++p) {
      if (t_[p].kind != TokenKind::Number || consumed_[p] || (p > 0 && t_[p - 1].raw == "^")) continue;
      StatedNumber n{p, read_unit_after(t_, p), p + 1 < t_.size() && t_[p + 1].raw == "%", 0, slot_before(t_, p),
                     t_[p].value};
      n.span = n.pct ? 1 : n.unit ? n.unit->token_count : 0;
      if (std::optional<std::size_t> whole = share_in_words(p)) {
        n.value = t_[p].value / t_[*whole].value;
        n.span = *whole - p;
        n.unit.reset();
        consumed_[*whole] = true;
      }
      nums.push_back(std::move(n));
    }
    std::vector<const ProcedureInput*> inputs = unset_inputs(Family::Number);
    std::vector<std::vector<float>> s(nums.size(), std::vector<float>(inputs.size(), 0.0f));
    std::vector<std::vector<ContextWord>> contexts;
    for (const StatedNumber& n : nums) contexts.push_back(context_words(t_, n.token, n.span));
    // "sample" is a word of the sample mean and of the sample size: it tells neither from the other.
    std::vector<const WordSet*> competing;
    for (const ProcedureInput* in : inputs) competing.push_back(&words_of(*in));
    const WordShares shares = word_shares(competing);
    if (!nums.empty() && !inputs.empty())
      for (std::size_t a = 0; a < nums.size(); ++a)
        for (std::size_t b = 0; b < inputs.size(); ++b)
          if (allowed(nums[a], *inputs[b]) && !states_another_quantity(nums[a].token, contexts[a], *inputs[b]))
            s[a][b] = context_score(contexts[a], words_of(*inputs[b]), index_.idf, &shares) +
                      (in_result_slot(nums[a], *inputs[b]) ? kSlotScore : 0.0f);
    std::vector<std::size_t> restated = restatements(nums, inputs, s, contexts);
    for (std::size_t a : restated) std::fill(s[a].begin(), s[a].end(), 0.0f);
    Assignment placed = assign_values(s, kPlacingMargin);
    for (std::size_t a : restated) std::erase(placed.free_rows, a);
    lone_number(nums, inputs, s, contexts, placed);
    unlabelled_repeats(nums, inputs, s, placed);
    for (auto [a, b] : placed.pairs) check_result_words(nums[a], contexts[a], *inputs[b]);
    percent_level(nums, inputs, s, contexts, placed);
    for (auto [a, b] : placed.pairs) {
      assign(inputs[b]->symbol, number_value(nums[a], *inputs[b]));
      consumed_[nums[a].token] = true;
    }
    for (std::size_t a : placed.free_rows) r_.unread += restates_a_list(nums[a].token) ? 0 : 1;
    counts_in_words(shares);
  }

  // "ship 0 or 40, rework 10 or 10, i.e. losses [[0, 40], [10, 10]]", "earns 500 if there is oil and loses 150
  // if it is dry, so the payoffs are [[500, -150], [0, 0]]": a table told in words and then written out in
  // brackets says its numbers twice. A number left over in the sentence of a placed bracketed list that is one
  // of its entries, sign aside, is not a value unread.
  bool restates_a_list(std::size_t token) const {
    if (std::none_of(t_.begin(), t_.end(), [](const Token& t) { return t.kind == TokenKind::List; })) return false;
    // The stops of "i.e." and "e.g." end no sentence.
    auto ends_sentence = [&](std::size_t k) {
      const bool abbreviation = k > 0 && t_[k - 1].kind == TokenKind::Word && utf8_length(t_[k - 1].raw) == 1;
      return t_[k].raw == "?" || t_[k].raw == "!" || (t_[k].raw == "." && !abbreviation);
    };
    std::size_t first = token, last = token;
    while (first > 0 && !ends_sentence(first - 1)) --first;
    while (last + 1 < t_.size() && !ends_sentence(last + 1)) ++last;
    const double x = std::fabs(t_[token].value);
    for (std::size_t k = first; k <= last; ++k) {
      if (t_[k].kind != TokenKind::List) continue;
      std::optional<json::Value> list = parse_list_value(t_[k].raw);
      if (list && holds_entry(*list, x) && is_placed_list(*list)) return true;
    }
    return false;
  }

  bool is_placed_list(const json::Value& list) const {
    return std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
      auto it = assigned_.find(in.symbol);
      if (!in_family(in, Family::List) || it == assigned_.end()) return false;
      const auto* value = std::get_if<json::Value>(&it->second);
      return value && values_close(*value, list);
    });
  }

  static bool holds_entry(const json::Value& list, double x) {
    if (!list.is_array()) return false;
    for (const json::Value& e : list.items()) {
      if (e.is_array() ? holds_entry(e, x) : close_within(std::fabs(json_finite_number(e).value_or(std::nan(""))), x, 1e-9))
        return true;
    }
    return false;
  }

  // "one positive and two negative results", "three successes in ten trials": a count written as a word goes to
  // a whole-number input its words fit. Most counts in words only describe ("two actions", "one standard
  // deviation"), so one that fits no input is not a value left unread, and none takes an input a figure took.
  // A repetition ("positive twice and negative once") always states a count: one no input takes is unread.
  void counts_in_words(const WordShares& shares) {
    std::vector<std::pair<std::size_t, std::int64_t>> counts;
    for (std::size_t p = 0; p < t_.size(); ++p)
      if (std::optional<std::int64_t> k = count_word(p); k && !consumed_[p]) counts.emplace_back(p, *k);
    if (counts.empty()) return;
    std::vector<const ProcedureInput*> open = unset_inputs(Family::Number);
    std::erase_if(open, [](const ProcedureInput* in) { return in->type != "integer"; });
    // Among themselves the counts read as figures: "three successes in ten trials" gives each its own words.
    Tokens as_figures = t_;
    for (const auto& [p, k] : counts) as_figures[p].kind = TokenKind::Number;
    std::vector<std::vector<float>> s(counts.size(), std::vector<float>(open.size(), 0.0f));
    for (std::size_t a = 0; a < counts.size(); ++a) {
      const std::vector<ContextWord> context = context_words(as_figures, counts[a].first, 0);
      for (std::size_t b = 0; b < open.size(); ++b)
        s[a][b] = context_score(context, words_of(*open[b]), index_.idf, &shares);
    }
    if (!open.empty())
      for (auto [a, b] : assign_values(s, kPlacingMargin).pairs) {
        consumed_[counts[a].first] = true;
        assign(open[b]->symbol, InputValue{counts[a].second});
      }
    for (const auto& [p, k] : counts)
      if (!consumed_[p] && is_repetition(p)) ++r_.unread;
  }

  // "twice", "thrice", and "once" where it ends its phrase ("negative once."), not "once B is observed".
  bool is_repetition(std::size_t p) const {
    if (t_[p].text == "twice" || t_[p].text == "thrice") return true;
    const bool phrase_ends = p + 1 >= t_.size() || t_[p + 1].kind != TokenKind::Word || t_[p + 1].text == "and" ||
                             t_[p + 1].text == "or";
    return t_[p].text == "once" && phrase_ends;
  }

  std::optional<std::int64_t> count_word(std::size_t p) const {
    static constexpr std::array<std::string_view, 20> kCounts = {
        "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",     "ten",
        "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
    const Token& t = t_[p];
    if (t.kind != TokenKind::Word) return std::nullopt;
    if (is_repetition(p)) return t.text == "once" ? 1 : t.text == "twice" ? 2 : 3;
    const auto it = std::find(kCounts.begin(), kCounts.end(), t.text);
    if (it == kCounts.end()) return std::nullopt;
    return static_cast<std::int64_t>(it - kCounts.begin()) + 1;
  }

  // "Gamma(2, 0.5) prior (shape 2, rate 0.5)": a value whose words fit an input that already holds that value,
  // at least as well as any open input, says that input's value again.
  bool restates_assigned(const StatedNumber& n, const std::vector<float>& row,
                         const std::vector<ContextWord>& context) {
    if (n.pct || n.unit) return false;
    const float best_open = row.empty() ? 0.0f : *std::max_element(row.begin(), row.end());
    for (const ProcedureInput& in : p_.inputs) {
      auto it = assigned_.find(in.symbol);
      if (it == assigned_.end() || !in_family(in, Family::Number) || in.type == "integer") continue;
      if (!holds_number(it->second, n.value)) continue;
      const float fit = context_score(context, words_of(in), index_.idf);
      if (fit > 0.0f && fit >= best_open) return true;
    }
    return false;
  }

  // "P(H1 | data) at prior odds 1": a number a result's meaning writes after the same word is part of that
  // result's name, not a value for an input.
  bool written_in_result(const StatedNumber& n) {
    if (n.token == 0 || t_[n.token - 1].kind != TokenKind::Word || n.pct || n.unit) return false;
    const std::string before = spell_symbol(t_[n.token - 1].text);
    for (const ProcedureOutput& out : p_.outputs) {
      const Tokens& meaning = meaning_tokens(out);
      for (std::size_t k = 1; k < meaning.size(); ++k)
        if (meaning[k].kind == TokenKind::Number && meaning[k].value == n.value &&
            meaning[k - 1].kind == TokenKind::Word && spell_symbol(meaning[k - 1].text) == before)
          return true;
    }
    return false;
  }

  // "if its response rate is above 0.3 ... the probability that the response rate is above 0.3": the same
  // value written again with words that fit the same input best is one stated value, not two rivals for it.
  // Counts are left out: "2 successes ... then 2 more successes" are two counts to add, not one written twice.
  std::vector<std::size_t> restatements(const std::vector<StatedNumber>& nums,
                                        const std::vector<const ProcedureInput*>& inputs,
                                        const std::vector<std::vector<float>>& s,
                                        const std::vector<std::vector<ContextWord>>& contexts) {
    // The input the value's words clearly fit best, by the margin that places values.
    auto best_input = [&](std::size_t a) -> std::optional<std::size_t> {
      if (s[a].empty()) return std::nullopt;
      const auto best = std::max_element(s[a].begin(), s[a].end());
      if (*best <= 0.0f) return std::nullopt;
      for (auto it = s[a].begin(); it != s[a].end(); ++it)
        if (it != best && *it * kPlacingMargin > *best) return std::nullopt;
      return static_cast<std::size_t>(best - s[a].begin());
    };
    auto same_value = [&](const StatedNumber& x, const StatedNumber& y) {
      return x.value == y.value && x.pct == y.pct &&
             (x.unit ? x.unit->unit_text : "") == (y.unit ? y.unit->unit_text : "");
    };
    std::vector<std::size_t> restated;
    for (std::size_t b = 0; b < nums.size(); ++b) {
      if (restates_assigned(nums[b], s[b], contexts[b]) || written_in_result(nums[b])) {
        restated.push_back(b);
        continue;
      }
      const std::optional<std::size_t> input = best_input(b);
      if (input && inputs[*input]->type == "integer") continue;
      for (std::size_t a = 0; input && a < b; ++a)
        if (same_value(nums[a], nums[b]) && best_input(a) == input &&
            std::find(restated.begin(), restated.end(), a) == restated.end()) {
          restated.push_back(b);
          break;
        }
    }
    return restated;
  }

  // "Our rate has been 4% ... the null of 4%": a value no input's words fit, equal to a value placed by its
  // words, is that value written again. Only when every input left open is required: were it meant for one,
  // the reading still lacks that input and is not answered. A count equal to another may be more data.
  void unlabelled_repeats(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                          const std::vector<std::vector<float>>& s, Assignment& placed) const {
    for (std::size_t b : placed.free_columns)
      if (!inputs[b]->required) return;
    std::erase_if(placed.free_rows, [&](std::size_t a) {
      if (std::any_of(s[a].begin(), s[a].end(), [](float v) { return v != 0.0f; })) return false;
      return std::any_of(placed.pairs.begin(), placed.pairs.end(), [&](const std::pair<std::size_t, std::size_t>& pr) {
        return nums[pr.first].value == nums[a].value && nums[pr.first].pct == nums[a].pct &&
               inputs[pr.second]->type != "integer";
      });
    });
  }

  // One number left, one required input left and no words to tell: a meaning as plain as "the value" takes it.
  void lone_number(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                   const std::vector<std::vector<float>>& s, const std::vector<std::vector<ContextWord>>& contexts,
                   Assignment& placed) {
    if (placed.free_rows.size() != 1) return;
    std::vector<std::size_t> required;
    for (std::size_t b : placed.free_columns)
      if (inputs[b]->required) required.push_back(b);
    const std::size_t a = placed.free_rows.front();
    if (required.size() != 1 || std::any_of(s[a].begin(), s[a].end(), [](float v) { return v != 0.0f; })) return;
    const ProcedureInput& in = *inputs[required.front()];
    const StatedNumber& n = nums[a];
    const double x = n.value;
    if (const QuantityKind* k = kind_of(in); k && !is_dimensionless(k->dim)) return;
    if (in.type == "integer" && !(std::floor(x) == x && std::fabs(x) < 9.2e18)) return;
    if (n.unit && !is_pure_number_unit(*n.unit)) return;
    for (const std::string& w : text_words(in.meaning))
      if (!is_generic_noun(w) && utf8_length(w) != 1) return;
    for (const ProcedureOutput& out : p_.outputs) {
      WordSet words;
      words.extend(text_words(out.meaning));
      if (context_score(contexts[a], words, index_.idf) != 0.0f) return;
    }
    placed.pairs.emplace_back(a, required.front());
    placed.free_rows.clear();
    std::erase(placed.free_columns, required.front());
  }

  // "the 95% highest density interval", "a 99% lower limit", "expanded uncertainty at 95%": a percentage beside
  // the name of a result (or of the capability), fitting no input by its words, is the level it is given at.
  void percent_level(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                     const std::vector<std::vector<float>>& s, const std::vector<std::vector<ContextWord>>& contexts,
                     Assignment& placed) {
    std::optional<std::size_t> level;
    for (std::size_t b : placed.free_columns) {
      const std::vector<std::string> words = text_words(inputs[b]->meaning);
      if (std::find(words.begin(), words.end(), "level") == words.end() || has_dimension(*inputs[b])) continue;
      if (level) return;
      level = b;
    }
    if (!level) return;
    std::optional<std::size_t> stated;
    for (std::size_t a : placed.free_rows) {
      if (!nums[a].pct || nums[a].value <= 0 || nums[a].value >= 100) continue;
      // "… with alpha 6 and beta 2 at 90%": a percentage a result is given "at" is its level whatever words
      // stand before it.
      const bool given_at = nums[a].token > 0 && t_[nums[a].token - 1].text == "at";
      if (!given_at) {
        if (std::any_of(s[a].begin(), s[a].end(), [](float v) { return v != 0.0f; })) continue;
        WordSet results;
        results.extend(text_words(p_.name));
        for (const ProcedureOutput& out : p_.outputs) {
          results.extend(text_words(out.meaning));
          results.extend(symbol_parts(out.symbol));
        }
        if (context_score(contexts[a], results, index_.idf) <= 0.0f) continue;
      }
      if (stated) return;
      stated = a;
    }
    if (!stated) return;
    placed.pairs.emplace_back(*stated, *level);
    std::erase(placed.free_rows, *stated);
    std::erase(placed.free_columns, *level);
  }

  // An output's meaning may write an input's letter after a word: "P(at most k events)", "chance that p is below
  // c". A number written straight after that word ("at most 3", "is below 0.25") is that input's value, and
  // the words before it name the result only because the result is defined by it.
  static constexpr float kSlotScore = 3.0f;

  // The outputs' meanings as tokens, cut once per reading: placing asks about them for every stated number.
  const Tokens& meaning_tokens(const ProcedureOutput& out) {
    if (meaning_tokens_.empty())
      for (const ProcedureOutput& o : p_.outputs) meaning_tokens_.push_back(tokenize_question(o.meaning));
    return meaning_tokens_[static_cast<std::size_t>(&out - p_.outputs.data())];
  }

  // The letter an input's meaning names it by ("number of future successes j"), found once per reading.
  const std::optional<std::string>& letter_of(const ProcedureInput& in) {
    if (letters_.empty()) {
      for (const ProcedureInput& each : p_.inputs) {
        std::optional<std::string> letter;
        for (const Token& t : tokenize_question(each.meaning))
          if (t.kind == TokenKind::Word && utf8_length(t.text) == 1 && !is_stop_word(t.text)) letter = t.text;
        letters_.push_back(std::move(letter));
      }
    }
    return letters_[static_cast<std::size_t>(&in - p_.inputs.data())];
  }

  // What is written before token `k` to state a value's place: the nearest word that is not a small word
  // ("at most", "more than", "is below"), or a comparison sign; the ways of writing one comparison read as one.
  static std::optional<std::string> slot_before(const Tokens& t, std::size_t k) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kSame = {{
        {">", "more"}, {"exceed", "more"}, {"above", "more"}, {"greater", "more"}, {"over", "more"}, {"<", "less"},
        {"below", "less"}, {"fewer", "less"}, {"under", "less"}, {"≤", "most"}, {"≥", "least"}, {"higher", "more"}}};
    for (std::size_t i = k, skipped = 0; i-- > 0 && skipped <= 2;) {
      const Token& tok = t[i];
      std::string said;
      if (tok.kind == TokenKind::Symbol) {
        said = tok.raw;
      } else if (tok.kind == TokenKind::Word && is_stop_word(tok.text) && !in_same(kSame, tok.text)) {
        ++skipped;
        continue;
      } else if (tok.kind == TokenKind::Word && utf8_length(tok.text) > 1) {
        said = spell_symbol(tok.text);
      } else {
        return std::nullopt;
      }
      for (const auto& [written, read] : kSame)
        if (said == written) return negated_bound(t, i, std::string(read));
      // Only a bound states a place ("exactly k", "at most k"); "odds in favour p/(1-p)" is a formula.
      return tok.kind == TokenKind::Word && (said == "more" || said == "less" || said == "most" || said == "least" ||
                                             said == "exactly")
                 ? negated_bound(t, i, said)
                 : std::nullopt;
    }
    return std::nullopt;
  }

  // "no more than 0.3" is at most 0.3, "not less than 2" at least 2; any other bound negated states no place.
  static std::optional<std::string> negated_bound(const Tokens& t, std::size_t at, std::string bound) {
    const bool negated =
        at > 0 && (t[at - 1].text == "no" || t[at - 1].text == "not" || t[at - 1].text.ends_with("n't"));
    if (!negated) return bound;
    if (bound == "more") return std::string("most");
    if (bound == "less") return std::string("least");
    return std::nullopt;
  }
  template <std::size_t N>
  static bool in_same(const std::array<std::pair<std::string_view, std::string_view>, N>& same, std::string_view w) {
    return std::any_of(same.begin(), same.end(), [&](const auto& p) { return p.first == w; });
  }

  // What the output's meaning writes before `letter`.
  std::optional<std::string> slot_word(const ProcedureOutput& out, const std::string& letter) {
    const Tokens& meaning = meaning_tokens(out);
    for (std::size_t k = 1; k < meaning.size(); ++k)
      if (meaning[k].kind == TokenKind::Word && meaning[k].text == letter)
        if (std::optional<std::string> slot = slot_before(meaning, k)) return slot;
    return std::nullopt;
  }

  // The output whose meaning writes before the input's letter what the question writes before the number.
  const ProcedureOutput* result_slot(const StatedNumber& n, const ProcedureInput& in) {
    const std::optional<std::string>& before = n.slot;
    if (!before) return nullptr;
    const std::optional<std::string>& letter = letter_of(in);
    if (!letter) return nullptr;
    for (const ProcedureOutput& out : p_.outputs)
      if (slot_word(out, *letter) == before) return &out;
    return nullptr;
  }
  bool in_result_slot(const StatedNumber& n, const ProcedureInput& in) { return result_slot(n, in) != nullptr; }

  // "the chance that at most 17 come out good": among outputs that differ only in the word before the same
  // input's letter ("exactly k", "at most k"), the word the question writes before the value is the one asked.
  void asked_by_slot() {
    const ProcedureOutput* asked = target_output();
    if (!asked) return;
    for (std::size_t k = 0; k < t_.size(); ++k) {
      if (t_[k].kind != TokenKind::Number) continue;
      const std::optional<std::string> slot = slot_before(t_, k);
      if (!slot) continue;
      for (const auto& [symbol, value] : r_.inputs) {
        const ProcedureInput* in = find_input(p_, symbol);
        const std::optional<std::string>& letter = letter_of(*in);
        if (!letter || !slot_word(*asked, *letter) || !holds_number(value, t_[k].value)) continue;
        for (const ProcedureOutput& out : p_.outputs)
          if (&out != asked && slot_word(out, *letter) == slot) r_.target = out.symbol;
      }
    }
  }

  static bool holds_number(const InputValue& v, double x) {
    if (const double* d = std::get_if<double>(&v)) return *d == x;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i) == x;
    return false;
  }

  void check_result_words(const StatedNumber& n, const std::vector<ContextWord>& context, const ProcedureInput& in) {
    if (in_result_slot(n, in)) return;
    const float mine = context_score(context, words_of(in), index_.idf);
    for (const ProcedureOutput& out : p_.outputs) {
      WordSet words;
      words.extend(text_words(out.meaning));
      words.extend(symbol_parts(out.symbol));
      // A result written as a formula of the inputs ("shape/rate") names those inputs, not itself.
      for (const ProcedureInput& other : p_.inputs) words.erase(spell_symbol(python_lower(other.symbol)));
      if (context_score(context, words, index_.idf) > mine) {
        doubt("the words before " + t_[n.token].raw + " describe a result, not " + in.symbol);
        return;
      }
    }
  }

  InputValue number_value(const StatedNumber& n, const ProcedureInput& in) const {
    const double x = n.value;
    if (has_dimension(in)) return InputValue{t_[n.token].raw + " " + n.unit->unit_text};
    if (n.pct && python_lower(in.meaning).find("percent") == std::string::npos) return InputValue{x / 100};
    if (in.type == "integer") return InputValue{static_cast<std::int64_t>(std::trunc(x))};
    return InputValue{n.unit ? in_pure_number(x, *n.unit) : x};
  }

  void choices() {
    const std::vector<std::string> words = split_words(t_);
    for (const ProcedureInput* in : unset_inputs(Family::Choice)) {
      std::vector<const std::string*> found;
      for (const std::string& choice : in->choices) {
        std::vector<std::string> phrase = name_words(choice);
        if (!phrase.empty() && std::search(words.begin(), words.end(), phrase.begin(), phrase.end()) != words.end())
          found.push_back(&choice);
      }
      if (found.size() == 1) {
        assign(in->symbol, InputValue{*found.front()});
        chosen_.push_back(in);
        for (std::string& w : name_words(*found.front())) chosen_words_.insert(spell_symbol(w));
      }
      else if (found.size() > 1) doubt("several values of " + in->symbol + " are written");
    }
  }

  void question_words() {
    q_.extend(split_words(t_));
    for (const std::string& w : q_) spelled_q_.insert(spell_symbol(w));
    said_ = q_;
    for (const std::string& w : spelled_q_) said_.insert(w);
    // "sd" is said as "standard deviation", and the other way round.
    if (said_.contains("sd")) said_.extend(std::vector<std::string>{"standard", "deviation"});
    if (said_.contains("standard") && said_.contains("deviation")) said_.insert("sd");
    // "Hurwicz scores": a choice named by its value says which input it is a value of ("criterion").
    for (const ProcedureInput* in : chosen_) said_.extend(symbol_parts(in->symbol));
    for (std::size_t i = 0; i + 1 < t_.size(); ++i)
      if (t_[i].kind == TokenKind::Word && (t_[i + 1].raw == "=" || t_[i + 1].raw == "~"))
        assigned_words_.insert(spell_symbol(without_apostrophes(t_[i].text)));
    // An acronym whose letters begin the words of one of the capability's texts ("HDI", "ESS", "NIG") says
    // those words.
    std::vector<std::string> texts{p_.name, p_.topic};
    for (const ProcedureOutput& out : p_.outputs) texts.push_back(out.meaning);
    for (const ProcedureInput& in : p_.inputs) texts.push_back(in.meaning);
    for (const Token& t : t_) {
      if (!is_acronym(t)) continue;
      for (const std::string& text : texts) {
        std::optional<std::vector<std::string>> run = initials_run(t.text, text);
        if (!run) continue;
        spelled_acronyms_.insert(t.text);
        for (std::string& w : *run) said_.insert(std::move(w));
        break;
      }
    }
    thr_ = static_cast<float>(std::log(static_cast<double>(static_cast<float>(index_.entries.size()) / 15.0f + 1.0f)));
  }

  float idf_or(const std::string& w, float missing) const {
    auto it = index_.idf.find(w);
    return it == index_.idf.end() ? missing : it->second;
  }

  // What the rows (or columns) of tables are, as a text says it: "one row per action", "rows are states", "a row
  // for each signal".
  static std::vector<std::string> axes_named(const Tokens& t, std::string_view axis) {
    std::vector<std::string> named;
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
      if (t[i].kind != TokenKind::Word || spell_symbol(t[i].text) != axis) continue;
      std::size_t k = i + 1;
      if (t[k].text == "per" || t[k].text == "are" || t[k].raw == "=") ++k;
      else if (t[k].text == "for" && t[k + 1].text == "each") k += 2;
      else continue;
      if (k < t.size() && t[k].kind == TokenKind::Word) named.push_back(spell_symbol(t[k].text));
    }
    return named;
  }

  // "a payoff table with one row per state" written for an input with one row per action and one column per
  // state is that table turned round: its numbers cannot be placed as they stand.
  void table_orientation(const ProcedureInput& in) {
    if (!in_family(in, Family::List)) return;
    const Tokens meaning = tokenize_question(in.meaning);
    const std::vector<std::string> rows = axes_named(meaning, "row"), columns = axes_named(meaning, "column");
    if (rows.size() != 1 || columns.size() != 1) return;
    const auto holds = [](const std::vector<std::string>& words, const std::string& w) {
      return std::find(words.begin(), words.end(), w) != words.end();
    };
    const std::vector<std::string> said_rows = axes_named(t_, "row"), said_columns = axes_named(t_, "column");
    const bool turned = (holds(said_rows, columns.front()) && !holds(said_rows, rows.front())) ||
                        (holds(said_columns, rows.front()) && !holds(said_columns, columns.front()));
    if (turned)
      doubt("the question's table has one row per " + columns.front() + ", where " + in.symbol + " has one per " +
            rows.front());
  }

  void assemble() {
    for (const ProcedureInput& in : p_.inputs) {
      if (auto it = assigned_.find(in.symbol); it != assigned_.end()) {
        table_orientation(in);
        r_.inputs.emplace_back(in.symbol, std::move(it->second));
        assigned_.erase(it);
      } else if (in.required) {
        r_.needs.push_back(in.symbol);
      } else if (in.type != "choice") {
        // The words the optional input shares with the capability's name ("model" of "prior model
        // probabilities" in "Posterior model probabilities ...") speak of the capability, and the words of its
        // default ("default equal") say what is used when it is not given.
        const std::string meaning = in.meaning.substr(0, in.meaning.find("default"));
        const WordSet name = distinctive_word_set(p_.name);
        for (const std::string& w : text_words(meaning)) {
          if (is_generic_noun(w) || !q_.contains(w) || !index_.idf.contains(w) || idf_or(w, 0.0f) < thr_) continue;
          if (name.contains(w)) continue;
          doubt("the question mentions " + quoted(w) + " of the optional input " + in.symbol + ", which is not read");
          break;
        }
      }
    }
  }

  const ProcedureOutput* target_output() const {
    if (!r_.target) return nullptr;
    for (const ProcedureOutput& out : p_.outputs)
      if (out.symbol == *r_.target) return &out;
    return nullptr;
  }

  void asked_quantity() {
    // An output asked in probability notation is named exactly: no word of the asked phrase needs checking.
    if (notation_asked_) {
      r_.target = notation_asked_;
      return;
    }
    const AskedOutput asked = find_asked_output(p_, t_);
    r_.target = asked.symbol;
    named_outright_ = asked.named_outright;
    if (!named_outright_) asked_by_slot();
    if (!r_.target) {
      doubt("the question does not name a result this capability gives");
      return;
    }
    const ProcedureOutput* out = target_output();
    if (!out || asked.named_outright) return;
    // "halton point": an asked word that is the output's own one-word symbol names it as its meaning would.
    const std::vector<std::string> asked_head = asked_words(t_);
    const std::string own = spell_symbol(python_lower(out->symbol));
    if (std::any_of(asked_head.begin(), asked_head.end(), [&](const std::string& w) { return spell_symbol(w) == own; }))
      return;
    Tokens meaning = tokenize_question(with_short_forms_spelled(out->meaning));
    // A word of the capability's name is said of every result it gives ("posterior" of the mode of a
    // posterior's approximation).
    WordSet known = said_;
    if (!asks_another_quantity(*out)) known.extend(text_words(p_.name));
    // What a stated prior becomes once the data are in is its posterior: "prior" says "posterior" too, and a
    // "pre-test" probability says "post-test".
    // The asked phrase itself saying "prior" asks for the prior quantity.
    const PhraseWords asked_phrase_words = asked_phrase(t_);
    const auto asked_says = [&](std::string_view w) {
      for (const std::vector<std::string>* part : {&asked_phrase_words.head, &asked_phrase_words.tail})
        for (const std::string& a : *part)
          for (const std::string& piece : split_spelled(a))
            if (piece == w) return true;
      return false;
    };
    if (said_.contains("prior") && !asked_says("prior") && !asks_another_quantity(*out)) known.insert("posterior");
    if (said_.contains("pre") && !asked_says("pre") && !asks_another_quantity(*out)) known.insert("post");
    // A logarithm is the natural one unless a base is written.
    if (said_.contains("log") || said_.contains("ln")) known.insert("natural");
    const std::vector<std::string> heads = phrase_words(meaning, 0, meaning.size()).head;
    // "sqrt(3)": a function written into the meaning is notation, not a word a question would say.
    for (std::size_t k = 0; k + 1 < meaning.size(); ++k)
      if (meaning[k].kind == TokenKind::Word && meaning[k + 1].raw == "(" && !meaning[k + 1].space_before)
        known.insert(spell_symbol(meaning[k].text));
    for (const std::string& head : heads) {
      // "prime bases used": a participle after the noun says how the result came about, not which one it is.
      if (heads.size() > 1 && &head == &heads.back() && head.ends_with("ed")) continue;
      // A symbol written into the meaning ("nodes x_i") is notation, not a word a question would say.
      if (head.find_first_of("_0123456789") != std::string::npos) continue;
      std::vector<std::string> parts;
      for (std::string_view rest = head;;) {
        std::size_t at = rest.find('-');
        parts.push_back(spell_symbol(rest.substr(0, at)));
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
      }
      std::size_t next = 0;
      if (auto w = first_distinctive_word(parts, next, known)) {
        doubt("the result is the " + quoted(*w) + " one, which the question does not say");
        return;
      }
    }
  }

  // The words of the everyday names its inputs go by ("heads", "items inspected"), cut on first use.
  const WordSet& everyday() {
    if (everyday_.empty())
      for (const WordSet& words : *input_words_)
        for (const std::string& w : words)
          for (std::string_view rest = w;;) {
            const std::size_t at = rest.find(' ');
            everyday_.insert(std::string(rest.substr(0, at)));
            everyday_.insert(spell_symbol(rest.substr(0, at)));
            if (at == std::string_view::npos) break;
            rest.remove_prefix(at + 1);
          }
    return everyday_;
  }

  // "the prior mean" read as the posterior mean: an asked word that the result does not hold but another
  // quantity of the capability does asks for something else, and nothing may be taken as said for the result.
  bool asks_another_quantity(const ProcedureOutput& target) const {
    WordSet own;
    own.extend(text_words(target.meaning));
    own.extend(symbol_parts(target.symbol));
    WordSet others;
    for (const ProcedureOutput& out : p_.outputs) {
      if (&out == &target) continue;
      others.extend(text_words(out.meaning));
      others.extend(symbol_parts(out.symbol));
    }
    for (const ProcedureInput& in : p_.inputs) {
      others.extend(text_words(in.meaning));
      others.extend(symbol_parts(in.symbol));
    }
    for (const std::string& w : asked_words(t_)) {
      const std::string s = spell_symbol(without_apostrophes(w));
      if (utf8_length(s) < 3 || is_stop_word(s) || is_generic_noun(s)) continue;
      if (!own.contains(s) && others.contains(s)) return true;
    }
    return false;
  }

  // The words of the capability's own symbols ("expected" of expected_log_utility).
  const WordSet& own_symbol_parts() {
    if (symbol_parts_.empty()) {
      for (const ProcedureOutput& out : p_.outputs) symbol_parts_.extend(symbol_parts(out.symbol));
      for (const ProcedureInput& in : p_.inputs) symbol_parts_.extend(symbol_parts(in.symbol));
    }
    return symbol_parts_;
  }

  // The capability's own texts, or the everyday words its inputs go by.
  bool mentions(const std::string& word) {
    if (spelled_acronyms_.contains(word)) return true;
    if (entry_has_word(index_.entries, *entry_, word)) return true;
    return everyday().contains(word) || own_symbol_parts().contains(word);
  }

  bool is_everyday_input_word(const std::string& word) {
    return !is_stop_word(word) && utf8_length(word) >= 3 && everyday().contains(word);
  }

  // A word in some capability's name or key names a subject of its own; any other word of the model's texts
  // is ordinary wording ("convert", "overall", "fair") that tells no capability apart. Keywords are the
  // everyday words people use for a capability ("goals", "cost", "pay"), which other questions use as well.
  bool names_a_capability(const std::string& word) const {
    auto it = index_.postings.find(word);
    if (it == index_.postings.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [](const Posting& p) { return p.weight >= 3.5f; });
  }

  // Within the brackets of a function written after its name ("KL(P || Q)", "Var(λ | y)", "p(k | n)"), a bar
  // belongs to the notation and asks for no operation.
  bool inside_call(std::size_t i) const {
    int depth = 0;
    for (std::size_t k = i; k-- > 0;) {
      if (t_[k].raw == ")") ++depth;
      if (t_[k].raw != "(") continue;
      if (depth-- > 0) continue;
      return !t_[k].space_before && k > 0 && t_[k - 1].kind == TokenKind::Word;
    }
    return false;
  }

  // "μ*", "x*": a star written onto a symbol's name marks the symbol, it multiplies nothing.
  bool marks_a_symbol(std::size_t i) const {
    return i > 0 && !t_[i].space_before && t_[i - 1].kind == TokenKind::Word &&
           (i + 1 == t_.size() || t_[i + 1].space_before || t_[i + 1].kind == TokenKind::Symbol);
  }

  // "for y = a1 x1 + a2 x2": a sign on the right of a named quantity's equation is part of the formula the
  // question states, not an operation it asks for.
  bool in_written_formula(std::size_t i) const {
    for (std::size_t k = i; k-- > 1;) {
      const std::string& raw = t_[k].raw;
      if (raw == "," || raw == ";" || raw == "." || raw == "?" || raw == "!" || raw == ":") return false;
      if (raw == "=") return t_[k - 1].kind == TokenKind::Word;
    }
    return false;
  }

  // "chi-square" written for the output chi_square is the output's own name, not an operation.
  bool names_an_own_symbol(const Token& t) const {
    if (t.text.find('-') == std::string::npos) return false;
    std::string joined = t.text;
    std::replace(joined.begin(), joined.end(), '-', '_');
    const auto same = [&](const std::string& symbol) { return python_lower(symbol) == joined; };
    return std::any_of(p_.outputs.begin(), p_.outputs.end(),
                       [&](const ProcedureOutput& o) { return same(o.symbol); }) ||
           std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) { return same(in.symbol); });
  }

  // "conversion rate", "defect rate": a word right after one of the capability's own words is said of that
  // thing, not of a subject of another capability.
  bool said_of_a_mentioned_thing(std::size_t i) {
    if (i == 0 || t_[i - 1].kind != TokenKind::Word || t_[i].raw.find('-') != std::string::npos) return false;
    const std::string before = spell_symbol(without_apostrophes(t_[i - 1].text));
    return !is_stop_word(before) && utf8_length(before) >= 3 && mentions(before);
  }

  void unmentioned_words() {
    if (!entry_) return;
    auto doubt_word = [&](const std::string& w) {
      unaccounted_word("the question asks about " + quoted(w) + ", which this capability does not mention");
    };
    for (std::size_t i = 0; i < t_.size(); ++i) {
      const Token& t = t_[i];
      if (notation_tokens_[i] || !is_acronym(t) || inside_call(i) ||
          std::all_of(t.raw.begin(), t.raw.end(), [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      std::string s = spell_symbol(t.text);
      if (index_.idf.contains(s) && !mentions(s)) return doubt_word(s);
    }
    auto [start, end] = question_span(t_);
    for (std::size_t i = start; i < end; ++i) {
      const Token& t = t_[i];
      if (notation_tokens_[i]) continue;
      if (t.kind == TokenKind::Symbol && t.raw == "|" && inside_call(i)) continue;
      if (t.kind == TokenKind::Symbol && t.raw == "*" && marks_a_symbol(i)) continue;
      if (t.kind == TokenKind::Symbol && in_written_formula(i)) continue;
      // The words inside a written function's brackets ("KL(exact || replacement)", "P(M1 | y)") are the
      // question's own names for its arguments.
      if (t.kind == TokenKind::Word && (inside_call(i) || names_an_own_symbol(t))) continue;
      if (t.kind == TokenKind::Symbol && (t.raw == "/" || t.raw == "+" || t.raw == "*" || t.raw == "|"))
        return doubt_word(t.raw);
      if (t.kind != TokenKind::Word) continue;
      for (std::string_view rest = t.text;;) {
        std::size_t at = rest.find('-');
        std::string s = spell_symbol(without_apostrophes(rest.substr(0, at)));
        if (!is_stop_word(s) && utf8_length(s) >= 2) {
          bool mentioned = false;
          for (std::string_view kin : operation_kin(s)) mentioned = mentioned || mentions(std::string(kin));
          if (is_number_word(s)) {
          } else if (is_acronym(t) || is_operation_word(s)) {
            if (!mentioned) return doubt_word(s);
          } else if (index_.idf.contains(s) && idf_or(s, 0.0f) >= thr_ && !mentioned && names_a_capability(s) &&
                     !said_of_a_mentioned_thing(i)) {
            return doubt_word(s);
          }
        }
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
      }
    }
  }

  void rival_capabilities() {
    InputSignature all = input_signature(p_.inputs, false);
    all.emplace_back("*", "all");
    std::vector<std::string> rivals;
    for (const InputSignature& sig : {all, input_signature(p_.inputs, true)}) {
      auto it = index_.signature_groups.find(sig);
      if (it == index_.signature_groups.end()) continue;
      for (const std::string& k : it->second)
        if (std::find(rivals.begin(), rivals.end(), k) == rivals.end()) rivals.push_back(k);
    }
    if (rivals.size() < 2) return;
    const WordSet mine = distinctive_word_set(p_.name);
    std::size_t examined = 0;
    for (const std::string& key : rivals) {
      if (key == p_.key) continue;
      if (++examined > 64) return;
      const Procedure* rival = find_by_key(model_.procedures, key);
      if (!rival || !could_mean(*rival)) continue;
      const WordSet theirs = distinctive_word_set(rival->name);
      std::vector<std::string> d;
      for (const std::string& w : mine)
        if (!theirs.contains(w)) d.push_back(w);
      if (d.empty()) continue;
      sort_strings(d);
      // The name's words are spelled ("odds" is "odd") and the question's are not: either form says it, and
      // so does an acronym of them ("HDI").
      const bool said = std::any_of(d.begin(), d.end(), [&](const std::string& w) {
        return q_.contains(w) || spelled_q_.contains(w) || said_.contains(w);
      });
      if (q_.empty() || !said) {
        doubt("the question does not say " + quoted(d.front()) + ", which tells this capability from " + rival->name);
        return;
      }
    }
  }

  // A rival is what the question might mean only when one of its outputs is the asked quantity and the
  // question speaks of every required input it does not share with this capability.
  bool could_mean(const Procedure& rival) {
    const ProcedureOutput* asked = target_output();
    if (!asked) return true;
    WordSet asked_head;
    Tokens meaning = tokenize_question(asked->meaning);
    for (const std::string& w : phrase_words(meaning, 0, meaning.size()).head) add_distinctive_word(asked_head, w);
    const bool holds = std::any_of(rival.outputs.begin(), rival.outputs.end(), [&](const ProcedureOutput& out) {
      if (out.symbol == asked->symbol) return true;
      WordSet words;
      words.extend(text_words(out.meaning));
      words.extend(symbol_parts(out.symbol));
      return !asked_head.empty() && count_common_words(asked_head, words) == asked_head.size();
    });
    if (!holds) return false;
    WordSet own;
    for (const ProcedureInput& in : p_.inputs) own.extend(text_words(in.meaning)), own.extend(symbol_parts(in.symbol));
    for (const ProcedureInput& in : rival.inputs) {
      if (!in.required || find_input(p_, in.symbol)) continue;
      bool spoken = false;
      for (const std::string& w : words_of(in))
        spoken = spoken || (!own.contains(w) && !is_generic_noun(w) && (q_.contains(w) || spelled_q_.contains(w)));
      if (!spoken) return false;
    }
    return true;
  }

  static const ProcedureInput* find_input(const Procedure& p, std::string_view symbol) {
    for (const ProcedureInput& in : p.inputs)
      if (in.symbol == symbol) return &in;
    return nullptr;
  }

  void asked_words_and_own_score() {
    asked_ = asked_phrase(t_);
    if (asked_.head.empty()) asked_ = {};
    if (asked_.head.empty() && !notation_asked_ && !named_outright_)
      doubt("the question does not say which quantity it asks for");
    WordSet a;
    for (const std::string& w : asked_.head) add_distinctive_word(a, w);
    for (const std::string& w : asked_.tail) add_distinctive_word(a, w);
    auto shared_with = [&](const ProcedureOutput& out) {
      WordSet b;
      b.extend(text_words(out.meaning));
      b.insert(spell_symbol(python_lower(out.symbol)));
      return count_common_words(a, b);
    };
    if (!r_.target) {
      // No output is singled out, and the reading is not answered; but a capability whose results hold the
      // asked words ("posterior variances") still fits the question better than one whose results do not.
      const ProcedureOutput* closest = nullptr;
      std::size_t most = 0;
      for (const ProcedureOutput& out : p_.outputs)
        if (const std::size_t n = shared_with(out); n > most || (n == most && n > 0 && out.symbol == p_.primary)) {
          most = n;
          closest = &out;
        }
      if (closest) r_.own_score = static_cast<float>(most) + (closest->symbol == p_.primary ? 1.5f : 0.0f);
      return;
    }
    std::size_t shared = 0;
    for (const ProcedureOutput& out : p_.outputs)
      if (out.symbol == *r_.target) shared = shared_with(out);
    // "the scores for payoffs [...]": words after "for" or "in" say what the result is computed from; only "the
    // mean of the prior" says whose quantity is asked.
    // A choice named by its value ("Hurwicz scores") says how the result is computed, not what is asked.
    WordSet asked_of;
    const auto add_asked = [&](const std::string& w) {
      if (!chosen_words_.contains(spell_symbol(w))) add_distinctive_word(asked_of, w);
    };
    for (const std::string& w : asked_.head) add_asked(w);
    if (asked_.connector == "of" || asked_.connector == "about")
      for (const std::string& w : asked_.tail) add_asked(w);
    // Values placed by notation say which inputs they are, as asked words say which output is meant.
    r_.own_score = static_cast<float>(shared + notation_values_) + (*r_.target == p_.primary ? 1.5f : 0.0f);
    // An output named outright is what is asked. Otherwise an input's own meaning says what it is; the
    // everyday words for it only help to place a stated value.
    for (const ProcedureInput& in : p_.inputs) {
      if (named_outright_) break;
      // A choice the question names by its value is stated, not asked.
      if (std::find(chosen_.begin(), chosen_.end(), &in) != chosen_.end()) continue;
      WordSet own;
      own.extend(text_words(in.meaning));
      own.extend(symbol_parts(in.symbol));
      if (count_common_words(asked_of, own) > shared) {
        doubt("the asked quantity is the input " + in.symbol);
        return;
      }
    }
  }

  void asked_words_against_capability() {
    if (notation_asked_) return;
    WordSet c;
    c.extend(text_words(p_.name));
    c.extend(text_words(p_.topic));
    for (const std::string& k : p_.keywords) c.extend(text_words(k));
    if (const ProcedureOutput* out = target_output()) {
      c.extend(text_words(with_short_forms_spelled(out->meaning)));
      c.extend(symbol_parts(out->symbol));
      c.insert(spell_symbol(python_lower(out->symbol)));
    }
    const WordSet name = distinctive_word_set(p_.name);
    const std::vector<std::string>& head = asked_.head;
    for (std::size_t k = 0; k < head.size(); ++k) {
      const std::string& w = head[k];
      const std::string s = spell_symbol(w);
      if (is_stop_word(s) || is_generic_noun(s)) continue;
      // A short word the capability uses itself ("kl", "sd") is one of its names, not an unknown symbol.
      if (c.contains(s) || spelled_acronyms_.contains(s)) continue;
      if (s == "sd" && c.contains("standard") && c.contains("deviation")) continue;
      // "failure rate", "treatment threshold": a word before one of the capability's name words says which
      // one of that thing the question is about.
      if (k + 1 < head.size() && w.find('-') == std::string::npos && utf8_length(s) >= 3 &&
          name.contains(spell_symbol(head[k + 1])))
        continue;
      // "success rate", "conversion rate": a word after the everyday name of the capability's data is that
      // data's own proportion or rate.
      if (k > 0 && index_.idf.contains(s) && is_everyday_input_word(spell_symbol(without_apostrophes(head[k - 1]))))
        continue;
      // "k = 0, n = 25, ...: upper limit?", "λ ~ Gamma(20, 5). Upper end?": a symbol the question gives a value
      // is stated, not asked.
      if (assigned_words_.contains(s)) continue;
      if (utf8_length(s) < 3) return doubt("the asked quantity is written as the symbol " + quoted(s));
      bool parts_pass = w.find('-') != std::string::npos;
      for (const std::string& part : split_spelled(w))
        if (utf8_length(part) >= 3 && !is_stop_word(part) && !is_generic_noun(part) && !c.contains(part))
          parts_pass = false;
      if (parts_pass) continue;
      // "D_KL", "theta_MAP": a written symbol whose word parts are the capability's words names its result.
      if (w.find('_') != std::string::npos) {
        const std::vector<std::string> parts = symbol_parts(w);
        const auto is_word = [](const std::string& p) { return utf8_length(p) >= 2; };
        const bool named = std::any_of(parts.begin(), parts.end(), is_word) &&
                           std::all_of(parts.begin(), parts.end(), [&](const std::string& p) {
                             return !is_word(p) || c.contains(p) || spelled_acronyms_.contains(p);
                           });
        if (named) continue;
      }
      // A word of the model's texts that names no subject and no other result ("share", "combine", "come")
      // says how the question is put; an unknown word, or one that speaks of another result, tells against it.
      if (index_.idf.contains(s) && !names_a_capability(s) && !names_another_output(s)) continue;
      return unaccounted_word("the asked " + quoted(s) + " is not a word of this capability");
    }
  }

  bool names_another_output(const std::string& word) const {
    for (const ProcedureOutput& out : p_.outputs) {
      if (r_.target && out.symbol == *r_.target) continue;
      const std::vector<std::string> words = text_words(out.meaning);
      const std::vector<std::string> parts = symbol_parts(out.symbol);
      if (std::find(words.begin(), words.end(), word) != words.end() ||
          std::find(parts.begin(), parts.end(), word) != parts.end())
        return true;
    }
    return false;
  }

  // "the posterior mean of the true pressure" after "our prior for the true pressure is normal with mean 130":
  // a word said, before the question, in a clause whose values this reading placed names what those values
  // are about. An
  // operation word ("ratio") names another result whatever it is said with.
  bool describes_stated_values(const std::string& word) const {
    if (is_operation_word(spell_symbol(word))) return false;
    // The asked phrase's own clause does not count: "the mean of the glacier for alpha = 2" says nothing
    // of what the glacier is.
    const auto [start, end_of_question] = question_span(t_);
    for (std::size_t k = 0; k < t_.size(); ++k) {
      if (t_[k].kind != TokenKind::Word || (k >= start && k < end_of_question)) continue;
      const std::vector<std::string> parts = split_spelled(without_apostrophes(t_[k].text));
      if (std::find(parts.begin(), parts.end(), spell_symbol(word)) == parts.end()) continue;
      const auto is_mark = [&](std::size_t i) {
        return t_[i].kind == TokenKind::Symbol &&
               (t_[i].raw == "," || t_[i].raw == ";" || t_[i].raw == "." || t_[i].raw == "?" || t_[i].raw == "!" ||
                t_[i].raw == ":");
      };
      std::size_t begin = k, end = k;
      while (begin > 0 && !is_mark(begin - 1)) --begin;
      while (end < t_.size() && !is_mark(end)) ++end;
      for (std::size_t i = begin; i < end; ++i)
        if (consumed_[i] && (t_[i].kind == TokenKind::Number || t_[i].kind == TokenKind::List)) return true;
    }
    return false;
  }

  void words_after_asked_phrase() {
    WordSet d;
    d.extend(text_words(p_.name));
    for (const ProcedureOutput& out : p_.outputs) {
      d.extend(text_words(out.meaning));
      d.insert(spell_symbol(python_lower(out.symbol)));
    }
    for (const ProcedureInput& in : p_.inputs) {
      d.extend(text_words(in.meaning));
      d.extend(symbol_parts(in.symbol));
      d.insert(python_lower(in.symbol));
    }
    for (const std::string& k : p_.keywords) d.extend(text_words(k));
    const std::vector<std::string>& tail = asked_.tail;
    // "the mean of the conversion rate": an everyday word of the inputs before the quantity it qualifies names
    // the capability's own quantity.
    auto everyday_pair_at = [&](std::size_t k) {
      return k + 1 < tail.size() && tail[k].find('-') == std::string::npos && !is_stop_word(tail[k]) &&
             mentions(spell_symbol(tail[k])) && names_a_capability(spell_symbol(tail[k + 1]));
    };
    for (std::size_t k = 0; k < tail.size(); ++k) {
      const std::string& w = tail[k];
      const bool in_everyday_pair = everyday_pair_at(k) || (k > 0 && everyday_pair_at(k - 1));
      for (std::string_view rest = w;;) {
        std::size_t at = rest.find('-');
        std::string part(rest.substr(0, at));
        // The capability's words are spelled ("odds" is "odd"); a part in either form is named.
        const bool named = d.contains(part) || d.contains(spell_symbol(part)) || in_everyday_pair;
        // "the variance of p", "the posterior mean of θ": a lone letter is the quantity's symbol.
        const bool letter = utf8_length(part) == 1;
        // "the probability of getting 8 heads": an -ing word tells what happens, not which result is meant.
        const bool happening = utf8_length(part) > 4 && part.ends_with("ing") && !names_a_capability(spell_symbol(part));
        if (!is_stop_word(part) && !is_generic_noun(part) && !named && !letter && !happening &&
            !describes_stated_values(part))
          return unaccounted_word("the question asks about a result of " + quoted(part) +
                                  ", which this capability does not name");
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
      }
    }
  }

  const ModelPack& model_;
  const CapabilityIndex& index_;
  const Procedure& p_;
  const Tokens& t_;
  Reading r_;
  std::optional<std::size_t> entry_;
  std::vector<bool> consumed_;
  std::unordered_map<std::string, InputValue> assigned_;
  std::vector<WordSet> own_input_words_;  // only for a procedure the index does not hold
  const std::vector<WordSet>* input_words_ = nullptr;
  WordSet everyday_;  // the words of the inputs' everyday names, cut on first use
  WordSet symbol_parts_;  // the words of the outputs' and inputs' symbols, cut on first use
  std::vector<const ProcedureInput*> chosen_;  // the choice inputs whose value the question names
  WordSet chosen_words_;                       // and the words of those values
  WordSet assigned_words_;  // the words the question gives a value with "=" or "~" ("k = 0", "μ ~ N(0, 1)")
  std::unordered_map<const ProcedureInput*, WordSet> other_input_words_;
  WordSet q_, spelled_q_;
  WordSet said_;  // the question's words as written and spelled, and the words its acronyms stand for
  WordSet spelled_acronyms_;  // the question's acronyms that stand for words of the capability's texts
  float thr_ = 0.0f;
  PhraseWords asked_;
  std::optional<std::string> notation_asked_;
  std::vector<bool> notation_tokens_;  // the tokens that notation read
  std::size_t notation_values_ = 0;
  std::vector<Tokens> meaning_tokens_;  // the outputs' meanings, cut on first use
  std::vector<std::optional<std::string>> letters_;  // the inputs' letters, found on first use
  bool named_outright_ = false;  // the asked output is named by its own words or chosen by a comparison
};

}  // namespace

Reading read_against_capability(const ModelPack& model, const CapabilityIndex& index, const Procedure& procedure,
                                const Tokens& tokens) {
  return ReadingSteps(model, index, procedure, tokens).run();
}

}  // namespace qv
