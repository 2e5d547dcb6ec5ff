// The scene selection: what each change announces, how sub-element entries
// merge and split, and how the selection follows the tree and the undo
// manager; then the part selection's set operations and order.

#include "Scene/SceneTestSupport.h"

#include "Scene/Selection/PartSelection.h"
#include "Scene/Selection/Selection.h"

#include <memory>

namespace Ormel::Scene {
namespace {

// "<kind>:<occurrence>[<triangles>]" per message.
class SelectionLog : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        const auto* change = dynamic_cast<const Selection::SelectionChange*>(message);
        if (change == nullptr)
            return;
        std::string entry = std::to_string(change->kind) + ":";
        for (const Selectioned& item : change->entries) {
            entry += item.occurrence->getName();
            if (const auto* part = dynamic_cast<const Part::PartSelection*>(item.subSelection)) {
                entry += "[";
                for (std::int32_t triangle : part->getMeshSelection().indices.triangles)
                    entry += std::to_string(triangle);
                entry += "]";
            }
            entry += " ";
        }
        entries.push_back(entry);
    }
    std::vector<std::string> entries;
};

Part::PartSelection* triangles(std::initializer_list<std::int32_t> indices) {
    auto* selection = new Part::PartSelection();
    selection->editMeshSelection().indices.triangles = indices;
    return selection;
}

class SceneSelectionTest : public Testing::SceneSession {
public:
    void addWhole(const std::vector<Occurrence*>& list) { selection->add(list); }

protected:
    void SetUp() override {
        SceneSession::SetUp();
        x = child(root(), "x");
        y = child(root(), "y");
        selection = std::make_unique<Selection>();
        selection->attach(&log);
    }
    void TearDown() override {
        selection.reset();
        SceneSession::TearDown();
    }
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(log.entries);
        return taken;
    }
    std::string contents() const {
        std::vector<Selectioned> entries;
        selection->getEntries(entries);
        std::string text;
        for (const Selectioned& entry : entries) {
            text += entry.occurrence->getName();
            if (const auto* part = dynamic_cast<const Part::PartSelection*>(entry.subSelection)) {
                text += "[";
                for (std::int32_t triangle : part->getMeshSelection().indices.triangles)
                    text += std::to_string(triangle);
                text += "]";
            }
            text += " ";
        }
        return text;
    }

public:
    Occurrence* x = nullptr;
    Occurrence* y = nullptr;
    std::unique_ptr<Selection> selection;
    SelectionLog log;
};

TEST_F(SceneSelectionTest, EveryChangeAnnouncesExactlyWhatChanged) {
    struct ChangeCase {
        const char* label;
        std::function<void(SceneSelectionTest&)> change;
        std::vector<std::string> messages;
        std::string contents;
    };
    const std::vector<ChangeCase> cases{
        {"adding twice", [](auto& t) { t.addWhole({t.x}); t.addWhole({t.x}); }, {"0:x "}, "x "},
        {"sub-elements merge",
         [](auto& t) {
             t.selection->add(Selectioned(t.x, triangles({1, 2})));
             t.selection->add(Selectioned(t.x, triangles({2, 3})));
         },
         {"0:x[12] ", "0:x[3] "}, "x[123] "},
        {"removing every sub-element drops the entry",
         [](auto& t) {
             t.selection->add(Selectioned(t.x, triangles({1, 2, 3})));
             t.selection->remove({Selectioned(t.x, triangles({1, 2, 3}))});
         },
         {"0:x[123] ", "1:x[123] "}, ""},
        {"removing what is not selected",
         [](auto& t) {
             t.selection->add(Selectioned(t.x, triangles({1})));
             t.selection->remove({Selectioned(t.x, triangles({7})), Selectioned(t.y)});
         },
         {"0:x[1] "}, "x[1] "},
        {"whole and sub-element entries coexist",
         [](auto& t) { t.selection->add(std::vector<Selectioned>{Selectioned(t.x, triangles({4})), Selectioned(t.x)}); },
         {"0:x[4] x "}, "x x[4] "},
        {"listed by id, not by insertion", [](auto& t) { t.addWhole({t.y, t.x}); }, {"0:y x "}, "x y "},
        {"clear of an empty selection", [](auto& t) { t.selection->clear(); }, {}, ""},
        {"clear lists the former entries",
         [](auto& t) { t.addWhole({t.y, t.x}); t.selection->clear(); }, {"0:y x ", "2:x y "}, ""},
        {"replace with the same content",
         [](auto& t) { t.addWhole({t.x}); t.selection->replace(makeEntries({t.x})); }, {"0:x "}, "x "},
        {"replace with a disjoint list",
         [](auto& t) { t.addWhole({t.x}); t.selection->replace(makeEntries({t.y})); }, {"0:x ", "0:y ", "1:x "},
         "y "},
        {"replace keeps an occurrence's own sub-elements",
         [](auto& t) {
             t.selection->add(Selectioned(t.x, triangles({1})));
             t.selection->replace({Selectioned(t.x, triangles({5}))});
         },
         {"0:x[1] "}, "x[1] "},
    };
    for (const ChangeCase& changeCase : cases) {
        selection->clear();
        take();
        changeCase.change(*this);
        EXPECT_EQ(take(), changeCase.messages) << changeCase.label;
        EXPECT_EQ(contents(), changeCase.contents) << changeCase.label;
    }
}

