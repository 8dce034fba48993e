// Words around the asked result that turn it into another result of the capability, or into one it does not
// give (the bound on a count is in asked_bounds.cpp, the hypotheses in asked_hypotheses.cpp): the complement, a
// logarithm, a unit, an updated parameter, odds against, a division, the side of a threshold; and the order of a
// stated comparison ("B beats A").
#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ask/asked_output.hpp"
#include "py/py_str_case.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_notation.hpp"
#include "qv/ask_reading.hpp"

namespace qv::asked {

// ---- the complement ----

// "the complement probability": asked of a result that is no complement, the capability's one complement
// (complement, p_not_a_given_b) is asked, or none.
std::optional<const ProcedureOutput*> output_for_complement(const Procedure& p, const Tokens& tokens,
                                                            const ProcedureOutput* chosen) {
  const auto is_complement = [](const ProcedureOutput& out) {
    const std::vector<std::string> parts = symbol_parts(out.symbol);
    return std::find(parts.begin(), parts.end(), "complement") != parts.end() ||
           std::find(parts.begin(), parts.end(), "not") != parts.end();
  };
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  // "how likely is it that the opposite is true?" asks the complement in other words.
  const auto opposite_said_true = [&] {
    for (std::size_t i = 1; i < tokens.size(); ++i)
      if (lex(Lex::opposite_words).contains(tokens[i].text) && tokens[i - 1].text == "the" &&
          said_after(tokens, i, Lex::true_verdicts))
        return true;
    return false;
  };
  const auto complement_word = [](const std::string& w) { return lex(Lex::complement_words).contains(w); };
  const ProcedureOutput* only = nullptr;
  std::size_t complements = 0;
  for (const ProcedureOutput& out : p.outputs)
    if (is_complement(out)) {
      only = &out;
      ++complements;
    }
  // "what is the probability that the home team does not win?", "the chance there's no claim": the event negated
  // in the asked sentence, of a capability whose one complement result is one minus its probability.
  const auto event_negated = [&] {
    if (complements != 1 || !chosen) return false;
    const std::vector<std::string> meaning = text_words(chosen->meaning);
    const auto probability = [](const std::string& w) { return lex(Lex::probability_nouns).contains(w); };
    if (std::none_of(meaning.begin(), meaning.end(), probability)) return false;
    const auto [start, end] = question_span(tokens);
    for (std::size_t i = start; i + 1 < end; ++i)
      if (lex(Lex::plain_negations).contains(tokens[i].text) || ends_in_negation(tokens[i].text)) return true;
    return false;
  };
  // "the odds of hitting the target are 3 to 2 … the probability that we miss it": the asked sentence says the
  // opposite of the event told before it.
  const auto event_turned_round = [&] {
    if (complements != 1 || !chosen) return false;
    const auto [start, end] = question_span(tokens);
    const auto says = [&](const std::vector<std::string>& group, std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i)
        if (std::find(group.begin(), group.end(), tokens[i].text) != group.end()) return true;
      return false;
    };
    const std::vector<std::vector<std::string>>& events = lex(Lex::opposite_events).groups();
    for (std::size_t g = 0; g + 1 < events.size(); g += 2)
      for (const auto& [told, asked_event] : {std::pair{&events[g], &events[g + 1]}, {&events[g + 1], &events[g]}})
        if (says(*told, 0, start) && !says(*asked_event, 0, start) && says(*asked_event, start, end) &&
            !says(*told, start, end))
          return true;
    return false;
  };
  const bool asks_complement = std::any_of(asked.begin(), asked.end(), complement_word) || opposite_said_true() ||
                               event_negated() || event_turned_round();
  if (!chosen || is_complement(*chosen) || !asks_complement) return std::nullopt;
  return complements == 1 ? only : nullptr;
}

// ---- the order of a comparison ----

std::optional<std::string> leader_of(const ProcedureOutput& out) {
  Tokens t = tokenize_question(out.meaning);
  return comparison_leader(t, 0, t.size());
}

