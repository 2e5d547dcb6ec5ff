// Searches, id lists, set reductions and the printout.

#include "Scene/SceneTestSupport.h"

#include "ErrorMessages.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Search/ScenePattern.h"
#include "Scene/Traversal/PartShapes.h"

#include <gtest/gtest.h>

namespace Ormel::Scene {
namespace {

using Tests::messageOf;

class Lookups : public Testing::SceneSession {
protected:
    static std::vector<std::string> names(const std::vector<Occurrence*>& occurrences) {
        std::vector<std::string> result;
        for (Occurrence* occurrence : occurrences)
            result.push_back(occurrence->getName());
        return result;
    }
};

TEST_F(Lookups, SearchesByNamePropertyAndMetadata) {
    Occurrence* assembly = child(root(), "Assembly");
    child(assembly, "Bolt12");
    child(assembly, "MyBolt");
    child(assembly, "Écrou-Ø8");
    Occurrence* prototype = child(nullptr, "Bolt7");
    new Metadata(prototype);
    dynamic_cast<Metadata*>(prototype->getComponent(TypeCode::Metadata, false))
        ->addUserProperty("Supplier", Core::StringProperty::typeCode)
        .setValueAsString("Würth \"GmbH\"", true, true);
    assembly->addChildUnsafe(new Occurrence(prototype)); // shows the prototype's name and metadata
    const std::string longName = std::string(100000, 'a') + "b";
    child(assembly, longName);

    struct Case {
        const char* what;
        const char* kind; // name, property or metadata
        const char* property;
        const char* pattern;
        std::vector<std::string> expected;
    };
    const std::string none;
    const std::vector<Case> cases = {
        {"search semantics", "name", "", "Bolt", {"Bolt12", "MyBolt", "Bolt7"}},
        {"whole-value match of the unquoted name", "property", "Name", "Bolt.*", {"Bolt12", "Bolt7"}},
        {"non-ASCII pattern", "name", "", "Ø\\d", {"Écrou-Ø8"}},
        {"non-ASCII classes count characters", "property", "Name", "^.crou-.8$", {"Écrou-Ø8"}},
        {"metadata, inherited and unquoted", "metadata", "Supplier", "Würth \"GmbH\"", {"Bolt7"}},
        {"a long name is matched to its end", "name", "", "(a|b)*b$", {longName}},
        {"a long name that does not match", "name", "", "(a|c)*c$", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int run = 0; run < 2; ++run) {
            ScenePattern pattern(c.pattern);
            std::vector<Occurrence*> found;
            if (std::string(c.kind) == "name")
                findByName(assembly, pattern, found);
            else if (std::string(c.kind) == "property")
                findByProperty(assembly, c.property, pattern, found);
            else
                findByMetadata(assembly, c.property, pattern, found);
            EXPECT_EQ(names(found), c.expected);
        }
    }
    EXPECT_EQ(messageOf<Exception>([] { ScenePattern pattern("(Bolt"); }).rfind("Invalid regular expression: (Bolt", 0),
              0u);
}

TEST_F(Lookups, PartOccurrencesInWalkOrderAndStaleIds) {
    createPart(root());
    Occurrence* a = child(root(), "a");
    Occurrence* a1 = child(a, "a1");
    createPart(a1);
    Occurrence* prototype = child(nullptr, "P");
    createPart(prototype);
    Occurrence* b = child(root(), "b", prototype);
    EXPECT_EQ(collectPartOccurrences({}), (std::vector<Occurrence*>{root(), a1, b}));
    // Overlapping roots: each occurrence once, in walk order from the first.
    EXPECT_EQ(collectPartOccurrences({b->getId(), root()->getId(), a->getId()}),
              (std::vector<Occurrence*>{b, root(), a1}));
    EXPECT_EQ(findWithComponent(a1, TypeCode::Part, false), std::vector<Occurrence*>{});
    const std::uint32_t stale = a1->getId();
    a->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(messageOf<Exception>([&] { collectPartOccurrences({stale, 999999}); }),
              "The given identifier (" + std::to_string(stale) + ") is not a valid occurrence");
    EXPECT_EQ(collectPartOccurrences({stale, b->getId()}), std::vector<Occurrence*>{b});
    EXPECT_EQ(resolveRootId(0), root()->getId());
    EXPECT_EQ(resolveRootId(b->getId()), b->getId());
}

TEST_F(Lookups, DepthsLeavesTopMostAndCommonAncestors) {
    Occurrence* a = child(root(), "A");
    Occurrence* b = child(a, "B");
    Occurrence* c = child(b, "C");
    Occurrence* d = child(a, "D");
    std::vector<Occurrence*> found;
    collectAtDepth(root(), 2, found);
    EXPECT_EQ(found, (std::vector<Occurrence*>{b, d}));
    found.clear();
    collectLeaves(root(), found);
    EXPECT_EQ(found, (std::vector<Occurrence*>{c, d}));

    std::vector<Occurrence*> set{c, a};
    keepTopMostOccurrences(set, {});
    EXPECT_EQ(set, std::vector<Occurrence*>{a});
    set = {a, c};
    keepTopMostOccurrences(set, {b});
    EXPECT_EQ(set, (std::vector<Occurrence*>{a, c}));

    EXPECT_EQ(findCommonAncestor({b, d}), a);
    EXPECT_EQ(findCommonAncestor({c}), b);
    EXPECT_EQ(findCommonAncestor({c, d}), a);
    EXPECT_EQ(findCommonAncestor({root()}), nullptr);
}

TEST_F(Lookups, PrintTreeAndDeepChains) {
    auto* unnamed = new Occurrence(std::string(), nullptr);
    Occurrence* prototype = child(nullptr, "P");
    createPart(prototype);
    auto* instance = new Occurrence(prototype);
    unnamed->addChildUnsafe(instance);
    const std::vector<std::string> lines = formatTree(unnamed);
    const std::string id = std::to_string(unnamed->getId());
    const std::string partId = std::to_string(prototype->getComponent(TypeCode::Part, false)->getId());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[Occurrence " + id + " : ] \n",
                         " - Visible : Inherited \n",
                         " [Occurrence " + std::to_string(instance->getId()) + " : P] \n",
                         "  - Visible : Inherited \n",
                         "  - Prototype -> " + std::to_string(prototype->getId()) + " (P)\n",
                         "  - Components:\n",
                         "     - Part -> " + partId + "\n",
                     }));
    unnamed->destroyIfRequested(Core::Entity::deletion);

    Occurrence* node = root();
    for (int depth = 0; depth < 100000; ++depth)
        node = child(node, "link");
    createPart(node);
    std::vector<Occurrence*> found;
    findByName(root(), ScenePattern("link"), found);
    EXPECT_EQ(found.size(), 100000u);
    EXPECT_EQ(collectPartOccurrences({}), std::vector<Occurrence*>{node});
    PartShapeLists lists;
    std::vector<Geom::Matrix4> matrices;
    lists.matrices = &matrices;
    collectPartShapes(root(), lists);
    ASSERT_EQ(lists.shapes.size(), 1u);
    EXPECT_EQ(lists.shapes[0].first, node);
}

