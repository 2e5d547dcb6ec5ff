#include "Raytrace/Render/ImageRenderer.h"

#include "Core/Threads/Parallel.h"
#include "Core/Utilities/Color.h"

#include <cmath>

namespace Ormel::Raytrace {

ImageRenderer::ImageRenderer(std::int32_t width, std::int32_t height, const double background[4])
    : width_(width), height_(height), image_(width, height, 8, 4, nullptr, false) {
    for (int i = 0; i < 4; ++i)
        background_[i] = background[i];
}

ImageRenderer::~ImageRenderer() = default;

void ImageRenderer::renderHits(const Geom::Point3& position, const Geom::Point3& direction,
                               const Geom::Point3& upHint, double fov, PixelHitBuffer& hits) {
    camera_.position = position;
    camera_.direction = direction;
    camera_.up = direction.cross(upHint.cross(direction));
    camera_.fov = fov;
    raytracer_.setShading(false);
    hits.entries.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), PixelHit{});
    hits.stride = height_;
    hits_ = &hits;
    struct ClearHits {
        PixelHitBuffer*& hits;
        ~ClearHits() { hits = nullptr; }
    } clearHits{hits_};
    renderRows();
}

void ImageRenderer::renderRows() {
    Core::Parallel rows;
    rows.startProgress("Rendering scene", height_);
    for (std::int32_t row = 0; row < height_; ++row)
        rows.run([this, row] { renderRow(row); });
    rows.wait();
}

Geom::Ray ImageRenderer::pixelRay(std::int32_t column, std::int32_t row) const {
    const double t = std::tan(camera_.fov / 2);
    const double halfWidth = width_ / 2.0;
    const double halfHeight = height_ / 2.0;
    // The offsets count from the middle column and row (whole numbers), so
    // that a single pixel looks exactly along the view direction.
    const double sx = (column - width_ / 2) / halfWidth * t;
    const double sy = (row - height_ / 2) / halfHeight * t * height_ / width_;
    const Geom::Point3 side = camera_.direction.cross(camera_.up);
    Geom::Ray ray;
    ray.origin = camera_.position;
    ray.direction = (camera_.direction + side * sx + camera_.up * sy).normalized();
    return ray;
}

void ImageRenderer::renderRow(std::int32_t row) {
    for (std::int32_t column = 0; column < width_; ++column) {
        const RaytraceResult result = raytracer_.trace(pixelRay(column, row));
        PixelHit* entry = hits_ != nullptr
                              ? &hits_->entries[static_cast<std::size_t>(row) +
                                                static_cast<std::size_t>(column) * static_cast<std::size_t>(hits_->stride)]
                              : nullptr;
        if (!result.hit) {
            image_.setPixel(column, row, CoreI::ColorAlpha(background_[0], background_[1], background_[2], background_[3]));
            if (entry != nullptr)
                entry->occurrence = nullptr;
            continue;
        }
        image_.setPixel(column, row, CoreI::ColorAlpha(result.color[0], result.color[1], result.color[2], result.color[3]));
        if (entry != nullptr)
            *entry = {result.occurrence, result.triangleIndex, result.quadrangleIndex, result.frontFacing};
    }
}

} // namespace Ormel::Raytrace
