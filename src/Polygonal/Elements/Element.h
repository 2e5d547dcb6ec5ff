#pragma once
// Base of the pooled objects an editable Tessellation is made of: vertices,
// edges and polygons. An element knows its owning mesh, the elements of the
// next lower dimension it is made of (its sub-elements: an edge's vertices, a
// polygon's edges) and those of the next higher dimension that use it (its
// incident elements: a vertex's edges, an edge's polygons, newest first).
// Removal cascades: removing an edge removes its polygons, removing a polygon
// removes the edges and vertices nothing else uses.

#include "Core/Entities/ReferenceList.h"
#include "Geom/GeomEntity.h"
#include "Polygonal/Attributes/Framework/TessellationElementAttribute.h"
#include "Polygonal/Module/TypeCodes.h"

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

class Tessellation;
class Vertex;

class Element : public Geom::GeomEntity {
public:
    using AttributeRecord = TessellationElementAttribute::ElementAttribute;
    using AttributeRecordNode = Core::LinkedList<AttributeRecord*>;

    static constexpr std::int32_t typeCode = TypeCode::Element;

    // First flag byte. Vertices and edges cache their connectivity code in
    // the two low bits; polygons keep their edges' orientation bits there
    // (and in bits 2 and 3).
    enum Flag : std::uint8_t {
        ConnectivityBits = 0x03,
        FeatureMark = 0x04,
        LineSupportMark = 0x08,
        DeletedMark = 0x10,
        TessellationMark = 0x20,
        Tessellation2Mark = 0x40,
        AttributeMark = 0x80,
    };
    // Second flag byte: marks of the mesh algorithms.
    enum ProcessFlag : std::uint8_t {
        ProcessMark1 = 0x01,
        ProcessMark2 = 0x02,
        ProcessMark3 = 0x04,
        ProcessMark4 = 0x08,
        ProcessMark5 = 0x10,
        PatchMark = 0x20,
        MeshFaceMark = 0x40,
    };
    // Connectivity codes.
    enum Connectivity : std::int32_t {
        Manifold = 0,
        Boundary = 1,
        NonManifold = 2,
        NoIncidence = 3,
    };

