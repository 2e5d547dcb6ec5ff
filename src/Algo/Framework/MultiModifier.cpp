#include "Algo/Framework/MultiModifier.h"

#include "Algo/Framework/ExceptionAlgo.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Algo {

void MultiModifier::apply() {
    std::vector<bool> accepted;
    const bool byOccurrence = processesByOccurrence();
    if (byOccurrence)
        for (std::size_t index = 0; index < occurrences.size(); ++index)
            accepted.push_back(occurrences[index] != nullptr &&
                               acceptIndex(static_cast<std::uint32_t>(index)));
    const std::vector<PartGroup> groups =
        groupOccurrencesByPart(occurrences, accepted, byOccurrence && detachesAccepted());
    if (processesByInstance())
        runInstances(groups);
    else if (byOccurrence)
        runOccurrences(groups);
    else
        throw ExceptionAlgo("unknown modifier type", "", "", 0);
}

MultiInstancesModifier::Info::Info(Scene::Part* part, std::vector<Scene::Occurrence*> occurrences)
    : part(part), occurrences(std::move(occurrences)) {
    for (Scene::Occurrence* occurrence : this->occurrences)
        worldMatrices.push_back(occurrence->getGlobalMatrix());
    const InverseScales scales = inverseScalesOf(worldMatrices, false);
    inverseMinScale = scales.inverseMinScale;
    inverseMaxScale = scales.inverseMaxScale;
}

void MultiInstancesModifier::runInstances(const std::vector<PartGroup>& groups) {
    std::vector<Info> infos;
    infos.reserve(groups.size());
    for (const PartGroup& group : groups) {
        std::vector<Scene::Occurrence*> shown;
        for (std::uint32_t index : group.indices)
            shown.push_back(occurrences[index]);
        infos.emplace_back(group.part, std::move(shown));
    }
    processInstances(infos);
}

bool MultiOccurrencesModifier::acceptIndex(std::uint32_t index) {
    Info info(occurrences[index], index);
    return acceptOccurrence(info);
}

void MultiOccurrencesModifier::runOccurrences(const std::vector<PartGroup>& groups) {
    std::vector<Info> infos;
    for (const PartGroup& group : groups)
        for (std::uint32_t index : group.indices)
            infos.emplace_back(occurrences[index], index);
    processOccurrences(infos);
}

void GlobalModifier::apply() {
    Scene::Part* part = nullptr;
    {
        Scene::SceneWriteLock lock;
        resultOccurrence = new Scene::Occurrence(nullptr);
        Scene::Occurrence* root = Scene::getSceneRoot();
        if (root != nullptr) {
            resultOccurrence->setParent(root);
            resultOccurrence->setTransform(root->getGlobalMatrix().inverse());
        }
        resultOccurrence->setName(getResultName() + std::to_string(resultOccurrence->getId()));
        part = Scene::createPart(resultOccurrence);
    }
    compute(part);
}

} // namespace Ormel::Algo
