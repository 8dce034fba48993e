// Notation, written formulas and explicit assignments ("k = 7", "Beta(2, 3)", "7 successes in 10 trials").
#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"

namespace qv::reader {

// Standard notation first: it states which input a number is for, where words around it only suggest it.
void ReadingSteps::notation() {
  const std::optional<Tokens> figures = counts_as_figures();
  NotationReading read = read_notation(p_, figures ? *figures : t_, consumed_, {});
  for (auto& [symbol, value] : read.values) assign(symbol, std::move(value));
  notation_tokens_.assign(t_.size(), false);
  for (std::size_t k : read.read_tokens) consumed_[k] = notation_tokens_[k] = true;
  notation_asked_ = std::move(read.asked);
  notation_asks_another_result_ = read.asks_another_result;
  notation_values_ = read.values.size();
  r_.unread += read.foreign_values;
  r_.worked_out = std::move(read.worked_out);
}

// A text's formula tokens; `open_brackets` reads inside square brackets ("E[1 - exp(-x/R)]"), which in a
// question hold a list.
std::vector<ReadingSteps::FormulaToken> ReadingSteps::formula_tokens(const Tokens& tokens, bool open_brackets) {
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
void ReadingSteps::written_formulas() {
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
const ProcedureInput* ReadingSteps::letter_input(const FormulaToken& f) {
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
bool ReadingSteps::alike(const FormulaToken& q, const FormulaToken& text) {
  if (q.token.kind == TokenKind::Number)
    return text.token.kind == TokenKind::Number ? text.token.value == q.token.value : letter_input(text) != nullptr;
  return q.token.kind == text.token.kind && q.key == text.key;
}

// The question's number at `a` against the text's token at `m`: when the formula around them is written alike,
// the numbers in it are read (each once) and true is returned.
bool ReadingSteps::read_formula_at(const std::vector<FormulaToken>& q, std::size_t a,
                                   const std::vector<FormulaToken>& text, std::size_t m) {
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
const ProcedureInput* ReadingSteps::input_named(const Token& name) {
  const std::string spelled = spell_greek(name.text);
  for (const ProcedureInput& cand : p_.inputs)
    if (python_lower(cand.symbol) == name.text || python_lower(cand.symbol) == spelled) return &cand;
  if (const ProcedureInput* in = input_by_greek_initial(name.text)) return in;
  const ProcedureInput* named = nullptr;
  for (const ProcedureInput& cand : p_.inputs) {
    const std::optional<std::string>& letter = name_letter(cand);
    if (!letter || *letter != name.raw) continue;
    if (named) return nullptr;
    named = &cand;
  }
  return named;
}

// "a0 = 1", "k0 = 2", "b = 3": the one input whose symbol is a Greek letter's name with the same ending
// ("alpha0", "kappa0", "beta"), written by the letter's Latin initial.
const ProcedureInput* ReadingSteps::input_by_greek_initial(const std::string& name) const {
  if (name.empty() || name[0] < 'a' || name[0] > 'z') return nullptr;
  const std::string_view ending = std::string_view(name).substr(1);
  if (!ending.empty() && !std::isdigit(static_cast<unsigned char>(ending[0])) && ending[0] != '_') return nullptr;
  const ProcedureInput* found = nullptr;
  for (const ProcedureInput& in : p_.inputs) {
    const std::string symbol = python_lower(in.symbol);
    if (symbol[0] != name[0] || !symbol.ends_with(ending)) continue;
    if (!lex(Lex::greek_letter_names).contains(symbol.substr(0, symbol.size() - ending.size()))) continue;
    if (found) return nullptr;
    found = &in;
  }
  return found;
}

// The letter an input's meaning gives as its name: a single letter right after a word of its meaning
// ("risk tolerance R", "exponent n", "half-width a of the interval"), not one that says whose it is ("mean of
// X"), nor a function's name ("P(positive | condition)").
const std::optional<std::string>& ReadingSteps::name_letter(const ProcedureInput& in) {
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
std::vector<std::size_t> ReadingSteps::stated_failures() {
  std::vector<std::size_t> found;
  const ProcedureInput* trials = find_input(p_, "trials");
  if (!find_input(p_, "successes") || !trials || trials->type != "integer") return found;
  for (std::size_t k = 0; k + 1 < t_.size(); ++k) {
    const Token& t = t_[k];
    if (t.kind != TokenKind::Number || consumed_[k] || is_percent(k) || !(t.value >= 0) ||
        std::floor(t.value) != t.value || t.value > 1e15)
      continue;
    if (!lex(Lex::failure_nouns).contains(spell_symbol(t_[k + 1].text))) continue;
    consumed_[k] = true;
    found.push_back(k);
  }
  return found;
}

void ReadingSteps::trials_from_failures(const std::vector<std::size_t>& failures) {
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
std::optional<Tokens> ReadingSteps::counts_as_figures() const {
  std::optional<Tokens> figures;
  auto is_count = [&](std::size_t k) {
    return k < t_.size() && (t_[k].kind == TokenKind::Number || (t_[k].kind == TokenKind::Word && count_word(k)));
  };
  for (std::size_t k = 0; k + 2 < t_.size(); ++k) {
    const std::size_t link = t_[k + 1].text == "of" ? 1 : phrase_at(t_, k + 1, Lex::part_whole_links);
    if (!link) continue;
    std::size_t whole = k + 1 + link;
    // "four of the next eight attempts".
    if (whole < t_.size() && t_[whole].text == "the") ++whole;
    if (whole < t_.size() && lex(Lex::still_to_come_words).contains(t_[whole].text)) ++whole;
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

// "E[p] = 0.15, SD[p] = 0.05", "Var(X) = 4": a quantity of a variable stated as a call goes on the one number input
// whose meaning names that quantity.
void ReadingSteps::stated_calls() {
  for (std::size_t i = 0; i + 3 < t_.size(); ++i) {
    const std::optional<std::string_view> quantity = lex(Lex::stated_calls).value_of(t_[i].text);
    if (!quantity || t_[i].kind != TokenKind::Word || t_[i + 1].space_before) continue;
    // The variable in square brackets ("[p]", one token) or in round ones ("(", "X", ")").
    const bool squared = t_[i + 1].kind == TokenKind::List && t_[i + 1].raw.starts_with('[');
    const bool rounded = t_[i + 1].raw == "(" && t_[i + 3].raw == ")";
    if (!squared && !rounded) continue;
    const std::size_t close = squared ? i + 1 : i + 3;
    const std::size_t value = close + 2;
    if (value >= t_.size() || t_[close + 1].raw != "=" || t_[value].kind != TokenKind::Number || consumed_[value])
      continue;
    const ProcedureInput* found = nullptr;
    for (const ProcedureInput& in : p_.inputs) {
      if (!in_family(in, Family::Number) || is_assigned(in)) continue;
      const std::vector<std::string> meaning = text_words(in.meaning.substr(0, in.meaning.find(',')));
      if (std::find(meaning.begin(), meaning.end(), *quantity) == meaning.end()) continue;
      if (found) {
        found = nullptr;
        break;
      }
      found = &in;
    }
    if (!found) continue;
    assign(found->symbol, InputValue{t_[value].value});
    for (std::size_t k = i; k <= value; ++k) consumed_[k] = true;
  }
}

// Whether the unit written after the value at `value` is written after another value of the question too.
bool ReadingSteps::unit_said_of_another_value(std::size_t value, const std::string& unit_text) const {
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (k == value || t_[k].kind != TokenKind::Number) continue;
    const std::optional<UnitReading> unit = read_unit_after(t_, k);
    if (unit && unit->unit_text == unit_text) return true;
  }
  return false;
}

// "f(x) = 1.2, 0.8, 2.5", "q(x) = 0.3, 0.3, 0.4": a run of numbers after a call of the letter an input's meaning
// writes ("f(x_i) at the draws") is that input's list, whatever words stand before the call.
void ReadingSteps::runs_after_written_calls() {
  for (std::size_t i = 0; i + 5 < t_.size(); ++i) {
    const bool call = t_[i].kind == TokenKind::Word && t_[i + 1].raw == "(" && !t_[i + 1].space_before &&
                      t_[i + 2].kind == TokenKind::Word && t_[i + 3].raw == ")" && t_[i + 4].raw == "=";
    if (!call || consumed_[i + 5] || !starts_list_run(i + 5)) continue;
    const ProcedureInput* in = list_input_written_as(i);
    if (!in || is_assigned(*in)) continue;
    assign_named_run(*in, i + 3);
    if (is_assigned(*in)) consumed_[i] = consumed_[i + 1] = consumed_[i + 2] = true;
  }
}

// "ρ(L, W) = 0.6", "r(x1, x2) = 0.3": an input's symbol called on the letters it is said of, then its value, states
// that input as "ρ = 0.6" does.
void ReadingSteps::symbols_called_on_letters() {
  constexpr std::size_t kMostLetters = 3;
  for (std::size_t i = 0; i + 4 < t_.size(); ++i) {
    if (t_[i].kind != TokenKind::Word || t_[i + 1].raw != "(" || t_[i + 1].space_before) continue;
    const ProcedureInput* in = input_named(t_[i]);
    if (!in || is_assigned(*in) || !in_family(*in, Family::Number)) continue;
    std::size_t close = i + 2, letters = 0;
    while (close < t_.size() && t_[close].raw != ")" && letters <= kMostLetters) {
      const bool letter = t_[close].kind == TokenKind::Word && utf8_length(t_[close].raw) <= 2;
      if (!letter && t_[close].raw != ",") break;
      letters += letter ? 1 : 0;
      ++close;
    }
    const std::size_t value = close + 2;
    if (close >= t_.size() || t_[close].raw != ")" || letters < 2 || value >= t_.size() || t_[close + 1].raw != "=" ||
        t_[value].kind != TokenKind::Number || consumed_[value])
      continue;
    assign(in->symbol, InputValue{t_[value].value});
    for (std::size_t k = i; k <= value; ++k) consumed_[k] = true;
  }
}

void ReadingSteps::explicit_assignments() {
  stated_calls();
  symbols_called_on_letters();
  runs_after_written_calls();
  for (std::size_t i = 0; i + 2 < t_.size(); ++i) {
    if (consumed_[i] || consumed_[i + 2]) continue;
    const Token& name = t_[i];
    if (name.kind != TokenKind::Word || (t_[i + 1].raw != "=" && t_[i + 1].raw != ":")) continue;
    const ProcedureInput* in = input_named(name);
    const Token& v = t_[i + 2];
    // "30% optimism: three ad campaigns pay …", "three screens: two flagged the part": a whole number after a colon
    // that a word follows counts what the word speaks of; it is no value of the name before the colon.
    const bool counts_a_noun = t_[i + 1].raw == ":" && v.kind == TokenKind::Number && is_whole_count(v.value) &&
                               i + 3 < t_.size() && t_[i + 3].kind == TokenKind::Word &&
                               !is_stop_word(t_[i + 3].text) && !read_unit_after(t_, i + 2);
    if (counts_a_noun) continue;
    // "u = 0.3, 0.4": two values after the name of a list input are that list.
    const bool pair_for_a_list = v.kind == TokenKind::Number && !consumed_[i + 2] && !input_named(name) &&
                                 number_run(i + 2).size() == 2 && list_input_written_as(i);
    const bool starts_list = v.kind == TokenKind::List || starts_list_run(i + 2) || pair_for_a_list;
    if (!in && starts_list) in = list_input_written_as(i);
    if (!in && v.kind == TokenKind::Number) in = number_input_lettered(name);
    if (!in && v.kind == TokenKind::Number) in = null_value_written_as(i);
    if (!in && v.kind == TokenKind::Number) in = input_of_the_noun_after(i + 2);
    if (in && in_family(*in, Family::List) && v.kind == TokenKind::Number && starts_list) {
      // "minutes between our goals: 23, 41": the noun names what is timed, not what the values count.
      if (meaning_says_any(*in, Lex::count_meaning) && labelled_as_durations(i + 2)) continue;
      assign_named_run(*in, i);
      continue;
    }
    if (!in && v.kind == TokenKind::List && rows_named_by_number(i)) continue;
    if (!in) {
      // "prices: 104, 95, 112": a run of numbers after another capability's symbol is still a list to read,
      // and "y = 3 x1 + x2", "y = 3*x1 + x2" a sum whose coefficients are.
      const std::size_t first_term = i + 3 < t_.size() && is_times(t_[i + 3]) ? i + 4 : i + 3;
      const bool one_value = v.kind == TokenKind::List ||
                             (v.kind == TokenKind::Number && !starts_list &&
                              !(term_index(first_term).value_or(0) == 1 && coefficients_input()) &&
                              !starts_formula(i + 2));
      // "the defect rate: 10% (null) versus 5%", "prior mean = 5": a word after another word of its phrase names
      // what follows in everyday words; it is no symbol.
      const bool in_a_phrase = i > 0 && t_[i - 1].kind == TokenKind::Word && !is_stop_word(t_[i - 1].text);
      if (index_.symbols.contains(name.text) && one_value && !in_a_phrase) {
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
    } else if (v.kind == TokenKind::Number && in_family(*in, Family::Number) && !has_dimension(*in) &&
               notation::fraction_at(t_, i + 2)) {
      // "p0 = 1/6": a fraction written with a slash is one value.
      value = InputValue{v.value / t_[i + 4].value};
      consumed_[i + 3] = consumed_[i + 4] = true;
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
      } else if (unit_said_of_another_value(i + 2, unit->unit_text)) {
        // "twelve readings average 100.21 °C, … sigma = 0.35 °C": in the unit every value is told in.
        for (std::size_t k = 0; k < unit->token_count && i + 3 + k < t_.size(); ++k) consumed_[i + 3 + k] = true;
        value = InputValue{v.value};
      } else {
        doubt(in->symbol + " is a pure number, but a unit is written after it");
      }
    } else if (v.kind == TokenKind::List && !in_family(*in, Family::Number)) {
      std::optional<json::Value> list = parse_list_value(v.raw);
      // "outputs: [120, 135, 118] and [98, 110, 97]": a row named for a table is read with the rows after it.
      if (list && depth_wanted(*in) == 2 && list_depth(*list) == 1) continue;
      if (list) value = InputValue{std::move(*list)};
    }
    if (!value) continue;
    // "k = 7 … P(k = 7 | n = 50)": the same value said again is no second one.
    const double* number = std::get_if<double>(&*value);
    const bool again = number && is_assigned(*in) && holds_number(assigned_.at(in->symbol), *number);
    if (is_assigned(*in) && !again) doubt(in->symbol + " is given twice");
    assign(in->symbol, std::move(*value));
    consumed_[i] = consumed_[i + 1] = consumed_[i + 2] = true;
  }
}

// "r1 = [1.0, 1.5, 1.2], r2 = [2.0, 2.4, 2.3]": bracketed rows of one length named by one name numbered from 1 on,
// where no input has that name, are the rows of the one table the capability still takes.
bool ReadingSteps::rows_named_by_number(std::size_t first_name) {
  const std::string& first = t_[first_name].text;
  const std::size_t digits = first.find_last_not_of("0123456789") + 1;
  if (digits == 0 || first.substr(digits) != "1") return false;
  const std::string stem = first.substr(0, digits);
  const ProcedureInput* table = nullptr;
  for (const ProcedureInput* in : unset_inputs(Family::List)) {
    if (depth_wanted(*in) != 2) continue;
    if (table) return false;
    table = in;
  }
  if (!table) return false;
  json::Value rows = json::Value::array();
  std::vector<std::size_t> read;
  std::size_t width = 0;
  for (std::size_t k = first_name;;) {
    const bool named = k + 2 < t_.size() && t_[k].text == stem + std::to_string(rows.items().size() + 1) &&
                       (t_[k + 1].raw == "=" || t_[k + 1].raw == ":") && t_[k + 2].kind == TokenKind::List;
    std::optional<json::Value> row = named ? parse_list_value(t_[k + 2].raw) : std::nullopt;
    if (!row || list_depth(*row) != 1 || (width && row->items().size() != width)) break;
    width = row->items().size();
    rows.push_back(std::move(*row));
    for (std::size_t c = k; c <= k + 2; ++c) read.push_back(c);
    k += 3;
    if (k < t_.size() && t_[k].raw == ",") ++k;
    if (k < t_.size() && t_[k].text == "and") ++k;
  }
  if (rows.items().size() < 2) return false;
  for (std::size_t c : read) consumed_[c] = true;
  assign(table->symbol, std::move(rows));
  return true;
}

// "y = 6 successes", "k = 3 defects": a symbol no input has, given a value the noun after it names, is that input.
const ProcedureInput* ReadingSteps::input_of_the_noun_after(std::size_t value_at) {
  if (value_at + 1 >= t_.size() || t_[value_at + 1].kind != TokenKind::Word) return nullptr;
  const std::string noun = spell_symbol(without_apostrophes(t_[value_at + 1].text));
  const ProcedureInput* found = nullptr;
  for (const ProcedureInput& in : p_.inputs) {
    if (!in_family(in, Family::Number) || !words_of(in).contains(noun)) continue;
    if (found) return nullptr;
    found = &in;
  }
  return found;
}

// "null mu = 10", "H0: p = 0.3", "H1: infection rate = 0.25": a parameter set to a value under a hypothesis is the
// input that holds the parameter's value under it: written with a 0 after its name under the null (mu0, p0), or
// whose meaning says it is the value "under" that hypothesis.
const ProcedureInput* ReadingSteps::null_value_written_as(std::size_t name_at) const {
  constexpr std::size_t kNameWords = 2;  // "infection rate"
  const auto hypothesis_at = [&](std::size_t k) -> std::optional<std::string_view> {
    if (k >= t_.size() || t_[k].kind != TokenKind::Word) return std::nullopt;
    return hypothesis_symbol(t_[k].text);
  };
  std::optional<std::string_view> h;
  for (std::size_t first = name_at, words = 0; !h && words < kNameWords && t_[first].kind == TokenKind::Word;
       --first, ++words) {
    if (first >= 1 && (h = hypothesis_at(first - 1))) break;
    if (first >= 2 && t_[first - 1].raw == ":" && (h = hypothesis_at(first - 2))) break;
    if (first == 0) break;
  }
  if (!h) return nullptr;
  if (*h == "h0") {
    const std::string symbol = spell_symbol(t_[name_at].text) + "0";
    for (const ProcedureInput& in : p_.inputs)
      if (in_family(in, Family::Number) && python_lower(in.symbol) == symbol) return &in;
  }
  const std::string under = "under " + python_upper(std::string(*h));
  const ProcedureInput* found = nullptr;
  for (const ProcedureInput& in : p_.inputs) {
    if (!in_family(in, Family::Number) || in.meaning.find(under) == std::string::npos) continue;
    if (found) return nullptr;
    found = &in;
  }
  return found;
}

// "A = [[2, -1], [0.5, 1]]" for the input meaning "sensitivity matrix A", "u = (0.1, 0.2)" for "standard
// uncertainties u_i", "R = [[1, 0.6], [0.6, 1]]" for an input people call "r": the one list input whose
// meaning writes that letter or name for it, or whose words hold it alone.
const ProcedureInput* ReadingSteps::list_input_written_as(std::size_t at) const {
  const Token& name = t_[at];
  // "the concentration of our reference standard: 12.4, 12.9 and 12.1": a word that ends a compound of the
  // question's own, whose first word no input speaks of, names what the story is about, not an input.
  constexpr std::size_t kLetters = 2;  // "y", "xs": a letter names its input wherever it stands
  const bool ends_own_compound = at > 0 && utf8_length(name.text) > kLetters && t_[at - 1].kind == TokenKind::Word &&
                                 !is_stop_word(t_[at - 1].text);
  const ProcedureInput* found = nullptr;
  for (const ProcedureInput& in : p_.inputs) {
    if (!in_family(in, Family::List) || !writes_name(in, name)) continue;
    if (ends_own_compound && !writes_name(in, t_[at - 1])) continue;
    if (found) return nullptr;
    found = &in;
  }
  return found;
}

// "a = -1, b = 1" for the inputs meaning "lower limit a" and "upper limit b (> a)": the one number input whose
// meaning ends on that letter as the name of what it holds. "mean of X" names X, not its mean, by the letter.
const ProcedureInput* ReadingSteps::number_input_lettered(const Token& name) const {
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
bool ReadingSteps::writes_name(const ProcedureInput& in, const Token& name) {
  if (python_lower(in.symbol) == name.text + "s") return true;
  for (const Token& t : tokenize_question(in.meaning))
    if (t.kind == TokenKind::Word && (t.raw == name.raw || t.text.starts_with(name.text + "_"))) return true;
  return std::find(in.words.begin(), in.words.end(), name.text) != in.words.end();
}

}  // namespace qv::reader
