#pragma once
// Skinning of an editable mesh: the skeleton's joints with their inverse
// bind matrices, and per vertex up to four joint influences. The attribute
// follows its joints: a joint that goes away is dropped from the lists and
// every influence renumbered, so that no freed joint stays listed.

#include "Core/Events/Receiver.h"
#include "Geom/Matrix4.h"
#include "Geom/Vector4F.h"
#include "Polygonal/Attributes/Framework/TessellationVertexFieldAttribute.h"
#include "Polygonal/Joints/JointFollowing.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

class IJoint;

class SkinTessellationAttribute : public TessellationVertexFieldAttribute, public Core::SynchronousReceiver {
public:
    static constexpr std::int32_t typeCode = TypeCode::SkinTessellationAttribute;

    // Four joint indices (positions in the joint list) and their weights.
    class JointAttribute : public FieldVertexAttribute {
    public:
        explicit JointAttribute(TessellationFieldAttribute* owner) : FieldVertexAttribute(owner) {}

        FieldElementAttribute* cloneFor(TessellationFieldAttribute* attribute) const override;
        // Four u32 indices, then four floats.
        void write(Core::Serializer& serializer) const override;
        void read(Core::Serializer& serializer);

        std::array<std::uint32_t, 4> jointIndices{0, 0, 0, 0};
        Geom::Vector4F weights{0.0f, 0.0f, 0.0f, 1.0f};
    };

    // Copies both lists; attached with the type name; no vertex gets a record.
    SkinTessellationAttribute(Tessellation* tessellation, const std::vector<IJoint*>& joints,
                              const std::vector<Geom::Matrix4>& inverseBindMatrices);
    explicit SkinTessellationAttribute(Unregistered unregistered);
    ~SkinTessellationAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationVertexFieldAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "SkinTessellationAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    // The records, then the joints (count, references), then the matrices.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;

    // Same name, copies of both lists, no records.
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    FieldElementAttribute* newVertexRecord(Vertex* vertex) override { return newDefaultRecord(vertex); }
    FieldElementAttribute* readRecord(Core::Serializer& serializer) override;
    // Indices (0, 0, 0, 0), weights (0, 0, 0, 1), hung on the vertex.
    JointAttribute* newDefaultRecord(Vertex* vertex);
    void setInterpolatedVertexValue(Vertex* created, Vertex* p, Vertex* q, double t) override;
    // The blend of a's and b's influences, (1 - t) and t: the four largest
    // totals, largest first, normalised to sum 1. Without any influence of
    // at least 1e-12 the target gets the default record's values.
    void setInterpolatedValue(Vertex* target, Vertex* a, Vertex* b, double t);

    // The vertex's record, or none.
    JointAttribute* getJointRecord(const Vertex* vertex) const;
    const std::vector<IJoint*>& getJoints() const { return joints_; }
    const std::vector<Geom::Matrix4>& getInverseBindMatrices() const { return inverseBindMatrices_; }
    void setJoints(const std::vector<IJoint*>& joints, const std::vector<Geom::Matrix4>& inverseBindMatrices);
    // Drops every entry of the joint and renumbers the influences: those on
    // the joint get index 0 and weight 0.
    void removeJoint(IJoint* joint);

    void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;
    void detached(Core::Emitter* emitter) override;

private:
    std::vector<IJoint*> joints_;
    std::vector<Geom::Matrix4> inverseBindMatrices_;
    JointFollowing followed_;
};

} // namespace Ormel::Polygonal
