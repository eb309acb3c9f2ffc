#!/usr/bin/env python3
"""Writes a program's --help text as a C++ header, taken from the README beside the program.

usage_text.py README.md OUT.h [SECTION...]

The text is the README's title line followed by the sections whose heading begins with one
of SECTION (default: "Command line" and "Exit codes"), turned from Markdown into plain text:
table rows become aligned columns, backticks go, everything else stays as written. The header
defines `kProgramUsage`, so the README stays the one place where the command line is told.
"""
import re
import sys

DEFAULT_SECTIONS = ["Command line", "Exit codes"]
WIDEST_COLUMN = 34
DELIMITER = "usage_text"


def plain(text):
    return text.replace("`", "").strip()


def table_lines(rows):
    cells = [[plain(c) for c in row.strip().strip("|").split("|")] for row in rows
             if not re.fullmatch(r"\|?[\s:|-]+\|?", row.strip())]
    count = max(len(r) for r in cells)
    widths = [min(WIDEST_COLUMN, max(len(r[i]) for r in cells if i < len(r)))
              for i in range(count)]
    lines = []
    for row in cells:
        padded = [c.ljust(widths[i]) for i, c in enumerate(row[:-1])] + [row[-1]]
        lines.append(("  " + "  ".join(padded)).rstrip())
    return lines


def usage(readme, sections):
    lines = readme.splitlines()
    out = []
    if lines and lines[0].startswith("# "):
        out += [plain(lines[0][2:]), ""]
    wanted = False
    table = []
    for line in lines[1:]:
        if line.startswith("## "):
            title = line[3:].strip().lower()
            wanted = any(title.startswith(s.lower()) for s in sections)
            if wanted:
                out.append(plain(line[3:]) + ":")
            continue
        if not wanted:
            continue
        if line.lstrip().startswith("|"):
            table.append(line)
            continue
        if table:
            out += table_lines(table)
            table = []
        if line.startswith("### "):
            out.append(plain(line[4:]) + ":")
        else:
            out.append(line.replace("`", "").rstrip())
    if table:
        out += table_lines(table)
    while out and out[-1] == "":
        out.pop()
    return "\n".join(out) + "\n"


def main():
    readme_path, header_path = sys.argv[1], sys.argv[2]
    sections = sys.argv[3:] or DEFAULT_SECTIONS
    with open(readme_path, encoding="utf-8") as f:
        text = usage(f.read(), sections)
    if ")" + DELIMITER + '"' in text:
        sys.exit("usage_text.py: the README holds the text's delimiter")
    header = ("// Made by cmake/usage_text.py from %s: the program's usage for --help.\n"
              "#pragma once\n\n"
              "inline constexpr char kProgramUsage[] = R\"%s(%s)%s\";\n"
              % (readme_path.split("/")[-2] + "/README.md", DELIMITER, text, DELIMITER))
    try:
        with open(header_path, encoding="utf-8") as f:
            if f.read() == header:
                return
    except OSError:
        pass
    with open(header_path, "w", encoding="utf-8") as f:
        f.write(header)


if __name__ == "__main__":
    main()