namespace {

// "P(λ1 > λ2)" beside "P(λ2 > λ1)": outputs that put different groups first; "alpha_n > 1" of a posterior's mean
// states no order of groups alone.
bool outputs_in_both_orders(const Procedure& p) {
  std::set<std::string> leaders;
  for (const ProcedureOutput& out : p.outputs)
    if (const std::optional<std::string> leader = leader_of(out)) leaders.insert(*leader);
  return leaders.size() >= 2;
}

}  // namespace

bool order_in_doubt(const Procedure& p, const Tokens& tokens) {
  // "My team wins about 60% … what Beta prior matches?": where no result states an order, none can be the wrong one.
  const bool any_ordered =
      std::any_of(p.outputs.begin(), p.outputs.end(), [](const ProcedureOutput& out) { return leader_of(out); });
  if (!any_ordered) return false;
  return states_comparison(tokens) || (outputs_in_both_orders(p) && names_a_told_group(tokens));
}

// "better", "wins", "higher", "below", ">": a word or sign of the asked sentence that compares two outcomes.
bool compares_the_outcomes(const Tokens& tokens) {
  const auto [start, end] = question_span(tokens);
  for (std::size_t k = start; k < end; ++k) {
    const std::string& w = tokens[k].text;
    if (lex(Lex::outcome_comparison_words).contains(w) || lex(Lex::above_words).contains(w) ||
        lex(Lex::below_words).contains(w) || tokens[k].raw == ">" || tokens[k].raw == "<")
      return true;
  }
  return false;
}

// Among outputs that state a comparison, the one that puts first what the question puts first. "Chance they're the
// same?" compares the groups in no word, and asks for no such output.
const ProcedureOutput* output_in_order(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen) {
  if (chosen && !leader_of(*chosen)) return chosen;
  if (chosen && outputs_in_both_orders(p) && !compares_the_outcomes(tokens)) return nullptr;
  // Groups 1 and 2 of a question are A and B of outputs that name their groups by letter.
  const bool lettered =
      std::any_of(p.outputs.begin(), p.outputs.end(), [](const ProcedureOutput& out) { return leader_of(out) == "a"; });
  const auto as_named = [&](const std::string& number) {
    return lettered && (number == "1" || number == "2") ? std::string(number == "1" ? "a" : "b") : number;
  };
  std::optional<std::string> leader = comparison_leader(tokens, 0, tokens.size());
  // "North's rate is higher than South's": groups with names of their own, in the order the story tells them.
  if (!leader)
    if (const std::optional<std::string> number = named_group_number(tokens)) leader = *number;
  // "the control loses to the treatment", "the chance the road loop is safer": a comparison, or a group asked of,
  // whose order is not read leaves the order in doubt.
  if (!leader) return order_in_doubt(p, tokens) ? nullptr : chosen;
  leader = as_named(*leader);
  // "plant B" against outputs of groups 1 and 2: the group its letter numbers.
  const bool named = std::any_of(p.outputs.begin(), p.outputs.end(),
                                 [&](const ProcedureOutput& out) { return leader_of(out) == leader; });
  if (!named)
    if (std::optional<std::string> number = numbered_group(tokens, *leader)) leader = number;
  const ProcedureOutput* found = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    if (leader_of(out) != leader) continue;
    if (found) return chosen;
    found = &out;
  }
  // The question puts a group first that no output's order names ("plant B" against outputs of groups 1 and 2):
  // the order-stating output chosen by other words may be the wrong one of the two.
  if (!found && chosen && leader_of(*chosen)) return nullptr;
  return found ? found : chosen;
}

// ---- a logarithm, a unit, an updated parameter, odds against, a division ----

