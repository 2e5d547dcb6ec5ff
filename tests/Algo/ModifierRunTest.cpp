// The run protocol and the per-part families on scenes built in code: which
// part occurrences are collected, how they are grouped into jobs, what each
// job is told about its instances, the statistics of the call, and how
// failures of single parts and of every part end the call.

#include "AlgoTestSupport.h"

#include "Algo/Framework/ConnectedTessellationInstanceModifier.h"
#include "Algo/Framework/ExceptionAlgo.h"
#include "Algo/Framework/ShapeInstanceModifiers.h"
#include "CAD/Topology/Model.h"
#include "Core/Threads/Mutex.h"
#include "Scene/Shapes/BRepShape.h"

#include <atomic>
#include <stdexcept>

namespace Ormel::Algo {
namespace {

using Scene::Occurrence;
using Scene::Part;
using Testing::AlgoSession;
using Testing::StatisticsCapture;

// Records what each job saw; a part listed in `failing` makes its job throw
// an engine error, one in `foreign` a standard exception.
class ProbeMeshModifier : public TessellationInstanceModifier {
public:
    struct Call {
        std::vector<Occurrence*> occurrences;
        std::size_t matrixCount;
        double localUnit;
    };

    using TessellationInstanceModifier::TessellationInstanceModifier;

    std::string getProgressLabel() const override { return "Probing meshes"; }
    bool acceptsBRepParts() const override { return acceptBRep; }
    void processMesh(Polygonal::Tessellation*, Info& info) override {
        {
            Core::ThreadLock lock(mutex);
            calls.push_back({info.occurrences, info.worldMatrices.size(), info.toLocalLength(1)});
        }
        if (failing.count(info.part) != 0)
            throw ExceptionAlgo("probe failure", "", "", 0);
        if (foreign.count(info.part) != 0)
            throw std::runtime_error("foreign failure");
    }

