// Results a question asks for by a call written as their meaning writes it: "KL(N1 || N2)",
// "P(condition | positive)", "p(k = 17 | n = 30)".
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "ask/asked_output.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_reading.hpp"
#include "qv/utf8.hpp"

namespace qv::asked {

namespace {

// Whether a distribution written with its parameters opens at token `k` ("Beta(2, 8)", "N[0, 1]").
bool opens_a_distribution(const Tokens& t, std::size_t k) {
  return k + 1 < t.size() && !t[k + 1].space_before && (t[k + 1].kind == TokenKind::List || t[k + 1].raw == "(") &&
         lex(Lex::distribution_call_names).contains(t[k].text);
}

// The distribution written at token `k` with its parameters, as one text, and the token it ends at.
std::pair<std::string, std::size_t> written_distribution(const Tokens& t, std::size_t k) {
  std::string text = t[k].text;
  ++k;
  text += t[k].raw;
  for (int inner = t[k].raw == "(" ? 1 : 0; inner > 0 && k + 1 < t.size();) {
    ++k;
    if (t[k].raw == "(") ++inner;
    if (t[k].raw == ")") --inner;
    text += t[k].raw;
  }
  return {text, k};
}

// Every distribution a text writes with its parameters, once each, in the order first written: they fill the
// numbered inputs in that order.
std::vector<std::string> distributions_in_order(const Tokens& t) {
  std::vector<std::string> written;
  for (std::size_t k = 0; k < t.size(); ++k) {
    if (!opens_a_distribution(t, k)) continue;
    auto [text, last] = written_distribution(t, k);
    if (std::find(written.begin(), written.end(), text) == written.end()) written.push_back(std::move(text));
    k = last;
  }
  return written;
}

// The two arguments of a divergence written between them ("KL(Q || P)", "KL(N2 || N1)"), as the call's
// positions; none for any other call.
std::optional<std::pair<std::size_t, std::size_t>> divergence_arguments(const std::vector<std::string>& call) {
  if (call.size() != 7 || call[1] != "(" || call[3] != "|" || call[4] != "|" || call[6] != ")") return std::nullopt;
  return std::pair<std::size_t, std::size_t>{2, 5};
}

// Where a text first names a letter outside its calls ("P is Beta(4, 4)", "the supplier's is …"); a lower-case "a"
// is the article. A possessive pronoun ("mine") is named where its owner's word is ("my projection").
std::optional<std::size_t> first_named_outside_calls(const Tokens& t, const std::string& letter) {
  const std::optional<std::string_view> owner = lex(Lex::possessive_pronouns).value_of(letter);
  const std::string possessive = letter + "'s";
  // A pronoun stands for what the story told before the asked sentence: "their distribution" in the question
  // itself points back at one told already.
  const std::size_t end = owner ? sentence_start(t, question_span(t).first) : t.size();
  // "… what our lab measures. Their datasheet says normal with mean 520 …; our lab results look normal with mean
  // 505": a name is where it is told with its values, the first mention that a value follows in its clause.
  constexpr std::size_t kValueReach = 8;
  const auto values_follow = [&](std::size_t i) {
    for (std::size_t k = i + 1; k < end && k <= i + kValueReach && !ends_sentence(t[k]); ++k)
      if (t[k].kind == TokenKind::Number || t[k].kind == TokenKind::List) return true;
    return false;
  };
  std::optional<std::size_t> first;
  for (std::size_t i = 0; i < end; ++i) {
    if (t[i].kind == TokenKind::Word && i + 1 < t.size() && t[i + 1].raw == "(" && !t[i + 1].space_before) {
      for (int depth = 0; ++i < t.size();) {
        if (t[i].raw == "(") ++depth;
        if (t[i].raw == ")" && --depth == 0) break;
      }
      continue;
    }
    const bool names = t[i].text == letter || t[i].text == possessive || t[i].text == owner;
    if (t[i].kind != TokenKind::Word || !names || t[i].raw == "a") continue;
    if (values_follow(i)) return i;
    if (!first) first = i;
  }
  return first;
}

// "moved from Beta(5, 45) to Beta(12, 88). KL(new ‖ old)": a text that tells a change from one distribution to
// another numbers the state before it 1 and the state after it 2.
std::optional<std::string> state_of_a_change(const Tokens& t, const std::string& name) {
  const bool earlier = lex(Lex::earlier_state_words).contains(name);
  if (!earlier && !lex(Lex::later_state_words).contains(name)) return std::nullopt;
  for (std::size_t k = 0; k + 1 < t.size(); ++k) {
    if (t[k].text != "from" || !opens_a_distribution(t, k + 1)) continue;
    const std::size_t to = written_distribution(t, k + 1).second + 1;
    if (to < t.size() && t[to].text == "to" && opens_a_distribution(t, to + 1)) return earlier ? "1" : "2";
  }
  return std::nullopt;
}

// The number of the distribution a name at `named` tells, where the text writes exactly two outside the
// divergence's call: the first when the name comes before it, the second when it comes between the two.
std::optional<std::string> place_among_two_distributions(const Tokens& t, std::size_t named) {
  std::vector<std::size_t> told;
  for (std::size_t k = 0; k < t.size(); ++k) {
    const bool call = t[k].kind == TokenKind::Word && k + 1 < t.size() && t[k + 1].raw == "(" && !t[k + 1].space_before;
    if (!call) continue;
    if (opens_a_distribution(t, k)) told.push_back(k);
    k = written_distribution(t, k).second;
  }
  if (told.size() != 2 || named > told[1]) return std::nullopt;
  return named < told[0] ? "1" : "2";
}

// A divergence between two letters or names ("KL(Q || P)", "KL(posterior || prior)") is between the
// distributions they name, numbered in the order the text names them ("P is Beta(4, 4) and Q is Beta(1, 1)":
// KL(2 || 1)), as the distributions fill numbered inputs in the order written. The letters stay when the text
// does not name both.
void number_divergence_letters(const Tokens& t, std::vector<std::string>& call) {
  // "KL(this patch || last patch)": arguments of several words go by the word that tells them apart.
  const auto bar = std::find(call.begin(), call.end(), "|");
  const bool two_bars = bar != call.end() && bar + 1 != call.end() && *(bar + 1) == "|";
  if (two_bars && call.size() > 7 && call[1] == "(" && call.back() == ")") {
    const std::vector<std::string> one(call.begin() + 2, bar), other(bar + 2, call.end() - 1);
    const auto own_word = [](const std::vector<std::string>& arg, const std::vector<std::string>& rival) {
      const auto own = std::find_if(arg.begin(), arg.end(), [&](const std::string& w) {
        return std::find(rival.begin(), rival.end(), w) == rival.end();
      });
      return own == arg.end() ? std::string() : *own;
    };
    const std::string a = own_word(one, other), b = own_word(other, one);
    if (!a.empty() && !b.empty()) call = {call.front(), "(", a, "|", "|", b, ")"};
  }
  const std::optional<std::pair<std::size_t, std::size_t>> args = divergence_arguments(call);
  if (!args) return;
  std::string& first = call[args->first];
  std::string& second = call[args->second];
  // "KL(mine || neighbour's)": a possessive goes by its owner's word, which the text names.
  for (std::string* arg : {&first, &second})
    if (arg->ends_with("'s")) arg->resize(arg->size() - 2);
  const auto letter = [](const std::string& w) {
    return in_small_latin_letters(w);
  };
  if (!letter(first) || !letter(second) || first == second) return;
  const std::optional<std::size_t> first_at = first_named_outside_calls(t, first);
  const std::optional<std::size_t> second_at = first_named_outside_calls(t, second);
  if (!first_at && !second_at) {
    const std::optional<std::string> from = state_of_a_change(t, first), to = state_of_a_change(t, second);
    if (from && to && *from != *to) {
      first = *from;
      second = *to;
    }
  }
  if (!first_at && !second_at) return;
  if (!first_at || !second_at) {
    // "Our return assumption N(0.05, 0.02²) vs the regulator's N(0.03, 0.025²): KL(ours || theirs)": one side named
    // where one of exactly two distributions is told, the other side is the other one.
    const std::optional<std::string> place = place_among_two_distributions(t, first_at ? *first_at : *second_at);
    if (!place) return;
    const std::string other = *place == "1" ? "2" : "1";
    first = first_at ? *place : other;
    second = first_at ? other : *place;
    return;
  }
  first = *first_at < *second_at ? "1" : "2";
  second = *first_at < *second_at ? "2" : "1";
}

// "the KL divergence of the posterior from the prior" is KL(posterior || prior): the divergence of one
// distribution from another, written as the call it says.
std::optional<std::vector<std::string>> divergence_said_in_words(const Tokens& t) {
  const auto name_at = [&](std::size_t& k) -> std::optional<std::string> {
    if (k < t.size() && lex(Lex::articles).contains(t[k].text)) ++k;
    if (k >= t.size() || t[k].kind != TokenKind::Word || is_stop_word(t[k].text)) return std::nullopt;
    return t[k++].text;
  };
  for (std::size_t i = 0; i + 4 < t.size(); ++i) {
    if (t[i].text != "divergence" || t[i + 1].text != "of") continue;
    std::size_t k = i + 2;
    const std::optional<std::string> from = name_at(k);
    if (!from || k >= t.size() || t[k].text != "from") continue;
    ++k;
    const std::optional<std::string> to = name_at(k);
    if (!to || *to == *from) continue;
    std::vector<std::string> call{"kl", "(", *from, "|", "|", *to, ")"};
    number_divergence_letters(t, call);
    return call;
  }
  // "the information we lose by using the planning model in place of the fitted one" is KL(fitted || planning): the
  // distribution used stands in for the one it approximates.
  constexpr std::size_t kNameWords = 3;  // "the regional distribution"
  const auto stand_in_at = [&](std::size_t at) {
    for (const std::string& words : lex(Lex::stand_in_phrases).words())
      if (const std::size_t length = phrase_length_at(t, at, words)) return length;
    return std::size_t{0};
  };
  for (std::size_t i = 0; i + 4 < t.size(); ++i) {
    if (!lex(Lex::using_verbs).contains(t[i].text)) continue;
    std::size_t k = i + 1;
    const std::optional<std::string> used = name_at(k);
    // "use a Beta(4, 6) in place of the true Beta(5, 5)": distributions written out are read as they are written.
    if (!used || (k < t.size() && t[k].raw.starts_with("("))) continue;
    std::size_t phrase = 0;
    for (std::size_t words = 0; k < t.size() && words < kNameWords && !phrase; ++words, ++k) phrase = stand_in_at(k);
    if (!phrase) continue;
    k += phrase - 1;
    const std::optional<std::string> approximated = name_at(k);
    if (!approximated || *approximated == *used) continue;
    std::vector<std::string> call{"kl", "(", *approximated, "|", "|", *used, ")"};
    number_divergence_letters(t, call);
    return call;
  }
  return std::nullopt;
}

}  // namespace

// The calls written in a text ("KL(N1 || N2)"), each as its tokens' lower-cased texts from the name to the
// closing bracket ("‖" as "||"). A call given a value ("P(A|B) = 0.3") states an input, and is left out.
std::vector<std::vector<std::string>> written_calls(const Tokens& t) {
  std::vector<std::vector<std::string>> calls;
  std::vector<std::string> told;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].kind != TokenKind::Word || t[i + 1].raw != "(" || t[i + 1].space_before) continue;
    std::vector<std::string> call{t[i].text};
    int depth = 0;
    std::size_t k = i + 1;
    for (; k < t.size(); ++k) {
      // "KL(N(0, 1) || N(1, 2²))", "moved from Beta(5, 45) to Beta(12, 88). KL(Beta(12, 88) ‖ Beta(5, 45))": a
      // distribution written with its parameters is one argument, numbered in the order the text first writes it,
      // as its parameters fill the numbered inputs.
      if (depth == 1 && opens_a_distribution(t, k)) {
        if (told.empty()) told = distributions_in_order(t);
        auto [text, last] = written_distribution(t, k);
        const auto at = std::find(told.begin(), told.end(), text);
        call.push_back(std::to_string(at - told.begin() + 1));
        k = last;
        continue;
      }
      if (t[k].raw == "‖") call.push_back("|");
      call.push_back(t[k].raw == "‖" ? "|" : t[k].text.empty() ? t[k].raw : t[k].text);
      if (t[k].raw == "(") ++depth;
      if (t[k].raw == ")" && --depth == 0) break;
    }
    // "KL(N1 || N2) = ?" asks for the call's value.
    const bool asked_for = k + 2 < t.size() && t[k + 2].raw == "?";
    const bool given =
        k + 1 < t.size() && (t[k + 1].raw == "=" || t[k + 1].raw == ":" || t[k + 1].text == "is") && !asked_for;
    number_divergence_letters(t, call);
    if (depth == 0 && !given) calls.push_back(std::move(call));
  }
  if (std::optional<std::vector<std::string>> said = divergence_said_in_words(t)) calls.push_back(std::move(*said));
  return calls;
}

