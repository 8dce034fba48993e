// Which output of a procedure a question asks for. An output named outright (its meaning's phrase, or its
// symbol spelled out: "positive predictive value", "PPV", "log10 BF10") is the answer; otherwise the head word
// of the asked phrase must name the output and the other asked words break ties, then the primary output. A
// stated comparison ("B beats A") chooses between outputs that differ only in their order.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "py/py_str_case.hpp"
#include "qv/ask_notation.hpp"
#include "qv/ask_reading.hpp"
#include "qv/utf8.hpp"

namespace qv {

bool names_an_operation(const Tokens& tokens, const std::string& name) {
  constexpr std::array<std::string_view, 5> kResults = {"product", "sum", "quotient", "ratio", "difference"};
  for (std::size_t i = 0; i + 3 < tokens.size(); ++i) {
    if (tokens[i].text != name || (tokens[i + 1].text != "is" && tokens[i + 1].text != "equals")) continue;
    const std::size_t noun = tokens[i + 2].text == "the" ? i + 3 : i + 2;
    if (noun + 1 < tokens.size() && tokens[noun + 1].text == "of" &&
        in(kResults, tokens[noun].text))
      return true;
  }
  return false;
}

namespace {

// An output's meaning with its short forms written out, as questions say them.
std::string meaning_of(const ProcedureOutput& out) { return with_short_forms_spelled(out.meaning); }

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
    // "Var g(X)?", "posterior var": the short form of the variance.
    if (w == "var") {
      out.emplace_back("variance");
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

// ---- outputs named outright ----

// A question's content words with the token each came from.
struct QuestionWord {
  std::string word;
  std::size_t token;
};

// A sign written onto a symbol, "LR+" or "LR−", says positive or negative.
std::optional<std::string> sign_after(const Tokens& tokens, std::size_t i) {
  if (i + 1 >= tokens.size() || tokens[i + 1].space_before || tokens[i + 1].kind != TokenKind::Symbol) return {};
  if (i + 2 < tokens.size() && !tokens[i + 2].space_before && tokens[i + 2].kind != TokenKind::Symbol) return {};
  if (tokens[i + 1].raw == "+") return "positive";
  if (tokens[i + 1].raw == "-") return "negative";
  return {};
}

// "degrees of freedom", which symbols write "dof" ("effective_dof").
bool says_degrees_of_freedom(const Tokens& tokens, std::size_t i) {
  return i + 2 < tokens.size() && tokens[i].text == "degrees" && tokens[i + 1].text == "of" &&
         tokens[i + 2].text == "freedom";
}

std::vector<QuestionWord> content_words_of(const Tokens& tokens) {
  std::vector<QuestionWord> out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Word) continue;
    if (const auto spelled = words_of_short_form(tokens[i].text)) {
      for (std::string_view w : *spelled) out.push_back({std::string(w), i});
      continue;
    }
    if (says_degrees_of_freedom(tokens, i)) {
      out.push_back({"dof", i});
      i += 2;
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

// The ways an output is named, kept per thread like the words of the model's texts: by the output's symbol,
// meaning and everyday names, which are all its names depend on.
const std::vector<std::vector<std::string>>& output_names(const ProcedureOutput& out) {
  thread_local std::unordered_map<std::string, std::vector<std::vector<std::string>>> kept;
  std::string key = out.symbol + '\x1f' + out.meaning;
  for (const std::string& w : out.words) key += '\x1f' + w;
  auto [it, added] = kept.try_emplace(std::move(key));
  if (added) it->second = names_of_output(out);
  return it->second;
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
  // The everyday names people give the result ("sure amount" for a certainty equivalent).
  for (const std::string& phrase : out.words) names.push_back(content_words_of(phrase));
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

// A phrase that states a value ("a posterior mean of 4") describes an input, not the asked result.
bool states_a_value(const Tokens& tokens, std::size_t last) {
  for (std::size_t k = last + 1; k < tokens.size() && k <= last + 2; ++k) {
    if (tokens[k].kind == TokenKind::Number || tokens[k].kind == TokenKind::List) return true;
    // "posterior Beta(6, 4)": parameters written onto the name state the distribution it is.
    const bool joins = tokens[k].raw == "=" || tokens[k].raw == ":" || tokens[k].text == "of" ||
                       tokens[k].text == "is" || (tokens[k].raw == "(" && !tokens[k].space_before);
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
      if (w != "of" && w != "the" && w != "a" && w != "an") return 0;
    }
  return letters.size();
}

bool holds_run(const std::vector<std::string>& words, const std::vector<std::string>& run) {
  return std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

// A name that another output's meaning also says ("expected loss" of "its expected loss" and of "expected
// loss of each action") does not tell the outputs apart.
bool said_of_another(const Procedure& p, const ProcedureOutput& out, const std::vector<std::string>& name) {
  // The output's own symbol, written out, is its name whatever the other meanings say.
  if (name == symbol_parts(out.symbol) || name == std::vector<std::string>{spell_symbol(python_lower(out.symbol))})
    return false;
  return std::any_of(p.outputs.begin(), p.outputs.end(), [&](const ProcedureOutput& other) {
    return &other != &out && holds_run(content_words_of(meaning_of(other)), name);
  });
}

// "the uncertainty of the weighted mean": a name governed by "of" is what another quantity is about, as is one a
// measure is asked of ("how uncertain is the product"). Articles and hyphened modifiers ("of the inverse-variance
// weighted mean") stand between the "of" and the name.
bool governed_by_of(const Tokens& tokens, std::size_t first) {
  std::size_t k = first;
  while (k > 0 && (tokens[k - 1].text == "the" || tokens[k - 1].text == "a" || tokens[k - 1].text == "an" ||
                   tokens[k - 1].text == "its" || tokens[k - 1].text == "their" ||
                   (tokens[k - 1].kind == TokenKind::Word && tokens[k - 1].text.find('-') != std::string::npos)))
    --k;
  // "the value of the quotient" is the quotient itself; "the expected value of the quotient" is not.
  const bool plain_value_of = k >= 2 && tokens[k - 2].text == "value" &&
                              (k < 3 || tokens[k - 3].kind != TokenKind::Word || is_stop_word(tokens[k - 3].text));
  return (k > 0 && tokens[k - 1].text == "of" && !plain_value_of) || measured_phrase_start(tokens) == k;
}

// "expected value with perfect information" of ev_with_perfect_information, "expected value at the break-even
// point" of expected_value_at_break_even: the longest run of a symbol's parts, of three or more and holding a
// small word, that the question writes word for word (articles aside, hyphenated words in parts).
std::vector<std::string> words_written(const Tokens& tokens) {
  std::vector<std::string> written;
  for (const Token& t : tokens) {
    if (t.kind != TokenKind::Word || t.text == "the" || t.text == "a" || t.text == "an") continue;
    for (std::string& part : split_spelled(t.text)) written.push_back(std::move(part));
  }
  return written;
}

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

bool is_everyday_name(const ProcedureOutput& out, const std::string& word) {
  return std::any_of(out.words.begin(), out.words.end(), [&](const std::string& phrase) {
    const std::vector<std::string> words = content_words_of(phrase);
    return words.size() == 1 && words.front() == word;
  });
}

// The outputs named outright by the longest name the question holds.
std::vector<const ProcedureOutput*> outputs_named_outright(const Procedure& p, const Tokens& tokens) {
  const std::vector<QuestionWord> q = content_words_of(tokens);
  const std::vector<std::string> written = words_written(tokens);
  std::size_t longest = 0;
  std::vector<const ProcedureOutput*> named;
  for (const ProcedureOutput& out : p.outputs) {
    std::size_t length = 0;
    const std::string symbol = python_lower(out.symbol);
    for (std::size_t i = 0; i < q.size(); ++i) {
      const std::size_t n = spelled_out_at(tokens, q, i, symbol);
      if (n > length && !states_a_value(tokens, q[i + n - 1].token)) length = n;
    }
    length = std::max(length, symbol_run_written(written, symbol, p));
    // "μ*" written for mu_star: a star on a symbol's name is part of the symbol.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
      if (tokens[i].kind == TokenKind::Word && tokens[i + 1].raw == "*" && !tokens[i + 1].space_before &&
          spell_symbol(tokens[i].text) + "_star" == symbol)
        length = std::max<std::size_t>(length, 2);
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
      for (const std::vector<std::string>& name : names) {
        if (name.size() <= length || said_of_another(p, out, name)) continue;
        std::string joined;
        for (const std::string& w : name) joined += w + " ";
        if (auto run = initials_run(t.text, joined); run && run->size() == name.size()) length = name.size();
      }
    }
    // `ends_in_value`: the name's last word is followed by the value of its letter.
    const auto find_name = [&](const std::vector<std::string>& name, bool ends_in_value) {
      if (name.size() <= length || name.size() > q.size() || said_of_another(p, out, name)) return;
      for (std::size_t i = 0; i + name.size() <= q.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k) same = q[i + k].word == name[k];
        // A name's words stand together: "uncertainties 0.5 and 0.3, values 7 and 9. Value of the sum" does not
        // say "uncertainty of the sum" across the values between them.
        for (std::size_t k = 1; k < name.size() && same; ++k)
          for (std::size_t between = q[i + k - 1].token + 1; between < q[i + k].token && same; ++between)
            same = tokens[between].kind != TokenKind::Number;
        if (!same) continue;
        // A lone word names a result when written as a symbol, or when it is one of the result's everyday names
        // ("logit", "abscissas"); any other lone word ("mean", "value") is too common to name one result.
        if (name.size() == 1 && !written_as_symbol(tokens[q[i].token]) && !is_everyday_name(out, name[0])) continue;
        if ((!ends_in_value && states_a_value(tokens, q[i + name.size() - 1].token)) ||
            governed_by_of(tokens, q[i].token))
          continue;
        length = name.size();
        return;
      }
    };
    for (const std::vector<std::string>& name : names) find_name(name, false);
    for (const std::vector<std::string>& name : stated) find_name(name, true);
    if (length == 0 || length < longest) continue;
    if (length > longest) named.clear();
    longest = length;
    named.push_back(&out);
  }
  // "expected value with perfect information": a name written word for word, its small words too, tells its
  // result from one whose name matches only with the small words left out ("expected value of perfect
  // information").
  std::vector<const ProcedureOutput*> literal;
  for (const ProcedureOutput* out : named)
    if (symbol_run_written(written, python_lower(out->symbol), p) == longest) literal.push_back(out);
  return literal.size() == 1 ? literal : named;
}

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

// The asked phrase names the capability itself when every word of it is a word of the capability's name and one
// of them is a word of what the name says it gives: "the odds" alone is no question for the probability of
// "Probability from odds", while "odds to probability" is.
bool asks_for_capability(const Procedure& p, const Tokens& tokens) {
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

// ---- the bound on a count ----

// "at most 3", "3 or fewer", "more than 3": which side of a count a probability is about.
enum class CountBound { Exactly, AtMost, AtLeast, MoreThan, FewerThan };

struct BoundWording {
  std::array<std::string_view, 3> words;
  CountBound bound;
};

constexpr std::array<BoundWording, 14> kBoundWordings = {{
    {{"exactly", "", ""}, CountBound::Exactly},
    {{"at", "most", ""}, CountBound::AtMost},
    {{"no", "more", "than"}, CountBound::AtMost},
    {{"not", "more", "than"}, CountBound::AtMost},
    {{"or", "fewer", ""}, CountBound::AtMost},
    {{"or", "less", ""}, CountBound::AtMost},
    {{"up", "to", ""}, CountBound::AtMost},
    {{"at", "least", ""}, CountBound::AtLeast},
    {{"or", "more", ""}, CountBound::AtLeast},
    {{"no", "fewer", "than"}, CountBound::AtLeast},
    {{"more", "than", ""}, CountBound::MoreThan},
    {{"greater", "than", ""}, CountBound::MoreThan},
    {{"fewer", "than", ""}, CountBound::FewerThan},
    {{"less", "than", ""}, CountBound::FewerThan},
}};

// The bounds a text states, each once; a longer wording is read before a shorter one inside it.
std::vector<CountBound> bounds_stated(const Tokens& tokens) {
  std::vector<CountBound> found;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    for (const BoundWording& b : kBoundWordings) {
      std::size_t n = 0;
      while (n < b.words.size() && !b.words[n].empty() && i + n < tokens.size() && tokens[i + n].text == b.words[n]) ++n;
      if (n == 0 || (n < b.words.size() && !b.words[n].empty())) continue;
      if (std::find(found.begin(), found.end(), b.bound) == found.end()) found.push_back(b.bound);
      i += n - 1;
      break;
    }
  }
  return found;
}

// The bound wording that begins at `at`, if any.
std::optional<CountBound> bound_at(const Tokens& tokens, std::size_t at) {
  for (const BoundWording& b : kBoundWordings) {
    std::size_t n = 0;
    while (n < b.words.size() && !b.words[n].empty() && at + n < tokens.size() && tokens[at + n].text == b.words[n])
      ++n;
    if (n > 0 && (n == b.words.size() || b.words[n].empty())) return b.bound;
  }
  return std::nullopt;
}

// "the rate is at most 3", "lambda is no more than 2": a bound on a parameter of the distribution (a non-count
// input, or the parameter by name) is a bound on no count of events, whatever its number would fill.
bool bounds_a_parameter(const Procedure& p, const Tokens& tokens) {
  constexpr std::array<std::string_view, 4> kLinks = {"is", "are", "be", "was"};
  constexpr std::array<std::string_view, 3> kParameters = {"lambda", "theta", "parameter"};
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    if (!bound_at(tokens, i)) continue;
    std::size_t k = i - 1;
    while (k > 0 && in(kLinks, tokens[k].text)) --k;
    if (tokens[k].kind != TokenKind::Word) continue;
    const std::string subject = spell_symbol(tokens[k].text);
    if (in(kParameters, subject)) return true;
    if (std::any_of(p.inputs.begin(), p.inputs.end(), [&](const ProcedureInput& in) {
          return in.type != "integer" && spell_symbol(python_lower(in.symbol)) == subject;
        }))
      return true;
  }
  return false;
}

// Outputs that are probabilities of a count on one side of a bound answer only a question about that side:
// "the probability of at most 3 successes" is not the probability of exactly 3, and a side no output gives
// ("at least 3") is no result of the capability. Nothing to say (nullopt) when the capability has no such
// outputs, the question states no bound or it asks for another result; nullptr when no output answers it.
std::optional<const ProcedureOutput*> output_for_bound(const Procedure& p, const Tokens& tokens,
                                                       const ProcedureOutput* chosen) {
  std::vector<std::pair<CountBound, const ProcedureOutput*>> bounded;
  for (const ProcedureOutput& out : p.outputs) {
    const std::vector<CountBound> b = bounds_stated(tokenize_question(out.meaning));
    if (b.size() == 1) bounded.emplace_back(b.front(), &out);
  }
  const bool asks_another =
      chosen && std::none_of(bounded.begin(), bounded.end(), [&](const auto& b) { return b.second == chosen; });
  const std::vector<CountBound> asked = bounds_stated(tokens);
  if (bounded.empty() || asked.empty() || asks_another) return std::nullopt;
  if (asked.size() > 1 || bounds_a_parameter(p, tokens)) return nullptr;
  for (const auto& [bound, out] : bounded)
    if (bound == asked.front()) return out;
  return nullptr;
}

// ---- the hypothesis a Bayes factor favours ----

enum class Hypothesis { Null, Alternative };

std::optional<Hypothesis> hypothesis_named(const Token& t) {
  if (t.text == "null" || t.text == "h0") return Hypothesis::Null;
  if (t.text == "alternative" || t.text == "h1") return Hypothesis::Alternative;
  return std::nullopt;
}

// "in favour of the null", "favouring H1": the hypothesis the asked factor speaks for. "Against the (point) null"
// speaks for the alternative, unless the question also says which one the factor favours ("Against the point
// null …, what is the Bayes factor in favour of the null?": the test is named, the null favoured); "H0 against
// H1" only names the test, and says nothing of the factor's direction.
std::optional<Hypothesis> favoured_hypothesis(const Tokens& tokens) {
  std::optional<Hypothesis> against_null;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& w = tokens[i].text;
    const bool against = w == "against";
    if (w != "favour" && w != "favor" && w != "favouring" && w != "favoring" && !against) continue;
    std::size_t k = i + 1;
    while (k < tokens.size() &&
           (tokens[k].text == "of" || tokens[k].text == "the" || tokens[k].text == "a" || tokens[k].text == "point"))
      ++k;
    if (k >= tokens.size()) break;
    const std::optional<Hypothesis> named = hypothesis_named(tokens[k]);
    if (against && named == Hypothesis::Null && !against_null) against_null = Hypothesis::Alternative;
    if (!against && named) return named;
  }
  return against_null;
}

// BF10 speaks for H1 over H0, BF01 for H0.
std::optional<Hypothesis> hypothesis_favoured_by(const ProcedureOutput& out) {
  const std::string symbol = python_lower(out.symbol);
  if (symbol.find("bf10") != std::string::npos) return Hypothesis::Alternative;
  if (symbol.find("bf01") != std::string::npos) return Hypothesis::Null;
  return std::nullopt;
}

const ProcedureOutput* output_favouring(const std::vector<const ProcedureOutput*>& tied, const Tokens& tokens) {
  const std::optional<Hypothesis> asked = favoured_hypothesis(tokens);
  if (!asked) return nullptr;
  // The factor's logarithm is another result unless a logarithm is asked.
  const auto says_log = [](const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(), [](const std::string& w) { return is_logarithm(w); });
  };
  const bool log_asked = says_log(expanded_asked_words(tokens));
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput* out : tied) {
    if (hypothesis_favoured_by(*out) != asked || says_log(text_words(out->meaning)) != log_asked) continue;
    if (only) return nullptr;
    only = out;
  }
  return only;
}

