#pragma once
// Explosions split one part into pieces and replace it in the scene by one
// child occurrence per piece. The split itself is the concrete modifier's,
// in one of four shape forms; this family makes the piece occurrences, links
// and names them under the occurrence that held the part, gives every
// instance of that occurrence its copies, removes the part, and lets the
// pieces of each instance show the material the instance showed.

#include "Algo/Framework/ParallelModifier.h"

#include <vector>

namespace Ormel::CAD {
class Model;
}
namespace Ormel::Mtl {
class Material;
}
namespace Ormel::Polygonal {
class Mesh;
class StaticMesh;
class Tessellation;
} // namespace Ormel::Polygonal
namespace Ormel::Scene {
class Shape;
class TessellatedShape;
} // namespace Ormel::Scene

namespace Ormel::Algo {

class ExplosionModifier : public InstanceModifier {
public:
    using InstanceModifier::InstanceModifier;

    bool processesByInstance() const override { return true; }
    void processInstance(Info& info) override;

    virtual bool keepsOriginalPart() const { return false; }
    // Appends the piece occurrences, each with its own part, not linked
    // yet. Nothing appended: nothing to split.
    virtual void explode(Info& info, std::vector<Scene::Occurrence*>& pieces) = 0;

protected:
    // A free occurrence with a new part carrying `exploded`'s transform, and
    // `material` as its own material when not null.
    static Scene::Occurrence* makePiece(const Scene::Part* exploded, Mtl::Material* material);
    // The material of result `index`: none when the list is empty or
    // shorter than the results.
    static Mtl::Material* materialOf(const std::vector<Mtl::Material*>& materials, std::size_t index);

private:
    void alignMaterials(Scene::Occurrence* owner, const std::vector<Scene::Occurrence*>& pieces);
};

// Splits the CAD model of the part's B-rep shape.
class BRepExplosionModifier : public ExplosionModifier {
public:
    using ExplosionModifier::ExplosionModifier;

    void explode(Info& info, std::vector<Scene::Occurrence*>& pieces) override;
    virtual void splitModel(CAD::Model* model, std::vector<CAD::Model*>& results,
                            std::vector<Mtl::Material*>& materials) = 0;
};

// The three mesh forms share the shape check and the link back to the
// B-rep (see meshPieces).
class MeshFormExplosionModifier : public ExplosionModifier {
public:
    using ExplosionModifier::ExplosionModifier;

    virtual bool acceptsShape(Scene::TessellatedShape* shape) { return true; }

protected:
    // The active tessellated shape, else "Unable to split a part with no
    // active tessellated shape".
    static Scene::TessellatedShape* activeTessellatedShape(Info& info);
    // One piece per result mesh; when the part has a B-rep, each piece
    // also gets the B-rep entities its polygons came from.
    void meshPieces(const Info& info, const std::vector<Polygonal::Mesh*>& results,
                    const std::vector<Mtl::Material*>& materials, std::vector<Scene::Occurrence*>& pieces);
};

// The mesh as the shape stores it.
class MeshExplosionModifier : public MeshFormExplosionModifier {
public:
    using MeshFormExplosionModifier::MeshFormExplosionModifier;

    void explode(Info& info, std::vector<Scene::Occurrence*>& pieces) override;
    virtual void splitMesh(Polygonal::Mesh* mesh, std::vector<Polygonal::Mesh*>& results,
                           std::vector<Mtl::Material*>& materials) = 0;
};

// The mesh in its compact form.
class StaticMeshExplosionModifier : public MeshFormExplosionModifier {
public:
    using MeshFormExplosionModifier::MeshFormExplosionModifier;

    void explode(Info& info, std::vector<Scene::Occurrence*>& pieces) override;
    virtual void splitMesh(Polygonal::StaticMesh* mesh, std::vector<Polygonal::StaticMesh*>& results,
                           std::vector<Mtl::Material*>& materials) = 0;
};

// The mesh in its editable form, with undo recording suspended during the
// split.
class TessellationExplosionModifier : public MeshFormExplosionModifier {
public:
    using MeshFormExplosionModifier::MeshFormExplosionModifier;

    void explode(Info& info, std::vector<Scene::Occurrence*>& pieces) override;
    virtual void splitMesh(Polygonal::Tessellation* mesh, std::vector<Polygonal::Tessellation*>& results,
                           std::vector<Mtl::Material*>& materials) = 0;
};

} // namespace Ormel::Algo
