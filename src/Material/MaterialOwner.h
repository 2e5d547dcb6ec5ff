#pragma once
// The two interfaces through which geometry carries materials. An
// IMaterialOwner holds one material (a mesh's material range, a patch, a CAD
// body or face); an IMaterialOwnerContainer is made of such owners (a mesh, a
// CAD model, a scene shape). The owners refer to their materials, they do not
// own them.

#include <string>
#include <vector>

namespace Ormel::Mtl {

class Material;

class IMaterialOwner {
public:
    IMaterialOwner() = default;
    IMaterialOwner(const IMaterialOwner&) = default;
    IMaterialOwner& operator=(const IMaterialOwner&) = default;

    // The owner's own store of its material.
    virtual void storeMaterial(Material* material) = 0;
    virtual ~IMaterialOwner();
    // What kind of owner this is, for messages ("Patch" for a mesh's
    // material ranges); empty here.
    virtual std::string getOwnerKindName() const;
    // The material held; none here.
    virtual Material* getMaterial() const;

    // Assigns a material (null for none). The material module is started
    // first, so that it hears of every material in use.
    void setMaterial(Material* material);
};

// Order of maps keyed by owners: owners grouped by material (by the
// materials' addresses), those without material last; owners with the same
// material, or both without, by their own addresses.
struct MaterialOwnerLess {
    bool operator()(const IMaterialOwner* a, const IMaterialOwner* b) const;
};

class IMaterialOwnerContainer {
public:
    IMaterialOwnerContainer() = default;
    IMaterialOwnerContainer(const IMaterialOwnerContainer&) = default;
    IMaterialOwnerContainer& operator=(const IMaterialOwnerContainer&) = default;
    virtual ~IMaterialOwnerContainer();

    // Appends the material owners the object is made of.
    virtual void collectMaterialOwners(std::vector<IMaterialOwner*>& owners) = 0;
};

} // namespace Ormel::Mtl
