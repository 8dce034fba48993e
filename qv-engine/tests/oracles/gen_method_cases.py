#!/usr/bin/env python3
"""Writes the case tables of the method tests. Run once from qv-engine/ and check the output in:

    python3 tests/oracles/gen_method_cases.py

tests/container_method_cases.inc  rows of the list, tuple, dictionary and set methods
tests/object_method_cases.inc     rows of the pattern and match methods

Rows marked python are calls that behave as in Python: python3 makes the call and its result (or its
ValueError, KeyError or IndexError) and the receiver afterwards become the expected values. The other rows
are this runtime's own rules (its messages for missing arguments and unknown names, the set-like list
methods, the set order by insertion, …); their expectations are written below and copied as they stand.

A row is C++ initializer text, built with the helper functions of the test files: N() None, B(b) Bool,
I(n) Int, Big("n") BigInt, F(x) Float, S("t") Str, L({…}) List, T({…}) Tuple, D({{k, v}, …}) Dict,
St({…}) Set (elements in insertion order), Pat("p") a compiled pattern, Mat("p", "t") the match of
Pat("p").search("t"), Err(kind, "text") an error.
"""
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)


class SetR(list):
    """A set given by its elements in insertion order (the order this runtime keeps)."""


def c_string(text: str) -> str:
    out = []
    for b in text.encode("utf-8"):
        if 32 <= b < 127 and b not in (ord("\""), ord("\\")):
            out.append(chr(b))
        else:
            out.append("\\%03o" % b)
    return '"' + "".join(out) + '"'


def cpp(v) -> str:
    if v is None:
        return "N()"
    if isinstance(v, bool):
        return "B(true)" if v else "B(false)"
    if isinstance(v, int):
        return "I(%d)" % v if -(2 ** 63) < v < 2 ** 63 else 'Big("%d")' % v
    if isinstance(v, float):
        if math.isnan(v):
            return "F(kNan)"
        if math.isinf(v):
            return "F(kInf)" if v > 0 else "F(-kInf)"
        return "F(%r)" % v
    if isinstance(v, str):
        return "S(%s)" % c_string(v)
    if isinstance(v, SetR) or isinstance(v, (set, frozenset)):
        return "St({%s})" % ", ".join(cpp(x) for x in v)
    if isinstance(v, tuple):
        return "T({%s})" % ", ".join(cpp(x) for x in v)
    if isinstance(v, list):
        return "L({%s})" % ", ".join(cpp(x) for x in v)
    if isinstance(v, dict):
        return "D({%s})" % ", ".join("{%s, %s}" % (cpp(k), cpp(x)) for k, x in v.items())
    raise TypeError(v)


def py(v):
    """A fresh Python value for a row's receiver or argument."""
    if isinstance(v, SetR):
        return set(py(x) for x in v)
    if isinstance(v, list):
        return [py(x) for x in v]
    if isinstance(v, tuple):
        return tuple(py(x) for x in v)
    if isinstance(v, dict):
        return {py(k): py(x) for k, x in v.items()}
    return v


def call_text(receiver, method, args) -> str:
    def show(v):
        if isinstance(v, SetR):
            return "{%s}" % ", ".join(show(x) for x in v) if v else "set()"
        return repr(v)
    return "%s.%s(%s)" % (show(receiver), method, ", ".join(show(a) for a in args))


def python_outcome(call):
    """Runs a call in python3: ("ok", result) or (kind, text)."""
    try:
        result = call()
        # keys(), values() and items() are views in Python and lists here.
        if isinstance(result, (type({}.keys()), type({}.values()), type({}.items()))):
            result = list(result)
        return "ok", result
    except ValueError as e:
        return "Value", str(e)
    except KeyError as e:
        return "Key", str(e)
    except IndexError:
        return "Index", ""  # this runtime's Index error has no text


def outcome_cpp(outcome) -> str:
    kind, value = outcome
    if kind == "ok":
        return "Ok(%s)" % cpp(value)
    return "Err(PyErrorKind::%s, %s)" % (kind, c_string(value))


# --- Lists, tuples, dictionaries and sets ---

S123 = SetR([1, 2, 3])
BIG = 2 ** 70

