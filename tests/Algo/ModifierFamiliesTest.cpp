// The occurrence, multi, global and explosion families: what their single
// call or per-occurrence jobs receive, the result occurrence of a global
// run, and how an explosion replaces a part by named pieces that every
// instance shows with its own material.

#include "AlgoTestSupport.h"

#include "Algo/Framework/ExceptionAlgo.h"
#include "Algo/Framework/ExplosionModifier.h"
#include "Algo/Framework/MultiModifier.h"
#include "CAD/Topology/Model.h"
#include "Core/Threads/Mutex.h"
#include "Material/Material.h"
#include "Scene/Module/TypeCodes.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Shapes/BRepShape.h"

namespace Ormel::Algo {
namespace {

using Scene::Occurrence;
using Scene::Part;
using Testing::AlgoSession;

class ProbeOccurrenceModifier : public OccurrenceModifier {
public:
    using OccurrenceModifier::OccurrenceModifier;
    std::string getProgressLabel() const override { return "Probing occurrences"; }
    bool acceptsMeshParts() const override { return true; }
    bool acceptOccurrence(Info& info) override { return refused.count(info.occurrence) == 0; }
    bool detachesBranches() const override { return detach; }
    void processOccurrence(Info& info) override {
        Core::ThreadLock lock(mutex);
        seen[info.occurrence] = info.getPart();
    }

    Core::Mutex mutex;
    std::map<Occurrence*, Part*> seen;
    std::set<Occurrence*> refused;
    bool detach = false;
};

class ModifierFamilies : public AlgoSession {};

// The shared part's shape holds no mesh: what is checked is the grouping,
// and a session reset after cloning a shape with a mesh is the scene's
// business.
TEST_F(ModifierFamilies, DetachedOccurrencesGetAPartOfTheirOwnAndRefusedOnesNoJob) {
    Occurrence* prototype = child(nullptr, "Bolt");
    Part* shared = Scene::createPart(prototype);
    new Scene::TessellatedShape(shared, nullptr);
    std::vector<Occurrence*> bolts;
    for (int index = 0; index < 3; ++index) {
        bolts.push_back(Occurrence::createInstance(prototype, "Bolt" + std::to_string(index)));
        root()->addChildUnsafe(bolts.back());
    }
    ProbeOccurrenceModifier probe({root()});
    probe.detach = true;
    probe.refused.insert(bolts[2]);
    runModifier(&probe);

    ASSERT_EQ(probe.seen.size(), 2u);
    EXPECT_NE(probe.seen.at(bolts[0]), probe.seen.at(bolts[1]));
    EXPECT_NE(probe.seen.at(bolts[0]), shared);
    EXPECT_EQ(partOf(bolts[2]), shared);
}

class ProbeMultiModifier : public MultiInstancesModifier {
public:
    using MultiInstancesModifier::MultiInstancesModifier;
    std::string getProgressLabel() const override { return "Probing all parts"; }
    bool acceptsMeshParts() const override { return true; }
    void processInstances(std::vector<Info>& infos) override {
        ++calls;
        records = infos;
    }
    int calls = 0;
    std::vector<Info> records;
};

// One call for every part; the multi record's largest scale is the
// smallest of the instances' largest factors, where a job's record takes
// the largest.
TEST_F(ModifierFamilies, MultiModifierGetsOneRecordPerPartWithGlobalMatrices) {
    std::vector<Occurrence*> bolts = instancesOfGrid(root(), "Bolt", 3);
    bolts[0]->setTransform(scaling(2));
    bolts[1]->setTransform(scaling(3));
    ProbeMultiModifier probe({root()});
    runModifier(&probe);

    ASSERT_EQ(probe.calls, 1);
    ASSERT_EQ(probe.records.size(), 1u);
    EXPECT_EQ(probe.records[0].occurrences, bolts);
    EXPECT_EQ(probe.records[0].worldMatrices.size(), 3u);
    EXPECT_DOUBLE_EQ(probe.records[0].getInverseMaxScale(), 1.0);
    EXPECT_DOUBLE_EQ(probe.records[0].toLocalLength(6), 6.0);

    InstanceModifier::Info perPart(partOf(bolts[0]), {bolts[0], bolts[1]});
    EXPECT_DOUBLE_EQ(perPart.getInverseMaxScale(), 1.0 / 3);
    ProbeMultiModifier scaledOnly({bolts[0], bolts[1]});
    runModifier(&scaledOnly);
    EXPECT_DOUBLE_EQ(scaledOnly.records.at(0).getInverseMaxScale(), 0.5);
}

TEST_F(ModifierFamilies, MultiModifierOnAnEmptySelectionStillCallsOnce) {
    ProbeMultiModifier probe({root()});
    runModifier(&probe);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_TRUE(probe.records.empty());
}

class ProbeGlobalModifier : public GlobalModifier {
public:
    using GlobalModifier::GlobalModifier;
    std::string getProgressLabel() const override { return "Probing globally"; }
    std::string getResultName() const override { return "Probe"; }
    void compute(Part* part) override {
        computed = part;
        if (fail)
            throw ExceptionAlgo("compute failure", "", "", 0);
    }
    Part* computed = nullptr;
    bool fail = false;
};

TEST_F(ModifierFamilies, GlobalModifierAddsANamedResultUnderTheRootEvenWhenComputeFails) {
    root()->setTransform(scaling(2));
    ProbeGlobalModifier probe({root()});
    runModifier(&probe);
    Occurrence* result = probe.getResultOccurrence();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getParent(), root());
    EXPECT_EQ(result->getName(), "Probe" + std::to_string(result->getId()));
    EXPECT_EQ(probe.getResultPart(), probe.computed);
    EXPECT_TRUE(result->getGlobalMatrix().isIdentity());

