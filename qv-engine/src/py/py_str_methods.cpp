// The methods of Str values. Every position, width and count is in characters (code points); searches run
// over the bytes and convert the byte offsets they find. Each method that yields text returns a new Str.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "py_str_case.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_methods.hpp"
#include "qv/try.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

using Args = std::span<const PyValue>;

PyResult<PyValue> fail(PyError e) { return std::unexpected(std::move(e)); }

// The byte offset of character `chars` (at most the number of characters of the text).
std::size_t byte_offset(std::string_view text, std::size_t chars) {
  std::size_t pos = 0;
  // Each step passes one whole character, so two characters of "aéb" end at byte 3. A count beyond
  // the text stops at its end.
  for (; chars > 0 && pos < text.size(); --chars) utf8_next(text, pos);
  return pos;
}

// The number of characters before a byte offset.
std::size_t char_offset(std::string_view text, std::size_t bytes) { return utf8_length(text.substr(0, bytes)); }

std::size_t last_char_start(std::string_view text, std::size_t end) {
  // The end must be above 0, or the subtraction wraps round, and must lie on a character boundary.
  // Bytes of the form 10xxxxxx continue a character and are skipped backwards: in "aé" with end 3,
  // byte 2 is one, so the result is 1.
  std::size_t back = end - 1;
  while (back > 0 && (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80) --back;
  return back;
}

// --- Case ---

PyResult<PyValue> str_upper(std::string_view s, Args) { return make_str(python_upper(s)); }
PyResult<PyValue> str_lower(std::string_view s, Args) { return make_str(python_lower(s)); }
PyResult<PyValue> str_title(std::string_view s, Args) { return make_str(space_title(s)); }

// --- Strip ---

enum class Ends { Both, Start, End };

// Without chars: Unicode white space; with chars: any of its characters (none when it is empty).
PyResult<PyValue> strip_ends(std::string_view s, Args args, Ends ends) {
  std::u32string set;
  // Kept apart from the set being empty: strip("") has an empty set and removes nothing, while
  // strip() removes white space.
  const bool by_chars = !args.empty();
  if (by_chars) {
    QV_TRY(auto chars, text_method_arg(args, 0));
    for (std::size_t pos = 0; pos < chars.size();) set.push_back(utf8_next(chars, pos));
  }
  auto strippable = [&](char32_t cp) {
    return by_chars ? set.find(cp) != std::u32string::npos : is_unicode_space(cp);
  };
  std::size_t start = 0;
  std::size_t end = s.size();
  if (ends != Ends::End) {
    while (start < end) {
      // utf8_next moves the position it is given, so a copy is advanced and start follows only
      // once the character is known to go.
      std::size_t next = start;
      if (!strippable(utf8_next(s, next))) break;
      start = next;
    }
  }
  if (ends != Ends::Start) {
    // Stops at start, so a text made up wholly of strippable characters ends as an empty slice and
    // the two ends never cross.
    while (end > start) {
      std::size_t back = last_char_start(s, end);
      std::size_t probe = back;
      if (!strippable(utf8_next(s, probe))) break;
      end = back;
    }
  }
  return make_str(s.substr(start, end - start));
}

PyResult<PyValue> str_strip(std::string_view s, Args args) { return strip_ends(s, args, Ends::Both); }
PyResult<PyValue> str_lstrip(std::string_view s, Args args) { return strip_ends(s, args, Ends::Start); }
PyResult<PyValue> str_rstrip(std::string_view s, Args args) { return strip_ends(s, args, Ends::End); }

// --- Split and join ---

std::vector<PyValue> split_whitespace(std::string_view s) {
  std::vector<PyValue> pieces;
  std::size_t pos = 0;
  // npos means that no piece is open. Runs of white space therefore yield no empty pieces: "  a b
  // " gives "a" and "b", and a blank text gives an empty list.
  std::size_t piece_start = std::string_view::npos;
  while (pos < s.size()) {
    const std::size_t at = pos;
    if (is_unicode_space(utf8_next(s, pos))) {
      if (piece_start != std::string_view::npos) pieces.push_back(make_str(s.substr(piece_start, at - piece_start)));
      piece_start = std::string_view::npos;
    } else if (piece_start == std::string_view::npos) {
      piece_start = at;
    }
  }
  // A piece that reaches the end of the text has no white space after it to close it.
  if (piece_start != std::string_view::npos) pieces.push_back(make_str(s.substr(piece_start)));
  return pieces;
}

// An empty separator matches at every character boundary, both ends included.
std::vector<PyValue> split_characters(std::string_view s) {
  // "ab" gives "", "a", "b", "", and an empty text gives two empty pieces.
  std::vector<PyValue> pieces{make_str("")};
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t at = pos;
    utf8_next(s, pos);
    pieces.push_back(make_str(s.substr(at, pos - at)));
  }
  pieces.push_back(make_str(""));
  return pieces;
}

