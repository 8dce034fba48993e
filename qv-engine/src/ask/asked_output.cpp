// Which output of a procedure a question asks for. An output named outright (its meaning's phrase, or its
// symbol spelled out: "positive predictive value", "PPV", "log10 BF10") is the answer; otherwise the head word
// of the asked phrase must name the output and the other asked words break ties, then the primary output. Words
// around the asked result then qualify it, and a stated comparison ("B beats A") chooses between outputs that
// differ only in their order. This file holds the choice and the helpers every part of it shares.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ask/asked_output.hpp"
#include "ask/kept_by_text.hpp"
#include "py/py_str_case.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_notation.hpp"
#include "qv/ask_reading.hpp"
#include "qv/utf8.hpp"

namespace qv {

bool names_an_operation(const Tokens& tokens, const std::string& name) {
  for (std::size_t i = 0; i + 3 < tokens.size(); ++i) {
    if (tokens[i].text != name) continue;
    if (name_given_to_an_operation(tokens, i)) return true;
    if (!lex(Lex::equality_verbs).contains(tokens[i + 1].text)) continue;
    const std::size_t noun = tokens[i + 2].text == "the" ? i + 3 : i + 2;
    if (noun + 1 < tokens.size() && tokens[noun + 1].text == "of" &&
        lex(Lex::operation_nouns).contains(tokens[noun].text))
      return true;
  }
  return false;
}

}  // namespace qv

namespace qv::asked {

// An output's meaning with its short forms written out, as questions say them.
// The model's meanings are a bounded set and are read for every capability of every question: each is spelled out
// once per thread.
const std::string& meaning_of(const ProcedureOutput& out) {
  thread_local std::unordered_map<std::string, std::string> spelled;
  auto [it, added] = spelled.try_emplace(out.meaning);
  if (added) it->second = with_short_forms_spelled(out.meaning);
  return it->second;
}

std::vector<std::string> expanded_asked_words(const Tokens& tokens) {
  std::vector<std::string> out;
  const std::vector<std::string> asked = asked_words(tokens);
  for (const std::string& w : asked) {
    // "… what is the mean power?": the mean of that result, which the name says nothing more of.
    if (asked.size() > 1 && names_an_operation(tokens, w)) continue;
    if (const auto spelled = words_of_short_form(w)) {
      out.insert(out.end(), spelled->begin(), spelled->end());
      continue;
    }
    // "Var g(X)?", "posterior var": a short form of one word.
    if (const std::optional<std::string_view> word = lex(Lex::one_word_short_forms).value_of(w)) {
      out.emplace_back(*word);
      continue;
    }
    out.push_back(spell_symbol(w));
    if (w.find('-') == std::string::npos) continue;
    for (const std::string& part : split_spelled(w))
      if (!part.empty()) out.push_back(part);
  }
  return out;
}

WordSet output_words(const ProcedureOutput& out) {
  WordSet set;
  for (std::string& w : text_words(meaning_of(out))) set.insert(std::move(w));
  for (std::string& p : symbol_parts(out.symbol)) set.insert(std::move(p));
  set.insert(spell_symbol(python_lower(out.symbol)));
  // A result whose symbol is a short form alone ("sd") and whose meaning writes its formula (sqrt(Var[Y])) is
  // named by the short form spelled out as well.
  if (const auto spelled = words_of_short_form(python_lower(out.symbol)))
    for (std::string_view w : *spelled) set.insert(std::string(w));
  return set;
}

// 2: the head of the output's meaning is the word; 1: a part of its symbol is; 0: neither.
int names_head(const ProcedureOutput& out, const std::string& h) {
  if (last_head_word(meaning_of(out)) == h) return 2;
  const std::vector<std::string> parts = symbol_parts(out.symbol);
  return std::find(parts.begin(), parts.end(), h) != parts.end() ? 1 : 0;
}

const ProcedureOutput* primary_of(const Procedure& p) {
  for (const ProcedureOutput& out : p.outputs)
    if (out.symbol == p.primary) return &out;
  return p.outputs.size() == 1 ? &p.outputs.front() : nullptr;
}

std::vector<PhrasePair> phrase_pairs(const LexTable& table) {
  std::vector<PhrasePair> phrases;
  for (const auto& [phrase, value] : table.pairs()) phrases.push_back({name_words(phrase), value});
  return phrases;
}

bool ends_in_negation(std::string_view w) {
  const std::vector<std::string>& endings = lex(Lex::negation_endings).words();
  return std::any_of(endings.begin(), endings.end(), [&](const std::string& ending) { return w.ends_with(ending); });
}

bool is_probability_call(std::string_view name) {
  return lex(Lex::quantity_calls).value_of(name) == "probability";
}

bool holds_run(const std::vector<std::string>& words, const std::vector<std::string>& run) {
  return std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

// "Which action minimises the loss" asks for an action: after "which" the first word is the head.
bool asks_which(const Tokens& tokens) {
  const std::size_t start = question_span(tokens).first;
  return start < tokens.size() && tokens[start].kind == TokenKind::Word && tokens[start].text == "which";
}

// "the scores of each action", "P(M1 | y) and P(M2 | y)", "the posterior probabilities": the question asks
// for one value per item.
bool asks_for_several(const Tokens& tokens) {
  const LexTable& each = lex(Lex::each_words);
  const auto [start, end] = question_span(tokens);
  std::size_t probabilities = 0;
  for (std::size_t i = start; i < end; ++i) {
    const Token& t = tokens[i];
    if (t.kind != TokenKind::Word) continue;
    if (each.contains(t.text)) return true;
    if (!is_probability_call(t.text) || i + 1 >= end || tokens[i + 1].raw != "(" || tokens[i + 1].space_before)
      continue;
    ++probabilities;
    // "P(M_k | y)": an item written with the letter that runs over every item is each of them.
    if (i + 2 >= end) continue;
    const std::string& item = tokens[i + 2].text;
    const std::size_t bar = item.rfind('_');
    if (bar != std::string::npos && lex(Lex::item_index_letters).contains(item.substr(bar + 1))) return true;
  }
  // "How much posterior weight lands on the winner?": "how much" asks one amount of an uncountable thing, so a word
  // in "s" ending its phrase is a verb, no plural.
  const bool amount_asked = start + 1 < end && tokens[start].text == "how" && tokens[start + 1].text == "much";
  const std::vector<std::string> head = asked_words(tokens);
  return probabilities >= 2 || (!amount_asked && !head.empty() && spell_symbol(head.back()) != head.back() &&
                                utf8_length(head.back()) >= 4 && head.back().ends_with('s'));
}

// An output whose meaning names its quantity in the plural ("posterior model probabilities") is a list.
bool is_plural(const ProcedureOutput& out) {
  Tokens t = tokenize_question(meaning_of(out));
  const std::vector<std::string> head = phrase_words(t, 0, t.size()).head;
  return !head.empty() && head.back().ends_with('s') && spell_symbol(head.back()) != head.back();
}

// A result given for each item ("expected payoff of each action") is a list, as a plural one is.
bool is_list_output(const ProcedureOutput& out) {
  const Tokens meaning = tokenize_question(out.meaning);
  return is_plural(out) || std::any_of(meaning.begin(), meaning.end(), [](const Token& t) { return t.text == "each"; });
}

namespace {

// The one output with an everyday name that `called` holds; none when no output or several have one.
template <typename Called>
const ProcedureOutput* only_output_called(const Procedure& p, Called called) {
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    if (std::none_of(out.words.begin(), out.words.end(), called)) continue;
    if (only) return nullptr;
    only = &out;
  }
  return only;
}

// "How many successes should I expect in the next 50 trials?": a count asked as expected is the one result whose
// symbol says it is a mean, where that mean is of a count.
const ProcedureOutput* output_for_expected_count(const Procedure& p, const Tokens& tokens) {
  const auto [start, end] = question_span(tokens);
  if (start + 1 >= end || tokens[start].text != "how" || tokens[start + 1].text != "many") return nullptr;
  const bool expected = std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(start + 2),
                                    tokens.begin() + static_cast<std::ptrdiff_t>(end),
                                    [](const Token& t) { return lex(Lex::expectation_words).contains(t.text); });
  if (!expected) return nullptr;
  const ProcedureOutput* mean = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    const std::vector<std::string> parts = symbol_parts(out.symbol);
    if (std::find(parts.begin(), parts.end(), "mean") == parts.end()) continue;
    if (mean) return nullptr;
    mean = &out;
  }
  if (!mean) return nullptr;
  const std::vector<std::string> meaning = text_words(mean->meaning);
  const bool counts = std::any_of(meaning.begin(), meaning.end(),
                                  [](const std::string& w) { return lex(Lex::count_nouns).contains(w); });
  return counts ? mean : nullptr;
}

