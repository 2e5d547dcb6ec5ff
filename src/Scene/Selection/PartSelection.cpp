#include "Scene/Selection/PartSelection.h"

#include "CAD/Module/TypeCodes.h"
#include "CAD/Topology/Domain.h"
#include "Core/Entities/DestroyedDispatcher.h"
#include "Core/Exception.h"
#include "Geom/GeomEntity.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Shapes/MeshAccess.h"
#include "Scene/Tree/Occurrence.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace Ormel::Scene {

namespace {

using IndexSet = std::set<std::int32_t>;

template <class SetType> bool insertNew(SetType& into, const SetType& from, SetType* record) {
    bool any = false;
    for (const auto& element : from)
        if (into.insert(element).second) {
            any = true;
            if (record != nullptr)
                record->insert(element);
        }
    return any;
}

template <class SetType> bool eraseExisting(SetType& from, const SetType& what, SetType* record) {
    bool any = false;
    for (const auto& element : what)
        if (from.erase(element) != 0) {
            any = true;
            if (record != nullptr)
                record->insert(element);
        }
    return any;
}

template <class SetType> bool flipEach(SetType& set, const SetType& what, SetType& added, SetType& removed) {
    for (const auto& element : what)
        if (set.erase(element) != 0)
            removed.insert(element);
        else {
            set.insert(element);
            added.insert(element);
        }
    return !what.empty();
}

int compareEntitySets(const Part::PartSelection::EntitySet& a, const Part::PartSelection::EntitySet& b) {
    Core::EntityIdLess less;
    auto left = a.begin();
    auto right = b.begin();
    for (; left != a.end() && right != b.end(); ++left, ++right) {
        if (less(*left, *right))
            return -1;
        if (less(*right, *left))
            return 1;
    }
    if (left == a.end())
        return right == b.end() ? 0 : -1;
    return 1;
}

int compareIndexSets(const IndexSet& a, const IndexSet& b) {
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end()))
        return -1;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end()))
        return 1;
    return 0;
}

// The static mesh of the occurrence's part, when its tessellated shape
// holds one.
TessellatedShape* staticShapeOf(Occurrence* occurrence) {
    auto* part = dynamic_cast<Part*>(occurrence->getComponent(TypeCode::Part, true));
    if (part == nullptr || part->getTessellatedShape() == nullptr)
        return nullptr;
    TessellatedShape* shape = part->getTessellatedShape();
    const Polygonal::Mesh* mesh = shape->getMesh();
    return mesh != nullptr && mesh->isStatic() ? shape : nullptr;
}

// Remembers the geometric entities destroyed while it lives.
class DestroyedEntityLog : public Core::DestroyedListener<Core::Entity> {
public:
    DestroyedEntityLog() { Core::DestroyedDispatcher<Geom::GeomEntity, Core::Entity>::addListener(this); }
    DestroyedEntityLog(const DestroyedEntityLog&) = delete;
    DestroyedEntityLog& operator=(const DestroyedEntityLog&) = delete;
    ~DestroyedEntityLog() override { Core::DestroyedDispatcher<Geom::GeomEntity, Core::Entity>::removeListener(this); }
    void entityDestroyed(Core::Entity* entity) override { destroyed.insert(entity); }
    bool contains(Core::Entity* entity) const { return destroyed.count(entity) != 0; }

    std::unordered_set<Core::Entity*> destroyed;
};

} // namespace

int Component::Selection::compare(const Selection& other) const {
    const auto a = static_cast<std::uint32_t>(typeCode_);
    const auto b = static_cast<std::uint32_t>(other.typeCode_);
    return a < b ? -1 : (a > b ? 1 : 0);
}

