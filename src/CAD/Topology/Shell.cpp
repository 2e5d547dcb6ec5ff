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

void Shell::removeDomain(Domain* domain) {
    for (auto it = members_.begin(); it != members_.end(); ++it)
        if (it->domain == domain) {
            members_.erase(it);
            break;
        }
    domain->removeReferencer(shellEntity());
    shellEntity()->invalidate();
}

void Shell::replaceDomain(int index, const OrientedDomain& member) {
    Domain* old = members_[static_cast<std::size_t>(index)].domain;
    member.domain->addReferencer(shellEntity());
    members_[static_cast<std::size_t>(index)] = member;
    old->removeReferencerAndRelease(shellEntity(), true);
    shellEntity()->markModified();
}

void Shell::releaseMembers(const Core::Entity::DestroyRequest& request) {
    if (!request.detach)
        return;
    std::vector<OrientedDomain> members;
    members.swap(members_);
    // A domain used twice by the shell is released once per use.
    for (const OrientedDomain& member : members)
        if (member.domain != nullptr && !member.domain->isDestroying())
            member.domain->removeReferencerAndRelease(shellEntity(), true);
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
    enlistMembers();
    for (Loop* loop : boundaries)
        addLoop(loop);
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
