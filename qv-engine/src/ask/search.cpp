// The capability search behind the search box: run on every keystroke, so its work is capped (200
// characters, 12 words, 40 matches a word).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "py/py_str_case.hpp"
#include "qv/ask_index.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace {

// Turns the typed text into a ranked JSON list of capabilities. The text is cut to length and
// split into words, and each word kept is matched against the index into a list of weighted terms.
// Those lists drive everything after: the base score, the bonus for words of the name, and the
// choice of snippet. Bonuses go only to entries the base scoring returned, and must all be added
// before the sort.
constexpr std::size_t kMaxSearchChars = 200;
constexpr std::size_t kMaxSearchWords = 12;
constexpr std::size_t kSnippetChars = 160;

// Counts characters, not bytes, so a multi-byte character is never split; `cut` is set only when
// text remains after the first `n`.
std::string first_chars(std::string_view text, std::size_t n, bool* cut = nullptr) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < n && pos < text.size(); ++i) utf8_next(text, pos);
  if (cut) *cut = pos < text.size();
  return std::string(text.substr(0, pos));
}

// Needs non-empty text, since the size less one would wrap; the caller tests for empty first.
// Steps back over UTF-8 continuation bytes to the character's lead byte.
char32_t last_char(std::string_view text) {
  std::size_t pos = text.size() - 1;
  while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
  return utf8_next(text, pos);
}

// The first question sharing a matched term wins, not the best one; with none, the fallback text
// is shown.
std::string snippet_of(const IndexEntry& entry, const WordSet& matched) {
  const std::string* source = &entry.fallback;
  if (!matched.empty()) {
    for (std::size_t i = 0; i < entry.questions.size(); ++i) {
      bool shares = false;
      for (const std::string& w : entry.question_words[i]) shares = shares || matched.contains(w);
      if (shares) {
        source = &entry.questions[i];
        break;
      }
    }
  }
  bool cut = false;
  std::string snippet = first_chars(*source, kSnippetChars, &cut);
  if (cut) snippet += "\u2026";
  return snippet;
}

}  // namespace

json::Value search_score_value(float score) {
  const double rounded = std::round(static_cast<double>(score) * 1000.0) / 1000.0;
  return std::isfinite(rounded) ? json::Value::number(rounded) : json::Value::null();
}

std::string find_capabilities(const ModelPack& model, std::string_view text, std::uint64_t limit) {
  std::shared_ptr<const CapabilityIndex> index = capability_index(model);
  const std::string cut = first_chars(text, kMaxSearchChars);
  // Without a space at the end, the last word may still be being typed, so it is matched as a
  // prefix and kept even if it is a stop word.
  const bool unfinished = cut.empty() || !is_unicode_space(last_char(cut));

  std::vector<std::string> words;
  for (const Token& t : tokenize_question(cut)) {
    if (t.kind != TokenKind::Word) continue;
    words.push_back(without_apostrophes(t.text));
    if (words.size() == kMaxSearchWords) break;
  }

  std::vector<MatchList> lists;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const bool prefix_mode = unfinished && i + 1 == words.size();
    const std::string& w = words[i];
    if (is_stop_word(w) && !prefix_mode) continue;
    lists.push_back(match_word(*index, spell_symbol(w), prefix_mode));
    if (w.find('-') == std::string::npos) continue;
    // "t-test" is matched whole, then as "test"; the one-byte part "t" is skipped.
    for (std::string_view rest = w;;) {
      std::size_t at = rest.find('-');
      std::string_view part = rest.substr(0, at);
      if (part.size() >= 2) lists.push_back(match_word(*index, spell_symbol(part), false));
      if (at == std::string_view::npos) break;
      rest.remove_prefix(at + 1);
    }
  }

  std::vector<ScoredDoc> scored = score_capabilities(*index, lists);
  const std::string normalised = python_lower(trim_unicode_space(cut));
  std::string as_key = normalised;
  for (char& c : as_key)
    if (c == ' ') c = '_';
  for (ScoredDoc& doc : scored) {
    const IndexEntry& entry = index->entries[doc.entry];
    const NameWords& nw = index->name_words[doc.entry];
    if (!nw.words.empty()) {
      float covered = 0.0f;
      // Each name word counts once, at its best weight, however many lists hold it. A two-word
      // name with one word matched at 1.0 gains 1.0 * 3 / 2 = 1.5.
      for (const std::string& u : nw.words) {
        float best = 0.0f;
        for (const MatchList& list : lists)
          for (const WordMatch& m : list)
            if (m.term == u) best = std::max(best, m.weight);
        covered += best;
      }
      doc.score += covered * 3.0f / static_cast<float>(nw.words.size());
    }
    // The whole key outranks a part of the name, and the two bonuses never add up.
    if (!normalised.empty() && as_key == entry.key_lowered) {
      doc.score += 10.0f;
    } else if (utf8_length(normalised) >= 3 && entry.name_lowered.find(normalised) != std::string::npos) {
      doc.score += 3.0f;
    }
  }
  // Equal scores fall back to key order, so the same search lists its hits the same way.
  std::stable_sort(scored.begin(), scored.end(), [&](const ScoredDoc& a, const ScoredDoc& b) {
    return a.score != b.score ? a.score > b.score : index->entries[a.entry].key < index->entries[b.entry].key;
  });

  WordSet matched;
  for (const MatchList& list : lists)
    for (const WordMatch& m : list) matched.insert(m.term);

  json::Value hits = json::Value::array();
  for (std::size_t i = 0; i < scored.size() && i < limit; ++i) {
    const IndexEntry& entry = index->entries[scored[i].entry];
    hits.push_back(json::Value::object({{"key", json::Value::string(entry.key)},
                                        {"name", json::Value::string(entry.name)},
                                        {"kind", json::Value::string(std::string(entry.kind))},
                                        {"topic", json::Value::string(entry.topic)},
                                        {"score", search_score_value(scored[i].score)},
                                        {"snippet", json::Value::string(snippet_of(entry, matched))}}));
  }
  return json::write(hits);
}

}  // namespace qv
