#pragma once
// Places a localizable somewhere else without copying it: a composite with
// one part (not owned) and a matrix of its own. Its box and every query of
// its own answer in its outer frame (the frame the matrix maps the part's
// frame into), so that any index holding it asks it directly. Changing the
// matrix invalidates it, which re-files it wherever it is held.

#include "Geom/MetaLocalizable.h"
#include "Geom/Transformable.h"

namespace Ormel::Geom {

class TransformedLocalizable : public MetaLocalizable, public Transformable {
public:
    TransformedLocalizable(const Matrix4& matrix, Localizable* localizable);

    Localizable* getWrapped() const { return wrapped_; }

    void getParts(std::vector<Localizable*>& parts) const override;
    bool isComposite() const override { return true; }
    ITransformable* getTransformable() override { return this; }
    // Its queries already convert: no further conversion by the outer forms.
    const ITransformable* getTransformable() const override { return nullptr; }

    AABB computeAABB() const override;
    Point3 getClosestPoint(const Point3& point) override;
    Point3 getClosestPointParams(const Point3& point, Point3& params) override;
    bool intersectLine(const Ray& line, double* t, double tolerance, Point3* params) override;
    bool intersectRay(const Ray& ray, double* t, double tolerance, Point3* params) override;
    bool intersectSegment(const Segment& segment, double* t) override;
    bool intersectsAABB(const AABB& box) override;
    bool intersectsSphere(const Sphere& sphere, double* distance, Point3* point, Point3* params) override;
    Point3 findClosestPoint(const Point3& point, LocalizableHit& hit, LocalizableFilter* filter,
                            double maxDistance, Point3* params) override;
    bool collectLineHits(const Ray& line, LocalizableHits& hits, LocalizableFilter* filter,
                         std::vector<double>* distances, double tolerance,
                         std::vector<Point3>* params) override;
    bool collectRayHits(const Ray& ray, LocalizableHits& hits, LocalizableFilter* filter,
                        std::vector<double>* distances, double tolerance, std::vector<Point3>* params,
                        int maxCount) override;
    LocalizableHit findNearestRayHit(const Ray& ray, double& best, LocalizableFilter* filter,
                                     double tolerance, Point3* params) override;
    LocalizableHit findNearestLineHit(const Ray& line, double& best, LocalizableFilter* filter,
                                      double tolerance, Point3* params) override;
    bool collectSegmentHits(const Segment& segment, LocalizableHits& hits, LocalizableFilter* filter,
                            std::vector<double>* parameters) override;
    bool collectInAABB(const AABB& box, LocalizableHits& hits, LocalizableFilter* filter) override;
    bool collectInOBB(const OBB& box, LocalizableHits& hits, LocalizableFilter* filter) override;
    bool collectInSphere(const Sphere& sphere, LocalizableHits& hits, LocalizableFilter* filter,
                         std::vector<double>* distances, std::vector<Point3>* points,
                         std::vector<Point3>* params, int maxCount) override;

    // Kept beside the matrix: every query carries its arguments through it.
    Matrix4 getInverseMatrix() const override;

protected:
    const ITransformable* getPartitioningPlacement() const override { return this; }
    void matrixChanged() override;

private:
    void refreshInverse();

    Localizable* wrapped_;
    Matrix4 inverse_;
    bool invertible_ = true;
};

} // namespace Ormel::Geom
