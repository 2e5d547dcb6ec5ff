#pragma once
// A texture: an image of the image registry seen through one UV channel of a
// mesh, scaled by a tilling and moved by an offset. The image is referred to,
// not owned.

#include "Geom/Point2.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::Mtl {

class ImageRef;

class TextureDef {
public:
    // No image, tilling (1, 1), offset (0, 0), channel 0.
    TextureDef() = default;
    TextureDef(ImageRef* image, const Geom::Point2& tilling, const Geom::Point2& offset, std::int32_t channel)
        : tilling(tilling), offset(offset), image(image), channel(channel) {}
    // The image of the file at `path` from the image registry, named after
    // the file. An image that cannot be loaded is logged and leaves the
    // texture without image.
    TextureDef(const std::string& path, const Geom::Point2& tilling, const Geom::Point2& offset,
               std::int32_t channel);

    ImageRef* getImage() const { return image; }

    // Map-key order: with an image before without (images by id), then
    // tilling and offset (x, then y, within 1e-12), then channel.
    bool operator<(const TextureDef& other) const;

    // Tilling x, y, offset x, y (doubles), the image as an entity reference,
    // the channel (signed 32-bit): 40 bytes.
    void write(Core::Serializer& serializer) const;
    void read(Core::Serializer& serializer);

    // "[[tx, ty],[ox, oy],image,channel]", numbers "%lf", the image as its
    // reference text ("0" for none, "checker" for the built-in image).
    std::string toString() const;
    // Parses that form; false leaves the texture unchanged.
    bool fromString(std::string_view text);

    // A texture on `old` takes `replacement` (which may be null); true when
    // it changed.
    bool replaceImage(const ImageRef* old, ImageRef* replacement);

    // The texture coordinates of `uv`, wrapped into [0, 1].
    Geom::Point2 transformUV(const Geom::Point2& uv) const;

    Geom::Point2 tilling{1, 1};
    Geom::Point2 offset{0, 0};
    ImageRef* image = nullptr;
    std::int32_t channel = 0;
};

} // namespace Ormel::Mtl