// "What should I expect the refund rate to be now, on average?", "what share should I expect for each method?": a
// person's expectation of what the story is about, asked of no result by name, is the one result that is a mean
// (one per item when each item is asked of).
const ProcedureOutput* output_for_expected_subject(const Procedure& p, const Tokens& tokens) {
  const auto [start, end] = question_span(tokens);
  bool expects = false;
  for (std::size_t k = start + 1; k < end && !expects; ++k) {
    // "what fraction we expect to survive": an expectation of what things will do is no value expected of them.
    const bool of_an_act = k + 2 < end && tokens[k + 1].text == "to" && tokens[k + 2].text != "be";
    // "what should I now expect the rate to be": a word of time may stand between the person and the verb.
    const std::size_t person = k >= 2 && lex(Lex::later_time_words).contains(tokens[k - 1].text) ? k - 2 : k - 1;
    const bool by_a_person = lex(Lex::expectation_words).contains(tokens[k].text) &&
                             lex(Lex::acting_persons).contains(tokens[person].text) && !of_an_act;
    // "what's our expected default rate now?": a share the data's noun names, as it is expected now.
    const auto rate_at = [&](std::size_t j) { return j < end && lex(Lex::rate_nouns).contains(tokens[j].text); };
    const bool rate_expected = tokens[k].text == "expected" && (rate_at(k + 1) || rate_at(k + 2));
    expects = by_a_person || rate_expected || (tokens[k - 1].text == "on" && tokens[k].text == "average");
  }
  if (!expects) return nullptr;
  const bool several = asks_for_several(tokens);
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    const std::vector<std::string> parts = symbol_parts(out.symbol);
    const bool mean = std::any_of(parts.begin(), parts.end(), [](const std::string& w) {
      return w == "mean" || w == "means";
    });
    if (!mean || is_list_output(out) != several) continue;
    if (only) return nullptr;
    only = &out;
  }
  return only;
}

