// Word tables, the word normaliser and the word lists of a text.
#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_set>
#include <string>
#include <string_view>
#include <vector>

#include "py/py_str_case.hpp"
#include "qv/ask_words.hpp"
#include "qv/utf8.hpp"

namespace qv {

const std::array<std::string_view, 110> STOP_WORDS = {
    "a",       "an",      "the",      "of",      "in",      "on",      "at",      "to",       "for",
    "and",     "or",      "is",       "are",     "was",     "were",    "be",      "been",     "by",
    "with",    "from",    "as",       "that",    "this",    "these",   "those",   "it",       "its",
    "what",    "which",   "who",      "whom",    "find",    "compute", "calculate", "determine", "given",
    "give",    "using",   "use",      "how",     "does",    "do",      "if",      "when",     "where",
    "there",   "then",    "than",     "into",    "per",     "has",     "have",    "had",      "will",
    "would",   "can",     "could",    "should",  "must",    "we",      "you",     "your",     "our",
    "i",       "me",      "my",       "they",    "their",   "he",      "she",     "his",      "her",
    "them",    "so",      "such",     "each",    "any",     "all",     "some",    "about",    "after",
    "before",  "over",    "under",    "between", "through", "during",  "out",     "up",       "down",
    "off",     "not",     "no",       "only",    "also",    "very",    "just",    "please",   "evaluate",
    "obtain",  "get",     "whats",    "what's",  "let",     "suppose", "assume",  "consider", "value",
    "result",  "answer"};

const std::array<std::string_view, 26> GENERIC_WORDS = {
    "set",    "data",   "list",   "item",   "value",   "given",   "score",  "point",     "these",
    "those",  "above",  "below",  "entry",  "group",   "sample",  "number", "series",    "result",
    "figure", "record", "dataset", "reading", "following", "collection", "observation", "measurement"};

const std::array<std::string_view, 14> QUESTION_VERBS = {
    "how",     "what",    "find",     "give",     "which",     "state",    "obtain",
    "compute", "express", "predict",  "estimate", "evaluate",  "calculate", "determine"};

// Membership is asked for every word of every reading step: a hash set of the table's words answers it.
bool is_stop_word(std::string_view word) {
  static const std::unordered_set<std::string_view> words(STOP_WORDS.begin(), STOP_WORDS.end());
  return words.contains(word);
}
bool is_generic_noun(std::string_view word) {
  static const std::unordered_set<std::string_view> words(GENERIC_WORDS.begin(), GENERIC_WORDS.end());
  return words.contains(word);
}
bool is_question_verb(std::string_view word) {
  // "what's" and "how's" ask as "what" and "how" do.
  if (word.ends_with("'s")) word.remove_suffix(2);
  return std::find(QUESTION_VERBS.begin(), QUESTION_VERBS.end(), word) != QUESTION_VERBS.end();
}

bool speaks_of_what_is_coming(std::string_view word) {
  constexpr std::array<std::string_view, 5> kComing = {"next", "new", "future", "upcoming", "tomorrow"};
  return in(kComing, word);
}

std::string without_apostrophes(std::string_view word) {
  std::string out;
  for (char c : word)
    if (c != '\'') out += c;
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
    default: return {};
  }
}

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

}  // namespace

// Everyday words that ask for a probability are read as the word itself, on both sides of every comparison
// (the capabilities' texts are spelled as the questions are).
// "prob" and "probs" are its short form in terse questions ("state probs", "posterior prob of H1").
constexpr std::array<std::string_view, 7> kProbabilityWords = {"chance",   "chances",  "likely", "probable",
                                                               "probably", "prob",     "probs"};

// An interval's limits go by their bounds or ends as well ("lower bound", "upper end").
constexpr std::array<std::string_view, 6> kLimitWords = {"bound", "bounds", "end", "ends", "endpoint", "endpoints"};

// A decision's actions go by their everyday names as well ("which option", "the expected payoff of each strategy").
constexpr std::array<std::string_view, 6> kActionWords = {"option",     "options", "strategy",
                                                          "strategies", "choice",  "choices"};

std::string spell_greek(std::string_view word) {
  std::size_t pos = 0;
  if (word.empty()) return {};
  utf8_next(word, pos);
  const std::string_view name = greek_name(word.substr(0, pos));
  if (name.empty()) return std::string(word);
  return std::string(name) + std::string(word.substr(pos));
}

