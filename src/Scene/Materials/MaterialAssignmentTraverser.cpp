#include "Scene/Materials/MaterialAssignmentTraverser.h"

#include "CAD/Topology/Model.h"
#include "Core/Entities/Entity.h"
#include "Core/Events/Progress.h"
#include "Core/Logging/Log.h"
#include "Core/Threads/Mutex.h"
#include "Material/Library/MaterialLibrary.h"
#include "Material/Material.h"
#include "Material/MaterialOwner.h"
#include "Material/MaterialUserData.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/BRepShape.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"
#include "Scene/Variants/AlternativeTree.h"
#include "Scene/Variants/Variant.h"
#include "Scene/Variants/VariantComponent.h"
#include "Scene/Variants/VariantDefinition.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <set>

namespace Ormel::Scene {

namespace {

void* const visitedMark = reinterpret_cast<void*>(std::uintptr_t{1});

// The owners a shape is made of: its mesh's or its CAD model's.
void collectShapeOwners(Shape* shape, std::vector<Mtl::IMaterialOwner*>& owners) {
    if (TessellatedShape* tessellated = asTessellatedShape(shape)) {
        if (Polygonal::Mesh* mesh = tessellated->getMesh())
            mesh->collectMaterialOwners(owners);
    } else if (BRepShape* brep = asBRepShape(shape)) {
        if (CAD::Model* model = brep->getModel())
            model->collectMaterialOwners(owners);
    }
}

// Takes the visited marks of one traverser off again.
class VisitedMarkCleaner : public OccurrenceTraverser {
public:
    explicit VisitedMarkCleaner(std::uint32_t slot) : slot_(slot) {}
    bool onEnterOccurrence(Occurrence* occurrence) override {
        if (occurrence->getUserData(slot_) != nullptr)
            occurrence->removeUserData(slot_);
        return true;
    }
    bool visitsPrototypeBefore(Occurrence* occurrence) override {
        return occurrence->getPrototype()->getUserData(slot_) != nullptr;
    }

private:
    std::uint32_t slot_;
};

} // namespace

Mtl::Material* materialFromReferenceText(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '0'))
        ++start;
    const std::string rest = text.substr(start);
    if (rest.empty())
        return nullptr;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(rest.c_str(), &end, 0);
    if (errno != 0 || end == rest.c_str() || *end != '\0' || value <= 0 || value > 0xFFFFFFFFLL)
        return nullptr;
    Core::Entity* entity = Core::lookupEntity(static_cast<std::uint32_t>(value));
    if (entity == nullptr || !entity->isKindOf(TypeCode::Material))
        return nullptr;
    return dynamic_cast<Mtl::Material*>(entity);
}

MaterialAssignmentTraverser::MaterialAssignmentTraverser()
    : materialSlot_(Mtl::MaterialUserDataManager::instance()->allocateId(this)),
      occurrenceSlot_(OccurrenceUserDataManager::instance()->allocateId(this)) {}

MaterialAssignmentTraverser::~MaterialAssignmentTraverser() {
    for (Mtl::Material* material : recordedMaterials_) {
        auto* usage = static_cast<MaterialUsage*>(material->getUserData(materialSlot_));
        material->removeUserData(materialSlot_);
        delete usage;
    }
    Mtl::MaterialUserDataManager::instance()->releaseId(materialSlot_);
    for (Occurrence* start : startOccurrences_) {
        VisitedMarkCleaner cleaner(occurrenceSlot_);
        cleaner.traverse(start);
    }
    OccurrenceUserDataManager::instance()->releaseId(occurrenceSlot_);
}

void MaterialAssignmentTraverser::onBegin() {
    startOccurrences_.push_back(getCurrent());
}

MaterialUsage* MaterialAssignmentTraverser::getUsage(Mtl::Material* material, bool create) {
    if (material == nullptr)
        return nullptr;
    auto* usage = static_cast<MaterialUsage*>(material->getUserData(materialSlot_));
    if (usage != nullptr || !create)
        return usage;
    usage = new MaterialUsage();
    material->setUserData(materialSlot_, usage);
    recordedMaterials_.push_back(material);
    return usage;
}

bool MaterialAssignmentTraverser::onEnterOccurrence(Occurrence* occurrence) {
    if (Mtl::Material* material = occurrence->getMaterial())
        getUsage(material, true)->occurrences.push_back(occurrence);
    if (auto* part = dynamic_cast<Part*>(occurrence->getComponent(TypeCode::Part, false))) {
        // Every shape, not only the active one: a kept B-rep shape's faces
        // still need their materials.
        std::vector<Shape*> shapes;
        part->collectShapes(shapes, false);
        std::set<Shape*> seen;
        for (Shape* shape : shapes) {
            if (!seen.insert(shape).second)
                continue;
            std::vector<Mtl::IMaterialOwner*> owners;
            collectShapeOwners(shape, owners);
            for (Mtl::IMaterialOwner* owner : owners)
                if (Mtl::Material* material = owner->getMaterial()) {
                    getUsage(material, true)->shapes.push_back(shape);
                    getUsage(material, true)->materialOwners.push_back(owner);
                }
        }
    }
    if (auto* variants = dynamic_cast<VariantComponent*>(occurrence->getComponent(TypeCode::VariantComponent, false))) {
        std::vector<VariantDefinition*> definitions;
        for (const auto& entry : variants->getDefinitions())
            definitions.push_back(entry.second);
        if (VariantDefinition* own = variants->getDefaultDefinition())
            definitions.push_back(own);
        for (VariantDefinition* definition : definitions) {
            if (definition == nullptr)
                continue;
            auto value = definition->getValues().find("Material");
            if (value == definition->getValues().end() || !value->second.isSet)
                continue;
            if (Mtl::Material* material = materialFromReferenceText(value->second.text))
                getUsage(material, true)->variantValues.push_back(definition);
        }
    }
    occurrence->setUserData(occurrenceSlot_, visitedMark);
    return true;
}

