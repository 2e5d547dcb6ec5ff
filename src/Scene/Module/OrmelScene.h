#pragma once
// The scene module object: the process-wide singleton that the Core knows as
// "Scene". It owns the main root occurrence, the scene reader/writer lock and
// the module's setting, makes the module's entities for the Core's factory,
// writes and reads the Scene section of project files and takes part in
// session resets. Its emitter carries the scene messages.

#include "Core/Entities/Entity.h"
#include "Core/Entities/Module.h"
#include "Core/Events/Emitter.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Memory/Singleton.h"
#include "Core/Startup/UnitTestCase.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/RWMutex.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Mtl {
class Material;
}

namespace Ormel::Scene {

class AlternativeTree;
class Clipboard;
class IsolateManager;
class MeasurementManager;
class Selection;
class Occurrence;
class Variant;

class OrmelScene : public Core::Singleton<OrmelScene>, public Core::Module, public Core::Emitter {
public:
    // Scene messages; no message has type 6.
    class Message : public Core::Emitter::IMessage {
    public:
        virtual std::int32_t getType() const = 0;
    };
    class RootCreatedMessage : public Message {
    public:
        std::int32_t getType() const override { return 0; }
    };
    class RootDeletedMessage : public Message {
    public:
        std::int32_t getType() const override { return 1; }
    };
    class AlternativeTreeMessage : public Message {
    public:
        explicit AlternativeTreeMessage(AlternativeTree* tree) : tree(tree) {}
        AlternativeTree* const tree;
    };
    class AlternativeTreeAddedMessage : public AlternativeTreeMessage {
    public:
        static constexpr std::int32_t type = 2;
        using AlternativeTreeMessage::AlternativeTreeMessage;
        std::int32_t getType() const override { return type; }
    };
    class AlternativeTreeRemovedMessage : public AlternativeTreeMessage {
    public:
        static constexpr std::int32_t type = 3;
        using AlternativeTreeMessage::AlternativeTreeMessage;
        std::int32_t getType() const override { return type; }
    };
    class VariantMessage : public Message {
    public:
        explicit VariantMessage(Variant* variant) : variant(variant) {}
        Variant* const variant;
    };
    class VariantAddedMessage : public VariantMessage {
    public:
        static constexpr std::int32_t type = 4;
        using VariantMessage::VariantMessage;
        std::int32_t getType() const override { return type; }
    };
    class VariantRemovedMessage : public VariantMessage {
    public:
        static constexpr std::int32_t type = 5;
        using VariantMessage::VariantMessage;
        std::int32_t getType() const override { return type; }
    };
    class CurrentTreeChanged : public Message {
    public:
        static constexpr std::int32_t type = 8;
        std::int32_t getType() const override { return type; }
    };
    // Carries the variant about to become current.
    class BeforeCurrentVariantChange : public VariantMessage {
    public:
        static constexpr std::int32_t type = 9;
        using VariantMessage::VariantMessage;
        std::int32_t getType() const override { return type; }
    };
    // Carries the new current variant (null for none).
    class CurrentVariantChanged : public VariantMessage {
    public:
        static constexpr std::int32_t type = 10;
        using VariantMessage::VariantMessage;
        std::int32_t getType() const override { return type; }
    };
    class OccurrenceMovedMessage : public Message {
    public:
        OccurrenceMovedMessage(Occurrence* occurrence, Occurrence* newParent, Occurrence* before)
            : occurrence(occurrence), newParent(newParent), before(before) {}
        Occurrence* const occurrence;
        Occurrence* const newParent;
        Occurrence* const before;
    };
    class BeforeOccurrenceMovedMessage : public OccurrenceMovedMessage {
    public:
        using OccurrenceMovedMessage::OccurrenceMovedMessage;
        std::int32_t getType() const override { return 12; }
    };
    class AfterOccurrenceMovedMessage : public OccurrenceMovedMessage {
    public:
        using OccurrenceMovedMessage::OccurrenceMovedMessage;
        std::int32_t getType() const override { return 13; }
    };

    ~OrmelScene() override;

    // "Scene".
    std::string getModuleName() const override;
    // AnimationSampling.
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // A new unregistered entity of a class of the module, or null (abstract
    // classes, codes without a class, classes not built yet).
    Core::Entity* createEntity(std::int32_t typeCode) override;
    // The Scene section: root, measurements, trees, active tree, current
    // variant, variants, animations.
    void writeModule(Core::Serializer& serializer) override;
    void readModule(Core::Serializer& serializer) override;
    void clearSession() override;
    // A new root named "Root".
    void initializeSession() override;
    // Fails the load with "Invalid scene structure: %s" when the tree read
    // does not hold together; otherwise keeps the root read (or makes one).
    void afterRead(std::int32_t formatVersion) override;
    // Occurrences drop the materials about to be destroyed.
    void beforeEntitiesDeleted(const Core::EntitiesByType& entities) override;
    // None yet.
    std::vector<Core::UnitTestCase*> getUnitTests() override;
    Core::UnitTestCase* getUnitTest(std::int32_t index) override;

