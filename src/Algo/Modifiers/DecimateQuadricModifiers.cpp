#include "Algo/Modifiers/DecimateQuadricModifiers.h"

#include "Algo/Framework/ExceptionAlgo.h"
#include "Core/Entities/Entity.h"
#include "Core/Logging/Log.h"
#include "Core/Threads/Parallel.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Polygonal/EdgeCollapse/EdgeContraction.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>

namespace Ormel::Algo {

EdgeContractionParameters EdgeContractionParameters::withDerivedPenalty() const {
    EdgeContractionParameters copy = *this;
    copy.topologyPenalty = protectTopology ? 1e12 : 0;
    return copy;
}

void EdgeContractionParameters::copyTo(Polygonal::EdgeContraction& contraction) const {
    contraction.topologyPenalty = topologyPenalty;
    contraction.useVertexWeights = useVertexWeights;
    contraction.boundaryWeight = boundaryWeight;
    contraction.UVWeight = UVWeight;
    contraction.normalWeight = normalWeight;
    contraction.UVSeamWeight = UVSeamWeight;
    contraction.sharpNormalWeight = sharpNormalWeight;
    contraction.forceTarget = forceTarget;
    contraction.protectTopology = protectTopology;
    contraction.forbidUVFoldovers = forbidUVFoldovers;
    contraction.UVSeamMaxDeviation = UVSeamMaxDeviation;
    contraction.UVMaxDeviation = UVMaxDeviation;
    contraction.normalMaxDeviation = normalMaxDeviation;
}

std::int64_t ratioTargetCount(std::int64_t triangleCount, double ratio) {
    const double product = static_cast<double>(triangleCount) * ratio;
    // NaN fails both tests; the upper bound keeps the conversion defined.
    if (!(product > 0) || !(product < 9.2e18))
        return 0;
    return static_cast<std::int64_t>(product) / 100;
}

// ------------------------------------------------------------ quality

DecimateQuadricQualityModifier::DecimateQuadricQualityModifier(std::vector<Scene::Occurrence*> occurrences,
                                                               double errorMax,
                                                               const EdgeContractionParameters& parameters)
    : TessellationInstanceModifier(std::move(occurrences)), parameters(parameters.withDerivedPenalty()) {
    this->errorMax() = errorMax;
}

void DecimateQuadricQualityModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    properties_.listProperties(this, list);
}

void DecimateQuadricQualityModifier::processMesh(Polygonal::Tessellation* tessellation, Info& info) {
    Polygonal::TessellationEntry entry;
    entry.tessellation = tessellation;
    entry.instances = info.worldMatrices;
    if (entry.instances.empty())
        entry.instances.emplace_back();
    Polygonal::EdgeContraction contraction;
    parameters.copyTo(contraction);
    contraction.setTessellations({entry});
    contraction.decimate(-1, errorMax());
}

// ------------------------------------------------------------ target

// The state of one apply: the groups, their working meshes and the
// contraction. Whatever way the run ends, the working meshes go (written
// back only after a successful decimation without chain) and the level
// meshes not handed to the scene are destroyed.
class DecimateQuadricTargetModifier::Run {
public:
    // One distinct tessellated shape of the selection and the editable mesh
    // the run works on.
    struct Group {
        Scene::TessellatedShape* shape = nullptr;
        Scene::Part* part = nullptr;
        std::vector<Scene::Occurrence*> occurrences;
        std::vector<Geom::Matrix4> matrices;
        Polygonal::Tessellation* working = nullptr;
        // The working mesh is a conversion or a copy, not the shape's own.
        bool ownsWorking = false;
    };

    explicit Run(DecimateQuadricTargetModifier& modifier) : modifier_(modifier) {}
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run();

    void execute();

private:
    void groupByShape();
    void decimate();
    void linkLevels();

    DecimateQuadricTargetModifier& modifier_;
    std::vector<Group> groups_;
    // The groups with a working mesh, in the order of the contraction's
    // entries.
    std::vector<Group*> entryGroups_;
    std::unique_ptr<Polygonal::EdgeContraction> contraction_;
    bool released_ = false;
};

