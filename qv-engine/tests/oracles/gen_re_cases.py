#!/usr/bin/env python3
"""Writes tests/re_oracle_cases.hpp: what Python's re module gives for the cases where this runtime's re
follows Python (search, match and fullmatch from a position, split, substitution with templates). Run once
from qv-engine/ and check the output in:

    python3 tests/oracles/gen_re_cases.py > tests/re_oracle_cases.hpp

Left out on purpose, because the runtime departs from Python there (those cases are written by hand in the
test): an empty match right after the previous match, "$" under the multi-line flag, "{,}" (Python reads it
as "{0,}"), a negative maxsplit, and "\\0" or three-digit octal escapes in templates.
"""
import re
import sys
import warnings

FLAGS = {0: "0", re.I: "qv::kReIgnoreCase", re.M: "qv::kReMultiline", re.S: "qv::kReDotAll"}

# (pattern, flags, mode, subject, pos)
MATCH_CASES = [
    ("b", 0, "search", "abc", 0),
    ("b", 0, "match", "abc", 0),
    ("b", 0, "fullmatch", "abc", 0),
    ("abc", 0, "fullmatch", "abc", 0),
    ("b", 0, "match", "abc", 1),
    ("b", 0, "search", "abc", 2),
    ("b", 0, "search", "abc", -5),
    ("c", 0, "search", "abc", 99),
    ("$", 0, "search", "abc", 99),
    ("bc", 0, "fullmatch", "abc", 1),
    ("b", 0, "fullmatch", "abc", 1),
    ("b|bc", 0, "fullmatch", "abc", 1),
    ("a|ab", 0, "fullmatch", "ab", 0),
    ("x", 0, "search", "café x", 0),
    ("é(.)", 0, "search", "naïve café ✓x", 0),
    ("(.)x", 0, "search", "😀 ü😀x", 0),
    ("ü", 0, "match", "😀 ü😀x", 2),
    ("x", 0, "search", "😀 ü😀x", 4),
    ("😀", 0, "search", "😀 ü😀x", 1),
    ("^b", 0, "match", "ab", 1),
    ("^b", 0, "search", "ab", 1),
    (r"\Ab", 0, "search", "ab", 1),
    ("(?m)^b", 0, "search", "a\nb", 1),
    ("(?<=a)b", 0, "match", "ab", 1),
    (r"\bb", 0, "search", "ab b", 1),
    ("(a)(b)?", 0, "search", "xac", 0),
    ("(a)|(b)", 0, "search", "b", 0),
    (r"(?P<year>\d{4})-(?P<m>\d\d)", 0, "search", "on 2024-05-17", 0),
    (r"(\d+)\.(\d+)", 0, "fullmatch", "٣.١٤", 0),
    (r"\w+", 0, "search", "  éléphant!", 0),
    (r"\S+", 0, "search", "\u00a0ab\u2003c", 0),  # no-break and em spaces are white space
    (r"\W", 0, "search", "naïve_x-y", 0),
    (r"\bé", 0, "search", "café été", 0),
    (r"\Bé", 0, "search", "éte café", 0),
    (r"\d", 0, "search", "x²३", 0),
    ("a$", 0, "search", "xa", 0),
    ("a$", 0, "search", "xa\n", 0),
    ("a$", 0, "search", "xa\nb", 0),
    ("a$", 0, "match", "a\n", 0),
    ("a$", 0, "fullmatch", "a\n", 0),
    (r"a\Z", 0, "search", "xa\n", 0),
    (r"a\Z", 0, "search", "xa", 0),
    (".", 0, "search", "\nx", 0),
    (".", re.S, "search", "\nx", 0),
    ("(?s).", 0, "search", "\nx", 0),
    ("(?m)^x", 0, "search", "a\nx", 0),
    ("^x", re.M, "search", "a\nx", 0),
    ("^x", 0, "search", "a\nx", 0),
    ("(?m)^", 0, "search", "a\n", 1),
    ("ÉTÉ", re.I, "search", "un été", 0),
    ("(?i)k", 0, "search", "\u212a", 0),
    ("(?i)straße", 0, "fullmatch", "STRASSE", 0),
    ("[]a]+", 0, "search", "x]a]y", 0),
    ("[^]a]+", 0, "search", "]a]xy]", 0),
    ("[a[b]+", 0, "search", "x[ab[y", 0),
    (r"[\]]", 0, "search", "a]", 0),
    (r"[\[x]", 0, "search", "a[", 0),
    ("[[:alpha:]]", 0, "search", "x[:a]", 0),
    ("[$]", 0, "search", "a$b", 0),
    ("x{2}", 0, "search", "xxxx", 0),
    ("x{2,}", 0, "search", "axxxx", 0),
    ("x{1,3}", 0, "search", "axxxx", 0),
    ("x{,3}", 0, "search", "xxxxx", 0),
    ("x{,3}?", 0, "search", "xxxxx", 0),
    ("x{2,3}?", 0, "search", "xxxxx", 0),
    ("x{}", 0, "search", "ax{}", 0),
    ("x{a}", 0, "search", "x{a}", 0),
    ("x{ 2}", 0, "search", "x{ 2}", 0),
    ("{", 0, "search", "a{", 0),
    ("a}", 0, "search", "a}", 0),
    ("x{2", 0, "search", "x{2", 0),
    ("x{1,2,3}", 0, "search", "x{1,2,3}", 0),
    (r"\{2\}", 0, "search", "{2}", 0),
    ("a+?", 0, "search", "aaa", 0),
    ("a*+a", 0, "search", "aaa", 0),
    ("(?>a+)b", 0, "search", "aab", 0),
    (r"(a)\1", 0, "search", "xaa", 0),
    (r"(?P<q>['\"]).*?(?P=q)", 0, "search", "say 'hi' \"x\"", 0),
    ("(?:ab)+", 0, "fullmatch", "ababab", 0),
    ("(?=b)", 0, "search", "ab", 0),
    ("a(?!b)", 0, "search", "abac", 0),
    ("(?<!a)b", 0, "search", "abcb", 0),
    ("(?#note)a", 0, "search", "ba", 0),
    (r"\t\x41\n", 0, "search", "\tA\n", 0),
    (r"\v", 0, "search", "a\nb\x0b", 0),
    (r"[\v]", 0, "search", "a\nb\x0b", 0),
    (r"[\d.]+", 0, "search", "v1.25", 0),
    (r"\.", 0, "search", "a.b", 0),
    (r"é\é", 0, "search", "éé", 0),
    ("", 0, "search", "abc", 1),
    ("", 0, "fullmatch", "abc", 3),
]