// A Bayes factor asked "in favour of the null" is BF01, whatever words chose BF10: the same factor turned the
// other way, or no answer when the capability does not give it. Nothing to say (nullopt) when the question
// favours no hypothesis or asks for a result that is no Bayes factor.
std::optional<const ProcedureOutput*> output_for_favoured(const Procedure& p, const Tokens& tokens,
                                                          const ProcedureOutput* chosen) {
  if (!chosen) return std::nullopt;
  const std::optional<Hypothesis> asked = favoured_hypothesis(tokens);
  const std::optional<Hypothesis> given = hypothesis_favoured_by(*chosen);
  if (!asked || !given || asked == given) return std::nullopt;
  std::string turned = python_lower(chosen->symbol);
  const std::size_t at = turned.find(*given == Hypothesis::Alternative ? "bf10" : "bf01");
  turned.replace(at, 4, *given == Hypothesis::Alternative ? "bf01" : "bf10");
  for (const ProcedureOutput& out : p.outputs)
    if (python_lower(out.symbol) == turned) return &out;
  return nullptr;
}

constexpr std::array<std::string_view, 6> kSaidTrue = {"true", "correct", "right", "holds", "hold", "valid"};
constexpr std::array<std::string_view, 3> kSaidFalse = {"false", "wrong", "incorrect"};

