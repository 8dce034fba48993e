// The shapes of a question's story that call for capabilities its words may not name.
#include "ask/story_shapes.hpp"

#include <algorithm>
#include <cmath>

#include "ask/asked_output.hpp"
#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/utf8.hpp"

namespace qv::story {

// "Ice cream would make me $900 if it's sunny and $200 if it rains; coffee would make $400 …", "my profit is $500,
// $200 or a $100 loss": two or more payoffs told with a verb of earning or losing or a noun of profit or loss, among
// four numbers or more, are the shape of a decision table.
bool tells_payoffs(const Tokens& tokens) {
  constexpr std::size_t kVerbReach = 3;
  const auto tells_a_payoff = [](const Token& t) {
    return t.kind == TokenKind::Word && (reader::is_payoff_verb(t.text) || lex(Lex::payoff_nouns).contains(t.text));
  };
  // "Profit in $k under low, medium and high demand: Premium 20, 60, 140; Standard 40, 70, 100": a sentence that
  // names what the actions earn and then tells four numbers or more is a table of payoffs.
  constexpr std::size_t kTableNumbers = 4;
  std::size_t after_payoff_noun = 0;
  bool noun_said = false;
  for (const Token& t : tokens) {
    if (ends_sentence(t) && t.raw != ";") {
      noun_said = false;
      after_payoff_noun = 0;
    }
    if (t.kind == TokenKind::Word && lex(Lex::payoff_nouns).contains(t.text)) noun_said = true;
    if (noun_said && t.kind == TokenKind::Number && ++after_payoff_noun >= kTableNumbers) return true;
  }
  std::size_t numbers = 0, told = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != TokenKind::Number) continue;
    ++numbers;
    if (k + 1 < tokens.size() && lex(Lex::loss_nouns).contains(tokens[k + 1].text)) {
      ++told;
      continue;
    }
    for (std::size_t j = k; j-- > 0 && k - j <= kVerbReach;)
      if (tells_a_payoff(tokens[j])) {
        ++told;
        break;
      }
  }
  return numbers >= 4 && told >= 2;
}

// Three or more shares (percentages, parts of a whole such as "4 in 100", probabilities told in words), at least
// one of them said "of" something ("80% of iOS users", "0.1 of the others"): the shape of a story of a condition
// and an event.
bool tells_shares_of_groups(const Tokens& tokens) {
  std::size_t shares = 0, of_groups = 0;
  for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
    const std::optional<reader::ShareValue> told = reader::told_share_at(tokens, k);
    if (!told) continue;
    ++shares;
    if (told->last + 1 < tokens.size() && tokens[told->last + 1].text == "of") ++of_groups;
  }
  return shares >= 3 && of_groups >= 1;
}

// "If he is the source the profiles match with probability 1; if not, …", "… has probability 0.2 if the host is
// star-forming and 0.05 if it isn't": a clause of what is given and one denying it, among three chances or more,
// tell an event's chance under a condition and without it.
bool tells_chances_with_and_without(const Tokens& tokens) {
  constexpr std::size_t kChancesOfACondition = 3;  // how common it is, and the event's chance with and without it
  constexpr std::size_t kReach = 3;                // "if not", "if it isn't", "if she isn't"
  const auto chance = [&](std::size_t k) {
    const bool percent = k + 1 < tokens.size() && tokens[k + 1].raw == "%";
    return tokens[k].kind == TokenKind::Number && (percent || (tokens[k].value >= 0 && tokens[k].value <= 1));
  };
  std::size_t chances = 0;
  bool granted = false, denied = false;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    chances += chance(k) ? 1 : 0;
    if (tokens[k].text != "if") continue;
    bool denies = false;
    for (std::size_t j = k + 1; j < tokens.size() && j <= k + kReach && tokens[j].kind == TokenKind::Word; ++j)
      denies = denies || lex(Lex::other_group_words).contains(without_apostrophes(tokens[j].text));
    (denies ? denied : granted) = true;
  }
  return granted && denied && chances >= kChancesOfACondition;
}