namespace {

// "log utility" of "Certainty equivalent with logarithmic utility": a logarithm word before the word it
// qualifies in the capability's name says which capability is meant, not that a logarithm is asked.
bool qualifies_as_in_name(const Procedure& p, const std::vector<std::string>& asked, std::size_t k) {
  if (k + 1 >= asked.size()) return false;
  const std::vector<std::string> name = text_words(p.name);
  for (std::size_t i = 0; i + 1 < name.size(); ++i)
    if ((is_logarithm(name[i]) || lex(Lex::logarithm_adjectives).contains(name[i])) && name[i + 1] == asked[k + 1])
      return true;
  return false;
}

// "log p(k = 3 | n = 12)", "need the log of it", "and its log": a logarithm said of a written call, or of the
// asked result by a pronoun.
bool logarithm_of_the_asked(const Tokens& t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind != TokenKind::Word || !is_logarithm(t[i].text)) continue;
    // "log p(y | M1) = −45.2" states a value, and "ln p(y | M): VAR -1204.3, BVAR …" heads values; they ask for
    // none.
    const auto given_a_value = [&](std::size_t open) {
      std::size_t close = open + 1;
      for (int depth = 1; close < t.size(); ++close) {
        depth += t[close].raw == "(" ? 1 : t[close].raw == ")" ? -1 : 0;
        if (depth == 0) break;
      }
      if (close + 2 >= t.size()) return false;
      if (t[close + 1].raw == "=") return t[close + 2].kind == TokenKind::Number;
      if (t[close + 1].raw != ":") return false;
      for (std::size_t k = close + 2; k < t.size() && !ends_sentence(t[k]); ++k)
        if (t[k].kind == TokenKind::Number || t[k].kind == TokenKind::List) return true;
      return false;
    };
    const bool of_a_call = i + 2 < t.size() && t[i + 1].kind == TokenKind::Word && t[i + 2].raw == "(" &&
                           !t[i + 2].space_before && !given_a_value(i + 2);
    const bool of_the_result = i + 2 < t.size() && t[i + 1].text == "of" && lex(Lex::result_pronouns).contains(t[i + 2].text);
    // "the mean corrosion rate itself, not the mean of its log": a logarithm denied is not asked.
    constexpr std::size_t kDenialReach = 5;
    bool denied = false;
    for (std::size_t k = i; k-- > 0 && i - k <= kDenialReach && !ends_sentence(t[k]);)
      denied = denied || lex(Lex::plain_negations).contains(t[k].text);
    if (denied) continue;
    if (of_a_call || of_the_result || (i > 0 && t[i - 1].text == "its")) return true;
  }
  return false;
}

}  // namespace

// "the log evidence": a logarithm asked of a result that is no logarithm is the result that is one, or none.
std::optional<const ProcedureOutput*> output_for_logarithm(const Procedure& p, const Tokens& tokens,
                                                           const ProcedureOutput* chosen) {
  const auto says_log = [](const WordSet& words) {
    return std::any_of(words.begin(), words.end(), [](const std::string& w) { return is_logarithm(w); });
  };
  WordSet asked;
  const std::vector<std::string> asked_words = expanded_asked_words(tokens);
  for (std::size_t k = 0; k < asked_words.size(); ++k)
    if (!is_logarithm(asked_words[k]) || !qualifies_as_in_name(p, asked_words, k)) asked.insert(asked_words[k]);
  if (!chosen || !(says_log(asked) || logarithm_of_the_asked(tokens)) || says_log(output_words(*chosen)))
    return std::nullopt;
  const ProcedureOutput* logarithm = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    if (!says_log(output_words(out))) continue;
    if (logarithm) return nullptr;
    logarithm = &out;
  }
  return logarithm;
}

