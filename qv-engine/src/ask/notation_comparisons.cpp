// The order of a stated comparison ("B beats A", "A is worse than B", "P(p_B > p_A)"), and the groups a question
// names by letters.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "ask/notation_steps.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace {

using notation::group_name;
using notation::is_word_in;
using notation::states_comparison;

// A group written as one letter and its number ("λ1", "x2"), as well as the names group_name reads.
std::optional<std::string> compared_group(const Token& tok) {
  if (std::optional<std::string> g = group_name(tok)) return g;
  if (tok.kind != TokenKind::Word || tok.text.size() < 2) return std::nullopt;
  const char last = tok.text.back();
  if (last < '1' || last > '9' || utf8_length(std::string_view(tok.text).substr(0, tok.text.size() - 1)) != 1)
    return std::nullopt;
  return std::string(1, last);
}

std::optional<std::string> group_near(const Tokens& t, std::size_t at, std::size_t begin, std::size_t end,
                                      bool before) {
  const LexTable& ordinals = lex(Lex::ordinal_words);
  for (std::size_t step = 1, counted = 1; counted <= 4; ++step) {
    if (before ? at < begin + step : at + step >= end) break;
    const std::size_t k = before ? at - step : at + step;
    const Token& tok = t[k];
    if (ends_sentence(tok)) break;
    if (is_word_in(t, k, Lex::comparison_links)) continue;
    // "A's true monthly accident rate is higher": the words of what is compared are passed over uncounted, as is
    // the noun of the groups ("the A group really has the higher pass rate").
    const std::string w = tok.kind == TokenKind::Word ? spell_symbol(tok.text) : std::string();
    if (before && (lex(Lex::result_nouns).contains(w) || lex(Lex::true_result_words).contains(w))) continue;
    if (lex(Lex::group_nouns).contains(w)) continue;
    ++counted;
    if (std::optional<std::string> g = compared_group(tok)) return g;
    // "the second rate exceeds the first": ordinals name groups numbered 1 and 2, the two compared.
    if (tok.kind == TokenKind::Word)
      if (const std::optional<double> place = ordinals.number_of(tok.text); place == 1.0 || place == 2.0)
        return std::string(place == 1.0 ? "1" : "2");
  }
  return std::nullopt;
}

// The letters a text names its groups by, in the order it first writes them ("plant A ... plant B").
std::vector<std::string> group_letters(const Tokens& tokens) {
  std::vector<std::string> letters;
  for (std::size_t i : group_letters_first_written(tokens)) letters.push_back(*group_name(tokens[i]));
  return letters;
}

// The group compared with `group`: the other of the two letters a text names, or of 1 and 2, or of A and B
// ("A has ...": a capital A opening a sentence is not counted as a letter).
std::optional<std::string> other_group(const Tokens& tokens, const std::string& group) {
  if (group == "1" || group == "2") return std::string(group == "1" ? "2" : "1");
  const std::vector<std::string> letters = group_letters(tokens);
  if (letters.size() == 2 && letters[0] == group) return letters[1];
  if (letters.size() == 2 && letters[1] == group) return letters[0];
  if (letters.size() < 2 && (group == "a" || group == "b")) return std::string(group == "a" ? "b" : "a");
  return std::nullopt;
}

}  // namespace

bool notation::states_comparison(const Token& t, bool leading) {
  if (t.kind == TokenKind::Symbol) return t.raw == (leading ? ">" : "<");
  return lex(leading ? Lex::leading_comparisons : Lex::trailing_comparisons).contains(t.text);
}