    Core::Mutex mutex;
    std::vector<Call> calls;
    std::set<Part*> failing;
    std::set<Part*> foreign;
    bool acceptBRep = false;
};

class ModifierRun : public AlgoSession {};

TEST_F(ModifierRun, ThreeInstancesOfOnePartAreOneJobCountedThreeTimes) {
    std::vector<Occurrence*> bolts = instancesOfGrid(root(), "Bolt", 3);
    ProbeMeshModifier probe({root()});
    StatisticsCapture capture;
    const auto statistics = capture.run([&] { runModifier(&probe); });

    ASSERT_EQ(probe.calls.size(), 1u);
    EXPECT_EQ(probe.calls[0].occurrences, bolts);
    EXPECT_EQ(probe.calls[0].matrixCount, 3u);
    // A 2 x 1 grid holds four triangles, shown three times.
    EXPECT_EQ(statistics.at("partOccurrenceCount"), "3");
    EXPECT_EQ(statistics.at("initialTriangleCount"), "12");
    EXPECT_EQ(statistics.at("finalTriangleCount"), "12");
}

TEST_F(ModifierRun, AnOccurrenceReachedTwiceIsCollectedOnce) {
    Occurrence* wheel = gridPart(root(), "Wheel");
    Occurrence* hub = gridPart(wheel, "Hub");
    // The root's sub-tree holds both; each is also listed itself, the hub
    // twice.
    ProbeMeshModifier probe({root(), hub, wheel, hub});
    StatisticsCapture capture;
    const auto statistics = capture.run([&] { runModifier(&probe); });

    EXPECT_EQ(probe.getOccurrences(), (std::vector<Occurrence*>{wheel, hub}));
    EXPECT_EQ(probe.calls.size(), 2u);
    EXPECT_EQ(statistics.at("partOccurrenceCount"), "2");
    EXPECT_EQ(statistics.at("initialTriangleCount"), "8");
}

TEST_F(ModifierRun, AnEmptySceneRunsNoJobAndReportsZero) {
    child(root(), "empty assembly");
    ProbeMeshModifier probe({root()});
    StatisticsCapture capture;
    const auto statistics = capture.run([&] { runModifier(&probe); });

    EXPECT_TRUE(probe.calls.empty());
    EXPECT_EQ(statistics.at("partOccurrenceCount"), "0");
    EXPECT_EQ(statistics.at("initialTriangleCount"), "0");
}

TEST_F(ModifierRun, ToleranceIsScaledByTheLargestInstanceScale) {
    std::vector<Occurrence*> bolts = instancesOfGrid(root(), "Bolt", 2);
    bolts[0]->setTransform(scaling(2));
    ProbeMeshModifier probe({root()});
    runModifier(&probe);

    ASSERT_EQ(probe.calls.size(), 1u);
    EXPECT_DOUBLE_EQ(probe.calls[0].localUnit, 0.5);
}

TEST_F(ModifierRun, CollectionKeepsOnlyTheShapesTheModifierAccepts) {
    Occurrence* mesh = gridPart(root(), "mesh");
    Occurrence* brep = child(root(), "brep");
    new Scene::BRepShape(Scene::createPart(brep), new CAD::Model(1e-6));
    Occurrence* bare = child(root(), "bare");
    Scene::createPart(bare);

    ProbeMeshModifier meshOnly({root()});
    meshOnly.collectParts();
    EXPECT_EQ(meshOnly.getOccurrences(), std::vector<Occurrence*>{mesh});

    ProbeMeshModifier both({root()});
    both.acceptBRep = true;
    both.collectParts();
    EXPECT_EQ(both.getOccurrences(), (std::vector<Occurrence*>{mesh, brep}));
}

// A mesh family that reaches a B-rep part refuses that part only, after
// the copy-on-write of its B-rep.
TEST_F(ModifierRun, AMeshFamilyOnABRepPartFailsThatPartAfterCopyingItsBRep) {
    Occurrence* brep = child(root(), "brep");
    Part* part = Scene::createPart(brep);
    new Scene::BRepShape(part, new CAD::Model(1e-6));
    gridPart(root(), "mesh");
    ProbeMeshModifier probe({root()});
    probe.acceptBRep = true;
    Core::Testing::ConsoleText console;
    runModifier(&probe);

    EXPECT_EQ(Testing::countLines(console.text(), "current path is not a tessellated shape"), 1);
    EXPECT_EQ(probe.calls.size(), 1u);
    ASSERT_NE(part->getBRepShapeModified(), nullptr);
    EXPECT_NE(part->getBRepShapeModified(), part->getBRepShapeInitial());
}

class ModifierFailures : public AlgoSession {};

// Partial failure is a logged success; when every processed part failed
// the call fails with the first message and the count.
TEST_F(ModifierFailures, OnlyACallInWhichEveryPartFailedFails) {
    struct FailureCase {
        int parts;
        int failing;
        bool foreign;
        const char* error;
    };
    const FailureCase cases[] = {
        {3, 1, false, nullptr},
        {3, 3, false, "3 of 3 parts failed: probe failure"},
        {2, 2, true, "2 of 2 parts failed: foreign failure"},
        {0, 0, false, nullptr},
    };
    for (const FailureCase& failureCase : cases) {
        core->resetSession(true);
        SCOPED_TRACE(std::to_string(failureCase.parts) + " parts, " + std::to_string(failureCase.failing) +
                     " failing");
        ProbeMeshModifier probe({root()});
        for (int index = 0; index < failureCase.parts; ++index) {
            Occurrence* occurrence = gridPart(root(), "part" + std::to_string(index));
            if (index < failureCase.failing)
                (failureCase.foreign ? probe.foreign : probe.failing).insert(Algo::partOf(occurrence));
        }
        Core::Testing::ConsoleText console;
        if (failureCase.error == nullptr) {
            EXPECT_NO_THROW(runModifier(&probe));
            EXPECT_EQ(Testing::countLines(console.text(), "probe failure"), failureCase.failing);
        } else {
            try {
                runModifier(&probe);
                ADD_FAILURE() << "the call succeeded";
            } catch (const ExceptionAlgo& error) {
                EXPECT_EQ(error.getMessage(), failureCase.error);
            }
        }
        EXPECT_EQ(probe.calls.size(), static_cast<std::size_t>(failureCase.parts));
    }
}

// Neither by instance nor by occurrence: refused before any job, and no
// statistics.
class NoProcessingModifier : public InstanceModifier {
public:
    using InstanceModifier::InstanceModifier;
    std::string getProgressLabel() const override { return "Nothing"; }
    bool acceptsMeshParts() const override { return true; }
    void processInstance(Info&) override { ++jobs; }
    int jobs = 0;
};

TEST_F(ModifierFailures, AModifierWithoutProcessingModeIsUnknown) {
    gridPart(root(), "part");
    NoProcessingModifier modifier({root()});
    StatisticsCapture capture;
    std::string message;
    const auto statistics = capture.run([&] {
        try {
            runModifier(&modifier);
        } catch (const ExceptionAlgo& error) {
            message = error.getMessage();
        }
    });
    EXPECT_EQ(message, "unknown modifier type");
    EXPECT_EQ(modifier.jobs, 0);
    EXPECT_EQ(statistics.count("partOccurrenceCount"), 0u);
}

// A B-rep family run twice on one part copies its initial B-rep once.
class ProbeBRepModifier : public BRepInstanceModifier {
public:
    using BRepInstanceModifier::BRepInstanceModifier;
    std::string getProgressLabel() const override { return "Probing models"; }
    void processModel(CAD::Model* model, Info&) override { models.push_back(model); }
    std::vector<CAD::Model*> models;
};

TEST_F(ModifierRun, ABRepFamilyCopiesTheInitialBRepOnlyOnce) {
    Occurrence* occurrence = child(root(), "brep");
    Part* part = Scene::createPart(occurrence);
    auto* initialModel = new CAD::Model(1e-6);
    new Scene::BRepShape(part, initialModel);

    ProbeBRepModifier first({root()});
    runModifier(&first);
    Scene::BRepShape* copy = part->getBRepShapeModified();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(part->getBRepShapeInitial()->getModel(), initialModel);
    ASSERT_EQ(first.models.size(), 1u);
    EXPECT_EQ(first.models[0], copy->getModel());
    EXPECT_NE(first.models[0], initialModel);

    ProbeBRepModifier second({root()});
    runModifier(&second);
    EXPECT_EQ(part->getBRepShapeModified(), copy);
    EXPECT_EQ(second.models, first.models);
}

} // namespace
} // namespace Ormel::Algo

