// Cutting a question into tokens. Characters are Unicode scalar values; the digits of numbers and lists are
// ASCII only, so a number never depends on the reader's locale.
#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/kept_by_text.hpp"
#include "py/py_str_case.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_words.hpp"
#include "qv/decimal.hpp"
#include "qv/py_repr.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kParenScanLimit = 4000;
constexpr std::size_t kBracketScanLimit = 4001;
constexpr std::size_t kMaxListPieces = 2000;

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// The digit or sign a superscript character writes ("⁻¹" is "-1"), or 0.
char32_t superscript_of(char32_t c) {
  switch (c) {
    case 0x00B9: return U'1';
    case 0x00B2: return U'2';
    case 0x00B3: return U'3';
    case 0x207A: return U'+';
    case 0x207B: return U'-';
    case 0x2070: return U'0';
    default: return c >= 0x2074 && c <= 0x2079 ? U'4' + (c - 0x2074) : 0;
  }
}

// The first 2000 characters, with typographic dashes, quotes, products, comparisons and "≈" in their ASCII form,
// "3.2 × 10⁻⁵", "6.1x10^3": a number times a power of ten, written as the exponent of a number in scientific notation
// ("3.2e-5"), which the number reader takes whole.
std::u32string with_powers_of_ten_as_exponents(const std::u32string& s) {
  const auto skip_spaces = [&](std::size_t k) {
    while (k < s.size() && s[k] == ' ') ++k;
    return k;
  };
  std::u32string out;
  for (std::size_t k = 0; k < s.size(); ++k) {
    out += s[k];
    if (!is_ascii_digit(s[k])) continue;
    const std::size_t sign = skip_spaces(k + 1);
    if (sign >= s.size() || (s[sign] != '*' && s[sign] != 'x' && s[sign] != 'X')) continue;
    const std::size_t ten = skip_spaces(sign + 1);
    if (s.compare(ten, 3, U"10^") != 0) continue;
    std::size_t end = ten + 3;
    if (end < s.size() && (s[end] == '-' || s[end] == '+')) ++end;
    const std::size_t digits = end;
    while (end < s.size() && is_ascii_digit(s[end])) ++end;
    if (end == digits) continue;
    out += U'e';
    out.append(s, ten + 3, end - (ten + 3));
    k = end - 1;
  }
  return out;
}

// "¬" as "not", powers written in superscripts as "^" and the exponent ("v²" is "v^2", "b⁻¹" is "b^-1"), subscripts
// as the index they write ("x₁" is "x1", "σᵢ" is "σ_i", "∫₀" is "∫_0"), halves and quarters as numbers ("½ m v²" is
// "0.5 m v^2") and the root sign as the function it writes ("√x" is "sqrt x").
std::u32string normalise(std::string_view text) {
  std::u32string out;
  std::size_t pos = 0;
  bool in_power = false;
  bool after_subscript = false;
  for (std::size_t n = 0; pos < text.size() && n < kMaxQuestionChars; ++n) {
    char32_t c = utf8_next(text, pos);
    if (const char32_t power = superscript_of(c)) {
      if (!in_power) out += U'^';
      out += power;
      in_power = true;
      continue;
    }
    in_power = false;
    // "x₁", "σᵢ": a subscript on a letter is written as the index it is, "x1" and "σ_i"; one on the integral sign
    // ("∫₀²") is its lower bound, written "∫_0^2" as people type it.
    const bool on_a_letter = !out.empty() && (is_unicode_alpha(out.back()) || is_ascii_digit(out.back()));
    const bool subscript_digit = c >= 0x2080 && c <= 0x2089;
    if (subscript_digit && !out.empty() && out.back() == U'∫') out += U'_';
    if (subscript_digit && (on_a_letter || (!out.empty() && out.back() == U'_'))) {
      out += static_cast<char32_t>('0' + (c - 0x2080));
      after_subscript = true;
      continue;
    }
    // "x₁x₂": a letter right after a subscript starts the next factor of a product.
    if (after_subscript && is_unicode_alpha(c)) out += U' ';
    after_subscript = false;
    // "5.2+-0.1", "5.2 +/- 0.1": the plus-minus sign as people type it.
    if (c == '+' && (text.substr(pos, 1) == "-" || text.substr(pos, 2) == "/-")) {
      out += U'±';
      pos += text[pos] == '-' ? 1 : 2;
      continue;
    }
    // "sens 0.99, spec 0.985 -> PPV?": an arrow leads to what is asked, as a colon does ("<->" joins two things).
    if (c == '-' && text.substr(pos, 1) == ">" && (out.empty() || out.back() != U'<')) {
      out += U':';
      ++pos;
      continue;
    }
    switch (c) {
      case 0x2192: out += U':'; break;
      case 0x00BD: out += U" 0.5 "; break;
      case 0x00BC: out += U" 0.25 "; break;
      case 0x00BE: out += U" 0.75 "; break;
      case 0x00A0: out += U' '; break;
      case 0x00B7: case 0x00D7: case 0x22C5: out += U'*'; break;
      case 0x2013: case 0x2014: case 0x2212: out += U'-'; break;
      case 0x2018: case 0x2019: out += U'\''; break;
      case 0x201C: case 0x201D: out += U'"'; break;
      case 0x00AC: out += U" not "; break;
      case 0x2248: out += U'='; break;
      case 0x2264: out += U"<="; break;
      case 0x2265: out += U">="; break;
      case 0x221A: out += U" sqrt "; break;
      case 0x1D62: out += U"_i"; break;
      case 0x2C7C: out += U"_j"; break;
      default: out += c;
    }
  }
  return with_powers_of_ten_as_exponents(out);
}

