#pragma once
// A fresh session per scene test (the modules started, the session reset
// before and after), a recorder of occurrence messages, small meshes and a
// printout of a whole scene that two sessions can compare.

#include "Core/Events/Receiver.h"
#include "Core/OrmelCore.h"
#include "Geom/OrmelGeom.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Scene/Components/Component.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace Ormel::Scene::Testing {

class SceneSession : public ::testing::Test {
protected:
    void SetUp() override {
        Geom::OrmelGeom::instance();
        Polygonal::OrmelPolygonal::instance();
        Mtl::OrmelMaterial::instance();
        scene = OrmelScene::instance();
        core = Core::OrmelCore::instance();
        core->setSessionFile("");
        core->resetSession(true);
    }
    void TearDown() override { core->resetSession(true); }

    Occurrence* root() const { return scene->getRoot(); }
    // A new occurrence named `name` under `parent` (none: left alone).
    static Occurrence* child(Occurrence* parent, const std::string& name, Occurrence* prototype = nullptr) {
        auto* occurrence = new Occurrence(name, prototype);
        if (parent != nullptr)
            parent->addChildUnsafe(occurrence);
        return occurrence;
    }

    OrmelScene* scene = nullptr;
    Core::OrmelCore* core = nullptr;
};

// "<type>:<sender name>[:<child name or property>]" for every occurrence
// message received.
class MessageLog : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        const auto* typed = dynamic_cast<const Occurrence::Message*>(message);
        if (typed == nullptr)
            return;
        std::string entry = std::to_string(typed->getType()) + ":" + typed->sender->getName();
        if (const auto* tree = dynamic_cast<const Occurrence::TreeChangeMessage*>(message))
            entry += ":" + tree->child->getName();
        if (const auto* property = dynamic_cast<const Occurrence::PropertyChangeMessage*>(message))
            entry += ":" + property->propertyName;
        entries.push_back(entry);
    }
    std::vector<std::string> entries;
};

// A tessellation holding one triangle.
inline Polygonal::Tessellation* makeTriangle(double size = 1) {
    auto* mesh = new Polygonal::Tessellation();
    auto* a = Polygonal::Tessellation::createVertex(mesh, {0, 0, 0});
    auto* b = Polygonal::Tessellation::createVertex(mesh, {size, 0, 0});
    auto* c = Polygonal::Tessellation::createVertex(mesh, {0, size, 0});
    Polygonal::Tessellation::createTriangle(mesh, a, b, c);
    return mesh;
}

// Everything a user can see of a scene, pre-order from `start`, one line per
// occurrence, ids left out.
inline std::string printScene(Occurrence* start) {
    std::ostringstream out;
    std::vector<std::pair<Occurrence*, int>> pending{{start, 0}};
    while (!pending.empty()) {
        auto [occurrence, depth] = pending.back();
        pending.pop_back();
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << occurrence->getName();
        out << " name" << (occurrence->isNameSet() ? "+" : "-");
        out << " visible=" << occurrence->getVisible().toString() << (occurrence->isVisibleSet() ? "+" : "-");
        Mtl::Material* material = occurrence->getMaterial();
        out << " material=" << (material != nullptr ? material->getName() : "none")
            << (occurrence->isMaterialSet() ? "+" : "-");
        out << " transform=" << Geom::Matrix4Property::toString(occurrence->getTransform())
            << (occurrence->isTransformSet() ? "+" : "-");
        if (Occurrence* prototype = occurrence->getPrototype())
            out << " prototype=" << prototype->getName();
        out << " instances=" << occurrence->getInstances().size();
        for (Component* component : occurrence->listComponents(false)) {
            out << " [" << component->getTypeName();
            if (auto* part = dynamic_cast<Part*>(component)) {
                out << " transform=" << Geom::Matrix4Property::toString(part->getTransform());
                if (TessellatedShape* shape = part->getTessellatedShape()) {
                    Polygonal::Mesh* mesh = shape->getMesh();
                    out << " mesh=" << (mesh != nullptr ? mesh->getTypeName() : "none");
                    if (mesh != nullptr)
                        out << " triangles=" << mesh->triangleCount();
                }
                if (const TessellationParameters* parameters = part->getTessellationParameters())
                    out << " sag=" << parameters->maxSag << " uv=" << parameters->uvMode;
            }
            if (auto* metadata = dynamic_cast<Metadata*>(component)) {
                std::vector<Core::PropertyHandle> handles;
                metadata->Core::UserPropertiesOwner::listProperties(handles);
                for (const Core::PropertyHandle& handle : handles)
                    out << " " << handle.getName() << "=" << handle.getValueAsString();
            }
            out << "]";
        }
        out << "\n";
        std::vector<Occurrence*> children = occurrence->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back({*it, depth + 1});
    }
    return out.str();
}

} // namespace Ormel::Scene::Testing
