// Records told one by one: several values of each item, every value labelled by the word beside it ("the
// undergrad mean was 22 (sd 6, n = 50) and the grad mean was 26 (sd 7, n = 30)").
#include <algorithm>
#include <cmath>
#include <map>

#include "ask/reading_steps.hpp"

namespace qv::reader {

// The one list input still free that the words around the value at `k` name, clearly more than any other
// input ("mean 22", "sd = 6", "50 people").
const ProcedureInput* ReadingSteps::list_input_labelling(std::size_t k,
                                                         const std::vector<const ProcedureInput*>& lists) {
  const std::vector<ContextWord> context = context_words(t_, k, is_percent(k) ? 1 : 0);
  for (const ProcedureInput* in : lists)
    if (names_best(context, *in)) return in;
  return nullptr;
}

// Each item's values told together, item after item, with a label for each value: the values of every label
// are a list, in the order of the items, when at least two labels name inputs and each says one value of
// every item in turn.
void ReadingSteps::records_told_one_by_one() {
  std::vector<const ProcedureInput*> lists;
  for (const ProcedureInput* in : unset_inputs(Family::List))
    if (in->type == "vector") lists.push_back(in);
  if (lists.size() < 2) return;
  // Two labels of two items each, at the least.
  const auto free_number = [&](const Token& t) {
    return t.kind == TokenKind::Number && !consumed_[static_cast<std::size_t>(&t - t_.data())];
  };
  if (std::count_if(t_.begin(), t_.end(), free_number) < 4) return;
  std::map<const ProcedureInput*, std::vector<std::size_t>> told;
  for (std::size_t k = 0; k < t_.size(); ++k)
    if (t_[k].kind == TokenKind::Number && !consumed_[k])
      if (const ProcedureInput* in = list_input_labelling(k, lists)) told[in].push_back(k);
  // The labels said once for every item: as many times as the label said most often, at least twice.
  std::size_t items = 0;
  for (const auto& [in, values] : told) items = std::max(items, values.size());
  if (items < 2) return;
  std::vector<const std::vector<std::size_t>*> records;
  for (const auto& [in, values] : told)
    if (values.size() == items) records.push_back(&values);
  if (records.size() == 1 && lists.size() == 2) return values_beside_labelled_ones(lists, told, items);
  if (records.size() < 2) return;
  // Item by item: every value of an item is told before any value of the next.
  for (std::size_t i = 0; i + 1 < items; ++i) {
    std::size_t last_of_item = 0, first_of_next = t_.size();
    for (const std::vector<std::size_t>* values : records) {
      last_of_item = std::max(last_of_item, (*values)[i]);
      first_of_next = std::min(first_of_next, (*values)[i + 1]);
    }
    if (last_of_item > first_of_next) return;
  }
  for (const auto& [in, values] : told) {
    if (values.size() != items) continue;
    json::Value list = json::Value::array();
    for (std::size_t k : values) {
      list.push_back(json::Value::number(is_percent(k) ? t_[k].value / 100 : t_[k].value));
      consumed_[k] = true;
      if (is_percent(k)) consumed_[k + 1] = true;
    }
    assign(in->symbol, std::move(list));
  }
  unlabelled_value_of_each_record(records, lists, items);
  item_numbers(items);
}

// "tumour: 20 samples with mean 4.2 (sd 1.1); normal: 12 samples with mean 6.1 (sd 0.9)": the one list left free
// takes the one whole number each record tells before its labelled values, unlabelled.
void ReadingSteps::unlabelled_value_of_each_record(const std::vector<const std::vector<std::size_t>*>& records,
                                                   const std::vector<const ProcedureInput*>& lists,
                                                   std::size_t items) {
  // A list of shares ("stratum weights") takes no whole counts.
  std::vector<const ProcedureInput*> left;
  for (const ProcedureInput* in : lists)
    if (!is_assigned(*in) && !holds_any(text_words(in->meaning), Lex::share_nouns)) left.push_back(in);
  if (left.size() != 1) return;
  std::vector<std::size_t> found;
  std::size_t from = sentence_start(t_, (*records.front())[0]);
  for (std::size_t i = 0; i < items; ++i) {
    std::size_t first = t_.size(), last = 0;
    for (const std::vector<std::size_t>* values : records) {
      first = std::min(first, (*values)[i]);
      last = std::max(last, (*values)[i]);
    }
    std::optional<std::size_t> value;
    for (std::size_t j = from; j < first; ++j) {
      // Percentages before the first record are shares told of the items, no record's values.
      if (t_[j].kind != TokenKind::Number || consumed_[j] || t_[j].spelled || is_percent(j)) continue;
      if (value || t_[j].value != std::floor(t_[j].value)) return;
      value = j;
    }
    if (!value) return;
    found.push_back(*value);
    from = last + 1;
  }
  json::Value list = json::Value::array();
  for (std::size_t k : found) {
    list.push_back(json::Value::number(t_[k].value));
    consumed_[k] = true;
  }
  assign(left.front()->symbol, std::move(list));
}

// "0.12 (9 dof), 0.08 (4 dof), 0.05 (50 dof)", "repeatability at 0.12 µm with 5 degrees of freedom; the reference at
// 0.08 µm with 10 …": each item's one labelled value told with one unlabelled value before it, the only number
// since the item before; the unlabelled values are the other list's, item by item.
void ReadingSteps::values_beside_labelled_ones(const std::vector<const ProcedureInput*>& lists,
                                               const std::map<const ProcedureInput*, std::vector<std::size_t>>& told,
                                               std::size_t items) {
  const auto is_labelled = [&](const ProcedureInput* in) { return told.contains(in) && told.at(in).size() == items; };
  const ProcedureInput* labelled = is_labelled(lists[0]) ? lists[0] : lists[1];
  const ProcedureInput* other = labelled == lists[0] ? lists[1] : lists[0];
  const std::vector<std::size_t>& labelled_values = told.at(labelled);
  std::vector<std::size_t> beside;
  std::size_t from = sentence_start(t_, labelled_values.front());
  for (std::size_t k : labelled_values) {
    std::optional<std::size_t> found;
    for (std::size_t j = from; j < k; ++j) {
      // "three components: …": a count said in words counts the items.
      if (t_[j].kind != TokenKind::Number || consumed_[j] || t_[j].spelled) continue;
      if (found) return;
      found = j;
    }
    if (!found || is_percent(*found)) return;
    beside.push_back(*found);
    from = k + 1;
  }
  // A value of the other list that its label names ("uncertainty budget: 0.12 …") is one of them.
  if (const auto named = told.find(other); named != told.end())
    for (std::size_t k : named->second)
      if (std::find(beside.begin(), beside.end(), k) == beside.end()) return;
  json::Value values = json::Value::array(), labels = json::Value::array();
  for (std::size_t i = 0; i < beside.size(); ++i) {
    values.push_back(json::Value::number(t_[beside[i]].value));
    labels.push_back(json::Value::number(t_[labelled_values[i]].value));
    consumed_[beside[i]] = consumed_[labelled_values[i]] = true;
  }
  assign(other->symbol, std::move(values));
  assign(labelled->symbol, std::move(labels));
}

// "band 1 ... band 2 ... band 3": the numbers after one word, 1 up to the number of items, name the items.
void ReadingSteps::item_numbers(std::size_t items) {
  std::vector<std::size_t> numbers;
  for (std::size_t k = 1; k < t_.size() && numbers.size() < items; ++k) {
    const double wanted = static_cast<double>(numbers.size() + 1);
    const bool next = t_[k].kind == TokenKind::Number && !consumed_[k] && t_[k].value == wanted &&
                      t_[k - 1].kind == TokenKind::Word &&
                      (numbers.empty() || t_[k - 1].text == t_[numbers.front() - 1].text);
    if (next) numbers.push_back(k);
  }
  if (numbers.size() != items) return;
  for (std::size_t k : numbers) consumed_[k] = true;
}

// "Bag one reads 18.4 kg and bag two 14.9 kg", "the inlet reads 78.4 °C and the outlet 76.9 °C": two measurements in
// one unit, the second after "and" and a short name of its own, are two values told item by item; the second's token.
std::optional<std::size_t> ReadingSteps::second_named_measurement(std::size_t j) const {
  constexpr std::size_t kNameWords = 3;
  const std::optional<UnitReading> unit = read_unit_after(t_, j);
  if (!unit || is_percent(j)) return std::nullopt;
  std::size_t k = j + 1 + unit->token_count;
  if (k >= t_.size() || (t_[k].text != "and" && t_[k].raw != ",")) return std::nullopt;
  const std::size_t name = ++k;
  // "… and the sd 2 kg" names an input of its own: no second item.
  while (k < t_.size() && k < name + kNameWords && t_[k].kind == TokenKind::Word) {
    if (names_an_input(t_[k])) return std::nullopt;
    ++k;
  }
  if (k == name || k >= t_.size() || t_[k].kind != TokenKind::Number || consumed_[k]) return std::nullopt;
  const std::optional<UnitReading> own = read_unit_after(t_, k);
  if (!own || own->unit_text != unit->unit_text) return std::nullopt;
  return k;
}

}  // namespace qv::reader