// "How high does the 95% credible interval go?": a degree asked with "how" of the interval a capability is named
// after, or of one of its limits, names the limit.
const ProcedureOutput* output_for_interval_end_degree(const Procedure& p, const Tokens& tokens,
                                                      const ProcedureOutput* chosen) {
  if (chosen && chosen->symbol != "lower" && chosen->symbol != "upper") return nullptr;
  const auto [verb, end] = question_span(tokens);
  for (std::size_t i = sentence_start(tokens, verb); i + 1 < end; ++i) {
    if (tokens[i].text != "how") continue;
    const std::optional<std::string_view> limit = lex(Lex::interval_end_degrees).value_of(tokens[i + 1].text);
    if (!limit) continue;
    // Asked of the interval the capability's name says: "how high does the 95% credible interval go".
    std::size_t from = i + 2;
    if (from < end && lex(Lex::auxiliaries).contains(tokens[from].text)) ++from;
    std::size_t to = end;
    while (to > from && !lex(Lex::interval_nouns).contains(tokens[to - 1].text)) --to;
    const Tokens interval(tokens.begin() + static_cast<std::ptrdiff_t>(from),
                          tokens.begin() + static_cast<std::ptrdiff_t>(to));
    if (!chosen && !says_the_name(p, interval)) continue;
    for (const ProcedureOutput& out : p.outputs)
      if (out.symbol == *limit) return &out;
  }
  return nullptr;
}

namespace {

// "the upper one I already have": whether the clause that holds token `i` says the asker has what it names.
bool said_as_had(const Tokens& tokens, std::size_t i) {
  const auto clause_ends = [&](std::size_t k) { return ends_sentence(tokens[k]) || tokens[k].raw == ","; };
  const auto had = [&](std::size_t k) { return lex(Lex::known_already_words).contains(tokens[k].text); };
  for (std::size_t k = i + 1; k < tokens.size() && !clause_ends(k); ++k)
    if (had(k)) return true;
  for (std::size_t k = i; k-- > 0 && !clause_ends(k);)
    if (had(k)) return true;
  return false;
}

}  // namespace

// "I'd like a 95% credible range for the weekly rate - the upper figure is what matters": a side said before a noun
// that only stands for a value, in the asked sentence or after it, asks for that limit of the interval.
const ProcedureOutput* output_for_interval_end_side(const Procedure& p, const Tokens& tokens,
                                                    const ProcedureOutput* chosen) {
  if (chosen && chosen->symbol != "lower" && chosen->symbol != "upper") return nullptr;
  // "lower end pls, the upper one I already have": a limit the asker has is not the one asked.
  for (std::size_t i = sentence_start(tokens, question_span(tokens).first); i + 1 < tokens.size(); ++i) {
    const std::optional<std::string_view> limit = lex(Lex::interval_end_sides).value_of(tokens[i].text);
    if (!limit || !lex(Lex::value_stand_in_nouns).contains(tokens[i + 1].text) || said_as_had(tokens, i)) continue;
    for (const ProcedureOutput& out : p.outputs)
      if (out.symbol == *limit) return &out;
  }
  return nullptr;
}

// "KL divergence … in bits" of a result given in nats: the unit of information a question asks in must be the
// result's own.
std::optional<const ProcedureOutput*> output_for_information_unit(const Procedure&, const Tokens& tokens,
                                                                 const ProcedureOutput* chosen) {
  const auto unit_in = [&](const std::vector<std::string>& words) -> std::optional<std::string> {
    for (const std::string& w : words)
      if (std::string unit = spell_symbol(w); lex(Lex::information_units).contains(unit)) return unit;
    return std::nullopt;
  };
  if (!chosen) return std::nullopt;
  const std::optional<std::string> own = unit_in(text_words(chosen->meaning));
  const std::optional<std::string> asked = unit_in(split_words(tokens));
  if (!own || !asked || *own == *asked) return std::nullopt;
  return nullptr;
}

