// The call frame of the scene entries: journal lines, replayable texts,
// identifier messages and enumeration checks before the operation.

#include "Core/InterfaceLoggerTestSupport.h"
#include "Geom/OrmelGeom.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/SceneI/JournalTexts.h"
#include "Scene/SceneI/SceneApiTestSupport.h"
#include "Scene/Tree/Occurrence.h"

#include <functional>

namespace Ormel::SceneI::Testing {
namespace {

class SceneEntryFrame : public Core::Testing::JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        Geom::OrmelGeom::instance();
        Polygonal::OrmelPolygonal::instance();
        Mtl::OrmelMaterial::instance();
        Scene::OrmelScene::instance();
        Core::OrmelCore::instance()->setSessionFile("");
        Core::OrmelCore::instance()->resetSession(true);
        takeOutput();
    }
    void TearDown() override {
        Core::OrmelCore::instance()->resetSession(true);
        JournalTest::TearDown();
    }
    static Scene::Occurrence* sceneRoot() { return Scene::OrmelScene::instance()->getMainRoot(); }
};

TEST_F(SceneEntryFrame, CreateOccurrenceWritesTheCallAndItsReplayableScript) {
    const std::uint32_t parent = createOccurrence(CoreI::String("Parent"), idOf(sceneRoot()));
    takeOutput();
    const std::uint32_t box = createOccurrence(CoreI::String("Box"), parent);
    const std::string id = std::to_string(parent);
    EXPECT_EQ(takeOutput(), "\nexecuting command scene.createOccurrence\nname:\t \"Box\"\nparent:\t " + id +
                                "\n\nname = \"Box\"\nparent = " + id +
                                "\nscene.createOccurrence(name, parent)\n" + executionTimeLine() + "\n");
    EXPECT_EQ(getParent(box), parent);
}

TEST_F(SceneEntryFrame, TextsReachTheScriptAsEscapedLiteralsAndThePrintoutUnchanged) {
    createOccurrence(CoreI::String("say \"hi\"\nthere\\"), 0);
    const std::string output = takeOutput();
    EXPECT_NE(output.find("name:\t \"say \"hi\"\nthere\\\"\n"), std::string::npos) << output;
    EXPECT_NE(output.find("name = \"say \\\"hi\\\"\\nthere\\\\\"\n"), std::string::npos) << output;
}

TEST_F(SceneEntryFrame, AFailingCallIsJournalledThenFailsWithTheEngineMessageOnly) {
    setConsoleLevels({Core::INFO, Core::SCRIPT, Core::EXCEPTION});
    EXPECT_EQ(entryError([] { getChildren(999999); }),
              "The given identifier (999999) is not a valid occurrence");
    const std::string output = takeOutput();
    EXPECT_NE(output.find("executing command scene.getChildren"), std::string::npos);
    const std::size_t time = output.find("Command execution time");
    const std::size_t error = output.find("The given identifier (999999)");
    ASSERT_NE(time, std::string::npos);
    ASSERT_NE(error, std::string::npos);
    EXPECT_LT(time, error) << output;
    EXPECT_EQ(output.find("ExceptionProductStructure"), std::string::npos) << output;
}

