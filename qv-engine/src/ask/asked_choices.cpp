// The result of a choice among actions, hypotheses or items: its better or worse end ("the lowest expected
// value", "the most probable hypothesis"), one extreme of a list ("the smallest expected loss"), how probable the
// chosen one is, and the case a choice holds in ("when P(state 1) exceeds it", "if we run the pilot").
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ask/asked_output.hpp"
#include "ask/kept_by_text.hpp"
#include "ask/notation_steps.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_reading.hpp"
#include "qv/utf8.hpp"

namespace qv::asked {

// "the smallest expected loss": one extreme value is asked, not the list of every action's expected loss. The
// capability's main result answers it when it is no list and is the same quantity; otherwise none.
std::optional<const ProcedureOutput*> output_for_superlative(const Procedure& p, const Tokens& tokens,
                                                             const ProcedureOutput* chosen) {
  const std::vector<std::string> asked = asked_words(tokens);
  if (!chosen || !is_list_output(*chosen) || asked.empty() || !lex(Lex::superlatives).contains(asked.front()))
    return std::nullopt;
  const WordSet named = output_words(*chosen);
  // "the maximum regret of each action": a superlative the list's own meaning says is part of its name when one
  // value per item is asked.
  if (named.contains(asked.front()) && asks_for_several(tokens)) return std::nullopt;
  const ProcedureOutput* primary = primary_of(p);
  if (!primary || is_list_output(*primary)) return nullptr;
  const WordSet main = output_words(*primary);
  const bool same_quantity = std::any_of(asked.begin(), asked.end(), [&](const std::string& w) {
    return named.contains(spell_symbol(w)) && main.contains(spell_symbol(w));
  });
  return same_quantity ? primary : nullptr;
}

// "max_k P(Mk | D)", "largest P(M | data)": a superlative written before a call whose result is a list of values
// asks for the one extreme value, the capability's main result when that is one value.
const ProcedureOutput* extreme_of_written_call(const Procedure& p, const Tokens& tokens,
                                              const ProcedureOutput* called) {
  const ProcedureOutput* primary = primary_of(p);
  if (!called || !is_list_output(*called) || !primary || is_list_output(*primary)) return nullptr;
  for (std::size_t k = 1; k + 1 < tokens.size(); ++k) {
    const bool call = tokens[k].kind == TokenKind::Word && tokens[k + 1].raw == "(" && !tokens[k + 1].space_before;
    const std::string& before = tokens[k - 1].text;
    const bool extreme = tokens[k - 1].kind == TokenKind::Word &&
                         lex(Lex::superlatives).contains(before.substr(0, before.find('_')));
    if (call && extreme) return primary;
  }
  return nullptr;
}

// "action preferred when P(state 1) exceeds it" holds only in the case its "when" states: a question that says
// nothing of that case ("Which action should I choose?") is not answered by it. A "when" inside brackets only
// notes when the result is missing.
std::optional<const ProcedureOutput*> output_for_stated_case(const Procedure&, const Tokens& tokens,
                                                            const ProcedureOutput* chosen) {
  if (!chosen) return std::nullopt;
  const Tokens meaning = tokenize_question(chosen->meaning);
  std::size_t depth = 0, when = meaning.size();
  for (std::size_t i = 0; i < meaning.size() && when == meaning.size(); ++i) {
    if (meaning[i].raw == "(") ++depth;
    if (meaning[i].raw == ")" && depth > 0) --depth;
    if (depth == 0 && meaning[i].kind == TokenKind::Word && meaning[i].text == "when") when = i;
  }
  if (when == meaning.size()) return std::nullopt;
  // A comparison is stated in any of its words: "exceeds it" is "above the break-even".
  const auto compares = [](std::string_view w) { return lex(Lex::threshold_comparisons).contains(w); };
  WordSet said;
  bool said_comparison = false;
  for (const std::string& w : split_words(tokens)) {
    said.insert(spell_symbol(w));
    said_comparison = said_comparison || compares(w);
  }
  for (std::size_t i = when + 1; i < meaning.size(); ++i) {
    const Token& t = meaning[i];
    if (t.kind != TokenKind::Word || utf8_length(t.text) < 2 || is_stop_word(t.text) || t.text == "it") continue;
    if (said.contains(spell_symbol(t.text)) || (compares(t.text) && said_comparison)) return std::nullopt;
  }
  return nullptr;
}

namespace {

enum class Merit { Best, Worst };

// Which end of a choice the asked sentence speaks of: "best", "smallest expected loss" and "most probable" the
// better one, "worst", "reject", "lowest expected value" and "largest expected loss" the worse. An extreme says it
// only of a quantity whose better end is known, one of the next few words.
std::optional<Merit> merit_asked(const Tokens& tokens) {
  constexpr std::size_t kQuantityReach = 3;
  const LexTable& low_extremes = lex(Lex::low_extremes);
  const LexTable& high_extremes = lex(Lex::high_extremes);
  const auto [start, end] = question_span(tokens);
  for (std::size_t i = start; i < end; ++i) {
    if (tokens[i].kind != TokenKind::Word) continue;
    const std::string& w = tokens[i].text;
    if (lex(Lex::worse_end_words).contains(w)) return Merit::Worst;
    if (lex(Lex::better_end_words).contains(w)) return Merit::Best;
    const bool low = low_extremes.contains(w);
    if (!low && !high_extremes.contains(w)) continue;
    for (std::size_t k = i + 1; k < end && k <= i + kQuantityReach; ++k) {
      if (lex(Lex::better_when_low).contains(tokens[k].text)) return low ? Merit::Best : Merit::Worst;
      if (lex(Lex::better_when_high).contains(tokens[k].text)) return low ? Merit::Worst : Merit::Best;
    }
  }
  return std::nullopt;
}

// "most probable", "most likely" at token `i`.
bool says_most_probable(const Tokens& t, std::size_t i) {
  return t[i].text == "most" && i + 1 < t.size() && lex(Lex::probable_words).contains(t[i + 1].text);
}

// A result that is the capability's choice at its better end (the best action, the most probable hypothesis, the
// action with least expected loss), or the value of that choice ("its expected loss").
bool is_the_better_choice(const Procedure& p, const ProcedureOutput& out) {
  const auto chooses = [](const ProcedureOutput& o) {
    const Tokens t = tokenize_question(o.meaning);
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (lex(Lex::better_choice_marks).contains(t[i].text) || says_most_probable(t, i)) return true;
    }
    return false;
  };
  if (chooses(out)) return true;
  const auto at = std::find_if(p.outputs.begin(), p.outputs.end(), [&](const ProcedureOutput& o) { return &o == &out; });
  return out.meaning.starts_with("its ") && at != p.outputs.begin() && at != p.outputs.end() && chooses(*(at - 1));
}

}  // namespace

