#pragma once
// Random scenes with rotations, scales, mirrors and instances whose parts
// carry small static meshes, and the brute-force list of every displayed
// vertex (world position, shown material, global visibility) that the
// editing operations must keep.

#include "Scene/SceneTestSupport.h"

#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Shapes/Shape.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

namespace Ormel::Scene::Testing {

// One triangle at `offset`, sized `size`.
inline Polygonal::StaticMesh* makeStaticTriangle(const Geom::Point3& offset, double size = 1) {
    auto* mesh = new Polygonal::StaticMesh();
    mesh->editVertices() = {offset, offset + Geom::Point3{size, 0, 0}, offset + Geom::Point3{0, size, 0.5 * size}};
    mesh->editTriangles() = {{0, 1, 2}};
    return mesh;
}

// A part with a one-triangle static mesh on `occurrence`.
inline Part* meshPart(Occurrence* occurrence, const Geom::Point3& offset = {}) {
    Part* part = createPart(occurrence);
    new TessellatedShape(part, makeStaticTriangle(offset));
    return part;
}

struct DisplayedVertex {
    Geom::Point3 position;
    std::uint32_t material;
    bool visible;
};

// Every vertex of every part shown below `start` (instances included), in a
// canonical order.
inline std::vector<DisplayedVertex> displayedVertices(Occurrence* start, bool withMaterials = true) {
    std::vector<DisplayedVertex> vertices;
    std::vector<Occurrence*> pending{start};
    while (!pending.empty()) {
        Occurrence* occurrence = pending.back();
        pending.pop_back();
        for (Occurrence* child : occurrence->getChildren())
            pending.push_back(child);
        auto* part = dynamic_cast<Part*>(occurrence->getComponent(TypeCode::Part, true));
        if (part == nullptr || part->getTessellatedShape() == nullptr)
            continue;
        auto* mesh = dynamic_cast<Polygonal::StaticMesh*>(part->getTessellatedShape()->getMesh());
        if (mesh == nullptr)
            continue;
        const Geom::Matrix4 world = occurrence->getGlobalMatrix() * part->getTransform();
        Mtl::Material* material = withMaterials ? occurrence->getActiveMaterial() : nullptr;
        for (const auto& triangle : mesh->getTriangles())
            for (std::int32_t index : triangle)
                vertices.push_back({world.transformPoint(mesh->getVertices()[static_cast<std::size_t>(index)]),
                                    material != nullptr ? material->getId() : 0, occurrence->getGlobalVisibility()});
    }
    auto key = [](const DisplayedVertex& v) {
        auto round = [](double x) { return std::llround(x * 1e5); };
        return std::make_tuple(v.visible, v.material, round(v.position.x), round(v.position.y), round(v.position.z));
    };
    std::sort(vertices.begin(), vertices.end(),
              [&](const DisplayedVertex& a, const DisplayedVertex& b) { return key(a) < key(b); });
    return vertices;
}

// Empty when both lists match (1e-9 relative on positions); else the first
// difference.
inline std::string compareDisplayed(const std::vector<DisplayedVertex>& before,
                                    const std::vector<DisplayedVertex>& after) {
    if (before.size() != after.size())
        return "vertex count " + std::to_string(before.size()) + " became " + std::to_string(after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const DisplayedVertex& a = before[i];
        const DisplayedVertex& b = after[i];
        const double scale = 1 + std::max({std::abs(a.position.x), std::abs(a.position.y), std::abs(a.position.z)});
        const double distance = std::max(
            {std::abs(a.position.x - b.position.x), std::abs(a.position.y - b.position.y),
             std::abs(a.position.z - b.position.z)});
        if (distance > 1e-9 * scale || a.material != b.material || a.visible != b.visible)
            return "vertex " + std::to_string(i) + " at " + a.position.toString() + " moved to " +
                   b.position.toString() + " material " + std::to_string(a.material) + "->" +
                   std::to_string(b.material) + " visible " + std::to_string(a.visible) + "->" +
                   std::to_string(b.visible);
    }
    return {};
}

// A random frame: rotation about a random axis, a scale, sometimes a mirror,
// a translation.
inline Geom::Matrix4 randomFrame(std::mt19937& random) {
    std::uniform_real_distribution<double> unit(-1, 1);
    Geom::Point3 axis{unit(random), unit(random), unit(random) + 2};
    Geom::Matrix4 frame = Geom::Matrix4::translation({3 * unit(random), 3 * unit(random), 3 * unit(random)}) *
                          Geom::Matrix4::rotation(3 * unit(random), axis);
    switch (random() % 4) {
    case 0: frame = frame * Geom::Matrix4::scaling({1.5, 0.5, 2}); break;
    case 1: frame = frame * Geom::Matrix4::scaling({-1, 1, 1}); break;
    default: break;
    }
    return frame;
}

// A random scene below `top`: assemblies and parts with random frames,
// visibility and materials, some parts under shared prototypes.
inline std::vector<Occurrence*> randomPartScene(Occurrence* top, std::mt19937& random, int count,
                                                const std::vector<Mtl::Material*>& materials) {
    std::vector<Occurrence*> prototypes;
    for (int p = 0; p < 3; ++p) {
        auto* prototype = new Occurrence("proto" + std::to_string(p), nullptr);
        prototype->setTransform(randomFrame(random));
        Part* part = meshPart(prototype, {double(p), 0, 0});
        part->setTransform(Geom::Matrix4::translation({0, 0, double(p)}));
        if (random() % 2)
            prototype->setMaterial(materials[random() % materials.size()]);
        prototypes.push_back(prototype);
    }
    std::vector<Occurrence*> nodes{top};
    while (static_cast<int>(nodes.size()) < count) {
        Occurrence* parent = nodes[random() % nodes.size()];
        if (parent->hasComponent(TypeCode::Part, true) && parent != top)
            continue;
        Occurrence* prototype = random() % 5 == 0 ? prototypes[random() % prototypes.size()] : nullptr;
        auto* node = new Occurrence("n" + std::to_string(nodes.size()), prototype);
        parent->addChildUnsafe(node);
        node->setTransform(randomFrame(random));
        switch (random() % 6) {
        case 0: node->setVisible(Core::InheritableBool::False); break;
        case 1: node->setVisible(Core::InheritableBool::True); break;
        case 2: node->setMaterial(materials[random() % materials.size()]); break;
        default: break;
        }
        if (prototype == nullptr && random() % 2)
            meshPart(node, {0.1 * double(nodes.size()), 0, 0});
        nodes.push_back(node);
    }
    return nodes;
}

} // namespace Ormel::Scene::Testing