// "How many events should we expect, and what is the chance of exactly 3?": two results asked in one sentence.
bool asks_twice(const Tokens& tokens) {
  const std::size_t start = question_span(tokens).first;
  // "The variance of 1 + 2x - x^2, and its mean?": a result asked of what was named before asks after that too,
  // in a closing phrase that may open with its "and".
  const std::size_t pronoun = start < tokens.size() && tokens[start].text == "and" ? start + 1 : start;
  const bool of_what_was_named = pronoun < tokens.size() && lex(Lex::possessives).contains(tokens[pronoun].text);
  if (pronoun >= 2 && tokens[pronoun - 1].text == "and" && of_what_was_named) return true;
  if (start < 2 || tokens[start - 1].text != "and") return false;
  for (std::size_t i = start - 1; i-- > 0;) {
    if (tokens[i].kind == TokenKind::Symbol && (tokens[i].raw == "." || tokens[i].raw == "?" || tokens[i].raw == "!"))
      return false;
    if (tokens[i].kind == TokenKind::Word && is_question_verb(tokens[i].text)) return true;
  }
  return false;
}

// The one result whose meaning's head is the asked head word, when the results named outright are named by none
// of the asked words' head.
const ProcedureOutput* output_headed_by_asked_word(const Procedure& p, const Tokens& tokens,
                                                   const std::vector<const ProcedureOutput*>& named) {
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  if (named.empty() || asked.empty() || asks_which(tokens)) return nullptr;
  const std::string& head = asked.back();
  if (std::any_of(named.begin(), named.end(), [&](const ProcedureOutput* o) { return names_head(*o, head) > 0; }))
    return nullptr;
  // "the uncertainty on the combined value": where no result's meaning is headed by the word, a result whose symbol
  // is made of it is.
  const bool meaning_headed = std::any_of(p.outputs.begin(), p.outputs.end(),
                                          [&](const ProcedureOutput& out) { return names_head(out, head) == 2; });
  const int heading = meaning_headed ? 2 : 1;
  const ProcedureOutput* only = nullptr;
  bool several = false;
  for (const ProcedureOutput& out : p.outputs) {
    if (names_head(out, head) != heading) continue;
    several = several || only;
    only = &out;
  }
  // "What's the expected rate now?": the one result named by an everyday name the question says with the asked head
  // ("expected rate") is asked, whatever other result's meaning the head heads ("posterior rate"). "What posterior
  // probability does the most probable model get?": of the results headed alike, the one whose meaning is said of
  // the result before it ("its posterior probability"), when that one is named by other words than the asked head
  // ("argmin expected loss" names the action by the loss).
  const auto named_by_the_head = [&](const ProcedureOutput* o) {
    return std::any_of(o->words.begin(), o->words.end(),
                       [&](const std::string& name) {
                         const std::vector<std::string> words = name_words(name);
                         return std::find(words.begin(), words.end(), head) != words.end();
                       });
  };
  const auto said_with_the_head = [&](const ProcedureOutput* o) {
    const std::vector<std::string> said = split_words(tokens);
    return std::any_of(o->words.begin(), o->words.end(), [&](const std::string& name) {
      const std::vector<std::string> words = name_words(name);
      return std::find(words.begin(), words.end(), head) != words.end() &&
             std::all_of(words.begin(), words.end(), [&](const std::string& w) {
               return std::find(said.begin(), said.end(), w) != said.end();
             });
    });
  };
  if (named.size() == 1 && said_with_the_head(named.front())) return nullptr;
  // "If positive, chance it's a false alarm?": a result named outright that an everyday name of its own calls by the
  // asked head ("chance it is a false positive") is that head's result.
  if (std::any_of(named.begin(), named.end(), named_by_the_head)) return nullptr;
  if (!several) return asked.size() == 1 ? only : nullptr;
  const ProcedureOutput* of_named = nullptr;
  for (std::size_t k = 1; k < p.outputs.size(); ++k) {
    if (names_head(p.outputs[k], head) != 2) continue;
    const Tokens meaning = tokenize_question(p.outputs[k].meaning);
    if (meaning.empty() || !lex(Lex::possessives).contains(meaning.front().text)) continue;
    if (std::find(named.begin(), named.end(), &p.outputs[k - 1]) == named.end()) continue;
    if (of_named) return nullptr;
    of_named = &p.outputs[k];
  }
  return of_named;
}

// "How many effective degrees of freedom does the combined uncertainty have?": of the results named, the one named
// before the question's auxiliary is asked; the one after it is what the asked one belongs to.
const ProcedureOutput* named_before_the_auxiliary(const Procedure& p, const Tokens& tokens,
                                                  const std::vector<const ProcedureOutput*>& named) {
  const auto [start, end] = question_span(tokens);
  const std::size_t aux = auxiliary_from(tokens, start + 1, end);
  if (aux >= end || tokens[aux].kind != TokenKind::Word) return nullptr;
  const Tokens before(tokens.begin() + static_cast<std::ptrdiff_t>(start),
                      tokens.begin() + static_cast<std::ptrdiff_t>(aux));
  const std::vector<const ProcedureOutput*> asked = outputs_named_outright(p, before);
  if (asked.size() != 1 || std::find(named.begin(), named.end(), asked.front()) == named.end()) return nullptr;
  return asked.front();
}

