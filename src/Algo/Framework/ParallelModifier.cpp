#include "Algo/Framework/ParallelModifier.h"

#include "Algo/Framework/ExceptionAlgo.h"
#include "Core/Logging/Log.h"
#include "Core/Threads/Parallel.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <algorithm>
#include <unordered_map>

namespace Ormel::Algo {

Scene::TessellatedShape* ParallelModifier::Info::getTessellatedShape() const {
    Scene::Part* part = getPart();
    return part != nullptr ? Scene::asTessellatedShape(part->getActiveShape()) : nullptr;
}

InverseScales inverseScalesOf(const std::vector<Geom::Matrix4>& matrices, bool largestOfMaxima) {
    InverseScales scales;
    if (matrices.empty())
        return scales;
    double smallestMinimum = matrices.front().getMinScale();
    double chosenMaximum = matrices.front().getMaxScale();
    for (const Geom::Matrix4& matrix : matrices) {
        smallestMinimum = std::min(smallestMinimum, matrix.getMinScale());
        chosenMaximum = largestOfMaxima ? std::max(chosenMaximum, matrix.getMaxScale())
                                        : std::min(chosenMaximum, matrix.getMaxScale());
    }
    scales.inverseMinScale = 1 / smallestMinimum;
    scales.inverseMaxScale = 1 / chosenMaximum;
    return scales;
}

Geom::Matrix4 partWorldMatrix(const Scene::Occurrence* occurrence) {
    if (occurrence == nullptr)
        return Geom::Matrix4();
    Geom::Matrix4 world = occurrence->getGlobalMatrix();
    if (Scene::Part* part = partOf(occurrence))
        world = world * part->getTransform();
    return world;
}

InstanceModifier::Info::Info(Scene::Part* part, std::vector<Scene::Occurrence*> occurrences)
    : part(part), occurrences(std::move(occurrences)) {
    for (Scene::Occurrence* occurrence : this->occurrences) {
        Geom::Matrix4 world = occurrence->getGlobalMatrix();
        if (part != nullptr)
            world = world * part->getTransform();
        worldMatrices.push_back(world);
    }
    const InverseScales scales = inverseScalesOf(worldMatrices, true);
    inverseMinScale = scales.inverseMinScale;
    inverseMaxScale = scales.inverseMaxScale;
}

double OccurrenceModifier::Info::getInverseMinScale() const {
    return 1 / getWorldMatrix().getMinScale();
}

double OccurrenceModifier::Info::getInverseMaxScale() const {
    return 1 / getWorldMatrix().getMaxScale();
}

std::vector<PartGroup> groupOccurrencesByPart(const std::vector<Scene::Occurrence*>& occurrences,
                                              const std::vector<bool>& accepted, bool detach) {
    std::vector<PartGroup> groups;
    std::unordered_map<Scene::Part*, std::size_t> groupOfPart;
    for (std::size_t index = 0; index < occurrences.size(); ++index) {
        Scene::Occurrence* occurrence = occurrences[index];
        if (occurrence == nullptr || (!accepted.empty() && !accepted[index]))
            continue;
        if (detach) {
            Scene::SceneWriteLock lock;
            occurrence->detachBranchFromPrototypes(true);
        }
        Scene::Part* part = partOf(occurrence);
        auto [entry, inserted] = groupOfPart.emplace(part, groups.size());
        if (inserted)
            groups.push_back({part, {}});
        groups[entry->second].indices.push_back(static_cast<std::uint32_t>(index));
    }
    return groups;
}

// The job of one part: an engine error is the part's alone.
class InstanceJob : public Core::Parallel::CallBack {
public:
    InstanceJob(InstanceModifier& modifier, InstanceModifier::Info info)
        : modifier_(modifier), info_(std::move(info)) {}

    void run() override {
        try {
            modifier_.processInstance(info_);
        } catch (const Exception& exception) {
            modifier_.onInstanceError(info_);
            Core::printError("%s\n", exception.getMessage().c_str());
            modifier_.recordFailure(exception.getMessage());
        }
    }

private:
    InstanceModifier& modifier_;
    InstanceModifier::Info info_;
};

class OccurrenceJob : public Core::Parallel::CallBack {
public:
    OccurrenceJob(OccurrenceModifier& modifier, OccurrenceModifier::Info info)
        : modifier_(modifier), info_(info) {}

    void run() override {
        try {
            modifier_.processOccurrence(info_);
        } catch (const Exception& exception) {
            modifier_.onOccurrenceError(info_);
            Core::printError("%s\n", exception.getMessage().c_str());
            modifier_.recordFailure(exception.getMessage());
        }
    }

private:
    OccurrenceModifier& modifier_;
    OccurrenceModifier::Info info_;
};

void ParallelModifier::recordFailure(const std::string& message) {
    Core::ThreadLock lock(failureMutex_);
    if (failedCount_++ == 0)
        firstFailure_ = message;
}

void ParallelModifier::apply() {
    {
        Core::ThreadLock lock(failureMutex_);
        failedCount_ = 0;
        firstFailure_.clear();
    }
    jobCount_ = 0;
    auto* byOccurrence = processesByOccurrence() ? dynamic_cast<OccurrenceModifier*>(this) : nullptr;
    std::vector<bool> accepted;
    if (byOccurrence != nullptr) {
        for (std::size_t index = 0; index < occurrences.size(); ++index) {
            OccurrenceModifier::Info info(occurrences[index], static_cast<std::uint32_t>(index));
            accepted.push_back(occurrences[index] != nullptr && byOccurrence->acceptOccurrence(info));
        }
    }
    const std::vector<PartGroup> groups = groupOccurrencesByPart(
        occurrences, accepted, byOccurrence != nullptr && byOccurrence->detachesBranches());

    auto* byInstance = processesByInstance() ? dynamic_cast<InstanceModifier*>(this) : nullptr;
    if (byInstance == nullptr && byOccurrence == nullptr)
        throw ExceptionAlgo("unknown modifier type", "", "", 0);

    std::int32_t poolFailures = 0;
    std::string poolFailure;
    {
        Core::Parallel jobs;
        jobs.deleteJobsWhenDone = true;
        if (byInstance != nullptr) {
            jobs.startProgress(getProgressLabel(), static_cast<std::int32_t>(groups.size()));
            for (const PartGroup& group : groups) {
                std::vector<Scene::Occurrence*> shown;
                for (std::uint32_t index : group.indices)
                    shown.push_back(occurrences[index]);
                jobs.run(new InstanceJob(*byInstance, InstanceModifier::Info(group.part, std::move(shown))));
                ++jobCount_;
            }
        } else {
            jobs.startProgress(getProgressLabel(), static_cast<std::int32_t>(occurrences.size()));
            for (const PartGroup& group : groups)
                for (std::uint32_t index : group.indices) {
                    jobs.run(new OccurrenceJob(*byOccurrence,
                                               OccurrenceModifier::Info(occurrences[index], index)));
                    ++jobCount_;
                }
        }
        jobs.wait();
        poolFailures = jobs.getFailedJobCount();
        poolFailure = jobs.getFirstFailureMessage();
    }

    Core::ThreadLock lock(failureMutex_);
    const std::int32_t failed = failedCount_ + poolFailures;
    if (jobCount_ > 0 && failed >= jobCount_) {
        const std::string& first = failedCount_ > 0 ? firstFailure_ : poolFailure;
        throw ExceptionAlgo("%d of %d parts failed: %s", "", "", 0, failed, jobCount_, first.c_str());
    }
}

} // namespace Ormel::Algo