std::optional<WrittenProbability> conditional_probability(const std::vector<std::string>& call) {
  if (call.size() < 4 || !is_probability_call(call.front())) return std::nullopt;
  WrittenProbability written;
  std::vector<std::string>* part = &written.event;
  bool value = false;
  for (std::size_t k = 2; k + 1 < call.size(); ++k) {
    const std::string& w = call[k];
    if (w == "|") {
      part = &written.given;
      value = false;
    } else if (w == "=") {
      value = true;
    } else if (w == ",") {
      value = false;
    } else if (!value) {
      part->push_back(spell_symbol(w));
    }
  }
  if (part != &written.given || written.event.empty() || written.given.empty()) return std::nullopt;
  return written;
}

namespace {

// "p(k = 17 | n = 30)" is the probability "P(k | n, alpha, beta)" that a meaning writes: the same event, given
// some of its conditions.
bool same_probability(const std::vector<std::string>& asked, const std::vector<std::string>& own) {
  const std::optional<WrittenProbability> a = conditional_probability(asked);
  const std::optional<WrittenProbability> o = conditional_probability(own);
  return a && o && a->event == o->event && std::all_of(a->given.begin(), a->given.end(), [&](const std::string& w) {
           return std::find(o->given.begin(), o->given.end(), w) != o->given.end();
         });
}

// A call with its numbered arguments by their numbers alone: "KL(2 || 1)" is the "KL(N2 || N1)" a meaning writes.
// A question's call may name them in words as well, "KL(distribution 2 || distribution 1)", when it numbers two.
std::vector<std::string> by_argument_numbers(const std::vector<std::string>& call, bool named_in_words = false) {
  std::vector<std::string> numbered;
  std::size_t numbers = 0;
  for (std::string w : call) {
    const std::size_t digits = w.find_first_of("0123456789");
    const bool has_number =
        digits != std::string::npos && w.find_first_not_of("0123456789", digits) == std::string::npos;
    if (has_number) w.erase(0, digits);
    const bool named_before = named_in_words && digits == 0 && !numbered.empty() &&
                              std::isalpha(static_cast<unsigned char>(numbered.back()[0]));
    if (has_number && named_before) {
      numbered.pop_back();
      ++numbers;
    }
    numbered.push_back(std::move(w));
  }
  return numbers >= 2 || !named_in_words ? numbered : by_argument_numbers(call);
}

// Whether a divergence the text writes has its two arguments, as numbered, such that `holds` them.
template <typename Holds>
bool some_divergence_argues(const Tokens& tokens, Holds holds) {
  const std::vector<std::vector<std::string>> asked = written_calls(tokens);
  return std::any_of(asked.begin(), asked.end(), [&](const std::vector<std::string>& call) {
    const std::vector<std::string> numbered = by_argument_numbers(call);
    const std::optional<std::pair<std::size_t, std::size_t>> args = divergence_arguments(numbered);
    return args && holds(numbered[args->first], numbered[args->second]);
  });
}

}  // namespace