    // The active alternative tree's root when a tree is active, else the
    // main root. No lock.
    Occurrence* getRoot() const;
    Occurrence* getMainRoot() const { return root_; }
    // Under the scene read lock: the main root; with `anyTree` also the root
    // of any registered tree, else also the active tree's root.
    bool isSceneRoot(const Occurrence* occurrence, bool anyTree);

    // ------------------------------------------------ trees and variants
    // Changed on the thread that runs API calls, loading or the reset; not
    // guarded by the scene lock.

    // Appends (duplicates are not prevented), sets the tree's flag and, out
    // of a project load, sends AlternativeTreeAddedMessage.
    void addAlternativeTree(AlternativeTree* tree);
    // Removes every entry of the tree and clears its flag; an active tree
    // stops being active (CurrentTreeChanged); out of a session reset,
    // AlternativeTreeRemovedMessage follows.
    void removeAlternativeTree(AlternativeTree* tree);
    // Nothing for the active tree. A tree outside the list fails with
    // ExceptionProductStructure "Alternative tree not found."; else
    // CurrentTreeChanged.
    void setActiveAlternativeTree(AlternativeTree* tree);
    AlternativeTree* getActiveAlternativeTree() const { return activeTree_; }
    const std::vector<AlternativeTree*>& getAlternativeTrees() const { return trees_; }
    // Appends; out of a project load, VariantAddedMessage.
    void addVariant(Variant* variant);
    // Removes every entry; the current variant becomes none (with its
    // messages); out of a session reset, VariantRemovedMessage.
    void removeVariant(Variant* variant);
    // The current variant again: activated again, nothing sent. Otherwise
    // BeforeCurrentVariantChange (with `notify`), the old variant
    // deactivated, the new one activated, CurrentVariantChanged (with
    // `notify`). A variant outside the list fails with
    // ExceptionProductStructure "variant not found." before anything changes.
    void setCurrentVariant(Variant* variant, bool notify);
    Variant* getCurrentVariant() const { return currentVariant_; }
    const std::vector<Variant*>& getVariants() const { return variants_; }
    // A tree is being destroyed: no variant keeps naming it.
    void treeDestroyed(AlternativeTree* tree);

    // Moves the custom properties that old files kept on occurrences into
    // Metadata components, below the main root and the prototypes it uses.
    void createMetaDataComponents();
    // A new root named "Root" (through the Name setter); the previous root
    // pointer is overwritten, not destroyed.
    Occurrence* createRoot();

    // The scene reader/writer lock (re-entrant; a sole reader may upgrade).
    Core::RWMutex& getLock() { return lock_; }
    void lockWrite() { lock_.writeLock(); }
    void unlockWrite() { lock_.writeUnlock(); }

    bool isVariantRecordingBlocked() const { return variantRecordingBlocked_; }
    void setVariantRecordingBlocked(bool blocked) { variantRecordingBlocked_ = blocked; }

    void notifyBeforeOccurrenceMoved(Occurrence* occurrence, Occurrence* newParent, Occurrence* before);
    void notifyAfterOccurrenceMoved(Occurrence* occurrence, Occurrence* newParent, Occurrence* before);

    // The current occurrences as text: "0" / "[]" when disabled; else the
    // root's id (single) or "[id]".
    std::string currentOccurrencesText(bool enabled, bool single) const;

    std::int32_t getAnimationSampling() const { return animationSampling_; }

    // The occurrences whose property `name` has a value matching `pattern`
    // as a whole, appended in walk order: below the main root when `roots`
    // is empty, else below each root, each occurrence once. Nothing without
    // a main root.
    void findByPropertyValue(const std::string& name, const std::string& pattern,
                             const std::vector<Occurrence*>& roots, std::vector<Occurrence*>& out);
    // Every occurrence (or prototype) holding `oldMaterial` as the value in
    // effect below the roots (the main root when empty) gets `newMaterial`.
    void replaceMaterial(Mtl::Material* oldMaterial, Mtl::Material* newMaterial,
                         const std::vector<Occurrence*>& roots);

