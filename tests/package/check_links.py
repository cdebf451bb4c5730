#!/usr/bin/env python3
"""Every page the README leads to exists and every link between them resolves.
From README.md, follows every relative link of the Markdown pages and of the
HTML reference: the file must be there, inside the folder, and a #fragment
must name a heading of that page (as GitHub makes its anchors) or an id of
that HTML page. Every page under docs/ must be reached from the README.
Links to other sites are not followed (the tests have no network).

    check_links.py <folder>   (the unpacked package)
"""
import html.parser
import os
import re
import sys
import urllib.parse

FENCE = re.compile(r"^```.*?^```", re.M | re.S)
CODE = re.compile(r"`[^`\n]*`")
# [text](target) and ![alt](target); the text may run over lines.
MARKDOWN_LINK = re.compile(r"\[(?:[^\[\]]|\n)*?\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")


def slug(heading):
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return text.replace(" ", "-")


def markdown_anchors(text):
    anchors, seen = set(), {}
    for line in FENCE.sub("", text).split("\n"):
        found = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not found:
            continue
        base = slug(re.sub(r"`", "", found.group(1)))
        count = seen.get(base, 0)
        seen[base] = count + 1
        anchors.add(base if count == 0 else f"{base}-{count}")
    return anchors


class HtmlLinks(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links, self.anchors = [], set()

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if value is None:
                continue
            if name in ("href", "src") and tag in ("a", "img", "link", "script"):
                self.links.append(value)
            if name == "id" or (name == "name" and tag == "a"):
                self.anchors.add(value)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def links_and_anchors(path):
    text = read(path)
    if path.endswith(".md"):
        bare = CODE.sub("", FENCE.sub("", text))
        return MARKDOWN_LINK.findall(bare), markdown_anchors(text)
    parser = HtmlLinks()
    parser.feed(text)
    return parser.links, parser.anchors


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_links.py <folder>")
    root = os.path.realpath(sys.argv[1])
    start = os.path.join(root, "README.md")
    if not os.path.isfile(start):
        sys.exit(f"check_links: no README.md in {root}")
    broken, seen, queue, cache = [], set(), [start], {}

    def parsed(path):
        if path not in cache:
            cache[path] = links_and_anchors(path)
        return cache[path]

    while queue:
        page = queue.pop()
        if page in seen:
            continue
        seen.add(page)
        where = os.path.relpath(page, root)
        for link in parsed(page)[0]:
            parts = urllib.parse.urlsplit(link)
            if parts.scheme or parts.netloc:
                continue  # another site, or mailto:
            path = urllib.parse.unquote(parts.path)
            target = os.path.realpath(os.path.join(os.path.dirname(page), path)) if path else page
            if not (target == root or target.startswith(root + os.sep)):
                broken.append(f"{where}: {link} leads out of the package")
                continue
            if not os.path.exists(target):
                broken.append(f"{where}: {link}: no such file")
                continue
            if os.path.isdir(target):
                broken.append(f"{where}: {link} is a folder, not a page")
                continue
            if target.endswith((".md", ".html")):
                if parts.fragment and parts.fragment not in parsed(target)[1]:
                    broken.append(f"{where}: {link}: no #{parts.fragment} in {os.path.relpath(target, root)}")
                queue.append(target)
    docs = os.path.join(root, "docs")
    pages = sorted(os.path.join(docs, f) for f in os.listdir(docs) if f.endswith(".md")) \
        if os.path.isdir(docs) else []
    for page in pages:
        if os.path.realpath(page) not in seen:
            broken.append(f"docs/{os.path.basename(page)}: no link from the README leads to it")
    if broken:
        print("check_links: broken:\n  " + "\n  ".join(dict.fromkeys(broken)), file=sys.stderr)
        sys.exit(1)
    print(f"check_links: {len(seen)} pages from README.md, every link resolves")


if __name__ == "__main__":
    main()
