/*
 * Checks the regular expression layer from pattern text to match object: translation into the
 * engine's syntax, compilation with a cache for each thread, matching, splitting, substitution and
 * the match methods. The small helpers compile a pattern, run one operation and turn the value or
 * error into text, so that most tables compare plain strings. Oracle tables hold Python's results,
 * and a separate group pins the places where the behaviour differs on purpose. The last test
 * checks that runaway backtracking ends in an error.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "qv/py_re.hpp"
#include "qv/py_repr.hpp"
#include "qv/py_value.hpp"
#include "qv/try.hpp"
#include "re_oracle_cases.hpp"

namespace qv {
namespace {

// Compiles through the cache and records a test failure if the pattern is refused. The caller then
// gets an empty Rc, which must not be dereferenced, so use this only for patterns that are
// expected to compile.
Rc<CompiledPattern> compiled(std::string_view pattern, std::uint32_t flags = 0) {
  auto p = re_compile(pattern, flags);
  // The streamed text is evaluated only when the check fails, so error() is not called on a result
  // that holds a value.
  EXPECT_TRUE(p.has_value()) << pattern << ": " << debug_py_error(p.error());
  return p.value_or(Rc<CompiledPattern>{});
}

// Falls back to a marker text on an error, so the caller's comparison fails with a readable
// message instead of the test ending in an exception.
std::string repr_ok(const PyValue& v) {
  auto r = value_repr(v);
  EXPECT_TRUE(r.has_value()) << debug_py_error(r.error());
  return r.value_or("<error>");
}

// A result shown as the test tables write it: the value's repr, or the error.
std::string shown(const PyResult<PyValue>& r) { return r ? repr_ok(*r) : debug_py_error(r.error()); }

// None stands for both "no match" and an error, but an error also records a test failure. The
// position is passed on unchanged.
PyValue search(std::string_view pattern, std::string_view subject, std::string_view mode = "search",
               std::int64_t pos = 0) {
  // The temporary Rc from compiled() lives until the end of this statement, so the pattern
  // outlasts the call.
  auto m = re_match_op(*compiled(pattern), mode, make_str(subject), pos);
  EXPECT_TRUE(m.has_value()) << pattern << ": " << debug_py_error(m.error());
  return m.value_or(PyValue::none());
}

// Calls a match method by its Python name. The result is returned unopened so that tables can hold
// errors next to values; the first argument must be a match value, since match_of reads it
// directly.
PyResult<PyValue> method(const PyValue& match, std::string_view name, std::vector<PyValue> args = {}) {
  return re_match_method(match_of(match), name, args);
}

// Builds the whole expected error, kind Other plus the "re.error: " prefix, so tests compare kind
// and text in one step.
PyError re_error(std::string text) { return PyError::other("re.error: " + std::move(text)); }

// --- Translation ---

TEST(PyReTranslate, RewritesPythonSyntaxForTheEngine) {
  struct Case {
    std::string_view pattern;
    std::string_view translated;
  };
  // A brace is kept as a repeat only in the forms {n}, {n,}, {n,m} and {,m}, the last gaining an
  // explicit 0, so x{,3} becomes x{0,3}. Other braces are escaped, so x{1,2,3} matches its own
  // text. Inside a class a leading ] and an inner [ are escaped, while $ and { stay as they are.
  // Outside a class, $ becomes "end of text, or just before a final line feed", and \Z becomes \z.
  const Case cases[] = {
      {"a$", "a(?:\\z|(?=\\n\\z))"},
      {"(?m)^a$", "(?m)^a(?:\\z|(?=\\n\\z))"},
      {"a\\Z", "a\\z"},
      {"[\\Z]", "[\\Z]"},
      {"[$]$", "[$](?:\\z|(?=\\n\\z))"},
      {"\\$", "\\$"},
      {"[]a]", "[\\]a]"},
      {"[^]a]", "[^\\]a]"},
      {"[a[b]", "[a\\[b]"},
      {"[a]]", "[a]]"},
      {"[\\]]", "[\\]]"},
      {"[{]{", "[{]\\{"},
      {"x{2}", "x{2}"},
      {"x{3,}", "x{3,}"},
      {"x{1,3}", "x{1,3}"},
      {"x{,3}", "x{0,3}"},
      {"x{}", "x\\{\\}"},
      {"x{,}", "x\\{,\\}"},
      {"x{a}", "x\\{a\\}"},
      {"x{ 2}", "x\\{ 2\\}"},
      {"x{+2}", "x\\{+2\\}"},
      {"x{1,2,3}", "x\\{1,2,3\\}"},
      {"x{2", "x\\{2"},
      {"a}", "a\\}"},
      {"x{2}}", "x{2}\\}"},
      {"x{{2}", "x\\{{2}"},
      {"\\{2\\}", "\\{2\\}"},
      {"\\v[\\v]", "\\x0b[\\x0b]"},
      {"\\é.\\d(?P<n>x)(?P=n)", "\\é.\\d(?P<n>x)(?P=n)"},
      {"é{2}ü$", "é{2}ü(?:\\z|(?=\\n\\z))"},
  };
  for (const Case& c : cases) {
    auto t = translate_pattern(c.pattern);
    // The pattern is named in the message because a table loop gives no other hint of which row
    // failed.
    ASSERT_TRUE(t.has_value()) << c.pattern << ": " << debug_py_error(t.error());
    EXPECT_EQ(*t, c.translated) << c.pattern;
  }
}

TEST(PyReTranslate, RefusesATrailingBackslashAndCharacterNames) {
  struct Case {
    std::string_view pattern;
    PyError error;
  };
  const Case cases[] = {
      {"ab\\", re_error("bad escape (end of pattern)")},
      {"[ab\\", re_error("bad escape (end of pattern)")},
      {"\\", re_error("bad escape (end of pattern)")},
      // Python's named characters must not reach the engine, whose \N is "any character but a line feed".
      {"\\N{LATIN SMALL LETTER A}", re_error("bad escape \\N (character names are not supported)")},
      {"x\\N{3}", re_error("bad escape \\N (character names are not supported)")},
      {"[\\N{DIGIT ONE}]", re_error("bad escape \\N (character names are not supported)")},
      {"\\N", re_error("bad escape \\N (character names are not supported)")},
  };
  for (const Case& c : cases) {
    auto t = translate_pattern(c.pattern);
    ASSERT_FALSE(t.has_value()) << c.pattern << " gave " << *t;
    EXPECT_EQ(t.error(), c.error) << c.pattern;
    // The same error must come out of re_compile unchanged, so a refusal by the translation is not
    // reworded on its way to the caller.
    auto p = re_compile(c.pattern);
    ASSERT_FALSE(p.has_value()) << c.pattern;
    EXPECT_EQ(p.error(), c.error) << c.pattern;
  }
}

// --- Compilation and the cache ---

TEST(PyReCompile, SameTextAndFlagsGiveTheSameObject) {
  auto a = compiled("(?P<year>\\d{4})-(?P<m>\\d\\d)");
  auto b = compiled("(?P<year>\\d{4})-(?P<m>\\d\\d)");
  EXPECT_TRUE(a.same(b));
  // The flags are part of the cache key: the same text with another flag is a separate object, and
  // asking again with that flag finds it.
  auto caseless = compiled("(?P<year>\\d{4})-(?P<m>\\d\\d)", kReIgnoreCase);
  EXPECT_FALSE(a.same(caseless));
  EXPECT_TRUE(caseless.same(compiled("(?P<year>\\d{4})-(?P<m>\\d\\d)", kReIgnoreCase)));
  // Texts that translate alike are still two entries: the key is the text as given.
  EXPECT_FALSE(compiled("a\\Z").same(compiled("a\\z")));

  EXPECT_EQ(a->source, "(?P<year>\\d{4})-(?P<m>\\d\\d)");
  EXPECT_EQ(a->group_count, 2u);
  EXPECT_EQ(*a->group_names, (ReGroupNames{{"year", 1}, {"m", 2}}));
  // Unnamed groups take numbers too, so zeta is group 2 and alpha group 4 out of four.
  auto mixed = compiled("(a)(?P<zeta>b)(c)(?P<alpha>d)");
  EXPECT_EQ(mixed->group_count, 4u);
  EXPECT_EQ(*mixed->group_names, (ReGroupNames{{"zeta", 2}, {"alpha", 4}}));
  // Neither a plain (?:...) group nor a lookahead captures, so the count is 0.
  EXPECT_EQ(compiled("(?:a)(?=b)")->group_count, 0u);
}

TEST(PyReCompile, EachThreadHasItsOwnCache) {
  // Holding this Rc to the end of the test keeps the object alive, so its address cannot be reused
  // for the one the other thread compiles.
  auto here = compiled("thread-(\\d+)");
  const CompiledPattern* mine = &*here;
  // Starts as true so that the test fails if the thread does not get as far as the comparison.
  bool same_in_other_thread = true;
  // The join comes before the flag is read, so the plain bool needs no lock.
  std::thread([&] { same_in_other_thread = &*compiled("thread-(\\d+)") == mine; }).join();
  EXPECT_FALSE(same_in_other_thread);
}

TEST(PyReCompile, EngineRefusalsAreReErrorsAndAreNotCached) {
  const std::string_view cases[] = {"(ab", "ab)", "a**", "[a", "(?P<n>a)(?P<n>b)", "x{3,1}", "\\u00e9", "(?<"};
  for (std::string_view pattern : cases) {
    // Each pattern is tried twice, because a failed compilation left in the cache could make the
    // second attempt come out differently.
    for (int attempt = 0; attempt < 2; ++attempt) {
      auto p = re_compile(pattern);
      ASSERT_FALSE(p.has_value()) << pattern;
      EXPECT_EQ(p.error().kind, PyErrorKind::Other) << pattern;
      // Only the prefix is pinned; the rest of the message is the engine's own wording.
      EXPECT_TRUE(p.error().text().starts_with("re.error: ")) << pattern << ": " << p.error().text();
    }
  }
  // 1u << 12 is 4096, and the message must show the flag value in decimal.
  auto flags = re_compile("a", 1u << 12);
  ASSERT_FALSE(flags.has_value());
  EXPECT_EQ(flags.error(), re_error("unsupported flags 4096"));
}

// --- Python's own results ---

TEST(PyReOracle, MatchModesFromAPosition) {
  for (const auto& c : re_oracle::kMatch) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << str_repr(c.pattern) << " in " << str_repr(c.subject)
                                    << " from " << c.pos);
    auto p = compiled(c.pattern, c.flags);
    // compiled() gives an empty Rc on failure, and the next line dereferences it, so the test has
    // to stop here.
    ASSERT_TRUE(p);
    auto m = re_match_op(*p, c.mode, make_str(c.subject), c.pos);
    ASSERT_TRUE(m.has_value()) << debug_py_error(m.error());
    std::string outcome = "None";
    if (!m->is_none()) {
      std::vector<PyValue> spans;
      // The bound is inclusive because group 0, the whole match, comes on top of the group_count
      // numbered groups.
      for (std::uint32_t g = 0; g <= p->group_count; ++g) {
        spans.push_back(method(*m, "span", {PyValue::from_int(g)}).value());
      }
      // The outcome joins three texts: the repr of the match, the tuple from groups() and the list
      // of spans. A wrong span for a single group fails the row even when the matched texts agree.
      outcome = match_repr(*m) + " " + shown(method(*m, "groups")) + " " + repr_ok(make_list(spans));
    }
    EXPECT_EQ(outcome, c.outcome);
  }
}

TEST(PyReOracle, Split) {
  for (const auto& c : re_oracle::kSplit) {
    SCOPED_TRACE(testing::Message() << str_repr(c.pattern) << " over " << str_repr(c.subject) << " maxsplit "
                                    << c.maxsplit);
    // shown() gives the list as its repr, so empty pieces and None entries stay visible in the
    // comparison.
    EXPECT_EQ(shown(re_split(*compiled(c.pattern), c.subject, c.maxsplit)), c.outcome);
  }
}

TEST(PyReOracle, SubstituteTemplates) {
  for (const auto& c : re_oracle::kSub) {
    SCOPED_TRACE(testing::Message() << str_repr(c.pattern) << " -> " << str_repr(c.replacement) << " over "
                                    << str_repr(c.subject));
    auto r = re_sub(*compiled(c.pattern), make_str(c.replacement), make_str(c.subject));
    ASSERT_TRUE(r.has_value()) << debug_py_error(r.error());
    // The raw text is compared here, not its repr, so the expected outcomes carry no quotes.
    EXPECT_EQ(str_of(*r), c.outcome);
  }
}

// --- Where this runtime departs from Python ---

TEST(PyReDepartures, EmptyMatchRightAfterAMatchIsDropped) {
  struct Case {
    std::string_view pattern, subject;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // bytes
  };
  const Case cases[] = {
      {"x*", "abxd", {{0, 0}, {1, 1}, {2, 3}, {4, 4}}},  // Python also reports (3, 3)
      {"", "ab", {{0, 0}, {1, 1}, {2, 2}}},
      {"a|", "aab", {{0, 1}, {1, 2}, {3, 3}}},
      {"\\b|x", "xy z", {{0, 0}, {2, 2}, {3, 3}, {4, 4}}},
      {"é?", "éxé", {{0, 2}, {3, 5}}},  // the empty matches at 2 and 5 touch the matches before them
  };
  for (const Case& c : cases) {
    // Collects every match as byte offsets, unlike the span method, which counts characters. That
    // is why é covers (0, 2) in the last row.
    auto found = re_collect_captures(*compiled(c.pattern), c.subject);
    ASSERT_TRUE(found.has_value()) << c.pattern;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // Entry 0 of the captures is the whole match; groups are left out of the comparison.
    for (const Captures& m : *found) spans.emplace_back(m[0].start, m[0].end);
    EXPECT_EQ(spans, c.spans) << c.pattern << " over " << c.subject;
  }
  // The matches are (0, 0), (1, 1), (2, 3) and (4, 4). The dash at 2 replaces the x, and no second
  // dash follows it before d, because the empty match at 3 is dropped.
  auto sub = re_sub(*compiled("x*"), make_str("-"), make_str("abxd"));
  EXPECT_EQ(shown(sub), "'-a-b-d-'");
  // The cuts fall at (0, 0), (1, 2), (3, 3) and (4, 4), which leaves an empty piece at both ends.
  // Without the drop at 2 there would be one more empty piece between a and b.
  EXPECT_EQ(shown(re_split(*compiled("x*"), "axbc", 0)), "['', 'a', 'b', 'c', '']");
}

TEST(PyReDepartures, RuleTable) {
  struct Case {
    std::string_view what;
    PyResult<PyValue> result;
    std::string_view shown;
  };
  // For comparison, Python reads x{,} as a free repeat, makes no split for a negative maxsplit,
  // takes \0 in a template as a NUL character and lets True name group 1. In the \1234 row the
  // digits 12 are read as the reference, and the pattern has one group, hence the error.
  const Case cases[] = {
      // "$" means the end of the text or a final line feed whatever the flags say.
      {"(?m)^a$ before an inner line feed", re_match_op(*compiled("(?m)^a$"), "search", make_str("a\nb"), 0), "None"},
      {"(?m)^a$ before the final line feed", re_match_op(*compiled("(?m)^a$"), "search", make_str("b\na\n"), 0),
       "<re.Match object; span=(2, 3), match='a'>"},
      {"a$ under the multi-line flag", re_match_op(*compiled("a$", kReMultiline), "search", make_str("a\nb"), 0),
       "None"},
      {"x{,} is literal", re_match_op(*compiled("x{,}"), "search", make_str("xx{,}"), 0),
       "<re.Match object; span=(1, 5), match='x{,}'>"},
      {"negative maxsplit splits at every match", re_split(*compiled("[;,]\\s*"), "a, b;c", -1),
       "['a', 'b', 'c']"},
      {"\\0 is the whole match", re_sub(*compiled("b+"), make_str("<\\0>"), make_str("abbc")), "'a<bb>c'"},
      {"at most two digits name a group", re_sub(*compiled("(a)"), make_str("\\1234"), make_str("a")),
       "Other(\"re.error: invalid group reference 12\")"},
      {"a Bool group key names no group", method(search("(a)", "a"), "group", {PyValue::from_bool(true)}),
       "Index"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(c.result), c.shown) << c.what;
}

// --- Substitution ---

TEST(PyReSub, TemplateErrors) {
  struct Case {
    std::string_view pattern, replacement;
    PyError error;
  };
  // The text between < and > is tried as a number first and as a name otherwise. "+02" reads as 2,
  // which this pattern does not have, while "-1" and a bare "+" fall through to the name lookup.
  // So does 99999999999999999999, which is too large for 64 bits.
  const Case cases[] = {
      {"(a)", "\\2", re_error("invalid group reference 2")},
      {"(a)", "x\\12", re_error("invalid group reference 12")},
      {"(a)", "\\g<2>", re_error("invalid group reference 2")},
      {"(a)", "\\g<+02>", re_error("invalid group reference 2")},
      {"(?P<n>a)", "\\g<m>", re_error("unknown group name 'm'")},
      {"(a)", "\\g<-1>", re_error("unknown group name '-1'")},
      {"(a)", "\\g<>", re_error("unknown group name ''")},
      {"(a)", "\\g<+>", re_error("unknown group name '+'")},
      {"(a)", "\\g<99999999999999999999>", re_error("unknown group name '99999999999999999999'")},
      {"(a)", "\\g<1", re_error("missing >")},
      {"(a)", "\\g", re_error("missing >")},
      {"(a)", "\\g>1>", re_error("missing <")},
      {"(?P<é>a)", "\\gé>", re_error("unknown group name ''")},  // the skipped code point may be multi-byte
      {"(a)", "\\b", re_error("bad escape \\b")},
      {"(a)", "ok\\d", re_error("bad escape \\d")},
      {"(a)", "\\Q", re_error("bad escape \\Q")},
      {"(a)", "\\g<1>\\x41", re_error("bad escape \\x")},
  };
  for (const Case& c : cases) {
    // The subject holds one match for each of these patterns, which is needed because the template
    // is read only once there is a match.
    auto r = re_sub(*compiled(c.pattern), make_str(c.replacement), make_str("xay"));
    ASSERT_FALSE(r.has_value()) << c.replacement << " gave " << shown(r);
    EXPECT_EQ(r.error(), c.error) << c.replacement;
  }
  // Without a match the template is never read.
  EXPECT_EQ(shown(re_sub(*compiled("(a)"), make_str("\\9"), make_str("xyz"))), "'xyz'");
}

TEST(PyReSub, TemplateEdges) {
  struct Case {
    std::string_view pattern, replacement, subject, result;
  };
  const Case cases[] = {
      {"a", "x\\", "bab", "bx\\b"},            // a final backslash stands for itself
      {"(a)", "\\g<1>\\g<1>", "a", "aa"},
      {"(a)", "\\g{1>", "a", "a"},              // the code point after g is skipped unread
      {"(a)|(b)", "[\\2]", "a", "[]"},          // a group that took no part writes nothing
      {"(?P<w>é)", "\\g<w>\\g<w>", "café", "caféé"},
  };
  for (const Case& c : cases) {
    auto r = re_sub(*compiled(c.pattern), make_str(c.replacement), make_str(c.subject));
    ASSERT_TRUE(r.has_value()) << c.replacement << ": " << debug_py_error(r.error());
    EXPECT_EQ(str_of(*r), c.result) << c.replacement;
  }
}

TEST(PyReSub, CallableAndOtherReplacements) {
  // The pattern matches "1" and "2x" in the subject. The function returns group d twice, and its
  // text replaces the whole match, so the optional x disappears: 1 becomes 11 and 2x becomes 22.
  auto p = compiled("(?P<d>\\d)(x)?");
  PyValue subject = make_str("a1b2xc");
  auto doubled = make_function([](std::span<const PyValue> args) -> PyResult<PyValue> {
    QV_TRY(auto g, re_match_group(match_of(args[0]), make_str("d")));
    return make_str(str_of(g) + str_of(g));
  });
  EXPECT_EQ(shown(re_sub(*p, doubled, subject)), "'a11b22c'");

  // Any value the function gives is taken through str().
  auto spans = make_function([](std::span<const PyValue> args) -> PyResult<PyValue> {
    return re_match_method(match_of(args[0]), "span", {});
  });
  EXPECT_EQ(shown(re_sub(*p, spans, subject)), "'a(1, 2)b(3, 5)c'");
  // A None result is written out as its text, not treated as an empty replacement.
  auto none = make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return PyValue::none(); });
  EXPECT_EQ(shown(re_sub(*p, none, subject)), "'aNonebNonec'");

  auto failing = make_function([](std::span<const PyValue>) -> PyResult<PyValue> {
    return std::unexpected(PyError::value("no"));
  });
  auto r = re_sub(*p, failing, subject);
  ASSERT_FALSE(r.has_value());
  // The function's own error comes out unchanged, with its kind, and is not wrapped as a re.error.
  EXPECT_EQ(r.error(), PyError::value("no"));

  r = re_sub(*p, PyValue::from_int(5), subject);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), PyError::type("repl must be a str or a function"));
  // There is no digit in this subject, so no match is found and the unusable replacement goes
  // unnoticed, as a bad template does.
  EXPECT_EQ(shown(re_sub(*p, PyValue::from_int(5), make_str("abc"))), "'abc'");
}

// --- Match objects ---

TEST(PyReMatch, Methods) {
  // The accented letters make byte and character offsets differ. Counted in characters the match
  // is (2, 9); in bytes it would be (3, 13), since ¿ and é take two bytes each. Group 3 is
  // optional and takes no part, which gives None as its text and -1 for its positions.
  PyValue m = search("(?P<w>\\w+) (é+)(x)?", "¿ café éé!");
  ASSERT_TRUE(m.is(PyTag::Match));
  auto num = [](std::int64_t i) { return PyValue::from_int(i); };
  struct Case {
    std::string_view call;
    PyResult<PyValue> result;
    std::string_view shown;
  };
  // group() with no key gives the whole match, with one key that group, and with several a tuple.
  // One bad key fails the whole call, as in group(1, 9). Keys that are neither an integer nor a
  // known name, such as True, 1.0 or None, give the same Index error as a number out of range.
  const Case cases[] = {
      {"group()", method(m, "group"), "'café éé'"},
      {"group(0)", method(m, "group", {num(0)}), "'café éé'"},
      {"group('w')", method(m, "group", {make_str("w")}), "'café'"},
      {"group(2)", method(m, "group", {num(2)}), "'éé'"},
      {"group(3)", method(m, "group", {num(3)}), "None"},
      {"group(1, 3, 'w')", method(m, "group", {num(1), num(3), make_str("w")}), "('café', None, 'café')"},
      {"groups()", method(m, "groups"), "('café', 'éé', None)"},
      {"groups('-')", method(m, "groups", {make_str("-")}), "('café', 'éé', '-')"},
      {"span()", method(m, "span"), "(2, 9)"},
      {"span(2)", method(m, "span", {num(2)}), "(7, 9)"},
      {"span('w')", method(m, "span", {make_str("w")}), "(2, 6)"},
      {"span(3)", method(m, "span", {num(3)}), "(-1, -1)"},
      {"start()", method(m, "start"), "2"},
      {"end()", method(m, "end"), "9"},
      {"start(2)", method(m, "start", {num(2)}), "7"},
      {"end(3)", method(m, "end", {num(3)}), "-1"},
      {"group(4)", method(m, "group", {num(4)}), "Index"},
      {"group(-1)", method(m, "group", {num(-1)}), "Index"},
      {"group('x')", method(m, "group", {make_str("x")}), "Index"},
      {"group(True)", method(m, "group", {PyValue::from_bool(true)}), "Index"},
      {"group(1.0)", method(m, "group", {PyValue::from_float(1.0)}), "Index"},
      {"group(1, 9)", method(m, "group", {num(1), num(9)}), "Index"},
      {"span(9)", method(m, "span", {num(9)}), "Index"},
      {"expand()", method(m, "expand", {make_str("x")}), "Unsupported(\"Match.expand\")"},
      {"lastgroup", method(m, "lastgroup"), "Unsupported(\"Match.lastgroup\")"},
      {"m['w']", re_match_group(match_of(m), make_str("w")), "'café'"},
      {"m[3]", re_match_group(match_of(m), num(3)), "None"},
      {"m[None]", re_match_group(match_of(m), PyValue::none()), "Index"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(c.result), c.shown) << c.call;

  EXPECT_EQ(match_repr(m), "<re.Match object; span=(2, 9), match='café éé'>");
  EXPECT_EQ(repr_ok(m), "<re.Match object; span=(2, 9), match='café éé'>");
  // A match shares the searched text rather than copying it.
  PyValue subject = make_str("abc");
  // value() throws if the result is an error, which ends the test before a match is read.
  PyValue b = re_match_op(*compiled("b"), "search", subject, 0).value();
  EXPECT_TRUE(py_is(match_of(b).subject, subject));
  // A pattern without groups gives an empty tuple.
  EXPECT_EQ(shown(method(b, "groups")), "()");
}

TEST(PyReMatch, PatternValueAndModes) {
  // The repr quotes the pattern as a text repr does, so the apostrophe switches it to double
  // quotes.
  PyValue pattern = make_pattern_value(compiled("it's"));
  EXPECT_EQ(pattern_repr(pattern), "re.compile(\"it's\")");
  EXPECT_EQ(repr_ok(pattern), "re.compile(\"it's\")");
  // The value holds the cached object itself, so asking the cache again gives the same one.
  EXPECT_TRUE(pattern_of(pattern).same(compiled("it's")));
  // The mode is checked by name: an unknown one is an error naming it, even though the pattern
  // would match the subject.
  auto r = re_match_op(*compiled("a"), "findall", make_str("a"), 0);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), PyError::unsupported("re.findall"));
}

// --- Runaway backtracking ---

TEST(PyReLimits, RunawayBacktrackingIsAnErrorNotAHang) {
  std::string subject(5000, 'a');
  subject += 'b';
  // The nested repeats can divide a run of letters in exponentially many ways, and the final b
  // makes each of them fail at $. With 5000 letters only the match limit ends the search.
  auto p = compiled("(a+)+$");
  struct Case {
    std::string_view what;
    std::optional<PyError> error;
  };
  // Generic, because the operations return different value types. Only the error is kept, and an
  // operation that succeeds leaves the optional empty, which the loop below reports.
  auto error_of = [](const auto& r) -> std::optional<PyError> {
    if (r) return std::nullopt;
    return r.error();
  };
  const Case cases[] = {
      {"search", error_of(re_match_op(*p, "search", make_str(subject), 0))},
      {"match from 1", error_of(re_match_op(*p, "match", make_str(subject), 1))},
      {"collect", error_of(re_collect_captures(*p, subject))},
      {"split", error_of(re_split(*p, subject, 0))},
      {"sub", error_of(re_sub(*p, make_str("x"), make_str(subject)))},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.error.has_value()) << c.what;
    EXPECT_EQ(*c.error, re_error("match limit exceeded")) << c.what;
  }
  // A long but well-behaved search stays within the limits.
  std::string long_text(200000, 'a');
  long_text += 'b';
  auto ok = re_match_op(*compiled("(?:a|c)*b"), "search", make_str(long_text), 0);
  ASSERT_TRUE(ok.has_value()) << debug_py_error(ok.error());
  EXPECT_EQ(shown(method(*ok, "span")), "(0, 200001)");
}

}  // namespace
}  // namespace qv
