// The values a question places, checked against what the inputs take: a table's layout and shape, and amounts of
// money on an input of another kind.
#include "ask/reading_steps.hpp"

namespace qv::reader {

// What the rows (or columns) of tables are, as a text says it: "one row per action", "rows are states", "a row
// for each signal".
std::vector<std::string> ReadingSteps::axes_named(const Tokens& t, Lex axis) {
  std::vector<std::string> named;
  for (std::size_t i = 0; i + 2 < t.size(); ++i) {
    if (t[i].kind != TokenKind::Word || !lex(axis).contains(spell_symbol(t[i].text))) continue;
    const std::size_t link = t[i + 1].raw == "=" ? 1 : phrase_at(t, i + 1, Lex::axis_links);
    if (!link) continue;
    const std::size_t k = i + 1 + link;
    if (k < t.size() && t[k].kind == TokenKind::Word) named.push_back(spell_symbol(t[k].text));
  }
  return named;
}

// "a payoff table with one row per state" written for an input with one row per action and one column per
// state is that table turned round: its numbers cannot be placed as they stand.
void ReadingSteps::table_orientation(const ProcedureInput& in) {
  if (!in_family(in, Family::List)) return;
  const Tokens meaning = tokenize_question(in.meaning);
  const std::vector<std::string> rows = axes_named(meaning, Lex::row_nouns);
  const std::vector<std::string> columns = axes_named(meaning, Lex::column_nouns);
  if (rows.size() != 1 || columns.size() != 1) return;
  const auto holds = [](const std::vector<std::string>& words, const std::string& w) {
    return std::find(words.begin(), words.end(), w) != words.end();
  };
  const std::vector<std::string> said_rows = axes_named(t_, Lex::row_nouns);
  const std::vector<std::string> said_columns = axes_named(t_, Lex::column_nouns);
  const bool turned = (holds(said_rows, columns.front()) && !holds(said_rows, rows.front())) ||
                      (holds(said_columns, rows.front()) && !holds(said_columns, columns.front()));
  if (turned)
    doubt("the question's table has one row per " + columns.front() + ", where " + in.symbol + " has one per " +
          rows.front());
}

// "2 x 2 payoff matrix": a table of another shape than the input's meaning states is a table for another
// capability, not one this capability would refuse once asked.
void ReadingSteps::table_shape(const ProcedureInput& in, const InputValue& value) {
  const Tokens meaning = tokenize_question(in.meaning);
  const json::Value* table = std::get_if<json::Value>(&value);
  if (in.type != "matrix" || !table || !table->is_array() || meaning.size() < 3 ||
      meaning[0].kind != TokenKind::Number || meaning[1].text != "x" || meaning[2].kind != TokenKind::Number)
    return;
  const auto has_columns = [&](const json::Value& row) {
    return row.is_array() && static_cast<double>(row.items().size()) == meaning[2].value;
  };
  if (static_cast<double>(table->items().size()) != meaning[0].value ||
      !std::all_of(table->items().begin(), table->items().end(), has_columns))
    doubt("the question's table is not the " + meaning[0].raw + " x " + meaning[2].raw + " table " + in.symbol +
          " takes");
}

// "20% chance of $20k, 50% chance of $50k … on a log scale": amounts of money are no logarithms nor chances, so an
// input of that kind given them reads another question.
void ReadingSteps::money_on_a_quantity_of_another_kind(const ProcedureInput& in, const InputValue& value) {
  const std::vector<std::string> meaning = text_words(in.meaning);
  const auto of_another_kind = [](const std::string& w) {
    return is_logarithm(w) || lex(Lex::probability_nouns).contains(w) || lex(Lex::probabilities_words).contains(w);
  };
  if (std::none_of(meaning.begin(), meaning.end(), of_another_kind)) return;
  std::vector<double> given;
  if (const double* d = std::get_if<double>(&value)) given.push_back(*d);
  if (const json::Value* list = std::get_if<json::Value>(&value); list && list->is_array())
    for (const json::Value& item : list->items())
      if (item.is_number()) given.push_back(std::stod(item.number_text()));
  const auto told_as_money = [&](double v) {
    return std::any_of(t_.begin(), t_.end(), [&](const Token& t) { return t.money && t.value == v; });
  };
  if (std::any_of(given.begin(), given.end(), told_as_money))
    doubt("the question's amounts of money are no " + in.meaning);
}

}  // namespace qv::reader
