// The asked output by the head word of the asked phrase ("the posterior mean": mean), with the other asked words
// to break ties, and the capability asked for by its own name ("the highest density interval", "odds to
// probability").
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ask/asked_output.hpp"
#include "py/py_str_case.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_reading.hpp"
#include "qv/utf8.hpp"

namespace qv::asked {

namespace {

// "odds to probability", "odds 3 to probability": the word after a "to" that follows the asked words (and the
// value they state) is what they are turned into.
std::optional<std::string> converted_into(const Tokens& tokens, const std::vector<std::string>& asked) {
  if (asked.empty()) return std::nullopt;
  auto [start, end] = question_span(tokens);
  for (std::size_t i = start; i < end; ++i) {
    if (tokens[i].text != asked.back()) continue;
    std::size_t k = i + 1;
    if (k < end && tokens[k].kind == TokenKind::Number) ++k;
    if (k + 1 < end && tokens[k].text == "to" && tokens[k + 1].kind == TokenKind::Word)
      return spell_symbol(tokens[k + 1].text);
  }
  return std::nullopt;
}

// The words of a capability's name, told by what they say: "Probability from odds" gives a probability and takes
// odds; "Effective degrees of freedom and expanded uncertainty" gives two results, one on each side of "and".
struct NameWords {
  WordSet gives, takes, first_side, second_side;
  bool joint = false;
};

NameWords name_words(const Procedure& p) {
  const std::string_view name = p.name;
  const std::string_view gives_text = name.substr(0, name.find(" from "));
  NameWords words;
  for (std::string& w : text_words(gives_text)) words.gives.insert(std::move(w));
  for (std::string& w : text_words(name.substr(gives_text.size()))) words.takes.insert(std::move(w));
  const std::size_t joint = gives_text.find(" and ");
  words.joint = joint != std::string_view::npos;
  if (words.joint) {
    for (std::string& w : text_words(gives_text.substr(0, joint))) words.first_side.insert(std::move(w));
    for (std::string& w : text_words(gives_text.substr(joint + 5))) words.second_side.insert(std::move(w));
  }
  return words;
}

// Which parts of a name the asked words have said: a word of what it gives, and each side of a joint name.
struct NameSaid {
  std::size_t of_result = 0;
  bool first = false, second = false;
  void add(const NameWords& name, const std::string& w) {
    ++of_result;
    first = first || name.first_side.contains(w);
    second = second || name.second_side.contains(w);
  }
  // A joint name is named only by words of both sides: the words of one side ask for that result, which need
  // not be the primary one.
  bool names(const NameWords& name) const { return of_result > 0 && (!name.joint || (first && second)); }
};

}  // namespace

namespace {

// "the expected value of approving", "the expected value of the better option": the asked quantity is said of a
// course of action, or of an action; "the probability of observing 12 cases" is said of data seen, of no course.
bool asked_of_a_course(const PhraseWords& asked) {
  if (asked.connector != "of" || asked.tail.empty()) return false;
  const std::string& w = asked.tail.front();
  if (lex(Lex::observing_verbs).contains(spell_symbol(w))) return false;
  const std::vector<std::string>& endings = lex(Lex::course_endings).words();
  const auto an_action = [](const std::string& t) { return lex(Lex::numbered_action_nouns).contains(spell_symbol(t)); };
  return (utf8_length(w) > 5 &&
          std::any_of(endings.begin(), endings.end(), [&](const std::string& e) { return w.ends_with(e); })) ||
         std::any_of(asked.tail.begin(), asked.tail.end(), an_action);
}

// What a meaning or a name says its quantity is "of", in content words: "perfect information", "action".
std::vector<std::string> what_it_is_of(std::string_view name) {
  const Tokens named = tokenize_question(name);
  const PhraseWords own = phrase_words(named, 0, named.size());
  std::vector<std::string> things;
  if (own.connector != "of") return things;
  for (const std::string& w : own.tail)
    if (!is_stop_word(w) && !lex(Lex::each_words).contains(w)) things.push_back(spell_symbol(w));
  return things;
}

bool of_actions(const std::vector<std::string>& things) {
  return std::any_of(things.begin(), things.end(),
                     [](const std::string& w) { return lex(Lex::numbered_action_nouns).contains(w); });
}

// "How likely is it that the strip is right?", "What's the chance a batch is mouldy?": a chance asked without the
// verdict that a result is the chance of ("probability of a positive result"), in its name or a word of it
// ("flagged" says "positive"), asks for another chance.
bool chance_of_an_unsaid_verdict(std::string_view meaning, const Tokens& tokens) {
  const std::vector<std::string> event = what_it_is_of(meaning);
  const auto verdict_of = [&](std::string_view name) {
    return std::find(event.begin(), event.end(), name) != event.end();
  };
  const std::optional<Lex> words = verdict_of("positive")   ? std::optional(Lex::positive_verdict_words)
                                   : verdict_of("negative") ? std::optional(Lex::negative_verdict_words)
                                                            : std::nullopt;
  if (!words) return false;
  const auto [start, end] = question_span(tokens);
  for (std::size_t k = start; k < end; ++k)
    if (lex(*words).contains(tokens[k].text)) return false;
  return true;
}

}  // namespace

// "the expected value of approving" is not the expected value of perfect information: a quantity whose name says
// what it is "of" is not asked of a course of action ("approving", "launching") unless it is of actions.
bool asked_of_another_thing(std::string_view name, const Tokens& tokens) {
  const PhraseWords asked = asked_phrase(tokens);
  if (!asked_of_a_course(asked)) return false;
  const std::vector<std::string> things = what_it_is_of(name);
  const auto said = [&](const std::string& w) {
    const auto same = [&](const std::string& a) { return spell_symbol(a) == w; };
    return std::any_of(asked.tail.begin(), asked.tail.end(), same);
  };
  return !things.empty() && std::none_of(things.begin(), things.end(), said) && !of_actions(things);
}

// "the estimate of the rate" names a "MAP estimate" only with the word before the head that says its kind: a
// posterior mean is an estimate as well. Heads that name results of one kind need no such word.
bool says_the_kind_of_head(std::string_view text, const Tokens& tokens) {
  // Names and meanings are a bounded set, asked of for every capability of every question: each head is read once per
  // thread.
  thread_local std::unordered_map<std::string, std::vector<std::string>> heads;
  auto [it, added] = heads.try_emplace(std::string(text));
  if (added) {
    const Tokens text_tokens = tokenize_question(text);
    it->second = phrase_words(text_tokens, 0, text_tokens.size()).head;
  }
  const std::vector<std::string>& head = it->second;
  if (head.size() < 2 || !lex(Lex::heads_of_many_kinds).contains(spell_symbol(head.back()))) return true;
  const auto said = [&](const std::string& part) {
    return std::any_of(tokens.begin(), tokens.end(), [&](const Token& t) { return spell_symbol(t.text) == part; });
  };
  const std::vector<std::string> kind = split_spelled(head[head.size() - 2]);
  return std::all_of(kind.begin(), kind.end(), [&](const std::string& part) { return part.empty() || said(part); });
}

// The asked phrase names the capability itself when every word of it is a word of the capability's name and one
// of them is a word of what the name says it gives: "the odds" alone is no question for the probability of
// "Probability from odds", while "odds to probability" is.
bool asks_for_capability(const Procedure& p, const Tokens& tokens) {
  if (asked_of_another_thing(p.name, tokens) || !says_the_kind_of_head(p.name, tokens)) return false;
  // "the expected value of the best choice": the better end of a choice, which the name does not say, is asked.
  const auto [start, end] = question_span(tokens);
  const std::vector<std::string> name_text = text_words(p.name);
  for (std::size_t k = start; k < end; ++k)
    if (lex(Lex::better_end_words).contains(tokens[k].text) &&
        std::find(name_text.begin(), name_text.end(), tokens[k].text) == name_text.end())
      return false;
  const NameWords name = name_words(p);
  std::vector<std::string> asked = expanded_asked_words(tokens);
  if (std::optional<std::string> into = converted_into(tokens, asked_words(tokens))) asked.push_back(*into);
  NameSaid said;
  for (const std::string& w : asked) {
    if (is_stop_word(w) || is_generic_noun(w) || w.find('-') != std::string::npos) continue;
    if (name.gives.contains(w))
      said.add(name, w);
    else if (!name.takes.contains(w))
      return false;
  }
  return said.names(name);
}

namespace {

// The parts of an output's symbol without its group labels: kl_1_to_2 gives kl, to.
std::vector<std::string> unlabelled_parts(const ProcedureOutput& out) {
  std::vector<std::string> parts = symbol_parts(out.symbol);
  std::erase_if(parts, [](const std::string& p) { return utf8_length(p) == 1; });
  std::sort(parts.begin(), parts.end());
  return parts;
}

// Operations written with letters around a sign and no blanks ("a/b", "x*y").
std::vector<std::string> written_operations(const Tokens& tokens) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
    const Token& sign = tokens[i + 1];
    if (sign.kind != TokenKind::Symbol || (sign.raw != "/" && sign.raw != "*") || sign.space_before ||
        tokens[i + 2].space_before || tokens[i].kind != TokenKind::Word || tokens[i + 2].kind != TokenKind::Word)
      continue;
    found.push_back(tokens[i].text + sign.raw + tokens[i + 2].text);
  }
  return found;
}

