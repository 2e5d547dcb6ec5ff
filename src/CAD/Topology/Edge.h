#pragma once
// A piece of a 3D curve between two vertices: its parameter bounds on the
// curve, a polyline of the curve over the bounds at the CAD precision (for
// length, arc-length parameters and projection), the coedges that use it
// (most recent first) and an optional line style. An edge shared by two faces
// has one coedge in a loop of each.

#include "CAD/Curves/Bounds1D.h"
#include "CAD/Topology/EdgeLineStyle.h"
#include "CAD/Topology/Shape.h"
#include "Core/Entities/ReferenceList.h"
#include "Geom/Point3.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Ormel::CAD {

class CoEdge;
class Curve;
class Domain;
class LimitedCurve;
class Loop;
class Surface;
class Vertex;

using EdgeSplitMap = std::map<class Edge*, std::vector<class Edge*>, Core::EntityIdLess>;

class Edge : public Shape {
public:
    // One link of a chain: the edge and whether the chain runs with it.
    using ChainLink = std::pair<Edge*, bool>;

    explicit Edge(Unregistered unregistered);
    // Missing vertices are made at the bounds' ends; without a polyline one
    // is computed.
    Edge(Curve* curve, const Bounds1D& bounds, Vertex* start, Vertex* end, Curve* polyline = nullptr);
    // The bounds come from projecting the two vertices on the curve.
    Edge(Curve* curve, Vertex* start, Vertex* end);
    // The whole limited curve, with two new vertices.
    explicit Edge(LimitedCurve* curve);
    ~Edge() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    Core::Entity* cloneShape(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    Geom::AABB computeAABB() const override;
    std::vector<CADEntity*> getReferencers() const override;
    std::vector<CADEntity*> getReferencedEntities() const override;
    void removeReferencer(CADEntity* referencer) override;
    void referencedEntityDetached(CADEntity* entity, bool release) override;
    std::string checkLoaded() const override;
    int getDimension() const override { return 1; }
    std::vector<Shape*> getUpperShapes() const override;
    std::vector<Shape*> getLowerShapes() const override;

    virtual Geom::Point3 evaluate(double t, Geom::Point3* d1 = nullptr, Geom::Point3* d2 = nullptr) const;
    // The parameter of the closest point, on the polyline within the bounds.
    virtual double projectPoint(const Geom::Point3& point, Geom::Point3* closest) const;
    virtual double getLength(const Bounds1D& bounds) const;
    double getLength() const { return getLength(bounds_); }

    Vertex* getStartVertex() const { return start_; }
    Vertex* getEndVertex() const { return end_; }
    Curve* getCurve() const { return curve_; }
    Curve* getPolyline() const { return polyline_; }
    const Bounds1D& getBounds() const { return bounds_; }

    // "Polyline already computed" when there is one.
    void computePolyline();
    void addCoEdge(CoEdge* coedge);
    // Unlinks the coedge, then lets the edge go when nothing else holds it.
    void detachCoEdge(CoEdge* coedge);
    std::vector<CoEdge*> getCoEdges() const;
    std::vector<CoEdge*> getCoEdgesInLoop(const Loop* loop) const;
    std::vector<std::int32_t> getCoEdgeIndicesInLoop(const Loop* loop) const;
    Loop* findLoopInDomain(const Domain* domain) const;
    CoEdge* findCoEdge(const Surface* surface, const Loop* loop, bool orientation) const;
    std::vector<Loop*> getLoops() const;
    std::vector<Domain*> getDomains() const;

    double getVertexParameter(const Vertex* vertex) const;
    double getMiddleParameter() const;
    double getParametricLength() const;
    std::vector<double> getEqualLengthParameters(int count) const;
    std::vector<double> getEqualLengthParameters(const Bounds1D& bounds, int count) const;
    std::vector<double> discretizeMaxSag(double maxSag, std::vector<Geom::Point3>* points) const;
    bool isClosed(bool checkGeometry, double tolerance = -1) const;

    // Consecutive edges chained through vertices where exactly two of the
    // edges end; each chain follows its first edge's direction.
    static std::vector<std::vector<ChainLink>> buildChains(const std::set<Edge*, Core::EntityIdLess>& edges);

    const EdgeLineStyle* getLineStyle() const { return lineStyle_.get(); }
    bool hasLineStyle() const { return lineStyle_ != nullptr; }
    // Copies the values; null removes the style.
    void setLineStyle(const EdgeLineStyle* style);

    // Cuts the edge at increasing parameters strictly inside its bounds
    // ("Invalid split parameters" otherwise) into pieces on the same curve;
    // every coedge is replaced in its loop by coedges on the pieces. Returns
    // the new vertices in parameter order.
    std::vector<Vertex*> splitAtParameters(const std::vector<double>& parameters, bool releaseSource,
                                           EdgeSplitMap* splits, std::vector<CoEdge*>* newCoEdges);
    Vertex* splitAt(double t, bool releaseSource, EdgeSplitMap* splits, std::vector<CoEdge*>* newCoEdges);
    // Moves the coedges of `other`, which joins the same vertices, onto this
    // edge.
    void merge(Edge* other, bool releaseOther);

private:
    friend class Vertex;
    class OldFormatCallback;

    void setStart(Vertex* vertex);
    void setEnd(Vertex* vertex);
    void setCurveLink(Curve* curve);
    void setPolylineLink(Curve* polyline);
    void setBoundsValue(const Bounds1D& bounds);
    // Registers the edge with its vertices and its curve, then computes the
    // polyline.
    void linkAndDiscretize();
    // The vertices, the curve (each possibly named) and the bounds, read
    // alike in every format.
    void readEndsCurveAndBounds(Core::Serializer& serializer);
    void readOldFormat(Core::Serializer& serializer);

    Vertex* start_ = nullptr;
    Vertex* end_ = nullptr;
    Curve* curve_ = nullptr;
    Curve* polyline_ = nullptr;
    Bounds1D bounds_;
    Core::LinkedList<CoEdge*>* coedges_ = nullptr;
    std::unique_ptr<EdgeLineStyle> lineStyle_;
    // Read faults found after the load (old (loop, index) pairs).
    std::string loadFault_;
    std::uint8_t namedLinks_ = 0;
};

} // namespace Ormel::CAD