std::vector<std::size_t> group_letters_first_written(const Tokens& tokens) {
  std::vector<std::size_t> first;
  std::vector<std::string> letters;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // "A Poisson rate ...": a capital A opening a sentence is the article.
    const bool opens_sentence = i == 0 || ends_sentence(tokens[i - 1]);
    if (opens_sentence && tokens[i].raw == "A") continue;
    // "I manage two workshops", "and I think": the person speaking, unless a noun names it ("plant I").
    const bool after_small_word =
        i > 0 && (tokens[i - 1].kind != TokenKind::Word || is_stop_word(tokens[i - 1].text));
    const bool speaker = tokens[i].raw == "I" && lex(Lex::acting_persons).contains(tokens[i].text);
    if (speaker && (opens_sentence || after_small_word)) continue;
    // "C. difficile", "E. coli": a capital with a full stop before a word in small letters is a name's initial.
    const bool initial = i + 2 < tokens.size() && tokens[i + 1].raw == "." && !tokens[i + 1].space_before &&
                         tokens[i + 2].kind == TokenKind::Word &&
                         std::islower(static_cast<unsigned char>(tokens[i + 2].raw.front()));
    if (initial) continue;
    // "P(λ_A > λ_B)": a letter called on brackets is a function, no group.
    if (i + 1 < tokens.size() && tokens[i + 1].raw == "(" && !tokens[i + 1].space_before) continue;
    const std::optional<std::string> g = group_name(tokens[i]);
    if (!g || g->front() < 'a' || g->front() > 'z') continue;
    if (std::find(letters.begin(), letters.end(), *g) != letters.end()) continue;
    letters.push_back(*g);
    first.push_back(i);
  }
  return first;
}

// "… than line 2": a group named by its noun and number, after the word at `k`, where the text names the other
// group by the same noun and the other number ("line 1").
bool numbered_after_their_noun(const Tokens& tokens, std::size_t k) {
  std::size_t noun = k + 1;
  while (noun < tokens.size() && tokens[noun].kind == TokenKind::Word && is_stop_word(tokens[noun].text)) ++noun;
  const std::size_t number = noun + 1;
  if (number >= tokens.size() || tokens[noun].kind != TokenKind::Word || tokens[number].kind != TokenKind::Number)
    return false;
  const double place = tokens[number].value;
  if (place != 1 && place != 2) return false;
  for (std::size_t j = 1; j < tokens.size(); ++j)
    if (tokens[j].kind == TokenKind::Number && tokens[j].value == 3 - place && tokens[j - 1].text == tokens[noun].text)
      return true;
  return false;
}

// "B crashes more often than A": a comparative that compares groups only where "than" and one of the two groups the
// text names by letters follow it ("more than j successes" compares a count).
bool compares_groups_before_than(const Tokens& tokens, std::size_t i, std::size_t end) {
  constexpr std::size_t kReach = 3;  // "more often than", "more frequently than"
  if (!is_word_in(tokens, i, Lex::comparatives_before_than)) return false;
  for (std::size_t k = i + 1; k < end && k <= i + kReach; ++k) {
    if (tokens[k].kind != TokenKind::Word) return false;
    if (tokens[k].text != "than") continue;
    const std::optional<std::string> group = group_near(tokens, k, k, end, false);
    const std::vector<std::string> letters = group_letters(tokens);
    return group && ((letters.size() == 2 && std::find(letters.begin(), letters.end(), *group) != letters.end()) ||
                     numbered_after_their_noun(tokens, k));
  }
  return false;
}

namespace {

// How a merit comparison ("better", "outperforms") orders the groups' rates: as it reads where the text counts
// something good or nothing it knows, the other way round where it counts only something harmful ("6 defective of
// 200 … A is the better supplier": A's rate is the lower one), and in doubt where it counts both.
enum class MeritOrder { AsRead, TurnedRound, InDoubt };

MeritOrder merit_order(const Tokens& tokens) {
  const auto says = [&](Lex words) {
    return std::any_of(tokens.begin(), tokens.end(), [&](const Token& t) {
      return t.kind == TokenKind::Word && lex(words).contains(spell_symbol(t.text));
    });
  };
  if (!says(Lex::harmful_outcomes)) return MeritOrder::AsRead;
  return says(Lex::beneficial_outcomes) ? MeritOrder::InDoubt : MeritOrder::TurnedRound;
}

}  // namespace

