#pragma once
// Material parameter values that are either a constant or a texture. Both
// parts are kept whatever the kind: storing a colour leaves the texture part
// as it was, and the other way round.

#include "Core/Utilities/Color.h"
#include "Material/Values/TextureDef.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Ormel::Mtl {

class ImageRef;

// Kinds shared by both value types.
enum class ValueKind : std::int32_t { Undefined = 0, Constant = 1, Texture = 2 };

class ColorOrTexture {
public:
    ColorOrTexture() = default;
    explicit ColorOrTexture(const CoreI::Color& color) : color_(color), kind_(1) {}
    explicit ColorOrTexture(const TextureDef& texture) : texture_(texture), kind_(2) {}

    // With `check`, a value of another kind throws Exception "invalid type".
    const CoreI::Color& getColor(bool check = false) const;
    const TextureDef& getTexture(bool check = false) const;
    // 0 undefined, 1 colour, 2 texture.
    std::int32_t getType() const { return kind_; }
    bool isColor() const { return kind_ == 1; }
    bool isTexture() const { return kind_ == 2; }

    void setColor(const CoreI::Color& color);
    void setTexture(const TextureDef& texture);

    // A texture whose image holds transparent pixels.
    bool isTransparentTexture() const;
    // A texture on `old` takes `replacement` (which may be null); true when
    // the value changed.
    bool replaceImage(const ImageRef* old, ImageRef* replacement);

    // r, g, b (doubles), the texture, the kind (unsigned 32-bit): 68 bytes.
    void write(Core::Serializer& serializer) const;
    void read(Core::Serializer& serializer);
    // "UNDEF", "COLOR([r, g, b])" or "TEXTURE(<texture>)".
    std::string toString() const;
    // Parses those forms; false leaves the value unchanged.
    bool fromString(std::string_view text);

private:
    CoreI::Color color_;
    TextureDef texture_;
    std::int32_t kind_ = 0;
};

class CoeffOrTexture {
public:
    CoeffOrTexture() = default;
    explicit CoeffOrTexture(double coeff) : coeff_(coeff), kind_(1) {}
    explicit CoeffOrTexture(const TextureDef& texture) : texture_(texture), kind_(2) {}

    double getCoeff(bool check = false) const;
    const TextureDef& getTexture(bool check = false) const;
    // 0 undefined, 1 coefficient, 2 texture.
    std::int32_t getType() const { return kind_; }
    bool isCoeff() const { return kind_ == 1; }
    bool isTexture() const { return kind_ == 2; }

    void setCoeff(double coeff);
    void setTexture(const TextureDef& texture);

    bool replaceImage(const ImageRef* old, ImageRef* replacement);

    // The coefficient (double), the texture, the kind: 52 bytes.
    void write(Core::Serializer& serializer) const;
    void read(Core::Serializer& serializer);
    // "UNDEF", "COEFF(c)" or "TEXTURE(<texture>)".
    std::string toString() const;
    bool fromString(std::string_view text);

private:
    double coeff_ = 0;
    TextureDef texture_;
    std::int32_t kind_ = 0;
};

} // namespace Ormel::Mtl
