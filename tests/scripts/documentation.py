# The HTML documentation from a script: written into a new folder with a
# page for every function the olm package offers, every link resolving, the
# same bytes on a second run, other files left alone; the per-user
# documentation rebuilt without a front end.
import os
import shutil
import sys
import tempfile
import olm

sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[0])))
import check_doc_links


def contents(folder):
    files = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as stream:
            files[name] = stream.read()
    return files


folder = tempfile.mkdtemp()
try:
    output = os.path.join(folder, "new", "doc")
    if olm.core.generateHTMLDocumentation(output) is not None:
        raise Exception("generateHTMLDocumentation returned a value")

    problems = check_doc_links.check(output)
    if problems:
        raise Exception("broken links:\n" + "\n".join(problems[:20]))

    expected = set()
    for module in olm.core.getModules():
        scripting = getattr(olm, module.name.lower())
        for group in module.groups:
            for function in group.functions:
                if hasattr(scripting, function.name):
                    expected.add("%s.%s.html" % (module.name, function.name))
        if not os.path.isfile(os.path.join(output, module.name + "Types.html")):
            raise Exception("no types page for %s" % module.name)
    pages = set(name for name in os.listdir(output)
                if name.endswith(".html") and not name.endswith("Types.html") and name != "index.html")
    if pages != expected:
        raise Exception("pages without function: %r, functions without page: %r"
                        % (sorted(pages - expected)[:10], sorted(expected - pages)[:10]))
    if len(pages) < 100:
        raise Exception("only %d function pages" % len(pages))

    first = contents(output)
    with open(os.path.join(output, "notes.txt"), "w") as stream:
        stream.write("mine")
    olm.core.generateHTMLDocumentation(output)
    second = contents(output)
    if second.pop("notes.txt") != b"mine":
        raise Exception("an unrelated file was changed")
    if second != first:
        raise Exception("a second run wrote other bytes: %r"
                        % sorted(name for name in first if first[name] != second.get(name))[:10])

    # Without a front end the request is skipped, not raised.
    olm.core.updateDocumentation()
finally:
    shutil.rmtree(folder)

print("documentation ok")
