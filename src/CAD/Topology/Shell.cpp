#include "CAD/Topology/Shell.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Topology/Body.h"
#include "CAD/Topology/Face.h"
#include "CAD/Topology/Model.h"
#include "CAD/Topology/ReadSupport.h"

namespace Ormel::CAD {

// ------------------------------------------------ shell part

std::vector<Domain*> Shell::getDomains() const {
    std::vector<Domain*> result;
    for (const OrientedDomain& member : members_)
        result.push_back(member.domain);
    return result;
}

int Shell::indexOf(const Domain* domain) const {
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (members_[i].domain == domain)
            return static_cast<int>(i);
    throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
}

void Shell::appendShellFaces(std::vector<Face*>& faces, std::vector<char>* orientations) const {
    for (const OrientedDomain& member : members_) {
        const std::size_t first = orientations != nullptr ? orientations->size() : 0;
        member.domain->appendFaces(faces, orientations);
        if (orientations != nullptr && !member.orientation)
            for (std::size_t i = first; i < orientations->size(); ++i)
                (*orientations)[i] = (*orientations)[i] != 0 ? 0 : 1;
    }
}

void Shell::enlistMembers() {
    for (const OrientedDomain& member : members_) {
        member.domain->addReferencer(shellEntity());
        if (member.domain->getModel() != nullptr)
            member.domain->getModel()->removeDomain(member.domain);
    }
}

void Shell::addDomain(const OrientedDomain& member) {
    members_.push_back(member);
    member.domain->addReferencer(shellEntity());
    shellEntity()->invalidate();
}

void Shell::removeDomain(Domain* domain) {
    shellEntity()->invalidate();
    for (auto it = members_.begin(); it != members_.end(); ++it)
        if (it->domain == domain) {
            members_.erase(it);
            domain->removeReferencer(shellEntity());
            break;
        }
}

void Shell::replaceDomain(int index, const OrientedDomain& member, bool release) {
    Domain* old = members_[static_cast<std::size_t>(index)].domain;
    member.domain->addReferencer(shellEntity());
    members_[static_cast<std::size_t>(index)] = member;
    old->removeReferencerAndRelease(shellEntity(), release);
    shellEntity()->markModified();
}

void Shell::releaseDomains(bool release) {
    while (!members_.empty()) {
        Domain* domain = members_.front().domain;
        members_.erase(members_.begin());
        if (domain != nullptr && !domain->isDestroying())
            domain->removeReferencerAndRelease(shellEntity(), release);
    }
}

std::vector<OrientedDomain> Shell::cloneMembers(Core::CloneMap& cloneMap) const {
    std::vector<OrientedDomain> members;
    for (const OrientedDomain& member : members_) {
        Core::Entity* copy = cloneMap.getClone(member.domain);
        if (copy != nullptr) {
            // Follow the replacement chain to its end.
            for (Core::Entity* next = cloneMap.getClone(copy); next != nullptr && next != copy;
                 next = cloneMap.getClone(copy))
                copy = next;
        } else {
            copy = member.domain->cloneShape(cloneMap);
            cloneMap.record(member.domain, copy);
        }
        members.push_back({asDomain(asShape(copy)), member.orientation});
    }
    return members;
}

void Shell::releaseMembers(const Core::Entity::DestroyRequest& request) {
    // A domain used twice by the shell is released once per use.
    if (request.detach)
        releaseDomains(true);
}

void Shell::writeShell(Core::Serializer& serializer) const {
    serializer.writeUInt64(members_.size());
    for (const OrientedDomain& member : members_) {
        serializer.writeEntityRef(member.domain);
        serializer.writeBool(member.orientation);
    }
}

void Shell::readShell(Core::Serializer& serializer) {
    std::vector<std::uint32_t> ids;
    std::vector<bool> orientations;
    for (std::uint64_t i = 0, count = serializer.readListCount(); i < count; ++i) {
        std::uint32_t id = 0;
        bool orientation = true;
        serializer.readUInt32(id);
        serializer.readBool(orientation);
        ids.push_back(id);
        orientations.push_back(orientation);
    }
    members_.assign(ids.size(), {});
    for (std::size_t i = 0; i < ids.size(); ++i) {
        members_[i].orientation = orientations[i];
        if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
            resolver->resolve(ids[i], members_[i].domain);
    }
}

std::string Shell::checkShellLoaded(const CADEntity& self) const {
    for (const OrientedDomain& member : members_)
        if (member.domain == nullptr)
            return self.describe() + ": one of its domains is missing";
    return {};
}

Shell* asShell(CADEntity* entity) {
    if (entity == nullptr)
        return nullptr;
    if (entity->isKindOf(TypeCode::ClosedShell) || entity->isKindOf(TypeCode::OpenShell))
        return dynamic_cast<Shell*>(entity);
    return nullptr;
}

// ------------------------------------------------ closed shell

ClosedShell::ClosedShell(Unregistered unregistered) : CADEntity(unregistered) {}

ClosedShell::ClosedShell(const std::vector<OrientedDomain>& members) : Shell(members) {
    enlistMembers();
}

ClosedShell::~ClosedShell() = default;

void ClosedShell::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<ClosedShell, Core::Entity>::notifyDestroyed(this);
    releaseMembers(request);
    CADEntity::destroyIfRequested(request);
}

