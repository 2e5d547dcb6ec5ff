#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/VisualScript/Values.h"

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Core/Exception.h"
#include "Script/OrmelScript.h"
#include "Script/PythonReference.h"
#include "Script/PythonText.h"

#include <vector>

namespace Ormel::Script::Visual {

namespace {

// Structures inside structures, as deep as any description nests them.
constexpr int kMaxDepth = 32;

[[noreturn]] void invalid(const std::string& text, const Core::TypeDesc* type, const std::string& what,
                          const std::string& reason) {
    throw Core::VisualScriptException("Error: invalid value \"%s\" of %s (type %s): %s", "", "", 0, text.c_str(),
                                      what.c_str(), type != nullptr ? type->name.c_str() : "none", reason.c_str());
}

// ast.literal_eval of the text: a new reference, or null with the reason.
PyObject* literal(const std::string& text, std::string& reason) {
    PythonReference ast(PyImport_ImportModule("ast"));
    PythonReference value(ast ? PyObject_CallMethod(ast.get(), "literal_eval", "s#", text.data(),
                                                    static_cast<Py_ssize_t>(text.size()))
                              : nullptr);
    if (!value)
        reason = takeErrorText();
    return value.release();
}

const Core::TypeDesc* resolved(const Core::TypeDesc* type) {
    if (type == nullptr || type->module == nullptr)
        return type;
    return &type->resolve(*type->module);
}

PyObject* fromText(const std::string& text, const Core::TypeDesc* declared, const std::string& what, int depth) {
    if (depth > kMaxDepth)
        invalid(text, declared, what, "nested too deeply");
    const Core::TypeDesc* type = resolved(declared);
    if (type != nullptr && type->isEnumType()) {
        const auto& enumeration = static_cast<const Core::EnumTypeDesc&>(*type);
        const std::string name = text.substr(text.rfind('.') == std::string::npos ? 0 : text.rfind('.') + 1);
        for (std::size_t i = 0; i < enumeration.names.size(); ++i)
            if (enumeration.names[i] == name)
                return PyLong_FromLong(enumeration.values[i]);
    }
    if (type != nullptr && type->isStructType() && type->module != nullptr) {
        const auto& structure = static_cast<const Core::StructTypeDesc&>(*type);
        std::vector<std::string> fieldTexts;
        bool isConstructor = false;
        try {
            isConstructor = structure.parseValueText(text, fieldTexts);
        } catch (const Exception&) {
            // Not a constructor form: read as a literal below.
            isConstructor = false;
        }
        if (isConstructor) {
            if (fieldTexts.size() > structure.fields.size())
                invalid(text, declared, what, "too many fields");
            PythonReference fields(PyTuple_New(static_cast<Py_ssize_t>(fieldTexts.size())));
            for (std::size_t i = 0; i < fieldTexts.size(); ++i) {
                const Core::TypeDesc* fieldType = type->module->findType(structure.fields[i].type, false);
                PyTuple_SET_ITEM(fields.get(), static_cast<Py_ssize_t>(i),
                                 fromText(fieldTexts[i], fieldType, what, depth + 1));
            }
            PyObject* structClass = nullptr;
            try {
                structClass = getStructClass(OrmelScript::instance()->getPython(), type->module->name, type->name);
            } catch (const Exception& exception) {
                invalid(text, declared, what, exception.getMessage());
            }
            PyObject* instance = PyObject_CallObject(structClass, fields.get());
            if (instance == nullptr)
                invalid(text, declared, what, takeErrorText());
            return instance;
        }
    }
    std::string reason;
    PyObject* value = literal(text, reason);
    const bool isText = type != nullptr && type->isBaseType() && type->isNamed("String");
    if (isText && (value == nullptr || !PyUnicode_Check(value))) {
        Py_XDECREF(value);
        return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
    }
    if (value == nullptr)
        invalid(text, declared, what, reason);
    return value;
}

} // namespace

PyObject* valueFromText(const std::string& text, const Core::TypeDesc* type, const std::string& what) {
    return fromText(text, type, what, 0);
}

PyObject* olmSubModule(const std::string& moduleName) {
    PyObject* olm = OrmelScript::instance()->getPython().getOlmModule();
    PyObject* dictionary = olm != nullptr ? PyModule_GetDict(olm) : nullptr;
    PyObject* module = nullptr;
    if (dictionary != nullptr) {
        module = PyDict_GetItemString(dictionary, toLowerCopy(moduleName).c_str());
        if (module == nullptr)
            module = PyDict_GetItemString(dictionary, moduleName.c_str());
    }
    if (module == nullptr)
        throw Core::VisualScriptException("Error: the module %s is not available to scripts", "", "", 0,
                                          moduleName.c_str());
    return module;
}

void throwPythonError(const std::string& blockTitle) {
    const std::string text = takeErrorText();
    throw Core::VisualScriptException("Error in '%s' block: %s", "", "", 0, blockTitle.c_str(), text.c_str());
}

std::string textOf(PyObject* value) {
    return value != nullptr ? toUtf8(value) : std::string("None");
}

} // namespace Ormel::Script::Visual