// "Monthly churn is 5%. Among customers who churn, 60% filed a ticket; among those who stay, only 15% did": two
// clauses or more, each opened by a word that names a group by its condition, among three chances or more, tell an
// event's chance in each group.
bool tells_chances_among_groups(const Tokens& tokens) {
  constexpr std::size_t kChancesOfACondition = 3;
  constexpr std::size_t kGroups = 2;
  std::size_t chances = 0, groups = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const bool percent = k + 1 < tokens.size() && tokens[k + 1].raw == "%";
    chances += tokens[k].kind == TokenKind::Number && (percent || (tokens[k].value >= 0 && tokens[k].value <= 1));
    const bool opens_clause = k == 0 || ends_sentence(tokens[k - 1]) || tokens[k - 1].raw == ",";
    groups += opens_clause && lex(Lex::group_clause_openers).contains(tokens[k].text);
  }
  return groups >= kGroups && chances >= kChancesOfACondition;
}

// "60% to be a Type Ia, 30% core-collapse and 10% a TDE. The light curve has likelihood 0.02 under Ia, 0.05 under
// core-collapse and 0.4 under TDE": chances of three parts or more that make up a whole, told in one sentence, and as
// many chances told in another, whatever the words around them.
bool tells_a_partition_and_chances_under_it(const Tokens& tokens) {
  constexpr std::size_t kParts = 3;
  constexpr double kWhole = 1e-9;
  struct Run {
    std::size_t count = 0;
    double total = 0;
  };
  std::vector<Run> sentences(1);
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (ends_sentence(tokens[k]) && tokens[k].raw != ";") sentences.emplace_back();
    if (tokens[k].kind != TokenKind::Number) continue;
    const bool percent = k + 1 < tokens.size() && tokens[k + 1].raw == "%";
    const double chance = percent ? tokens[k].value / 100 : tokens[k].value;
    if (chance < 0 || chance > 1) continue;
    ++sentences.back().count;
    sentences.back().total += chance;
  }
  for (const Run& whole : sentences) {
    if (whole.count < kParts || std::fabs(whole.total - 1) > kWhole) continue;
    for (const Run& under : sentences)
      if (&under != &whole && under.count == whole.count) return true;
  }
  return false;
}

// "prior weights 0.3, 0.5 and 0.2 … likelihood 0.1, 0.3 and 0.6 under those three scenarios": chances of several
// parts told as priors, and the evidence's chance under each.
bool tells_priors_and_likelihoods(const Tokens& tokens) {
  constexpr std::size_t kChancesOfTwoParts = 4;
  const auto says = [&](Lex words) {
    return std::any_of(tokens.begin(), tokens.end(), [&](const Token& t) {
      const bool plural = t.text.ends_with('s') && lex(words).contains(t.text.substr(0, t.text.size() - 1));
      return lex(words).contains(t.text) || plural;
    });
  };
  const auto chance = [](const Token& t) { return t.kind == TokenKind::Number && t.value >= 0.0 && t.value <= 1.0; };
  return says(Lex::prior_words) && says(Lex::likelihood_meanings) &&
         static_cast<std::size_t>(std::count_if(tokens.begin(), tokens.end(), chance)) >= kChancesOfTwoParts;
}

// "19 of 20", "19 mornings out of the last 20": a whole count and a larger whole total told after it, or a count of
// tries every one of which succeeded ("all 9").
bool tells_a_count(const Tokens& tokens) {
  const auto whole = [&](std::size_t k) {
    return tokens[k].kind == TokenKind::Number && notation::is_whole(tokens[k].value) && tokens[k].value >= 0 &&
           (k + 1 >= tokens.size() || tokens[k + 1].raw != "%");
  };
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (!whole(k)) continue;
    const std::optional<std::size_t> n = notation::count_total(tokens, k);
    if (n && whole(*n) && tokens[*n].value >= std::max(tokens[k].value, 1.0)) return true;
    // "fired in all 9 ignition tests": tries that every one succeeded count the successes and the trials alike.
    if (tokens[k].value >= 1 && notation::phrase_before(tokens, k, Lex::every_one_openers)) return true;
  }
  return false;
}

