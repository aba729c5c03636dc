#!/usr/bin/env python3
"""Turns parts of README.md into a help2man include file, so that a manual page says what the
README says without the text being written twice.

usage: readme-to-man.py README OUT SEE_ALSO [SECTION...]
The README's opening paragraph becomes DESCRIPTION; each named '## SECTION' follows it under
that name; SEE_ALSO is the SEE ALSO line."""
import re
import sys


def roff_text(line):
    line = line.replace("\\", "\\e")
    line = re.sub(r"\*\*(.+?)\*\*", r"\\fB\1\\fR", line)
    line = re.sub(r"`(.+?)`", r"\\fI\1\\fR", line)
    line = re.sub(r"!\[[^\]]*\]\([^)]*\)", "", line)
    line = re.sub(r"\[([^\]]+)\]\([^)]*\)", r"\1", line)
    if line.startswith((".", "'")):
        line = "\\&" + line
    return line


def convert(lines):
    out = []
    for line in lines:
        stripped = line.strip()
        if not stripped:
            if out and out[-1] != ".PP":
                out.append(".PP")
            continue
        if stripped.startswith("|"):
            cells = [cell.strip() for cell in stripped.strip("|").split("|")]
            if all(re.fullmatch(r":?-+:?", cell) for cell in cells):
                continue  # the separator row
            if out and out[-1] == ".PP" and len(cells) == 2 and cells[1] == "Does":
                continue  # the heading row
            out.append(".TP")
            out.append(roff_text(cells[0]))
            out.append(roff_text(" ".join(cells[1:])))
            continue
        if line.startswith("    "):
            out.append(".nf")
            out.append(roff_text(stripped))
            out.append(".fi")
            continue
        out.append(roff_text(stripped))
    while out and out[-1] == ".PP":
        out.pop()
    return out


def main():
    readme, target, see_also, sections = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    with open(readme, encoding="utf-8") as file:
        lines = file.read().splitlines()

    parts = {}
    name = None
    for line in lines:
        heading = re.match(r"^(#+)\s+(.*)$", line)
        if heading:
            name = heading.group(2) if len(heading.group(1)) == 2 else ("" if len(heading.group(1)) == 1 else name)
            parts.setdefault(name, [])
            continue
        if name is not None:
            parts[name].append(line)

    opening = []
    for line in parts.get("", []):
        if not line.strip() and any(l.strip() for l in opening):
            break
        opening.append(line)

    out = ["[DESCRIPTION]"] + convert(opening)
    for section in sections:
        if section not in parts:
            sys.exit(f"readme-to-man: README has no section '{section}'")
        out += ["", f"[{section.upper()}]"] + convert(parts[section])
    out += ["", "[SEE ALSO]", see_also, ""]
    with open(target, "w", encoding="utf-8") as file:
        file.write("\n".join(out))


main()
