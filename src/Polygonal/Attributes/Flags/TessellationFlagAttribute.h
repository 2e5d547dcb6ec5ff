#pragma once
// An attribute that marks a subset of a tessellation's elements without a
// value per element. Every flagged element carries the same record, the
// attribute's marker, whose count is the number of flagged elements: flagging
// costs one list node, counting costs nothing, and an attribute that flags
// nothing owns no record.

#include "Polygonal/Attributes/Framework/TessellationElementAttribute.h"

#include <vector>

namespace Ormel::Polygonal {

class FlagAttributeStaticMeshPrivate;
class Vertex;

class TessellationFlagAttribute : public TessellationElementAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellationFlagAttribute;

    // The shared marker. It dies with the release of its last element; an
    // attribute that goes first leaves it ownerless.
    class FlagElementAttribute : public ElementAttribute {
    public:
        explicit FlagElementAttribute(TessellationFlagAttribute* owner) : owner(owner) {}

        TessellationElementAttribute* getAttribute() const override { return owner; }
        // One element fewer; the last one deletes the marker.
        void detachedFrom(Element* element) override;

        TessellationFlagAttribute* owner;
        std::int32_t count = 0;
    };

    explicit TessellationFlagAttribute(const std::string& name = "") : TessellationElementAttribute(name) {}
    TessellationFlagAttribute(Unregistered unregistered, const std::string& name)
        : TessellationElementAttribute(unregistered, name) {}
    ~TessellationFlagAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationElementAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "TessellationFlagAttribute"; }
    // Listeners, then (with detach) every element is unflagged; a marker
    // that survives is left without owner.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    // The tessellation reference, the count, one reference per flagged
    // element.
    void write(Core::Serializer& serializer) const override;
    // The flagged elements are linked once the whole load is done; an element
    // that is missing, of another tessellation or of a kind the attribute
    // does not flag is dropped with a warning.
    void read(Core::Serializer& serializer) override;

    // Base attach, then a marker with count 0.
    void attach(const std::string& name, Tessellation* tessellation) override;
    // Only the same object.
    bool isCompatibleWith(const TessellationAttribute* other) const override { return other == this; }
    void storeElementValues(Element* element, TessellationAttributeStaticMeshPrivate* twin,
                            ElementIndexTables& tables) const override;
    TessellationAttributeStaticMeshPrivate* createStaticMeshStorage() const override;
    // Attach under the twin's name, then flag every listed element found in
    // the tables (indices outside them are skipped).
    void attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin, Tessellation* tessellation,
                                     const CreatedElementTables& tables) override;

    // Takes the marker off the element.
    void deleteRecord(ElementAttribute* record, Element* element) override;
    bool isField() const override { return false; }
    bool isFlag() const override { return true; }
    // Flags the element; returns the marker.
    ElementAttribute* copyRecord(ElementAttribute* record, Element* element) override;

    virtual bool appliesToFreeEdges() const { return true; }
    virtual bool appliesToVertices() const { return true; }
    virtual bool appliesToEdges() const { return true; }
    virtual bool appliesToPolygons() const { return true; }
    // Whether the kind flags this element at all.
    bool appliesTo(Element* element) const;

    // Nothing when the element is already flagged.
    void setFlag(Element* element);
    void setFlags(const std::vector<Element*>& elements);
    // Nothing when the element is not flagged.
    virtual void unflag(Element* element);
    bool isFlagged(const Element* element) const;
    std::int32_t getFlaggedCount() const { return marker_ != nullptr ? marker_->count : 0; }
    bool isEmpty() const { return getFlaggedCount() == 0; }
    // Polygons in list order, then edges, then vertices (each in the order
    // of the all-elements selections).
    std::vector<Element*> getFlaggedElements() const;
    // Unflags every element the kind applies to.
    void detachAll();
    // Every element flagged by this one becomes flagged by `other`, which
    // must flag nothing yet (ExceptionNotYetImplemented otherwise).
    void transferFlagsTo(TessellationFlagAttribute* other);

