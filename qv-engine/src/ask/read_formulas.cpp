// Formulas written out: linear sums, polynomials and named terms.

#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"

namespace qv::reader {

// Whether lists have been placed, and every one holds two values: the question states two quantities.
bool ReadingSteps::lists_hold_two_values() const {
  bool placed = false;
  for (const ProcedureInput& in : p_.inputs) {
    const auto it = assigned_.find(in.symbol);
    if (in.type != "vector" || it == assigned_.end()) continue;
    const json::Value* list = std::get_if<json::Value>(&it->second);
    if (!list || !list->is_array() || list->items().size() != 2) return false;
    placed = true;
  }
  return placed;
}

// "G(x) = ∏ (|4x_i − 2| + a_i)/(1 + a_i)" of a capability named after Sobol's G-function: the question writes out the
// capability's own function, whose numbers are its constants, not values for its inputs.
void ReadingSteps::own_function_written() {
  std::vector<std::string> name_parts;
  for (const std::string& word : name_words_in_order())
    for (const std::string& part : split_spelled(word)) name_parts.push_back(part);
  for (std::size_t i = 0; i + 2 < t_.size(); ++i) {
    const bool letter = t_[i].kind == TokenKind::Word && utf8_length(t_[i].raw) == 1;
    if (!letter || std::find(name_parts.begin(), name_parts.end(), t_[i].text) == name_parts.end()) continue;
    // The function's arguments in brackets, then "=".
    std::size_t equals = i + 1;
    while (equals < t_.size() && equals <= i + 5 && t_[equals].raw != "=") ++equals;
    if (equals >= t_.size() || t_[equals].raw != "=" || !t_[i + 1].raw.starts_with("(") || t_[i + 1].space_before)
      continue;
    int depth = 0;
    for (std::size_t k = equals + 1; k < t_.size(); ++k) {
      depth += t_[k].raw == "(" ? 1 : t_[k].raw == ")" ? -1 : 0;
      const bool clause_end = t_[k].kind == TokenKind::Symbol && std::string_view(",;.?!").find(t_[k].raw) != std::string_view::npos;
      if (depth <= 0 && clause_end) break;
      notation_tokens_[k] = true;
      if (t_[k].kind == TokenKind::Number) consumed_[k] = true;
    }
    return;
  }
}

// "x_i ~ U(0, 1)" of a capability that assumes uniform inputs on the unit interval: the question restates what the
// capability assumes, and states no value.
void ReadingSteps::assumed_uniform_restated() {
  const bool assumes_uniform = std::any_of(p_.assumptions.begin(), p_.assumptions.end(), [](const std::string& a) {
    return python_lower(a).find("uniform") != std::string::npos;
  });
  if (!assumes_uniform) return;
  for (std::size_t i = 0; i + 1 < t_.size(); ++i) {
    if (t_[i].kind != TokenKind::Word || !lex(Lex::uniform_names).contains(t_[i].text) || t_[i + 1].space_before)
      continue;
    std::vector<std::size_t> limits;
    if (t_[i + 1].kind == TokenKind::List) {
      limits.push_back(i + 1);
    } else if (i + 5 < t_.size() && t_[i + 1].raw == "(" && t_[i + 3].raw == "," && t_[i + 5].raw == ")") {
      limits = {i + 2, i + 4};
    }
    const auto unit_interval = [&] {
      if (limits.size() == 2) return t_[limits[0]].value == 0.0 && t_[limits[1]].value == 1.0;
      const std::optional<json::Value> list = parse_list_value(t_[limits.front()].text);
      if (!list || !list->is_array() || list->items().size() != 2) return false;
      const auto is = [](const json::Value& v, double x) { return v.is_number() && std::stod(v.number_text()) == x; };
      return is(list->items()[0], 0.0) && is(list->items()[1], 1.0);
    };
    if (limits.empty() || !unit_interval()) continue;
    for (std::size_t k : limits) consumed_[k] = notation_tokens_[k] = true;
  }
}

// "the difference of two measurements, 50.2 ± 0.3 and 47.9 ± 0.4": two values whose difference is asked are a sum
// with coefficients 1 and -1, for the one list input of coefficients that would otherwise add them.
void ReadingSteps::difference_of_two_values() {
  const LexTable& differences = lex(Lex::difference_nouns);
  if (std::none_of(t_.begin(), t_.end(), [&](const Token& t) { return differences.contains(spell_symbol(t.text)); }))
    return;
  const ProcedureInput* target = coefficients_input();
  if (!target || target->required) return;
  if (!lists_hold_two_values()) return;
  // "second minus first" takes the first value away from the second.
  const LexTable& ordinals = lex(Lex::ordinal_words);
  const LexTable& subtracting = lex(Lex::subtracting_words);
  bool second_first = false;
  for (std::size_t k = 0; k + 2 < t_.size() && !second_first; ++k)
    second_first = ordinals.number_of(t_[k].text) == 2.0 && subtracting.contains(t_[k + 1].text) &&
                   ordinals.number_of(t_[k + 2].text) == 1.0;
  json::Value coefficients = json::Value::array();
  coefficients.push_back(json::Value::number(second_first ? -1.0 : 1.0));
  coefficients.push_back(json::Value::number(second_first ? 1.0 : -1.0));
  assign(target->symbol, std::move(coefficients));
}

// "net ore is mined tonnage minus waste minus losses: 15,400 t, 3,250 t and 610 t": names joined by "plus" and
// "minus", as many as the values listed, give the coefficients of the sum by their signs.
void ReadingSteps::coefficients_of_a_chain_in_words() {
  constexpr std::size_t kLongestName = 3;
  const ProcedureInput* target = coefficients_input();
  const ProcedureInput* values = input_meaning("vector", Lex::input_values_meaning);
  if (!target || !values || !is_assigned(*values)) return;
  const auto it = assigned_.find(values->symbol);
  const auto* listed = std::get_if<json::Value>(&it->second);
  if (!listed || !listed->is_array()) return;
  const std::optional<std::string_view> minus = lex(Lex::sign_operations).value_of("-");
  const std::optional<std::string_view> plus = lex(Lex::sign_operations).value_of("+");
  const auto sign_at = [&](std::size_t k) -> std::optional<double> {
    if (t_[k].kind != TokenKind::Word) return std::nullopt;
    if (minus && t_[k].text == *minus) return -1.0;
    if (plus && t_[k].text == *plus) return 1.0;
    return std::nullopt;
  };
  const auto name_from = [&](std::size_t k) {  // the words of a name from `k`, 0 when none
    std::size_t words = 0;
    while (k + words < t_.size() && words < kLongestName && t_[k + words].kind == TokenKind::Word &&
           !sign_at(k + words))
      ++words;
    return words;
  };
  for (std::size_t k = 1; k < t_.size(); ++k) {
    if (!sign_at(k) || t_[k - 1].kind != TokenKind::Word) continue;
    json::Value signs = json::Value::array();
    signs.push_back(json::Value::number(1.0));
    std::size_t at = k;
    while (at < t_.size() && sign_at(at)) {
      const std::size_t words = name_from(at + 1);
      if (words == 0) return;
      signs.push_back(json::Value::number(*sign_at(at)));
      at += 1 + words;
    }
    if (signs.items().size() != listed->items().size() || signs.items().size() < 2) return;
    assign(target->symbol, std::move(signs));
    return;
  }
}

// "mined tonnage minus waste minus losses: …": values taken away that no coefficient read takes away are not the
// plain sum the default coefficients make.
void ReadingSteps::values_taken_away_unread() {
  const ProcedureInput* coefficients = coefficients_input();
  const std::vector<std::string>* taking_away = lex(Lex::operation_kin).group_of("minus");
  if (!coefficients || !taking_away) return;
  const auto takes_away = [&](const Token& t) {
    return std::find(taking_away->begin(), taking_away->end(), t.text) != taking_away->end();
  };
  if (std::any_of(t_.begin(), t_.end(), takes_away))
    doubt("the question takes values away, which no coefficient read says");
}

// "their errors are correlated with r = 0.7", "r₁₂ = 0.8": one correlation stated of two values is their
// correlation matrix, for a capability that takes one.
void ReadingSteps::correlation_of_two_values() {
  const auto matrix = std::find_if(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
    return in.type == "matrix" && !is_assigned(in) && holds_any(text_words(in.meaning), Lex::correlation_nouns);
  });
  if (matrix == p_.inputs.end()) return;
  if (!lists_hold_two_values()) return;
  // "the correlation between x1 and x2 is 0.5", "r(t_a, t_b) = 0.6": the correlation named a few words before its
  // value, with no other value between.
  constexpr std::size_t kReach = 8;
  std::optional<std::size_t> stated;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (t_[k].kind != TokenKind::Number || consumed_[k] || is_percent(k) || !(std::fabs(t_[k].value) < 1.0)) continue;
    bool said = false;
    for (std::size_t b = k; b-- > 0 && b + kReach > k && !said;) {
      if (t_[b].kind == TokenKind::Number || t_[b].kind == TokenKind::List || ends_sentence(t_[b])) break;
      said = t_[b].kind == TokenKind::Word && (starts_with_any(t_[b].text, Lex::correlation_stems) ||
                                               lex(Lex::correlation_letters).contains(t_[b].text));
    }
    if (!said) continue;
    if (stated) return;
    stated = k;
  }
  if (!stated) return;
  const double r = t_[*stated].value;
  json::Value first = json::Value::array(), second = json::Value::array();
  first.push_back(json::Value::number(1.0));
  first.push_back(json::Value::number(r));
  second.push_back(json::Value::number(r));
  second.push_back(json::Value::number(1.0));
  json::Value rows = json::Value::array();
  rows.push_back(std::move(first));
  rows.push_back(std::move(second));
  consumed_[*stated] = true;
  assign(matrix->symbol, std::move(rows));
}