// "the uncertainty of x squared, in percent", "the uncertainty in the volume? … as a fraction of the volume",
// "relatively speaking": a result that is no share, asked in percent or as a share of the quantity, is the result
// named with a percent or relative word ("percent uncertainty", "relative uncertainty"), where the capability gives
// one.
std::optional<const ProcedureOutput*> output_for_percent_asked(const Procedure& p, const Tokens& tokens,
                                                              const ProcedureOutput* chosen) {
  const auto says_any = [](const std::string& text, Lex table) {
    const std::vector<std::string> words = text_words(text);
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return lex(table).contains(w); });
  };
  if (!chosen) return std::nullopt;
  const auto [start, end] = question_span(tokens);
  bool in_percent = false;
  for (std::size_t k = start + 1; k < tokens.size() && !in_percent; ++k) {
    const bool percent = lex(Lex::percent_units).contains(tokens[k].text) || tokens[k].raw == "%";
    const bool share_of = lex(Lex::share_nouns).contains(tokens[k].text) && k + 1 < tokens.size() &&
                          tokens[k + 1].text == "of";
    const std::size_t opener = lex(Lex::articles).contains(tokens[k - 1].text) && k >= start + 2 ? k - 2 : k - 1;
    // A share of the quantity may be asked in a sentence after the asking one.
    in_percent = (share_of || (percent && k < end)) && lex(Lex::unit_openers).contains(tokens[opener].text);
    // "how uncertain is x squared, relatively speaking?"
    in_percent = in_percent || lex(Lex::relative_adverbs).contains(tokens[k].text);
  }
  if (!in_percent || says_any(chosen->meaning, Lex::share_nouns)) return std::nullopt;
  for (const ProcedureOutput& out : p.outputs)
    for (const std::string& phrase : out.words)
      if (says_any(phrase, Lex::percent_units) || says_any(phrase, Lex::relative_words)) return &out;
  return std::nullopt;
}

// "What's the uncertainty in the volume? I want the relative one.": "one" after a word stands for the asked noun,
// and the two say the everyday name of the result meant.
std::optional<const ProcedureOutput*> output_for_noun_said_as_one(const Procedure& p, const Tokens& tokens,
                                                                 const ProcedureOutput* chosen) {
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  if (!chosen || asked.empty()) return std::nullopt;
  // Said after the asked sentence, as a second thought on the result asked; "the upper one I already have" is one
  // the asker has.
  const std::size_t asked_end = question_span(tokens).second;
  for (std::size_t k = asked_end + 1; k < tokens.size(); ++k) {
    if (tokens[k].text != "one" || tokens[k - 1].kind != TokenKind::Word || said_as_had(tokens, k)) continue;
    const std::string name = spell_symbol(tokens[k - 1].text) + " " + asked.back();
    for (const ProcedureOutput& out : p.outputs)
      if (std::find(out.words.begin(), out.words.end(), name) != out.words.end()) return &out;
  }
  return std::nullopt;
}

// "prior occupancy 0.4, … odds of occupancy afterwards?": a result asked as it stands after the data is the one
// whose everyday name says so ("posterior odds"), not its twin before them ("prior odds").
std::optional<const ProcedureOutput*> output_for_time_after(const Procedure& p, const Tokens& tokens,
                                                           const ProcedureOutput* chosen) {
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  if (!chosen && asked.empty()) return std::nullopt;
  const auto [start, end] = question_span(tokens);
  const auto said_later = [](const Token& t) { return lex(Lex::later_time_words).contains(t.text); };
  if (std::none_of(tokens.begin() + static_cast<std::ptrdiff_t>(start),
                   tokens.begin() + static_cast<std::ptrdiff_t>(end), said_later))
    return std::nullopt;
  const auto named_as_later = [](const ProcedureOutput& o) {
    return std::any_of(o.words.begin(), o.words.end(), [](const std::string& phrase) {
      const std::vector<std::string> words = text_words(phrase);
      return !words.empty() && lex(Lex::later_state_words).contains(words.front());
    });
  };
  if (chosen && named_as_later(*chosen)) return std::nullopt;
  // With no result chosen, the asked noun ("odds") is the head the twins share.
  const std::optional<std::string> head = chosen ? last_head_word(meaning_of(*chosen)) : asked.front();
  const ProcedureOutput* later = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    if (&out == chosen || last_head_word(meaning_of(out)) != head || !named_as_later(out)) continue;
    if (later) return std::nullopt;
    later = &out;
  }
  return later ? std::optional<const ProcedureOutput*>(later) : std::nullopt;
}