// The words of a result's everyday name, where "most probable" and "most likely" say which value is chosen, not
// that the result is a probability: "most probable rate" speaks of a rate.
// Every reading asks for the same names: each is read once per thread.
const std::vector<std::string>& words_of_result_name(const std::string& phrase) {
  thread_local KeptByText<std::vector<std::string>> read;
  return read.get(phrase, [](std::string_view text) {
    const Tokens t = tokenize_question(text);
    std::string kept;
    for (std::size_t i = 0; i < t.size(); ++i)
      if (i == 0 || !says_most_probable(t, i - 1)) kept += t[i].raw + " ";
    return text_words(kept);
  });
}

// "What Hurwicz score does the winning variety get?": a result given for each item, asked of the better one alone,
// is the value of the capability's choice, the result that speaks of the same quantity as the list
// ("criterion value of the chosen action" beside "criterion score of each action").
std::optional<const ProcedureOutput*> output_for_better_item(const Procedure& p, const Tokens& tokens,
                                                             const ProcedureOutput* chosen) {
  if (!chosen || !is_list_output(*chosen) || asks_for_several(tokens) || merit_asked(tokens) != Merit::Best)
    return std::nullopt;
  const std::vector<std::string> list_words = text_words(chosen->meaning);
  const auto said_by_all = [&](const std::string& w) {
    return std::all_of(p.outputs.begin(), p.outputs.end(),
                       [&](const ProcedureOutput& o) { return output_words(o).contains(w); });
  };
  // "the expected payoff of the better choice" is the value of the choice, which shares more of the list's words
  // ("expected payoff of each action") than the choice itself does; "what expected loss does the best action
  // have?" asks for the one whose meaning is headed by the asked word ("its expected loss"), though the choice's
  // own meaning speaks of the loss too ("action with least expected loss").
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  const ProcedureOutput* closest = nullptr;
  std::ptrdiff_t most_shared = 0;
  for (const ProcedureOutput& out : p.outputs) {
    if (&out == chosen || is_list_output(out) || !is_the_better_choice(p, out)) continue;
    const WordSet words = output_words(out);
    const auto shared = [&](const std::string& w) {
      return !is_stop_word(w) && words.contains(w) && !said_by_all(w);
    };
    const bool headed_by_the_asked = !asked.empty() && names_head(out, asked.back()) == 2;
    const std::ptrdiff_t count = std::count_if(list_words.begin(), list_words.end(), shared) +
                                 (headed_by_the_asked ? static_cast<std::ptrdiff_t>(list_words.size()) : 0);
    if (count <= most_shared) continue;
    most_shared = count;
    closest = &out;
  }
  return closest;
}

