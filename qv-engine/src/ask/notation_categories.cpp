// Counts told category by category ("caught 40, bowled 15, lbw 12, other 5", "12 times in forest, 5 in grassland
// and 3 in wetland", "raise 4 call 10 fold 6"), and a share told with its count ("56% (112 people)").
#include "ask/notation_steps.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "py/py_str_case.hpp"

namespace qv::notation {

namespace {

constexpr std::size_t kLabelWords = 3;  // words of one category's name

}  // namespace

// "log p(y | M_k) = -1520.4, -1518.9, -1523.0 for k = 1, 2, 3": the numbers the subscript of the items runs over,
// counted up from 0 or 1, name the items; they are no values.
void NotationSteps::item_indices_listed() {
  constexpr std::size_t kMinIndices = 2;
  for (std::size_t i = 0; i + 3 < t_.size(); ++i) {
    if (!is_word_in(t_, i, Lex::item_index_letters) || !is_symbol(t_, i + 1, "=")) continue;
    const std::string subscript = "_" + t_[i].text;
    const auto subscripted = [&](const Token& t) { return t.kind == TokenKind::Word && t.text.ends_with(subscript); };
    if (std::none_of(t_.begin(), t_.end(), subscripted)) continue;
    std::size_t k = i + 2, last = k;
    std::vector<double> indices;
    const auto next_index = [&](std::size_t at) {
      return at < t_.size() && t_[at].kind == TokenKind::Number &&
             (indices.empty() || t_[at].value == indices.back() + 1);
    };
    while (next_index(k)) {
      indices.push_back(t_[k].value);
      last = k++;
      if (is_symbol(t_, k, ",")) ++k;
      if (is_word(t_, k, "and")) ++k;
    }
    const bool counted_up = indices.size() >= kMinIndices && (indices.front() == 0 || indices.front() == 1);
    if (counted_up) use(i, last);
  }
}

// "if networks 1 to 4 respectively are the culprit", "models 1-3": a range of numbers after a plural noun, counted
// up from 0 or 1, names the things by number; the numbers are no values.
void NotationSteps::item_range_named() {
  for (std::size_t i = 0; i + 3 < t_.size(); ++i) {
    const Token& noun = t_[i];
    if (noun.kind != TokenKind::Word || !noun.text.ends_with('s') || is_stop_word(noun.text)) continue;
    const Token& first = t_[i + 1];
    const Token& last = t_[i + 3];
    const bool joined = lex(Lex::item_range_joiners).contains(t_[i + 2].kind == TokenKind::Word ? t_[i + 2].text
                                                                                                : t_[i + 2].raw);
    const bool counted_up = first.kind == TokenKind::Number && (first.value == 0 || first.value == 1) &&
                            last.kind == TokenKind::Number && is_whole(last.value) && last.value > first.value;
    if (joined && counted_up) use(i + 1, i + 3);
  }
}

// "alpha 1 1 1": a word that is an input's own symbol or a parameter's name labels that input, no category.
bool NotationSteps::names_an_input(const std::string& word) const {
  if (lex(Lex::parameter_names).contains(word)) return true;
  return std::any_of(p_.inputs.begin(), p_.inputs.end(),
                     [&](const ProcedureInput& in) { return python_lower(in.symbol) == word; });
}

// The one free input that is a list of counts by category.
std::optional<std::size_t> NotationSteps::category_counts_input() const {
  std::optional<std::size_t> counts;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
    if (p_.inputs[j].type != "vector" || !free(j)) continue;
    const std::vector<std::string> meaning = text_words(p_.inputs[j].meaning);
    const std::vector<std::string>& said = lex(Lex::category_count_meaning).words();
    const auto in_meaning = [&](const std::string& w) {
      return std::find(meaning.begin(), meaning.end(), spell_symbol(w)) != meaning.end();
    };
    if (!std::all_of(said.begin(), said.end(), in_meaning)) continue;
    if (counts) return std::nullopt;
    counts = j;
  }
  return counts;
}