protected:
    // A new marker of the kind's record class, count 0.
    virtual FlagElementAttribute* newMarker() = 0;
    // The flag lists of the twin into the kind's twin (for the kinds whose
    // twin derives from the flag twin).
    void restoreFlags(const FlagAttributeStaticMeshPrivate& twin, const CreatedElementTables& tables);

private:
    class LoadedFlags;
    // The attribute stops owning its marker (deleted when no element holds
    // it, left ownerless otherwise).
    void letGoOfMarker();

    friend class FlagElementAttribute;

    FlagElementAttribute* marker_ = nullptr;
};

using FlagElementAttribute = TessellationFlagAttribute::FlagElementAttribute;

// Kinds that flag polygons only (patches).
class TessellationPolyFlagAttribute : public TessellationFlagAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellationPolyFlagAttribute;

    class FlagPolyAttribute : public FlagElementAttribute {
    public:
        using FlagElementAttribute::FlagElementAttribute;
    };

    using TessellationFlagAttribute::TessellationFlagAttribute;
    ~TessellationPolyFlagAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationFlagAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "TessellationPolyFlagAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    std::int32_t supportKind() const override { return PolygonSupport; }
    bool appliesToFreeEdges() const override { return false; }
    bool appliesToVertices() const override { return false; }
    bool appliesToEdges() const override { return false; }
    // A boundary edge; an edge whose polygons are flagged in part.
    bool isSeam(Edge* edge) override;
};

// Kinds that flag edges and free edges.
class TessellationEdgeFlagAttribute : public TessellationFlagAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellationEdgeFlagAttribute;

    class FlagEdgeAttribute : public FlagElementAttribute {
    public:
        using FlagElementAttribute::FlagElementAttribute;
    };

    using TessellationFlagAttribute::TessellationFlagAttribute;
    ~TessellationEdgeFlagAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationFlagAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "TessellationEdgeFlagAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    std::int32_t supportKind() const override { return EdgeSupport; }
    bool appliesToVertices() const override { return false; }
    bool appliesToPolygons() const override { return false; }
    // The edge is flagged.
    bool isSeam(Edge* edge) override;
    // Same type code and same name.
    bool isCompatibleWith(const TessellationAttribute* other) const override;
};

// Kinds that flag vertices.
class TessellationVertexFlagAttribute : public TessellationFlagAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellationVertexFlagAttribute;

    class FlagVertexAttribute : public FlagElementAttribute {
    public:
        using FlagElementAttribute::FlagElementAttribute;
    };

    using TessellationFlagAttribute::TessellationFlagAttribute;
    ~TessellationVertexFlagAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationFlagAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "TessellationVertexFlagAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    std::int32_t supportKind() const override { return VertexSupport; }
    bool appliesToFreeEdges() const override { return false; }
    bool appliesToEdges() const override { return false; }
    bool appliesToPolygons() const override { return false; }
};

// A named set of vertices.
class VertexFlaggerAttribute : public TessellationVertexFlagAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::VertexFlaggerAttribute;

    class VertexFlaggerAttributeVertexAttribute : public FlagVertexAttribute {
    public:
        using FlagVertexAttribute::FlagVertexAttribute;
    };

    // Builds and attaches.
    VertexFlaggerAttribute(const std::string& name, Tessellation* tessellation);
    explicit VertexFlaggerAttribute(Unregistered unregistered)
        : TessellationVertexFlagAttribute(unregistered, "") {}
    ~VertexFlaggerAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationVertexFlagAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "VertexFlaggerAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // Same type code and same name.
    bool isCompatibleWith(const TessellationAttribute* other) const override;
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;

protected:
    FlagElementAttribute* newMarker() override { return new VertexFlaggerAttributeVertexAttribute(this); }
};

// Same type code and same name: the test of the named flag kinds.
bool sameKindAndName(const TessellationAttribute* a, const TessellationAttribute* b);

} // namespace Ormel::Polygonal
