// The Match object: its methods, its subscript and the repr texts of patterns and matches.
#include "qv/py_repr.hpp"
#include "qv/try.hpp"
#include "re/re_internal.hpp"

namespace qv {

namespace {

// A group key: a Str names a group, an Int numbers one (0 is the whole match). Anything else, a Bool
// included, names no group.
PyResult<std::size_t> group_index(const MatchRecord& m, const PyValue& key) {
  // An unknown name, a negative number and a number past the last group all fall through to the
  // index error. A pattern with two groups has three spans, so 0 to 2 are accepted.
  if (key.is(PyTag::Str)) {
    for (const ReGroupName& g : *m.group_names) {
      if (g.name == str_of(key)) return g.number;
    }
  } else if (key.is(PyTag::Int) && key.as_int() >= 0 &&
             static_cast<std::uint64_t>(key.as_int()) < m.spans.size()) {
    return static_cast<std::size_t>(key.as_int());
  }
  return std::unexpected(PyError::index());
}

// Spans hold byte offsets, so they cut the subject directly. A group that matched the empty text
// gives an empty Str, not None. The index is not checked here; callers must pass one below
// spans.size().
PyValue group_text(const MatchRecord& m, std::size_t g) {
  const GroupSpan& span = m.spans[g];
  if (!span.matched) return PyValue::none();
  return make_str(std::string_view(str_of(m.subject)).substr(span.start, span.end - span.start));
}

// The group's start and end in code points, or (-1, -1) when it took no part.
std::pair<std::int64_t, std::int64_t> span_in_code_points(const MatchRecord& m, std::size_t g) {
  const GroupSpan& span = m.spans[g];
  if (!span.matched) return {-1, -1};
  std::string_view text = str_of(m.subject);
  std::int64_t start = re_detail::code_points_before(text, span.start);
  // The end is counted from the start, so the prefix is not scanned twice. For "a" found in "éa",
  // the bytes 2 to 3 become the code points 1 to 2.
  return {start, start + re_detail::code_points_before(text.substr(span.start), span.end - span.start)};
}

}  // namespace

PyResult<PyValue> re_match_group(const MatchRecord& match, const PyValue& key) {
  QV_TRY(auto g, group_index(match, key));
  return group_text(match, g);
}

// For (a)(b)? matched on "a", group(1, 2) gives ("a", None), groups("x") gives ("a", "x") and
// span(2) gives (-1, -1).
PyResult<PyValue> re_match_method(const MatchRecord& match, std::string_view name, std::span<const PyValue> args) {
  if (name == "group") {
    if (args.empty()) return group_text(match, 0);
    if (args.size() == 1) return re_match_group(match, args[0]);
    std::vector<PyValue> items;
    for (const PyValue& key : args) {
      // The first bad key ends the whole call with its error, and the items gathered so far are
      // dropped.
      QV_TRY(auto item, re_match_group(match, key));
      items.push_back(std::move(item));
    }
    return make_tuple(std::move(items));
  }
  if (name == "groups") {
    PyValue fallback = args.empty() ? PyValue::none() : args[0];
    std::vector<PyValue> items;
    // Starts at 1 because span 0 is the whole match, so a pattern without groups gives an empty
    // tuple.
    for (std::size_t g = 1; g < match.spans.size(); ++g) {
      items.push_back(match.spans[g].matched ? group_text(match, g) : fallback);
    }
    return make_tuple(std::move(items));
  }
  if (name == "span" || name == "start" || name == "end") {
    // Without an argument the whole match is measured.
    std::size_t g = 0;
    if (!args.empty()) {
      QV_TRY(g, group_index(match, args[0]));
    }
    auto [start, end] = span_in_code_points(match, g);
    if (name == "start") return PyValue::from_int(start);
    if (name == "end") return PyValue::from_int(end);
    return make_tuple({PyValue::from_int(start), PyValue::from_int(end)});
  }
  return std::unexpected(PyError::unsupported("Match." + std::string(name)));
}

std::string pattern_repr(const PyValue& pattern) { return "re.compile(" + str_repr(pattern_of(pattern)->source) + ")"; }

// The printed span counts code points, while the matched text is cut out by the byte offsets of
// the same span.
std::string match_repr(const PyValue& match) {
  const MatchRecord& m = match_of(match);
  auto [start, end] = span_in_code_points(m, 0);
  std::string_view text = str_of(m.subject);
  return "<re.Match object; span=(" + std::to_string(start) + ", " + std::to_string(end) +
         "), match=" + str_repr(text.substr(m.spans[0].start, m.spans[0].end - m.spans[0].start)) + ">";
}

}  // namespace qv