PYTHON_CONTAINER_ROWS = [
    # lists
    ([1, 2], "append", (3,)),
    ([1, 2], "append", ([3],)),
    ([1, 2], "extend", ((3, 4),)),
    ([], "extend", ("ab",)),
    ([0], "extend", ({"k": 1, "j": 2},)),
    ([0], "extend", (S123,)),
    ([1, 2, 3], "insert", (-10, 0)),
    ([1, 2, 3], "insert", (10, 9)),
    ([1, 2, 3], "insert", (-1, 9)),
    ([1, 2, 3], "insert", (0, "a")),
    ([1, 2, 3], "insert", (True, "x")),
    ([], "insert", (-1, 5)),
    ([1, 2], "pop", ()),
    ([1, 2], "pop", (0,)),
    ([1, 2], "pop", (-1,)),
    ([1, 2], "pop", (-2,)),
    ([1, 2], "pop", (True,)),
    ([], "pop", ()),
    ([], "pop", (0,)),
    ([1, 2], "pop", (2,)),
    ([1, 2], "pop", (-3,)),
    ([1, 2, 1], "remove", (1,)),
    ([1, 2], "remove", (2.0,)),
    ([1, 2], "remove", (5,)),
    ([1, 2, 1], "index", (1,)),
    ([1, 2, 1], "index", (2,)),
    ([1.0], "index", (1,)),
    ([1], "index", (5,)),
    (["a"], "index", ("b",)),
    ([[1], (2,)], "index", ((2,),)),
    ([1, 2, 1, 1.0, True, "1"], "count", (1,)),
    ([], "count", (None,)),
    ([1, 2], "clear", ()),
    ([1, [2]], "copy", ()),
    # tuples
    ((1, 1), "count", (1,)),
    ((1, 2), "index", (2,)),
    ((None, None), "index", (None,)),
    # dictionaries
    ({"a": 1}, "get", ("b",)),
    ({"a": 1}, "get", ("b", 0)),
    ({"a": 1}, "get", ("a",)),
    ({"a": 1}, "get", ("a", 0)),
    ({1: "x"}, "get", (1.0,)),
    ({(1, 2): "t"}, "get", ((1, 2),)),
    ({"a": 1}, "pop", ("b",)),
    ({"a": 1}, "pop", ("b", 7)),
    ({"a": 1}, "pop", ("b", None)),
    ({"a": 1}, "pop", ("a",)),
    ({"a": 1, "b": 2, "c": 3}, "pop", ("b",)),
    ({1: 2}, "pop", (3,)),
    ({"a": 1, "b": 2}, "keys", ()),
    ({"a": 1, "b": 2}, "values", ()),
    ({"x": 1}, "items", ()),
    ({}, "items", ()),
    ({"a": [1]}, "copy", ()),
    ({"a": 1}, "clear", ()),
    ({"a": 1}, "update", ({"a": 2, "b": 3},)),
    ({1: "a"}, "update", ({1.0: "b"},)),
    ({"a": 1}, "update", ({},)),
    # sets
    (S123, "union", ([3, 4, 4],)),
    (S123, "union", ()),
    (S123, "union", ([5], "ab", {"k": 0})),
    (S123, "intersection", ([2, 3], [3])),
    (S123, "intersection", ()),
    (S123, "intersection", ([2.0, 9],)),
    (S123, "difference", ()),
    (S123, "difference", ([1], [2])),
    (S123, "symmetric_difference", ([3, 4, 4],)),
    (S123, "symmetric_difference", (S123,)),
    (S123, "issubset", ([1, 2, 3, 4],)),
    (S123, "issubset", ([1],)),
    (SetR([]), "issubset", ([],)),
    (S123, "issuperset", ([1, 2],)),
    (S123, "issuperset", ([4],)),
    (S123, "isdisjoint", ([],)),
    (S123, "isdisjoint", ([3],)),
    (SetR(["a"]), "issubset", ("abc",)),
    (S123, "update", ([4], [5, 1])),
    (S123, "intersection_update", ([1, 2], [2])),
    (S123, "difference_update", ([1],)),
    (S123, "add", (2,)),
    (S123, "add", (4,)),
    (S123, "add", (1.0,)),
    (S123, "discard", (9,)),
    (S123, "discard", (2,)),
    (S123, "remove", (9,)),
    (S123, "remove", (1,)),
    (SetR(["a"]), "remove", ("b",)),
    (S123, "pop", ()),
    (SetR([]), "pop", ()),
    (S123, "clear", ()),
    (S123, "copy", ()),
]