// "Above what probability should we treat?": a probability asked of a capability whose named result is a choice
// ("treat / do not treat") is its one result that is a probability (the threshold).
std::optional<const ProcedureOutput*> output_for_asked_probability(const Procedure& p, const Tokens& tokens,
                                                                   const ProcedureOutput* chosen) {
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  if (!chosen || asked.empty() || !lex(Lex::probability_nouns).contains(spell_symbol(asked.back())))
    return std::nullopt;
  const auto says_probability = [](const ProcedureOutput& out) {
    const WordSet words = output_words(out);
    const bool in_names = std::any_of(out.words.begin(), out.words.end(), [](const std::string& phrase) {
      const std::vector<std::string> named = text_words(phrase);
      return std::any_of(named.begin(), named.end(),
                         [](const std::string& w) { return lex(Lex::probability_nouns).contains(spell_symbol(w)); });
    });
    return in_names || std::any_of(words.begin(), words.end(),
                                   [](const std::string& w) { return lex(Lex::probability_nouns).contains(w); });
  };
  // A choice: the better of several ("best action") or one of two told with a slash ("treat / do not treat").
  const bool a_choice = is_the_better_choice(p, *chosen) || chosen->meaning.find(" / ") != std::string::npos;
  if (!a_choice || says_probability(*chosen)) return std::nullopt;
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    if (!says_probability(out)) continue;
    if (only) return std::nullopt;
    only = &out;
  }
  return only ? std::optional<const ProcedureOutput*>(only) : std::nullopt;
}

// "Which option has the lowest expected value?", "the largest expected loss", "the least probable hypothesis":
// the worse end of a choice is no result of a capability that gives its better end.
std::optional<const ProcedureOutput*> output_for_merit(const Procedure& p, const Tokens& tokens,
                                                       const ProcedureOutput* chosen) {
  // The asked words first: the worse end is rarely asked, and the results' meanings need reading only then.
  if (!chosen || merit_asked(tokens) != Merit::Worst || !is_the_better_choice(p, *chosen)) return std::nullopt;
  // "the worst regret for the best choice": the worse end of a value asked of the better choice it is said of.
  if (said_of_the_choice_named_after(p, tokens, {chosen}) == chosen) return std::nullopt;
  return nullptr;
}

// "Which hypothesis is most likely a priori?", "most likely to be wrong", "most likely to produce the data": most
// probable before the data, or at something else, is none of the capability's choices after the data.
std::optional<const ProcedureOutput*> output_for_choice_of_another_kind(const Procedure& p, const Tokens& tokens,
                                                                        const ProcedureOutput* chosen) {
  if (!chosen || !is_the_better_choice(p, *chosen)) return std::nullopt;
  const auto [start, end] = question_span(tokens);
  for (std::size_t i = start; i + 2 < end; ++i)
    if (says_most_probable(tokens, i) && lex(Lex::likely_of_another_kind).contains(tokens[i + 2].text)) return nullptr;
  return std::nullopt;
}

