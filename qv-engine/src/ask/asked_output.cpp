// Which output of a procedure a question asks for: its head word must name the output; the other asked words
// break ties.
#include <algorithm>
#include <string>

#include "py/py_str_case.hpp"
#include "qv/ask_reading.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace {

std::vector<std::string> expanded_asked_words(const Tokens& tokens) {
  std::vector<std::string> out;
  for (const std::string& w : asked_words(tokens)) {
    out.push_back(spell_symbol(w));
    if (w.find('-') == std::string::npos) continue;
    for (const std::string& part : split_spelled(w))
      if (!part.empty()) out.push_back(part);
  }
  return out;
}

WordSet output_words(const ProcedureOutput& out) {
  WordSet set;
  for (std::string& w : text_words(out.meaning)) set.insert(std::move(w));
  for (std::string& p : symbol_parts(out.symbol)) set.insert(std::move(p));
  set.insert(spell_symbol(python_lower(out.symbol)));
  return set;
}

bool names_head(const ProcedureOutput& out, const std::string& h) {
  if (last_head_word(out.meaning) == h) return true;
  const std::vector<std::string> parts = symbol_parts(out.symbol);
  return std::find(parts.begin(), parts.end(), h) != parts.end();
}

std::optional<std::string> fallback_output(const Procedure& p, const Tokens& tokens) {
  auto [start, end] = question_span(tokens);
  WordSet question;
  for (std::size_t i = start; i < end; ++i) {
    if (tokens[i].kind != TokenKind::Word) continue;
    std::string w = spell_symbol(without_apostrophes(tokens[i].text));
    if (!is_stop_word(w) && !is_generic_noun(w)) question.insert(std::move(w));
  }
  std::vector<std::pair<std::size_t, std::string>> counts;
  for (const ProcedureOutput& out : p.outputs) {
    WordSet set;
    for (std::string& w : text_words(out.meaning)) set.insert(std::move(w));
    set.insert(spell_symbol(python_lower(out.symbol)));
    counts.emplace_back(count_common_words(question, set), out.symbol);
  }
  if (counts.empty()) return std::nullopt;
  if (counts.size() == 1) return counts[0].first >= 1 ? std::optional(counts[0].second) : std::nullopt;
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (counts[0].first >= 1 && counts[0].first > counts[1].first) return counts[0].second;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> read_asked_output(const Procedure& procedure, const Tokens& tokens) {
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  std::optional<std::string> head;
  if (asked.size() == 1) head = asked.front();
  for (const std::string& w : asked)
    if (asked.size() > 1 && utf8_length(w) >= 2) head = w;
  if (!head) return fallback_output(procedure, tokens);

  std::vector<const ProcedureOutput*> naming;
  for (const ProcedureOutput& out : procedure.outputs)
    if (names_head(out, *head)) naming.push_back(&out);
  if (naming.empty())
    for (const ProcedureOutput& out : procedure.outputs) naming.push_back(&out);

  std::optional<std::size_t> best;
  std::vector<const ProcedureOutput*> at_best;
  for (const ProcedureOutput* out : naming) {
    WordSet set = output_words(*out);
    if (!set.contains(*head)) continue;
    std::size_t score = 0;
    for (const std::string& w : asked) score += set.contains(w) ? 1 : 0;
    if (!best || score > *best) {
      best = score;
      at_best.clear();
    }
    if (score == *best) at_best.push_back(out);
  }
  if (best) return at_best.size() == 1 ? std::optional(at_best.front()->symbol) : std::nullopt;

  // No output holds the head word: the question may ask for the capability itself by its name.
  std::optional<std::string> name_head = last_head_word(procedure.name);
  if (!name_head || *name_head != *head || procedure.outputs.empty()) return std::nullopt;
  for (const ProcedureOutput& out : procedure.outputs)
    if (out.symbol == procedure.primary) return out.symbol;
  if (procedure.outputs.size() == 1) return procedure.outputs.front().symbol;
  return std::nullopt;
}

}  // namespace qv
