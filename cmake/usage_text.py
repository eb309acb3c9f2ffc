#!/usr/bin/env python3
"""Writes a program's --help text as a C++ header, taken from the README beside the program.

usage_text.py README.md OUT.h

The text is the first fenced block of the README's section "## Usage", as it stands: the
usage written for the administrator at a shell (what the program does, its options, its exit
codes as the shell sees them). The header defines `kProgramUsage`, so the README stays the
one place where the usage is told.
"""
import sys

SECTION = "## Usage"
FENCE = "```"
DELIMITER = "usage_text"


def usage(readme, readme_path):
    lines = readme.splitlines()
    try:
        start = lines.index(SECTION)
    except ValueError:
        sys.exit("usage_text.py: %s has no section \"%s\"" % (readme_path, SECTION))
    text = None
    for i in range(start + 1, len(lines)):
        if lines[i].startswith("## "):
            break
        if lines[i].startswith(FENCE):
            end = next((j for j in range(i + 1, len(lines)) if lines[j].startswith(FENCE)), None)
            if end is None:
                sys.exit("usage_text.py: the usage block of %s is not closed" % readme_path)
            text = lines[i + 1:end]
            break
    if not text:
        sys.exit("usage_text.py: the section \"%s\" of %s holds no fenced block" %
                 (SECTION, readme_path))
    return "\n".join(line.rstrip() for line in text) + "\n"


def main():
    readme_path, header_path = sys.argv[1], sys.argv[2]
    with open(readme_path, encoding="utf-8") as f:
        text = usage(f.read(), readme_path)
    if ")" + DELIMITER + '"' in text:
        sys.exit("usage_text.py: the README holds the text's delimiter")
    header = ("// Made by cmake/usage_text.py from %s: the program's usage for --help.\n"
              "#pragma once\n\n"
              "inline constexpr char kProgramUsage[] = R\"%s(%s)%s\";\n"
              % ("/".join(readme_path.split("/")[-2:]), DELIMITER, text, DELIMITER))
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