// "H0 is true", "the null hypothesis holds", "H1 is false": whether the word after token `i` and the linking words
// that follow it ("is", "being", "hypothesis") is one of `verdicts` (kSaidTrue or kSaidFalse).
template <std::size_t N>
bool said_after(const Tokens& tokens, std::size_t i, const std::array<std::string_view, N>& verdicts) {
  constexpr std::array<std::string_view, 6> kLinks = {"is", "be", "being", "was", "hypothesis", "to"};
  std::size_t k = i + 1;
  while (k < tokens.size() && in(kLinks, tokens[k].text)) ++k;
  return k < tokens.size() && in(verdicts, tokens[k].text);
}

// "Posterior P(H0)?", "P(H1 | data)": a probability of the hypothesis written without a value is the chance
// that it is true; "P(H1) = 0.4" states a value instead.
bool asked_probability_of(const Tokens& tokens, std::size_t i) {
  const bool opens = i >= 2 && tokens[i - 1].raw == "(" && (tokens[i - 2].text == "p" || tokens[i - 2].text == "pr");
  if (!opens) return false;
  std::size_t close = i + 1;
  while (close < tokens.size() && tokens[close].raw != ")") ++close;
  if (close >= tokens.size()) return false;
  const std::size_t after = close + 1;
  return after >= tokens.size() || (tokens[after].raw != "=" && tokens[after].kind != TokenKind::Number);
}

Hypothesis other_hypothesis(Hypothesis h) { return h == Hypothesis::Null ? Hypothesis::Alternative : Hypothesis::Null; }

// "the probability that the null is true", "how likely is it that H0 holds": the hypothesis the question says
// is true.
std::optional<Hypothesis> hypothesis_said_true(const Tokens& tokens) {
  std::optional<Hypothesis> said;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::optional<Hypothesis> named = hypothesis_named(tokens[i]);
    const bool said_false = named && said_after(tokens, i, kSaidFalse);
    if (!named || !(said_after(tokens, i, kSaidTrue) || said_false || asked_probability_of(tokens, i))) continue;
    if (said_false) named = other_hypothesis(*named);
    // "the opposite of H1 is true" says the other hypothesis is.
    std::size_t before = i;
    while (before > 0 && (tokens[before - 1].text == "the" || tokens[before - 1].text == "hypothesis")) --before;
    if (before >= 2 && tokens[before - 1].text == "of" && tokens[before - 2].text == "opposite")
      named = other_hypothesis(*named);
    if (said && said != named) return std::nullopt;
    said = named;
  }
  return said;
}

// The one hypothesis an output's meaning speaks of ("posterior probability of H0"); none for both ("posterior
// odds H1 : H0") or neither.
std::optional<Hypothesis> hypothesis_of(const ProcedureOutput& out) {
  std::optional<Hypothesis> found;
  for (const Token& t : tokenize_question(out.meaning)) {
    const std::optional<Hypothesis> named = hypothesis_named(t);
    if (!named) continue;
    if (found && found != named) return std::nullopt;
    found = named;
  }
  return found;
}

// A result about one hypothesis asked of the other one that the question says is true is the same result for
// that hypothesis (posterior_h0 for posterior), or none when the capability does not give it.
std::optional<const ProcedureOutput*> output_for_true_hypothesis(const Procedure& p, const Tokens& tokens,
                                                                 const ProcedureOutput* chosen) {
  if (!chosen) return std::nullopt;
  const std::optional<Hypothesis> own = hypothesis_of(*chosen);
  const std::optional<Hypothesis> said = hypothesis_said_true(tokens);
  if (!own || !said || own == said) return std::nullopt;
  const auto without_hypothesis = [](const ProcedureOutput& out) {
    std::vector<std::string> words;
    for (const Token& t : tokenize_question(out.meaning))
      if (t.kind == TokenKind::Word && !hypothesis_named(t)) words.push_back(t.text);
    return words;
  };
  for (const ProcedureOutput& out : p.outputs)
    if (hypothesis_of(out) == said && without_hypothesis(out) == without_hypothesis(*chosen)) return &out;
  return nullptr;
}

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
      if (tokens[i].text == "opposite" && tokens[i - 1].text == "the" && said_after(tokens, i, kSaidTrue)) return true;
    return false;
  };
  const bool asks_complement =
      std::find(asked.begin(), asked.end(), "complement") != asked.end() || opposite_said_true();
  if (!chosen || is_complement(*chosen) || !asks_complement) return std::nullopt;
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    if (!is_complement(out)) continue;
    if (only) return nullptr;
    only = &out;
  }
  return only;
}

// ---- the order of a comparison ----

std::optional<std::string> leader_of(const ProcedureOutput& out) {
  Tokens t = tokenize_question(out.meaning);
  return comparison_leader(t, 0, t.size());
}

