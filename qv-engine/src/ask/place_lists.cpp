// Placing lists: runs of numbers, intervals, the labels before a value, and the list placement.
#include "ask/reading_steps.hpp"

namespace qv::reader {

// The words name `in`, and clearly more than any other input of the capability.
bool ReadingSteps::names_best(const std::vector<ContextWord>& context, const ProcedureInput& in) {
  const float mine = context_score(context, words_of(in), index_.idf);
  if (mine <= 0.0f) return false;
  for (const ProcedureInput& other : p_.inputs)
    if (&other != &in && context_score(context, words_of(other), index_.idf) * 1.5f >= mine) return false;
  return true;
}

// Whether the words name the input, and no other input more.
bool ReadingSteps::names_as_well_as_any(const std::vector<ContextWord>& context, const ProcedureInput& in) {
  const float mine = context_score(context, words_of(in), index_.idf);
  if (mine <= 0.0f) return false;
  return std::none_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& other) {
    return &other != &in && context_score(context, words_of(other), index_.idf) > mine;
  });
}

// Whether the words name an input still free, `except` aside.
bool ReadingSteps::names_any(const std::vector<ContextWord>& context, const ProcedureInput* except) {
  return std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
    return &in != except && !is_assigned(in) && context_score(context, words_of(in), index_.idf) > 0.0f;
  });
}

bool ReadingSteps::takes_lists() const {
  return std::any_of(p_.inputs.begin(), p_.inputs.end(),
                     [](const ProcedureInput& in) { return in_family(in, Family::List); });
}

bool ReadingSteps::starts_list_run(std::size_t j) const {
  return t_[j].kind == TokenKind::Number && !consumed_[j] && takes_lists() && number_run(j).size() >= 3;
}

