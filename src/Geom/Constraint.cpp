#include "Geom/Constraint.h"

#include "Core/Text/ListParsing.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Text/TextConversions.h"
#include "Geom/ParseDoubleList.h"

#include <numbers>
#include <vector>

namespace Ormel::Geom {

namespace {

const char* booleanText(bool value) {
    return value ? "True" : "False";
}

} // namespace

std::string Constraint::toString() const {
    std::string text = "[";
    text += booleanText(state == 0);
    text += ",";
    text += booleanText(flag);
    text += ",[";
    for (int i = 0; i < 6; ++i) {
        text += i > 0 ? "," : "";
        text += booleanText(axes[i]);
    }
    text += "],[";
    for (int i = 0; i < 6; ++i)
        text += Core::doubleToString(distances[i]) + ",";
    for (int i = 0; i < 6; ++i) {
        text += i > 0 ? "," : "";
        text += Core::doubleToString(angles[i] * 180 / std::numbers::pi);
    }
    text += "]]";
    return text;
}

bool Constraint::fromString(std::string_view text) {
    std::vector<std::string> items;
    if (!Core::parseListString(text, items) || items.size() != 4)
        return false;
    bool enabled = false;
    if (!Core::parseBoolean(items[0], enabled))
        return false;
    state = enabled ? 0 : 1;
    if (!Core::parseBoolean(items[1], flag))
        return false;
    std::vector<std::string> flags;
    if (!Core::parseListString(items[2], flags) || flags.size() != 6)
        return false;
    bool read[6];
    for (int i = 0; i < 6; ++i)
        if (!Core::parseBoolean(flags[i], read[i]))
            return false;
    for (int i = 0; i < 6; ++i)
        axes[i] = read[i];
    std::vector<double> numbers;
    if (!parseDoubleList(items[3], numbers) || numbers.size() != 12)
        return false;
    for (int i = 0; i < 6; ++i) {
        distances[i] = numbers[i];
        angles[i] = numbers[6 + i] * std::numbers::pi / 180;
    }
    return true;
}

void Constraint::serialize(Core::Serializer& serializer) const {
    for (double d : distances)
        serializer.writeDouble(d);
    for (double a : angles)
        serializer.writeDouble(a);
    for (bool axis : axes)
        serializer.writeBool(axis);
    serializer.writeInt32(state);
    serializer.writeBool(flag);
}

void Constraint::deserialize(Core::Serializer& serializer) {
    for (double& d : distances)
        serializer.readDouble(d);
    for (double& a : angles)
        serializer.readDouble(a);
    for (bool& axis : axes)
        serializer.readBool(axis);
    serializer.readInt32(state);
    serializer.readBool(flag);
}

} // namespace Ormel::Geom