// "P(alarm | fault)", "p(flag|clean)": a conditional probability written in notation, whatever its events' names.
bool writes_a_conditional_probability(const Tokens& tokens) {
  constexpr std::size_t kReach = 8;
  for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
    const bool opens = asked::is_probability_call(tokens[k].text) && tokens[k + 1].raw == "(" &&
                       !tokens[k + 1].space_before;
    for (std::size_t j = k + 2; opens && j < tokens.size() && j < k + kReach && tokens[j].raw != ")"; ++j)
      if (tokens[j].raw == "|" || lex(Lex::condition_words).contains(tokens[j].text)) return true;
  }
  return false;
}

bool writes_a_normal_logarithm(const Tokens& tokens) {
  constexpr std::size_t kLongestVariable = 3;  // "( Y )", "S_T"
  for (std::size_t k = 0; k + 2 < tokens.size(); ++k) {
    if (!lex(Lex::log_names).value_of(tokens[k].text)) continue;
    std::size_t after = k + 1;
    if (tokens[after].raw == "(") {
      while (after < tokens.size() && after <= k + kLongestVariable && tokens[after].raw != ")") ++after;
      if (after >= tokens.size() || tokens[after].raw != ")") continue;
    } else if (tokens[after].kind != TokenKind::Word) {
      continue;
    }
    ++after;
    if (after + 1 >= tokens.size()) continue;
    const std::optional<std::string_view> family =
        tokens[after].raw == "~" ? lex(Lex::distribution_names).value_of(tokens[after + 1].text) : std::nullopt;
    const bool stated = notation::table_phrase_at(tokens, after, Lex::normal_statements) > 0;
    if (family == "normal" || stated) return true;
  }
  return false;
}

// "E = ½ m v²", "V = π r² h", "y = x1 - x2": a name set equal to letters, a formula the question writes. The kinds
// of formula its signs make ("sum" for "x1 - x2"), if the question writes one.
std::optional<std::vector<std::string>> formula_of_letters(const Tokens& tokens) {
  for (std::size_t k = 1; k + 2 < tokens.size(); ++k)
    if (tokens[k].raw == "=" && tokens[k - 1].kind == TokenKind::Word && tokens[k + 1].kind != TokenKind::List) {
      std::size_t letters = 0;
      std::vector<std::string> kinds;
      for (std::size_t j = k + 1; j < tokens.size() && tokens[j].raw != "," && tokens[j].raw != "=" &&
                                  tokens[j].raw != "." && tokens[j].raw != ";";
           ++j) {
        if (tokens[j].kind == TokenKind::Word && utf8_length(tokens[j].raw) <= 2) ++letters;
        if (const std::optional<std::string_view> kind = lex(Lex::formula_sign_kinds).value_of(tokens[j].raw))
          kinds.emplace_back(*kind);
      }
      if (letters >= 2) return kinds;
    }
  // "packets per second × average packet size", "u(d/V)": a sign of multiplying or dividing written between two words
  // makes that kind of formula, with no name set equal to it. Adding or subtracting signs are left out: a dash
  // between words joins them ("give-or-take").
  std::vector<std::string> kinds;
  for (std::size_t k = 1; k + 1 < tokens.size(); ++k) {
    const std::optional<std::string_view> kind = lex(Lex::formula_sign_kinds).value_of(tokens[k].raw);
    if (!kind || *kind == "sum" || tokens[k - 1].kind != TokenKind::Word || tokens[k + 1].kind != TokenKind::Word)
      continue;
    kinds.emplace_back(*kind);
  }
  if (!kinds.empty()) return kinds;
  return std::nullopt;
}

}  // namespace qv::story
