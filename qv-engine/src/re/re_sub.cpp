// Substitution: every match replaced by an expanded template or by what a function gives for it.
#include <algorithm>
#include <charconv>
#include <optional>

#include "qv/py_repr.hpp"
#include "qv/try.hpp"
#include "re/re_internal.hpp"

namespace qv {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

class TemplateExpander {
 public:
  TemplateExpander(const CompiledPattern& pattern, std::string_view subject, const Captures& spans)
      : pattern_(pattern), subject_(subject), spans_(spans) {}

  PyResult<void> expand(std::string_view tpl, std::string& out) const {
    std::size_t i = 0;
    while (i < tpl.size()) {
      std::size_t bs = tpl.find('\\', i);
      if (bs == std::string_view::npos) bs = tpl.size();
      out.append(tpl.substr(i, bs - i));
      i = bs;
      if (i == tpl.size()) break;
      if (i + 1 == tpl.size()) {  // a final backslash stands for itself
        out += '\\';
        break;
      }
      char e = tpl[i + 1];
      if (is_digit(e)) {
        // At most two digits name a group: \12 is group 12, \123 is group 12 and a "3".
        std::size_t digits = i + 2 < tpl.size() && is_digit(tpl[i + 2]) ? 2 : 1;
        std::uint64_t number = static_cast<std::uint64_t>(e - '0');
        if (digits == 2) number = number * 10 + static_cast<std::uint64_t>(tpl[i + 2] - '0');
        QV_CHECK(append_group(number, out));
        i += 1 + digits;
        continue;
      }
      if (e == 'g') {
        QV_TRY(i, append_named_reference(tpl, i, out));
        continue;
      }
      if (const char* escaped = simple_escape(e)) {
        out += escaped;
        i += 2;
        continue;
      }
      if ((e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z')) {
        return std::unexpected(PyError::other(std::string("re.error: bad escape \\") + e));
      }
      // Any other escaped code point (punctuation, a space, a non-ASCII letter) stays as written.
      std::size_t len = 1 + re_detail::utf8_length_at(tpl, i + 1);
      out.append(tpl.substr(i, len));
      i += len;
    }
    return {};
  }

 private:
  static const char* simple_escape(char e) {
    switch (e) {
      case '\\': return "\\";
      case 'a': return "\a";
      case 'f': return "\f";
      case 'n': return "\n";
      case 'r': return "\r";
      case 't': return "\t";
      case 'v': return "\v";
      default: return nullptr;
    }
  }

  PyResult<void> append_group(std::uint64_t number, std::string& out) const {
    if (number > pattern_.group_count) {
      return std::unexpected(PyError::other("re.error: invalid group reference " + std::to_string(number)));
    }
    const GroupSpan& g = spans_[number];
    if (g.matched) out.append(subject_.substr(g.start, g.end - g.start));
    return {};
  }

  // "\g" at `bs`: the code point after the g (a "<" as usually written) is skipped, the name runs to the
  // first ">" after the backslash. Gives the index just past that ">".
  PyResult<std::size_t> append_named_reference(std::string_view tpl, std::size_t bs, std::string& out) const {
    std::size_t close = tpl.find('>', bs);
    if (close == std::string_view::npos) return std::unexpected(PyError::other("re.error: missing >"));
    if (close == bs + 2) return std::unexpected(PyError::other("re.error: missing <"));  // "\g>": no name can start
    std::size_t name_start = bs + 2 + re_detail::utf8_length_at(tpl, bs + 2);
    std::string_view name = tpl.substr(name_start, close - name_start);
    if (auto number = group_number(name)) {
      QV_CHECK(append_group(*number, out));
      return close + 1;
    }
    for (const ReGroupName& g : *pattern_.group_names) {
      if (g.name == name) {
        QV_CHECK(append_group(g.number, out));
        return close + 1;
      }
    }
    return std::unexpected(PyError::other("re.error: unknown group name '" + std::string(name) + "'"));
  }

  // ASCII digits with an optional leading "+", within 64 bits.
  static std::optional<std::uint64_t> group_number(std::string_view name) {
    if (!name.empty() && name.front() == '+') name.remove_prefix(1);
    if (name.empty() || !std::all_of(name.begin(), name.end(), is_digit)) return std::nullopt;
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return n;
  }

  const CompiledPattern& pattern_;
  std::string_view subject_;
  const Captures& spans_;
};

}  // namespace

PyResult<PyValue> re_sub(const CompiledPattern& pattern, const PyValue& replacement, const PyValue& subject) {
  if (!subject.is(PyTag::Str)) return std::unexpected(PyError::type("a str is required"));
  std::string_view text = str_of(subject);
  QV_TRY(auto matches, re_collect_captures(pattern, text));
  if (matches.empty()) return make_str(text);  // the replacement is not even looked at
  if (!replacement.is(PyTag::Str) && !replacement.is(PyTag::Function)) {
    return std::unexpected(PyError::type("repl must be a str or a function"));
  }
  std::string out;
  std::size_t previous_end = 0;
  for (Captures& spans : matches) {
    out.append(text.substr(previous_end, spans[0].start - previous_end));
    previous_end = spans[0].end;
    if (replacement.is(PyTag::Str)) {
      QV_CHECK(TemplateExpander(pattern, text, spans).expand(str_of(replacement), out));
    } else {
      PyValue match = re_detail::make_match_value(pattern, std::move(spans), subject);
      QV_TRY(auto result, replacement.payload<FunctionBox>().fn(std::span<const PyValue>(&match, 1)));
      QV_TRY(auto piece, value_str(result));
      out += piece;
    }
  }
  out.append(text.substr(previous_end));
  return make_str(out);
}

}  // namespace qv