// "How probable is the most probable hypothesis?", "how likely is the winning model?": a choice asked how
// probable it is asks for its probability, the result after it ("its posterior probability"), never for which
// one is chosen.
std::optional<const ProcedureOutput*> output_for_how_probable(const Procedure& p, const Tokens& tokens,
                                                              const ProcedureOutput* chosen) {
  if (!chosen || chosen->meaning.starts_with("its ") || !is_the_better_choice(p, *chosen)) return std::nullopt;
  const auto [start, end] = question_span(tokens);
  const bool how_probable =
      start + 1 < end && tokens[start].text == "how" && lex(Lex::probable_words).contains(tokens[start + 1].text);
  if (!how_probable) return std::nullopt;
  const auto at = std::find_if(p.outputs.begin(), p.outputs.end(), [&](const ProcedureOutput& o) { return &o == chosen; });
  const auto next = at + 1;
  const bool its_probability = next < p.outputs.end() && next->meaning.starts_with("its ") &&
                               next->meaning.find("probability") != std::string::npos;
  return its_probability ? &*next : nullptr;
}

// "What is the expected value if we run the pilot first?": a course taken in an "if we" clause ("run the
// survey", "use the test") is the information the result is given with: the result whose meaning says "with
// the …", not the one beside it that names the worth of that information.
std::optional<const ProcedureOutput*> output_for_course_taken(const Procedure& p, const Tokens& tokens,
                                                              const ProcedureOutput* chosen) {
  if (!chosen || chosen->meaning.find(" with") != std::string::npos) return std::nullopt;
  const auto [start, end] = question_span(tokens);
  bool taken = false;
  for (std::size_t k = start; k + 2 < end; ++k)
    taken = taken || (tokens[k].text == "if" && lex(Lex::acting_persons).contains(tokens[k + 1].text) &&
                      lex(Lex::course_verbs).contains(tokens[k + 2].text));
  if (!taken) return std::nullopt;
  const ProcedureOutput* with = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    const std::size_t at = out.meaning.find(" with the ");
    if (at == std::string::npos || !chosen->meaning.starts_with(out.meaning.substr(0, at + 1))) continue;
    if (with) return std::nullopt;
    with = &out;
  }
  if (!with) return std::nullopt;
  // "the expected value of sample information if we run the survey" names the worth itself.
  WordSet said;
  for (std::size_t k = start; k < end; ++k)
    if (tokens[k].kind == TokenKind::Word) said.insert(spell_symbol(tokens[k].text));
  const std::vector<std::string> own = text_words(with->meaning);
  for (const std::string& w : text_words(chosen->meaning))
    if (!is_stop_word(w) && std::find(own.begin(), own.end(), w) == own.end() && said.contains(w)) return std::nullopt;
  return with;
}

// "what failure rate per hour should I plug into the plan?", "what monthly outage rate should I expect?": a quantity
// said per unit ("rate per hour", "monthly rate") is the one the data tell of, whose estimate is the capability's main
// result, not a parameter of its distribution that goes by the same word ("posterior rate parameter").
std::optional<const ProcedureOutput*> output_for_quantity_per_unit(const Procedure& p, const Tokens& tokens,
                                                                   const ProcedureOutput* chosen) {
  const ProcedureOutput* primary = primary_of(p);
  if (!chosen || !primary || chosen == primary) return std::nullopt;
  // The words of the result's everyday names that call it a parameter of something ("rate" of "rate parameter").
  WordSet parameter_of;
  for (const std::string& phrase : chosen->words) {
    const std::vector<std::string> words = text_words(phrase);
    const auto parameter = [](const std::string& w) { return lex(Lex::parameter_nouns).contains(w); };
    if (std::any_of(words.begin(), words.end(), parameter)) parameter_of.extend(words);
  }
  if (parameter_of.empty()) return std::nullopt;
  const auto names_a_parameter_of = [&](const std::string& quantity) { return parameter_of.contains(quantity); };
  constexpr std::size_t kAdjectiveReach = 2;  // "monthly outage rate"
  const auto [start, end] = question_span(tokens);
  for (std::size_t k = start + 1; k < end; ++k) {
    if (lex(Lex::division_words).contains(tokens[k].text) && tokens[k - 1].kind == TokenKind::Word &&
        names_a_parameter_of(spell_symbol(tokens[k - 1].text)))
      return primary;
    if (tokens[k].kind != TokenKind::Word || !names_a_parameter_of(spell_symbol(tokens[k].text))) continue;
    for (std::size_t j = k; j-- > start && k - j <= kAdjectiveReach && tokens[j].kind == TokenKind::Word;)
      if (lex(Lex::per_unit_adjectives).contains(tokens[j].text)) return primary;
  }
  return std::nullopt;
}

}  // namespace qv::asked

