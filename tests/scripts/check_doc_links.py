"""Checks a generated documentation folder: every link and picture of every
page names a file of the folder, and every anchor names an id of its page.

    python3 check_doc_links.py FOLDER

prints one line per problem and ends with status 1 when there is any. Also
importable: check(folder) answers the list of problems.
"""
import html.parser
import os
import sys
import urllib.parse


class _Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids = set()
        self.links = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if value is None:
                continue
            if name == "id":
                self.ids.add(value)
            elif name in ("href", "src"):
                self.links.append(("<%s %s=%r>" % (tag, name, value), value))

    handle_startendtag = handle_starttag


def _parse(path):
    page = _Page()
    with open(path, "r", encoding="utf-8", errors="strict") as stream:
        page.feed(stream.read())
    page.close()
    return page


def check(folder):
    problems = []
    pages = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".html"):
            try:
                pages[name] = _parse(os.path.join(folder, name))
            except (UnicodeDecodeError, OSError) as error:
                problems.append("%s: unreadable: %s" % (name, error))
    if "index.html" not in pages:
        problems.append("index.html is missing")
    for name, page in pages.items():
        for where, value in page.links:
            parts = urllib.parse.urlsplit(value)
            if parts.scheme or parts.netloc:
                problems.append("%s: %s leaves the folder" % (name, where))
                continue
            target = urllib.parse.unquote(parts.path) or name
            if "/" in target or target in (".", ".."):
                problems.append("%s: %s is not a file of the folder" % (name, where))
                continue
            if not os.path.isfile(os.path.join(folder, target)):
                problems.append("%s: %s names a missing file" % (name, where))
                continue
            if parts.fragment:
                if target not in pages:
                    problems.append("%s: %s has an anchor into a file that is no page" % (name, where))
                elif urllib.parse.unquote(parts.fragment) not in pages[target].ids:
                    problems.append("%s: %s names a missing anchor" % (name, where))
    return problems


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: check_doc_links.py FOLDER\n")
        return 2
    problems = check(argv[1])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