    Element() = default;
    explicit Element(Unregistered unregistered) : Geom::GeomEntity(unregistered) {}
    // Gives the incident list's nodes back; records still hung go too.
    ~Element() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || GeomEntity::isKindOf(code); }
    std::string getTypeName() const override { return "Element"; }
    // With `detach`, the element leaves its neighbours and its mesh first
    // (the cascade of remove); without it (a whole mesh going), it drops its
    // incident list without telling anyone.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    // The entity part, the owning mesh's id, the two flag bytes.
    void write(Core::Serializer& serializer) const override;
    // The mesh is resolved once it is read; the incident list, filled by
    // the classes that keep one, is checked by the tessellation after the
    // load.
    void read(Core::Serializer& serializer) override;

    // The box of the corner positions.
    Geom::AABB computeAABB() const override;

    // 0 vertex, 1 edge, 2 polygon.
    virtual std::int32_t dimension() const = 0;
    virtual Tessellation* getMesh() const = 0;
    // Run on an incident element just before unlink marks it deleted.
    virtual void prepareUnlink() {}
    // With `propagate`, the incident elements are invalidated too; then the
    // mesh hears of a geometry change.
    virtual void invalidateConnectivity(bool propagate, bool reset);
    virtual void replaceSubElement(Element* old, Element* replacement) = 0;
    // The slot that holds the sub-element becomes null.
    virtual void removeSubElement(Element* old) = 0;
    virtual Vertex* getVertex(std::int32_t i) const = 0;
    virtual std::int32_t vertexCount() const = 0;
    virtual std::int32_t subElementCount() const = 0;
    virtual Element* getSubElement(std::int32_t i) const = 0;
    // Recomputes the cached connectivity code; nothing here.
    virtual void computeConnectivity() {}
    // Line support 1 or surface 2 (free vertices 0).
    virtual std::int32_t supportCode();
    // Whether the tessellation lists the element itself (polygons, free
    // edges, free vertices); the others are reached through them.
    virtual bool isListed() const { return false; }

    // ------------------------------------------------ incidence

    Core::LinkedList<Element*>* getIncidentElements() const { return incident_; }
    std::vector<Element*> getIncidentElementVector() const;
    std::int32_t incidentElementCount() const;
    // At the front of the list, then invalidateConnectivity(propagate, true).
    void addIncidentElement(Element* element, bool propagate);
    // Nothing when the element is not incident.
    void removeIncidentElement(Element* element);

    // 3 without incident element; otherwise the cached code, computed when
    // the cache holds 3.
    std::int32_t getConnectivity();
    bool isManifold() { return getConnectivity() == Manifold; }
    bool isBoundary() { return getConnectivity() == Boundary; }
    bool isNonManifold() { return getConnectivity() == NonManifold; }

    // ------------------------------------------------ flags

    std::uint8_t getFlags() const { return flags_; }
    std::uint8_t getProcessFlags() const { return processFlags_; }
    bool hasFlag(std::uint8_t flag) const { return (flags_ & flag) != 0; }
    void setFlag(std::uint8_t flag) { flags_ |= flag; }
    void clearFlag(std::uint8_t flag) { flags_ &= static_cast<std::uint8_t>(~flag); }
    bool hasProcessFlag(std::uint8_t flag) const { return (processFlags_ & flag) != 0; }
    void setProcessFlag(std::uint8_t flag) { processFlags_ |= flag; }
    void clearProcessFlag(std::uint8_t flag) { processFlags_ &= static_cast<std::uint8_t>(~flag); }
    bool isDeleted() const { return hasFlag(DeletedMark); }
    // ExceptionPolygonal "using a deleted element".
    void checkNotDeleted() const;

    // ------------------------------------------------ mesh and removal

    // Moves the element (and its sub-elements that are not listed) into the
    // mesh; with `registerInMesh`, the old mesh forgets it and the new one
    // registers it.
    void setMesh(Tessellation* mesh, bool registerInMesh);
    Tessellation* getOwnMesh() const { return mesh_; }
    // Leaves the mesh without telling it: for the elements of a mesh whose
    // load was refused, which must not reach it later.
    void forgetMesh() { mesh_ = nullptr; }
    // Cuts the element from its neighbours: its incident elements are removed
    // after it, and with `cascade` so are the sub-elements left unused.
    void unlink(bool cascade, std::vector<Element*>* removed, bool destroyNow);
    void detach(bool destroySubElements, std::vector<Element*>* removed, bool destroyNow);
    // Out of the mesh with the cascade; `removed` receives every element
    // removed, the cascade first. Without `destroyNow` the elements stay
    // allocated, marked deleted, and the caller destroys them.
    void remove(std::vector<Element*>* removed, bool destroyNow);
    // detach(true), then destroyed: for a mesh going as a whole.
    void destroyWithSubElements();
    // The replacement (new, of the same dimension, without incident
    // elements nor records) takes over the incident list and the records;
    // each incident element then names the replacement instead of this
    // element. Records are not told.
    void transferTo(Element* replacement);

    // ------------------------------------------------ attribute records

    // At the front of the list; the record is told, then the mesh hears of
    // a change.
    void addElementAttribute(AttributeRecord* record);
    // Off the list (nothing when it is not there); the record is told (a
    // field record dies there), then, with `notify`, the mesh hears of it.
    void removeElementAttribute(AttributeRecord* record, bool notify = true);
    // The record of the attribute, or none.
    AttributeRecord* getElementAttribute(const TessellationElementAttribute* attribute) const;
    // The first record whose attribute is a kind of the code and, when a
    // tessellation is given, belongs to it.
    AttributeRecord* findAttributeRecord(std::int32_t typeCode, const Tessellation* tessellation) const;
    // The attributes of the records that are a kind of the code, in list
    // order.
    std::vector<TessellationElementAttribute*> getAttributesOfType(std::int32_t typeCode) const;
    AttributeRecordNode* getAttributeRecords() const { return records_; }
    // Every record goes (told through detachedFrom); with `notify`, the mesh
    // hears of each.
    void clearAttributes(bool notify);
    // The source's element values (not its corner values) go to the
    // counterparts of their attributes, or with `sameIfMissing` to the same
    // attributes. ExceptionPolygonal "trying to copy attributes from
    // incompatible elements" for a source of another dimension.
    virtual void copyAttributesFrom(Element* source, const AttributeCounterparts& counterparts,
                                    bool sameIfMissing);
    // The records of attributes that have a counterpart pass to it.
    void moveAttributes(const AttributeCounterparts& counterparts);

protected:
    // The code part of the first flag byte.
    std::int32_t cachedConnectivity() const { return flags_ & ConnectivityBits; }
    void setCachedConnectivity(std::int32_t code) {
        flags_ = static_cast<std::uint8_t>((flags_ & ~ConnectivityBits) | (code & ConnectivityBits));
    }
    void setFlags(std::uint8_t flags, std::uint8_t processFlags) {
        flags_ = flags;
        processFlags_ = processFlags;
    }
    // Gives every node of the incident list back without telling anyone.
    void dropIncidentList();
    // The incident list written as ids, read back through the resolver.
    void writeIncidentList(Core::Serializer& serializer) const;
    void readIncidentList(Core::Serializer& serializer);

    Tessellation* mesh_ = nullptr;

private:
    Core::LinkedList<Element*>* incident_ = nullptr;
    AttributeRecordNode* records_ = nullptr;
    std::uint8_t flags_ = ConnectivityBits;
    std::uint8_t processFlags_ = 0;
};

} // namespace Ormel::Polygonal
