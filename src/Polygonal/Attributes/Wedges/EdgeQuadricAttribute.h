#pragma once
// The quadric decimation's current plan for collapsing each edge: a flag,
// the cost, the target (position and per-wedge normals), the wedge slots the
// target refers to and the texture coordinates per channel. Only the cost
// and the flag are stored; the compact form keeps the name only.

#include "Polygonal/Attributes/Fields/TessellationEdgeFieldAttribute.h"
#include "Polygonal/Attributes/Wedges/WedgeRecords.h"

namespace Ormel::Polygonal {

class TessellationEdgeQuadricAttribute : public TessellationEdgeFieldAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellationEdgeQuadricAttribute;

    class EdgeQuadricAttribute : public FieldEdgeAttribute {
    public:
        explicit EdgeQuadricAttribute(TessellationFieldAttribute* owner) : FieldEdgeAttribute(owner) {}
        // A deep copy for another owner.
        FieldElementAttribute* cloneFor(TessellationFieldAttribute* attribute) const override;
        // cost (double), flag (byte).
        void write(Core::Serializer& serializer) const override;

        bool flag = false;
        double cost = -1;
        Quadric::Vector target;
        std::vector<WedgeSlot> slots;
        std::vector<std::vector<Geom::Point2>> values;
    };

    // Attaches under the name, then every edge (free edges included) gets a
    // fresh record.
    TessellationEdgeQuadricAttribute(const std::string& name, Tessellation* tessellation);
    explicit TessellationEdgeQuadricAttribute(Unregistered unregistered)
        : TessellationEdgeFieldAttribute(unregistered, "") {}
    ~TessellationEdgeQuadricAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationEdgeFieldAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "TessellationEdgeQuadricAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    bool isCompatibleWith(const TessellationAttribute*) const override { return false; }
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    // Working data: nothing goes into the compact form but the name.
    void storeElementValues(Element*, TessellationAttributeStaticMeshPrivate*,
                            ElementIndexTables&) const override {}
    // Cost and flag; the plan is empty.
    FieldElementAttribute* readRecord(Core::Serializer& serializer) override;
    FieldElementAttribute* newDefaultRecord(Edge* edge) override;

    EdgeQuadricAttribute* getEdgeRecord(const Edge* edge) const;
};

} // namespace Ormel::Polygonal