// "What expected profit does the best choice give me?": a choice named only after the question's auxiliary is what
// the value asked before it belongs to, the result said of that choice ("its expected payoff").
const ProcedureOutput* said_of_the_choice_after_the_auxiliary(const Procedure& p, const Tokens& tokens,
                                                             const std::vector<const ProcedureOutput*>& named) {
  if (named.size() != 1) return nullptr;
  const auto [start, end] = question_span(tokens);
  // The asked sentence opens with "what"; its last verb ("give") may open what is read as the asked phrase.
  std::size_t what = start;
  while (what > 0 && !ends_sentence(tokens[what - 1])) --what;
  if (what >= end || tokens[what].text != "what") return nullptr;
  // "What expected profit does …": a few words naming the asked value, then the auxiliary.
  constexpr std::size_t kAskedWords = 4;
  const std::size_t aux = auxiliary_from(tokens, what + 1, std::min(end, what + kAskedWords + 2));
  if (aux >= end || aux == what + 1 || !lex(Lex::auxiliaries).contains(tokens[aux].text)) return nullptr;
  for (std::size_t k = what + 1; k < aux; ++k)
    if (lex(Lex::being_verbs).contains(tokens[k].text)) return nullptr;
  const auto at = [&](std::size_t k) { return tokens.begin() + static_cast<std::ptrdiff_t>(k); };
  const Tokens before(at(what), at(aux)), after(at(aux), at(end));
  // "What expected profit …" may name the list of every item's value ("expected payoff of each action").
  const std::vector<const ProcedureOutput*> asked = outputs_named_outright(p, before);
  const auto one_value = [](const ProcedureOutput* o) { return !is_list_output(*o); };
  if (std::any_of(asked.begin(), asked.end(), one_value) || outputs_named_outright(p, after) != named) return nullptr;
  return result_said_of(p, *named.front());
}

// "u(x) = 1 - e^(-x/R) … E[u(X)]?": the mean of a function the question defines is the one result whose meaning is
// the mean of a function ("E[1 - exp(-x/R)]").
const ProcedureOutput* output_by_mean_of_own_function(const Procedure& p, const Tokens& tokens) {
  const auto mean_at = [](const Tokens& t, std::size_t i) { return written_quantity(t, i) == "mean"; };
  bool asked = false;
  for (std::size_t i = 0; i + 3 < tokens.size() && !asked; ++i)
    asked = mean_at(tokens, i) && tokens[i + 2].kind == TokenKind::Word && tokens[i + 3].raw == "(" &&
            defines_a_function(tokens, tokens[i + 2].text);
  if (!asked) return nullptr;
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    if (!mean_at(tokenize_question(out.meaning), 0)) continue;
    if (only) return nullptr;
    only = &out;
  }
  return only;
}

// "What's the probability?", "Probability = ?": a kind of quantity alone, said of nothing and qualified by nothing,
// is asked of no result in particular, unless the capability gives nothing but that kind ("Probability from odds").
bool asks_a_bare_kind(const Procedure& p, const Tokens& tokens) {
  const PhraseWords asked = asked_phrase(tokens);
  if (asked.head.size() != 1 || !asked.tail.empty() || !lex(Lex::bare_quantity_kinds).contains(asked.head.front()))
    return false;
  const std::vector<std::string> name = text_words(p.name);
  if (!name.empty() && name.front() == asked.head.front()) return false;
  const auto [start, end] = question_span(tokens);
  std::size_t last = end;
  while (last > start && tokens[last - 1].kind != TokenKind::Word) --last;
  return last > start && tokens[last - 1].text == asked.head.front();
}

// "Which is better?": a choice between the groups, which only a result that states an order of them answers.
bool asks_which_is_ahead(const Procedure& p, const Tokens& tokens) {
  const std::size_t start = question_span(tokens).first;
  if (!asks_which(tokens) || start + 2 >= tokens.size()) return false;
  if (!lex(Lex::ahead_question_verbs).contains(tokens[start + 1].text) ||
      !lex(Lex::comparatives).contains(tokens[start + 2].text))
    return false;
  return std::none_of(p.outputs.begin(), p.outputs.end(), [](const ProcedureOutput& out) { return leader_of(out); });
}

