// Numbers written in words, read as numbers: "twelve customers arrived in the first hour, nine in the second".
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "ask/asked_output.hpp"
#include "ask/notation_steps.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_values.hpp"
#include "qv/ask_words.hpp"
#include "qv/py_repr.hpp"

namespace qv {
namespace {

// "one flag, two clean", "two alarms and one quiet": "one" before a word of a verdict that ends its item of a run
// counts the results of that verdict.
bool counts_a_verdict_in_a_run(const Tokens& tokens, std::size_t k) {
  if (k + 1 >= tokens.size() || (k > 0 && lex(Lex::articles).contains(tokens[k - 1].text))) return false;
  const std::string& next = tokens[k + 1].text;
  if (!lex(Lex::positive_verdict_words).contains(next) && !lex(Lex::negative_verdict_words).contains(next))
    return false;
  return k + 2 >= tokens.size() || joins_items(tokens[k + 2]) || ends_sentence(tokens[k + 2]);
}

// "which one", "the small one", "one of the boxes": "one" stands for a thing more often than it counts one; it counts
// only in a share ("one in five", "one out of ten"), before a negated verb ("one didn't"), before a verdict ("two
// positive and one negative", "one flag, two clean") or after a bound ("exactly one of them", "at most one"). A
// number word beside a figure or inside brackets names something ("came up six 9 times", "P(six)").
bool names_no_value(const Tokens& tokens, std::size_t k) {
  const auto figure = [&](std::size_t i) { return i < tokens.size() && tokens[i].kind == TokenKind::Number; };
  const bool bracketed = (k > 0 && tokens[k - 1].raw == "(") || (k + 1 < tokens.size() && tokens[k + 1].raw == ")");
  if ((k > 0 && figure(k - 1)) || figure(k + 1) || bracketed) return true;
  // "the two are negatively correlated", "the three of them", "the two don't affect each other": a number word after
  // "the" with no noun of its own points back at things told before.
  const auto verb_or_of = [&](const std::string& w) {
    return lex(Lex::being_verbs).contains(w) || lex(Lex::auxiliaries).contains(w) || asked::ends_in_negation(w) ||
           w == "of";
  };
  const bool points_back = k > 0 && tokens[k - 1].text == "the" && k + 1 < tokens.size() &&
                           verb_or_of(tokens[k + 1].text);
  if (points_back) return true;
  if (tokens[k].text != "one" || (k > 0 && lex(Lex::bound_names).contains(tokens[k - 1].text))) return false;
  if (k + 1 >= tokens.size()) return true;
  const std::string& next = tokens[k + 1].text;
  return !lex(Lex::share_words_after_one).contains(next) &&
         notation::table_phrase_at(tokens, k + 1, Lex::counting_one_before) == 0 &&
         !lex(Lex::verdict_names).contains(next) && !counts_a_verdict_in_a_run(tokens, k);
}

// "raise it to the tenth power", "to the 3rd power": the ordinal of a power is its exponent.
std::optional<double> power_ordinal(const Tokens& tokens, std::size_t k) {
  if (k < 2 || k + 1 >= tokens.size() || tokens[k - 2].text != "to" || tokens[k - 1].text != "the" ||
      tokens[k + 1].text != "power" || tokens[k].kind != TokenKind::Word)
    return std::nullopt;
  const std::string& word = tokens[k].text;
  if (const std::optional<double> place = lex(Lex::ordinal_words).number_of(word)) return place;
  constexpr std::size_t kMostDigits = 6;  // no power is higher than a few thousand
  const std::size_t digits = word.find_first_not_of("0123456789");
  if (digits == 0 || digits == std::string::npos || digits > kMostDigits ||
      !lex(Lex::ordinal_suffixes).contains(word.substr(digits)))
    return std::nullopt;
  return std::stod(word.substr(0, digits));
}

Token number_token(const Token& word, double value, std::string raw) {
  Token t = word;
  t.kind = TokenKind::Number;
  t.value = value;
  t.text = value == std::floor(value) ? std::to_string(static_cast<long long>(value)) : format_sig(value, 15);
  t.raw = std::move(raw);
  t.spelled = true;
  return t;
}

// "20, 35 or 60 thousand": the scale word after the last figure of a run of bare figures, told one by one, scales
// each of them. `out` ends with the scaled last figure.
void scale_the_run_before(Tokens& out, double scale) {
  const auto bare_figure = [&](std::size_t i) {
    return out[i].kind == TokenKind::Number && !out[i].spelled && out[i].raw.find(' ') == std::string::npos &&
           out[i + 1].raw != "%";
  };
  for (std::size_t k = out.size() - 1; k >= 2;) {
    std::size_t joiner = k - 1;
    const bool word_joiner = out[joiner].text == "and" || out[joiner].text == "or";
    if (!word_joiner && out[joiner].raw != ",") return;
    if (word_joiner && out[joiner - 1].raw == ",") --joiner;
    if (joiner == 0 || !bare_figure(joiner - 1)) return;
    k = joiner - 1;
    out[k].value *= scale;
  }
}

}  // namespace

Tokens with_number_words_read(const Tokens& tokens) {
  Tokens out;
  out.reserve(tokens.size());
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    const bool lone_article = t.text == "a" && k + 1 < tokens.size() &&
                              lex(Lex::number_scales).contains(tokens[k + 1].text);
    // "12 in every thousand", "3 per million": a scale word alone is its number.
    const std::optional<double> lone_scale = lex(Lex::number_scales).number_of(t.text);
    const bool after_opener = k > 0 && lex(Lex::lone_scale_openers).contains(tokens[k - 1].text);
    if (t.kind == TokenKind::Word && lone_scale && after_opener) {
      out.push_back(number_token(t, *lone_scale, t.raw));
      continue;
    }
    // "$2.5 million", "3 thousand visitors": a figure counts the scale word after it; after a value and its
    // uncertainty ("3.2 ± 0.1 thousand users") the scale is the unit of both, as "kg" would be.
    const bool after_its_value = k >= 2 && tokens[k - 1].raw == "±" && tokens[k - 2].kind == TokenKind::Number;
    const bool word_after_figure = t.kind == TokenKind::Number && k + 1 < tokens.size() &&
                                   tokens[k + 1].kind == TokenKind::Word && !after_its_value;
    if (const std::optional<double> scale =
            word_after_figure ? lex(Lex::number_scales).number_of(tokens[k + 1].text) : std::nullopt) {
      Token scaled = t;
      scaled.value = t.value * *scale;
      scaled.raw += " " + tokens[++k].raw;
      out.push_back(std::move(scaled));
      scale_the_run_before(out, *scale);
      continue;
    }
    // "within half a point", "a quarter of a mile": a part of one unit, said before "a" and the unit.
    const std::optional<double> part = lex(Lex::parts_of_a_unit).number_of(t.text);
    std::size_t article = k + 1;
    if (part && article < tokens.size() && tokens[article].text == "of") ++article;
    if (part && article + 1 < tokens.size() && (tokens[article].text == "a" || tokens[article].text == "an") &&
        tokens[article + 1].kind == TokenKind::Word) {
      out.push_back(number_token(t, *part, t.raw + " " + tokens[article].raw));
      k = article;
      continue;
    }
    // "a five-point rule", "a ten-day window": a count of three or more joined to its noun reads as "5-point" does
    // ("two-sided", "one-off" say no count).
    constexpr std::int64_t kFewestJoined = 3;
    const std::size_t dash = t.kind == TokenKind::Word ? t.text.find('-') : std::string::npos;
    const std::optional<std::int64_t> joined =
        dash == std::string::npos || number_in_words(t.text) ? std::nullopt : number_in_words(t.text.substr(0, dash));
    const std::string joined_to = dash == std::string::npos ? std::string() : t.text.substr(dash + 1);
    // "fifty-fifty" joins two counts, and says a share.
    if (joined && *joined >= kFewestJoined && in_small_latin_letters(joined_to) && !number_in_words(joined_to)) {
      out.push_back(number_token(t, static_cast<double>(*joined), t.raw.substr(0, dash)));
      Token sign = t;
      sign.kind = TokenKind::Symbol;
      sign.text = sign.raw = "-";
      sign.space_before = false;
      out.push_back(std::move(sign));
      Token noun = t;
      noun.text = t.text.substr(dash + 1);
      noun.raw = t.raw.substr(dash + 1);
      noun.space_before = false;
      out.push_back(std::move(noun));
      continue;
    }
    // "point no. 12": "no." before a figure is the word "number".
    const bool number_abbreviated = t.text == "no" && k + 2 < tokens.size() && tokens[k + 1].raw == "." &&
                                    !tokens[k + 1].space_before && tokens[k + 2].kind == TokenKind::Number;
    if (number_abbreviated) {
      out.push_back(written_word(t, "number"));
      ++k;
      continue;
    }
    // "exactly twice", "at least once": a count of times after a bound.
    const std::optional<double> times = lex(Lex::times_in_words).number_of(t.text);
    if (times && k > 0 && lex(Lex::bound_names).contains(tokens[k - 1].text)) {
      out.push_back(number_token(t, *times, t.raw));
      continue;
    }
    if (const std::optional<double> exponent = power_ordinal(tokens, k)) {
      out.push_back(number_token(t, *exponent, t.raw));
      continue;
    }
    std::optional<std::int64_t> count = lone_article ? std::optional<std::int64_t>(1) : number_in_words(t.text);
    if (t.kind != TokenKind::Word || !count || names_no_value(tokens, k)) {
      out.push_back(t);
      continue;
    }
    // "thirty one": a ten and a unit below ten written apart.
    double value = static_cast<double>(*count);
    std::string raw = t.raw;
    std::size_t last = k;
    constexpr std::int64_t kTen = 10, kTwenty = 20;
    const bool word_after = k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Word &&
                            tokens[k + 1].text.find('-') == std::string::npos;
    const std::optional<std::int64_t> unit = word_after ? number_in_words(tokens[k + 1].text) : std::nullopt;
    if (*count >= kTwenty && *count % kTen == 0 && unit && *unit >= 1 && *unit < kTen) {
      value += static_cast<double>(*unit);
      raw += " " + tokens[++last].raw;
    }
    // "two hundred", "a thousand": a count of a scale word after it.
    while (last + 1 < tokens.size() && tokens[last + 1].kind == TokenKind::Word)
      if (const std::optional<double> scale = lex(Lex::number_scales).number_of(tokens[last + 1].text)) {
        value *= *scale;
        raw += " " + tokens[++last].raw;
      } else {
        break;
      }
    if (lone_article && last == k) {
      out.push_back(t);
      continue;
    }
    out.push_back(number_token(t, value, std::move(raw)));
    k = last;
  }
  return out;
}