TEST_F(Lookups, ModuleSearchAndMaterialReplacement) {
    auto* red = new Mtl::Material("red", nullptr, false);
    auto* blue = new Mtl::Material("blue", nullptr, false);
    Occurrence* a = child(root(), "a");
    Occurrence* b = child(a, "b");
    b->setMaterial(red);
    Occurrence* prototype = child(nullptr, "P");
    prototype->setMaterial(red);
    Occurrence* instance = child(a, "I", prototype);
    Occurrence* other = child(root(), "other");
    other->setMaterial(blue);
    std::vector<Occurrence*> found;
    const std::string redId = std::to_string(red->getId());
    scene->findByPropertyValue("Material", redId, {b, a, root()}, found);
    EXPECT_EQ(found, (std::vector<Occurrence*>{b})) << "each once; an instance's own handle holds no material";
    found.clear();
    scene->findByPropertyValue("Name", "\\w", {}, found);
    EXPECT_EQ(found, (std::vector<Occurrence*>{a, b, instance})) << "one-character names, as a whole";

    scene->replaceMaterial(red, blue, {});
    EXPECT_EQ(b->getMaterial(), blue);
    EXPECT_EQ(instance->getMaterial(), blue);
    EXPECT_FALSE(instance->isMaterialSet()) << "the prototype holding the value is changed";
    EXPECT_EQ(prototype->getMaterial(), blue);
}

} // namespace
} // namespace Ormel::Scene
