#include "Geom/UVProjection.h"

#include "Core/Exception.h"
#include "Geom/AABR.h"
#include "Geom/Affine.h"
#include "Geom/OBB.h"
#include "Geom/RectanglePacker.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ormel::Geom {

namespace {

// Per face: the box axes that give u and v, and their signs.
struct FaceAxes {
    int u;
    int v;
    double uSign;
    double vSign;
};

constexpr FaceAxes faceAxes[6] = {
    {1, 2, -1, 1}, {1, 2, 1, 1}, {0, 2, -1, -1}, {0, 2, -1, 1}, {0, 1, -1, 1}, {0, 1, 1, 1},
};

// Below this an extent is flat; it is taken as this for the normalisation.
constexpr double flatExtent = 1e-12;

} // namespace

AABBProjection::AABBProjection(const AABB& projected, bool facesAtOrigin)
    : box(projected), center((projected.low + projected.high) / 2) {
    const Point3 extent = projected.high - projected.low;
    normalization = Matrix4::scaling3(1 / std::max(extent.x, flatExtent), 1 / std::max(extent.y, flatExtent),
                                      1 / std::max(extent.z, flatExtent)) *
                    Matrix4::translation(-center);

    std::vector<double> widths(6);
    std::vector<double> heights(6);
    for (int f = 0; f < 6; ++f) {
        widths[f] = extent[faceAxes[f].u];
        heights[f] = extent[faceAxes[f].v];
    }
    AABRPacker packer;
    const std::vector<AABR> placed = packer.pack(widths, heights, 1e-12);
    for (const AABR& r : placed) {
        if (!r.isValid())
            continue;
        atlasWidth = std::max(atlasWidth, r.high.x);
        atlasHeight = std::max(atlasHeight, r.high.y);
    }

    for (int f = 0; f < 6; ++f) {
        const FaceAxes& axes = faceAxes[f];
        Matrix4 select; // P: drops the face's own axis, signs the two others
        select(f / 2, f / 2) = 0;
        select(axes.u, axes.u) = axes.uSign;
        select(axes.v, axes.v) = axes.vSign;
        Point3 scale;
        scale[axes.u] = widths[f];
        scale[axes.v] = heights[f];
        Point3 offset;
        if (facesAtOrigin) {
            offset[axes.u] = widths[f] / 2;
            offset[axes.v] = heights[f] / 2;
        } else if (placed[f].isValid()) {
            offset[axes.u] = (placed[f].low.x + placed[f].high.x) / 2;
            offset[axes.v] = (placed[f].low.y + placed[f].high.y) / 2;
        }
        faceTransforms[f] = Matrix4::translation(offset) * Matrix4::scaling(scale) * select * normalization;
    }
}

Point2 AABBProjection::projectUV(const Point3& point, int face) const {
    if (face < 0 || face > 5)
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    const Point3 q = faceTransforms[face].transformPoint(toLocalPoint(point));
    // A box flat in every direction has an empty atlas: everything goes to 0.
    const double size = getAtlasSize();
    const double divisor = size < 1e-12 ? 1 : size;
    return {q[faceAxes[face].u] / divisor, q[faceAxes[face].v] / divisor};
}

int AABBProjection::faceOf(const Point3& normal) const {
    const Point3 n = normalization.transformVector(toLocalVector(normal));
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    int axis;
    if (ax > ay)
        axis = ax > az ? 0 : 2;
    else
        axis = ay > az ? 1 : 2;
    return 2 * axis + (n[axis] < 0 ? 0 : 1);
}

double AABBProjection::getAtlasSize() const {
    return std::max(atlasWidth, atlasHeight);
}

struct OBBProjection::Frame {
    AABB box;
    Matrix4 toLocal;
};

namespace {

// The oriented box's unit edge directions, null ones completed to a
// right-handed frame with the others.
void completeAxes(Point3 (&axes)[3]) {
    int nulls = 0;
    int lastNull = 0;
    int lastSet = 0;
    for (int i = 0; i < 3; ++i) {
        if (axes[i].isNull()) {
            ++nulls;
            lastNull = i;
        } else {
            lastSet = i;
        }
    }
    if (nulls == 1) {
        axes[lastNull] = axes[(lastNull + 1) % 3].cross(axes[(lastNull + 2) % 3]).normalized();
    } else if (nulls == 2) {
        const Affine around = Affine::fromOriginAndNormal({0, 0, 0}, axes[lastSet]);
        axes[(lastSet + 1) % 3] = around.xAxis;
        axes[(lastSet + 2) % 3] = around.yAxis;
    } else if (nulls == 3) {
        axes[0] = {1, 0, 0};
        axes[1] = {0, 1, 0};
        axes[2] = {0, 0, 1};
    }
}

} // namespace

OBBProjection::OBBProjection(const OBB& obb)
    : OBBProjection([&obb] {
          Point3 axes[3] = {obb.xAxis.normalized(), obb.yAxis.normalized(), obb.zAxis.normalized()};
          completeAxes(axes);
          Frame frame;
          frame.toLocal = Matrix4::fromAffine(Affine{{0, 0, 0}, axes[0], axes[1], axes[2]}).inverse();
          frame.box.addPoint(frame.toLocal.transformPoint(obb.corner));
          frame.box.addPoint(frame.toLocal.transformPoint(obb.corner + obb.xAxis + obb.yAxis + obb.zAxis));
          return frame;
      }()) {}

OBBProjection::OBBProjection(const Frame& frame) : AABBProjection(frame.box, false), toLocal(frame.toLocal) {}

BoxProjection::BoxProjection(const Affine& frame)
    : AABBProjection(AABB({-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}), true),
      toLocal(Matrix4::fromAffine(frame).inverse()) {}

} // namespace Ormel::Geom
