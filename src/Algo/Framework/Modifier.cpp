#include "Algo/Framework/Modifier.h"

#include "Core/Events/Progress.h"
#include "Core/Logging/InterfaceLogger.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/TypeCodes.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Shapes/BRepShape.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <unordered_set>

namespace Ormel::Algo {

Scene::Part* partOf(const Scene::Occurrence* occurrence) {
    if (occurrence == nullptr)
        return nullptr;
    return dynamic_cast<Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, true));
}

void runModifier(Modifier* modifier) {
    Core::Progress progress(1, modifier->getProgressLabel());
    modifier->run();
}

void Modifier::run() {
    collectParts();
    apply();
    reportStatistics();
}

void Modifier::collectParts() {
    if (keepsInputOccurrences())
        return;
    std::vector<Scene::Occurrence*> found;
    for (Scene::Occurrence* occurrence : occurrences) {
        if (occurrence == nullptr)
            continue;
        std::vector<Scene::Occurrence*> below =
            Scene::findWithComponent(occurrence, Scene::TypeCode::Part, true);
        found.insert(found.end(), below.begin(), below.end());
    }
    occurrences.clear();
    std::unordered_set<Scene::Occurrence*> seen;
    for (Scene::Occurrence* occurrence : found) {
        if (!seen.insert(occurrence).second)
            continue;
        Scene::Part* part = partOf(occurrence);
        Scene::Shape* shape = part != nullptr ? part->getActiveShape() : nullptr;
        if (shape == nullptr)
            continue;
        if (Scene::asTessellatedShape(shape) != nullptr && !acceptsMeshParts())
            continue;
        if (Scene::asBRepShape(shape) != nullptr && !acceptsBRepParts())
            continue;
        occurrences.push_back(occurrence);
    }
}

void Modifier::reportStatistics() {
    addStatistic("partOccurrenceCount", std::to_string(static_cast<unsigned long long>(occurrences.size())));
}

void Modifier::addStatistic(const std::string& name, const std::string& value) {
    if (Core::InterfaceLogger* logger = Core::InterfaceLogger::current())
        logger->addStatistic(name, value);
}

} // namespace Ormel::Algo
