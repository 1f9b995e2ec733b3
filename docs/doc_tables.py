#!/usr/bin/env python3
"""Tables declared once in the code (the host options, the window keys, ...)
written into every document that marks a place for one.

  docs/doc_tables.py TOOL...           rewrites the marked tables
  docs/doc_tables.py --check TOOL...   fails if one of them is not what the
                                       tools print

A TOOL is an executable of the build that prints tables as JSON
(docs/tables/doc_table.h): {"SCOPE/TABLE": {"heads": [TERM, TEXT], "rows":
[{"terms": [...], "text": ..., "manual": ...}]}}. `cmake --build build
--target doc-tables` runs this with every tool the build registered.

In README.md, HACKING.md and docs/*.md a table sits between
"<!-- table: SCOPE/TABLE -->" and "<!-- end of table -->" (a Markdown table
of the terms and the one-line texts); in data/man/*.6 between
'.\\" table: SCOPE/TABLE' and '.\\" end of table' (a .TP entry a row, with
its manual paragraph).
"""
import json
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
MARKDOWN = ("<!-- table: ", " -->", "<!-- end of table -->")
ROFF = ('.\\" table: ', "", '.\\" end of table')


class TableError(Exception):
    pass


def documents():
    """Every document that may hold a table, and the markers it uses."""
    for path in [ROOT / "README.md", ROOT / "HACKING.md", *sorted((ROOT / "docs").glob("*.md"))]:
        yield path, MARKDOWN
    for path in sorted((ROOT / "data" / "man").glob("*.6")):
        yield path, ROFF


def read_tools(tools):
    tables = {}
    for tool in tools:
        try:
            printed = subprocess.run([tool], check=True, capture_output=True, text=True, timeout=60).stdout
            made = json.loads(printed)
        except (OSError, subprocess.SubprocessError, ValueError) as error:
            raise TableError(f"{tool}: no tables: {error}")
        for name, table in made.items():
            if name in tables:
                raise TableError(f"{tool}: the table {name} is also printed by another tool")
            tables[name] = table
    return tables


def markdown_cell(text):
    return text.replace("|", "\\|")


def markdown_term(term):
    return f"`{term}`" if term.startswith("-") else term


def markdown_table(table):
    term_head, text_head = table["heads"]
    lines = [f"| {term_head} | {text_head} |", "|---|---|"]
    for row in table["rows"]:
        terms = ", ".join(markdown_term(term) for term in row["terms"])
        lines.append(f"| {markdown_cell(terms)} | {markdown_cell(row['text'])} |")
    return lines


def roff_escape(text, every_hyphen=False):
    """Text as roff reads it: a hyphen that starts a word (an option) is a
    minus sign, as are all of a name's when every_hyphen."""
    text = text.replace("\\", "\\e").replace(" × ", "\\~\\(mu\\~").replace("×", "\\(mu")
    if every_hyphen:
        return text.replace("-", "\\-")
    return re.sub(r"(?<![^\s(/-])-", r"\\-", text)


def roff_term(term):
    """"--pace N|max" as the manual writes it: the name bold, a value's
    words with a capital italic (what the user fills in: N, OUT.png), others
    bold."""
    name, _, value = term.partition(" ")
    made = f"\\fB{roff_escape(name, True)}\\fR"
    if value:
        words = [f"\\fI{word}\\fR" if any(c.isupper() for c in word) else f"\\fB{roff_escape(word, True)}\\fR"
                 for word in value.split("|")]
        made += " " + "|".join(words)
    return made


def roff_text(text):
    """A manual paragraph: `x` italic, a line a sentence."""
    parts = text.split("`")
    if len(parts) % 2 == 0:
        raise TableError(f"an unmatched ` in {text!r}")
    made = "".join(roff_escape(part) if i % 2 == 0 else f"\\fI{roff_escape(part, True)}\\fR"
                   for i, part in enumerate(parts))
    lines = []
    for sentence in re.split(r"(?<=[.])\s+(?=\S)", made):
        lines.append("\\&" + sentence if sentence[:1] in ".'" else sentence)
    return lines


def roff_table(table):
    lines = []
    for row in table["rows"]:
        lines += [".TP", ", ".join(roff_term(term) for term in row["terms"])]
        lines += roff_text(row["manual"] or row["text"])
    return lines


def replace_blocks(text, markers, tables, where):
    """text with every marked table made again."""
    begin, begin_end, end = markers
    old = text.split("\n")
    made, i = [], 0
    while i < len(old):
        line = old[i]
        made.append(line)
        i += 1
        if not (line.startswith(begin) and line.endswith(begin_end)):
            continue
        name = line[len(begin):len(line) - len(begin_end)]
        if name not in tables:
            raise TableError(f"{where}: no tool prints the table {name!r}")
        try:
            stop = old.index(end, i)
        except ValueError:
            raise TableError(f"{where}: the table {name} has no {end!r}")
        made += markdown_table(tables[name]) if markers is MARKDOWN else roff_table(tables[name])
        i = stop
    return "\n".join(made)


def write_or_check(made_documents, check, why):
    """Writes each (path, text now, text made) that changed, or with check
    says which are out of date; the exit status."""
    stale = 0
    for path, now, made in made_documents:
        if now == made:
            continue
        if check:
            print(f"{path.relative_to(ROOT)}: {why}: run cmake --build build --target doc-tables", file=sys.stderr)
            stale += 1
        else:
            path.write_text(made, encoding="utf-8")
    return 1 if stale else 0


def made_documents(tables):
    for path, markers in documents():
        now = path.read_text(encoding="utf-8")
        yield path, now, replace_blocks(now, markers, tables, path.relative_to(ROOT))


def main(argv):
    check = argv[:1] == ["--check"]
    tools = argv[1:] if check else argv
    if not tools or any(tool.startswith("-") for tool in tools):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        return write_or_check(list(made_documents(read_tools(tools))), check, "a table is not what the code declares")
    except (TableError, OSError) as error:
        print(error, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
