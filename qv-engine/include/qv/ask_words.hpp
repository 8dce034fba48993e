// The question reader's two views of a text: tokens (words, numbers, bracketed lists, single symbols) and
// normalised words; lookups in the lexicon's word tables; the noun phrases that say what a question asks for; and
// the small word operations the readers share. Everything here is a pure function of its arguments and never fails.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "qv/pack.hpp"
#include "qv/word_hash.hpp"

namespace qv {

enum class TokenKind : std::uint8_t { Word = 0, Number = 1, List = 2, Symbol = 3 };

struct Token {
  std::string text;  // lower-cased (a parenthesised number list keeps its normalised text)
  std::string raw;   // as written, after normalisation of dashes, quotes, percent words and thousands separators
  double value;      // a Number's value; NaN for every other kind
  bool space_before;
  TokenKind kind;
  // A Number written in words ("twelve customers", "two hundred"): a value when the reading places it, and
  // otherwise a count said in passing ("the two hypotheses"), never a value left unread.
  bool spelled = false;
  // A Number written with a currency sign ("$20k"): an amount of money.
  bool money = false;
};

using Tokens = std::vector<Token>;

inline constexpr std::size_t kMaxQuestionChars = 2000;
inline constexpr std::size_t kMaxTokens = 400;

// Distinct words. Its iteration order means nothing: nothing may depend on it.
class WordSet {
 public:
  // True when the word was already present.
  bool insert(std::string word) { return !words_.insert(std::move(word)).second; }
  bool contains(std::string_view word) const { return words_.contains(word); }
  void erase(std::string_view word) { words_.erase(std::string(word)); }
  void extend(const std::vector<std::string>& words) {
    for (const std::string& w : words) insert(w);
  }
  std::size_t size() const { return words_.size(); }
  bool empty() const { return words_.empty(); }
  auto begin() const { return words_.begin(); }
  auto end() const { return words_.end(); }

