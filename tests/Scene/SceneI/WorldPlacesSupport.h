#pragma once
// World positions of mesh vertices, for the tests of operations that change
// frames while every shape must keep its place.

#include "Geom/Matrix4.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace Ormel::SceneI::Testing {

// World positions of every mesh vertex, per part occurrence, by the
// definition: global matrix x part transform x vertex.
inline std::map<std::uint32_t, std::vector<Geom::Point3>> worldVertices(Scene::Occurrence* root) {
    std::map<std::uint32_t, std::vector<Geom::Point3>> positions;
    for (Scene::Occurrence* occurrence : Scene::findWithComponent(root, Scene::Part::typeCode, true)) {
        auto* part = dynamic_cast<Scene::Part*>(occurrence->getComponent(Scene::Part::typeCode, true));
        auto* mesh = dynamic_cast<Polygonal::StaticMesh*>(part->getTessellatedShape()->getMesh());
        const Geom::Matrix4 toWorld = occurrence->getGlobalMatrix() * part->getTransform();
        for (const Geom::Point3& vertex : mesh->getVertices())
            positions[occurrence->getId()].push_back(toWorld.transformPoint(vertex));
    }
    return positions;
}

inline void expectSamePlaces(const std::map<std::uint32_t, std::vector<Geom::Point3>>& before,
                             const std::map<std::uint32_t, std::vector<Geom::Point3>>& after) {
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [id, points] : before) {
        const std::vector<Geom::Point3>& moved = after.at(id);
        ASSERT_EQ(points.size(), moved.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_LT((points[i] - moved[i]).length(), 1e-9 * 20) << "occurrence " << id << " vertex " << i;
    }
}

} // namespace Ormel::SceneI::Testing
