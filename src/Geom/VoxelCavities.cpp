#include "Geom/VoxelCavities.h"

#include "Geom/Distances.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/PolygonMeasures.h"
#include "Geom/Tolerances.h"

#include <limits>

namespace Ormel::Geom {

namespace {

// Bit n of the faces mask lies towards neighbour n; the neighbour sees the
// same face through the opposite bit.
constexpr int oppositeFace(int n) {
    return n ^ 1;
}

// Claims the 6-connected component of free voxels around `start` (nothing
// when it is not free) one run along j at a time: a run is extended both
// ways, claimed, and one voxel of every free run next to it in the four
// neighbouring rows is stacked. Walking rows keeps the memory access
// sequential; the stack holds runs, not voxels, so it stays small.
// freeInRow(i, k) gives the free test of the row's cells, valid until the
// next claim; claim(i, firstJ, lastJ, k) must make the run no longer free.
template <typename FreeInRow, typename Claim>
void fillSpans(const VoxelGridGeometry& geometry, const VoxelIndex& start, FreeInRow freeInRow, Claim claim) {
    const int32_t sizeJ = geometry.getSizeY();
    std::vector<VoxelIndex> stack{start};
    while (!stack.empty()) {
        const VoxelIndex v = stack.back();
        stack.pop_back();
        int32_t first = v.j;
        int32_t last = v.j;
        {
            const auto isFree = freeInRow(v.i, v.k);
            if (!isFree(v.j))
                continue;
            while (first > 0 && isFree(first - 1))
                --first;
            while (last + 1 < sizeJ && isFree(last + 1))
                ++last;
        }
        claim(v.i, first, last, v.k);
        const VoxelIndex rows[4] = {
            {v.i - 1, 0, v.k}, {v.i + 1, 0, v.k}, {v.i, 0, v.k - 1}, {v.i, 0, v.k + 1}};
        for (const VoxelIndex& row : rows) {
            if (!geometry.contains(row))
                continue;
            const auto isFree = freeInRow(row.i, row.k);
            bool inRun = false;
            for (int32_t j = first; j <= last; ++j) {
                const bool free = isFree(j);
                if (free && !inRun)
                    stack.push_back({row.i, j, row.k});
                inRun = free;
            }
        }
    }
}

} // namespace

bool VoxelCavities::ElementList::findClosest(const Point3& p, ClosestElement& closest) const {
    double best = GeomInfinity;
    bool found = false;
    for (const StoredTriangle& triangle : triangles) {
        Point3 onTriangle;
        closestPointOnTriangle(onTriangle, p, triangle.a, triangle.b, triangle.c);
        const double distance = p.distance(onTriangle);
        if (distance < best) {
            best = distance;
            found = true;
            closest.point = onTriangle;
            closest.payload = triangle.payload;
            triangleNormal(closest.normal, triangle.a, triangle.b, triangle.c);
        }
    }
    if (found)
        return true;
    for (const StoredPoint& stored : points) {
        const double distance = p.distance(stored.point);
        if (distance < best) {
            best = distance;
            found = true;
            closest.point = stored.point;
            closest.payload = stored.payload;
            closest.normal = Point3();
        }
    }
    return found;
}

VoxelCavities::VoxelCavities(int32_t sizeX, int32_t sizeY, int32_t sizeZ, const Point3& cellSize,
                             const Point3& origin, bool storeTriangles)
    : storeTriangles_(storeTriangles) {
    const VoxelGridGeometry geometry(sizeX, sizeY, sizeZ, cellSize, origin);
    occupancy_ = SparseVoxelGrid<char>(geometry, 0);
    elements_ = SparseVoxelGrid<ElementList>(geometry);
    boundaries_ = SparseVoxelGrid<VoxelBoundary>(geometry);
    cavityOf_ = SparseVoxelGrid<int32_t>(geometry, 0);
}

VoxelCavities::~VoxelCavities() = default;

std::unique_ptr<VoxelCavities> VoxelCavities::enclosing(const AABB& box, double voxelSize,
                                                        bool storeTriangles) {
    if (!box.isValid())
        throw ExceptionGeom("Cannot build a voxel grid around an empty box", "", "", 0);
    if (!(voxelSize > 0))
        throw ExceptionGeom("Invalid voxel size %lf", "", "", 0, voxelSize);
    const Point3 margin(voxelSize, voxelSize, voxelSize);
    const Point3 low = box.low - margin;
    const Point3 extent = (box.high + margin) - low;
    int32_t sizes[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double cells = extent[axis] / voxelSize;
        if (!(cells < std::numeric_limits<int32_t>::max() - 2))
            throw ExceptionGeom("Voxel size %lf is too small for the box", "", "", 0, voxelSize);
        sizes[axis] = static_cast<int32_t>(cells) + 2;
    }
    return std::make_unique<VoxelCavities>(sizes[0], sizes[1], sizes[2], margin,
                                           low - Point3(3e-12, 3e-12, 3e-12), storeTriangles);
}

void VoxelCavities::addPoint(const Point3& point, const Payload& payload) {
    const VoxelIndex v = occupancy_.indexOf(point);
    occupancy_.getGeometry().requireInside(v);
    occupancy_.getOrCreate(v) = 1;
    if (storeTriangles_)
        elements_.getOrCreate(v).points.push_back({point, payload});
}

void VoxelCavities::addTriangle(const Point3& a, const Point3& b, const Point3& c, const Payload& payload) {
    const VoxelGridGeometry& geometry = occupancy_.getGeometry();
    for (const Point3* corner : {&a, &b, &c})
        geometry.requireInside(geometry.indexOf(*corner));
    for (const VoxelIndex& v : geometry.voxelsOfTriangle(a, b, c)) {
        occupancy_.getOrCreate(v) = 1;
        if (storeTriangles_)
            elements_.getOrCreate(v).triangles.push_back({a, b, c, payload});
    }
}

void VoxelCavities::dilate(const std::function<bool(char)>& accept) {
    // Reading from a copy keeps voxels filled by this step from spreading
    // further within it.
    const SparseVoxelGrid<char> before = occupancy_;
    for (const VoxelIndex& v : before.listSetCells()) {
        const char value = before.read(v);
        for (const VoxelIndex& offset : VoxelNeighbourOffsets) {
            const VoxelIndex n = v + offset;
            if (before.contains(n) && accept(before.read(n)))
                occupancy_.getOrCreate(n) = value;
        }
    }
}

void VoxelCavities::markBoundaries(int steps) {
    for (int step = 0; step < steps; ++step)
        dilate([](char value) { return value == 0; });
    boundaries_ = SparseVoxelGrid<VoxelBoundary>(occupancy_.getGeometry());
    for (const VoxelIndex& v : occupancy_.listSetCells()) {
        for (int n = 0; n < 6; ++n) {
            const VoxelIndex neighbour = v + VoxelNeighbourOffsets[n];
            if (!occupancy_.contains(neighbour) || occupancy_.read(neighbour) != 0)
                continue;
            VoxelBoundary& filled = boundaries_.getOrCreate(v);
            filled.onBoundary = 1;
            filled.passable = 0;
            filled.faces |= 1u << n;
            VoxelBoundary& empty = boundaries_.getOrCreate(neighbour);
            empty.onBoundary = 1;
            empty.passable = 1;
            empty.faces |= 1u << oppositeFace(n);
        }
    }
}

void VoxelCavities::findCavities(int steps) {
    cavities_.clear();
    cavityOf_ = SparseVoxelGrid<int32_t>(occupancy_.getGeometry(), 0);
    markBoundaries(steps);
    for (const VoxelIndex& seed : boundaries_.listSetCells()) {
        if (!boundaries_.read(seed).passable || cavityOf_.read(seed) != 0)
            continue;
        cavities_.push_back(std::make_unique<Cavity>());
        growRegion(seed, *cavities_.back(), static_cast<int32_t>(cavities_.size()));
    }
}

void VoxelCavities::growRegion(const VoxelIndex& seed, Cavity& cavity, int32_t number) {
    const VoxelGridGeometry& geometry = cavityOf_.getGeometry();
    const int32_t lastI = geometry.getSizeX() - 1;
    const int32_t lastJ = geometry.getSizeY() - 1;
    const int32_t lastK = geometry.getSizeZ() - 1;
    cavity.voxels.push_back(seed);
    auto freeInRow = [this](int32_t i, int32_t k) {
        const VoxelBoundary* boundaries = boundaries_.findRow(i, k);
        const int32_t* regions = cavityOf_.findRow(i, k);
        return [boundaries, regions](int32_t j) {
            return (!boundaries || boundaries[j].passable) && (!regions || regions[j] == 0);
        };
    };
    auto claimSpan = [&](int32_t i, int32_t firstJ, int32_t lastSpanJ, int32_t k) {
        int32_t* regions = cavityOf_.getOrCreateRow(i, k);
        const VoxelBoundary* boundaries = boundaries_.findRow(i, k);
        for (int32_t j = firstJ; j <= lastSpanJ; ++j) {
            regions[j] = number;
            ++cavity.voxelCount;
            if (boundaries && boundaries[j].onBoundary && !(VoxelIndex{i, j, k} == seed))
                cavity.voxels.push_back({i, j, k});
        }
        if (i == 0 || i == lastI || k == 0 || k == lastK || firstJ == 0 || lastSpanJ == lastJ)
            cavity.touchesBorder = true;
    };
    fillSpans(geometry, seed, freeInRow, claimSpan);
}

std::vector<const VoxelCavities::Cavity*> VoxelCavities::getOpenCavities() const {
    std::vector<const Cavity*> open;
    for (const auto& cavity : cavities_)
        if (cavity->touchesBorder)
            open.push_back(cavity.get());
    return open;
}

std::vector<Point3> VoxelCavities::getBoundaryNormals(const VoxelIndex& v) const {
    std::vector<Point3> normals;
    const uint32_t faces = boundaries_.read(v).faces;
    for (int n = 0; n < 6; ++n)
        if (faces & (1u << n)) {
            const VoxelIndex& o = VoxelNeighbourOffsets[n];
            normals.emplace_back(o.i, o.j, o.k);
        }
    return normals;
}

Point3 VoxelCavities::getVoxelCenter(const VoxelIndex& v) const {
    return occupancy_.getGeometry().voxelCenter(v);
}

bool VoxelCavities::isFilled(const VoxelIndex& v) const {
    return occupancy_.read(v) == 1;
}

const VoxelCavities::ElementList& VoxelCavities::getElements(const VoxelIndex& v) const {
    if (!storeTriangles_)
        throw ExceptionGeom("VoxelCavities has not been initialized with storeTriangles=true", "", "", 0);
    return elements_.read(v);
}

SparseVoxelGrid<char> VoxelCavities::fillOutsideOf(const Cavity& cavity) const {
    SparseVoxelGrid<char> filled(cavityOf_.getGeometry(), 0);
    // A region of another object matches no voxel here.
    int32_t number = -1;
    for (std::size_t n = 0; n < cavities_.size(); ++n)
        if (cavities_[n].get() == &cavity)
            number = static_cast<int32_t>(n + 1);
    auto freeInRow = [this, &filled, number](int32_t i, int32_t k) {
        const char* values = filled.findRow(i, k);
        const int32_t* regions = cavityOf_.findRow(i, k);
        return [values, regions, number](int32_t j) {
            return (!values || values[j] == 0) && (!regions || regions[j] != number);
        };
    };
    auto fillSpan = [&filled](int32_t i, int32_t firstJ, int32_t lastSpanJ, int32_t k) {
        char* values = filled.getOrCreateRow(i, k);
        for (int32_t j = firstJ; j <= lastSpanJ; ++j)
            values[j] = 1;
    };
    for (const VoxelIndex& v : cavity.voxels)
        for (const VoxelIndex& offset : VoxelNeighbourOffsets) {
            const VoxelIndex start = v + offset;
            if (filled.contains(start) && filled.read(start) == 0 && !boundaries_.read(start).passable)
                fillSpans(filled.getGeometry(), start, freeInRow, fillSpan);
        }
    return filled;
}

} // namespace Ormel::Geom
