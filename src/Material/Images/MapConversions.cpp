#include "Material/Images/MapConversions.h"

#include "Core/Exception.h"
#include "Core/Image/Image.h"
#include "Geom/Point3.h"
#include "Material/Images/ImageRef.h"
#include "Material/OrmelMaterial.h"

#include <cmath>
#include <vector>

namespace Ormel::Mtl {

namespace {

// The pixels as 8 bits per channel, which is what getPixel reads: a 16-bit
// image read byte by byte would give its low bytes.
Core::Image eightBits(const Core::Image& image) {
    if (image.bitsPerChannel == 16)
        return image.to8Bits();
    if (image.bitsPerChannel != 8)
        throw Exception("the map must have 8 or 16 bits per channel", "", "", 0);
    return Core::Image(image);
}

Core::Image blankRGB(const Core::Image& like) {
    return Core::Image(like.width, like.height, 8, 3, nullptr, false);
}

// A normal component stored as a byte: 128 is 0, 255 is 1 and 1 is -1, so
// that a flat map decodes to exactly (0, 0, 1).
double normalComponent(double value) {
    return (std::floor(value * 255 + 0.5) - 128) / 127;
}

double slope(const Geom::Point3& reference, const Geom::Point3& normal) {
    const double angle = Geom::angleBetween(reference, normal);
    return 2 * std::tan(normal.z > 0 ? angle : -angle);
}

} // namespace

ImageRef* heightMapToNormalMap(const ImageRef& heightMap, double height) {
    const Core::Image source = eightBits(heightMap.getImage());
    Core::Image result = blankRGB(source);
    const int w = source.width;
    const int h = source.height;
    const double a = 1.0 / w;
    const double b = 1.0 / h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double c = source.getPixel(x, y).r;
            const double left = x > 0 ? source.getPixel(x - 1, y).r : c;
            const double right = x < w - 1 ? source.getPixel(x + 1, y).r : c;
            const double up = y > 0 ? source.getPixel(x, y - 1).r : c;
            const double down = y < h - 1 ? source.getPixel(x, y + 1).r : c;
            const double dx = (right - left) * height;
            const double dy = (down - up) * height;
            Geom::Point3 n(-dx * b, -dy * a, a * b);
            n.normalize();
            result.setPixel(x, y, CoreI::ColorAlpha((n.x + 1) / 2, (n.y + 1) / 2, (n.z + 1) / 2, 1));
        }
    }
    return OrmelMaterial::instance()->getImageDB().addImage("normal_map", result);
}

ImageRef* normalMapToHeightMap(const ImageRef& normalMap, double) {
    const Core::Image source = eightBits(normalMap.getImage());
    const int w = source.width;
    const int h = source.height;
    std::vector<double> heights(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.0);
    auto at = [&](int x, int y) -> double& { return heights[static_cast<std::size_t>(y) * w + x]; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x + 1 < w; ++x) {
            const CoreI::ColorAlpha pixel = source.getPixel(x, y);
            const Geom::Point3 v(normalComponent(pixel.b), 0, -normalComponent(pixel.r));
            at(x + 1, y) = at(x, y) + slope(Geom::Point3(0.5, 0, 0), v);
        }
    }
    std::vector<double> column(static_cast<std::size_t>(h), 0.0);
    for (int y = 0; y + 1 < h; ++y) {
        const CoreI::ColorAlpha pixel = source.getPixel(0, y);
        Geom::Point3 v(0, normalComponent(pixel.b), -normalComponent(pixel.g));
        v.normalize();
        column[y + 1] = column[y] + slope(Geom::Point3(0, 0.5, 0), v);
    }
    double low = 0;
    double high = 0;
    for (int y = 0; y < h; ++y) {
        const double shift = column[y] - at(0, y);
        for (int x = 0; x < w; ++x) {
            at(x, y) += shift;
            low = (x == 0 && y == 0) ? at(x, y) : std::min(low, at(x, y));
            high = (x == 0 && y == 0) ? at(x, y) : std::max(high, at(x, y));
        }
    }
    Core::Image result = blankRGB(source);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Equal extremes give not-a-number, which setPixel stores as white.
            const double f = ((at(x, y) - high) * 2 / (high - low) + 2) * 0.5;
            result.setPixel(x, y, CoreI::ColorAlpha(f, f, f, 1));
        }
    }
    return OrmelMaterial::instance()->getImageDB().addImage("height_map", result);
}

} // namespace Ormel::Mtl
