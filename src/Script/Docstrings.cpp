// Function docstrings.

#include "Script/Docstrings.h"

#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/Stability.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Script/ExceptionScript.h"

namespace Ormel::Script {

namespace {

const std::string& typeNameOf(const Core::ParameterDesc& parameter) {
    if (parameter.type == nullptr)
        throw ExceptionScript("Parameter \"%s\" has invalide type.", "", "", 0, parameter.name.c_str());
    return parameter.type->name;
}

} // namespace

std::string buildDocString(const Core::FunctionDesc& function) {
    std::string text = function.name + "(";
    bool optionalSeen = false;
    bool first = true;
    for (const auto& parameter : function.getParameters()) {
        if (!first)
            text += ", ";
        first = false;
        if (parameter->optional && !optionalSeen) {
            text += "/,";
            optionalSeen = true;
        }
        text += parameter->name;
    }
    text += ")\n--\n\n";

    if (function.state == Core::Stability::Stable)
        text += "\t" + function.description + "\n";
    else
        text += "\t" + Core::stabilityName(function.state) + " :" + function.description + "\n";

    if (!function.getParameters().empty()) {
        text += "Parameters\n----------\n";
        for (const auto& parameter : function.getParameters()) {
            text += parameter->name + " : " + typeNameOf(*parameter);
            if (parameter->optional)
                text += " , optional\n\t(default: " + parameter->defaultValue + ")";
            text += "\n\t" + parameter->description + "\n";
            text += "\n";
        }
    }
    if (!function.getReturns().empty()) {
        text += "Returns:\n-------\n";
        for (const auto& result : function.getReturns()) {
            text += result->name + " : " + typeNameOf(*result);
            text += "\n\t" + result->description + "\n";
            text += "\n";
        }
    }
    return text;
}

} // namespace Ormel::Script
