# Ends through sys.exit with what its argument names.
import sys

kind = sys.argv[1]
if kind == "none":
    sys.exit()
if kind == "text":
    sys.exit("bye")
sys.exit(int(kind))
