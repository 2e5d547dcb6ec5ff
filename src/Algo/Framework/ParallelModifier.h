#pragma once
// Part and occurrence modifiers: the collected part occurrences become jobs
// on the worker pool, one per distinct part (every occurrence that shows it
// goes with it) or one per occurrence (its branch made independent of its
// prototypes first when the modifier asks). A job's engine error costs only
// its part: it is logged and the others go on. When every processed part
// failed, the run fails with the first message and the count, so that a
// call that did nothing is not reported as a success.

#include "Algo/Framework/Modifier.h"
#include "Core/Threads/Mutex.h"
#include "Geom/Matrix4.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Scene {
class TessellatedShape;
}

namespace Ormel::Algo {

class ParallelModifier : public Modifier, public Core::ThreadSafe {
public:
    // What a job knows of its part.
    class Info {
    public:
        Info() = default;
        Info(const Info&) = default;
        Info& operator=(const Info&) = default;
        virtual ~Info() = default;

        virtual Scene::Part* getPart() const = 0;
        virtual double getInverseMinScale() const = 0;
        virtual double getInverseMaxScale() const = 0;

        // A length in scene units in the part's own units, scaled by the
        // largest factor among the instances so that it holds in each.
        double toLocalLength(double distance) const { return distance * getInverseMaxScale(); }
        // The part's active shape when it is tessellated, else null.
        Scene::TessellatedShape* getTessellatedShape() const;
    };

    using Modifier::Modifier;

    void apply() override;

    // Counts one processed part (or occurrence) as failed; the first message
    // is kept. Safe from any job.
    void recordFailure(const std::string& message);

protected:
    // Jobs handed to the pool during the current apply and those that failed.
    std::int32_t getJobCount() const { return jobCount_; }

private:
    friend class InstanceJob;
    friend class OccurrenceJob;

    Core::Mutex failureMutex_;
    std::int32_t failedCount_ = 0;
    std::string firstFailure_;
    std::int32_t jobCount_ = 0;
};

// Scale factors of a set of world matrices: 1 / the smallest of their
// smallest factors and 1 / an extreme of their largest factors (the largest
// for the per-part records, the smallest for the multi records); both 1
// without matrix.
struct InverseScales {
    double inverseMinScale = 1;
    double inverseMaxScale = 1;
};
InverseScales inverseScalesOf(const std::vector<Geom::Matrix4>& matrices, bool largestOfMaxima);

// The world matrix of a part occurrence: its global matrix times the part's
// transform (identity without occurrence or part).
Geom::Matrix4 partWorldMatrix(const Scene::Occurrence* occurrence);

class InstanceModifier : public ParallelModifier {
public:
    class Info : public ParallelModifier::Info {
    public:
        // One world matrix per occurrence, in the same order.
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

    using ParallelModifier::ParallelModifier;

    virtual void processInstance(Info& info) = 0;
    virtual void onInstanceError(Info& info) {}
};

class OccurrenceModifier : public ParallelModifier {
public:
    class Info : public ParallelModifier::Info {
    public:
        Info(Scene::Occurrence* occurrence, std::uint32_t index) : occurrence(occurrence), index(index) {}

        Scene::Part* getPart() const override { return partOf(occurrence); }
        Geom::Matrix4 getWorldMatrix() const { return partWorldMatrix(occurrence); }
        double getInverseMinScale() const override;
        double getInverseMaxScale() const override;

        Scene::Occurrence* occurrence;
        std::uint32_t index;
    };

    using ParallelModifier::ParallelModifier;

    bool processesByOccurrence() const override { return true; }
    bool processesByInstance() const override { return false; }

    virtual bool acceptOccurrence(Info& info) { return true; }
    virtual bool detachesBranches() const { return false; }
    virtual void processOccurrence(Info& info) = 0;
    virtual void onOccurrenceError(Info& info) {}
};

// The grouping shared by the parallel and multi families: indices into the
// occurrence list by part, parts in order of first appearance. Occurrences
// not `accepted` (an empty vector accepts all) are left out; with `detach`
// an accepted occurrence is made independent of its prototypes before its
// part is taken, which gives it a part of its own. Null entries are skipped.
struct PartGroup {
    Scene::Part* part = nullptr;
    std::vector<std::uint32_t> indices;
};
std::vector<PartGroup> groupOccurrencesByPart(const std::vector<Scene::Occurrence*>& occurrences,
                                              const std::vector<bool>& accepted, bool detach);

} // namespace Ormel::Algo
