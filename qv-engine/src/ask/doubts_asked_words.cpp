// Doubts on the asked words: words said against the capability and after the asked phrase.
#include "ask/asked_output.hpp"
#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"
#include "py/py_str_case.hpp"

namespace qv::reader {

namespace {

// "θ̂" is θ with an estimate's hat: the letter without the marks written over it.
std::string without_combining_marks(std::string_view w) {
  std::string out;
  for (std::size_t pos = 0; pos < w.size();) {
    const std::size_t start = pos;
    const char32_t c = utf8_next(w, pos);
    if (!is_combining_mark(c)) out.append(w.substr(start, pos - start));
  }
  return out;
}

}  // namespace

// "the 95% Wald interval", "run a Mann-Whitney U test on session lengths": a method of classical statistics named
// anywhere but set aside ("rather than a t-test") is the method the question wants, which gives another result
// than this capability's.
bool ReadingSteps::classical_method_named() {
  for (std::size_t k = 0; k < t_.size(); ++k) {
    // Only as written: "copper" is no misspelt "Clopper".
    const std::string s = python_lower(t_[k].raw);
    if (!lex(Lex::other_methods).contains(s) || mentions(s) || set_aside_by_a_contrast(t_, k)) continue;
    unaccounted_word("the question asks for the " + quoted(s) + " method, which this program does not use");
    return true;
  }
  return false;
}

void ReadingSteps::asked_words_against_capability() {
  if (classical_method_named() || notation_asked_) return;
  // "Which supplier is most likely responsible?": the asked noun is what the question calls the items.
  if (const ProcedureOutput* item = most_probable_item_asked(p_, t_); item && r_.target == item->symbol) return;
  WordSet c;
  c.extend(text_words(p_.name));
  c.extend(text_words(p_.topic));
  for (const std::string& k : p_.keywords) c.extend(text_words(k));
  // "P(k | n, alpha, beta)" in a result's meaning: a probability is a word of the capability, whichever of its
  // results (the probability or its log) is asked.
  for (const ProcedureOutput& out : p_.outputs) c.extend(written_quantities(tokenize_question(out.meaning)));
  // The words of the asked result alone: its meaning, its everyday names and its symbol.
  WordSet asked_result;
  if (const ProcedureOutput* out = target_output()) {
    asked_result.extend(text_words(with_short_forms_spelled(out->meaning)));
    for (const std::string& phrase : out->words) asked_result.extend(asked::words_of_result_name(phrase));
    asked_result.extend(symbol_parts(out->symbol));
    for (const std::string& w : asked_result) c.insert(w);
    c.insert(spell_symbol(python_lower(out->symbol)));
  }
  // A "central" interval is an equal-tailed one.
  for (const auto& [central, equal_tailed] : lex(Lex::equal_tailed_words).pairs())
    if (c.contains(equal_tailed)) c.insert(central);
  const WordSet name = distinctive_word_set(p_.name);
  const bool gives_a_bayes_factor = std::any_of(p_.outputs.begin(), p_.outputs.end(), asked::is_bayes_factor);
  const std::vector<std::string>& head = asked_.head;
  const std::size_t asked_from = question_span(t_).first;
  const auto says_the_transform = [&](const std::string& s) {
    const auto logarithm = [](const std::string& x) { return is_logarithm(x); };
    return asked_result.contains(s) ||
           (is_logarithm(s) && std::any_of(asked_result.begin(), asked_result.end(), logarithm));
  };
  if (asks_a_prediction_it_does_not_make())
    return unaccounted_word("the question asks about what is still to come, which this capability's results are not");
  if (asks_a_time_of_a_rate())
    return unaccounted_word("the question asks about a time, where this capability's result is a rate");
  for (std::size_t k = 0; k < head.size(); ++k) {
    const std::string& w = head[k];
    // "MAP θ̂": a letter asked with an estimate's hat is the letter, which the capability estimates.
    const std::string s = spell_symbol(without_combining_marks(w));
    if (is_stop_word(s) || is_generic_noun(s)) continue;
    // "the relative uncertainty of the area" answered with the absolute one: a word that makes another quantity of
    // the asked one, which the asked result does not say, asks for a result this capability does not give.
    if (target_output() && lex(Lex::quantity_transforms).contains(s) && !says_the_transform(s))
      return unaccounted_word("the asked " + quoted(s) + " makes another quantity than this capability's result");
    // "the most probable rate" asks for a rate.
    if (k > 0 && head[k - 1] == "most" && lex(Lex::probable_words).contains(w)) continue;
    // "the mean power" of a power the question calls a product: its own name for the result it asks about.
    if (is_own_name_for_result(w)) continue;
    // "come back positive", "turned out negative": how an outcome is reported, not a quantity.
    if (lex(Lex::outcome_report_words).contains(s)) continue;
    // "how strongly does the poll favour 'not exactly half'?": the hypothesis a Bayes factor speaks for is read by
    // the words after the verb.
    if (lex(Lex::favour_verbs).contains(s) && gives_a_bayes_factor) continue;
    // "How far did our posterior move from the prior? KL(Beta(5, 45) || Beta(2, 18))": a result named by its
    // written call, of distributions written out, is asked whichever of them the words say is the prior.
    const bool says_which_belief = lex(Lex::prior_words).contains(s) || lex(Lex::posterior_words).contains(s);
    if (says_which_belief && r_.target_outright && notation_values_ > 0) continue;
    // A short word the capability uses itself ("kl", "sd") is one of its names, not an unknown symbol.
    if (c.contains(s) || spelled_acronyms_.contains(s)) continue;
    if (coming_as_the_capability_speaks(s, c)) continue;
    const auto spelled = words_of_short_form(s);
    if (spelled && c.contains((*spelled)[0]) && c.contains((*spelled)[1])) continue;
    // "the combined u": a letter written for a word the capability says.
    if (const auto one = lex(Lex::one_word_short_forms).value_of(s); one && c.contains(std::string(*one))) continue;
    // "the standard uncertainties of the outputs": an uncertainty is a standard one unless it is called expanded.
    if (says_the_default_uncertainty_kind(head, k, c)) continue;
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
    // "DOR sens 0.82 specificity 0.91": the name of an input the question gives a value is stated too.
    const auto names_a_given_input = [&](const auto& given) { return spell_symbol(python_lower(given.first)) == s; };
    if (std::any_of(r_.inputs.begin(), r_.inputs.end(), names_a_given_input)) continue;
    // "what percentage of positive screens are false positives" of a rate or a probability: every word for a
    // part of a whole asks for one ("how many" asks for an amount).
    const bool share = is_share_word(s) && !lex(Lex::amount_words).contains(s);
    if (share && (c.contains("probability") || c.contains("rate") ||
                  std::any_of(c.begin(), c.end(), [](const std::string& x) { return is_share_word(x); })))
      continue;
    // "y1, y2" of a capability that writes y = A x: the parts of a letter it names.
    const std::string numbered = s.substr(0, s.find_last_not_of("0123456789") + 1);
    if (numbered.size() == 1 && numbered != s && c.contains(numbered)) continue;
    if (names_one_of_the_hypotheses(s)) continue;
    // "D7 retention by channel is 18%, 9% and 12%. What's overall D7 retention?", "Prior on H0: normal … posterior
    // sd of H0?": a short name the story gives a thing, before a noun of it or before what it is told to be, is the
    // question's own name.
    const auto names_a_thing_in_the_story = [&](std::size_t j) {
      if (j + 1 >= asked_from || t_[j].kind != TokenKind::Word || spell_symbol(t_[j].text) != s) return false;
      const bool before_a_noun = t_[j + 1].kind == TokenKind::Word && !is_stop_word(t_[j + 1].text);
      return before_a_noun || t_[j + 1].raw == ":" || t_[j + 1].raw == "=";
    };
    bool story_name = false;
    for (std::size_t j = 0; j < asked_from && !story_name; ++j) story_name = names_a_thing_in_the_story(j);
    if (story_name) continue;
    // "chance it raises next yr?": a short span of time is a word, no symbol.
    if (utf8_length(s) < 3 && !lex(Lex::time_span_nouns).contains(s))
      return doubt("the asked quantity is written as the symbol " + quoted(s));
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
    // A word that names nothing else ("share", "matches", "venue") says how the question is put; one that names
    // another capability or another result of this one tells against it.
    if (!names_something_else(s) || odds_said_for_a_chance(s)) continue;
    // "gave accuracy 0.912 ± 0.004, … the weighted mean accuracy": a word the story says of the values it states
    // names what they are of, unless it names a result, this capability's or another's.
    if (!names_another_output(s) && !lex(Lex::result_nouns).contains(s) && describes_stated_values(w, false, true))
      continue;
    return unaccounted_word("the asked " + quoted(s) + " is not a word of this capability");
  }
}

bool ReadingSteps::names_something_else(const std::string& word) {
  if (names_the_chosen_items(word)) return false;
  // A result no capability of the model gives ("kurtosis") is something else too.
  const bool result_of_no_capability = lex(Lex::result_nouns).contains(word) && !index_.idf.contains(word);
  return (names_a_capability(word) && !mentions(word)) || names_another_output(word) || result_of_no_capability;
}

// "Which size does minimax regret pick?": the noun after "which", asked of a result that says which item is
// chosen, is the question's name for the items.
bool ReadingSteps::names_the_chosen_items(const std::string& word) {
  const ProcedureOutput* out = target_output();
  if (!out || std::none_of(out->words.begin(), out->words.end(),
                           [](const std::string& phrase) { return phrase.starts_with("which "); }))
    return false;
  // "which order size": the noun after "which" and one more noun that goes with it.
  const auto [start, end] = question_span(t_);
  for (std::size_t k = sentence_start(t_, start); k + 1 < end; ++k) {
    if (t_[k].text != "which") continue;
    if (spell_symbol(t_[k + 1].text) == word) return true;
    const bool compound = k + 2 < end && t_[k + 2].kind == TokenKind::Word && !is_stop_word(t_[k + 2].text) &&
                          !is_stop_word(t_[k + 1].text);
    if (compound && spell_symbol(t_[k + 2].text) == word) return true;
  }
  return false;
}

bool ReadingSteps::names_another_output(const std::string& word) const {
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
// operation word ("ratio") names another result whatever it is said with. `any_form`: the word may be said in any
// form of its stem ("failed" for "failure").
bool ReadingSteps::describes_stated_values(const std::string& word, bool event, bool any_form) const {
  if (is_operation_word(spell_symbol(word))) return false;
  // The asked phrase's own clause does not count: "the mean of the glacier for alpha = 2" says nothing
  // of what the glacier is.
  const auto [start, end_of_question] = question_span(t_);
  const auto is_mark = [&](std::size_t i) {
    return t_[i].kind == TokenKind::Symbol &&
           (t_[i].raw == "," || t_[i].raw == ";" || t_[i].raw == "." || t_[i].raw == "?" || t_[i].raw == "!" ||
            t_[i].raw == ":");
  };
  const auto describes = [&](const std::string& spelled) {
    const auto says_word = [&](const std::string& part) {
      return part == spelled || (any_form && same_stem(part, spelled));
    };
    // "the marginal probability of the habitat-use counts 12, 5 and 3": in the asked clause, a word right before
    // the values it names.
    const auto names_values_after = [&](std::size_t k) {
      constexpr std::size_t kReach = 2;
      for (std::size_t i = k + 1; i < t_.size() && i <= k + kReach; ++i)
        if (consumed_[i] && (t_[i].kind == TokenKind::Number || t_[i].kind == TokenKind::List)) return true;
      return false;
    };
    for (std::size_t k = 0; k < t_.size(); ++k) {
      if (t_[k].kind != TokenKind::Word) continue;
      const std::vector<std::string> parts = split_spelled(without_apostrophes(t_[k].text));
      if (std::none_of(parts.begin(), parts.end(), says_word)) continue;
      if (k >= start && k < end_of_question) {
        if (names_values_after(k)) return true;
        continue;
      }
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
  };
  if (describes(spell_symbol(word))) return true;
  if (is_stop_word(word)) return false;
  // "… have a deep vein thrombosis … the chance of a DVT": initials stand for the run of words they spell, which
  // describes the values where its first word does.
  std::string told;
  for (std::size_t k = 0; k < start; ++k) told += t_[k].text + ' ';
  const std::optional<std::vector<std::string>> run = initials_run(word, told);
  return run && describes(run->front());
}

// The value the number at `token` states: "4%" and "4 in 100" state 0.04, odds "2 to 3" and "2:3" 2/3.
double ReadingSteps::value_stated_at(std::size_t token) const {
  if (token + 1 < t_.size() && t_[token + 1].raw == "%") return t_[token].value / 100;
  const bool ratio = token + 2 < t_.size() && t_[token + 2].kind == TokenKind::Number &&
                     (t_[token + 1].text == "to" || (t_[token + 1].raw == ":" && !t_[token + 1].space_before));
  if (ratio) return t_[token].value / t_[token + 2].value;
  if (const std::optional<std::size_t> whole = whole_of_part(t_, token)) return t_[token].value / t_[*whole].value;
  return t_[token].value;
}

// The number at `token` is the value of an input that is a probability before the data ("disease prevalence
// 2%", "pre-test probability 35%") or the odds of the event: the words said with it name the event whose
// probability is asked after.
bool ReadingSteps::states_a_prior(std::size_t token) const {
  const double stated = value_stated_at(token);
  for (const auto& [symbol, value] : r_.inputs) {
    const ProcedureInput* in = find_input(p_, symbol);
    // "urns chosen with prior chances 60%, 25% and 15%": one of a list of priors states it too.
    const json::Value* list = std::get_if<json::Value>(&value);
    if (!in || !(holds_number(value, stated) || (list && holds_entry(*list, stated)))) continue;
    if (holds_any(text_words(in->meaning), Lex::prior_probability_words)) return true;
    // "the odds of relapse are 0.4": odds are the event's probability told another way.
    const std::vector<std::string> meaning = text_words(in->meaning);
    const std::vector<std::string>& odds = lex(Lex::odds_nouns).words();
    const auto says = [&](const std::string& w) {
      return std::find(meaning.begin(), meaning.end(), spell_symbol(w)) != meaning.end();
    };
    if (std::any_of(odds.begin(), odds.end(), says)) return true;
  }
  return false;
}

// The event of the first probability a text writes, "P(B)" or, `conditional`, "P(B | A_i)".
std::optional<std::string> ReadingSteps::written_event(std::string_view text, bool conditional) {
  const Tokens t = tokenize_question(text);
  for (std::size_t k = 0; k + 3 < t.size(); ++k) {
    if (t[k].text != "p" || t[k + 1].raw != "(" || t[k + 2].kind != TokenKind::Word) continue;
    if ((t[k + 3].raw == "|") == conditional) return t[k + 2].text;
  }
  return std::nullopt;
}

// "defect rates 1%, 2% and 5% ... the overall probability of a defect": the value at `token` is a conditional
// probability P(B | A_i) and the asked result is P(B): the words said with it name the asked event.
bool ReadingSteps::states_the_asked_event(std::size_t token) const {
  const ProcedureOutput* out = target_output();
  if (!out) return false;
  // "a Bayes factor of 6.5 in favour of the gauge having drifted … the probability of drift now?": a value said of
  // the hypothesis whose probability is asked ("in favour of H1" beside "posterior probability of H1") is about
  // the asked event.
  const auto hypotheses_of = [](const std::string& text) {
    WordSet said;
    for (const std::string& w : text_words(text))
      if (const std::optional<std::string_view> h = hypothesis_symbol(w)) said.insert(std::string(*h));
    return said;
  };
  const WordSet asked_hypotheses = hypotheses_of(out->meaning);
  const double value = value_stated_at(token);
  for (const auto& [symbol, stated] : r_.inputs) {
    const ProcedureInput* in = find_input(p_, symbol);
    if (!in || !holds_number(stated, value) || asked_hypotheses.size() != 1) continue;
    const WordSet of_input = hypotheses_of(in->meaning);
    if (of_input.size() == 1 && of_input.contains(*asked_hypotheses.begin())) return true;
  }
  const std::optional<std::string> asked = written_event(out->meaning, false);
  if (!asked) return false;
  const std::optional<json::Value> written_list =
      t_[token].kind == TokenKind::List ? parse_list_value(t_[token].raw) : std::nullopt;
  const double stated = value_stated_at(token);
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
bool ReadingSteps::introduces_stated_values(const std::string& word) const {
  const LexTable& relative = lex(Lex::relative_pronouns);
  const auto [start, end] = question_span(t_);
  for (std::size_t k = start; k < end; ++k) {
    if (t_[k].kind != TokenKind::Word) continue;
    const std::vector<std::string> parts = split_spelled(without_apostrophes(t_[k].text));
    if (std::find(parts.begin(), parts.end(), spell_symbol(word)) == parts.end()) continue;
    std::size_t r = k + 1;
    while (r < end && r <= k + 2 && t_[r].kind == TokenKind::Word && !relative.contains(t_[r].text)) ++r;
    if (r >= end || !relative.contains(t_[r].text)) continue;
    for (std::size_t i = r + 1; i < end; ++i)
      if (consumed_[i] && (t_[i].kind == TokenKind::Number || t_[i].kind == TokenKind::List)) return true;
  }
  return false;
}

// The asked phrase asks how probable something is: the words after it name the event, which must be the
// capability's own or the one whose prior probability the question stated; other words said with stated
// values do not make them so ("the probability of being healthy" after "specificity 0.8 among healthy
// people" asks for another result).
// "the most probable value of the rate" asks for the value that is most probable, no probability.
bool ReadingSteps::asks_a_probability() const {
  const std::vector<std::string>& head = asked_.head;
  for (std::size_t k = 0; k < head.size(); ++k)
    if (spell_symbol(head[k]) == "probability" && !(k > 0 && lex(Lex::superlative_heads).contains(head[k - 1])))
      return true;
  return false;
}

// The asked result is about the capability's condition, not its absence ("P(condition | positive)", not
// "P(no condition | negative)").
bool ReadingSteps::target_is_about_the_condition() {
  const ProcedureOutput* out = target_output();
  if (!out) return false;
  const Tokens meaning = tokenize_question(out->meaning);
  const LexTable& conditions = lex(Lex::tested_condition_words);
  for (std::size_t k = 0; k < meaning.size(); ++k)
    if (conditions.contains(meaning[k].text))
      return k == 0 || !lex(Lex::plain_negations).contains(meaning[k - 1].text);
  return false;
}

bool ReadingSteps::asked_in_percent(const std::string& word) const {
  if (!lex(Lex::percent_units).contains(word)) return false;
  const ProcedureOutput* out = target_output();
  if (!out) return false;
  // "the lower limit of the 95% interval for his save rate, in percent": a limit of an interval for a proportion is
  // a share too.
  const bool limit_of_a_share = (out->symbol == "lower" || out->symbol == "upper") &&
                                holds_any(text_words(p_.name), Lex::share_nouns);
  return limit_of_a_share || holds_any(text_words(out->meaning), Lex::share_nouns);
}

// "Revenue is price times quantity", "the weight is normal with …": a name the question gives itself to the
// arithmetic result or the normal variable it then asks about.
bool ReadingSteps::is_own_name_for_result(const std::string& word) {
  return names_an_operation(t_, word) || stated_subject_words().contains(spell_symbol(word));
}

// "the posterior mean time between failures", "the mean lifetime" of a capability that takes times and gives the
// rate's posterior mean: a span of time named by the data's everyday names is asked, which a result whose meaning
// says no such span is not (the mean time is no rate).
bool ReadingSteps::asks_a_time_of_a_rate() const {
  // Most questions ask of no span of time: the asked words are looked at first.
  const std::vector<std::string>& head = asked_.head;
  const ProcedureOutput* out = target_output();
  if (!out || !holds_any(head, Lex::duration_nouns) || holds_any(text_words(out->meaning), Lex::duration_nouns))
    return false;
  const auto named_by_the_data = [&](const std::string& span) {
    return lex(Lex::duration_nouns).contains(span) &&
           std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
             return std::any_of(in.words.begin(), in.words.end(), [&](const std::string& name) {
               const std::vector<std::string> words = text_words(name);
               return std::find(words.begin(), words.end(), span) != words.end();
             });
           });
  };
  return std::any_of(head.begin(), head.end(), named_by_the_data);
}

// "95% interval for the next observation" of a capability whose results and inputs speak of nothing to come (a
// credible interval for the mean): what is asked is a prediction, which none of its results is.
bool ReadingSteps::asks_a_prediction_it_does_not_make() const {
  // "the new page" names a group, "coming back" does something: only an adjective that places a thing still to come
  // ("the next observation") asks of one. Most questions ask of none: the question is looked at first.
  const auto [start, end] = question_span(t_);
  bool asks_of_one = false;
  for (std::size_t k = start; k + 1 < end && !asks_of_one; ++k)
    asks_of_one = lex(Lex::still_to_come_adjectives).contains(t_[k].text) && t_[k + 1].kind == TokenKind::Word &&
                  !is_stop_word(t_[k + 1].text) && !lex(Lex::time_span_nouns).contains(spell_symbol(t_[k + 1].text));
  if (!asks_of_one) return false;
  const auto coming = [](std::string_view text) {
    const std::vector<std::string> words = text_words(text);
    return std::any_of(words.begin(), words.end(), [](const std::string& w) { return speaks_of_what_is_coming(w); });
  };
  return std::none_of(p_.outputs.begin(), p_.outputs.end(),
                      [&](const ProcedureOutput& out) { return coming(out.meaning); }) &&
         std::none_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) { return coming(in.meaning); });
}

