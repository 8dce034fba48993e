// Lookups in the word tables, the word normaliser and the word lists of a text.
#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ask/kept_by_text.hpp"
#include "py/py_str_case.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_words.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

// A table the reader asks of nearly every word it compares, many times over for each question, answers through its
// words grouped by first letter: a word is compared only with the few that share its first letter, and only when
// its length and last letter agree, which costs less than a search or a hash.
class LetterIndexedTable {
 public:
  explicit LetterIndexedTable(Lex name) {
    const LexTable& table = lex(name);
    if (table.shape() == LexShape::Pairs)
      for (const auto& [word, value] : table.pairs()) by_first_letter_[first_byte(word)].push_back({word, value});
    else
      for (const std::string& word : table.words()) by_first_letter_[first_byte(word)].push_back({word, {}});
  }
  bool contains(std::string_view w) const { return find(w) != nullptr; }
  // The word a pairs table gives for `w`.
  std::optional<std::string_view> value_of(std::string_view w) const {
    const Entry* entry = find(w);
    if (!entry) return std::nullopt;
    return entry->value;
  }

 private:
  struct Entry {
    std::string_view word, value;
  };
  static unsigned char first_byte(std::string_view w) { return w.empty() ? 0 : static_cast<unsigned char>(w[0]); }
  const Entry* find(std::string_view w) const {
    for (const Entry& entry : by_first_letter_[first_byte(w)])
      if (entry.word.size() == w.size() && entry.word.back() == w.back() && entry.word == w) return &entry;
    return nullptr;
  }

  std::array<std::vector<Entry>, 256> by_first_letter_;
};

}  // namespace

// Two forms of one stem: "succeeds" and "success", "fails" and "failure".
bool same_stem(std::string_view a, std::string_view b) {
  if (a == b || std::string(a) + "s" == b || std::string(b) + "s" == a) return true;
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t common = 0;
  while (common < shorter && a[common] == b[common]) ++common;
  // "model" is no form of "moderate": one letter left over is one a form ends in.
  const std::string_view left_over = (a.size() == shorter ? a : b).substr(common);
  if (left_over.size() == 1 && !lex(Lex::stem_final_letters).contains(left_over)) return false;
  return common >= 4 && common + 3 >= shorter;
}

bool is_stop_word(std::string_view word) {
  static const LetterIndexedTable words(Lex::stop_words);
  return words.contains(word);
}
bool is_generic_noun(std::string_view word) {
  static const LetterIndexedTable words(Lex::generic_nouns);
  return words.contains(word);
}
bool is_negation(std::string_view w) {
  const std::vector<std::string>& endings = lex(Lex::negation_endings).words();
  return lex(Lex::plain_negations).contains(w) ||
         std::any_of(endings.begin(), endings.end(), [&](const std::string& e) { return w.ends_with(e); });
}
std::optional<std::string_view> negated_by_prefix(std::string_view word) {
  constexpr std::size_t kShortestWord = 4;
  for (const std::string& prefix : lex(Lex::negating_prefixes).words()) {
    if (!word.starts_with(prefix)) continue;
    std::string_view rest = word.substr(prefix.size());
    if (rest.starts_with('-')) rest.remove_prefix(1);
    if (utf8_length(rest) >= kShortestWord) return rest;
  }
  return std::nullopt;
}
bool is_question_verb(std::string_view word) {
  // "what's" and "how's" ask as "what" and "how" do.
  if (word.ends_with("'s")) word.remove_suffix(2);
  static const LetterIndexedTable verbs(Lex::question_verbs);
  return verbs.contains(word);
}

bool speaks_of_what_is_coming(std::string_view word) { return lex(Lex::new_observation_words).contains(word); }

