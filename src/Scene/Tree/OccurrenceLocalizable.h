#pragma once
// The composite through which spatial queries enter an occurrence: its parts
// are the composites of the occurrence's children and the localizables of
// its components (own or inherited), and it answers in the parent's frame,
// carrying every query through the occurrence's transform.
//
// Made on the first query that reaches the occurrence; from then on it
// follows the occurrence's messages: children added and removed, components
// attached, detached or changed, a new transform or prototype. Each change
// re-files the composites from the occurrence up to its root in the indexes
// that hold them, so no index keeps a stale box.

#include "Core/Events/Emitter.h"
#include "Geom/TransformedLocalizable.h"

namespace Ormel::Scene {

class Occurrence;

class OccurrenceLocalizable : public Geom::TransformedLocalizable {
public:
    explicit OccurrenceLocalizable(Occurrence& occurrence);

    Occurrence& getOccurrence() const { return occurrence_; }
    void getParts(std::vector<Geom::Localizable*>& parts) const override;
    Core::Entity* asEntity() const override;
    void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;

    // The occurrence of a localizable met in a query (its composite or the
    // occurrence itself); null for anything else.
    static Occurrence* occurrenceOf(Geom::Localizable* localizable);

private:
    void followTransform();
    // Re-files this composite and those of the ancestors.
    void invalidateUpwards();

    Occurrence& occurrence_;
};

} // namespace Ormel::Scene
