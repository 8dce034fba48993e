// Outputs a question names outright: by their meaning's words, their symbol spelled out or its initials
// ("positive predictive value", "PPV", "maximum likelihood estimate"). Calls written as a meaning writes them are
// read in asked_calls.cpp.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ask/asked_output.hpp"
#include "ask/notation_steps.hpp"
#include "py/py_str_case.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_reading.hpp"
#include "qv/utf8.hpp"

namespace qv::asked {

namespace {

// A question's content words with the token each came from.
struct QuestionWord {
  std::string word;
  std::size_t token;
};

// A sign written onto a symbol, "LR+" or "LR−", says positive or negative.
std::optional<std::string> sign_after(const Tokens& tokens, std::size_t i) {
  if (i + 1 >= tokens.size() || tokens[i + 1].space_before || tokens[i + 1].kind != TokenKind::Symbol) return {};
  if (i + 2 < tokens.size() && !tokens[i + 2].space_before && tokens[i + 2].kind != TokenKind::Symbol) return {};
  if (const std::optional<std::string_view> said = lex(Lex::sign_words).value_of(tokens[i + 1].raw))
    return std::string(*said);
  return {};
}

// The phrase at `i` that symbols write short ("degrees of freedom", "dof" in "effective_dof"), if any.
const PhrasePair* symbol_short_form_at(const Tokens& tokens, std::size_t i) {
  static const std::vector<PhrasePair> short_forms = phrase_pairs(lex(Lex::symbol_short_forms));
  return phrase_pair_at(short_forms, tokens, i);
}

std::vector<QuestionWord> content_words_of(const Tokens& tokens) {
  std::vector<QuestionWord> out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // "alpha + beta" says its operation, which "alpha and beta" does not; a dash set apart may join clauses.
    const bool set_apart = i > 0 && i + 1 < tokens.size() && tokens[i].space_before && tokens[i + 1].space_before &&
                           tokens[i - 1].kind == TokenKind::Word && tokens[i + 1].kind == TokenKind::Word;
    if (tokens[i].kind == TokenKind::Symbol && set_apart && tokens[i].raw != "-")
      if (const std::optional<std::string_view> operation = lex(Lex::sign_operations).value_of(tokens[i].raw))
        out.push_back({std::string(*operation), i});
    if (tokens[i].kind != TokenKind::Word) continue;
    if (const auto spelled = words_of_short_form(tokens[i].text)) {
      for (std::string_view w : *spelled) out.push_back({std::string(w), i});
      continue;
    }
    // "Cov(y)" names the covariance of y.
    if (const std::optional<std::string_view> word = lex(Lex::one_word_short_forms).value_of(tokens[i].text)) {
      out.push_back({std::string(*word), i});
      continue;
    }
    if (const PhrasePair* phrase = symbol_short_form_at(tokens, i)) {
      out.push_back({std::string(phrase->value), i});
      i += phrase->words.size() - 1;
      continue;
    }
    // "the third input" names x3.
    const bool before_an_input = i + 1 < tokens.size() && lex(Lex::input_nouns).contains(tokens[i + 1].text);
    if (const std::optional<double> place = before_an_input ? lex(Lex::ordinal_words).number_of(tokens[i].text)
                                                            : std::nullopt) {
      out.push_back({"x" + std::to_string(static_cast<int>(*place)), i});
      ++i;
      continue;
    }
    for (const std::string& part : split_spelled(without_apostrophes(tokens[i].text)))
      if (!part.empty() && !is_stop_word(part)) out.push_back({part, i});
    if (std::optional<std::string> sign = sign_after(tokens, i)) out.push_back({*sign, i});
  }
  return out;
}

// The content words of one of the model's texts (a meaning, a part of one, an everyday name). The same texts are
// read for every capability of every question, so their words are kept per thread; the model's texts are a
// bounded set, and a kept entry never moves.
const std::vector<std::string>& content_words_of(std::string_view text) {
  thread_local std::unordered_map<std::string, std::vector<std::string>> kept;
  auto [it, added] = kept.try_emplace(std::string(text));
  if (added)
    for (const QuestionWord& w : content_words_of(tokenize_question(text))) it->second.push_back(w.word);
  return it->second;
}

std::vector<std::vector<std::string>> names_of_output(const ProcedureOutput& out);

// The ways an output is named, kept per thread like the words of the model's texts: by the output, and worked out
// again when its symbol, meaning or everyday names, which are all its names depend on, are not those kept.
const std::vector<std::vector<std::string>>& output_names(const ProcedureOutput& out) {
  struct Kept {
    std::string symbol, meaning;
    std::vector<std::string> words;
    std::vector<std::vector<std::string>> names;
  };
  thread_local std::unordered_map<const ProcedureOutput*, Kept> kept;
  Kept& entry = kept[&out];
  if (entry.names.empty() || entry.symbol != out.symbol || entry.meaning != out.meaning || entry.words != out.words)
    entry = Kept{out.symbol, out.meaning, out.words, names_of_output(out)};
  return entry.names;
}

// The ways an output is named: the head of its meaning, its meaning up to the first mark, its symbol's parts
// and its symbol as one word.
std::vector<std::vector<std::string>> names_of_output(const ProcedureOutput& out) {
  std::vector<std::vector<std::string>> names;
  const std::string meaning = meaning_of(out);
  // Each part of the meaning between marks: "MAP estimate (posterior mode)" names it twice.
  for (std::string_view rest = meaning;;) {
    const std::size_t mark = rest.find_first_of(",()=:;");
    names.push_back(content_words_of(rest.substr(0, mark)));
    if (mark == std::string_view::npos) break;
    rest.remove_prefix(mark + 1);
  }
  Tokens tokens = tokenize_question(meaning);
  std::vector<std::string> head;
  for (const std::string& w : phrase_words(tokens, 0, tokens.size()).head) {
    std::string s = spell_symbol(w);
    if (!is_stop_word(s)) head.push_back(std::move(s));
  }
  names.push_back(std::move(head));
  // A symbol's parts name it only when each is a word, not a letter ("log10 bf10", not "p b").
  std::vector<std::string> parts = symbol_parts(out.symbol);
  if (std::all_of(parts.begin(), parts.end(), [](const std::string& p) { return utf8_length(p) >= 2; })) {
    // "effective_dof" is named "effective degrees of freedom" as well, where its meaning (a formula) does not
    // say those words; a meaning that does ("exact sd of the product") names it in its own way.
    std::string joined;
    for (const std::string& p : parts) joined += (joined.empty() ? "" : " ") + p;
    std::vector<std::string> spelled = content_words_of(with_short_forms_spelled(joined));
    const bool meaning_says_them = std::any_of(names.begin(), names.end(), [&](const std::vector<std::string>& n) {
      return std::any_of(spelled.begin(), spelled.end(), [&](const std::string& w) {
        return std::find(parts.begin(), parts.end(), w) == parts.end() && std::find(n.begin(), n.end(), w) != n.end();
      });
    });
    if (spelled != parts && !meaning_says_them) names.push_back(std::move(spelled));
    names.push_back(std::move(parts));
  }
  names.push_back({spell_symbol(python_lower(out.symbol))});
  // The everyday names people give the result ("sure amount" for a certainty equivalent). A name "A of the B" is
  // also said as the compound "B A": "the weighted mean uncertainty" is the uncertainty of the weighted mean.
  for (const std::string& phrase : out.words) {
    names.push_back(content_words_of(phrase));
    const std::size_t of = phrase.find(" of ");
    if (of == std::string::npos) continue;
    std::vector<std::string> compound = content_words_of(std::string_view(phrase).substr(of + 4));
    const std::vector<std::string> before_of = content_words_of(std::string_view(phrase).substr(0, of));
    // One word after "of" ("probability of H0") makes no compound people say.
    if (compound.size() < 2 || before_of.empty()) continue;
    compound.insert(compound.end(), before_of.begin(), before_of.end());
    names.push_back(std::move(compound));
  }
  std::erase_if(names, [](const std::vector<std::string>& n) { return n.empty(); });
  return names;
}

// "its posterior probability" after "number of the most probable hypothesis": the result of what the result
// before it names, "posterior probability of the most probable hypothesis".
std::optional<std::string> its_meaning_in_full(const Procedure& p, const ProcedureOutput& out) {
  const std::string meaning = meaning_of(out);
  if (!meaning.starts_with("its ") || &out == &p.outputs.front()) return std::nullopt;
  const std::string before = meaning_of(*(&out - 1));
  const std::size_t of = before.find(" of ");
  if (of == std::string::npos) return std::nullopt;
  // Up to a mark: "of the best action (first if tied)" names the best action.
  const std::size_t mark = before.find_first_of(",(", of);
  return meaning.substr(4, meaning.find_first_of(",(") - 4) +
         before.substr(of, mark == std::string::npos ? std::string::npos : mark - of);
}

// "probability that a new observation exceeds c" is named by "... exceeds 60": the names ending in a letter whose
// word before it the question writes with a number after it, without the letter.
std::vector<std::vector<std::string>> with_letters_stated(const std::vector<std::vector<std::string>>& names,
                                                          const Tokens& tokens) {
  std::vector<std::vector<std::string>> stated;
  for (const std::vector<std::string>& name : names) {
    if (name.size() < 3 || utf8_length(name.back()) != 1) continue;
    const std::string& before = name[name.size() - 2];
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
      if (tokens[i].kind == TokenKind::Word && spell_symbol(tokens[i].text) == before &&
          tokens[i + 1].kind == TokenKind::Number) {
        stated.emplace_back(name.begin(), name.end() - 1);
        break;
      }
  }
  return stated;
}

// A one-word name counts only when written as a symbol: in capitals, with a digit or joined by "_" ("PPV",
// "BF10", "beta_n").
bool written_as_symbol(const Token& t) {
  if (utf8_length(t.raw) < 2) return false;
  if (t.raw.find('_') != std::string::npos) return true;
  const bool digit = std::any_of(t.raw.begin(), t.raw.end(), [](char c) { return c >= '0' && c <= '9'; });
  const bool capitals = std::all_of(t.raw.begin(), t.raw.end(),
                                    [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
  return digit || capitals;
}

// A phrase that states a value ("a posterior mean of 4") describes an input, not the asked result, unless a
// result is taken of it ("the logit of 0.73", "logit(0.73)").
bool states_a_value(const Procedure& p, const Tokens& tokens, std::size_t last) {
  // "Cov(x) = [[4, 1], [1, 9]]": the name called on what it is of, then its value.
  constexpr std::size_t kLongestArgument = 4;
  if (last + 1 < tokens.size() && tokens[last + 1].raw == "(" && !tokens[last + 1].space_before) {
    std::size_t close = last + 2;
    while (close < tokens.size() && close <= last + kLongestArgument && tokens[close].raw != ")") ++close;
    if (close < tokens.size() && tokens[close].raw == ")" && close + 1 < tokens.size() &&
        tokens[close + 1].raw == "=")
      last = close;
  }
  // "a standard deviation about 4.2", "a mean of roughly 5": a word that the value is rough stands aside.
  std::size_t rough = 0;
  for (std::size_t k = last + 1; k < tokens.size() && k <= last + 2 + rough; ++k) {
    if (lex(Lex::approximation_words).contains(tokens[k].text)) {
      ++rough;
      continue;
    }
    if (tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List)
      return !(k == last + 2 + rough && result_taken_of_value(p, tokens, k).has_value());
    // "posterior Beta(6, 4)": parameters written onto the name state the distribution it is.
    const bool joins = tokens[k].raw == "=" || tokens[k].raw == ":" || lex(Lex::value_joins).contains(tokens[k].text) ||
                       (tokens[k].raw == "(" && !tokens[k].space_before);
    if (!joins) return false;
  }
  return false;
}

// The number of words, from `i` on, whose initials spell the letters of a one-word symbol: "maximum
// likelihood estimate" spells "mle", "expected value of perfect information" (stop words aside) "evpi".
std::size_t spelled_out_at(const Tokens& tokens, const std::vector<QuestionWord>& q, std::size_t i,
                           std::string_view symbol) {
  std::string letters;
  for (char c : symbol)
    if (c >= 'a' && c <= 'z') letters += c;
  if (letters.size() < 2 || symbol.find('_') != std::string_view::npos || i + letters.size() > q.size()) return 0;
  for (std::size_t k = 0; k < letters.size(); ++k)
    if (q[i + k].word.empty() || q[i + k].word.front() != letters[k]) return 0;
  // Only "of" and articles stand between the spelled words: "expected value with perfect information" is
  // another quantity than the expected value of perfect information.
  for (std::size_t k = 1; k < letters.size(); ++k)
    for (std::size_t between = q[i + k - 1].token + 1; between < q[i + k].token; ++between) {
      const std::string& w = tokens[between].text;
      if (w != "of" && !lex(Lex::articles).contains(w)) return 0;
    }
  return letters.size();
}

// A name that another output's meaning also says ("expected loss" of "its expected loss" and of "expected
// loss of each action") does not tell the outputs apart.
bool said_of_another(const Procedure& p, const ProcedureOutput& out, const std::vector<std::string>& name) {
  // The output's own symbol, written out, is its name whatever the other meanings say.
  if (name == symbol_parts(out.symbol) || name == std::vector<std::string>{spell_symbol(python_lower(out.symbol))})
    return false;
  // "A Sigma A^T" writes one letter, which a short form reads as words ("standard deviation"): a name of several
  // words is said by several words of the meaning.
  const auto says_in_words = [&](const ProcedureOutput& other) {
    const std::vector<QuestionWord> words = content_words_of(tokenize_question(meaning_of(other)));
    for (std::size_t i = 0; i + name.size() <= words.size(); ++i) {
      bool same = true;
      for (std::size_t k = 0; k < name.size() && same; ++k) same = words[i + k].word == name[k];
      if (same && (name.size() == 1 || words[i].token != words[i + name.size() - 1].token)) return true;
    }
    return false;
  };
  return std::any_of(p.outputs.begin(), p.outputs.end(), [&](const ProcedureOutput& other) {
    return &other != &out && holds_run(content_words_of(meaning_of(other)), name) && says_in_words(other);
  });
}

// "9.812 ± 0.004 and 9.805 ± 0.006 (standard uncertainties)": a single result's one-word name written in the
// plural outside the asked phrase names values the story states, not the result.
bool plural_in_the_story(const Tokens& tokens, std::size_t k, const ProcedureOutput& out) {
  if (out.kind != "number" || !tokens[k].text.ends_with('s') || spell_symbol(tokens[k].text) == tokens[k].text)
    return false;
  const auto [start, end] = question_span(tokens);
  return k < start || k >= end;
}

// "Σ_y = A Σ_x Aᵀ", "Σy": the letter an input goes by ("sigma" of the input covariance) subscripted with another
// letter, or a Greek letter with a Latin one glued on, writes the input's quantity of that letter, which names the
// result "covariance of y".
bool letter_of_an_input_quantity(const Procedure& p, const ProcedureOutput& out, const Token& t) {
  if (t.kind != TokenKind::Word) return false;
  std::size_t bar = t.text.find('_');
  std::size_t subscript = bar + 1;
  const bool greek_first = static_cast<unsigned char>(t.text.front()) >= 0x80;
  const bool latin_last = std::isalpha(static_cast<unsigned char>(t.text.back())) != 0;
  const bool glued = bar == std::string::npos && utf8_length(t.text) == 2 && greek_first && latin_last;
  if (glued) bar = subscript = t.text.size() - 1;
  if (bar == std::string::npos || utf8_length(t.text.substr(subscript)) != 1) return false;
  const std::string letter = spell_symbol(t.text.substr(0, bar));
  const std::vector<std::vector<std::string>>& own = output_names(out);
  for (const ProcedureInput& in : p.inputs) {
    if (std::find(in.words.begin(), in.words.end(), letter) == in.words.end()) continue;
    const std::vector<std::string> meaning = text_words(in.meaning);
    if (meaning.empty()) continue;
    const std::vector<std::string> name{meaning.front(), t.text.substr(subscript)};
    if (std::find(own.begin(), own.end(), name) != own.end()) return true;
  }
  return false;
}

// "What standard uncertainty should we report for P?": a preposition after the verb of a question that puts its
// asked phrase first ties what follows to that phrase, as "the standard uncertainty for P" does. A plain value
// asked that way ("what value should we report for P") is the value of what follows.
bool stranded_after_the_asked(const Tokens& tokens, std::size_t preposition) {
  if (!lex(Lex::stranded_prepositions).contains(tokens[preposition].text)) return false;
  const auto [start, end] = question_span(tokens);
  if (preposition >= end) return false;
  if (tokens[start].text != "what" && tokens[start].text != "which") return false;
  const std::size_t aux = auxiliary_from(tokens, start + 1, end);
  if (aux == start + 1 || aux >= preposition) return false;
  return !lex(Lex::value_nouns).contains(tokens[aux - 1].text);
}

// "the uncertainty of the weighted mean": a name governed by "of" is what another quantity is about, as is one a
// measure is asked of ("how uncertain is the product"). Articles and hyphened modifiers ("of the inverse-variance
// weighted mean") stand between the "of" and the name.
bool governed_by_of(const Tokens& tokens, std::size_t first) {
  std::size_t k = first;
  const auto passed_over = [](const Token& t) {
    return lex(Lex::articles).contains(t.text) || lex(Lex::possessives).contains(t.text) ||
           (t.kind == TokenKind::Word && t.text.find('-') != std::string::npos);
  };
  while (k > 0 && passed_over(tokens[k - 1])) --k;
  // "the value of the quotient" is the quotient itself; "the expected value of the quotient" is not.
  const bool plain_value_of = k >= 2 && lex(Lex::value_nouns).contains(tokens[k - 2].text) &&
                              (k < 3 || tokens[k - 3].kind != TokenKind::Word || is_stop_word(tokens[k - 3].text));
  return (k > 0 && tokens[k - 1].text == "of" && !plain_value_of) || measured_phrase_start(tokens) == k ||
         (k > 0 && stranded_after_the_asked(tokens, k - 1));
}

}  // namespace

// "expected value with perfect information" of ev_with_perfect_information, "expected value at the break-even
// point" of expected_value_at_break_even: the longest run of a symbol's parts, of three or more and holding a
// small word, that the question writes word for word (articles aside, hyphenated words in parts).
std::vector<std::string> words_written(const Tokens& tokens) {
  std::vector<std::string> written;
  for (const Token& t : tokens) {
    if (t.kind != TokenKind::Word || lex(Lex::articles).contains(t.text)) continue;
    for (std::string& part : split_spelled(t.text)) written.push_back(std::move(part));
  }
  return written;
}

namespace {

// The words of a capability's inputs: their symbols' parts and meanings. Everyday names are left out: "test" of
// "test accuracy" is also the test whose expected value is asked.
WordSet input_words(const Procedure& p) {
  WordSet words;
  for (const ProcedureInput& in : p.inputs) {
    words.extend(symbol_parts(in.symbol));
    words.extend(text_words(in.meaning));
  }
  return words;
}

// A run that ends in its small word and goes on with an input's name ("expected value with payoffs …") says
// what the data are, not which result is asked.
std::size_t symbol_run_written(const std::vector<std::string>& written, std::string_view symbol,
                               const Procedure& p) {
  // "ev_with_information" is written "expected value with the test": a short form is read spelled out, though
  // a small word of the spelling ("of" in "degrees of freedom") is none of the symbol's own. "Without" tells
  // results apart as "with" does.
  std::vector<std::string> parts;
  std::vector<bool> small;
  for (const std::string& part : symbol_parts(symbol)) {
    const std::string spelled = with_short_forms_spelled(part);
    if (spelled == part) {
      parts.push_back(part);
      small.push_back(is_stop_word(part) || part == "without");
      continue;
    }
    for (const std::string& w : name_words(spelled)) {
      parts.push_back(spell_symbol(w));
      small.push_back(false);
    }
  }
  constexpr std::size_t kShortestRun = 3;
  if (parts.size() < kShortestRun) return 0;
  std::size_t longest = 0;
  for (std::size_t from = 0; from < parts.size(); ++from)
    for (std::size_t to = parts.size(); to >= from + std::max(kShortestRun, longest + 1); --to) {
      const bool small_word = std::any_of(small.begin() + static_cast<std::ptrdiff_t>(from),
                                          small.begin() + static_cast<std::ptrdiff_t>(to), [](bool b) { return b; });
      if (!small_word) continue;
      const auto at = std::search(written.begin(), written.end(), parts.begin() + from, parts.begin() + to);
      if (at == written.end()) continue;
      const auto after = at + static_cast<std::ptrdiff_t>(to - from);
      if (small[to - 1] && after != written.end() && input_words(p).contains(*after)) continue;
      longest = to - from;
      break;
    }
  return longest;
}

// "the uncertainty of the net sample mass (the difference)": a word in a short aside in brackets, opened by an
// article, says again what the words before it name; alone it names no result.
bool in_an_aside(const Tokens& tokens, std::size_t k) {
  constexpr std::size_t kAsideWords = 4;  // "(the net sample mass)"
  const std::optional<std::pair<std::size_t, std::size_t>> around = notation::brackets_around(tokens, k);
  if (!around || around->second - around->first - 1 > kAsideWords) return false;
  const auto first = tokens.begin() + static_cast<std::ptrdiff_t>(around->first + 1);
  const auto last = tokens.begin() + static_cast<std::ptrdiff_t>(around->second);
  return lex(Lex::articles).contains(first->text) &&
         std::all_of(first, last, [](const Token& t) { return t.kind == TokenKind::Word; });
}

// "12.1 ± 0.4, 11.6 ± 0.3 ug/L (std unc)": words in brackets right after a value, or its unit, say what the values
// told are; they name no result asked.
bool labels_the_values_before(const Tokens& tokens, std::size_t k) {
  const std::optional<std::pair<std::size_t, std::size_t>> around = notation::brackets_around(tokens, k);
  if (!around || around->first == 0) return false;
  const auto first = tokens.begin() + static_cast<std::ptrdiff_t>(around->first + 1);
  const auto last = tokens.begin() + static_cast<std::ptrdiff_t>(around->second);
  if (!std::all_of(first, last, [](const Token& t) { return t.kind == TokenKind::Word; })) return false;
  constexpr std::size_t kUnitTokens = 4;  // "ug / L"
  for (std::size_t n = around->first; n-- > 0 && n + kUnitTokens >= around->first;) {
    if (tokens[n].kind != TokenKind::Number) continue;
    if (n + 1 == around->first) return true;
    const std::optional<UnitReading> unit = read_unit_after(tokens, n);
    return unit && n + 1 + unit->token_count == around->first;
  }
  return false;
}

bool is_everyday_name(const ProcedureOutput& out, const std::string& word) {
  return std::any_of(out.words.begin(), out.words.end(), [&](const std::string& phrase) {
    const std::vector<std::string> words = content_words_of(phrase);
    return words.size() == 1 && words.front() == word;
  });
}

// Where the question writes one of the inputs' choices ("minimax regret") over the token at `at`: its first token
// and its length.
std::optional<std::pair<std::size_t, std::size_t>> choice_written_over(const Procedure& p, const Tokens& tokens,
                                                                       std::size_t at) {
  constexpr std::size_t kLongestChoice = 4;
  for (const ProcedureInput& in : p.inputs)
    for (const std::string& choice : in.choices)
      for (std::size_t start = at >= kLongestChoice ? at - kLongestChoice : 0; start <= at; ++start)
        if (const std::size_t n = phrase_length_at(tokens, start, choice); start + n > at) return std::pair{start, n};
  return std::nullopt;
}

// "maximin pick" and "minimax regret pick" say the criterion chosen, not the "maximin value" or the "regrets": the
// words of a choice name a result called after it only in the result's whole everyday name.
bool names_a_choice_alone(const Procedure& p, const ProcedureOutput& out, const Tokens& tokens, std::size_t first,
                          std::size_t last) {
  const std::optional<std::pair<std::size_t, std::size_t>> choice = choice_written_over(p, tokens, first);
  if (!choice || last >= choice->first + choice->second) return false;
  return std::none_of(out.words.begin(), out.words.end(), [&](const std::string& phrase) {
    return phrase_length_at(tokens, choice->first, phrase) > choice->second;
  });
}

// Where the question says `name` in one clause with at most two other words between its words, none of them
// a word of another output's names ("positive and negative predictive values" names neither by gaps).
std::optional<std::size_t> name_with_words_between(const Procedure& p, const ProcedureOutput& out,
                                                   const Tokens& tokens, const std::vector<QuestionWord>& q,
                                                   const std::vector<std::string>& name) {
  constexpr std::size_t most_between = 2;
  // Most names have a word the question does not say at all: those are passed over before anything is built.
  for (const std::string& w : name)
    if (std::none_of(q.begin(), q.end(), [&](const QuestionWord& said) { return said.word == w; }))
      return std::nullopt;
  WordSet others;
  for (const ProcedureOutput& other : p.outputs)
    if (&other != &out)
      for (const std::vector<std::string>& n : output_names(other)) others.extend(n);
  const auto breaks_clause = [&](std::size_t token) {
    const Token& t = tokens[token];
    return t.kind == TokenKind::Number || t.raw == "," || t.raw == ";" || t.raw == "." || t.raw == "?" ||
           t.raw == ":";
  };
  // "the overall conversion rate" after "they convert at 3%, …": a name of two words holds only a word the story
  // said before the asked sentence, in some form, as what it is of ("the loss ratio" after "Loss ratio = …": a
  // short word as it is).
  constexpr std::size_t kStem = 5;
  const std::size_t story_end = question_span(tokens).first;
  const auto told_in_the_story = [&](const std::string& w) {
    const bool short_word = utf8_length(w) < kStem;
    return std::any_of(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(story_end), [&](const Token& t) {
      return t.kind == TokenKind::Word &&
             (short_word ? spell_symbol(t.text) == w : t.text.starts_with(w.substr(0, kStem)));
    });
  };
  for (std::size_t i = 0; i < q.size(); ++i) {
    if (q[i].word != name.front()) continue;
    std::size_t k = 1, between = 0, j = i + 1;
    for (; j < q.size() && k < name.size() && between <= most_between; ++j) {
      if (q[j].word == name[k]) {
        ++k;
        continue;
      }
      if (others.contains(q[j].word) || (name.size() == 2 && !told_in_the_story(q[j].word))) break;
      ++between;
    }
    if (k < name.size() || between > most_between) continue;
    const std::size_t first = q[i].token, last = q[j - 1].token;
    bool one_clause = true;
    for (std::size_t t = first + 1; t < last && one_clause; ++t) one_clause = !breaks_clause(t);
    // "(standard uncertainties) into a weighted average": the plural of a single result's first word says what
    // the stated values are.
    const bool plural = out.kind == "number" && tokens[first].text.ends_with('s') &&
                        spell_symbol(tokens[first].text) != tokens[first].text;
    if (one_clause && !plural && !states_a_value(p, tokens, last) && !governed_by_of(tokens, first)) return i;
  }
  return std::nullopt;
}

}  // namespace

// The outputs named outright by the longest name the question holds.
std::vector<const ProcedureOutput*> outputs_named_outright(const Procedure& p, const Tokens& tokens) {
  const std::vector<QuestionWord> q = content_words_of(tokens);
  const std::vector<std::string> written = words_written(tokens);
  std::size_t longest = 0;
  std::vector<const ProcedureOutput*> named;
  std::optional<std::size_t> named_at;  // where the name of the one output named by the longest name starts
  for (const ProcedureOutput& out : p.outputs) {
    std::size_t length = 0;
    std::optional<std::size_t> at;
    const std::string symbol = python_lower(out.symbol);
    for (std::size_t i = 0; i < q.size(); ++i) {
      const std::size_t n = spelled_out_at(tokens, q, i, symbol);
      if (n > length && !states_a_value(p, tokens, q[i + n - 1].token)) length = n;
    }
    length = std::max(length, symbol_run_written(written, symbol, p));
    // "μ*" written for mu_star: a star on a symbol's name is part of the symbol.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
      if (tokens[i].kind == TokenKind::Word && tokens[i + 1].raw == "*" && !tokens[i + 1].space_before &&
          spell_symbol(tokens[i].text) + "_star" == symbol)
        length = std::max<std::size_t>(length, 2);
    // "u(y)": a letter's function of a letter writes the symbol "u_y" that a meaning defines.
    for (std::size_t i = 0; i + 3 < tokens.size(); ++i) {
      const auto letter = [&](std::size_t k) {
        return tokens[k].kind == TokenKind::Word && utf8_length(tokens[k].text) == 1;
      };
      if (!letter(i) || tokens[i + 1].raw != "(" || tokens[i + 1].space_before || !letter(i + 2) ||
          tokens[i + 3].raw != ")")
        continue;
      const std::vector<std::string> called{tokens[i].text + "_" + tokens[i + 2].text};
      const std::vector<std::vector<std::string>>& own = output_names(out);
      if (std::find(own.begin(), own.end(), called) != own.end()) length = std::max<std::size_t>(length, 2);
    }
    const auto quantity_of_a_letter = [&](const Token& t) { return letter_of_an_input_quantity(p, out, t); };
    if (std::any_of(tokens.begin(), tokens.end(), quantity_of_a_letter)) length = std::max<std::size_t>(length, 2);
    // "theta_MAP", "p_MLE": a parameter's symbol subscripted with the result's one-word symbol.
    if (symbol.find('_') == std::string::npos && utf8_length(symbol) >= 3)
      for (const Token& t : tokens)
        if (t.kind == TokenKind::Word && t.text.ends_with("_" + symbol)) length = std::max<std::size_t>(length, 1);
    std::vector<std::vector<std::string>> names = output_names(out);
    if (std::optional<std::string> full = its_meaning_in_full(p, out)) names.push_back(content_words_of(*full));
    const std::vector<std::vector<std::string>> stated = with_letters_stated(names, tokens);
    // An acronym of a name ("ESS" of "effective sample size") names the output as the words do.
    for (const Token& t : tokens) {
      if (t.kind != TokenKind::Word || !written_as_symbol(t)) continue;
      // "SE" is the standard error's own short name, though "stratified estimate" has the same initials.
      const auto owned_by_another = [&](const ProcedureOutput& o) { return &o != &out && is_everyday_name(o, t.text); };
      if (std::any_of(p.outputs.begin(), p.outputs.end(), owned_by_another)) continue;
      for (const std::vector<std::string>& name : names) {
        if (name.size() <= length) continue;
        std::string joined;
        for (const std::string& w : name) joined += w + " ";
        const std::optional<std::vector<std::string>> run = initials_run(t.text, joined);
        if (run && run->size() == name.size() && !said_of_another(p, out, name)) length = name.size();
      }
    }
    // `ends_in_value`: the name's last word is followed by the value of its letter.
    const auto find_name = [&](const std::vector<std::string>& name, bool ends_in_value) {
      if (name.size() <= length || name.size() > q.size()) return;
      for (std::size_t i = 0; i + name.size() <= q.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k) same = q[i + k].word == name[k];
        // A name's words stand together: "uncertainties 0.5 and 0.3, values 7 and 9. Value of the sum" does not
        // say "uncertainty of the sum" across the values between them, nor "prior … on his average. What is the
        // posterior mode?" the mean of the posterior across the end of a sentence.
        for (std::size_t k = 1; k < name.size() && same; ++k)
          for (std::size_t between = q[i + k - 1].token + 1; between < q[i + k].token && same; ++between)
            same = tokens[between].kind != TokenKind::Number && !ends_sentence(tokens[between]);
        if (!same) continue;
        // A lone word names a result when written as a symbol, or when it is one of the result's everyday names
        // ("logit", "abscissas"); any other lone word ("mean", "value") is too common to name one result.
        if (name.size() == 1 && !written_as_symbol(tokens[q[i].token]) && !is_everyday_name(out, name[0])) continue;
        if (name.size() == 1 && (plural_in_the_story(tokens, q[i].token, out) || in_an_aside(tokens, q[i].token)))
          continue;
        if (labels_the_values_before(tokens, q[i].token)) continue;
        if (names_a_choice_alone(p, out, tokens, q[i].token, q[i + name.size() - 1].token)) continue;
        if ((!ends_in_value && states_a_value(p, tokens, q[i + name.size() - 1].token)) ||
            governed_by_of(tokens, q[i].token))
          continue;
        if (said_of_another(p, out, name)) return;
        length = name.size();
        at = i;
        return;
      }
    };
    for (const std::vector<std::string>& name : names) find_name(name, false);
    for (const std::vector<std::string>& name : stated) find_name(name, true);
    // "pay for a perfect weather forecast", "what fraction of all tests come back positive": a name of two words
    // or more still names its result with a few words of the story between them, and so names it more fully than
    // a shorter name said whole ("the uncertainty of the inverse variance weighted mean").
    for (const std::vector<std::string>& name : names) {
      if (name.size() < 2 || name.size() <= length) continue;
      const std::optional<std::size_t> i = name_with_words_between(p, out, tokens, q, name);
      if (i && !said_of_another(p, out, name)) {
        length = name.size();
        at = *i;
        break;
      }
    }
    if (length == 0 || length < longest) continue;
    if (length > longest) named.clear();
    longest = length;
    named.push_back(&out);
    named_at = at;
  }
  // "the unnormalised importance sampling estimate": a word right before the name that is the one-word name of
  // another result of the same kind ("unnormalised" of the unnormalised estimate) says which of them is asked.
  if (named.size() == 1 && named_at && *named_at > 0) {
    const QuestionWord& before = q[*named_at - 1];
    const std::string& kind = q[*named_at + longest - 1].word;
    for (const ProcedureOutput& other : p.outputs)
      if (&other != named.front() && before.token + 1 == q[*named_at].token && is_everyday_name(other, before.word) &&
          last_head_word(meaning_of(other)) == kind)
        return {&other};
  }
  // "expected value with perfect information": a name written word for word, its small words too, tells its
  // result from one whose name matches only with the small words left out ("expected value of perfect
  // information").
  std::vector<const ProcedureOutput*> literal;
  for (const ProcedureOutput* out : named)
    if (symbol_run_written(written, python_lower(out->symbol), p) == longest) literal.push_back(out);
  return literal.size() == 1 ? literal : named;
}

}  // namespace qv::asked