// The words between two counts of a run: a category's name and a comma or "and", nothing else. Their number, or
// none when anything else stands there.
std::optional<std::size_t> NotationSteps::words_between(std::size_t from, std::size_t to) const {
  std::size_t words = 0;
  for (std::size_t k = from; k < to; ++k) {
    if (joins_items(t_[k])) continue;
    if (t_[k].kind != TokenKind::Word || used_[k] || names_an_input(t_[k].text)) return std::nullopt;
    ++words;
  }
  return words;
}

// "Of 150 respondents, 64 drove, 41 took the bus and 45 walked": a count after a word that links counts to their
// total, which the counts after it add up to, is that total, not a category's count.
bool NotationSteps::opens_with_their_total(const std::vector<std::size_t>& run) const {
  const std::size_t first = run.front();
  if (run.size() < 3 || first == 0 || !lex(Lex::count_connectors).contains(t_[first - 1].text)) return false;
  double rest = 0.0;
  for (std::size_t k = 1; k < run.size(); ++k) rest += t_[run[k]].value;
  return rest == t_[first].value;
}

// Each count of the run is told with its category's name, all before their counts or all after them, in one
// sentence; three counts or more, or as many as the categories of a prior already read.
void NotationSteps::counts_by_category() {
  const std::optional<std::size_t> counts = category_counts_input();
  if (!counts) return;
  const auto count_at = [&](std::size_t k) {
    return !used_[k] && t_[k].kind == TokenKind::Number && is_whole(t_[k].value) && t_[k].value >= 0 &&
           !is_symbol(t_, k + 1, "%");
  };
  // A name of a few words beside the count, small words ("in forest") among them: the token of its first content
  // word from the count.
  const auto name_from = [&](std::size_t k, int step) -> std::optional<std::size_t> {
    for (std::size_t seen = 0; seen < kLabelWords; ++seen) {
      if ((step < 0 && k == 0) || (step > 0 && k + 1 >= t_.size())) return std::nullopt;
      k = step < 0 ? k - 1 : k + 1;
      if (t_[k].kind != TokenKind::Word || used_[k]) return std::nullopt;
      if (!is_stop_word(t_[k].text)) return k;
    }
    return std::nullopt;
  };
  const auto named_before = [&](std::size_t k) { return name_from(k, -1).has_value(); };
  const auto named_after = [&](std::size_t k) { return name_from(k, 1).has_value(); };
  std::size_t categories = 0;
  for (const auto& [symbol, value] : out_.values)
    if (const json::Value* list = std::get_if<json::Value>(&value); list && list->is_array())
      categories = std::max(categories, list->items().size());
  for (std::size_t start = 0; start < t_.size(); ++start) {
    if (!count_at(start)) continue;
    std::vector<std::size_t> run{start};
    for (std::size_t k = start + 1; k < t_.size() && !ends_sentence(t_[k]); ++k) {
      if (!count_at(k)) {
        if (t_[k].kind == TokenKind::Number || t_[k].kind == TokenKind::List) break;
        continue;
      }
      const std::optional<std::size_t> words = words_between(run.back() + 1, k);
      if (!words || *words == 0 || *words > 2 * kLabelWords) break;
      run.push_back(k);
    }
    if (opens_with_their_total(run)) run.erase(run.begin());
    const bool before = std::all_of(run.begin(), run.end(), named_before);
    const bool after = std::all_of(run.begin(), run.end(), named_after);
    const bool enough = categories ? run.size() == categories : run.size() >= 3;
    if (!enough || !(before || after)) continue;
    json::Value list = json::Value::array();
    for (std::size_t k : run) list.push_back(json::Value::number(t_[k].value));
    give(*counts, InputValue{std::move(list)});
    // The categories' names are the question's own: they ask about nothing.
    const std::size_t first = before ? *name_from(run.front(), -1) : run.front();
    std::size_t last = after ? *name_from(run.back(), 1) : run.back();
    while (after && last + 1 < t_.size() && t_[last + 1].kind == TokenKind::Word && !is_stop_word(t_[last + 1].text) &&
           last < run.back() + kLabelWords)
      ++last;
    use(first, last);
    return;
  }
}