std::optional<std::string> comparison_leader(const Tokens& tokens, std::size_t begin, std::size_t end) {
  end = std::min(end, tokens.size());
  for (std::size_t i = begin; i < end; ++i) {
    const bool leading = states_comparison(tokens[i], true) || compares_groups_before_than(tokens, i, end);
    if (!leading && !states_comparison(tokens[i], false)) continue;
    // "B beats A" and "A is worse than B" both put B first.
    if (std::optional<std::string> g = group_near(tokens, i, begin, end, leading)) {
      if (!is_word_in(tokens, i, Lex::merit_comparisons)) return g;
      switch (merit_order(tokens)) {
        case MeritOrder::AsRead: return g;
        case MeritOrder::TurnedRound: return other_group(tokens, *g);
        case MeritOrder::InDoubt: return std::nullopt;
      }
    }
    // "Is rate 1 smaller?": a group falling behind with nothing after it puts the other group first.
    std::size_t next = i + 1;
    while (next < end && is_word_in(tokens, next, Lex::comparison_links)) ++next;
    const bool clause_ends = next >= end || ends_sentence(tokens[next]);
    if (leading || !clause_ends) continue;
    if (std::optional<std::string> g = group_near(tokens, i, begin, end, true)) return other_group(tokens, *g);
  }
  return std::nullopt;
}

namespace {

// A word as it names a group, without a possessive: "direct's" names the direct channel.
std::string name_word(const Token& t) {
  std::string_view word = t.text;
  if (word.ends_with("'s")) word.remove_suffix(2);
  return spell_symbol(without_apostrophes(word));
}

// Whether the word `t` names the group called `name`: as it is, in another form ("texting" of "texts"), or by a part
// of its hyphenated form ("DC-West's" names West, "background-only" the background).
bool says_group_name(const Token& t, const std::string& name) {
  if (t.kind != TokenKind::Word) return false;
  const std::string word = name_word(t);
  if (word == name || same_stem(word, name)) return true;
  if (word.find('-') == std::string::npos) return false;
  const std::vector<std::string> parts = split_at(word, '-', false);
  return std::any_of(parts.begin(), parts.end(), [&](const std::string& part) { return spell_symbol(part) == name; });
}

// Whether the word at `k` is a noun the story says after two different words before the question, the head of both
// groups' names ("the broker channel … the direct channel"): it names neither group.
bool heads_both_names(const Tokens& t, std::size_t k) {
  const std::string name = name_word(t[k]);
  const std::size_t start = question_span(t).first;
  std::optional<std::string> first_before;
  for (std::size_t j = 1; j < start; ++j) {
    if (t[j].kind != TokenKind::Word || name_word(t[j]) != name) continue;
    if (t[j - 1].kind != TokenKind::Word) continue;
    if (first_before && *first_before != t[j - 1].text) return true;
    first_before = t[j - 1].text;
  }
  return false;
}

// Whether the story before the question says the word at `k` with the word after it, as the question does.
bool says_pair_in_the_story(const Tokens& t, std::size_t k) {
  const std::size_t start = question_span(t).first;
  for (std::size_t j = 0; j + 1 < start; ++j)
    if (name_word(t[j]) == name_word(t[k]) && name_word(t[j + 1]) == name_word(t[k + 1])) return true;
  return false;
}

// The word naming a group next to the comparison at `at`, before it or after it: "North's true rate is higher",
// "… than South's", "treatment rate > control rate". Small words, links, words of a result ("rate") and of truth
// ("true", "really") are passed over, and so is the head noun of both groups' names ("the broker channel's rate").
std::optional<std::size_t> group_word_near(const Tokens& t, std::size_t at, bool before) {
  constexpr std::size_t kFarthest = 8;  // "the vaccinated arm's attack rate is actually the higher one"
  std::size_t reach = 4;
  for (std::size_t step = 1; step <= reach; ++step) {
    if (before ? at < step : at + step >= t.size()) break;
    const std::size_t k = before ? at - step : at + step;
    if (ends_sentence(t[k]) || t[k].kind != TokenKind::Word) break;
    const std::string w = name_word(t[k]);
    const bool result_noun = lex(Lex::result_nouns).contains(w);
    // "attack rate": a word naming what kind of result is compared, before the result's noun, as the story says it
    // of both groups ("the unvaccinated rate" names a group).
    const bool qualifies_the_result = before && k + 1 < at && lex(Lex::result_nouns).contains(name_word(t[k + 1])) &&
                                      says_pair_in_the_story(t, k) && !heads_both_names(t, k + 1);
    if (result_noun || qualifies_the_result || lex(Lex::truth_adverbs).contains(w)) {
      reach = std::min(reach + 1, kFarthest);
      continue;
    }
    if (is_stop_word(w) || is_word_in(t, k, Lex::comparison_links) || lex(Lex::true_result_words).contains(w) ||
        is_word_in(t, k, Lex::comparing_words))
      continue;
    // The shared head noun stands with the word that names the group: one step farther, or just before it on
    // the far side ("than last season's"), though that word be a small one ("this season's").
    if (heads_both_names(t, k)) {
      const bool named_before_it = before ? k >= 2 : k > at + 1;
      if (named_before_it && t[k - 1].kind == TokenKind::Word && !is_word_in(t, k - 1, Lex::articles) &&
          !is_word_in(t, k - 1, Lex::comparison_links))
        return k - 1;
      ++reach;
      continue;
    }
    return k;
  }
  return std::nullopt;
}

// A word of the few before the comparison at `at` that the question says with its contrast ("new" against "old"),
// with that contrast.
std::optional<std::pair<std::string, std::string>> contrast_before(const Tokens& t, std::size_t at) {
  constexpr std::size_t kReach = 6;  // "the second one genuinely has the higher …"
  for (std::size_t step = 1; step <= kReach && step <= at; ++step) {
    if (ends_sentence(t[at - step])) break;
    if (const std::optional<std::string> other = notation::contrast_said(t, at - step))
      return std::pair{t[at - step].text, *other};
  }
  return std::nullopt;
}

// The "than" a few words after the group word at `k`, in its clause: "on the burned plots than".
std::optional<std::size_t> than_after(const Tokens& t, std::size_t k, std::size_t end) {
  constexpr std::size_t kReach = 3;
  for (std::size_t j = k + 1; j < end && j <= k + kReach && t[j].kind == TokenKind::Word; ++j)
    if (t[j].text == "than") return j;
  return std::nullopt;
}

// What `read` finds of the word at `k` or of one of the two words before it, within the question from `start`: the
// word next to a comparison may be the verb of what a group does or a word of its rate, with the group's name
// before it ("green truly converts better", "Diego's scoring rate is higher").
template <typename Read>
std::optional<bool> read_at_or_before(const Tokens& t, std::size_t k, std::size_t start, Read read) {
  constexpr std::size_t kWordsBefore = 2;
  for (std::size_t tried = 0; tried <= kWordsBefore && k >= start && t[k].kind == TokenKind::Word; ++tried, --k) {
    if (const std::optional<bool> found = read(k)) return found;
    if (k == 0) break;
  }
  return std::nullopt;
}

}  // namespace

