#include "Algo/Modifiers/UV/UVLayoutModifiers.h"

#include "Algo/Framework/ExceptionAlgo.h"
#include "Core/Threads/Parallel.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/UVIslands/UVIsland.h"
#include "Polygonal/UVMapping/UVIslandStitcher.h"
#include "Scene/Components/Part.h"
#include "Scene/Shapes/MeshAccess.h"
#include "Scene/Shapes/Shape.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Ormel::Algo {

namespace {

Scene::TessellatedShape* uvLayoutShapeOf(const MultiInstancesModifier::Info& info) {
    Scene::Part* part = info.getPart();
    return part != nullptr ? Scene::asTessellatedShape(part->getActiveShape()) : nullptr;
}

// 1 / extent; an axis of zero extent (all UVs on one line) is only moved.
double uvInverseExtent(double extent) {
    return extent > 0 ? 1 / extent : 1;
}

} // namespace

Geom::AABR uvBoundsOf(const Polygonal::StaticMesh& mesh, std::int32_t channel, bool ignoreNullIslands) {
    Geom::AABR bounds;
    if (!ignoreNullIslands) {
        for (const Geom::Point2& uv : mesh.getUVArray(channel))
            bounds.addPoint(uv);
        return bounds;
    }
    if (!mesh.hasUVChannel(channel))
        return bounds;
    // A temporary copy, made and destroyed unrecorded.
    const Core::UndoRedoManager::ThreadDisabler unrecorded;
    std::unique_ptr<Polygonal::Tessellation, void (*)(Polygonal::Tessellation*)> copy(
        mesh.toTessellation(),
        [](Polygonal::Tessellation* temporary) { temporary->destroyIfRequested(Core::Entity::deletion); });
    if (Polygonal::TextureCoordinatesAttribute* uvs = Polygonal::findTextureCoordinates(*copy, channel))
        bounds =
            Polygonal::boundsOfNonNullIslands(Polygonal::UVIslandSet(uvs, Geom::Matrix4()).buildIslands());
    return bounds;
}

void normalizeUVsOf(Polygonal::StaticMesh& mesh, std::int32_t source, std::int32_t destination,
                    const Geom::AABR& rectangle, bool uniform) {
    if (!mesh.hasUVChannel(source))
        throw ExceptionAlgo("The mesh has no UV on channel %d\n", "", "", 0, source);
    if (destination < 0)
        destination = source;
    Geom::Point2 low(0, 0);
    double su = 1;
    double sv = 1;
    if (rectangle.isValid()) {
        low = rectangle.low;
        su = uvInverseExtent(rectangle.high.x - rectangle.low.x);
        sv = uvInverseExtent(rectangle.high.y - rectangle.low.y);
        if (uniform)
            su = sv = std::min(su, sv);
    }
    if (!mesh.hasUVChannel(destination))
        mesh.addUVChannel(destination);
    if (destination != source) {
        Polygonal::StaticMesh::UVArray copy = mesh.getUVArray(source);
        mesh.editUVs(destination) = std::move(copy);
    }
    for (Geom::Point2& uv : mesh.editUVs(destination))
        uv = Geom::Point2((uv.x - low.x) * su, (uv.y - low.y) * sv);
}

// --------------------------------------------------------------- normalise

NormalizeUVModifier::NormalizeUVModifier(std::vector<Scene::Occurrence*> occurrences,
                                         std::int32_t sourceChannel, std::int32_t destinationChannel,
                                         bool uniform, bool shared, bool ignoreNullIslands)
    : MultiInstancesModifier(std::move(occurrences)) {
    this->sourceChannel() = sourceChannel;
    this->destinationChannel() = destinationChannel;
    this->uniform() = uniform;
    this->shared() = shared;
    this->ignoreNullIslands() = ignoreNullIslands;
}

void NormalizeUVModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    MultiInstancesModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void NormalizeUVModifier::processInstances(std::vector<Info>& infos) {
    std::vector<std::unique_ptr<Scene::StaticMeshAccess>> accesses;
    try {
        std::vector<Polygonal::StaticMesh*> meshes;
        for (const Info& info : infos)
            if (Scene::TessellatedShape* shape = uvLayoutShapeOf(info)) {
                accesses.push_back(std::make_unique<Scene::StaticMeshAccess>(shape));
                if (Polygonal::StaticMesh* mesh = accesses.back()->getStaticMesh())
                    meshes.push_back(mesh);
            }

        const std::int32_t source = sourceChannel();
        const bool ignoreNull = ignoreNullIslands();
        // A mesh whose job failed keeps the empty rectangle.
        std::vector<Geom::AABR> bounds(meshes.size());
        {
            Core::Parallel group;
            for (std::size_t index = 0; index < meshes.size(); ++index)
                group.run([&, index] { bounds[index] = uvBoundsOf(*meshes[index], source, ignoreNull); });
            group.wait();
        }
        Geom::AABR sharedBounds;
        for (const Geom::AABR& rectangle : bounds)
            if (rectangle.isValid())
                sharedBounds.add(rectangle);

        const std::int32_t destination = destinationChannel();
        const bool isUniform = uniform();
        const bool isShared = shared();
        {
            Core::Parallel group;
            for (std::size_t index = 0; index < meshes.size(); ++index)
                group.run([&, index] {
                    normalizeUVsOf(*meshes[index], source, destination,
                                   isShared ? sharedBounds : bounds[index], isUniform);
                });
            group.wait();
        }
    } catch (const Exception& exception) {
        exception.log();
    }
    for (const std::unique_ptr<Scene::StaticMeshAccess>& access : accesses) {
        try {
            access->finish();
        } catch (const Exception& exception) {
            exception.log();
        }
    }
}

// ------------------------------------------------------------------ stitch

StitchUVModifier::StitchUVModifier(std::vector<Scene::Occurrence*> occurrences, std::int32_t channel)
    : MultiInstancesModifier(std::move(occurrences)) {
    this->channel() = channel;
}

void StitchUVModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    MultiInstancesModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void StitchUVModifier::processInstances(std::vector<Info>& infos) {
    std::vector<std::unique_ptr<Scene::DynamicMeshProvider>> providers;
    try {
        std::vector<Polygonal::TextureCoordinatesAttribute*> attributes;
        for (const Info& info : infos)
            if (Scene::TessellatedShape* shape = uvLayoutShapeOf(info)) {
                providers.push_back(std::make_unique<Scene::DynamicMeshProvider>(shape, false, false));
                auto* tessellation = dynamic_cast<Polygonal::Tessellation*>(providers.back()->getMesh());
                if (tessellation == nullptr)
                    continue;
                if (Polygonal::TextureCoordinatesAttribute* uvs =
                        Polygonal::findTextureCoordinates(*tessellation, channel()))
                    attributes.push_back(uvs);
            }
        Polygonal::UVIslandStitcher(attributes).stitch();
    } catch (const Exception& exception) {
        exception.log();
    }
    for (const std::unique_ptr<Scene::DynamicMeshProvider>& provider : providers) {
        try {
            provider->finish();
        } catch (const Exception& exception) {
            exception.log();
        }
    }
}

} // namespace Ormel::Algo