// "y = 4 x1 + x2 - 2 x3": a sum of numbered terms states the coefficients, 1 where none is written, for the
// one list input of coefficients. Anything more than such a sum (a constant, a power, a product of inputs)
// leaves the whole expression unread.
void ReadingSteps::linear_coefficients() {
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

// A capability that takes a sum's coefficients, left empty by every formula read: what the question writes instead
// of a sum doubts the reading.
void ReadingSteps::function_written_unread() {
  if (!coefficients_input()) return;
  // "x^2 + y^2", "sqrt(x^2 + y^2)", "2x - y": a function of letters written, but not read as numbered terms, is
  // another one than the plain sum the default coefficients make; "a + b" is that sum.
  if (writes_more_than_a_plain_sum()) {
    r_.function_unread = true;
    doubt("the question writes a function of its values that is not read");
  }
  // "resistors … in parallel": combined through their reciprocals, which is no sum of the values.
  const LexTable& parallel = lex(Lex::parallel_words);
  if (std::any_of(t_.begin(), t_.end(), [&](const Token& t) { return parallel.contains(t.text); }))
    doubt("the question combines its values in parallel, which is no sum of them");
  // "I divide total spending by population": a quotient or a product said by its verb.
  const LexTable& verbs = lex(Lex::dividing_or_multiplying_verbs);
  if (std::any_of(t_.begin(), t_.end(), [&](const Token& t) { return verbs.contains(t.text); }))
    return doubt("the question divides or multiplies the quantities it names, which is no sum of them");
  // "speed = distance / time", "area = length * width": a quotient or a product of named quantities (longer than
  // a unit's letters, as in "m/s").
  const auto named = [&](std::size_t k) {
    return k < t_.size() && t_[k].kind == TokenKind::Word && utf8_length(t_[k].raw) >= 3;
  };
  // "the uncertainty in the cost per serving" after "7.5 ± 0.5 servings": a quantity per a thing the story counts,
  // not a unit after a value ("mg per L"), divides the two.
  const auto quantity_per_thing = [&](std::size_t k) {
    return notation::is_word_in(t_, k, Lex::quotient_links) && k >= 2 && t_[k - 2].kind != TokenKind::Number &&
           counted_in_the_story(spell_symbol(t_[k + 1].text));
  };
  for (std::size_t k = 1; k + 1 < t_.size(); ++k) {
    if (!named(k - 1) || !named(k + 1)) continue;
    if (t_[k].raw == "/" || quantity_per_thing(k))
      return doubt("the question divides the quantities it names, which is no sum of them");
    if (is_times(t_[k])) return doubt("the question multiplies the quantities it names, which is no sum of them");
  }
}

bool ReadingSteps::writes_more_than_a_plain_sum() const {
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
  // "498 W/m²": a letter of a unit read after the number a few tokens before it, whatever the unit's signs.
  const auto in_a_unit = [&](std::size_t k) {
    constexpr std::size_t kLongestUnit = 4;  // "kg / m ³"
    for (std::size_t p = k; p-- > 0 && k - p <= kLongestUnit;) {
      if (t_[p].kind != TokenKind::Number) continue;
      const std::optional<UnitReading> unit = read_unit_after(t_, p);
      return unit && k <= p + unit->token_count;
    }
    return false;
  };
  const auto variable = [&](std::size_t k) {
    return letter(k) && (k == 0 || t_[k - 1].kind != TokenKind::Number) && !in_a_unit(k);
  };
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
const ProcedureInput* ReadingSteps::coefficients_input() const {
  const ProcedureInput* found = nullptr;
  for (const ProcedureInput* in : unset_inputs(Family::List)) {
    if (!takes_sum_coefficients(*in)) continue;
    if (found) return nullptr;
    found = in;
  }
  return found;
}

// "Y = 3 + 2X - X^3": a polynomial in one letter, written out, states its coefficients (constant first, 0 for
// a power not written) for the list input of a polynomial's coefficients. Asked of ("the sd of 0.5 + 4x^2") it
// states them as well. Written again as a list ("coefficients 3, 2, 0, -1") it is read once; a list that
// differs from it leaves the polynomial unread.
void ReadingSteps::polynomial_coefficients() {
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

const ProcedureInput* ReadingSteps::polynomial_input() const {
  return input_meaning("vector", Lex::polynomial_meaning);
}

// "y = 3 + 2x - x^3", "y = 3 x1^2 x2": the numbers after "=" belong to a formula read as a whole.
bool ReadingSteps::starts_formula(std::size_t k) const {
  std::vector<std::size_t> numbers;
  std::size_t end = k;
  return (polynomial_input() && read_polynomial(k, numbers)) ||
         (coefficients_input() && read_named_terms(k, numbers, end)) ||
         (takes_power_product() && read_power_product(k, numbers)) ||
         (takes_term_coefficients() && read_terms(k, numbers));
}

// "y = 2 x1 + 3 x2 + 1.5 x1 x2": a sum of numbered variables and their products states each term's
// coefficient, for a capability with a number input for each ("coefficient of x1", "interaction
// coefficient"). A term no input takes, or an input no term fills ("y = 2 x1 + x2" has no interaction),
// leaves the sum unread: it is another model's.
void ReadingSteps::term_coefficients() {
  if (!takes_term_coefficients()) return;
  for (std::size_t i = 1; i + 1 < t_.size(); ++i) {
    if (!opens_a_named_formula(i)) continue;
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

// A meaning that opens with a phrase of the table and a blank: "coefficient of x1". The meaning lower-cased.
bool ReadingSteps::names_a_term(const std::string& meaning, std::string_view variable) {
  const std::vector<std::string>& openings = lex(Lex::term_coefficient_meaning).words();
  return std::any_of(openings.begin(), openings.end(), [&](const std::string& opening) {
    return meaning.size() > opening.size() && meaning.starts_with(opening) && meaning[opening.size()] == ' ' &&
           (variable.empty() || std::string_view(meaning).substr(opening.size() + 1) == variable);
  });
}

bool ReadingSteps::is_term_coefficient(const ProcedureInput& in) {
  const std::string meaning = python_lower(in.meaning);
  return in_family(in, Family::Number) &&
         (names_a_term(meaning, {}) || lex(Lex::interaction_coefficient_meaning).contains(meaning));
}

bool ReadingSteps::takes_term_coefficients() const {
  return std::any_of(p_.inputs.begin(), p_.inputs.end(), [](const ProcedureInput& in) {
    return in_family(in, Family::Number) && names_a_term(python_lower(in.meaning), {});
  });
}

// The free number input meaning "coefficient of x1" for a term of x1 alone, "interaction coefficient" for a
// product of two variables.
const ProcedureInput* ReadingSteps::coefficient_input_of(const Term& term) const {
  const std::vector<const ProcedureInput*> inputs = unset_inputs(Family::Number);
  for (const ProcedureInput* in : inputs) {
    const std::string meaning = python_lower(in->meaning);
    if (term.variables.size() == 1 && names_a_term(meaning, term.variables.front())) return in;
    if (term.variables.size() == 2 && term.variables[0] != term.variables[1] &&
        lex(Lex::interaction_coefficient_meaning).contains(meaning))
      return in;
  }
  return nullptr;
}

// The terms of the sum written from token `k`: each a coefficient (1 where none is written) and one or two
// numbered variables; a constant or a power makes it more than such a sum.
std::optional<std::vector<ReadingSteps::Term>> ReadingSteps::read_terms(std::size_t k,
                                                                        std::vector<std::size_t>& numbers) const {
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
// read only when every term has one. Values listed otherwise go with the terms in the order they come, so the
// terms must be spoken of again in the sum's order, if at all. A sum whose first term is a number times a name
// is a formula after "is" or a colon too: "the add-on is 1.2 × market shock + 0.8 × credit shock".
void ReadingSteps::named_terms() {
  const ProcedureInput* target = coefficients_input();
  if (!target) return;
  const auto opens_a_product_sum = [&](std::size_t i) {
    return (t_[i].raw == ":" || notation::is_word_in(t_, i, Lex::equality_verbs)) && i + 2 < t_.size() &&
           t_[i + 1].kind == TokenKind::Number && times_at(i + 2) > 0;
  };
  for (std::size_t i = 1; i + 1 < t_.size(); ++i) {
    if (!opens_a_named_formula(i) && !opens_a_product_sum(i)) continue;
    std::vector<std::size_t> numbers;
    std::size_t end = i + 1;
    std::optional<std::vector<Term>> terms = read_named_terms(i + 1, numbers, end);
    if (!terms) continue;
    if (!values_of_named_terms(*terms, end) && !terms_told_in_order(*terms, end)) return;
    json::Value coefficients = json::Value::array();
    for (const Term& term : *terms) coefficients.push_back(json::Value::number(term.coefficient));
    for (std::size_t k : numbers) consumed_[k] = true;
    assign(target->symbol, std::move(coefficients));
    named_sum_at_ = i;
    return;
  }
}

// The terms from token `k` on, each a signed number (1 when none is written), a times sign or none, and one to
// three words; none when the sum holds anything else before its clause ends. `end` is set to the token after it.
std::optional<std::vector<ReadingSteps::Term>> ReadingSteps::read_named_terms(std::size_t k,
                                                                              std::vector<std::size_t>& numbers,
                                                                              std::size_t& end) const {
  constexpr std::size_t kMaxNameWords = 3;
  // "gross minus tare": a sign said in words joins two terms as the sign does.
  const auto sign_at = [&](std::size_t at) -> std::optional<double> {
    std::string_view sign = is_sign(t_[at]) ? std::string_view(t_[at].raw) : std::string_view();
    for (const auto& [written, word] : lex(Lex::sign_operations).pairs())
      if (t_[at].kind == TokenKind::Word && word == t_[at].text) sign = written;
    if (sign == "+") return 1.0;
    if (sign == "-") return -1.0;
    return std::nullopt;
  };
  std::vector<Term> terms;
  while (k < t_.size() && !is_clause_end(t_[k])) {
    double sign = 1.0;
    const bool after_variable = !terms.empty() && terms.back().variables.size() == 1 &&
                                utf8_length(terms.back().variables.front()) == 1;
    if (after_variable && !sign_at(k)) break;
    if (const std::optional<double> joined = sign_at(k)) {
      sign = *joined;
      ++k;
    } else if (!terms.empty()) {
      return std::nullopt;
    }
    if (k >= t_.size() || consumed_[k] || is_percent(k)) return std::nullopt;
    // "3 × unit cost + fixed fee": a term without a number counts once.
    Term term{sign, {}};
    if (t_[k].kind == TokenKind::Number) {
      term.coefficient = sign * t_[k].value;
      numbers.push_back(k++);
      k += times_at(k);
    }
    // "y = 2a - b with a = 7.5 …": a letter given a value is a variable's whole name, though it is an article as
    // well; "2 times the temperature deviation" names its term after the article.
    const bool variable = k < t_.size() && utf8_length(t_[k].text) == 1 && letter_given_a_value(t_[k].text);
    if (!variable && notation::is_word_in(t_, k, Lex::articles)) ++k;
    for (; k < t_.size() && t_[k].kind == TokenKind::Word && !is_clause_end(t_[k]) && !sign_at(k) &&
           term.variables.size() < (variable ? 1 : kMaxNameWords);
         ++k)
      term.variables.push_back(t_[k].text);
    if (term.variables.empty() || (!variable && is_stop_word(term.variables.front()))) return std::nullopt;
    terms.push_back(std::move(term));
  }
  end = k;
  if (terms.size() < 2) return std::nullopt;
  return terms;
}

// The tokens of the times sign at `k`, in signs or words ("×", "times", "multiplied by"); 0 when none is there.
std::size_t ReadingSteps::times_at(std::size_t k) const {
  if (k >= t_.size()) return 0;
  if (is_times(t_[k])) return 1;
  if (!notation::is_word_in(t_, k, Lex::multiplying_words)) return 0;
  return k + 1 < t_.size() && t_[k + 1].text == "by" ? 2 : 1;
}

// "a = 5.0", "a is 5.0": the letter is given a value.
bool ReadingSteps::letter_given_a_value(std::string_view letter) const {
  for (std::size_t k = 0; k + 2 < t_.size(); ++k)
    if (t_[k].text == letter && (t_[k + 1].raw == "=" || t_[k + 1].text == "is") &&
        t_[k + 2].kind == TokenKind::Number)
      return true;
  return false;
}

// Whether the terms the question speaks of again after token `from` come in the sum's order, as the values it
// lists for them do: "the fixed fee is 1,000 ± 20 and the unit cost 150 ± 5" after "3 × unit cost + fixed fee"
// lists them the other way round.
bool ReadingSteps::terms_told_in_order(const std::vector<Term>& terms, std::size_t from) const {
  std::size_t last = from;
  for (const Term& term : terms) {
    std::size_t k = from;
    while (k < t_.size() && t_[k].text != term.variables.front()) ++k;
    if (k == t_.size()) continue;
    if (k < last) return false;
    last = k;
  }
  return true;
}

// The value said of each named term after token `from`, with the words between name and value; whether they are
// placed.
bool ReadingSteps::values_of_named_terms(const std::vector<Term>& terms, std::size_t from) {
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
    if (k >= t_.size()) return false;
    std::size_t v = k + terms[i].variables.size();
    const auto stops = [&](std::size_t j) {
      return t_[j].kind == TokenKind::Number || t_[j].raw == "." || t_[j].raw == ";" || any_name_at(j);
    };
    for (; v < t_.size() && !stops(v); ++v)
      if (t_[v].kind == TokenKind::Word) add_spelled(between[i], t_[v].text);
    if (v >= t_.size() || t_[v].kind != TokenKind::Number || consumed_[v] || is_percent(v)) return false;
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
    if (named) return false;
    named = in;
  }
  if (!named) return false;
  json::Value list = json::Value::array();
  for (std::size_t v : values) {
    list.push_back(json::Value::number(t_[v].value));
    consumed_[v] = true;
  }
  assign(named->symbol, std::move(list));
  return true;
}

// A content word in its spelled form, a short form ("sd") as its words.
void ReadingSteps::add_spelled(WordSet& set, const std::string& word) {
  if (is_stop_word(word) || is_generic_noun(word)) return;
  if (const auto spelled = words_of_short_form(word)) {
    for (std::string_view w : *spelled) set.insert(std::string(w));
    return;
  }
  set.insert(spell_symbol(word));
}

// The coefficients of the polynomial written from token `k`, by power, with the number tokens that state them
// and, in `end`, the token after it.
std::optional<json::Value> ReadingSteps::read_polynomial(std::size_t k, std::vector<std::size_t>& numbers,
                                                         std::size_t* end) const {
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
  std::size_t degree = by_power.size();
  while (degree > 0 && !by_power[degree - 1]) --degree;
  // "Y = X^4" is a polynomial of one term; "Y = 2X" or "Y = X" alone is no more than a scaled variable.
  if (letter.empty() || (terms < 2 && degree < 3)) return std::nullopt;
  if (end) *end = k;
  json::Value coefficients = json::Value::array();
  for (std::size_t p = 0; p < degree; ++p) coefficients.push_back(json::Value::number(by_power[p].value_or(0.0)));
  return coefficients;
}

// Whether the values written by name ("x1 = 1.2", "x2 = 4") come in the order of their numbers.
bool ReadingSteps::values_named_in_order(const std::string& letters) const {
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
std::optional<std::size_t> ReadingSteps::term_index(std::size_t k, std::string_view letters) const {
  if (k >= t_.size() || t_[k].kind != TokenKind::Word) return std::nullopt;
  const std::string& w = t_[k].text;
  std::size_t digits = w.size();
  while (digits > 0 && w[digits - 1] >= '0' && w[digits - 1] <= '9') --digits;
  std::size_t name = digits > 0 && w[digits - 1] == '_' ? digits - 1 : digits;
  if (digits == w.size() || name == 0 || w.size() - digits > 2) return std::nullopt;
  if (!in_small_latin_letters(std::string_view(w).substr(0, name))) return std::nullopt;
  if (!letters.empty() && w.substr(0, name) != letters) return std::nullopt;
  return static_cast<std::size_t>(std::stoi(w.substr(digits)));
}

bool ReadingSteps::is_times(const Token& t) { return t.raw == "*" || t.raw == "×" || t.raw == "·"; }

bool ReadingSteps::is_sign(const Token& t) { return t.kind == TokenKind::Symbol && (t.raw == "+" || t.raw == "-"); }

bool ReadingSteps::continues_expression(const Token& t) {
  return is_sign(t) || is_times(t) || t.raw == "^" || t.raw == "²" || t.raw == "³" || t.raw == "/" ||
         t.kind == TokenKind::Number;
}

// The coefficients of the sum whose first variable is at `first`, with the number tokens that state them.
std::optional<json::Value> ReadingSteps::read_linear_sum(std::size_t first, std::vector<std::size_t>& numbers) const {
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

}  // namespace qv::reader