// The separator must not be empty, since the search would then never move on; str_split sends that
// case to split_characters. Neighbouring separators leave empty pieces: "a,,b" split at "," gives
// "a", "", "b". Without a match the whole text is the one piece.
std::vector<PyValue> split_at(std::string_view s, std::string_view sep) {
  std::vector<PyValue> pieces;
  std::size_t from = 0;
  for (std::size_t at; (at = s.find(sep, from)) != std::string_view::npos; from = at + sep.size()) {
    pieces.push_back(make_str(s.substr(from, at - from)));
  }
  pieces.push_back(make_str(s.substr(from)));
  return pieces;
}

// Leaving the separator out and passing an empty one are different requests: the first splits at
// runs of white space, the second between characters. Arguments after the separator are not read.
PyResult<PyValue> str_split(std::string_view s, Args args) {
  if (args.empty()) return make_list(split_whitespace(s));
  QV_TRY(auto sep, text_method_arg(args, 0));
  return make_list(sep.empty() ? split_characters(s) : split_at(s, sep));
}

PyResult<PyValue> str_join(std::string_view s, Args args) {
  if (args.empty()) return fail(PyError::type("join"));
  QV_TRY(auto items, iter_values(args[0]));
  std::string out;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const PyValue& item = items[k];
    if (!item.is(PyTag::Str)) return fail(PyError::type("a str is required"));
    // The receiver is the separator and goes before each item but the first, so one item is
    // returned without it and no items give an empty text.
    if (k > 0) out += s;
    out += str_of(item);
  }
  return make_str(out);
}

// --- Searches ---

// The part of the text a search covers: from a start position to the end (an end position is not read).
struct SearchRange {
  std::size_t start_chars = 0;  // the start as a character position
  std::size_t start_bytes = 0;
  bool empty_beyond_end = false;  // the start lies past the end: there is nothing to search
};

// Turns the optional second argument into a start known both in characters and in bytes. A missing
// or None start leaves the defaults, the whole text.
PyResult<SearchRange> search_start(std::string_view s, Args args) {
  SearchRange range;
  if (args.size() < 2 || args[1].is_none()) return range;
  QV_TRY(auto start, int_method_arg(args[1]));
  const auto n = static_cast<std::int64_t>(utf8_length(s));
  std::int64_t chars = start;
  // A negative start counts from the end and is held at 0: in a text of 5 characters, -2 becomes 3
  // and -9 becomes 0.
  if (chars < 0) chars = std::max<std::int64_t>(n + chars, 0);
  // A start equal to the length is still valid, so an empty text is found there: "abc".find("", 3)
  // gives 3, while a start of 4 gives -1.
  if (chars > n) {
    range.empty_beyond_end = true;
    return range;
  }
  range.start_chars = static_cast<std::size_t>(chars);
  range.start_bytes = byte_offset(s, range.start_chars);
  return range;
}

// The character position of the first occurrence at or after the start, or -1.
PyResult<std::int64_t> find_position(std::string_view s, Args args) {
  QV_TRY(auto sub, text_method_arg(args, 0));
  QV_TRY(auto range, search_start(s, args));
  if (range.empty_beyond_end) return -1;
  const std::size_t at = s.find(sub, range.start_bytes);
  if (at == std::string_view::npos) return -1;
  // Only the characters between the start and the match are counted, then added to the start. For
  // "b" in "éaéb" from character 1, the start is byte 2 and the match byte 5; the 2 characters
  // between give 1 + 2 = 3.
  const std::size_t chars_after_start = char_offset(s.substr(range.start_bytes), at - range.start_bytes);
  return static_cast<std::int64_t>(range.start_chars + chars_after_start);
}

PyResult<PyValue> str_find(std::string_view s, Args args) {
  QV_TRY(auto at, find_position(s, args));
  return PyValue::from_int(at);
}

PyResult<PyValue> str_index(std::string_view s, Args args) {
  QV_TRY(auto at, find_position(s, args));
  // The one difference from find: the -1 for no match becomes an error.
  if (at < 0) return fail(PyError::value("substring not found"));
  return PyValue::from_int(at);
}

