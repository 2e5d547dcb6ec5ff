#pragma once
// Scenes built in code for the modifier tests: a fresh session per test,
// parts over small editable meshes, instances of a prototype part, the
// statistics a tracked API call receives and the console's error lines.

#include "Core/InterfaceLoggerTestSupport.h"
#include "Core/LogTestSupport.h"
#include "Polygonal/DecimationTestSupport.h"
#include "Scene/SceneTestSupport.h"

#include "Algo/Framework/ShapeInstanceModifiers.h"
#include "Algo/Module/OrmelAlgo.h"
#include "Core/Exception.h"
#include "Core/Logging/InterfaceLogger.h"
#include "Scene/Components/Part.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Algo::Testing {

using Scene::Occurrence;
using Scene::Part;

class AlgoSession : public Scene::Testing::SceneSession {
protected:
    void SetUp() override {
        SceneSession::SetUp();
        OrmelAlgo::instance();
    }
    // The scene is taken down branch by branch first: a session reset
    // destroys entities in id order, and a shape destroyed that way before
    // its mesh is still told of the mesh's end (a fault of the scene's
    // shapes, not of what these tests check).
    void TearDown() override {
        if (Occurrence* top = root())
            for (Occurrence* branch : top->getChildren())
                branch->destroyIfRequested(Core::Entity::deletion);
        SceneSession::TearDown();
    }

    // A part on `occurrence` whose tessellated shape holds `mesh`.
    static Part* addMeshPart(Occurrence* occurrence, Polygonal::Tessellation* mesh) {
        Part* part = Scene::createPart(occurrence);
        new Scene::TessellatedShape(part, mesh);
        return part;
    }
    // An occurrence under `parent` with a part over a flat grid of nx x ny
    // cells (two triangles each).
    static Occurrence* gridPart(Occurrence* parent, const std::string& name, std::int32_t nx = 2,
                                std::int32_t ny = 1) {
        Occurrence* occurrence = child(parent, name);
        auto* mesh = new Polygonal::Tessellation();
        Polygonal::Testing::makeDecimationGrid(mesh, nx, ny);
        addMeshPart(occurrence, mesh);
        return occurrence;
    }
    // A prototype outside the tree holding a grid part, and `count`
    // instances of it under `parent`.
    static std::vector<Occurrence*> instancesOfGrid(Occurrence* parent, const std::string& name, int count) {
        Occurrence* prototype = gridPart(nullptr, name);
        std::vector<Occurrence*> instances;
        for (int index = 0; index < count; ++index) {
            Occurrence* instance = Occurrence::createInstance(prototype, name + std::to_string(index));
            parent->addChildUnsafe(instance);
            instances.push_back(instance);
        }
        return instances;
    }
    static Geom::Matrix4 scaling(double factor) {
        Geom::Matrix4 matrix;
        for (int axis = 0; axis < 3; ++axis)
            matrix(axis, axis) = factor;
        return matrix;
    }
};

// What one tracked API call hands to usage analytics: run `body` inside a
// journal of "algo.test" and get the statistics of its end event.
class StatisticsCapture {
public:
    StatisticsCapture() {
        metering_.tracked.insert("algo.test");
        Core::Metering::install(&metering_);
        enable(true);
    }
    StatisticsCapture(const StatisticsCapture&) = delete;
    StatisticsCapture& operator=(const StatisticsCapture&) = delete;
    ~StatisticsCapture() {
        Core::Metering::install(nullptr);
        enable(true);
    }

    std::map<std::string, std::string> run(const std::function<void()>& body) {
        {
            Core::InterfaceLogger journal("algo", "test", true, false);
            journal.start();
            body();
        }
        std::map<std::string, std::string> statistics;
        if (metering_.ends.empty())
            return statistics;
        const auto& end = metering_.ends.back();
        for (std::size_t index = 0; index < end.statisticNames.size(); ++index)
            statistics[end.statisticNames[index]] = end.statisticValues[index];
        return statistics;
    }

private:
    static void enable(bool on) {
        Core::OrmelCore::instance()
            ->getProperty("EnableAnalytics")
            .setValueAsString(on ? "True" : "False", false, false);
    }
    Core::Testing::FakeMetering metering_;
};

// How often `line` appears in `text`.
inline int countLines(const std::string& text, const std::string& line) {
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

} // namespace Ormel::Algo::Testing
