// Probability notation ("P(B|A) = 0.8", "P(A|B)?", the same said in words) and odds written "4 to 1". The
// hypotheses' values are in notation_hypotheses.cpp, outcomes with their chances in notation_lotteries.cpp.
#include "ask/notation_steps.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "py/py_str_case.hpp"

namespace qv::notation {

// ---- probability notation ----

std::optional<NotationSteps::Event> NotationSteps::event_of_symbol(std::string_view symbol) {
  std::vector<std::string> parts = split_at(python_lower(symbol), '_');
  const bool complement = parts.size() > 2 && parts[0] == "p" && parts[1] == "not";
  if (complement) parts.erase(parts.begin() + 1);
  if (parts.size() < 2 || parts[0] != "p" || parts[1] == "not") return std::nullopt;
  Event e{parts[1], "", false, complement};
  std::size_t k = 2;
  if (k < parts.size()) {
    if (parts[k++] != "given" || k >= parts.size()) return std::nullopt;
    if (parts[k] == "not") {
      e.negated = true;
      ++k;
    }
    if (k + 1 != parts.size()) return std::nullopt;
    e.given = parts[k];
  }
  return e;
}

bool NotationSteps::is_negation(const Tokens& t, std::size_t k) {
  return is_word_in(t, k, Lex::event_negations) || is_symbol(t, k, "~") || is_symbol(t, k, "¬");
}

// "complement of P(A|B)", "the complement of the posterior P(A|B)": "complement of" with at most a few words
// naming the quantity between it and the term.
bool NotationSteps::complement_said_before(const Tokens& t, std::size_t i) {
  constexpr std::size_t kNamingWords = 3;
  std::size_t k = i;
  for (std::size_t seen = 0; k > 0 && seen < kNamingWords && t[k - 1].kind == TokenKind::Word && t[k - 1].text != "of";
       ++seen)
    --k;
  return k >= 2 && is_word(t, k - 1, "of") && is_word_in(t, k - 2, Lex::complement_nouns);
}

// "P(A) = 0.3", "P(B | not A) = 5%", "P(B|~A)", "P(B|A')", "P(B|A^c)", and an asked "P(A|B)", "P(not A|B)",
// "P(Aᶜ|B)" or "1 - P(A|B)".
std::optional<NotationSteps::Term> NotationSteps::term_at(std::size_t i) const {
  if (!(is_word(t_, i, "p") || is_word(t_, i, "pr")) || !is_symbol(t_, i + 1, "(") || t_[i + 1].space_before)
    return std::nullopt;
  std::size_t k = i + 2;
  const bool complement = is_negation(t_, k);
  if (complement) ++k;
  // "P(support ticket | churn)": an event may be named by a few words; "P(T+ | D)", "P(+ | D)": a test's result by
  // its sign, alone or glued to a name.
  constexpr std::size_t kEventWords = 3;
  const auto sign_at = [&](std::size_t at) { return is_symbol(t_, at, "+") || is_symbol(t_, at, "-"); };
  const auto event_name = [&](std::size_t& at) -> std::optional<std::string> {
    std::string name;
    for (std::size_t words = 0; words < kEventWords && at < t_.size() && t_[at].kind == TokenKind::Word &&
                                t_[at].text != "given";
         ++words)
      name += (name.empty() ? "" : " ") + t_[at++].text;
    const bool ends = is_symbol(t_, at + 1, "|") || is_symbol(t_, at + 1, ")");
    if (sign_at(at) && ends && (name.empty() || !t_[at].space_before)) name += t_[at++].raw;
    if (name.empty()) return std::nullopt;
    return name;
  };
  // "A'", "A^c", "Aᶜ": a mark after an event's name makes it the complement; the tokens it takes.
  const auto complement_mark = [&](std::size_t at, std::string& name) -> std::optional<std::size_t> {
    constexpr std::string_view kSuperscriptC = "\u1D9C";
    if (name.ends_with(kSuperscriptC)) {
      name.erase(name.size() - kSuperscriptC.size());
      return 0;
    }
    if (is_symbol(t_, at, "'")) return 1;
    if (is_symbol(t_, at, "^") && is_word(t_, at + 1, "c") && !t_[at + 1].space_before) return 2;
    return std::nullopt;
  };
  std::optional<std::string> event = event_name(k);
  if (!event) return std::nullopt;
  const std::optional<std::size_t> event_mark = complement_mark(k, *event);
  Term term{{*event, "", false, complement}, std::nullopt, i, 0};
  if (event_mark) {
    term.e.complement = !term.e.complement;
    k += *event_mark;
  }
  // "P(B given A)" is how many write the bar.
  if (is_symbol(t_, k, "|") || is_word(t_, k, "given")) {
    ++k;
    if (is_negation(t_, k)) {
      term.e.negated = true;
      ++k;
    }
    std::optional<std::string> given = event_name(k);
    if (!given) return std::nullopt;
    const std::optional<std::size_t> given_mark = complement_mark(k, *given);
    term.e.given = *given;
    if (given_mark) {
      term.e.negated = !term.e.negated;
      k += *given_mark;
    }
  }
  if (!is_symbol(t_, k, ")")) return std::nullopt;
  term.last = k++;
  // "1 - P(A|B)" asks for the complement's probability.
  if (i >= 2 && is_symbol(t_, i - 1, "-") && t_[i - 2].kind == TokenKind::Number && t_[i - 2].value == 1.0) {
    term.e.complement = !term.e.complement;
    term.first = i - 2;
  }
  // So does "the complement of (the posterior) P(A|B)".
  if (complement_said_before(t_, i)) term.e.complement = !term.e.complement;
  if (is_symbol(t_, k, "=") || is_word(t_, k, "is")) {
    ++k;
    if (k < t_.size() && t_[k].kind == TokenKind::Number && !used_[k]) {
      const bool pct = is_symbol(t_, k + 1, "%");
      term.value = t_[k].value / (pct ? 100.0 : 1.0);
      term.last = k + (pct ? 1 : 0);
    }
  }
  return term;
}

// An event named by a capital letter, as probability notation names it: "A", not the article "a".
bool NotationSteps::is_event_letter(std::size_t k) const {
  return k < t_.size() && is_capital_letter(t_[k]);
}

// "the probability that A is false once B is observed", "how likely is A given B", "the chance of not A if B
// occurs": a conditional probability said in words, which asks for the term "P(not A|B)" or "P(A|B)". The
// event's letter follows a word of chance a few words back, and the condition is a letter after a word of
// condition.
std::optional<NotationSteps::Term> NotationSteps::spoken_term_at(std::size_t i) const {
  constexpr std::size_t kReach = 4;
  if (!is_word_in(t_, i, Lex::event_introducers)) return std::nullopt;
  bool chance_said = false;
  for (std::size_t back = 1; back <= kReach && back <= i && !chance_said; ++back)
    chance_said = is_word_in(t_, i - back, Lex::chance_nouns) || is_word_in(t_, i - back, Lex::chance_adjectives);
  if (!chance_said) return std::nullopt;
  std::size_t k = i + 1;
  const bool negated_before = is_word(t_, k, "not");
  if (negated_before) ++k;
  if (!is_event_letter(k)) return std::nullopt;
  Term term{{t_[k++].text, "", false, negated_before}, std::nullopt, i, 0};
  // "A is true", "A holds", "A is false", "A is not true", "A does not hold".
  if (is_word_in(t_, k, Lex::event_auxiliaries)) {
    const bool verb_negated = is_word(t_, k + 1, "not");
    const std::size_t said = k + 1 + (verb_negated ? 1 : 0);
    const bool truth = is_word_in(t_, said, Lex::event_truth_words);
    const bool falsity = !verb_negated && is_word_in(t_, said, Lex::event_falsity_words);
    if (!truth && !falsity) return std::nullopt;
    term.e.complement = term.e.complement != (verb_negated || falsity);
    k = said + 1;
  } else if (is_word_in(t_, k, Lex::event_truth_verbs)) {
    ++k;
  }
  if (!is_word_in(t_, k, Lex::condition_words) || !is_event_letter(k + 1)) return std::nullopt;
  term.e.given = t_[k + 1].text;
  if (term.e.given == term.e.event) return std::nullopt;
  // "if B does not occur", "when B fails to occur", "given B is absent": the condition is B's complement,
  // which the capability's results are not given.
  const std::size_t after = k + 2;
  const bool denied =
      is_word_in(t_, after, Lex::condition_denials) ||
      (is_word_in(t_, after, Lex::event_auxiliaries) && is_word_in(t_, after + 1, Lex::condition_denials_after_verb));
  if (denied) return std::nullopt;
  // "given B and C", "given B or C": a condition of two events is none of the capability's.
  const std::size_t joined = k + 2;
  const bool joins = is_word_in(t_, joined, Lex::joining_words) || is_symbol(t_, joined, ",");
  if (joins && (is_event_letter(joined + 1) || is_word(t_, joined + 1, "not"))) return std::nullopt;
  term.last = k + 1;
  return term;
}

// "P(captcha fail | bot) = 0.85 … P(bot | fail)?": an event named by one word that is the last word of exactly one
// longer name is the event that name names.
void NotationSteps::names_shortened_joined(std::vector<Term>& terms, std::vector<std::string>& names) {
  const std::vector<std::string> written = names;
  for (const std::string& shortened : written) {
    if (shortened.find(' ') != std::string::npos) continue;
    std::optional<std::string> whole;
    bool two = false;
    for (const std::string& name : written)
      if (name.size() > shortened.size() + 1 && name.ends_with(" " + shortened)) {
        two = two || whole.has_value();
        whole = name;
      }
    if (!whole || two) continue;
    for (Term& t : terms) {
      if (t.e.event == shortened) t.e.event = *whole;
      if (t.e.given == shortened) t.e.given = *whole;
    }
    std::erase(names, shortened);
  }
}

// "P(fault) = 0.04, P(alarm | fault) = 0.95, P(alarm | clean) = 0.02": the one condition never itself an event
// whose probability is told, beside one that is, of the same evidence, is the other's complement. Read so only
// where the question names more events than the capability has.
void NotationSteps::complement_named_by_its_own(std::vector<Term>& terms, std::vector<std::string>& names) {
  const auto is_event = [&](const std::string& n) {
    return std::any_of(terms.begin(), terms.end(), [&](const Term& t) { return t.e.event == n; });
  };
  const auto conditions_of = [&](const std::string& evidence) {
    std::vector<std::string> given;
    for (const Term& t : terms)
      if (t.e.event == evidence && !t.e.given.empty() && !t.e.negated) given.push_back(t.e.given);
    return given;
  };
  std::optional<std::pair<std::string, std::string>> found;  // (the complement's own name, the event's)
  for (const Term& t : terms) {
    const std::vector<std::string> given = conditions_of(t.e.event);
    if (given.size() != 2 || is_event(given[0]) == is_event(given[1])) continue;
    const auto pair = is_event(given[0]) ? std::pair{given[1], given[0]} : std::pair{given[0], given[1]};
    if (found && *found != pair) return;
    found = pair;
  }
  if (!found) return;
  for (Term& t : terms)
    if (t.e.given == found->first) {
      t.e.given = found->second;
      t.e.negated = true;
    }
  std::erase(names, found->first);
}

std::optional<NotationSteps::Event> NotationSteps::renamed(const Term& term, const std::vector<std::string>& names,
                                                          const std::vector<std::string>& map) {
  auto rename = [&](const std::string& n) -> std::string {
    if (n.empty()) return n;
    return map[static_cast<std::size_t>(std::find(names.begin(), names.end(), n) - names.begin())];
  };
  return Event{rename(term.e.event), rename(term.e.given), term.e.negated, term.e.complement};
}

// What the term names among `named` (events with what each stands for) once its events are renamed.
template <class Named>
std::optional<Named> NotationSteps::named_by(const Term& term, const std::vector<std::string>& names,
                                             const std::vector<std::string>& map,
                                             const std::vector<std::pair<Event, Named>>& named) {
  std::optional<Event> e = renamed(term, names, map);
  for (const auto& [ev, what] : named)
    if (ev == *e) return what;
  return std::nullopt;
}

void NotationSteps::probability_terms() {
  std::vector<std::pair<Event, std::size_t>> inputs;  // (event, input position)
  std::vector<std::pair<Event, std::string>> outputs;
  std::vector<std::string> letters;
  auto note_letter = [&](const std::string& l) {
    if (!l.empty() && std::find(letters.begin(), letters.end(), l) == letters.end()) letters.push_back(l);
  };
  for (std::size_t j = 0; j < p_.inputs.size(); ++j)
    if (std::optional<Event> e = event_of_symbol(p_.inputs[j].symbol)) {
      inputs.emplace_back(*e, j);
      note_letter(e->event);
      note_letter(e->given);
    }
  if (inputs.empty()) return;
  for (const ProcedureOutput& out : p_.outputs)
    if (std::optional<Event> e = event_of_symbol(out.symbol)) outputs.emplace_back(*e, out.symbol);
  std::vector<Term> terms;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < t_.size(); ++i) {
    if (used_[i]) continue;
    std::optional<Term> term = term_at(i);
    if (!term) term = spoken_term_at(i);
    if (!term) continue;
    for (const std::string& n : {term->e.event, term->e.given})
      if (!n.empty() && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    terms.push_back(std::move(*term));
    i = terms.back().last;
  }
  if (names.size() > letters.size()) names_shortened_joined(terms, names);
  if (names.size() > letters.size()) complement_named_by_its_own(terms, names);
  if (terms.empty() || names.size() > letters.size() || letters.size() > 4) return;
  // The question may call the events anything (H and E): try each way of naming the procedure's events
  // by the question's and keep the one that reads the most terms.
  std::vector<std::string> best_map;
  std::size_t best = 0;
  std::vector<std::string> order = letters;
  std::sort(order.begin(), order.end());
  do {
    std::vector<std::string> map(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(names.size()));
    std::size_t score = 0;
    for (const Term& term : terms)
      if (named_by(term, names, map, inputs) || (!term.value && named_by(term, names, map, outputs))) ++score;
    const bool same_names = map == names;
    if (score > best || (score == best && score > 0 && same_names)) {
      best = score;
      best_map = map;
    }
  } while (std::next_permutation(order.begin(), order.end()));
  if (best == 0) return;
  for (const Term& term : terms) {
    if (term.value) {
      std::optional<std::size_t> j = named_by(term, names, best_map, inputs);
      // "P(A) = 0.5" where the events' naming makes P(A) a result: a stated value this capability cannot
      // take, which no other input may take in its place.
      if (!j && named_by(term, names, best_map, outputs)) {
        ++out_.foreign_values;
        use(term.first, term.last);
      }
      if (!j || !free(*j)) continue;
      give(*j, InputValue{*term.value});
      use(term.first, term.last);
    } else if (std::optional<std::string> o = named_by(term, names, best_map, outputs)) {
      out_.asked = *o;
      use(term.first, term.last);
    }
  }
}

// "P(defect | S) = (0.01, 0.03, 0.05) … P(S | defect)?": a conditional probability asked the other way round from
// one the question states is a posterior, the result of a capability whose results hold one ("posterior
// probabilities"), and of no other.
void NotationSteps::inverse_conditional_asked() {
  if (out_.asked) return;
  // "H2" and "H_i" (any one of the hypotheses, by a letter of the index) are events of "H".
  const auto base = [](const std::string& name) {
    const std::optional<std::pair<std::string, int>> indexed = indexed_event(name);
    if (indexed) return indexed->first;
    const bool by_index_letter = name.size() > 2 && name[name.size() - 2] == '_' &&
                                 std::string_view("ijk").find(name.back()) != std::string_view::npos;
    return by_index_letter ? name.substr(0, name.size() - 2) : name;
  };
  std::vector<std::pair<Term, bool>> terms;  // each with whether a value is stated for it
  for (std::size_t i = 0; i < t_.size(); ++i)
    if (std::optional<Term> term = term_at(i)) {
      const bool stated = is_symbol(t_, term->last + 1, "=") && !is_symbol(t_, term->last + 2, "?");
      terms.emplace_back(*term, term->value || stated);
      i = term->last;
    }
  const auto inverse = [&](const Term& asked) {
    return std::any_of(terms.begin(), terms.end(), [&](const auto& stated) {
      return stated.second && base(stated.first.e.event) == base(asked.e.given) &&
             base(stated.first.e.given) == base(asked.e.event);
    });
  };
  const auto posterior = std::find_if(p_.outputs.begin(), p_.outputs.end(), [](const ProcedureOutput& out) {
    const std::vector<std::string> words = text_words(out.meaning);
    const auto posterior_word = [](const std::string& w) { return lex(Lex::posterior_words).contains(w); };
    return std::any_of(words.begin(), words.end(), posterior_word);
  });
  for (const auto& [term, stated] : terms) {
    if (stated || term.e.given.empty() || used_[term.first] || !inverse(term)) continue;
    if (posterior != p_.outputs.end())
      out_.asked = posterior->symbol;
    else
      out_.asks_another_result = true;
    use(term.first, term.last);
    return;
  }
}

// ---- probabilities of a partition written term by term ----

// "a2" of "P(A2)" as ("a", 2).
std::optional<std::pair<std::string, int>> NotationSteps::indexed_event(const std::string& name) {
  const std::size_t digits = name.find_first_of("0123456789");
  if (digits == 0 || digits == std::string::npos || name.size() - digits > 2) return std::nullopt;
  if (name.find_first_not_of("0123456789", digits) != std::string::npos) return std::nullopt;
  return std::pair{name.substr(0, digits), std::stoi(name.substr(digits))};
}

// "P(A1) = 0.2, P(A2) = 0.5, P(A3) = 0.3 and P(B|A1) = 0.9, P(B|A2) = 0.4, P(B|A3) = 0.1": the priors of the
// parts and the probability of the evidence given each, as lists in the order of the parts.
void NotationSteps::indexed_probabilities() {
  if (!writes("p")) return;
  std::optional<std::size_t> priors, conditionals;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
    if (p_.inputs[j].type != "vector" || !free(j)) continue;
    const std::vector<std::string> words = text_words(p_.inputs[j].meaning);
    if (any_word_in(words, Lex::prior_meanings) || python_lower(p_.inputs[j].symbol) == "priors") priors = j;
    else if (any_word_in(words, Lex::likelihood_meanings)) conditionals = j;
  }
  if (!priors) return;
  std::vector<Term> parts, given;
  std::optional<std::string> letter, evidence;
  for (std::size_t i = 0; i < t_.size(); ++i) {
    if (used_[i]) continue;
    std::optional<Term> term = term_at(i);
    if (!term) continue;
    i = term->last;
    if (!term->value) continue;  // the asked term, "P(B)?"
    if (term->e.negated) return;
    const std::string& named = term->e.given.empty() ? term->e.event : term->e.given;
    std::optional<std::pair<std::string, int>> part = indexed_event(named);
    // "P(B | A_i) = 0.01, 0.08": the term of every part at once, a list read as lists are.
    const std::size_t bar = named.rfind('_');
    if (!part && bar != std::string::npos && lex(Lex::item_index_letters).contains(named.substr(bar + 1))) continue;
    if (!part || (letter && *letter != part->first)) return;
    letter = part->first;
    if (!term->e.given.empty()) {
      if (evidence && *evidence != term->e.event) return;
      evidence = term->e.event;
    }
    (term->e.given.empty() ? parts : given).push_back(*term);
  }
  // "P(A1) = 0.7, P(A2) = 0.3; P(B | A_i) = 0.01, 0.08": the chances given each part may come as a list of their own.
  if (parts.size() < 2 || (!given.empty() && (!conditionals || parts.size() != given.size()))) return;
  json::Value prior_list = json::Value::array(), conditional_list = json::Value::array();
  for (std::size_t k = 0; k < parts.size(); ++k) {
    // The parts must come numbered 1, 2, 3, ... in both lists.
    if (indexed_event(parts[k].e.event)->second != static_cast<int>(k + 1) ||
        (!given.empty() && indexed_event(given[k].e.given)->second != static_cast<int>(k + 1)))
      return;
    prior_list.push_back(json::Value::number(*parts[k].value));
    if (!given.empty()) conditional_list.push_back(json::Value::number(*given[k].value));
  }
  for (const std::vector<Term>* terms : {&parts, &given})
    for (const Term& term : *terms) use(term.first, term.last);
  give(*priors, InputValue{std::move(prior_list)});
  if (!given.empty()) give(*conditionals, InputValue{std::move(conditional_list)});
}