std::string encode(std::u32string_view chars) {
  std::string out;
  for (char32_t c : chars) utf8_append(out, c);
  return out;
}

std::u32string_view trim_chars(std::u32string_view s) {
  while (!s.empty() && is_unicode_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_unicode_space(s.back())) s.remove_suffix(1);
  return s;
}

bool is_number_piece(std::u32string_view piece) {
  bool digit = false;
  for (char32_t c : piece) {
    if (is_ascii_digit(c)) {
      digit = true;
    } else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') {
      return false;
    }
  }
  return digit && read_float_literal(encode(piece)).has_value();
}

// "[-20,000, 10,000, 60,000]": in a list whose items are parted by a comma and a space, a comma between a digit and
// three more, with no space after it, parts thousands. A list written without spaces ("[100,200,300]") keeps
// every comma.
std::u32string without_thousands_commas(std::u32string_view list) {
  std::u32string out(list);
  if (list.find(U", ") == std::u32string_view::npos) return out;
  const auto digit_at = [&](std::size_t i) { return i < list.size() && is_ascii_digit(list[i]); };
  out.clear();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const bool thousands = list[i] == ',' && i > 0 && digit_at(i - 1) && digit_at(i + 1) && digit_at(i + 2) &&
                           digit_at(i + 3) && !digit_at(i + 4);
    if (!thousands) out += list[i];
  }
  return out;
}

// A parenthesised list of two or more numbers starting at k: its normalised text and the index of ")".
std::optional<std::pair<std::string, std::size_t>> number_list_at(const std::u32string& s, std::size_t k) {
  // "W ∈ {20, 60, 200}": a set of numbers in braces is a list as one in round brackets is.
  const char32_t opening = s[k], closing = opening == '{' ? '}' : ')';
  std::size_t close = std::u32string::npos;
  for (std::size_t j = k + 1; j < s.size() && j - (k + 1) < kParenScanLimit; ++j) {
    if (s[j] == opening) return std::nullopt;
    if (s[j] == closing) {
      close = j;
      break;
    }
  }
  if (close == std::u32string::npos) return std::nullopt;
  const std::u32string written = without_thousands_commas(std::u32string_view(s.data() + k + 1, close - k - 1));
  std::u32string_view inner(written);
  std::vector<std::u32string_view> pieces;
  for (;;) {
    std::size_t comma = inner.find(U',');
    pieces.push_back(trim_chars(inner.substr(0, comma)));
    if (pieces.size() > kMaxListPieces || comma == std::u32string_view::npos) break;
    inner.remove_prefix(comma + 1);
  }
  if (pieces.size() < 2 || pieces.size() > kMaxListPieces) return std::nullopt;
  std::string text = "(";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (!is_number_piece(pieces[i])) return std::nullopt;
    if (i > 0) text += ", ";
    text += encode(pieces[i]);
  }
  text += ")";
  return std::pair{std::move(text), close};
}

