// Running compiled patterns: one search, successive matches, the three match modes and split.
#include <algorithm>
#include <vector>

#include "re/re_internal.hpp"
#include "qv/try.hpp"

namespace qv {
namespace re_detail {

std::size_t utf8_length_at(std::string_view text, std::size_t i) {
  auto lead = static_cast<unsigned char>(text[i]);
  std::size_t len = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return std::min(len, text.size() - i);
}

std::size_t byte_offset_of(std::string_view text, std::int64_t code_points) {
  std::size_t i = 0;
  for (std::int64_t k = 0; k < code_points && i < text.size(); ++k) i += utf8_length_at(text, i);
  return i;
}

std::int64_t code_points_before(std::string_view text, std::size_t bytes) {
  // Every code point has exactly one byte that is not a continuation byte (10xxxxxx).
  return std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(bytes, text.size())),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

PyError engine_error(int code) {
  PCRE2_UCHAR message[256];
  if (pcre2_get_error_message(code, message, sizeof message) < 0) return PyError::other("re.error: engine error");
  return PyError::other("re.error: " + std::string(reinterpret_cast<const char*>(message)));
}

namespace {

// A pattern that backtracks without end (say (a+)+$ over a long run of a's and a b) must fail with an error
// in about a tenth of a second, never hang: the match limit counts the engine's steps, the depth limit its
// nested backtracking points, and the heap limit (in KiB) the memory those points take.
constexpr std::uint32_t kMatchLimit = 10'000'000;
constexpr std::uint32_t kDepthLimit = 1'000'000;
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;

pcre2_match_context* match_context() {
  static pcre2_match_context* const context = [] {
    pcre2_match_context* c = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(c, kMatchLimit);
    pcre2_set_depth_limit(c, kDepthLimit);
    pcre2_set_heap_limit(c, kHeapLimitKiB);
    return c;
  }();
  return context;
}

// PCRE2 keeps its backtracking frames in the match data, so a fresh match data would mean fresh heap
// allocations on every search. Each thread keeps the match data its searches have finished with.
class MatchDataPool {
 public:
  ~MatchDataPool() {
    for (pcre2_match_data* d : free_) pcre2_match_data_free(d);
  }
  pcre2_match_data* take(std::uint32_t pairs) {
    pcre2_match_data* d = nullptr;
    if (!free_.empty()) {
      d = free_.back();
      free_.pop_back();
      if (pcre2_get_ovector_count(d) >= pairs) return d;
      pcre2_match_data_free(d);
    }
    d = pcre2_match_data_create(pairs, nullptr);
    if (!d) internal_fault("out of memory for a regular-expression match");
    return d;
  }
  // A search stopped by a limit may have grown the frames to the heap limit: that match data is not kept.
  void give_back(pcre2_match_data* d, bool hit_limit) {
    if (hit_limit) pcre2_match_data_free(d);
    else free_.push_back(d);
  }

 private:
  std::vector<pcre2_match_data*> free_;
};

thread_local MatchDataPool match_data_pool;

}  // namespace

Searcher::Searcher(const CompiledPattern& pattern, std::string_view text)
    : pattern_(pattern), text_(text), data_(match_data_pool.take(pattern.group_count + 1)) {}

Searcher::~Searcher() { match_data_pool.give_back(data_, failed_); }

PyResult<std::optional<Captures>> Searcher::find(const pcre2_code* form, std::size_t start, bool anchored) {
  std::uint32_t options = (checked_utf_ ? PCRE2_NO_UTF_CHECK : 0u) | (anchored ? PCRE2_ANCHORED : 0u);
  int rc = pcre2_match(form, reinterpret_cast<PCRE2_SPTR>(text_.data()), text_.size(), start, options, data_,
                       match_context());
  if (rc == PCRE2_ERROR_NOMATCH) {
    checked_utf_ = true;
    return std::nullopt;
  }
  if (rc < 0) {
    failed_ = true;
    return std::unexpected(engine_error(rc));
  }
  checked_utf_ = true;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_);
  Captures spans(pattern_.group_count + 1);
  for (std::size_t g = 0; g < spans.size() && g < static_cast<std::size_t>(rc); ++g) {
    if (ovector[2 * g] == PCRE2_UNSET) continue;
    spans[g] = {true, ovector[2 * g], ovector[2 * g + 1]};
  }
  return spans;
}

PyValue make_match_value(const CompiledPattern& pattern, Captures spans, const PyValue& subject) {
  auto* box = new MatchBox;
  box->record.spans = std::move(spans);
  box->record.group_names = pattern.group_names;
  box->record.subject = subject;
  box->record.subject_length = str_of(subject).size();
  return PyValue::adopt(PyTag::Match, box);
}

}  // namespace re_detail

