#include "Scene/Module/OrmelScene.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Scene/Animation/Animation.h"
#include "Scene/Components/Component.h"
#include "Scene/Components/InteractionBehavior.h"
#include "Scene/Components/Part.h"
#include "Scene/Components/VisualBehavior.h"
#include "Scene/Octree/OctreeUtilManager.h"
#include "Scene/Probers/ProberManager.h"
#include "Scene/Shapes/BRepShape.h"
#include "Scene/Selection/Clipboard.h"
#include "Scene/Selection/IsolateManager.h"
#include "Scene/Selection/Selection.h"
#include "Scene/Measurement/MeasurementManager.h"
#include "Scene/Components/JointComponent.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"
#include "Scene/Tree/PendingLinks.h"
#include "Scene/Variants/AlternativeTree.h"
#include "Scene/Variants/Variant.h"
#include "Scene/Variants/VariantComponent.h"
#include "Scene/Variants/VariantDefinition.h"

#include <algorithm>
#include <utility>

namespace Ormel::Scene {

namespace {

// Stream format versions that changed the Scene section or its meaning.
constexpr std::int32_t firstVersionWithTrees = 19000006;
constexpr std::int32_t firstVersionWithVariants = 19020002;
constexpr std::int32_t firstVersionWithAnimations = 20000007;
constexpr std::int32_t firstVersionKeepingRoot = 18040000;
// Older files kept the scene in an alternative tree.
constexpr std::int32_t firstVersionWithMainTree = 19000007;
constexpr std::int32_t firstVersionWithMetadataComponents = 19010200;
const char* const formerSceneGraphName = "Ormel v2018 SceneGraph";

template <class T> void readReferenceList(Core::Serializer& serializer, std::deque<T*>& list) {
    list.clear();
    for (std::uint64_t n = serializer.readListCount(); n > 0; --n)
        serializer.readEntityRef(list.emplace_back(nullptr));
}

template <class T> std::vector<T*> withoutNone(const std::deque<T*>& list) {
    std::vector<T*> entries;
    for (T* entry : list)
        if (entry != nullptr)
            entries.push_back(entry);
    return entries;
}

} // namespace

OrmelScene::OrmelScene() = default;

OrmelScene::~OrmelScene() = default;

std::string OrmelScene::getModuleName() const {
    return "Scene";
}

void OrmelScene::listProperties(std::vector<Core::PropertyHandle>& list) {
    Module::listProperties(list);
    list.push_back(AnimationSampling_Tool_::handle(this, &animationSampling_));
}

Core::Entity* OrmelScene::createEntity(std::int32_t typeCode) {
    switch (typeCode) {
    case TypeCode::Occurrence:
        return new Occurrence(Core::Entity::Unregistered{});
    case TypeCode::Part:
        return new Part(Core::Entity::Unregistered{});
    case TypeCode::BRepShape:
        return new BRepShape(Core::Entity::Unregistered{});
    case TypeCode::TessellatedShape:
        return new TessellatedShape(Core::Entity::Unregistered{});
    case TypeCode::Metadata:
        return new Metadata(Core::Entity::Unregistered{});
    case TypeCode::VisualBehavior:
        return new VisualBehavior(Core::Entity::Unregistered{});
    case TypeCode::InteractionBehavior:
        return new InteractionBehavior(Core::Entity::Unregistered{});
    case TypeCode::AlternativeTree:
        return new AlternativeTree(Core::Entity::Unregistered{});
    case TypeCode::Variant:
        return new Variant(Core::Entity::Unregistered{});
    case TypeCode::VariantComponent:
        return new VariantComponent(Core::Entity::Unregistered{});
    case TypeCode::VariantDefinition:
        return new VariantDefinition(Core::Entity::Unregistered{});
    case TypeCode::JointComponent:
        return new JointComponent(Core::Entity::Unregistered{});
    case TypeCode::Joint:
        return new Joint(Core::Entity::Unregistered{});
    case TypeCode::JointShape:
        return new JointShape(Core::Entity::Unregistered{});
    default:
        // Abstract classes, codes without a class, and the classes that come
        // with their own features (lights, variants, ...).
        return createAnimationEntity(typeCode);
    }
}

void OrmelScene::writeModule(Core::Serializer& serializer) {
    serializer.writeEntityRef(root_);
    measurements_->write(serializer);
    // Alternative trees, the active one, the current variant, the variants.
    serializer.writeUInt64(trees_.size());
    for (const AlternativeTree* tree : trees_)
        serializer.writeEntityRef(tree);
    serializer.writeEntityRef(activeTree_);
    serializer.writeEntityRef(currentVariant_);
    serializer.writeUInt64(variants_.size());
    for (const Variant* variant : variants_)
        serializer.writeEntityRef(variant);
    AnimationLibrary::scene().write(serializer);
}

void OrmelScene::readModule(Core::Serializer& serializer) {
    PendingLinks::takeFailure();
    sectionFailure_.clear();
    serializer.readUInt32(rootReadId_);
    rootRead_ = nullptr;
    if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
        resolver->resolve(rootReadId_, rootRead_);
    try {
        measurements_->read(serializer);
    } catch (const ExceptionNotYetImplemented&) {
        // Measurements this build cannot read: the rest of the section
        // cannot be found, the load fails in afterRead.
        sectionFailure_ = "Not yet implemented";
        return;
    }
    treesRead_.clear();
    activeTreeRead_ = nullptr;
    variantsRead_.clear();
    currentVariantRead_ = nullptr;
    if (serializer.readsFormatFrom(firstVersionWithTrees)) {
        readReferenceList(serializer, treesRead_);
        serializer.readEntityRef(activeTreeRead_);
    }
    if (serializer.readsFormatFrom(firstVersionWithVariants)) {
        serializer.readEntityRef(currentVariantRead_);
        readReferenceList(serializer, variantsRead_);
    }
    AnimationLoadCheck::takeFailure();
    if (serializer.readsFormatFrom(firstVersionWithAnimations)) {
        try {
            AnimationLibrary::scene().read(serializer);
        } catch (const Exception&) {
            AnimationLoadCheck::recordFailure("the animation library cannot be read");
            throw;
        }
    }
}

void OrmelScene::clearSession() {
    OctreeUtilManager::clearExisting();
    if (selection_ != nullptr)
        selection_->clear();
    if (measurements_ != nullptr)
        measurements_->clear();
    if (isolateManager_ != nullptr)
        isolateManager_->clearIsolated();
    AnimationLibrary::scene().clear(false);
    root_ = nullptr;
    rootRead_ = nullptr;
    rootReadId_ = 0;
    // No per-entry message: the entities are destroyed right afterwards.
    trees_.clear();
    activeTree_ = nullptr;
    variants_.clear();
    currentVariant_ = nullptr;
    {
        Core::ThreadLock lock(extraRootsLock_);
        extraRoots_.clear();
    }
    send(new RootDeletedMessage());
}

void OrmelScene::initializeSession() {
    createRoot();
}

void OrmelScene::afterRead(std::int32_t formatVersion) {
    const std::string structure = PendingLinks::takeFailure();
    if (!structure.empty())
        throw ExceptionCore("Invalid scene structure: %s", "", "", 0, structure.c_str());
    if (rootReadId_ != 0 && rootRead_ == nullptr)
        throw ExceptionCore("Invalid scene structure: %s", "", "", 0,
                            ("the root " + std::to_string(rootReadId_) + " was not read").c_str());
    if (rootRead_ != nullptr && rootRead_->getParent() != nullptr)
        throw ExceptionCore("Invalid scene structure: %s", "", "", 0,
                            ("the root " + std::to_string(rootReadId_) + " has a parent").c_str());
    if (const std::string animations = AnimationLoadCheck::takeFailure(); !animations.empty())
        throw ExceptionCore("Invalid scene structure: %s", "", "", 0, animations.c_str());
    if (!sectionFailure_.empty()) {
        sectionFailure_.clear();
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    }
    Occurrence* read = rootRead_;
    rootRead_ = nullptr;
    rootReadId_ = 0;
    trees_ = withoutNone(treesRead_);
    activeTree_ = activeTreeRead_ != nullptr && std::find(trees_.begin(), trees_.end(), activeTreeRead_) != trees_.end()
                      ? activeTreeRead_
                      : nullptr;
    variants_ = withoutNone(variantsRead_);
    currentVariant_ = currentVariantRead_ != nullptr &&
                              std::find(variants_.begin(), variants_.end(), currentVariantRead_) != variants_.end()
                          ? currentVariantRead_
                          : nullptr;
    treesRead_.clear();
    activeTreeRead_ = nullptr;
    variantsRead_.clear();
    currentVariantRead_ = nullptr;
    // Older files kept the scene in an alternative tree, which becomes the
    // main tree. Newer ones keep their main root and active tree: the main
    // tree would otherwise be orphaned and lost at the next save.
    if (formatVersion < firstVersionWithMainTree) {
        const auto former = std::find_if(trees_.begin(), trees_.end(), [](const AlternativeTree* tree) {
            return tree->getName() == formerSceneGraphName;
        });
        if (read != nullptr && former != trees_.end()) {
            read = (*former)->getRoot();
        } else if (activeTree_ != nullptr) {
            read = activeTree_->getRoot();
            activeTree_ = nullptr;
        }
    }
    if (read != nullptr && formatVersion >= firstVersionKeepingRoot) {
        root_ = read;
        send(new RootCreatedMessage());
    } else {
        createRoot();
    }
    if (formatVersion < firstVersionWithMetadataComponents)
        createMetaDataComponents();
    for (AlternativeTree* tree : std::vector<AlternativeTree*>(trees_))
        send(new AlternativeTreeAddedMessage(tree));
}

void OrmelScene::beforeEntitiesDeleted(const Core::EntitiesByType& entities) {
    const auto materials = entities.find(TypeCode::Material);
    if (materials == entities.end() || materials->second.empty())
        return;
    // No occurrence keeps a material that is about to go.
    for (Core::Entity* entity : Core::OrmelCore::instance()->getDataBase().listEntities())
        if (auto* occurrence = dynamic_cast<Occurrence*>(entity))
            if (occurrence->isMaterialSet() && occurrence->getMaterial() != nullptr &&
                materials->second.count(occurrence->getMaterial()) != 0)
                occurrence->setMaterial(nullptr);
}

std::vector<Core::UnitTestCase*> OrmelScene::getUnitTests() {
    Core::ThreadLock lock(unitTestsMutex_);
    std::vector<Core::UnitTestCase*> tests;
    for (const std::unique_ptr<Core::UnitTestCase>& test : unitTests_)
        tests.push_back(test.get());
    return tests;
}

Core::UnitTestCase* OrmelScene::getUnitTest(std::int32_t index) {
    const std::vector<Core::UnitTestCase*> tests = getUnitTests();
    if (index < 0 || static_cast<std::size_t>(index) >= tests.size())
        return nullptr;
    return tests[static_cast<std::size_t>(index)];
}

Occurrence* OrmelScene::createRoot() {
    auto* root = new Occurrence(nullptr);
    root->setName("Root");
    root_ = root;
    send(new RootCreatedMessage());
    return root;
}

void OrmelScene::occurrenceDestroyed(Occurrence* occurrence) {
    if (root_ == occurrence)
        root_ = nullptr;
    // A tree does not own its root, but must not keep it once it is gone.
    for (AlternativeTree* tree : trees_)
        if (tree->getRoot() == occurrence)
            tree->setRoot(nullptr);
    if (rootRead_ == occurrence)
        rootRead_ = nullptr;
    Core::ThreadLock lock(extraRootsLock_);
    extraRoots_.erase(occurrence);
}

void OrmelScene::notifyBeforeOccurrenceMoved(Occurrence* occurrence, Occurrence* newParent, Occurrence* before) {
    send(new BeforeOccurrenceMovedMessage(occurrence, newParent, before));
}

void OrmelScene::notifyAfterOccurrenceMoved(Occurrence* occurrence, Occurrence* newParent, Occurrence* before) {
    send(new AfterOccurrenceMovedMessage(occurrence, newParent, before));
}

std::string OrmelScene::currentOccurrencesText(bool enabled, bool single) const {
    if (!enabled)
        return single ? "0" : "[]";
    const Occurrence* root = getRoot();
    const std::string id = root != nullptr ? std::to_string(root->getId()) : "0";
    if (single)
        return id;
    return root != nullptr ? "[" + id + "]" : "[]";
}

void OrmelScene::send(Message* message) {
    sendMessage(message);
}

namespace {

const std::pair<const char*, std::int32_t> scriptingTypeNames[] = {
    {"Scene.AlternativeTree", 12011},
    {"Scene.AnimChannel", 12029},
    {"Scene.Animation", 12034},
    {"Scene.BRepShape", 12004},
    {"Scene.Component", 12001},
    {"Scene.DirectionalLight", 12016},
    {"Scene.JointComponent", 12037},
    {"Scene.Keyframe", 12024},
    {"Scene.Light", 12014},
    {"Scene.LightComponent", 12013},
    {"Scene.Metadata", 12018},
    {"Scene.Occurrence", 12000},
    {"Scene.Part", 12002},
    {"Scene.PositionalLight", 12017},
    {"Scene.Shape", 12003},
    {"Scene.SpotLight", 12015},
    {"Scene.TessellatedShape", 12005},
    {"Scene.Variant", 12019},
    {"Scene.VariantComponent", 12020},
};

} // namespace

void OrmelScene::initialize() {
    Core::OrmelCore::instance()->registerModule(this);
    // The scripting names of this module's entity types.
    for (const auto& [name, code] : scriptingTypeNames)
        Core::OrmelCore::instance()->registerTypeName(name, code);
    Core::PropertiesOwner::notifyPropertyWillChange(this, "AnimationSampling");
    beginModification();
    animationSampling_ = 10;
    endModification();
    Core::PropertiesOwner::notifyPropertyChanged(this, "AnimationSampling");
    variantRecordingBlocked_ = false;
    isolateManager_ = std::make_unique<IsolateManager>();
    clipboard_ = std::make_unique<Clipboard>();
    measurements_ = std::make_unique<MeasurementManager>();
    createRoot();
    selection_ = std::make_unique<Selection>();
}

void OrmelScene::finalize() {
    // The probers query the octree and report on threads of their own.
    ProberManager::shutdownExisting();
    OctreeUtilManager::clearExisting();
    selection_.reset();
    measurements_.reset();
    clipboard_.reset();
    isolateManager_.reset();
    if (Core::OrmelCore* core = Core::OrmelCore::existingInstance())
        core->unregisterModule(this);
}

// ------------------------------------------------ guards

namespace {

Core::RWMutex& sceneLock() {
    return OrmelScene::instance()->getLock();
}

} // namespace

SceneReadLock::SceneReadLock() {
    sceneLock().readLock();
}

SceneReadLock::~SceneReadLock() {
    sceneLock().readUnlock();
}

SceneTryReadLock::SceneTryReadLock() : locked_(sceneLock().tryReadLock()) {}

SceneTryReadLock::~SceneTryReadLock() {
    if (locked_)
        sceneLock().readUnlock();
}

SceneWriteLock::SceneWriteLock() {
    OrmelScene::instance()->lockWrite();
}

SceneWriteLock::~SceneWriteLock() {
    OrmelScene::instance()->unlockWrite();
}

VariantRecordingBlocker::VariantRecordingBlocker() : saved_(OrmelScene::instance()->isVariantRecordingBlocked()) {
    OrmelScene::instance()->setVariantRecordingBlocked(true);
}

VariantRecordingBlocker::~VariantRecordingBlocker() {
    if (!saved_)
        OrmelScene::instance()->setVariantRecordingBlocked(false);
}

VariantRecordingEnabler::VariantRecordingEnabler() : saved_(OrmelScene::instance()->isVariantRecordingBlocked()) {
    OrmelScene::instance()->setVariantRecordingBlocked(false);
}

VariantRecordingEnabler::~VariantRecordingEnabler() {
    if (saved_)
        OrmelScene::instance()->setVariantRecordingBlocked(true);
}

} // namespace Ormel::Scene