ORMEL_CAD_IDENTITY_ONLY(ClosedShell, CADEntity, TypeCode::ClosedShell, "ClosedShell")

void ClosedShell::write(Core::Serializer& serializer) const {
    CADEntity::write(serializer);
    serializer.writeEntityRef(body_);
    writeShell(serializer);
}

void ClosedShell::read(Core::Serializer& serializer) {
    CADEntity::read(serializer);
    requestLoadCheck();
    bodyNamed_ = readNamedReference(serializer, body_);
    readShell(serializer);
}

std::string ClosedShell::checkLoaded() const {
    if (bodyNamed_ && body_ == nullptr)
        return describe() + ": its body is missing";
    return checkShellLoaded(*this);
}

Core::Entity* ClosedShell::clone(Core::CloneMap& cloneMap) const {
    std::vector<OrientedDomain> members;
    for (const OrientedDomain& member : members_)
        members.push_back({static_cast<Domain*>(Core::CloneMap::getOrClone(member.domain, cloneMap)),
                           member.orientation});
    return new ClosedShell(members);
}

ClosedShell* ClosedShell::cloneWithMap(Core::CloneMap& cloneMap) const {
    return new ClosedShell(cloneMembers(cloneMap));
}

void ClosedShell::collectMaterialOwners(std::vector<Mtl::IMaterialOwner*>& owners) {
    for (const OrientedDomain& member : members_)
        if (member.domain != nullptr)
            member.domain->collectMaterialOwners(owners);
}

void ClosedShell::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) {
    for (const OrientedDomain& member : members_)
        Geom::applyTransformOnce(member.domain, matrix, transformed);
    invalidate();
}

Geom::AABB ClosedShell::computeAABB() const {
    Geom::AABB box;
    for (const OrientedDomain& member : members_)
        if (member.domain != nullptr)
            box.add(member.domain->computeAABB());
    return box;
}

// ------------------------------------------------ open shell

OpenShell::OpenShell(Unregistered unregistered) : Domain(unregistered) {}

OpenShell::OpenShell(const std::vector<OrientedDomain>& members, const std::vector<Loop*>& boundaries)
    : Shell(members) {
    // The loops first: a loop that belongs elsewhere fails the construction
    // before any member is referenced.
    for (Loop* loop : boundaries)
        addLoop(loop);
    enlistMembers();
}

namespace {

// The orientation flag and the material an open shell's copy carries over.
OpenShell* finishOpenShellCopy(const OpenShell& source, OpenShell* copy) {
    if (!source.getOrientation())
        copy->reverse(false);
    if (source.hasMaterial())
        copy->setDomainMaterial(source.getInheritedMaterial());
    return copy;
}

} // namespace

Core::Entity* OpenShell::clone(Core::CloneMap& cloneMap) const {
    std::vector<OrientedDomain> members;
    for (const OrientedDomain& member : members_)
        members.push_back({static_cast<Domain*>(Core::CloneMap::getOrClone(member.domain, cloneMap)),
                           member.orientation});
    return finishOpenShellCopy(*this, new OpenShell(members, {}));
}

Core::Entity* OpenShell::cloneShape(Core::CloneMap& cloneMap) const {
    return finishOpenShellCopy(*this, new OpenShell(cloneMembers(cloneMap), {}));
}

std::vector<CADEntity*> OpenShell::getReferencedEntities() const {
    std::vector<CADEntity*> result = Domain::getReferencedEntities();
    for (const OrientedDomain& member : members_)
        if (member.domain != nullptr)
            result.push_back(member.domain);
    return result;
}

OpenShell::~OpenShell() = default;

void OpenShell::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<OpenShell, Core::Entity>::notifyDestroyed(this);
    releaseMembers(request);
    Domain::destroyIfRequested(request);
}

ORMEL_CAD_IDENTITY_ONLY(OpenShell, Domain, TypeCode::OpenShell, "OpenShell")

void OpenShell::write(Core::Serializer& serializer) const {
    Domain::write(serializer);
    writeShell(serializer);
}

void OpenShell::read(Core::Serializer& serializer) {
    Domain::read(serializer);
    readShell(serializer);
}

std::string OpenShell::checkLoaded() const {
    std::string fault = checkShellLoaded(*this);
    return fault.empty() ? Domain::checkLoaded() : fault;
}

void OpenShell::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) {
    Domain::applyTransform(matrix, transformed);
    for (const OrientedDomain& member : members_)
        Geom::applyTransformOnce(member.domain, matrix, transformed);
    invalidate();
}

Geom::AABB OpenShell::computeAABB() const {
    Geom::AABB box = Domain::computeAABB();
    for (const OrientedDomain& member : members_)
        if (member.domain != nullptr)
            box.add(member.domain->computeAABB());
    return box;
}

void OpenShell::appendFaces(std::vector<Face*>& faces, std::vector<char>* orientations) {
    appendShellFaces(faces, orientations);
}

void OpenShell::collectMaterialOwners(std::vector<Mtl::IMaterialOwner*>& owners) {
    owners.push_back(this);
    for (const OrientedDomain& member : members_)
        member.domain->collectMaterialOwners(owners);
}

} // namespace Ormel::CAD