// "break even probability, payoffs [[…]], expected value there?": a result named outright by words outside the
// asked phrase is what the question is about, not what it asks, when the asked phrase's head is the head of
// another result's meaning and of none of those named.
std::vector<const ProcedureOutput*> without_topic_names(const Procedure& p, const Tokens& tokens,
                                                        std::vector<const ProcedureOutput*> named) {
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  if (named.empty() || asked.empty()) return named;
  // "How many simulation runs do I need to pin the power down …?": a count asked of things no result of this
  // capability speaks of is not the result a word after the question's auxiliary names ("how many students' worth
  // of pseudo-data is it?" names it before).
  const auto [start, end] = question_span(tokens);
  const auto at = [&](std::size_t k) { return tokens.begin() + static_cast<std::ptrdiff_t>(k); };
  const std::size_t aux = start + 2 < end ? auxiliary_from(tokens, start + 2, end) : end;
  const bool how_many = aux < end && tokens[start].text == "how" && tokens[start + 1].text == "many" &&
                        lex(Lex::auxiliaries).contains(tokens[aux].text) &&
                        outputs_named_outright(p, Tokens(at(start), at(aux))).empty();
  const auto spoken_of = [&](const std::string& w) {
    const auto in_name = [&](const std::string& name) {
      const std::vector<std::string> words = text_words(name);
      return std::any_of(words.begin(), words.end(), [&](const std::string& n) { return spell_symbol(n) == w; });
    };
    return std::any_of(p.outputs.begin(), p.outputs.end(), [&](const ProcedureOutput& o) {
      return output_words(o).contains(w) || std::any_of(o.words.begin(), o.words.end(), in_name);
    });
  };
  if (how_many && std::none_of(asked.begin(), asked.end(), spoken_of)) return {};
  const std::string& head = asked.back();
  const auto heads = [&](const ProcedureOutput* o) { return names_head(*o, head) == 2; };
  const auto asked_in_name = [&](const ProcedureOutput* o) {
    const std::vector<std::string> parts = symbol_parts(o->symbol);
    return std::any_of(asked.begin(), asked.end(),
                       [&](const std::string& w) { return std::find(parts.begin(), parts.end(), w) != parts.end(); });
  };
  // "the maximum likelihood estimate", "LR+/LR-": a result the asked phrase names by itself is asked.
  const Tokens span(tokens.begin() + static_cast<std::ptrdiff_t>(start), tokens.begin() + static_cast<std::ptrdiff_t>(end));
  const std::vector<const ProcedureOutput*> in_span = outputs_named_outright(p, span);
  const auto named_in_span = [&](const ProcedureOutput* o) {
    return std::find(in_span.begin(), in_span.end(), o) != in_span.end();
  };
  if (std::any_of(named.begin(), named.end(), heads) || std::any_of(named.begin(), named.end(), asked_in_name) ||
      std::any_of(named.begin(), named.end(), named_in_span))
    return named;
  // "what is the posterior mode …? want to see how different it is from the MLE": a result the asked sentence
  // names is asked, though a remark after it says a longer name of another.
  if (!in_span.empty() && end < tokens.size()) {
    const Tokens remark(tokens.begin() + static_cast<std::ptrdiff_t>(end), tokens.end());
    const std::vector<const ProcedureOutput*> after = outputs_named_outright(p, remark);
    const auto said_after = [&](const ProcedureOutput* o) {
      return std::find(after.begin(), after.end(), o) != after.end();
    };
    if (std::all_of(named.begin(), named.end(), said_after)) return in_span;
  }
  // "(standard uncertainties) … the inverse-variance average?": the head may be the last word of the name of a
  // result whose meaning writes its formula ("weighted_mean").
  const auto heads_by_name = [&](const ProcedureOutput& o) {
    const std::vector<std::string> parts = symbol_parts(o.symbol);
    const bool formula = o.meaning.find_first_of("()/^") != std::string::npos;
    return heads(&o) || (formula && !parts.empty() && parts.back() == head);
  };
  const bool another = std::any_of(p.outputs.begin(), p.outputs.end(), heads_by_name);
  return another ? std::vector<const ProcedureOutput*>{} : named;
}

}  // namespace

// The words of an everyday name of a result, spelled as the question's are; read once per thread, as every question
// reads the same names.
const std::vector<std::string>& spelled_name_words(const std::string& phrase) {
  thread_local KeptByText<std::vector<std::string>> spelled;
  return spelled.get(phrase, [](std::string_view text) {
    std::vector<std::string> words = name_words(text);
    for (std::string& w : words) w = spell_symbol(w);
    return words;
  });
}

namespace {

// "remaining fraction of the variance": a result whose everyday name is itself a part of a whole.
bool a_part_itself(const ProcedureOutput& out) {
  const auto part = [](const std::string& w) { return lex(Lex::part_nouns).contains(w); };
  return std::any_of(out.words.begin(), out.words.end(), [&](const std::string& name) {
    const std::vector<std::string> words = text_words(name);
    return std::any_of(words.begin(), words.end(), part);
  });
}

}  // namespace

// "how much of the weight in the updated mean …", "what share of the output variance …": the few words of the whole
// after "how much of" or "what share of", in the asked sentence, if the question asks so.
std::optional<Tokens> whole_a_part_is_asked_of(const Tokens& tokens) {
  constexpr std::size_t kWholeWords = 6;
  const auto [start, end] = question_span(tokens);
  if (start + 2 >= end || tokens[start + 2].text != "of") return std::nullopt;
  // "how much of the variance …", "what share of the output variance …".
  const bool how_much = tokens[start].text == "how" && lex(Lex::amount_words).contains(tokens[start + 1].text);
  const bool what_part = lex(Lex::question_words).contains(tokens[start].text) &&
                         lex(Lex::part_nouns).contains(tokens[start + 1].text);
  if (!how_much && !what_part) return std::nullopt;
  const std::size_t last = std::min(end, start + 3 + kWholeWords);
  return Tokens(tokens.begin() + static_cast<std::ptrdiff_t>(start + 3),
                tokens.begin() + static_cast<std::ptrdiff_t>(last));
}

// "worth how many games of data?": the one result an everyday name of two content words or more names, its words
// said in their order in the asked sentence with the question's own words between.
const ProcedureOutput* output_named_with_words_between(const Procedure& p, const Tokens& tokens) {
  const auto [start, end] = question_span(tokens);
  // "which beta shape parameters": a distribution's name before the noun of what it is names the whole
  // distribution, not its parameter of that name ("beta parameter").
  std::vector<std::string> words;
  for (std::size_t k = sentence_start(tokens, start); k < end; ++k)
    if (tokens[k].kind == TokenKind::Word) words.push_back(spell_symbol(tokens[k].text));
  std::vector<std::string> said;
  for (std::size_t k = 0; k < words.size(); ++k)
    if (whole_distribution_words(words, k) == 0) said.push_back(words[k]);
  // A word of its own tells the name from a kind of result said of anything ("variance", "probability above").
  const auto own = [](const std::string& w) {
    return utf8_length(w) >= 3 && !is_generic_noun(w) && !lex(Lex::result_nouns).contains(w) &&
           !lex(Lex::one_word_short_forms).contains(w) && !lex(Lex::above_words).contains(w) &&
           !lex(Lex::below_words).contains(w);
  };
  const auto said_in_order = [&](const std::string& phrase) {
    const std::vector<std::string>& spelled = spelled_name_words(phrase);
    const auto content = [](const std::string& w) { return !is_stop_word(w); };
    if (std::count_if(spelled.begin(), spelled.end(), content) < 2 ||
        std::none_of(spelled.begin(), spelled.end(), [&](const std::string& w) { return content(w) && own(w); }))
      return false;
    auto at = said.begin();
    for (const std::string& w : spelled) {
      if (!content(w)) continue;
      at = std::find(at, said.end(), w);
      if (at == said.end()) return false;
      ++at;
    }
    return true;
  };
  return only_output_called(p, said_in_order);
}

