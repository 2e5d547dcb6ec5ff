#pragma once
// A modifier is a short-lived object built by an entry with the occurrences
// to work on and the operation's parameters, run once through runModifier and
// destroyed. The run collects the part occurrences it accepts, hands them to
// its family's apply and reports its statistics to the API call running on
// the calling thread. Parameters are properties of the modifier (see
// Parameters/ModifierParameters.h).

#include "Core/Entities/PropertiesOwner.h"

#include <string>
#include <vector>

namespace Ormel::Scene {
class Occurrence;
class Part;
} // namespace Ormel::Scene

namespace Ormel::Algo {

class Modifier : public Core::PropertiesOwner {
public:
    explicit Modifier(std::vector<Scene::Occurrence*> occurrences) : occurrences(std::move(occurrences)) {}
    Modifier(const Modifier&) = delete;
    Modifier& operator=(const Modifier&) = delete;
    ~Modifier() override = default;

    // The progress label.
    std::string getOwnerName() const override { return getProgressLabel(); }

    virtual void apply() = 0;
    virtual std::string getProgressLabel() const = 0;
    virtual bool keepsInputOccurrences() const { return false; }
    virtual bool acceptsBRepParts() const { return false; }
    virtual bool acceptsMeshParts() const { return false; }
    virtual bool processesByInstance() const { return false; }
    virtual bool processesByOccurrence() const { return false; }

    // collectParts, apply, reportStatistics; an exception ends the run
    // without statistics.
    virtual void run();
    virtual void reportStatistics();

    // Replaces `occurrences` by the part occurrences of their sub-trees whose
    // active shape the modifier accepts. An occurrence reached twice (listed
    // twice, or below another listed one) is kept once, at its first place:
    // a part occurrence processed twice would double the statistics and, for
    // the occurrence families, run two jobs on one occurrence.
    void collectParts();

    // Hands one statistic to the API call running on the calling thread;
    // nothing outside a call.
    static void addStatistic(const std::string& name, const std::string& value);

    const std::vector<Scene::Occurrence*>& getOccurrences() const { return occurrences; }

protected:
    std::vector<Scene::Occurrence*> occurrences;
};

// The only way a modifier is run: under a progress named by its label,
// closed also when the run throws.
void runModifier(Modifier* modifier);

// The part of an occurrence, own or through its prototypes; null without.
Scene::Part* partOf(const Scene::Occurrence* occurrence);

} // namespace Ormel::Algo
