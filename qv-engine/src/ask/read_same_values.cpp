// One value said for every item of a list ("probability 0.5 each", "concentration 2 on each of the five
// categories").
#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"

namespace qv::reader {

// "The two states are equally likely", "probability 0.5 each", "the proposal densities all 0.25", "0.2 at every
// point": one value said for every item fills a list input the question gives no list for, as long as the lists
// already read (a table's states, the hypotheses' likelihoods, the draws' values) agree on how many items there are.
// Chances said to be equal are one over that number, and a chance said for each must make them sum to 1.
void ReadingSteps::same_value_for_every_item() {
  const auto unset_list = [&](bool chances) -> const ProcedureInput* {
    const ProcedureInput* found = nullptr;
    for (const ProcedureInput* in : unset_inputs(Family::List)) {
      const bool sums_to_one = in->meaning.find("(sum to 1)") != std::string::npos;
      if (!in->required || in->type != "vector" || sums_to_one != chances) continue;
      if (found) return nullptr;
      found = in;
    }
    return found;
  };
  const ProcedureInput* chances = unset_list(true);
  const ProcedureInput* other = unset_list(false);
  if (!chances && !other) return;
  std::optional<std::size_t> how_many;
  for (const auto& [symbol, value] : assigned_) {
    const json::Value* list = std::get_if<json::Value>(&value);
    if (!list || !list->is_array() || list->items().empty()) continue;
    const json::Value& first = list->items().front();
    const std::size_t count = first.is_array() ? first.items().size() : list->items().size();
    if (how_many && *how_many != count) return;
    how_many = count;
  }
  if (!how_many || *how_many < 2) return;
  const double equal_share = 1.0 / static_cast<double>(*how_many);
  bool said_equal = false;
  // "each with probability 0.5", "each at 0.25", "each with a standard uncertainty of 0.3": an each word before the
  // value, with only the words of a chance, or of the list's own name, between.
  WordSet list_name;
  if (other) {
    for (const std::string& w : text_words(other->meaning)) list_name.insert(spell_symbol(w));
    for (const std::string& phrase : other->words)
      for (const std::string& w : text_words(phrase)) list_name.insert(spell_symbol(w));
  }
  const auto each_before = [&](std::size_t k) {
    std::size_t b = k;
    const auto of_a_chance = [&](const Token& t) {
      return lex(Lex::chance_nouns).contains(t.text) || lex(Lex::articles).contains(t.text) ||
             lex(Lex::chance_openers).contains(t.text);
    };
    const auto of_the_list = [&](const Token& t) {
      return lex(Lex::having_words).contains(t.text) || t.text == "of" || lex(Lex::articles).contains(t.text) ||
             list_name.contains(spell_symbol(t.text));
    };
    while (b > 0 && t_[b - 1].kind == TokenKind::Word && (of_a_chance(t_[b - 1]) || of_the_list(t_[b - 1]))) --b;
    // "each volume has a standard uncertainty of 0.02", "each yield carries …": the items' noun and a verb may
    // follow the each word.
    constexpr std::size_t kItemWords = 2;
    for (std::size_t skip = 0; skip <= kItemWords && b > skip && t_[b - 1 - skip].kind == TokenKind::Word; ++skip)
      if (lex(Lex::each_words).contains(t_[b - 1 - skip].text)) return b < k;
    return false;
  };
  std::vector<std::size_t> given;  // "equally likely, probability 0.5 each" says it twice
  for (std::size_t k = 0; k < t_.size(); ++k) {
    said_equal = said_equal || phrase_at(t_, k, Lex::same_chance_phrases) > 0;
    // "wet and dry are fifty-fifty": an even split says the chances of two items alone.
    if (*how_many == 2 && phrase_at(t_, k, Lex::even_split_phrases) > 0) said_equal = true;
    // "0.2 at every draw", "0.25 for all four": a preposition and a word of every item after the value say it too.
    const bool every_item_after = k + 2 < t_.size() && lex(Lex::each_item_prepositions).contains(t_[k + 1].text) &&
                                  (lex(Lex::each_words).contains(t_[k + 2].text) ||
                                   lex(Lex::each_item_words_before).contains(t_[k + 2].text));
    const bool for_each =
        k + 1 < t_.size() && (phrase_at(t_, k + 1, Lex::each_item_phrases) > 0 || every_item_after);
    // "for all four": a count in words after "all" is how many items there are, no value of them.
    const bool for_all = k > 0 && !t_[k].spelled &&
                         (lex(Lex::each_item_words_before).contains(t_[k - 1].text) || each_before(k));
    if (t_[k].kind == TokenKind::Number && !consumed_[k] && !is_percent(k) && (for_each || for_all)) given.push_back(k);
  }
  const auto same_value = [&](double x) {
    return std::all_of(given.begin(), given.end(), [&](std::size_t k) { return t_[k].value == x; });
  };
  std::optional<double> value;
  const ProcedureInput* target = nullptr;
  if (chances && (said_equal || (!given.empty() && same_value(equal_share)))) {
    value = equal_share;
    target = chances;
  } else if (other && !chances && !given.empty() && same_value(t_[given.front()].value)) {
    value = t_[given.front()].value;
    target = other;
  }
  if (!target) return;
  for (const std::size_t k : given) consumed_[k] = true;
  json::Value list = json::Value::array();
  for (std::size_t i = 0; i < *how_many; ++i) list.push_back(json::Value::number(*value));
  // "a Dirichlet prior with concentration 2 on each of the five categories. Responses came in as 4, 11, …": a value
  // said of every item with the words of a list already read, and none of the unread list's, is that list's; the
  // list read goes to the other.
  const std::optional<std::string> said_of =
      target == other ? list_named_before(given.front(), *other) : std::nullopt;
  if (said_of) {
    assign(other->symbol, std::move(assigned_.at(*said_of)));
    assigned_.erase(*said_of);
  }
  assign(said_of ? *said_of : target->symbol, std::move(list));
}

// The list input, already read, whose words stand in the few words before the value at `k`, where none of
// `unread`'s do.
std::optional<std::string> ReadingSteps::list_named_before(std::size_t k, const ProcedureInput& unread) {
  constexpr std::size_t kLabelWords = 4;  // "prior with concentration 2"
  const auto said_before = [&](const ProcedureInput& in) {
    const WordSet& words = words_of(in);
    for (std::size_t b = k, seen = 0; b-- > 0 && seen < kLabelWords && t_[b].kind == TokenKind::Word; ++seen)
      if (words.contains(spell_symbol(t_[b].text))) return true;
    return false;
  };
  if (said_before(unread)) return std::nullopt;
  for (const ProcedureInput& in : p_.inputs)
    if (&in != &unread && in.type == "vector" && assigned_.contains(in.symbol) && said_before(in)) return in.symbol;
  return std::nullopt;
}

}  // namespace qv::reader