// The one output whose meaning writes a call the question writes too: "KL(N1 || N2)" is kl_1_to_2. `loosely`
// takes a conditional probability given fewer of its conditions, with their values, for the same.
const ProcedureOutput* output_by_written_call(const Procedure& p, const Tokens& tokens, bool loosely) {
  const std::vector<std::vector<std::string>> asked = written_calls(tokens);
  if (asked.empty()) return nullptr;
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    const std::vector<std::vector<std::string>> own = written_calls(tokenize_question(out.meaning));
    const bool written = std::any_of(own.begin(), own.end(), [&](const std::vector<std::string>& call) {
      if (loosely)
        return std::any_of(asked.begin(), asked.end(),
                           [&](const std::vector<std::string>& a) { return same_probability(a, call); });
      const auto written_as = [&](const std::vector<std::string>& form) {
        return std::find(asked.begin(), asked.end(), form) != asked.end();
      };
      const auto written_numbered = [&] {
        const std::vector<std::string> form = by_argument_numbers(call);
        return std::any_of(asked.begin(), asked.end(),
                           [&](const std::vector<std::string>& a) { return by_argument_numbers(a, true) == form; });
      };
      return call.size() > 3 && (written_as(call) || written_numbered());
    });
    if (!written) continue;
    if (only) return nullptr;
    only = &out;
  }
  return only;
}

