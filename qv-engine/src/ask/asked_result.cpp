// What the question mentions: the capability's own words, operations and symbols, and the result a written probability
// or a chance asked as it stands now names.
#include "ask/asked_output.hpp"
#include "ask/reading_steps.hpp"

#include "ask/notation_steps.hpp"

namespace qv::reader {

namespace {

// A posting of a word of a capability's name or key: the weight the index gives those.
bool says_a_name(const Posting& posting) {
  constexpr float kNameWeight = 3.5f;
  return posting.weight >= kNameWeight;
}

}  // namespace

// The words of the everyday names its inputs go by ("heads", "items inspected"), cut on first use.
const WordSet& ReadingSteps::everyday() {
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
bool ReadingSteps::asks_for_a_prior_it_updates(const ProcedureOutput& target) const {
  WordSet own;
  own.extend(text_words(target.meaning));
  own.extend(symbol_parts(target.symbol));
  if (holds_any(own, Lex::prior_words)) return false;
  WordSet capability;
  capability.extend(text_words(p_.name));
  capability.extend(text_words(p_.method));
  for (const ProcedureInput& in : p_.inputs) capability.extend(text_words(in.meaning));
  return holds_any(capability, Lex::posterior_words);
}

bool ReadingSteps::asks_another_quantity(const ProcedureOutput& target) const {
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
const WordSet& ReadingSteps::own_symbol_parts() {
  if (symbol_parts_.empty()) {
    for (const ProcedureOutput& out : p_.outputs) symbol_parts_.extend(symbol_parts(out.symbol));
    for (const ProcedureInput& in : p_.inputs) symbol_parts_.extend(symbol_parts(in.symbol));
  }
  return symbol_parts_;
}

// What the capability's distributions describe, cut on first use.
const WordSet& ReadingSteps::subject() {
  if (!subject_) subject_ = subject_words(p_);
  return *subject_;
}

// "what are the odds that A converts better than B?" of a capability that gives chances and no odds: the odds
// "that" something holds are said, as people say them, for its chance.
bool ReadingSteps::odds_said_for_a_chance(const std::string& word) const {
  // The nouns as the reader spells the words it compares ("odds" is "odd"); every word of every reading is asked.
  static const WordSet spelled_nouns = [] {
    WordSet nouns;
    for (const std::string& n : lex(Lex::odds_nouns).words()) nouns.insert(spell_symbol(n));
    return nouns;
  }();
  const auto odds_noun = [](const std::string& w) { return spelled_nouns.contains(w); };
  if (!odds_noun(word) || entry_has_word(index_.entries, *entry_, word)) return false;
  for (std::size_t k = 0; k + 1 < t_.size(); ++k)
    if (odds_noun(spell_symbol(t_[k].text)) && t_[k + 1].text == "that") return true;
  return false;
}

// The capability's own texts, the everyday words its inputs go by, or the everyday name of its subject.
bool ReadingSteps::mentions(const std::string& word) {
  if (spelled_acronyms_.contains(word) || odds_said_for_a_chance(word)) return true;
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
const WordSet& ReadingSteps::assumed() {
  if (assumed_.empty())
    for (const std::string& a : p_.assumptions) assumed_.extend(text_words(a));
  return assumed_;
}

// A word of the everyday names of the capability's results ("effect" of "total-effect index of x3").
bool ReadingSteps::names_a_result(const std::string& word) {
  if (result_names_.empty())
    for (const ProcedureOutput& out : p_.outputs)
      for (const std::string& phrase : out.words) result_names_.extend(asked::words_of_result_name(phrase));
  return result_names_.contains(word);
}

// A capability that speaks of a product speaks of "times" as well.
bool ReadingSteps::mentions_operation(std::string_view word) {
  const std::vector<std::string_view> kin = operation_kin(word);
  return std::any_of(kin.begin(), kin.end(), [&](std::string_view k) { return mentions(std::string(k)); });
}

// The question says an operation by one of its words, or by its sign between two quantities it names ("yield =
// harvest / area" says a quotient).
bool ReadingSteps::says_operation(std::string_view word) const {
  const std::vector<std::string_view> kin = operation_kin(word);
  const auto said = [&](std::string_view k) {
    return said_.contains(k) || q_.contains(k) || operations_signed_.contains(k);
  };
  return std::any_of(kin.begin(), kin.end(), said);
}

// The operation of the chosen result that the question does not say, when it says the operation of another
// result of this capability ("quotient" beside a product's uncertainty).
std::optional<std::string> ReadingSteps::operation_another_result_names(const ProcedureOutput& chosen) const {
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

// "y = harvest / area … its uncertainty?": the one other result that is the chosen one's of the operation the
// question says (the quotient's uncertainty for the product's), when the question says no operation of the chosen.
const ProcedureOutput* ReadingSteps::same_result_of_said_operation(const ProcedureOutput& chosen) const {
  const auto rest = [](const ProcedureOutput& out) {
    std::vector<std::string> words = text_words(out.meaning);
    std::erase_if(words, [](const std::string& w) { return is_operation_word(w); });
    return words;
  };
  const std::vector<std::string> chosen_rest = rest(chosen);
  const ProcedureOutput* found = nullptr;
  for (const ProcedureOutput& other : p_.outputs) {
    if (&other == &chosen || rest(other) != chosen_rest) continue;
    const std::vector<std::string> words = text_words(other.meaning);
    const bool said = std::any_of(words.begin(), words.end(), [&](const std::string& w) {
      return is_operation_word(w) && operation_kin(w).size() > 1 && says_operation(w);
    });
    if (!said) continue;
    if (found) return nullptr;
    found = &other;
  }
  return found;
}

bool ReadingSteps::is_everyday_input_word(const std::string& word) {
  return !is_stop_word(word) && utf8_length(word) >= 3 && everyday().contains(word);
}

// A word in some capability's name or key names a subject of its own; any other word of the model's texts
// is ordinary wording ("convert", "overall", "fair") that tells no capability apart. Keywords are the
// everyday words people use for a capability ("goals", "cost", "pay"), which other questions use as well.
bool ReadingSteps::names_a_capability(const std::string& word) const {
  const auto it = index_.postings.find(word);
  return it != index_.postings.end() && std::any_of(it->second.begin(), it->second.end(), says_a_name);
}

// The capabilities whose names or keys say the word; asked only where a doubt stands on it.
std::vector<std::string> ReadingSteps::capabilities_named_by(const std::string& word) const {
  std::vector<std::string> keys;
  const auto it = index_.postings.find(word);
  if (it == index_.postings.end()) return keys;
  for (const Posting& posting : it->second)
    if (says_a_name(posting)) keys.push_back(index_.entries[posting.entry].key);
  return keys;
}

// "the side-effect rate", "the half-life": a hyphenated word with a part that no capability knows names a thing of
// the question's own, not what its other parts would name alone ("effect", "half").
bool ReadingSteps::compound_of_its_own(std::string_view word) const {
  if (word.find('-') == std::string_view::npos) return false;
  for (const std::string_view part : split_at(word, '-', false))
    if (!is_stop_word(part) && !index_.idf.contains(spell_symbol(part))) return true;
  return false;
}

// Within the brackets of a function written after its name ("KL(P || Q)", "Var(λ | y)", "p(k | n)"), a bar
// belongs to the notation and asks for no operation.
bool ReadingSteps::inside_call(std::size_t i) const {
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
bool ReadingSteps::marks_a_symbol(std::size_t i) const {
  return i > 0 && !t_[i].space_before && t_[i - 1].kind == TokenKind::Word &&
         (i + 1 == t_.size() || t_[i + 1].space_before || t_[i + 1].kind == TokenKind::Symbol);
}

// "for y = a1 x1 + a2 x2": a sign on the right of a named quantity's equation is part of the formula the
// question states, not an operation it asks for.
bool ReadingSteps::in_written_formula(std::size_t i) const {
  for (std::size_t k = i; k-- > 1;) {
    const std::string& raw = t_[k].raw;
    if (raw == "," || raw == ";" || raw == "." || raw == "?" || raw == "!" || raw == ":") return false;
    if (raw == "=") return t_[k - 1].kind == TokenKind::Word;
  }
  return false;
}

// "chi-square" written for the output chi_square is the output's own name, not an operation.
bool ReadingSteps::names_an_own_symbol(const Token& t) const {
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
const WordSet& ReadingSteps::stated_subject_words() {
  if (stated_subject_) return *stated_subject_;
  stated_subject_.emplace();
  for (std::size_t j = 1; j < t_.size(); ++j) {
    if (!notation::phrase_before(t_, j + 1, Lex::normal_statements)) continue;
    for (std::size_t k = j - 1; k-- > 0 && t_[k].kind == TokenKind::Word;) {
      const std::string w = spell_symbol(without_apostrophes(t_[k].text));
      if (!is_stop_word(w) && !changes_the_quantity(w)) stated_subject_->insert(w);
    }
  }
  // "cost = 20 × labour hours + …": the name the sum is given.
  if (named_sum_at_) stated_subject_->insert(spell_symbol(t_[*named_sum_at_ - 1].text));
  return *stated_subject_;
}

// "conversion rate", "defect rate": a word right after one of the capability's own words, or after a word the
// question's story counted ("Zero failures in 45 tests … the failure rate"), is said of that thing, not of a
// subject of another capability.
bool ReadingSteps::said_of_a_mentioned_thing(std::size_t i) {
  if (i == 0 || t_[i - 1].kind != TokenKind::Word || t_[i].raw.find('-') != std::string::npos) return false;
  const std::string before = spell_symbol(without_apostrophes(t_[i - 1].text));
  return !is_stop_word(before) && utf8_length(before) >= 3 &&
         (mentions(before) || describes_stated_values(before, false, true));
}

// "Prior on the standardized effect: … the 95% credible interval for the effect", "Soil bulk density = … the
// uncertainty of the bulk density": a word the story says, said again in the asked sentence after "of" or "for"
// and a few words that qualify it, names what the asked result is of, not a result.
bool ReadingSteps::names_what_the_story_is_about(std::size_t i) const {
  constexpr std::size_t kQualifiers = 2;  // "for the standardized treatment effect"
  const std::size_t asked_from = question_span(t_).first;
  if (i < asked_from) return false;
  if (says_what_the_share_counts(i)) return true;
  const std::string s = spell_symbol(without_apostrophes(t_[i].text));
  const auto same = [&](const Token& t) {
    return t.kind == TokenKind::Word && spell_symbol(without_apostrophes(t.text)) == s;
  };
  if (std::none_of(t_.begin(), t_.begin() + static_cast<std::ptrdiff_t>(asked_from), same)) return false;
  std::size_t qualifiers = 0;
  for (std::size_t k = i; k-- > asked_from && qualifiers <= kQualifiers;) {
    if (notation::is_word_in(t_, k, Lex::naming_prepositions)) return true;
    if (t_[k].kind != TokenKind::Word) return false;
    if (!is_stop_word(t_[k].text)) ++qualifiers;
  }
  return false;
}

// "a Beta(8, 30) posterior on the false positive rate": a word between a share's noun and the word after a result
// that says which share it is of, past an article, says what the share counts.
bool ReadingSteps::says_what_the_share_counts(std::size_t i) const {
  constexpr std::size_t kDescribing = 2;  // "the false positive rate"
  const auto describing = [&](std::size_t k) { return t_[k].kind == TokenKind::Word && !is_stop_word(t_[k].text); };
  std::size_t noun = i + 1;
  const auto share_noun = [&](std::size_t k) { return notation::is_word_in(t_, k, Lex::rate_nouns); };
  while (noun < t_.size() && noun <= i + kDescribing && describing(noun) && !share_noun(noun)) ++noun;
  if (noun >= t_.size() || !share_noun(noun)) return false;
  std::size_t first = i;
  while (first > 0 && noun - first < kDescribing && describing(first - 1)) --first;
  if (first > 0 && lex(Lex::articles).contains(t_[first - 1].text)) --first;
  return first > 0 && notation::is_word_in(t_, first - 1, Lex::share_topic_prepositions);
}

// "Total daily dose = body weight x mg/kg dose … the SD of the total dose": an operation word before the noun of a
// thing, in a question that says another operation the capability computes, is the everyday word for the whole thing
// that operation makes. The caller checks the noun after it.
bool ReadingSteps::whole_made_by_another_operation(std::string_view word) {
  const std::vector<std::string_view> own_kin = operation_kin(word);
  const auto another_said = [&](const std::vector<std::string>& group) {
    const std::vector<std::string_view> kin(group.begin(), group.end());
    const bool another = std::find(kin.begin(), kin.end(), own_kin.front()) == kin.end();
    return another && computes_operation(kin) && says_operation(kin.front());
  };
  const auto& groups = lex(Lex::operation_kin).groups();
  return is_operation_word(word) && std::any_of(groups.begin(), groups.end(), another_said);
}

// "length times width", "the side cubed": the words beside an operation the capability computes, or one its
// notation reads, name what it operates on, the stated values.
bool ReadingSteps::own_operation_at(std::size_t k) {
  if (k >= t_.size() || t_[k].kind != TokenKind::Word) return false;
  const std::string s = spell_symbol(t_[k].text);
  return is_operation_word(s) && (notation_tokens_[k] || computes_operation(operation_kin(s)));
}

bool ReadingSteps::operand_of_own_operation(std::size_t i) { return (i > 0 && own_operation_at(i - 1)) || own_operation_at(i + 1); }

// "the area, length times width", "its volume, the side cubed", "its length squared": a quantity beside the
// operation, or followed by the operation that makes it of the stated values, is the capability's own result
// by the question's name for it.
bool ReadingSteps::set_beside_own_operation(const std::string& word) {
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
std::string ReadingSteps::written_operation(std::size_t i) const {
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
bool ReadingSteps::computes_operation(const std::vector<std::string_view>& kin) const {
  if (kin.size() < 2) return false;
  WordSet computed;
  computed.extend(text_words(p_.name));
  for (const ProcedureOutput& out : p_.outputs) computed.extend(text_words(out.meaning));
  return std::any_of(kin.begin(), kin.end(), [&](std::string_view k) { return computed.contains(k); });
}

bool ReadingSteps::asks_own_operation(std::size_t i) {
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

// A sign that asks for no operation on named quantities: one beside a number is part of a value or a count
// ("5/20 successes", "(1/n) Σ", "mode + 95% interval"); a bar between two names is "given" ("SD of λ | t",
// "EV|PI"); a plus beside the name of one of this capability's results joins two asked results
// ("estimate + std error").
// "treat/no-treat", "launch/hold", "tickets/hr": a slash written without blanks between two words of two
// letters or more joins an action and its negation, or words the capability does not speak of (alternatives, a
// rate); it divides no quantities the question asks about. "odds/probability" joins two of its quantities.
bool ReadingSteps::joins_alternatives(std::size_t i) {
  const auto word = [&](std::size_t k) { return t_[k].kind == TokenKind::Word && utf8_length(t_[k].raw) >= 2; };
  if (i + 1 >= t_.size() || !word(i - 1) || !word(i + 1)) return false;
  // "(launch / dont launch)": a slash written apart between words in brackets parts the labels listed.
  if (t_[i].space_before && t_[i + 1].space_before) {
    std::size_t open = i;
    while (open > 0 && t_[open - 1].raw != "(" && t_[open - 1].raw != ")" && !ends_sentence(t_[open - 1])) --open;
    return open > 0 && t_[open - 1].raw == "(";
  }
  if (t_[i].space_before || t_[i + 1].space_before) return false;
  const std::string& before = t_[i - 1].text;
  const std::string& after = t_[i + 1].text;
  if (after.find(before) != std::string::npos || before.find(after) != std::string::npos) return true;
  // "gamma prior shape/rate": a distribution's parameters named one after the other.
  const auto names_a_parameter = [](const std::string& w) {
    return lex(Lex::parameter_names).contains(spell_symbol(w));
  };
  if (names_a_parameter(before) && names_a_parameter(after)) return true;
  return !mentions(spell_symbol(before)) && !mentions(spell_symbol(after));
}

// "u(y)/y", "u(y)/|y|": an uncertainty over the quantity it is of is that quantity's relative uncertainty, which
// a capability that gives one speaks of.
bool ReadingSteps::relative_to_itself(std::size_t i) const {
  if (t_[i - 1].raw != ")" || i < 4 || t_[i - 3].raw != "(") return false;
  const std::string& of = t_[i - 2].text;
  const std::size_t after = i + 1 < t_.size() && t_[i + 1].raw == "|" ? i + 2 : i + 1;
  if (after >= t_.size() || t_[after].text != of) return false;
  return std::any_of(p_.outputs.begin(), p_.outputs.end(), [](const ProcedureOutput& out) {
    return holds_any(text_words(out.meaning), Lex::relative_words);
  });
}

bool ReadingSteps::sign_joins_not_operates(std::size_t i) {
  // An exponent ("x^3 + x") or a coefficient ("x^2 + 3x") is part of a term the sign does operate on.
  const auto number_at = [&](std::size_t k) {
    if (k >= t_.size() || t_[k].kind != TokenKind::Number) return false;
    const bool exponent = k > 0 && t_[k - 1].raw == "^";
    const bool coefficient = k + 1 < t_.size() && t_[k + 1].kind == TokenKind::Word && !t_[k + 1].space_before;
    return !exponent && !coefficient;
  };
  if ((i > 0 && number_at(i - 1)) || number_at(i + 1)) return true;
  // "beta(30,70) || …": a call's bracketed arguments may be read as one list.
  const auto named_at = [&](std::size_t k) {
    return k < t_.size() && (t_[k].kind == TokenKind::Word || t_[k].kind == TokenKind::List || t_[k].raw == ")");
  };
  // "KL beta(30, 70) || beta(25, 75)": a doubled bar joins what stands on either side of the pair.
  if (t_[i].raw == "|") {
    const std::size_t first = i > 0 && t_[i - 1].raw == "|" ? i - 1 : i;
    const std::size_t last = i + 1 < t_.size() && t_[i + 1].raw == "|" ? i + 1 : i;
    return first > 0 && named_at(first - 1) && named_at(last + 1);
  }
  // "7.0 mmol/L": a slash inside the unit written after a number divides nothing asked.
  const auto inside_a_unit = [&] {
    constexpr std::size_t kUnitReach = 3;
    for (std::size_t k = i; k-- > 0 && i - k <= kUnitReach;) {
      if (t_[k].kind != TokenKind::Number) continue;
      const std::optional<UnitReading> unit = read_unit_after(t_, k);
      return unit && k + unit->token_count >= i;
    }
    return false;
  };
  if (t_[i].raw == "/") return i > 0 && (joins_alternatives(i) || relative_to_itself(i) || inside_a_unit());
  if (t_[i].raw != "+") return false;
  // A small word or a letter ("a + b") is an operand, whatever the results' names say.
  const auto names_own_result = [&](std::size_t k) {
    if (k >= t_.size() || t_[k].kind != TokenKind::Word) return false;
    const std::string word = spell_symbol(without_apostrophes(t_[k].text));
    return !is_stop_word(word) && utf8_length(word) >= 3 && names_a_result(word);
  };
  return (i > 0 && names_own_result(i - 1)) || names_own_result(i + 1);
}

// "A manufacturer says it cuts the rate to 10% … How strongly does that favour the manufacturer's 10% over the
// historical 20%?": the sides weighed are told by their values, and the value right after the word of favour is the
// one placed on a hypothesis's input, so the Bayes factor asked is the one in favour of that hypothesis.
std::optional<std::string> ReadingSteps::factor_favouring_the_value_told() const {
  const auto [start, end] = question_span(t_);
  std::optional<std::size_t> favoured;
  for (std::size_t k = start; k < end && !favoured; ++k) {
    if (!lex(Lex::favour_verbs).contains(t_[k].text)) continue;
    std::size_t j = k + 1;
    while (j < end && t_[j].kind == TokenKind::Word && !is_comparing(t_[j].text)) ++j;
    const bool compared = std::any_of(t_.begin() + static_cast<std::ptrdiff_t>(j),
                                      t_.begin() + static_cast<std::ptrdiff_t>(end),
                                      [](const Token& t) { return t.kind == TokenKind::Word && is_comparing(t.text); });
    if (j < end && t_[j].kind == TokenKind::Number && compared) favoured = j;
  }
  if (!favoured) return std::nullopt;
  const bool percent = *favoured + 1 < t_.size() && t_[*favoured + 1].raw == "%";
  const double value = t_[*favoured].value / (percent ? 100.0 : 1.0);
  std::optional<std::string> hypothesis;
  for (const auto& [symbol, given] : r_.inputs) {
    const double* x = std::get_if<double>(&given);
    const ProcedureInput* in = find_input(p_, symbol);
    if (!x || std::fabs(*x - value) > 1e-12 * std::fabs(value) || !in) continue;
    for (const std::string& w : text_words(in->meaning))
      if (const std::optional<std::string_view> h = hypothesis_symbol(w)) {
        if (hypothesis && *hypothesis != *h) return std::nullopt;
        hypothesis = std::string(*h);
      }
  }
  if (!hypothesis) return std::nullopt;
  std::optional<std::string> found;
  for (const ProcedureOutput& out : p_.outputs) {
    const std::vector<std::string> meaning = text_words(out.meaning);
    // "in favour of H1 over H0": the first hypothesis after the word of favour.
    const auto favour = std::find_if(meaning.begin(), meaning.end(),
                                     [](const std::string& w) { return lex(Lex::favour_verbs).contains(w); });
    const auto favoured_one = std::find_if(favour, meaning.end(),
                                           [](const std::string& w) { return hypothesis_symbol(w).has_value(); });
    const bool for_it = asked::is_bayes_factor(out) && favoured_one != meaning.end() &&
                        hypothesis_symbol(*favoured_one) == *hypothesis;
    if (!for_it) continue;
    if (found) return std::nullopt;
    found = out.symbol;
  }
  return found;
}

// "P(best model | D)": a probability written of what one result names is the result named "probability of the
// best model".
std::optional<std::string> ReadingSteps::probability_of_a_named_result() const {
  for (std::size_t i = 0; i + 2 < t_.size(); ++i) {
    if (t_[i].kind != TokenKind::Word || !asked::is_probability_call(t_[i].text) || t_[i + 1].raw != "(" ||
        t_[i + 1].space_before)
      continue;
    std::string named;
    std::size_t k = i + 2;
    for (; k < t_.size() && t_[k].kind == TokenKind::Word; ++k) named += (named.empty() ? "" : " ") + t_[k].text;
    if (named.empty()) continue;
    // Asked, not stated: "P(best model | D) = ?", "P(H1|data) at even odds?", never "prior P(H1) 0.5".
    while (k < t_.size() && t_[k].raw != ")") ++k;
    std::size_t after = k + 1 < t_.size() && t_[k + 1].raw == "=" ? k + 2 : k + 1;
    while (after < t_.size() && (t_[after].kind == TokenKind::Word || t_[after].raw == ",")) ++after;
    if (after >= t_.size() || t_[after].raw != "?") continue;
    for (const ProcedureOutput& out : p_.outputs)
      for (const std::string& phrase : out.words)
        if (phrase == "probability of the " + named || phrase == "probability of " + named) return out.symbol;
  }
  return std::nullopt;
}

// "I gave the alternative only a 0.25 probability … What's its probability now?", "we gave it 0.2 … the probability
// it works now?": a chance asked as it stands now, of nothing the question names, is the update of the one prior the
// question states: the "posterior probability of H1" of a "prior probability of H1".
std::optional<std::string> ReadingSteps::update_of_the_stated_prior() const {
  const PhraseWords asked = asked_phrase(t_);
  const auto chance = [](const std::string& w) { return lex(Lex::chance_nouns).contains(w); };
  const auto plain = [&](const std::string& w) {
    return chance(w) || is_stop_word(w) || lex(Lex::now_words).contains(w) || lex(Lex::posterior_words).contains(w);
  };
  const auto [start, end] = question_span(t_);
  // "the probability it works now": a clause of the thing spoken of is no other event.
  const auto pronoun_after_chance = [&] {
    for (std::size_t k = start; k + 1 < end; ++k)
      if (chance(t_[k].text)) return lex(Lex::result_pronouns).contains(t_[k + 1].text);
    return false;
  };
  const bool of_it = asked.tail.empty() || pronoun_after_chance();
  const auto clause = std::find_if(asked.head.begin(), asked.head.end(),
                                   [](const std::string& w) { return lex(Lex::result_pronouns).contains(w); });
  if (!of_it || std::none_of(asked.head.begin(), clause, chance) || !std::all_of(asked.head.begin(), clause, plain))
    return std::nullopt;
  const auto now = [](const Token& t) { return lex(Lex::now_words).contains(t.text); };
  if (std::none_of(t_.begin() + static_cast<std::ptrdiff_t>(start), t_.begin() + static_cast<std::ptrdiff_t>(end), now))
    return std::nullopt;
  std::optional<std::string> found;
  const auto stated = [&](const ProcedureInput& in) {
    return std::any_of(r_.inputs.begin(), r_.inputs.end(), [&](const auto& given) { return given.first == in.symbol; });
  };
  for (const ProcedureInput& in : p_.inputs) {
    if (!stated(in)) continue;
    // What the meaning says in brackets ("(default 0.5)") is about the input, not what it is of.
    const std::string meaning = python_lower(in.meaning.substr(0, in.meaning.find(" (")));
    for (const auto& [before, after] : lex(Lex::updated_names).pairs()) {
      if (!meaning.starts_with(std::string(before) + " ")) continue;
      const std::string updated = std::string(after) + meaning.substr(before.size());
      for (const ProcedureOutput& out : p_.outputs) {
        if (python_lower(out.meaning) != updated) continue;
        if (found) return std::nullopt;
        found = out.symbol;
      }
    }
  }
  if (!found) return std::nullopt;
  // "… the probability now that the hypothesis is false?" asks for the update of the other hypothesis.
  const auto updated = std::find_if(p_.outputs.begin(), p_.outputs.end(),
                                    [&](const ProcedureOutput& out) { return out.symbol == *found; });
  const std::optional<const ProcedureOutput*> other = asked::output_for_true_hypothesis(p_, t_, &*updated);
  return other && *other ? (*other)->symbol : found;
}

}  // namespace qv::reader
