#pragma once
// Random scenes for the walks' brute-force comparisons.

#include "Scene/SceneTestSupport.h"

#include <cmath>
#include <random>

namespace Ormel::Scene::Testing {

// A random tree with prototypes, visibility, materials and transforms.
inline std::vector<Occurrence*> randomTree(Occurrence* top, std::mt19937& random, int count,
                                    const std::vector<Mtl::Material*>& materials) {
    std::vector<Occurrence*> nodes{top};
    std::vector<Occurrence*> prototypes;
    for (int p = 0; p < 5; ++p) {
        Occurrence* prototype = new Occurrence("proto" + std::to_string(p), nullptr);
        if (random() % 2)
            prototype->setMaterial(materials[random() % materials.size()]);
        if (random() % 2)
            prototype->setVisible(random() % 2 ? Core::InheritableBool::True : Core::InheritableBool::False);
        if (random() % 2)
            prototype->setTransform(Geom::Matrix4::translation({double(random() % 5), 1, 0}));
        if (random() % 2)
            createPart(prototype);
        prototypes.push_back(prototype);
    }
    while (static_cast<int>(nodes.size()) < count) {
        Occurrence* parent = nodes[random() % nodes.size()];
        Occurrence* prototype = random() % 4 == 0 ? prototypes[random() % prototypes.size()] : nullptr;
        auto* node = new Occurrence(prototype);
        parent->addChildUnsafe(node);
        switch (random() % 5) {
        case 0: node->setVisible(Core::InheritableBool::False); break;
        case 1: node->setVisible(Core::InheritableBool::True); break;
        case 2: node->setMaterial(materials[random() % materials.size()]); break;
        case 3: node->setTransform(Geom::Matrix4::rotation(0.1 * double(1 + random() % 7), {0, 0, 1})); break;
        default: break;
        }
        if (random() % 3 == 0)
            node->setTransform(Geom::Matrix4::scaling({1.5, 1, 1}) * node->getTransform());
        if (random() % 3 == 0)
            createPart(node);
        nodes.push_back(node);
    }
    return nodes;
}

inline bool nearlyEqual(const Geom::Matrix4& a, const Geom::Matrix4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::abs(a(r, c) - b(r, c)) > 1e-9 * (1 + std::abs(a(r, c))))
                return false;
    return true;
}

} // namespace Ormel::Scene::Testing
