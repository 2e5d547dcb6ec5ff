// Damaged scene records in a real project file: each load fails with its
// message and leaves an empty, usable session.

#include "Scene/SceneTestSupport.h"

#include "Core/Persistence/ProjectFile.h"
#include "Core/SystemTestSupport.h"
#include "ErrorMessages.h"
#include "Scene/Persistence/ProjectBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace Ormel::Scene {
namespace {

using Testing::OccurrenceRecord;
using Testing::ProjectBytes;

class BadFiles : public Testing::SceneSession {
protected:
    // Root > A > C, Root > B, Root > P, Root > I (instance of P); A holds a
    // metadata component M; a material exists.
    void SetUp() override {
        SceneSession::SetUp();
        Occurrence* a = child(root(), "A");
        c = child(a, "C")->getId();
        b = child(root(), "B")->getId();
        Occurrence* prototype = child(root(), "P");
        i = child(root(), "I", prototype)->getId();
        p = prototype->getId();
        m = a->addComponent(TypeCode::Metadata)->getId();
        Mtl::OrmelMaterial* module = Mtl::OrmelMaterial::instance();
        material = module->getLibrary().createMaterial("m", module->getLibrary().getPattern("color"), true)->getId();
        this->a = a->getId();
        r = root()->getId();
        Core::OrmelFile(path).save();
    }

    std::string text(const char* format, unsigned x, unsigned y = 0, unsigned z = 0) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, format, x, y, z);
        return std::string("Invalid scene structure: ") + buffer;
    }

    Core::Testing::ScratchFolder folder;
    const std::string path = folder / "scene.olm";
    std::uint32_t r = 0, a = 0, b = 0, c = 0, p = 0, i = 0, m = 0, material = 0;
};

TEST_F(BadFiles, EachFailsWithItsMessageAndLeavesAnEmptySession) {
    using Edit = std::function<void(std::map<std::uint32_t, OccurrenceRecord>&)>;
    struct Case {
        std::string name;
        Edit edit;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a child count of 2^40", [&](auto& records) { records[r].childCount = 1ull << 40; },
         text("occurrence %u names parent %u, which was not read", a, r)},
        {"a child under two parents", [&](auto& records) { records[b].children.push_back(c); },
         text("occurrence %u is listed as a child of %u and of %u", c, a, b)},
        {"a child id naming a material", [&](auto& records) { records[a].children = {material}; },
         "1 entity references in file " + path + " name an entity of another type"},
        {"a prototype cycle",
         [&](auto& records) {
             records[p].prototype = i;
             records[i].instances = {p};
         },
         text("the prototype chain of occurrence %u loops", std::min(p, i))},
        {"an occurrence its own child", [&](auto& records) { records[a].children.push_back(a); },
         text("occurrence %u is its own child", a)},
        {"instance lists disagreeing with prototype links", [&](auto& records) { records[p].instances.clear(); },
         text("occurrence %u lists 0 instances but 1 occurrences name it as prototype", p)},
        {"a component listed twice", [&](auto& records) { records[b].components = {m}; },
         text("component %u is listed twice", m)},
    };
    for (const Case& test : cases) {
        ProjectBytes project = ProjectBytes::load(path);
        std::map<std::uint32_t, OccurrenceRecord> records;
        for (std::uint32_t id : {r, a, b, c, p, i})
            records[id] = OccurrenceRecord::decode(project.record(id));
        test.edit(records);
        for (auto& [id, record] : records)
            project.record(id) = record.encode();
        const std::string damaged = folder / "damaged.olm";
        project.save(damaged);
        std::string message = Tests::messageOf([&] { Core::OrmelFile(damaged).load(); });
        // The session's file name is the damaged one in some messages.
        const std::size_t at = message.find(damaged);
        if (at != std::string::npos)
            message.replace(at, damaged.size(), path);
        EXPECT_EQ(message, test.message) << test.name;
        ASSERT_NE(root(), nullptr) << test.name;
        EXPECT_EQ(root()->getName(), "Root") << test.name;
        EXPECT_EQ(root()->getChildCount(), 0) << test.name;
        for (std::uint32_t id : {a, b, c, p, i, m})
            EXPECT_EQ(Core::getEntity(id), nullptr) << test.name << " keeps " << id;
    }
    // The undamaged file still loads.
    EXPECT_EQ(Tests::messageOf([&] { Core::OrmelFile(path).load(); }), Tests::NO_EXCEPTION);
    EXPECT_EQ(root()->getChildCount(), 4);
}

} // namespace
} // namespace Ormel::Scene