// Among outputs tied for the asked words, the only one whose meaning writes an operation the question writes
// too ("u(a/b)" for a question about "a/b").
const ProcedureOutput* output_by_written_operation(const std::vector<const ProcedureOutput*>& tied,
                                                   const Tokens& tokens) {
  const std::vector<std::string> written = written_operations(tokens);
  if (written.empty()) return nullptr;
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput* out : tied) {
    const std::vector<std::string> own = written_operations(tokenize_question(out->meaning));
    if (std::none_of(own.begin(), own.end(), [&](const std::string& op) {
          return std::find(written.begin(), written.end(), op) != written.end();
        }))
      continue;
    if (only) return nullptr;
    only = out;
  }
  return only;
}

// Among outputs tied for the asked words, the only one whose meaning names the one operation the asked sentence says
// by its words ("the uncertainty on the density" of a mass and a volume is the quotient's, "of the area" the
// product's).
const ProcedureOutput* output_by_operation_said(const std::vector<const ProcedureOutput*>& tied, const Tokens& tokens) {
  const auto says = [](const auto& words, Lex table) {
    return std::any_of(words.begin(), words.end(), [&](const auto& w) { return lex(table).contains(w); });
  };
  const auto [start, end] = question_span(tokens);
  std::vector<std::string> asked;
  for (std::size_t k = start; k < end; ++k)
    if (tokens[k].kind == TokenKind::Word) asked.push_back(tokens[k].text);
  const bool divides = says(asked, Lex::division_words);
  if (divides == says(asked, Lex::product_words)) return nullptr;
  // The result that is the operation's, by its noun ("uncertainty of the quotient").
  const std::string_view operation = divides ? "quotient" : "product";
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput* out : tied) {
    const std::vector<std::string> meaning = text_words(out->meaning);
    if (std::find(meaning.begin(), meaning.end(), operation) == meaning.end()) continue;
    if (only) return nullptr;
    only = out;
  }
  return only;
}

