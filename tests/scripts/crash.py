# Reads address 0: the process gets SIGSEGV.
import ctypes

print("before the crash")
ctypes.string_at(0)