    ProbeGlobalModifier failing({root()});
    failing.fail = true;
    EXPECT_THROW(runModifier(&failing), ExceptionAlgo);
    ASSERT_NE(failing.getResultOccurrence(), nullptr);
    EXPECT_EQ(failing.getResultOccurrence()->getParent(), root());
}

// Splits every mesh into `pieceCount` new grids, handing out `materials`.
class ProbeExplosion : public MeshExplosionModifier {
public:
    using MeshExplosionModifier::MeshExplosionModifier;
    std::string getProgressLabel() const override { return "Probing explosions"; }
    bool acceptsMeshParts() const override { return true; }
    void splitMesh(Polygonal::Mesh*, std::vector<Polygonal::Mesh*>& results,
                   std::vector<Mtl::Material*>& pieceMaterials) override {
        if (fail)
            throw ExceptionAlgo("split failure", "", "", 0);
        for (int index = 0; index < pieceCount; ++index) {
            auto* mesh = new Polygonal::Tessellation();
            Polygonal::Testing::makeDecimationGrid(mesh, 1, 1);
            results.push_back(mesh);
        }
        pieceMaterials = materials;
    }
    int pieceCount = 2;
    std::vector<Mtl::Material*> materials;
    bool fail = false;
};

std::vector<std::string> childNames(const Occurrence* occurrence) {
    std::vector<std::string> names;
    for (Occurrence* child : occurrence->getChildren())
        names.push_back(child->getName());
    return names;
}

TEST_F(ModifierFamilies, ExplosionReplacesThePartByNamedPiecesInEveryInstance) {
    std::vector<Occurrence*> wheels = instancesOfGrid(root(), "Wheel", 2);
    Occurrence* prototype = wheels[0]->getPrototype();
    ProbeExplosion probe({root()});
    runModifier(&probe);

    EXPECT_EQ(partOf(prototype), nullptr);
    EXPECT_EQ(childNames(prototype), (std::vector<std::string>{"Wheel_Part1", "Wheel_Part2"}));
    for (Occurrence* wheel : wheels) {
        ASSERT_EQ(wheel->getChildCount(), 2);
        for (Occurrence* piece : wheel->getChildren()) {
            ASSERT_NE(partOf(piece), nullptr);
            EXPECT_EQ(partOf(piece)->getTessellatedShape()->getMesh()->triangleCount(), 2);
        }
    }
}

TEST_F(ModifierFamilies, PiecesShowTheMaterialOfTheirInstanceAndOtherChildrenKeepTheirs) {
    auto* paint = new Mtl::Material("paint", nullptr, false);
    auto* steel = new Mtl::Material("steel", nullptr, false);
    auto* rubber = new Mtl::Material("rubber", nullptr, false);
    Occurrence* wheel = gridPart(root(), "Wheel");
    Occurrence* valve = child(wheel, "Valve");
    valve->setMaterial(rubber);
    wheel->setMaterial(paint);

    ProbeExplosion probe({wheel});
    probe.pieceCount = 3;
    // Shorter than the pieces: the last piece gets no material of its own.
    probe.materials = {steel, rubber};
    runModifier(&probe);

    std::vector<Occurrence*> children = wheel->getChildren();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0], valve);
    EXPECT_EQ(valve->getMaterial(), rubber);
    for (std::size_t index = 1; index < 4; ++index)
        EXPECT_EQ(children[index]->getActiveMaterial(), paint) << children[index]->getName();

    // Without a material on the owner the pieces keep their own.
    Occurrence* bare = gridPart(root(), "Bare");
    ProbeExplosion unpainted({bare});
    unpainted.materials = {steel, rubber};
    runModifier(&unpainted);
    EXPECT_EQ(bare->getChildren().at(0)->getMaterial(), steel);
    EXPECT_EQ(bare->getChildren().at(1)->getMaterial(), rubber);
}

