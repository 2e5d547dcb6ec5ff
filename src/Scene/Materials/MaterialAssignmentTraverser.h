#pragma once
// Finds, for whole trees in one pass, where each material is used:
// occurrences whose Material names it, material owners inside every shape
// of the parts (tessellated, modified and initial B-rep alike), variant
// definitions whose "Material" value names it, and the shapes holding those
// owners. The records live as long as the traverser.

#include "Core/Entities/UserData.h"
#include "Scene/Traversal/OccurrenceTraverser.h"

#include <cstdint>
#include <vector>

namespace Ormel::Mtl {
class IMaterialOwner;
class Material;
} // namespace Ormel::Mtl

namespace Ormel::Scene {

class Shape;
class VariantDefinition;

struct MaterialUsage {
    std::vector<Occurrence*> occurrences;
    std::vector<VariantDefinition*> variantValues;
    std::vector<Mtl::IMaterialOwner*> materialOwners;
    // One entry per owner that uses the material: a shape can repeat.
    std::vector<Shape*> shapes;
};

class MaterialAssignmentTraverser : public OccurrenceTraverser, public Core::UserDataModule {
public:
    MaterialAssignmentTraverser();
    // Frees the records, clears the visited marks, releases both slots.
    ~MaterialAssignmentTraverser() override;

    void onBegin() override;
    bool onEnterOccurrence(Occurrence* occurrence) override;
    // A prototype is walked once per traverser, however many instances.
    bool visitsPrototypeBefore(Occurrence* occurrence) override;

    // Null without `create` for a material used nowhere in the walked trees.
    MaterialUsage* getUsage(Mtl::Material* material, bool create);

private:
    std::uint32_t materialSlot_;
    std::uint32_t occurrenceSlot_;
    std::vector<Mtl::Material*> recordedMaterials_;
    std::vector<Occurrence*> startOccurrences_;
};

// The material a property text names: blanks and '0's skipped, the rest a
// whole non-zero integer that is the id of a material; null otherwise.
Mtl::Material* materialFromReferenceText(const std::string& text);

// Merges the materials of `materials` that share a pattern and every
// parameter text (and the name, with `sameNameOnly`), rewiring every use to
// the first of each class, and returns how many materials the library holds
// afterwards. With `deleteUnused`, candidates used nowhere are destroyed
// first. Without `root`, the scene root and every alternative tree are
// walked.
std::int32_t mergeEquivalentMaterials(const std::vector<Mtl::Material*>& materials, bool deleteUnused = false,
                                      bool sameNameOnly = false, Occurrence* root = nullptr);
// A copy of the list, or every material of the library when it is empty.
std::vector<Mtl::Material*> materialsOrAll(const std::vector<Mtl::Material*>& materials);

} // namespace Ormel::Scene
