// Word matching against the index's vocabulary, and scoring of the index's documents.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "qv/ask_index.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace {

constexpr std::size_t kMaxMatches = 40;
constexpr std::size_t kEditPrefixChars = 40;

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
  std::array<std::size_t, kEditPrefixChars + 2> rows[3];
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

MatchList match_terms(const std::vector<std::string>& vocabulary, const std::vector<std::u32string>* chars,
                      std::string_view word, bool prefix_mode) {
  const std::u32string w = chars_of(word);
  const std::size_t n = w.size();
  const std::size_t k = n < 7 ? 1 : 2;
  const float prefix = prefix_mode ? 0.85f : 0.7f;
  const std::u32string_view w40 = std::u32string_view(w).substr(0, kEditPrefixChars);
  MatchList matches;
  for (std::size_t t = 0; t < vocabulary.size(); ++t) {
    const std::string& term = vocabulary[t];
    if (term == word) {
      matches.push_back({term, 1.0f});
      continue;
    }
    if (n <= 1) continue;
    const bool longer_prefix = term.size() > word.size() && term.starts_with(word);
    if (n <= 3) {
      if (longer_prefix && (prefix_mode || n == 3)) matches.push_back({term, prefix});
      continue;
    }
    if (longer_prefix) {
      matches.push_back({term, prefix});
      continue;
    }
    const std::u32string term_chars = chars ? std::u32string() : chars_of(term);
    std::u32string_view tc = chars ? std::u32string_view((*chars)[t]) : std::u32string_view(term_chars);
    tc = tc.substr(0, kEditPrefixChars);
    const std::size_t gap = tc.size() > w40.size() ? tc.size() - w40.size() : w40.size() - tc.size();
    if (gap > k) continue;
    const std::size_t d = bounded_distance(w40, tc, k);
    if (d <= 1) matches.push_back({term, 0.65f});
    else if (d == 2 && k == 2) matches.push_back({term, 0.5f});
  }
  std::stable_sort(matches.begin(), matches.end(), [](const WordMatch& a, const WordMatch& b) {
    return a.weight != b.weight ? a.weight > b.weight : a.term < b.term;
  });
  if (matches.size() > kMaxMatches) matches.resize(kMaxMatches);
  return matches;
}

}  // namespace

MatchList match_word(const std::vector<std::string>& vocabulary, std::string_view word, bool prefix_mode) {
  return match_terms(vocabulary, nullptr, word, prefix_mode);
}

MatchList match_word(const CapabilityIndex& index, std::string_view word, bool prefix_mode) {
  return match_terms(index.vocabulary, &index.vocabulary_chars, word, prefix_mode);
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