// "the prediction for the next observation", "tomorrow's reading" of a capability that speaks of a new one.
bool ReadingSteps::coming_as_the_capability_speaks(const std::string& word, const WordSet& capability_words) {
  return speaks_of_what_is_coming(word) &&
         std::any_of(capability_words.begin(), capability_words.end(),
                     [](const std::string& w) { return speaks_of_what_is_coming(w); });
}

// A word after the asked phrase that the capability's texts do not hold, but that still names its own result.
bool ReadingSteps::names_own_result(const std::vector<std::string>& tail, std::size_t k, const std::string& part,
                                    const WordSet& d, bool event) {
  const std::string s = spell_symbol(part);
  // "the uncertainty of the total length", "the mean of X times Y": the words of one operation.
  if (is_operation_word(s))
    for (std::string_view kin : operation_kin(s))
      if (d.contains(std::string(kin))) return true;
  if (coming_as_the_capability_speaks(s, d)) return true;
  // "the central 95% interval" of a capability of equal-tailed intervals.
  const std::optional<std::string_view> interval = lex(Lex::equal_tailed_words).value_of(s);
  if (interval && d.contains(*interval)) return true;
  if (set_beside_own_operation(part)) return true;
  // "the probability of disease": the everyday name of the condition a result is the probability of.
  if (lex(Lex::disease_names).contains(s) && target_is_about_the_condition()) return true;
  // "the interval for the hourly rate", "for a failure proportion": a word right before one of the words of
  // the capability's name says which one of that thing it is, unless it makes another quantity of it ("the
  // log rate"); an event is asked by all its words.
  return !event && k + 1 < tail.size() && tail[k].find('-') == std::string::npos && utf8_length(s) >= 3 &&
         !changes_the_quantity(s) && distinctive_word_set(p_.name).contains(spell_symbol(tail[k + 1]));
}

