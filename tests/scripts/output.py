# Python's output reaches the log unchanged: "%" is no format there.
import sys

print("100%s done")
sys.stderr.write("first line\nsecond line\n")
sys.stdout.write("%d%n%%\n")