namespace qv {

// "Which supplier is most likely responsible?", "which of the urns is the most probable source?": asked by "which"
// and a noun, the item said to be most probable is the capability's choice of the most probable item (its number,
// not its probability), whatever the items are called.
const ProcedureOutput* most_probable_item_asked(const Procedure& p, const Tokens& tokens) {
  using namespace asked;
  constexpr std::size_t kItemWords = 4;
  if (!asks_which(tokens)) return nullptr;
  const LexTable& links = lex(Lex::item_links);
  std::size_t k = question_span(tokens).first + 1;
  const std::size_t item_end = k + kItemWords;
  while (k < tokens.size() && k < item_end && tokens[k].kind == TokenKind::Word && !links.contains(tokens[k].text)) ++k;
  if (k >= tokens.size() || !links.contains(tokens[k].text)) return nullptr;
  ++k;
  if (k < tokens.size() && tokens[k].text == "the") ++k;
  if (k >= tokens.size() || !says_most_probable(tokens, k)) return nullptr;
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    const Tokens meaning = tokenize_question(out.meaning);
    bool most_probable = false;
    for (std::size_t i = 0; i < meaning.size() && !most_probable; ++i) most_probable = says_most_probable(meaning, i);
    // "its posterior probability" after the most probable item is that item's value, not the item.
    if (!most_probable || out.meaning.starts_with("its ")) continue;
    if (only) return nullptr;
    only = &out;
  }
  return only;
}

namespace {

// The one result people ask for with "which …", by its everyday names, if the capability has one.
const ProcedureOutput* choice_named_by_which(const Procedure& p) {
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    const bool which = std::any_of(out.words.begin(), out.words.end(),
                                   [](const std::string& phrase) { return phrase.starts_with("which "); });
    if (!which) continue;
    if (only) return nullptr;
    only = &out;
  }
  return only;
}

}  // namespace

// "minimax regret, payoffs [[…]], which row?", "which bet do I take?", "which should I pick?": a clause opened by
// "which" and a word that names none of the capability's results asks which item is chosen, whatever the items are called. The result
// people ask for with "which …" (its everyday names say so) answers it.
std::optional<const ProcedureOutput*> choice_asked_by_which(const Procedure& p, const Tokens& tokens) {
  using namespace asked;
  const auto [start, end] = question_span(tokens);
  bool asked = false;
  for (std::size_t k = start; k + 1 < end && !asked; ++k) {
    const bool opens_clause = k == start || tokens[k - 1].kind == TokenKind::Symbol;
    if (!opens_clause || tokens[k].text != "which" || tokens[k + 1].kind != TokenKind::Word) continue;
    const std::string item = spell_symbol(tokens[k + 1].text);
    // "which should I pick?": a person who chooses, after the verb, says it as plainly as a noun would; "which a
    // minimises the loss" with actions a1, a2, a3 names them by the letter they are numbered with.
    const auto numbers_items = [&](const Token& t) {
      const std::string& w = t.text;
      return w.size() > item.size() && w.starts_with(item) &&
             w.find_first_not_of("_0123456789", item.size()) == std::string::npos;
    };
    // "which of the three keeps the cost lowest?", "which of these": one of the items told, whatever they are.
    if (item == "of") {
      std::size_t j = k + 2;
      while (j < end && is_stop_word(tokens[j].text)) ++j;
      if (j >= end || tokens[j].kind != TokenKind::Word) {
        asked = true;
        continue;
      }
      const std::string named = spell_symbol(tokens[j].text);
      const bool a_count = lex(Lex::number_words).contains(tokens[j].text);
      asked = a_count || std::none_of(p.outputs.begin(), p.outputs.end(),
                                      [&](const ProcedureOutput& out) { return names_head(out, named) != 0; });
      continue;
    }
    // "a ∈ {low, mid, high} … which a minimises the loss": a letter written ranging over a set names its items.
    const auto ranges_over_a_set = [&](std::size_t j) {
      return j + 2 < tokens.size() && tokens[j].text == item && tokens[j + 1].raw == "∈" && tokens[j + 2].raw == "{";
    };
    if (is_stop_word(item)) {
      bool letter = item.size() == 1 && std::any_of(tokens.begin(), tokens.end(), numbers_items);
      for (std::size_t j = 0; j < start && !letter && item.size() == 1; ++j) letter = ranges_over_a_set(j);
      asked = letter || (k + 2 < end && lex(Lex::acting_persons).contains(tokens[k + 2].text));
      continue;
    }
    // "Above which probability of PE should we treat?" asks for a quantity, not one of the items.
    asked = !lex(Lex::result_nouns).contains(item) &&
            std::none_of(p.outputs.begin(), p.outputs.end(),
                         [&](const ProcedureOutput& out) { return names_head(out, item) != 0; });
  }
  if (!asked) return std::nullopt;
  return choice_named_by_which(p);
}

