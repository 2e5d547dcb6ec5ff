#pragma once
// Conversions between height maps and tangent-space normal maps. Each reads
// an image of the registry and adds its result to the registry ("normal_map"
// or "height_map"); none is made while the session is being reset.

namespace Ormel::Mtl {

class ImageRef;

// Slopes of the red channel, scaled by `height`, as normals coded in RGB.
ImageRef* heightMapToNormalMap(const ImageRef& heightMap, double height);
// The heights whose slopes the red and blue (rows) and green and blue (first
// column) channels code, spread over the full grey range. `height` has no
// effect: the result is always normalised.
ImageRef* normalMapToHeightMap(const ImageRef& normalMap, double height);

} // namespace Ormel::Mtl
