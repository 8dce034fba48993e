// The capability index (one weighted word document per capability, built once per model and shared
// read-only), word matching against its vocabulary, scoring of its documents, and the capability search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qv/ask_forms.hpp"
#include "qv/ask_values.hpp"
#include "qv/ask_words.hpp"
#include "qv/pack.hpp"

namespace qv {

struct WeightedWords {
  float weight = 0.0f;
  WordSet words;
};

struct IndexEntry {
  std::string key;
  std::string name;
  std::string topic;
  std::vector<WeightedWords> fields;
  std::vector<std::string> questions;  // snippet candidates
  std::vector<WordSet> question_words;  // text_words of each, kept so a search does not cut them again
  std::string fallback;
  std::string_view kind;  // "procedure" or "formula"
  std::string key_lowered, name_lowered;  // as the search compares them with what is typed
};

struct NameWords {
  std::vector<std::string> words;  // distinct, sorted
  float idf_sum = 0.0f;
};

// One document's best field weight for a word: scoring reads these instead of probing every field.
struct Posting {
  std::uint32_t entry;
  float weight;
};

// Words are compared by their first 40 characters.
inline constexpr std::size_t kComparedTermChars = 40;

// Phrases, each as its words, with the procedures each one calls on.
using PhraseKeys = std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>;

struct CapabilityIndex {
  std::vector<IndexEntry> entries;  // relations first, then procedures, each in model order
  std::vector<std::string> vocabulary;
  std::vector<PreparedForm> forms;
  std::vector<NameWords> name_words;
  std::unordered_map<std::string, float> idf;
  WordSet symbols;
  std::map<InputSignature, std::vector<std::string>> signature_groups;
  // The words of each procedure's inputs as value placing reads them, in input order, by procedure key: cut
  // once here, where every question would otherwise cut them again for every capability it is read against.
  std::unordered_map<std::string, std::vector<WordSet>> placing_words;
  // Every single word of the inputs' everyday words, as written and as spelled ("conversions", "conversion"):
  // words of the model that its texts need not hold.
  WordSet everyday_words;
  // The words of the results' everyday names that the model's texts do not hold ("omission" of "false omission
  // rate"), sorted: they take no part in choosing a capability, but a slip in one is mended to it.
  std::vector<std::string> result_name_words;
  // The other words of English the reader knows, sorted: the inputs' everyday words and the lexicon's words that
  // are neither terms of the vocabulary nor words of the results' names. A slip in one ("chacne", "valeu") is
  // mended to it as a slip in a term is.
  std::vector<std::string> known_words;
  // Every word that names a result of some capability: its meaning's, its symbol's and its everyday names'.
  WordSet output_words;
  // Every capability's input symbols, lower-cased ("a1", "mean2"): a question that gives one a value names that
  // input.
  WordSet input_symbols;
  // The procedures that take two or more chances written as conditional probabilities ("P(B|A)", "sensitivity
  // P(positive | condition)") or the chances of a partition's parts with a chance of the evidence in each: the ones
  // a story of shares told of groups may be for, whatever its words.
  std::vector<std::string> conditional_keys;
  // The procedures whose name writes the formula they compute ("y = k x1^p1 x2^p2 ..."): the ones a question that
  // writes a formula of letters may be for, whatever its words.
  std::vector<std::string> formula_keys;
  // For each kind of formula a written sign makes ("sum", "product"), the procedures whose names say it: the ones a
  // formula of letters written with that sign may be for.
  std::unordered_map<std::string, std::vector<std::string>> formula_kind_keys;
  // The procedures whose names say a lognormal variable: the ones a question that writes a logarithm as normal
  // ("ln(Y) ~ N(2.1, 0.4²)") may be for, whatever its words.
  std::vector<std::string> lognormal_keys;
  // The procedures that take a table of payoffs or losses, one row per action: the ones a story of what each
  // action earns or loses may be for, whatever its words.
  std::vector<std::string> decision_keys;
  // The procedures whose results compare two groups each way ("A beats B", "B beats A"): the ones a question that
  // compares two groups may be for, whatever its words.
  std::vector<std::string> comparison_keys;
  // The procedures that take a count of successes and its number of trials: the ones a question that tells "19 of
  // 20" or "19 mornings out of the last 20" may be for, whatever its words.
  std::vector<std::string> count_keys;
  // For each one-word everyday name of a result that no indexed text says ("logit"), the procedures whose results
  // it names: the ones a question that says the word may be for, though the search does not index it.
  std::unordered_map<std::string, std::vector<std::string>> result_name_keys;
  // Each phrase of two words or more that chooses a choice input's value ("best worst case"), without its articles,
  // with the procedures that take the input.
  PhraseKeys choice_phrase_keys;
  // The words before "value" of each everyday name of a result that ends in it ("most probable" of "most probable
  // value"), with the procedures whose results it names: a question may say a quantity in place of "value".
  PhraseKeys value_name_keys;
  // Each everyday name of a result of two words or more ("combined value"), without its articles, under its first
  // word, with the procedures whose results it names.
  std::unordered_map<std::string, PhraseKeys> result_phrase_keys;
  // Derived from the fields for speed; the same results as scanning them.
  std::vector<std::u32string> vocabulary_chars;
  // Which characters each term holds among its first kComparedTermChars, one bit per character modulo 64: an edit
  // adds or takes away at most one, so a term whose characters differ from a word's in more than k is not within
  // k edits of it.
  std::vector<std::uint64_t> vocabulary_letters;
  // The positions in `vocabulary` of the terms of each length in characters (kComparedTermChars or more counted
  // as that many): a slip keeps a word's length within two.
  std::vector<std::vector<std::uint32_t>> terms_by_length;
  std::unordered_map<std::string, std::vector<Posting>> postings;
};

std::uint64_t letters_held(std::u32string_view chars);

// SipHash-1-3 (zero keys) of the model id, version, counts, keys and names.
std::uint64_t model_fingerprint(const ModelPack& model);
// The index of `model`, built on first use and cached (at most 64 indexes, oldest dropped).
std::shared_ptr<const CapabilityIndex> capability_index(const ModelPack& model);
CapabilityIndex build_capability_index(const ModelPack& model);

struct WordMatch {
  std::string term;
  float weight;
};
using MatchList = std::vector<WordMatch>;

// The vocabulary terms a (spelled) word may stand for: exactly (1.0), as a prefix (0.85 in prefix mode,
// else 0.7), one edit away (0.65) or two (0.5); best first, at most 40.
MatchList match_word(const std::vector<std::string>& vocabulary, std::string_view word, bool prefix_mode);
MatchList match_word(const CapabilityIndex& index, std::string_view word, bool prefix_mode);

struct ScoredDoc {
  std::size_t entry;
  float score;
};
// Documents with a positive score, best first (equal scores by key).
std::vector<ScoredDoc> score_capabilities(const CapabilityIndex& index, const std::vector<MatchList>& lists);

// A hit's score as shown: three decimals, halves away from zero (0.0625 -> 0.063); null when not finite.
json::Value search_score_value(float score);

// The search box: the compact JSON text of an array of at most `limit` hits.
std::string find_capabilities(const ModelPack& model, std::string_view text, std::uint64_t limit);

}  // namespace qv
