#pragma once
// Shared by the scene entry tests: interface lists from initialiser lists,
// the message of a failing entry, and static meshes of chosen triangle and
// quadrangle counts placed on parts.

#include "Core/CoreI/Exception.h"
#include "Core/CoreI/List.h"
#include "Glue/SceneI.h"
#include "Polygonal/Builder/StaticMeshBuilder.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Ormel::SceneI::Testing {

inline CoreI::List<std::uint32_t> ids(std::initializer_list<std::uint32_t> values) {
    return CoreI::List<std::uint32_t>(values);
}

template <class T> std::vector<T> items(const CoreI::List<T>& list) {
    return std::vector<T>(list.begin(), list.end());
}

inline std::uint32_t idOf(const Scene::Occurrence* occurrence) {
    return occurrence->getId();
}

// The message of the interface error that `call` raises; "no error" when it
// returns.
template <class Call> std::string entryError(Call&& call) {
    try {
        call();
    } catch (const CoreI::Exception& error) {
        return error.getMessage().str();
    }
    return "no error";
}

// A static mesh of `triangles` triangles and `quadrangles` quadrangles over
// four vertices (the faces repeat: only the counts matter).
inline Polygonal::StaticMesh* makeCountedMesh(std::int32_t triangles, std::int32_t quadrangles) {
    auto* mesh = new Polygonal::StaticMesh();
    Polygonal::StaticMeshBuilder builder(*mesh);
    Polygonal::StaticMeshBuilder::Part& part = builder.addPart();
    part.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Polygonal::StaticMeshBuilder::FaceGroup& group = part.addFaceGroup();
    group.triangles.assign(static_cast<std::size_t>(triangles), {0, 1, 2});
    group.quadrangles.assign(static_cast<std::size_t>(quadrangles), {0, 1, 2, 3});
    builder.commit();
    return mesh;
}

// A new part on `occurrence` whose tessellated shape holds `mesh`.
inline Scene::Part* givePart(Scene::Occurrence* occurrence, Polygonal::Mesh* mesh) {
    Scene::Part* part = Scene::createPart(occurrence);
    if (mesh != nullptr)
        new Scene::TessellatedShape(part, mesh);
    return part;
}

} // namespace Ormel::SceneI::Testing