// "Last patch … This patch … KL(new ‖ old)?": a divergence written between names the text never gives its
// distributions leaves their order unread.
bool divergence_order_unplaced(const Tokens& tokens) {
  const auto placed = [](const std::string& arg) { return arg == "1" || arg == "2"; };
  const auto not_both_placed = [&](const std::string& a, const std::string& b) { return !(placed(a) && placed(b)); };
  return some_divergence_argues(tokens, not_both_placed);
}

// "Beta(5, 45) last quarter, Beta(12, 88) now. KL(new ‖ old)?": a divergence between the states before and after a
// change, named by words the text gives neither distribution, leaves their order unread: the order of mention may
// be either.
bool divergence_between_untold_names(const Tokens& tokens) {
  const auto untold = [&](const std::string& arg) {
    return (lex(Lex::earlier_state_words).contains(arg) || lex(Lex::later_state_words).contains(arg)) &&
           !first_named_outside_calls(tokens, arg);
  };
  const auto both_untold = [&](const std::string& a, const std::string& b) { return untold(a) && untold(b); };
  return some_divergence_argues(tokens, both_untold);
}

// "KL(Q || P)" after "P is …, Q is …" takes the distributions the other way round from the order they are
// written in, which fills the numbered inputs: only a result that states its own order can answer it.
bool divergence_turned_round(const Procedure& p, const Tokens& tokens) {
  const auto turned = [](const std::string& a, const std::string& b) { return a == "2" && b == "1"; };
  if (!some_divergence_argues(tokens, turned)) return false;
  return std::none_of(p.outputs.begin(), p.outputs.end(), [](const ProcedureOutput& out) {
    const std::vector<std::vector<std::string>> own = written_calls(tokenize_question(out.meaning));
    return std::any_of(own.begin(), own.end(),
                       [](const std::vector<std::string>& call) { return divergence_arguments(call).has_value(); });
  });
}

}  // namespace qv::asked
