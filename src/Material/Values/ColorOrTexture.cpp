#include "Material/Values/ColorOrTexture.h"

#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Text/TextConversions.h"
#include "Geom/ParseDoubleList.h"
#include "Material/Images/ImageRef.h"

#include <vector>

namespace Ormel::Mtl {

namespace {

constexpr std::int32_t undefinedKind = 0;
constexpr std::int32_t constantKind = 1;
constexpr std::int32_t textureKind = 2;

void checkType(std::int32_t kind, std::int32_t expected) {
    if (kind != expected)
        throw Exception("invalid type", "", "", 0);
}

// The text between the first '(' and the first ')' of `text`.
bool innerText(std::string_view text, std::string_view& inner) {
    const std::size_t open = text.find('(');
    const std::size_t close = text.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return false;
    inner = text.substr(open + 1, close - open - 1);
    return true;
}

// The common grammar of both value types: "UNDEF", "<constant>(...)" or
// "TEXTURE(...)". Nothing is stored unless the whole text parses.
template <class ParseConstant>
bool parseValueText(std::string_view text, std::string_view constantWord, ParseConstant parseConstant,
                    TextureDef& texture, std::int32_t& kind) {
    if (text == "UNDEF") {
        kind = undefinedKind;
        return true;
    }
    std::string_view inner;
    if (text.starts_with(constantWord)) {
        if (!innerText(text, inner) || !parseConstant(inner))
            return false;
        kind = constantKind;
        return true;
    }
    if (text.starts_with("TEXTURE")) {
        TextureDef parsed = texture;
        if (!innerText(text, inner) || !parsed.fromString(inner))
            return false;
        texture = parsed;
        kind = textureKind;
        return true;
    }
    return false;
}

std::string textureText(const TextureDef& texture) {
    return "TEXTURE(" + texture.toString() + ")";
}

} // namespace

// ---------------------------------------------------------------- colour

const CoreI::Color& ColorOrTexture::getColor(bool check) const {
    if (check)
        checkType(kind_, constantKind);
    return color_;
}

const TextureDef& ColorOrTexture::getTexture(bool check) const {
    if (check)
        checkType(kind_, textureKind);
    return texture_;
}

void ColorOrTexture::setColor(const CoreI::Color& color) {
    color_ = color;
    kind_ = constantKind;
}

void ColorOrTexture::setTexture(const TextureDef& texture) {
    texture_ = texture;
    kind_ = textureKind;
}

bool ColorOrTexture::isTransparentTexture() const {
    return kind_ == textureKind && texture_.image != nullptr && texture_.image->getImage().hasTransparency;
}

bool ColorOrTexture::replaceImage(const ImageRef* old, ImageRef* replacement) {
    return kind_ == textureKind && texture_.replaceImage(old, replacement);
}

void ColorOrTexture::write(Core::Serializer& serializer) const {
    serializer.writeDouble(color_.r);
    serializer.writeDouble(color_.g);
    serializer.writeDouble(color_.b);
    texture_.write(serializer);
    serializer.writeUInt32(static_cast<std::uint32_t>(kind_));
}

void ColorOrTexture::read(Core::Serializer& serializer) {
    serializer.readDouble(color_.r);
    serializer.readDouble(color_.g);
    serializer.readDouble(color_.b);
    texture_.read(serializer);
    std::uint32_t kind = 0;
    serializer.readUInt32(kind);
    kind_ = static_cast<std::int32_t>(kind);
}

std::string ColorOrTexture::toString() const {
    switch (kind_) {
    case undefinedKind:
        return "UNDEF";
    case constantKind:
        return "COLOR([" + Core::doubleToString(color_.r) + ", " + Core::doubleToString(color_.g) + ", " +
               Core::doubleToString(color_.b) + "])";
    case textureKind:
        return textureText(texture_);
    default:
        return {};
    }
}

bool ColorOrTexture::fromString(std::string_view text) {
    auto parseColor = [this](std::string_view inner) {
        std::vector<double> numbers;
        if (!Geom::parseDoubleList(inner, numbers) || numbers.size() != 3)
            return false;
        color_ = CoreI::Color(numbers[0], numbers[1], numbers[2]);
        return true;
    };
    return parseValueText(text, "COLOR", parseColor, texture_, kind_);
}

// ----------------------------------------------------------- coefficient

double CoeffOrTexture::getCoeff(bool check) const {
    if (check)
        checkType(kind_, constantKind);
    return coeff_;
}

const TextureDef& CoeffOrTexture::getTexture(bool check) const {
    if (check)
        checkType(kind_, textureKind);
    return texture_;
}

void CoeffOrTexture::setCoeff(double coeff) {
    coeff_ = coeff;
    kind_ = constantKind;
}

void CoeffOrTexture::setTexture(const TextureDef& texture) {
    texture_ = texture;
    kind_ = textureKind;
}

bool CoeffOrTexture::replaceImage(const ImageRef* old, ImageRef* replacement) {
    return kind_ == textureKind && texture_.replaceImage(old, replacement);
}

void CoeffOrTexture::write(Core::Serializer& serializer) const {
    serializer.writeDouble(coeff_);
    texture_.write(serializer);
    serializer.writeUInt32(static_cast<std::uint32_t>(kind_));
}

void CoeffOrTexture::read(Core::Serializer& serializer) {
    serializer.readDouble(coeff_);
    texture_.read(serializer);
    std::uint32_t kind = 0;
    serializer.readUInt32(kind);
    kind_ = static_cast<std::int32_t>(kind);
}

std::string CoeffOrTexture::toString() const {
    switch (kind_) {
    case undefinedKind:
        return "UNDEF";
    case constantKind:
        return "COEFF(" + Core::doubleToString(coeff_) + ")";
    case textureKind:
        return textureText(texture_);
    default:
        return {};
    }
}

bool CoeffOrTexture::fromString(std::string_view text) {
    auto parseCoeff = [this](std::string_view inner) {
        double value = 0;
        if (!Core::parseDouble(inner, value))
            return false;
        coeff_ = value;
        return true;
    };
    return parseValueText(text, "COEFF", parseCoeff, texture_, kind_);
}

} // namespace Ormel::Mtl
