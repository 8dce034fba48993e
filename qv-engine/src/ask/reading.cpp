// Reading a question against one procedure. Every problem becomes a missing input, a doubt or an unread
// value, never a refusal; the steps run in a fixed order because that order is the order of the doubts.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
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

// The names people write in full for a choice the model writes short: "the cosine of 0.9 rad" chooses "cos".
// "e raised to the power x", "e to the x" and "the exponential of x" choose "exp".
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kChoicesInFull = {
    {{"cos", "cosine"},
     {"sin", "sine"},
     {"tan", "tangent"},
     {"ln", "natural log"},
     {"ln", "natural logarithm"},
     {"exp", "exponential of"},
     {"exp", "e to the"},
     {"exp", "e raised to the"}}};

// The phrases, as words, that choose `choice` when the question holds one of them.
std::vector<std::vector<std::string>> choice_phrases(const std::string& choice) {
  std::vector<std::vector<std::string>> phrases{name_words(choice)};
  for (const auto& [short_form, in_full] : kChoicesInFull)
    if (short_form == choice) phrases.push_back(name_words(in_full));
  return phrases;
}

bool makes_another_function(std::string_view w) { return w == "hyperbolic" || w == "inverse" || w == "arc"; }

constexpr std::string_view kOperationWords[] = {
    "divided",  "divide",   "ratio",  "times",    "plus",        "minus",      "multiplied", "multiply",
    "product",  "squared",  "cubed",  "square",   "root",        "twice",      "double",     "triple",     "half",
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

// The nouns that name an arithmetic result ("the product of", "their ratio"), unlike "times" or "total",
// which also count and sum up.
bool is_operation_noun(std::string_view w) {
  return w == "product" || w == "quotient" || w == "ratio" || w == "sum" || w == "difference";
}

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

// The operation a written sign stands for; "|" stands for none.
std::optional<std::string_view> operation_of_sign(std::string_view sign) {
  if (sign == "/") return "divided";
  if (sign == "*") return "times";
  if (sign == "+") return "plus";
  if (sign == "-") return "minus";
  return std::nullopt;
}

// "the log rate", "the ratio rate", "the relative error": a word before a quantity that makes another quantity
// of it.
bool changes_the_quantity(std::string_view w) {
  constexpr std::array<std::string_view, 6> kTransforms = {"log", "ln", "logit", "exp", "relative", "cumulative"};
  return is_operation_word(w) || std::find(kTransforms.begin(), kTransforms.end(), w) != kTransforms.end();
}

// Counts written as words ("the two states") name no subject.
bool is_number_word(std::string_view w) { return w == "both" || w == "single" || number_in_words(w).has_value(); }

// What a distribution's variable goes by in everyday words: a beta posterior is the posterior of a proportion
// ("the defect rate", "the share who respond"), a gamma posterior that of a rate of events, a Poisson rate.
struct DistributionSubject {
  std::string_view family;
  std::array<std::string_view, 3> words;
};
constexpr std::array<DistributionSubject, 2> kDistributionSubjects = {{
    {"beta", {"proportion", "rate", "share"}},
    {"gamma", {"poisson", "rate", "intensity"}},
}};

// The everyday names of what the procedure's distributions describe.
WordSet subject_words(const Procedure& p) {
  WordSet words;
  for (std::string_view family : distributions_taken(p))
    for (const DistributionSubject& subject : kDistributionSubjects)
      if (subject.family == family)
        for (std::string_view w : subject.words) words.insert(std::string(w));
  return words;
}

// "the alternative", "the null": the hypotheses H1 and H0 by their everyday names.
std::optional<std::string_view> hypothesis_symbol(std::string_view word) {
  if (word == "alternative" || word == "h1") return "h1";
  if (word == "null" || word == "h0") return "h0";
  return std::nullopt;
}

// "even prior odds", "equal odds": odds of 1, which a capability speaking of odds states itself.
bool qualifies_odds(const Tokens& t, std::size_t i) {
  if (t[i].text != "even" && t[i].text != "equal") return false;
  std::size_t k = i + 1;
  if (k < t.size() && t[k].text == "prior") ++k;
  return k < t.size() && t[k].text == "odds";
}

bool is_acronym(const Token& t) {
  if (t.kind != TokenKind::Word || utf8_length(t.raw) < 2) return false;
  return std::all_of(t.raw.begin(), t.raw.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// "Hypotheses H1, H2, H3", "models M1 to M4", "0.5 x1 + 0.3 x2 + 0.2 x3": a letter numbered three times or more
// labels the items of a list, and names no subject of its own.
bool labels_a_series(const Tokens& tokens, const Token& t) {
  const auto numbered = [](const std::string& raw) {
    return raw.size() >= 2 && ((raw[0] >= 'A' && raw[0] <= 'Z') || (raw[0] >= 'a' && raw[0] <= 'z')) &&
           std::all_of(raw.begin() + 1, raw.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!numbered(t.raw)) return false;
  std::vector<std::string_view> labels;
  for (const Token& other : tokens)
    if (other.kind == TokenKind::Word && numbered(other.raw) && other.raw[0] == t.raw[0] &&
        std::find(labels.begin(), labels.end(), other.raw) == labels.end())
      labels.push_back(other.raw);
  return labels.size() >= 3;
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
    item_lists();
    if (t_.size() > 2) explicit_assignments();
    written_formulas();
    lists();
    const std::vector<std::size_t> failures = stated_failures();
    favoured_over_other();
    numbers();
    trials_from_failures(failures);
    choices();
    question_words();
    assemble();
    asked_quantity();
    optional_input_the_result_needs();
    unmentioned_words();
    independence_contradicted();
    central_interval_asked();
    values_still_to_come();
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
    const std::optional<Tokens> figures = counts_as_figures();
    NotationReading read = read_notation(p_, figures ? *figures : t_, consumed_, {});
    for (auto& [symbol, value] : read.values) assign(symbol, std::move(value));
    notation_tokens_.assign(t_.size(), false);
    for (std::size_t k : read.read_tokens) consumed_[k] = notation_tokens_[k] = true;
    notation_asked_ = std::move(read.asked);
    notation_values_ = read.values.size();
    r_.unread += read.foreign_values;
  }

  // A formula token: "e^" reads as "exp", so that "1 - e^(-x/R)" and "1 - exp(-x/R)" are one formula.
  struct FormulaToken {
    Token token;
    std::size_t source;  // its index among the tokens it was cut from
    std::string key;     // what must be written alike: a symbol or word as it is written
  };
  // A text's formula tokens; `open_brackets` reads inside square brackets ("E[1 - exp(-x/R)]"), which in a
  // question hold a list.
  static std::vector<FormulaToken> formula_tokens(const Tokens& tokens, bool open_brackets) {
    std::vector<FormulaToken> out;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      const Token& t = tokens[k];
      if (open_brackets && t.kind == TokenKind::List && t.raw.size() > 2 && t.raw.front() == '[') {
        for (FormulaToken& inner : formula_tokens(tokenize_question(t.raw.substr(1, t.raw.size() - 2)), true))
          out.push_back({std::move(inner.token), k, std::move(inner.key)});
        continue;
      }
      if (t.kind == TokenKind::Word && t.text == "e" && k + 1 < tokens.size() && tokens[k + 1].raw == "^") {
        out.push_back({t, k, "exp"});
        ++k;
        continue;
      }
      out.push_back({t, k, t.kind == TokenKind::Number ? std::string() : t.text});
    }
    return out;
  }

  // "u(x) = 1 - exp(-x/5000)", "logit(p) = ln(p/(1 - p))": a formula the capability's texts write, written out
  // in the question. A number where the texts write an input's letter is that input's value; a number the texts
  // write too ("1 - p") is part of the formula, not a value to place. Three tokens written alike beside the
  // number, one of them an operation, tell a formula from a number that happens to stand near a bracket.
  void written_formulas() {
    // Only texts that write an operation can hold a formula; most questions and meanings write none.
    auto writes_operation = [](std::string_view text) { return text.find_first_of("+-*/^") != std::string_view::npos; };
    if (std::none_of(t_.begin(), t_.end(), [&](const Token& t) { return t.kind == TokenKind::Symbol && writes_operation(t.raw); }))
      return;
    const std::vector<FormulaToken> q = formula_tokens(t_, false);
    std::vector<std::vector<FormulaToken>> texts;
    for (const ProcedureOutput& out : p_.outputs)
      if (writes_operation(out.meaning)) texts.push_back(formula_tokens(meaning_tokens(out), true));
    for (const ProcedureInput& in : p_.inputs)
      if (writes_operation(in.meaning)) texts.push_back(formula_tokens(tokenize_question(in.meaning), true));
    for (std::size_t a = 0; a < q.size(); ++a) {
      if (q[a].token.kind != TokenKind::Number || consumed_[q[a].source]) continue;
      for (const std::vector<FormulaToken>& text : texts)
        for (std::size_t m = 0; m < text.size(); ++m)
          if (read_formula_at(q, a, text, m)) break;
    }
  }

  // The input whose name letter the formula token is, if any.
  const ProcedureInput* letter_input(const FormulaToken& f) {
    if (f.token.kind != TokenKind::Word) return nullptr;
    const ProcedureInput* found = nullptr;
    for (const ProcedureInput& in : p_.inputs) {
      const std::optional<std::string>& letter = name_letter(in);
      if (!letter || *letter != f.token.raw || !in_family(in, Family::Number) || has_dimension(in) ||
          in.type == "integer")
        continue;
      if (found) return nullptr;
      found = &in;
    }
    return found;
  }

  // Whether a question token and a text token are written alike in a formula: a number the text writes too or
  // writes an input's letter for, or the same word or sign.
  bool alike(const FormulaToken& q, const FormulaToken& text) {
    if (q.token.kind == TokenKind::Number)
      return text.token.kind == TokenKind::Number ? text.token.value == q.token.value : letter_input(text) != nullptr;
    return q.token.kind == text.token.kind && q.key == text.key;
  }

  // The question's number at `a` against the text's token at `m`: when the formula around them is written alike,
  // the numbers in it are read (each once) and true is returned.
  bool read_formula_at(const std::vector<FormulaToken>& q, std::size_t a, const std::vector<FormulaToken>& text,
                       std::size_t m) {
    if (!alike(q[a], text[m])) return false;
    std::size_t first = 0, last = 0;  // how far the formula reaches before and after the number
    while (first < a && first < m && alike(q[a - first - 1], text[m - first - 1])) ++first;
    while (a + last + 1 < q.size() && m + last + 1 < text.size() && alike(q[a + last + 1], text[m + last + 1])) ++last;
    std::size_t beside = first + last, operations = 0;
    for (std::size_t k = a - first; k <= a + last; ++k)
      if (q[k].token.kind == TokenKind::Symbol && std::string_view("+-*/^").find(q[k].key) != std::string_view::npos)
        ++operations;
    if (beside < 3 || operations == 0) return false;
    // The formula's signs and words are the capability's own: they ask for no other operation.
    for (std::size_t k = a - first; k <= a + last; ++k) notation_tokens_[q[k].source] = true;
    for (std::size_t k = a - first, j = m - first; k <= a + last; ++k, ++j) {
      if (q[k].token.kind != TokenKind::Number || consumed_[q[k].source]) continue;
      consumed_[q[k].source] = true;
      const ProcedureInput* in = text[j].token.kind == TokenKind::Word ? letter_input(text[j]) : nullptr;
      if (!in) continue;
      if (is_assigned(*in) && !holds_number(assigned_.at(in->symbol), q[k].token.value))
        doubt(in->symbol + " is given twice");
      else
        assign(in->symbol, InputValue{q[k].token.value});
    }
    return true;
  }

  // The input a name written before "=" stands for: its symbol ("mu0", or "μ0" spelled out), or the letter its
  // meaning names it by ("risk tolerance R", "lower limit a") when no other input goes by that letter.
  const ProcedureInput* input_named(const Token& name) {
    const std::string spelled = spell_greek(name.text);
    for (const ProcedureInput& cand : p_.inputs)
      if (python_lower(cand.symbol) == name.text || python_lower(cand.symbol) == spelled) return &cand;
    const ProcedureInput* named = nullptr;
    for (const ProcedureInput& cand : p_.inputs) {
      const std::optional<std::string>& letter = name_letter(cand);
      if (!letter || *letter != name.raw) continue;
      if (named) return nullptr;
      named = &cand;
    }
    return named;
  }

  // The letter an input's meaning gives as its name: a single letter right after a word of its meaning
  // ("risk tolerance R", "exponent n", "half-width a of the interval"), not one that says whose it is ("mean of
  // X"), nor a function's name ("P(positive | condition)").
  const std::optional<std::string>& name_letter(const ProcedureInput& in) {
    if (name_letters_.empty()) {
      for (const ProcedureInput& each : p_.inputs) {
        const Tokens meaning = tokenize_question(each.meaning);
        std::optional<std::string> letter;
        for (std::size_t k = 1; k < meaning.size() && !letter; ++k) {
          const Token& t = meaning[k];
          const Token& before = meaning[k - 1];
          const bool function = k + 1 < meaning.size() && meaning[k + 1].raw == "(" && !meaning[k + 1].space_before;
          if (t.kind == TokenKind::Word && utf8_length(t.raw) == 1 && !function && before.kind == TokenKind::Word &&
              utf8_length(before.text) > 1 && !is_stop_word(before.text))
            letter = t.raw;
        }
        name_letters_.push_back(std::move(letter));
      }
    }
    return name_letters_[static_cast<std::size_t>(&in - p_.inputs.data())];
  }

  // "2 failures and 8 successes": for a capability that takes successes and trials, the failures stated beside
  // the successes make up the trials with them. The failure counts, kept from the placing of the other values.
  std::vector<std::size_t> stated_failures() {
    std::vector<std::size_t> found;
    const ProcedureInput* trials = find_input(p_, "trials");
    if (!find_input(p_, "successes") || !trials || trials->type != "integer") return found;
    for (std::size_t k = 0; k + 1 < t_.size(); ++k) {
      const Token& t = t_[k];
      if (t.kind != TokenKind::Number || consumed_[k] || is_percent(k) || !(t.value >= 0) ||
          std::floor(t.value) != t.value || t.value > 1e15)
        continue;
      const std::string next = spell_symbol(t_[k + 1].text);
      if (next != "failure" && next != "miss") continue;
      consumed_[k] = true;
      found.push_back(k);
    }
    return found;
  }

  void trials_from_failures(const std::vector<std::size_t>& failures) {
    if (failures.empty()) return;
    const ProcedureInput* trials = find_input(p_, "trials");
    const auto successes = assigned_.find("successes");
    const std::int64_t* k = successes == assigned_.end() ? nullptr : std::get_if<std::int64_t>(&successes->second);
    if (failures.size() != 1 || !k || is_assigned(*trials)) {
      r_.unread += failures.size();
      return;
    }
    assign(trials->symbol, InputValue{*k + static_cast<std::int64_t>(t_[failures.front()].value)});
  }

  // "twelve of forty patients", "3 out of twenty": a count in words that states a part of a whole, or the
  // whole of a part, reads as its figure; the notation reads the pair as it reads "12 of 40".
  std::optional<Tokens> counts_as_figures() const {
    std::optional<Tokens> figures;
    auto is_count = [&](std::size_t k) {
      return k < t_.size() && (t_[k].kind == TokenKind::Number || (t_[k].kind == TokenKind::Word && count_word(k)));
    };
    for (std::size_t k = 0; k + 2 < t_.size(); ++k) {
      const bool out_of = t_[k + 1].text == "out" && t_[k + 2].text == "of";
      if (t_[k + 1].text != "of" && t_[k + 1].text != "in" && !out_of) continue;
      std::size_t whole = k + (out_of ? 3 : 2);
      // "four of the next eight attempts".
      if (whole < t_.size() && t_[whole].text == "the") ++whole;
      if (whole < t_.size() && (t_[whole].text == "next" || t_[whole].text == "future")) ++whole;
      if (!is_count(k) || !is_count(whole)) continue;
      for (std::size_t c : {k, whole}) {
        if (t_[c].kind == TokenKind::Number) continue;
        if (!figures) figures = t_;
        Token& figure = (*figures)[c];
        figure.kind = TokenKind::Number;
        figure.value = static_cast<double>(*count_word(c));
        figure.raw = std::to_string(*count_word(c));
      }
    }
    return figures;
  }

  void explicit_assignments() {
    for (std::size_t i = 0; i + 2 < t_.size(); ++i) {
      if (consumed_[i] || consumed_[i + 2]) continue;
      const Token& name = t_[i];
      if (name.kind != TokenKind::Word || (t_[i + 1].raw != "=" && t_[i + 1].raw != ":")) continue;
      const ProcedureInput* in = input_named(name);
      const Token& v = t_[i + 2];
      const bool starts_list = v.kind == TokenKind::List || starts_list_run(i + 2);
      if (!in && starts_list) in = list_input_written_as(name);
      if (!in && v.kind == TokenKind::Number) in = number_input_lettered(name);
      if (in && in_family(*in, Family::List) && v.kind == TokenKind::Number && starts_list) {
        assign_named_run(*in, i);
        continue;
      }
      if (!in) {
        // "prices: 104, 95, 112": a run of numbers after another capability's symbol is still a list to read,
        // and "y = 3 x1 + x2" a sum whose coefficients are.
        const bool one_value = v.kind == TokenKind::List ||
                               (v.kind == TokenKind::Number && !starts_list &&
                                !(term_index(i + 3).value_or(0) == 1 && coefficients_input()) &&
                                !starts_formula(i + 2));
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

  // "a = -1, b = 1" for the inputs meaning "lower limit a" and "upper limit b (> a)": the one number input whose
  // meaning ends on that letter as the name of what it holds. "mean of X" names X, not its mean, by the letter.
  const ProcedureInput* number_input_lettered(const Token& name) const {
    if (name.kind != TokenKind::Word || utf8_length(name.raw) != 1) return nullptr;
    const ProcedureInput* found = nullptr;
    for (const ProcedureInput& in : p_.inputs) {
      if (!in_family(in, Family::Number)) continue;
      const Tokens meaning = tokenize_question(in.meaning.substr(0, in.meaning.find('(')));
      if (meaning.size() < 2 || meaning.back().raw != name.raw) continue;
      const Token& before = meaning[meaning.size() - 2];
      if (before.kind != TokenKind::Word || is_stop_word(before.text)) continue;
      if (found) return nullptr;
      found = &in;
    }
    return found;
  }

  // The name as written: the meaning's "A" is a name where its "a" is an article; "sd" names the list "sds".
  static bool writes_name(const ProcedureInput& in, const Token& name) {
    if (python_lower(in.symbol) == name.text + "s") return true;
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
    payoffs_by_numbers();
    payoffs_by_stated_states();
    payoffs_by_stated_actions();
    indexed_function_values();
    const bool reads_runs = takes_lists();
    // "(1, 2), (3, 5)" are points; "(0.1, 0.3, 0.6)" is a list in round brackets.
    auto is_pair = [&](std::size_t j) {
      if (consumed_[j] || t_[j].kind != TokenKind::List || !t_[j].raw.starts_with('(')) return false;
      std::optional<json::Value> list = parse_list_value(t_[j].raw);
      return list && list->items().size() == 2;
    };
    std::size_t pairs = 0;
    for (std::size_t j = 0; j < t_.size(); ++j) pairs += is_pair(j) ? 1 : 0;
    std::vector<ListCandidate> candidates;
    for (std::size_t j = 0; j < t_.size(); ++j) {
      if (consumed_[j]) continue;
      if (t_[j].kind == TokenKind::List) {
        if (pairs >= 2 && is_pair(j))
          doubt("points written as pairs are read only by a documented form");
        std::optional<json::Value> list = parse_list_value(t_[j].raw);
        if (list && is_interval(j, *list)) {
          const std::optional<double> lo = json_finite_number(list->items()[0]);
          const std::optional<double> hi = json_finite_number(list->items()[1]);
          if (!lo || !hi || !range_limits(*lo, *hi)) ++r_.unread;
        } else if (list && is_distribution_call(j)) {
          if (!names_the_standard_normal_worked_under(j, *list)) ++r_.unread;
        } else if (list) {
          candidates.push_back({j, j, std::move(*list)});
        } else if (!is_applied_bracket(j)) {
          doubt("a list that is not a list of numbers");
        }
        consumed_[j] = true;
      } else if (t_[j].kind == TokenKind::Number && reads_runs) {
        if (auto rows = rows_in_words(j)) {
          candidates.push_back(std::move(*rows));
          j = candidates.back().last;
          continue;
        }
        std::vector<std::size_t> run = number_run(j);
        if (run.size() >= 3 || (run.size() == 2 && pair_names_a_list(run))) candidates.push_back(read_run(run));
        j = run.back();
      }
    }
    for (ListCandidate& c : told_by_item_) candidates.push_back(std::move(c));
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ListCandidate& a, const ListCandidate& b) { return a.token < b.token; });
    join_bracketed_rows(candidates);
    place_lists(candidates);
    linear_coefficients();
    named_terms();
    polynomial_coefficients();
    power_law_product();
    term_coefficients();
    for (const ProcedureInput* in : unset_inputs(Family::List))
      if (in->type == "vector" && in->meaning.find("sum to 1") != std::string::npos) {
        probabilities_one_by_one(*in);
        if (!is_assigned(*in)) one_of_two_states(*in);
      }
  }

  // "payoffs [[120, -30], [40, 40]] if state 1 has probability 0.35", "the probability of state 2 is 0.6": with
  // two states, the one probability stated of a state named by its number gives the other as what is left.
  void one_of_two_states(const ProcedureInput& in) {
    const ProcedureInput* table = payoff_table();
    auto it = table ? assigned_.find(table->symbol) : assigned_.end();
    const auto* payoffs = it == assigned_.end() ? nullptr : std::get_if<json::Value>(&it->second);
    if (!payoffs || !payoffs->is_array() || payoffs->items().empty() ||
        !std::all_of(payoffs->items().begin(), payoffs->items().end(),
                     [](const json::Value& row) { return row.is_array() && row.items().size() == 2; }))
      return;
    std::optional<std::pair<std::size_t, std::size_t>> stated;  // the state's number, the probability's token
    for (std::size_t k = 0; k + 1 < t_.size(); ++k) {
      std::optional<std::size_t> state = index_after(k, kStateWords);
      if (!state) continue;
      std::size_t p = k + 2;
      if (p < t_.size() && (t_[p].text == "has" || t_[p].text == "with")) {
        ++p;
        if (p < t_.size() && t_[p].text == "a") ++p;
        if (p >= t_.size() || t_[p].text != "probability") continue;
        ++p;
      } else if (k >= 2 && t_[k - 1].text == "of" && t_[k - 2].text == "probability" && p < t_.size() &&
                 (t_[p].text == "is" || t_[p].raw == "=")) {
        ++p;
      } else {
        continue;
      }
      if (p >= t_.size() || !is_free_probability(p) || *state > 2) continue;
      if (stated) return;  // two statements: the one-by-one reading's business
      stated = std::pair{*state, p};
    }
    if (!stated) return;
    const double x = probability_at(stated->second);
    json::Value values = json::Value::array();
    values.push_back(json::Value::number(stated->first == 1 ? x : 1.0 - x));
    values.push_back(json::Value::number(stated->first == 1 ? 1.0 - x : x));
    for (std::size_t c = stated->second; c <= stated_end(stated->second); ++c) consumed_[c] = true;
    assign(in.symbol, std::move(values));
  }

  // "the repeatability component is 0.4 with 6 degrees of freedom and the reference standard 0.3 with 20
  // degrees of freedom", "components 1.2 (nu = 4) and 0.8 (nu = 9)": values told item by item, each with a
  // second value under one label, are two lists in the order of the items, placed as other lists are.
  struct ItemPair {
    std::size_t value, other, last;
    std::string label;
  };

  std::optional<ItemPair> item_pair_at(std::size_t a) const {
    auto free_number = [&](std::size_t k) {
      return k < t_.size() && t_[k].kind == TokenKind::Number && !consumed_[k] && !is_percent(k);
    };
    auto word_at = [&](std::size_t k) -> std::string {
      if (k >= t_.size() || t_[k].kind != TokenKind::Word) return {};
      std::vector<std::string> parts = kept_parts(t_[k].text);
      return parts.empty() ? std::string() : parts.front();
    };
    // "4.0 cm with ...": one unit after each item's value, the same for every item.
    auto unit_after = [&](std::size_t k) -> std::pair<std::string, std::size_t> {
      if (k + 1 >= t_.size() || t_[k + 1].kind != TokenKind::Word) return {};
      std::optional<UnitReading> unit = read_unit_after(t_, k);
      return unit ? std::pair{unit->unit_text, unit->token_count} : std::pair<std::string, std::size_t>{};
    };
    if (!free_number(a) || a + 1 >= t_.size()) return std::nullopt;
    const auto [unit, unit_tokens] = unit_after(a);
    std::size_t k = a + 1 + unit_tokens;
    if (k >= t_.size()) return std::nullopt;
    if (t_[k].text == "with") {
      ++k;
      if (k < t_.size() && (t_[k].text == "a" || t_[k].text == "an")) ++k;
      // "0.4 with 6 degrees of freedom": the label after the second value.
      if (std::string label = word_at(k + 1); free_number(k) && !label.empty() && unit_after(k).first.empty())
        return ItemPair{a, k, k + 1, unit + "|" + label};
      // "4.0 cm with a standard uncertainty of 0.12": the label before it.
      constexpr std::size_t kMaxLabelWords = 4;
      std::string label;
      std::size_t b = k;
      for (; b < t_.size() && b < k + kMaxLabelWords && t_[b].kind == TokenKind::Word; ++b)
        if (std::string w = word_at(b); !w.empty()) label += " " + w;
      if (b < t_.size() && (t_[b].raw == "=" || t_[b].raw == ":")) ++b;
      if (label.empty() || !free_number(b)) return std::nullopt;
      const auto [other_unit, other_tokens] = unit_after(b);
      return ItemPair{a, b, b + other_tokens, unit + "|" + label + "|" + other_unit};
    }
    if (t_[k].raw != "(") return std::nullopt;
    const std::string label = word_at(k + 1);
    std::size_t b = k + 2;
    if (b < t_.size() && (t_[b].raw == "=" || t_[b].raw == ":")) ++b;
    if (label.empty() || !free_number(b) || b + 1 >= t_.size() || t_[b + 1].raw != ")") return std::nullopt;
    return ItemPair{a, b, b + 1, unit + "|" + label};
  }

  void item_lists() {
    if (unset_inputs(Family::List).size() < 2) return;
    for (std::size_t i = 0; i < t_.size(); ++i) {
      std::vector<ItemPair> items;
      for (std::size_t k = i; k < t_.size();) {
        std::optional<ItemPair> item = item_pair_at(k);
        if (!item || (!items.empty() && item->label != items.front().label)) break;
        items.push_back(std::move(*item));
        // The next item starts at the next number of the sentence.
        for (k = items.back().last + 1; k < t_.size() && t_[k].kind != TokenKind::Number; ++k)
          if (t_[k].kind == TokenKind::List || t_[k].raw == "." || t_[k].raw == "?" || t_[k].raw == "!" ||
              t_[k].raw == ";")
            break;
      }
      if (items.size() < 2) continue;
      json::Value values = json::Value::array(), others = json::Value::array();
      for (const ItemPair& item : items) {
        values.push_back(json::Value::number(t_[item.value].value));
        others.push_back(json::Value::number(t_[item.other].value));
        consumed_[item.value] = consumed_[item.other] = true;
      }
      told_by_item_.push_back({items.front().value, items.front().value, std::move(values)});
      told_by_item_.push_back({items.front().other, items.front().other, std::move(others)});
      i = items.back().last;
    }
  }

  // "sd(x1) = 1, sd(x2) = 3", "u(x1) = 0.02 and u(x2) = 0.05": a quantity written of each numbered variable is
  // the list of the input that quantity names, in the variables' order, when every number from 1 up is given.
  void indexed_function_values() {
    struct Entry {
      std::size_t index, value, first;
    };
    std::map<std::string, std::vector<Entry>> by_name;
    for (std::size_t k = 0; k + 5 < t_.size(); ++k) {
      if (t_[k].kind != TokenKind::Word || t_[k + 1].raw != "(" || t_[k + 1].space_before || t_[k + 3].raw != ")")
        continue;
      std::optional<std::size_t> index = term_index(k + 2);
      const std::size_t v = k + 4 + (t_[k + 4].raw == "=" || t_[k + 4].raw == ":" ? 1 : 0);
      if (!index || v >= t_.size() || t_[v].kind != TokenKind::Number || consumed_[v] || is_percent(v)) continue;
      by_name[t_[k].text].push_back({*index, v, k});
    }
    for (auto& [name, entries] : by_name) {
      std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });
      bool numbered = entries.size() >= 2;
      for (std::size_t e = 0; e < entries.size(); ++e) numbered = numbered && entries[e].index == e + 1;
      if (!numbered) continue;
      const ProcedureInput* target = list_input_written_as(t_[entries.front().first]);
      if (!target || target->type != "vector" || is_assigned(*target)) continue;
      json::Value values = json::Value::array();
      for (const Entry& e : entries) {
        values.push_back(json::Value::number(t_[e.value].value));
        for (std::size_t k = e.first; k <= e.value; ++k) consumed_[k] = true;
      }
      assign(target->symbol, std::move(values));
    }
  }

  static constexpr std::array<std::string_view, 5> kActionWords = {"action", "option", "alternative", "strategy",
                                                                   "decision"};
  static constexpr std::array<std::string_view, 2> kStateWords = {"state", "scenario"};

  // The number of "action 2", "state 1": a name, not a value.
  template <std::size_t N>
  std::optional<std::size_t> index_after(std::size_t k, const std::array<std::string_view, N>& words) const {
    if (k + 1 >= t_.size() || t_[k].kind != TokenKind::Word ||
        std::find(words.begin(), words.end(), t_[k].text) == words.end() || t_[k + 1].kind != TokenKind::Number)
      return std::nullopt;
    const double x = t_[k + 1].value;
    if (!(x >= 1 && x <= 9 && std::floor(x) == x) || is_percent(k + 1)) return std::nullopt;
    return static_cast<std::size_t>(x);
  }

  // The input of `type` whose meaning says both `word` and `other`: "payoff matrix: one row per action", a
  // polynomial's "coefficients c0, c1, ... (constant first)".
  const ProcedureInput* input_meaning(std::string_view type, std::string_view word, std::string_view other) const {
    for (const ProcedureInput& in : p_.inputs) {
      const std::string meaning = python_lower(in.meaning);
      if (in.type == type && meaning.find(word) != std::string::npos && meaning.find(other) != std::string::npos)
        return &in;
    }
    return nullptr;
  }
  const ProcedureInput* payoff_table() const { return input_meaning("matrix", "payoff", "action"); }

  // "action 1 gives 100 if state 1 and loses 40 if state 2; action 2 gives 20 in state 1 and 10 in state 2":
  // payoffs told cell by cell, each action and state named by its number, fill the payoff table when every
  // cell of it is told once. The numbers that name actions and states are read as names.
  void payoffs_by_numbers() {
    const ProcedureInput* table = payoff_table();
    if (!table) return;
    for (std::size_t k = 0; k + 1 < t_.size(); ++k)
      if (index_after(k, kActionWords) || index_after(k, kStateWords)) consumed_[k + 1] = true;
    if (is_assigned(*table)) return;
    constexpr std::array<std::string_view, 4> kCellWords = {"if", "in", "under", "when"};
    std::map<std::pair<std::size_t, std::size_t>, double> cells;
    std::vector<std::size_t> read;
    std::optional<std::size_t> row;
    for (std::size_t k = 0; k < t_.size(); ++k) {
      if (std::optional<std::size_t> r = index_after(k, kActionWords)) {
        row = r;
        ++k;
        continue;
      }
      if (t_[k].kind != TokenKind::Number || consumed_[k] || k + 2 >= t_.size()) continue;
      std::size_t c = k + 1;
      if (t_[c].kind != TokenKind::Word ||
          std::find(kCellWords.begin(), kCellWords.end(), t_[c].text) == kCellWords.end())
        continue;
      if (++c < t_.size() && t_[c].text == "the") ++c;
      std::optional<std::size_t> column = index_after(c, kStateWords);
      if (!column) continue;
      // A cell outside a named action, or told twice, leaves the table unread.
      if (!row || cells.contains({*row, *column})) return;
      const bool loss = k > 0 && t_[k - 1].kind == TokenKind::Word &&
                        std::find(kLossVerbs.begin(), kLossVerbs.end(), t_[k - 1].text) != kLossVerbs.end();
      cells[{*row, *column}] = loss ? -t_[k].value : t_[k].value;
      read.push_back(k);
      k = c + 1;
    }
    const std::size_t rows = cells.empty() ? 0 : cells.rbegin()->first.first;
    std::size_t columns = 0;
    for (const auto& [at, value] : cells) columns = std::max(columns, at.second);
    if (rows < 2 || columns < 2 || cells.size() != rows * columns) return;
    json::Value payoffs = json::Value::array();
    for (std::size_t r = 1; r <= rows; ++r) {
      json::Value values = json::Value::array();
      for (std::size_t c = 1; c <= columns; ++c) values.push_back(json::Value::number(cells.at({r, c})));
      payoffs.push_back(std::move(values));
    }
    for (std::size_t k : read) consumed_[k] = true;
    assign(table->symbol, std::move(payoffs));
  }

  // "With high demand the large order earns 120 and the small one 60; with low demand the large order loses 40
  // and the small one earns 20": payoffs told state by state, each clause naming its state and then each action
  // with its value. Columns follow the clauses and rows the actions in the order the question first names them;
  // the table is read only when every clause names the same actions, each once, and every later mention of a
  // state (its probability, the asked one) keeps the columns' order, all states named when the capability
  // takes their probabilities.
  void payoffs_by_stated_states() {
    const ProcedureInput* table = payoff_table();
    if (!table || is_assigned(*table)) return;
    auto ends_clause = [&](std::size_t k) { return t_[k].raw == ";" || t_[k].raw == "." || t_[k].raw == "?"; };
    struct Cell {
      std::vector<std::string> action;
      double value;
      std::size_t token;
    };
    struct Column {
      std::vector<std::string> state;
      std::vector<Cell> cells;
      bool open = false;  // no "the" or comma ends the state's words: they run on into the first action's
    };
    std::vector<Column> columns;
    std::size_t first = t_.size(), last = 0;
    for (std::size_t k = 0; k < t_.size(); ++k) {
      const bool opens = k == 0 || t_[k - 1].raw == ";" || t_[k - 1].raw == ".";
      if (!opens || !in(kStateMarks, t_[k].text)) continue;
      Column column;
      std::size_t j = k + 1;
      for (; j < t_.size() && t_[j].kind == TokenKind::Word && t_[j].text != "the" && !in(kValueVerbs, t_[j].text);
           ++j)
        if (!is_stop_word(t_[j].text) && t_[j].text != "is") column.state.push_back(t_[j].text);
      column.open = j < t_.size() && t_[j].text != "the" && t_[j].raw != ",";
      if (j < t_.size() && t_[j].raw == ",") ++j;
      // Each item: [the] action words [verb] value, items parted by "and" or ",".
      std::vector<std::string> action;
      bool loss = false;
      for (; j < t_.size() && !ends_clause(j); ++j) {
        const Token& t = t_[j];
        if (t.kind == TokenKind::Number) {
          if ((action.empty() && !(column.open && column.cells.empty())) || consumed_[j] || is_percent(j)) return;
          column.cells.push_back({action, loss ? -t.value : t.value, j});
          action.clear();
          loss = false;
          const bool parted = j + 1 < t_.size() && (ends_clause(j + 1) || t_[j + 1].text == "and" || t_[j + 1].raw == ",");
          if (!parted) return;
          if (!ends_clause(j + 1)) ++j;
        } else if (t.kind != TokenKind::Word) {
          return;
        } else if (in(kValueVerbs, t.text)) {
          loss = in(kLossVerbs, t.text);
        } else if (!is_stop_word(t.text)) {
          action.push_back(t.text);
        }
      }
      if (column.state.empty() || column.cells.size() < 2 || !action.empty()) return;
      first = std::min(first, k);
      last = j;
      columns.push_back(std::move(column));
      k = j;
    }
    if (columns.size() < 2) return;
    // "In a good market launching now earns 300 …; in a bad market launching now loses 100 …": the state's words
    // end on the first word after its first one that every clause says in the same place ("market"); the words
    // after it are the first action's.
    if (std::any_of(columns.begin(), columns.end(), [&](const Column& c) { return c.open != columns.front().open; }))
      return;
    if (columns.front().open) {
      std::size_t cut = 1;
      auto shared_at = [&](std::size_t i) {
        return std::all_of(columns.begin(), columns.end(), [&](const Column& c) {
          return i < c.state.size() && c.state[i] == columns.front().state[i];
        });
      };
      while (cut < columns.front().state.size() && !shared_at(cut)) ++cut;
      for (Column& column : columns) {
        if (cut + 1 >= column.state.size()) return;
        std::vector<std::string>& action = column.cells.front().action;
        action.insert(action.begin(), column.state.begin() + static_cast<std::ptrdiff_t>(cut + 1), column.state.end());
        column.state.resize(cut + 1);
      }
    }
    std::vector<std::vector<std::string>> actions, states;
    for (const Cell& cell : columns.front().cells) actions.push_back(cell.action);
    for (const Column& column : columns) states.push_back(column.state);
    const std::optional<std::vector<std::string>> action_keys = told_keys(actions);
    const std::optional<std::vector<std::string>> state_keys = told_keys(states);
    if (!action_keys || !state_keys) return;
    // "the large inventory" in one clause is "the large one" in the next: an action goes by its key word, which
    // each clause must say once for one value.
    std::vector<std::vector<ToldCell>> rows(actions.size());
    for (const Column& column : columns) {
      if (column.cells.size() != actions.size()) return;
      for (std::size_t a = 0; a < actions.size(); ++a) {
        const std::string& key = (*action_keys)[a];
        auto says_key = [&](const Cell& c) { return std::find(c.action.begin(), c.action.end(), key) != c.action.end(); };
        if (std::count_if(column.cells.begin(), column.cells.end(), says_key) != 1) return;
        const Cell& cell = *std::find_if(column.cells.begin(), column.cells.end(), says_key);
        rows[a].push_back({cell.value, cell.token});
      }
    }
    assign_told_payoffs(*table, *action_keys, *state_keys, rows, {first, last}, columns.front().state);
  }

  static constexpr std::array<std::string_view, 5> kStateMarks = {"with", "if", "when", "in", "under"};
  static constexpr std::array<std::string_view, 12> kValueVerbs = {"earns", "earn", "earning", "makes", "make",
                                                                   "pays",  "pay",  "gains",   "yields", "loses",
                                                                   "lose",  "losing"};
  static constexpr std::array<std::string_view, 3> kLossVerbs = {"loses", "lose", "losing"};

  // "We can invest (earning 90 if the project succeeds, losing 40 if it fails) or hold cash (20 either way)",
  // "drilling earns 500 if there is oil and loses 150 if the well is dry": payoffs told action by action, each
  // value with the state it is earned in, or "either way" for every state. An action's values follow one
  // another, parted by commas, "and" and verbs; its name is the words before its first value. Each action must
  // tell every state once, or one value for all.
  void payoffs_by_stated_actions() {
    const ProcedureInput* table = payoff_table();
    if (!table || is_assigned(*table)) return;
    constexpr std::array<std::string_view, 14> kActionBounds = {"or", "and", "can", "could", "may", "might", "either",
                                                                "should", "would", "will", "to", "we", "you", "they"};
    struct Cell {
      std::vector<std::string> state;  // empty: every state
      double value;
      std::size_t token;
    };
    struct Row {
      std::vector<std::string> action;
      std::vector<Cell> cells;
    };
    std::vector<Row> rows;
    std::size_t first = t_.size(), last = 0, previous_end = 0;
    for (std::size_t k = 0; k < t_.size(); ++k) {
      if (t_[k].kind != TokenKind::Number || consumed_[k]) continue;
      std::optional<std::pair<std::vector<std::string>, std::size_t>> said = state_told_after(k + 1);
      if (!said) continue;
      if (is_percent(k)) return;
      const bool verb = k > 0 && in(kValueVerbs, t_[k - 1].text);
      const bool loss = verb && in(kLossVerbs, t_[k - 1].text);
      bool joined = !rows.empty();
      for (std::size_t j = previous_end; joined && j < k; ++j)
        joined = t_[j].raw == "," || t_[j].text == "and" || in(kValueVerbs, t_[j].text);
      if (!joined) {
        std::size_t b = verb ? k - 1 : k;
        if (b > 0 && t_[b - 1].raw == "(") --b;
        std::vector<std::string> action;
        for (; b > 0 && t_[b - 1].kind == TokenKind::Word && !in(kActionBounds, t_[b - 1].text); --b)
          if (!is_stop_word(t_[b - 1].text)) action.insert(action.begin(), t_[b - 1].text);
        if (action.empty()) return;
        first = std::min(first, b);
        rows.push_back({std::move(action), {}});
      }
      rows.back().cells.push_back({std::move(said->first), loss ? -t_[k].value : t_[k].value, k});
      previous_end = said->second;
      last = said->second;
      k = said->second - 1;
    }
    if (rows.size() < 2) return;
    // A state goes by the last word of its clause that not every clause says ("succeeds", "fails"; "high" of
    // "demand is high"), in any form of its stem; columns in the order the states are first told.
    std::vector<const std::vector<std::string>*> clauses;
    for (const Row& row : rows)
      for (const Cell& cell : row.cells)
        if (!cell.state.empty()) clauses.push_back(&cell.state);
    auto key_of = [&](const std::vector<std::string>& state) -> std::optional<std::string> {
      for (auto w = state.rbegin(); w != state.rend(); ++w)
        if (!std::all_of(clauses.begin(), clauses.end(), [&](const std::vector<std::string>* c) {
              return std::find(c->begin(), c->end(), *w) != c->end();
            }))
          return *w;
      return std::nullopt;
    };
    std::vector<std::string> state_keys;
    std::vector<std::string> first_state;
    for (const std::vector<std::string>* clause : clauses) {
      const std::optional<std::string> key = key_of(*clause);
      if (!key) return;
      if (std::none_of(state_keys.begin(), state_keys.end(), [&](const std::string& s) { return same_stem(s, *key); })) {
        if (state_keys.empty()) first_state = *clause;
        state_keys.push_back(*key);
      }
    }
    if (state_keys.size() < 2) return;
    std::vector<std::vector<ToldCell>> grid;
    std::vector<std::vector<std::string>> actions;
    for (const Row& row : rows) {
      actions.push_back(row.action);
      std::vector<ToldCell> cells;
      if (row.cells.size() == 1 && row.cells.front().state.empty()) {
        cells.assign(state_keys.size(), ToldCell{row.cells.front().value, row.cells.front().token});
      } else {
        if (row.cells.size() != state_keys.size()) return;
        for (const std::string& key : state_keys) {
          auto in_state = [&](const Cell& c) {
            const std::optional<std::string> own = c.state.empty() ? std::nullopt : key_of(c.state);
            return own && same_stem(*own, key);
          };
          if (std::count_if(row.cells.begin(), row.cells.end(), in_state) != 1) return;
          const Cell& cell = *std::find_if(row.cells.begin(), row.cells.end(), in_state);
          cells.push_back({cell.value, cell.token});
        }
      }
      grid.push_back(std::move(cells));
    }
    const std::optional<std::vector<std::string>> action_keys = told_keys(actions);
    if (!action_keys) return;
    assign_told_payoffs(*table, *action_keys, state_keys, grid, {first, last}, first_state);
  }

  // The state a value is told in, from token `at`: "if the project succeeds", "in a boom", or "either way",
  // "in both cases", "regardless" for every state (an empty phrase); with the token after the clause. A clause
  // of a probability ("with probability 0.4") tells no state.
  std::optional<std::pair<std::vector<std::string>, std::size_t>> state_told_after(std::size_t at) const {
    auto word = [&](std::size_t k) -> std::string_view { return k < t_.size() ? std::string_view(t_[k].text) : ""; };
    const bool one_of_all = word(at) == "either" || word(at) == "both" || word(at) == "any";
    if (one_of_all && (word(at + 1) == "way" || word(at + 1) == "case" || word(at + 1) == "cases"))
      return std::pair{std::vector<std::string>{}, at + 2};
    if (word(at) == "in" && (word(at + 1) == "either" || word(at + 1) == "both" || word(at + 1) == "any") &&
        (word(at + 2) == "case" || word(at + 2) == "cases"))
      return std::pair{std::vector<std::string>{}, at + 3};
    if (word(at) == "regardless") return std::pair{std::vector<std::string>{}, at + 1};
    if (at >= t_.size() || !in(kStateMarks, word(at)))
      return std::nullopt;
    std::vector<std::string> state;
    std::size_t k = at + 1;
    for (; k < t_.size() && t_[k].kind == TokenKind::Word && t_[k].text != "and" && t_[k].text != "or"; ++k) {
      const std::string& w = t_[k].text;
      if (w == "probability" || w == "chance" || w == "probabilities" || w == "chances") return std::nullopt;
      if (!is_stop_word(w) && w != "is" && w != "are" && w != "there" && w != "it") state.push_back(w);
    }
    if (state.empty() || (k < t_.size() && t_[k].kind == TokenKind::Number)) return std::nullopt;
    return std::pair{std::move(state), k};
  }

  // Two forms of one stem: "succeeds" and "success", "fails" and "failure".
  static bool same_stem(std::string_view a, std::string_view b) {
    if (a == b || std::string(a) + "s" == b || std::string(b) + "s" == a) return true;
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t common = 0;
    while (common < shorter && a[common] == b[common]) ++common;
    return common >= 4 && common + 3 >= shorter;
  }

  // The word that tells one action (state) from the others: the first one their phrases do not share.
  static std::optional<std::vector<std::string>> told_keys(const std::vector<std::vector<std::string>>& phrases) {
    std::vector<std::string> keys;
    for (const std::vector<std::string>& phrase : phrases) {
      auto shared = [&](const std::string& w) {
        return std::all_of(phrases.begin(), phrases.end(), [&](const std::vector<std::string>& other) {
          return std::find(other.begin(), other.end(), w) != other.end();
        });
      };
      auto key = std::find_if_not(phrase.begin(), phrase.end(), shared);
      if (key == phrase.end() || utf8_length(*key) < 2 || std::find(keys.begin(), keys.end(), *key) != keys.end())
        return std::nullopt;
      keys.push_back(*key);
    }
    return keys;
  }

  // The key word of a told action or state at token `k`, in any form of its stem: "succeeds" is named again by
  // "success", "fails" by "failure".
  bool says_told_key(std::size_t k, const std::string& key) const {
    return t_[k].kind == TokenKind::Word && same_stem(t_[k].text, key);
  }

  struct ToldCell {
    double value;
    std::size_t token;
  };

  // A payoff table told in words: rows in the order the actions are first named, which the telling must keep;
  // every state named outside the telling (its probability, the asked one) in the columns' order, from the
  // first column on, and all of them when the capability takes the states' probabilities.
  void assign_told_payoffs(const ProcedureInput& table, const std::vector<std::string>& action_keys,
                           const std::vector<std::string>& state_keys, const std::vector<std::vector<ToldCell>>& rows,
                           std::pair<std::size_t, std::size_t> told, const std::vector<std::string>& first_state) {
    auto first_named = [&](const std::string& key) {
      std::size_t k = 0;
      while (k < t_.size() && !says_told_key(k, key)) ++k;
      return k;
    };
    for (std::size_t a = 0; a + 1 < action_keys.size(); ++a)
      if (first_named(action_keys[a]) >= first_named(action_keys[a + 1])) return;
    std::vector<std::size_t> mentioned;
    for (std::size_t k = 0; k < t_.size(); ++k) {
      if (k >= told.first && k <= told.second) continue;
      for (std::size_t s = 0; s < state_keys.size(); ++s)
        if (says_told_key(k, state_keys[s]) && std::find(mentioned.begin(), mentioned.end(), s) == mentioned.end())
          mentioned.push_back(s);
    }
    for (std::size_t s = 0; s < mentioned.size(); ++s)
      if (mentioned[s] != s) return;
    const bool takes_probabilities = std::any_of(p_.inputs.begin(), p_.inputs.end(), [](const ProcedureInput& in) {
      return in.type == "vector" && in.meaning.find("state probabilities") != std::string::npos;
    });
    if (takes_probabilities && mentioned.size() != state_keys.size()) return;
    // "…, so the payoffs are [[500, -150], [60, 60]]": a table written out after its telling is read from the
    // brackets.
    for (const Token& t : t_) {
      if (t.kind != TokenKind::List) continue;
      std::optional<json::Value> list = parse_list_value(t.raw);
      const bool restates = list && std::all_of(rows.begin(), rows.end(), [&](const std::vector<ToldCell>& row) {
        return std::all_of(row.begin(), row.end(), [&](const ToldCell& c) { return holds_entry(*list, std::fabs(c.value)); });
      });
      if (restates) return;
    }
    json::Value payoffs = json::Value::array();
    for (const std::vector<ToldCell>& row : rows) {
      json::Value values = json::Value::array();
      for (const ToldCell& cell : row) values.push_back(json::Value::number(cell.value));
      payoffs.push_back(std::move(values));
    }
    for (const std::vector<ToldCell>& row : rows)
      for (const ToldCell& cell : row) consumed_[cell.token] = true;
    first_state_words_ = first_state;
    assign(table.symbol, std::move(payoffs));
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
    // "x^2 + y^2", "sqrt(x^2 + y^2)", "2x - y": a function of letters written, but not read as numbered terms, is
    // another one than the plain sum the default coefficients make; "a + b" is that sum.
    if (writes_more_than_a_plain_sum()) doubt("the question writes a function of its values that is not read");
    // "resistors … in parallel": combined through their reciprocals, which is no sum of the values.
    if (std::any_of(t_.begin(), t_.end(), [](const Token& t) { return t.text == "parallel"; }))
      doubt("the question combines its values in parallel, which is no sum of them");
    // "speed = distance / time": a quotient of named quantities (longer than a unit's letters, as in "m/s").
    const auto named = [&](std::size_t k) {
      return k < t_.size() && t_[k].kind == TokenKind::Word && utf8_length(t_[k].raw) >= 3;
    };
    for (std::size_t k = 1; k + 1 < t_.size(); ++k)
      if (t_[k].raw == "/" && named(k - 1) && named(k + 1))
        return doubt("the question divides the quantities it names, which is no sum of them");
  }

  bool writes_more_than_a_plain_sum() const {
    const auto letter = [&](std::size_t k) {
      return k < t_.size() && t_[k].kind == TokenKind::Word && (utf8_length(t_[k].raw) == 1 || term_index(k));
    };
    // A term ends in its letter, in a power of it ("x^2", "x²"), or in a bracket.
    const auto ends_term = [&](std::size_t k) {
      if (letter(k) || t_[k].raw == ")") return true;
      if ((t_[k].raw == "²" || t_[k].raw == "³") && k >= 1) return letter(k - 1);
      return k >= 2 && t_[k - 1].raw == "^" && letter(k - 2);
    };
    // A term starts with its letter, or with a number or a function written before it ("2x", "sqrt(y)").
    const auto starts_term = [&](std::size_t k) { return letter(k) || letter(k + 1) || letter(k + 2); };
    // A token beside a bare letter that makes more of it: a coefficient, a power, a bracket, another operation.
    const auto adds_to_term = [&](std::size_t k) {
      if (k >= t_.size() || t_[k].raw == "+") return false;
      return continues_expression(t_[k]) || t_[k].raw == "(" || t_[k].raw == ")";
    };
    // "V = π r^2 h", "Q = k A / d", "F = m a": a power of a letter, a letter divided by one, or letters written
    // side by side after "=" make a product, no sum. A unit after a number ("m/s", "m^2") is none of these.
    const auto variable = [&](std::size_t k) { return letter(k) && (k == 0 || t_[k - 1].kind != TokenKind::Number); };
    for (std::size_t i = 1; i + 1 < t_.size(); ++i) {
      const bool power = t_[i].raw == "^" || t_[i].raw == "²" || t_[i].raw == "³";
      if (power && variable(i - 1) && !t_[i].space_before) return true;
      if ((t_[i].raw == "/" || is_times(t_[i])) && variable(i - 1) && letter(i + 1)) return true;
      if (t_[i].raw == "=" && letter(i + 1) && letter(i + 2)) return true;
    }
    for (std::size_t i = 1; i + 1 < t_.size(); ++i) {
      // "x^y", "x*y": letters raised to or multiplied by each other are no sum at all.
      const bool joins_letters = (t_[i].raw == "^" || is_times(t_[i])) && letter(i - 1) && letter(i + 1);
      if (joins_letters) return true;
      if (!is_sign(t_[i]) || !ends_term(i - 1) || !starts_term(i + 1)) continue;
      const bool plain = t_[i].raw == "+" && letter(i - 1) && letter(i + 1) && (i < 2 || !adds_to_term(i - 2)) &&
                         !adds_to_term(i + 2);
      if (!plain) return true;
    }
    return false;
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

  // "Y = 3 + 2X - X^3": a polynomial in one letter, written out, states its coefficients (constant first, 0 for
  // a power not written) for the list input of a polynomial's coefficients. Asked of ("the sd of 0.5 + 4x^2") it
  // states them as well. Written again as a list ("coefficients 3, 2, 0, -1") it is read once; a list that
  // differs from it leaves the polynomial unread.
  void polynomial_coefficients() {
    const ProcedureInput* target = polynomial_input();
    if (!target) return;
    for (std::size_t i = 1; i + 1 < t_.size(); ++i) {
      const bool named = t_[i].raw == "=" && t_[i - 1].kind == TokenKind::Word;
      if (!named && t_[i].text != "of") continue;
      std::vector<std::size_t> numbers;
      std::size_t end = i + 1;
      std::optional<json::Value> coefficients = read_polynomial(i + 1, numbers, &end);
      if (!coefficients) continue;
      // Its signs write the polynomial; they ask for no operation.
      for (std::size_t k = i + 1; k < end; ++k) notation_tokens_[k] = true;
      if (auto it = assigned_.find(target->symbol); it != assigned_.end()) {
        const auto* stated = std::get_if<json::Value>(&it->second);
        if (!stated || !values_close(*stated, *coefficients)) return;
      } else {
        assign(target->symbol, std::move(*coefficients));
      }
      for (std::size_t k : numbers) consumed_[k] = true;
      return;
    }
  }

  const ProcedureInput* polynomial_input() const { return input_meaning("vector", "coefficient", "constant first"); }

  // Whether the capability takes the exponents and the constant of a product of powers, both still empty.
  bool takes_power_product(const ProcedureInput** exponents = nullptr,
                           const ProcedureInput** constant = nullptr) const {
    const ProcedureInput* e = nullptr;
    const ProcedureInput* c = nullptr;
    for (const ProcedureInput* in : unset_inputs(Family::List))
      if (in->type == "vector" && python_lower(in->meaning).find("exponent") != std::string::npos) e = in;
    for (const ProcedureInput* in : unset_inputs(Family::Number))
      if (python_lower(in->meaning).find("constant") != std::string::npos) c = in;
    if (exponents) *exponents = e;
    if (constant) *constant = c;
    return e && c;
  }

  // "y = 3 + 2x - x^3", "y = 3 x1^2 x2": the numbers after "=" belong to a formula read as a whole.
  bool starts_formula(std::size_t k) const {
    std::vector<std::size_t> numbers;
    return (polynomial_input() && read_polynomial(k, numbers)) ||
           (takes_power_product() && read_power_product(k, numbers)) ||
           (takes_term_coefficients() && read_terms(k, numbers));
  }

  // "y = 2 x1 + 3 x2 + 1.5 x1 x2": a sum of numbered variables and their products states each term's
  // coefficient, for a capability with a number input for each ("coefficient of x1", "interaction
  // coefficient"). A term no input takes, or an input no term fills ("y = 2 x1 + x2" has no interaction),
  // leaves the sum unread: it is another model's.
  void term_coefficients() {
    if (!takes_term_coefficients()) return;
    for (std::size_t i = 1; i + 1 < t_.size(); ++i) {
      if (t_[i].raw != "=" || t_[i - 1].kind != TokenKind::Word) continue;
      std::vector<std::size_t> numbers;
      std::optional<std::vector<Term>> terms = read_terms(i + 1, numbers);
      if (!terms) continue;
      std::vector<const ProcedureInput*> inputs;
      for (const Term& term : *terms) {
        const ProcedureInput* in = coefficient_input_of(term);
        if (!in || std::find(inputs.begin(), inputs.end(), in) != inputs.end()) return;
        inputs.push_back(in);
      }
      const auto coefficient_inputs = std::count_if(p_.inputs.begin(), p_.inputs.end(), [](const ProcedureInput& in) {
        return is_term_coefficient(in);
      });
      if (static_cast<std::size_t>(coefficient_inputs) != inputs.size()) return;
      for (std::size_t k = 0; k < inputs.size(); ++k) assign(inputs[k]->symbol, InputValue{(*terms)[k].coefficient});
      for (std::size_t k : numbers) consumed_[k] = true;
      return;
    }
  }

  struct Term {
    double coefficient;
    std::vector<std::string> variables;
  };

  static bool is_term_coefficient(const ProcedureInput& in) {
    const std::string meaning = python_lower(in.meaning);
    return in_family(in, Family::Number) &&
           (meaning.starts_with("coefficient of ") || meaning == "interaction coefficient");
  }

  bool takes_term_coefficients() const {
    return std::any_of(p_.inputs.begin(), p_.inputs.end(), [](const ProcedureInput& in) {
      return in_family(in, Family::Number) && python_lower(in.meaning).starts_with("coefficient of ");
    });
  }

  // The free number input meaning "coefficient of x1" for a term of x1 alone, "interaction coefficient" for a
  // product of two variables.
  const ProcedureInput* coefficient_input_of(const Term& term) const {
    const std::vector<const ProcedureInput*> inputs = unset_inputs(Family::Number);
    for (const ProcedureInput* in : inputs) {
      const std::string meaning = python_lower(in->meaning);
      if (term.variables.size() == 1 && meaning == "coefficient of " + term.variables.front()) return in;
      if (term.variables.size() == 2 && term.variables[0] != term.variables[1] && meaning == "interaction coefficient")
        return in;
    }
    return nullptr;
  }

  // The terms of the sum written from token `k`: each a coefficient (1 where none is written) and one or two
  // numbered variables; a constant or a power makes it more than such a sum.
  std::optional<std::vector<Term>> read_terms(std::size_t k, std::vector<std::size_t>& numbers) const {
    std::vector<Term> terms;
    while (k < t_.size()) {
      double sign = 1.0;
      if (is_sign(t_[k])) {
        sign = t_[k].raw == "-" ? -1.0 : 1.0;
        ++k;
      } else if (!terms.empty()) {
        break;
      }
      Term term{sign, {}};
      if (k < t_.size() && t_[k].kind == TokenKind::Number && !consumed_[k]) {
        term.coefficient = sign * t_[k].value;
        numbers.push_back(k++);
        if (k < t_.size() && is_times(t_[k])) ++k;
      }
      while (term.variables.size() < 2 && term_index(k)) {
        term.variables.push_back(t_[k++].text);
        if (k + 1 < t_.size() && is_times(t_[k]) && term_index(k + 1)) ++k;
      }
      if (term.variables.empty()) return std::nullopt;
      terms.push_back(std::move(term));
    }
    if (terms.size() < 2 || (k < t_.size() && continues_expression(t_[k]))) return std::nullopt;
    return terms;
  }

  // "cost = 20 × labour hours + 5 × material units": a sum of terms, each a number times a thing named in words,
  // states the coefficients for the one list input of a sum's coefficients. A value said later of each thing by
  // its name ("labour hours vary with standard deviation 2 and material units with standard deviation 10") goes,
  // in the terms' order, to the one other list input the words between name and value speak of; the values are
  // read only when every term has one.
  void named_terms() {
    const ProcedureInput* target = coefficients_input();
    if (!target) return;
    for (std::size_t i = 1; i + 1 < t_.size(); ++i) {
      if (t_[i].raw != "=" || t_[i - 1].kind != TokenKind::Word) continue;
      std::vector<std::size_t> numbers;
      std::size_t end = i + 1;
      std::optional<std::vector<Term>> terms = read_named_terms(i + 1, numbers, end);
      if (!terms) continue;
      json::Value coefficients = json::Value::array();
      for (const Term& term : *terms) coefficients.push_back(json::Value::number(term.coefficient));
      for (std::size_t k : numbers) consumed_[k] = true;
      assign(target->symbol, std::move(coefficients));
      named_sum_at_ = i;
      values_of_named_terms(*terms, end);
      return;
    }
  }

  // The terms from token `k` on, each a signed number, a times sign or none, and one to three words; none when
  // the sum holds anything else before its clause ends. `end` is set to the token after it.
  std::optional<std::vector<Term>> read_named_terms(std::size_t k, std::vector<std::size_t>& numbers,
                                                    std::size_t& end) const {
    constexpr std::size_t kMaxNameWords = 3;
    std::vector<Term> terms;
    while (k < t_.size() && !is_clause_end(t_[k])) {
      double sign = 1.0;
      if (is_sign(t_[k])) {
        sign = t_[k].raw == "-" ? -1.0 : 1.0;
        ++k;
      } else if (!terms.empty()) {
        return std::nullopt;
      }
      if (k >= t_.size() || t_[k].kind != TokenKind::Number || consumed_[k] || is_percent(k)) return std::nullopt;
      Term term{sign * t_[k].value, {}};
      numbers.push_back(k++);
      if (k < t_.size() && is_times(t_[k])) ++k;
      for (; k < t_.size() && t_[k].kind == TokenKind::Word && !is_clause_end(t_[k]) &&
             term.variables.size() < kMaxNameWords;
           ++k)
        term.variables.push_back(t_[k].text);
      if (term.variables.empty() || is_stop_word(term.variables.front())) return std::nullopt;
      terms.push_back(std::move(term));
    }
    end = k;
    if (terms.size() < 2) return std::nullopt;
    return terms;
  }

  // The value said of each named term after token `from`, with the words between name and value.
  void values_of_named_terms(const std::vector<Term>& terms, std::size_t from) {
    const auto name_at = [&](std::size_t k, const Term& term) {
      for (std::size_t w = 0; w < term.variables.size(); ++w)
        if (k + w >= t_.size() || t_[k + w].text != term.variables[w]) return false;
      return true;
    };
    const auto any_name_at = [&](std::size_t k) {
      return std::any_of(terms.begin(), terms.end(), [&](const Term& term) { return name_at(k, term); });
    };
    std::vector<std::size_t> values;
    std::vector<WordSet> between(terms.size());
    for (std::size_t i = 0; i < terms.size(); ++i) {
      std::size_t k = from;
      while (k < t_.size() && !name_at(k, terms[i])) ++k;
      if (k >= t_.size()) return;
      std::size_t v = k + terms[i].variables.size();
      const auto stops = [&](std::size_t j) {
        return t_[j].kind == TokenKind::Number || t_[j].raw == "." || t_[j].raw == ";" || any_name_at(j);
      };
      for (; v < t_.size() && !stops(v); ++v)
        if (t_[v].kind == TokenKind::Word) add_spelled(between[i], t_[v].text);
      if (v >= t_.size() || t_[v].kind != TokenKind::Number || consumed_[v] || is_percent(v)) return;
      values.push_back(v);
    }
    // Each value must be said with words of the same input.
    const ProcedureInput* named = nullptr;
    for (const ProcedureInput* in : unset_inputs(Family::List)) {
      WordSet own;
      for (const std::string& w : text_words(in->meaning)) add_spelled(own, w);
      for (const std::string& phrase : in->words)
        for (const std::string& w : text_words(phrase)) add_spelled(own, w);
      const bool said_of_each = std::all_of(between.begin(), between.end(),
                                            [&](const WordSet& words) { return count_common_words(words, own) > 0; });
      if (in->type != "vector" || !said_of_each) continue;
      if (named) return;
      named = in;
    }
    if (!named) return;
    json::Value list = json::Value::array();
    for (std::size_t v : values) {
      list.push_back(json::Value::number(t_[v].value));
      consumed_[v] = true;
    }
    assign(named->symbol, std::move(list));
  }

  // A content word in its spelled form, a short form ("sd") as its words.
  static void add_spelled(WordSet& set, const std::string& word) {
    if (is_stop_word(word) || is_generic_noun(word)) return;
    if (const auto spelled = words_of_short_form(word)) {
      for (std::string_view w : *spelled) set.insert(std::string(w));
      return;
    }
    set.insert(spell_symbol(word));
  }

  // The coefficients of the polynomial written from token `k`, by power, with the number tokens that state them
  // and, in `end`, the token after it.
  std::optional<json::Value> read_polynomial(std::size_t k, std::vector<std::size_t>& numbers,
                                             std::size_t* end = nullptr) const {
    constexpr int kMaxDegree = 6;
    std::vector<std::optional<double>> by_power(kMaxDegree + 1);
    std::string letter;
    std::size_t terms = 0;
    for (; k < t_.size(); ++terms) {
      double sign = 1.0;
      const bool signed_number = t_[k].kind == TokenKind::Number && (t_[k].raw[0] == '+' || t_[k].raw[0] == '-');
      if (is_sign(t_[k])) {
        sign = t_[k].raw == "-" ? -1.0 : 1.0;
        ++k;
      } else if (terms > 0 && !signed_number) {
        break;
      }
      double c = 1.0;
      const bool written = k < t_.size() && t_[k].kind == TokenKind::Number && !consumed_[k];
      if (written) {
        c = t_[k].value;
        numbers.push_back(k++);
      }
      if (k < t_.size() && is_times(t_[k])) {
        if (!written) return std::nullopt;
        ++k;
      }
      int power = 0;
      if (k < t_.size() && t_[k].kind == TokenKind::Word && utf8_length(t_[k].raw) == 1) {
        if (!letter.empty() && t_[k].text != letter) return std::nullopt;
        letter = t_[k++].text;
        power = 1;
        if (k + 1 < t_.size() && t_[k].raw == "^" && t_[k + 1].kind == TokenKind::Number) {
          const double p = t_[k + 1].value;
          if (p != std::floor(p) || p < 0 || p > kMaxDegree) return std::nullopt;
          power = static_cast<int>(p);
          k += 2;
        } else if (k < t_.size() && (t_[k].raw == "²" || t_[k].raw == "³")) {
          power = t_[k++].raw == "²" ? 2 : 3;
        }
      } else if (!written) {
        return std::nullopt;
      }
      if (by_power[power]) return std::nullopt;
      by_power[power] = sign * c;
    }
    // More than a polynomial in one letter: a product, a quotient, a power of a sum, another letter.
    if (k < t_.size() && (is_times(t_[k]) || t_[k].raw == "/" || t_[k].raw == "^" ||
                          (t_[k].kind == TokenKind::Word && utf8_length(t_[k].raw) == 1 && !t_[k].space_before)))
      return std::nullopt;
    if (letter.empty() || terms < 2) return std::nullopt;
    if (end) *end = k;
    std::size_t degree = by_power.size();
    while (degree > 0 && !by_power[degree - 1]) --degree;
    json::Value coefficients = json::Value::array();
    for (std::size_t p = 0; p < degree; ++p) coefficients.push_back(json::Value::number(by_power[p].value_or(0.0)));
    return coefficients;
  }

  // "y = 3 × x1² × x2^(-0.5)": a product of powers of numbered variables states the exponents, by the
  // variables' numbers, and the constant in front (1 where none is written), for a capability that takes
  // both. The values go with the exponents by the same numbers, so values named out of order ("x2 = 4 and
  // x1 = 1.2") leave the product unread.
  void power_law_product() {
    const ProcedureInput* exponents = nullptr;
    const ProcedureInput* constant = nullptr;
    if (!takes_power_product(&exponents, &constant)) return;
    for (std::size_t i = 1; i + 1 < t_.size(); ++i) {
      if (t_[i].raw != "=" || t_[i - 1].kind != TokenKind::Word) continue;
      std::vector<std::size_t> numbers;
      std::optional<PowerProduct> product = read_power_product(i + 1, numbers);
      if (!product) continue;
      const bool named_in_order = product->factors.empty() ? values_named_in_order(product->letters)
                                                           : values_named_in_formula_order(product->factors);
      if (!named_in_order || !as_many_values_as_factors(*product)) continue;
      for (std::size_t k : numbers) consumed_[k] = true;
      assign(constant->symbol, InputValue{product->constant});
      assign(exponents->symbol, std::move(product->exponents));
      return;
    }
  }

  struct PowerProduct {
    double constant;
    json::Value exponents;  // by the variables' numbers
    std::string letters;    // the variables' name before their numbers
    std::vector<std::string> factors;  // single letters ("E = 0.5 m v^2"), in the order written
  };

  // The product written from token `k`, with the number tokens that state it.
  std::optional<PowerProduct> read_power_product(std::size_t k, std::vector<std::size_t>& numbers) const {
    double constant = 1.0;
    if (k < t_.size() && t_[k].kind == TokenKind::Number && !consumed_[k]) {
      constant = t_[k].value;
      numbers.push_back(k++);
      if (k < t_.size() && is_times(t_[k])) ++k;
    }
    if (!term_index(k)) return read_letter_product(k, constant, numbers);
    std::vector<std::optional<double>> by_index;
    std::string letters;
    for (;;) {
      std::optional<std::size_t> index = term_index(k, letters);
      if (!index || *index == 0 || *index > 9) return std::nullopt;
      if (letters.empty()) letters = t_[k].text.substr(0, t_[k].text.find_first_of("_0123456789"));
      ++k;
      const std::optional<double> power = power_written_at(k, numbers);
      if (!power) return std::nullopt;
      if (by_index.size() < *index) by_index.resize(*index);
      if (by_index[*index - 1]) return std::nullopt;
      by_index[*index - 1] = *power;
      // The next factor: "×" or a blank, then a numbered variable; anything else ends the product.
      std::size_t next = k < t_.size() && is_times(t_[k]) ? k + 1 : k;
      if (!term_index(next, letters)) {
        if (next != k || (k < t_.size() && (is_sign(t_[k]) || t_[k].raw == "/" || t_[k].raw == "^")))
          return std::nullopt;
        break;
      }
      k = next;
    }
    if (by_index.size() < 2) return std::nullopt;
    json::Value exponents = json::Value::array();
    for (const std::optional<double>& p : by_index) {
      if (!p) return std::nullopt;
      exponents.push_back(json::Value::number(*p));
    }
    return PowerProduct{constant, std::move(exponents), letters};
  }

  // The power written at `k` after a factor ("²", "³", "^2", "^(-2)"), 1 when none is; `k` moves past it. None
  // when a "^" is followed by no exponent read.
  std::optional<double> power_written_at(std::size_t& k, std::vector<std::size_t>& numbers) const {
    if (k < t_.size() && (t_[k].raw == "²" || t_[k].raw == "³")) return t_[k++].raw == "²" ? 2.0 : 3.0;
    if (k < t_.size() && t_[k].raw == "^") return exponent_at(k + 1, k, numbers);
    return 1.0;
  }

  // "E = 0.5 m v^2", "P = I² R": a product of powers of single letters, each named once, with their exponents in
  // the order written.
  std::optional<PowerProduct> read_letter_product(std::size_t k, double constant,
                                                  std::vector<std::size_t>& numbers) const {
    const auto letter_at = [&](std::size_t at) {
      return at < t_.size() && t_[at].kind == TokenKind::Word && utf8_length(t_[at].raw) == 1;
    };
    std::vector<std::string> factors;
    json::Value exponents = json::Value::array();
    while (letter_at(k)) {
      if (std::find(factors.begin(), factors.end(), t_[k].text) != factors.end()) return std::nullopt;
      factors.push_back(t_[k].text);
      ++k;
      const std::optional<double> power = power_written_at(k, numbers);
      if (!power) return std::nullopt;
      exponents.push_back(json::Value::number(*power));
      const std::size_t next = k < t_.size() && is_times(t_[k]) ? k + 1 : k;
      if (!letter_at(next) && (next != k || (k < t_.size() && continues_expression(t_[k])))) return std::nullopt;
      k = next;
    }
    if (factors.size() < 2) return std::nullopt;
    return PowerProduct{constant, std::move(exponents), std::string(), std::move(factors)};
  }

  // Whether the letters of a product are each given a value ("m = 1.5 ...", "v = 4.0 ..."), in the order the
  // product writes them, as the values are listed.
  bool values_named_in_formula_order(const std::vector<std::string>& factors) const {
    std::vector<std::string> named;
    for (std::size_t k = 0; k + 1 < t_.size(); ++k)
      if (t_[k].kind == TokenKind::Word && (t_[k + 1].raw == "=" || t_[k + 1].raw == ":") &&
          std::find(factors.begin(), factors.end(), t_[k].text) != factors.end())
        named.push_back(t_[k].text);
    return named == factors;
  }

  // A product with more factors than the values listed ("g = k L T^-2" with k stated another way) is not read.
  bool as_many_values_as_factors(const PowerProduct& product) const {
    const ProcedureInput* values = input_meaning("vector", "input values", "");
    if (!values) return true;
    auto it = assigned_.find(values->symbol);
    const auto* stated = it == assigned_.end() ? nullptr : std::get_if<json::Value>(&it->second);
    return !stated || !stated->is_array() || stated->items().size() == product.exponents.items().size();
  }

  // The exponent written from token `k` after "^": "2", "-0.5", "- 0.5" or "(-0.5)"; `end` moves past it.
  std::optional<double> exponent_at(std::size_t k, std::size_t& end, std::vector<std::size_t>& numbers) const {
    const bool bracketed = k < t_.size() && t_[k].raw == "(";
    if (bracketed) ++k;
    double sign = 1.0;
    if (k < t_.size() && is_sign(t_[k])) {
      sign = t_[k].raw == "-" ? -1.0 : 1.0;
      ++k;
    }
    if (k >= t_.size() || t_[k].kind != TokenKind::Number) return std::nullopt;
    const double power = sign * t_[k].value;
    numbers.push_back(k++);
    if (bracketed) {
      if (k >= t_.size() || t_[k].raw != ")") return std::nullopt;
      ++k;
    }
    end = k;
    return power;
  }

  // Whether the values written by name ("x1 = 1.2", "x2 = 4") come in the order of their numbers.
  bool values_named_in_order(const std::string& letters) const {
    std::size_t previous = 0;
    for (std::size_t k = 0; k + 1 < t_.size(); ++k) {
      if (t_[k + 1].raw != "=" && t_[k + 1].raw != ":") continue;
      std::optional<std::size_t> index = term_index(k, letters);
      if (!index) continue;
      if (*index <= previous) return false;
      previous = *index;
    }
    return true;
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
  // a dry well 0.75)", "a 25% chance of rain and a 75% chance of sun": probabilities written one by one, the
  // first named as the input's, the others in the same sentence naming no other input, are its list when
  // together they make 1. Percentages naming no input that split the whole ("rain comes 30% of the time and
  // sun 70%") are shares of the states as well.
  void probabilities_one_by_one(const ProcedureInput& in) {
    for (std::size_t j = 0; j < t_.size(); ++j) {
      if (!is_free_probability(j)) continue;
      const std::vector<ContextWord> context = list_context_words(t_, j, stated_end(j), false);
      const bool named = names_best(context, in);
      if (!named && !(is_percent(j) && !names_any(context))) continue;
      std::vector<std::size_t> parts{j};
      double sum = probability_at(j);
      for (std::size_t k = stated_end(j) + 1; k < t_.size() && !close_within(sum, 1.0, 1e-9); ++k) {
        const Token& t = t_[k];
        if (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";" || t.kind == TokenKind::List) break;
        if (t.kind != TokenKind::Number || consumed_[k]) continue;  // "state 2 0.6": a name already read
        if (!is_free_probability(k) || (!named && !is_percent(k)) || is_stated_anew(k)) break;
        if (names_any(context_words(t_, k, stated_end(k) - k), &in)) break;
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

  // Whether the words name an input still free, `except` aside.
  bool names_any(const std::vector<ContextWord>& context, const ProcedureInput* except = nullptr) {
    return std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
      return &in != except && !is_assigned(in) && context_score(context, words_of(in), index_.idf) > 0.0f;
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

  // "uniform points in [0, 3]": the ends of a range are the values of a capability's lower and upper limits, when
  // it has one of each. Ends written twice ("over [0, 2] ... from 0 to 3") must agree.
  bool range_limits(double lo, double hi) {
    const ProcedureInput* lower = only_limit("lower");
    const ProcedureInput* upper = only_limit("upper");
    if (!lower || !upper) return false;
    for (const auto& [in, x] : {std::pair{lower, lo}, std::pair{upper, hi}}) {
      if (is_assigned(*in) && !holds_number(assigned_.at(in->symbol), x)) doubt(in->symbol + " is given twice");
      if (!is_assigned(*in)) assign(in->symbol, InputValue{x});
    }
    return true;
  }

  // The one pure-number input whose symbol is `word` ("lower", "upper").
  const ProcedureInput* only_limit(std::string_view word) const {
    const ProcedureInput* found = nullptr;
    for (const ProcedureInput& in : p_.inputs) {
      if (python_lower(in.symbol) != word || !in_family(in, Family::Number) || has_dimension(in)) continue;
      if (found) return nullptr;
      found = &in;
    }
    return found;
  }

  // "E[Y]", "Var[X | y]": brackets written onto a word apply it, they state no list.
  bool is_applied_bracket(std::size_t j) const {
    return j > 0 && !t_[j].space_before && t_[j - 1].kind == TokenKind::Word;
  }

  // "Gamma(12, 5)" that the notation did not read (a second posterior where the capability takes one) states a
  // distribution's parameters, never data.
  bool is_distribution_call(std::size_t j) const {
    constexpr std::array<std::string_view, 12> kDistributions = {
        "beta",     "gamma",       "normal",    "gaussian", "dirichlet", "dir",
        "binomial", "exponential", "lognormal", "poisson",  "uniform",   "n"};
    return is_applied_bracket(j) &&
           std::find(kDistributions.begin(), kDistributions.end(), t_[j - 1].text) != kDistributions.end();
  }

  // "E[f(Z)] for Z ~ N(0, 1)" read against a rule for expectations under a normal distribution that takes none of
  // its parameters: the call names the standard normal the capability works under; it states no values.
  bool names_the_standard_normal_worked_under(std::size_t j, const json::Value& list) const {
    const std::string& family = t_[j - 1].text;
    if (family != "n" && family != "normal" && family != "gaussian") return false;
    if (!values_close(list, json::Value::array({json::Value::number(0.0), json::Value::number(1.0)}))) return false;
    const std::vector<std::string> name = text_words(p_.name);
    if (std::find(name.begin(), name.end(), "normal") == name.end()) return false;
    return std::none_of(p_.inputs.begin(), p_.inputs.end(), [](const ProcedureInput& in) {
      const std::vector<std::string> meaning = text_words(in.meaning);
      return std::any_of(meaning.begin(), meaning.end(), [](const std::string& w) {
        return w == "mean" || w == "sd" || w == "deviation" || w == "variance" || w == "location" || w == "scale";
      });
    });
  }

  // Numbers separated by commas, or by "and" or "or" before the last one ("3, 5, 8 and 13"), or by blanks alone
  // ("counts 12 15 9 11").
  bool is_percent(std::size_t k) const { return k + 1 < t_.size() && t_[k + 1].raw == "%"; }

  // "probabilities 40% and 60%", "5 and 12 degrees of freedom": two values are a list when the words before
  // them, or else the label after them, name a list input of this capability and no number input. "50.2 g and
  // 49.8 g", one unit written after each, are two measurements of one kind: a list whatever its words.
  bool pair_names_a_list(const std::vector<std::size_t>& run) {
    // "values 3, 5": the word before them is a list input's own name.
    if (const std::size_t k = run.front(); k > 0 && t_[k - 1].kind == TokenKind::Word)
      for (const ProcedureInput* in : unset_inputs(Family::List))
        if (in->type == "vector" && python_lower(in->symbol) == t_[k - 1].text) return true;
    const std::optional<UnitReading> unit = read_unit_after(t_, run.front());
    if (unit && t_[run.front() + 1].kind == TokenKind::Word) {
      const std::optional<UnitReading> other = read_unit_after(t_, run.back());
      if (other && other->unit_text == unit->unit_text) return true;
    }
    const std::size_t last = run.back() + (is_percent(run.back()) ? 1 : 0);
    for (const std::vector<ContextWord>& words :
         {context_words(t_, run.front(), 0), list_context_words(t_, run.front(), last, false)}) {
      bool list = false, number = false;
      for (const ProcedureInput& in : p_.inputs) {
        if (is_assigned(in) || context_score(words, words_of(in), index_.idf) <= 0.0f) continue;
        if (in.type == "vector") list = true;
        else if (in_family(in, Family::Number)) number = true;
      }
      if (number) return false;
      if (list) return true;
    }
    return false;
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
    std::vector<std::string> label = label_before(value_token);
    // "the log odds came out at 1.2", "an odds ratio of 3": a logarithm or a ratio of the input's quantity is
    // another quantity than the input.
    if (in.symbol == "odds" && names_log_or_ratio_of_odds(clause_words_before(value_token))) return true;
    if (t_[value_token].kind == TokenKind::Number && names_another_input(label, in)) return true;
    if (meaning_says(in, "half") && states_a_whole_width(context)) return true;
    if (is_part_of_a_magnitude(value_token) && !meaning_says(in, "relative")) return true;
    // "a standard deviation averaging 2": a mean of spreads that differ is not one spread known for every reading;
    // "averaging 58 minutes apart" is an average of something else than the values.
    const bool averaged =
        value_token > 0 && (t_[value_token - 1].text == "averaging" || t_[value_token - 1].text == "averaged");
    if (averaged && (is_absolute_spread(in) || !ends_its_phrase(t_, value_token))) return true;
    for (const std::string& w : label)
      if (w == "variance") return !meaning_says(in, "variance") && !is_variance_of(value_token, in);
    // "a relative margin of error of 0.005": the word may stand farther back than the label's last words.
    const bool relative =
        std::any_of(context.begin(), context.end(), [](const ContextWord& c) { return c.word == "relative"; });
    if (relative && is_absolute_spread(in)) return true;
    // "a Bayes factor of 2.5 in favour of the null": the hypothesis a value favours may follow it, or be said
    // before it in its clause ("the data favour H0 over H1 by a factor of 5").
    if (std::optional<std::string> favoured = hypothesis_favoured_after(value_token)) label.push_back(*favoured);
    if (std::optional<std::string> favoured = hypothesis_favoured_before(value_token)) label.push_back(*favoured);
    // "a prior of 0.2 for H0", "0.3 on the null": the hypothesis a value is said of, right after it.
    for (std::size_t k = value_token + 2; k < t_.size() && k <= value_token + 3; ++k) {
      const bool of = t_[k - 1].text == "for" || t_[k - 1].text == "on" || t_[k - 1].text == "of" ||
                      (t_[k - 1].text == "the" && k == value_token + 3);
      if (!of) break;
      if (hypothesis_symbol(t_[k].text)) label.push_back(t_[k].text);
    }
    // "odds of 3 against.": the value is for the other side ("3 against H0" says whom it speaks against).
    const std::size_t after = value_token + 1;
    const bool against_alone = after < t_.size() && t_[after].text == "against" &&
                               (after + 1 >= t_.size() || t_[after + 1].kind != TokenKind::Word);
    if (against_alone) label.push_back("against");
    keep_the_hypothesis_spoken_for(label);
    return states_the_opposite(label, in);
  }

  // The words of the clause holding token `k`, up to it, spelled.
  std::vector<std::string> clause_words_before(std::size_t k) const {
    std::vector<std::string> words;
    for (std::size_t i = clause_start(k).first; i < k; ++i)
      if (t_[i].kind == TokenKind::Word) words.push_back(spell_symbol(t_[i].text));
    return words;
  }

  // "log odds", "odds ratio": words side by side, in either order, that make another quantity of the odds.
  static bool names_log_or_ratio_of_odds(const std::vector<std::string>& words) {
    const std::string odds = spell_symbol("odds");
    const auto pair = [&](const std::string& a, const std::string& b) {
      return ((a == "log" || a == "ln") && b == odds) || (a == odds && b == "ratio");
    };
    for (std::size_t k = 0; k + 1 < words.size(); ++k)
      if (pair(words[k], words[k + 1]) || pair(words[k + 1], words[k])) return true;
    return false;
  }

  // "the Bayes factor for H0 over H1 is 4": of two hypotheses compared in a label (read nearest word first), the
  // first written is the one the value speaks for.
  static void keep_the_hypothesis_spoken_for(std::vector<std::string>& label) {
    constexpr std::array<std::string_view, 5> kComparing = {"over", "against", "versus", "vs", "to"};
    for (std::size_t k = 0; k + 2 < label.size(); ++k) {
      const std::optional<std::string_view> later = hypothesis_symbol(label[k]);
      const std::optional<std::string_view> first = hypothesis_symbol(label[k + 2]);
      const bool compares = in(kComparing, label[k + 1]);
      if (later && first && later != first && compares) {
        label.erase(label.begin() + static_cast<std::ptrdiff_t>(k), label.begin() + static_cast<std::ptrdiff_t>(k + 2));
        return;
      }
    }
  }

  // "an interval of total width 0.8", "a band 0.6 wide", "a full range of 0.4": a width not said to be a half
  // spans both sides of the centre and is twice a half-width.
  static bool states_a_whole_width(const std::vector<ContextWord>& context) {
    constexpr std::array<std::string_view, 4> kWhole = {"total", "full", "whole", "entire"};
    const auto says = [&](std::string_view word) {
      return std::any_of(context.begin(), context.end(), [&](const ContextWord& c) { return c.word == word; });
    };
    const bool whole_range = (says("range") || says("span")) && std::any_of(kWhole.begin(), kWhole.end(), says);
    const bool whole_width = says("width") || says("wide") || whole_range;
    return whole_width && !says("half") && !says("semi");
  }

  // "a Bayes factor with prior 0.4": the word right before a number that is the symbol of another input of the
  // capability names that input, whatever words farther back say.
  bool names_another_input(const std::vector<std::string>& label, const ProcedureInput& in) const {
    if (label.empty() || is_stop_word(label.front())) return false;
    const std::string& nearest = label.front();
    return nearest != in.symbol && std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& other) {
             return other.symbol == nearest;
           });
  }

  // "in favour of the null", "favouring H0" just after a value: the hypothesis word.
  std::optional<std::string> hypothesis_favoured_after(std::size_t value_token) const {
    constexpr std::size_t kFollowingWords = 6;
    std::optional<std::size_t> favour;
    for (std::size_t k = value_token + 1; k < t_.size() && k <= value_token + kFollowingWords; ++k) {
      if (t_[k].kind != TokenKind::Word) break;
      const std::string& w = t_[k].text;
      // "5 for H0 over H1" speaks for H0 as "5 in favour of H0" does.
      const bool compared = w == "for" && k + 2 < t_.size() &&
                            (t_[k + 2].text == "over" || t_[k + 2].text == "against" || t_[k + 2].text == "versus");
      if (w.starts_with("favour") || w.starts_with("favor") || compared) favour = k;
      if (favour && k > *favour && k <= *favour + 3 && (w == "h0" || w == "h1" || w == "null" || w == "alternative"))
        return w;
    }
    return std::nullopt;
  }

  // "the data favour H0 over H1 by a factor of 5": the hypothesis right after a verb of favouring earlier in the
  // value's clause.
  std::optional<std::string> hypothesis_favoured_before(std::size_t value_token) const {
    for (std::size_t k = clause_start(value_token).first; k + 1 < value_token; ++k) {
      const std::string& w = t_[k].text;
      if (!(w.starts_with("favour") || w.starts_with("favor"))) continue;
      const std::string& next = t_[k + 1].text == "the" && k + 2 < value_token ? t_[k + 2].text : t_[k + 1].text;
      if (next == "h0" || next == "h1" || next == "null" || next == "alternative") return next;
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
    return meaning_says(in, "uncertainty") || meaning_says(in, "deviation") || meaning_says(in, "sd") ||
           meaning_says(in, "error") || meaning_says(in, "width");
  }

  // "a half-width of 2% of the mean", "an sd of 0.05 of the estimate": a value stated as a part of a magnitude
  // the question does not give is relative to it, not the quantity itself in the magnitude's units.
  bool is_part_of_a_magnitude(std::size_t value_token) const {
    constexpr std::array<std::string_view, 7> kMagnitudes = {"mean",  "average",     "estimate", "value",
                                                             "result", "expectation", "answer"};
    constexpr std::size_t kWordsToMagnitude = 3;
    std::size_t k = value_token + (is_percent(value_token) ? 2 : 1);
    if (k >= t_.size() || t_[k].text != "of") return false;
    for (std::size_t seen = 0; ++k < t_.size() && seen < kWordsToMagnitude && t_[k].kind == TokenKind::Word; ++seen)
      if (in(kMagnitudes, t_[k].text)) return true;
    return false;
  }

  // Words of opposite sense: "payoffs [[60, 0], [20, 30]]" are what an action earns, which a loss matrix counts
  // the other way round; a Bayes factor for the null (BF01) is none for H1. A label that says one side only is
  // not placed on an input whose meaning says only the other. "Minimax regret for payoffs [[…]]" and "BF of H1
  // against H0" say both sides and decide nothing.
  static bool states_the_opposite(const std::vector<std::string>& label, const ProcedureInput& in) {
    using Side = std::vector<std::string_view>;
    static const std::array<std::pair<Side, Side>, 3> kOpposites = {{
        {{"payoff", "profit", "gain", "reward"}, {"loss", "cost", "regret"}},
        {{"h0", "null", "bf01"}, {"h1", "alternative", "bf10"}},
        {{"against"}, {"favour", "favor"}},
    }};
    const auto label_says = [&](const Side& side) {
      return std::any_of(label.begin(), label.end(),
                         [&](const std::string& w) { return std::find(side.begin(), side.end(), w) != side.end(); });
    };
    // The meaning's words are read only for a label that says one side, which few do.
    std::optional<WordSet> meaning;
    const auto meaning_says_any = [&](const Side& side) {
      if (!meaning) {
        meaning.emplace();
        meaning->extend(text_words(in.meaning));
        meaning->extend(symbol_parts(in.symbol));
      }
      return std::any_of(side.begin(), side.end(), [&](std::string_view w) { return meaning->contains(w); });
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

  // The label of a value: up to four words just before it, "=" and ":" passed over, spelled. A verb that states
  // the value stands for "=": the label is then the subject before it, which may be longer ("the variance of a
  // single draw is 0.25").
  std::vector<std::string> label_before(std::size_t value_token) const {
    constexpr std::size_t kLabelTokens = 4;
    constexpr std::size_t kSubjectTokens = 6;
    const bool verb = is_stated_anew(value_token) && t_[value_token - 1].kind == TokenKind::Word;
    const std::size_t label_tokens = verb ? kSubjectTokens : kLabelTokens;
    const std::size_t end = verb ? value_token - 1 : value_token;
    std::vector<std::string> label;
    for (std::size_t k = end, seen = 0; k-- > 0 && seen < label_tokens;) {
      if (!names_hypotheses(t_, k)) ++seen;
      if (t_[k].raw == "=" || t_[k].raw == ":") continue;
      // "P(H0) = 0.6": the one word a written probability is of labels the value, as the "P" before it does.
      const bool written_call = t_[k].raw == ")" && k >= 2 && t_[k - 2].raw == "(" && t_[k - 1].kind == TokenKind::Word;
      if (written_call) {
        label.push_back(spell_symbol(t_[k - 1].text));
        k -= 2;
        continue;
      }
      if (t_[k].kind != TokenKind::Word) break;
      label.push_back(spell_symbol(t_[k].text));
    }
    return label;
  }

  // "a variance of 4", "prior variance 25": the words just before the value call it a variance.
  bool labelled_variance(std::size_t value_token) const {
    const std::vector<std::string> label = label_before(value_token);
    return std::find(label.begin(), label.end(), "variance") != label.end();
  }

  // "measurement variance 4" for the input "known sampling sd": a variance stated for a pure number that is a
  // standard deviation gives it as the variance's square root.
  bool is_variance_of(std::size_t value_token, const ProcedureInput& in) const {
    if (t_[value_token].kind != TokenKind::Number || t_[value_token].value < 0 || !labelled_variance(value_token))
      return false;
    const bool sd = meaning_says(in, "sd") || (meaning_says(in, "standard") && meaning_says(in, "deviation"));
    return sd && !meaning_says(in, "variance") && !has_dimension(in);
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
    constexpr std::array<std::string_view, 8> kShareWords = {"probability", "share",      "fraction", "proportion",
                                                             "weight",      "chance",     "percentage", "likelihood"};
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

  // "a base rate of 1 in 100", "3 out of 20 customers", "prevalence 1/1000": a share, for a capability that takes
  // no counts (one that does reads "k in n" as its successes and trials). The token of the whole, if the number at
  // `p` starts one.
  std::optional<std::size_t> share_in_words(std::size_t p) const {
    if (std::any_of(p_.inputs.begin(), p_.inputs.end(), [](const ProcedureInput& in) { return in.type == "integer"; }))
      return std::nullopt;
    std::size_t q = p + 1;
    if (q + 1 < t_.size() && t_[q].raw == "/" && !t_[q].space_before && !t_[q + 1].space_before) {
      ++q;
    } else if (q < t_.size() && t_[q].kind == TokenKind::Word && t_[q].text == "in") {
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
  // "2.5% in each tail", "5% per tail": the share left out on either side of an interval states the level
  // 100% less twice that, for a capability given a level. The last token of the phrase.
  std::optional<std::size_t> each_tail(std::size_t p) const {
    if (!is_percent(p) || !std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
          return is_level(in);
        }))
      return std::nullopt;
    const double x = t_[p].value;
    if (!(x > 0 && x < 50)) return std::nullopt;
    std::size_t q = p + 2;
    if (q < t_.size() && (t_[q].text == "in" || t_[q].text == "on")) ++q;
    if (q < t_.size() && (t_[q].text == "each" || t_[q].text == "either" || t_[q].text == "per")) ++q;
    else return std::nullopt;
    if (q < t_.size() && (t_[q].text == "tail" || t_[q].text == "side")) return q;
    return std::nullopt;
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

  // "a Beta(4, 6) prior and 10 successes in 20 trials": a question that states a prior and never speaks of what
  // is still to come gives the data already seen; none of its counts are future ones.
  bool states_past_data_only() const {
    constexpr std::array<std::string_view, 7> kComing = {"next",   "future", "further", "another",
                                                         "new",    "upcoming", "more"};
    const auto says = [&](std::string_view word) {
      return std::any_of(t_.begin(), t_.end(), [&](const Token& t) { return t.text == word; });
    };
    return says("prior") && std::none_of(kComing.begin(), kComing.end(), says);
  }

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
      if (names_a_numbered_thing(p)) continue;
      StatedNumber n{p, read_unit_after(t_, p), p + 1 < t_.size() && t_[p + 1].raw == "%", 0, slot_before(t_, p),
                     t_[p].value};
      n.span = n.pct ? 1 : n.unit ? n.unit->token_count : 0;
      if (std::optional<std::size_t> tail_end = each_tail(p)) {
        n.value = 100 - 2 * t_[p].value;
        n.span = *tail_end - p;
        // The words of the phrase write the value; they ask about nothing.
        for (std::size_t k = p; k <= *tail_end; ++k) notation_tokens_[k] = true;
      }
      if (std::optional<std::size_t> whole = share_in_words(p)) {
        n.value = t_[p].value / t_[*whole].value;
        n.span = *whole - p;
        n.unit.reset();
        consumed_[*whole] = true;
        // "1/1000" writes a share: its slash asks for no division.
        for (std::size_t k = p; k <= *whole; ++k) notation_tokens_[k] = true;
      }
      nums.push_back(std::move(n));
    }
    std::vector<const ProcedureInput*> inputs = unset_inputs(Family::Number);
    std::vector<std::vector<float>> s(nums.size(), std::vector<float>(inputs.size(), 0.0f));
    std::vector<std::vector<ContextWord>> contexts;
    for (const StatedNumber& n : nums) {
      contexts.push_back(context_words(t_, n.token, n.span));
      if (!n.pct && !n.unit && n.value >= 1 && std::floor(n.value) == n.value)
        add_result_said_of_all(n.token, contexts.back());
    }
    // "sample" is a word of the sample mean and of the sample size: it tells neither from the other.
    std::vector<const WordSet*> competing;
    for (const ProcedureInput* in : inputs) competing.push_back(&words_of(*in));
    const WordShares shares = word_shares(competing);
    if (!nums.empty() && !inputs.empty())
      for (std::size_t a = 0; a < nums.size(); ++a)
        for (std::size_t b = 0; b < inputs.size(); ++b)
          if (allowed(nums[a], *inputs[b]) && !states_another_quantity(nums[a].token, contexts[a], *inputs[b]) &&
              !(meaning_says(*inputs[b], "future") && states_past_data_only()))
            s[a][b] = context_score(is_variance_of(nums[a].token, *inputs[b]) ? as_spread(contexts[a]) : contexts[a],
                                    words_of(*inputs[b]), index_.idf, &shares) +
                      (in_result_slot(nums[a], *inputs[b]) ? kSlotScore : 0.0f);
    subjects_tell_apart(nums, inputs, contexts, s, shares);
    subject_of_unnamed_value(nums, inputs, contexts, s, shares);
    counts_of_the_noun_after(nums, inputs, s);
    std::vector<std::size_t> restated = restatements(nums, inputs, s, contexts);
    for (std::size_t a : restated) std::fill(s[a].begin(), s[a].end(), 0.0f);
    // "a 95% half-width of 0.1": a percentage whose words fit the input the value named after it fits is the level
    // that value is given at, when the capability takes one.
    const bool takes_level =
        std::any_of(inputs.begin(), inputs.end(), [&](const ProcedureInput* in) { return is_level(*in); });
    for (std::size_t a = 0; a < nums.size() && takes_level; ++a) {
      const std::optional<std::size_t> named = value_named_after(nums[a]);
      const auto value =
          std::find_if(nums.begin(), nums.end(), [&](const StatedNumber& n) { return named == n.token; });
      if (value == nums.end()) continue;
      const std::vector<float>& fits = s[static_cast<std::size_t>(value - nums.begin())];
      bool fit_alike = false;
      for (std::size_t b = 0; b < inputs.size(); ++b) fit_alike = fit_alike || (s[a][b] > 0.0f && fits[b] > 0.0f);
      if (fit_alike) std::fill(s[a].begin(), s[a].end(), 0.0f);
    }
    Assignment placed = assign_values(s, kPlacingMargin);
    for (std::size_t a : restated) std::erase(placed.free_rows, a);
    lone_number(nums, inputs, s, contexts, placed);
    share_of_a_group(nums, inputs, s, placed);
    unlabelled_repeats(nums, inputs, s, placed);
    for (auto [a, b] : placed.pairs) check_result_words(nums[a], contexts[a], *inputs[b]);
    percent_level(nums, inputs, s, contexts, placed);
    for (auto [a, b] : placed.pairs) {
      consumed_[nums[a].token] = true;
      // "x = 20 with a standard uncertainty of 5%": a measurement's uncertainty in percent is a share of its value,
      // not the uncertainty in the value's units.
      if (nums[a].pct && is_absolute_spread(*inputs[b]) && meaning_says(*inputs[b], "uncertainty")) {
        ++r_.unread;
        continue;
      }
      assign(inputs[b]->symbol, number_value(nums[a], *inputs[b]));
    }
    for (std::size_t a : placed.free_rows)
      r_.unread += restates_a_list(nums[a].token) || counts_a_list(nums[a]) ? 0 : 1;
    counts_in_words(shares);
  }

  // "after raising input 2", "in state 1": a whole number after a word that the capability's meanings number two
  // or more things by ("input 1, 2, ...", "action 1 ... action 2") names one of those things; it is no value.
  bool names_a_numbered_thing(std::size_t p) const {
    if (p == 0 || t_[p - 1].kind != TokenKind::Word || is_stop_word(t_[p - 1].text)) return false;
    const double x = t_[p].value;
    if (!(x >= 1 && x <= 9 && std::floor(x) == x) || is_percent(p)) return false;
    std::vector<double> numbered;
    auto note = [&](const std::string& meaning) {
      if (python_lower(meaning).find(t_[p - 1].text) == std::string::npos) return;
      const Tokens words = tokenize_question(meaning);
      for (std::size_t k = 1; k < words.size(); ++k) {
        if (words[k - 1].text != t_[p - 1].text) continue;
        // "input 1, 2, ...": each number of the run after the word.
        for (std::size_t j = k; j < words.size() && words[j].kind == TokenKind::Number; j += 2) {
          if (std::find(numbered.begin(), numbered.end(), words[j].value) == numbered.end())
            numbered.push_back(words[j].value);
          if (j + 1 >= words.size() || words[j + 1].raw != ",") break;
        }
      }
    };
    for (const ProcedureInput& in : p_.inputs) note(in.meaning);
    for (const ProcedureOutput& out : p_.outputs) note(out.meaning);
    return numbered.size() >= 2;
  }

  // "2 positives and 1 negative", "3 failures": a whole number written before a noun that names a count input
  // counts that noun. It is no probability or other quantity whose words happen to hold the noun too (the
  // sensitivity is "P(positive | condition)").
  void counts_of_the_noun_after(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                                std::vector<std::vector<float>>& s) {
    for (std::size_t a = 0; a < nums.size(); ++a) {
      const StatedNumber& n = nums[a];
      const std::size_t next = n.token + n.span + 1;
      if (n.pct || n.unit || next >= t_.size() || t_[next].kind != TokenKind::Word) continue;
      const std::vector<std::string> noun = kept_parts(t_[next].text);
      if (noun.size() != 1) continue;
      const bool counts = std::any_of(inputs.begin(), inputs.end(), [&](const ProcedureInput* in) {
        return in->type == "integer" && allowed(n, *in) && words_of(*in).contains(noun.front());
      });
      if (!counts) continue;
      for (std::size_t b = 0; b < inputs.size(); ++b)
        if (inputs[b]->type != "integer") s[a][b] = 0.0f;
    }
  }

  // "My prior for the height is normal with mean 170 ... A sample of 36 people has mean 168.5": where a value's
  // own words fit two inputs alike, the words its sentence opens with, which say what the sentence is about,
  // tell them apart. Only among the inputs the value's own words fit. In a sentence of several clauses ("giving
  // antibiotics unnecessarily has a loss of 2, while failing to treat a real case has a loss of 18") the words
  // the value's own clause opens with come first, since the sentence's opening speaks of its first clause.
  void subjects_tell_apart(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                           const std::vector<std::vector<ContextWord>>& contexts, std::vector<std::vector<float>>& s,
                           const WordShares& shares) {
    auto tell_apart_by = [&](auto opening_of) {
      for (std::size_t a = 0; a < nums.size(); ++a) {
        std::vector<float> sorted = s[a];
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        if (sorted.size() < 2 || sorted[1] <= 0.0f || sorted[1] * kPlacingMargin <= sorted[0]) continue;
        std::vector<ContextWord> subject = opening_of(nums[a].token);
        // What the value's own words say already is not said again.
        std::erase_if(subject, [&](const ContextWord& w) {
          return std::any_of(contexts[a].begin(), contexts[a].end(),
                             [&](const ContextWord& c) { return c.word == w.word; });
        });
        for (std::size_t b = 0; b < inputs.size(); ++b)
          if (s[a][b] > 0.0f) s[a][b] += context_score(subject, words_of(*inputs[b]), index_.idf, &shares);
      }
    };
    tell_apart_by([&](std::size_t k) { return clause_opening(k); });
    tell_apart_by([&](std::size_t k) {
      // A clause opened by "while" or "but" speaks of something else than the sentence's opening.
      return clause_start(k).second ? std::vector<ContextWord>{} : sentence_subject(k);
    });
  }

  // "the Bayes factor for p = 0.6 against p = 0.5", "how strongly do the data favour the 5% hypothesis over the 2%
  // one": of two values written alike, the one a Bayes factor is for, or the data favour, is the alternative's and
  // the other the null's, for a capability that takes one value under each hypothesis. A test of one against the
  // other names the null first ("test p = 0.5 against p = 0.6"), so a question about a test is left to the words.
  void favoured_over_other() {
    const std::optional<std::pair<const ProcedureInput*, const ProcedureInput*>> pair = inputs_under_hypotheses();
    if (!pair) return;
    // A hypothesis named in words ("the null p = 0.5", "in favour of the null") says for itself which value is whose.
    for (const Token& t : t_)
      if (t.text.starts_with("test") || hypothesis_symbol(t.text) || t.text == "bf01" || t.text == "bf10") return;
    constexpr std::array<std::string_view, 4> kAgainst = {"over", "against", "versus", "vs"};
    constexpr std::size_t kReach = 10;
    for (std::size_t i = 1; i < t_.size(); ++i) {
      const bool favours = is_favour_verb(t_[i].text);
      const bool factor_for = (t_[i].text == "for" || t_[i].text == "of") && t_[i - 1].text == "factor";
      if (!favours && !factor_for) continue;
      const std::optional<std::size_t> first = next_value(i + 1, kReach);
      if (!first) return;
      std::size_t c = *first + 1;
      while (c < t_.size() && c < *first + 4 && !in(kAgainst, t_[c].text))
        ++c;
      if (c >= t_.size() || !in(kAgainst, t_[c].text)) return;
      const std::optional<std::size_t> second = next_value(c + 1, kReach);
      if (!second || !written_alike(*first, *second)) return;
      assign(pair->first->symbol, number_value(stated_at(*first), *pair->first));
      assign(pair->second->symbol, number_value(stated_at(*second), *pair->second));
      consumed_[*first] = consumed_[*second] = true;
      return;
    }
  }

  // "favour", "favors", "favoured", "favouring", and not "favourable".
  static bool is_favour_verb(std::string_view w) {
    for (std::string_view stem : {"favour", "favor"})
      if (w.starts_with(stem)) {
        const std::string_view ending = w.substr(stem.size());
        return ending.empty() || ending == "s" || ending == "ed" || ending == "ing";
      }
    return false;
  }

  // The number inputs meaning the same under H1 and under H0 ("success probability under H1"), H1's first.
  std::optional<std::pair<const ProcedureInput*, const ProcedureInput*>> inputs_under_hypotheses() const {
    const auto without_hypothesis = [](const ProcedureInput& in, std::string_view h) {
      std::vector<std::string> words;
      bool says = false;
      for (const Token& t : tokenize_question(in.meaning)) {
        if (t.kind != TokenKind::Word) continue;
        if (hypothesis_symbol(t.text) == h) says = true;
        else words.push_back(t.text);
      }
      return says ? std::optional{words} : std::nullopt;
    };
    for (const ProcedureInput& h1 : p_.inputs)
      for (const ProcedureInput& h0 : p_.inputs) {
        if (h1.type != "number" || h0.type != "number" || is_assigned(h1) || is_assigned(h0)) continue;
        const auto under_h1 = without_hypothesis(h1, "h1");
        if (under_h1 && under_h1 == without_hypothesis(h0, "h0")) return std::pair{&h1, &h0};
      }
    return std::nullopt;
  }

  // The first number from token `from` on, within `reach` tokens and the sentence, not read yet.
  std::optional<std::size_t> next_value(std::size_t from, std::size_t reach) const {
    for (std::size_t k = from; k < t_.size() && k < from + reach; ++k) {
      if (t_[k].raw == "." || t_[k].raw == "?" || t_[k].raw == "!" || t_[k].raw == ";") return std::nullopt;
      if (t_[k].kind == TokenKind::List) return std::nullopt;
      if (t_[k].kind == TokenKind::Number) return consumed_[k] ? std::nullopt : std::optional{k};
    }
    return std::nullopt;
  }

  // "p = 0.6 ... p = 0.5", "P(heads) = 0.6 ... P(heads) = 0.5", "the 5% hypothesis ... the 2% one": two values
  // both percentages, or both written after the same name.
  bool written_alike(std::size_t a, std::size_t b) const {
    const auto percent = [&](std::size_t k) { return k + 1 < t_.size() && t_[k + 1].raw == "%"; };
    if (percent(a) != percent(b)) return false;
    if (percent(a)) return true;
    // The name before "=": a word, or a call such as "P(heads)".
    const auto name = [&](std::size_t k) {
      std::string written;
      if (k < 2 || t_[k - 1].raw != "=") return written;
      std::size_t i = k - 2;
      if (t_[i].raw == ")") {
        while (i > 0 && t_[i].raw != "(") written = t_[i--].raw + written;
        if (i == 0) return std::string();
        written = "(" + written;
        --i;
      }
      if (t_[i].kind != TokenKind::Word) return std::string();
      return t_[i].text + written;
    };
    const std::string named = name(a);
    return !named.empty() && named == name(b);
  }

  StatedNumber stated_at(std::size_t k) const {
    const bool pct = k + 1 < t_.size() && t_[k + 1].raw == "%";
    return StatedNumber{k, std::nullopt, pct, pct ? 1u : 0u, std::nullopt, t_[k].value};
  }

  // "After all the evidence, my odds in favour of the new supplier came out at 1.5": a value a verb reports ("came
  // out at", "works out to"), its own words naming no input, alone in its clause, is what the clause opens with.
  void subject_of_unnamed_value(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                                const std::vector<std::vector<ContextWord>>& contexts, std::vector<std::vector<float>>& s,
                                const WordShares& shares) {
    for (std::size_t a = 0; a < nums.size(); ++a) {
      if (std::any_of(s[a].begin(), s[a].end(), [](float v) { return v != 0.0f; })) continue;
      const std::size_t k = nums[a].token;
      const bool reported =
          k > 1 && (t_[k - 1].text == "at" || t_[k - 1].text == "to") && t_[k - 2].kind == TokenKind::Word;
      if (!reported || !alone_in_clause(k)) continue;

      // Words that make the value another quantity ("0.8 wide in total") still speak against the input.
      const auto another_quantity = [&](const ProcedureInput* in) {
        return states_another_quantity(k, contexts[a], *in);
      };
      if (std::any_of(inputs.begin(), inputs.end(), another_quantity)) continue;
      const std::vector<ContextWord> subject = clause_opening(k);
      for (std::size_t b = 0; b < inputs.size(); ++b)
        if (allowed(nums[a], *inputs[b])) s[a][b] = context_score(subject, words_of(*inputs[b]), index_.idf, &shares);
    }
  }

  // Whether the clause holding token `k` states no other value.
  bool alone_in_clause(std::size_t k) const {
    const auto states_a_value = [](const Token& t) { return t.kind == TokenKind::Number || t.kind == TokenKind::List; };
    for (std::size_t i = clause_start(k).first; i < k; ++i)
      if (states_a_value(t_[i])) return false;
    for (std::size_t i = k + 1; i < t_.size() && !is_clause_end(t_[i]); ++i)
      if (states_a_value(t_[i])) return false;
    return true;
  }

  // The first words of the clause holding token `k`: from the sentence's start, a comma, or a word that opens a
  // clause ("that", "while", "whereas", "but"), up to the clause's first value or verb.
  std::vector<ContextWord> clause_opening(std::size_t k) const { return opening_words(clause_start(k).first, k); }

  // Where the clause holding token `k` starts, and whether a word that opens a clause starts it.
  std::pair<std::size_t, bool> clause_start(std::size_t k) const {
    constexpr std::string_view kOpeners[] = {"that", "while", "whereas", "but"};
    std::size_t start = k;
    while (start > 0) {
      const Token& t = t_[start - 1];
      if (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";" || t.raw == ",") return {start, false};
      if (t.kind == TokenKind::Word && std::find(std::begin(kOpeners), std::end(kOpeners), t.text) != std::end(kOpeners))
        return {start, true};
      --start;
    }
    return {start, false};
  }

  // The first words of the sentence holding token `k`, up to its first value or verb.
  std::vector<ContextWord> sentence_subject(std::size_t k) const {
    std::size_t start = k;
    while (start > 0 && t_[start - 1].raw != "." && t_[start - 1].raw != "?" && t_[start - 1].raw != "!" &&
           t_[start - 1].raw != ";")
      --start;
    return opening_words(start, k);
  }

  // The words from token `start` on, before token `k`, up to the first value or verb: what the sentence or clause
  // is about.
  std::vector<ContextWord> opening_words(std::size_t start, std::size_t k) const {
    constexpr std::string_view kVerbs[] = {"is", "are", "was", "were", "has", "have", "had"};
    std::vector<ContextWord> words;
    int place = 1;
    for (std::size_t i = start; i < k && words.size() < 3; ++i) {
      const Token& t = t_[i];
      if (t.kind != TokenKind::Word ||
          std::find(std::begin(kVerbs), std::end(kVerbs), t.text) != std::end(kVerbs))
        break;
      for (std::string& part : kept_parts(t.text)) words.push_back({std::move(part), 1.0f, place++});
    }
    return words;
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

  // "f at 6 uniform points gave 2.1, 0.7, ...", "three trajectories ... [10, 11, 13], [8, 9.5, 9] and [12, 12,
  // 15]": a whole number before a noun that is the length of a list read says how many items the list holds.
  bool counts_a_list(const StatedNumber& n) const {
    const std::size_t next = n.token + 1;
    if (n.pct || n.unit || !is_whole_count(n.value) || next >= t_.size() || t_[next].kind != TokenKind::Word ||
        is_stop_word(t_[next].text))
      return false;
    return std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
      auto it = assigned_.find(in.symbol);
      if (!in_family(in, Family::List) || it == assigned_.end()) return false;
      const auto* value = std::get_if<json::Value>(&it->second);
      return value && value->is_array() && static_cast<double>(value->items().size()) == n.value;
    });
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
      std::vector<ContextWord> context = context_words(as_figures, counts[a].first, 0);
      add_result_said_of_all(counts[a].first, context);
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

  // "Three runs of the test all came back positive", "two swabs, both negative": the result said of all the
  // counted things later in the sentence is what the count at `p` counts. Its word joins the count's words.
  void add_result_said_of_all(std::size_t p, std::vector<ContextWord>& context) const {
    constexpr std::array<std::string_view, 11> kReporting = {"came", "come", "back", "were", "are", "tested",
                                                             "returned", "turned", "out", "proved", "read"};
    constexpr int kApart = 100;  // far from the count's own words, so that it joins no phrase of theirs
    const auto ends_sentence = [](const Token& t) {
      return t.kind == TokenKind::Symbol && (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";");
    };
    // "Five patients … all came back positive" are five people tested once each, not one tested five times.
    constexpr std::array<std::string_view, 12> kPeople = {"patients", "people",   "persons", "subjects",
                                                          "participants", "individuals", "men", "women",
                                                          "children", "donors", "volunteers", "adults"};
    if (p + 1 < t_.size() && in(kPeople, t_[p + 1].text)) return;
    std::size_t k = p + 1;
    while (k < t_.size() && !ends_sentence(t_[k]) && t_[k].text != "all" && t_[k].text != "both") ++k;
    if (k >= t_.size() || ends_sentence(t_[k])) return;
    // "all but one came back positive" says the result of all but some.
    if (k + 1 < t_.size() && t_[k + 1].text == "but") return;
    for (++k; k < t_.size() && t_[k].kind == TokenKind::Word && in(kReporting, t_[k].text);) ++k;
    if (k >= t_.size() || t_[k].kind != TokenKind::Word) return;
    for (std::string& part : kept_parts(t_[k].text)) context.push_back({std::move(part), 1.0f, kApart});
  }

  // "twice", "thrice", and "once" where it ends its phrase ("negative once."), not "once B is observed".
  bool is_repetition(std::size_t p) const {
    if (t_[p].text == "twice" || t_[p].text == "thrice") return true;
    const bool phrase_ends = p + 1 >= t_.size() || t_[p + 1].kind != TokenKind::Word || t_[p + 1].text == "and" ||
                             t_[p + 1].text == "or";
    return t_[p].text == "once" && phrase_ends;
  }

  std::optional<std::int64_t> count_word(std::size_t p) const {
    const Token& t = t_[p];
    if (t.kind != TokenKind::Word) return std::nullopt;
    // "all but one": the one is those left out, not a count of what is said of them.
    if (p >= 2 && t_[p - 1].text == "but" && (t_[p - 2].text == "all" || t_[p - 2].text == "none")) return std::nullopt;
    if (is_repetition(p)) return t.text == "once" ? 1 : t.text == "twice" ? 2 : 3;
    return number_in_words(t.text);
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

  // "a 95% half-width of 0.1", "the 99% margin = 2": the token of the value a percentage's words name, stated
  // right after them.
  std::optional<std::size_t> value_named_after(const StatedNumber& n) const {
    if (!n.pct) return std::nullopt;
    const std::size_t name = n.token + 2;
    for (std::size_t k = name; k + 1 < t_.size() && k < name + 4; ++k) {
      const bool states = t_[k].text == "of" || t_[k].raw == "=";
      if (states && k > name && t_[k + 1].kind == TokenKind::Number) return k + 1;
      if (t_[k].kind != TokenKind::Word) break;
    }
    return std::nullopt;
  }

  // "In a clinic where 20% of sore throats are strep", "12% of our visitors have the condition": the one
  // percentage left, said of a group that is or has something, is how common that is before any evidence: the
  // value of the one open input that is a prior, pre-test probability or prevalence. Only when no word of the
  // phrase is a word of the capability's inputs or results ("20% of positives are false" speaks of a result).
  void share_of_a_group(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                        const std::vector<std::vector<float>>& s, Assignment& placed) {
    constexpr std::array<std::string_view, 7> kBeing = {"are", "is", "have", "has", "had", "were", "was"};
    constexpr std::size_t kGroupWords = 4;
    if (placed.free_rows.size() != 1) return;
    const std::size_t a = placed.free_rows.front();
    const StatedNumber& n = nums[a];
    if (!n.pct || std::any_of(s[a].begin(), s[a].end(), [](float v) { return v != 0.0f; })) return;
    std::size_t k = n.token + 2;
    if (k >= t_.size() || t_[k].text != "of") return;
    const std::size_t group = ++k;
    while (k < t_.size() && k < group + kGroupWords && t_[k].kind == TokenKind::Word && !in(kBeing, t_[k].text)) ++k;
    if (k == group || k >= t_.size() || !in(kBeing, t_[k].text)) return;
    // What the group is or has must be the condition: said so ("have the disease", "are infected"), or named as
    // what the question's test is for ("a strep test … 20% of sore throats are strep"). Other shares ("are
    // healthy", "are women", "are retested") say nothing of how common the condition is.
    std::size_t what = k + 1;
    while (what < t_.size() && (t_[what].text == "the" || t_[what].text == "a" || t_[what].text == "an")) ++what;
    if (what >= t_.size() || !names_the_condition(what)) return;
    std::vector<ContextWord> phrase;
    int place = 0;
    for (std::size_t i = group; i < t_.size() && !is_clause_end(t_[i]) && t_[i].raw != ":"; ++i) {
      if (t_[i].kind == TokenKind::Number || t_[i].kind == TokenKind::List) return;
      if (t_[i].kind == TokenKind::Word) add_parts_of(t_[i], place, phrase);
    }
    if (phrase.empty()) return;
    for (const ProcedureInput& in : p_.inputs)
      if (context_score(phrase, words_of(in), index_.idf) > 0.0f) return;
    for (const ProcedureOutput& out : p_.outputs) {
      WordSet words;
      words.extend(text_words(out.meaning));
      for (const std::string& name : out.words) words.extend(text_words(name));
      if (context_score(phrase, words, index_.idf) > 0.0f) return;
    }
    std::optional<std::size_t> prior;
    for (std::size_t b : placed.free_columns) {
      if (!inputs[b]->required || !states_how_common(*inputs[b])) continue;
      if (prior) return;
      prior = b;
    }
    if (!prior) return;
    placed.pairs.emplace_back(a, *prior);
    placed.free_rows.clear();
    std::erase(placed.free_columns, *prior);
  }

  // The word at `at` names a test's condition: a word for a condition, or the word a test is named by.
  bool names_the_condition(std::size_t at) const {
    constexpr std::array<std::string_view, 8> kConditions = {"disease", "condition", "illness", "infection",
                                                             "infected", "sick", "ill", "diseased"};
    const std::string& w = t_[at].text;
    if (in(kConditions, w)) return true;
    for (std::size_t k = 0; k + 1 < t_.size(); ++k)
      if (k != at && t_[k].text == w && (t_[k + 1].text == "test" || t_[k + 1].text == "tests")) return true;
    return false;
  }

  static void add_parts_of(const Token& t, int& place, std::vector<ContextWord>& out) {
    for (std::string& part : kept_parts(t.text)) out.push_back({std::move(part), 1.0f, place++});
  }

  // An input that is a probability before the evidence: a prior, a pre-test probability, a prevalence.
  static bool states_how_common(const ProcedureInput& in) {
    const std::vector<std::string> words = text_words(in.meaning);
    return std::any_of(words.begin(), words.end(),
                       [](const std::string& w) { return w == "prior" || w == "pre" || w == "prevalence"; });
  }

  // "the 95% highest density interval", "a 99% lower limit", "expanded uncertainty at 95%": a percentage beside
  // the name of a result (or of the capability), fitting no input by its words, is the level it is given at.
  // An input whose meaning makes it the level a result is given at.
  bool is_level(const ProcedureInput& in) const {
    const std::vector<std::string> words = text_words(in.meaning);
    return std::find(words.begin(), words.end(), "level") != words.end() && !has_dimension(in);
  }

  void percent_level(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                     const std::vector<std::vector<float>>& s, const std::vector<std::vector<ContextWord>>& contexts,
                     Assignment& placed) {
    std::optional<std::size_t> level;
    for (std::size_t b : placed.free_columns) {
      if (!is_level(*inputs[b])) continue;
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
      const bool names_a_value =
          value_named_after(nums[a]) && std::all_of(s[a].begin(), s[a].end(), [](float v) { return v == 0.0f; });
      if (!given_at && !names_a_value) {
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
      // "below 25%" placed 0.25.
      const bool percent = k + 1 < t_.size() && t_[k + 1].raw == "%";
      const double stated = percent ? t_[k].value / 100 : t_[k].value;
      for (const auto& [symbol, value] : r_.inputs) {
        const ProcedureInput* in = find_input(p_, symbol);
        const std::optional<std::string>& letter = letter_of(*in);
        if (!letter || !slot_word(*asked, *letter) || !(holds_number(value, t_[k].value) || holds_number(value, stated)))
          continue;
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

  // "risk tolerance 100", "99% CI lower bound": the word right before a value or its written probability, or
  // the words written at once after a percentage, say which input the value is when they are words of that input and not of the result
  // the words around it describe. A word a value is converted to ("odds to probability for 3", "25% into
  // odds") is the result asked for, no label.
  // "prior" of "prior P(H1) = 10%": the word before a written call the value is given to.
  std::optional<std::string> word_before_written_call(const StatedNumber& n) const {
    std::size_t k = n.token;
    while (k > 0 && (t_[k - 1].raw == "=" || t_[k - 1].raw == ":")) --k;
    if (k == 0 || t_[k - 1].raw != ")") return std::nullopt;
    std::size_t open = k - 1;
    while (open > 0 && t_[open].raw != "(") --open;
    if (open < 2 || t_[open - 2].kind != TokenKind::Word) return std::nullopt;
    return t_[open - 2].text;
  }

  bool labelled_as(const StatedNumber& n, const std::vector<ContextWord>& context, const ProcedureInput& in,
                   const WordSet& result) {
    const auto names_input = [&](const std::string& w) { return words_of(in).contains(w) && !result.contains(w); };
    const auto converted_to = [&](std::size_t k) { return k > 0 && (t_[k - 1].text == "to" || t_[k - 1].text == "into"); };
    // "coverage factor at 95%": a percentage a result is given "at" is its level.
    const std::vector<std::string> meaning = text_words(in.meaning);
    if (n.pct && n.token > 0 && t_[n.token - 1].text == "at" &&
        std::find(meaning.begin(), meaning.end(), "level") != meaning.end())
      return true;
    // "prior P(H1) = 10%": the word before a written probability labels the value given to it.
    if (const std::optional<std::string> qualifier = word_before_written_call(n))
      for (const std::string& w : kept_parts(*qualifier))
        if (names_input(w)) return true;
    for (const ContextWord& c : context) {
      if (c.place != -1 || !names_input(c.word)) continue;
      for (std::size_t k = n.token; k-- > 0;)
        if (t_[k].kind == TokenKind::Word) {
          const std::vector<std::string> parts = kept_parts(t_[k].text);
          if (std::find(parts.begin(), parts.end(), c.word) == parts.end()) continue;
          if (!converted_to(k)) return true;
          break;
        }
    }
    if (!n.pct) return false;
    for (std::size_t k = n.token + 2; k < t_.size() && k <= n.token + 4; ++k) {
      if (t_[k].kind != TokenKind::Word || is_stop_word(t_[k].text)) break;
      for (const std::string& w : kept_parts(t_[k].text))
        if (names_input(w)) return true;
    }
    return false;
  }

  void check_result_words(const StatedNumber& n, const std::vector<ContextWord>& stated, const ProcedureInput& in) {
    if (in_result_slot(n, in)) return;
    const std::vector<ContextWord> context = is_variance_of(n.token, in) ? as_spread(stated) : stated;
    // "the lower limit of the 90% interval": a level is stated beside the result it is the level of.
    if (n.pct && is_level(in)) return;
    const WordSet& own = words_of(in);
    const float mine = context_score(context, own, index_.idf);
    for (const ProcedureOutput& out : p_.outputs) {
      WordSet words;
      words.extend(text_words(out.meaning));
      words.extend(symbol_parts(out.symbol));
      // A result written as a formula of the inputs ("shape/rate") names those inputs, not itself.
      for (const ProcedureInput& other : p_.inputs) words.erase(spell_symbol(python_lower(other.symbol)));
      // A word the input's own words hold as well ("the null of 4%" beside "in favour of the null") tells
      // nothing against the input.
      WordSet result_only = words;
      for (const std::string& w : own) result_only.erase(w);
      // "posterior P(H1) = 0.3": a word of the result alone before the written probability makes the value
      // that result, whatever the probability's own words say.
      const std::optional<std::string> qualifier = word_before_written_call(n);
      const auto result_word = [&](const std::string& w) { return result_only.contains(w); };
      const bool qualified_as_result = qualifier && std::ranges::any_of(kept_parts(*qualifier), result_word);
      if (qualified_as_result ||
          (context_score(context, result_only, index_.idf) > mine && !labelled_as(n, context, in, words))) {
        doubt("the words before " + t_[n.token].raw + " describe a result, not " + in.symbol);
        return;
      }
    }
  }

  // A variance's words as a standard deviation's: "prior variance" names what "prior sd" names.
  static std::vector<ContextWord> as_spread(std::vector<ContextWord> context) {
    for (ContextWord& c : context)
      if (c.word == "variance") c.word = "sd";
    return context;
  }

  InputValue number_value(const StatedNumber& n, const ProcedureInput& in) const {
    if (is_variance_of(n.token, in) && !n.pct && !n.unit) return InputValue{std::sqrt(n.value)};
    const double x = n.value;
    if (has_dimension(in)) return InputValue{t_[n.token].raw + " " + n.unit->unit_text};
    if (n.pct && python_lower(in.meaning).find("percent") == std::string::npos) return InputValue{x / 100};
    if (in.type == "integer") return InputValue{static_cast<std::int64_t>(std::trunc(x))};
    return InputValue{n.unit ? in_pure_number(x, *n.unit) : x};
  }

  void choices() {
    std::vector<std::string> words = split_words(t_);
    // "e^x" writes the exponential as "exp(x)" does.
    for (const FormulaToken& f : formula_tokens(t_, false))
      if (f.key == "exp" && f.token.text == "e") words.push_back("exp");
    for (const ProcedureInput* in : unset_inputs(Family::Choice)) {
      std::vector<const std::string*> found;
      for (const std::string& choice : in->choices) {
        const auto written = [&](const std::vector<std::string>& phrase) {
          if (phrase.empty()) return false;
          const auto at = std::search(words.begin(), words.end(), phrase.begin(), phrase.end());
          if (at == words.end()) return false;
          // "the hyperbolic sine", "the inverse tangent": another function than the one named.
          if (at != words.begin() && makes_another_function(*(at - 1)))
            doubt("the question names another function than " + choice);
          return true;
        };
        const std::vector<std::vector<std::string>> phrases = choice_phrases(choice);
        if (std::any_of(phrases.begin(), phrases.end(), written)) found.push_back(&choice);
      }
      // "2 e^x", "e^-x", "e to the x squared": the exponential with more around it is another function.
      if (found.size() == 1 && *found.front() == "exp" && exponential_stands_alone(t_) == false)
        doubt("the question names another function than exp");
      if (found.size() == 1) {
        assign(in->symbol, InputValue{*found.front()});
        chosen_.push_back(in);
        for (const std::vector<std::string>& phrase : choice_phrases(*found.front()))
          for (const std::string& w : phrase) chosen_words_.insert(spell_symbol(w));
      }
      else if (found.size() > 1) doubt("several values of " + in->symbol + " are written");
    }
  }

  void question_words() {
    q_.extend(split_words(t_));
    for (const std::string& w : q_) spelled_q_.insert(spell_symbol(w));
    said_ = q_;
    for (const std::string& w : spelled_q_) said_.insert(w);
    // "sd" is said as "standard deviation" (and the other way round), "ev" as "expected value".
    std::vector<std::string> spelled_out;
    for (const std::string& w : said_)
      if (const auto spelled = words_of_short_form(w))
        spelled_out.insert(spelled_out.end(), spelled->begin(), spelled->end());
    said_.extend(spelled_out);
    if (said_.contains("standard") && said_.contains("deviation")) said_.insert("sd");
    // A "central" interval leaves equal tails: it says "equal-tailed".
    if (said_.contains("central")) said_.insert("equal-tailed");
    // "Var g(X)" says "variance" as "Var(Y)" does.
    if (said_.contains("var")) said_.insert("variance");
    // "Var(λ | y)" says "variance", "P(H1 | data)" says "probability".
    said_.extend(written_quantities(t_));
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

  // "treat / do not treat (if p given)": a result given only with an optional input ("p", the probability) is
  // asked of a question that must state that input.
  void optional_input_the_result_needs() {
    const ProcedureOutput* out = target_output();
    if (!out) return;
    const Tokens& meaning = meaning_tokens(*out);
    for (std::size_t k = 0; k + 2 < meaning.size(); ++k) {
      if (meaning[k].text != "if" || meaning[k + 2].text != "given" || meaning[k + 1].kind != TokenKind::Word) continue;
      const std::string& named = meaning[k + 1].text;
      for (const ProcedureInput& in : p_.inputs) {
        const bool stated = std::any_of(r_.inputs.begin(), r_.inputs.end(),
                                        [&](const auto& input) { return input.first == in.symbol; });
        if (!in.required && !stated && python_lower(in.symbol).starts_with(named)) r_.needs.push_back(in.symbol);
      }
    }
  }

  void asked_quantity() {
    // An output asked in probability notation is named exactly: no word of the asked phrase needs checking.
    if (notation_asked_) {
      r_.target = notation_asked_;
      r_.target_named = true;
      named_outright_ = true;
      return;
    }
    const AskedOutput asked = find_asked_output(p_, t_);
    r_.target = asked.symbol;
    named_outright_ = asked.named_outright;
    r_.target_named = asked.named_by_its_words;
    if (!named_outright_) asked_by_slot();
    if (!r_.target) {
      doubt("the question does not name a result this capability gives");
      return;
    }
    const ProcedureOutput* out = target_output();
    // "The quotient of 8.0 by 2.0: its uncertainty?": the question names another result's operation.
    if (out && !r_.target_named)
      if (const std::optional<std::string> unsaid = operation_another_result_names(*out)) {
        doubt("the result is the " + quoted(*unsaid) + " one, which the question does not say");
        return;
      }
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
    if (asked_says("prior") && asks_for_a_prior_it_updates(*out))
      doubt("the asked 'prior' quantity comes before the posterior this capability works with");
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
  // "the prior mean" from a capability that works with a posterior: what the prior was is none of its results,
  // unless the result itself says "prior".
  bool asks_for_a_prior_it_updates(const ProcedureOutput& target) const {
    WordSet own;
    own.extend(text_words(target.meaning));
    own.extend(symbol_parts(target.symbol));
    if (own.contains("prior")) return false;
    WordSet capability;
    capability.extend(text_words(p_.name));
    capability.extend(text_words(p_.method));
    for (const ProcedureInput& in : p_.inputs) capability.extend(text_words(in.meaning));
    return capability.contains("posterior");
  }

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

  // What the capability's distributions describe, cut on first use.
  const WordSet& subject() {
    if (!subject_) subject_ = subject_words(p_);
    return *subject_;
  }

  // The capability's own texts, the everyday words its inputs go by, or the everyday name of its subject.
  bool mentions(const std::string& word) {
    if (spelled_acronyms_.contains(word)) return true;
    if (entry_has_word(index_.entries, *entry_, word)) return true;
    if (std::optional<std::string_view> h = hypothesis_symbol(word); h && *h != word && mentions(std::string(*h)))
      return true;
    // "sd" is mentioned by a capability that says "standard deviation".
    if (const auto spelled = words_of_short_form(word))
      if (mentions(std::string((*spelled)[0])) && mentions(std::string((*spelled)[1]))) return true;
    return everyday().contains(word) || own_symbol_parts().contains(word) || subject().contains(word) ||
           names_a_result(word) || assumed().contains(word);
  }

  // "for independent inputs": what the capability assumes of its inputs ("a and b independent") it speaks of.
  const WordSet& assumed() {
    if (assumed_.empty())
      for (const std::string& a : p_.assumptions) assumed_.extend(text_words(a));
    return assumed_;
  }

  // A word of the everyday names of the capability's results ("effect" of "total-effect index of x3").
  bool names_a_result(const std::string& word) const {
    return std::any_of(p_.outputs.begin(), p_.outputs.end(), [&](const ProcedureOutput& out) {
      return std::any_of(out.words.begin(), out.words.end(), [&](const std::string& phrase) {
        const std::vector<std::string> words = text_words(phrase);
        return std::find(words.begin(), words.end(), word) != words.end();
      });
    });
  }

  // A capability that speaks of a product speaks of "times" as well.
  bool mentions_operation(std::string_view word) {
    const std::vector<std::string_view> kin = operation_kin(word);
    return std::any_of(kin.begin(), kin.end(), [&](std::string_view k) { return mentions(std::string(k)); });
  }

  bool says_operation(std::string_view word) const {
    const std::vector<std::string_view> kin = operation_kin(word);
    return std::any_of(kin.begin(), kin.end(),
                       [&](std::string_view k) { return said_.contains(k) || q_.contains(k); });
  }

  // The operation of the chosen result that the question does not say, when it says the operation of another
  // result of this capability ("quotient" beside a product's uncertainty).
  std::optional<std::string> operation_another_result_names(const ProcedureOutput& chosen) const {
    const auto operations = [](const ProcedureOutput& out) {
      std::vector<std::string> words;
      for (std::string& w : text_words(out.meaning))
        if (is_operation_word(w) && operation_kin(w).size() > 1) words.push_back(std::move(w));
      return words;
    };
    const std::vector<std::string> own = operations(chosen);
    if (own.empty() || std::any_of(own.begin(), own.end(), [&](const std::string& w) { return says_operation(w); }))
      return std::nullopt;
    for (const ProcedureOutput& other : p_.outputs) {
      if (&other == &chosen) continue;
      for (const std::string& w : operations(other))
        if (says_operation(w)) return own.front();
    }
    return std::nullopt;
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

  // "The log of a particle size is normal with mean 1.2 …", "Daily sales are normally distributed": the words a
  // question names the variable it states normal by are its own names for it, asked about later ("the exact mean
  // particle size"); they speak of no other capability. A word that turns it into another quantity ("log") is
  // not one of them.
  const WordSet& stated_subject_words() {
    if (stated_subject_) return *stated_subject_;
    stated_subject_.emplace();
    constexpr std::array<std::string_view, 4> kNormal = {"normal", "normally", "gaussian", "lognormal"};
    for (std::size_t j = 1; j < t_.size(); ++j) {
      if (!in(kNormal, t_[j].text)) continue;
      if (t_[j - 1].text != "is" && t_[j - 1].text != "are") continue;
      for (std::size_t k = j - 1; k-- > 0 && t_[k].kind == TokenKind::Word;) {
        const std::string w = spell_symbol(without_apostrophes(t_[k].text));
        if (!is_stop_word(w) && !changes_the_quantity(w)) stated_subject_->insert(w);
      }
    }
    // "cost = 20 × labour hours + …": the name the sum is given.
    if (named_sum_at_) stated_subject_->insert(spell_symbol(t_[*named_sum_at_ - 1].text));
    return *stated_subject_;
  }

  // "conversion rate", "defect rate": a word right after one of the capability's own words is said of that
  // thing, not of a subject of another capability.
  bool said_of_a_mentioned_thing(std::size_t i) {
    if (i == 0 || t_[i - 1].kind != TokenKind::Word || t_[i].raw.find('-') != std::string::npos) return false;
    const std::string before = spell_symbol(without_apostrophes(t_[i - 1].text));
    return !is_stop_word(before) && utf8_length(before) >= 3 && mentions(before);
  }

  // "length times width", "the side cubed": the words beside an operation the capability computes, or one its
  // notation reads, name what it operates on, the stated values.
  bool own_operation_at(std::size_t k) {
    if (k >= t_.size() || t_[k].kind != TokenKind::Word) return false;
    const std::string s = spell_symbol(t_[k].text);
    return is_operation_word(s) && (notation_tokens_[k] || computes_operation(operation_kin(s)));
  }

  bool operand_of_own_operation(std::size_t i) { return (i > 0 && own_operation_at(i - 1)) || own_operation_at(i + 1); }

  // "the area, length times width", "its volume, the side cubed", "its length squared": a quantity beside the
  // operation, or followed by the operation that makes it of the stated values, is the capability's own result
  // by the question's name for it.
  bool set_beside_own_operation(const std::string& word) {
    for (std::size_t k = 0; k < t_.size(); ++k) {
      if (t_[k].kind != TokenKind::Word || spell_symbol(t_[k].text) != spell_symbol(word)) continue;
      if (own_operation_at(k) || operand_of_own_operation(k)) return true;
      if (k + 1 == t_.size() || t_[k + 1].raw != ",") continue;
      for (std::size_t j = k + 2; j < t_.size() && j <= k + 5 && t_[j].kind == TokenKind::Word; ++j)
        if (own_operation_at(j)) return true;
    }
    return false;
  }

  // The operation written around the sign at `i`, as one run of characters without blanks ("a/b", "lr+/lr-").
  std::string written_operation(std::size_t i) const {
    std::size_t first = i, last = i;
    while (first > 0 && !t_[first].space_before) --first;
    while (last + 1 < t_.size() && !t_[last + 1].space_before) ++last;
    std::string run;
    for (std::size_t k = first; k <= last; ++k) run += t_[k].raw;
    while (!run.empty() && std::string_view(".,;:?!").find(run.back()) != std::string_view::npos) run.pop_back();
    return python_lower(run);
  }

  // "a/b" against a result meaning "quotient a/b", "X*Y" against "the product XY", or "E[λ1]/E[λ2]" in a
  // question that says "ratio" to a capability of ratios: the sign asks for the capability's own operation. A
  // sign between the capability's own inputs that no result writes ("sensitivity/specificity") asks for
  // another quantity.
  bool computes_operation(const std::vector<std::string_view>& kin) const {
    if (kin.size() < 2) return false;
    WordSet computed;
    computed.extend(text_words(p_.name));
    for (const ProcedureOutput& out : p_.outputs) computed.extend(text_words(out.meaning));
    return std::any_of(kin.begin(), kin.end(), [&](std::string_view k) { return computed.contains(k); });
  }

  bool asks_own_operation(std::size_t i) {
    const std::optional<std::string_view> op = operation_of_sign(t_[i].raw);
    if (!op) return false;
    const std::string written = written_operation(i);
    // "X*Y" is the product a meaning writes as "XY".
    std::string juxtaposed = t_[i].raw == "*" ? written : std::string();
    std::erase(juxtaposed, '*');
    // "(alpha + beta)": the words on each side of a sign written apart, as a meaning writes them.
    std::string spaced;
    if (i > 0 && i + 1 < t_.size() && t_[i - 1].kind == TokenKind::Word && t_[i + 1].kind == TokenKind::Word)
      spaced = python_lower(t_[i - 1].raw + t_[i].raw + t_[i + 1].raw);
    for (const ProcedureOutput& out : p_.outputs) {
      std::string meaning = python_lower(out.meaning);
      const Tokens words = tokenize_question(meaning);
      if (juxtaposed.size() > 1 &&
          std::any_of(words.begin(), words.end(), [&](const Token& w) { return w.text == juxtaposed; }))
        return true;
      std::erase(meaning, ' ');
      if (written.size() > 1 && meaning.find(written) != std::string::npos) return true;
      if (!spaced.empty() && meaning.find(spaced) != std::string::npos) return true;
    }
    const std::vector<std::string_view> kin = operation_kin(*op);
    const auto mentioned = [&](std::string_view k) { return mentions(std::string(k)); };
    const auto said = [&](std::string_view k) { return q_.contains(k) || spelled_q_.contains(k); };
    // The question says the operation in words that the capability uses, or the capability's name or one of
    // its results names the operation ("Uncertainty of a sum" for "a + b").
    const bool said_in_words =
        std::any_of(kin.begin(), kin.end(), mentioned) && std::any_of(kin.begin(), kin.end(), said);
    if (!said_in_words && !computes_operation(kin)) return false;
    const auto is_input = [&](const std::string& operand) {
      return std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
        return python_lower(in.symbol) == operand || words_of(in).contains(spell_symbol(operand));
      });
    };
    const std::size_t at = written.find(t_[i].raw);
    return at == std::string::npos || (!is_input(written.substr(0, at)) && !is_input(written.substr(at + 1)));
  }

  // "they are correlated": a capability that takes its inputs as independent answers another question, however
  // well it reads the values. "uncorrelated", "no correlation" and "correlation 0" say independence.
  void independence_contradicted() {
    const auto says_independent = [](const std::string& text) {
      return python_lower(text).find("independent") != std::string::npos;
    };
    if (!says_independent(p_.name) && std::none_of(p_.assumptions.begin(), p_.assumptions.end(), says_independent))
      return;
    constexpr std::array<std::string_view, 6> kNegations = {"no", "not", "zero", "without", "nor", "never"};
    for (std::size_t i = 0; i < t_.size(); ++i) {
      if (t_[i].kind != TokenKind::Word || !t_[i].text.starts_with("correlat")) continue;
      const bool negated = (i >= 1 && (in(kNegations, t_[i - 1].text) || t_[i - 1].text.ends_with("n't"))) ||
                           (i >= 2 && in(kNegations, t_[i - 2].text));
      const auto states_zero = [&](std::size_t k) {
        return k < t_.size() && t_[k].kind == TokenKind::Number && t_[k].value == 0.0;
      };
      const bool zero = states_zero(i + 1) || states_zero(i + 2) || states_zero(i + 3);
      if (negated || zero) continue;
      return doubt("the question says its quantities are correlated, which this capability takes as independent");
    }
  }

  void unmentioned_words() {
    if (!entry_) return;
    auto doubt_word = [&](const std::string& w) {
      r_.mentions_a_foreign_word = true;
      unaccounted_word("the question asks about " + quoted(w) + ", which this capability does not mention");
    };
    for (std::size_t i = 0; i < t_.size(); ++i) {
      const Token& t = t_[i];
      if (notation_tokens_[i] || !is_acronym(t) || inside_call(i) || labels_a_series(t_, t) ||
          std::all_of(t.raw.begin(), t.raw.end(), [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      std::string s = spell_symbol(t.text);
      if (index_.idf.contains(s) && !mentions(s)) return doubt_word(s);
    }
    // "The product of 8.0 and 2.0: its uncertainty?": an operation named anywhere in the question is what
    // the question is about. A kindred word only in the capability's method ("relative uncertainties add in
    // quadrature") does not make a product's capability compute "the sum".
    for (std::size_t i = 0; i < t_.size(); ++i) {
      if (t_[i].kind != TokenKind::Word || notation_tokens_[i] || inside_call(i)) continue;
      const std::string s = spell_symbol(without_apostrophes(t_[i].text));
      if (is_operation_noun(s) && !mentions(s) && !computes_operation(operation_kin(s))) return doubt_word(s);
    }
    auto [start, end] = question_span(t_);
    const bool as_share = asked_as_share_of_results();
    for (std::size_t i = start; i < end; ++i) {
      const Token& t = t_[i];
      if (notation_tokens_[i] || (as_share && is_share_word(t.text))) continue;
      if (t.kind == TokenKind::Symbol && t.raw == "|" && inside_call(i)) continue;
      if (t.kind == TokenKind::Symbol && (t.raw == "*" || t.raw == "+") && marks_a_symbol(i)) continue;
      if (t.kind == TokenKind::Symbol && in_written_formula(i)) continue;
      // The words inside a written function's brackets ("KL(exact || replacement)", "P(M1 | y)") are the
      // question's own names for its arguments.
      if (t.kind == TokenKind::Word && (inside_call(i) || names_an_own_symbol(t))) continue;
      if (qualifies_odds(t_, i) && mentions(spell_symbol("odds"))) continue;
      // "alpha - beta": a minus written apart between two words; a dash between clauses has a mark beside it
      // or opens a new clause with a small word.
      const bool minus = t.raw == "-" && i > start && i + 1 < end && t_[i - 1].kind == TokenKind::Word &&
                         t_[i + 1].kind == TokenKind::Word && t.space_before && t_[i + 1].space_before &&
                         !is_stop_word(t_[i + 1].text);
      if (t.kind == TokenKind::Symbol && (t.raw == "/" || t.raw == "+" || t.raw == "*" || t.raw == "|" || minus)) {
        // "a/b", "x*y": a sign asks for the operation its words name, which a capability of quotients or
        // products speaks of.
        if (!asks_own_operation(i)) return doubt_word(t.raw);
        continue;
      }
      if (t.kind != TokenKind::Word) continue;
      for (std::string_view rest = t.text;;) {
        std::size_t at = rest.find('-');
        std::string s = spell_symbol(without_apostrophes(rest.substr(0, at)));
        if (!is_stop_word(s) && utf8_length(s) >= 2) {
          const bool mentioned = mentions_operation(s);
          if (is_number_word(s)) {
          } else if (is_acronym(t) || is_operation_word(s)) {
            if (!mentioned) return doubt_word(s);
          } else if (index_.idf.contains(s) && idf_or(s, 0.0f) >= thr_ && !mentioned && names_a_capability(s) &&
                     !said_of_a_mentioned_thing(i) && !labels_a_series(t_, t) && !stated_subject_words().contains(s) &&
                     !operand_of_own_operation(i)) {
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
      }) || says_joined_name_word(*rival);
      if (q_.empty() || !said) {
        std::string text =
            "the question does not say " + quoted(d.front()) + ", which tells this capability from " + rival->name;
        if (r_.rival_doubts.empty()) doubt(text);
        r_.rival_doubts.emplace_back(key, std::move(text));
      }
    }
  }

  // "A Beta(3, 3) prior and 11 conversions from 40 visitors": counts told beside a prior, or told as seen, are
  // the data; a value is read as the trials or the events still to come only when the question then speaks of
  // what is to come.
  void values_still_to_come() {
    constexpr std::array<std::string_view, 14> kComing = {"next",    "future", "upcoming", "coming",     "further",
                                                          "more",    "new",    "another",  "tomorrow",   "will",
                                                          "predict", "predictive", "prediction", "forecast"};
    constexpr std::array<std::string_view, 8> kSeen = {"prior", "observed", "saw", "seen", "had", "got", "recorded",
                                                       "found"};
    const auto says = [&](std::string_view w) { return said_.contains(std::string(w)); };
    if (std::any_of(kComing.begin(), kComing.end(), says) || std::none_of(kSeen.begin(), kSeen.end(), says)) return;
    for (const auto& [symbol, value] : r_.inputs) {
      const ProcedureInput* in = find_input(p_, symbol);
      if (!in) continue;
      const std::vector<std::string> meaning = text_words(in->meaning);
      if (std::find(meaning.begin(), meaning.end(), "future") == meaning.end() &&
          std::find(meaning.begin(), meaning.end(), "next") == meaning.end())
        continue;
      doubt("the question does not speak of what is still to come, which " + symbol + " counts");
      return;
    }
  }

  // "the central 90% interval" is the equal-tailed one, never a highest-density interval.
  void central_interval_asked() {
    const std::vector<std::string> name = text_words(p_.name);
    if (std::find(name.begin(), name.end(), "highest-density") == name.end()) return;
    if (said_.contains("central")) {
      unaccounted_word("the question asks for a 'central' interval, not a highest-density one");
      return;
    }
    // "an 80% interval" says neither kind: a highest-density interval is asked only in words that say so, as
    // an equal-tailed one is.
    constexpr std::array<std::string_view, 7> kHighestDensity = {"highest", "density", "hdi",     "hpd",
                                                                 "hdr",     "shortest", "narrowest"};
    if (std::none_of(kHighestDensity.begin(), kHighestDensity.end(),
                     [&](std::string_view w) { return said_.contains(w); }))
      doubt("the question does not say 'highest density', which this interval is");
  }

  // A joined word of the name that the rival's name lacks ("equal-tailed" against "highest-density") tells the
  // two apart when the question says it.
  bool says_joined_name_word(const Procedure& rival) const {
    const std::vector<std::string> theirs = text_words(rival.name);
    for (const std::string& w : text_words(p_.name))
      if (w.find('-') != std::string::npos && said_.contains(w) &&
          std::find(theirs.begin(), theirs.end(), w) == theirs.end())
        return true;
    return false;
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
    WordSet target_words;
    for (const ProcedureOutput& out : p_.outputs)
      if (out.symbol == *r_.target) {
        shared = shared_with(out);
        target_words.extend(text_words(out.meaning));
        target_words.extend(symbol_parts(out.symbol));
      }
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
      // "the effective degrees of freedom" beside the input "degrees of freedom", "the combined standard
      // uncertainty" beside "uncertainty components": a word before the input's own words that the result holds
      // and the input does not makes them another quantity.
      bool told_apart = false;
      for (std::size_t k = 0; k + 1 < asked_.head.size() && !told_apart; ++k) {
        const std::string w = spell_symbol(asked_.head[k]);
        told_apart = target_words.contains(w) && !own.contains(w) &&
                     std::any_of(asked_.head.begin() + k + 1, asked_.head.end(),
                                 [&](const std::string& later) { return own.contains(spell_symbol(later)); });
      }
      if (count_common_words(asked_of, own) > shared && !told_apart) {
        doubt("the asked quantity is the input " + in.symbol);
        return;
      }
    }
  }

  static constexpr std::array<std::string_view, 7> kReportingVerbs = {"come", "came", "back", "turn",
                                                                     "turned", "comes", "turns"};

  void asked_words_against_capability() {
    if (notation_asked_) return;
    // "Which supplier is most likely responsible?": the asked noun is what the question calls the items.
    if (const ProcedureOutput* item = most_probable_item_asked(p_, t_); item && r_.target == item->symbol) return;
    WordSet c;
    c.extend(text_words(p_.name));
    c.extend(text_words(p_.topic));
    for (const std::string& k : p_.keywords) c.extend(text_words(k));
    // "P(k | n, alpha, beta)" in a result's meaning: a probability is a word of the capability, whichever of its
    // results (the probability or its log) is asked.
    for (const ProcedureOutput& out : p_.outputs) c.extend(written_quantities(tokenize_question(out.meaning)));
    if (const ProcedureOutput* out = target_output()) {
      c.extend(text_words(with_short_forms_spelled(out->meaning)));
      for (const std::string& phrase : out->words) c.extend(text_words(phrase));
      c.extend(symbol_parts(out->symbol));
      c.insert(spell_symbol(python_lower(out->symbol)));
    }
    // A "central" interval is an equal-tailed one.
    if (c.contains("equal-tailed")) c.insert("central");
    const WordSet name = distinctive_word_set(p_.name);
    const std::vector<std::string>& head = asked_.head;
    for (std::size_t k = 0; k < head.size(); ++k) {
      const std::string& w = head[k];
      const std::string s = spell_symbol(w);
      if (is_stop_word(s) || is_generic_noun(s)) continue;
      // "the mean power" of a power the question calls a product: its own name for the result it asks about.
      if (is_own_name_for_result(w)) continue;
      // "come back positive", "turned out negative": how an outcome is reported, not a quantity.
      if (in(kReportingVerbs, s)) continue;
      // A short word the capability uses itself ("kl", "sd") is one of its names, not an unknown symbol.
      if (c.contains(s) || spelled_acronyms_.contains(s)) continue;
      if (coming_as_the_capability_speaks(s, c)) continue;
      const auto spelled = words_of_short_form(s);
      if (spelled && c.contains((*spelled)[0]) && c.contains((*spelled)[1])) continue;
      // "the standard uncertainties of the outputs": an uncertainty is a standard one unless it is called expanded.
      if (s == "standard" && k + 1 < head.size() && spell_symbol(head[k + 1]).starts_with("uncertaint") &&
          !c.contains("expanded"))
        continue;
      // "ln" or "log" of a result that is a natural logarithm.
      if (is_logarithm(s) && std::any_of(c.begin(), c.end(), [](const std::string& x) { return is_logarithm(x); }))
        continue;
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
        // "λ_MAP", "θ̂_MAP": the estimated parameter's letter, with its hat or not, needs no word of its own.
        const std::string letter = w.substr(0, w.find('_'));
        const bool lettered = utf8_length(letter) == 1 || (utf8_length(letter) == 2 && letter.ends_with("\u0302"));
        const auto is_word = [](const std::string& p) { return utf8_length(p) >= 2; };
        const bool named = std::any_of(parts.begin(), parts.end(), is_word) &&
                           std::all_of(parts.begin(), parts.end(), [&](const std::string& p) {
                             return !is_word(p) || c.contains(p) || spelled_acronyms_.contains(p) ||
                                    (lettered && &p == &parts.front());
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
  bool describes_stated_values(const std::string& word, bool event) const {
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
      // "Appendicitis: pre-test probability 35%": a topic before a colon is what the clause after it states.
      while (end < t_.size() && t_[end].raw == ":")
        for (++end; end < t_.size() && !is_mark(end);) ++end;
      for (std::size_t i = begin; i < end; ++i)
        if (consumed_[i] && (t_[i].kind == TokenKind::Number || t_[i].kind == TokenKind::List) &&
            (!event || states_a_prior(i) || states_the_asked_event(i)))
          return true;
    }
    return false;
  }

  // The number at `token` is the value of an input that is a probability before the data ("disease prevalence
  // 2%", "pre-test probability 35%"): the words said with it name the event whose probability is asked after.
  bool states_a_prior(std::size_t token) const {
    const bool percent = token + 1 < t_.size() && t_[token + 1].raw == "%";
    const double stated = percent ? t_[token].value / 100 : t_[token].value;
    for (const auto& [symbol, value] : r_.inputs) {
      const ProcedureInput* in = find_input(p_, symbol);
      // "urns chosen with prior chances 60%, 25% and 15%": one of a list of priors states it too.
      const json::Value* list = std::get_if<json::Value>(&value);
      if (!in || !(holds_number(value, stated) || (list && holds_entry(*list, stated)))) continue;
      const std::vector<std::string> words = text_words(in->meaning);
      for (std::string_view w : {"prior", "pre", "prevalence"})
        if (std::find(words.begin(), words.end(), w) != words.end()) return true;
    }
    return false;
  }

  // The event of the first probability a text writes, "P(B)" or, `conditional`, "P(B | A_i)".
  static std::optional<std::string> written_event(std::string_view text, bool conditional) {
    const Tokens t = tokenize_question(text);
    for (std::size_t k = 0; k + 3 < t.size(); ++k) {
      if (t[k].text != "p" || t[k + 1].raw != "(" || t[k + 2].kind != TokenKind::Word) continue;
      if ((t[k + 3].raw == "|") == conditional) return t[k + 2].text;
    }
    return std::nullopt;
  }

  // "defect rates 1%, 2% and 5% ... the overall probability of a defect": the value at `token` is a conditional
  // probability P(B | A_i) and the asked result is P(B): the words said with it name the asked event.
  bool states_the_asked_event(std::size_t token) const {
    const ProcedureOutput* out = target_output();
    if (!out) return false;
    const std::optional<std::string> asked = written_event(out->meaning, false);
    if (!asked) return false;
    const std::optional<json::Value> written_list =
        t_[token].kind == TokenKind::List ? parse_list_value(t_[token].raw) : std::nullopt;
    const bool percent = token + 1 < t_.size() && t_[token + 1].raw == "%";
    const double stated = percent ? t_[token].value / 100 : t_[token].value;
    for (const auto& [symbol, value] : r_.inputs) {
      const ProcedureInput* in = find_input(p_, symbol);
      const json::Value* list = std::get_if<json::Value>(&value);
      const bool holds = written_list ? list && values_close(*list, *written_list)
                                      : holds_number(value, stated) || (list && holds_entry(*list, stated));
      if (in && holds && written_event(in->meaning, true) == asked) return true;
    }
    return false;
  }

  // "a deal that pays 2500 with probability 0.4", "a proportion whose posterior is Beta(23, 77)": a word of the
  // asked phrase that a relative clause stating this reading's values follows names what those values are about.
  bool introduces_stated_values(const std::string& word) const {
    constexpr std::array<std::string_view, 5> kRelativeWords = {"that", "which", "whose", "who", "where"};
    const auto [start, end] = question_span(t_);
    for (std::size_t k = start; k < end; ++k) {
      if (t_[k].kind != TokenKind::Word) continue;
      const std::vector<std::string> parts = split_spelled(without_apostrophes(t_[k].text));
      if (std::find(parts.begin(), parts.end(), spell_symbol(word)) == parts.end()) continue;
      std::size_t r = k + 1;
      while (r < end && r <= k + 2 && t_[r].kind == TokenKind::Word &&
             std::find(kRelativeWords.begin(), kRelativeWords.end(), t_[r].text) == kRelativeWords.end())
        ++r;
      if (r >= end || std::find(kRelativeWords.begin(), kRelativeWords.end(), t_[r].text) == kRelativeWords.end())
        continue;
      for (std::size_t i = r + 1; i < end; ++i)
        if (consumed_[i] && (t_[i].kind == TokenKind::Number || t_[i].kind == TokenKind::List)) return true;
    }
    return false;
  }

  // The asked phrase asks how probable something is: the words after it name the event, which must be the
  // capability's own or the one whose prior probability the question stated; other words said with stated
  // values do not make them so ("the probability of being healthy" after "specificity 0.8 among healthy
  // people" asks for another result).
  bool asks_a_probability() const {
    return std::any_of(asked_.head.begin(), asked_.head.end(),
                       [](const std::string& w) { return spell_symbol(w) == "probability"; });
  }

  // The asked result is about the capability's condition, not its absence ("P(condition | positive)", not
  // "P(no condition | negative)").
  bool target_is_about_the_condition() {
    const ProcedureOutput* out = target_output();
    if (!out) return false;
    const Tokens meaning = tokenize_question(out->meaning);
    for (std::size_t k = 0; k < meaning.size(); ++k)
      if (meaning[k].text == "condition")
        return k == 0 || (meaning[k - 1].text != "no" && meaning[k - 1].text != "not");
    return false;
  }

  // "Revenue is price times quantity", "the weight is normal with …": a name the question gives itself to the
  // arithmetic result or the normal variable it then asks about.
  bool is_own_name_for_result(const std::string& word) {
    return names_an_operation(t_, word) || stated_subject_words().contains(spell_symbol(word));
  }

  // "the prediction for the next observation", "tomorrow's reading" of a capability that speaks of a new one.
  static bool coming_as_the_capability_speaks(const std::string& word, const WordSet& capability_words) {
    return speaks_of_what_is_coming(word) &&
           std::any_of(capability_words.begin(), capability_words.end(),
                       [](const std::string& w) { return speaks_of_what_is_coming(w); });
  }

  // A word after the asked phrase that the capability's texts do not hold, but that still names its own result.
  bool names_own_result(const std::vector<std::string>& tail, std::size_t k, const std::string& part,
                        const WordSet& d, bool event) {
    const std::string s = spell_symbol(part);
    // "the uncertainty of the total length", "the mean of X times Y": the words of one operation.
    if (is_operation_word(s))
      for (std::string_view kin : operation_kin(s))
        if (d.contains(std::string(kin))) return true;
    if (coming_as_the_capability_speaks(s, d)) return true;
    // "the central 95% interval" of a capability of equal-tailed intervals.
    if (s == "central" && d.contains("equal-tailed")) return true;
    if (set_beside_own_operation(part)) return true;
    // "the probability of disease": the everyday name of the condition a result is the probability of.
    if ((s == "disease" || s == "illness") && target_is_about_the_condition()) return true;
    // "the interval for the hourly rate", "for a failure proportion": a word right before one of the words of
    // the capability's name says which one of that thing it is, unless it makes another quantity of it ("the
    // log rate"); an event is asked by all its words.
    return !event && k + 1 < tail.size() && tail[k].find('-') == std::string::npos && utf8_length(s) >= 3 &&
           !changes_the_quantity(s) && distinctive_word_set(p_.name).contains(spell_symbol(tail[k + 1]));
  }

  // "What fraction of positive mammograms are false positives?": the share word and the results it is taken of
  // say which result is asked, as its name would.
  bool asked_as_share_of_results() const {
    const std::optional<const ProcedureOutput*> share = share_of_results_asked(p_, t_);
    return share && *share && r_.target == (*share)->symbol;
  }

  void words_after_asked_phrase() {
    if (asked_as_share_of_results()) return;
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
    // "the uncertainty of the cosine": a chosen value says which result of the capability is asked of.
    for (const std::string& w : chosen_words_) d.insert(w);
    // "the interval for a proportion whose posterior is Beta(23, 77)": the everyday name of what the
    // capability's distribution describes is the capability's own subject.
    for (const std::string& w : subject()) d.insert(w);
    const std::vector<std::string>& tail = asked_.tail;
    // "how probable is the alternative": a hypothesis by its everyday name, when the asked result is about it.
    WordSet target_words;
    if (const ProcedureOutput* out = target_output()) {
      target_words.extend(text_words(out->meaning));
      // "the total variance of the output": the asked result's everyday names say what it is of, as its meaning
      // does.
      for (const std::string& phrase : out->words) d.extend(text_words(phrase));
      // "above what probability of high demand": a result about state 1 asked of that state by its name.
      if (out->meaning.find("state 1") != std::string::npos)
        for (const std::string& w : first_state_words_) d.insert(spell_symbol(w));
    }
    const auto names_target_hypothesis = [&](const std::string& part) {
      const std::optional<std::string_view> h = hypothesis_symbol(part);
      return h && target_words.contains(*h);
    };
    // "the posterior probability of the null" read as that of H1: the other hypothesis is another result, though
    // the capability's texts speak of both.
    const auto names_other_hypothesis = [&](const std::string& part) {
      const std::optional<std::string_view> h = hypothesis_symbol(part);
      return h && !target_words.contains(*h) && (target_words.contains("h0") || target_words.contains("h1"));
    };
    const bool event = asks_a_probability();
    // "the interval for the prior rate": the prior's quantity, which a result computed from a prior and data is
    // not, unless the result says so itself.
    const WordSet name = distinctive_word_set(p_.name);
    const auto asks_for_the_prior = [&](std::size_t k) {
      if (spell_symbol(tail[k]) != "prior" || k + 1 >= tail.size() || target_words.contains("prior")) return false;
      const std::string next = spell_symbol(tail[k + 1]);
      return name.contains(next) || subject().contains(next);
    };
    // "the mean of the conversion rate": an everyday word of the inputs before the quantity it qualifies names
    // the capability's own quantity.
    auto everyday_pair_at = [&](std::size_t k) {
      return k + 1 < tail.size() && tail[k].find('-') == std::string::npos && !is_stop_word(tail[k]) &&
             !changes_the_quantity(spell_symbol(tail[k])) && mentions(spell_symbol(tail[k])) &&
             names_a_capability(spell_symbol(tail[k + 1]));
    };
    for (std::size_t k = 0; k < tail.size(); ++k) {
      const std::string& w = tail[k];
      const bool in_everyday_pair = everyday_pair_at(k) || (k > 0 && everyday_pair_at(k - 1));
      for (std::string_view rest = w;;) {
        std::size_t at = rest.find('-');
        std::string part(rest.substr(0, at));
        // The capability's words are spelled ("odds" is "odd"); a part in either form is named.
        // "the ratio a/b" names a result that is a quotient by another word for it.
        const auto names_operation = [&] {
          const std::vector<std::string_view> kin = operation_kin(part);
          const auto in_target = [&](std::string_view kin_word) { return target_words.contains(kin_word); };
          return kin.size() > 1 && std::any_of(kin.begin(), kin.end(), in_target);
        };
        // "the sd of revenue" for a revenue the question calls a product names that product.
        const bool named = d.contains(part) || d.contains(spell_symbol(part)) || in_everyday_pair ||
                           names_operation() || is_own_name_for_result(part);
        // "the variance of p", "the posterior mean of θ": a lone letter is the quantity's symbol.
        const bool letter = utf8_length(part) == 1;
        // "the probability of getting 8 heads": an -ing word tells what happens, not which result is meant, and
        // "now" when.
        const bool happening =
            part == "now" || (utf8_length(part) > 4 && part.ends_with("ing") && !names_a_capability(spell_symbol(part)));
        // "the chance of zero events": a count in words is a value, not a result's name.
        const bool count = number_in_words(part).has_value();
        const bool described = describes_stated_values(part, event) || (!event && introduces_stated_values(part));
        if (names_other_hypothesis(part) || asks_for_the_prior(k) ||
            (!is_stop_word(part) && !is_generic_noun(part) && !named && !letter && !happening && !count &&
             !described && !names_target_hypothesis(part) && !names_own_result(tail, k, part, d, event)))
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
  WordSet assumed_;   // the words of the capability's assumptions, cut on first use
  WordSet symbol_parts_;  // the words of the outputs' and inputs' symbols, cut on first use
  std::optional<WordSet> subject_;  // the everyday names of what its distributions describe, cut on first use
  std::optional<std::size_t> named_sum_at_;  // the "=" of a sum of named terms read ("cost = 20 × labour hours …")
  std::optional<WordSet> stated_subject_;  // the question's own names for the variable it states normal
  std::vector<const ProcedureInput*> chosen_;  // the choice inputs whose value the question names
  std::vector<std::string> first_state_words_;  // the words of a payoff table's first state, told in words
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
  std::vector<ListCandidate> told_by_item_;  // lists told one item at a time, placed with the others
  std::vector<Tokens> meaning_tokens_;  // the outputs' meanings, cut on first use
  std::vector<std::optional<std::string>> letters_;  // the inputs' letters, found on first use
  std::vector<std::optional<std::string>> name_letters_;  // the letters the inputs' meanings name them by
  bool named_outright_ = false;  // the asked output is named by its own words or chosen by a comparison
};

}  // namespace

Reading read_against_capability(const ModelPack& model, const CapabilityIndex& index, const Procedure& procedure,
                                const Tokens& tokens) {
  return ReadingSteps(model, index, procedure, tokens).run();
}

}  // namespace qv
