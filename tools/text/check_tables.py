#!/usr/bin/env python3
"""Checks the text tables in resources/text/ against each other and against ids.txt.

The same rules as the game's table test, for translators who edit a table without building:
only "\\r\\n" line ends, valid UTF-8, no ID twice, every ID of ids.txt present, the same IDs in
every table, and per ID the same placeholders ("#", "%") and the same colour codes ("{RGBA}").
It also warns where a touch word ("Tap", "Pinch", "Swipe") sits inside a longer word, since the
desktop build replaces it by plain text search.

Usage: check_tables.py [REPO_ROOT]   (exit status 1 when a rule is broken)
"""
import os
import re
import sys

LANGUAGES = [
    "english", "norwegian", "swedish", "danish", "finnish", "french", "german",
    "american_spanish", "brazil_portuguese", "italian", "japanese", "dutch", "russian",
    "chinese", "korean",
]
UNSPACED = {"japanese", "chinese", "korean"}
COLOUR = re.compile(r"\{[0-9A-Fa-f]{4}\}")


def parse(data):
    """Returns ({ID: text}, [duplicate IDs]) by the reader's rules."""
    lines = data.split("\r\n")
    table, dups = {}, []
    i = 0
    while i < len(lines):
        j = i + 1
        while j < len(lines) and not lines[j].startswith("["):
            j += 1
        if i + 1 < len(lines):
            line = lines[i]
            key = line[1:-1].upper() if len(line) >= 2 else ""
            body = lines[i + 1:j]
            while body and body[0] == "":
                body.pop(0)
            text = "\r\n".join(body).rstrip("\r\n")
            if key in table:
                dups.append(key)
            else:
                table[key] = text
        i = j
    return table, dups


def signature(text):
    return ("#" in text, "%" in text, sorted(COLOUR.findall(text.upper())))


def main(root):
    errors = []
    ids_path = os.path.join(root, "tools", "text", "ids.txt")
    with open(ids_path, encoding="utf-8") as f:
        wanted = [l.split("\t")[0].upper() for l in f if l.strip() and not l.startswith("#")]
    tables = {}
    for lang in LANGUAGES:
        path = os.path.join(root, "resources", "text", lang)
        raw = open(path, "rb").read()
        try:
            data = raw.decode("utf-8")
        except UnicodeDecodeError as e:
            errors.append(f"{lang}: not UTF-8 ({e})")
            continue
        if re.search(r"\r(?!\n)|(?<!\r)\n", data):
            errors.append(f"{lang}: a line end other than \\r\\n")
        table, dups = parse(data)
        errors += [f"{lang}: ID twice: {d}" for d in dups]
        errors += [f"{lang}: missing {w}" for w in wanted if w not in table]
        tables[lang] = table
    base = tables.get("english", {})
    for lang, table in tables.items():
        for key in sorted(set(base) ^ set(table)):
            errors.append(f"{lang}: {key} is in only one of english and {lang}")
        for key in sorted(set(base) & set(table)):
            if signature(base[key]) != signature(table[key]):
                errors.append(f"{lang}: placeholders of {key} differ from english")
        if lang in UNSPACED:
            continue
        for touch in ("TAP", "PINCH", "SWIPE"):
            word = table.get(touch, "")
            for form in {word, word.lower()}:
                if not form:
                    continue
                for key, text in table.items():
                    for m in re.finditer(re.escape(form), text):
                        before = text[m.start() - 1] if m.start() else " "
                        after = text[m.end()] if m.end() < len(text) else " "
                        if before.isalpha() or after.isalpha():
                            print(f"warning: {lang}: '{form}' inside a word in {key}")
    for e in errors:
        print(e)
    print(f"{len(tables)} tables, {len(base)} IDs, {len(errors)} problems")
    return 1 if errors else 0


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..")))