// Among outputs that state a comparison, the one that puts first what the question puts first.
const ProcedureOutput* output_in_order(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen) {
  if (chosen && !leader_of(*chosen)) return chosen;
  std::optional<std::string> leader = comparison_leader(tokens, 0, tokens.size());
  // "the control loses to the treatment": a comparison whose order is not read leaves the order in doubt.
  if (!leader) return states_comparison(tokens) ? nullptr : chosen;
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

// ---- the head word of the asked phrase ----

// The parts of an output's symbol without its group labels: kl_1_to_2 gives kl, to.
std::vector<std::string> unlabelled_parts(const ProcedureOutput& out) {
  std::vector<std::string> parts = symbol_parts(out.symbol);
  std::erase_if(parts, [](const std::string& p) { return utf8_length(p) == 1; });
  std::sort(parts.begin(), parts.end());
  return parts;
}

// "Which action minimises the loss" asks for an action: after "which" the first word is the head.
bool asks_which(const Tokens& tokens) {
  const std::size_t start = question_span(tokens).first;
  return start < tokens.size() && tokens[start].kind == TokenKind::Word && tokens[start].text == "which";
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

// "the scores of each action", "P(M1 | y) and P(M2 | y)", "the posterior probabilities": the question asks
// for one value per item.
bool asks_for_several(const Tokens& tokens) {
  const auto [start, end] = question_span(tokens);
  std::size_t probabilities = 0;
  for (std::size_t i = start; i < end; ++i) {
    const Token& t = tokens[i];
    if (t.kind != TokenKind::Word) continue;
    if (t.text == "each" || t.text == "every" || t.text == "per") return true;
    if ((t.text == "p" || t.text == "pr") && i + 1 < end && tokens[i + 1].raw == "(" && !tokens[i + 1].space_before)
      ++probabilities;
  }
  const std::vector<std::string> head = asked_words(tokens);
  return probabilities >= 2 || (!head.empty() && spell_symbol(head.back()) != head.back() &&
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
      return part.size() >= 3 && std::all_of(part.begin(), part.end(), [](char c) { return c >= 'a' && c <= 'z'; });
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

const ProcedureOutput* output_by_head_word(const Procedure& procedure, const Tokens& tokens,
                                           const std::vector<const ProcedureOutput*>& among) {
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  std::optional<std::string> head;
  if (asked.size() == 1 || (!asked.empty() && asks_which(tokens))) head = asked.front();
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
  if (best) {
    if (at_best.size() == 1) return at_best.front();
    // "the Bayes factor in favour of H1", "... against the point null": the one tied factor that speaks for it.
    if (const ProcedureOutput* favouring = output_favouring(at_best, tokens)) return favouring;
    if (const ProcedureOutput* written = output_by_written_operation(at_best, tokens)) return written;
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
  const std::optional<std::string> name_head = last_head_word(p.name);
  const NameWords name = name_words(p);
  NameSaid said;
  std::size_t count = 0;
  bool head = false;
  for (const std::string& w : expanded_asked_words(tokens)) {
    if (is_stop_word(w) || is_generic_noun(w) || w.find('-') != std::string::npos) continue;
    // "the central interval" says the name of an equal-tailed one.
    if (w == "central" && holds_run(text_words(p.name), {"equal-tailed"})) {
      ++count;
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
  if (!head || last_head_word(procedure.name) != head) return false;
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
  if (asked.empty() || asked.back() != "interval") return nullptr;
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

// The two arguments of a divergence written between them ("KL(Q || P)", "KL(N2 || N1)"), as the call's
// positions; none for any other call.
std::optional<std::pair<std::size_t, std::size_t>> divergence_arguments(const std::vector<std::string>& call) {
  if (call.size() != 7 || call[1] != "(" || call[3] != "|" || call[4] != "|" || call[6] != ")") return std::nullopt;
  return std::pair<std::size_t, std::size_t>{2, 5};
}

// Where a text first names a letter outside its calls ("P is Beta(4, 4)"); a lower-case "a" is the article.
std::optional<std::size_t> first_named_outside_calls(const Tokens& t, const std::string& letter) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind == TokenKind::Word && i + 1 < t.size() && t[i + 1].raw == "(" && !t[i + 1].space_before) {
      for (int depth = 0; ++i < t.size();) {
        if (t[i].raw == "(") ++depth;
        if (t[i].raw == ")" && --depth == 0) break;
      }
      continue;
    }
    if (t[i].kind == TokenKind::Word && t[i].text == letter && t[i].raw != "a") return i;
  }
  return std::nullopt;
}

// A divergence between two letters ("KL(Q || P)") is between the distributions they name, numbered in the order
// the text names the letters ("P is Beta(4, 4) and Q is Beta(1, 1)": KL(2 || 1)), as the distributions fill
// numbered inputs in the order written. The letters stay when the text does not name both.
void number_divergence_letters(const Tokens& t, std::vector<std::string>& call) {
  const std::optional<std::pair<std::size_t, std::size_t>> args = divergence_arguments(call);
  if (!args) return;
  std::string& first = call[args->first];
  std::string& second = call[args->second];
  const auto letter = [](const std::string& w) { return w.size() == 1 && w[0] >= 'a' && w[0] <= 'z'; };
  if (!letter(first) || !letter(second) || first == second) return;
  const std::optional<std::size_t> first_at = first_named_outside_calls(t, first);
  const std::optional<std::size_t> second_at = first_named_outside_calls(t, second);
  if (!first_at || !second_at) return;
  first = *first_at < *second_at ? "1" : "2";
  second = *first_at < *second_at ? "2" : "1";
}

// The calls written in a text ("KL(N1 || N2)"), each as its tokens' lower-cased texts from the name to the
// closing bracket ("‖" as "||"). A call given a value ("P(A|B) = 0.3") states an input, and is left out.
std::vector<std::vector<std::string>> written_calls(const Tokens& t) {
  std::vector<std::vector<std::string>> calls;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].kind != TokenKind::Word || t[i + 1].raw != "(" || t[i + 1].space_before) continue;
    std::vector<std::string> call{t[i].text};
    int depth = 0;
    std::size_t k = i + 1;
    for (; k < t.size(); ++k) {
      if (t[k].raw == "‖") call.push_back("|");
      call.push_back(t[k].raw == "‖" ? "|" : t[k].text.empty() ? t[k].raw : t[k].text);
      if (t[k].raw == "(") ++depth;
      if (t[k].raw == ")" && --depth == 0) break;
    }
    const bool given = k + 1 < t.size() && (t[k + 1].raw == "=" || t[k + 1].raw == ":" || t[k + 1].text == "is");
    number_divergence_letters(t, call);
    if (depth == 0 && !given) calls.push_back(std::move(call));
  }
  return calls;
}

// A conditional probability as written, "P(event | conditions)": the event's words and the names of the
// conditions, values given with "=" left out ("p(k = 17 | n = 30)": event k, given n).
struct WrittenProbability {
  std::vector<std::string> event, given;
};

std::optional<WrittenProbability> conditional_probability(const std::vector<std::string>& call) {
  if (call.size() < 4 || (call.front() != "p" && call.front() != "pr")) return std::nullopt;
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

// "p(k = 17 | n = 30)" is the probability "P(k | n, alpha, beta)" that a meaning writes: the same event, given
// some of its conditions.
bool same_probability(const std::vector<std::string>& asked, const std::vector<std::string>& own) {
  const std::optional<WrittenProbability> a = conditional_probability(asked);
  const std::optional<WrittenProbability> o = conditional_probability(own);
  return a && o && a->event == o->event && std::all_of(a->given.begin(), a->given.end(), [&](const std::string& w) {
           return std::find(o->given.begin(), o->given.end(), w) != o->given.end();
         });
}

// A call with its numbered arguments by their numbers alone: "KL(2 || 1)" is the "KL(N2 || N1)" a meaning
// writes.
std::vector<std::string> by_argument_numbers(std::vector<std::string> call) {
  for (std::string& w : call) {
    const std::size_t digits = w.find_first_of("0123456789");
    const bool numbered = digits != std::string::npos && w.find_first_not_of("0123456789", digits) == std::string::npos;
    if (numbered) w.erase(0, digits);
  }
  return call;
}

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
      return call.size() > 3 && (written_as(call) || written_as(by_argument_numbers(call)));
    });
    if (!written) continue;
    if (only) return nullptr;
    only = &out;
  }
  return only;
}

// "KL(Q || P)" after "P is …, Q is …" takes the distributions the other way round from the order they are
// written in, which fills the numbered inputs: only a result that states its own order can answer it.
bool divergence_turned_round(const Procedure& p, const Tokens& tokens) {
  const auto turned = [](const std::vector<std::string>& call) {
    const std::vector<std::string> numbered = by_argument_numbers(call);
    const std::optional<std::pair<std::size_t, std::size_t>> args = divergence_arguments(numbered);
    return args && numbered[args->first] == "2" && numbered[args->second] == "1";
  };
  const std::vector<std::vector<std::string>> asked = written_calls(tokens);
  if (std::none_of(asked.begin(), asked.end(), turned)) return false;
  return std::none_of(p.outputs.begin(), p.outputs.end(), [](const ProcedureOutput& out) {
    const std::vector<std::vector<std::string>> own = written_calls(tokenize_question(out.meaning));
    return std::any_of(own.begin(), own.end(),
                       [](const std::vector<std::string>& call) { return divergence_arguments(call).has_value(); });
  });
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

// ---- the asked result's qualifiers ----

bool is_superlative(std::string_view w) {
  constexpr std::array<std::string_view, 12> kSuperlatives = {"smallest", "least",    "lowest",  "minimum",
                                                             "minimal",  "min",      "largest", "greatest",
                                                             "highest",  "maximum",  "maximal", "max"};
  return std::find(kSuperlatives.begin(), kSuperlatives.end(), w) != kSuperlatives.end();
}

// "the smallest expected loss": one extreme value is asked, not the list of every action's expected loss. The
// capability's main result answers it when it is no list and is the same quantity; otherwise none.
std::optional<const ProcedureOutput*> output_for_superlative(const Procedure& p, const Tokens& tokens,
                                                             const ProcedureOutput* chosen) {
  const std::vector<std::string> asked = asked_words(tokens);
  if (!chosen || !is_list_output(*chosen) || asked.empty() || !is_superlative(asked.front())) return std::nullopt;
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

// "log utility" of "Certainty equivalent with logarithmic utility": a logarithm word before the word it
// qualifies in the capability's name says which capability is meant, not that a logarithm is asked.
bool qualifies_as_in_name(const Procedure& p, const std::vector<std::string>& asked, std::size_t k) {
  if (k + 1 >= asked.size()) return false;
  const std::vector<std::string> name = text_words(p.name);
  for (std::size_t i = 0; i + 1 < name.size(); ++i)
    if ((is_logarithm(name[i]) || name[i] == "logarithmic") && name[i + 1] == asked[k + 1]) return true;
  return false;
}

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
  if (!chosen || !says_log(asked) || says_log(output_words(*chosen))) return std::nullopt;
  const ProcedureOutput* logarithm = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    if (!says_log(output_words(out))) continue;
    if (logarithm) return nullptr;
    logarithm = &out;
  }
  return logarithm;
}

