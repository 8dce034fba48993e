// Records told one by one: several values of each item, every value labelled by the word beside it ("the
// undergrad mean was 22 (sd 6, n = 50) and the grad mean was 26 (sd 7, n = 30)").
#include <algorithm>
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
  item_numbers(items);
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

}  // namespace qv::reader
