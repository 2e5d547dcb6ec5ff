#pragma once
// Shells: ordered lists of oriented domains. A closed shell bounds a body
// (outer or cavity); an open shell is itself a domain made of its members.
// A shell registers itself as referencer of each member and takes the member
// out of its model's free domains.

#include "CAD/Topology/Domain.h"
#include "Core/Entities/CloneMap.h"

#include <vector>

namespace Ormel::CAD {

class Body;

struct OrientedDomain {
    Domain* domain = nullptr;
    bool orientation = true;
};

class Shell {
public:
    Shell() = default;
    explicit Shell(const std::vector<OrientedDomain>& members) : members_(members) {}
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;
    virtual ~Shell() = default;

    const std::vector<OrientedDomain>& getOrientedDomains() const { return members_; }
    std::vector<Domain*> getDomains() const;
    // "Should not happen" for a domain that is not a member.
    int indexOf(const Domain* domain) const;
    // Faces of the members in order; a member used reversed inverts the
    // bytes it appended.
    void appendShellFaces(std::vector<Face*>& faces, std::vector<char>* orientations) const;
    // Appends the member; the domain gains the shell as referencer.
    void addDomain(const OrientedDomain& member);
    // Takes the first member holding the domain out; the domain loses one
    // referencer entry and is not released.
    void removeDomain(Domain* domain);
    // The new member gains the shell, the old one loses it (and, with
    // release, goes when nothing else holds it).
    void replaceDomain(int index, const OrientedDomain& member, bool release = true);
    // Lets every member go, first to last.
    void releaseDomains(bool release);
    virtual CADEntity* shellEntity() = 0;

protected:
    // Registers the shell with its members and takes them out of models.
    void enlistMembers();
    // The shells' step of the destroy chain: the members let go.
    void releaseMembers(const Core::Entity::DestroyRequest& request);
    void writeShell(Core::Serializer& serializer) const;
    void readShell(Core::Serializer& serializer);
    std::string checkShellLoaded(const CADEntity& self) const;
    // The members copied through the map: a domain already mapped resolves
    // to the end of its chain, others are copied as shapes and recorded.
    std::vector<OrientedDomain> cloneMembers(Core::CloneMap& cloneMap) const;

    std::vector<OrientedDomain> members_;
};

class ClosedShell : public CADEntity, public Shell {
public:
    explicit ClosedShell(Unregistered unregistered);
    explicit ClosedShell(const std::vector<OrientedDomain>& members);
    ~ClosedShell() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    // The entity part, the body reference, then the members.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    // Members are the map's clones of the domains; no body.
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    Geom::AABB computeAABB() const override;
    std::string checkLoaded() const override;
    CADEntity* shellEntity() override { return this; }
    void collectMaterialOwners(std::vector<Mtl::IMaterialOwner*>& owners);

    // The copy a body makes of its shells when copied as a shape.
    ClosedShell* cloneWithMap(Core::CloneMap& cloneMap) const;
    Body* getBody() const { return body_; }
    void setBody(Body* body) { body_ = body; }

private:
    Body* body_ = nullptr;
    bool bodyNamed_ = false;
};

class OpenShell : public Domain, public Shell {
public:
    explicit OpenShell(Unregistered unregistered);
    OpenShell(const std::vector<OrientedDomain>& members, const std::vector<Loop*>& boundaries);
    ~OpenShell() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    // The shape and domain parts, then the members.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    // Without boundary loops; the orientation flag and the (inherited)
    // material carried over.
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    Core::Entity* cloneShape(Core::CloneMap& cloneMap) const override;
    std::vector<CADEntity*> getReferencedEntities() const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    Geom::AABB computeAABB() const override;
    std::string checkLoaded() const override;
    CADEntity* shellEntity() override { return this; }

    void appendFaces(std::vector<Face*>& faces, std::vector<char>* orientations) override;
    void collectMaterialOwners(std::vector<Mtl::IMaterialOwner*>& owners) override;
};

// The shell part of a shell entity (kinds 3046, 3047); null otherwise.
Shell* asShell(CADEntity* entity);

} // namespace Ormel::CAD