Tokens with_parts_of_money_read(const Tokens& tokens, std::string_view question) {
  const std::vector<std::string>& signs = lex(Lex::currency_signs).words();
  if (std::none_of(signs.begin(), signs.end(), [&](const std::string& sign) { return question.contains(sign); }))
    return tokens;
  Tokens out;
  out.reserve(tokens.size());
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const bool part = tokens[k].kind == TokenKind::Number && k + 1 < tokens.size() &&
                      tokens[k + 1].kind == TokenKind::Word;
    const std::optional<double> of_unit =
        part ? lex(Lex::minor_money_units).number_of(tokens[k + 1].text) : std::nullopt;
    out.push_back(tokens[k]);
    if (!of_unit) continue;
    out.back().value *= *of_unit;
    out.back().raw += " " + tokens[++k].raw;
  }
  return out;
}

// "from the 2019 cluster", "in 2021": a year is a date, which names a thing or a time and is no value; read as a
// word. A count as large is said of things ("2019 patients") or with a unit ("2000 mg").
Tokens with_years_read_as_names(const Tokens& tokens) {
  constexpr double kEarliestYear = 1900, kLatestYear = 2100;
  Tokens read = tokens;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    const bool four_digits = t.kind == TokenKind::Number && !t.money && !t.spelled && t.raw.size() == 4 &&
                             std::all_of(t.raw.begin(), t.raw.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!four_digits || t.value < kEarliestYear || t.value > kLatestYear) continue;
    const bool dated = k > 0 && lex(Lex::year_prepositions).contains(tokens[k - 1].text);
    // "the 2019 cluster": a thing named by its year, one of it.
    const bool singular_after = k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Word &&
                                spell_symbol(tokens[k + 1].text) == tokens[k + 1].text;
    const bool names_one = k > 0 && lex(Lex::articles).contains(tokens[k - 1].text) && singular_after &&
                           !read_unit_after(tokens, k + 1);
    if (!dated && !names_one) continue;
    read[k].kind = TokenKind::Word;
    read[k].value = std::nan("");
  }
  return read;
}