def missing(name):
    return ("Type", "%s() missing an argument" % name)


def not_iterable():
    return ("Type", "object is not iterable")


# (receiver, method, args, expected result or error, receiver afterwards (None: unchanged))
OWN_CONTAINER_ROWS = [
    # a required argument missing
    ([1], "append", (), missing("append"), None),
    ([1], "extend", (), missing("extend"), None),
    ([1], "insert", (), missing("insert"), None),
    ([1], "insert", (0,), missing("insert"), None),
    ([1], "remove", (), missing("remove"), None),
    ([1], "index", (), missing("index"), None),
    ([1], "count", (), missing("count"), None),
    ([1], "add", (), missing("add"), None),
    ([1], "update", (), missing("update"), None),
    ((1,), "index", (), missing("index"), None),
    ((1,), "count", (), missing("count"), None),
    ({"a": 1}, "get", (), missing("get"), None),
    ({"a": 1}, "pop", (), missing("pop"), None),
    ({"a": 1}, "update", (), missing("update"), None),
    (S123, "add", (), missing("add"), None),
    (S123, "discard", (), missing("discard"), None),
    (S123, "remove", (), missing("remove"), None),
    (S123, "issubset", (), missing("issubset"), None),
    (S123, "issuperset", (), missing("issuperset"), None),
    (S123, "isdisjoint", (), missing("isdisjoint"), None),
    (S123, "symmetric_difference", (), missing("symmetric_difference"), None),
    # names a table does not hold; the set table expands its arguments first
    ([1], "sort", (), ("Unsupported", "method .sort"), None),
    ([1], "Append", (1,), ("Unsupported", "method .Append"), None),
    ((1, 2), "append", (3,), ("Unsupported", "method .append"), None),
    ({"a": 1}, "count", (1,), ("Unsupported", "method .count"), None),
    ({"a": 1}, "index", (1,), ("Unsupported", "method .index"), None),
    ({"a": 1}, "setdefault", ("a",), ("Unsupported", "method .setdefault"), None),
    (S123, "frobnicate", (), ("Unsupported", "method set.frobnicate"), None),
    (S123, "frobnicate", (1,), not_iterable(), None),
    (S123, "pop", (1,), not_iterable(), None),
    (S123, "copy", (5,), not_iterable(), None),
    (S123, "clear", (None,), not_iterable(), None),
    (S123, "union", ([4], 5), not_iterable(), None),
    (S123, "update", ([4], 5), not_iterable(), None),
    (S123, "symmetric_difference", ([1], 5), not_iterable(), None),
    (S123, "issubset", ([1, 2, 3], [9]), ("ok", True), None),
    (S123, "isdisjoint", (5,), not_iterable(), None),
    ([1], "extend", (5,), not_iterable(), None),
    ([1], "update", (None,), not_iterable(), None),
    # integer arguments
    ([1], "insert", ("a", 1), ("Type", "an integer is required"), None),
    ([1], "insert", (1.0, 1), ("Type", "an integer is required"), None),
    ([1], "insert", (BIG, 1), ("Unsupported", "an integer beyond 64 bits"), None),
    ([1], "insert", (-BIG, 1), ("Unsupported", "an integer beyond 64 bits"), None),
    ([1, 2], "pop", (1.5,), ("Type", "an integer is required"), None),
    ([1, 2], "pop", (BIG,), ("Unsupported", "an integer beyond 64 bits"), None),
    ([], "pop", ("x",), ("Index", ""), None),  # an empty list fails before the argument is read
    ([1, 2], "pop", (-(2 ** 63) + 1,), ("Index", ""), None),
    # only the first argument of index is read (no start or stop)
    ([1, 2, 1], "index", (1, 1), ("ok", 0), None),
    ((1,), "index", (5,), ("Value", "5 is not in list"), None),
    ((1,), "index", ("x",), ("Value", "'x' is not in list"), None),
    # surplus arguments are ignored
    ([1], "append", (2, 3), ("ok", None), [1, 2]),
    ({"a": 1}, "keys", (9,), ("ok", ["a"]), None),
    # set-like methods of a list
    ([1, 2], "add", (2,), ("ok", None), None),
    ([1, 2], "add", (2.0,), ("ok", None), None),
    ([1, 2], "add", (3,), ("ok", None), [1, 2, 3]),
    ([1], "update", ([2, 2, 3],), ("ok", None), [1, 2, 3]),
    ([1], "update", ("abca",), ("ok", None), [1, "a", "b", "c"]),
    ([1], "update", (S123,), ("ok", None), [1, 2, 3]),
    # a dictionary is updated only from a dictionary
    ({"a": 1}, "update", ([("c", 4)],), ("Unsupported", "dict.update with a non-dict"), None),
    ({"a": 1}, "update", (None,), ("Unsupported", "dict.update with a non-dict"), None),
    # sets keep their elements in insertion order
    (SetR([3, 1, 2]), "union", ([5, 4, 1],), ("ok", SetR([3, 1, 2, 5, 4])), None),
    (SetR([3, 1, 2]), "intersection", ([2, 3, 1],), ("ok", SetR([3, 1, 2])), None),
    (SetR([3, 1, 2]), "difference", ([1],), ("ok", SetR([3, 2])), None),
    (SetR([1, 2, 3]), "symmetric_difference", ([5, 3, 4, 5],), ("ok", SetR([1, 2, 5, 4])), None),
    (SetR([2, 1]), "add", (0,), ("ok", None), SetR([2, 1, 0])),
    (SetR([3, 1]), "pop", (), ("ok", 3), SetR([1])),
    (SetR([3, 1, 2]), "update", ([0, 3],), ("ok", None), SetR([3, 1, 2, 0])),
    (SetR([3, 1, 2]), "discard", (1,), ("ok", None), SetR([3, 2])),
]