std::optional<std::int64_t> number_in_words(std::string_view word) {
  static constexpr std::array<std::string_view, 19> kUnits = {
      "one",    "two",    "three",  "four",    "five",     "six",      "seven",   "eight",     "nine",    "ten",
      "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  static constexpr std::array<std::string_view, 8> kTens = {"twenty", "thirty",  "forty",  "fifty",
                                                            "sixty",  "seventy", "eighty", "ninety"};
  auto find = [](const auto& names, std::string_view w) -> std::optional<std::int64_t> {
    const auto it = std::find(names.begin(), names.end(), w);
    if (it == names.end()) return std::nullopt;
    return static_cast<std::int64_t>(it - names.begin());
  };
  const std::size_t dash = word.find('-');
  const std::optional<std::int64_t> tens = find(kTens, word.substr(0, dash));
  if (dash == std::string_view::npos) {
    if (word == "zero") return 0;
    if (tens) return 20 + 10 * *tens;
    if (std::optional<std::int64_t> unit = find(kUnits, word)) return *unit + 1;
    return std::nullopt;
  }
  // "twenty-five": a ten and a unit below ten.
  const std::optional<std::int64_t> unit = find(kUnits, word.substr(dash + 1));
  if (!tens || !unit || *unit >= 9) return std::nullopt;
  return 20 + 10 * *tens + *unit + 1;
}

std::string spell_symbol(std::string_view word) {
  if (std::string_view name = greek_name(word); !name.empty()) return std::string(name);
  if (in(kProbabilityWords, word)) return "probability";
  if (in(kLimitWords, word)) return "limit";
  if (in(kActionWords, word)) return "action";
  if (word == "times") return std::string(word);
  // A mean goes by its everyday name too ("the weighted average").
  if (word == "average" || word == "averages") return "mean";
  // "the next obs": the short form people write for an observation.
  if (word == "obs") return "observation";
  const std::size_t n = utf8_length(word);
  if (n < 4) return std::string(word);
  // British and American spellings are one word: "normalised" is "normalized", "linearisation" "linearization".
  for (const auto& [british, american] : {std::pair<std::string_view, std::string_view>{"ised", "ized"},
                                          {"ising", "izing"}, {"isation", "ization"}, {"isations", "izations"}})
    if (n >= british.size() + 4 && word.ends_with(british))
      return spell_symbol(std::string(word.substr(0, word.size() - british.size())) + std::string(american));
  if (n >= 5 && word.ends_with("ies")) return std::string(word.substr(0, word.size() - 3)) + "y";
  // "successes", "losses": the plural of a word in "ss" drops its "es".
  if (n >= 6 && word.ends_with("sses")) return std::string(word.substr(0, word.size() - 2));
  // "hypotheses": a plural of a word in "esis", not of a "hypothese".
  if (n >= 6 && word.ends_with("eses")) return std::string(word.substr(0, word.size() - 2)) + "is";
  if (word.ends_with("s") && !word.ends_with("ss") && !word.ends_with("us") && !word.ends_with("is"))
    return std::string(word.substr(0, word.size() - 1));
  return std::string(word);
}

std::vector<std::string> text_words(std::string_view text) {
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
  std::vector<std::string> parts = split_at(python_lower(symbol), '_', false);
  for (std::string& p : parts) p = spell_symbol(p);
  return parts;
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
  // The model's texts write "sd", "dof" and "ev" where questions write "standard deviation", "degrees of freedom"
  // and "expected value"; reading both as the long form lets either wording name the same result.
  constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kShortForms = {
      {{"sd", "standard deviation"}, {"dof", "degrees of freedom"}, {"ev", "expected value"}}};
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool starts = i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]));
    bool spelled = false;
    for (const auto& [short_form, long_form] : kShortForms) {
      const std::size_t end = i + short_form.size();
      const bool ends = end >= text.size() || (!std::isalnum(static_cast<unsigned char>(text[end])) && text[end] != '_');
      if (!starts || !ends || text.substr(i, short_form.size()) != short_form) continue;
      out += long_form;
      i = end;
      spelled = true;
      break;
    }
    if (!spelled) out += text[i++];
  }
  return out;
}

std::optional<std::array<std::string_view, 2>> words_of_short_form(std::string_view word) {
  if (word == "sd") return std::array<std::string_view, 2>{"standard", "deviation"};
  if (word == "ev") return std::array<std::string_view, 2>{"expected", "value"};
  return std::nullopt;
}

std::optional<std::vector<std::string>> initials_run(std::string_view acronym, std::string_view text) {
  std::string letters;
  for (char c : acronym) {
    if (c < 'a' || c > 'z') return std::nullopt;
    letters += c;
  }
  if (letters.size() < 2) return std::nullopt;
  std::vector<std::string> words;
  for (const Token& t : tokenize_question(text)) {
    if (t.kind != TokenKind::Word) {
      words.emplace_back();  // a mark or a number breaks a run
      continue;
    }
    for (const std::string& part : split_at(without_apostrophes(t.text), '-', false))
      if (!is_stop_word(part)) words.push_back(part);
  }
  for (std::size_t i = 0; i + letters.size() <= words.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < letters.size() && same; ++k)
      same = !words[i + k].empty() && words[i + k].front() == letters[k];
    if (!same) continue;
    std::vector<std::string> run;
    for (std::size_t k = 0; k < letters.size(); ++k) run.push_back(spell_symbol(words[i + k]));
    return run;
  }
  return std::nullopt;
}

}  // namespace qv