// "What fraction of positive mammograms are false positives?": the share word and the results it is taken of
// say which result is asked, as its name would.
bool ReadingSteps::asked_as_share_of_results() const {
  const std::optional<const ProcedureOutput*> share = share_of_results_asked(p_, t_);
  return share && *share && r_.target == (*share)->symbol;
}

// "Treating someone without the infection costs 1 … Above what probability of infection?": a story that speaks of
// someone not having a thing, before it asks, makes that thing the event its values are about.
bool ReadingSteps::denied_before_the_question(const std::string& word) const {
  const std::size_t start = question_span(t_).first;
  for (std::size_t k = 1; k < start; ++k) {
    if (spell_symbol(t_[k].text) != word) continue;
    for (std::size_t j = k >= 4 ? k - 4 : 0; j < k; ++j)
      if (is_negation(t_[j].text) || lex(Lex::denying_words).contains(t_[j].text)) return true;
  }
  return false;
}

void ReadingSteps::words_after_asked_phrase() {
  if (asked_as_share_of_results()) return;
  // "the post-test probability in percent": the unit after the asked result says how it is told, not what it is of.
  const std::vector<std::string>& tail = asked_.tail;
  if (!tail.empty() && lex(Lex::unit_openers).contains(asked_.connector) && lex(Lex::percent_units).contains(tail[0]))
    return;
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
  // "how probable is the alternative": a hypothesis by its everyday name, when the asked result is about it.
  WordSet target_words;
  std::vector<std::string> first_state_stems;
  // "above what probability of infection should we treat?": the probability at which a decision changes is that of
  // the condition the decision is about, which the question names in its own words. Where the question names
  // states of its own ("with weak sales"), only the first one's words are that condition.
  bool named_as_a_threshold = false;
  // "the probability of each hypothesis": a result given item by item, whose items the question may call by its own
  // noun ("the posterior probabilities of each source").
  bool item_by_item = false;
  if (const ProcedureOutput* out = target_output()) {
    target_words.extend(text_words(out->meaning));
    for (const std::string& phrase : out->words)
      for (const std::string& each : lex(Lex::every_item_words).words())
        item_by_item = item_by_item || phrase.find(" " + each + " ") != std::string::npos;
    // "the total variance of the output": the asked result's everyday names say what it is of, as its meaning
    // does.
    for (const std::string& phrase : out->words) {
      const std::vector<std::string> words = text_words(phrase);
      named_as_a_threshold = named_as_a_threshold || holds_any(words, Lex::threshold_result_words);
      d.extend(words);
    }
    // "above what probability of high demand": a result about state 1 asked of that state by its name, or by a
    // word made from it ("the probability of failure" of a state told "if it fails").
    if (out->meaning.find("state 1") != std::string::npos)
      for (const std::string& w : first_state_words_) {
        d.insert(spell_symbol(w));
        constexpr std::size_t kStem = 4;
        if (utf8_length(spell_symbol(w)) >= kStem) first_state_stems.push_back(spell_symbol(w));
      }
  }
  const auto names_target_hypothesis = [&](const std::string& part) {
    const std::optional<std::string_view> h = hypothesis_symbol(part);
    return h && target_words.contains(*h);
  };
  // "the posterior probability of the null" read as that of H1: the other hypothesis is another result, though
  // the capability's texts speak of both.
  const auto names_other_hypothesis = [&](const std::string& part) {
    const std::optional<std::string_view> h = hypothesis_symbol(part);
    const auto& hypotheses = lex(Lex::hypothesis_names).pairs();
    return h && !target_words.contains(*h) && std::any_of(hypotheses.begin(), hypotheses.end(), [&](const auto& named) {
             return target_words.contains(named.second);
           });
  };
  const bool event = asks_a_probability();
  const bool threshold_asked = event && named_as_a_threshold && first_state_words_.empty();
  // "the posterior mean of her free-throw percentage": a share word names the quantity of a result that is a share.
  const auto share_of_a_share = [&](const std::string& part) {
    const std::vector<std::string>& shares = lex(Lex::share_nouns).words();
    return lex(Lex::share_words).contains(part) &&
           std::any_of(shares.begin(), shares.end(), [&](const std::string& w) { return d.contains(w); });
  };
  // "the interval for the prior rate": the prior's quantity, which a result computed from a prior and data is
  // not, unless the result says so itself.
  const WordSet name = distinctive_word_set(p_.name);
  const auto asks_for_the_prior = [&](std::size_t k) {
    if (!lex(Lex::prior_words).contains(spell_symbol(tail[k])) || k + 1 >= tail.size() ||
        holds_any(target_words, Lex::prior_words))
      return false;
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
  const auto [asked_from, asked_end] = question_span(t_);
  const auto said_after_each = [&](const std::string& w) {
    for (std::size_t k = asked_from; k + 1 < asked_end; ++k)
      if (lex(Lex::every_item_words).contains(t_[k].text) && without_apostrophes(t_[k + 1].text) == w) return true;
    return false;
  };
  // "the Bayes factor in favour of a difference": the words after a word of favour name the hypothesis it speaks for.
  const bool gives_a_factor = std::any_of(p_.outputs.begin(), p_.outputs.end(), asked::is_bayes_factor);
  bool after_favour = false;
  for (std::size_t k = 0; k < tail.size(); ++k) {
    const std::string& w = tail[k];
    after_favour = after_favour || (gives_a_factor && lex(Lex::favour_verbs).contains(w));
    if (compound_of_its_own(w) || after_favour) continue;
    const bool in_everyday_pair = everyday_pair_at(k) || (k > 0 && everyday_pair_at(k - 1));
    if (item_by_item && said_after_each(w)) continue;
    for (std::string_view rest = w;;) {
      std::size_t at = rest.find('-');
      std::string part(rest.substr(0, at));
      // The capability's words are spelled ("odds" is "odd"); a part in either form is named.
      // "the ratio a/b" names a result that is a quotient by another word for it.
      const auto names_operation = [&] {
        const std::vector<std::string_view> kin = operation_kin(part);
        const auto in_target = [&](std::string_view kin_word) { return target_words.contains(kin_word); };
        // "the uncertainty of the density": a quantity made by a division names a result that is a quotient.
        const bool quotient = lex(Lex::division_words).contains(part) && target_words.contains("quotient");
        const bool product = lex(Lex::product_words).contains(part) && target_words.contains("product");
        return quotient || product || (kin.size() > 1 && std::any_of(kin.begin(), kin.end(), in_target));
      };
      // "the sd of revenue" for a revenue the question calls a product names that product.
      const auto made_from_first_state = [&] {
        return std::any_of(first_state_stems.begin(), first_state_stems.end(),
                           [&](const std::string& stem) { return part.starts_with(stem); });
      };
      const bool named = d.contains(part) || d.contains(spell_symbol(part)) || in_everyday_pair ||
                         names_operation() || is_own_name_for_result(part) || made_from_first_state() ||
                         (k + 1 < tail.size() && !is_stop_word(tail[k + 1]) && whole_made_by_another_operation(part)) ||
                         share_of_a_share(part);
      // "the variance of p", "the posterior mean of θ": a lone letter is the quantity's symbol.
      const bool letter = utf8_length(part) == 1;
      // "the probability of getting 8 heads": an -ing word tells what happens, not which result is meant, and
      // "now" or "afterwards" when.
      const bool happening = lex(Lex::now_words).contains(part) ||
                             (utf8_length(part) > 4 && part.ends_with("ing") && !names_a_capability(spell_symbol(part)));
      // "the chance of zero events": a count in words is a value, not a result's name; "how likely is it really
      // strep", "a true concussion" stress the event without naming anything.
      const bool count = number_in_words(part).has_value();
      const bool stress = lex(Lex::truth_adverbs).contains(part) || lex(Lex::truth_adjectives).contains(part);
      // "the chance of fewer than 180 tomorrow": a word that puts a value on a side of a threshold names no result,
      // nor does "weekly" of "the weekly rate", which says the rate's unit of time.
      const bool side = lex(Lex::above_words).contains(part) || lex(Lex::below_words).contains(part) ||
                        lex(Lex::per_unit_adjectives).contains(part);
      // "how likely is it infected?" of a result about the condition: a word for the condition names its event.
      const bool condition = target_words.contains("condition") && names_the_tested_condition(t_, part);
      // "how sure are we they really don't have strep" of "P(no condition | negative)": the negation is the result's.
      const auto negated = [&] {
        const std::optional<std::string_view> contraction = lex(Lex::apostrophes_left_out).value_of(part);
        const ProcedureOutput* asked_output = target_output();
        if (!asked_output || !(is_negation(part) || (contraction && is_negation(*contraction)))) return false;
        const Tokens meaning = tokenize_question(asked_output->meaning);
        return std::any_of(meaning.begin(), meaning.end(), [](const Token& t) { return is_negation(t.text); });
      };
      // Looked up only when nothing else accounts for the word: it reads the whole story.
      const auto described = [&] {
        return describes_stated_values(part, event, true) || (!event && introduces_stated_values(part)) ||
               (event && denied_before_the_question(part));
      };
      // The words after a mean, an interval or an equivalent name what it is of, in the question's own words ("the
      // certainty equivalent of the weather"); those after a probability name its event, which must be one the
      // stated values are about ("the overall probability of a delay" after defect rates asks of another event).
      const bool own_name = (!event || threshold_asked) && !changes_the_quantity(spell_symbol(part)) &&
                            !names_something_else(spell_symbol(part));
      if (names_other_hypothesis(part) || asks_for_the_prior(k) ||
          (!own_name && !is_stop_word(part) && !is_generic_noun(part) && !named && !letter && !happening && !count &&
           !stress && !side && !condition && !negated() &&
           !names_target_hypothesis(part) && !described() && !counted_in_the_story(spell_symbol(part)) &&
           !names_own_result(tail, k, part, d, event)))
        return unaccounted_word("the question asks about a result of " + quoted(part) +
                                ", which this capability does not name");
      if (at == std::string_view::npos) break;
      rest.remove_prefix(at + 1);
    }
  }
}

// "the 95% HDI", "the shortest interval", "highest posterior density": the question asks for a highest-density
// interval; "defect density" says no kind of interval.
bool ReadingSteps::highest_density_said() const {
  if (holds_any(said_, Lex::highest_density_words)) return true;
  for (std::size_t k = 0; k < t_.size(); ++k)
    if (lex(Lex::highest_density_words).contains(t_[k].text) ||
        notation::table_phrase_at(t_, k, Lex::highest_density_phrases) != 0)
      return true;
  return false;
}

// "the central 90% interval" is the equal-tailed one, never a highest-density interval.
void ReadingSteps::central_interval_asked() {
  const std::vector<std::string> name = text_words(p_.name);
  // "an 80% interval" says neither kind: an equal-tailed interval that has a highest-density twin is asked only in
  // words that say so, as the highest-density one is, unless a result of its own is named ("the posterior median").
  if (std::find(name.begin(), name.end(), "equal-tailed") != name.end() && !r_.target_named &&
      !holds_any(said_, Lex::equal_tailed_mentions))
    return doubt("the question does not say 'equal-tailed', which this interval is");
  if (!holds_any(name, Lex::highest_density_names)) return narrowest_interval_asked(name);
  for (const auto& [central, equal_tailed] : lex(Lex::equal_tailed_words).pairs())
    if (said_.contains(central)) {
      unaccounted_word("the question asks for a " + quoted(central) + " interval, not a highest-density one");
      return;
    }
  // "an 80% interval" says neither kind: a highest-density interval is asked only in words that say so, as
  // an equal-tailed one is.
  if (!highest_density_said())
    doubt("the question does not say 'highest density', which this interval is");
}

// "the narrowest 90% interval for that share" of a capability whose interval is the equal-tailed one, or an
// approximate one with limits of its own, of a distribution some capability gives the highest-density interval of:
// the question asks for the other interval.
void ReadingSteps::narrowest_interval_asked(const std::vector<std::string>& name) {
  // "density" alone, a part of the joined name, says no kind of interval.
  const auto says_highest_density = [&](const std::string& w) {
    return !part_of_highest_density_name(w) && said_.contains(w);
  };
  const auto gives = [&](std::string_view symbol) {
    return std::any_of(p_.outputs.begin(), p_.outputs.end(),
                       [&](const ProcedureOutput& out) { return out.symbol == symbol; });
  };
  const bool gives_an_interval = holds_any(name, Lex::interval_nouns) || (gives("lower") && gives("upper"));
  const std::vector<std::string>& kind = lex(Lex::highest_density_words).words();
  if (!gives_an_interval || std::none_of(kind.begin(), kind.end(), says_highest_density)) return;
  for (const Procedure& other : model_.procedures) {
    const std::vector<std::string> theirs = text_words(other.name);
    if (!holds_any(theirs, Lex::highest_density_names)) continue;
    const auto shared = [&](const std::string& w) {
      return !lex(Lex::interval_nouns).contains(w) && !is_generic_noun(w) &&
             std::find(theirs.begin(), theirs.end(), w) != theirs.end();
    };
    if (std::any_of(name.begin(), name.end(), shared))
      return unaccounted_word("the question asks for a highest-density interval, which this one is not");
  }
}

}  // namespace qv::reader