// "updated alpha", "the posterior shape": a prior parameter asked after the data is the result that updates
// it (post_alpha, alpha_n), never another result whose formula merely uses the parameter (the MAP estimate).
std::optional<const ProcedureOutput*> output_for_updated_parameter(const Procedure& p, const Tokens& tokens,
                                                                   const ProcedureOutput* chosen) {
  if (!chosen) return std::nullopt;
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  for (std::size_t i = 0; i + 1 < asked.size(); ++i) {
    if (!lex(Lex::updated_words).contains(asked[i])) continue;
    const std::string& parameter = asked[i + 1];
    const bool is_input = std::any_of(p.inputs.begin(), p.inputs.end(), [&](const ProcedureInput& in) {
      return spell_symbol(python_lower(in.symbol)) == parameter;
    });
    if (!is_input) continue;
    const std::vector<std::string> parts = symbol_parts(chosen->symbol);
    if (std::find(parts.begin(), parts.end(), parameter) == parts.end()) return nullptr;
  }
  return std::nullopt;
}

// "Posterior odds against H1", "the log of the odds against": odds against are the other side's, which a result of
// odds in favour does not give.
std::optional<const ProcedureOutput*> output_for_odds_against(const Procedure& p, const Tokens& tokens,
                                                              const ProcedureOutput* chosen) {
  if (!chosen) return std::nullopt;
  const LexTable& odds_nouns = lex(Lex::odds_nouns);
  const std::vector<std::string> parts = symbol_parts(chosen->symbol);
  // The parts are spelled: a word for odds among them reads as its spelling.
  const bool odds = std::any_of(odds_nouns.words().begin(), odds_nouns.words().end(), [&](const std::string& w) {
    return std::find(parts.begin(), parts.end(), spell_symbol(w)) != parts.end();
  });
  if (!odds || chosen->meaning.find("against") != std::string::npos) return std::nullopt;
  // "What odds should a bookmaker quote against it?": "against" later in the asked clause, before no value, asks for
  // the odds against, which the capability's result of that name answers.
  const auto [start, end] = question_span(tokens);
  const auto against_after = [&](std::size_t i) {
    for (std::size_t j = i + 1; j < end; ++j)
      if (tokens[j].text == "against") return j + 1 >= end || tokens[j + 1].kind != TokenKind::Number;
    return false;
  };
  for (std::size_t i = start; i + 1 < end; ++i) {
    if (!odds_nouns.contains(tokens[i].text) || !against_after(i)) continue;
    for (const ProcedureOutput& out : p.outputs)
      if (&out != chosen && out.meaning.find("against") != std::string::npos) return &out;
    return nullptr;
  }
  return std::nullopt;
}

// "Speed = distance / time … uncertainty of the time per metre": a question that writes a division and names
// no product does not ask for a product's result. "The uncertainty of c = n/V" asks for the result of the same
// kind of the quotient, where the capability gives one.
std::optional<const ProcedureOutput*> output_for_division_written(const Procedure& procedure, const Tokens& tokens,
                                                                  const ProcedureOutput* chosen) {
  constexpr std::array<std::string_view, 2> kDivisionSigns = {"/", "÷"};
  constexpr std::array<std::string_view, 3> kProductSigns = {"*", "×", "·"};
  if (!chosen) return std::nullopt;
  const std::vector<std::string> parts = symbol_parts(chosen->symbol);
  if (std::find(parts.begin(), parts.end(), "product") == parts.end()) return std::nullopt;
  const auto says = [&](Lex words, const auto& signs) {
    return std::any_of(tokens.begin(), tokens.end(), [&](const Token& t) {
      return lex(words).contains(t.text) || lex(words).contains(t.raw) || in(signs, t.text) || in(signs, t.raw);
    });
  };
  if (!says(Lex::division_words, kDivisionSigns) || says(Lex::product_words, kProductSigns)) return std::nullopt;
  const std::vector<std::string>* quotient_words = lex(Lex::operation_kin).group_of("divided");
  for (const ProcedureOutput& out : procedure.outputs) {
    std::vector<std::string> twin = symbol_parts(out.symbol);
    for (std::string& w : twin)
      if (quotient_words && std::find(quotient_words->begin(), quotient_words->end(), w) != quotient_words->end())
        w = "product";
    if (&out != chosen && twin == parts) return &out;
  }
  return nullptr;
}

