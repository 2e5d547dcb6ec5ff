#pragma once
// Scenes of the visibility tests: closed cubes of static-mesh triangles, a
// session with the CPU engine chosen (DisableGPUAlgorithms True, reset at
// the end) and the viewpoints of a small sphere around the scene.

#include "Algo/Module/OrmelAlgo.h"
#include "Algo/Visibility/Viewpoints.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Scene/Components/Part.h"
#include "Scene/SceneTestSupport.h"

#include <string>
#include <vector>

namespace Ormel::View::Testing {

using Scene::Occurrence;

inline constexpr double kHiddenFov = 60 * 3.14159265358979323846 / 180;

// The twelve triangles of the surface of the cube centred at `centre` with
// edges of `size`, outward facing.
inline void appendHiddenCube(std::vector<Geom::Point3>& corners, const Geom::Point3& centre, double size) {
    const double h = size / 2;
    const auto p = [&](int x, int y, int z) { return centre + Geom::Point3(x * h, y * h, z * h); };
    // Each face: four corners counter-clockwise seen from outside.
    const int faces[6][4][3] = {
        {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
        {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
        {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
    };
    for (const auto& face : faces)
        for (int i : {0, 1, 2, 0, 2, 3})
            corners.push_back(p(face[i][0], face[i][1], face[i][2]));
}

inline Polygonal::StaticMesh* hiddenStaticMesh(const std::vector<Geom::Point3>& corners) {
    auto* mesh = new Polygonal::Tessellation();
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        auto* a = Polygonal::Tessellation::createVertex(mesh, corners[i]);
        auto* b = Polygonal::Tessellation::createVertex(mesh, corners[i + 1]);
        auto* c = Polygonal::Tessellation::createVertex(mesh, corners[i + 2]);
        Polygonal::Tessellation::createTriangle(mesh, a, b, c);
    }
    Polygonal::StaticMesh* staticMesh = Polygonal::StaticMesh::createFromTessellation(mesh);
    mesh->destroyIfRequested(Core::Entity::deletion);
    return staticMesh;
}

class HiddenSession : public Scene::Testing::SceneSession {
protected:
    void SetUp() override {
        SceneSession::SetUp();
        Algo::OrmelAlgo::instance()->getProperty("DisableGPUAlgorithms").setValueAsString("True", false, false);
    }
    void TearDown() override {
        Algo::OrmelAlgo::instance()->getProperty("DisableGPUAlgorithms").setValueAsString("False", false, false);
        SceneSession::TearDown();
    }

    Occurrence* addHiddenPart(Occurrence* parent, const std::string& name, const std::vector<Geom::Point3>& corners) {
        Occurrence* occurrence = child(parent, name);
        new Scene::TessellatedShape(Scene::createPart(occurrence), hiddenStaticMesh(corners));
        return occurrence;
    }
    Occurrence* addCubePart(const std::string& name, const Geom::Point3& centre, double size) {
        std::vector<Geom::Point3> corners;
        appendHiddenCube(corners, centre, size);
        return addHiddenPart(root(), name, corners);
    }
    static Polygonal::StaticMesh* meshOf(Occurrence* occurrence) {
        auto* part = dynamic_cast<Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, true));
        return dynamic_cast<Polygonal::StaticMesh*>(part->getTessellatedShape()->getMesh());
    }
    static std::vector<Geom::Viewpoint> aroundTheScene() { return Algo::sceneSphereViewpoints(4, 60); }
};

} // namespace Ormel::View::Testing