// "ln p(D|M1) = -104.2, ln p(D|M2) = -102.9, ln p(D|M3) = -103.5": the natural logs of the data's probability
// given each model, written term by term, are the models' log evidences, in the order the models are numbered.
void NotationSteps::log_evidences_term_by_term() {
  if (!writes("p") || !writes_a_word_of(Lex::log_names)) return;
  std::optional<std::size_t> list;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j)
    if (p_.inputs[j].type == "vector" && free(j) && any_word_in(text_words(p_.inputs[j].meaning), Lex::logarithm_words))
      list = j;
  if (!list) return;
  std::vector<Term> terms;
  for (std::size_t i = 0; i + 1 < t_.size(); ++i) {
    if (used_[i] || lex(Lex::log_names).value_of(t_[i].text) != "natural") continue;
    const std::optional<Term> term = term_at(i + 1);
    if (!term || !term->value || term->e.given.empty() || term->e.negated) continue;
    const std::optional<std::pair<std::string, int>> model = indexed_event(term->e.given);
    if (!model || model->second != static_cast<int>(terms.size() + 1)) return;
    const bool alike = terms.empty() || (term->e.event == terms.front().e.event &&
                                         indexed_event(terms.front().e.given)->first == model->first);
    if (!alike) return;
    terms.push_back(*term);
    i = term->last;
  }
  if (terms.size() < 2) return;
  json::Value values = json::Value::array();
  for (const Term& term : terms) {
    values.push_back(json::Value::number(*term.value));
    use(term.first - 1, term.last);
  }
  give(*list, InputValue{std::move(values)});
}

