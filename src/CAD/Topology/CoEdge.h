#pragma once
// One use of an edge by a loop: the edge, the direction in which the loop
// runs along it, its index in the loop and, when the loop lies on a surface,
// that surface with the edge's curve in the surface's (u, v) plane and a
// mapping from edge parameters to parameters of that 2D curve.

#include "CAD/Curves/CurvePairSampling.h"
#include "CAD/Entities/CADEntity.h"
#include "Core/Entities/ReferenceList.h"
#include "Geom/Point2.h"

#include <vector>

namespace Ormel::CAD {

class Edge;
class LimitedCurve;
class Loop;
class Surface;
class Vertex;

class CoEdge : public CADEntity {
public:
    explicit CoEdge(Unregistered unregistered);
    // Joins the edge's coedge list.
    CoEdge(Edge* edge, bool orientation);
    // Registers with the edge, the 2D curve and the surface (both needed).
    CoEdge(Edge* edge, bool orientation, Surface* surface, LimitedCurve* curve2D,
           const CurvePairSampling& sampling = {});
    ~CoEdge() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void write(Core::Serializer& serializer) const override;
    // Refuses samplings of one entry or of lists of different lengths.
    void read(Core::Serializer& serializer) override;
    Geom::AABB computeAABB() const override;
    // The clones of the 2D curve, the surface and the edge; the clone keeps
    // the loop link and index without the loop listing it.
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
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
    const CurvePairSampling& getSampling() const { return sampling_; }
    Vertex* getStartVertex() const;
    Vertex* getEndVertex() const;
    // The neighbours in the loop (cyclic); the coedge must be in a loop.
    CoEdge* getNext() const;
    CoEdge* getPrevious() const;
    // The other coedges of the same edge, in the edge's list order.
    std::vector<CoEdge*> getOtherCoEdges() const;

    // Announced as "Loop"; only loops call it.
    void setLoop(Loop* loop, std::int32_t index);
    void setIndex(std::int32_t index) { index_ = index; }
    void invertOrientation() { orientation_ = !orientation_; }
    // Announced as "Curve2D"; no referencer bookkeeping.
    void setCurve2D(LimitedCurve* curve2D);
    // Announced as "Surface" then "Curve2D"; no referencer bookkeeping (the
    // older streams that use it carry the referencer lists themselves).
    void setSurfaceAndCurve2D(Surface* surface, LimitedCurve* curve2D, const CurvePairSampling& sampling);
    // The 2D-curve parameter of an edge parameter through the sampling; the
    // parameter itself without one.
    double mapParameter(double t) const;
    // (u, v) of the edge point at t on the 2D curve.
    Geom::Point2 evaluate2D(double t) const;

    // The free coedges of the pieces of the edge split at `parameters`
    // (ascending), appended in piece order with this coedge's orientation; a
    // 2D curve and the sampling are cut to match. This coedge is untouched.
    void split(const std::vector<double>& parameters, const std::vector<Edge*>& pieces,
               std::vector<CoEdge*>& out) const;
    void splitAt(double t, const std::vector<Edge*>& pieces, std::vector<CoEdge*>& out) const;
    // Moves the coedge onto another edge (announced as "Edge"), flipping the
    // orientation and the 2D curve when the new edge runs the other way; the
    // old edge survives when `releaseOld` is false.
    void setEdge(Edge* edge, bool releaseOld);

private:
    friend class Edge;

    Edge* edge_ = nullptr;
    Loop* loop_ = nullptr;
    Surface* surface_ = nullptr;
    LimitedCurve* curve2D_ = nullptr;
    bool orientation_ = true;
    std::int32_t index_ = -1;
    CurvePairSampling sampling_;
    Core::LinkedList<CADEntity*>* referencers_ = nullptr;
    std::uint8_t namedLinks_ = 0;
};

} // namespace Ormel::CAD
