// Word matching against the index's vocabulary, and scoring of the index's documents.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "qv/ask_index.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace {

constexpr std::size_t kMaxMatches = 40;

std::u32string chars_of(std::string_view s) {
  std::u32string out;
  for (std::size_t pos = 0; pos < s.size();) out += utf8_next(s, pos);
  return out;
}

// Edit distance of two texts of at most 40 characters, exact up to k and k + 1 beyond: only the cells within k
// of the diagonal can stay within k, and a row whose cells all exceed k ends the search. In a word of six or
// more letters two neighbouring letters typed the wrong way round ("varaince") are one slip, as one wrong letter
// is; a short word so turned is often another word ("beat", "form").
std::size_t bounded_distance(std::u32string_view a, std::u32string_view b, std::size_t k) {
  const std::size_t over = k + 1;
  const bool swaps = a.size() >= 6;
  std::array<std::size_t, kComparedTermChars + 2> rows[3];
  std::size_t* before = rows[0].data();
  std::size_t* prev = rows[1].data();
  std::size_t* row = rows[2].data();
  for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = std::min(j, over);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    const std::size_t lo = i > k ? i - k : 1;
    const std::size_t hi = std::min(b.size(), i + k);
    row[0] = std::min(i, over);
    if (lo > 1) row[lo - 1] = over;
    std::size_t smallest = lo == 1 ? row[0] : over;
    for (std::size_t j = lo; j <= hi; ++j) {
      row[j] = std::min({prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1), over});
      const bool swapped = swaps && i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1];
      if (swapped) row[j] = std::min(row[j], before[j - 2] + 1);
      smallest = std::min(smallest, row[j]);
    }
    if (hi < b.size()) row[hi + 1] = over;
    if (smallest > k) return over;
    std::swap(before, prev);
    std::swap(prev, row);
  }
  return prev[b.size()];
}

// How a term stands for the word: exactly, as a longer term it begins (a prefix), or none of these (0).
float whole_or_prefix(const std::string& term, std::string_view word, bool prefix_mode) {
  if (term == word) return 1.0f;
  const std::size_t n = utf8_length(word);
  if (n <= 1 || term.size() <= word.size() || !term.starts_with(word)) return 0.0f;
  if (n <= 3 && !prefix_mode && n != 3) return 0.0f;
  return prefix_mode ? 0.85f : 0.7f;
}

// One or two edits away (0.65, 0.5), or neither (0), for a term that is neither the word nor begun by it.
float slip_weight(std::u32string_view word_chars, std::u32string_view term_chars) {
  const std::size_t k = word_chars.size() < 7 ? 1 : 2;
  const std::u32string_view w = word_chars.substr(0, kComparedTermChars);
  const std::u32string_view t = term_chars.substr(0, kComparedTermChars);
  const std::size_t gap = t.size() > w.size() ? t.size() - w.size() : w.size() - t.size();
  if (gap > k) return 0.0f;
  const std::size_t d = bounded_distance(w, t, k);
  if (d <= 1) return 0.65f;
  return d == 2 && k == 2 ? 0.5f : 0.0f;
}

MatchList best_matches(MatchList matches) {
  std::stable_sort(matches.begin(), matches.end(), [](const WordMatch& a, const WordMatch& b) {
    return a.weight != b.weight ? a.weight > b.weight : a.term < b.term;
  });
  if (matches.size() > kMaxMatches) matches.resize(kMaxMatches);
  return matches;
}

}  // namespace

MatchList match_word(const std::vector<std::string>& vocabulary, std::string_view word, bool prefix_mode) {
  const std::u32string w = chars_of(word);
  MatchList matches;
  for (const std::string& term : vocabulary) {
    float weight = whole_or_prefix(term, word, prefix_mode);
    const bool begun = term.size() > word.size() && term.starts_with(word);
    if (weight == 0.0f && !begun && w.size() > 3) weight = slip_weight(w, chars_of(term));
    if (weight > 0.0f) matches.push_back({term, weight});
  }
  return best_matches(std::move(matches));
}

