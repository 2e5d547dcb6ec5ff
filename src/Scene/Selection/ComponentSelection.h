#pragma once
// The base of the selections of a component's sub-elements. A selection is a
// plain object owned by the scene selection entry that holds it; set
// operations answer what actually changed, so that the scene selection can
// tell its observers the difference.

#include "Scene/Components/Component.h"

#include <cstdint>

namespace Ormel::Scene {

class Occurrence;

class Component::Selection {
public:
    explicit Selection(std::int32_t typeCode) : typeCode_(typeCode) {}
    Selection(const Selection&) = default;
    Selection& operator=(const Selection&) = delete;
    virtual ~Selection() = default;

    // By type code, as unsigned numbers.
    virtual int compare(const Selection& other) const;
    virtual bool isEmpty() const = 0;
    virtual Selection* clone() const = 0;
    // What was added (removed), or null when nothing changed; owned by the
    // caller.
    virtual Selection* merge(const Selection& other) = 0;
    virtual Selection* subtract(const Selection& other) = 0;
    // True when `other` holds anything; the outputs are null when empty.
    virtual bool toggle(const Selection& other, Selection*& added, Selection*& removed) = 0;
    virtual void destroySelected(Occurrence* occurrence) {}
    virtual void invertSelected(Occurrence* occurrence) {}
    virtual void selectConnected(Occurrence* occurrence) {}
    // A static-mesh operation whose purpose is not settled yet.
    virtual std::int32_t processSelected(Occurrence* occurrence) { return 0; }

    std::int32_t getTypeCode() const { return typeCode_; }

private:
    std::int32_t typeCode_;
};

} // namespace Ormel::Scene