// "P(up) = 0.3, P(flat) = 0.5, P(down) = 0.2", "P(M1) = 0.7 and P(M2) = 0.3": the probabilities of events that
// make up every case between them, written term by term, are the states' or the hypotheses' probabilities, in the
// order told.
void NotationSteps::probabilities_term_by_term() {
  if (!writes("p")) return;
  std::optional<std::size_t> list;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
    if (p_.inputs[j].type != "vector" || !free(j)) continue;
    const std::string& meaning = p_.inputs[j].meaning;
    const bool of_states = text_holds_all(meaning, Lex::state_probabilities_meaning);
    const std::vector<std::string> words = text_words(meaning);
    const bool priors = any_word_in(words, Lex::prior_meanings) && any_word_in(words, Lex::probability_nouns);
    if (!of_states && !priors) continue;
    if (list) return;
    list = j;
  }
  if (!list) return;
  std::vector<Term> terms;
  for (std::size_t i = 0; i < t_.size(); ++i) {
    if (used_[i]) continue;
    std::optional<Term> term = term_at(i);
    if (!term) continue;
    i = term->last;
    if (!term->value || !term->e.given.empty()) continue;
    const auto same_event = [&](const Term& told) { return told.e.event == term->e.event; };
    if (term->e.complement || std::any_of(terms.begin(), terms.end(), same_event)) return;
    terms.push_back(*term);
  }
  constexpr double kWhole = 1e-9;
  double total = 0;
  for (const Term& term : terms) total += *term.value;
  if (terms.size() < 2 || std::fabs(total - 1) > kWhole) return;
  json::Value chances = json::Value::array();
  for (const Term& term : terms) {
    chances.push_back(json::Value::number(*term.value));
    use(term.first, term.last);
  }
  give(*list, InputValue{std::move(chances)});
}