// A part where an occurrence is expected (and an occurrence where a part is
// expected) fails with the message of each function's own row.
TEST_F(SceneEntryFrame, WrongKindsOfIdentifierGiveEachFunctionsMessage) {
    Scene::Occurrence* holder = new Scene::Occurrence("Holder", nullptr);
    sceneRoot()->addChildUnsafe(holder);
    const std::uint32_t part = givePart(holder, nullptr)->getId();
    const std::uint32_t occurrence = holder->getId();
    const std::string p = std::to_string(part);
    const std::string o = std::to_string(occurrence);
    const struct {
        const char* function;
        std::function<void()> call;
        std::string message;
    } rows[] = {
        {"getChildren", [&] { getChildren(part); },
         "The given identifier (" + p + ") is not a valid occurrence"},
        {"getParent", [&] { getParent(part); }, "The given identifier (" + p + ") is not a valid occurrence"},
        {"setParent", [&] { setParent(part, occurrence, false, 0); },
         "The given identifier (" + p + ") is not a valid occurrence"},
        {"moveOccurrences", [&] { moveOccurrences(ids({occurrence}), part); },
         "The given identifier (" + p + ") is not a valid occurrence"},
        {"getReferencers", [&] { getReferencers(part); },
         "The given identifier (" + p + ") is not a valid occurrence"},
        {"getNodeName", [&] { getNodeName(part); }, "invalid occurrence"},
        {"hide", [&] { hide(part); }, "invalid occurrence"},
        {"show", [&] { show(part); }, "invalid occurrence"},
        {"showOnly", [&] { showOnly(part); }, "invalid occurrence"},
        {"getGlobalVisibility", [&] { getGlobalVisibility(part); }, "invalid occurrence"},
        {"deleteEmptyOccurrences", [&] { deleteEmptyOccurrences(part); },
         p + " is an invalid occurrence identifier"},
        {"getPartOccurrences", [&] { getPartOccurrences(part); }, "Invalid root"},
        {"getPartMesh", [&] { getPartMesh(occurrence); },
         "The given identifier (" + o + ") is not a valid part"},
        {"getPartModel", [&] { getPartModel(occurrence); },
         "The given identifier (" + o + ") is not a valid part"},
        {"setPartMesh", [&] { setPartMesh(occurrence, 0); },
         "The given identifier (" + o + ") is not a valid part"},
        {"setPartModel", [&] { setPartModel(occurrence, 0); },
         "The given identifier (" + o + ") is not a valid part"},
        {"setPartMesh mesh", [&] { setPartMesh(part, occurrence); },
         "The given identifier (" + o + ") is not a valid mesh"},
        {"setPartModel model", [&] { setPartModel(part, occurrence); },
         "The given identifier (" + o + ") is not a valid model"},
        {"getPartActiveShape", [&] { getPartActiveShape(occurrence); }, "Invalid part"},
        {"listPartSubMaterials", [&] { listPartSubMaterials(occurrence); },
         "invalid part identifier (" + o + ")"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(entryError(row.call), row.message) << row.function;
}

TEST_F(SceneEntryFrame, AnEnumerationOutsideItsValuesFailsBeforeTheOperation) {
    EXPECT_EQ(entryError([] { getCompleteTree(0, 2); }),
              "invalid value 2 for enum type Scene.VisibilityMode");
    const std::string output = takeOutput();
    // Refused while recorded: the call's printout never started.
    EXPECT_EQ(output.find("executing command"), std::string::npos) << output;
    EXPECT_EQ(formatVisibilityMode(0), "scene.VisibilityMode.Inherited");
    EXPECT_EQ(formatComponentType(9), "scene.ComponentType.Widget");
    EXPECT_EQ(formatMergeHiddenPartsMode(2), "scene.MergeHiddenPartsMode.MergeSeparately");
    EXPECT_THROW(
        {
            try {
                formatComponentType(10);
            } catch (const Ormel::Exception& error) {
                EXPECT_EQ(error.getMessage(), "invalid value 10 for enum type Scene.ComponentType");
                throw;
            }
        },
        Ormel::Exception);
    EXPECT_THROW(
        {
            try {
                formatMergeHiddenPartsMode(3);
            } catch (const Ormel::Exception& error) {
                EXPECT_EQ(error.getMessage(), "invalid value 3 for enum type Scene.MergeHiddenPartsMode");
                throw;
            }
        },
        Ormel::Exception);
}

TEST_F(SceneEntryFrame, APackedTreeIsJournalledFieldByField) {
    PackedTree tree;
    tree.occurrences = ids({0, 0});
    tree.parents = CoreI::List<std::int32_t>({-1, 0});
    tree.names = CoreI::List<CoreI::String>({CoreI::String("A\""), CoreI::String("B")});
    tree.visibles = CoreI::List<std::int32_t>({1, 2});
    tree.materials = ids({0, 0});
    tree.transformIndices = CoreI::List<std::int32_t>({0, 0});
    tree.transformMatrices.allocate(0);
    tree.customProperties.allocate(2);
    EXPECT_EQ(formatPackedTree(tree, TextStyle::Printout),
              "PackedTree([0, 0], [-1, 0], [\"A\"\", \"B\"], [core.InheritableBool.True, "
              "core.InheritableBool.Inherited], [0, 0], [0, 0], [], [[], []])");
    EXPECT_EQ(formatPackedTree(tree, TextStyle::Script).substr(0, 38),
              "PackedTree([0, 0], [-1, 0], [\"A\\\"\", \"B");
    // Through the entry: the printout as it stands, the script escaped.
    takeOutput();
    tree.transformMatrices.allocate(1);
    tree.transformMatrices[0] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    createCompleteTree(tree, 0, true);
    const std::string output = takeOutput();
    EXPECT_NE(output.find("tree:\t PackedTree([0, 0], [-1, 0], [\"A\"\", \"B\"]"), std::string::npos)
        << output;
    EXPECT_NE(output.find("tree = PackedTree([0, 0], [-1, 0], [\"A\\\"\", \"B\"]"), std::string::npos)
        << output;
    tree.names[0] = CoreI::String("A");
    createCompleteTree(tree, 0, true);
    const std::string plain = takeOutput();
    EXPECT_NE(plain.find("tree = PackedTree([0, 0], [-1, 0], [\"A\", \"B\"]"), std::string::npos) << plain;
}

} // namespace
} // namespace Ormel::SceneI::Testing