// "Mean and sd of exp(X)" of a capability whose main result is the exact sd, tied between the exact and the
// first-order mean: the tied result worked the main result's way (a part of its symbol that the tied results do
// not all share, "exact") is meant, unless the question says a word of another tied result's way ("first-order").
const ProcedureOutput* worked_the_main_way(const std::vector<const ProcedureOutput*>& tied,
                                           const ProcedureOutput& primary, const Tokens& tokens) {
  const std::vector<std::string> main = symbol_parts(primary.symbol);
  const std::vector<std::string> written = words_written(tokens);
  const auto holds = [](const std::vector<std::string>& words, const std::string& w) {
    return std::find(words.begin(), words.end(), w) != words.end();
  };
  const auto shared_by_all = [&](const std::string& part) {
    return std::all_of(tied.begin(), tied.end(),
                       [&](const ProcedureOutput* o) { return holds(symbol_parts(o->symbol), part); });
  };
  const ProcedureOutput* found = nullptr;
  for (const ProcedureOutput* out : tied) {
    std::vector<std::string> way = symbol_parts(out->symbol);
    std::erase_if(way, shared_by_all);
    // Ways are told apart by words; "bf10" and "bf01" are results in another order, which the question must say.
    const auto is_word = [](const std::string& part) {
      return part.size() >= 3 && in_small_latin_letters(part);
    };
    if (way.empty() || !std::all_of(way.begin(), way.end(), is_word)) return nullptr;
    if (std::any_of(way.begin(), way.end(), [&](const std::string& part) { return holds(main, part); })) {
      if (found) return nullptr;
      found = out;
    } else if (std::any_of(way.begin(), way.end(), [&](const std::string& part) { return holds(written, part); })) {
      return nullptr;
    }
  }
  return found;
}

}  // namespace

