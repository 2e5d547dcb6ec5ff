#pragma once
// A 32-bit index per element: the position the element has, or had, in the
// arrays of a compact mesh. Records hang on any kind of element and belong
// to one element each.

#include "Polygonal/Attributes/Framework/TessellationFieldAttribute.h"

#include <cstdint>

namespace Ormel::Polygonal {

class IndexMappingAttribute : public TessellationFieldAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::IndexMappingAttribute;

    class IndexMappingElementAttribute : public FieldElementAttribute {
    public:
        IndexMappingElementAttribute(TessellationFieldAttribute* owner, std::int32_t index)
            : FieldElementAttribute(owner), index(index) {}

        FieldElementAttribute* cloneFor(TessellationFieldAttribute* attribute) const override;
        void write(Core::Serializer& serializer) const override;

        std::int32_t index;
    };

    // Attached under the name (the type name when empty).
    IndexMappingAttribute(const std::string& name, Tessellation* tessellation);
    explicit IndexMappingAttribute(Unregistered unregistered) : TessellationFieldAttribute(unregistered, "") {}
    ~IndexMappingAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationFieldAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "IndexMappingAttribute"; }
    // After the listeners, with the detach switch on a bound attribute: the
    // records leave every element of the tessellation.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    std::int32_t supportKind() const override { return OtherSupport; }
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    // A copy for another attribute's element; none within this attribute, so
    // that a polygon an edit makes from an indexed one carries no index.
    ElementAttribute* copyRecord(ElementAttribute* record, Element* element) override;
    // A record holding -1, hung on the element.
    FieldElementAttribute* newElementRecord(Element* element) override;
    // A record holding the next int32 of the stream (not hung).
    FieldElementAttribute* readRecord(Core::Serializer& serializer) override;

    // Hangs a new record with the index on the element, without looking for
    // one it may already have.
    IndexMappingElementAttribute* addIndex(Element* element, std::int32_t index);
    // The element's index, or -1 without a record.
    std::int32_t getIndex(const Element* element) const;
    // Takes the attribute's record off every element of its tessellation.
    void removeAllRecords();

protected:
    void writeRecords(Core::Serializer& serializer) const override;

private:
    // Every element of the tessellation once: polygons, their edges and the
    // edges' ends, free edges with their ends, free vertices.
    std::vector<Element*> collectElements() const;
};

} // namespace Ormel::Polygonal