TEST_F(ModifierFamilies, AFailedOrEmptySplitLeavesThePartAlone) {
    Occurrence* wheel = gridPart(root(), "Wheel");
    Part* part = partOf(wheel);
    ProbeExplosion empty({wheel});
    empty.pieceCount = 0;
    runModifier(&empty);
    EXPECT_EQ(partOf(wheel), part);
    EXPECT_EQ(wheel->getChildCount(), 0);

    ProbeExplosion failing({wheel});
    failing.fail = true;
    try {
        runModifier(&failing);
        ADD_FAILURE() << "every split failed, yet the call succeeded";
    } catch (const ExceptionAlgo& error) {
        EXPECT_EQ(error.getMessage(), "1 of 1 parts failed: split failure");
    }
    EXPECT_EQ(partOf(wheel), part);
    EXPECT_EQ(wheel->getChildCount(), 0);
}

TEST_F(ModifierFamilies, ABRepFormExplosionRefusesATessellatedPart) {
    class ProbeBRepExplosion : public BRepExplosionModifier {
    public:
        using BRepExplosionModifier::BRepExplosionModifier;
        std::string getProgressLabel() const override { return "Probing B-rep explosions"; }
        bool acceptsMeshParts() const override { return true; }
        void splitModel(CAD::Model*, std::vector<CAD::Model*>&, std::vector<Mtl::Material*>&) override {}
    };
    gridPart(root(), "mesh");
    ProbeBRepExplosion probe({root()});
    try {
        runModifier(&probe);
        ADD_FAILURE() << "the call succeeded";
    } catch (const ExceptionAlgo& error) {
        EXPECT_EQ(error.getMessage(),
                  "1 of 1 parts failed: Unable to split a part with no active BRep shape");
    }
}

// Splits an editable mesh into one new grid per cell count in `cells`.
class ProbeTessellationExplosion : public TessellationExplosionModifier {
public:
    using TessellationExplosionModifier::TessellationExplosionModifier;
    std::string getProgressLabel() const override { return "Probing editable explosions"; }
    bool acceptsMeshParts() const override { return true; }
    void splitMesh(Polygonal::Tessellation*, std::vector<Polygonal::Tessellation*>& results,
                   std::vector<Mtl::Material*>&) override {
        for (int count : cells) {
            auto* mesh = new Polygonal::Tessellation();
            Polygonal::Testing::makeDecimationGrid(mesh, count, 1);
            results.push_back(mesh);
        }
    }
    std::vector<int> cells{1, 3};
};

TEST_F(ModifierFamilies, EditablePiecesAreStoredInTheCompactForm) {
    Occurrence* wheel = gridPart(root(), "Wheel");
    ProbeTessellationExplosion probe({wheel});
    runModifier(&probe);
    std::vector<Occurrence*> pieces = wheel->getChildren();
    ASSERT_EQ(pieces.size(), 2u);
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        Polygonal::Mesh* mesh = partOf(pieces[index])->getTessellatedShape()->getMesh();
        EXPECT_TRUE(mesh->isStatic());
        EXPECT_EQ(mesh->triangleCount(), 2 * probe.cells[index]);
    }
}

// The pieces of a part that also has a B-rep need the B-rep entities their
// polygons came from, which B-rep tessellation provides: until then the
// part stays whole and no piece is left behind.
TEST_F(ModifierFamilies, AMeshExplosionOfAPartWithABRepLeavesItWhole) {
    Occurrence* wheel = gridPart(root(), "Wheel");
    Part* part = partOf(wheel);
    new Scene::BRepShape(part, new CAD::Model(1e-6));
    Occurrence* bare = gridPart(root(), "Bare");
    ProbeExplosion probe({root()});
    runModifier(&probe);
    EXPECT_EQ(partOf(wheel), part);
    EXPECT_EQ(wheel->getChildCount(), 0);
    EXPECT_EQ(bare->getChildCount(), 2);
    // The wheel and the bare part's two pieces: nothing else holds a part.
    EXPECT_EQ(Scene::findWithComponent(root(), Scene::TypeCode::Part, true).size(), 3u);
}

} // namespace
} // namespace Ormel::Algo