std::size_t whole_distribution_words(const std::vector<std::string>& words, std::size_t k) {
  if (k + 1 >= words.size() || !lex(Lex::distribution_names).contains(spell_symbol(words[k]))) return 0;
  std::size_t next = k + 1;
  if (lex(Lex::distribution_kind_nouns).contains(spell_symbol(words[next]))) ++next;
  if (next < words.size() && lex(Lex::parameter_nouns).contains(spell_symbol(words[next]))) ++next;
  return next - k > 1 ? next - k : 0;
}

bool asks_the_named_parameters(const Procedure& p, const Tokens& tokens) {
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  const std::size_t n = asked.empty() ? 0 : whole_distribution_words(asked, 0);
  if (n < 2 || !lex(Lex::parameter_nouns).contains(spell_symbol(asked[n - 1]))) return false;
  // "what is the beta parameter?" asks for the one parameter of that name.
  const auto [start, end] = question_span(tokens);
  const auto plural_parameters = [](const Token& t) {
    return t.text != spell_symbol(t.text) && lex(Lex::parameter_nouns).contains(spell_symbol(t.text));
  };
  if (std::none_of(tokens.begin() + static_cast<std::ptrdiff_t>(start),
                   tokens.begin() + static_cast<std::ptrdiff_t>(end), plural_parameters))
    return false;
  return std::any_of(p.outputs.begin(), p.outputs.end(), [&](const ProcedureOutput& out) {
    return python_lower(out.symbol) == spell_symbol(asked.front());
  });
}