std::optional<std::size_t> matching_bracket(const std::u32string& s, std::size_t k) {
  int depth = 0;
  for (std::size_t j = k; j < s.size() && j - k < kBracketScanLimit; ++j) {
    if (s[j] == '[') ++depth;
    if (s[j] == ']' && --depth == 0) return j;
  }
  return std::nullopt;
}

bool starts_number(const std::u32string& s, std::size_t k) {
  auto digit_at = [&](std::size_t i) { return i < s.size() && is_ascii_digit(s[i]); };
  if (digit_at(k)) return true;
  if (s[k] == '.') return digit_at(k + 1);
  if (s[k] != '+' && s[k] != '-') return false;
  if (!(digit_at(k + 1) || (k + 1 < s.size() && s[k + 1] == '.' && digit_at(k + 2)))) return false;
  if (k == 0) return true;
  char32_t before = s[k - 1];
  // "x^-2": a sign right after a power sign starts the exponent; "50/30/-20": one after a slash the next value.
  return is_unicode_space(before) || std::u32string_view(U"([{,=:;<>^/").find(before) != std::u32string_view::npos;
}

// "50,000" and "1,250,000": groups of three digits after a comma, in a number that does not continue a run
// written with commas ("3,5,8" and "100,200,30" are lists). The end of the grouped digits, or `j` when there are none.
std::size_t thousands_end(const std::u32string& s, std::size_t start, std::size_t j) {
  auto digit_at = [&](std::size_t i) { return i < s.size() && is_ascii_digit(s[i]); };
  const std::size_t lead = j - start;
  if (lead == 0 || lead > 3 || s[start] == '0' || (start > 0 && s[start - 1] == ',')) return j;
  std::size_t end = j;
  while (end < s.size() && s[end] == ',' && digit_at(end + 1) && digit_at(end + 2) && digit_at(end + 3) &&
         !digit_at(end + 4))
    end += 4;
  if (end == j || (end < s.size() && s[end] == ',' && digit_at(end + 1))) return j;
  return end;
}

// The end (exclusive) of the number that starts at k.
std::size_t number_end(const std::u32string& s, std::size_t k) {
  std::size_t j = k;
  if (s[j] == '+' || s[j] == '-') ++j;
  const std::size_t digits = j;
  while (j < s.size() && is_ascii_digit(s[j])) ++j;
  j = thousands_end(s, digits, j);
  if (j + 1 < s.size() && s[j] == '.' && is_ascii_digit(s[j + 1])) {
    ++j;
    while (j < s.size() && is_ascii_digit(s[j])) ++j;
  }
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    std::size_t e = j + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    if (e < s.size() && is_ascii_digit(s[e])) {
      while (e < s.size() && is_ascii_digit(s[e])) ++e;
      // "2e5kg" is the number 2 and the word "e5kg": an exponent must not run into a word.
      if (e == s.size() || !is_unicode_alpha(s[e])) j = e;
    }
  }
  return j;
}

double number_value(std::string_view raw) {
  bool negative = !raw.empty() && raw.front() == '-';
  if (!raw.empty() && (raw.front() == '-' || raw.front() == '+')) raw.remove_prefix(1);
  std::string digits(raw);
  std::erase(digits, ',');
  std::optional<double> v = read_unsigned_decimal(digits);
  if (!v) return kNaN;
  return negative ? -*v : *v;
}


// A combining mark belongs to the letter before it: "p̂" is an estimate's own symbol, not the letter p.
bool word_char(char32_t c) { return c == '_' || is_unicode_alnum(c) || is_ascii_digit(c) || is_combining_mark(c); }

std::size_t word_end(const std::u32string& s, std::size_t k) {
  std::size_t j = k + 1;
  while (j < s.size()) {
    if (word_char(s[j])) {
      ++j;
    } else if ((s[j] == '-' || s[j] == '\'') && j + 1 < s.size() && is_unicode_alpha(s[j + 1])) {
      ++j;
    } else {
      break;
    }
  }
  return j;
}

