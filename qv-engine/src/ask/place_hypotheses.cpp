// Values under two hypotheses, told by the comparison a Bayes factor is asked for: "the Bayes factor for p = 0.6
// against p = 0.5", "for fabricated versus genuine".
#include <algorithm>
#include <string>
#include <vector>

#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"

namespace qv::reader {

// "the Bayes factor for p = 0.6 against p = 0.5", "how strongly do the data favour the 5% hypothesis over the 2%
// one", "the Bayes factor for fabricated versus genuine": of the two sides of the comparison, the one a Bayes factor
// is for, or the data favour, is the alternative's and the other the null's, for a capability that takes one value
// under each hypothesis. Each side writes its value or names it by words the story says it with. A test of one
// against the other names the null first ("test p = 0.5 against p = 0.6"), so a question about a test is left to
// the words.
void ReadingSteps::favoured_over_other() {
  const std::optional<std::pair<const ProcedureInput*, const ProcedureInput*>> pair = inputs_under_hypotheses();
  if (!pair) return;
  // A hypothesis named in words ("the null p = 0.5", "in favour of the null") says for itself which value is whose.
  for (const Token& t : t_) {
    const bool test = starts_with_any(t.text, Lex::test_stems) && !lex(Lex::test_agent_nouns).contains(t.text);
    if (test || hypothesis_symbol(t.text) || lex(Lex::bayes_factor_symbols).contains(t.text)) return;
  }
  constexpr std::size_t kReach = 10;
  const auto ends_side = [&](const Token& t) { return ends_sentence(t) || t.raw == ","; };
  for (std::size_t i = 1; i < t_.size(); ++i) {
    const bool favours = lex(Lex::favour_verb_forms).contains(t_[i].text);
    const bool factor_for = notation::phrase_before(t_, i + 1, Lex::factor_phrases);
    if (!favours && !factor_for) continue;
    std::size_t c = i + 1;
    while (c < t_.size() && c <= i + kReach && !ends_side(t_[c]) && !is_comparing(t_[c].text)) ++c;
    if (c >= t_.size() || !is_comparing(t_[c].text)) return;
    std::size_t end = c + 1;
    while (end < t_.size() && end <= c + kReach && !ends_side(t_[end])) ++end;
    const std::optional<std::size_t> first = value_of_side(i + 1, c);
    const std::optional<std::size_t> second = value_of_side(c + 1, end);
    if (!first || !second || *first == *second) return;
    const bool both_written = *first > i && *first < c && *second > c && *second < end;
    if (both_written && !written_alike(*first, *second)) return;
    assign(pair->first->symbol, number_value(stated_at(*first), *pair->first));
    assign(pair->second->symbol, number_value(stated_at(*second), *pair->second));
    consumed_[*first] = consumed_[*second] = true;
    return;
  }
}

// The value a side of a comparison, tokens `from` to `end`, names: the one chance written in it ("the 5% claim",
// "a 3:1 ratio (p = 0.75)"), or, when it writes none ("fabricated"), the one chance told in the one part of the
// story that says a word of it ("if they were fabricated, 25%").
std::optional<std::size_t> ReadingSteps::value_of_side(std::size_t from, std::size_t end) const {
  // The numbers of a ratio ("3:1") are no chances.
  const auto chance = [&](std::size_t k) {
    const bool of_a_ratio = (k > 0 && t_[k - 1].raw == ":") || (k + 1 < t_.size() && t_[k + 1].raw == ":");
    return t_[k].kind == TokenKind::Number && !consumed_[k] && !of_a_ratio &&
           (is_percent(k) || (t_[k].value >= 0 && t_[k].value <= 1));
  };
  std::vector<std::size_t> written;
  std::vector<std::string> words;
  for (std::size_t k = from; k < end; ++k) {
    if (chance(k)) written.push_back(k);
    if (t_[k].kind == TokenKind::Word && !is_stop_word(t_[k].text) && !is_generic_noun(t_[k].text))
      words.push_back(t_[k].text);
  }
  if (!written.empty()) return written.size() == 1 ? std::optional(written.front()) : std::nullopt;
  if (words.empty()) return std::nullopt;
  std::optional<std::size_t> told;
  const std::size_t story_end = sentence_start(t_, from);
  for (std::size_t part = 0; part < story_end;) {
    std::size_t next = part;
    while (next < story_end && !ends_sentence(t_[next])) ++next;
    std::vector<std::size_t> chances;
    bool says_a_word = false;
    for (std::size_t k = part; k < next; ++k) {
      if (chance(k)) chances.push_back(k);
      says_a_word = says_a_word || std::any_of(words.begin(), words.end(), [&](const std::string& w) {
                      return t_[k].kind == TokenKind::Word && same_stem(t_[k].text, w);
                    });
    }
    if (says_a_word && chances.size() == 1) {
      if (told) return std::nullopt;
      told = chances.front();
    }
    part = next + 1;
  }
  return told;
}

// The number inputs meaning the same under H1 and under H0 ("success probability under H1"), H1's first.
std::optional<std::pair<const ProcedureInput*, const ProcedureInput*>> ReadingSteps::inputs_under_hypotheses() const {
  for (const ProcedureInput& h1 : p_.inputs)
    for (const ProcedureInput& h0 : p_.inputs)
      if (!is_assigned(h1) && !is_assigned(h0) && means_the_same_under_h1_and_h0(h1, h0)) return std::pair{&h1, &h0};
  return std::nullopt;
}

// "success probability under H1" and "success probability under H0": two number inputs whose meanings differ only
// in the hypothesis they are under.
bool means_the_same_under_h1_and_h0(const ProcedureInput& h1, const ProcedureInput& h0) {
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
  if (h1.type != "number" || h0.type != "number") return false;
  const auto under_h1 = without_hypothesis(h1, "h1");
  return under_h1 && under_h1 == without_hypothesis(h0, "h0");
}

// The first number from token `from` on, within `reach` tokens and the sentence, not read yet.
std::optional<std::size_t> ReadingSteps::next_value(std::size_t from, std::size_t reach) const {
  for (std::size_t k = from; k < t_.size() && k < from + reach; ++k) {
    if (t_[k].raw == "." || t_[k].raw == "?" || t_[k].raw == "!" || t_[k].raw == ";") return std::nullopt;
    if (t_[k].kind == TokenKind::List) return std::nullopt;
    if (t_[k].kind == TokenKind::Number) return consumed_[k] ? std::nullopt : std::optional{k};
  }
  return std::nullopt;
}

// "p = 0.6 ... p = 0.5", "P(heads) = 0.6 ... P(heads) = 0.5", "the 5% hypothesis ... the 2% one": two values
// both percentages, or both written after the same name.
bool ReadingSteps::written_alike(std::size_t a, std::size_t b) const {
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

// "The council claims exactly half … against the 50% figure": one value said twice is no value under each of two
// hypotheses, which would compare nothing.
void ReadingSteps::same_value_under_both_hypotheses() {
  const auto number = [](const InputValue& value) -> std::optional<double> {
    if (const auto* x = std::get_if<double>(&value)) return *x;
    if (const auto* v = std::get_if<json::Value>(&value)) return json_finite_number(*v);
    return std::nullopt;
  };
  // Only two values alike are worth comparing the inputs' meanings for.
  for (const auto& [h1, one] : r_.inputs)
    for (const auto& [h0, other] : r_.inputs) {
      const std::optional<double> a = number(one), b = number(other);
      if (h1 == h0 || !a || !b || *a != *b) continue;
      const ProcedureInput* under_h1 = find_input(p_, h1);
      const ProcedureInput* under_h0 = find_input(p_, h0);
      if (under_h1 && under_h0 && means_the_same_under_h1_and_h0(*under_h1, *under_h0))
        return doubt("the question gives the same value under both hypotheses");
    }
}

}  // namespace qv::reader
