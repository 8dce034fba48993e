#!/usr/bin/env python3
"""Writes the lexicon's table of English words of their own: the words of an English word list that the question
reader's spelling mender would read as another word ("winter" as "winner", "certainly" as "certainty"), so that it
leaves them as written. A word that the mender reads as another form of itself ("independently" as "independent",
"estimating" as "estimation") is left to it.

    python3 qv-engine/data/gen_words_of_their_own.py build/tools/spelling-mends

Needs the word lists of the wamerican and wbritish packages. The words a build already leaves alone stay listed,
so the table is the same whichever build runs the mender."""
import json
import os
import re
import subprocess
import sys

LEXICON = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'lexicon.json')
WORD_LISTS = ['/usr/share/dict/american-english', '/usr/share/dict/british-english']
TABLE = 'words_of_their_own'
ABOUT = ('English words that are no slip of the word a letter or two away from them ("winter" of "winner", "certainly" '
         'of "certainty", "internal" of "interval"): the spelling mender leaves them as written. Generated from the '
         'wamerican and wbritish word lists by gen_words_of_their_own.py.')
# Endings that turn a word into another form of itself: the mender may read one form as the other.
FORMS = {('ly', ''), ('ly', 'le'), ('ng', 'on'), ('ce', 't'), ('t', 'ce'), ('es', 'is'), ('al', ''),
         ('se', 'ze'), ('sed', 'zed'), ('ses', 'zes'), ('', 'd'), ('d', ''), ('', 'ed'), ('ed', '')}
SHORTEST_STEM = 5  # the mender leaves words under four letters alone; forms share at least this much


def english_words():
    words = set()
    for path in WORD_LISTS:
        with open(path, encoding='utf-8') as f:
            words.update(w.strip() for w in f if re.fullmatch(r'[a-z]{4,}', w.strip()))
    return words


def another_form(word, read_as, english):
    stem = os.path.commonprefix([word, read_as])
    ends = (word[len(stem):], read_as[len(stem):])
    return read_as in english and len(stem) >= SHORTEST_STEM and ends in FORMS


def table_text(words):
    lines, line = [], ''
    for w in words:
        item = json.dumps(w) + ','
        if len(line) + 1 + len(item) > 110:
            lines.append(line)
            line = ''
        line = (line + ' ' + item).strip()
    lines.append(line.rstrip(','))
    body = '\n'.join('        ' + l for l in lines)
    return (f'    "{TABLE}": {{\n      "about": {json.dumps(ABOUT)},\n      "words": [\n{body}\n      ]\n    }},\n')


def main():
    english = english_words()
    mends = subprocess.run([sys.argv[1]], input='\n'.join(sorted(english)) + '\n', capture_output=True, text=True,
                           check=True).stdout.split('\n')
    listed = set()
    for line in filter(None, mends):
        word, read_as = line.split(' ')
        if not another_form(word, read_as, english):
            listed.add(word)
    with open(LEXICON, encoding='utf-8') as f:
        text = f.read()
    old = json.loads(text)['tables'].get(TABLE)
    if old:
        listed.update(w for w in old['words'] if w in english)
    start = text.find(f'    "{TABLE}": {{')
    if start >= 0:
        end = text.index('\n    },\n', start) + len('\n    },\n')
    else:
        start = end = text.index('    "words_read_as": {')
    text = text[:start] + table_text(sorted(listed)) + text[end:]
    json.loads(text)
    with open(LEXICON, 'w', encoding='utf-8') as f:
        f.write(text)
    print(f'{len(listed)} words of their own')


if __name__ == '__main__':
    main()
