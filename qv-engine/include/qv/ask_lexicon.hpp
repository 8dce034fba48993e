// The question reader's English: named tables of words and phrases, kept in data (lexicon.json), checked when the
// program is built and loaded once. The code names each table here and nowhere else, with its shape, so the
// loader can check that the data holds exactly the tables the code asks for:
//   words    a list of words or phrases ("no", "not", "rather than");
//   groups   lists of words that say one thing ("times", "product", "multiplied");
//   pairs    each word or phrase with the word it stands for ("cosine": "cos");
//   numbers  each word with a number ("twelve": 12);
//   keyed    each key with a list of words ("beta": "proportion", "rate", "share").
// Every word is lower-case, as the reader compares the question's lower-cased words with them.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

namespace json {
class Value;
}

enum class LexShape : std::uint8_t { Words, Groups, Pairs, Numbers, Keyed };

// X(table name, shape). Keep the names in alphabetical order.
#define QV_LEXICON_TABLES(X)    \
  X(choices_in_full, Pairs)     \
  X(distribution_subjects, Keyed) \
  X(equal_tailed_words, Words)  \
  X(functions_made_other, Words) \
  X(hypothesis_names, Pairs)    \
  X(number_scales, Numbers)     \
  X(operation_kin, Groups)      \
  X(operation_nouns, Words)     \
  X(operation_words, Words)     \
  X(quantity_transforms, Words) \
  X(result_nouns, Words)        \
  X(share_words_after_one, Words)

enum class Lex : std::uint16_t {
#define QV_LEXICON_ENUM_(name, shape) name,
  QV_LEXICON_TABLES(QV_LEXICON_ENUM_)
#undef QV_LEXICON_ENUM_
};

// One table of the lexicon. Lookups of a word in a table of another shape find nothing.
class LexTable {
 public:
  LexShape shape() const { return shape_; }
  // A words or groups table holds the word; a pairs, numbers or keyed table holds it as a key.
  bool contains(std::string_view word) const;
  // The words in data order (the keys, for pairs and numbers).
  const std::vector<std::string>& words() const { return words_; }
  const std::vector<std::vector<std::string>>& groups() const { return groups_; }
  // The group holding the word, or nullptr.
  const std::vector<std::string>* group_of(std::string_view word) const;
  // The word a pairs table gives for `key`.
  std::optional<std::string_view> value_of(std::string_view key) const;
  // Every (key, word) of a pairs table in data order.
  const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }
  std::optional<double> number_of(std::string_view key) const;
  // The words a keyed table gives for `key`, or nullptr.
  const std::vector<std::string>* words_of(std::string_view key) const;

 private:
  friend class Lexicon;
  LexShape shape_ = LexShape::Words;
  std::vector<std::string> words_;
  std::vector<std::string> sorted_;  // every word a lookup finds, sorted, for binary search
  std::vector<std::vector<std::string>> groups_;  // beside words_, for a keyed table
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::vector<double> numbers_;  // beside words_, for a numbers table
};

class Lexicon {
 public:
  // The lexicon from its JSON text, checked: every table the code names is present with its shape and an
  // "about" text, no other table is, every word is a non-empty lower-case text without surrounding blanks, and no
  // word appears twice in one table. The error names the table and the fault.
  static std::expected<Lexicon, std::string> parse(std::string_view text);
  const LexTable& operator[](Lex table) const { return tables_[static_cast<std::size_t>(table)]; }

 private:
  static std::expected<void, std::string> fill(LexTable& table, const json::Value& entry);
  std::vector<LexTable> tables_;
};

// The built-in lexicon, parsed on first use; its check already passed when the program was built.
const Lexicon& lexicon();
inline const LexTable& lex(Lex table) { return lexicon()[table]; }

}  // namespace qv
