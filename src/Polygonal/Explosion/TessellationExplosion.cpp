// The tessellation path of the exploder: patch groups, gathered per material,
// each copied into a new tessellation with the source's field attributes.

#include "Polygonal/Explosion/MeshExploder.h"

#include "Core/Entities/CloneMap.h"
#include "Material/Material.h"
#include "Material/MaterialOwner.h"
#include "Polygonal/Attributes/Patches/PatchAttribute.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <functional>
#include <map>
#include <unordered_set>
#include <utility>

namespace Ormel::Polygonal {

namespace {

// Materials by entity id (materials without one after, by address), so
// that the material pieces do not follow the allocator.
struct ExplodedMaterialOrder {
    bool operator()(const Mtl::Material* a, const Mtl::Material* b) const {
        const std::uint32_t idA = a->getId();
        const std::uint32_t idB = b->getId();
        if ((idA != 0) != (idB != 0))
            return idA != 0;
        if (idA != 0 && idA != idB)
            return idA < idB;
        return std::less<const Mtl::Material*>()(a, b);
    }
};

using ExplodedPatchGroup = std::pair<PatchAttribute*, const std::vector<Polygon*>*>;

// One new tessellation: the source's field attributes, then copies of the
// polygons through a clone map of its own (shared vertices copied once). A
// polygon listed twice (in two patches that land in one piece) is copied
// once.
class ExplodedPiece {
public:
    explicit ExplodedPiece(const Tessellation& source) : mesh_(new Tessellation()) {
        Tessellation::copyAttributes(mesh_, &source, &counterparts_, TypeCode::TessellationFieldAttribute);
    }
    ExplodedPiece(const ExplodedPiece&) = delete;
    ExplodedPiece& operator=(const ExplodedPiece&) = delete;
    ~ExplodedPiece() {
        if (mesh_ != nullptr)
            mesh_->destroyIfRequested(Core::Entity::deletion);
    }

    void copy(const std::vector<Polygon*>& polygons, PatchAttribute* patchCopy) {
        for (Polygon* polygon : polygons) {
            if (!copied_.insert(polygon).second)
                continue;
            Polygon* clone = Tessellation::clonePolygon(polygon, clones_, &counterparts_, true);
            Tessellation::addElement(mesh_, clone);
            if (patchCopy != nullptr)
                patchCopy->setFlag(clone);
        }
    }
    Tessellation* mesh() const { return mesh_; }
    Tessellation* release() { return std::exchange(mesh_, nullptr); }

private:
    Tessellation* mesh_;
    Core::CloneMap clones_;
    AttributeCounterparts counterparts_;
    std::unordered_set<Polygon*> copied_;
};

void handOverPiece(ExplodedPiece& piece, Mtl::Material* material, std::vector<Mesh*>& meshes,
                   std::vector<Mtl::Material*>& materials) {
    meshes.reserve(meshes.size() + 1);
    materials.reserve(materials.size() + 1);
    meshes.push_back(piece.release());
    materials.push_back(material);
}

} // namespace

void MeshExploder::explodeTessellation(std::vector<Mesh*>& meshes, std::vector<Mtl::Material*>& materials) {
    auto& source = static_cast<Tessellation&>(mesh_);
    const Tessellation::PolygonGroups groups = source.groupPolygonsByPatchKind(TypeCode::PatchAttribute);

    std::vector<ExplodedPatchGroup> withoutMaterial;
    std::map<Mtl::Material*, std::vector<ExplodedPatchGroup>, ExplodedMaterialOrder> byMaterial;
    for (const auto& [attribute, polygons] : groups) {
        auto* patch = static_cast<PatchAttribute*>(attribute);
        const Mtl::IMaterialOwner* owner = patch != nullptr ? patch->materialOwner() : nullptr;
        Mtl::Material* material = owner != nullptr ? owner->getMaterial() : nullptr;
        if (material != nullptr)
            byMaterial[material].emplace_back(patch, &polygons);
        else
            withoutMaterial.emplace_back(patch, &polygons);
    }

    if (byMaterial_) {
        if (!withoutMaterial.empty()) {
            ExplodedPiece piece(source);
            for (const auto& [patch, polygons] : withoutMaterial)
                piece.copy(*polygons, nullptr);
            handOverPiece(piece, nullptr, meshes, materials);
        }
        for (const auto& [material, patchGroups] : byMaterial) {
            ExplodedPiece piece(source);
            for (const auto& [patch, polygons] : patchGroups)
                piece.copy(*polygons, nullptr);
            handOverPiece(piece, material, meshes, materials);
        }
        return;
    }

    auto explodePatch = [&](const ExplodedPatchGroup& group) {
        ExplodedPiece piece(source);
        PatchAttribute* patchCopy = nullptr;
        if (group.first != nullptr)
            patchCopy = static_cast<PatchAttribute*>(group.first->createEmptyCopy(piece.mesh()));
        piece.copy(*group.second, patchCopy);
        handOverPiece(piece, nullptr, meshes, materials);
    };
    for (const ExplodedPatchGroup& group : withoutMaterial)
        explodePatch(group);
    for (const auto& [material, patchGroups] : byMaterial)
        for (const ExplodedPatchGroup& group : patchGroups)
            explodePatch(group);
}

} // namespace Ormel::Polygonal
