#!/usr/bin/env python3
"""The README's Layout names every folder at the top of the tree, every
folder of platform/ and of its hosts/, and every folder of data/, so that a
new one cannot be added without saying what it is for.

  readme_layout_test.py SOURCE_DIR
"""
import pathlib
import sys


def layout(readme):
    text = readme.read_text(encoding="utf-8")
    start = text.index("\n## Layout\n")
    end = text.find("\n## ", start + 1)
    return text[start:end if end > 0 else len(text)]


def folders(path, skip=()):
    return sorted(p.name for p in path.iterdir()
                  if p.is_dir() and p.name not in skip and not p.name.startswith("build") and p.name != "node_modules")


def main(argv):
    source = pathlib.Path(argv[1])
    block = layout(source / "README.md")
    missing = []
    wanted = [f"{name}/" for name in folders(source, skip=(".git",))]
    wanted += [f"{name}/" for name in folders(source / "platform")]
    wanted += [f"hosts/{name}/" for name in folders(source / "platform" / "hosts")]
    wanted += [f"{name}/" for name in folders(source / "data")]
    wanted += [path.name for path in source.glob("*.sh")]
    for name in wanted:
        if name not in block:
            missing.append(name)
    for name in missing:
        print(f"README.md: its Layout does not name {name}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