struct WordsEnd {
  std::string words;  // lower-cased, between single blanks
  std::size_t end;
};

// The word that follows the one ending at `end` after blanks, lower-cased; none when no letter follows.
std::optional<WordsEnd> next_word(const std::u32string& s, std::size_t end) {
  std::size_t next = end;
  while (next < s.size() && is_unicode_space(s[next])) ++next;
  if (next == end || next >= s.size() || !is_unicode_alpha(s[next])) return std::nullopt;
  const std::size_t next_end = word_end(s, next);
  return WordsEnd{python_lower(encode(std::u32string_view(s).substr(next, next_end - next))), next_end};
}

// A lexicon table of words and two-word phrases that the tokenizer reads as something else ("one half", "per
// cent"). Every word of a question is tried, so the words that open the table's entries are noted once, and most
// other words are told apart from them by their length and first letter alone.
class WordsRead {
 public:
  explicit WordsRead(Lex table) : table_(lex(table)) {
    for (const std::string& entry : table_.words()) {
      const std::string opening = entry.substr(0, entry.find(' '));
      lengths_.set(std::min(opening.size(), kLongest));
      first_letters_.set(static_cast<unsigned char>(opening.front()));
      openings_.push_back(opening);
    }
    std::sort(openings_.begin(), openings_.end());
  }

  const LexTable& table() const { return table_; }

  // The entry that is the lower-cased word ending at `end`, or that the word opens with the word after it.
  std::optional<WordsEnd> at(const std::u32string& s, std::string_view word, std::size_t end) const {
    if (!lengths_.test(std::min(word.size(), kLongest)) || !first_letters_.test(static_cast<unsigned char>(word[0])) ||
        !std::binary_search(openings_.begin(), openings_.end(), word))
      return std::nullopt;
    if (table_.contains(word)) return WordsEnd{std::string(word), end};
    std::optional<WordsEnd> two = next_word(s, end);
    if (!two) return std::nullopt;
    two->words = std::string(word) + " " + two->words;
    if (!table_.contains(two->words)) return std::nullopt;
    return two;
  }

 private:
  static constexpr std::size_t kLongest = 63;  // a longer opening word is noted as this long
  const LexTable& table_;
  std::bitset<kLongest + 1> lengths_;
  std::bitset<256> first_letters_;
  std::vector<std::string> openings_;  // sorted
};

// "$120", "€5": a sign written before an amount of money.
bool is_currency_sign(const std::u32string& s, std::size_t k) {
  return k < s.size() && lex(Lex::currency_signs).contains(encode(std::u32string_view(s).substr(k, 1)));
}

// "In $k, what's the certainty equivalent?", "losses in $k": the multiplier letters the question writes straight
// after a currency sign, as the unit its amounts are told in.
std::vector<std::string> money_units_named(const std::u32string& s) {
  std::vector<std::string> units;
  for (std::size_t k = 0; k + 1 < s.size(); ++k) {
    if (!is_currency_sign(s, k) || !is_unicode_alpha(s[k + 1])) continue;
    const std::size_t end = word_end(s, k + 1);
    const std::string letters = python_lower(encode(std::u32string_view(s).substr(k + 1, end - k - 1)));
    if (lex(Lex::money_multipliers).number_of(letters)) units.push_back(letters);
  }
  return units;
}

Token make_token(std::string raw, TokenKind kind, bool space_before, double value = kNaN) {
  std::string text = python_lower(raw);
  return Token{std::move(text), std::move(raw), value, space_before, kind};
}

// The word a short form written with a slash stands for ("w/" is "with", "w/o" "without"), with where the form
// ends, for the word `text` that ends at `end`.
std::optional<std::pair<std::string, std::size_t>> slash_short_form_at(const std::u32string& s, const std::string& text,
                                                                       std::size_t end) {
  if (end >= s.size() || s[end] != '/') return std::nullopt;
  const LexTable& forms = lex(Lex::slash_short_forms);
  if (end + 1 < s.size() && is_unicode_alpha(s[end + 1])) {
    const std::size_t after = word_end(s, end + 1);
    const std::string longer = text + "/" + python_lower(encode(std::u32string_view(s).substr(end + 1, after - end - 1)));
    if (const std::optional<std::string_view> word = forms.value_of(longer)) return std::pair{std::string(*word), after};
  }
  if (const std::optional<std::string_view> word = forms.value_of(text + "/")) return std::pair{std::string(*word), end + 1};
  return std::nullopt;
}

