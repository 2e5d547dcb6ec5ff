#pragma once
// The CAD entities that hold a material (faces, open shells, bodies). The
// CAD module listens for material destruction and makes every holder of a
// destroyed material forget it, so no saved model names a dead material.

namespace Ormel::Mtl {
class Material;
} // namespace Ormel::Mtl

namespace Ormel::CAD {

class MaterialHolder {
public:
    MaterialHolder() = default;
    MaterialHolder(const MaterialHolder&) = delete;
    MaterialHolder& operator=(const MaterialHolder&) = delete;
    // Leaves the registry.
    virtual ~MaterialHolder();

    // Forgets `material` when it is the one held; no notification.
    virtual void dropMaterial(Mtl::Material* material) = 0;

protected:
    // Joins the registry (once).
    void enlistAsMaterialHolder();

private:
    bool enlisted_ = false;
};

// Starts listening for material destruction; the module's start calls it.
void startMaterialHolders();

} // namespace Ormel::CAD
