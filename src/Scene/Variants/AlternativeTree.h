#pragma once
// A named second root of the product structure. While a tree is the scene's
// active one, the scene's root is the tree's root occurrence, so walks, the
// viewer and the exporters see the tree's arrangement. The tree points at its
// root without owning it. A tree made by the scene operations registers
// itself with the scene; a registered tree leaves the scene when destroyed.

#include "Core/Entities/UserData.h"
#include "Core/Memory/Singleton.h"
#include "Geom/GeomEntity.h"
#include "Scene/Module/TypeCodes.h"

#include <cstdint>
#include <string>

namespace Ormel::Scene {

class Occurrence;

class AlternativeTreeUserDataManager : public Core::UserDataManager,
                                       public Core::Singleton<AlternativeTreeUserDataManager> {
public:
    AlternativeTreeUserDataManager() = default;
};

class AlternativeTree : public Geom::GeomEntity, public Core::UserDataOwner<AlternativeTreeUserDataManager> {
public:
    static constexpr std::int32_t typeCode = TypeCode::AlternativeTree;

    // The factory's form for a tree about to be read: no id, no name, no
    // root, not registered.
    explicit AlternativeTree(Unregistered unregistered);
    // A registered entity named `name` over `root` (may be null), added to
    // the scene's trees when `registerInScene` is set.
    AlternativeTree(const std::string& name, Occurrence* root, bool registerInScene = true);
    ~AlternativeTree() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || GeomEntity::isKindOf(code); }
    bool isTypeName(const std::string& name) const override {
        return name == "AlternativeTree" || name == "GeomEntity" || name == "Entity";
    }
    std::string getTypeName() const override { return "AlternativeTree"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // Name, root reference, registered flag.
    void write(Core::Serializer& serializer) const override;
    // A tree read with its flag set outside a project load registers itself
    // once the whole stream has been read.
    void read(Core::Serializer& serializer) override;
    // A registered tree leaves the scene; variants stop naming the tree.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // The root occurrence's box; empty without a root.
    Geom::AABB computeAABB() const override;

    const std::string& getName() const { return name_; }
    // With the property notifications.
    void setName(const std::string& name);
    Occurrence* getRoot() const { return root_; }
    void setRoot(Occurrence* root);
    bool isRegistered() const { return registered_; }
    // Kept by the scene's registry.
    void setRegistered(bool registered) { registered_ = registered; }

    ORMEL_PROPERTY(Name, Ormel::Core::StringProperty, false, "", "\"\"");

private:
    std::string name_;
    Occurrence* root_ = nullptr;
    bool registered_ = false;
};

} // namespace Ormel::Scene