const ProcedureOutput* output_by_head_word(const Procedure& procedure, const Tokens& tokens,
                                           const std::vector<const ProcedureOutput*>& among) {
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  std::optional<std::string> head;
  if (asked.size() == 1 || (!asked.empty() && asks_which(tokens))) head = asked.front();
  // "Which beta prior matches?": a distribution's name before the noun of what it is names the whole
  // distribution, no one result, nor its parameter of that name.
  if (head && whole_distribution_words(asked, 0) != 0) return nullptr;
  for (const std::string& w : asked)
    if (asked.size() > 1 && utf8_length(w) >= 2 && !asks_which(tokens)) head = w;
  if (!head) return nullptr;

  // The outputs that the head word names most directly: by their meaning's head, else by their symbol, else all.
  std::vector<WordItem<const ProcedureOutput*>> items;
  std::vector<int> naming;
  for (const ProcedureOutput* out : among) {
    naming.push_back(names_head(*out, *head));
    items.push_back({output_words(*out), out});
  }
  const int strongest = naming.empty() ? 0 : *std::max_element(naming.begin(), naming.end());
  std::vector<std::size_t> positions;
  for (std::size_t k = 0; k < items.size(); ++k)
    if (naming[k] == strongest) positions.push_back(k);

  // The outputs holding the head word, best by the asked words they hold; ties go to the primary output.
  std::optional<std::size_t> best;
  std::vector<const ProcedureOutput*> at_best;
  while (!positions.empty()) {
    auto found = first_entry_with_word(items, positions, *head, asked);
    if (!found) break;
    const auto [count, out] = *found;
    std::erase_if(positions, [&](std::size_t k) { return items[k].data == *out; });
    if (!best || count > *best) {
      best = count;
      at_best.clear();
    }
    if (count == *best) at_best.push_back(*out);
  }
  const auto of_another_thing = [&](const ProcedureOutput* out) {
    return asked_of_another_thing(meaning_of(*out), tokens);
  };
  if (best && std::erase_if(at_best, of_another_thing) > 0 && at_best.empty()) return nullptr;
  const auto of_another_event = [&](const ProcedureOutput* out) {
    return lex(Lex::chance_nouns).contains(*head) && chance_of_an_unsaid_verdict(meaning_of(*out), tokens);
  };
  if (best && std::erase_if(at_best, of_another_event) > 0 && at_best.empty()) return nullptr;
  // "the expected payoff of drilling" is the result said of each action, not the best one's.
  if (best && at_best.size() > 1 && asked_of_a_course(asked_phrase(tokens))) {
    const auto said_of_actions = [](const ProcedureOutput* out) { return of_actions(what_it_is_of(meaning_of(*out))); };
    if (std::count_if(at_best.begin(), at_best.end(), said_of_actions) == 1)
      return *std::find_if(at_best.begin(), at_best.end(), said_of_actions);
  }
  // "the estimate of p", of a capability that gives a MAP and a maximum-likelihood estimate: neither, unless the
  // question names one by an everyday name of its own ("posterior mode vs posterior mean").
  std::vector<std::string> question;
  for (const std::string& w : split_words(tokens))
    if (!is_stop_word(w)) question.push_back(spell_symbol(w));
  const auto named_by_its_words = [&](const ProcedureOutput* out) {
    return std::any_of(out->words.begin(), out->words.end(),
                       [&](const std::string& phrase) { return holds_run(question, text_words(phrase)); });
  };
  const auto kind_unsaid = [&](const ProcedureOutput* out) {
    return !says_the_kind_of_head(meaning_of(*out), tokens) && !named_by_its_words(out);
  };
  if (best && std::erase_if(at_best, kind_unsaid) > 0 && at_best.empty()) return nullptr;
  if (best) {
    if (at_best.size() == 1) return at_best.front();
    // "the Bayes factor in favour of H1", "... against the point null": the one tied factor that speaks for it.
    if (const ProcedureOutput* favouring = output_favouring(at_best, tokens)) return favouring;
    if (const ProcedureOutput* written = output_by_written_operation(at_best, tokens)) return written;
    if (const ProcedureOutput* made = output_by_operation_said(at_best, tokens)) return made;
    // Asked for one value per item, the tie goes to the only list among the tied results.
    if (asks_for_several(tokens)) {
      const auto is_list = [](const ProcedureOutput* o) { return is_list_output(*o); };
      if (std::count_if(at_best.begin(), at_best.end(), is_list) == 1)
        return *std::find_if(at_best.begin(), at_best.end(), is_list);
    }
    const ProcedureOutput* primary = primary_of(procedure);
    const bool primary_ties = std::find(at_best.begin(), at_best.end(), primary) != at_best.end();
    // Mirror outputs (kl_1_to_2 and kl_2_to_1) differ only in their order: the question must state it.
    const bool mirrored = std::any_of(at_best.begin(), at_best.end(), [&](const ProcedureOutput* o) {
      return o != primary && unlabelled_parts(*o) == unlabelled_parts(*primary);
    });
    if (!primary_ties && primary) return worked_the_main_way(at_best, *primary, tokens);
    return !mirrored ? primary : nullptr;
  }
  return nullptr;
}

// Some output's meaning ends in the asked head word ("likelihood ratio" is named by no meaning, only by a part
// of the symbol diagnostic_odds_ratio).
bool any_meaning_names_head(const Procedure& procedure, const Tokens& tokens) {
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  if (asked.empty()) return false;
  const std::string& head = asked.back();
  return std::any_of(procedure.outputs.begin(), procedure.outputs.end(),
                     [&](const ProcedureOutput& out) { return names_head(out, head) == 2; });
}