// "3 shifts make 40, 35, 25 % of the parts": a percent sign after the last of numbers that make up a whole between
// them is every one's.
void read_percent_of_a_whole_run(Tokens& tokens) {
  constexpr double kWhole = 100.0, kSlack = 1e-6;
  for (std::size_t p = 2; p < tokens.size(); ++p) {
    if (tokens[p].raw != "%" || tokens[p - 1].kind != TokenKind::Number) continue;
    std::vector<std::size_t> run{p - 1};
    double total = tokens[p - 1].value;
    for (std::size_t j = p - 1; j >= 2;) {
      const bool joined = tokens[j - 1].raw == "," || tokens[j - 1].text == "and";
      if (!joined || tokens[j - 2].kind != TokenKind::Number) break;
      j -= 2;
      run.push_back(j);
      total += tokens[j].value;
    }
    if (run.size() < 2 || std::fabs(total - kWhole) > kSlack) continue;
    // From the last inserted backwards, so that the positions before each insertion stay put.
    for (std::size_t k = 1; k < run.size(); ++k) {
      const auto after = tokens.begin() + static_cast<std::ptrdiff_t>(run[k] + 1);
      tokens.insert(after, make_token("%", TokenKind::Symbol, false));
    }
    p += run.size() - 1;
  }
}

// "Half our patients are surgical, 30% medical and 20% ICU": a share said in a word at the head of its clause, before
// percentages of the same sentence that make up the whole with it, is a percentage too.
void read_share_word_heading_percentages(Tokens& tokens) {
  constexpr double kWhole = 100.0, kSlack = 1e-6;
  const LexTable& shares = lex(Lex::percent_shares_in_words);
  for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
    const std::optional<double> share = shares.number_of(tokens[k].text);
    // "a quarter of the sites": an article may stand before it at the question's start.
    const bool after_article = k == 1 && lex(Lex::articles).contains(tokens[0].text);
    const bool heads_clause = k == 0 || after_article || ends_sentence(tokens[k - 1]) || tokens[k - 1].raw == ",";
    if (!share || !heads_clause || tokens[k + 1].kind != TokenKind::Word) continue;
    double total = *share;
    std::size_t percentages = 0;
    for (std::size_t j = k + 1; j + 1 < tokens.size() && !ends_sentence(tokens[j]); ++j)
      if (tokens[j].kind == TokenKind::Number && tokens[j + 1].raw == "%") {
        total += tokens[j].value;
        ++percentages;
      }
    if (percentages < 2 || std::fabs(total - kWhole) > kSlack) continue;
    tokens[k] = make_token(format_sig(*share, 15), TokenKind::Number, tokens[k].space_before, *share);
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(k + 1), make_token("%", TokenKind::Symbol, false));
  }
}

// "area = length x width", "price x qty": a lone "x" between two named quantities is the times sign. A letter
// beside small words ("the mean of x and y") stays the letter.
void read_x_between_quantities_as_times(Tokens& tokens) {
  const auto quantity = [&](std::size_t k) {
    return tokens[k].kind == TokenKind::Word && utf8_length(tokens[k].raw) >= 2 && !is_stop_word(tokens[k].text);
  };
  for (std::size_t k = 1; k + 1 < tokens.size(); ++k) {
    Token& t = tokens[k];
    if (t.raw != "x" || !t.space_before || !tokens[k + 1].space_before || !quantity(k - 1) || !quantity(k + 1)) continue;
    t = make_token("*", TokenKind::Symbol, true);
  }
}