// ---- the side of a threshold ----

// The side of a threshold an output's symbol states: prob_above, prob_below.
std::optional<Side> side_of(const ProcedureOutput& out) {
  const std::vector<std::string> parts = symbol_parts(out.symbol);
  const bool above = std::find(parts.begin(), parts.end(), "above") != parts.end();
  const bool below = std::find(parts.begin(), parts.end(), "below") != parts.end();
  if (above == below) return std::nullopt;
  return above ? Side::Above : Side::Below;
}

namespace {

// The sides the question's words put a value on: "at most", "less than", "<" below it, "at least", "exceeds",
// ">" above it. A count's bound ("more than 3 successes") is read by the bound rule, and "no more than" is at
// most.
std::pair<bool, bool> sides_said(const Tokens& tokens) {
  const LexTable& above_words = lex(Lex::above_words);
  const LexTable& below_words = lex(Lex::below_words);
  // "does not exceed", "isn't above": a negated side is the other one.
  const auto negated = [&](std::size_t i) {
    return i > 0 && (lex(Lex::threshold_negations).contains(tokens[i - 1].text) || ends_in_negation(tokens[i - 1].text));
  };
  // "a Beta(2, 6) prior under the alternative", "under H0": the hypothesis a thing is said under, no side.
  const auto under_a_hypothesis = [&](std::size_t i) {
    const std::size_t named = i + 1 < tokens.size() && tokens[i + 1].text == "the" ? i + 2 : i + 1;
    return named < tokens.size() && (lex(Lex::hypothesis_names).value_of(tokens[named].text) ||
                                     lex(Lex::hypothesis_nouns).contains(tokens[named].text));
  };
  bool above = false, below = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    const std::string& w = t.kind == TokenKind::Symbol ? t.raw : t.text;
    if (t.kind == TokenKind::Word && under_a_hypothesis(i)) continue;
    const bool after_at = i > 0 && tokens[i - 1].text == "at";
    if (w == "least" && after_at) above = true;
    if (w == "most" && !after_at) continue;
    const bool says_above = w == ">" || above_words.contains(w);
    const bool says_below = w == "<" || below_words.contains(w);
    (says_above != negated(i) ? above : below) |= says_above;
    (says_below != negated(i) ? below : above) |= says_below;
  }
  return {above, below};
}

// "the probability that the next measurement is above 60" of a capability giving the chance of a new
// observation on each side: the asked head word names both, and the question speaks of what is still to come as
// the results do.
bool asks_either_chance_of_a_new_one(const ProcedureOutput& above, const ProcedureOutput& below,
                                     const Tokens& tokens) {
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  if (asked.empty() || names_head(above, asked.back()) != 2 || names_head(below, asked.back()) != 2) return false;
  const auto coming = [](const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(), [](const std::string& w) { return speaks_of_what_is_coming(w); });
  };
  if (!coming(text_words(above.meaning)) || !coming(text_words(below.meaning))) return false;
  return std::any_of(tokens.begin(), tokens.end(), [](const Token& t) {
    return t.kind == TokenKind::Word && speaks_of_what_is_coming(spell_symbol(without_apostrophes(t.text)));
  });
}

