// Misspelt words mended: each word the reader does not know read as the one word it knows that it is a slip of.
#include <algorithm>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "candidates.hpp"
#include "qv/ask_index.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_words.hpp"
#include "qv/utf8.hpp"

namespace qv::reader {
namespace {

// "infection" is no slip of "inflation": between their common start and their common end the two words share no
// letter, where a slip changes one or two letters of a word still there.
bool another_word_between(std::string_view written, std::string_view term) {
  std::size_t start = 0;
  while (start < written.size() && start < term.size() && written[start] == term[start]) ++start;
  std::size_t end = 0;
  while (end < written.size() - start && end < term.size() - start &&
         written[written.size() - 1 - end] == term[term.size() - 1 - end])
    ++end;
  const std::string_view a = written.substr(start, written.size() - start - end);
  const std::string_view b = term.substr(start, term.size() - start - end);
  return a.size() >= 2 && b.size() >= 2 && a.find_first_of(b) == std::string_view::npos;
}

// "uper", "knwon", "overal", "tiimes": whether `term` is the written word `w` with a letter left out, with two
// neighbouring letters swapped or with a letter typed twice, keeping its first letter.
bool is_plain_slip_of(std::string_view w, std::string_view term) {
  if (term.empty() || term.front() != w.front() || term == w) return false;
  if (term.size() == w.size() + 1) {
    for (std::size_t k = 0; k < term.size(); ++k)
      if (term.substr(0, k) == w.substr(0, k) && term.substr(k + 1) == w.substr(k)) return true;
  } else if (term.size() == w.size()) {
    for (std::size_t k = 0; k + 1 < w.size(); ++k)
      if (w[k] == term[k + 1] && w[k + 1] == term[k] && term.substr(0, k) == w.substr(0, k) &&
          term.substr(k + 2) == w.substr(k + 2))
        return true;
  } else if (w.size() == term.size() + 1) {
    for (std::size_t k = 1; k < w.size(); ++k)
      if (w[k] == w[k - 1] && w.substr(0, k) == term.substr(0, k) && w.substr(k + 1) == term.substr(k)) return true;
  }
  return false;
}

// "sogma", "lowar", "chanse": whether `term` is the written word `w` of five letters or more with one vowel written
// for another after its first letter ("bean" is no slip of "been"), or one letter for another that sounds alike.
bool is_sound_slip_of(std::string_view w, std::string_view term) {
  constexpr std::size_t kShortestVowelSlip = 5;
  if (term.size() != w.size() || w.size() < kShortestVowelSlip || term.front() != w.front()) return false;
  const auto vowel = [](char c) { return std::string_view("aeiou").find(c) != std::string_view::npos; };
  const auto sound_alike = [](char a, char b) {
    const auto holds = [](const std::vector<std::string>& group, char c) {
      return std::find(group.begin(), group.end(), std::string(1, c)) != group.end();
    };
    const std::vector<std::vector<std::string>>& groups = lex(Lex::sound_alike_letters).groups();
    return std::any_of(groups.begin(), groups.end(), [&](const auto& g) { return holds(g, a) && holds(g, b); });
  };
  std::size_t differ = 0;
  for (std::size_t k = 0; k < w.size(); ++k)
    if (w[k] != term[k] && (++differ > 1 || !((vowel(w[k]) && vowel(term[k])) || sound_alike(w[k], term[k]))))
      return false;
  return differ == 1;
}

// "shoud", "actualy", "distnace", "housr": whether `term`, a word of English the reader knows, is the written word
// `w` of five letters or more with a letter left out, a letter typed twice or two neighbouring letters swapped,
// ending alike but for a swap. Such words are everyday English, and an unknown word a letter away from one at its
// end is as often another form of it ("later", "tablet", "faulty") as a slip.
bool is_slip_of_known_word(std::string_view w, std::string_view term) {
  constexpr std::size_t kShortestKnownSlip = 5;
  if (w.size() < kShortestKnownSlip || term.size() < 2) return false;
  const bool swapped_at_end = w.size() == term.size() && w.back() == term[term.size() - 2];
  if (w.back() != term.back() && !swapped_at_end) return false;
  return is_plain_slip_of(w, term);
}

// The one word among `terms` that the written word `w` is a slip of, by `slip`; none where two are, and no number
// in words ("tree" is no "three").
template <typename Terms, typename Slip>
std::optional<std::string> only_slip(std::string_view w, Terms&& terms, Slip slip) {
  std::optional<std::string> found;
  for (std::string_view term : terms) {
    if (!slip(w, term) || number_in_words(term) || found == term) continue;
    if (found) return std::nullopt;
    found = std::string(term);
  }
  return found;
}

// The one word of the index's vocabulary, or else of the results' everyday names, that a word is a plain slip or a
// sound slip of (a vowel, or a letter that sounds alike, for another).
std::optional<std::string> model_slip_of(std::string_view w, const CapabilityIndex& index) {
  const auto slip = [](std::string_view a, std::string_view b) {
    return is_plain_slip_of(a, b) || is_sound_slip_of(a, b);
  };
  // A slip keeps the word's length or is one letter shorter: only the vocabulary's words of those lengths.
  const std::size_t end = std::min(utf8_length(w) + 2, index.terms_by_length.size());
  const auto of_length = [&](std::size_t l) -> const auto& { return index.terms_by_length[l]; };
  const auto term_at = [&](std::uint32_t t) -> std::string_view { return index.vocabulary[t]; };
  const auto vocabulary = std::views::iota(std::min(utf8_length(w), end), end) | std::views::transform(of_length) |
                          std::views::join | std::views::transform(term_at);
  if (std::optional<std::string> term = only_slip(w, vocabulary, slip)) return term;
  return only_slip(w, index.result_name_words, slip);
}

// The one other word of English the reader knows that a word is a slip of. One vowel for another is a slip of a word
// that names a result ("valua", "the valie and its uncertainty"), or of any such word of six letters or more.
std::optional<std::string> known_slip_of(std::string_view w, const CapabilityIndex& index) {
  const auto slip = [&](std::string_view a, std::string_view term) {
    constexpr std::size_t kShortestKnownVowelSlip = 6;
    const bool vowel_slip = is_sound_slip_of(a, term) &&
                            (a.size() >= kShortestKnownVowelSlip || index.output_words.contains(term));
    return is_slip_of_known_word(a, term) || vowel_slip;
  };
  if (std::optional<std::string> term = only_slip(w, index.known_words, slip)) return term;
  // "minuts": the reader knows its nouns as spelled, one of them ("minute"); a slip of a plural is a slip of that
  // noun with its "s".
  constexpr std::size_t kShortestPluralSlip = 5;
  if (!w.ends_with('s') || w.size() < kShortestPluralSlip) return std::nullopt;
  const std::string_view noun = w.substr(0, w.size() - 1);
  const auto plain = [](std::string_view a, std::string_view term) { return is_plain_slip_of(a, term); };
  const std::optional<std::string> singular = only_slip(noun, index.known_words, plain);
  return singular ? std::optional<std::string>(*singular + "s") : std::nullopt;
}

// Whether a word is one of its own, no slip to mend: a stop word, or one the model's texts, its inputs' everyday
// words, its results' names or the lexicon hold ("last", "priori" is no slip of "prior").
bool is_a_word_of_its_own(const CapabilityIndex& index, const std::string& w) {
  const bool names_a_result = std::binary_search(index.result_name_words.begin(), index.result_name_words.end(), w);
  const bool in_lexicon = std::binary_search(lexicon_words().begin(), lexicon_words().end(), w);
  return is_stop_word(w) || index.idf.contains(w) || index.everyday_words.contains(w) || names_a_result || in_lexicon;
}

// "started" is no slip of "stated": two forms of the same ending are two verbs, unless the word has the very
// letters of the term, two of them swapped ("weigthed"), one of a doubled pair left out ("corelated"), or is a long
// word with one vowel for another ("stratafied"). Nor is "contained" a slip of "contain": it is the term with a
// verb's ending.
bool two_forms_of(std::string_view w, std::string_view term) {
  // "corelated", "ocured": one letter of a doubled pair left out is a slip, whatever the ending.
  if (term.size() == w.size() + 1)
    for (std::size_t k = 0; k + 1 < term.size(); ++k)
      if (term[k] == term[k + 1] && term.substr(0, k) == w.substr(0, k) && term.substr(k + 1) == w.substr(k))
        return false;
  const std::vector<std::string>& verb_endings = lex(Lex::verb_endings).words();
  const auto ending_added = [&](std::string_view end) { return w.starts_with(term) && w.substr(term.size()) == end; };
  if (std::any_of(verb_endings.begin(), verb_endings.end(), ending_added)) return true;
  constexpr std::size_t kShortestVerbVowelSlip = 8;
  if (utf8_length(w) >= kShortestVerbVowelSlip && is_sound_slip_of(w, term)) return false;
  const auto same_ending = [&](std::string_view end) { return w.ends_with(end) && term.ends_with(end); };
  const auto letters = [](std::string_view s) {
    std::string sorted(s);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  };
  return letters(w) != letters(term) && std::any_of(verb_endings.begin(), verb_endings.end(), same_ending);
}

// "expectd", "expeted", "chonce": the word of the model, or else the other word the reader knows, that a word is a
// letter left out, two letters swapped or one vowel away from, the plainest slips of all.
std::optional<std::string> plain_slip_mended(const CapabilityIndex& index, std::string_view w) {
  if (std::optional<std::string> whole = model_slip_of(w, index); whole && !two_forms_of(w, *whole)) return whole;
  if (std::optional<std::string> known = known_slip_of(w, index); known && !two_forms_of(w, *known)) return known;
  return std::nullopt;
}

// The word a misspelt word ("varience", "probabilty", "omision") stands for: the one word of the model's vocabulary,
// of its results' everyday names or of the other words the reader knows that it is a slip away from: one edit (two
// letters swapped count as one) for a word of six or more letters, two for one of nine or more. A word the reader
// knows ("conversion" of "conversions" is no slip of "inversion"), a short word, or one that two words are equally
// close to is no slip.
std::optional<std::string> word_mended(const CapabilityIndex& index, const std::string& w) {
  const std::size_t length = utf8_length(w);
  if (is_a_word_of_its_own(index, w)) return std::nullopt;
  // A word of four or five letters is mended only by a letter left out or two swapped.
  constexpr std::size_t kShortestSlip = 4;
  if (length < 6) {
    if (length < kShortestSlip || !in_small_latin_letters(w)) return std::nullopt;
    if (std::optional<std::string> term = model_slip_of(w, index)) return term;
    return known_slip_of(w, index);
  }
  if (std::optional<std::string> plain = plain_slip_mended(index, w)) return plain;
  const float slip = length >= 9 ? 0.5f : 0.65f;
  std::vector<std::string> near;
  float closest = 0.0f;
  MatchList matches = match_word(index, w, false);
  const MatchList result_names = match_word(index.result_name_words, w, false);
  matches.insert(matches.end(), result_names.begin(), result_names.end());
  for (const WordMatch& m : matches) {
    if (m.weight > 0.65f || m.weight < slip) continue;  // prefixes are other words, not slips
    // A slip keeps the word's first letter: "height" is a word of its own, no slip of "weight".
    if (m.term.front() != w.front()) continue;
    if (m.weight > closest) {
      closest = m.weight;
      near.clear();
    }
    if (m.weight == closest && std::find(near.begin(), near.end(), m.term) == near.end()) near.push_back(m.term);
  }
  if (near.size() == 1 && !two_forms_of(w, near.front()) && !another_word_between(w, near.front()))
    return near.front();
  return std::nullopt;
}

// "probabilites" mended by its singular is "probabilities": a plural stays a plural ("no idea about the
// probabilities" says what a singular would not).
std::string in_the_written_number(const std::string& singular) {
  const std::string plurals[] = {singular.ends_with('y') ? singular.substr(0, singular.size() - 1) + "ies" : "",
                                 singular + "es", singular + "s"};
  for (const std::string& plural : plurals)
    if (!plural.empty() && spell_symbol(plural) == singular) return plural;
  return singular;
}

}  // namespace

// Every misspelt word read as the word it stands for; each part of a hyphenated word on its own ("firts-order").
Tokens with_spelling_mended(const CapabilityIndex& index, const Tokens& tokens) {
  // "the peanut butter one … swear by peanut butter": a short word written the same way more than once is meant as
  // written, though one vowel would make it another ("better").
  constexpr std::size_t kLongestMeantWord = 6;
  const auto written_again = [&](const std::string& w) {
    return std::count_if(tokens.begin(), tokens.end(), [&](const Token& t) { return t.text == w; }) > 1;
  };
  const auto meant_as_written = [&](const std::string& written, const std::string& word) {
    return utf8_length(written) <= kLongestMeantWord && is_sound_slip_of(written, word) && written_again(written);
  };
  Tokens mended = tokens;
  for (Token& t : mended) {
    if (t.kind != TokenKind::Word || t.text.find_first_of("_'0123456789") != std::string::npos) continue;
    std::string joined;
    bool changed = false;
    std::size_t parts = 0;
    for (const auto part : std::views::split(std::string_view(t.text), '-')) {
      const std::string written{std::string_view(part)};
      // "winter", "certainly": a word of English a letter away from another is meant as written.
      if (lex(Lex::words_of_their_own).contains(written)) {
        if (parts++ > 0) joined += '-';
        joined += written;
        continue;
      }
      // A word is mended as it is spelled: a plural as its singular ("modes" is no slip of "models"). Where that is
      // a word of no meaning ("posities" read as "posity", "hypothses" as "hypothsis"), the word as written may be a
      // slip of a word with its ending ("weighings" is none of "weighting").
      const std::string spelled = spell_symbol(written);
      std::optional<std::string> word = word_mended(index, spelled);
      if (word && spelled != written) word = in_the_written_number(*word);
      if (!word && spelled != written && !is_a_word_of_its_own(index, spelled)) {
        word = word_mended(index, written);
        if (word && word->back() != written.back()) word.reset();
      }
      if (word && meant_as_written(written, *word)) word.reset();
      changed = changed || word.has_value();
      if (parts++ > 0) joined += '-';
      joined += word.value_or(written);
    }
    if (changed) t.text = joined;
  }
  return mended;
}

}  // namespace qv::reader