// "the probability that she has the condition after both results were negative": a result that is about the
// opposite case ("probability of a positive result") is not asked when the question says only the other one.
std::optional<const ProcedureOutput*> output_for_opposite_case(const Procedure&, const Tokens& tokens,
                                                              const ProcedureOutput* chosen) {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kOpposites = {
      {{"positive", "negative"}, {"upper", "lower"}, {"above", "below"}}};
  if (!chosen) return std::nullopt;
  WordSet said;
  for (const std::string& w : split_words(tokens)) said.insert(spell_symbol(w));
  const WordSet own = output_words(*chosen);
  for (const auto& [one, other] : kOpposites)
    for (const auto& [word, opposite] : {std::pair{one, other}, std::pair{other, one}})
      if (own.contains(word) && !own.contains(opposite) && said.contains(opposite) && !said.contains(word))
        return nullptr;
  return std::nullopt;
}

// A clause of what is taken as given ("if", "who", "once" …) opens within a few words before token `at`.
bool opened_as_given(const Tokens& tokens, std::size_t at, std::span<const std::string_view> openers) {
  // "after two positive tests": results counted are several, which no result of one test is given.
  constexpr std::array<std::string_view, 6> kCounts = {"both", "all", "two", "three", "several", "repeated"};
  constexpr std::size_t kClauseWords = 5;
  std::size_t seen = 0;
  for (std::size_t k = at; k-- > 0 && seen < kClauseWords;) {
    if (tokens[k].kind != TokenKind::Word) return false;
    if (in(kCounts, tokens[k].text)) return false;
    if (std::find(openers.begin(), openers.end(), tokens[k].text) != openers.end()) return true;
    ++seen;
  }
  return false;
}

constexpr std::array<std::string_view, 7> kGivenOpeners = {"if", "when", "who", "whose", "once", "after", "given"};

// "If someone has the disease, how likely is a positive test?", "for a healthy person": a person's condition
// taken as given makes the asked probability of a test result one given that condition (the sensitivity, or one
// minus the specificity), which a result about the test alone is not.
std::optional<const ProcedureOutput*> output_for_condition_given(const Procedure&, const Tokens& tokens,
                                                                const ProcedureOutput* chosen) {
  constexpr std::array<std::string_view, 5> kStates = {"healthy", "sick", "ill", "infected", "diseased"};
  constexpr std::array<std::string_view, 4> kConditions = {"disease", "condition", "illness", "it"};
  constexpr std::array<std::string_view, 4> kHaving = {"has", "have", "having", "with"};
  // "For a healthy person", "among the sick": a group of people said by their condition is taken as given too.
  constexpr std::array<std::string_view, 2> kGroupOpeners = {"for", "among"};
  if (!chosen) return std::nullopt;
  const WordSet own = output_words(*chosen);
  if (!own.contains("probability") || own.contains("condition")) return std::nullopt;
  std::size_t result = tokens.size();
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if ((tokens[i].text == "positive" || tokens[i].text == "negative") && own.contains(tokens[i].text)) result = i;
  // "We ran the test; how likely is it that they have the disease?": a condition asked about, with no test
  // result said or one said before the question, is no test result's probability.
  const auto [start, end] = question_span(tokens);
  const bool result_before_question = result == tokens.size() || result < start;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::size_t stop = i < result ? result : tokens.size();
    bool status = in(kStates, tokens[i].text);
    if (in(kHaving, tokens[i].text)) {
      std::size_t k = i + 1;
      while (k < stop && (tokens[k].text == "the" || tokens[k].text == "a")) ++k;
      status = k < stop && in(kConditions, tokens[k].text);
    }
    if (!status) continue;
    const bool given = opened_as_given(tokens, i, kGivenOpeners) || opened_as_given(tokens, i, kGroupOpeners);
    if (i < result && given) return nullptr;
    if (result_before_question && i >= start && i < end) return nullptr;
  }
  return std::nullopt;
}

// Whether the asked sentence speaks of the condition's absence: "healthy", "well", "disease-free", "not sick".
bool asks_about_absence(const Tokens& tokens) {
  constexpr std::array<std::string_view, 4> kAbsent = {"healthy", "well", "disease-free", "free"};
  constexpr std::array<std::string_view, 6> kPresent = {"have", "has", "sick", "ill", "infected", "diseased"};
  const auto [start, end] = question_span(tokens);
  for (std::size_t i = start; i < end; ++i) {
    if (in(kAbsent, tokens[i].text)) return true;
    const bool negated = tokens[i].text == "not" || tokens[i].text.ends_with("n't");
    if (negated && i + 1 < end && in(kPresent, tokens[i + 1].text)) return true;
  }
  return false;
}

// "If someone screens positive, how likely is it that they have the condition?": a test result said in a clause
// of what has happened ("if", "who", "once" …) is what the asked probability is given, not its event. A result
// that is the probability of that test result is then not asked; the one written as given it
// ("P(condition | positive)") is, when the capability has exactly one.
std::optional<const ProcedureOutput*> output_for_result_given(const Procedure& p, const Tokens& tokens,
                                                              const ProcedureOutput* chosen) {
  constexpr std::array<std::string_view, 2> kResults = {"positive", "negative"};
  // "A patient tests positive; what's the chance of strep?": a result reported before the question is given too.
  constexpr std::array<std::string_view, 4> kReported = {"tests", "tested", "screens", "screened"};
  if (!chosen) return std::nullopt;
  const WordSet own = output_words(*chosen);
  const std::size_t asked_from = question_span(tokens).first;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& result = tokens[i].text;
    if (!in(kResults, result)) continue;
    const bool reported = i < asked_from && i > 0 && in(kReported, tokens[i - 1].text);
    if (!own.contains(result) || !(reported || opened_as_given(tokens, i, kGivenOpeners))) continue;
    // "He tested positive; how likely is he to be healthy?": the chance of the condition's absence, which the
    // result written as given the test result is not.
    if (asks_about_absence(tokens)) return nullptr;
    const ProcedureOutput* given_it = nullptr;
    for (const ProcedureOutput& out : p.outputs)
      for (const std::vector<std::string>& call : written_calls(tokenize_question(out.meaning))) {
        const std::optional<WrittenProbability> written = conditional_probability(call);
        if (!written || std::find(written->given.begin(), written->given.end(), result) == written->given.end())
          continue;
        if (given_it && given_it != &out) return nullptr;
        given_it = &out;
      }
    return given_it;
  }
  return std::nullopt;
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
  constexpr std::array<std::string_view, 11> kComparisons = {"exceeds", "exceed", "above", "over",  "beyond", "greater",
                                                             "higher",  "more",   "below", "under", "less"};
  const auto compares = [&](std::string_view w) {
    return std::find(kComparisons.begin(), kComparisons.end(), w) != kComparisons.end();
  };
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

// "KL divergence … in bits" of a result given in nats: the unit of information a question asks in must be the
// result's own.
std::optional<const ProcedureOutput*> output_for_information_unit(const Procedure&, const Tokens& tokens,
                                                                 const ProcedureOutput* chosen) {
  constexpr std::array<std::string_view, 4> kUnits = {"bit", "nat", "ban", "hartley"};
  const auto unit_in = [&](const std::vector<std::string>& words) -> std::optional<std::string> {
    for (const std::string& w : words)
      if (std::find(kUnits.begin(), kUnits.end(), spell_symbol(w)) != kUnits.end()) return spell_symbol(w);
    return std::nullopt;
  };
  if (!chosen) return std::nullopt;
  const std::optional<std::string> own = unit_in(text_words(chosen->meaning));
  const std::optional<std::string> asked = unit_in(split_words(tokens));
  if (!own || !asked || *own == *asked) return std::nullopt;
  return nullptr;
}