namespace {

using QuadricDecimationGroup = DecimateQuadricTargetModifier::Run::Group;

// Runs one job per group and turns a failed job into an error of the run.
template <class Body> void forEachQuadricGroup(std::vector<QuadricDecimationGroup>& groups, Body body) {
    Core::Parallel jobs;
    for (QuadricDecimationGroup& group : groups)
        jobs.run([&group, &body] { body(group); });
    jobs.wait();
    if (jobs.hasFailures())
        throw ExceptionAlgo("%s", "", "", 0, jobs.getFirstFailureMessage().c_str());
}

// The editable mesh of a group. A compact mesh is converted; an editable one
// is edited in place unless the source must stay as it is, then copied.
// Undo recording is suspended for this job's conversion only.
void makeQuadricWorkingMesh(QuadricDecimationGroup& group, bool keepSource) {
    Core::UndoRedoManager::ThreadDisabler noUndo;
    Polygonal::Mesh* mesh = group.shape->getMesh();
    if (mesh == nullptr)
        return;
    if (mesh->isStatic()) {
        group.working = static_cast<Polygonal::StaticMesh*>(mesh)->toTessellation(false);
        group.ownsWorking = true;
    } else if (auto* tessellation = dynamic_cast<Polygonal::Tessellation*>(mesh)) {
        if (keepSource) {
            group.working = static_cast<Polygonal::Tessellation*>(Core::cloneEntity(tessellation));
            group.ownsWorking = true;
        } else {
            group.working = tessellation;
        }
    }
}

// Ends a group's working mesh: with `writeBack` a converted mesh refills
// the shape's compact mesh; a conversion or copy is destroyed either way.
void releaseQuadricWorkingMesh(QuadricDecimationGroup& group, bool writeBack) {
    Polygonal::Tessellation* working = std::exchange(group.working, nullptr);
    if (working == nullptr || !group.ownsWorking)
        return;
    Core::UndoRedoManager::ThreadDisabler noUndo;
    struct DropWorking {
        Polygonal::Tessellation* mesh;
        ~DropWorking() { mesh->destroyIfRequested(Core::Entity::deletion); }
    } drop{working};
    Polygonal::Mesh* mesh = group.shape->getMesh();
    if (writeBack && mesh != nullptr && mesh->isStatic()) {
        static_cast<Polygonal::StaticMesh*>(mesh)->fromTessellation(*working);
        group.shape->geometryChanged();
    }
}

void destroyLevelMeshes(std::vector<Polygonal::StaticMesh*>& meshes) {
    for (Polygonal::StaticMesh* mesh : meshes)
        if (mesh != nullptr)
            mesh->destroyIfRequested(Core::Entity::deletion);
    meshes.clear();
}

} // namespace

DecimateQuadricTargetModifier::Run::~Run() {
    if (contraction_ != nullptr)
        for (Polygonal::TessellationEntry& entry : contraction_->entries)
            destroyLevelMeshes(entry.lodMeshes);
    if (released_)
        return;
    try {
        forEachQuadricGroup(groups_, [](QuadricDecimationGroup& group) { releaseQuadricWorkingMesh(group, false); });
    } catch (const Exception& error) {
        error.log();
    } catch (...) {
        Core::printError("the working meshes of the decimation could not be released\n");
    }
}

void DecimateQuadricTargetModifier::Run::groupByShape() {
    std::map<Scene::TessellatedShape*, std::size_t> index;
    for (Scene::Occurrence* occurrence : modifier_.getOccurrences()) {
        Scene::Part* part = partOf(occurrence);
        if (part == nullptr)
            continue;
        Scene::TessellatedShape* shape = Scene::asTessellatedShape(part->getActiveShape());
        if (shape == nullptr)
            continue;
        const auto [found, added] = index.emplace(shape, groups_.size());
        if (added) {
            groups_.emplace_back();
            groups_.back().shape = shape;
            groups_.back().part = part;
        }
        QuadricDecimationGroup& group = groups_[found->second];
        group.occurrences.push_back(occurrence);
        group.matrices.push_back(partWorldMatrix(occurrence));
    }
}

void DecimateQuadricTargetModifier::Run::execute() {
    groupByShape();
    const bool chain = modifier_.createLODChain();
    Core::printDebug("- convert to dynamic meshes\n");
    forEachQuadricGroup(groups_, [chain](QuadricDecimationGroup& group) { makeQuadricWorkingMesh(group, chain); });
    {
        // The calling thread records no undo while the meshes are decimated
        // and the levels linked; the scope ends on every way out.
        Core::UndoRedoManager::ThreadDisabler noUndo;
        decimate();
        if (chain)
            linkLevels();
    }
    Core::printDebug("- convert to static meshes");
    released_ = true;
    forEachQuadricGroup(groups_,
                        [chain](QuadricDecimationGroup& group) { releaseQuadricWorkingMesh(group, !chain); });
}

