// A material deleted while static meshes use it: every range that used it
// drops it, so that nothing is left pointing at the freed material.
#include "PolygonalTestSupport.h"

#include "Core/Entities/EntityTable.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Builder/StaticMeshBuilder.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Ormel::Polygonal {
namespace {

class StaticMeshMaterialTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        Mtl::OrmelMaterial::instance();
        core = Core::OrmelCore::instance();
        core->setSessionFile("");
        core->resetSession(true);
        MeshSession::SetUp();
    }
    void TearDown() override {
        MeshSession::TearDown();
        core->resetSession(true);
    }

    // A mesh of one triangle per material, in the order given.
    static StaticMesh* meshWith(const std::vector<Mtl::Material*>& materials) {
        auto* mesh = new StaticMesh();
        StaticMeshBuilder builder(*mesh);
        StaticMeshBuilder::Part& part = builder.addPart();
        part.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        for (Mtl::Material* material : materials) {
            StaticMeshBuilder::FaceGroup& group = part.addFaceGroup();
            group.material = material;
            group.triangles.push_back({0, 1, 2});
        }
        builder.commit();
        return mesh;
    }

    static std::vector<std::string> rangeMaterials(const StaticMesh& mesh) {
        std::vector<std::string> names;
        for (const auto& range : mesh.getDressedPolys())
            names.push_back(range->material == nullptr ? "none" : range->material->getName());
        return names;
    }

    Core::OrmelCore* core = nullptr;
};

TEST_F(StaticMeshMaterialTest, ADeletedMaterialLeavesEveryRangeThatUsedIt) {
    auto* doomed = new Mtl::Material("doomed", nullptr, false);
    auto* kept = new Mtl::Material("kept", nullptr, false);
    StaticMesh* first = meshWith({doomed, kept, doomed});
    StaticMesh* second = meshWith({doomed});
    ASSERT_EQ(rangeMaterials(*first), (std::vector<std::string>{"doomed", "kept", "doomed"}));

    core->getDataBase().deleteEntities({doomed});
    EXPECT_EQ(rangeMaterials(*first), (std::vector<std::string>{"none", "kept", "none"}));
    EXPECT_EQ(rangeMaterials(*second), (std::vector<std::string>{"none"}));

}

} // namespace
} // namespace Ormel::Polygonal