// "updated alpha", "the posterior shape": a prior parameter asked after the data is the result that updates
// it (post_alpha, alpha_n), never another result whose formula merely uses the parameter (the MAP estimate).
std::optional<const ProcedureOutput*> output_for_updated_parameter(const Procedure& p, const Tokens& tokens,
                                                                   const ProcedureOutput* chosen) {
  constexpr std::array<std::string_view, 4> kUpdated = {"updated", "posterior", "new", "revised"};
  if (!chosen) return std::nullopt;
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  for (std::size_t i = 0; i + 1 < asked.size(); ++i) {
    if (std::find(kUpdated.begin(), kUpdated.end(), asked[i]) == kUpdated.end()) continue;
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

// ---- the better or the worse end of a choice ----

enum class Merit { Best, Worst };

// Which end of a choice the asked sentence speaks of: "best", "smallest expected loss" and "most probable" the
// better one, "worst", "reject", "lowest expected value" and "largest expected loss" the worse. An extreme says it
// only of a quantity whose better end is known, one of the next few words.
std::optional<Merit> merit_asked(const Tokens& tokens) {
  constexpr std::array<std::string_view, 13> kLow = {"least",      "lowest",    "smallest", "minimum",   "min",
                                                     "minimal",    "minimises", "minimizes", "minimise", "minimize",
                                                     "minimising", "minimizing", "fewest"};
  constexpr std::array<std::string_view, 13> kHigh = {"most",       "highest",   "largest",  "greatest", "maximum",
                                                      "max",        "maximal",   "maximises", "maximizes", "maximise",
                                                      "maximize",   "maximising", "maximizing"};
  constexpr std::array<std::string_view, 6> kBad = {"loss", "losses", "cost", "costs", "regret", "risk"};
  constexpr std::array<std::string_view, 16> kGood = {"value",   "values",  "payoff", "payoffs", "probability",
                                                      "probable", "likely", "utility", "profit", "profits",
                                                      "gain",    "gains",   "return", "returns", "chance", "payout"};
  constexpr std::size_t kQuantityReach = 3;
  const auto [start, end] = question_span(tokens);
  for (std::size_t i = start; i < end; ++i) {
    if (tokens[i].kind != TokenKind::Word) continue;
    const std::string& w = tokens[i].text;
    if (w == "worst" || w == "reject" || w == "rejects" || w == "rejected") return Merit::Worst;
    if (w == "best") return Merit::Best;
    const bool low = in(kLow, w);
    if (!low && !in(kHigh, w)) continue;
    for (std::size_t k = i + 1; k < end && k <= i + kQuantityReach; ++k) {
      if (in(kBad, tokens[k].text)) return low ? Merit::Best : Merit::Worst;
      if (in(kGood, tokens[k].text)) return low ? Merit::Worst : Merit::Best;
    }
  }
  return std::nullopt;
}

// "most probable", "most likely" at token `i`.
bool says_most_probable(const Tokens& t, std::size_t i) {
  return t[i].text == "most" && i + 1 < t.size() && (t[i + 1].text == "probable" || t[i + 1].text == "likely");
}

// A result that is the capability's choice at its better end (the best action, the most probable hypothesis, the
// action with least expected loss), or the value of that choice ("its expected loss").
bool is_the_better_choice(const Procedure& p, const ProcedureOutput& out) {
  const auto chooses = [](const ProcedureOutput& o) {
    const Tokens t = tokenize_question(o.meaning);
    for (std::size_t i = 0; i < t.size(); ++i) {
      const std::string& w = t[i].text;
      if (w == "best" || w == "least" || w == "chosen" || w == "winning" || says_most_probable(t, i)) return true;
    }
    return false;
  };
  if (chooses(out)) return true;
  const auto at = std::find_if(p.outputs.begin(), p.outputs.end(), [&](const ProcedureOutput& o) { return &o == &out; });
  return out.meaning.starts_with("its ") && at != p.outputs.begin() && at != p.outputs.end() && chooses(*(at - 1));
}

// "Which option has the lowest expected value?", "the largest expected loss", "the least probable hypothesis":
// the worse end of a choice is no result of a capability that gives its better end.
std::optional<const ProcedureOutput*> output_for_merit(const Procedure& p, const Tokens& tokens,
                                                       const ProcedureOutput* chosen) {
  // The asked words first: the worse end is rarely asked, and the results' meanings need reading only then.
  if (!chosen || merit_asked(tokens) != Merit::Worst || !is_the_better_choice(p, *chosen)) return std::nullopt;
  return nullptr;
}

// "Which hypothesis is most likely a priori?", "most likely to be wrong", "most likely to produce the data": most
// probable before the data, or at something else, is none of the capability's choices after the data.
std::optional<const ProcedureOutput*> output_for_choice_of_another_kind(const Procedure& p, const Tokens& tokens,
                                                                        const ProcedureOutput* chosen) {
  constexpr std::array<std::string_view, 6> kAnotherKind = {"to", "a", "priori", "prior", "before", "beforehand"};
  if (!chosen || !is_the_better_choice(p, *chosen)) return std::nullopt;
  const auto [start, end] = question_span(tokens);
  for (std::size_t i = start; i + 2 < end; ++i)
    if (says_most_probable(tokens, i) && in(kAnotherKind, tokens[i + 2].text)) return nullptr;
  return std::nullopt;
}

// "Posterior odds against H1", "the log of the odds against": odds against are the other side's, which a result of
// odds in favour does not give.
std::optional<const ProcedureOutput*> output_for_odds_against(const Procedure&, const Tokens& tokens,
                                                              const ProcedureOutput* chosen) {
  if (!chosen) return std::nullopt;
  const std::vector<std::string> parts = symbol_parts(chosen->symbol);
  // The parts are spelled: "odds" among them reads as its spelling.
  const bool odds = std::find(parts.begin(), parts.end(), spell_symbol("odds")) != parts.end();
  if (!odds || chosen->meaning.find("against") != std::string::npos) return std::nullopt;
  const auto [start, end] = question_span(tokens);
  for (std::size_t i = start; i + 1 < end; ++i)
    if (tokens[i].text == "odds" && tokens[i + 1].text == "against") return nullptr;
  return std::nullopt;
}

// "Speed = distance / time … uncertainty of the time per metre": a question that writes a division and names
// no product does not ask for a product's result.
std::optional<const ProcedureOutput*> output_for_division_written(const Procedure&, const Tokens& tokens,
                                                                  const ProcedureOutput* chosen) {
  constexpr std::array<std::string_view, 6> kDivision = {"/", "per", "divided", "ratio", "quotient", "÷"};
  constexpr std::array<std::string_view, 7> kProduct = {"product", "times", "multiplied", "*", "×", "·", "area"};
  if (!chosen) return std::nullopt;
  const std::vector<std::string> parts = symbol_parts(chosen->symbol);
  if (std::find(parts.begin(), parts.end(), "product") == parts.end()) return std::nullopt;
  const auto says = [&](const auto& list) {
    return std::any_of(tokens.begin(), tokens.end(), [&](const Token& t) { return in(list, t.text) || in(list, t.raw); });
  };
  return says(kDivision) && !says(kProduct) ? std::optional<const ProcedureOutput*>(nullptr) : std::nullopt;
}

// "How probable is the most probable hypothesis?", "how likely is the winning model?": a choice asked how
// probable it is asks for its probability, the result after it ("its posterior probability"), never for which
// one is chosen.
std::optional<const ProcedureOutput*> output_for_how_probable(const Procedure& p, const Tokens& tokens,
                                                              const ProcedureOutput* chosen) {
  if (!chosen || chosen->meaning.starts_with("its ") || !is_the_better_choice(p, *chosen)) return std::nullopt;
  const auto [start, end] = question_span(tokens);
  const bool how_probable = start + 1 < end && tokens[start].text == "how" &&
                            (tokens[start + 1].text == "probable" || tokens[start + 1].text == "likely");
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
  constexpr std::array<std::string_view, 4> kPersons = {"we", "i", "you", "they"};
  constexpr std::array<std::string_view, 7> kTaking = {"run", "use", "do", "conduct", "commission", "buy", "perform"};
  if (!chosen || chosen->meaning.find(" with") != std::string::npos) return std::nullopt;
  const auto [start, end] = question_span(tokens);
  bool taken = false;
  for (std::size_t k = start; k + 2 < end; ++k)
    taken = taken || (tokens[k].text == "if" && in(kPersons, tokens[k + 1].text) && in(kTaking, tokens[k + 2].text));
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

// ---- the side of a threshold ----

enum class Side { Above, Below };

// The side of a threshold an output's symbol states: prob_above, prob_below.
std::optional<Side> side_of(const ProcedureOutput& out) {
  const std::vector<std::string> parts = symbol_parts(out.symbol);
  const bool above = std::find(parts.begin(), parts.end(), "above") != parts.end();
  const bool below = std::find(parts.begin(), parts.end(), "below") != parts.end();
  if (above == below) return std::nullopt;
  return above ? Side::Above : Side::Below;
}

// The sides the question's words put a value on: "at most", "less than", "<" below it, "at least", "exceeds",
// ">" above it. A count's bound ("more than 3 successes") is read by the bound rule, and "no more than" is at
// most.
std::pair<bool, bool> sides_said(const Tokens& tokens) {
  constexpr std::array<std::string_view, 9> kAbove = {"above", "exceed", "exceeds", "exceeding", "over",
                                                      "greater", "more",   "higher",  ">"};
  constexpr std::array<std::string_view, 8> kBelow = {"below", "under", "less", "fewer", "lower", "smaller", "most", "<"};
  // "does not exceed", "isn't above": a negated side is the other one.
  const auto negated = [&](std::size_t i) {
    return i > 0 && (tokens[i - 1].text == "no" || tokens[i - 1].text == "not" || tokens[i - 1].text == "never" ||
                     tokens[i - 1].text.ends_with("n't"));
  };
  bool above = false, below = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    const std::string& w = t.kind == TokenKind::Symbol ? t.raw : t.text;
    const bool after_at = i > 0 && tokens[i - 1].text == "at";
    if (w == "least" && after_at) above = true;
    if (w == "most" && !after_at) continue;
    const bool says_above = std::find(kAbove.begin(), kAbove.end(), w) != kAbove.end();
    const bool says_below = std::find(kBelow.begin(), kBelow.end(), w) != kBelow.end();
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
  constexpr std::array<std::string_view, 4> kEach = {"both", "all", "each", "every"};
  constexpr std::array<std::string_view, 5> kDistance = {"away", "apart", "distance", "deviate", "deviates"};
  // "next week's average", "the total of the next readings": a value made of several observations to come.
  constexpr std::array<std::string_view, 4> kAggregate = {"average", "averages", "total", "sum"};
  for (std::size_t i = question_span(tokens).first; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind != TokenKind::Word) continue;
    if (in(kEach, t.text) || in(kDistance, t.text) || in(kAggregate, t.text)) return true;
    if (!speaks_of_what_is_coming(t.text) || i + 1 >= tokens.size()) continue;
    const Token& count = tokens[i + 1];
    const std::optional<std::int64_t> in_words =
        count.kind == TokenKind::Word ? number_in_words(count.text) : std::nullopt;
    if ((count.kind == TokenKind::Number && count.value >= 2) || (in_words && *in_words >= 2)) return true;
  }
  return false;
}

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
  const auto [says_above, says_below] = sides_said(tokens);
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
    if (call.size() != 6 || (call[0] != "p" && call[0] != "pr")) return std::nullopt;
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

// "How many successes should I expect in the next 50 trials?": a count asked as expected is the one result whose
// symbol says it is a mean, where that mean is of a count.
const ProcedureOutput* output_for_expected_count(const Procedure& p, const Tokens& tokens) {
  const auto [start, end] = question_span(tokens);
  if (start + 1 >= end || tokens[start].text != "how" || tokens[start + 1].text != "many") return nullptr;
  const bool expected = std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(start + 2),
                                    tokens.begin() + static_cast<std::ptrdiff_t>(end),
                                    [](const Token& t) { return t.text == "expect" || t.text == "expected"; });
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
                                  [](const std::string& w) { return w == "number" || w == "count"; });
  return counts ? mean : nullptr;
}