// "Which has the highest expected payoff?", "which gives the best expected return?", "Which mode has the lowest
// expected loss?": "which", perhaps the items' noun, and a verb of having ask which item has the value the words after
// the verb name, not for that value. A noun that heads one of the capability's results asks for that one.
const ProcedureOutput* choice_that_has_the_named(const Procedure& p, const Tokens& tokens) {
  const std::size_t start = question_span(tokens).first;
  if (!asked::asks_which(tokens)) return nullptr;
  std::size_t verb = start + 1;
  const bool noun_between = verb < tokens.size() && tokens[verb].kind == TokenKind::Word &&
                            !notation::is_word_in(tokens, verb, Lex::having_verbs);
  if (noun_between) {
    const std::string item = spell_symbol(tokens[verb].text);
    const auto names_it = [&](const ProcedureOutput& out) { return asked::names_head(out, item) != 0; };
    if (is_stop_word(item) || std::any_of(p.outputs.begin(), p.outputs.end(), names_it)) return nullptr;
    ++verb;
  }
  return notation::is_word_in(tokens, verb, Lex::having_verbs) ? choice_named_by_which(p) : nullptr;
}

// "Profit for three crops under …: wheat …, maize …, beans …. I want the maximin crop": an asked phrase headed by the
// noun the question counts its items with ("three crops", "4 suppliers"), a noun that names none of the
// capability's results, asks which item is chosen, as "which crop" does.
const ProcedureOutput* choice_asked_by_the_items_noun(const Procedure& p, const Tokens& tokens) {
  const std::vector<std::string> head = asked_phrase(tokens).head;
  if (head.empty()) return nullptr;
  const std::string noun = spell_symbol(head.back());
  if (std::any_of(p.outputs.begin(), p.outputs.end(),
                  [&](const ProcedureOutput& out) { return asked::names_head(out, noun) != 0; }))
    return nullptr;
  const auto counts_the_items = [&](std::size_t k) {
    const bool count = tokens[k].kind == TokenKind::Number || number_in_words(tokens[k].text).has_value();
    return count && tokens[k + 1].kind == TokenKind::Word && tokens[k + 1].text != noun &&
           spell_symbol(tokens[k + 1].text) == noun;
  };
  for (std::size_t k = 0; k + 1 < tokens.size(); ++k)
    if (counts_the_items(k)) return choice_named_by_which(p);
  return nullptr;
}