    // Made with the module; the reset empties the isolate set.
    IsolateManager& getIsolateManager() { return *isolateManager_; }
    Clipboard& getClipboard() { return *clipboard_; }
    // Made once the root exists, emptied by the session clear.
    Selection& getSelection() { return *selection_; }
    bool hasSelection() const { return selection_ != nullptr; }
    MeasurementManager& getMeasurementManager() { return *measurements_; }

    // An occurrence is being destroyed: the root pointer does not outlive it.
    void occurrenceDestroyed(Occurrence* occurrence);

    // ------------------------------------------------ extra roots
    // Occurrences the views show beside the trees: they count as roots for
    // the scene octree and the probes. Kept in id order, under their own
    // lock; a destroyed occurrence leaves the set, the session clear empties
    // it (Module/ExtraRoots.cpp).

    using ExtraRoots = std::set<Occurrence*, Core::EntityIdLess>;
    // Adds it and hands its composite to the current scene octree.
    void addExtraRoot(Occurrence* occurrence);
    bool isExtraRoot(const Occurrence* occurrence) const;
    // The set, for a caller that holds getExtraRootsLock().
    const ExtraRoots& getExtraRoots() const { return extraRoots_; }
    Core::Mutex& getExtraRootsLock() const { return extraRootsLock_; }

    ORMEL_PROPERTY(AnimationSampling, Ormel::Core::IntegerProperty, true, "Animation", "1");

protected:
    // Registers the module with the Core, sets AnimationSampling to 10 and
    // makes the root.
    void initialize() override;
    void finalize() override;

private:
    friend class Core::Singleton<OrmelScene>;
    OrmelScene();

    void send(Message* message);

    Core::Mutex unitTestsMutex_;
    std::vector<std::unique_ptr<Core::UnitTestCase>> unitTests_;
    std::int32_t animationSampling_ = 1;
    Occurrence* root_ = nullptr;
    // The root reference of the Scene section read, until afterRead.
    Occurrence* rootRead_ = nullptr;
    std::uint32_t rootReadId_ = 0;
    std::vector<AlternativeTree*> trees_;
    AlternativeTree* activeTree_ = nullptr;
    std::vector<Variant*> variants_;
    Variant* currentVariant_ = nullptr;
    // The lists of the Scene section read, filled by the stream's references
    // until afterRead (a deque keeps every slot in place).
    std::deque<AlternativeTree*> treesRead_;
    AlternativeTree* activeTreeRead_ = nullptr;
    std::deque<Variant*> variantsRead_;
    Variant* currentVariantRead_ = nullptr;
    // A Scene section holding blocks this build cannot read yet.
    std::string sectionFailure_;
    bool variantRecordingBlocked_ = false;
    Core::RWMutex lock_;
    std::unique_ptr<IsolateManager> isolateManager_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<Selection> selection_;
    std::unique_ptr<MeasurementManager> measurements_;
    mutable Core::Mutex extraRootsLock_;
    ExtraRoots extraRoots_;
};

// Scoped holds of the scene lock. Structural edits of the tree and of
// components take the write lock; traversals and readers on other threads
// the read lock; code that must never wait the try form.
class SceneReadLock {
public:
    SceneReadLock();
    SceneReadLock(const SceneReadLock&) = delete;
    SceneReadLock& operator=(const SceneReadLock&) = delete;
    ~SceneReadLock();
};

class SceneTryReadLock {
public:
    SceneTryReadLock();
    SceneTryReadLock(const SceneTryReadLock&) = delete;
    SceneTryReadLock& operator=(const SceneTryReadLock&) = delete;
    ~SceneTryReadLock();
    bool isLocked() const { return locked_; }

private:
    bool locked_;
};

class SceneWriteLock {
public:
    SceneWriteLock();
    SceneWriteLock(const SceneWriteLock&) = delete;
    SceneWriteLock& operator=(const SceneWriteLock&) = delete;
    ~SceneWriteLock();
};

// Sets the variant-recording-blocked flag for its extent (nested blockers
// keep it until the outermost ends).
class VariantRecordingBlocker {
public:
    VariantRecordingBlocker();
    VariantRecordingBlocker(const VariantRecordingBlocker&) = delete;
    VariantRecordingBlocker& operator=(const VariantRecordingBlocker&) = delete;
    ~VariantRecordingBlocker();

private:
    bool saved_;
};

class VariantRecordingEnabler {
public:
    VariantRecordingEnabler();
    VariantRecordingEnabler(const VariantRecordingEnabler&) = delete;
    VariantRecordingEnabler& operator=(const VariantRecordingEnabler&) = delete;
    ~VariantRecordingEnabler();

private:
    bool saved_;
};

} // namespace Ormel::Scene