bool in_small_latin_letters(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string without_apostrophes(std::string_view word) {
  std::string out(word);
  std::erase(out, '\'');
  return out;
}

namespace {

std::string_view greek_name(std::string_view word) {
  std::size_t pos = 0;
  if (word.empty()) return {};
  char32_t c = utf8_next(word, pos);
  if (pos != word.size()) return {};
  switch (c) {
    case 0x03C3: return "sigma";
    case 0x03BC: case 0x00B5: return "mu";
    case 0x03BB: return "lambda";
    case 0x03B1: return "alpha";
    case 0x03B2: return "beta";
    case 0x03C1: return "rho";
    case 0x03B8: return "theta";
    case 0x03C9: return "omega";
    case 0x03B4: case 0x0394: return "delta";
    case 0x03C0: return "pi";
    case 0x03BA: return "kappa";
    case 0x03C4: return "tau";
    case 0x03BD: return "nu";
    default: return {};
  }
}

// Compared from the end, where a word and an ending mostly differ at once.
bool ends_in(std::string_view word, std::string_view ending) {
  return word.size() >= ending.size() && std::equal(ending.rbegin(), ending.rend(), word.rbegin());
}

}  // namespace

std::vector<std::string> split_at(std::string_view text, char sep, bool keep_empty) {
  std::vector<std::string> parts;
  for (;;) {
    std::size_t at = text.find(sep);
    std::string_view part = text.substr(0, at);
    if (keep_empty || !part.empty()) parts.emplace_back(part);
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

std::string spell_greek(std::string_view word) {
  std::size_t pos = 0;
  if (word.empty()) return {};
  utf8_next(word, pos);
  const std::string_view name = greek_name(word.substr(0, pos));
  if (name.empty()) return std::string(word);
  return std::string(name) + std::string(word.substr(pos));
}

std::optional<std::int64_t> number_in_words(std::string_view word) {
  const LexTable& numbers = lex(Lex::number_words);
  const auto value = [&](std::string_view w) -> std::optional<std::int64_t> {
    if (!numbers.contains(w)) return std::nullopt;
    return static_cast<std::int64_t>(*numbers.number_of(w));
  };
  const std::size_t dash = word.find('-');
  if (dash == std::string_view::npos) return value(word);
  // "twenty-five": a ten and a unit below ten.
  const std::optional<std::int64_t> tens = value(word.substr(0, dash));
  const std::optional<std::int64_t> unit = value(word.substr(dash + 1));
  if (!tens || *tens < 20 || !unit || *unit < 1 || *unit > 9) return std::nullopt;
  return *tens + *unit;
}

std::string spell_symbol(std::string_view word) {
  if (std::string_view name = greek_name(word); !name.empty()) return std::string(name);
  // "ν_eff", "σ_x", "μ0": a Greek letter with its subscript or its number, spelled as the letter's name is.
  std::size_t letter_end = 0;
  if (!word.empty()) utf8_next(word, letter_end);
  const bool marked = letter_end < word.size() &&
                      (word[letter_end] == '_' || std::isdigit(static_cast<unsigned char>(word[letter_end])));
  if (marked && !greek_name(word.substr(0, letter_end)).empty()) return spell_greek(word);
  static const LetterIndexedTable read_as(Lex::words_read_as);
  if (const std::optional<std::string_view> same = read_as.value_of(word)) return std::string(*same);
  // A word of fewer than four bytes has fewer than four letters: its length in letters is counted only past that.
  if (word.size() < 4) return std::string(word);
  const std::size_t n = utf8_length(word);
  if (n < 4) return std::string(word);
  // "normalised" is "normalized": both spellings are one word.
  static const std::vector<std::pair<std::string, std::string>>& british_endings = lex(Lex::british_endings).pairs();
  for (const auto& [british, american] : british_endings)
    if (n >= british.size() + 4 && ends_in(word, british))
      return spell_symbol(std::string(word.substr(0, word.size() - british.size())) + american);
  // "probabilities" is probability, "priors" prior; "class" and "analysis" are no plurals.
  static const std::vector<std::pair<std::string, std::string>>& plural_endings = lex(Lex::plural_endings).pairs();
  for (const auto& [plural, singular] : plural_endings)
    if (n >= plural.size() + 2 && ends_in(word, plural))
      return std::string(word.substr(0, word.size() - plural.size())) + singular;
  static const std::vector<std::string>& singular_endings = lex(Lex::singular_s_endings).words();
  const auto singular = [&](const std::string& ending) { return ends_in(word, ending); };
  if (word.ends_with('s') && std::none_of(singular_endings.begin(), singular_endings.end(), singular))
    return std::string(word.substr(0, word.size() - 1));
  return std::string(word);
}

namespace {

std::vector<std::string> words_of_text(std::string_view text) {
  std::vector<std::string> words;
  for (const Token& t : tokenize_question(text)) {
    if (t.kind != TokenKind::Word) continue;
    std::string w = without_apostrophes(t.text);
    std::string s = spell_symbol(w);
    if (!is_stop_word(w) && !is_stop_word(s)) words.push_back(std::move(s));
    if (w.find('-') == std::string::npos) continue;
    for (const std::string& part : split_at(w, '-', false))
      if (!is_stop_word(part)) words.push_back(spell_symbol(part));
  }
  return words;
}

}  // namespace

std::vector<std::string> text_words(std::string_view text) {
  thread_local KeptByText<std::vector<std::string>> kept;
  return kept.get(text, words_of_text);
}

std::vector<std::string> split_words(const Tokens& tokens) {
  std::vector<std::string> words;
  for (const Token& t : tokens) {
    if (t.kind != TokenKind::Word) continue;
    for (const std::string& part : split_at(t.text, '-', false)) words.push_back(without_apostrophes(part));
  }
  return words;
}

std::vector<std::string> name_words(std::string_view text) {
  std::string lowered = python_lower(text);
  std::replace(lowered.begin(), lowered.end(), '-', ' ');
  std::replace(lowered.begin(), lowered.end(), '_', ' ');
  return split_words(tokenize_question(lowered));
}

std::optional<std::string> first_distinctive_word(const std::vector<std::string>& words, std::size_t& next,
                                                  const WordSet& exclude) {
  while (next < words.size()) {
    const std::string& w = words[next++];
    if (utf8_length(w) > 2 && !is_stop_word(w) && !is_generic_noun(w) && (exclude.empty() || !exclude.contains(w)))
      return w;
  }
  return std::nullopt;
}

WordSet distinctive_word_set(std::string_view text) {
  WordSet set;
  for (std::string& w : text_words(text))
    if (utf8_length(w) > 2 && w.find('-') == std::string::npos && !is_generic_noun(w)) set.insert(std::move(w));
  return set;
}

void add_distinctive_word(WordSet& set, std::string_view word) {
  std::string s = spell_symbol(word);
  if (!is_stop_word(s) && !is_generic_noun(s)) set.insert(std::move(s));
}

std::optional<std::string> first_expanded_word(const std::vector<std::string>& words, std::size_t& next) {
  while (next < words.size()) {
    const std::string& w = words[next++];
    std::vector<std::string> sequence{spell_symbol(w)};
    if (w.find('-') != std::string::npos)
      for (const std::string& part : split_at(w, '-', false)) sequence.push_back(spell_symbol(part));
    for (std::string& s : sequence)
      if (!is_stop_word(s) && !is_generic_noun(s)) return std::move(s);
  }
  return std::nullopt;
}

std::vector<std::string> symbol_parts(std::string_view symbol) {
  thread_local KeptByText<std::vector<std::string>> kept;
  return kept.get(symbol, [](std::string_view s) {
    std::vector<std::string> parts = split_at(python_lower(s), '_', false);
    for (std::string& p : parts) p = spell_symbol(p);
    return parts;
  });
}

std::vector<std::string> split_spelled(std::string_view word) {
  std::vector<std::string> parts = split_at(word, '-', true);
  for (std::string& p : parts) p = spell_symbol(p);
  return parts;
}

void add_split_spelled(WordSet& set, std::string_view text) {
  for (const std::string& part : split_at(text, '_', true)) set.insert(spell_symbol(part));
}

std::optional<std::string> first_new_word(const WordSet& a, const WordSet& b) {
  // Hash order would make the answer vary from run to run; the smallest qualifying word is stable.
  std::optional<std::string> best;
  for (const std::string& w : a) {
    if (w == "how" || (!b.empty() && b.contains(w))) continue;
    if (!best || w < *best) best = w;
  }
  return best;
}

std::size_t count_common_words(const WordSet& a, const WordSet& b) {
  if (b.empty()) return 0;
  std::size_t n = 0;
  for (const std::string& w : a)
    if (b.contains(w)) ++n;
  return n;
}

void sort_strings(std::vector<std::string>& strings) {
  // std::string compares bytes as unsigned char with a proper prefix first, which is the order wanted.
  std::stable_sort(strings.begin(), strings.end());
}

std::string with_short_forms_spelled(std::string_view text) {
  // Reading both as the long form lets a text's "sd" and a question's "standard deviation" name the same result.
  const std::vector<std::pair<std::string, std::string>>& short_forms = lex(Lex::short_forms).pairs();
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool starts = i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]));
    const auto written_here = [&](const std::pair<std::string, std::string>& form) {
      const std::size_t end = i + form.first.size();
      const bool ends =
          end >= text.size() || (!std::isalnum(static_cast<unsigned char>(text[end])) && text[end] != '_');
      return ends && text.substr(i, form.first.size()) == form.first;
    };
    const auto form = starts ? std::find_if(short_forms.begin(), short_forms.end(), written_here) : short_forms.end();
    if (form == short_forms.end()) {
      out += text[i++];
      continue;
    }
    out += form->second;
    i += form->first.size();
  }
  return out;
}

