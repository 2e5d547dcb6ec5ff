#pragma once
// Relaxation of texture coordinates: at each pass every vertex off the UV
// seams takes the mean of its neighbours' coordinates, so that distorted
// islands grow more regular while their seams stay where they are.

#include <cstdint>

namespace Ormel::Polygonal {

class TextureCoordinatesAttribute;

// `iterations` passes over the attribute's mesh through a second attribute
// of the same name and channel, the two swapping roles after each pass. The
// one holding the last complete pass stays on the mesh and is returned (the
// given one after an even count, else the new one); the other is destroyed.
// A failing pass is logged and ends the passes. An attribute without mesh is
// returned untouched.
TextureCoordinatesAttribute* smoothUVs(TextureCoordinatesAttribute* uvs, std::int32_t iterations);

// One pass from `source` into `destination` (same mesh). A vertex carrying
// the feature mark copies its corner values; any other gets, in each of its
// polygons, the mean over its incident edges of the source value of the
// edge's other vertex in the edge's first polygon.
void smoothUVStep(const TextureCoordinatesAttribute& source, TextureCoordinatesAttribute& destination);

} // namespace Ormel::Polygonal
