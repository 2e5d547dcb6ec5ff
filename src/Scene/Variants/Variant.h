#pragma once
// A configuration of the scene: a variant names the alternative tree it
// shows (or none for the main tree) and, through the variant components of
// the occurrences, the property values the occurrences take while it is the
// scene's current variant. It also carries the view, cutting-plane and
// exploded-view settings the viewer takes when the variant becomes current,
// and a display colour from a fixed palette.

#include "Core/Entities/Entity.h"
#include "Core/Entities/UserData.h"
#include "Core/Memory/Singleton.h"
#include "Geom/Matrix4.h"
#include "Geom/Point3.h"
#include "Scene/Module/TypeCodes.h"

#include <cstdint>
#include <string>

namespace Ormel::Scene {

class AlternativeTree;

class VariantUserDataManager : public Core::UserDataManager, public Core::Singleton<VariantUserDataManager> {
public:
    VariantUserDataManager() = default;
};

class Variant : public Core::Entity, public Core::UserDataOwner<VariantUserDataManager> {
public:
    static constexpr std::int32_t typeCode = TypeCode::Variant;
    static constexpr int paletteSize = 37;

    // The factory's form for a variant about to be read: no id, empty
    // names, no tree, default settings, colour (0, 0, 0), not registered.
    explicit Variant(Unregistered unregistered);
    // A registered variant with the next palette colour, added to the
    // scene's variants when `registerInScene` is set.
    Variant(const std::string& name, const std::string& groupName, bool registerInScene = true);
    ~Variant() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || code == TypeCode::Entity; }
    bool isTypeName(const std::string& name) const override { return name == "Variant" || name == "Entity"; }
    std::string getTypeName() const override { return "Variant"; }
    void write(Core::Serializer& serializer) const override;
    // Takes the next palette colour; outside a project load the variant
    // registers itself once the whole stream has been read.
    void read(Core::Serializer& serializer) override;
    // A new registered variant of the same name and tree, with copies of the
    // values the occurrences recorded for this one; other settings default.
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    // Leaves the scene's variants, then the entity's step.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // Makes the variant's tree (or the main tree) the scene's active tree.
    virtual void activate();
    virtual void deactivate() {}

    const std::string& getName() const { return name_; }
    void setName(const std::string& name);
    const std::string& getGroupName() const { return groupName_; }
    AlternativeTree* getTree() const { return tree_; }
    // Drops the values recorded for this variant under the old tree (or the
    // main tree), then stores the tree.
    void setTree(AlternativeTree* tree);
    // The tree is being destroyed: forget it without touching the values.
    void forgetTree() { tree_ = nullptr; }
    const Geom::Point3& getColor() const { return color_; }

    // The view, cutting-plane and exploded-view settings, written directly
    // by importers and read by the viewer.
    bool viewIsSet = false;
    Geom::Matrix4 view;
    bool viewIsOrtho = false;
    double viewFov = -1.0;
    bool cuttingPlane = false;
    Geom::Point3 cuttingPlanePosition;
    Geom::Point3 cuttingPlaneNormal;
    double explodedViewFactor = 0;
    bool explodedViewX = true;
    bool explodedViewY = true;
    bool explodedViewZ = true;

    // The palette entry at that index (taken modulo the palette's size).
    static Geom::Point3 paletteColor(int index);

private:
    // Advances the process-wide palette counter and takes that colour.
    void takeNextColor();

    std::string name_;
    AlternativeTree* tree_ = nullptr;
    std::string groupName_;
    Geom::Point3 color_;
};

} // namespace Ormel::Scene