def container_rows():
    rows = []
    for receiver, method, args in PYTHON_CONTAINER_ROWS:
        r, a = py(receiver), [py(x) for x in args]
        outcome = python_outcome(lambda: getattr(r, method)(*a))
        rows.append((call_text(receiver, method, args), cpp(receiver), method, args, outcome_cpp(outcome),
                     cpp(r), "true"))
    for receiver, method, args, expected, after in OWN_CONTAINER_ROWS:
        rows.append((call_text(receiver, method, args), cpp(receiver), method, args, outcome_cpp(expected),
                     cpp(receiver if after is None else after), "false"))
    lines = []
    for text, receiver, method, args, outcome, after, python in rows:
        lines.append("{%s, %s, %s, {%s}, %s, %s, %s}," % (
            c_string(text), receiver, c_string(method), ", ".join(cpp(x) for x in args), outcome, after, python))
    return lines


# --- Patterns and matches ---

PYTHON_PATTERN_ROWS = [
    ("a(b)?", "match", ("ab",)),
    ("a(b)?", "match", ("xab",)),
    ("a(b)?", "match", ("xab", 1)),
    ("b", "match", ("ab", -5)),
    ("b", "match", ("ab", 99)),
    ("a(b)?", "search", ("xab",)),
    ("a(b)?", "search", ("xac",)),
    ("^a", "search", ("aa", 1)),
    ("a", "search", ("aba", True)),
    ("\u00e9+", "search", ("x\u00e9\u00e9y",)),
    ("x*", "search", ("",)),
    ("[,;]", "split", ("a,b;c",)),
    ("(,)", "split", ("a,b,c",)),
    (",", "split", ("a,b,c", 1)),
    (",", "split", ("a,b,c", 0)),
    ("(x)|,", "split", ("a,b",)),
    ("x*", "split", ("ab",)),
    ("(a)(b)?", "sub", (r"<\2\1>", "abac")),
    (r"(?P<d>\d)", "sub", (r"[\g<d>]", "a1b22")),
    ("z", "sub", ("y", "abc")),
    ("", "sub", ("-", "ab")),
]

PYTHON_MATCH_ROWS = [
    ("(a)(b)?", "xac", "group", ()),
    ("(a)(b)?", "xac", "group", (1,)),
    ("(a)(b)?", "xac", "group", (2,)),
    ("(a)(b)?", "xac", "group", (0, 1, 2)),
    ("(a)(b)?", "xac", "groups", ()),
    ("(a)(b)?", "xac", "groups", ("-",)),
    ("(a)(b)?", "xac", "span", ()),
    ("(a)(b)?", "xac", "span", (2,)),
    ("(?P<w>\u00e9)", "x\u00e9", "start", ("w",)),
    ("(?P<w>\u00e9)", "x\u00e9", "end", ()),
    ("(a)", "a", "group", (5,)),
]