PyResult<PyValue> str_count(std::string_view s, Args args) {
  QV_TRY(auto sub, text_method_arg(args, 0));
  QV_TRY(auto range, search_start(s, args));
  if (range.empty_beyond_end) return PyValue::from_int(0);
  const std::string_view searched = s.substr(range.start_bytes);
  // An empty text matches at each character boundary, so "abc" gives 4. It needs its own case
  // because the loop below advances by sub.size() and would never end.
  if (sub.empty()) return PyValue::from_int(static_cast<std::int64_t>(utf8_length(searched) + 1));
  std::int64_t count = 0;
  // Resumes after the whole match, so matches do not overlap: "aa" occurs twice in "aaaa".
  for (std::size_t at = searched.find(sub); at != std::string_view::npos; at = searched.find(sub, at + sub.size())) {
    ++count;
  }
  return PyValue::from_int(count);
}

// --- Padding ---

PyResult<PyValue> str_zfill(std::string_view s, Args args) {
  if (args.empty()) return fail(PyError::type("zfill"));
  QV_TRY(auto width, int_method_arg(args[0]));
  const auto n = static_cast<std::int64_t>(utf8_length(s));
  // The width includes a sign. A width no larger than the text, negative ones among them, returns
  // it unchanged and keeps the zero count below positive.
  if (width <= n) return make_str(s);
  const std::size_t sign = s.starts_with('+') || s.starts_with('-') ? 1 : 0;
  // The zeros go between the sign and the rest: "-7" with width 5 has 3 to add and becomes
  // "-0007".
  std::string out(s.substr(0, sign));
  out.append(static_cast<std::size_t>(width - n), '0');
  out.append(s.substr(sign));
  return make_str(out);
}

enum class Justify { Left, Right, Center };

PyResult<PyValue> justify(std::string_view s, Args args, Justify how) {
  if (args.empty()) return fail(PyError::type("width"));
  QV_TRY(auto width, int_method_arg(args[0]));
  std::string fill = " ";
  if (args.size() >= 2) {
    QV_TRY(auto fill_text, text_method_arg(args, 1));
    // Only the first character of the fill text is used; an empty one means a space.
    if (!fill_text.empty()) fill = fill_text.substr(0, byte_offset(fill_text, 1));
  }
  const auto n = static_cast<std::int64_t>(utf8_length(s));
  // Past this point pad is at least 1, so its conversion to an unsigned size cannot wrap.
  if (width <= n) return make_str(s);
  const std::int64_t pad = width - n;
  std::int64_t left = 0;
  switch (how) {
    case Justify::Left: left = 0; break;
    case Justify::Right: left = pad; break;
    // An odd pad cannot be halved evenly; the spare character goes left only if the width is odd
    // too. Two characters in width 5 get 2 left and 1 right; one character in width 4 gets 1 left
    // and 2 right.
    case Justify::Center: left = pad / 2 + ((pad & width & 1) != 0 ? 1 : 0); break;
  }
  std::string out;
  // The pad counts characters while the buffer is sized in bytes, and one fill character may take
  // several.
  out.reserve(s.size() + static_cast<std::size_t>(pad) * fill.size());
  for (std::int64_t k = 0; k < left; ++k) out += fill;
  out += s;
  for (std::int64_t k = left; k < pad; ++k) out += fill;
  return make_str(out);
}

PyResult<PyValue> str_ljust(std::string_view s, Args args) { return justify(s, args, Justify::Left); }
PyResult<PyValue> str_rjust(std::string_view s, Args args) { return justify(s, args, Justify::Right); }
PyResult<PyValue> str_center(std::string_view s, Args args) { return justify(s, args, Justify::Center); }

using StrMethod = PyResult<PyValue> (*)(std::string_view receiver, Args args);

// The size must match the rows: one row too many does not compile, while a missing one leaves an
// entry with an empty name and a null function pointer. Names are unique, so the order does not
// affect the result.
constexpr std::array<std::pair<std::string_view, StrMethod>, 15> kStrMethods{{
    {"upper", str_upper},   {"lower", str_lower},   {"title", str_title},   {"strip", str_strip},
    {"lstrip", str_lstrip}, {"rstrip", str_rstrip}, {"split", str_split},   {"join", str_join},
    {"find", str_find},     {"index", str_index},   {"count", str_count},   {"zfill", str_zfill},
    {"ljust", str_ljust},   {"rjust", str_rjust},   {"center", str_center},
}};

}  // namespace

// Looks the name up from the front of the table and runs the first match. The receiver must
// already be known to be a Str, as its tag is not tested here. Methods get the text as a view they
// do not own, and each checks its own arguments.
PyResult<PyValue> call_str_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  for (const auto& [method_name, method] : kStrMethods) {
    if (method_name == name) return method(str_of(receiver), args);
  }
  return std::unexpected(unknown_method_error("str.", name));
}

}  // namespace qv