// The run's numbers as a list (a run of percentages as fractions), its tokens consumed.
ReadingSteps::ListCandidate ReadingSteps::read_run(const std::vector<std::size_t>& run) {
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
void ReadingSteps::assign_named_run(const ProcedureInput& in, std::size_t name) {
  // "Outputs: 10, 12, 11; 8, 9, 10": a run named by a table is its first row, read with the others.
  if (depth_wanted(in) == 2) return;
  ListCandidate list = read_run(number_run(name + 2));
  if (list_depth(list.value) != depth_wanted(in)) {
    ++r_.unread;
    return;
  }
  if (is_assigned(in)) doubt(in.symbol + " is given twice");
  assign(in.symbol, std::move(list.value));
  consumed_[name] = consumed_[name + 1] = true;
}

// "corn 20, 60, 40; soybeans 35, 45, 30; wheat 25, 35, 50", "A1: 50, 20, -10; A2: 30, 25, 15", "plan 1: 20, 40,
// 60, plan 2: 30, 35, 40", "line 1 earns 4, 2 or -1, line 2 earns 7, 1 or -3": runs of one length, each after a
// short label, are the rows of a table, read only by a capability that takes one. A label may end in the row's
// number, a colon or a verb; one value said of every state ("cash returns 2 in every scenario") fills its row.
std::optional<ReadingSteps::ListCandidate> ReadingSteps::rows_in_words(std::size_t j) {
  constexpr std::size_t kMaxLabelWords = 4;
  const auto table_input = std::find_if(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
    return in_family(in, Family::List) && depth_wanted(in) == 2 && !is_assigned(in);
  });
  if (table_input == p_.inputs.end()) return std::nullopt;
  const WordSet& table_words = words_of(*table_input);
  std::vector<std::size_t> names;  // the numbers in the rows' labels ("plan 2", "three months"): names, not values
  // "trajectory 1 (base point, then input 1, 2, 3 in turn): 10, 12, 11, 15": a label may end in an aside in brackets.
  const auto past_aside = [&](std::size_t q) {
    if (q >= t_.size() || t_[q].raw != "(") return q;
    std::size_t close = q;
    while (close < t_.size() && t_[close].raw != ")") ++close;
    return close < t_.size() ? close + 1 : q;
  };
  // The end of a label before `p`, from `p`: the row's number after a word, a colon, verbs and small words.
  const auto past_label_end = [&](std::size_t& p) {
    const bool after_noun = p > 0 && t_[p - 1].kind == TokenKind::Word && !is_payoff_verb(t_[p - 1].text) &&
                            !is_stop_word(t_[p - 1].text);
    const std::size_t after = past_aside(p + 1);
    const bool verb_after = after < t_.size() && t_[after].kind == TokenKind::Word && is_payoff_verb(t_[after].text);
    const bool before_value = verb_after || (after < t_.size() && (t_[after].raw == ":" || t_[after].raw == "="));
    const bool numbered = after_noun && before_value && t_[p].kind == TokenKind::Number && t_[p].value >= 1 &&
                          t_[p].value <= 9 && std::floor(t_[p].value) == t_[p].value;
    if (numbered) {
      names.push_back(p);
      p = after;
    }
    if (p < t_.size() && (t_[p].raw == ":" || t_[p].raw == "=")) ++p;
    while (p < t_.size() && t_[p].kind == TokenKind::Word && (is_payoff_verb(t_[p].text) || is_stop_word(t_[p].text)))
      ++p;
  };
  // The first row's own number: "plan 1: 20, 40, 60", "line 1 earns 4, 2 or -1".
  std::size_t label_end = j;
  while (label_end > 0 && t_[label_end - 1].kind == TokenKind::Word &&
         (is_payoff_verb(t_[label_end - 1].text) || is_stop_word(t_[label_end - 1].text)))
    --label_end;
  if (label_end > 0 && (t_[label_end - 1].raw == ":" || t_[label_end - 1].raw == "=")) --label_end;
  if (label_end > 0 && t_[label_end - 1].raw == ")") {
    std::size_t open = label_end - 1;
    while (open > 0 && t_[open].raw != "(") --open;
    if (t_[open].raw == "(") label_end = open;
  }
  if (label_end > 0) {
    std::size_t from = label_end - 1;
    past_label_end(from);
    if (from != j) names.clear();
  }
  // "Trajectory 1: 2.0, 2.6, 2.7. Trajectory 2: …": rows numbered after one word may stand in sentences of their own.
  const std::string numbered_by = names.empty() ? std::string() : t_[names.front() - 1].text;
  const auto next_numbered_row = [&](std::size_t p) {
    return !numbered_by.empty() && p + 2 < t_.size() && t_[p].raw == "." && t_[p + 1].text == numbered_by &&
           t_[p + 2].kind == TokenKind::Number;
  };
  std::vector<std::vector<std::size_t>> rows{number_run(j)};
  std::vector<std::optional<std::size_t>> every_state{std::nullopt};  // a row's one value said of every state
  for (;;) {
    std::size_t p = rows.back().back() + 1;
    if (every_state.back()) p = *every_state.back();
    if (p >= t_.size() || (t_[p].raw != ";" && t_[p].raw != "," && !next_numbered_row(p))) break;
    ++p;
    if (p < t_.size() && lex(Lex::list_joiners).contains(t_[p].text)) ++p;
    std::size_t labels = 0;
    // "store three months 25, 6, 0": a number written as a word before a noun is part of the label.
    const auto in_label = [&](std::size_t q) {
      const bool before_a_noun = q + 1 < t_.size() && t_[q + 1].kind == TokenKind::Word;
      return t_[q].kind == TokenKind::Word || (t_[q].kind == TokenKind::Number && t_[q].spelled && before_a_noun);
    };
    // "losses 10, 20; probabilities 0.3, 0.7": a label naming another input starts a list of its own; one
    // naming the table's rows ("option b") does not.
    for (; p < t_.size() && in_label(p) && labels <= kMaxLabelWords; ++p) {
      if (t_[p].kind == TokenKind::Number) {
        names.push_back(p);
        ++labels;
        continue;
      }
      if (names_an_input(t_[p]) && !table_words.contains(spell_symbol(without_apostrophes(t_[p].text))))
        return std::nullopt;
      if (!is_stop_word(t_[p].text) && !is_payoff_verb(t_[p].text)) ++labels;
    }
    if (labels == 0 || labels > kMaxLabelWords) break;
    past_label_end(p);
    if (p >= t_.size() || t_[p].kind != TokenKind::Number || consumed_[p]) break;
    std::vector<std::size_t> row = number_run(p);
    const std::size_t every = row.size() == 1 ? phrase_at(t_, p + 1, Lex::every_state_phrases) : 0;
    if (row.size() != rows.front().size() && !every) break;
    rows.push_back(std::move(row));
    every_state.push_back(every ? std::optional<std::size_t>(p + 1 + every) : std::nullopt);
  }
  if (rows.size() < 2 || rows.front().size() < 2) return std::nullopt;
  json::Value table = json::Value::array();
  for (const std::vector<std::size_t>& row : rows) {
    json::Value values = json::Value::array();
    for (std::size_t c = 0; c < rows.front().size(); ++c) {
      const std::size_t k = row.size() == 1 ? row.front() : row[c];
      if (is_percent(k)) return std::nullopt;
      values.push_back(json::Value::number(t_[k].value));
    }
    table.push_back(std::move(values));
  }
  for (const std::vector<std::size_t>& row : rows)
    for (std::size_t k : row) consumed_[k] = true;
  for (std::size_t k : names) consumed_[k] = true;
  // "ship 0 or 40, rework 10 or 10, i.e. losses [[0, 40], [10, 10]]": a table written out after its rows is
  // read from the brackets.
  if (written_in_brackets(table)) return std::nullopt;
  const std::size_t last = every_state.back() ? *every_state.back() - 1 : rows.back().back();
  // "A1: 10, 5; A2: 7, 6": the rows' own labels are the table's names for its actions; they ask about nothing.
  constexpr std::size_t kFirstLabelReach = 6;
  for (std::size_t k = j > kFirstLabelReach ? j - kFirstLabelReach : 0; k <= last; ++k)
    if (t_[k].kind == TokenKind::Word && is_numbered_label(t_[k].raw)) notation_tokens_[k] = true;
  return ListCandidate{j, last, std::move(table)};
}

