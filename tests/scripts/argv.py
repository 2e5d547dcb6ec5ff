# The script path comes first in sys.argv, then every argument unchanged
# (blanks, quotes, a final backslash, and options after the script path).
import sys

expected = ['argv.py', 'a', 'b c', '--help', 'say "hi"', 'end\\']
if sys.argv != expected:
    raise Exception("sys.argv is %r, expected %r" % (sys.argv, expected))
# The script's own folder is searched for imports, after the others.
if sys.path[-1] != '.':
    raise Exception("the script folder is not last in sys.path: %r" % sys.path)
print("argv ok")
