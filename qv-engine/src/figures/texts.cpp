/*
 * Builds and shortens the words a figure shows, such as captions, axis labels, titles and category
 * names. Descriptions first lose remarks, bounds and formulas, and are then cut by code points,
 * not bytes, so that no character is split. Labels and titles join such a phrase with an entry
 * number, and axis labels add the unit. The readers of JSON values and of numbers with units
 * return nothing for input they cannot use, so their callers must check.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "py/py_str_case.hpp"
#include "qv/decimal.hpp"
#include "qv/figures_text.hpp"
#include "qv/py_repr.hpp"
#include "qv/utf8.hpp"

namespace qv {

std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> out;
  // utf8_next moves pos past the character it reads, which is what ends the loop.
  for (std::size_t pos = 0; pos < text.size();) out.push_back(utf8_next(text, pos));
  return out;
}

// Both an empty unit and "1" mean that no unit is written after the number.
bool unit_is_plain(std::string_view unit) { return unit.empty() || unit == "1"; }

namespace {

std::string from_code_points(const std::vector<char32_t>& cps, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) utf8_append(out, cps[i]);
  return out;
}

// Walks back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so that a space of several
// bytes is removed whole.
std::string rtrim_unicode(std::string text) {
  std::string_view kept = text;
  while (!kept.empty()) {
    // Step back to the start of the last code point.
    std::size_t start = kept.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(kept[start]) & 0xC0) == 0x80) --start;
    // Decoding moves pos, so start is kept for the cut below.
    std::size_t pos = start;
    if (!is_unicode_space(utf8_next(kept, pos))) break;
    kept = kept.substr(0, start);
  }
  return std::string(kept);
}

}  // namespace

// An apostrophe passes unchanged, so an attribute value made with this must stand in double
// quotes.
std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string truncate_text(std::string_view text, std::size_t max_chars) {
  const auto cps = code_points(text);
  if (cps.size() <= max_chars) return std::string(text);
  // The dots count towards the limit: with max_chars of 10, seven characters are kept. Below 3
  // nothing is kept and the dots stand alone.
  const std::size_t keep = max_chars >= 3 ? max_chars - 3 : 0;
  return rtrim_unicode(from_code_points(cps, 0, keep)) + "...";
}

// Cuts at the end of a word where it can, then removes what would look broken at the cut: an open
// bracket, trailing punctuation and spaces. One place of max_chars is set aside for the ellipsis.
std::string shorten_at_word(std::string_view text, std::size_t max_chars) {
  const auto cps = code_points(text);
  if (cps.size() <= max_chars) return std::string(text);
  const std::size_t keep = max_chars >= 1 ? max_chars - 1 : 0;
  // The search starts at the first dropped character, so a word that ends exactly at the limit
  // stays whole: "positive predictive value" with 20 keeps 19 characters, "positive predictive",
  // and the ellipsis.
  std::size_t cut = keep;
  while (cut > 0 && !is_unicode_space(cps[cut])) --cut;
  // A beginning that would keep less than half is cut within its last word instead.
  if (2 * cut < keep) cut = keep;
  std::string kept = rtrim_unicode(from_code_points(cps, 0, cut));
  // A bracket opened and not closed in what is kept goes, with what follows it.
  const std::size_t open = kept.find_last_of("([");
  if (open != std::string::npos && kept.find_first_of(")]", open) == std::string::npos && open > 0) {
    // The bracket of a formula ("P(condition | ...") takes the formula's name with it.
    std::size_t start = open;
    while (start > 0 && kept[start - 1] != ' ') --start;
    // "posterior P(condition" becomes "posterior". When the formula is the first word, only the
    // part from the bracket on goes: "P(condition" becomes "P".
    kept = rtrim_unicode(kept.substr(0, start > 0 ? start : open));
  }
  while (!kept.empty() && (kept.back() == ',' || kept.back() == ';' || kept.back() == ':')) kept.pop_back();
  return rtrim_unicode(kept) + "\u2026";
}

std::string keep_text_end(std::string_view text, std::size_t max_chars) {
  const auto cps = code_points(text);
  if (cps.size() <= max_chars) return std::string(text);
  // The two dots count as well: with max_chars of 10 the last eight characters are kept.
  const std::size_t keep = max_chars >= 2 ? max_chars - 2 : 0;
  return ".." + from_code_points(cps, cps.size() - keep, cps.size());
}

std::optional<std::string> value_text(const InputValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) return float_repr(*d);
  // What is left must be a JSON value. Only booleans and strings have a text here; null, numbers,
  // lists and objects give nothing.
  const auto& j = std::get<json::Value>(value);
  if (j.is_bool()) return std::string(j.as_bool() ? "true" : "false");
  if (j.is_string()) return j.as_string();
  return std::nullopt;
}

// Text for a value that names a category. Numbers give nothing, and a string counts only with 1 to
// 48 characters.
std::optional<std::string> choice_text(const json::Value& value) {
  if (value.is_bool()) return std::string(value.as_bool() ? "yes" : "no");
  if (value.is_string()) {
    const std::size_t n = utf8_length(value.as_string());
    if (n >= 1 && n <= 48) return value.as_string();
  }
  return std::nullopt;
}

std::optional<std::vector<double>> finite_numbers(const json::Array& items) {
  std::vector<double> out;
  out.reserve(items.size());
  for (const json::Value& item : items) {
    const auto x = json_finite_number(item);
    // One unusable item rejects the whole list, so that positions in the result match positions in
    // the input. An empty list gives an empty vector, not nothing.
    if (!x) return std::nullopt;
    out.push_back(*x);
  }
  return out;
}

// Accepts 1 to 40 rows of equal length with 1 to 40 finite numbers each.
std::optional<std::vector<std::vector<double>>> matrix_from_json(const json::Value& value) {
  if (!value.is_array() || value.items().empty() || value.items().size() > 40) return std::nullopt;
  std::vector<std::vector<double>> rows;
  for (const json::Value& row : value.items()) {
    if (!row.is_array()) return std::nullopt;
    auto numbers = finite_numbers(row.items());
    if (!numbers) return std::nullopt;
    rows.push_back(std::move(*numbers));
  }
  // The first row sets the width for all; front() is valid because an empty list was refused
  // above.
  const std::size_t columns = rows.front().size();
  if (columns < 1 || columns > 40) return std::nullopt;
  for (const auto& row : rows)
    if (row.size() != columns) return std::nullopt;
  return rows;
}

// A plain number counts as complex with imaginary part 0; an object needs both parts, each finite.
std::optional<std::pair<double, double>> complex_from_json(const json::Value& value) {
  if (value.is_number()) {
    const auto x = json_finite_number(value);
    if (!x) return std::nullopt;
    return std::pair{*x, 0.0};
  }
  if (!value.is_object()) return std::nullopt;
  const json::Value* re = value.find("re");
  const json::Value* im = value.find("im");
  if (!re || !im) return std::nullopt;
  const auto a = json_finite_number(*re);
  const auto b = json_finite_number(*im);
  if (!a || !b) return std::nullopt;
  return std::pair{*a, *b};
}

std::string complex_text(double re, double im) {
  if (im == 0.0) return format_sig(re, 4);
  // The sign is written as the operator between the parts, so the imaginary part is formatted from
  // its size alone; otherwise a negative one would read "+ -".
  return format_sig(re, 4) + (im < 0.0 ? " - " : " + ") + format_sig(std::fabs(im), 4) + "i";
}

// Tries a number, a complex object, a list of numbers and a category in that order. The unit is
// written after numbers and lists only. A list or object that fails its own test falls through to
// the last attempt and ends with no caption.
std::optional<std::string> output_caption(const ResultOutput& output) {
  const std::string unit_suffix = unit_is_plain(output.unit) ? "" : " " + output.unit;
  if (const auto x = json_finite_number(output.value)) return output.name + " = " + format_sig(*x, 4) + unit_suffix;
  if (output.value.is_object()) {
    if (const auto c = complex_from_json(output.value)) return output.name + " = " + complex_text(c->first, c->second);
  }
  if (output.value.is_array() && !output.value.items().empty() && output.value.items().size() <= 400) {
    if (const auto xs = finite_numbers(output.value.items())) {
      std::vector<std::string> shown;
      // Up to four entries are shown, and five or more end in an ellipsis. Lists of more than 400
      // entries get no caption of this kind.
      for (std::size_t i = 0; i < std::min<std::size_t>(xs->size(), 4); ++i) shown.push_back(format_sig((*xs)[i], 4));
      return output.name + " = [" + join_texts(shown, ", ") + (xs->size() >= 5 ? ", ..." : "") + "]" + unit_suffix;
    }
  }
  if (const auto t = choice_text(output.value)) return output.name + " = " + *t;
  return std::nullopt;
}

// Splits text such as "-3.5e2 kg" into -350 and "kg". The unit is empty when nothing follows the
// number.
std::optional<std::pair<double, std::string>> split_number_unit(std::string_view raw) {
  std::string text;
  const std::string_view trimmed = trim_unicode_space(raw);
  for (std::size_t pos = 0; pos < trimmed.size();) {
    const char32_t cp = utf8_next(trimmed, pos);
    // The typographic minus becomes an ASCII hyphen, the only minus the scan below knows.
    utf8_append(text, cp == U'\u2212' ? U'-' : cp);
  }
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t run_start = i;
  while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
  // A sign alone, or text that starts with a letter, holds no number.
  if (i == run_start) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    // The exponent is taken only when a digit follows, so in "2eV" the number is 2 and the unit is
    // "eV".
    if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      i = j;
    }
  }
  const auto x = read_float_literal(std::string_view(text).substr(0, i));
  if (!x || !std::isfinite(*x)) return std::nullopt;
  std::string unit(trim_unicode_space(std::string_view(text).substr(i)));
  // A rest that starts with an operator or bracket belongs to an expression: "2/3" gives nothing,
  // not 2 with the unit "/3".
  if (!unit.empty() && std::string_view("(*+-/^").find(unit.front()) != std::string_view::npos) return std::nullopt;
  return std::pair{*x, unit};
}

std::string capitalize_first(std::string_view text) {
  if (text.empty()) return {};
  std::size_t pos = 0;
  const char32_t first = utf8_next(text, pos);
  std::string one;
  utf8_append(one, first);
  // The case change works on a string because an upper-case form can be longer than one character,
  // as "SS" is for the German sharp s.
  return python_upper(one) + std::string(text.substr(pos));
}

// Takes the first character already decoded, and rest must begin right after it.
std::string lowercase_first_char(char32_t first, std::string_view rest) {
  std::string out;
  if (first >= U'A' && first <= U'Z') {
    out += static_cast<char>(first + 32);
  } else if (first < 0xC0) {
    utf8_append(out, first);
  } else {
    std::string one;
    utf8_append(one, first);
    out = python_lower(one);
  }
  return out + std::string(rest);
}

namespace {

std::string one_char(char32_t cp) {
  std::string s;
  utf8_append(s, cp);
  return s;
}

bool is_upper_letter(char32_t cp) {
  if (cp < 0x80) return cp >= U'A' && cp <= U'Z';
  const std::string s = one_char(cp);
  // Both tests are needed: a title-case letter such as U+01C5 changes in either direction and
  // counts as neither upper nor lower.
  return is_unicode_alpha(cp) && python_lower(s) != s && python_upper(s) == s;
}

bool is_lower_letter(char32_t cp) {
  if (cp < 0x80) return cp >= U'a' && cp <= U'z';
  const std::string s = one_char(cp);
  return is_unicode_alpha(cp) && python_upper(s) != s && python_lower(s) == s;
}

}  // namespace

// Changes the first word only when it is one capital followed by nothing but small letters. "Mean
// value" becomes "mean value", while "ROC curve", "F1 score" and "P(x)" stay, since lowering an
// abbreviation or symbol would alter its meaning.
std::string lowercase_first_word(std::string_view text) {
  std::size_t pos = 0;
  // Stays at the end when the text is all white space; the word is then empty and the text is
  // returned unchanged.
  std::size_t word_start = text.size();
  while (pos < text.size()) {
    std::size_t next = pos;
    if (!is_unicode_space(utf8_next(text, next))) {
      word_start = pos;
      break;
    }
    pos = next;
  }
  std::vector<char32_t> word;
  for (std::size_t p = word_start; p < text.size();) {
    const char32_t cp = utf8_next(text, p);
    if (is_unicode_space(cp)) break;
    word.push_back(cp);
  }
  if (word.size() < 2 || !is_upper_letter(word[0])) return std::string(text);
  for (std::size_t i = 1; i < word.size(); ++i)
    if (!is_lower_letter(word[i])) return std::string(text);
  std::size_t after = word_start;
  // Called only to move after past the first letter, which may take several bytes.
  utf8_next(text, after);
  return std::string(text.substr(0, word_start)) + lowercase_first_char(word[0], text.substr(after));
}

// Drops a closing remark in brackets, as in "rate (per day)", which becomes "rate". Text that does
// not end in ")" is returned as it is.
std::string strip_parenthetical(std::string_view text) {
  if (text.empty() || text.back() != ')') return std::string(text);
  // The bracket that the last one closes: "lower limit (quantile (1 - level)/2)" drops all of its remark.
  std::size_t at = std::string_view::npos;
  int depth = 0;
  // Going backwards, a closing bracket raises the depth and an opening one lowers it; depth 0
  // marks the partner of the last bracket.
  for (std::size_t i = text.size(); i-- > 0;) {
    if (text[i] == ')') ++depth;
    if (text[i] == '(' && --depth == 0) {
      at = i;
      break;
    }
  }
  // A bracket right after a letter, as in "f(x)", is a call or formula and stays, as does one that
  // opens the text.
  if (at == std::string_view::npos || at == 0 || text[at - 1] != ' ') return std::string(text);
  --at;
  // A bracket that is part of a formula ("loss_fp / (loss_fp + loss_fn)") is no remark to drop.
  const std::string_view before = text.substr(0, at);
  if (before.empty() || std::string_view("/*+-=^").find(before.back()) != std::string_view::npos) return std::string(text);
  return std::string(before);
}

std::string input_phrase(std::string_view meaning) {
  std::string out;
  // Above 0 the loop is inside a remark and drops characters, at 0 it copies plain words, and at
  // -1 it copies a formula's bracket.
  int depth = 0;
  for (char c : meaning) {
    if (c == '(' || c == '[') {
      // A bracket right after a letter belongs to a formula: "P(B|A_i)", "q(x_i)".
      if (depth == 0 && !out.empty() && out.back() != ' ') {
        out += c;
        depth = -1;
        continue;
      }
      if (depth >= 0) {
        ++depth;
        continue;
      }
    }
    if (depth < 0) {
      out += c;
      // A formula ends at its first closing bracket; brackets inside it are not counted.
      if (c == ')' || c == ']') depth = 0;
      continue;
    }
    if ((c == ')' || c == ']') && depth > 0) {
      --depth;
      continue;
    }
    if (depth == 0) out += c;
  }
  // A bound written after the words ("proposal density q(x_i) > 0") goes with the brackets.
  for (const char* bound : {" >", " <"})
    if (const std::size_t at = out.find(bound); at != std::string::npos) {
      // "prior mean, 0 < m < 1" is first cut to "prior mean, 0"; the single word after the comma
      // then goes too, leaving "prior mean".
      out.resize(at);
      // The bounded quantity itself after a comma ("prior mean, 0 < m < 1"; "sd, sd^2 < m(1 - m)") goes too.
      if (const std::size_t comma = out.rfind(", "); comma != std::string::npos && out.find(' ', comma + 2) == std::string::npos)
        out.resize(comma);
    }
  // Removing a bracket leaves the blanks on both sides of it: "rate (per day) of loss" has two in
  // a row here.
  std::string collapsed;
  for (char c : out) {
    if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += c;
  }
  while (!collapsed.empty() && (collapsed.back() == ' ' || collapsed.back() == ',')) collapsed.pop_back();
  // " ," left where a bracket stood before a comma.
  for (std::size_t at; (at = collapsed.find(" ,")) != std::string::npos;) collapsed.erase(at, 1);
  // A meaning that is nothing but a remark, such as "(rate)", comes back whole, so the phrase is
  // empty only for an empty meaning.
  return collapsed.empty() ? std::string(meaning) : collapsed;
}

namespace {

// "one row per action" gives "action"; none when the words are not there.
std::optional<std::string> per_word(std::string_view text, std::string_view lead) {
  const std::size_t at = text.find(lead);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(at + lead.size());
  // The word ends at the next punctuation mark: in "one row per action, one column per state" the
  // rows give "action".
  rest = rest.substr(0, rest.find_first_of(",;:("));
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  if (rest.empty()) return std::nullopt;
  return std::string(rest);
}

}  // namespace

// Names one entry of a list input. "prior probabilities, one per hypothesis" with entry 2 gives
// "prior probabilities, hypothesis 2". Unlike in output_label nothing is added to entry, so the
// caller passes the number to be shown.
std::string entry_phrase(std::string_view meaning, std::size_t entry) {
  const std::string number = std::to_string(entry);
  std::string_view base = meaning.substr(0, meaning.find(':'));
  if (const std::optional<std::string> per = per_word(meaning, "one per ")) {
    // The words may stand after the colon, outside base; comma is then npos and the whole of base
    // is kept.
    const std::size_t comma = base.find(", one per ");
    return input_phrase(base.substr(0, comma)) + ", " + *per + " " + number;
  }
  std::string phrase = input_phrase(base);
  // "likelihood of the data under each hypothesis": the entry names the hypothesis.
  if (const std::size_t at = phrase.find("each "); at != std::string::npos && (at == 0 || phrase[at - 1] == ' ')) {
    // The 5 is the length of "each ". With entry 3, "likelihood of the data under each hypothesis"
    // ends in "under hypothesis 3".
    std::size_t end = phrase.find_first_of(" ,", at + 5);
    if (end == std::string::npos) end = phrase.size();
    return phrase.substr(0, at) + phrase.substr(at + 5, end - at - 5) + " " + number + phrase.substr(end);
  }
  return phrase + ", entry " + number;
}

// Names one cell of a matrix input: "payoffs: one row per action, one column per state" with row 2
// and column 3 gives "payoffs, action 2, state 3". If only one of the two is described, the other
// is called "row" or "column". Both numbers are written as given.
std::string cell_phrase(std::string_view meaning, std::size_t row, std::size_t column) {
  const std::string base = input_phrase(meaning.substr(0, meaning.find(':')));
  const auto rows = per_word(meaning, "one row per ");
  const auto columns = per_word(meaning, "one column per ");
  if (!rows && !columns) return base + ", row " + std::to_string(row) + " column " + std::to_string(column);
  return base + ", " + (rows ? *rows : "row") + " " + std::to_string(row) + ", " + (columns ? *columns : "column") + " " +
         std::to_string(column);
}

namespace {

// The position of the first ", " outside brackets, or npos.
std::size_t top_level_comma(std::string_view text) {
  int depth = 0;
  // The comma must be followed by a space, so "x_1,2" is not split; the bound leaves room to read
  // that next character.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '(' || text[i] == '[') ++depth;
    else if ((text[i] == ')' || text[i] == ']') && depth > 0) --depth;
    else if (depth == 0 && text[i] == ',' && text[i + 1] == ' ') return i;
  }
  return std::string_view::npos;
}

bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Replaces written notation with the signs a figure draws. A spelling must end its word, so "x^2"
// is changed but "x^25" is not, and "Sigma_x" stays because the underscore continues the name.
std::string drawn_notation(std::string_view text) {
  struct Spelling {
    std::string_view written, drawn;
    bool whole_word;  // written must stand alone, not inside a longer name
  };
  static constexpr Spelling kSpellings[] = {{"Sigma", "\u03a3", true}, {"^T", "\u1d40", false},
                                            {"^2", "\u00b2", false},   {"^3", "\u00b3", false},
                                            {"^4", "\u2074", false},   {"^n", "\u207f", false}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const Spelling* found = nullptr;
    for (const Spelling& s : kSpellings) {
      if (text.substr(i, s.written.size()) != s.written) continue;
      const std::size_t end = i + s.written.size();
      // The following character decides, since a power is attached to what stands before it and
      // only "Sigma" must also begin a word.
      const bool ends_word = end == text.size() || !is_word_char(text[end]);
      const bool starts_word = i == 0 || !is_word_char(text[i - 1]);
      if (ends_word && (!s.whole_word || starts_word)) found = &s;
    }
    if (found) {
      out += found->drawn;
      i += found->written.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Shortens a description to a quantity's name: the closing remark goes first, then what follows
// the first comma outside brackets, and only then is the text cut to length.
std::string title_phrase(std::string_view description, std::size_t max_chars) {
  std::string phrase = strip_parenthetical(description);
  const std::size_t comma = top_level_comma(phrase);
  // Points into phrase, so it may be used only until phrase is assigned again.
  const std::string_view head = std::string_view(phrase).substr(0, comma);
  // "positive predictive value, P(condition | positive)": the words before the comma name the quantity, and
  // what follows is its formula or a second name. A single word there ("sqrt(3), sqrt(6) or sqrt(2)") is no name.
  if (comma != std::string::npos && head.find(' ') != std::string_view::npos) phrase = strip_parenthetical(head);
  // Notation is replaced before the cut because it takes fewer characters, "Sigma" becoming one
  // instead of five, and may make a cut needless.
  return shorten_at_word(drawn_notation(phrase), max_chars);
}

// "the mean" gives "The mean, as computed" and "Mean value" gives "The computed mean value"; this
// avoids a doubled article.
std::string quantity_phrase(std::string_view quantity) {
  const std::string t = truncate_text(quantity, 70);
  const std::string lower = python_lower(t);
  if (lower.size() >= 4 && lower.starts_with("the ")) return capitalize_first(t) + ", as computed";
  return "The computed " + lowercase_first_word(t);
}

namespace {

// An output's meaning as a figure shows it apart from the others: its title where the meaning leans on
// another output ("its posterior probability").
const std::string& standing_meaning(const ResultOutput& output) {
  // Returns a reference into output, so the output must outlive its use.
  return output.title.empty() ? output.meaning : output.title;
}

}  // namespace

// Axis label for one output: "posterior mean" in kg with index 1 gives "Posterior mean, entry 2
// (kg)". Indexes count from 0 and shown entries from 1.
std::string output_label(const std::vector<ResultOutput>& outputs, const OutputPick& pick) {
  const std::string entry = pick.index ? ", entry " + std::to_string(*pick.index + 1) : "";
  const ResultOutput* found = nullptr;
  for (const auto& o : outputs)
    if (o.name == pick.name) {
      found = &o;
      break;
    }
  constexpr std::size_t kLabelChars = 48;
  // An unknown output, or one without a meaning, is labelled with the picked name. Only these
  // words are held to the limit; entry and unit are added afterwards, so a cut cannot lose them.
  const std::string words = found && !found->meaning.empty() ? standing_meaning(*found) : pick.name;
  // Too long for an axis: the name alone, without the formula or remark after it, before any cut.
  const std::string base = code_points(words).size() > kLabelChars ? title_phrase(words, kLabelChars) : words;
  const std::string unit = found && !unit_is_plain(found->unit) ? " (" + found->unit + ")" : "";
  return capitalize_first(base) + entry + unit;
}

// Unlike the axis label this runs title_phrase even on short meanings, keeps the first letter as
// it is and leaves out the unit.
std::string output_title(const std::vector<ResultOutput>& outputs, const OutputPick& pick) {
  const std::string entry = pick.index ? ", entry " + std::to_string(*pick.index + 1) : "";
  for (const auto& o : outputs)
    if (o.name == pick.name && !o.meaning.empty())
      return title_phrase(standing_meaning(o), kTitleQuantityChars) + entry;
  return pick.name + entry;
}

// Gives the words at full length, without unit or capital; a name with no output is returned
// itself.
std::string output_label(const std::vector<ResultOutput>& outputs, std::string_view name) {
  for (const auto& o : outputs)
    if (o.name == name) return o.meaning.empty() ? o.name : standing_meaning(o);
  return std::string(name);
}

std::string output_ref_name(const OutputPick& pick) {
  if (!pick.index) return pick.name;
  // Written from 1 as in the labels: index 0 of "p" gives "p[1]".
  return pick.name + "[" + std::to_string(*pick.index + 1) + "]";
}

std::optional<std::string> output_category(const std::vector<ResultOutput>& outputs,
                                           const std::optional<std::string>& name) {
  // No name, no such output and a value that is not a category all give nothing.
  if (!name) return std::nullopt;
  for (const auto& o : outputs)
    if (o.name == *name) return choice_text(o.value);
  return std::nullopt;
}

std::vector<std::string> choice_value_texts(const std::vector<std::string>& labels,
                                            const std::vector<std::optional<double>>& values, std::size_t from,
                                            std::size_t to) {
  std::vector<std::string> out;
  // The range excludes to and is held to the number of labels. Values may be fewer than labels;
  // those missing are shown as having no answer.
  for (std::size_t i = from; i < to && i < labels.size(); ++i) {
    const bool present = i < values.size() && values[i].has_value();
    out.push_back(labels[i] + ": " + (present ? format_sig(*values[i], 4) : "no answer"));
  }
  return out;
}

std::string join_texts(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += items[i];
  }
  return out;
}

}  // namespace qv