// "Should we send it to review or not?", "Replace it or leave it?", "Under those losses, do we block it or let it
// through?": a question of whether to act asks for the choice itself, the one result named by an everyday name of
// a choice ("what to do", "which action").
const ProcedureOutput* choice_asked_yes_or_no(const Procedure& p, const Tokens& tokens) {
  const auto [start, end] = question_span(tokens);
  const auto or_after = [&](std::size_t k) {
    for (std::size_t j = k; j < end; ++j)
      if (tokens[j].text == "or") return true;
    return false;
  };
  const auto offers_another_course = [&](std::size_t k) {
    return k + 1 < end && lex(Lex::yes_or_no_choice_openers_with_or).contains(tokens[k].text) &&
           lex(Lex::acting_persons).contains(tokens[k + 1].text) && or_after(k + 2);
  };
  // "Pulling a cylinder for a check that turns out fine costs 1 hour … Do we pull it?": a course the story told,
  // asked of a person acting, asks whether to take it without "or" ("do we have enough evidence?" tells none).
  const std::size_t story_end = sentence_start(tokens, start);
  const auto asks_of_a_told_course = [&](std::size_t k) {
    if (k + 2 >= end || !lex(Lex::yes_or_no_choice_openers_with_or).contains(tokens[k].text) ||
        !lex(Lex::acting_persons).contains(tokens[k + 1].text) || tokens[k + 2].kind != TokenKind::Word ||
        is_stop_word(tokens[k + 2].text) || lex(Lex::having_verbs).contains(tokens[k + 2].text))
      return false;
    for (std::size_t j = 0; j < story_end; ++j)
      if (tokens[j].kind == TokenKind::Word && same_stem(tokens[j].text, tokens[k + 2].text)) return true;
    return false;
  };
  // "Sit him or play him?": two courses, each a verb with the same object, offered with "or".
  const auto offers_two_courses = [&](std::size_t k) {
    if (k + 4 >= end || !lex(Lex::object_pronouns).contains(tokens[k + 1].text) || tokens[k + 2].text != "or")
      return false;
    return tokens[k].kind == TokenKind::Word && tokens[k + 3].kind == TokenKind::Word &&
           tokens[k + 4].text == tokens[k + 1].text;
  };
  // "Coupon or no coupon?": a thing offered with "or" and its absence.
  const auto offers_a_thing_or_none = [&](std::size_t k) {
    return k + 3 < end && tokens[k].kind == TokenKind::Word && tokens[k + 1].text == "or" &&
           lex(Lex::plain_negations).contains(tokens[k + 2].text) && tokens[k + 3].text == tokens[k].text;
  };
  bool asked = false;
  for (std::size_t k = start; k < end && !asked; ++k) {
    const bool opens_clause = k == start || tokens[k - 1].raw == ",";
    const bool opens_a_choice = lex(Lex::yes_or_no_choice_openers).contains(tokens[k].text) ||
                                offers_another_course(k) || asks_of_a_told_course(k) || offers_two_courses(k) ||
                                offers_a_thing_or_none(k);
    asked = (opens_clause && opens_a_choice) || notation::table_phrase_at(tokens, k, Lex::or_not_phrases) > 0;
  }
  // "Stop and recalibrate, or keep going?", "Bench or start?": a closing question of a few words, two courses with
  // "or" between them and no question word.
  if (!asked && !tokens.empty() && tokens.back().raw == "?") {
    constexpr std::size_t kMostWords = 8;
    const std::size_t opening = sentence_start(tokens, tokens.size() - 1);
    std::size_t words = 0;
    bool offers = false, plain = true;
    for (std::size_t k = opening; k + 1 < tokens.size() && plain; ++k) {
      plain = (tokens[k].kind == TokenKind::Word && !is_question_verb(tokens[k].text)) || tokens[k].raw == ",";
      words += tokens[k].kind == TokenKind::Word ? 1 : 0;
      offers = offers || (tokens[k].text == "or" && k > opening && k + 2 < tokens.size());
    }
    asked = plain && offers && words <= kMostWords;
  }
  if (!asked) return nullptr;
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    const bool choice = std::any_of(out.words.begin(), out.words.end(), [](const std::string& phrase) {
      return lex(Lex::choice_result_names).contains(phrase);
    });
    if (!choice) continue;
    if (only) return nullptr;
    only = &out;
  }
  return only;
}

}  // namespace qv
