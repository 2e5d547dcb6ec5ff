#pragma once
// One use of an edge by a loop: the edge, the direction in which the loop
// runs along it, its index in the loop and, when the loop lies on a surface,
// that surface with the edge's curve in the surface's (u, v) plane and a
// mapping from edge parameters to parameters of that 2D curve.

#include "CAD/Entities/CADEntity.h"
#include "Core/Entities/ReferenceList.h"
#include "Geom/Point2.h"

#include <vector>

namespace Ormel::CAD {

class Edge;
class LimitedCurve;
class Loop;
class Surface;

class CoEdge : public CADEntity {
public:
    explicit CoEdge(Unregistered unregistered);
    // Joins the edge's coedge list.
    CoEdge(Edge* edge, bool orientation);
    CoEdge(Edge* edge, bool orientation, Surface* surface, LimitedCurve* curve2D);
    ~CoEdge() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Geom::AABB computeAABB() const override;
    std::vector<CADEntity*> getReferencers() const override;
    std::vector<CADEntity*> getReferencedEntities() const override;
    void removeReferencer(CADEntity* referencer) override;
    void referencedEntityDetached(CADEntity* entity, bool release) override;
    std::string checkLoaded() const override;

    Edge* getEdge() const { return edge_; }
    Loop* getLoop() const { return loop_; }
    Surface* getSurface() const { return surface_; }
    LimitedCurve* getCurve2D() const { return curve2D_; }
    bool getOrientation() const { return orientation_; }
    std::int32_t getIndex() const { return index_; }
    const std::vector<double>& getEdgeParameters() const { return edgeParameters_; }
    const std::vector<double>& getCurve2DParameters() const { return curve2DParameters_; }

    // Announced as "Loop"; only loops call it.
    void setLoop(Loop* loop, std::int32_t index);
    void setIndex(std::int32_t index) { index_ = index; }
    void invertOrientation() { orientation_ = !orientation_; }
    // Surface, 2D curve and mapping, announced as "Surface".
    void setSurfaceData(Surface* surface, LimitedCurve* curve2D, std::vector<double> edgeParameters,
                        std::vector<double> curve2DParameters);
    // The 2D-curve parameter of an edge parameter: linear in the mapping's
    // interval, the parameter itself without mapping.
    double mapParameter(double t) const;
    // (u, v) of the edge point at t on the 2D curve.
    Geom::Point2 evaluate2D(double t) const;

    // One new coedge per piece, same orientation; a 2D curve is cut to match.
    std::vector<CoEdge*> split(const std::vector<double>& parameters, const std::vector<Edge*>& pieces) const;
    // Moves the coedge to another edge joining the same vertices (announced
    // as "Edge"); the old edge survives when `release` is false.
    void setEdge(Edge* edge, bool release);

private:
    friend class Edge;

    Edge* edge_ = nullptr;
    Loop* loop_ = nullptr;
    Surface* surface_ = nullptr;
    LimitedCurve* curve2D_ = nullptr;
    bool orientation_ = true;
    std::int32_t index_ = -1;
    std::vector<double> edgeParameters_;
    std::vector<double> curve2DParameters_;
    Core::LinkedList<CADEntity*>* referencers_ = nullptr;
    std::uint8_t namedLinks_ = 0;
};

} // namespace Ormel::CAD
