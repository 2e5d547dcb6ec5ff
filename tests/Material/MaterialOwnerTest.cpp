// Material owners: assignment through the interface and the order of maps
// keyed by owners.

#include "Material/Material.h"
#include "Material/MaterialOwner.h"
#include "Material/OrmelMaterial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Ormel::Mtl {
namespace {

class Owner : public IMaterialOwner {
public:
    void storeMaterial(Material* material) override { material_ = material; }
    Material* getMaterial() const override { return material_; }

private:
    Material* material_ = nullptr;
};

TEST(MaterialOwner, SetMaterialStartsTheModuleAndStores) {
    Owner owner;
    Material material("m", nullptr, false);
    owner.setMaterial(&material);
    EXPECT_EQ(owner.getMaterial(), &material);
    EXPECT_NE(OrmelMaterial::existingInstance(), nullptr);
    owner.setMaterial(nullptr);
    EXPECT_EQ(owner.getMaterial(), nullptr);
    EXPECT_EQ(owner.getOwnerKindName(), "");
}

TEST(MaterialOwner, OwnersGroupByMaterialThoseWithoutLast) {
    Material a("a", nullptr, false);
    Material b("b", nullptr, false);
    std::vector<Owner> owners(5);
    owners[0].setMaterial(&b);
    owners[2].setMaterial(&a);
    owners[3].setMaterial(&b);
    owners[4].setMaterial(&a);
    std::vector<IMaterialOwner*> sorted;
    for (Owner& owner : owners)
        sorted.push_back(&owner);
    std::sort(sorted.begin(), sorted.end(), MaterialOwnerLess());
    Material* first = std::less<Material*>()(&a, &b) ? &a : &b;
    Material* second = first == &a ? &b : &a;
    ASSERT_EQ(sorted.size(), 5u);
    EXPECT_EQ(sorted[0]->getMaterial(), first);
    EXPECT_EQ(sorted[1]->getMaterial(), first);
    EXPECT_LT(sorted[0], sorted[1]);
    EXPECT_EQ(sorted[2]->getMaterial(), second);
    EXPECT_EQ(sorted[3]->getMaterial(), second);
    EXPECT_LT(sorted[2], sorted[3]);
    EXPECT_EQ(sorted[4], &owners[1]);
}

TEST(MaterialModule, FactoryMakesOnlyMaterialsWithoutId) {
    OrmelMaterial* module = OrmelMaterial::instance();
    EXPECT_EQ(module->getModuleName(), "Material");
    EXPECT_EQ(module->createEntity(11000), nullptr);
    EXPECT_EQ(module->createEntity(11004), nullptr);
    Core::Entity* entity = module->createEntity(11001);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->getId(), 0u);
    EXPECT_EQ(entity->getTypeName(), "Material");
    EXPECT_TRUE(entity->isKindOf(1));
    EXPECT_TRUE(entity->isKindOf(11001));
    delete entity;
}

TEST(MaterialModule, PatternlessMaterialsAreEquivalentWhateverTheirNames) {
    Material a("a", nullptr, false);
    Material b("b", nullptr, false);
    EXPECT_TRUE(a.isEquivalent(b));
}

} // namespace
} // namespace Ormel::Mtl
