#pragma once
// Renders the scene into an image, one parallel job per image row. The
// hidden-part pass (renderHits) traces without shading and records, for
// every pixel, what its ray hits first.

#include "Core/Image/Image.h"
#include "Raytrace/Render/RaytraceTypes.h"
#include "Raytrace/Render/Raytracer.h"

namespace Ormel::Raytrace {

class ImageRenderer {
public:
    ImageRenderer(std::int32_t width, std::int32_t height, const double background[4]);
    ImageRenderer(const ImageRenderer&) = delete;
    ImageRenderer& operator=(const ImageRenderer&) = delete;
    virtual ~ImageRenderer();

    // The eye at `position` looking along `direction`; `upHint` loses its
    // component along the direction (the up used is direction x (upHint x
    // direction), not normalised); `fov` is horizontal, in radians. Shading
    // is turned off; every pixel's first hit is written to `hits`, whose
    // entries are resized to width x height with the image height as stride.
    void renderHits(const Geom::Point3& position, const Geom::Point3& direction, const Geom::Point3& upHint,
                    double fov, PixelHitBuffer& hits);

    std::int32_t getWidth() const { return width_; }
    std::int32_t getHeight() const { return height_; }
    const Core::Image& getImage() const { return image_; }
    const RaytraceCamera& getCamera() const { return camera_; }
    Raytracer& getRaytracer() { return raytracer_; }

    // The ray of pixel (column, row) of the current camera: row 0 on the
    // side opposite to up, the field of view horizontal, the middle pixel
    // (width / 2, height / 2, whole numbers) along the view direction.
    Geom::Ray pixelRay(std::int32_t column, std::int32_t row) const;

private:
    void renderRow(std::int32_t row);
    // One job per row, under the progress "Rendering scene".
    void renderRows();

    std::int32_t width_;
    std::int32_t height_;
    double background_[4];
    Core::Image image_;
    PixelHitBuffer* hits_ = nullptr;
    RaytraceCamera camera_;
    Raytracer raytracer_;
};

} // namespace Ormel::Raytrace
