// The pieces of placing stated values on inputs by the words around them.
#include <algorithm>
#include <cmath>
#include <string>

#include "ask/notation_steps.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_reading.hpp"

namespace qv {
namespace {

// A word that may stand between a label and its value: "the prevalence is 2%", "sd of 0.5", "centred at 0.15".
bool is_linking_word(std::string_view w) { return lex(Lex::label_links).contains(w); }

bool stops_context(const Token& t) {
  if (t.kind == TokenKind::Number || t.kind == TokenKind::List) return true;
  // "trick coin (p = 0.7) - what's the Bayes factor …": a dash set apart parts clauses as a comma does.
  if (t.kind == TokenKind::Symbol)
    return t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";" || t.raw == "," || t.raw == "—" ||
           t.raw == "–" || (t.raw == "-" && t.space_before);
  return t.text == "and";
}

// Appends the kept parts of one word token, each with the token's weight; `next_place` walks away from the
// value, so the parts before it are numbered from their far end.
void add_parts(const Token& t, float weight, int& next_place, int step, std::vector<ContextWord>& out) {
  std::vector<std::string> parts = kept_parts(t.text);
  // "the crash-log pattern": a logarithm's name ending a compound is a record kept, no logarithm, unless the word
  // before it is its kind ("natural-log").
  if (parts.size() >= 2)
    if (const std::optional<std::string_view> kind = lex(Lex::log_names).value_of(parts.back());
        kind && parts[parts.size() - 2] != *kind)
      parts.pop_back();
  const int count = static_cast<int>(parts.size());
  const int first = step < 0 ? next_place - count + 1 : next_place;
  for (int k = 0; k < count; ++k) out.push_back({std::move(parts[k]), weight, first + k});
  next_place += step * count;
}

// The small words that may stand between a list and the label before it: "the probabilities are 0.3 and
// 0.7", "log evidences of -12.1 and -13.4".
bool may_join_label(std::string_view word) { return lex(Lex::list_label_joins).contains(word); }

// A phrase is held in a word set as its kept parts joined by single blanks, which no single word contains.
constexpr std::size_t kMaxPhraseWords = 4;
constexpr float kLabelWeight = 1.5f;

std::string phrase_key(std::string_view text) {
  std::string key;
  for (const Token& t : tokenize_question(text)) {
    if (t.kind != TokenKind::Word) continue;
    for (const std::string& part : kept_parts(t.text)) key += (key.empty() ? "" : " ") + part;
  }
  return key;
}

const ContextWord* word_at(const std::vector<ContextWord>& words, int place) {
  for (const ContextWord& c : words)
    if (c.place == place) return &c;
  return nullptr;
}

// "3 successes 20 trials": a plural noun between two counts that each count a noun is what the first counts; it
// does not label the second, as "rate" labels the 1 of "shape 2 rate 1".
bool is_noun_of_the_count_before(const Tokens& tokens, std::size_t i) {
  const auto counts_a_noun = [&](std::size_t k) {
    return k + 1 < tokens.size() && tokens[k].kind == TokenKind::Number &&
           std::floor(tokens[k].value) == tokens[k].value && tokens[k + 1].kind == TokenKind::Word &&
           !is_stop_word(tokens[k + 1].text);
  };
  const Token& noun = tokens[i];
  return i > 0 && counts_a_noun(i - 1) && counts_a_noun(i + 1) && noun.text.size() > 3 && noun.text.ends_with('s');
}

}  // namespace

// "the Bayes factor for H1 over H0 is 0.4": the hypotheses leave room for the name before them among the words read.
bool names_hypotheses(const Tokens& tokens, std::size_t i) {
  const auto hypothesis = [&](std::size_t k) {
    return k < tokens.size() && (tokens[k].text == "h0" || tokens[k].text == "h1");
  };
  if (hypothesis(i)) return true;
  const bool compares = lex(Lex::hypothesis_comparisons).contains(tokens[i].text);
  return compares && i > 0 && hypothesis(i - 1) && hypothesis(i + 1);
}

std::vector<std::string> kept_parts(std::string_view text) {
  std::vector<std::string> parts;
  for (;;) {
    std::size_t at = text.find('-');
    std::string part = spell_symbol(without_apostrophes(text.substr(0, at)));
    if (!part.empty() && !is_stop_word(part)) parts.push_back(std::move(part));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

WordSet input_words(const ProcedureInput& input) {
  WordSet set;
  // A hyphenated word of the meaning counts only as a whole: the "test" of "pre-test probability" does not
  // make a prevalence out of a value written beside "test".
  for (const Token& t : tokenize_question(input.meaning)) {
    if (t.kind != TokenKind::Word) continue;
    if (t.text.find('-') != std::string::npos) {
      if (std::string key = phrase_key(t.text); !key.empty()) set.insert(std::move(key));
    } else {
      for (std::string& w : text_words(t.raw)) set.insert(std::move(w));
    }
  }
  for (std::string& p : symbol_parts(input.symbol)) set.insert(std::move(p));
  for (const std::string& w : input.words)
    if (std::string key = phrase_key(w); !key.empty()) set.insert(std::move(key));
  // "trips the rule on two checks", "cleared twice": every word of a verdict names the number of results it gives.
  for (const auto& [kind, verdicts] : {std::pair{"positive", Lex::positive_verdict_words},
                                       std::pair{"negative", Lex::negative_verdict_words}})
    if (notation::counts_results(input, kind))
      for (const std::string& w : lex(verdicts).words()) set.insert(w);
  return set;
}

// "the sample mean of 4 readings is 10": the count at `k` of the noun after it, in a phrase "<head> of <count>
// <noun> is <value>" whose head names the value after "is", not the count.
bool counts_for_a_later_value(const Tokens& tokens, std::size_t k) {
  if (k == 0 || k + 3 >= tokens.size() || tokens[k].kind != TokenKind::Number || tokens[k - 1].text != "of")
    return false;
  const Token& noun = tokens[k + 1];
  if (noun.kind != TokenKind::Word || is_stop_word(noun.text)) return false;
  const Token& link = tokens[k + 2];
  const bool links = lex(Lex::head_value_verbs).contains(link.text) || link.raw == "=" || link.raw == ":";
  return links && tokens[k + 3].kind == TokenKind::Number;
}

// Whether token `close` ends a bracket opened right after a value or the few words of its phrase ("10% (null)",
// "0.5 (the fair coin)", "0.25 of the time (H0)").
bool labels_the_value_before(const Tokens& tokens, std::size_t close) {
  constexpr std::size_t kPhraseWords = 3;  // "of the time"
  if (tokens[close].raw != ")") return false;
  std::size_t open = close;
  while (open > 0 && tokens[open].raw != "(") --open;
  if (open == 0 || tokens[open].raw != "(") return false;
  const auto is_word = [&](std::size_t k) { return tokens[k].kind == TokenKind::Word && !stops_context(tokens[k]); };
  std::size_t before = open - 1;
  for (std::size_t words = 0; before > 0 && words < kPhraseWords && is_word(before); ++words) --before;
  // Past a phrase, only a bracket of words labels ("40 charts (mean 2.4, sd 1.8)" tells values of its own).
  bool only_words = true;
  for (std::size_t k = open + 1; k < close; ++k) only_words = only_words && is_word(k);
  const bool next_to_it = before + 1 == open;
  return (tokens[before].kind == TokenKind::Number || tokens[before].raw == "%") && (next_to_it || only_words);
}

std::vector<ContextWord> context_words(const Tokens& tokens, std::size_t position, std::size_t span) {
  std::vector<ContextWord> words;
  std::size_t taken = 0;
  int place = -1;
  // The count of such a phrase is labelled by its noun alone.
  const bool count_of_head = counts_for_a_later_value(tokens, position);
  // The word written right before a value, or before "is", "of", "at", "=" and the like, is its label ("shape 9",
  // "centred at 0.15", "the prevalence is 2%"); words further back may speak of another value of the sentence.
  bool may_label = true;
  // "the sample mean of 16 observations": a value that counts the noun after it is not what "of" labels.
  const std::size_t next = position + span + 1;
  const bool counts_a_noun =
      next < tokens.size() && tokens[next].kind == TokenKind::Word && !is_stop_word(tokens[next].text);
  const bool stated_by_a_verb = position > 0 && lex(Lex::being_verbs).contains(tokens[position - 1].text);
  std::size_t reached = position;
  for (std::size_t i = position; i-- > 0 && taken < 6;) {
    reached = i;
    const Token& t = tokens[i];
    if (count_of_head) break;
    // The value of such a phrase is labelled by its head, past the count.
    if (i >= 1 && i + 3 == position && counts_for_a_later_value(tokens, i)) {
      --i;
      continue;
    }
    // "the SD is taken as known, 1.2": a comma right after a word that says the value is known stands for "=".
    const bool known_then_value = t.raw == "," && i + 1 == position && i > 0 &&
                                  lex(Lex::known_value_words).contains(tokens[i - 1].text);
    // "the two are negatively correlated, about -0.3": a comma before a rough value says it of the words before.
    const bool rough_value_after = t.raw == "," && i + 2 == position &&
                                   lex(Lex::approximation_words).contains(tokens[i + 1].text);
    if (known_then_value || rough_value_after) continue;
    if (stops_context(t)) break;
    // "10% (null) versus 5% (alternative)": words in brackets right after an earlier value label that value.
    if (labels_the_value_before(tokens, i)) break;
    if (t.kind != TokenKind::Word) {
      may_label = may_label && (t.raw == "=" || t.raw == ":");
      continue;
    }
    // "8 observations averaging 54": the noun right after an earlier count is what that count counts; the one
    // word between it and this value describes this value.
    if (i + 2 == position && !words.empty() && i > 0 && tokens[i - 1].kind == TokenKind::Number) break;
    if (i + 1 == position && is_noun_of_the_count_before(tokens, i)) break;
    const std::size_t before = words.size();
    // "P(H1) = 0.6": the call's name says which quantity the value is, a probability.
    Token said = t;
    if (i + 1 < tokens.size() && tokens[i + 1].raw == "(" && !tokens[i + 1].space_before)
      if (const std::optional<std::string_view> quantity = lex(Lex::quantity_calls).value_of(t.text))
        said.text = *quantity;
    add_parts(said, may_label ? kLabelWeight : taken < 2 ? 1.0f : 0.8f, place, -1, words);
    if (words.size() > before || !is_linking_word(t.text) || (counts_a_noun && t.text == "of")) may_label = false;
    // "the chance of relapse within a year is 35%": in the subject a verb gives the value, an article says nothing
    // and takes none of the reach.
    const bool article_of_the_subject = stated_by_a_verb && lex(Lex::articles).contains(t.text);
    // "the likelihood ratio for a positive result is about 3.5": a word that the value is rough takes none either.
    const bool rough = lex(Lex::approximation_words).contains(t.text);
    if (!names_hypotheses(tokens, i) && !article_of_the_subject && !rough) ++taken;
  }
  // "Prevalence among febrile patients at our clinic is 8%": what a verb states is said of the subject, whose head
  // opens the sentence however far back.
  if (stated_by_a_verb && taken >= 6) {
    std::size_t head = reached;
    while (head > 0 && !stops_context(tokens[head - 1])) --head;
    while (head < reached && lex(Lex::articles).contains(tokens[head].text)) ++head;
    if (head < reached && tokens[head].kind == TokenKind::Word) add_parts(tokens[head], 1.0f, place, -1, words);
  }
  taken = 0;
  place = 1;
  // "BF = 0.15 with P(H1) = 0.5": the words of a name set equal to the next value label that value.
  constexpr std::size_t kNameReach = 6;
  const auto names_the_next_value = [&](std::size_t i) {
    for (std::size_t k = i; k < tokens.size() && k <= i + kNameReach && !stops_context(tokens[k]); ++k)
      if (tokens[k].raw == "=" && k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Number) return true;
    return false;
  };
  // "0.25 of the time (H0)": a bracket after the value's phrase labels it (one right after it is read below).
  std::size_t open = position + span + 1;
  while (open < tokens.size() && tokens[open].kind == TokenKind::Word && !stops_context(tokens[open])) ++open;
  if (open > position + span + 1 && open < tokens.size() && tokens[open].raw == "(") {
    std::size_t close = open;
    while (close < tokens.size() && tokens[close].raw != ")") ++close;
    if (close < tokens.size() && labels_the_value_before(tokens, close))
      for (std::size_t k = open + 1; k < close; ++k)
        if (tokens[k].kind == TokenKind::Word) add_parts(tokens[k], kLabelWeight, place, 1, words);
  }
  for (std::size_t i = position + span + 1; i < tokens.size() && taken < 3; ++i) {
    const Token& t = tokens[i];
    if (stops_context(t) || names_the_next_value(i)) break;
    if (t.kind != TokenKind::Word) continue;
    // In "shape 2 rate 1" the word after a value names the next value, not this one.
    if (i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Number && !is_noun_of_the_count_before(tokens, i))
      break;
    add_parts(t, taken == 0 ? 1.5f : 0.5f, place, 1, words);
    ++taken;
  }
  return words;
}

namespace {

// "three drift models (linear, quadratic, exponential): -142.3, …": the opening bracket of an aside that only names
// things, closed at `close`.
std::optional<std::size_t> opening_of_named_things(const Tokens& tokens, std::size_t close) {
  constexpr std::size_t kAsideTokens = 12;
  if (tokens[close].raw != ")") return std::nullopt;
  for (std::size_t j = close; j-- > 0 && close - j <= kAsideTokens;) {
    if (tokens[j].raw == "(") return j + 1 < close ? std::optional(j) : std::nullopt;
    if (tokens[j].kind != TokenKind::Word && tokens[j].raw != "," && tokens[j].raw != "/") return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::vector<ContextWord> list_context_words(const Tokens& tokens, std::size_t first, std::size_t last,
                                           bool nearest) {
  std::vector<ContextWord> words;
  std::size_t taken = 0;
  int place = -1;
  for (std::size_t i = first; i-- > 0 && taken < 6;) {
    const Token& t = tokens[i];
    // The things a label's noun is made of, named in brackets after it, stand aside from the label.
    if (const std::optional<std::size_t> open = opening_of_named_things(tokens, i)) {
      i = *open;
      continue;
    }
    // "the probabilities of high and low demand are 0.4 and 0.6": an "and" joining two words belongs to the
    // label; the six words counted are the label's own, the small words between them aside.
    const bool joins_words = !nearest && lex(Lex::joining_words).contains(t.text) && i > 0 && i + 1 < first &&
                             tokens[i - 1].kind == TokenKind::Word && tokens[i + 1].kind == TokenKind::Word;
    // "log evidences for our three models are …": a count in words of the noun after it is part of the label.
    const bool counts_the_noun = t.kind == TokenKind::Number && t.spelled && i + 1 < first &&
                                 tokens[i + 1].kind == TokenKind::Word;
    if (counts_the_noun) continue;
    if (stops_context(t) && !joins_words) break;
    // "with a control variate: simulated outputs [10, 12]", "from my proposal: the function values were 1.2, 0.8":
    // a colon ends the label before it.
    if (t.raw == ":" && !words.empty()) break;
    if (t.kind != TokenKind::Word) continue;
    // "the target density at those draws is 0.02, …": a noun pointed back at is what the label is of; the label
    // goes on before the words that point back.
    if (nearest && !words.empty() && lex(Lex::back_references).contains(t.text) && i >= 2 &&
        tokens[i - 1].kind == TokenKind::Word && kept_parts(tokens[i - 1].text).empty() &&
        tokens[i - 2].kind == TokenKind::Word && !kept_parts(tokens[i - 2].text).empty()) {
      words.clear();
      taken = 0;
      place = -1;
      --i;
      continue;
    }
    // "the coefficient for outputs 10, 12 and 9": the label next to a list ends at the first small word
    // before it; farther words describe what the list is for. "expanded uncertainty for [0.4, 0.25]" has no
    // label: a word such as "for" or "with" right before a list makes it the argument of what stands before.
    if (nearest && kept_parts(t.text).empty() && (!words.empty() || !may_join_label(t.text))) break;
    const std::size_t before = words.size();
    add_parts(t, taken < 2 ? 1.0f : 0.8f, place, -1, words);
    if (words.size() > before || nearest) ++taken;
  }
  // "9, 4 and 50 degrees of freedom." names the list before it; "20.1 and 20.4 with standard uncertainties
  // 0.2, 0.3 and 0.1" names the list after it, since the clause leads on to that value.
  constexpr std::size_t kClauseWords = 8;
  std::vector<const Token*> after;
  std::size_t i = last + 1;
  for (; i < tokens.size() && !stops_context(tokens[i]) && after.size() < kClauseWords; ++i)
    if (tokens[i].kind == TokenKind::Word) after.push_back(&tokens[i]);
  const bool leads_on =
      i < tokens.size() && (tokens[i].kind == TokenKind::Number || tokens[i].kind == TokenKind::List);
  if (leads_on) return words;
  place = 1;
  for (std::size_t k = 0; k < after.size() && k < 3; ++k) add_parts(*after[k], k == 0 ? 1.5f : 0.5f, place, 1, words);
  return words;
}

float context_score(const std::vector<ContextWord>& words, const WordSet& set, const WordWeights& weights,
                    const WordShares* shares) {
  if (words.empty() || set.empty()) return 0.0f;
  auto weighted = [&](const ContextWord& c) {
    float factor = 1.0f;
    if (auto it = weights.find(c.word); !weights.empty() && it != weights.end())
      factor = std::isnan(it->second) ? 0.5f : std::max(it->second, 0.5f);
    return c.weight * factor;
  };
  auto share = [&](const std::string& word) {
    if (!shares) return 1.0f;
    auto it = shares->find(word);
    return it == shares->end() || it->second < 2 ? 1.0f : 1.0f / static_cast<float>(it->second);
  };
  float score = 0.0f;
  WordSet counted;
  for (const ContextWord& c : words)
    if (set.contains(c.word) && !counted.insert(c.word)) score += weighted(c) * share(c.word);
  // A phrase counts only as a run of neighbouring words, and on top of its words: "prior mean" standing
  // together says more than "prior" and "mean" apart.
  for (const ContextWord& first : words) {
    std::string run = first.word;
    float run_score = weighted(first);
    const ContextWord* last = &first;
    for (std::size_t length = 2; length <= kMaxPhraseWords; ++length) {
      last = word_at(words, last->place + 1);
      if (!last) break;
      run += ' ' + last->word;
      run_score += weighted(*last);
      if (set.contains(run) && !counted.insert(run)) score += run_score * share(run);
    }
  }
  return score;
}

WordShares word_shares(const std::vector<const WordSet*>& sets) {
  WordShares shares;
  for (const WordSet* set : sets)
    for (const std::string& w : *set) ++shares[w];
  return shares;
}

Assignment assign_values(const std::vector<std::vector<float>>& table, float ratio) {
  Assignment result;
  const std::size_t rows = table.size();
  const std::size_t cols = rows == 0 ? 0 : table[0].size();
  std::vector<bool> row_done(rows, false), col_done(cols, false), row_free(rows, true), col_free(cols, true);
  std::vector<float> placed_score(cols, 0.0f);
  for (std::size_t round = 0; rows > 0 && cols > 0 && round < rows + cols; ++round) {
    float best = 0.0f;
    std::size_t br = rows, bc = cols;
    for (std::size_t r = 0; r < rows; ++r) {
      if (row_done[r]) continue;
      for (std::size_t c = 0; c < cols; ++c)
        if (!col_done[c] && table[r][c] > best) {
          best = table[r][c];
          br = r;
          bc = c;
        }
    }
    if (br == rows) break;
    float row_rival = 0.0f, col_rival = 0.0f;
    // An input already given a value still competes for this one, since its words may be the ones this value
    // stands by; but not when the value it was given had a clearly stronger claim on it ("a sample of 20 bottles
    // averaged 502.1": "averaged" settled the sample mean, so "sample" no longer holds 20 back from the size).
    for (std::size_t c = 0; c < cols; ++c)
      if (c != bc && table[br][c] > row_rival && (col_free[c] || placed_score[c] <= table[br][c] * ratio))
        row_rival = table[br][c];
    // A value already placed on the input its words fit best no longer competes for another input.
    for (std::size_t r = 0; r < rows; ++r)
      if (r != br && row_free[r] && table[r][bc] > col_rival) col_rival = table[r][bc];
    if (row_rival * ratio > best) {
      row_done[br] = true;  // blocked: stays free, never placed
    } else if (col_rival * ratio > best) {
      col_done[bc] = true;
    } else {
      result.pairs.emplace_back(br, bc);
      placed_score[bc] = best;
      row_done[br] = col_done[bc] = true;
      row_free[br] = col_free[bc] = false;
    }
  }
  for (std::size_t r = 0; r < rows; ++r)
    if (row_free[r]) result.free_rows.push_back(r);
  for (std::size_t c = 0; c < cols; ++c)
    if (col_free[c]) result.free_columns.push_back(c);
  return result;
}

bool entry_has_word(const std::vector<IndexEntry>& entries, std::size_t entry, std::string_view word) {
  for (const WeightedWords& f : entries[entry].fields)
    if (f.words.contains(word)) return true;
  return false;
}

}  // namespace qv