// The asked phrase is the capability's name, said in two or more of its words or by its acronym, up to the
// name's head ("highest density interval", "likelihood ratios", "HDI"); a lone "posterior" is too little to
// ask for the main result.
bool says_the_name(const Procedure& p, const Tokens& tokens) {
  if (asked_of_another_thing(p.name, tokens) || !says_the_kind_of_head(p.name, tokens)) return false;
  const std::optional<std::string> name_head = last_head_word(p.name);
  const NameWords name = name_words(p);
  NameSaid said;
  std::size_t count = 0;
  bool head = false;
  for (const std::string& w : expanded_asked_words(tokens)) {
    if (is_stop_word(w) || is_generic_noun(w) || w.find('-') != std::string::npos) continue;
    // "the central interval" says the name of an equal-tailed one.
    if (const std::optional<std::string_view> name_word = lex(Lex::name_synonyms).value_of(w);
        name_word && holds_run(text_words(p.name), {std::string(*name_word)})) {
      ++count;
      head = head || *name_word == name_head;
      continue;
    }
    if (name.gives.contains(w) || name.takes.contains(w)) {
      ++count;
      if (name.gives.contains(w)) said.add(name, w);
      head = head || w == name_head;
      continue;
    }
    const std::optional<std::vector<std::string>> run = initials_run(w, p.name);
    if (!run) return false;
    count += run->size();
    for (const std::string& part : *run)
      if (name.gives.contains(part)) said.add(name, part);
    head = head || std::find(run->begin(), run->end(), name_head) != run->end();
  }
  return count >= 2 && head && said.names(name);
}

// The head word of the asked phrase is the head of the capability's name.
bool names_capability_head(const Procedure& procedure, const Tokens& tokens) {
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  std::optional<std::string> head;
  if (asked.size() == 1) head = asked.front();
  for (const std::string& w : asked)
    if (asked.size() > 1 && utf8_length(w) >= 2) head = w;
  if (!head || last_head_word(procedure.name) != head || asked_of_another_thing(procedure.name, tokens)) return false;
  if (!says_the_kind_of_head(procedure.name, tokens)) return false;
  // "min expected value" is another quantity than the "expected value of perfect information": the head names
  // the capability only with the words of its name around it.
  const std::vector<std::string> name = text_words(procedure.name);
  return std::all_of(asked.begin(), asked.end(), [&](const std::string& w) {
    return utf8_length(w) < 2 || is_stop_word(w) || std::find(name.begin(), name.end(), w) != name.end();
  });
}

// The limit an interval is given from, when the asked phrase ends in "interval" and the capability gives both
// limits of one: its main result when that is a limit, else the lower one.
const ProcedureOutput* limit_of_interval_asked(const Procedure& p, const Tokens& tokens) {
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  if (asked.empty() || !lex(Lex::interval_nouns).contains(asked.back())) return nullptr;
  const auto output = [&](std::string_view symbol) -> const ProcedureOutput* {
    for (const ProcedureOutput& out : p.outputs)
      if (out.symbol == symbol) return &out;
    return nullptr;
  };
  if (!output("lower") || !output("upper")) return nullptr;
  return p.primary == "upper" ? output("upper") : output("lower");
}

// Without an asked phrase: the output whose meaning shares the most words with the question's asked part.
const ProcedureOutput* output_by_shared_words(const Procedure& p, const Tokens& tokens) {
  auto [start, end] = question_span(tokens);
  WordSet question;
  for (std::size_t i = start; i < end; ++i) {
    if (tokens[i].kind != TokenKind::Word) continue;
    std::string w = spell_symbol(without_apostrophes(tokens[i].text));
    if (!is_stop_word(w) && !is_generic_noun(w)) question.insert(std::move(w));
  }
  std::vector<std::pair<std::size_t, const ProcedureOutput*>> counts;
  for (const ProcedureOutput& out : p.outputs) {
    WordSet set;
    for (std::string& w : text_words(meaning_of(out))) set.insert(std::move(w));
    set.insert(spell_symbol(python_lower(out.symbol)));
    counts.emplace_back(count_common_words(question, set), &out);
  }
  if (counts.empty()) return nullptr;
  if (counts.size() == 1) return counts[0].first >= 1 ? counts[0].second : nullptr;
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (counts[0].first >= 1 && counts[0].first > counts[1].first) return counts[0].second;
  // "type B divisor": among outputs that share as many words, the one the question names by its own symbol;
  // the others only use that word in their formula.
  const ProcedureOutput* by_symbol = nullptr;
  for (std::size_t k = 0; k < counts.size() && counts[k].first == counts[0].first && counts[0].first >= 1; ++k) {
    if (!question.contains(spell_symbol(python_lower(counts[k].second->symbol)))) continue;
    if (by_symbol) return nullptr;
    by_symbol = counts[k].second;
  }
  return by_symbol;
}

