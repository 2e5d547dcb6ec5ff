#include "CAD/Topology/Body.h"

#include "CAD/Module/TypeCodes.h"
#include "CAD/Topology/ReadSupport.h"
#include "CAD/Topology/Shell.h"
#include "Core/Entities/CloneMap.h"
#include "Material/Material.h"

namespace Ormel::CAD {

Body::Body(Unregistered unregistered) : Shape(unregistered) {}

Body::Body(ClosedShell* outer, const std::vector<ClosedShell*>& inner) {
    shells_.reserve(inner.size() + 1);
    shells_.push_back(outer);
    shells_.insert(shells_.end(), inner.begin(), inner.end());
    for (ClosedShell* shell : shells_)
        shell->setBody(this);
}

Body::~Body() = default;

void Body::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Body, Core::Entity>::notifyDestroyed(this);
    invalidate();
    if (request.detach)
        for (ClosedShell* shell : shells_)
            if (shell != nullptr && shell->getBody() == this)
                shell->setBody(nullptr);
    Shape::destroyIfRequested(request);
}

ORMEL_CAD_IDENTITY_ONLY(Body, Shape, TypeCode::Body, "Body")

void Body::write(Core::Serializer& serializer) const {
    Shape::write(serializer);
    writeReferenceVector(serializer, shells_);
    serializer.writeEntityRef(material_);
}

void Body::read(Core::Serializer& serializer) {
    Shape::read(serializer);
    requestLoadCheck();
    readReferenceVector(serializer, shells_);
    materialNamed_ = readNamedReference(serializer, material_);
    if (material_ != nullptr)
        enlistAsMaterialHolder();
}

std::string Body::checkLoaded() const {
    if (holdsNull(shells_))
        return describe() + ": one of its shells is missing";
    if (materialNamed_ && material_ == nullptr)
        return describe() + ": its material is missing";
    return Shape::checkLoaded();
}

Core::Entity* Body::clone(Core::CloneMap& cloneMap) const {
    std::vector<ClosedShell*> inner;
    for (std::size_t i = 1; i < shells_.size(); ++i)
        inner.push_back(static_cast<ClosedShell*>(Core::CloneMap::getOrClone(shells_[i], cloneMap)));
    auto* outer = static_cast<ClosedShell*>(Core::CloneMap::getOrClone(shells_.front(), cloneMap));
    auto* copy = new Body(outer, inner);
    if (material_ != nullptr)
        copy->setBodyMaterial(material_);
    return copy;
}

Core::Entity* Body::cloneShape(Core::CloneMap& cloneMap) const {
    std::vector<ClosedShell*> inner;
    for (std::size_t i = 1; i < shells_.size(); ++i)
        inner.push_back(shells_[i]->cloneWithMap(cloneMap));
    auto* copy = new Body(shells_.front()->cloneWithMap(cloneMap), inner);
    if (material_ != nullptr)
        copy->setBodyMaterial(material_);
    return copy;
}

void Body::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) {
    for (ClosedShell* shell : shells_)
        Geom::applyTransformOnce(shell, matrix, transformed);
    invalidate();
}

std::vector<CADEntity*> Body::getReferencedEntities() const {
    return {shells_.begin(), shells_.end()};
}

std::vector<Shape*> Body::getLowerShapes() const {
    std::vector<Shape*> result;
    for (const ClosedShell* shell : shells_)
        for (Domain* domain : shell->getDomains())
            result.push_back(domain);
    return result;
}

void Body::setBodyMaterial(Mtl::Material* material) {
    material_ = material;
    if (material_ != nullptr)
        enlistAsMaterialHolder();
    markModified();
}

void Body::storeMaterial(Mtl::Material* material) {
    setBodyMaterial(material);
    markModified();
}

void Body::collectMaterialOwners(std::vector<Mtl::IMaterialOwner*>& owners) {
    owners.push_back(this);
    for (ClosedShell* shell : shells_)
        for (Domain* domain : shell->getDomains())
            domain->collectMaterialOwners(owners);
}

void Body::dropMaterial(Mtl::Material* material) {
    if (material_ == material)
        material_ = nullptr;
}

} // namespace Ormel::CAD