TEST_F(SceneSelectionTest, TheSelectionFollowsTheTree) {
    std::set<Occurrence*> occurrences;
    selection->add(std::vector<Selectioned>{Selectioned(x), Selectioned(x, triangles({1}))});
    selection->getSelectedOccurrences(occurrences);
    EXPECT_EQ(occurrences, std::set<Occurrence*>{x});
    take();
    // A child added under a selected occurrence deselects it, with every
    // entry it has.
    child(x, "inner");
    EXPECT_EQ(take(), std::vector<std::string>{"1:x x[1] "});
    addWhole({y});
    take();
    Occurrence* inner = child(y, "inner");
    take();
    addWhole({y});
    take();
    y->removeChild(inner);
    EXPECT_EQ(take(), std::vector<std::string>{"1:y "});
    // Destroying a selected occurrence: one message before it is gone.
    Occurrence* z = child(root(), "z");
    addWhole({z});
    take();
    z->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(take(), std::vector<std::string>{"1:z "});
    EXPECT_EQ(contents(), "");
    EXPECT_TRUE(selection->isSelected(y, false) == false);
    addWhole({root()});
    EXPECT_TRUE(selection->isSelected(x, true));
    EXPECT_FALSE(selection->isSelected(x, false));
}

TEST_F(SceneSelectionTest, TheSceneSelectionIsEmptiedWithTheSession) {
    Selection& sceneSelection = scene->getSelection();
    sceneSelection.add(std::vector<Occurrence*>{x});
    core->resetSession(true);
    EXPECT_TRUE(sceneSelection.isEmpty());
}

TEST(PartSelectionTest, SetOperationsReportWhatActuallyChanged) {
    struct SetCase {
        const char* label;
        std::set<std::int32_t> mine;
        std::set<std::int32_t> other;
        const char* operation;
        std::set<std::int32_t> after;
        std::optional<std::set<std::int32_t>> first;   // merge/subtract result, toggle's added
        std::optional<std::set<std::int32_t>> second;  // toggle's removed
        bool answer;
    };
    const std::vector<SetCase> cases{
        {"merge of present elements", {3, 5}, {3}, "merge", {3, 5}, std::nullopt, std::nullopt, false},
        {"merge adds only the new", {3}, {3, 5}, "merge", {3, 5}, std::set<std::int32_t>{5}, std::nullopt, true},
        {"subtract of absent", {3}, {7}, "subtract", {3}, std::nullopt, std::nullopt, false},
        {"subtract of present", {3, 4}, {4, 9}, "subtract", {3}, std::set<std::int32_t>{4}, std::nullopt, true},
        {"toggle both ways", {3}, {3, 4}, "toggle", {4}, std::set<std::int32_t>{4}, std::set<std::int32_t>{3}, true},
        {"toggle with nothing", {3}, {}, "toggle", {3}, std::nullopt, std::nullopt, false},
    };
    auto trianglesOf = [](const Component::Selection* selection) {
        return dynamic_cast<const Part::PartSelection*>(selection)->getMeshSelection().indices.triangles;
    };
    for (const SetCase& setCase : cases) {
        Part::PartSelection mine;
        mine.editMeshSelection().indices.triangles = setCase.mine;
        Part::PartSelection other;
        other.editMeshSelection().indices.triangles = setCase.other;
        std::unique_ptr<Component::Selection> first;
        std::unique_ptr<Component::Selection> second;
        bool answer = false;
        if (std::string(setCase.operation) == "toggle") {
            Component::Selection* added = nullptr;
            Component::Selection* removed = nullptr;
            answer = mine.toggle(other, added, removed);
            first.reset(added);
            second.reset(removed);
        } else {
            first.reset(std::string(setCase.operation) == "merge" ? mine.merge(other) : mine.subtract(other));
            answer = first != nullptr;
        }
        EXPECT_EQ(answer, setCase.answer) << setCase.label;
        EXPECT_EQ(mine.getMeshSelection().indices.triangles, setCase.after) << setCase.label;
        EXPECT_EQ(first != nullptr, setCase.first.has_value()) << setCase.label;
        if (first && setCase.first) {
            EXPECT_EQ(trianglesOf(first.get()), *setCase.first) << setCase.label;
        }
        EXPECT_EQ(second != nullptr, setCase.second.has_value()) << setCase.label;
        if (second && setCase.second) {
            EXPECT_EQ(trianglesOf(second.get()), *setCase.second) << setCase.label;
        }
    }
}

TEST(PartSelectionTest, IndexSetsDecideTheOrderBeforeMeshElements) {
    Part::PartSelection one;
    one.editMeshSelection().indices.triangles = {1};
    Part::PartSelection two;
    two.editMeshSelection().indices.triangles = {2};
    EXPECT_EQ(one.compare(two), -1);
    EXPECT_EQ(two.compare(one), 1);
    Part::PartSelection copy(one);
    EXPECT_EQ(one.compare(copy), 0);
    EXPECT_TRUE(Part::PartSelection().isEmpty());
}

} // namespace
} // namespace Ormel::Scene