// The result said of the one before it ("its expected payoff" after the best action), if any.
const ProcedureOutput* result_said_of(const Procedure& p, const ProcedureOutput& choice) {
  for (std::size_t k = 1; k < p.outputs.size(); ++k) {
    if (&p.outputs[k - 1] != &choice) continue;
    const Tokens meaning = tokenize_question(p.outputs[k].meaning);
    if (!meaning.empty() && lex(Lex::possessives).contains(meaning.front().text)) return &p.outputs[k];
  }
  return nullptr;
}

// "How big is the worst regret for the best choice?", "score of the pick?", "weight on the winner": a value of every
// item, or the one said of the choice, asked of the chosen item ("for", "of", "on") is the result said of the choice.
const ProcedureOutput* said_of_the_choice_named_after(const Procedure& p, const Tokens& tokens,
                                                      const std::vector<const ProcedureOutput*>& named) {
  const auto [start, end] = question_span(tokens);
  std::vector<std::string> after;
  for (std::size_t k = end; k-- > start;) {
    if (tokens[k].kind == TokenKind::Word) after.insert(after.begin(), spell_symbol(tokens[k].text));
    if (!lex(Lex::said_of_prepositions).contains(tokens[k].text)) continue;
    for (const ProcedureOutput& choice : p.outputs) {
      const ProcedureOutput* value = result_said_of(p, choice);
      const auto said = [&](const std::string& phrase) { return holds_run(after, spelled_name_words(phrase)); };
      const auto a_value_asked = [&](const ProcedureOutput* o) {
        return o == value || o == &choice || is_list_output(*o);
      };
      if (value && std::any_of(choice.words.begin(), choice.words.end(), said) && !named.empty() &&
          std::all_of(named.begin(), named.end(), a_value_asked) &&
          std::any_of(named.begin(), named.end(), [&](const ProcedureOutput* o) { return o != &choice; }))
        return value;
    }
  }
  return nullptr;
}

}  // namespace qv::asked

