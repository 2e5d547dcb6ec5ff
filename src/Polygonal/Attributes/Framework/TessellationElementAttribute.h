#pragma once
// An attribute whose values are records hung on mesh elements (vertices,
// edges, polygons). Each element keeps a list of the records hung on it,
// newest first; a record knows its owning attribute.

#include "Core/Entities/ReferenceList.h"
#include "Core/Threads/Mutex.h"
#include "Polygonal/Attributes/Framework/TessellationAttribute.h"

namespace Ormel::Geom {
class Matrix4;
} // namespace Ormel::Geom

namespace Ormel::Polygonal {

class Edge;
class Polygon;

class TessellationElementAttribute : public TessellationAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellationElementAttribute;

    // What the values of an element attribute belong to.
    enum SupportKind : std::int32_t {
        PolygonSupport = 0,
        CornerSupport = 1,
        VertexSupport = 3,
        EdgeSupport = 4,
        OtherSupport = 5,
    };

    // Base of every record hung on an element.
    class ElementAttribute {
    public:
        ElementAttribute() = default;
        ElementAttribute(const ElementAttribute&) = delete;
        ElementAttribute& operator=(const ElementAttribute&) = delete;
        virtual ~ElementAttribute() = default;

        // Moves the record's geometric values (directions) by the matrix.
        virtual void applyTransform(const Geom::Matrix4& matrix) {}
        // Called once the record hangs on the element (node: its list node).
        virtual void attachedTo(Element* element, Core::LinkedList<ElementAttribute*>* node) {}
        // Called once the record is off the element.
        virtual void detachedFrom(Element* element) {}
        // The attribute the record belongs to (how an element finds the
        // record of an attribute); none for a record that belongs to none.
        virtual TessellationElementAttribute* getAttribute() const { return nullptr; }
    };

    explicit TessellationElementAttribute(const std::string& name = "") : TessellationAttribute(name) {}
    TessellationElementAttribute(Unregistered unregistered, const std::string& name)
        : TessellationAttribute(unregistered, name) {}
    ~TessellationElementAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "TessellationElementAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // Equal type codes.
    bool isCompatibleWith(const TessellationAttribute* other) const override;
    bool isElementAttribute() const override { return true; }

    // Disposes of one record of this attribute taken from (or leaving) the
    // element.
    virtual void deleteRecord(ElementAttribute* record, Element* element) = 0;
    virtual std::int32_t supportKind() const = 0;
    virtual bool isField() const = 0;
    virtual bool isFlag() const = 0;
    // Whether the values are discontinuous across the edge.
    virtual bool isSeam(Edge* edge) { return false; }
    // Gives the element a copy of a record of a compatible attribute and
    // returns it (none when the kind copies values otherwise).
    virtual ElementAttribute* copyRecord(ElementAttribute* record, Element* element) = 0;
    // Hands a record of this attribute over to `newOwner` on the element;
    // returns the record the element ends up with.
    virtual ElementAttribute* moveRecord(TessellationElementAttribute* newOwner, ElementAttribute* record,
                                         Element* element);
    // Gives a new polygon values taken from its neighbours; returns how many
    // corners got one.
    virtual std::int32_t initPolygonValues(Polygon* polygon, const VertexPolygons& neighbours) { return 0; }
};

// Whether the attribute is a field attribute of corner values.
bool isCornerField(const TessellationElementAttribute* attribute);

// Held by every after-load step that hangs loaded records on elements: those
// steps run in parallel and may touch the same elements' record lists.
Core::Mutex& attributeRecordLoadMutex();

} // namespace Ormel::Polygonal