// Whether the question writes `table` in brackets as well, with the same values row by row.
bool ReadingSteps::written_in_brackets(const json::Value& table) const {
  const auto same_rows = [&](const json::Value& written) {
    if (!written.is_array() || written.items().size() != table.items().size()) return false;
    for (std::size_t r = 0; r < table.items().size(); ++r) {
      const json::Value& row = written.items()[r];
      if (!row.is_array() || row.items().size() != table.items()[r].items().size()) return false;
      for (std::size_t c = 0; c < row.items().size(); ++c)
        if (json_finite_number(row.items()[c]) != json_finite_number(table.items()[r].items()[c])) return false;
    }
    return true;
  };
  return std::any_of(t_.begin(), t_.end(), [&](const Token& t) {
    if (t.kind != TokenKind::List) return false;
    const std::optional<json::Value> written = parse_list_value(t.raw);
    return written && same_rows(*written);
  });
}

// "the outputs were [10, 11, 13], [8, 9.5, 9] and [12, 12, 15]", "payoffs [100, -20], [40, 30]": bracketed
// lists of one length written one after another are the rows of a table, for a capability that takes a
// table: where it also takes flat lists, only when the label before the first names a table best.
void ReadingSteps::join_bracketed_rows(std::vector<ListCandidate>& candidates) {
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
  auto is_row = [&](const ListCandidate& c) { return list_depth(c.value) == 1 && c.value.items().size() >= 2; };
  // "[10, 12, 11], [8, 9, 10]": bracketed rows follow each other after a comma or "and"; "10, 12, 11; 8, 9, 10":
  // runs of numbers after a semicolon.
  auto follows = [&](const ListCandidate& a, const ListCandidate& b) {
    std::size_t k = a.last + 1;
    if (t_[a.token].kind != TokenKind::List || t_[b.token].kind != TokenKind::List)
      return k + 1 == b.token && t_[k].raw == ";";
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
bool ReadingSteps::is_interval(std::size_t j, const json::Value& list) const {
  if (j == 0 || list_depth(list) != 1 || list.items().size() != 2) return false;
  return lex(Lex::range_openers).contains(t_[j - 1].text);
}

// "uniform points in [0, 3]": the ends of a range are the values of a capability's lower and upper limits, when
// it has one of each. Ends written twice ("over [0, 2] ... from 0 to 3") must agree.
bool ReadingSteps::range_limits(double lo, double hi) {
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
const ProcedureInput* ReadingSteps::only_limit(std::string_view word) const {
  const ProcedureInput* found = nullptr;
  for (const ProcedureInput& in : p_.inputs) {
    if (python_lower(in.symbol) != word || !in_family(in, Family::Number) || has_dimension(in)) continue;
    if (found) return nullptr;
    found = &in;
  }
  return found;
}

// "E[Y]", "Var[X | y]": brackets written onto a word apply it, they state no list.
bool ReadingSteps::is_applied_bracket(std::size_t j) const {
  return j > 0 && !t_[j].space_before && t_[j - 1].kind == TokenKind::Word;
}

// "Gamma(12, 5)" that the notation did not read (a second posterior where the capability takes one) states a
// distribution's parameters, never data.
bool ReadingSteps::is_distribution_call(std::size_t j) const {
  return is_applied_bracket(j) && lex(Lex::distribution_call_names).contains(t_[j - 1].text);
}

// "E[f(Z)] for Z ~ N(0, 1)" read against a rule for expectations under a normal distribution that takes none of
// its parameters: the call names the standard normal the capability works under; it states no values.
bool ReadingSteps::names_the_standard_normal_worked_under(std::size_t j, const json::Value& list) const {
  if (!lex(Lex::normal_call_names).contains(t_[j - 1].text)) return false;
  if (!values_close(list, json::Value::array({json::Value::number(0.0), json::Value::number(1.0)}))) return false;
  if (!holds_any(text_words(p_.name), Lex::normal_words)) return false;
  return std::none_of(p_.inputs.begin(), p_.inputs.end(), [](const ProcedureInput& in) {
    return holds_any(text_words(in.meaning), Lex::normal_parameter_words);
  });
}

// Numbers separated by commas, or by "and" or "or" before the last one ("3, 5, 8 and 13"), or by blanks alone
// ("counts 12 15 9 11").
bool ReadingSteps::is_percent(std::size_t k) const { return k + 1 < t_.size() && t_[k + 1].raw == "%"; }

// "probabilities 40% and 60%", "5 and 12 degrees of freedom": two values are a list when the words before
// them, or else the label after them, name a list input of this capability and no number input. "50.2 g and
// 49.8 g", one unit written after each, are two measurements of one kind: a list whatever its words.
bool ReadingSteps::pair_names_a_list(const std::vector<std::size_t>& run) {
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
  if (said_with_a_list_of_theirs(run, last)) return true;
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

// "27.5 and 22.0, with standard uncertainties of 4.0 and 3.5": two values said with as many values of a list input
// are the list those values are said of.
bool ReadingSteps::said_with_a_list_of_theirs(const std::vector<std::size_t>& run, std::size_t last) {
  constexpr std::size_t kLabelReach = 6;
  constexpr std::size_t kUnitWords = 3;  // "31.5 and 24.0 units a day, with …"
  std::size_t with = last + 1;
  while (with < t_.size() && with <= last + kUnitWords && t_[with].kind == TokenKind::Word && t_[with].text != "with")
    ++with;
  if (with < t_.size() && t_[with].raw == ",") ++with;
  if (with >= t_.size() || t_[with].text != "with") return false;
  for (std::size_t k = with + 1; k < t_.size() && k <= with + kLabelReach && t_[k].kind == TokenKind::Word; ++k) {
    if (k + 1 >= t_.size() || t_[k + 1].kind != TokenKind::Number) continue;
    if (number_run(k + 1).size() != run.size()) return false;
    const std::vector<ContextWord> label = context_words(t_, k + 1, 0);
    const std::vector<const ProcedureInput*> lists = unset_inputs(Family::List);
    return std::any_of(lists.begin(), lists.end(), [&](const ProcedureInput* in) {
      return in->type == "vector" && context_score(label, words_of(*in), index_.idf) > 0.0f;
    });
  }
  return false;
}

// A run of percentages ("25%, 45% and 30%") is a list of fractions; a run mixing them with plain numbers is
// no list.
std::vector<std::size_t> ReadingSteps::number_run(std::size_t j) const {
  std::vector<std::size_t> run{j};
  const bool by_blanks = j + 1 < t_.size() && t_[j + 1].kind == TokenKind::Number && t_[j + 1].space_before;
  const bool percents = is_percent(j);
  const std::size_t width = percents ? 2 : 1;
  // What each number may carry after it: a category word ("55% urban"), the same verb before it in every item
  // ("45 said Python, 30 said R and 5 said Julia"), or one unit written after every number ("50.2 g, 49.8 g and
  // 50.1 g").
  const bool labelled = !by_blanks && separates_items(j + width + 1) && is_category_word(j + width);
  const bool verb_labelled = !by_blanks && !labelled && j + width < t_.size() &&
                             t_[j + width].kind == TokenKind::Word && separates_items(j + width + 2) &&
                             is_category_word(j + width + 1);
  const std::string verb = verb_labelled ? t_[j + width].text : std::string();
  // "Weibull −120.4, lognormal −118.9, gamma −121.7": or the category word before each number.
  const bool named_before = !by_blanks && !labelled && !verb_labelled && items_named_before(j);
  std::optional<UnitReading> unit;
  if (!by_blanks && !percents && !labelled && !verb_labelled && !named_before && may_carry_unit(j)) {
    unit = read_unit_after(t_, j);
    if (unit && !separates_items(j + 1 + unit->token_count)) unit.reset();
  }
  const std::size_t step = width + (labelled ? 1 : 0) + (verb_labelled ? 2 : 0) + (unit ? unit->token_count : 0);
  const bool summed = !by_blanks && j + step + 1 < t_.size() && t_[j + step].raw == "+" &&
                      t_[j + step + 1].kind == TokenKind::Number;
  auto item_fits = [&](std::size_t p) {
    if (is_percent(p) != percents || (labelled && !is_category_word(p + width))) return false;
    if (verb_labelled && (p + width + 1 >= t_.size() || t_[p + width].text != verb || !is_category_word(p + width + 1)))
      return false;
    if (!unit) return true;
    std::optional<UnitReading> own = read_unit_after(t_, p);
    return own && own->unit_text == unit->unit_text;
  };
  for (std::size_t r = j; run.size() < 2000;) {
    std::size_t p = r + step;
    bool separated = by_blanks, last = false;
    // "0.25 / 0.75": a slash written apart from its numbers parts them as a comma does; "1/3" is a fraction.
    const bool slash_apart = p + 1 < t_.size() && t_[p].raw == "/" && t_[p].space_before && t_[p + 1].space_before;
    // "total = 42.0 + 17.5 + 8.3": figures added up are the items of the sum, when only plus signs part them.
    const bool plus = p < t_.size() && t_[p].raw == "+" && summed;
    if (!by_blanks && p < t_.size() && (t_[p].raw == "," || slash_apart || plus)) {
      ++p;
      separated = true;
    }
    if (!by_blanks && !summed && p < t_.size() && t_[p].kind == TokenKind::Word &&
        lex(Lex::list_joiners).contains(t_[p].text)) {
      ++p;
      separated = last = true;
    }
    // "…, gradient boosting −1521.1": a later item's name may be of a few words.
    constexpr std::size_t kNameWords = 3;
    if (named_before) {
      if (!is_category_word(p)) break;
      for (std::size_t words = 1; words < kNameWords && is_category_word(p + 1); ++words) ++p;
      p += 1 + name_link_before(j);
      if (name_link_before(p) != name_link_before(j)) break;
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

// "Weibull −120.4, lognormal −118.9, …", "Weibull = -412.3, lognormal = -414.1, …": the run from the number at `j`
// names each item by the word before it, or before an equals sign or a colon.
bool ReadingSteps::items_named_before(std::size_t j) const {
  const std::size_t width = is_percent(j) ? 2 : 1;
  const std::size_t link = name_link_before(j);
  const std::size_t next_name = j + width + 1;
  // "x 2.5, std unc 0.1": a spread's name labels a value of its own, no item of a list.
  constexpr std::size_t kNameWords = 3;
  const auto names_a_spread = [&](std::size_t from) {
    for (std::size_t k = from; k < t_.size() && k < from + kNameWords && t_[k].kind == TokenKind::Word; ++k)
      if (lex(Lex::spread_words).contains(spell_symbol(t_[k].text))) return true;
    return false;
  };
  return j > link && is_category_word(j - 1 - link) && separates_items(j + width) && is_category_word(next_name) &&
         (link == 0 || name_link_before(next_name + 2) == 1) && !names_a_spread(next_name);
}

// 1 when an equals sign or a colon stands right before the token at `k`, between it and its name; 0 otherwise.
std::size_t ReadingSteps::name_link_before(std::size_t k) const {
  return k > 0 && k <= t_.size() && (t_[k - 1].raw == "=" || t_[k - 1].raw == ":") ? 1 : 0;
}

bool ReadingSteps::separates_items(std::size_t k) const {
  return k < t_.size() && (t_[k].raw == "," || lex(Lex::list_joiners).contains(t_[k].text));
}

// A unit may follow the number at j when a word or the degree sign does, and an item separator comes soon
// after: the unit reader is not asked about every number.
bool ReadingSteps::may_carry_unit(std::size_t j) const {
  constexpr std::size_t kMaxUnitTokens = 7;
  if (j + 1 >= t_.size() || (t_[j + 1].kind != TokenKind::Word && t_[j + 1].raw != "°")) return false;
  for (std::size_t k = j + 2; k < t_.size() && k <= j + 1 + kMaxUnitTokens; ++k)
    if (separates_items(k)) return k + 1 < t_.size() && t_[k + 1].kind == TokenKind::Number;
  return false;
}

bool ReadingSteps::names_an_input(const Token& t) const {
  const std::string word = spell_symbol(without_apostrophes(t.text));
  return std::any_of(input_words_->begin(), input_words_->end(),
                     [&](const WordSet& words) { return words.contains(word); });
}

// "55% urban, 30% suburban and 15% rural", "12 red, 7 green and 1 blue": a word after each number of a run
// names its category. A unit, a small word or a word of one of the capability's inputs names no category.
bool ReadingSteps::is_category_word(std::size_t k) const {
  if (k >= t_.size() || t_[k].kind != TokenKind::Word || lex(Lex::list_joiners).contains(t_[k].text)) return false;
  const std::string word = spell_symbol(without_apostrophes(t_[k].text));
  if (is_stop_word(word) || is_generic_noun(word) || names_an_input(t_[k])) return false;
  return !read_unit_after(t_, k - 1);
}

namespace {

// A list of numbers that adds up to 1, as a partition's chances do.
bool sums_to_one(const json::Value& list) {
  constexpr double kTolerance = 1e-9;
  if (list_depth(list) != 1) return false;
  double sum = 0.0;
  for (const json::Value& e : list.items()) sum += json_finite_number(e).value_or(0.0);
  return std::fabs(sum - 1.0) <= kTolerance;
}

}  // namespace

bool of_shares(const ProcedureInput& in) { return text_holds_all(in.meaning, Lex::summing_to_one_meaning); }

// Lists go on the inputs their words name: first by the label next to each list, then by the longer
// context; lists whose words name no input keep the order of the inputs.
// "50% on machine 1, 30% on machine 2 and 20% on machine 3 … 0.1 if machine 1 is the culprit, 0.4 …": of lists
// told alike, the one that sums to 1 goes on an input whose values must, the other elsewhere.
bool ReadingSteps::another_list_sums_to_one(const std::vector<ListCandidate>& candidates, std::size_t a,
                                            const ProcedureInput& in) {
  if (!of_shares(in)) return false;
  if (sums_to_one(candidates[a].value)) return false;
  return std::any_of(candidates.begin(), candidates.end(),
                     [&](const ListCandidate& c) { return sums_to_one(c.value); });
}

// "prior weights of 0.5, 0.3 and 0.2 … probability 0.08 for a low-risk driver, 0.18 for medium and 0.27 for high":
// of two lists for two inputs whose words do not tell them apart, the one list that sums to 1 goes on the one input
// whose values must, and the other list on the other input, unless its words say it is another quantity.
bool ReadingSteps::lists_parted_by_their_sums(std::vector<ListCandidate>& candidates,
                                              const std::vector<const ProcedureInput*>& inputs) {
  if (candidates.size() != 2 || inputs.size() != 2) return false;
  if (of_shares(*inputs[0]) == of_shares(*inputs[1])) return false;
  if (sums_to_one(candidates[0].value) == sums_to_one(candidates[1].value)) return false;
  const std::size_t whole = sums_to_one(candidates[0].value) ? 0 : 1;
  const std::size_t shares = of_shares(*inputs[0]) ? 0 : 1;
  for (std::size_t a = 0; a < 2; ++a) {
    const ProcedureInput& in = *inputs[a == whole ? shares : 1 - shares];
    const std::vector<ContextWord> context = list_context_words(t_, candidates[a].token, candidates[a].last, true);
    if (list_depth(candidates[a].value) != depth_wanted(in) || not_of_its_kind(candidates[a], in) ||
        states_another_quantity(candidates[a].token, context, in))
      return false;
  }
  assign(inputs[shares]->symbol, std::move(candidates[whole].value));
  assign(inputs[1 - shares]->symbol, std::move(candidates[1 - whole].value));
  return true;
}

// "their standard uncertainties", "standard deviations": an input of spreads.
bool ReadingSteps::is_spread_input(const ProcedureInput& in) {
  return holds_any(text_words(in.meaning), Lex::spread_words) && !holds_any(text_words(in.meaning), Lex::relative_words);
}

// "standard uncertainties", "SDs", "±", "σ", "u(x)", "s_h": the question speaks of a spread somewhere, by a word of
// the spread input `in` or of spreads at large, or by a sample sd's letter.
bool ReadingSteps::speaks_of_a_spread(const ProcedureInput& in) {
  const WordSet& own = words_of(in);
  return std::any_of(t_.begin(), t_.end(), [&](const Token& t) {
    const std::string w = spell_symbol(t.text);
    return t.raw == "±" || own.contains(w) || own.contains(t.text) || lex(Lex::spread_words).contains(w) ||
           lex(Lex::sd_names).contains(w) || lex(Lex::uncertainty_labels).contains(w) ||
           lex(Lex::one_word_short_forms).contains(w) || t.text == "s" || t.text.starts_with("s_");
  });
}

// Whether a list is of whole numbers said of the plural noun after it ("40, 30 and 20 orders"), no unit.
bool ReadingSteps::counts_things(const ListCandidate& c) const {
  if (list_depth(c.value) != 1 || t_[c.token].kind == TokenKind::List) return false;
  const std::size_t noun = c.last + 1;
  if (noun >= t_.size() || t_[noun].kind != TokenKind::Word || is_stop_word(t_[noun].text) ||
      !t_[noun].text.ends_with('s') || lex(Lex::list_trailing_words).contains(t_[noun].text) ||
      read_unit_after(t_, c.last))
    return false;
  return std::all_of(c.value.items().begin(), c.value.items().end(), [](const json::Value& item) {
    const std::optional<double> x = json_finite_number(item);
    return x && is_whole_count(*x);
  });
}

void ReadingSteps::place_lists(std::vector<ListCandidate>& candidates) {
  std::vector<const ProcedureInput*> inputs = unset_inputs(Family::List);
  // The words nearest each list, for each input: what tells the lists apart, and what an order must not contradict.
  std::vector<std::vector<float>> nearest_scores;
  if (!candidates.empty() && inputs.size() >= 2) {
    bool positive = false;
    for (const bool nearest : {true, false}) {
      std::vector<std::vector<float>> s(candidates.size(), std::vector<float>(inputs.size(), 0.0f));
      for (std::size_t a = 0; a < candidates.size(); ++a) {
        std::vector<ContextWord> context = list_context_words(t_, candidates[a].token, candidates[a].last, nearest);
        for (std::size_t b = 0; b < inputs.size(); ++b) {
          if (list_depth(candidates[a].value) != depth_wanted(*inputs[b])) continue;
          if (states_another_quantity(candidates[a].token, context, *inputs[b]) ||
              not_of_its_kind(candidates[a], *inputs[b]) || another_list_sums_to_one(candidates, a, *inputs[b]))
            continue;
          s[a][b] = context_score(context, words_of(*inputs[b]), index_.idf);
          // "we sampled 40, 30 and 20 orders": whole numbers of the things named after them are a sample's sizes.
          if (counts_things(candidates[a]) && meaning_says_any(*inputs[b], Lex::sample_size_meaning))
            s[a][b] += kCountedThingsScore;
          positive = positive || s[a][b] > 0.0f;
        }
      }
      if (nearest) nearest_scores = s;
      Assignment placed = assign_values(s, 1.25f);
      // Read by the words farther from them, the lists leave one unnamed list only to an input of shares ("50%, 30%
      // and 20% of volume" for the stratum weights), which a list must sum to 1 to go on.
      const bool only_shares_left = std::all_of(placed.free_columns.begin(), placed.free_columns.end(),
                                                [&](std::size_t b) { return of_shares(*inputs[b]); });
      if (nearest || only_shares_left) place_last_unnamed_list(candidates, inputs, s, placed);
      if (placed.free_rows.empty() && placed.pairs.size() == candidates.size()) {
        for (auto [a, b] : placed.pairs) assign(inputs[b]->symbol, std::move(candidates[a].value));
        return;
      }
      if (auto pairs = only_reading_by_best_words(s)) {
        for (auto [a, b] : *pairs) assign(inputs[b]->symbol, std::move(candidates[a].value));
        return;
      }
      Assignment eliminated = reading_by_elimination(s);
      if (nearest) place_last_unnamed_list(candidates, inputs, s, eliminated);
      if (eliminated.free_rows.empty() && eliminated.pairs.size() == candidates.size()) {
        for (auto [a, b] : eliminated.pairs) assign(inputs[b]->symbol, std::move(candidates[a].value));
        return;
      }
    }
    if (lists_parted_by_their_sums(candidates, inputs)) return;
    if (positive && !order_agrees_with_words(candidates, inputs, nearest_scores))
      doubt("which list is which is not clear from the words before them");
  }
  std::size_t p = 0;
  for (ListCandidate& c : candidates) {
    for (;;) {
      if (p >= inputs.size()) {
        ++r_.unread;
        break;
      }
      // Lists left to their order still keep off an input their label says they are not ("variances"), and off a
      // spread the question never speaks of ("values 20, 15 and 10, then 6.2, 7.5 and 9.1").
      const std::vector<ContextWord> context = list_context_words(t_, c.token, c.last, true);
      if (states_another_quantity(c.token, context, *inputs[p]) ||
          (is_spread_input(*inputs[p]) && !speaks_of_a_spread(*inputs[p]))) {
        ++r_.unread;
        break;
      }
      // "they convert at 3%, 12% and 6%" is no list of the shares before it: it may be the next input's, which the
      // shares, told one by one, leave to it.
      if (not_of_its_kind(c, *inputs[p])) {
        const bool next_takes_it = p + 1 < inputs.size() && list_depth(c.value) == depth_wanted(*inputs[p + 1]) &&
                                   !not_of_its_kind(c, *inputs[p + 1]) &&
                                   !states_another_quantity(c.token, context, *inputs[p + 1]);
        if (!next_takes_it) {
          ++r_.unread;
          break;
        }
        assign(inputs[p + 1]->symbol, std::move(c.value));
        inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(p) + 1);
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

// "Three shifts make 40%, 35% and 25% of the parts, with defect rates of 1%, 2% and 4%": flat lists whose words
// are not clear enough to place them are still read in the inputs' order when no other way of placing them fits
// their words better, and their words name an input for some.
bool ReadingSteps::order_agrees_with_words(const std::vector<ListCandidate>& candidates,
                                           const std::vector<const ProcedureInput*>& inputs,
                                           const std::vector<std::vector<float>>& s) const {
  constexpr std::size_t kMaxLists = 6;
  if (candidates.size() > inputs.size() || candidates.size() > kMaxLists || s.size() != candidates.size())
    return false;
  float in_order = 0.0f;
  for (std::size_t a = 0; a < candidates.size(); ++a) {
    if (list_depth(candidates[a].value) != 1 || depth_wanted(*inputs[a]) != 1) return false;
    in_order += s[a][a];
  }
  if (in_order <= 0.0f) return false;
  std::vector<std::size_t> columns(inputs.size());
  for (std::size_t b = 0; b < columns.size(); ++b) columns[b] = b;
  do {
    float total = 0.0f;
    for (std::size_t a = 0; a < candidates.size(); ++a) total += s[a][columns[a]];
    if (total > in_order) return false;
  } while (std::next_permutation(columns.begin(), columns.end()));
  return true;
}

// "components [1.2, 0.9], dof [5, 12]" where the degrees of freedom are "of each component": a list whose
// words name two inputs alike is told apart when only one way puts every list on an input its words name
// best.
std::optional<std::vector<std::pair<std::size_t, std::size_t>>>
ReadingSteps::only_reading_by_best_words( const std::vector<std::vector<float>>& s) {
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

// "Samples of 20, 15 and 10 students … mean weekly study hours of 6.2, 7.5 and 9.1, with standard deviations 2.0,
// 2.4 and 3.1": a list whose words name one input still free goes there, and the inputs so taken leave a list whose
// words named several of them ("sample") to the one left.
Assignment ReadingSteps::reading_by_elimination(const std::vector<std::vector<float>>& s) {
  const std::size_t lists = s.size(), inputs = s.empty() ? 0 : s.front().size();
  std::vector<bool> placed(lists, false), taken(inputs, false);
  Assignment result;
  for (bool progress = true; progress;) {
    progress = false;
    for (std::size_t a = 0; a < lists; ++a) {
      if (placed[a]) continue;
      std::optional<std::size_t> only;
      std::size_t named = 0;
      for (std::size_t b = 0; b < inputs; ++b)
        if (!taken[b] && s[a][b] > 0.0f) {
          only = b;
          ++named;
        }
      if (named != 1) continue;
      placed[a] = taken[*only] = true;
      result.pairs.emplace_back(a, *only);
      progress = true;
    }
  }
  for (std::size_t a = 0; a < lists; ++a)
    if (!placed[a]) result.free_rows.push_back(a);
  for (std::size_t b = 0; b < inputs; ++b)
    if (!taken[b]) result.free_columns.push_back(b);
  return result;
}

// "Four thermometers read 20.3, 20.6 and 20.1 with standard uncertainties 0.2, 0.3 and 0.1": when the other
// lists are placed by the labels next to them, the one list whose words name no input goes on the one
// required input of its shape left. Words farther off say too little to leave the last list to elimination.
bool ReadingSteps::is_share_input(const ProcedureInput& in) {
  return holds_any(words_of(in), Lex::share_nouns);
}

void ReadingSteps::place_last_unnamed_list(const std::vector<ListCandidate>& candidates,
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
      not_of_its_kind(candidates[a], *inputs[*left]) ||
      (is_spread_input(*inputs[*left]) && !speaks_of_a_spread(*inputs[*left])))
    return;
  placed.pairs.emplace_back(a, *left);
  placed.free_rows.clear();
  std::erase(placed.free_columns, *left);
}

}  // namespace qv::reader