namespace Ormel::Algo {
namespace {

class ProbeConnectedModifier : public ConnectedTessellationInstanceModifier {
public:
    using ConnectedTessellationInstanceModifier::ConnectedTessellationInstanceModifier;
    std::string getProgressLabel() const override { return "Probing connected meshes"; }
    void processConnectedMesh(Polygonal::Tessellation*, Info&) override { ++pieces; }
    std::atomic<int> pieces{0};
};

// The connected split is not there yet: the part fails before any piece is
// processed and keeps its mesh.
TEST_F(ModifierRun, AConnectedModifierFailsThePartWhileTheSplitIsMissing) {
    Occurrence* occurrence = gridPart(root(), "part");
    Polygonal::Mesh* mesh = partOf(occurrence)->getTessellatedShape()->getMesh();
    ProbeConnectedModifier probe({root()});
    try {
        runModifier(&probe);
        ADD_FAILURE() << "the call succeeded";
    } catch (const ExceptionAlgo& error) {
        EXPECT_EQ(error.getMessage(), "1 of 1 parts failed: Not yet implemented");
    }
    EXPECT_EQ(probe.pieces, 0);
    EXPECT_EQ(partOf(occurrence)->getTessellatedShape()->getMesh(), mesh);
    EXPECT_EQ(mesh->triangleCount(), 4);
}

} // namespace
} // namespace Ormel::Algo

namespace Ormel::Algo {
namespace {

// Deletes the polygons of parts listed in `emptied`, and removes parts left
// empty.
class PolygonEraser : public MeshInstanceModifier {
public:
    using MeshInstanceModifier::MeshInstanceModifier;
    std::string getProgressLabel() const override { return "Erasing polygons"; }
    bool removesEmptiedParts() const override { return true; }
    void processMesh(Polygonal::Mesh* mesh, Info&) override { mesh->removePolygons(); }
};

TEST_F(ModifierRun, APartLeftWithoutGeometryIsRemovedAndItsOccurrenceStays) {
    Occurrence* emptied = gridPart(root(), "emptied");
    Occurrence* withLines = child(root(), "with lines");
    auto* mesh = new Polygonal::Tessellation();
    Polygonal::Testing::makeDecimationGrid(mesh, 1, 1);
    Polygonal::Tessellation::createFreeEdge(mesh, Polygonal::Tessellation::createVertex(mesh, {5, 0, 0}),
                                            Polygonal::Tessellation::createVertex(mesh, {6, 0, 0}));
    addMeshPart(withLines, mesh);

    PolygonEraser eraser({root()});
    StatisticsCapture capture;
    const auto statistics = capture.run([&] { runModifier(&eraser); });
    EXPECT_EQ(partOf(emptied), nullptr);
    EXPECT_EQ(emptied->getParent(), root());
    ASSERT_NE(partOf(withLines), nullptr);
    EXPECT_EQ(partOf(withLines)->getTessellatedShape()->getMesh(), mesh);
    EXPECT_EQ(statistics.at("initialTriangleCount"), "6");
    EXPECT_EQ(statistics.at("finalTriangleCount"), "0");
}

} // namespace
} // namespace Ormel::Algo
