#pragma once
// Path texts and single files. Paths are UTF-8 byte strings; both separators
// are accepted on input ("\" is read as "/") and the helpers answer paths with
// "/" only. The path-text helpers never touch the file system.

#include <cstdint>
#include <cstdio>
#include <string>

namespace Ormel::Core {

// The text after the last separator (the whole path when it has none); with
// withoutExtension, cut before the last "." of that name (the whole name when
// it has none). A path ending in a separator has an empty file name.
std::string getFileName(const std::string& path, bool withoutExtension = false);

// The text before the last separator, with "/" separators; "." when the path
// has none (an empty path included); "/file" gives "".
std::string getDirectory(const std::string& path);

// The text after the last "." of the file name; empty when it has none.
std::string getExtension(const std::string& path);

// Every "\" of the text becomes "/", in place.
void toSlashes(std::string& text);
// Every "/" of the text becomes "\", in place (for texts written for Windows).
void toBackslashes(std::string& text);

// The native separator: "/".
std::string getPathSeparator();

// False for an empty path; otherwise true unless the path starts with a
// separator.
bool isRelativePath(const std::string& path);

// The path as handed to the system: every "\" turned into "/".
std::string toSystemPath(const std::string& path);

// True when the path names a regular file (links followed), or, when its
// status cannot be read, when it can be opened for reading. False for a folder.
bool fileExists(const std::string& path);

// True when the path names a folder (links followed).
bool isDirectory(const std::string& path);

// Removes the file (a link itself, never its target). Throws ExceptionSystem
// "error while deleting file %s".
void deleteFile(const std::string& path);

// Binary copy of one file. When destination is an existing folder the copy
// goes into it under the source's file name; an existing target is replaced.
// The bytes go to a new file beside the target that replaces it only once the
// whole copy succeeded, so a failed copy leaves the old target intact and a
// copy of a file onto itself changes nothing. Throws ExceptionSystem
// "unable to open file %s" (source), "unable to create file %s" or
// "error while copying %s to %s".
void copyFile(const std::string& source, const std::string& destination);

// fopen with a mode such as "rb", "wb", "ab" or "r"; null when the file cannot
// be opened. The caller closes the stream.
FILE* openFile(const std::string& path, const char* mode);

// 64-bit seek; origin 0 start, 1 current position, 2 end. Throws ExceptionFile
// "unable to seek (error=%d)" with the system call's result (-1) on failure or
// on a null stream.
void seekFile(FILE* stream, int64_t offset, int origin);

// 64-bit position. Throws ExceptionFile "unable to tell (error=%d)" with the
// negative result on failure or on a null stream.
int64_t tellFile(FILE* stream);

} // namespace Ormel::Core