// "Of 200 calls last week, 50% were about billing, 30% were technical and 20% were other": shares of a whole total,
// told after it in its sentence and making up all of it, are the counts of the categories, each a whole count.
void NotationSteps::category_counts_from_shares() {
  const std::optional<std::size_t> counts = category_counts_input();
  if (!counts || !free(*counts)) return;
  for (std::size_t n = 1; n + 1 < t_.size(); ++n) {
    const bool total = t_[n].kind == TokenKind::Number && !used_[n] && is_whole(t_[n].value) && t_[n].value >= 1 &&
                       !is_symbol(t_, n + 1, "%") && is_word(t_, n - 1, "of");
    if (!total) continue;
    std::vector<std::size_t> shares;
    double sum = 0;
    for (std::size_t k = n + 1; k + 1 < t_.size() && !ends_sentence(t_[k]); ++k) {
      if (t_[k].kind != TokenKind::Number) continue;
      if (used_[k] || !is_symbol(t_, k + 1, "%")) return;
      shares.push_back(k);
      sum += t_[k].value;
    }
    if (shares.size() < 2 || std::fabs(sum - 100.0) > 1e-9) return;
    json::Value list = json::Value::array();
    for (std::size_t k : shares) {
      const double count = t_[k].value * t_[n].value / 100.0;
      if (std::fabs(count - std::round(count)) > 1e-9) return;
      list.push_back(json::Value::number(std::round(count)));
    }
    give(*counts, InputValue{std::move(list)});
    use(n, n);
    for (std::size_t k : shares) use(k, k + 1);
    return;
  }
}

// "In a sample of 200 voters, 56% (112 people) support it", "of 250 tests, 4% (10 tests) failed": a percentage
// with its count in brackets, of a total told in the same sentence, states the successes out of that total; the
// percentage says the count again.
void NotationSteps::share_with_its_count() {
  constexpr std::size_t kNounWords = 3;
  const CountPair pair = count_pair("");
  if (!pair.complete() || !free(*pair.successes) || !free(*pair.trials)) return;
  for (std::size_t k = 0; k + 4 < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number || !is_symbol(t_, k + 1, "%") || !is_symbol(t_, k + 2, "("))
      continue;
    const std::size_t count = k + 3;
    if (t_[count].kind != TokenKind::Number || !is_whole(t_[count].value) || used_[count]) continue;
    std::size_t close = count + 1;
    while (close < t_.size() && close <= count + kNounWords && t_[close].kind == TokenKind::Word) ++close;
    if (!is_symbol(t_, close, ")")) continue;
    std::size_t last = close;
    while (last < t_.size() && !ends_sentence(t_[last])) ++last;
    std::optional<std::size_t> total;
    for (std::size_t n = sentence_start(t_, k); n < last; ++n) {
      if (n == k || n == count || used_[n] || t_[n].kind != TokenKind::Number || !is_whole(t_[n].value) ||
          t_[n].value < t_[count].value || t_[n].value <= 0 || is_symbol(t_, n + 1, "%"))
        continue;
      // The percentage is the count's share of the total, rounded as people round it.
      if (std::fabs(100.0 * t_[count].value / t_[n].value - t_[k].value) >= 1.0) continue;
      if (total) return;
      total = n;
    }
    if (!total) continue;
    give(*pair.successes, InputValue{static_cast<std::int64_t>(t_[count].value)});
    give(*pair.trials, InputValue{static_cast<std::int64_t>(t_[*total].value)});
    use(k, close);
    use(*total, *total);
    return;
  }
}

}  // namespace qv::notation