// "the next two readings are both above 120", "the next 3 measurements all exceed 60", "more than 5 away from the
// mean": from where the question asks on, a chance about several observations to come, or about a distance from
// a value, is not the chance that one value falls on one side of the threshold.
bool asks_of_several_or_a_distance(const Tokens& tokens) {
  for (std::size_t i = question_span(tokens).first; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind != TokenKind::Word) continue;
    // "more than 30% of all students": "of all" says the whole the share is of.
    const bool of_the_whole = i > 0 && tokens[i - 1].text == "of";
    if ((lex(Lex::all_of_several).contains(t.text) && !of_the_whole) || lex(Lex::distance_words).contains(t.text) ||
        lex(Lex::aggregate_words).contains(t.text))
      return true;
    if (!speaks_of_what_is_coming(t.text) || i + 1 >= tokens.size()) continue;
    const Token& count = tokens[i + 1];
    const std::optional<std::int64_t> in_words =
        count.kind == TokenKind::Word ? number_in_words(count.text) : std::nullopt;
    if ((count.kind == TokenKind::Number && count.value >= 2) || (in_words && *in_words >= 2)) return true;
  }
  return false;
}

}  // namespace

// "the probability that p is at most 0.35": where a capability gives the probability on each side of its
// threshold, the side the question states is the asked one; a question that states both sides is answered by
// neither.
std::optional<const ProcedureOutput*> output_for_threshold_side(const Procedure& p, const Tokens& tokens,
                                                               const ProcedureOutput* chosen) {
  const ProcedureOutput* above = nullptr;
  const ProcedureOutput* below = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    const std::optional<Side> side = side_of(out);
    if (side) (*side == Side::Above ? above : below) = &out;
  }
  if (!above || !below) return std::nullopt;
  if (chosen != above && chosen != below && (chosen || !asks_either_chance_of_a_new_one(*above, *below, tokens)))
    return std::nullopt;
  if (asks_of_several_or_a_distance(tokens)) return nullptr;
  auto [says_above, says_below] = sides_said(tokens);
  // "… has to stay under 3%. What's the probability the true rate is above 3%?": the asked sentence's side.
  if (says_above && says_below) {
    const auto [from, end] = question_span(tokens);
    std::tie(says_above, says_below) =
        sides_said(Tokens(tokens.begin() + static_cast<std::ptrdiff_t>(sentence_start(tokens, from)),
                          tokens.begin() + static_cast<std::ptrdiff_t>(end)));
  }
  if (says_above && says_below) return nullptr;
  if (says_above) return above;
  if (says_below) return below;
  return std::nullopt;
}

// "p ~ Beta(6, 14) … P(X > 4)": a result written as the chance that its variable passes a value ("P(p > c)") is
// not what a written chance of another letter asks, when the question gives its variable a distribution by
// name; that other letter is another quantity, such as a count to come.
std::optional<const ProcedureOutput*> output_for_compared_variable(const Procedure&, const Tokens& tokens,
                                                                  const ProcedureOutput* chosen) {
  if (!chosen) return std::nullopt;
  const auto compared = [](const std::vector<std::string>& call) -> std::optional<std::string> {
    constexpr std::array<std::string_view, 4> kSigns = {">", "<", ">=", "<="};
    if (call.size() != 6 || !is_probability_call(call[0])) return std::nullopt;
    if (!in(kSigns, call[3])) return std::nullopt;
    return call[2];
  };
  std::optional<std::string> own;
  for (const std::vector<std::string>& call : written_calls(tokenize_question(chosen->meaning)))
    if (!own) own = compared(call);
  if (!own) return std::nullopt;
  const auto distributed = [&](const std::string& letter) {
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
      if (tokens[i].text == letter && tokens[i + 1].raw == "~") return true;
    return false;
  };
  if (!distributed(*own)) return std::nullopt;
  for (const std::vector<std::string>& call : written_calls(tokens))
    if (const std::optional<std::string> letter = compared(call); letter && *letter != *own && !distributed(*letter))
      return nullptr;
  return std::nullopt;
}

}  // namespace qv::asked