# (pattern, subject, maxsplit)
SPLIT_CASES = [
    (r"[;,]\s*", "a, b;c", 0),
    (r"[;,]\s*", "a, b;c", 1),
    (r"[;,]\s*", "a, b;c", 2),
    (r"[;,]\s*", "a, b;c", 9),
    (r"(;)|(,)", "a;b,c", 0),
    (r"(-)?\+", "a+b-+c", 0),
    (",", ",a,", 0),
    (",", "", 0),
    (",", "abc", 0),
    (r"\s+", " é  ü ", 0),
    (r"(?P<sep>—)", "α—β—γ", 1),
    ("$", "ab\n", 0),
]

# (pattern, template, subject)
SUB_CASES = [
    ("b", "-", "abcb"),
    ("x", "-", "abc"),
    (r"(\w)(\d)", r"\2\1", "a1 b2"),
    (r"(a)(b)?", r"[\1|\2]", "ab a"),
    (r"(?P<first>\w+) (?P<last>\w+)", r"\g<last>, \g<first>", "Ada Lovelace"),
    (r"(\w+)", r"<\g<0>>", "hi you"),
    (r"(\w+)", r"<\g<1>>", "hi you"),
    (r"(\w+)", r"<\g<+1>>", "hi you"),
    (r"(\w)", r"\1\\", "ab"),
    ("a", r"\t\n\r\f\a\v|", "a"),
    ("a", r"\.\-\ \é", "a"),
    ("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", r"\12\11\1", "abcdefghijkl!"),
    ("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", r"\1 2", "abcdefghijkl!"),
    ("é", "e", "café été"),
    (r"\b", "|", "ab cd"),
    ("^", ">", "ab"),
    ("$", "!", "a\n"),
    (r"(\d+)", r"#\1", "x12y345"),
    ("(?i)Ü", "u", "über Über"),
    (r"(?P<n>ü)", r"[\g<n>]", "ü😀ü"),
]


