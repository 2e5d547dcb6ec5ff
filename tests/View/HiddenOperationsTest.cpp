#include "View/HiddenRemoval/HiddenOperations.h"

#include "ErrorMessages.h"
#include "Polygonal/Attributes/Fields/VisibilityAttribute.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"
#include "Scene/Selection/Selection.h"
#include "View/ViewTestSupport.h"

namespace Ormel::View {
namespace {

using Scene::Occurrence;

// A closed box with a part inside it and one beside it.
class HiddenOperationsTest : public Testing::HiddenSession {
protected:
    void SetUp() override {
        HiddenSession::SetUp();
        box = addCubePart("box", {0, 0, 0}, 100);
        inside = addCubePart("inside", {0, 0, 0}, 10);
        beside = addCubePart("beside", {150, 0, 0}, 20);
    }
    std::vector<Occurrence*> selected() const {
        std::vector<Occurrence*> occurrences;
        std::vector<Scene::Selectioned> entries;
        scene->getSelection().getEntries(entries);
        for (const Scene::Selectioned& entry : entries)
            occurrences.push_back(entry.occurrence);
        return occurrences;
    }

    Occurrence* box = nullptr;
    Occurrence* inside = nullptr;
    Occurrence* beside = nullptr;
};

TEST_F(HiddenOperationsTest, RefusedCallsChangeNothing) {
    const std::vector<Geom::Point3> two{{0, 0, 300}, {0, 300, 0}};
    const std::vector<Geom::Point3> one{{0, 1, 0}};
    const struct {
        std::function<void()> call;
        std::string message;
    } refused[] = {
        {[] { hiddenRemovalCamera({}, 0, {}, 16, 3, 60, false, 1); }, "No Viewpoints defined"},
        {[] { hiddenRemovalViewPoints({}, 0, {}, {}, {}, 16, 60, false, 1); }, "No Viewpoints defined"},
        {[&] { hiddenRemovalViewPoints({}, 0, two, two, one, 16, 60, false, 1); },
         "different count of cameraPositions and cameraUps"},
        {[] { hiddenRemoval({}, 0, 0, 3, 60, false, 1); }, "Invalid resolution 0: it must lie between 1 and 16384"},
        {[] { hiddenRemoval({}, 0, 16, 0, 60, false, 1); }, "Invalid sphereCount 0: it must be at least 1"},
        {[] { getHiddenOccurrences({}, 16, 3, 180, false); },
         "Invalid fovX 180.000000: it must lie strictly between 0 and 180 degrees"},
    };
    scene->getSelection().add(std::vector<Occurrence*>{beside});
    for (const auto& test : refused)
        EXPECT_EQ(Tests::messageOf(test.call), test.message);
    // With the default engine setting: the GPU message.
    Algo::OrmelAlgo::instance()->getProperty("DisableGPUAlgorithms").setValueAsString("False", false, false);
    EXPECT_EQ(Tests::messageOf([] { hiddenRemoval({}, 0, 16, 3, 60, false, 1); }),
              "GPU visibility rendering is not available yet: set the Algo setting DisableGPUAlgorithms to True to "
              "ray-trace on the CPU");
    EXPECT_EQ(root()->getChildCount(), 3);
    EXPECT_EQ(selected(), (std::vector<Occurrence*>{beside}));
}

TEST_F(HiddenOperationsTest, RemovalSelectionAndQueryOfTheEnclosedPart) {
    EXPECT_EQ(getHiddenOccurrences({}, 16, 3, 60, false), (std::vector<Occurrence*>{inside}));
    // Only the given occurrences are reported.
    EXPECT_TRUE(getHiddenOccurrences({box->getId(), beside->getId()}, 16, 3, 60, false).empty());

    hiddenSelection({}, 16, 3, 60, false);
    EXPECT_EQ(selected(), (std::vector<Occurrence*>{inside}));

    // A level of 3 renders, removes nothing and still answers one flag per
    // part occurrence of the scene, also for one occurrence passed in.
    EXPECT_EQ(hiddenRemoval({beside->getId()}, 3, 16, 3, 60, false, 1), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(root()->getChildCount(), 3);
    // The removal empties the selection and deletes the enclosed part.
    EXPECT_EQ(hiddenRemoval({}, 0, 16, 3, 60, false, 1), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(root()->getChildren(), (std::vector<Occurrence*>{box, beside}));
}

TEST_F(HiddenOperationsTest, CamerasInsideTheBoxSeeItsInnerPart) {
    // Standing in the room around the inner part, looking out: the box's
    // inside and the part are seen, the part beside is not.
    const std::vector<bool> seen = hiddenRemovalCamera({}, 3, {{0, 0, 30}}, 16, 3, 60, false, 1);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
    // One camera looking down at the inner part over the floor of the box.
    EXPECT_EQ(hiddenRemovalViewPoints({}, 3, {{0, 0, 30}}, {{0, 0, -1}}, {{0, 1, 0}}, 16, 60, false, 1),
              (std::vector<bool>{true, true, false}));
    // Level Parts from there: the part beside goes.
    hiddenRemovalViewPoints({}, 0, {{0, 0, 30}}, {{0, 0, -1}}, {{0, 1, 0}}, 16, 60, false, 1);
    EXPECT_EQ(root()->getChildren(), (std::vector<Occurrence*>{box, inside}));
}

// The visibility records of a mesh, one list per attribute.
std::vector<std::vector<Polygonal::VisibilityAttribute::Entry>> visibilityRecords(Polygonal::StaticMesh* mesh) {
    std::vector<std::vector<Polygonal::VisibilityAttribute::Entry>> records;
    for (const auto& holder : mesh->getAttributes())
        if (holder->typeCode == Polygonal::TypeCode::VisibilityAttribute)
            records.push_back(
                static_cast<Polygonal::VisibilityAttribute::VisibilityAttributeStaticMeshPrivate*>(holder->storage)
                    ->entries);
    return records;
}

TEST_F(HiddenOperationsTest, VisibilityInformationCountsBothSidesOfEveryVisiblePart) {
    // From inside the box, looking down: the box's floor shows its back
    // (its normals point out), the inner part's top its front.
    const std::vector<Geom::Point3> position{{0, 0, 30}};
    const std::vector<Geom::Point3> direction{{0, 0, -1}};
    const std::vector<Geom::Point3> up{{0, 1, 0}};
    EXPECT_EQ(Tests::messageOf([] { createVisibilityInformationFromViewPoints({}, {}, {}, {}, 16, 60, false); }),
              "No Viewpoints defined");
    createVisibilityInformationFromViewPoints({inside->getId()}, position, direction, up, 32, 60, false);
    for (Occurrence* occurrence : {box, inside, beside}) {
        const auto records = visibilityRecords(meshOf(occurrence));
        ASSERT_EQ(records.size(), 1u) << occurrence->getName();
        ASSERT_EQ(records.front().size(), 12u);
    }
    const auto sideTotal = [](const std::vector<Polygonal::VisibilityAttribute::Entry>& entries, bool front) {
        std::int32_t total = 0;
        for (const auto& entry : entries)
            total += front ? entry.front : entry.back;
        return total;
    };
    EXPECT_GT(sideTotal(visibilityRecords(meshOf(box)).front(), false), 0);
    EXPECT_EQ(sideTotal(visibilityRecords(meshOf(box)).front(), true), 0);
    EXPECT_GT(sideTotal(visibilityRecords(meshOf(inside)).front(), true), 0);
    EXPECT_EQ(sideTotal(visibilityRecords(meshOf(inside)).front(), false), 0);
    EXPECT_EQ(sideTotal(visibilityRecords(meshOf(beside)).front(), true), 0);
    // A second call appends a second attribute.
    createVisibilityInformationFromViewPoints({}, position, direction, up, 16, 60, false);
    EXPECT_EQ(visibilityRecords(meshOf(inside)).size(), 2u);
}

} // namespace
} // namespace Ormel::View