bool MaterialAssignmentTraverser::visitsPrototypeBefore(Occurrence* occurrence) {
    return occurrence->getPrototype()->getUserData(occurrenceSlot_) == nullptr;
}

std::vector<Mtl::Material*> materialsOrAll(const std::vector<Mtl::Material*>& materials) {
    if (!materials.empty())
        return materials;
    std::vector<Mtl::Material*> all;
    Mtl::OrmelMaterial::instance()->getLibrary().listMaterials(all);
    return all;
}

namespace {

std::vector<std::string> parameterTexts(Mtl::Material* material) {
    std::vector<Core::PropertyHandle> handles;
    material->listValueProperties(handles);
    std::vector<std::string> texts;
    texts.reserve(handles.size());
    for (const Core::PropertyHandle& handle : handles)
        texts.push_back(handle.getValueAsString());
    return texts;
}

void rewireUses(MaterialUsage* usage, Mtl::Material* kept) {
    if (usage == nullptr)
        return;
    for (Occurrence* occurrence : usage->occurrences)
        occurrence->setMaterial(kept);
    for (Mtl::IMaterialOwner* owner : usage->materialOwners)
        owner->setMaterial(kept);
    const std::string id = kept != nullptr ? std::to_string(kept->getId()) : "0";
    for (VariantDefinition* definition : usage->variantValues)
        definition->setValue("Material", id);
    for (Shape* shape : usage->shapes)
        shape->geometryChanged();
}

} // namespace

std::int32_t mergeEquivalentMaterials(const std::vector<Mtl::Material*>& materials, bool deleteUnused,
                                      bool sameNameOnly, Occurrence* root) {
    static Core::Mutex mergeMutex;
    Core::ThreadLock hold(mergeMutex);
    Core::Progress progress(4, "");
    std::vector<Mtl::Material*> merged;
    {
        MaterialAssignmentTraverser traverser;
        if (root != nullptr) {
            traverser.traverse(root);
        } else {
            // The scene root, then every tree a variant or the scene lists:
            // materials used only there are in use too.
            OrmelScene* scene = OrmelScene::instance();
            std::vector<Occurrence*> roots{scene->getMainRoot()};
            for (Variant* variant : scene->getVariants())
                if (variant->getTree() != nullptr)
                    roots.push_back(variant->getTree()->getRoot());
            for (AlternativeTree* tree : scene->getAlternativeTrees())
                roots.push_back(tree->getRoot());
            std::set<Occurrence*> walked;
            for (Occurrence* start : roots)
                if (start != nullptr && walked.insert(start).second)
                    traverser.traverse(start);
        }
        progress.advance();

        // Groups by pattern, in the order the patterns first appear.
        std::vector<std::pair<Mtl::MaterialPattern*, std::vector<Mtl::Material*>>> groups;
        {
            Core::Progress grouping(static_cast<std::int32_t>(materials.size()), "");
            for (Mtl::Material* material : materials) {
                grouping.advance();
                if (deleteUnused && traverser.getUsage(material, false) == nullptr) {
                    material->destroyIfRequested(Core::Entity::deletion);
                    continue;
                }
                auto group = std::find_if(groups.begin(), groups.end(),
                                          [&](const auto& entry) { return entry.first == material->getPattern(); });
                if (group == groups.end())
                    groups.emplace_back(material->getPattern(), std::vector<Mtl::Material*>{material});
                else
                    group->second.push_back(material);
            }
        }
        Core::Progress comparing(static_cast<std::int32_t>(groups.size()), "");
        for (const auto& group : groups) {
            Core::Progress within(static_cast<std::int32_t>(group.second.size()), "");
            std::vector<std::pair<Mtl::Material*, std::vector<std::string>>> kept;
            for (Mtl::Material* material : group.second) {
                within.advance();
                std::vector<std::string> texts = parameterTexts(material);
                Mtl::Material* match = nullptr;
                for (const auto& [candidate, candidateTexts] : kept) {
                    if (sameNameOnly && candidate->getName() != material->getName())
                        continue;
                    if (candidateTexts == texts) {
                        match = candidate;
                        break;
                    }
                }
                if (match == nullptr) {
                    kept.emplace_back(material, std::move(texts));
                    continue;
                }
                rewireUses(traverser.getUsage(material, false), match);
                merged.push_back(material);
            }
            comparing.advance();
        }
    }
    progress.advance();
    const auto count = static_cast<std::int32_t>(Mtl::OrmelMaterial::instance()->getLibrary().getMaterialCount());
    {
        Core::Progress destruction(static_cast<std::int32_t>(merged.size()), "");
        for (Mtl::Material* material : merged) {
            material->destroyIfRequested(Core::Entity::deletion);
            destruction.advance();
        }
    }
    const auto mergedCount = static_cast<std::int32_t>(merged.size());
    if (mergedCount > 0)
        Core::printInfo("%d materials were merged into %d remaining materials\n", count, count - mergedCount);
    else
        Core::printInfo("The scene contains no identical material\n");
    progress.advance(2);
    return count - mergedCount;
}

} // namespace Ormel::Scene
