#pragma once
// A joint that stands in for a skeleton joint the engine does not hold: it
// keeps a world matrix and one 64-bit value chosen by the script that made
// it, and has neither parent nor children.

#include "Geom/GeomProperties.h"
#include "Polygonal/Joints/IJoint.h"

#include <cstdint>

namespace Ormel::Polygonal {

class PlaceholderJoint : public IJoint {
public:
    static constexpr std::int32_t typeCode = TypeCode::PlaceholderJoint;
    // Streams older than this carry no matrix.
    static constexpr std::int32_t firstVersionWithMatrix = 20020002;

    ORMEL_PROPERTY(Transform, Geom::Matrix4Property, true, "Transform", Geom::Matrix4::identity().toString());

    // Registered, identity transform, value 0.
    PlaceholderJoint() = default;
    PlaceholderJoint(std::uint64_t storedValue, const Geom::Matrix4& transform);
    // The module factory's path.
    explicit PlaceholderJoint(Unregistered unregistered) : IJoint(unregistered) {}
    ~PlaceholderJoint() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || IJoint::isKindOf(code); }
    std::string getTypeName() const override { return "PlaceholderJoint"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // Transform only (the Id is not listed).
    void listProperties(std::vector<Core::PropertyHandle>& list) override;

    // The entity's part, the value (unsigned 64-bit), the matrix (16 doubles
    // row by row).
    void write(Core::Serializer& serializer) const override;
    // The matrix only from streams of version 20020002 on or without version.
    void read(Core::Serializer& serializer) override;

    Geom::Matrix4 getTransform() const override { return transform_; }
    Geom::Matrix4 getGlobalTransform() const override { return transform_; }
    std::vector<IJoint*> getChildren() const override { return {}; }

    std::uint64_t getStoredValue() const { return storedValue_; }

private:
    Geom::Matrix4 transform_;
    std::uint64_t storedValue_ = 0;
};

} // namespace Ormel::Polygonal