// "1.5x1x2": numbered letters written together, each the same letter, are their product, one word apiece.
void read_glued_numbered_letters_apart(Tokens& tokens) {
  const auto numbered_letters = [](const std::string& w) {
    std::vector<std::string> parts;
    std::size_t k = 0;
    while (k < w.size()) {
      if (w[k] != w[0]) return std::vector<std::string>{};
      std::size_t end = k + 1;
      while (end < w.size() && w[end] >= '0' && w[end] <= '9') ++end;
      if (end == k + 1) return std::vector<std::string>{};
      parts.push_back(w.substr(k, end - k));
      k = end;
    }
    return parts;
  };
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const std::string& word = tokens[k].raw;
    if (tokens[k].kind != TokenKind::Word || !std::isalpha(static_cast<unsigned char>(word[0]))) continue;
    // Most words hold no letter after a digit: they are not read further.
    const std::size_t digit = word.find_first_of("0123456789");
    if (digit == std::string::npos || word.find_first_not_of("0123456789", digit) == std::string::npos) continue;
    const std::vector<std::string> raw = numbered_letters(word);
    if (raw.size() < 2) continue;
    Tokens apart;
    for (std::size_t i = 0; i < raw.size(); ++i)
      apart.push_back(make_token(raw[i], TokenKind::Word, i == 0 && tokens[k].space_before));
    const auto at = tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k));
    tokens.insert(at, apart.begin(), apart.end());
    k += raw.size() - 1;
  }
}

// Where "plus or minus" (or another phrase of the lexicon's plus-minus phrases) that opens with the word `text`,
// ending at `end`, ends; none when no such phrase is written there.
std::optional<std::size_t> plus_minus_in_words(const std::u32string& s, const std::string& text, std::size_t end) {
  for (const std::string& phrase : lex(Lex::plus_minus_phrases).words()) {
    if (phrase.size() <= text.size() || phrase.compare(0, text.size(), text) != 0 || phrase[text.size()] != ' ')
      continue;
    // The phrase's later words, each between single blanks, as the lexicon holds them.
    std::string_view rest = std::string_view(phrase).substr(text.size() + 1);
    std::size_t at = end;
    bool written = true;
    while (written && !rest.empty()) {
      const std::string_view word = rest.substr(0, rest.find(' '));
      const std::optional<WordsEnd> next = next_word(s, at);
      written = next && next->words == word;
      if (written) at = next->end;
      rest.remove_prefix(std::min(rest.size(), word.size() + 1));
    }
    if (written) return at;
  }
  return std::nullopt;
}

// "E[μ | y]", "Var[θ]": a quantity's call written with square brackets is the call in round ones, not a list.
void round_the_brackets_of_calls(std::u32string& s) {
  for (std::size_t k = 1; k < s.size(); ++k) {
    if (s[k] != '[' || !is_unicode_alpha(s[k - 1])) continue;
    std::size_t start = k;
    while (start > 0 && is_unicode_alpha(s[start - 1])) --start;
    const std::string name = python_lower(encode(std::u32string_view(s).substr(start, k - start)));
    if (!lex(Lex::quantity_calls).contains(name)) continue;
    const std::optional<std::size_t> close = matching_bracket(s, k);
    if (!close) continue;
    // "P[0.2, 0.3]" after a name is still a list: a call's brackets hold what it is of, in letters.
    const std::u32string_view inside = std::u32string_view(s).substr(k + 1, *close - k - 1);
    if (std::none_of(inside.begin(), inside.end(), [](char32_t c) { return is_unicode_alpha(c); })) continue;
    s[k] = '(';
    s[*close] = ')';
  }
}