int Part::PartSelection::compare(const Selection& other) const {
    if (int byType = Selection::compare(other); byType != 0)
        return byType;
    const auto* part = dynamic_cast<const PartSelection*>(&other);
    if (part == nullptr)
        return 0;
    if (int result = compareEntitySets(brep_, part->brep_); result != 0)
        return result;
    const Polygonal::MeshElementSelection& a = mesh_.indices;
    const Polygonal::MeshElementSelection& b = part->mesh_.indices;
    for (auto [left, right] : {std::pair{&a.triangles, &b.triangles}, std::pair{&a.quadrangles, &b.quadrangles},
                               std::pair{&a.patches, &b.patches}, std::pair{&a.ranges, &b.ranges}})
        if (int result = compareIndexSets(*left, *right); result != 0)
            return result;
    return compareEntitySets(mesh_.elements, part->mesh_.elements);
}

namespace {

// Applies `operation` to each pair of the six sets; true when any changed.
template <class Operation>
bool forEachSet(Part::PartSelection& self, const Part::PartSelection& other, Part::PartSelection* record,
                Operation operation) {
    Polygonal::MeshElementSelection* recordIndices =
        record != nullptr ? &record->editMeshSelection().indices : nullptr;
    Polygonal::MeshElementSelection& mine = self.editMeshSelection().indices;
    const Polygonal::MeshElementSelection& theirs = other.getMeshSelection().indices;
    bool any = false;
    any |= operation(self.editBRepEntities(), other.getBRepEntities(),
                     record != nullptr ? &record->editBRepEntities() : nullptr);
    any |= operation(self.editMeshSelection().elements, other.getMeshSelection().elements,
                     record != nullptr ? &record->editMeshSelection().elements : nullptr);
    any |= operation(mine.triangles, theirs.triangles, recordIndices ? &recordIndices->triangles : nullptr);
    any |= operation(mine.quadrangles, theirs.quadrangles, recordIndices ? &recordIndices->quadrangles : nullptr);
    any |= operation(mine.patches, theirs.patches, recordIndices ? &recordIndices->patches : nullptr);
    any |= operation(mine.ranges, theirs.ranges, recordIndices ? &recordIndices->ranges : nullptr);
    return any;
}

struct InsertNewStep {
    template <class SetType> bool operator()(SetType& into, const SetType& from, SetType* record) const {
        return insertNew(into, from, record);
    }
};
struct EraseExistingStep {
    template <class SetType> bool operator()(SetType& from, const SetType& what, SetType* record) const {
        return eraseExisting(from, what, record);
    }
};

} // namespace

Component::Selection* Part::PartSelection::merge(const Selection& other) {
    const auto* part = dynamic_cast<const PartSelection*>(&other);
    if (part == nullptr)
        return nullptr;
    auto result = std::make_unique<PartSelection>();
    if (!forEachSet(*this, *part, result.get(), InsertNewStep{}))
        return nullptr;
    return result.release();
}

Component::Selection* Part::PartSelection::subtract(const Selection& other) {
    const auto* part = dynamic_cast<const PartSelection*>(&other);
    if (part == nullptr)
        return nullptr;
    auto result = std::make_unique<PartSelection>();
    if (!forEachSet(*this, *part, result.get(), EraseExistingStep{}))
        return nullptr;
    return result.release();
}

bool Part::PartSelection::toggle(const Selection& other, Selection*& added, Selection*& removed) {
    added = nullptr;
    removed = nullptr;
    const auto* part = dynamic_cast<const PartSelection*>(&other);
    if (part == nullptr)
        return false;
    auto plus = std::make_unique<PartSelection>();
    auto minus = std::make_unique<PartSelection>();
    Polygonal::MeshElementSelection& mine = mesh_.indices;
    const Polygonal::MeshElementSelection& theirs = part->mesh_.indices;
    Polygonal::MeshElementSelection& plusIndices = plus->mesh_.indices;
    Polygonal::MeshElementSelection& minusIndices = minus->mesh_.indices;
    bool any = false;
    any |= flipEach(brep_, part->brep_, plus->brep_, minus->brep_);
    any |= flipEach(mesh_.elements, part->mesh_.elements, plus->mesh_.elements, minus->mesh_.elements);
    any |= flipEach(mine.triangles, theirs.triangles, plusIndices.triangles, minusIndices.triangles);
    any |= flipEach(mine.quadrangles, theirs.quadrangles, plusIndices.quadrangles, minusIndices.quadrangles);
    any |= flipEach(mine.patches, theirs.patches, plusIndices.patches, minusIndices.patches);
    any |= flipEach(mine.ranges, theirs.ranges, plusIndices.ranges, minusIndices.ranges);
    if (!any)
        return false;
    if (!plus->isEmpty())
        added = plus.release();
    if (!minus->isEmpty())
        removed = minus.release();
    return true;
}