// "Let A = pupil belongs in the programme and B = scores ≥ 130 on our screener": a threshold inside the words that
// define an event's letter says what the event is, and is no value.
Tokens with_event_definitions_read(const Tokens& tokens) {
  // "B = scores …": a capital letter set equal to everyday words, not to a formula of other letters ("A = L·W").
  const auto everyday_word = [](const Token& t) {
    return t.kind == TokenKind::Word && t.raw.size() >= 3 &&
           std::all_of(t.raw.begin(), t.raw.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  };
  const auto event_letter = [&](std::size_t k) {
    return k + 2 < tokens.size() && tokens[k].kind == TokenKind::Word && tokens[k].raw.size() == 1 &&
           std::isupper(static_cast<unsigned char>(tokens[k].raw[0])) && tokens[k + 1].raw == "=" &&
           everyday_word(tokens[k + 2]);
  };
  // "scores ≥ 130", "earns over 50k": the number a threshold the event is defined by.
  const auto compared = [&](std::size_t j) {
    const Token& before = tokens[j - 1];
    return before.raw == "≥" || before.raw == "≤" || before.raw == ">" || before.raw == "<" || before.raw == "=" ||
           lex(Lex::above_words).contains(before.text) || lex(Lex::below_words).contains(before.text);
  };
  Tokens read = tokens;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (!event_letter(k)) continue;
    std::size_t j = k + 2;
    for (; j < tokens.size() && !ends_sentence(tokens[j]) && tokens[j].raw != "," && tokens[j].raw != ";" &&
           !(tokens[j].text == "and" && event_letter(j + 1));
         ++j)
      if (tokens[j].kind == TokenKind::Number && compared(j)) {
        read[j].kind = TokenKind::Word;
        read[j].value = std::nan("");
      }
    k = j;
  }
  return read;
}

}  // namespace qv