namespace qv {

namespace {

// "How uncertain is the stratified mean?", "how precise is the estimate?": the measure a degree word names, when it is
// the one-word everyday name of one result, is asked of the result the words after it name. "How uncertain is the
// pure premium?" after "pure premium is frequency times severity": a measure asked of the one result `named` is the
// result whose name says both ("uncertainty of the product").
const ProcedureOutput* measure_asked_of_a_result(const Procedure& procedure, const Tokens& tokens,
                                                 const std::vector<const ProcedureOutput*>& named) {
  if (!measured_phrase_start(tokens)) return nullptr;
  const PhraseWords words = asked_phrase(tokens);
  if (words.head.empty()) return nullptr;
  const std::string& measure = words.head.front();
  const auto named_so = [&](const std::string& name) { return text_words(name) == std::vector{measure}; };
  if (const ProcedureOutput* one_word = asked::only_output_called(procedure, named_so)) return one_word;
  if (named.size() != 1) return nullptr;
  const std::vector<std::string> result = symbol_parts(named.front()->symbol);
  const auto says_both = [&](const std::string& name) {
    const std::vector<std::string> said = text_words(name);
    const auto says = [&](const std::string& w) { return std::find(said.begin(), said.end(), w) != said.end(); };
    return says(measure) && std::all_of(result.begin(), result.end(), says);
  };
  return asked::only_output_called(procedure, says_both);
}

}  // namespace

AskedOutput find_asked_output(const Procedure& procedure, const Tokens& tokens) {
  using namespace asked;
  const AskedOutput not_given{std::nullopt, false, false, true};
  if (asks_which_is_ahead(procedure, tokens) || asks_a_bare_kind(procedure, tokens)) return not_given;
  if (const std::optional<const ProcedureOutput*> share = share_of_results_asked(procedure, tokens)) {
    if (!*share) return not_given;
    return {(*share)->symbol, true, true};
  }
  if (const ProcedureOutput* written = output_asked_by_symbol(procedure, tokens)) return {written->symbol, true, true};
  // "Which beta parameters match?": the parameters of the distribution, not its one parameter of that name.
  if (const ProcedureOutput* main = primary_of(procedure); main && asks_the_named_parameters(procedure, tokens))
    return {main->symbol, true, true};
  if (const ProcedureOutput* item = choice_that_has_the_named(procedure, tokens)) return {item->symbol, true, true};
  if (const ProcedureOutput* item = choice_asked_by_the_items_noun(procedure, tokens))
    return {item->symbol, true, true};
  if (const ProcedureOutput* ratio = output_for_odds_changed_by_verdict(procedure, tokens))
    return {ratio->symbol, true, true};
  if (const ProcedureOutput* mean = output_by_mean_of_own_function(procedure, tokens))
    return {mean->symbol, true, true};
  // A written call states its order itself ("KL(N1 || N2)"): no other comparison in the question overrides it.
  if (const ProcedureOutput* called = output_by_written_call(procedure, tokens, false)) return {called->symbol, true, true};
  std::vector<const ProcedureOutput*> named =
      without_topic_names(procedure, tokens, outputs_named_outright(procedure, tokens));
  if (const ProcedureOutput* measure = measure_asked_of_a_result(procedure, tokens, named)) named = {measure};
  // "How much of the weight in the updated mean still goes to the historical value?": a result named in the whole a
  // part is asked of describes that whole; it is not what is asked.
  const std::optional<Tokens> whole = whole_a_part_is_asked_of(tokens);
  if (whole && !named.empty()) {
    const std::vector<const ProcedureOutput*> in_whole = outputs_named_outright(procedure, *whole);
    std::erase_if(named, [&](const ProcedureOutput* o) {
      return !a_part_itself(*o) && std::find(in_whole.begin(), in_whole.end(), o) != in_whole.end();
    });
    if (named.empty()) return not_given;
  }
  // "log p(k = 17 | n = 30)": the probability is named as its meaning writes it, and may still be asked as its
  // logarithm.
  if (named.empty())
    if (const ProcedureOutput* called = output_by_written_call(procedure, tokens, true)) named.push_back(called);
  // "Which action minimises the expected loss?" asks for the action: a result named after the verb is what
  // the asked thing is chosen by.
  // "Which share of the variance does each input explain?": an everyday name of the result that opens with the
  // asked noun names it as its head would.
  if (const std::vector<std::string> asked = expanded_asked_words(tokens); asks_which(tokens) && !asked.empty()) {
    const auto opens_an_everyday_name = [&](const ProcedureOutput* o) {
      return std::any_of(o->words.begin(), o->words.end(), [&](const std::string& phrase) {
        return spell_symbol(phrase.substr(0, phrase.find(' '))) == asked.front();
      });
    };
    // "Which model ends up most probable?": where a result's meaning or symbol is headed by the asked noun
    // ("best_model"), a result named by an everyday name that merely opens with that noun ("model probabilities")
    // is not the one asked.
    const bool headed = std::any_of(procedure.outputs.begin(), procedure.outputs.end(),
                                    [&](const ProcedureOutput& o) { return names_head(o, asked.front()) != 0; });
    std::erase_if(named, [&](const ProcedureOutput* o) {
      return names_head(*o, asked.front()) == 0 && (headed || !opens_an_everyday_name(o));
    });
  }
  if (named.size() > 1)
    if (const ProcedureOutput* asked = named_before_the_auxiliary(procedure, tokens, named)) named = {asked};
  if (const ProcedureOutput* value = said_of_the_choice_after_the_auxiliary(procedure, tokens, named)) named = {value};
  // "How much weight does the posterior mean put on the prior mean?": a result named elsewhere in the question is
  // what the asked one is about when the asked head word is the head of another result's meaning alone.
  if (const ProcedureOutput* by_head = output_headed_by_asked_word(procedure, tokens, named)) named = {by_head};
  if (const ProcedureOutput* value = said_of_the_choice_named_after(procedure, tokens, named)) named = {value};
  // "the Bayes factor against the point null" names two factors and says which one.
  if (named.size() > 1)
    if (const ProcedureOutput* favouring = output_favouring(named, tokens)) named = {favouring};
  bool outright = !named.empty();
  bool by_its_words = outright;
  if (!outright)
    for (const ProcedureOutput& out : procedure.outputs) named.push_back(&out);
  const ProcedureOutput* chosen = named.size() == 1 ? named.front() : nullptr;
  // "the 95% highest density interval": when no result is named by the head word and the asked words are the
  // capability's own name, the capability's main result is asked, not a result whose meaning uses the word
  // ("interval width").
  // A main result with a twin in the other order ("KL(N1 || N2)" beside "KL(N2 || N1)") is not what the name alone
  // asks: the question must say the order.
  if (!chosen && !outright && says_the_name(procedure, tokens) && !any_meaning_names_head(procedure, tokens) &&
      !has_twin_in_another_order(procedure, procedure.primary) &&
      !twin_of_the_opposite_case_unsaid(procedure, tokens)) {
    chosen = primary_of(procedure);
    outright = chosen != nullptr;
  }
  if (!chosen) chosen = output_by_head_word(procedure, tokens, named);
  if (!chosen && !outright)
    if (const ProcedureOutput* item = most_probable_item_asked(procedure, tokens)) {
      chosen = item;
      outright = true;
    }
  // "Which explanation is now the front-runner?" asks for one of the items, which a capability that chooses none
  // does not give.
  if (!chosen && !outright)
    if (const std::optional<const ProcedureOutput*> item = choice_asked_by_which(procedure, tokens)) {
      if (!*item) return not_given;
      chosen = *item;
      outright = true;
    }
  if (!chosen && !outright)
    if (const ProcedureOutput* choice = choice_asked_yes_or_no(procedure, tokens)) {
      chosen = choice;
      outright = true;
    }
  if (!chosen && !outright)
    if (const ProcedureOutput* mean = output_for_expected_subject(procedure, tokens)) {
      chosen = mean;
      outright = true;
    }
  if (!chosen && !outright)
    if (const ProcedureOutput* spread = output_named_with_words_between(procedure, tokens)) {
      chosen = spread;
      outright = true;
    }
  // No output holds the asked head word: the question may ask for the capability itself by its name.
  // A main result with a twin of the opposite case is not what the capability's name alone asks either.
  const bool name_asks_the_primary = !twin_of_the_opposite_case_unsaid(procedure, tokens);
  if (!chosen && !outright && name_asks_the_primary && asks_for_capability(procedure, tokens)) {
    chosen = primary_of(procedure);
    outright = chosen != nullptr;
  }
  if (!chosen && !outright && name_asks_the_primary && names_capability_head(procedure, tokens))
    chosen = primary_of(procedure);
  // "the 90% credible interval for the mean" of a capability that gives an interval's limits among other
  // results: the interval is given from one limit, as an interval capability gives it.
  if (!chosen && !outright)
    if (const ProcedureOutput* limit = limit_of_interval_asked(procedure, tokens)) {
      chosen = limit;
      outright = true;
    }
  // A result chosen by a head word or the capability's name, not by its own name, leaves a bound stated
  // elsewhere to say which result is asked ("beta-binomial predictive, …, P(at most 2 successes)").
  const bool chosen_loosely = chosen && !by_its_words;
  if (!chosen && !outright && asked_words(tokens).empty()) chosen = output_by_shared_words(procedure, tokens);
  chosen = list_when_several_asked(procedure, tokens, chosen);
  // Words around the asked result that make it another result ("at most", "in favour of the null", "smallest",
  // "log"), or one the capability does not give.
  // The clause that states the test result as given says which result is asked as plainly as its name would.
  const bool named_outright = outright && by_its_words;
  if (const std::optional<const ProcedureOutput*> given =
          output_for_result_given(procedure, tokens, chosen, named_outright)) {
    if (!*given) return not_given;
    chosen = *given;
    outright = true;
  }
  if (const ProcedureOutput* mean = output_for_expected_count(procedure, tokens)) {
    chosen = mean;
    outright = true;
  }
  if (const ProcedureOutput* limit = output_for_interval_end_degree(procedure, tokens, chosen)) {
    chosen = limit;
    outright = true;
  }
  if (const ProcedureOutput* limit = output_for_interval_end_side(procedure, tokens, chosen)) {
    chosen = limit;
    outright = true;
  }
  using Qualifier = std::optional<const ProcedureOutput*> (*)(const Procedure&, const Tokens&, const ProcedureOutput*);
  // The side of a threshold is settled before the opposite-case check, which would refuse the other side.
  for (Qualifier qualifier : {output_for_bound, output_for_favoured, output_for_true_hypothesis, output_for_complement,
                              output_for_superlative, output_for_logarithm, output_for_threshold_side,
                              output_for_opposite_case, output_for_condition_given,
                              output_for_condition_without_result, output_for_stated_case, output_for_information_unit,
                              output_for_percent_asked, output_for_noun_said_as_one, output_for_time_after,
                              output_for_updated_parameter, output_for_merit, output_for_better_item,
                              output_for_asked_probability, output_for_how_probable, output_for_choice_of_another_kind,
                              output_for_odds_against, output_for_division_written, output_for_compared_variable,
                              output_for_course_taken, output_for_quantity_per_unit}) {
    const bool by_bound = qualifier == output_for_bound;
    const std::optional<const ProcedureOutput*> qualified =
        qualifier(procedure, tokens, by_bound && chosen_loosely ? nullptr : chosen);
    if (!qualified) continue;
    if (!*qualified) return not_given;
    // "what monthly outage rate should I expect?" names the quantity its estimate is of.
    by_its_words = by_its_words || (qualifier == output_for_quantity_per_unit && *qualified != chosen);
    chosen = *qualified;
  }
  // "How many events should we expect, and what is the chance of exactly 3?": every result is shown with the
  // answer, so two results of this capability asked together are answered with the first one; a second ask
  // this capability does not answer leaves the question unanswered.
  if (asks_twice(tokens)) {
    if (!chosen) return not_given;
    const std::size_t second = question_span(tokens).first;
    const Tokens first_ask(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(second - 1));
    const AskedOutput first = find_asked_output(procedure, first_ask);
    return first.named_outright ? first : not_given;
  }
  // "What share of the output variance is due to x3?": a result named in the whole a part is asked of is not what
  // is asked, however it was come by, unless it is a part of that whole itself ("fraction of the variance left").
  if (whole && chosen && !a_part_itself(*chosen)) {
    const std::vector<const ProcedureOutput*> in_whole = outputs_named_outright(procedure, *whole);
    if (std::find(in_whole.begin(), in_whole.end(), chosen) != in_whole.end()) return not_given;
  }
  // "P(p < 0.2)" compares p with a threshold, not two groups: the side rule above has settled it.
  const ProcedureOutput* ordered = chosen && side_of(*chosen) ? chosen : output_in_order(procedure, tokens, chosen);
  // A comparison whose order is not read leaves the order in doubt: a result stating an order may be the wrong
  // one of the two. So does a group asked of in words no comparison is read from ("is the road loop safer?").
  if (!ordered) return chosen || order_in_doubt(procedure, tokens) ? not_given : AskedOutput{};
  return {ordered->symbol, outright || ordered != chosen, by_its_words};
}

std::optional<std::string> read_asked_output(const Procedure& procedure, const Tokens& tokens) {
  return find_asked_output(procedure, tokens).symbol;
}

}  // namespace qv
