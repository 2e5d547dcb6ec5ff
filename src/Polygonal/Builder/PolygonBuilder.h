#pragma once
// Adds a polygon of any corner count to a tessellation together with its
// per-corner normals, tangents, binormals and texture coordinates. Three
// corners make a triangle, four a quadrangle (or two triangles), more the
// gap filler's triangles (retried relaxed, then as a fan from corner 0);
// every triangle takes the inputs of its own three corners. Errors are logged, never thrown: whatever was made
// before the error stays.

#include "Geom/Point3.h"
#include "Geom/Point4.h"
#include "Polygonal/Attributes/Corner/UVCoords.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Ormel::Polygonal {

class Polygon;
class Tessellation;
class Vertex;

// Per UV channel, one value per corner.
using PolygonUVChannels = std::map<std::int32_t, std::vector<UVCoords>>;

// The optional per-corner inputs (null: none); each list given must have
// one entry per corner.
struct PolygonCornerInputs {
    const std::vector<Geom::Point3>* normals = nullptr;
    const PolygonUVChannels* channels = nullptr;
    const std::vector<Geom::Point4>* tangents = nullptr;
    const std::vector<Geom::Point3>* binormals = nullptr;
};

// Missing attributes are made first (an empty name: the kind's default),
// texture coordinates in increasing channel order; made polygons are
// appended to `output` when given.
void addPolygonWithChannels(Tessellation* mesh, const std::vector<Vertex*>& corners, const PolygonCornerInputs& inputs,
                            std::vector<Polygon*>* output, bool allowQuads);
// The texture coordinates, when given, are channel 0.
void addPolygon(Tessellation* mesh, const std::vector<Vertex*>& corners, const std::vector<Geom::Point3>* normals,
                const std::vector<UVCoords>* uvs, const std::vector<Geom::Point4>* tangents,
                const std::vector<Geom::Point3>* binormals, std::vector<Polygon*>* output, bool allowQuads);

} // namespace Ormel::Polygonal
