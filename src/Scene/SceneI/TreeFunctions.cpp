// Creating, deleting, moving, renaming, showing and hiding occurrences and
// walking the product tree.

#include "Core/CoreI/CoreTypes.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Questions.h"
#include "Core/OrmelCore.h"
#include "Material/Material.h"
#include "Polygonal/Builder/TextMesh.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Components/Component.h"
#include "Scene/Components/Part.h"
#include "Scene/Destroyers/OccurrencesDestroyer.h"
#include "Scene/Editing/TreeRestructuring.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Module/TypeCodes.h"
#include "Scene/SceneI/Impl.h"
#include "Scene/SceneI/Lookups.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Selection/Selection.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Traversal/OccurrenceTraverser.h"
#include "Scene/Tree/Occurrence.h"

#include <set>

namespace Ormel::SceneI::Impl {

using Scene::Occurrence;

namespace {

Occurrence* treeMainRoot() {
    return Scene::OrmelScene::instance()->getMainRoot();
}

Occurrence* treeActiveRoot() {
    return Scene::OrmelScene::instance()->getRoot();
}

Occurrence* newNamedOccurrence(const CoreI::String& name) {
    auto* occurrence = new Occurrence(static_cast<Occurrence*>(nullptr));
    if (!name.view().empty())
        occurrence->setName(name.str());
    return occurrence;
}

// `occurrence` is `node` itself or one of its ancestors.
bool treeIsAtOrAbove(const Occurrence* occurrence, const Occurrence* node) {
    for (const Occurrence* current = node; current != nullptr; current = current->getParent())
        if (current == occurrence)
            return true;
    return false;
}

bool containsMainRoot(const CoreI::List<std::uint32_t>& ids) {
    const Occurrence* root = treeMainRoot();
    for (const std::uint32_t id : ids)
        if (root != nullptr && id == root->getId())
            return true;
    return false;
}

// Finds the occurrences that hold nothing: no geometry, no light, joint or
// animation, and only empty children. Children come before their parents.
class EmptyOccurrenceFinder : public Scene::OccurrenceTraverser {
public:
    bool onEnterOccurrence(Occurrence* occurrence) override { return !empty_.count(occurrence); }
    void onLeaveOccurrence(Occurrence* occurrence) override {
        if (occurrence->getParent() == nullptr || holdsContent(occurrence))
            return;
        for (Occurrence* child = occurrence->getFirstChild(); child != nullptr;
             child = child->getNextSibling())
            if (!empty_.count(child))
                return;
        empty_.insert(occurrence);
        found.push_back(occurrence);
    }
    std::vector<Occurrence*> found;

private:
    static bool holdsContent(const Occurrence* occurrence) {
        namespace Code = Scene::TypeCode;
        for (const std::int32_t code : {Code::LightComponent, Code::JointComponent, Code::AnimationComponent})
            if (occurrence->hasComponent(code, true))
                return true;
        const auto* part = static_cast<const Scene::Part*>(occurrence->getComponent(Code::Part, true));
        return part != nullptr && !part->isEmpty();
    }
    std::set<const Occurrence*> empty_;
};

// Cuts names longer than the limit at their owner (the occurrence or the
// prototype that sets the name), on a UTF-8 character boundary.
class LongOccurrenceNameRenamer : public Scene::OccurrenceTraverser {
public:
    explicit LongOccurrenceNameRenamer(std::size_t maxLength) : maxLength_(maxLength) {}
    bool onEnterOccurrence(Occurrence* occurrence) override {
        Occurrence* owner = occurrence;
        while (owner != nullptr && !owner->isNameSet())
            owner = owner->getPrototype();
        if (owner == nullptr || owner->getName().size() <= maxLength_)
            return true;
        const std::string& name = owner->getName();
        std::size_t cut = maxLength_;
        // Continuation bytes (10xxxxxx) belong to the character before.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        owner->setName(name.substr(0, cut));
        return true;
    }

private:
    std::size_t maxLength_;
};

} // namespace

std::uint32_t getRoot() {
    Occurrence* root = treeMainRoot();
    return root != nullptr ? root->getId() : 0u;
}

std::uint32_t createOccurrence(const CoreI::String& name, std::uint32_t parent) {
    // 0 means no parent; any other identifier must name an occurrence.
    Occurrence* parentOccurrence = parent != 0 ? validOccurrence(parent) : nullptr;
    Occurrence* occurrence = newNamedOccurrence(name);
    if (parentOccurrence != nullptr)
        parentOccurrence->addChildUnsafe(occurrence);
    return occurrence->getId();
}

CoreI::List<std::uint32_t> createOccurrences(const CoreI::String& name,
                                             const CoreI::List<std::uint32_t>& parents) {
    std::vector<Occurrence*> targets = Scene::toOccurrences(toIdVector(parents));
    if (targets.empty())
        targets.push_back(treeActiveRoot());
    std::vector<Occurrence*> made;
    made.reserve(targets.size());
    for (Occurrence* parent : targets) {
        Occurrence* occurrence = newNamedOccurrence(name);
        parent->addChildUnsafe(occurrence);
        made.push_back(occurrence);
    }
    return toIdList(made);
}

std::uint32_t createOccurrenceFromSelection(const CoreI::String& name,
                                            const CoreI::List<std::uint32_t>& children,
                                            std::uint32_t parent) {
    if (containsMainRoot(children))
        throw ExceptionProductStructure("Can't create occurrence from selection containing Root", "", "", 0);
    Occurrence* occurrence = newNamedOccurrence(name);
    const std::vector<Occurrence*> moved = Scene::toOccurrences(toIdVector(children));
    Occurrence* chosen = Scene::getOccurrence(parent);
    if (chosen == nullptr)
        chosen = Scene::findCommonAncestor(moved);
    if (chosen == nullptr)
        chosen = treeActiveRoot();
    chosen->addChildUnsafe(occurrence);
    const Occurrence* activeRoot = treeActiveRoot();
    for (Occurrence* child : moved) {
        if (child == activeRoot)
            Core::printWarning("The parent of the root occurrence could not be changed (skipped)");
        else if (treeIsAtOrAbove(child, chosen))
            Core::printWarning("Can't move an occurrence in descendants or self (skipped)");
        else
            Scene::moveOccurrence(child, occurrence, nullptr);
    }
    return occurrence->getId();
}

std::uint32_t createOccurrenceFromText(const CoreI::String& text, const CoreI::String& font,
                                       std::int32_t fontSize, const CoreI::ColorAlpha& color) {
    Polygonal::StaticMesh* mesh = Polygonal::createTextMesh(text.str(), font.str(), fontSize, color);
    std::set<Mtl::Material*> materials;
    mesh->collectMaterials(materials);
    auto* occurrence = new Occurrence(static_cast<Occurrence*>(nullptr));
    Scene::Part* part = Scene::createPart(occurrence);
    new Scene::TessellatedShape(part, mesh);
    occurrence->setMaterial(materials.empty() ? nullptr : *materials.begin());
    occurrence->setName(text.str());
    return occurrence->getId();
}

void deleteOccurrences(const CoreI::List<std::uint32_t>& occurrences) {
    if (containsMainRoot(occurrences))
        throw ExceptionProductStructure("Can't delete root occurrence.", "", "", 0);
    if (!Core::OrmelCore::instance()->isUndoRedoEnabled() &&
        !Core::askYesNo("Are you sure you want to delete those occurrences ?\n", true))
        return;
    Scene::OrmelScene::instance()->getSelection().clear();
    Scene::OccurrencesDestroyer(Scene::toOccurrences(toIdVector(occurrences))).run();
}

void deleteEmptyOccurrences(std::uint32_t root) {
    Occurrence* start = Scene::getOccurrence(Scene::resolveRootId(root));
    if (start == nullptr)
        throw ExceptionProductStructure("%d is an invalid occurrence identifier", "", "", 0,
                                        static_cast<int>(root));
    EmptyOccurrenceFinder finder;
    finder.traverse(start);
    Scene::OccurrencesDestroyer(finder.found).run();
}

CoreI::List<std::uint32_t> getChildren(std::uint32_t occurrence) {
    return toIdList(validOccurrence(occurrence)->getChildren());
}

std::uint32_t getParent(std::uint32_t occurrence) {
    Occurrence* parent = validOccurrence(occurrence)->getParent();
    return parent != nullptr ? parent->getId() : 0u;
}

void setParent(std::uint32_t occurrence, std::uint32_t parent, bool addInParentInstances,
               std::uint32_t insertBefore) {
    Occurrence* moved = validOccurrence(occurrence);
    if (moved == treeMainRoot())
        throw ExceptionProductStructure("The parent of the root occurrence could not be changed", "", "", 0);
    if (parent == 0) {
        if (moved->getParent() != nullptr)
            moved->setParent(nullptr);
        return;
    }
    // A non-zero parent must name an occurrence: silently detaching instead
    // would lose the occurrence from the tree.
    Occurrence* newParent = validOccurrence(parent);
    if (treeIsAtOrAbove(moved, newParent))
        throw ExceptionProductStructure("Can't move an occurrence in descendants or self", "", "", 0);
    Occurrence* before = nullptr;
    if (insertBefore != 0) {
        before = validOccurrence(insertBefore);
        if (before->getParent() != newParent || before == newParent)
            throw ExceptionProductStructure("The insertBefore occurrence must be a child of the parent", "",
                                            "", 0);
    }
    moved->setParent(newParent, before);
    if (addInParentInstances)
        newParent->propagateChildToInstances(moved);
}

void moveOccurrences(const CoreI::List<std::uint32_t>& occurrences, std::uint32_t destination) {
    const std::vector<Occurrence*> moved = Scene::toOccurrences(toIdVector(occurrences));
    Occurrence* target = validOccurrence(destination);
    const Occurrence* root = treeMainRoot();
    for (Occurrence* occurrence : moved) {
        if (occurrence == root)
            Core::printWarning("The parent of the root occurrence could not be changed (skipped)");
        else if (treeIsAtOrAbove(occurrence, target))
            Core::printWarning("Can't move an occurrence in descendants or self (skipped)");
        else
            Scene::moveOccurrence(occurrence, target, nullptr);
    }
}

CoreI::String getNodeName(std::uint32_t occurrence) {
    return CoreI::String(occurrenceOrFail(occurrence, "invalid occurrence")->getName());
}

void renameLongOccurrenceName(std::int32_t maxLength) {
    if (maxLength < 1)
        throw ExceptionProductStructure("Invalid maximum length %d: it must be at least 1", "", "", 0,
                                        maxLength);
    LongOccurrenceNameRenamer renamer(static_cast<std::size_t>(maxLength));
    renamer.traverse(treeMainRoot());
}

void hide(std::uint32_t occurrence) {
    occurrenceOrFail(occurrence, "invalid occurrence")->hide();
}

void show(std::uint32_t occurrence) {
    occurrenceOrFail(occurrence, "invalid occurrence")->show();
}

void showOnly(std::uint32_t occurrence) {
    Occurrence* shown = occurrenceOrFail(occurrence, "invalid occurrence");
    treeMainRoot()->hide();
    shown->show();
}

bool getGlobalVisibility(std::uint32_t occurrence) {
    return occurrenceOrFail(occurrence, "invalid occurrence")->getGlobalVisibility();
}

} // namespace Ormel::SceneI::Impl