void DecimateQuadricTargetModifier::Run::decimate() {
    Core::printDebug("- decimating with quadrics\n");
    std::vector<Polygonal::TessellationEntry> entries;
    for (QuadricDecimationGroup& group : groups_) {
        if (group.working == nullptr)
            continue;
        Polygonal::TessellationEntry entry;
        entry.tessellation = group.working;
        entry.instances = group.matrices;
        entries.push_back(std::move(entry));
        entryGroups_.push_back(&group);
    }
    contraction_ = modifier_.createContraction();
    modifier_.parameters.copyTo(*contraction_);
    contraction_->setTessellations(entries);
    const std::int64_t initial = contraction_->initialTriangleCount;
    addStatistic("initialTriangleCount", std::to_string(static_cast<long long>(initial)));
    if (modifier_.createLODChain())
        contraction_->decimateLODChain(modifier_.targetCounts);
    else
        contraction_->decimate(modifier_.targetCount, -1);
    addStatistic("finalTriangleCount",
                 std::to_string(static_cast<long long>(initial - contraction_->removedTriangleCount)));
}

// Each group's levels become prototype occurrences "LOD1", "LOD2", ...
// outside the tree, each with a part over its level mesh (placed as the
// source part is), and every occurrence of the group gets one instance of
// each level as its last children, in level order.
void DecimateQuadricTargetModifier::Run::linkLevels() {
    Scene::SceneWriteLock lock;
    for (std::size_t index = 0; index < entryGroups_.size(); ++index) {
        QuadricDecimationGroup& group = *entryGroups_[index];
        std::vector<Polygonal::StaticMesh*>& meshes = contraction_->entries[index].lodMeshes;
        std::vector<Scene::Occurrence*> levels;
        try {
            for (std::size_t level = 0; level < meshes.size(); ++level) {
                auto* occurrence = new Scene::Occurrence("LOD" + std::to_string(level + 1), nullptr);
                levels.push_back(occurrence);
                Scene::Part* part = Scene::createPart(occurrence);
                part->setTransform(group.part->getTransform());
                new Scene::TessellatedShape(part, std::exchange(meshes[level], nullptr));
            }
            for (Scene::Occurrence* shown : group.occurrences)
                for (Scene::Occurrence* level : levels)
                    shown->addChildUnsafe(new Scene::Occurrence(level));
        } catch (...) {
            // Levels that no occurrence shows yet would stay outside every
            // tree: they go with their parts and meshes.
            for (Scene::Occurrence* level : levels)
                if (!level->hasInstances())
                    level->destroyIfRequested(Core::Entity::deletion);
            throw;
        }
        meshes.clear();
    }
}

DecimateQuadricTargetModifier::DecimateQuadricTargetModifier(std::vector<Scene::Occurrence*> occurrences,
                                                             std::int64_t targetCount,
                                                             const EdgeContractionParameters& parameters)
    : Modifier(std::move(occurrences)), targetCount(targetCount), parameters(parameters.withDerivedPenalty()) {
    createLODChain() = false;
}

DecimateQuadricTargetModifier::DecimateQuadricTargetModifier(std::vector<Scene::Occurrence*> occurrences,
                                                             std::vector<std::int64_t> targetCounts,
                                                             const EdgeContractionParameters& parameters)
    : Modifier(std::move(occurrences)), targetCounts(std::move(targetCounts)),
      parameters(parameters.withDerivedPenalty()) {
    createLODChain() = true;
}

DecimateQuadricTargetModifier::~DecimateQuadricTargetModifier() = default;

void DecimateQuadricTargetModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    Modifier::listProperties(list);
    properties_.listProperties(this, list);
}

std::unique_ptr<Polygonal::EdgeContraction> DecimateQuadricTargetModifier::createContraction() const {
    return std::make_unique<Polygonal::EdgeContraction>();
}

void DecimateQuadricTargetModifier::apply() {
    Run run(*this);
    run.execute();
}

} // namespace Ormel::Algo