 private:
  std::unordered_set<std::string, WordHash, std::equal_to<>> words_;
};

// Whether a word is one of a fixed table of words.
template <std::size_t N>
bool in(const std::array<std::string_view, N>& table, std::string_view w) {
  return std::find(table.begin(), table.end(), w) != table.end();
}

// "no", "not", "isn't": a word that denies what follows.
bool is_negation(std::string_view w);

// The word tables of the lexicon (qv/ask_lexicon.hpp): stop_words, generic_nouns, question_verbs.
bool is_stop_word(std::string_view word);
bool is_generic_noun(std::string_view word);
// "unaffected" of "affected", "non-smoker" and "nonsmoker" of "smoker": the word of four letters or more that a
// negating prefix turns round, a hyphen after the prefix left out; none when the word begins with no such prefix.
std::optional<std::string_view> negated_by_prefix(std::string_view word);
bool is_question_verb(std::string_view word);
// "the next draw", "a new patient": a word that speaks of an observation still to come.
bool speaks_of_what_is_coming(std::string_view word);

// At most the first 2000 characters and 400 tokens of the text.
Tokens tokenize_question(std::string_view text);
// The text's numbers written in words read as Numbers ("twelve" 12, "two hundred" 200, "a thousand" 1000), each
// marked `spelled`; "one" is left a word where it stands for a thing ("which one", "one of the boxes").
Tokens with_number_words_read(const Tokens& tokens);
// "in 2021", "the 2019 cluster": a year read as a word, no value of the question.
Tokens with_years_read_as_names(const Tokens& tokens);
// "Let A = pupil belongs in the programme and B = scores ≥ 130 on our screener": numbers inside the words that
// define an event's letter are no values.
Tokens with_event_definitions_read(const Tokens& tokens);
// "$7 with a standard deviation of 50 cents": in a question that writes amounts with a currency sign, a figure before
// a word for a part of the unit of money is read in that unit (0.5).
Tokens with_parts_of_money_read(const Tokens& tokens, std::string_view question);
// The number of tokens that write `phrase` (lower-case words between single blanks, as the lexicon holds them) as
// words from token i; 0 when the phrase is not written there.
std::size_t phrase_length_at(const Tokens& tokens, std::size_t i, std::string_view phrase);
// The lower-cased words without apostrophes, spelled, without stop words; a hyphenated word is followed by
// its parts. Duplicates kept.
std::vector<std::string> text_words(std::string_view text);
// A name opening with a Greek letter, the letter spelled out ("μ0" -> "mu0", "κ_n" -> "kappa_n").
std::string spell_greek(std::string_view word);
// A whole number written in words below a hundred ("zero", "twelve", "forty", "twenty-five"), lower-cased.
std::optional<std::int64_t> number_in_words(std::string_view word);
// Greek letters to their names, plural endings cut back ("priors" -> "prior", "probabilities" ->
// "probability").
std::string spell_symbol(std::string_view word);

// The parts of `text` between the separators; empty parts are kept only when asked.
std::vector<std::string> split_at(std::string_view text, char sep, bool keep_empty = true);
// Every word token's text split at hyphens, empty parts dropped, apostrophes removed; not spelled.
std::vector<std::string> split_words(const Tokens& tokens);
// The words of a short phrase of the model data ("two-sided", "prob_a_greater"): "-" and "_" read as blanks.
std::vector<std::string> name_words(std::string_view text);

std::string without_apostrophes(std::string_view word);
// Two forms of one word: "rain" and "rains", "depression" and "depressed"; "model" is no form of "moderate".
bool same_stem(std::string_view a, std::string_view b);
// Whether a word is written in small Latin letters only ("laplace"; not "σ", "x1" or "").
bool in_small_latin_letters(std::string_view word);
// The non-empty parts of a lower-cased symbol split at "_", each spelled ("prob_a_greater" -> probability, a,
// greater).
std::vector<std::string> symbol_parts(std::string_view symbol);

// Noun phrases: the asked part of a question and the words of an output's meaning.
struct PhraseWords {
  std::vector<std::string> head;  // at most 8
  std::vector<std::string> tail;  // at most 6: the words after "of", "in", "for", "about" or "around"
  std::string connector;          // the word the tail follows
};

// Where the words from `from` on meet an auxiliary ("does", "will") or end: the auxiliary's token, the first token
// that is no word, or `end`.
std::size_t auxiliary_from(const Tokens& tokens, std::size_t from, std::size_t end);
// "u(x) = 1 - e^(-x/R)": whether the text defines a function of that name, whose right side uses its argument.
bool defines_a_function(const Tokens& tokens, const std::string& name);
// The quantity a call written at token i names: "P(A | B)" a probability, "u(y)" an uncertainty, "Var(Y)" a
// variance; none for other calls, calls of a function the text defines, and other tokens.
std::optional<std::string_view> written_quantity(const Tokens& tokens, std::size_t i);
// The quantities of every call a text writes ("Var(λ | y)": variance).
std::vector<std::string> written_quantities(const Tokens& tokens);
// "log", "ln", "log10", "logarithm".
bool is_logarithm(std::string_view w);
// Whether a text writes the exponential of one quantity ("e^x", "exp(x)", "e to the x", "e raised to the power
// x", "the exponential of x"): none when it writes no exponential, false when one is written with more around
// it ("2 e^x", "e^-x", "e^(2x)", "e to the x squared"), which makes it another function.
std::optional<bool> exponential_stands_alone(const Tokens& tokens);

// Whether an exponential is written at token `i`: "e^", "exp(", "e to the", "exponential of".
bool writes_an_exponential(const Tokens& tokens, std::size_t i);

// A mark that ends a sentence, or a clause as long as one: ".", "?", "!", ";".
inline bool ends_sentence(const Token& t) {
  return t.kind == TokenKind::Symbol && (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";");
}

// A mark or word that parts the items of a run told one by one: ",", ";", "and".
inline bool joins_items(const Token& t) { return t.raw == "," || t.raw == ";" || t.text == "and"; }

// The first token of the sentence that holds token `at`.
inline std::size_t sentence_start(const Tokens& tokens, std::size_t at) {
  while (at > 0 && !ends_sentence(tokens[at - 1])) --at;
  return at;
}

// (start, end): start at the last question verb (0 without one), end at the first sentence mark after it.
std::pair<std::size_t, std::size_t> question_span(const Tokens& tokens);
// "On average, what do we now think the miss rate is?": a phrase of the mean ends the words before the question's
// verb at `start`, in its sentence.
bool mean_said_before(const Tokens& tokens, std::size_t start);
// "need the mode not the mean", "the evidence not its log": a plain negation at `at`, between a name and another
// thing, sets that thing aside and ends the phrase of the name.
bool contrasts_two_names(const Tokens& tokens, std::size_t at);
PhraseWords phrase_words(const Tokens& tokens, std::size_t start, std::size_t end);
// The phrase of the asked quantity; empty when the question opens with a word such as "verify".
PhraseWords asked_phrase(const Tokens& tokens);
// "How uncertain is the product a*b?": the token that opens the phrase a measure is asked of; none when the
// question asks no measure with a degree word.
std::optional<std::size_t> measured_phrase_start(const Tokens& tokens);
// Its head words.
std::vector<std::string> asked_words(const Tokens& tokens);
// The last head word of a text's phrase, spelled; none when the phrase has no head word.
std::optional<std::string> last_head_word(std::string_view text);
std::optional<std::size_t> output_position_by_word(const std::vector<ProcedureOutput>& outputs,
                                                   std::string_view word);

// Words that name a particular thing: not stop words, not generic nouns.
std::optional<std::string> first_distinctive_word(const std::vector<std::string>& words, std::size_t& next,
                                                  const WordSet& exclude);
// The text's words of three or more characters that are not generic nouns; a hyphenated word gives its
// parts but not itself.
WordSet distinctive_word_set(std::string_view text);
void add_distinctive_word(WordSet& set, std::string_view word);
std::optional<std::string> first_expanded_word(const std::vector<std::string>& words, std::size_t& next);
std::vector<std::string> split_spelled(std::string_view word);
void add_split_spelled(WordSet& set, std::string_view text);
// The smallest word of A (by bytes) other than "how" that B does not hold; a non-empty B only.
std::optional<std::string> first_new_word(const WordSet& a, const WordSet& b);
std::size_t count_common_words(const WordSet& a, const WordSet& b);
// The text with its short forms written out ("exact sd of XY" -> "exact standard deviation of XY").
std::string with_short_forms_spelled(std::string_view text);
// The two words a short form stands for ("sd": "standard deviation"); none for a word that is no short form, or
// one of more words ("dof").
std::optional<std::array<std::string_view, 2>> words_of_short_form(std::string_view word);
// The spelled words of the text whose initials are the letters of a lower-case acronym ("hdi" in "highest
// density interval", "nig" in "normal-inverse-gamma"); stop words are passed over, marks and numbers break a
// run.
std::optional<std::vector<std::string>> initials_run(std::string_view acronym, std::string_view text);
// A word written into the question where `like` stands, as if the user had typed it.
Token written_word(const Token& like, std::string text);

// A word set with data of its own: the items that first_entry_with_word looks through.
template <class Data>
struct WordItem {
  WordSet words;
  Data data;
};

// The first item, visiting `positions` in their order, whose words hold `word`; with the number of entries of
// `listed` (each occurrence counted) that its words hold. Every position must lie within the items.
template <class Data>
std::optional<std::pair<std::size_t, const Data*>> first_entry_with_word(const std::vector<WordItem<Data>>& items,
                                                                         const std::vector<std::size_t>& positions,
                                                                         std::string_view word,
                                                                         const std::vector<std::string>& listed) {
  for (std::size_t k : positions) {
    const WordItem<Data>& item = items.at(k);
    if (!item.words.contains(word)) continue;
    std::size_t count = 0;
    for (const std::string& w : listed) count += item.words.contains(w) ? 1 : 0;
    return std::pair<std::size_t, const Data*>{count, &item.data};
  }
  return std::nullopt;
}

// Byte order, a proper prefix first; stable.
void sort_strings(std::vector<std::string>& strings);

}  // namespace qv