// "the posterior probabilities of the models" names the list of them, even where its words also name the
// best model's own probability.
const ProcedureOutput* list_when_several_asked(const Procedure& p, const Tokens& tokens,
                                              const ProcedureOutput* chosen) {
  if (!chosen || is_plural(*chosen) || !asks_for_several(tokens)) return chosen;
  const std::optional<std::string> head = last_head_word(meaning_of(*chosen));
  const ProcedureOutput* list = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    if (!is_plural(out) || last_head_word(meaning_of(out)) != head) continue;
    if (list) return chosen;
    list = &out;
  }
  return list ? list : chosen;
}

}  // namespace qv::asked

namespace qv {

bool has_twin_in_another_order(const Procedure& p, const std::string& symbol) {
  const auto sorted_parts = [](const std::string& s) {
    std::vector<std::string> parts = symbol_parts(s);
    std::sort(parts.begin(), parts.end());
    return parts;
  };
  const std::vector<std::string> own = sorted_parts(symbol);
  return std::any_of(p.outputs.begin(), p.outputs.end(), [&](const ProcedureOutput& other) {
    return other.symbol != symbol && sorted_parts(other.symbol) == own;
  });
}

bool twin_of_the_opposite_case_unsaid(const Procedure& p, const Tokens& tokens) {
  const std::vector<std::string> own = symbol_parts(p.primary);
  const auto opposite = [](const std::string& a, const std::string& b) {
    const auto& cases = lex(Lex::opposite_cases).pairs();
    return std::any_of(cases.begin(), cases.end(), [&](const auto& pair) {
      return (a == pair.first && b == pair.second) || (a == pair.second && b == pair.first);
    });
  };
  // A label shared by the two names what they are of; a lone label ("lower", "upper") is a limit of one interval.
  const bool twin =
      own.size() >= 2 && std::any_of(p.outputs.begin(), p.outputs.end(), [&](const ProcedureOutput& other) {
        const std::vector<std::string> parts = symbol_parts(other.symbol);
        if (parts.size() != own.size()) return false;
        std::size_t differing = 0;
        for (std::size_t k = 0; k < own.size(); ++k)
          if (parts[k] != own[k]) differing += opposite(own[k], parts[k]) ? 1 : 2;
        return differing == 1;
      });
  if (!twin) return false;
  // "What are the likelihood ratios?": the plural of the last word of a name of the main result asks for both twins.
  const ProcedureOutput* main = asked::primary_of(p);
  const auto names_both = [&](const Token& t) {
    if (t.kind != TokenKind::Word || utf8_length(t.text) < 4 || !t.text.ends_with('s')) return false;
    const std::string one = t.text.substr(0, t.text.size() - 1);
    return main && std::any_of(main->words.begin(), main->words.end(), [&](const std::string& phrase) {
             return phrase.substr(phrase.rfind(' ') + 1) == one;
           });
  };
  return std::none_of(tokens.begin(), tokens.end(), names_both);
}

bool has_mirror(const Procedure& p, const std::string& symbol) {
  const auto out = std::find_if(p.outputs.begin(), p.outputs.end(), [&](const auto& o) { return o.symbol == symbol; });
  return out != p.outputs.end() && asked::leader_of(*out) && has_twin_in_another_order(p, symbol);
}

}  // namespace qv
