#include "CAD/Module/UnitLengthProperty.h"

#include "CAD/ExceptionCAD.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Text/TextConversions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace Ormel::CAD {

namespace {

// The words a C library prints for the values that are not numbers.
bool parseNonFiniteWord(std::string text, double& value) {
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
               text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        text.erase(0, 1);
    if (text == "nan") {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (text == "inf" || text == "infinity") {
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    return false;
}

} // namespace

std::string UnitLengthProperty::toString(const Value& value) {
    return Core::doubleToString(value);
}

bool UnitLengthProperty::fromString(const std::string& text, Value& value) {
    double parsed = 0;
    if (!Core::parseDouble(text, parsed) && !parseNonFiniteWord(text, parsed))
        return false;
    if (!std::isfinite(parsed) || parsed <= 0)
        throw ExceptionCAD("invalid UnitLength %lf: the CAD precision must be a positive length", "", "", 0, parsed);
    value = parsed;
    return true;
}

void UnitLengthProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeDouble(value);
}

void UnitLengthProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readDouble(value);
}

} // namespace Ormel::CAD
