// The pieces of placing stated values on inputs by the words around them.
#include <algorithm>
#include <cmath>
#include <string>

#include "qv/ask_reading.hpp"

namespace qv {
namespace {

bool stops_context(const Token& t) {
  if (t.kind == TokenKind::Number || t.kind == TokenKind::List) return true;
  if (t.kind == TokenKind::Symbol)
    return t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";" || t.raw == ",";
  return t.text == "and";
}

// Appends the parts of one word token that are not stop words, each with the token's weight.
void add_parts(const Token& t, float weight, std::vector<ContextWord>& out) {
  std::string_view text = t.text;
  for (;;) {
    std::size_t at = text.find('-');
    std::string part = spell_symbol(without_apostrophes(text.substr(0, at)));
    if (!part.empty() && !is_stop_word(part)) out.push_back({std::move(part), weight});
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

WordSet input_words(const ProcedureInput& input) {
  WordSet set;
  for (std::string& w : text_words(input.meaning)) set.insert(std::move(w));
  for (std::string& p : symbol_parts(input.symbol)) set.insert(std::move(p));
  return set;
}

std::vector<ContextWord> context_words(const Tokens& tokens, std::size_t position, std::size_t span) {
  std::vector<ContextWord> words;
  std::size_t taken = 0;
  for (std::size_t i = position; i-- > 0 && taken < 6;) {
    const Token& t = tokens[i];
    if (stops_context(t)) break;
    if (t.kind != TokenKind::Word) continue;
    add_parts(t, taken < 2 ? 1.0f : 0.8f, words);
    ++taken;
  }
  taken = 0;
  for (std::size_t i = position + span + 1; i < tokens.size() && taken < 3; ++i) {
    const Token& t = tokens[i];
    if (stops_context(t)) break;
    if (t.kind != TokenKind::Word) continue;
    add_parts(t, taken == 0 ? 1.5f : 0.5f, words);
    ++taken;
  }
  return words;
}

float context_score(const std::vector<ContextWord>& words, const WordSet& set, const WordWeights& weights) {
  if (words.empty() || set.empty()) return 0.0f;
  float score = 0.0f;
  WordSet counted;
  for (const ContextWord& c : words) {
    if (!set.contains(c.word) || counted.insert(c.word)) continue;
    float factor = 1.0f;
    if (auto it = weights.find(c.word); !weights.empty() && it != weights.end())
      factor = std::isnan(it->second) ? 0.5f : std::max(it->second, 0.5f);
    score += c.weight * factor;
  }
  return score;
}

Assignment assign_values(const std::vector<std::vector<float>>& table, float ratio) {
  Assignment result;
  const std::size_t rows = table.size();
  const std::size_t cols = rows == 0 ? 0 : table[0].size();
  std::vector<bool> row_done(rows, false), col_done(cols, false), row_free(rows, true), col_free(cols, true);
  for (std::size_t round = 0; rows > 0 && cols > 0 && round < rows + cols; ++round) {
    float best = 0.0f;
    std::size_t br = rows, bc = cols;
    for (std::size_t r = 0; r < rows; ++r) {
      if (row_done[r]) continue;
      for (std::size_t c = 0; c < cols; ++c)
        if (!col_done[c] && table[r][c] > best) {
          best = table[r][c];
          br = r;
          bc = c;
        }
    }
    if (br == rows) break;
    float row_rival = 0.0f, col_rival = 0.0f;
    for (std::size_t c = 0; c < cols; ++c)
      if (c != bc && table[br][c] > row_rival) row_rival = table[br][c];
    for (std::size_t r = 0; r < rows; ++r)
      if (r != br && table[r][bc] > col_rival) col_rival = table[r][bc];
    if (row_rival * ratio > best) {
      row_done[br] = true;  // blocked: stays free, never placed
    } else if (col_rival * ratio > best) {
      col_done[bc] = true;
    } else {
      result.pairs.emplace_back(br, bc);
      row_done[br] = col_done[bc] = true;
      row_free[br] = col_free[bc] = false;
    }
  }
  for (std::size_t r = 0; r < rows; ++r)
    if (row_free[r]) result.free_rows.push_back(r);
  for (std::size_t c = 0; c < cols; ++c)
    if (col_free[c]) result.free_columns.push_back(c);
  return result;
}

bool entry_has_word(const std::vector<IndexEntry>& entries, std::size_t entry, std::string_view word) {
  for (const WeightedWords& f : entries[entry].fields)
    if (f.words.contains(word)) return true;
  return false;
}

}  // namespace qv