// "How many events should we expect, and what is the chance of exactly 3?": two results asked in one sentence.
bool asks_twice(const Tokens& tokens) {
  const std::size_t start = question_span(tokens).first;
  // "The variance of 1 + 2x - x^2, and its mean?": a result asked of what was named before asks after that too,
  // in a closing phrase that may open with its "and".
  const std::size_t pronoun = start < tokens.size() && tokens[start].text == "and" ? start + 1 : start;
  const bool of_what_was_named =
      pronoun < tokens.size() && (tokens[pronoun].text == "its" || tokens[pronoun].text == "their");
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
// of the asked head words.
const ProcedureOutput* output_headed_by_asked_word(const Procedure& p, const Tokens& tokens,
                                                   const std::vector<const ProcedureOutput*>& named) {
  const std::vector<std::string> asked = expanded_asked_words(tokens);
  if (named.empty() || asked.size() != 1 || asks_which(tokens)) return nullptr;
  const std::string& head = asked.front();
  if (std::any_of(named.begin(), named.end(), [&](const ProcedureOutput* o) { return names_head(*o, head) > 0; }))
    return nullptr;
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    if (names_head(out, head) != 2) continue;
    if (only) return nullptr;
    only = &out;
  }
  return only;
}

}  // namespace

// "Which is better?": a choice between the groups, which only a result that states an order of them answers.
bool asks_which_is_ahead(const Procedure& p, const Tokens& tokens) {
  const std::size_t start = question_span(tokens).first;
  if (!asks_which(tokens) || start + 2 >= tokens.size()) return false;
  if (tokens[start + 1].text != "is" && tokens[start + 1].text != "are") return false;
  constexpr std::array<std::string_view, 10> kComparatives = {"better", "worse", "higher", "lower",  "larger",
                                                              "smaller", "bigger", "greater", "best", "worst"};
  if (std::find(kComparatives.begin(), kComparatives.end(), tokens[start + 2].text) == kComparatives.end())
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
  const std::string& head = asked.back();
  const auto heads = [&](const ProcedureOutput* o) { return names_head(*o, head) == 2; };
  const auto asked_in_name = [&](const ProcedureOutput* o) {
    const std::vector<std::string> parts = symbol_parts(o->symbol);
    return std::any_of(asked.begin(), asked.end(),
                       [&](const std::string& w) { return std::find(parts.begin(), parts.end(), w) != parts.end(); });
  };
  // "the maximum likelihood estimate", "LR+/LR-": a result the asked phrase names by itself is asked.
  const auto [start, end] = question_span(tokens);
  const Tokens span(tokens.begin() + static_cast<std::ptrdiff_t>(start), tokens.begin() + static_cast<std::ptrdiff_t>(end));
  const std::vector<const ProcedureOutput*> in_span = outputs_named_outright(p, span);
  const auto named_in_span = [&](const ProcedureOutput* o) {
    return std::find(in_span.begin(), in_span.end(), o) != in_span.end();
  };
  if (std::any_of(named.begin(), named.end(), heads) || std::any_of(named.begin(), named.end(), asked_in_name) ||
      std::any_of(named.begin(), named.end(), named_in_span))
    return named;
  const bool another = std::any_of(p.outputs.begin(), p.outputs.end(), [&](const ProcedureOutput& o) { return heads(&o); });
  return another ? std::vector<const ProcedureOutput*>{} : named;
}

bool is_share_word(std::string_view w) {
  constexpr std::array<std::string_view, 6> kShareWords = {"fraction", "proportion", "share", "percentage", "percent",
                                                           "many"};
  return in(kShareWords, w);
}