// ---- odds written as "4 to 1", "4:1", "4-1" or "4-to-1" ----

void NotationSteps::odds_ratios() {
  std::optional<std::size_t> odds;
  for (std::size_t j = 0; j < roles_.size(); ++j)
    if (roles_[j].base == "odds" && roles_[j].qualifier.empty() && numeric(p_.inputs[j]) && free(j)) odds = j;
  if (!odds) return;
  const LexTable& odds_nouns = lex(Lex::odds_nouns);
  for (std::size_t k = 0; k + 2 < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number) continue;
    // "3-to-1": "to" hyphened to both numbers.
    const bool hyphened_to = k + 4 < t_.size() && is_symbol(t_, k + 1, "-") && is_word(t_, k + 2, "to") &&
                             is_symbol(t_, k + 3, "-") && !t_[k + 1].space_before && !t_[k + 2].space_before &&
                             !t_[k + 3].space_before && !t_[k + 4].space_before;
    const std::size_t second = hyphened_to ? k + 4 : k + 2;
    if (t_[second].kind != TokenKind::Number || used_[second] || !(t_[second].value > 0)) continue;
    // "4:1", "4-1 against": the two numbers written together.
    const bool joined = (is_symbol(t_, k + 1, ":") || is_symbol(t_, k + 1, "-")) && !t_[k + 1].space_before &&
                        !t_[k + 2].space_before;
    if (!is_word(t_, k + 1, "to") && !joined && !hyphened_to) continue;
    // "4 to 1 against" and "the odds against the horse are 9 to 1" state the odds of the other outcome;
    // "the odds of A winning against B" are A's.
    bool against = is_word(t_, second + 1, "against");
    constexpr std::size_t kClauseWords = 12;
    for (std::size_t back = 2; back <= kClauseWords && back <= k && t_[k - back + 1].kind == TokenKind::Word;
         ++back)
      against = against || (t_[k - back + 1].text == "against" && odds_nouns.contains(t_[k - back].text));
    const double ratio = against ? t_[second].value / t_[k].value : t_[k].value / t_[second].value;
    if (!std::isfinite(ratio)) continue;
    give(*odds, InputValue{ratio});
    use(k, second);
    return;
  }
}

}  // namespace qv::notation
