#pragma once
// The spatial primitives of a static mesh: one light localizable per
// triangle, quadrangle, polyline and point, made on demand from pools,
// answering box, distance, ray and interference queries exactly against the
// mesh's arrays, and (for polygons) evaluating the per-vertex data at
// parametric coordinates. They copy nothing, so they are valid only while
// the arrays stay unchanged; the mesh's spatial index drops them at every
// change.
//
// Parameters: triangle (1-u-v) C0 + u C1 + v C2; quadrangle corners at
// (0,0), (1,0), (1,1), (0,1), interpolated over the triangles (C0, C1, C3)
// when u + v < 1 and (C2, C3, C1) otherwise; line: segment number plus the
// position along it.

#include "Core/Memory/Allocator.h"
#include "Geom/LocalizableFilters.h"
#include "Geom/MetaLocalizable.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

namespace Ormel::Polygonal {

class StaticMesh::LocalizableStaticPolygon : public Geom::Localizable {
public:
    explicit LocalizableStaticPolygon(const StaticMesh& mesh) : mesh(mesh) {}

    bool acceptsObservers() const override { return false; }
    bool intersectsAABB(const Geom::AABB& box) override;
    bool intersectsOBB(const Geom::OBB& box) override;
    bool intersectRay(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3* params) override;
    bool intersects(Geom::Localizable* other, const Geom::Matrix4* transform, Geom::MatrixCache* inverse,
                    Geom::LocalizablePairs* pairs, const Geom::AABB* otherBox) override;

    virtual std::int32_t cornerCount() const = 0;
    virtual std::int32_t corner(std::int32_t i) const = 0;

    Geom::Point3 getCornerPosition(std::int32_t i) const;
    Geom::Point3 getCornerNormal(std::int32_t i) const;
    Geom::Point2 getCornerUV(std::int32_t i, std::int32_t channel) const;
    Geom::Point4 getCornerTangent(std::int32_t i) const;
    CoreI::ColorAlpha getCornerColor(std::int32_t i) const;
    Geom::Point3 positionAt(double u, double v) const;
    // Not normalised.
    Geom::Point3 normalAt(double u, double v) const;
    Geom::Point2 uvAt(std::int32_t channel, double u, double v) const;
    // x, y, z interpolated; w of corner 0.
    Geom::Point4 tangentAt(double u, double v) const;
    // All four components interpolated, alpha too.
    CoreI::ColorAlpha colorAt(double u, double v) const;

    // Queries restricted to polygon primitives; a mesh without polygons is
    // not even entered.
    class AcceptFilter : public Geom::LocalizableFilter {
    public:
        bool accept(Geom::Localizable* localizable) override;
        bool enter(Geom::Localizable* localizable) override;
    };

    const StaticMesh& mesh;

private:
    // Corner weights of (u, v): three corners and their weights.
    struct Weights {
        std::int32_t corners[3];
        double weights[3];
    };
    Weights weightsAt(double u, double v) const;
};

class StaticMesh::LocalizableStaticTriangle final : public LocalizableStaticPolygon {
public:
    LocalizableStaticTriangle(const StaticMesh& mesh, std::int32_t index) : LocalizableStaticPolygon(mesh), index(index) {}
    Geom::AABB computeAABB() const override;
    Geom::Point3 getClosestPointParams(const Geom::Point3& point, Geom::Point3& params) override;
    bool intersectLine(const Geom::Ray& line, double* t, double tolerance, Geom::Point3* params) override;
    std::int32_t cornerCount() const override { return 3; }
    std::int32_t corner(std::int32_t i) const override;
    std::int32_t getTriangleIndex() const { return index; }

    class AcceptFilter : public Geom::LocalizableFilter {
    public:
        bool accept(Geom::Localizable* localizable) override;
        bool enter(Geom::Localizable*) override { return true; }
    };

    const std::int32_t index;
    ORMEL_POOLED_ALLOCATION(LocalizableStaticTriangle)
};

class StaticMesh::LocalizableStaticQuadrangle final : public LocalizableStaticPolygon {
public:
    LocalizableStaticQuadrangle(const StaticMesh& mesh, std::int32_t index)
        : LocalizableStaticPolygon(mesh), index(index) {}
    Geom::AABB computeAABB() const override;
    Geom::Point3 getClosestPointParams(const Geom::Point3& point, Geom::Point3& params) override;
    bool intersectLine(const Geom::Ray& line, double* t, double tolerance, Geom::Point3* params) override;
    std::int32_t cornerCount() const override { return 4; }
    std::int32_t corner(std::int32_t i) const override;
    std::int32_t getQuadrangleIndex() const { return index; }

    class AcceptFilter : public Geom::LocalizableFilter {
    public:
        bool accept(Geom::Localizable* localizable) override;
        bool enter(Geom::Localizable*) override { return true; }
    };

    const std::int32_t index;
    ORMEL_POOLED_ALLOCATION(LocalizableStaticQuadrangle)
};

class StaticMesh::LocalizableStaticLine final : public Geom::Localizable {
public:
    LocalizableStaticLine(const StaticMesh& mesh, std::int32_t index) : mesh(mesh), index(index) {}
    bool acceptsObservers() const override { return false; }
    Geom::AABB computeAABB() const override;
    // "Not yet implemented" for a polyline of fewer than two indices.
    Geom::Point3 getClosestPointParams(const Geom::Point3& point, Geom::Point3& params) override;
    bool intersectLine(const Geom::Ray& line, double* t, double tolerance, Geom::Point3* params) override;
    bool intersectRay(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3* params) override;
    bool intersectsAABB(const Geom::AABB& box) override;
    bool intersectsOBB(const Geom::OBB& box) override;

    const StaticMesh& mesh;
    const std::int32_t index;
    ORMEL_POOLED_ALLOCATION(LocalizableStaticLine)

private:
    bool hit(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3* params, bool halfLine) const;
};

class StaticMesh::LocalizableStaticPoint final : public Geom::Localizable {
public:
    LocalizableStaticPoint(const StaticMesh& mesh, std::int32_t index) : mesh(mesh), index(index) {}
    bool acceptsObservers() const override { return false; }
    Geom::AABB computeAABB() const override;
    Geom::Point3 getClosestPointParams(const Geom::Point3& point, Geom::Point3& params) override;
    bool intersectLine(const Geom::Ray& line, double* t, double tolerance, Geom::Point3* params) override;
    bool intersectRay(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3* params) override;
    bool intersectsAABB(const Geom::AABB& box) override;
    bool intersectsOBB(const Geom::OBB& box) override;
    // (r, g, b, 1) of the point's colour; (-1, -1, -1, -1) without one.
    CoreI::ColorAlpha getColor() const;

    const StaticMesh& mesh;
    const std::int32_t index;
    ORMEL_POOLED_ALLOCATION(LocalizableStaticPoint)
};

// The composite over the primitives of one mesh; its entity is the mesh.
class StaticMesh::SpatialIndex final : public Geom::MetaLocalizable {
public:
    explicit SpatialIndex(StaticMesh& mesh) : mesh_(mesh) {}
    ~SpatialIndex() override { dropPartitioning(true); }
    void getParts(std::vector<Geom::Localizable*>& parts) const override { mesh_.listLocalizables(parts); }
    Core::Entity* asEntity() const override { return &mesh_; }
    // Judged by its primitives, not by itself.
    bool isComposite() const override { return true; }
    Geom::AABB computeAABB() const override;

private:
    StaticMesh& mesh_;
};

} // namespace Ormel::Polygonal
