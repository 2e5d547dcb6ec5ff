#include "Algo/Framework/ShapeInstanceModifiers.h"

#include "Algo/Framework/ExceptionAlgo.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Topology/Model.h"
#include "Core/Entities/Entity.h"
#include "Core/Logging/Log.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Scene/Components/Part.h"
#include "Scene/Shapes/BRepShape.h"
#include "Scene/Shapes/MeshAccess.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Algo {

namespace {

std::uint64_t displayedTriangles(const Polygonal::Mesh* mesh, std::size_t occurrenceCount) {
    if (mesh == nullptr)
        return 0;
    const auto triangles = static_cast<std::uint64_t>(mesh->triangleCount());
    const auto quadrangles = static_cast<std::uint64_t>(mesh->quadrangleCount());
    return static_cast<std::uint64_t>(occurrenceCount) * (triangles + 2 * quadrangles);
}

// The shape as a tessellated shape, or the family's error.
Scene::TessellatedShape* requireTessellatedShape(Scene::Shape* shape) {
    Scene::TessellatedShape* tessellated = Scene::asTessellatedShape(shape);
    if (tessellated == nullptr)
        throw ExceptionAlgo("current path is not a tessellated shape", "", "", 0);
    return tessellated;
}

std::string ownerNameOf(const Scene::Part* part) {
    Scene::Occurrence* owner = part->getOccurrence();
    return owner != nullptr ? owner->getName() : std::string();
}

} // namespace

void TriangleStatistics::addInitial(const Polygonal::Mesh* mesh, std::size_t occurrenceCount) {
    const std::uint64_t count = displayedTriangles(mesh, occurrenceCount);
    Core::ThreadLock lock(mutex_);
    initialTriangleCount_ += count;
}

void TriangleStatistics::addFinal(const Polygonal::Mesh* mesh, std::size_t occurrenceCount) {
    const std::uint64_t count = displayedTriangles(mesh, occurrenceCount);
    Core::ThreadLock lock(mutex_);
    finalTriangleCount_ += count;
}

std::uint64_t TriangleStatistics::getInitialTriangleCount() const {
    Core::ThreadLock lock(mutex_);
    return initialTriangleCount_;
}

std::uint64_t TriangleStatistics::getFinalTriangleCount() const {
    Core::ThreadLock lock(mutex_);
    return finalTriangleCount_;
}

void TriangleStatistics::report() const {
    Core::ThreadLock lock(mutex_);
    Modifier::addStatistic("initialTriangleCount",
                           std::to_string(static_cast<unsigned long long>(initialTriangleCount_)));
    Modifier::addStatistic("finalTriangleCount",
                           std::to_string(static_cast<unsigned long long>(finalTriangleCount_)));
}

void ShapeInstanceModifier::processInstance(Info& info) {
    Scene::Part* part = info.getPart();
    if (part == nullptr)
        return;
    const std::string name = ownerNameOf(part);
    Core::printDebug("Running on part %u named %s\n", part->getId(), name.c_str());

    // Copy-on-write: the initial B-rep stays untouched so that the part can
    // go back to it later.
    if (Scene::asBRepShape(part->getActiveShape()) != nullptr && part->getBRepShapeModified() == nullptr) {
        auto* copy = static_cast<Scene::BRepShape*>(Core::cloneEntity(part->getBRepShapeInitial()));
        copy->setReferencer(part);
        copy->markModified();
        part->beginModification();
        part->setBRepShapeModified(copy);
        part->endModification();
    }

    processShape(part->getActiveShape(), info);
    Core::printDebug("Finished on part %u named %s\n", part->getId(), name.c_str());

    if (removesEmptiedParts() && part->isEmpty())
        part->destroyIfRequested({true, true, true});
}

void TessellationInstanceModifier::processShape(Scene::Shape* shape, Info& info) {
    Scene::TessellatedShape* tessellated = requireTessellatedShape(shape);
    Polygonal::Mesh* mesh = tessellated->getMesh();
    if (mesh == nullptr || !acceptsMesh(mesh, info))
        return;
    statistics_.addInitial(mesh, info.occurrences.size());
    {
        Scene::DynamicMeshProvider provider(tessellated, false, false);
        auto* tessellation = dynamic_cast<Polygonal::Tessellation*>(provider.getMesh());
        if (tessellation != nullptr) {
            Polygonal::MeshChangeGuard changes(*tessellation);
            processMesh(tessellation, info);
        }
        provider.finish();
    }
    statistics_.addFinal(tessellated->getMesh(), info.occurrences.size());
}

void TessellationInstanceModifier::reportStatistics() {
    Modifier::reportStatistics();
    statistics_.report();
}

void StaticMeshInstanceModifier::processShape(Scene::Shape* shape, Info& info) {
    Scene::TessellatedShape* tessellated = requireTessellatedShape(shape);
    statistics_.addInitial(tessellated->getMesh(), info.occurrences.size());
    {
        Scene::StaticMeshAccess access(tessellated);
        if (Polygonal::StaticMesh* mesh = access.getStaticMesh())
            processStaticMesh(mesh, info);
        access.finish();
    }
    statistics_.addFinal(tessellated->getMesh(), info.occurrences.size());
}

void StaticMeshInstanceModifier::reportStatistics() {
    Modifier::reportStatistics();
    statistics_.report();
}

void MeshInstanceModifier::processShape(Scene::Shape* shape, Info& info) {
    Scene::TessellatedShape* tessellated = requireTessellatedShape(shape);
    Polygonal::Mesh* mesh = tessellated->getMesh();
    if (mesh == nullptr || !acceptsMesh(mesh, info))
        return;
    statistics_.addInitial(mesh, info.occurrences.size());
    auto* staticMesh = dynamic_cast<Polygonal::StaticMesh*>(mesh);
    if (staticMesh != nullptr)
        staticMesh->resetChanged();
    processMesh(mesh, info);
    statistics_.addFinal(tessellated->getMesh(), info.occurrences.size());
    // A compact mesh changed in place is set again so that observers of the
    // shape learn of it.
    if (staticMesh != nullptr && staticMesh->isChanged() && tessellated->getMesh() == staticMesh) {
        staticMesh->resetChanged();
        tessellated->setMesh(staticMesh);
    }
}

void MeshInstanceModifier::reportStatistics() {
    Modifier::reportStatistics();
    statistics_.report();
}

void BRepInstanceModifier::processShape(Scene::Shape* shape, Info& info) {
    Scene::BRepShape* brep = Scene::asBRepShape(shape);
    if (brep == nullptr)
        throw ExceptionAlgo("current path is not a CAD representation", "", "", 0);
    CAD::Model* model = brep->getModel();
    if (model == nullptr)
        return;
    CAD::ModelPrecisionScope precision(model);
    CAD::ModelChangeGroup changes(model);
    processModel(model, info);
}

} // namespace Ormel::Algo