// The ordinal a whole number written at `end` with an ordinal's ending ("3rd", "21st") stands for: its word where the
// lexicon has one ("third"), else the number with its ending as written.
std::optional<std::string> ordinal_written_at(const std::u32string& s, std::size_t end, const std::string& number) {
  if (end + 2 > s.size() || number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  if (end + 2 < s.size() && is_unicode_alpha(s[end + 2])) return std::nullopt;
  const std::string ending = python_lower(encode(std::u32string_view(s).substr(end, 2)));
  if (!lex(Lex::ordinal_suffixes).contains(ending)) return std::nullopt;
  const LexTable& ordinals = lex(Lex::ordinal_words);
  for (const std::string& word : ordinals.words())
    if (ordinals.number_of(word) == std::stod(number)) return word;
  return number + ending;
}

Tokens read_tokens(std::string_view question) {
  std::u32string s = normalise(question);
  round_the_brackets_of_calls(s);
  static const WordsRead fractions(Lex::fraction_words), percent_words(Lex::percent_words);
  Tokens tokens;
  std::size_t k = 0;
  bool negative_amount = false;  // a minus was written before the currency sign of the amount to come
  bool signed_positive = false;  // a plus was, "+$500k"
  const std::vector<std::string> money_units = money_units_named(s);
  while (k < s.size() && tokens.size() < kMaxTokens) {
    const char32_t c = s[k];
    if (is_unicode_space(c)) {
      ++k;
      continue;
    }
    const bool space_before = k == 0 || is_unicode_space(s[k - 1]);
    if ((c == '(' || c == '{') && k + 1 < s.size()) {
      if (auto list = number_list_at(s, k)) {
        std::string raw = list->first;
        tokens.push_back(Token{raw, std::move(raw), kNaN, space_before, TokenKind::List});
        k = list->second + 1;
        continue;
      }
    }
    if (c == '[') {
      if (auto close = matching_bracket(s, k)) {
        tokens.push_back(make_token(encode(without_thousands_commas(std::u32string_view(s).substr(k, *close - k + 1))),
                                    TokenKind::List, space_before));
        k = *close + 1;
        continue;
      }
    }
    // A currency sign says nothing of the amount after it: "loses $120" is a loss of 120 as "loses 120" is. A minus
    // before the sign makes the amount negative ("-$200" is -200), and a plus writes it as a gain, as "+500" does.
    const bool sign_before_currency = (c == '-' || c == '+') && is_currency_sign(s, k + 1) && k + 2 < s.size() &&
                                      is_ascii_digit(s[k + 2]) && (k == 0 || !is_unicode_alpha(s[k - 1]));
    if (sign_before_currency) {
      negative_amount = c == '-';
      signed_positive = c == '+';
      k += 2;
      continue;
    }
    if (starts_number(s, k + 1) && is_currency_sign(s, k)) {
      ++k;
      continue;
    }
    if (starts_number(s, k)) {
      std::size_t end = number_end(s, k);
      std::string raw = encode(std::u32string_view(s).substr(k, end - k));
      std::erase(raw, ',');
      double value = number_value(raw);
      const bool after_sign = k > 0 && is_currency_sign(s, k - 1);
      const std::size_t amount_start = k - (after_sign ? 1 : 0) - (negative_amount || signed_positive ? 1 : 0);
      const bool spaced = after_sign ? amount_start == 0 || is_unicode_space(s[amount_start - 1]) : space_before;
      if (negative_amount) {
        value = -value;
        raw = "-" + raw;
        negative_amount = false;
      }

      // "3rd-down", "the 2nd test", "21st century": a whole number with an ordinal's ending names a place in an
      // order, as the ordinal word does; it states no value.
      if (const std::optional<std::string> ordinal = after_sign ? std::nullopt : ordinal_written_at(s, end, raw)) {
        tokens.push_back(Token{*ordinal, raw + encode(std::u32string_view(s).substr(end, 2)), kNaN, spaced,
                               TokenKind::Word});
        k = end + 2;
        continue;
      }
      // "$50k", "$1.2m": an amount of money with a letter that multiplies it; "80k" without the sign.
      if (end < s.size() && is_unicode_alpha(s[end])) {
        const std::size_t letters = word_end(s, end);
        const std::string written = encode(std::u32string_view(s).substr(end, letters - end));
        const std::string suffix = python_lower(written);
        const Lex multipliers = after_sign ? Lex::money_multipliers : Lex::number_multipliers;
        // "$500k" where the question counts money in $k is 500 of that unit.
        const bool in_named_unit =
            after_sign && std::find(money_units.begin(), money_units.end(), suffix) != money_units.end();
        std::optional<double> times = lex(multipliers).number_of(suffix);
        // "1.2M": in capitals, no unit's symbol.
        const bool capitals =
            std::none_of(written.begin(), written.end(), [](char letter) { return letter >= 'a' && letter <= 'z'; });
        if (!times && !after_sign && capitals) times = lex(Lex::capital_number_multipliers).number_of(suffix);
        if (times) {
          if (!in_named_unit) value *= *times;
          raw = format_sig(value, 15);
          end = letters;
        }
      }
      if (signed_positive) raw = "+" + raw;
      signed_positive = false;
      tokens.push_back(make_token(std::move(raw), TokenKind::Number, spaced, value));
      tokens.back().money = after_sign;
      // "store 1's rate": the possessive of a group named by its number is the number.
      const bool possessive = end + 1 < s.size() && s[end] == '\'' && (s[end + 1] == 's' || s[end + 1] == 'S') &&
                              (end + 2 == s.size() || !word_char(s[end + 2]));
      k = possessive ? end + 2 : end;
      continue;
    }
    if (c == '_' || is_unicode_alpha(c)) {
      const std::size_t end = word_end(s, k);
      std::string raw = encode(std::u32string_view(s).substr(k, end - k));
      std::string text = python_lower(raw);
      // "wht's the chance", "hw likely": a question word mistyped is that word; too short for the spelling mender.
      if (const std::optional<std::string_view> meant = lex(Lex::question_word_slips).value_of(text)) text = *meant;
      // "whats the value", "dont": a contraction typed without its apostrophe is the contraction.
      if (const std::optional<std::string_view> contraction = lex(Lex::apostrophes_left_out).value_of(text))
        text = *contraction;
      // "one half", "two thirds": a fraction in words is its number, written with 15 significant digits.
      if (const std::optional<WordsEnd> fraction = fractions.at(s, text, end)) {
        const double value = *fractions.table().number_of(fraction->words);
        tokens.push_back(make_token(format_sig(value, 15), TokenKind::Number, space_before, value));
        k = fraction->end;
        continue;
      }
      // "20 percent", "20 per cent" and "20 pct" are "20%": a percentage reads as one whichever way it is written,
      // its number in words too ("two percent").
      const bool after_number = !tokens.empty() && (tokens.back().kind == TokenKind::Number ||
                                                    number_in_words(tokens.back().text).has_value());
      if (const std::optional<WordsEnd> percent =
              after_number ? percent_words.at(s, text, end) : std::nullopt) {
        tokens.push_back(make_token("%", TokenKind::Symbol, space_before));
        k = percent->end;
        continue;
      }
      // "5.2 plus or minus 0.1", "5.2 give or take 0.1": the plus-minus sign in words.
      if (const std::optional<std::size_t> sign_end = plus_minus_in_words(s, text, end)) {
        tokens.push_back(make_token("±", TokenKind::Symbol, space_before));
        k = *sign_end;
        continue;
      }
      // "w/ 2 components", "w/o a prior": a word written short with a slash is the word it stands for.
      if (const std::optional<std::pair<std::string, std::size_t>> written = slash_short_form_at(s, text, end)) {
        tokens.push_back(Token{written->first, encode(std::u32string_view(s).substr(k, written->second - k)), kNaN,
                               space_before, TokenKind::Word});
        k = written->second;
        continue;
      }
      tokens.push_back(Token{std::move(text), std::move(raw), kNaN, space_before, TokenKind::Word});
      k = end;
      continue;
    }
    tokens.push_back(make_token(encode(std::u32string_view(s).substr(k, 1)), TokenKind::Symbol, space_before));
    ++k;
  }
  read_x_between_quantities_as_times(tokens);
  read_glued_numbered_letters_apart(tokens);
  read_percent_of_a_whole_run(tokens);
  read_share_word_heading_percentages(tokens);
  return tokens;
}

}  // namespace

Tokens tokenize_question(std::string_view question) {
  thread_local KeptByText<Tokens> kept;
  return kept.get(question, read_tokens);
}

std::size_t phrase_length_at(const Tokens& tokens, std::size_t i, std::string_view phrase) {
  for (std::size_t k = i;; ++k) {
    const std::size_t blank = phrase.find(' ');
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word || tokens[k].text != phrase.substr(0, blank)) return 0;
    if (blank == std::string_view::npos) return k + 1 - i;
    phrase.remove_prefix(blank + 1);
  }
}

}  // namespace qv
