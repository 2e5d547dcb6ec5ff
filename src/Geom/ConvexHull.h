#pragma once
// Incremental convex hull of a 3D point set as oriented triangles over the
// indices of the input points (normals point out of the hull).
//
// The hull starts from the triangle spanned by the two extreme points of the
// widest axis and the point farthest from their line, covered on both sides,
// and the point farthest from that triangle's plane is added at once, so that
// points in the starting plane are never mistaken for inner ones. The other
// points are then added in input order: a point removes the faces it sees and
// closes the hole with faces fanned from it. A flat set (no point off the
// starting plane) gets its convex polygon, covered on both sides.

#include "Geom/Point3.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Ormel::Geom {

class ConvexHull {
public:
    using Face = std::array<int32_t, 3>;

    enum PointState : int32_t {
        Unprocessed = 0,
        // Processed and not a vertex of the hull.
        Inner = 1,
        // A vertex of the current hull.
        OnHull = 2,
    };

    explicit ConvexHull(std::vector<Point3> points);
    virtual ~ConvexHull();

    // initialize(), then addPoint for every index in order.
    void compute();
    // Builds the starting hull. Throws Ormel::Exception "Not enough points to
    // compute convex hull" below three points, "Unable to compute convex hull
    // with planar data" when the points are flat along a coordinate axis and
    // "Error while intializing convex hull" when they are all collinear.
    void initialize();
    // Inserts one point; nothing for a point already processed. Throws
    // Ormel::Exception "Invalid point index %d" outside the point list.
    void addPoint(int32_t index);

    const std::vector<Point3>& getPoints() const { return points_; }
    const std::vector<Face>& getFaces() const { return faces_; }
    const std::vector<int32_t>& getPointStates() const { return pointStates_; }
    // The number of current faces that use each point.
    const std::vector<int32_t>& getFaceCounts() const { return faceCounts_; }

private:
    bool sees(const Face& face, int32_t index) const;
    void useFace(const Face& face);
    void buildFlatHull(const Point3& normal);

    std::vector<Point3> points_;
    std::vector<int32_t> pointStates_;
    std::vector<int32_t> faceCounts_;
    std::vector<Face> faces_;
};

} // namespace Ormel::Geom
