#include "Core/Entities/PropertyValues.h"

#include "Core/Exception.h"
#include "Core/Text/ListParsing.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Text/TextConversions.h"

namespace Ormel::Core {

std::string InheritableBool::toString() const {
    switch (code) {
    case True:
        return "True";
    case False:
        return "False";
    case Inherited:
        return "Inherited";
    default:
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    }
}

bool InheritableBool::fromString(std::string_view text) {
    if (text == "True")
        code = True;
    else if (text == "False")
        code = False;
    else if (text == "Inherited")
        code = Inherited;
    else
        return false;
    return true;
}

void InheritableBool::write(Serializer& serializer) const {
    serializer.writeUInt8(code);
}

void InheritableBool::read(Serializer& serializer) {
    serializer.readUInt8(code);
}

bool parseIntegerList(std::string_view text, std::vector<int32_t>& values) {
    std::vector<std::string> items;
    if (!parseListString(text, items))
        return false;
    for (const std::string& item : items) {
        int value = 0;
        // parseInteger refuses the empty item and skips blanks and zeros.
        if (!parseInteger(item, value))
            return false;
        values.push_back(value);
    }
    return true;
}

std::string BoundedInteger::toString() const {
    return "[" + integerToString(value) + ", " + integerToString(minimum) + ", " + integerToString(maximum) +
           "]";
}

bool BoundedInteger::fromString(std::string_view text) {
    std::vector<int32_t> values;
    if (!parseIntegerList(text, values) || values.size() != 3)
        return false;
    value = values[0];
    minimum = values[1];
    maximum = values[2];
    return true;
}

void BoundedInteger::write(Serializer& serializer) const {
    serializer.writeInt32(value).writeInt32(minimum).writeInt32(maximum);
}

void BoundedInteger::read(Serializer& serializer) {
    serializer.readInt32(value).readInt32(minimum).readInt32(maximum);
}

} // namespace Ormel::Core
