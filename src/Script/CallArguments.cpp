// Argument parsing through the interpreter's own parser, so that a call that
// does not fit gets the interpreter's usual TypeError.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/CallArguments.h"

#include "Core/Catalogue/FunctionDesc.h"
#include "Script/ExceptionScript.h"

#include <array>
#include <string>

namespace Ormel::Script {

namespace {

// The interpreter's parser takes one output pointer per argument through
// C varargs: the call below always passes this many, and a format names
// only as many as the function has parameters.
constexpr std::size_t kMaximumParameters = 40;

} // namespace

bool parseCallArguments(const Core::FunctionDesc* function, PyObject* args, PyObject* kwargs,
                        std::vector<PyObject*>& slots) {
    if (function == nullptr)
        throw ExceptionScript("invalid function", "", "", 0);
    const Core::ParameterList& parameters = function->getParameters();
    if (parameters.size() > kMaximumParameters)
        throw ExceptionScript("Function %s has more than %d parameters", "", "", 0, function->name.c_str(),
                              static_cast<int>(kMaximumParameters));

    // Parsing order: required parameters, then optional ones.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (!parameters[i]->optional)
            order.push_back(i);
    const std::size_t requiredCount = order.size();
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i]->optional)
            order.push_back(i);

    std::string format;
    std::vector<char*> keywords;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k == requiredCount)
            format += '|';
        format += 'O';
        keywords.push_back(const_cast<char*>(parameters[order[k]]->name.c_str()));
    }
    keywords.push_back(nullptr);
    format += ':';
    format += function->name;

    std::array<PyObject*, kMaximumParameters> parsed{};
    std::array<PyObject**, kMaximumParameters> out{};
    for (std::size_t k = 0; k < kMaximumParameters; ++k)
        out[k] = &parsed[k];
    PyObject* positional = args;
    PyObject* empty = nullptr;
    if (positional == nullptr) {
        empty = PyTuple_New(0);
        if (empty == nullptr)
            return false;
        positional = empty;
    }
    const int ok = PyArg_ParseTupleAndKeywords(
        positional, kwargs, format.c_str(), keywords.data(), out[0], out[1], out[2], out[3], out[4], out[5], out[6],
        out[7], out[8], out[9], out[10], out[11], out[12], out[13], out[14], out[15], out[16], out[17], out[18],
        out[19], out[20], out[21], out[22], out[23], out[24], out[25], out[26], out[27], out[28], out[29], out[30],
        out[31], out[32], out[33], out[34], out[35], out[36], out[37], out[38], out[39]);
    Py_XDECREF(empty);
    if (!ok)
        return false;
    slots.assign(parameters.size(), nullptr);
    for (std::size_t k = 0; k < order.size(); ++k)
        slots[order[k]] = parsed[k];
    return true;
}

} // namespace Ormel::Script
