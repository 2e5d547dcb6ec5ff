# Writes the HTML documentation into the folder given as the argument.
import sys
import olm

olm.core.generateHTMLDocumentation(sys.argv[1])
print("documentation written")
