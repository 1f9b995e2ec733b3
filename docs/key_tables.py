#!/usr/bin/env python3
"""Each program's keys, kept once in data/keys/<program>.keys, as the README's
key table, the manual page's KEYS entries and the browser page's key list and
key bar.

  docs/key_tables.py                   rewrites the tables in README.md and
                                       data/man/<program>.6
  docs/key_tables.py --check           fails if one of them is not what its
                                       .keys file makes, or if data/usage/
                                       <program>.txt (the --help key list)
                                       names other keys than the .keys file
  docs/key_tables.py --page PROGRAM OUT.js
                                       writes the page's table (PCKEYS)

The key list of --help, data/usage/<program>.txt, is written by hand and
checked: its "Mouse:" lines name the mouse rows, in their order, and the
keys of its "Keys" lines are the keys of the manual entries. A row may leave
out a key that does the same as another of its keys (Q beside q); the manual
entries name every key the program takes.

In the README a table sits between "<!-- keys: data/keys/NAME.keys -->" and
"<!-- end of keys -->"; in a manual page between '.\\" keys:
data/keys/NAME.keys' and '.\\" end of keys'.
"""
import json
import pathlib
import re
import sys

import doc_tables

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The programs, as cmake/programs.txt lists them.
PROGRAMS = tuple(re.findall(r"^[a-z0-9_-]+$", (ROOT / "cmake" / "programs.txt").read_text(encoding="utf-8"), re.M))

# The key bar: every program's table keys, then these.
ALWAYS = ("Enter", "Esc", "Space", "arrow keys")
# A key's name in the tables -> the browser's KeyboardEvent code and key.
NAMED = {
    "Enter": ("Enter", "Enter"), "Esc": ("Escape", "Escape"), "Space": ("Space", " "),
    "Ins": ("Insert", "Insert"), "Del": ("Delete", "Delete"), "End": ("End", "End"),
    "Backspace": ("Backspace", "Backspace"), "Tab": ("Tab", "Tab"),
}
ARROWS = (("\u2190", "ArrowLeft"), ("\u2191", "ArrowUp"), ("\u2193", "ArrowDown"), ("\u2192", "ArrowRight"))


class TableError(Exception):
    pass


def parse(path):
    """The rows of a .keys file: keys, text, whether the mouse's, and the
    manual page's entries (keys, text) under it."""
    rows = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        keys, bar, text = line.strip().partition(" | ")
        if not bar or not keys or not text:
            raise TableError(f"{path}:{number}: a row is KEYS | WHAT THEY DO")
        if line.startswith(" "):
            if not rows or rows[-1]["mouse"]:
                raise TableError(f"{path}:{number}: a manual entry belongs under a row of keys")
            rows[-1]["entries"].append((keys, text))
            continue
        mouse = keys.startswith("mouse: ")
        rows.append({"keys": keys[len("mouse: "):] if mouse else keys, "text": text, "mouse": mouse,
                     "entries": []})
    for row in rows:
        if not row["mouse"] and not row["entries"]:
            raise TableError(f"{path}: the row {row['keys']!r} has no manual entries")
    return rows


def key_names(keys):
    """The single keys of a row's keys: "a A, b B" -> a, A, b, B."""
    names = []
    for group in keys.split(", "):
        names.extend([group] if group == "arrow keys" or group in NAMED else group.split(" "))
    return names


def bar_key(name):
    """[label, code, key, shift] of a key bar key."""
    if name in NAMED:
        return [name, *NAMED[name], False]
    if len(name) == 1 and name.isalpha():
        return [name, "Key" + name.upper(), name, name.isupper()]
    if len(name) == 1 and name.isdigit():
        return [name, "Digit" + name, name, False]
    raise TableError(f"the key bar has no key for {name!r}")


# What the keys every bar has do, where a program's table does not say.
ALWAYS_TEXT = "other keys"
ALWAYS_SAY = {"Enter": "Enter: ends a typed name", "Esc": "Esc", "Space": "Space",
              "arrow keys": "arrow key"}


def key_text(row, name):
    """What a key does: its manual entry's text, else the row's."""
    for keys, text in row["entries"]:
        if name in key_names(keys):
            return text.lstrip("* ").strip()
    return row["text"].replace("`", "")


def bar(rows):
    """The key bar's groups, as the table groups its keys: each the row's
    text and its keys, [label, code, key, shift, what it does]."""
    groups, seen = [], set()
    sources = [(row["text"].replace("`", ""), row) for row in rows if not row["mouse"]]
    sources.append((ALWAYS_TEXT, None))
    for text, row in sources:
        names = key_names(row["keys"]) if row else list(ALWAYS)
        keys = []
        for name in names:
            if name in seen:
                continue
            seen.add(name)
            said = key_text(row, name) if row else ALWAYS_SAY[name]
            if name == "arrow keys":
                keys.extend([label, code, code, False, said] for label, code in ARROWS)
            else:
                keys.append([*bar_key(name), said])
        if keys:
            groups.append({"text": text, "keys": keys})
    return groups


