// Scoped mesh access: a change made through the access is reported once, at
// its end; nothing is reported when nothing changed.

#include "Scene/SceneTestSupport.h"

#include "ErrorMessages.h"
#include "Scene/Shapes/MeshAccess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Ormel::Scene {
namespace {

class MeshAccess : public Testing::SceneSession {
protected:
    static long changes(const Testing::MessageLog& log) {
        return std::count_if(log.entries.begin(), log.entries.end(),
                             [](const std::string& entry) { return entry.rfind("9:", 0) == 0; });
    }
};

TEST_F(MeshAccess, AStaticMeshReportsItsChangeOnceAtTheEnd) {
    Occurrence* holder = child(root(), "Holder");
    auto* mesh = new Polygonal::StaticMesh();
    auto* shape = new TessellatedShape(createPart(holder), mesh);
    Testing::MessageLog log;
    holder->attach(&log);
    {
        StaticMeshAccess access(shape);
        EXPECT_EQ(access.getStaticMesh(), mesh);
        access.finish();
    }
    EXPECT_EQ(changes(log), 0) << "nothing changed, nothing reported";
    {
        StaticMeshAccess access(shape);
        mesh->lockChanges();
        mesh->setChanged();
        mesh->unlockChanges();
        const long before = changes(log);
        access.finish();
        EXPECT_EQ(changes(log), before + 1);
        EXPECT_EQ(shape->getMesh(), mesh);
    }
    holder->detach(&log, true);
}

TEST_F(MeshAccess, ATessellationIsEditedInPlaceAndTheMissingConversionsSaySo) {
    Occurrence* holder = child(root(), "Holder");
    Part* part = createPart(holder);
    Polygonal::Tessellation* tessellation = Testing::makeTriangle();
    auto* shape = new TessellatedShape(part, tessellation);
    {
        DynamicMeshProvider provider(shape, false, false);
        EXPECT_EQ(provider.getMesh(), tessellation);
        provider.finish();
    }
    EXPECT_EQ(shape->getMesh(), tessellation);
    EXPECT_EQ(Tests::messageOf([&] { StaticMeshAccess access(shape); }), "Not yet implemented");
    auto* staticShape = new TessellatedShape(nullptr, new Polygonal::StaticMesh());
    EXPECT_EQ(Tests::messageOf([&] { DynamicMeshProvider provider(staticShape, false, false); }),
              "Not yet implemented");
    staticShape->destroyIfRequested(Core::Entity::deletion);
    // Without a mesh both answer none and end quietly.
    auto* empty = new TessellatedShape(nullptr, nullptr);
    StaticMeshAccess access(empty);
    EXPECT_EQ(access.getStaticMesh(), nullptr);
    empty->destroyIfRequested(Core::Entity::deletion);
}

} // namespace
} // namespace Ormel::Scene
