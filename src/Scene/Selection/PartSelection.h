#pragma once
// The selection of a part's sub-elements: B-rep entities of its models,
// elements of an editable mesh, and triangles, quadrangles, polygon groups
// and material ranges of a static mesh by index.

#include "Core/Entities/Entity.h"
#include "Polygonal/StaticMesh/StaticMeshSelection.h"
#include "Scene/Components/Part.h"
#include "Scene/Selection/ComponentSelection.h"

#include <set>

namespace Ormel::Geom {
class GeomEntity;
}

namespace Ormel::Scene {

// What a part selection names in the part's mesh. Entity sets are kept in
// id order so that every walk over them is the same from run to run.
struct MeshSelection {
    std::set<Geom::GeomEntity*, Core::EntityIdLess> elements;
    // Triangles, quadrangles, polygon groups (patches) and material ranges.
    Polygonal::MeshElementSelection indices;

    bool empty() const { return elements.empty() && indices.empty(); }
};

class Part::PartSelection : public Component::Selection {
public:
    using EntitySet = std::set<Geom::GeomEntity*, Core::EntityIdLess>;

    PartSelection() : Selection(TypeCode::Part) {}
    PartSelection(const EntitySet& brepEntities, const MeshSelection& mesh)
        : Selection(TypeCode::Part), brep_(brepEntities), mesh_(mesh) {}

    int compare(const Selection& other) const override;
    bool isEmpty() const override { return brep_.empty() && mesh_.empty(); }
    Selection* clone() const override { return new PartSelection(*this); }
    Selection* merge(const Selection& other) override;
    Selection* subtract(const Selection& other) override;
    bool toggle(const Selection& other, Selection*& added, Selection*& removed) override;
    // Destroys the selected B-rep entities and mesh elements (skipping those
    // an earlier destruction of the run took with it), then removes the
    // selected static-mesh polygons.
    void destroySelected(Occurrence* occurrence) override;
    void invertSelected(Occurrence* occurrence) override;
    void selectConnected(Occurrence* occurrence) override;
    // "Not yet implemented" whenever there is static-mesh work.
    std::int32_t processSelected(Occurrence* occurrence) override;

    const EntitySet& getBRepEntities() const { return brep_; }
    const MeshSelection& getMeshSelection() const { return mesh_; }
    EntitySet& editBRepEntities() { return brep_; }
    MeshSelection& editMeshSelection() { return mesh_; }

private:
    EntitySet brep_;
    MeshSelection mesh_;
};

} // namespace Ormel::Scene
