// Compilation of the four engine forms and the per-thread cache of compiled patterns.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "re/re_internal.hpp"
#include "qv/try.hpp"

namespace qv {

void CompiledPattern::CodeFree::operator()(pcre2_real_code_8* code) const { pcre2_code_free(code); }

PyValue make_pattern_value(Rc<CompiledPattern> pattern) {
  auto* box = new PatternBox;
  box->pattern = std::move(pattern);
  return PyValue::adopt(PyTag::Pattern, box);
}

namespace {

// UCP gives \d, \w, \s and \b their Unicode meaning, as in Python's text patterns. ALT_CIRCUMFLEX lets a
// multi-line "^" match after a final line feed, as Python's does. \C could end a match inside a code point.
constexpr std::uint32_t kBaseOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_CIRCUMFLEX | PCRE2_NEVER_BACKSLASH_C;
constexpr std::uint32_t kKnownFlags = kReIgnoreCase | kReMultiline | kReDotAll;

std::uint32_t engine_options(std::uint32_t flags) {
  std::uint32_t options = kBaseOptions;
  if (flags & kReIgnoreCase) options |= PCRE2_CASELESS;
  if (flags & kReMultiline) options |= PCRE2_MULTILINE;
  if (flags & kReDotAll) options |= PCRE2_DOTALL;
  return options;
}

// A line feed alone ends a line, as in Python ("." and a multi-line "^" know no other line end).
const pcre2_compile_context* compile_context() {
  static pcre2_compile_context* const context = [] {
    pcre2_compile_context* c = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(c, PCRE2_NEWLINE_LF);
    return c;
  }();
  return context;
}

PyResult<CompiledPattern::Code> compile_form(const std::string& text, std::uint32_t options) {
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), options, &code,
                                       &offset, const_cast<pcre2_compile_context*>(compile_context()));
  if (!compiled) return std::unexpected(re_detail::engine_error(code));
  return CompiledPattern::Code(compiled);
}

ReGroupNames read_group_names(const pcre2_code* code) {
  std::uint32_t count = 0, entry_size = 0;
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(code, PCRE2_INFO_NAMECOUNT, &count);
  pcre2_pattern_info(code, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
  pcre2_pattern_info(code, PCRE2_INFO_NAMETABLE, &table);
  ReGroupNames names;
  for (std::uint32_t k = 0; k < count; ++k) {
    // Each entry: the group number in two bytes, high first, then the name ending in a zero byte.
    PCRE2_SPTR entry = table + std::size_t{k} * entry_size;
    std::uint32_t number = (std::uint32_t{entry[0]} << 8) | entry[1];
    names.push_back({std::string(reinterpret_cast<const char*>(entry + 2)), number});
  }
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
  return names;
}

PyResult<CompiledPattern> compile_pattern(std::string_view source, std::uint32_t flags) {
  if (flags & ~kKnownFlags) {
    return std::unexpected(PyError::other("re.error: unsupported flags " + std::to_string(flags)));
  }
  QV_TRY(const std::string t, translate_pattern(source));
  std::uint32_t options = engine_options(flags);
  CompiledPattern p;
  // The wrappers do not capture, so all four forms number their groups alike.
  const std::pair<CompiledPattern::Code*, std::string> forms[] = {
      {&p.search_form, t},
      {&p.match_form, "\\A(?:" + t + ")"},
      {&p.full_form, "\\A(?:" + t + ")\\z"},
      {&p.tail_form, "(?:" + t + ")\\z"},
  };
  for (const auto& [form, text] : forms) {
    QV_TRY(*form, compile_form(text, options));
  }
  p.source.assign(source);
  p.flags = flags;
  pcre2_pattern_info(p.search_form.get(), PCRE2_INFO_CAPTURECOUNT, &p.group_count);
  p.group_names = Rc<ReGroupNames>::make(read_group_names(p.search_form.get()));
  return p;
}

struct CacheKey {
  std::string_view text;
  std::uint32_t flags;
  bool operator==(const CacheKey&) const = default;
};
struct CacheKeyHash {
  std::size_t operator()(const CacheKey& k) const {
    return std::hash<std::string_view>{}(k.text) ^ (std::size_t{k.flags} * 0x9e3779b97f4a7c15ull);
  }
};
// Holds every successful compilation of this thread until the thread ends; the callers compile a small,
// fixed set of pattern texts, so it needs no bound. A key views the source text its pattern keeps.
thread_local std::unordered_map<CacheKey, Rc<CompiledPattern>, CacheKeyHash> pattern_cache;

}  // namespace

PyResult<Rc<CompiledPattern>> re_compile(std::string_view pattern, std::uint32_t flags) {
  if (auto hit = pattern_cache.find(CacheKey{pattern, flags}); hit != pattern_cache.end()) {
    return hit->second;
  }
  QV_TRY(auto compiled, compile_pattern(pattern, flags));
  auto shared = Rc<CompiledPattern>::make(std::move(compiled));
  pattern_cache.emplace(CacheKey{shared->source, flags}, shared);
  return shared;
}

}  // namespace qv