namespace {

// A value told of a group: "our two flyers" is a count in words, and "3pt shooting" a number that names a thing, no
// group's value.
bool told_value(const Tokens& tokens, std::size_t k) {
  const Token& t = tokens[k];
  // "flat Beta(1,1) priors": the belief every group starts from is no group's value.
  const auto says_prior = [&](std::size_t j) {
    return j < tokens.size() && (lex(Lex::prior_words).contains(spell_symbol(tokens[j].text)) ||
                                 lex(Lex::flat_prior_words).contains(tokens[j].text));
  };
  const bool prior = t.kind == TokenKind::List && k >= 2 && (says_prior(k - 2) || says_prior(k + 1));
  // "gamma(1, 1) prior on each rate per 1000 hrs": the parameters of a prior every group starts from and the block
  // a rate is said per are no group's values.
  constexpr std::size_t kCallReach = 6;
  for (std::size_t j = k > kCallReach ? k - kCallReach : 0; j < k; ++j) {
    const std::optional<notation::Call> call = notation::call_at(tokens, j);
    if (call && call->last > k && (says_prior(call->last + 1) || (j > 0 && says_prior(j - 1)))) return false;
  }
  if (k > 0 && notation::is_word_in(tokens, k - 1, Lex::per_whole_links)) return false;
  return (t.kind == TokenKind::Number && !t.spelled && !notation::glued_to_a_name(tokens, k)) ||
         (t.kind == TokenKind::List && !prior);
}

// The place (1 or 2) of the group the word at `k` names among the two the story tells before `start`, each with its
// values: a name said once before the question, either before every value or between the first group's values and
// the second's.
std::optional<std::size_t> place_told(const Tokens& tokens, std::size_t k, std::size_t start) {
  constexpr std::size_t kVerbReach = 3;  // "Green got 48 …", "Ana buried 17 …"
  const std::string name = name_word(tokens[k]);
  // "a green versus an orange button … Green got 48 of 620": a name said more than once is told where its values
  // follow it at once, when that is at one place only.
  const auto values_follow = [&](std::size_t j) {
    for (std::size_t v = j + 1; v < start && v <= j + kVerbReach && !ends_sentence(tokens[v]); ++v)
      if (told_value(tokens, v)) return true;
    return false;
  };
  std::optional<std::size_t> told, told_with_values;
  bool said_again = false, values_again = false;
  for (std::size_t j = 0; j < start; ++j) {
    if (!says_group_name(tokens[j], name)) continue;
    said_again = said_again || told.has_value();
    if (!told) told = j;
    if (!values_follow(j)) continue;
    values_again = values_again || told_with_values.has_value();
    if (!told_with_values) told_with_values = j;
  }
  if (said_again) {
    if (values_again || !told_with_values) return std::nullopt;
    told = told_with_values;
  }
  if (!told) return std::nullopt;
  // "the orange button", "Mill Street": a name of more words is the one told only when its word before is the same.
  const bool more_words = k >= start && k > 0 && tokens[k - 1].kind == TokenKind::Word && !is_stop_word(tokens[k - 1].text);
  if (more_words && (*told == 0 || tokens[*told - 1].text != tokens[k - 1].text)) return std::nullopt;
  // "The soft-reminder script got 46 of 400 … within 30 days, while the firm-tone script cured 61 of 410": a name
  // before the noun that heads both groups' names, each told with its values, is told in the place its name is
  // beside the other's ("two collection scripts" names no group).
  if (*told + 1 < start && values_follow(*told) && heads_both_names(tokens, *told + 1)) {
    const std::string head = name_word(tokens[*told + 1]);
    std::optional<std::size_t> other;
    for (std::size_t j = 0; j + 1 < start; ++j) {
      const bool names_another = j != *told && name_word(tokens[j + 1]) == head && tokens[j].kind == TokenKind::Word &&
                                 !is_stop_word(tokens[j].text) && name_word(tokens[j]) != name && values_follow(j);
      if (!names_another) continue;
      if (other && name_word(tokens[*other]) != name_word(tokens[j])) return std::nullopt;
      other = j;
    }
    if (other) return *other < *told ? 2 : 1;
  }
  const auto values_between = [&](std::size_t from, std::size_t to) {
    std::size_t values = 0;
    for (std::size_t j = from; j < to; ++j) values += told_value(tokens, j) ? 1 : 0;
    return values;
  };
  if (values_between(*told, start) == 0) return std::nullopt;
  const std::size_t before = values_between(0, *told);
  if (before == 0) return 1;
  if (before != values_between(*told, start)) return std::nullopt;
  // "shape 34 and rate 12 for the dune stretch, and shape 21 and rate 10 for the forest stretch": a name linked to
  // the values just before it is the first group's; otherwise it is the second's, told before its values.
  std::size_t link = *told;
  while (link > 0 && is_word_in(tokens, link - 1, Lex::articles)) --link;
  const bool after_its_values = link >= 2 && is_word_in(tokens, link - 1, Lex::group_links) &&
                                (told_value(tokens, link - 2) || tokens[link - 2].raw == ")");
  return after_its_values ? 1 : 2;
}

}  // namespace