void Part::PartSelection::destroySelected(Occurrence* occurrence) {
    {
        // A face of a selected body, or an edge of a selected face, may go
        // with an earlier entity: each is destroyed only while it lives.
        DestroyedEntityLog log;
        const EntitySet brep = brep_;
        const EntitySet elements = mesh_.elements;
        for (const EntitySet* set : {&brep, &elements})
            for (Geom::GeomEntity* entity : *set)
                if (!log.contains(entity))
                    entity->destroyIfRequested(Core::Entity::deletion);
    }
    if (mesh_.indices.empty())
        return;
    TessellatedShape* shape = staticShapeOf(occurrence);
    if (shape == nullptr)
        return;
    StaticMeshAccess access(shape);
    if (Polygonal::StaticMesh* mesh = access.getStaticMesh())
        mesh->deleteSelection(mesh_.indices.patches, mesh_.indices.ranges, mesh_.indices.triangles,
                              mesh_.indices.quadrangles);
    access.finish();
}

void Part::PartSelection::invertSelected(Occurrence* occurrence) {
    for (Geom::GeomEntity* entity : brep_)
        if (entity->isKindOf(CAD::TypeCode::Domain))
            if (auto* domain = dynamic_cast<CAD::Domain*>(entity))
                domain->reverse(true);
    for (Geom::GeomEntity* entity : mesh_.elements)
        if (auto* polygon = dynamic_cast<Polygonal::Polygon*>(entity))
            polygon->invertOrientation(true);
    if (mesh_.indices.empty())
        return;
    TessellatedShape* shape = staticShapeOf(occurrence);
    if (shape == nullptr)
        return;
    StaticMeshAccess access(shape);
    if (Polygonal::StaticMesh* mesh = access.getStaticMesh())
        Polygonal::invertSelectedPolygons(*mesh, mesh_.indices);
    access.finish();
}

void Part::PartSelection::selectConnected(Occurrence* occurrence) {
    if (mesh_.indices.empty())
        return;
    TessellatedShape* shape = staticShapeOf(occurrence);
    if (shape == nullptr)
        return;
    StaticMeshAccess access(shape);
    if (Polygonal::StaticMesh* mesh = access.getStaticMesh()) {
        Polygonal::MeshElementSelection connected = Polygonal::collectConnectedPolygons(*mesh, mesh_.indices);
        mesh_.indices.triangles = connected.triangles;
        mesh_.indices.quadrangles = connected.quadrangles;
        mesh_.indices.patches.clear();
        mesh_.indices.ranges.clear();
    }
    access.finish();
}

std::int32_t Part::PartSelection::processSelected(Occurrence* occurrence) {
    if (mesh_.indices.empty())
        return 0;
    TessellatedShape* shape = staticShapeOf(occurrence);
    if (shape == nullptr)
        return 0;
    StaticMeshAccess access(shape);
    if (Polygonal::StaticMesh* mesh = access.getStaticMesh()) {
        std::set<std::int32_t> triangles;
        std::set<std::int32_t> quadrangles;
        Polygonal::gatherSelectedPolygons(*mesh, mesh_.indices, triangles, quadrangles);
    }
    access.finish();
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

Component::Selection* Part::createSubElementSelection() const {
    return new PartSelection();
}

} // namespace Ormel::Scene