std::optional<std::array<std::string_view, 2>> words_of_short_form(std::string_view word) {
  // A question's short form is read in place of two of its words; a longer form ("dof") is not.
  std::optional<std::string_view> spelled = lex(Lex::short_forms).value_of(word);
  // "what is its σ?": a letter written for a short form ("sd") stands for the same words.
  if (const std::optional<std::string_view> one = lex(Lex::one_word_short_forms).value_of(word); !spelled && one)
    spelled = lex(Lex::short_forms).value_of(*one);
  if (!spelled) return std::nullopt;
  const std::size_t blank = spelled->find(' ');
  if (blank == std::string_view::npos || spelled->find(' ', blank + 1) != std::string_view::npos) return std::nullopt;
  return std::array<std::string_view, 2>{spelled->substr(0, blank), spelled->substr(blank + 1)};
}

// A word written into the question where `like` stands, as if the user had typed it.
Token written_word(const Token& like, std::string text) {
  Token t = like;
  t.text = t.raw = std::move(text);
  t.space_before = true;
  t.kind = TokenKind::Word;
  t.value = std::numeric_limits<double>::quiet_NaN();
  return t;
}

namespace {

using InitialWords = std::vector<std::pair<std::string, bool>>;

// Each word of a text, and whether it may be passed over: a small word outside a hyphened one ("probability of
// default" is "PD"), though it may give its initial too ("average order value" is "AOV").
InitialWords initial_words(std::string_view text) {
  InitialWords words;
  for (const Token& t : tokenize_question(text)) {
    if (t.kind != TokenKind::Word) {
      words.emplace_back();  // a mark or a number breaks a run
      continue;
    }
    // "click-through rate" is "CTR": a small word inside a hyphened word is one of its initials.
    const std::vector<std::string> parts = split_at(without_apostrophes(t.text), '-', false);
    for (const std::string& part : parts) words.emplace_back(part, parts.size() == 1 && is_stop_word(part));
  }
  return words;
}

}  // namespace

std::optional<std::vector<std::string>> initials_run(std::string_view acronym, std::string_view text) {
  std::string letters;
  for (char c : acronym) {
    if (c < 'a' || c > 'z') return std::nullopt;
    letters += c;
  }
  if (letters.size() < 2) return std::nullopt;
  thread_local KeptByText<InitialWords> kept;
  const InitialWords& words = kept.get(text, initial_words);
  // The words from `i` that give the letters from `k` on, first letter by first letter, small words passed over
  // where their initial is not the letter's.
  const auto run_from = [&](auto&& self, std::size_t i, std::size_t k, std::vector<std::string>& run) -> bool {
    if (k == letters.size()) return true;
    if (i >= words.size() || words[i].first.empty()) return false;
    const auto& [word, passable] = words[i];
    if (word.front() == letters[k]) {
      run.push_back(spell_symbol(word));
      if (self(self, i + 1, k + 1, run)) return true;
      run.pop_back();
    }
    return passable && k > 0 && self(self, i + 1, k, run);
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].second) continue;
    std::vector<std::string> run;
    if (run_from(run_from, i, 0, run)) return run;
  }
  return std::nullopt;
}

}  // namespace qv