// "What fraction of positive tests are false positives?", "the share of negatives that are true": the part of one
// test result that is true is the probability of the case given that result ("P(condition | positive)"), and the
// part that is false the result written as one minus it ("1 - PPV"). Nothing to say (nullopt) when the question
// does not ask so; nullptr when the capability gives no such result.
std::optional<const ProcedureOutput*> share_of_results_asked(const Procedure& p, const Tokens& tokens) {
  const auto side_of_word = [](const Token& t) -> std::optional<std::string> {
    if (t.text == "positive" || t.text == "positives") return "positive";
    if (t.text == "negative" || t.text == "negatives") return "negative";
    return std::nullopt;
  };
  const auto [start, end] = question_span(tokens);
  std::optional<std::string> side;
  std::size_t k = start;
  // "the chance that a positive is real" asks as "the share of positives that are true" does.
  const auto chance_of_one = [&](std::size_t i) {
    return spell_symbol(tokens[i].text) == "probability" && (tokens[i + 1].text == "that" || tokens[i + 1].text == "a");
  };
  for (; k + 2 < end && !side; ++k) {
    const bool share = is_share_word(tokens[k].text) && tokens[k + 1].text == "of";
    if (tokens[k].kind != TokenKind::Word || !(share || chance_of_one(k))) continue;
    std::size_t at = k + 1;
    while (at < end && at <= k + 3 && (tokens[at].text == "of" || tokens[at].text == "that" || tokens[at].text == "the" ||
                                       tokens[at].text == "all" || tokens[at].text == "a"))
      ++at;
    if (at < end) side = side_of_word(tokens[at]);
  }
  if (!side) return std::nullopt;
  constexpr std::array<std::string_view, 4> kTrue = {"true", "real", "genuine", "correct"};
  std::optional<bool> truth;
  for (; k < end && !truth; ++k) {
    if (!in(kTrue, tokens[k].text) && tokens[k].text != "false") continue;
    truth = tokens[k].text != "false";
    // "false negatives" among the positives is no part of the positives.
    const std::optional<std::string> said = k + 1 < end ? side_of_word(tokens[k + 1]) : std::nullopt;
    if (said && *said != *side) return nullptr;
  }
  if (!truth) return std::nullopt;
  const ProcedureOutput* given_side = nullptr;
  for (const ProcedureOutput& out : p.outputs)
    for (const std::vector<std::string>& call : written_calls(tokenize_question(out.meaning)))
      if (const std::optional<WrittenProbability> w = conditional_probability(call);
          w && w->given == std::vector<std::string>{*side})
        given_side = &out;
  if (!given_side || *truth) return given_side;
  for (const ProcedureOutput& out : p.outputs) {
    const Tokens meaning = tokenize_question(out.meaning);
    const bool one_minus = meaning.size() == 3 && meaning[0].kind == TokenKind::Number && meaning[0].value == 1.0 &&
                           meaning[1].raw == "-" && python_lower(meaning[2].raw) == given_side->symbol;
    if (one_minus) return &out;
  }
  return nullptr;
}

// "Which supplier is most likely responsible?", "which of the urns is the most probable source?": asked by "which"
// and a noun, the item said to be most probable is the capability's choice of the most probable item (its number,
// not its probability), whatever the items are called.
const ProcedureOutput* most_probable_item_asked(const Procedure& p, const Tokens& tokens) {
  constexpr std::size_t kItemWords = 4;
  if (!asks_which(tokens)) return nullptr;
  const auto is_word_at = [&](std::size_t k, std::string_view w) { return k < tokens.size() && tokens[k].text == w; };
  std::size_t k = question_span(tokens).first + 1;
  const std::size_t item_end = k + kItemWords;
  while (k < tokens.size() && k < item_end && tokens[k].kind == TokenKind::Word && tokens[k].text != "is" &&
         tokens[k].text != "was")
    ++k;
  if (!(is_word_at(k, "is") || is_word_at(k, "was"))) return nullptr;
  ++k;
  if (is_word_at(k, "the")) ++k;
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

AskedOutput find_asked_output(const Procedure& procedure, const Tokens& tokens) {
  const AskedOutput not_given{std::nullopt, false, false, true};
  if (asks_which_is_ahead(procedure, tokens)) return not_given;
  if (const std::optional<const ProcedureOutput*> share = share_of_results_asked(procedure, tokens)) {
    if (!*share) return not_given;
    return {(*share)->symbol, true, true};
  }
  if (divergence_turned_round(procedure, tokens)) return not_given;
  // A written call states its order itself ("KL(N1 || N2)"): no other comparison in the question overrides it.
  if (const ProcedureOutput* called = output_by_written_call(procedure, tokens, false)) return {called->symbol, true, true};
  std::vector<const ProcedureOutput*> named =
      without_topic_names(procedure, tokens, outputs_named_outright(procedure, tokens));
  // "log p(k = 17 | n = 30)": the probability is named as its meaning writes it, and may still be asked as its
  // logarithm.
  if (named.empty())
    if (const ProcedureOutput* called = output_by_written_call(procedure, tokens, true)) named.push_back(called);
  // "Which action minimises the expected loss?" asks for the action: a result named after the verb is what
  // the asked thing is chosen by.
  if (const std::vector<std::string> asked = expanded_asked_words(tokens); asks_which(tokens) && !asked.empty())
    std::erase_if(named, [&](const ProcedureOutput* o) { return names_head(*o, asked.front()) == 0; });
  // "How much weight does the posterior mean put on the prior mean?": a result named elsewhere in the question is
  // what the asked one is about when the asked head word is the head of another result's meaning alone.
  if (const ProcedureOutput* by_head = output_headed_by_asked_word(procedure, tokens, named)) named = {by_head};
  // "the Bayes factor against the point null" names two factors and says which one.
  if (named.size() > 1)
    if (const ProcedureOutput* favouring = output_favouring(named, tokens)) named = {favouring};
  bool outright = !named.empty();
  const bool by_its_words = outright;
  if (!outright)
    for (const ProcedureOutput& out : procedure.outputs) named.push_back(&out);
  const ProcedureOutput* chosen = named.size() == 1 ? named.front() : nullptr;
  // "the 95% highest density interval": when no result is named by the head word and the asked words are the
  // capability's own name, the capability's main result is asked, not a result whose meaning uses the word
  // ("interval width").
  if (!chosen && !outright && says_the_name(procedure, tokens) && !any_meaning_names_head(procedure, tokens)) {
    chosen = primary_of(procedure);
    outright = chosen != nullptr;
  }
  if (!chosen) chosen = output_by_head_word(procedure, tokens, named);
  if (!chosen && !outright)
    if (const ProcedureOutput* item = most_probable_item_asked(procedure, tokens)) {
      chosen = item;
      outright = true;
    }
  // No output holds the asked head word: the question may ask for the capability itself by its name.
  if (!chosen && !outright && asks_for_capability(procedure, tokens)) {
    chosen = primary_of(procedure);
    outright = chosen != nullptr;
  }
  if (!chosen && !outright && names_capability_head(procedure, tokens)) chosen = primary_of(procedure);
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
  if (const std::optional<const ProcedureOutput*> given = output_for_result_given(procedure, tokens, chosen)) {
    if (!*given) return not_given;
    chosen = *given;
    outright = true;
  }
  if (const ProcedureOutput* mean = output_for_expected_count(procedure, tokens)) {
    chosen = mean;
    outright = true;
  }
  using Qualifier = std::optional<const ProcedureOutput*> (*)(const Procedure&, const Tokens&, const ProcedureOutput*);
  // The side of a threshold is settled before the opposite-case check, which would refuse the other side.
  for (Qualifier qualifier : {output_for_bound, output_for_favoured, output_for_true_hypothesis, output_for_complement,
                              output_for_superlative, output_for_logarithm, output_for_threshold_side,
                              output_for_opposite_case, output_for_condition_given, output_for_stated_case,
                              output_for_information_unit, output_for_updated_parameter, output_for_merit,
                              output_for_how_probable, output_for_choice_of_another_kind, output_for_odds_against,
                              output_for_division_written,
                              output_for_compared_variable,
                              output_for_course_taken}) {
    const bool by_bound = qualifier == output_for_bound;
    const std::optional<const ProcedureOutput*> qualified =
        qualifier(procedure, tokens, by_bound && chosen_loosely ? nullptr : chosen);
    if (!qualified) continue;
    if (!*qualified) return not_given;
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
  // "P(p < 0.2)" compares p with a threshold, not two groups: the side rule above has settled it.
  const ProcedureOutput* ordered = chosen && side_of(*chosen) ? chosen : output_in_order(procedure, tokens, chosen);
  // A comparison whose order is not read leaves the order in doubt: a result stating an order may be the wrong
  // one of the two.
  if (!ordered) return chosen || states_comparison(tokens) ? not_given : AskedOutput{};
  return {ordered->symbol, outright || ordered != chosen, by_its_words};
}

bool has_mirror(const Procedure& p, const std::string& symbol) {
  const auto out = std::find_if(p.outputs.begin(), p.outputs.end(), [&](const auto& o) { return o.symbol == symbol; });
  if (out == p.outputs.end() || !leader_of(*out)) return false;
  return std::any_of(p.outputs.begin(), p.outputs.end(), [&](const ProcedureOutput& other) {
    return &other != &*out && unlabelled_parts(other) == unlabelled_parts(*out);
  });
}

std::vector<const ProcedureOutput*> other_outputs_mentioned(const Procedure& p, const Tokens& tokens) {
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

bool count_bound_read_at(const Procedure& procedure, const Tokens& tokens, std::size_t at) {
  if (!bound_at(tokens, at)) return false;
  return std::any_of(procedure.outputs.begin(), procedure.outputs.end(), [](const ProcedureOutput& out) {
    return bounds_stated(tokenize_question(out.meaning)).size() == 1;
  });
}

std::optional<std::string> read_asked_output(const Procedure& procedure, const Tokens& tokens) {
  return find_asked_output(procedure, tokens).symbol;
}

}  // namespace qv
