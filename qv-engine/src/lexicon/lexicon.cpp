// Reading and checking the lexicon's JSON text.
#include <algorithm>
#include <array>

#include "qv/ask_lexicon.hpp"
#include "qv/json.hpp"

namespace qv {
namespace {

struct TableName {
  std::string_view name;
  LexShape shape;
};

// Built from the QV_LEXICON_TABLES list, with each name turned into a string, so a table added
// there is also expected in the JSON. The order here is the order of Lexicon::tables_.
constexpr std::array kTableNames = {
#define QV_LEXICON_NAME_(name, shape) TableName{#name, LexShape::shape},
    QV_LEXICON_TABLES(QV_LEXICON_NAME_)
#undef QV_LEXICON_NAME_
};

// The key under which a table's entry must hold its data; fill also puts it in its error message.
std::string_view field_of(LexShape shape) {
  switch (shape) {
    case LexShape::Words: return "words";
    case LexShape::Groups: return "groups";
    case LexShape::Pairs: return "pairs";
    case LexShape::Numbers: return "numbers";
    case LexShape::Keyed: return "keyed";
  }
  return "";
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Accepts a non-empty text without leading, trailing or doubled spaces and without ASCII capitals:
// "new york" passes, "New york" does not. Letters outside ASCII are not tested for case.
std::expected<std::string, std::string> checked_word(const json::Value& value) {
  if (!value.is_string()) return std::unexpected("holds an entry that is not a text");
  const std::string& w = value.as_string();
  if (w.empty()) return std::unexpected("holds an empty word");
  if (w.front() == ' ' || w.back() == ' ' || w.find("  ") != std::string::npos)
    return std::unexpected("holds " + quoted(w) + ", with blanks around or doubled");
  if (std::any_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
    return std::unexpected("holds " + quoted(w) + ", which is not lower-case");
  return w;
}

// The keys of a pairs or numbers table, each checked as a word.
std::expected<std::vector<std::string>, std::string> checked_keys(const json::Value& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.members()) {
    // The key is wrapped as a JSON string so that it goes through the same tests as a listed word.
    auto word = checked_word(json::Value::string(key));
    if (!word) return std::unexpected(word.error());
    keys.push_back(std::move(*word));
  }
  return keys;
}

}  // namespace

// Reads one table's data into the containers its shape uses. For pairs, keyed and numbers tables,
// entry i of words_ belongs to entry i of pairs_, groups_ or numbers_, and the lookups depend on
// that. After an error the table may be partly filled, and parse drops it.
std::expected<void, std::string> Lexicon::fill(LexTable& table, const json::Value& entry) {
  const LexShape shape = table.shape_;
  std::vector<std::string>& words = table.words_;
  const json::Value* data = entry.find(field_of(shape));
  const bool listed = shape == LexShape::Words || shape == LexShape::Groups;
  // The kind is tested before the size, so items() is called only on an array and members() only
  // on an object.
  if (!data || (listed ? !data->is_array() : !data->is_object()) ||
      (listed ? data->items().empty() : data->members().empty()))
    return std::unexpected("needs a non-empty \"" + std::string(field_of(shape)) + "\" " +
                           (listed ? "list" : "object"));
  switch (shape) {
    case LexShape::Words:
      for (const json::Value& item : data->items()) {
        auto word = checked_word(item);
        if (!word) return std::unexpected(word.error());
        words.push_back(std::move(*word));
      }
      break;
    case LexShape::Groups:
      for (const json::Value& group : data->items()) {
        if (!group.is_array() || group.items().empty()) return std::unexpected("holds a group that is no word list");
        table.groups_.emplace_back();
        for (const json::Value& item : group.items()) {
          auto word = checked_word(item);
          if (!word) return std::unexpected(word.error());
          // The word goes into both its group and the flat list, so it has to be copied here
          // before the next line moves it away.
          table.groups_.back().push_back(*word);
          words.push_back(std::move(*word));
        }
      }
      break;
    case LexShape::Pairs: {
      auto keys = checked_keys(*data);
      if (!keys) return std::unexpected(keys.error());
      words = std::move(*keys);
      for (std::size_t i = 0; i < words.size(); ++i) {
        // Index i is the same member on both sides, because checked_keys keeps the order and fails
        // instead of skipping a key.
        auto value = checked_word(data->members()[i].second);
        if (!value) return std::unexpected(value.error());
        table.pairs_.emplace_back(words[i], std::move(*value));
      }
      break;
    }
    case LexShape::Keyed: {
      auto keys = checked_keys(*data);
      if (!keys) return std::unexpected(keys.error());
      words = std::move(*keys);
      for (const auto& [key, list] : data->members()) {
        if (!list.is_array() || list.items().empty())
          return std::unexpected("gives " + quoted(key) + " no list of words");
        table.groups_.emplace_back();
        for (const json::Value& item : list.items()) {
          auto word = checked_word(item);
          if (!word) return std::unexpected(word.error());
          std::vector<std::string>& listed = table.groups_.back();
          // Repeats are refused only within one key's list; the same word may appear under several
          // keys.
          if (std::find(listed.begin(), listed.end(), *word) != listed.end())
            return std::unexpected("gives " + quoted(key) + " " + quoted(*word) + " twice");
          listed.push_back(std::move(*word));
        }
      }
      break;
    }
    case LexShape::Numbers: {
      auto keys = checked_keys(*data);
      if (!keys) return std::unexpected(keys.error());
      words = std::move(*keys);
      for (const auto& [key, value] : data->members()) {
        const std::optional<double> x = json_finite_number(value);
        if (!x) return std::unexpected("gives " + quoted(key) + " no finite number");
        table.numbers_.push_back(*x);
      }
      break;
    }
  }
  return {};
}

// Maps the first byte to one of 64 bits. Different bytes can share a bit, as 'a' (97) and '!' (33)
// both give bit 33, so a set bit means "maybe" and a clear one "certainly not".
std::uint64_t LexTable::first_byte_bit(std::string_view word) {
  return word.empty() ? 1 : std::uint64_t{1} << (static_cast<unsigned char>(word.front()) % 64);
}

// A word of 5 bytes gives bit 5; those of 63 bytes or more share the last bit, which also keeps
// the shift within 64 bits.
std::uint64_t LexTable::length_bit(std::string_view word) {
  return std::uint64_t{1} << std::min<std::size_t>(word.size(), 63);
}

// The two masks turn away many absent words before the map is searched. They can let an absent
// word through but never reject a present one, as long as parse sets them with the same two
// functions.
const std::size_t* LexTable::position_of(std::string_view word) const {
  if ((first_bytes_ & first_byte_bit(word)) == 0 || (lengths_ & length_bit(word)) == 0) return nullptr;
  const auto it = positions_.find(word);
  return it == positions_.end() ? nullptr : &it->second;
}

bool LexTable::contains(std::string_view word) const { return position_of(word) != nullptr; }

// Searches the groups themselves, since a position in the flat word list says nothing about the
// group. parse refuses a repeated word, so at most one group can match.
const std::vector<std::string>* LexTable::group_of(std::string_view word) const {
  if (shape_ != LexShape::Groups) return nullptr;
  for (const std::vector<std::string>& group : groups_)
    if (std::find(group.begin(), group.end(), word) != group.end()) return &group;
  return nullptr;
}

// Empty for an unknown key and for a table of another shape, where the position would not fit
// pairs_. The view points into the table and must not outlive it.
std::optional<std::string_view> LexTable::value_of(std::string_view key) const {
  const std::size_t* at = position_of(key);
  if (shape_ != LexShape::Pairs || !at) return std::nullopt;
  return pairs_[*at].second;
}

const std::vector<std::string>* LexTable::words_of(std::string_view key) const {
  const std::size_t* at = position_of(key);
  // Groups tables fill groups_ as well, but their word positions are not group numbers, so the
  // shape test is needed before indexing.
  if (shape_ != LexShape::Keyed || !at) return nullptr;
  return &groups_[*at];
}

std::optional<double> LexTable::number_of(std::string_view key) const {
  const std::size_t* at = position_of(key);
  if (shape_ != LexShape::Numbers || !at) return std::nullopt;
  return numbers_[*at];
}

// Checks the whole document before handing out a lexicon: unknown tables first, then each known
// table in turn for presence, content and repeated words. The first fault ends the reading with a
// message naming the table.
std::expected<Lexicon, std::string> Lexicon::parse(std::string_view text) {
  const auto document = json::parse(text);
  if (!document) return std::unexpected("the lexicon is no JSON document: " + document.error().to_string());
  const json::Value* tables = document->find("tables");
  if (!tables || !tables->is_object()) return std::unexpected("the lexicon needs a \"tables\" object");
  // Done before the search for missing tables, so a misspelt name is reported as itself and not as
  // the absence of the right one.
  for (const auto& [name, entry] : tables->members())
    if (std::none_of(kTableNames.begin(), kTableNames.end(), [&](const TableName& t) { return t.name == name; }))
      return std::unexpected("table " + quoted(name) + " is not one the reader uses");
  Lexicon lexicon;
  for (const TableName& known : kTableNames) {
    const auto named = [&](const json::Member& m) { return m.first == known.name; };
    const auto& members = tables->members();
    // Counted rather than just looked up, because the JSON reader keeps repeated keys. Once the
    // count is known to be 1, the find_if below cannot miss.
    const std::size_t count = static_cast<std::size_t>(std::count_if(members.begin(), members.end(), named));
    const std::string where = "table " + quoted(known.name) + " ";
    if (count != 1) return std::unexpected(where + (count == 0 ? "is missing" : "is given twice"));
    const json::Value& entry = std::find_if(members.begin(), members.end(), named)->second;
    const std::string* about = entry.find_string("about");
    // The text is required in the file but is not kept in the table.
    if (!entry.is_object() || !about || about->empty()) return std::unexpected(where + "needs an \"about\" text");
    LexTable table;
    table.shape_ = known.shape;
    auto filled = fill(table, entry);
    if (!filled) return std::unexpected(where + filled.error());
    // Indexes the words once fill has succeeded, whatever the shape. A failed emplace means the
    // word is already there, so words and keys are unique within a table, across its groups too.
    for (std::size_t i = 0; i < table.words_.size(); ++i) {
      const std::string& word = table.words_[i];
      if (!table.positions_.emplace(word, i).second) return std::unexpected(where + "holds " + quoted(word) + " twice");
      table.first_bytes_ |= LexTable::first_byte_bit(word);
      table.lengths_ |= LexTable::length_bit(word);
    }
    // Tables are appended in the order of kTableNames, whatever their order in the document.
    lexicon.tables_.push_back(std::move(table));
  }
  return lexicon;
}

}  // namespace qv