def c_string(text: str) -> str:
    """A C++ string literal of the text's UTF-8 bytes; everything outside printable ASCII is an octal escape."""
    out = []
    for b in text.encode("utf-8"):
        if 32 <= b < 127 and b not in (ord('"'), ord("\\")):
            out.append(chr(b))
        else:
            out.append("\\%03o" % b)
    return '"' + "".join(out) + '"'


def match_outcome(m):
    """The match's repr, its groups() and the span of every group, as the test prints them."""
    if m is None:
        return "None"
    spans = [m.span(g) for g in range(m.re.groups + 1)]
    return "%r %r %r" % (m, m.groups(), spans)


def main():
    warnings.simplefilter("ignore")  # the nested-set and group-name notices of Python 3.11
    w = sys.stdout.write
    w("// Generated by tests/oracles/gen_re_cases.py with Python %s; do not edit.\n" % sys.version.split()[0])
    w("// Python's re module: match outcomes, split lists and substitutions, for the cases this runtime shares.\n")
    w("#pragma once\n\n#include <cstdint>\n\n#include \"qv/py_re.hpp\"\n\nnamespace re_oracle {\n\n")

    w("// Outcome: \"None\", or repr(m), repr(m.groups()) and the list of m.span(g) for g = 0..n, spaced.\n")
    w("struct MatchCase {\n  const char* pattern;\n  std::uint32_t flags;\n  const char* mode;\n"
      "  const char* subject;\n  std::int64_t pos;\n  const char* outcome;\n};\n")
    w("inline constexpr MatchCase kMatch[] = {\n")
    for pattern, flags, mode, subject, pos in MATCH_CASES:
        rx = re.compile(pattern, flags)
        m = getattr(rx, mode)(subject, pos)
        w("    {%s, %s, %s, %s, %d, %s},\n" % (c_string(pattern), FLAGS[flags], c_string(mode), c_string(subject),
                                             pos, c_string(match_outcome(m))))
    w("};\n\n")

    w("// Outcome: repr() of the list re.split gives.\n")
    w("struct SplitCase {\n  const char* pattern;\n  const char* subject;\n  std::int64_t maxsplit;\n"
      "  const char* outcome;\n};\n")
    w("inline constexpr SplitCase kSplit[] = {\n")
    for pattern, subject, maxsplit in SPLIT_CASES:
        out = re.split(pattern, subject, maxsplit=maxsplit)
        w("    {%s, %s, %d, %s},\n" % (c_string(pattern), c_string(subject), maxsplit, c_string(repr(out))))
    w("};\n\n")

    w("// Outcome: the text re.sub gives.\n")
    w("struct SubCase {\n  const char* pattern;\n  const char* replacement;\n  const char* subject;\n"
      "  const char* outcome;\n};\n")
    w("inline constexpr SubCase kSub[] = {\n")
    for pattern, template, subject in SUB_CASES:
        out = re.sub(pattern, template, subject)
        w("    {%s, %s, %s, %s},\n" % (c_string(pattern), c_string(template), c_string(subject), c_string(out)))
    w("};\n\n}  // namespace re_oracle\n")


if __name__ == "__main__":
    main()
