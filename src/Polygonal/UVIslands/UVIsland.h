#pragma once
// UV islands: the polygons of one tessellation whose texture coordinates in
// one channel form one connected piece of the UV plane. Islands are what
// packing moves, scales and places in an atlas.

#include "Geom/AABR.h"
#include "Geom/Matrix4.h"
#include "Geom/RectangleFitting.h"

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

class Polygon;
class TextureCoordinatesAttribute;

class UVIsland {
public:
    // An empty island; its placement is the matrix (identity when none).
    UVIsland(TextureCoordinatesAttribute* attribute, const Geom::Matrix4& matrix);
    // The island of the given polygons (those of a mesh face), its bounds
    // computed at once.
    UVIsland(const std::vector<Polygon*>& polygons, TextureCoordinatesAttribute* attribute,
             const Geom::Matrix4& matrix);

    // Empties the bounds, then adds the UV of every corner.
    void updateBounds();
    // Every corner's UV goes to its image under the 2D affine transform; the
    // bounds are left as they were.
    void transform(const Geom::Matrix3& transform);
    // Turns the island rigidly so that the minimum-area rectangle of its
    // outline is axis-aligned, then updates the bounds.
    void alignToBoundingRectangle();
    // The minimum-area rectangle of the outline chain with the largest one;
    // false when no chain gives 3 points.
    bool findBoundingRectangle(Geom::OrientedRect& rectangle) const;

    TextureCoordinatesAttribute* attribute;
    Geom::Matrix4 matrix;
    std::vector<Polygon*> polygons;
    Geom::AABR bounds;
};

// The input of repacking: UV attributes with the placements of their
// tessellations.
class UVIslandSet {
public:
    UVIslandSet(TextureCoordinatesAttribute* attribute, const Geom::Matrix4& matrix);
    // Matrices missing at the end are the identity.
    UVIslandSet(const std::vector<TextureCoordinatesAttribute*>& attributes, std::vector<Geom::Matrix4> matrices);

    // The islands of every attribute, in attribute order, then in the order
    // of their first polygons.
    std::vector<UVIsland> buildIslands() const;
    // Places the islands in [0, 1]. Nothing for an empty set; the packer is
    // not built yet: ExceptionNotYetImplemented "Not yet implemented".
    void repack(std::int32_t resolution, std::int32_t padding, std::int32_t uniformRatio, std::int32_t iterations,
                bool removeOverlaps);

    std::vector<TextureCoordinatesAttribute*> attributes;
    std::vector<Geom::Matrix4> matrices;
};

// The union of the bounds of the islands whose width or height exceeds
// 1e-12 (an island collapsed on one point is ignored); empty when none.
Geom::AABR boundsOfNonNullIslands(const std::vector<UVIsland>& islands);

} // namespace Ormel::Polygonal
