#pragma once
// Splits one mesh into new meshes, one per material or one per patch, and
// reports with each new mesh the material it stands for. The source is left
// as it is: the new meshes hold copies. Groups and pieces come in entity-id
// order, so the same mesh explodes the same way on every run.

#include <vector>

namespace Ormel::Mtl {
class Material;
} // namespace Ormel::Mtl

namespace Ormel::Polygonal {

class Mesh;
class StaticMesh;
class Tessellation;

class MeshExploder {
public:
    // byMaterial: one mesh per material; otherwise one mesh per patch.
    MeshExploder(Mesh& mesh, bool byMaterial) : mesh_(mesh), byMaterial_(byMaterial) {}

    // Appends the new meshes and, at the same positions, their materials
    // (null for a mesh of no material). The caller owns the new meshes.
    void explode(std::vector<Mesh*>& meshes, std::vector<Mtl::Material*>& materials);
    void explodeTessellation(std::vector<Mesh*>& meshes, std::vector<Mtl::Material*>& materials);
    void explodeStaticMesh(std::vector<Mesh*>& meshes, std::vector<Mtl::Material*>& materials);

private:
    Mesh& mesh_;
    bool byMaterial_;
};

} // namespace Ormel::Polygonal
