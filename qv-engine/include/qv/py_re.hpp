// The `re` module of the value runtime: Python's regular-expression syntax rewritten for PCRE2, a per-thread
// cache of compiled patterns, matching from a position, successive matches, split, substitution and the
// Match object. Positions that callers see count code points, as Python does; the engine works in bytes
// of the UTF-8 text and every position is converted at this module's boundary. Errors of the module are
// `Other` errors whose text begins "re.error: ", standing for Python's re.error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qv/py_value.hpp"
#include "qv/rc.hpp"

// PCRE2's compiled-pattern record (pcre2_code for 8-bit code units), declared here so that this header
// does not drag pcre2.h and its width macro into every includer.
struct pcre2_real_code_8;

namespace qv {

// Python's values of the flags a caller may give instead of an inline flag group.
inline constexpr std::uint32_t kReIgnoreCase = 2;   // re.I
inline constexpr std::uint32_t kReMultiline = 8;    // re.M: "^" also after a line feed ("$" keeps its meaning)
inline constexpr std::uint32_t kReDotAll = 16;      // re.S

struct ReGroupName {
  std::string name;
  std::uint32_t number = 0;
  friend bool operator==(const ReGroupName&, const ReGroupName&) = default;
};
using ReGroupNames = std::vector<ReGroupName>;  // in group-number order

// A compiled pattern: four engine forms of the translated text T with the same numbered groups.
struct CompiledPattern {
  struct CodeFree {
    void operator()(pcre2_real_code_8* code) const;
  };
  using Code = std::unique_ptr<pcre2_real_code_8, CodeFree>;

  Code search_form;  // T
  Code match_form;   // \A(?:T)
  Code full_form;    // \A(?:T)\z
  Code tail_form;    // (?:T)\z
  std::string source;  // the pattern text as the caller gave it
  std::uint32_t flags = 0;
  Rc<ReGroupNames> group_names;  // shared with every match of the pattern
  std::uint32_t group_count = 0;  // capture groups, the whole match not counted
};

// Where one group of one match lies, as byte offsets into the subject.
struct GroupSpan {
  bool matched = false;
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const GroupSpan&, const GroupSpan&) = default;
};
// One match: the spans of group 0 (the whole match) to group n.
using Captures = std::vector<GroupSpan>;

// The payload of a Match value: immutable, sharing the searched Str rather than copying it.
struct MatchRecord {
  Captures spans;
  Rc<ReGroupNames> group_names;
  PyValue subject;  // a Str
  std::size_t subject_length = 0;  // bytes
};

struct PatternBox final : Box {
  Rc<CompiledPattern> pattern;
};
struct MatchBox final : Box {
  MatchRecord record;
};

PyValue make_pattern_value(Rc<CompiledPattern> pattern);
inline const Rc<CompiledPattern>& pattern_of(const PyValue& v) { return v.payload<PatternBox>().pattern; }
inline const MatchRecord& match_of(const PyValue& v) { return v.payload<MatchBox>().record; }

// --- Compilation ---

// Rewrites Python's syntax into PCRE2's in one pass ("$" becomes the end of the text or a final line feed,
// "\Z" becomes "\z", Python's brace and bracket rules are spelled out). Fails only on a trailing backslash
// and on escapes whose meanings the engine does not share.
PyResult<std::string> translate_pattern(std::string_view pattern);

// The shared compiled pattern for a text and flags. Every call goes through this thread's cache, so the same
// text and flags on one thread give the same object for as long as the thread lives; failures are not kept.
PyResult<Rc<CompiledPattern>> re_compile(std::string_view pattern, std::uint32_t flags = 0);

// --- Matching ---

// Mode "search", "match" or "fullmatch" from a start position in code points (clamped to the subject).
// A Match value, or None.
PyResult<PyValue> re_match_op(const CompiledPattern& pattern, std::string_view mode, const PyValue& subject,
                              std::int64_t pos);

// Every successive match of the text, left to right. Matches never overlap, and an empty match right after
// the end of the previous match is not reported.
PyResult<std::vector<Captures>> re_collect_captures(const CompiledPattern& pattern, std::string_view text);

// Python's Pattern.split: the pieces between matches with each match's groups (None for a group that took
// no part) between them; maxsplit above 0 caps the number of matches used.
PyResult<PyValue> re_split(const CompiledPattern& pattern, std::string_view text, std::int64_t maxsplit);

// Every match replaced: a Str replacement is a template ("\1", "\g<name>", "\n", …), a Function is called
// with the Match and its result taken as text.
PyResult<PyValue> re_sub(const CompiledPattern& pattern, const PyValue& replacement, const PyValue& subject);

// --- Match objects ---

// group, groups, span, start and end; any other name is Unsupported "Match.{name}".
PyResult<PyValue> re_match_method(const MatchRecord& match, std::string_view name, std::span<const PyValue> args);
// m[key]: the group's text, or None when it took no part; a key that names no group is an Index error.
PyResult<PyValue> re_match_group(const MatchRecord& match, const PyValue& key);

// --- Texts used by repr ---
std::string pattern_repr(const PyValue& pattern);  // re.compile('…')
std::string match_repr(const PyValue& match);      // <re.Match object; span=(s, e), match='…'>

}  // namespace qv