using re_detail::Searcher;

PyResult<PyValue> re_match_op(const CompiledPattern& pattern, std::string_view mode, const PyValue& subject,
                              std::int64_t pos) {
  if (!subject.is(PyTag::Str)) return std::unexpected(PyError::type("a str is required"));
  enum class Mode { Search, Match, Full };
  Mode m;
  if (mode == "search") m = Mode::Search;
  else if (mode == "match") m = Mode::Match;
  else if (mode == "fullmatch") m = Mode::Full;
  else return std::unexpected(PyError::unsupported("re." + std::string(mode)));

  std::string_view text = str_of(subject);
  std::size_t o = re_detail::byte_offset_of(text, std::max<std::int64_t>(pos, 0));
  Searcher searcher(pattern, text);
  PyResult<std::optional<Captures>> found;
  if (o == 0) {
    const pcre2_code* form = m == Mode::Search ? pattern.search_form.get()
                             : m == Mode::Match ? pattern.match_form.get()
                                                : pattern.full_form.get();
    found = searcher.find(form, 0);
  } else {
    // The engine sees the text before o, so "\A" and "^" do not match at o and look-behind sees back. The
    // match modes want a match that starts at o: the search is anchored there, which gives the same match
    // as searching on and checking the start, without scanning the rest of the text.
    const pcre2_code* form = m == Mode::Full ? pattern.tail_form.get() : pattern.search_form.get();
    found = searcher.find(form, o, m != Mode::Search);
    if (found && *found && m != Mode::Search && (**found)[0].start != o) found = std::nullopt;
  }
  QV_TRY(auto captures, std::move(found));
  if (!captures) return PyValue::none();
  return re_detail::make_match_value(pattern, std::move(*captures), subject);
}

PyResult<std::vector<Captures>> re_collect_captures(const CompiledPattern& pattern, std::string_view text) {
  std::vector<Captures> matches;
  Searcher searcher(pattern, text);
  std::size_t next = 0;
  std::optional<std::size_t> previous_end;
  while (next <= text.size()) {
    QV_TRY(auto found, searcher.find(pattern.search_form.get(), next));
    if (!found) break;
    Captures& spans = *found;
    std::size_t start = spans[0].start, end = spans[0].end;
    if (end > start) {
      next = end;
      previous_end = end;
    } else {
      // An empty match: step over one code point, and drop it when it touches the previous match.
      next = end < text.size() ? end + re_detail::utf8_length_at(text, end) : end + 1;
      if (previous_end == end) continue;
      previous_end = end;
    }
    matches.push_back(std::move(spans));
  }
  return matches;
}

PyResult<PyValue> re_split(const CompiledPattern& pattern, std::string_view text, std::int64_t maxsplit) {
  QV_TRY(auto matches, re_collect_captures(pattern, text));
  std::size_t limit = maxsplit > 0 ? static_cast<std::size_t>(maxsplit) : matches.size();
  std::vector<PyValue> pieces;
  std::size_t previous_end = 0;
  for (std::size_t k = 0; k < std::min(limit, matches.size()); ++k) {
    const Captures& spans = matches[k];
    pieces.push_back(make_str(text.substr(previous_end, spans[0].start - previous_end)));
    for (std::size_t g = 1; g < spans.size(); ++g) {
      pieces.push_back(spans[g].matched ? make_str(text.substr(spans[g].start, spans[g].end - spans[g].start))
                                        : PyValue::none());
    }
    previous_end = spans[0].end;
  }
  pieces.push_back(make_str(text.substr(previous_end)));
  return make_list(std::move(pieces));
}

}  // namespace qv