// As above, over the index's sorted vocabulary: the word itself and the terms it begins are found by their place
// in the order, and slips only among the terms of a length within two of the word's.
std::uint64_t letters_held(std::u32string_view chars) {
  std::uint64_t held = 0;
  for (const char32_t c : chars.substr(0, kComparedTermChars)) held |= std::uint64_t{1} << (c % 64);
  return held;
}

MatchList match_word(const CapabilityIndex& index, std::string_view word, bool prefix_mode) {
  const std::vector<std::string>& vocabulary = index.vocabulary;
  const std::u32string w = chars_of(word);
  MatchList matches;
  for (auto it = std::lower_bound(vocabulary.begin(), vocabulary.end(), word);
       it != vocabulary.end() && it->starts_with(word); ++it)
    if (const float weight = whole_or_prefix(*it, word, prefix_mode); weight > 0.0f) matches.push_back({*it, weight});
  if (w.size() > 3) {
    const std::size_t k = w.size() < 7 ? 1 : 2;
    const std::size_t length = std::min(w.size(), kComparedTermChars);
    const std::uint64_t held = letters_held(w);
    // More than k of the characters one holds and the other lacks: each edit accounts for one at most.
    const auto more_than_k = [k](std::uint64_t apart) {
      for (std::size_t i = 0; i < k && apart != 0; ++i) apart &= apart - 1;
      return apart != 0;
    };
    const auto letters_apart = [&](std::uint32_t t) {
      const std::uint64_t term_held = index.vocabulary_letters[t];
      return more_than_k(held & ~term_held) || more_than_k(term_held & ~held);
    };
    for (std::size_t l = length > k ? length - k : 0; l <= length + k && l < index.terms_by_length.size(); ++l)
      for (const std::uint32_t t : index.terms_by_length[l]) {
        const std::string& term = vocabulary[t];
        if (letters_apart(t) || term.starts_with(word)) continue;
        if (const float weight = slip_weight(w, index.vocabulary_chars[t]); weight > 0.0f) matches.push_back({term, weight});
      }
  }
  return best_matches(std::move(matches));
}

std::vector<ScoredDoc> score_capabilities(const CapabilityIndex& index, const std::vector<MatchList>& lists) {
  if (index.entries.empty() || lists.empty()) return {};
  const std::size_t n = index.entries.size();
  auto idf_of = [&](const std::string& w) {
    auto it = index.idf.find(w);
    return it == index.idf.end() ? 0.0f : it->second;
  };
  std::vector<float> base(n, 0.0f);
  std::vector<float> best(n);
  for (const MatchList& list : lists) {
    std::fill(best.begin(), best.end(), 0.0f);
    for (const WordMatch& m : list) {
      auto it = index.postings.find(m.term);
      if (it == index.postings.end()) continue;
      const float w = idf_of(m.term);
      // Rounding is monotone, so the best field of a document is the one with the largest weight.
      for (const Posting& p : it->second) best[p.entry] = std::max(best[p.entry], (p.weight * m.weight) * w);
    }
    for (std::size_t d = 0; d < n; ++d) base[d] += best[d];
  }
  WordSet exact;
  for (const MatchList& list : lists)
    for (const WordMatch& m : list)
      if (m.weight >= 1.0f) exact.insert(m.term);
  std::vector<ScoredDoc> scored;
  for (std::size_t d = 0; d < n; ++d) {
    if (!(base[d] > 0.0f)) continue;
    float score = base[d];
    const NameWords& nw = index.name_words[d];
    if (nw.idf_sum > 0.0f) {
      float covered = 0.0f;
      for (const std::string& u : nw.words)
        if (exact.contains(u)) covered += idf_of(u);
      score += covered * 4.0f / nw.idf_sum;
    }
    scored.push_back({d, score});
  }
  std::stable_sort(scored.begin(), scored.end(), [&](const ScoredDoc& a, const ScoredDoc& b) {
    return a.score != b.score ? a.score > b.score : index.entries[a.entry].key < index.entries[b.entry].key;
  });
  return scored;
}

}  // namespace qv