std::optional<std::string> named_group_number(const Tokens& tokens) {
  const auto [start, end] = question_span(tokens);
  // Where the story names each group with its values: followed by them before the other group is named ("the North
  // region's … is Gamma(42, 30) and the South region's is Gamma(35, 30)"), or else after them ("Gamma(12, 5000) in
  // the vaccinated group, and Gamma(40, 5000) in the unvaccinated group").
  const auto told_at = [&](const std::string& name, const std::string& other) -> std::optional<std::size_t> {
    const auto names = [&](std::size_t k, const std::string& n) {
      return says_group_name(tokens[k], n);
    };
    const auto values_after = [&](std::size_t k) {
      for (std::size_t j = k + 1; j < start && !names(j, other); ++j)
        if (told_value(tokens, j)) return true;
      return false;
    };
    const auto values_before = [&](std::size_t k) {
      for (std::size_t j = k; j-- > 0 && !names(j, other);)
        if (told_value(tokens, j)) return true;
      return false;
    };
    std::optional<std::size_t> after_values;
    for (std::size_t k = 0; k < start; ++k) {
      if (!names(k, name)) continue;
      if (values_after(k)) return k;
      if (!after_values && values_before(k)) after_values = k;
    }
    return after_values;
  };
  // Whether the group named first in the comparison is told first in the story.
  const auto left_told_first = [&](const std::string& left, const std::string& right) -> std::optional<bool> {
    if (left == right) return std::nullopt;
    const std::optional<std::size_t> left_told = told_at(left, right);
    const std::optional<std::size_t> right_told = told_at(right, left);
    if (!left_told || !right_told) return std::nullopt;
    return *left_told < *right_told;
  };
  for (std::size_t i = start; i < end; ++i) {
    const bool leading = states_comparison(tokens[i], true);
    if (!leading && !states_comparison(tokens[i], false)) continue;
    std::optional<bool> left_first;
    // "the higher accident rate": a word before a result's noun says what is compared, not with what ("higher than
    // the vaccinated rate" says with what).
    const std::optional<std::size_t> after = group_word_near(tokens, i, false);
    const bool linked = i + 1 < end && is_word_in(tokens, i + 1, Lex::group_comparing_words);
    const bool before_a_result = after && !linked && *after + 1 < end &&
                                 lex(Lex::result_nouns).contains(spell_symbol(tokens[*after + 1].text));
    std::optional<std::size_t> right = before_a_result ? std::nullopt : after;
    std::optional<std::size_t> left = right ? group_word_near(tokens, i, true) : std::nullopt;
    // "nest success is higher on the burned plots than on the unburned ones": the group said between the
    // comparison and its "than" is the one ahead, the group after "than" the other.
    if (after)
      if (const std::optional<std::size_t> than = than_after(tokens, *after, end)) {
        left = after;
        right = group_word_near(tokens, *than, false);
        if (!right) left.reset();
      }
    if (left)
      left_first = read_at_or_before(tokens, *left, start, [&](std::size_t k) {
        return left_told_first(name_word(tokens[k]), name_word(tokens[*right]));
      });
    // "… the new one 352 of 5,000. How likely is it that the new page is better?", "the new dressing has the higher
    // closure rate": a group named by a word whose contrast names the other one.
    if (!left_first)
      if (const std::optional<std::pair<std::string, std::string>> contrasted = contrast_before(tokens, i))
        left_first = left_told_first(contrasted->first, contrasted->second);
    // "… the 'Sunrise' flyer is Beta(46, 356) and the 'Harvest' flyer is Beta(38, 364). How likely is it that
    // Sunrise really is the better flyer?": one group named before a comparison with nothing after it to compare
    // with is compared with the other group.
    const bool compared_with_a_group = !before_a_result && after && place_told(tokens, *after, start);
    if (!left_first && !compared_with_a_group)
      if (const std::optional<std::size_t> only = group_word_near(tokens, i, true))
        left_first = read_at_or_before(tokens, *only, start, [&](std::size_t k) -> std::optional<bool> {
          const std::optional<std::size_t> place = place_told(tokens, k, start);
          return place ? std::optional<bool>(*place == 1) : std::nullopt;
        });
    if (!left_first) return std::nullopt;
    return std::string(leading == *left_first ? "1" : "2");
  }
  return std::nullopt;
}

bool names_a_told_group(const Tokens& tokens) {
  const auto [start, end] = question_span(tokens);
  for (std::size_t k = start; k < end; ++k)
    if (tokens[k].kind == TokenKind::Word && !is_stop_word(tokens[k].text) && place_told(tokens, k, start)) return true;
  return false;
}

bool states_comparison(const Tokens& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (states_comparison(tokens[i], true) || states_comparison(tokens[i], false) ||
        compares_groups_before_than(tokens, i, tokens.size()))
      return true;
  return false;
}

std::optional<std::string> numbered_group(const Tokens& tokens, std::string_view letter) {
  const std::vector<std::string> letters = group_letters(tokens);
  if (letters.size() != 2) return std::nullopt;
  if (letters[0] == letter) return "1";
  if (letters[1] == letter) return "2";
  return std::nullopt;
}
}  // namespace qv
