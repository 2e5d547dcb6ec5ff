# Opens pages of a freshly generated documentation in headless Chromium: each
# page loads, shows its content and logs nothing to the console (a missing
# picture or style sheet would). Without /usr/bin/chromium the test is
# skipped (status 77), or fails where the CI variable is set.
#
#   python3 documentation_browser.py OrmelBatch
import os
import shutil
import subprocess
import sys
import tempfile

CHROMIUM = "/usr/bin/chromium"
SKIPPED = 77
# Page and a text its rendered document must hold.
PAGES = [
    ("index.html", "id=\"modules\""),
    ("CoreTypes.html", "is an enumeration type composed of these values"),
    ("GeomTypes.html", "Back to list"),
    ("Core.getGroup.html", "core.getGroup"),
    ("Core.askYesNo.html", "[optional]"),
]


def chromium(page, profile):
    return subprocess.run(
        [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run", "--user-data-dir=" + profile,
         "--enable-logging=stderr", "--v=0", "--dump-dom", "file://" + page],
        stdin=subprocess.DEVNULL, capture_output=True, text=True, errors="replace", timeout=120)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: documentation_browser.py OrmelBatch\n")
        return 2
    if not os.path.exists(CHROMIUM):
        # tools/setup installs it: in CI a missing browser is a failure.
        if os.environ.get("CI"):
            print("%s is not installed" % CHROMIUM)
            return 1
        print("%s is not installed: skipped" % CHROMIUM)
        return SKIPPED
    home = tempfile.mkdtemp(prefix="ormel-doc-browser-")
    try:
        env = dict(os.environ, APPDATA=os.path.join(home, "appdata"),
                   ALLUSERSPROFILE=os.path.join(home, "allusers"), OLM_TMP_DIR=os.path.join(home, "tmp"))
        output = os.path.join(home, "doc")
        run = subprocess.run([argv[1], "documentation_generate.py", output], cwd=os.path.dirname(os.path.abspath(__file__)),
                             env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True, errors="replace",
                             timeout=300)
        if run.returncode != 0 or not os.path.isfile(os.path.join(output, "index.html")):
            print("generation failed (%d):\n%s%s" % (run.returncode, run.stdout, run.stderr))
            return 1
        failures = []
        for number, (name, text) in enumerate(PAGES):
            result = chromium(os.path.join(output, name), os.path.join(home, "profile%d" % number))
            console = [line for line in result.stderr.splitlines() if ":CONSOLE" in line]
            if result.returncode != 0:
                failures.append("%s: chromium ended with %d:\n%s" % (name, result.returncode, result.stderr[-2000:]))
            elif text not in result.stdout:
                failures.append("%s: the rendered page lacks %r" % (name, text))
            if console:
                failures.append("%s: console messages:\n%s" % (name, "\n".join(console)))
        for failure in failures:
            print(failure)
        if failures:
            return 1
        print("pages open without errors: %s" % ", ".join(name for name, text in PAGES))
        return 0
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
