#pragma once
// One closed boundary of a domain: coedges in loop order, each knowing its
// index. The domain owns its loops and a loop owns its coedges.

#include "CAD/Entities/CADEntity.h"
#include "CAD/Surfaces/Bounds2D.h"

#include <vector>

namespace Ormel::Core {
class CloneMap;
} // namespace Ormel::Core

namespace Ormel::CAD {

class CoEdge;
class Domain;
class Edge;
class Surface;

class Loop : public CADEntity {
public:
    explicit Loop(Unregistered unregistered);
    // Takes the coedges in order and numbers them.
    explicit Loop(const std::vector<CoEdge*>& coedges);
    ~Loop() override;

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

    // Coedge order reversed, orientations inverted, indices renumbered.
    void reverse();
    std::vector<bool> getCoEdgeOrientations(const Edge* edge) const;
    // "The coEdge, which has to be removed, is not in the list" when absent.
    void removeCoEdge(CoEdge* coedge, bool releaseEdge);
    // The coedges take the place of the one at `index`, which is destroyed.
    void replaceCoEdge(std::int32_t index, const std::vector<CoEdge*>& coedges, bool releaseSource);
    // Not yet implemented: the loop builders make it.
    static Loop* createOnSurfaceBounds(Surface* surface, const Bounds2D& bounds);

private:
    class OldFormatCallback;
    void renumber();

    Domain* domain_ = nullptr;
    std::vector<CoEdge*> coedges_;
    bool domainNamed_ = false;
};

} // namespace Ormel::CAD
