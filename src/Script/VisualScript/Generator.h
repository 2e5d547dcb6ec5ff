#pragma once
// Python source written from a visual script: each block contributes its
// statements (Block::generate) and the expression naming its result. The
// script of a document with a function becomes one function definition that
// returns the values linked to the end block (one value, or a list of them).
//
// Nothing from the document's file is written as code except names that are
// checked to be Python identifiers; constants are written as the repr() of
// the value they stand for. Generation needs the interpreter lock.

#include <sstream>
#include <string>

namespace Ormel::Script::Visual {

class Block;
class VisualScript;

class Generator {
public:
    std::ostringstream out;
    // When set, a block starts its line with one tab (set by the begin block).
    bool indent = false;
    // The same for event blocks.
    bool eventIndent = false;

    // The tab when indenting.
    std::string tab() const { return indent ? "\t" : ""; }
};

// Validates the document, then writes the begin block, the variables'
// declarations, every flow block along the execution links and the return
// of the end block's values. Throws VisualScriptException and
// ExceptionVSGenerator.
std::string generatePython(VisualScript& document);

// The name of a block's result: prefix, "Result_" and the id without its
// first and last characters, with every "-" and blank removed. Throws
// ExceptionVSGenerator when the id is too short or the name is not a Python
// identifier.
std::string resultName(const std::string& prefix, const Block& block);

// Throws ExceptionVSGenerator "<what> is not a valid Python name: <name>".
void requireIdentifier(const std::string& name, const char* what);

} // namespace Ormel::Script::Visual