OWN_PATTERN_ROWS = [
    ("a", "match", (), ("Type", "match()")),
    ("a", "search", (), ("Type", "search()")),
    ("a", "split", (), ("Type", "split()")),
    ("a", "sub", (), ("Type", "sub()")),
    ("a", "sub", ("x",), ("Type", "sub()")),
    ("a", "search", (5,), ("Type", "a str is required")),
    ("a", "match", (None, 0), ("Type", "a str is required")),
    ("a", "split", (["a"],), ("Type", "a str is required")),
    ("a", "sub", ("x", 5), ("Type", "a str is required")),
    ("a", "search", ("ab", 1.5), ("Type", "an integer is required")),
    ("a", "match", ("ab", "1"), ("Type", "an integer is required")),
    ("a", "search", ("ab", BIG), ("Unsupported", "an integer beyond 64 bits")),
    ("a", "split", ("a,b", "1"), ("Type", "an integer is required")),
    ("a", "split", ("bab", BIG), ("Unsupported", "an integer beyond 64 bits")),
    ("a", "split", ("babab", True), ("ok", ["b", "bab"])),
    # A negative maxsplit means no limit here (Python would not split at all).
    (",", "split", ("a,b,c", -1), ("ok", ["a", "b", "c"])),
    # The count of sub is not read: every match is replaced.
    (",", "sub", ("-", "a,b,c", 1), ("ok", "a-b-c")),
    # A replacement of another variant is refused only when there is something to replace.
    ("a", "sub", (5, "bab"), ("Type", "repl must be a str or a function")),
    ("a", "fullmatch", ("a",), ("Unsupported", "re.fullmatch")),
    ("a", "findall", ("a",), ("Unsupported", "re.findall")),
    ("a", "Match", ("a",), ("Unsupported", "re.Match")),
]

OWN_MATCH_ROWS = [
    ("(a)", "a", "groupdict", (), ("Unsupported", "Match.groupdict")),
]


def object_rows():
    lines = []

    def row(text, receiver, method, args, outcome):
        kind, value = outcome
        expected = "Ok(%s)" % c_string(repr(value)) if kind == "ok" else \
            "Err(PyErrorKind::%s, %s)" % (kind, c_string(value))
        lines.append("{%s, %s, %s, {%s}, %s}," % (
            c_string(text), receiver, c_string(method), ", ".join(cpp(x) for x in args), expected))

    for pattern, method, args in PYTHON_PATTERN_ROWS:
        compiled = re.compile(pattern)
        outcome = python_outcome(lambda: getattr(compiled, method)(*args))
        row(call_text_pattern(pattern, method, args), "Pat(%s)" % c_string(pattern), method, args, outcome)
    for pattern, method, args, expected in OWN_PATTERN_ROWS:
        row(call_text_pattern(pattern, method, args), "Pat(%s)" % c_string(pattern), method, args, expected)
    for pattern, subject, method, args in PYTHON_MATCH_ROWS:
        m = re.compile(pattern).search(subject)
        outcome = python_outcome(lambda: getattr(m, method)(*args))
        row(call_text_match(pattern, subject, method, args), "Mat(%s, %s)" % (c_string(pattern), c_string(subject)),
            method, args, outcome)
    for pattern, subject, method, args, expected in OWN_MATCH_ROWS:
        row(call_text_match(pattern, subject, method, args), "Mat(%s, %s)" % (c_string(pattern), c_string(subject)),
            method, args, expected)
    return lines


def call_text_pattern(pattern, method, args):
    return "re.compile(%r).%s(%s)" % (pattern, method, ", ".join(repr(a) for a in args))


def call_text_match(pattern, subject, method, args):
    return "re.compile(%r).search(%r).%s(%s)" % (pattern, subject, method, ", ".join(repr(a) for a in args))


def write(name, what, lines):
    version = "%d.%d.%d" % sys.version_info[:3]
    with open(os.path.join(TESTS, name), "w", encoding="utf-8") as f:
        f.write("// Generated by tests/oracles/gen_method_cases.py with Python %s; do not edit.\n" % version)
        f.write("// %s\n" % what)
        for line in lines:
            f.write(line + "\n")


def main():
    write("container_method_cases.inc", "Rows of the list, tuple, dictionary and set methods.", container_rows())
    write("object_method_cases.inc", "Rows of the pattern and match methods.", object_rows())


if __name__ == "__main__":
    main()
