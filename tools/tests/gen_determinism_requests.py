#!/usr/bin/env python3
"""Writes determinism_requests.jsonl: every capability's worked example, perturbations of each of its numbers,
and extreme values in their place, one solve request a line. Run from anywhere:

    python3 tools/tests/gen_determinism_requests.py

The answers to these requests are recorded by record_determinism_answers.sh and checked by the determinism test;
regenerate both only when a change is meant to alter results."""
import json
import pathlib
import re

HERE = pathlib.Path(__file__).resolve().parent
MODEL = HERE.parent.parent / "bayesian-statistics" / "data" / "model.json"

# Factors spread over small, near and far moves; the extremes probe ranges, overflow and the work budget.
FACTORS = ["0.5", "0.9", "0.999", "1.001", "1.1", "2", "3.7", "10", "100"]
SHIFTS = ["1", "-1", "0.25"]
EXTREMES = ["0", "-0.0", "1", "-1", "0.5", "1e-300", "5e-324", "1e-12", "1e12", "1e300", "1e308", "-1e300",
            "123456789", "0.999999999999", "nan", "inf", "-inf", "abc", ""]
NUMBER = re.compile(r"-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?")


def split_args(args):
    parts, current, depth, quoted = [], "", 0, False
    for c in args:
        if c == "'":
            quoted = not quoted
        if not quoted and c in "[(":
            depth += 1
        if not quoted and c in "])":
            depth -= 1
        if c == "," and depth == 0 and not quoted:
            parts.append(current)
            current = ""
        else:
            current += c
    parts.append(current)
    return [p.strip() for p in parts]


def unquote(s):
    return s[1:-1] if len(s) >= 2 and s[0] == "'" else s


def parse_example(example):
    args = split_args(example[example.index("(") + 1:example.rindex(")")])
    key = unquote(args[0])
    inputs = {}
    for part in args[1:]:
        name, _, value = part.partition("=")
        inputs[name.strip()] = unquote(value.strip())
    return key, inputs


def format_number(x):
    text = repr(x)
    return text[:-2] if text.endswith(".0") and abs(x) < 1e15 else text


def numbers_in(text):
    return list(NUMBER.finditer(text))


def replace_number(text, match, new):
    return text[:match.start()] + new + text[match.end():]


def variants(key, inputs):
    yield inputs
    for name, text in inputs.items():
        matches = numbers_in(text)
        # Whole-text extremes for every input, numeric or not.
        for extreme in EXTREMES:
            yield {**inputs, name: extreme}
        for index, match in enumerate(matches):
            x = float(match.group())
            for factor in FACTORS:
                yield {**inputs, name: replace_number(text, match, format_number(x * float(factor)))}
            for shift in SHIFTS:
                yield {**inputs, name: replace_number(text, match, format_number(x + float(shift)))}
            if index >= 3:
                break
        if len(matches) > 1:
            # Every number of a list scaled together keeps its shape.
            scaled = text
            for match in reversed(matches):
                scaled = replace_number(scaled, match, format_number(float(match.group()) * 7))
            yield {**inputs, name: scaled}
    # All numbers scaled at once, up and down.
    for factor in ("0.01", "1000"):
        scaled = {}
        for name, text in inputs.items():
            for match in reversed(numbers_in(text)):
                text = replace_number(text, match, format_number(float(match.group()) * float(factor)))
            scaled[name] = text
        yield scaled
    # A missing input.
    if inputs:
        first = next(iter(inputs))
        yield {n: v for n, v in inputs.items() if n != first}


def main():
    model = json.loads(MODEL.read_text())
    lines, seen = [], set()
    for procedure in model["procedures"]:
        key, inputs = parse_example(procedure["structured_example"])
        for request_inputs in variants(key, inputs):
            line = json.dumps({"key": key, "inputs": request_inputs}, ensure_ascii=False)
            if line not in seen:
                seen.add(line)
                lines.append(line)
    (HERE / "determinism_requests.jsonl").write_text("\n".join(lines) + "\n")
    print(len(lines), "requests")


if __name__ == "__main__":
    main()
