#pragma once
// Operations that need every part at once: the multi family hands all
// grouped parts (or all accepted occurrences) to one call on the calling
// thread; the global family makes one result occurrence with an empty part
// under the scene root and lets the operation fill it.

#include "Algo/Framework/Modifier.h"
#include "Algo/Framework/ParallelModifier.h"
#include "Core/Threads/Mutex.h"
#include "Geom/Matrix4.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Algo {

class MultiModifier : public Modifier, public Core::ThreadSafe {
public:
    // The records of the multi family answer as the per-part ones.
    using Info = ParallelModifier::Info;

    using Modifier::Modifier;

    void apply() override;

protected:
    // Hooks of the two subclasses, called by apply.
    virtual void runInstances(const std::vector<PartGroup>& groups) = 0;
    virtual void runOccurrences(const std::vector<PartGroup>& groups) = 0;
    virtual bool acceptIndex(std::uint32_t index) { return true; }
    virtual bool detachesAccepted() const { return false; }
};

class MultiInstancesModifier : public MultiModifier {
public:
    // A world matrix here is the occurrence's global matrix alone, and the
    // inverse largest scale is taken over the smallest of the largest
    // factors.
    class Info : public MultiModifier::Info {
    public:
        Info(Scene::Part* part, std::vector<Scene::Occurrence*> occurrences);

        Scene::Part* getPart() const override { return part; }
        double getInverseMinScale() const override { return inverseMinScale; }
        double getInverseMaxScale() const override { return inverseMaxScale; }

        Scene::Part* part;
        std::vector<Scene::Occurrence*> occurrences;
        std::vector<Geom::Matrix4> worldMatrices;
        double inverseMinScale = 1;
        double inverseMaxScale = 1;
    };

    using MultiModifier::MultiModifier;

    bool processesByInstance() const override { return true; }
    virtual void processInstances(std::vector<Info>& infos) = 0;

protected:
    void runInstances(const std::vector<PartGroup>& groups) override;
    void runOccurrences(const std::vector<PartGroup>&) override {}
};

class MultiOccurrencesModifier : public MultiModifier {
public:
    using Info = OccurrenceModifier::Info;

    using MultiModifier::MultiModifier;

    bool processesByOccurrence() const override { return true; }
    virtual bool acceptOccurrence(Info& info) { return true; }
    virtual bool detachesBranches() const { return false; }
    virtual void processOccurrences(std::vector<Info>& infos) = 0;

protected:
    void runInstances(const std::vector<PartGroup>&) override {}
    void runOccurrences(const std::vector<PartGroup>& groups) override;
    bool acceptIndex(std::uint32_t index) override;
    bool detachesAccepted() const override { return detachesBranches(); }
};

class GlobalModifier : public Modifier {
public:
    using Modifier::Modifier;

    bool acceptsMeshParts() const override { return true; }

    // Makes the result occurrence under the scene's main root, named after
    // getResultName and its own id, with an empty part, then computes. The
    // result stays also when compute throws.
    void apply() override;
    virtual void compute(Scene::Part* part) = 0;
    virtual std::string getResultName() const = 0;

    Scene::Part* getResultPart() const { return partOf(resultOccurrence); }
    Scene::Occurrence* getResultOccurrence() const { return resultOccurrence; }

protected:
    Scene::Occurrence* resultOccurrence = nullptr;
};

} // namespace Ormel::Algo