namespace qv {

std::optional<std::size_t> result_taken_of_value(const Procedure& p, const Tokens& tokens, std::size_t value) {
  const auto required = [](const ProcedureInput& in) { return in.required; };
  if (value < 2 || std::count_if(p.inputs.begin(), p.inputs.end(), required) != 1) return std::nullopt;
  std::size_t at = value - 1;
  // "the log-odds of a 0.73 win probability": an article may stand between "of" and the value.
  if (lex(Lex::indefinite_articles).contains(tokens[at].text) && at >= 2 && tokens[at - 1].text == "of") --at;
  const bool of = tokens[at].text == "of" || (tokens[at].raw == "(" && !tokens[at].space_before);
  // "a probability of 0.6" states the value a probability has.
  const bool stated = at >= 2 && lex(Lex::indefinite_articles).contains(tokens[at - 2].text);
  if (!of || tokens[at - 1].kind != TokenKind::Word || stated) return std::nullopt;
  return at - 1;
}

std::vector<const ProcedureOutput*> other_outputs_mentioned(const Procedure& p, const Tokens& tokens) {
  using namespace asked;
  std::vector<WordSet> words(p.outputs.size());
  for (std::size_t i = 0; i < p.outputs.size(); ++i)
    for (const std::vector<std::string>& name : output_names(p.outputs[i])) words[i].extend(name);
  WordSet said;
  for (const QuestionWord& w : content_words_of(tokens)) said.insert(w.word);
  const auto own_word = [&](std::size_t i, const std::string& w) {
    if (is_stop_word(w) || is_generic_noun(w) || utf8_length(w) < 3 || !said.contains(w)) return false;
    for (std::size_t j = 0; j < p.outputs.size(); ++j)
      if (j != i && words[j].contains(w)) return false;
    return true;
  };
  std::vector<const ProcedureOutput*> mentioned;
  for (std::size_t i = 0; i < p.outputs.size(); ++i)
    if (p.outputs[i].symbol != p.primary &&
        std::any_of(words[i].begin(), words[i].end(), [&](const std::string& w) { return own_word(i, w); }))
      mentioned.push_back(&p.outputs[i]);
  return mentioned;
}

}  // namespace qv
