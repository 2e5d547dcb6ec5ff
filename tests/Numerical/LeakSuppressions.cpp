// The LU library does not release a permuted copy of the matrix when its
// factorisation stops at a zero pivot (tens of bytes a call); the singular
// system tests meet that on purpose. Read by LeakSanitizer at start-up.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libsuperlu.so\n";
}
