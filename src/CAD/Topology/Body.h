#pragma once
// A solid: one outer closed shell, then its cavities. Its material is
// inherited by the faces of its shells that have none of their own.

#include "CAD/Topology/MaterialHolders.h"
#include "CAD/Topology/Shape.h"
#include "Material/MaterialOwner.h"

#include <vector>

namespace Ormel::CAD {

class ClosedShell;

class Body : public Shape, public Mtl::IMaterialOwner, public Mtl::IMaterialOwnerContainer, public MaterialHolder {
public:
    explicit Body(Unregistered unregistered);
    // Each shell's body link becomes the new body.
    Body(ClosedShell* outer, const std::vector<ClosedShell*>& inner);
    ~Body() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    // The shape part, the shells (outer first), then the material.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    // Its shells copied with their map-aware copy (faces on copied edges).
    Core::Entity* cloneShape(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    std::vector<CADEntity*> getReferencedEntities() const override;
    std::string checkLoaded() const override;
    int getDimension() const override { return 3; }
    std::vector<Shape*> getLowerShapes() const override;

    const std::vector<ClosedShell*>& getShells() const { return shells_; }
    // Stores and marks modified every time.
    void setBodyMaterial(Mtl::Material* material);
    void storeMaterial(Mtl::Material* material) override;
    Mtl::Material* getMaterial() const override { return material_; }
    std::string getOwnerKindName() const override { return "Body"; }
    void collectMaterialOwners(std::vector<Mtl::IMaterialOwner*>& owners) override;
    void dropMaterial(Mtl::Material* material) override;

private:
    std::vector<ClosedShell*> shells_;
    Mtl::Material* material_ = nullptr;
    bool materialNamed_ = false;
};

} // namespace Ormel::CAD
