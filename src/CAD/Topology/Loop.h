#pragma once
// One closed boundary of a domain: coedges in loop order, each knowing its
// index. The domain owns its loops and a loop owns its coedges.

#include "CAD/Entities/CADEntity.h"
#include "CAD/Surfaces/Bounds2D.h"

#include <utility>
#include <vector>

namespace Ormel::Core {
class CloneMap;
} // namespace Ormel::Core

namespace Ormel::CAD {

class CoEdge;
class Domain;
class Edge;
class LimitedCurve;
class Surface;
class Vertex;

class Loop : public CADEntity {
public:
    explicit Loop(Unregistered unregistered);
    // Takes the coedges in order and numbers them; a coedge already in a
    // loop is replaced by a clone on copied topology. ExceptionCAD "empty
    // loop" for no coedge. With weldVertices, consecutive coedges are made
    // to share their vertices.
    explicit Loop(const std::vector<CoEdge*>& coedges, bool weldVertices = false, bool release = true);
    // No domain, no coedge: for readers that call setCoEdges.
    Loop();
    // Along a closed curve: each sub-curve cut at its tangency breaks into
    // edges on the sub-curve itself; pieces shorter than the CAD precision
    // are absorbed by the next. ExceptionCAD "empty loop" when none is long
    // enough.
    explicit Loop(LimitedCurve* boundary);
    ~Loop() override;

    // A new free loop around the parameter rectangle of the surface,
    // counter-clockwise in (u, v): one edge on a surfacic segment per side
    // that does not collapse, a closed direction's seam being one edge used
    // twice. ExceptionCAD "empty loop" when every side collapses.
    static Loop* createSurfaceBoundary(Surface* surface, const Bounds2D& rectangle);

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    std::vector<CADEntity*> getReferencers() const override;
    std::vector<CADEntity*> getReferencedEntities() const override;
    std::string checkLoaded() const override;

    Domain* getDomain() const { return domain_; }
    const std::vector<CoEdge*>& getCoEdges() const { return coedges_; }
    // Announced as "Domain"; only domains call it.
    void setDomain(Domain* domain);

    // ExceptionCAD "empty loop" for no coedge; previous coedges are not
    // detached.
    void setCoEdges(const std::vector<CoEdge*>& coedges, bool weldVertices, bool release);
    // Merges each coedge's start vertex with the previous coedge's end.
    void weldVertices(bool release);
    // Without destroying, the coedges are only let go.
    void clear(bool destroyCoEdges);
    CoEdge* getCoEdge(int index) const { return coedges_[static_cast<std::size_t>(index)]; }
    Edge* getEdgeAt(int index) const;
    bool getOrientationAt(int index) const;
    std::size_t getCoEdgeCount() const { return coedges_.size(); }
    // The first coedge on the edge with that orientation; -1 when none.
    int getCoEdgeIndex(const Edge* edge, bool orientation) const;
    std::vector<bool> getOrientations(const Edge* edge) const;
    std::vector<bool> getCoEdgeOrientations(const Edge* edge) const { return getOrientations(edge); }
    std::vector<std::pair<Edge*, bool>> getEdgesAndOrientations() const;
    void getStartVertices(std::vector<Vertex*>& out) const;
    double getLength() const;

    // Coedge order reversed, orientations inverted, indices renumbered.
    void reverse();
    // Destroys the coedge at the index; without release its edge survives
    // even when that was its last coedge.
    void removeCoEdgeAt(int index, bool release);
    // The last occurrence; "The coEdge, which has to be removed, is not in
    // the list" when absent.
    void removeCoEdge(CoEdge* coedge, bool release);
    void removeCoEdgesAt(std::vector<int> indices, bool release);
    // Takes the coedge out of the list without destroying it (the coedge's
    // destroy step calls it).
    void detachCoEdge(CoEdge* coedge);
    // The coedges take the place of the one at `index`, in the loop's
    // direction of travel; the old one is destroyed.
    void replaceCoEdge(int index, const std::vector<CoEdge*>& coedges, bool release);
    // The cyclic range first..last (inclusive; first > last wraps) becomes
    // the single coedge.
    void replaceCoEdgeRange(int first, int last, CoEdge* coedge, bool release);

    // A new loop with the same orientations on the edges the map gives
    // (edges not in the map are copied as shapes and recorded).
    Loop* copyOnClonedEdges(Core::CloneMap& cloneMap) const;
    // The loops that run along exactly this loop's edges, this one included.
    std::vector<Loop*> getLoopsWithSameEdges() const;

private:
    class OldFormatCallback;
    void renumber();
    // Inserts a free coedge at the position and renumbers.
    void insertCoEdge(int position, CoEdge* coedge);

    Domain* domain_ = nullptr;
    std::vector<CoEdge*> coedges_;
    bool domainNamed_ = false;
};

} // namespace Ormel::CAD
