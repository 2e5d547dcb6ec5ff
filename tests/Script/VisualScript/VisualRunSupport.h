#pragma once
// Running a document in the test program's interpreter, and running the
// Python that generation writes for it.

#include "Script/VisualScript/VisualTestSupport.h"

#include <string>

namespace Ormel::Script::Visual::Testing {

struct Outcome {
    bool succeeded = false;
    // repr() of the end block's values: the single value, or the list of them.
    std::string value;
    std::string error;
};

// Loads the text and runs it with the values of the Python list expression.
Outcome runDocument(const std::string& text, const std::string& arguments);

// Writes the document's Python, runs the definition in the main module and
// calls the function with the arguments.
Outcome runGenerated(const std::string& text, const std::string& arguments, std::string* source = nullptr);

} // namespace Ormel::Script::Visual::Testing
