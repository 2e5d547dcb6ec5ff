#pragma once
// Base of the surfacic shapes (faces and open shells): bounded by loops, with
// an orientation flag, an optional material and the shells that use it. A
// face or open shell with no material of its own inherits one from the body
// of its first closed shell that has one, or from its first open shell.

#include "CAD/Topology/MaterialHolders.h"
#include "CAD/Topology/Shape.h"
#include "CAD/Surfaces/Bounds2D.h"
#include "Core/Entities/ReferenceList.h"
#include "Core/Events/Emitter.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"
#include "Material/MaterialOwner.h"

#include <vector>

namespace Ormel::CAD {

class CoEdge;
class Edge;
class Face;
class Loop;
class Shell;

class Domain : public Shape,
               public Core::Emitter,
               public Mtl::IMaterialOwner,
               public Mtl::IMaterialOwnerContainer,
               public MaterialHolder {
public:
    // Sent to the domain's receivers when it is taken apart.
    class DomainMessage : public Core::Emitter::IMessage {
    public:
        std::int32_t value = 0;
    };

    Domain();
    explicit Domain(Unregistered unregistered);
    ~Domain() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    // The shape part, the loops, orientation, material, referencers.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    Geom::AABB computeAABB() const override;
    std::vector<CADEntity*> getReferencers() const override;
    std::vector<CADEntity*> getReferencedEntities() const override;
    void removeReferencer(CADEntity* referencer) override;
    std::string checkLoaded() const override;
    int getDimension() const override { return 2; }
    std::vector<Shape*> getUpperShapes() const override;
    std::vector<Shape*> getLowerShapes() const override;

    const std::vector<Loop*>& getLoops() const { return loops_; }
    Loop* getLoop(int index) const { return loops_[static_cast<std::size_t>(index)]; }
    int getLoopCount() const { return static_cast<int>(loops_.size()); }
    int getLoopIndex(const Loop* loop) const;
    // "Loop already has a domain" for a loop that has one.
    void addLoop(Loop* loop);
    virtual void removeLoop(Loop* loop);
    // Inverts the flag; with `reverseLoops` every loop is reversed too.
    virtual void reverse(bool reverseLoops);
    std::vector<std::vector<CoEdge*>> getCoEdgesByLoop() const;
    std::vector<CoEdge*> getCoEdges() const;
    static std::vector<Edge*> collectEdges(const std::vector<Domain*>& domains);

    bool getOrientation() const { return orientation_; }
    // Faces of the domain in order (a face itself, an open shell its
    // members'); one byte per face when asked: 1 for a face used as is.
    virtual void appendFaces(std::vector<Face*>& faces, std::vector<char>* orientations);

    // Shells register themselves as referencers.
    void addReferencer(CADEntity* referencer);
    // "A referencer of a domain is not a shell" for any other referencer.
    std::vector<Shell*> getShells() const;

    // Stores a different material and marks the domain modified.
    void setDomainMaterial(Mtl::Material* material);
    Mtl::Material* getOwnMaterial() const { return material_; }
    Mtl::Material* getInheritedMaterial() const;
    bool hasMaterial() const;
    void storeMaterial(Mtl::Material* material) override;
    std::string getOwnerKindName() const override;
    Mtl::Material* getMaterial() const override { return getInheritedMaterial(); }
    void collectMaterialOwners(std::vector<Mtl::IMaterialOwner*>& owners) override;
    void dropMaterial(Mtl::Material* material) override;

    // Evaluation defaults: each is written with the other, so a class that
    // overrides neither answers "Not yet implemented".
    virtual Geom::Point3 evaluate(const Geom::Point2& uv, Geom::Point3* normal = nullptr, Geom::Point3* du = nullptr,
                                  Geom::Point3* dv = nullptr, Geom::Point3* duu = nullptr,
                                  Geom::Point3* dvv = nullptr, Geom::Point3* duv = nullptr) const;
    virtual std::vector<Geom::Point3> evaluateMany(const std::vector<Geom::Point2>& uvs,
                                                   std::vector<Geom::Point3>* normals = nullptr,
                                                   std::vector<Geom::Point3>* du = nullptr,
                                                   std::vector<Geom::Point3>* dv = nullptr,
                                                   std::vector<Geom::Point3>* duu = nullptr,
                                                   std::vector<Geom::Point3>* dvv = nullptr,
                                                   std::vector<Geom::Point3>* duv = nullptr) const;
    virtual Bounds2D getParametricBounds() const;
    // 0 inside, 1 outside, 2 on the boundary.
    virtual int classify(const Geom::Point2& uv) const;
    virtual Geom::Point2 projectPoint(const Geom::Point3& point, Geom::Point3* projected) const;
    bool contains(const Geom::Point2& uv, bool strict) const;
    // projectPoint of each point; `projected`, when given, is sized to match.
    virtual std::vector<Geom::Point2> projectPoints(const std::vector<Geom::Point3>& points,
                                                    std::vector<Geom::Point3>* projected) const;
    // The localizable closest point: projectPoint's point, parameters (u, v, 0).
    Geom::Point3 getClosestPointParams(const Geom::Point3& point, Geom::Point3& params) override;

    // True when the two domains run along a shared manifold edge in opposite
    // directions.
    bool hasCompatibleOrientation(const Domain* other) const;
    // `other`, bounded by the same edges, gives its place in its shells (or
    // its model) to this domain.
    void merge(Domain* other);

protected:
    void setLoopDomain(Loop* loop, Domain* domain);
    void setOrientationFlag(bool orientation) { orientation_ = orientation; }
    // The domain's own step of the destroy chain.
    void releaseDomain(const DestroyRequest& request);

private:
    friend class Shell;

    std::vector<Loop*> loops_;
    bool orientation_ = true;
    Mtl::Material* material_ = nullptr;
    Core::LinkedList<CADEntity*>* referencers_ = nullptr;
    bool materialNamed_ = false;
    // Guards the evaluation defaults against calling each other for ever.
    mutable int evaluationDepth_ = 0;
};

} // namespace Ormel::CAD
