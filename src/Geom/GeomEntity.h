#pragma once
// The entity base of every object with geometry: an entity (type code 1000,
// "GeomEntity") that is also a localizable and can be transformed in place.
//
// Geometry may be shared (two faces on one surface, one part under several
// occurrences): a transformation walk carries the set of entities already
// transformed, so that every shared piece moves exactly once.

#include "Core/Entities/Entity.h"
#include "Geom/Localizable.h"

#include <cstdint>
#include <set>
#include <string>

namespace Ormel::Geom {

class GeomEntity;
class Matrix4;

// Null first; registered entities by id (unsigned), two unregistered ones
// (id 0) by address.
struct TransformedSetLess {
    bool operator()(const GeomEntity* a, const GeomEntity* b) const;
};
using TransformedSet = std::set<GeomEntity*, TransformedSetLess>;

class GeomEntity : public Core::Entity, public Localizable {
public:
    static constexpr std::int32_t typeCode = 1000;

    GeomEntity() = default;
    explicit GeomEntity(Unregistered unregistered) : Core::Entity(unregistered) {}
    ~GeomEntity() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || code == 1; }
    bool isGeomEntity() const override { return true; }
    std::string getTypeName() const override { return "GeomEntity"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // Transforms the entity's own data and, through applyTransformOnce with
    // the same set, every entity it references; then invalidates its box.
    // The caller records the entity in the set. The base throws ExceptionGeom.
    virtual void applyTransform(const Matrix4& matrix, TransformedSet& transformed);
    // Draws the entity through the geometry module's debug tools; the base
    // draws nothing.
    virtual void debugDraw(const Point3& colour, const Matrix4& matrix);

    // Both views of the object answer with the entity.
    Core::Entity* asEntity() override { return this; }
    Core::Entity* asEntity() const override { return const_cast<GeomEntity*>(this); }
    GeomEntity* asGeomEntity() const override { return const_cast<GeomEntity*>(this); }
};

// Transforms the entity and everything it references, each piece once.
void applyTransform(GeomEntity* entity, const Matrix4& matrix);
// The step for every referenced entity inside a walk: nothing when the
// entity is in the set already. The entity is recorded before its own
// transformation runs, so that a reference cycle back to it ends the walk.
void applyTransformOnce(GeomEntity* entity, const Matrix4& matrix, TransformedSet& transformed);
// A transformed clone; the source stays where it was. ExceptionGeom when the
// clone is not a geometric entity.
GeomEntity* cloneTransformed(GeomEntity* entity, const Matrix4& matrix);

} // namespace Ormel::Geom