def readme_table(rows):
    header = "keys and mouse" if any(row["mouse"] for row in rows) else "keys"
    lines = [f"| {header} | what they do |", "|---|---|"]
    lines += [f"| {row['keys']} | {row['text']} |" for row in rows]
    return lines


def roff_text(text):
    text = text.replace("\\", "\\e")
    text = re.sub(r"(^|\s)-", r"\1\\-", text)
    return "\\&" + text if text[:1] in ".'" else text


def roff_keys(keys):
    names = [f'"{name}"' if " " in name else name for name in keys.split(", ")]
    if len(names) == 1:
        return ".B " + keys
    return ".BR " + ' ", " '.join(names)


def manual_entries(rows):
    lines = []
    for row in rows:
        for keys, text in row["entries"]:
            lines += [".TP", roff_keys(keys), roff_text(text)]
    return lines


def page_table(rows):
    listed = [[row["keys"], row["text"].replace("`", "")] for row in rows]
    return "var PCKEYS = " + json.dumps({"list": listed, "bar": bar(rows)}, ensure_ascii=False) + ";\n"


def replace_block(text, begin, end, lines, where):
    """text with the lines between the line `begin` and the next `end`
    replaced."""
    old = text.split("\n")
    try:
        start = old.index(begin)
        stop = old.index(end, start)
    except ValueError:
        raise TableError(f"{where} has no {begin!r} ... {end!r}")
    return "\n".join(old[:start + 1] + lines + old[stop:])


def usage_lines(path):
    """The left columns of a usage text's entries, by the section they are
    in: "mouse" or "keys"."""
    sections = {"mouse": [], "keys": []}
    section = None
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line.startswith("  "):
            section = "mouse" if line == "Mouse:" else "keys" if line.startswith("Keys") else None
            continue
        if section:
            sections[section].append(re.split(r"\s{2,}", line.strip())[0])
    return sections


def usage_problems(program, rows):
    """What data/usage/<program>.txt says that the .keys file does not."""
    path = ROOT / "data" / "usage" / f"{program}.txt"
    usage = usage_lines(path)
    where = path.relative_to(ROOT)
    problems = []
    mouse = [row["keys"] for row in rows if row["mouse"]]
    if usage["mouse"] != mouse:
        problems.append(f"{where}: its mouse lines are {usage['mouse']}, data/keys/{program}.keys has {mouse}")
    taken = {name for row in rows for keys, _ in row["entries"] for name in key_names(keys)}
    listed = {name for keys in usage["keys"] for name in key_names(keys)}
    for name in sorted(listed - taken):
        problems.append(f"{where}: the key {name} is not in data/keys/{program}.keys")
    for name in sorted(taken - listed):
        problems.append(f"{where}: the key {name} of data/keys/{program}.keys is missing")
    for row in rows:
        for name in key_names(row["keys"]) if not row["mouse"] else []:
            if name not in taken:
                problems.append(f"data/keys/{program}.keys: the row {row['keys']!r} names {name}, "
                                "which no manual entry under it has")
    return problems


def documents():
    """(path, text now, text from the tables) of every document with tables."""
    readme_path = ROOT / "README.md"
    readme = readme_path.read_text(encoding="utf-8")
    made = readme
    out = []
    for program in PROGRAMS:
        source = f"data/keys/{program}.keys"
        rows = parse(ROOT / source)
        made = replace_block(made, f"<!-- keys: {source} -->", "<!-- end of keys -->", readme_table(rows),
                             "README.md")
        page_path = ROOT / "data" / "man" / f"{program}.6"
        page = page_path.read_text(encoding="utf-8")
        out.append((page_path, page, replace_block(page, f'.\\" keys: {source}', '.\\" end of keys',
                                                   manual_entries(rows), str(page_path))))
    out.append((readme_path, readme, made))
    return out


def main(argv):
    try:
        if argv[:1] == ["--page"] and len(argv) == 3:
            pathlib.Path(argv[2]).write_text(page_table(parse(ROOT / "data" / "keys" / f"{argv[1]}.keys")),
                                             encoding="utf-8")
            return 0
        if argv not in ([], ["--check"]):
            print(__doc__.strip(), file=sys.stderr)
            return 2
        problems = [problem for program in PROGRAMS
                    for problem in usage_problems(program, parse(ROOT / "data" / "keys" / f"{program}.keys"))]
        for problem in problems:
            print(problem, file=sys.stderr)
        stale = doc_tables.write_or_check(documents(), bool(argv), "its key table is not what data/keys makes")
        return 1 if problems else stale
    except (TableError, OSError) as error:
        print(error, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
