#include "Material/Values/TextureDef.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Text/ListParsing.h"
#include "Core/Text/TextConversions.h"
#include "Geom/ParseDoubleList.h"
#include "Material/Images/ImageDB.h"
#include "Material/Images/ImageRef.h"
#include "Material/OrmelMaterial.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace Ormel::Mtl {

namespace {

constexpr double pointTolerance = 1e-12;

// -1, 0 or 1: x first, then y; values within the tolerance are equal.
int comparePoints(const Geom::Point2& a, const Geom::Point2& b) {
    if (std::fabs(a.x - b.x) > pointTolerance)
        return a.x < b.x ? -1 : 1;
    if (std::fabs(a.y - b.y) > pointTolerance)
        return a.y < b.y ? -1 : 1;
    return 0;
}

std::string pointToString(const Geom::Point2& point) {
    return "[" + Core::doubleToString(point.x) + ", " + Core::doubleToString(point.y) + "]";
}

// A bracketed list of at most two numbers; missing ones are 0.
bool parsePoint(std::string_view text, Geom::Point2& point) {
    std::vector<double> numbers;
    if (!Geom::parseDoubleList(text, numbers) || numbers.size() > 2)
        return false;
    numbers.resize(2, 0.0);
    point = Geom::Point2(numbers[0], numbers[1]);
    return true;
}

double wrap(double w) {
    if (w > 1)
        return std::fmod(w, 1.0);
    if (w < 0)
        return 1 - std::fmod(-w, 1.0);
    return w;
}

} // namespace

TextureDef::TextureDef(const std::string& path, const Geom::Point2& tilling, const Geom::Point2& offset,
                       std::int32_t channel)
    : tilling(tilling), offset(offset), channel(channel) {
    try {
        ImageRef* loaded = OrmelMaterial::instance()->getImageDB().getOrLoadImage(path);
        loaded->setName(std::filesystem::path(path).stem().string());
        image = loaded;
    } catch (const Exception& exception) {
        Core::printException("%s", exception.getMessage().c_str());
        image = nullptr;
    }
}

bool TextureDef::operator<(const TextureDef& other) const {
    if (image != other.image) {
        if (image == nullptr || other.image == nullptr)
            return image != nullptr;
        if (image->getId() != other.image->getId())
            return image->getId() < other.image->getId();
    }
    if (const int order = comparePoints(tilling, other.tilling); order != 0)
        return order < 0;
    if (const int order = comparePoints(offset, other.offset); order != 0)
        return order < 0;
    return channel < other.channel;
}

void TextureDef::write(Core::Serializer& serializer) const {
    serializer.writeDouble(tilling.x);
    serializer.writeDouble(tilling.y);
    serializer.writeDouble(offset.x);
    serializer.writeDouble(offset.y);
    serializer.writeEntityRef(ImageDB::storedFormOf(image));
    serializer.writeInt32(channel);
}

void TextureDef::read(Core::Serializer& serializer) {
    serializer.readDouble(tilling.x);
    serializer.readDouble(tilling.y);
    serializer.readDouble(offset.x);
    serializer.readDouble(offset.y);
    serializer.readEntityRef(image);
    serializer.readInt32(channel);
}

std::string TextureDef::toString() const {
    const std::string imageText = image != nullptr ? image->toReferenceText() : "0";
    return "[" + pointToString(tilling) + "," + pointToString(offset) + "," + imageText + "," +
           Core::integerToString(channel) + "]";
}

bool TextureDef::fromString(std::string_view text) {
    std::vector<std::string> items;
    if (!Core::parseListString(text, items) || items.size() != 4)
        return false;
    // Parsed into a copy, stored only whole.
    TextureDef parsed = *this;
    int parsedChannel = 0;
    if (!parsePoint(items[0], parsed.tilling) || !parsePoint(items[1], parsed.offset) ||
        !ImageRef::fromReferenceText(items[2], parsed.image) || !Core::parseInteger(items[3], parsedChannel))
        return false;
    parsed.channel = parsedChannel;
    *this = parsed;
    return true;
}

bool TextureDef::replaceImage(const ImageRef* old, ImageRef* replacement) {
    if (image != old)
        return false;
    image = replacement;
    return true;
}

Geom::Point2 TextureDef::transformUV(const Geom::Point2& uv) const {
    return Geom::Point2(wrap(tilling.x * uv.x + offset.x), wrap(tilling.y * uv.y + offset.y));
}

} // namespace Ormel::Mtl
