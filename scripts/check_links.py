#!/usr/bin/env python3
"""Checks that every relative link and picture in README.md and docs/*.md names a file that exists.

Usage: check_links.py [REPOSITORY_ROOT]. Prints each broken link with its file and line, and
ends with 1 when there is one. Links to web addresses and to anchors of the same page are not
checked; a link's anchor is dropped before its file is looked for. Code spans and code blocks
are not read.
"""
import pathlib
import re
import sys

# [text](target) and ![alt](target), the target up to a blank or the closing parenthesis.
MARKDOWN_LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HTML_SOURCE = re.compile(r"<(?:img|a)\s[^>]*?(?:src|href)=\"([^\"]+)\"", re.IGNORECASE)
CODE_SPAN = re.compile(r"`[^`]*`")
EXTERNAL = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def targets(text):
    """Yields (line number, target) of every link and picture outside code."""
    in_block = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("```"):
            in_block = not in_block
            continue
        if in_block:
            continue
        line = CODE_SPAN.sub("", line)
        for pattern in (MARKDOWN_LINK, HTML_SOURCE):
            for match in pattern.finditer(line):
                yield number, match.group(1)


def broken_links(page):
    for number, target in targets(page.read_text(encoding="utf-8")):
        if EXTERNAL.match(target) or target.startswith("#"):
            continue
        path = target.split("#", 1)[0]
        if not (page.parent / path).exists():
            yield number, target


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    pages = [root / "README.md", *sorted((root / "docs").glob("*.md"))]
    failures = 0
    for page in pages:
        for number, target in broken_links(page):
            print(f"{page.relative_to(root)}:{number}: no such file: {target}")
            failures += 1
    print(f"{len(pages)} pages read, {failures} broken links")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
