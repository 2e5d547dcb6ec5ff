#pragma once
// An element attribute whose records carry a value per element (flag
// attributes, by contrast, only mark elements). Every field kind saves a
// block of records after the tessellation reference: a count, then per
// record its element and its data. A kind that keeps no records writes the
// count 0, so that the reader, which reads a block for every field kind,
// stays aligned with the stream.

#include "Polygonal/Attributes/Framework/TessellationElementAttribute.h"

#include <deque>
#include <memory>

namespace Ormel::Polygonal {

class TessellationFieldAttribute : public TessellationElementAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellationFieldAttribute;

    // A record that belongs to one field attribute.
    class FieldElementAttribute : public ElementAttribute {
    public:
        explicit FieldElementAttribute(TessellationFieldAttribute* owner) : owner(owner) {}

        // A field record dies when taken off its element.
        void detachedFrom(Element* element) override { delete this; }
        TessellationElementAttribute* getAttribute() const override { return owner; }
        // Told when the polygon it hangs on was reversed; nothing here.
        virtual void polygonReversed() {}
        // A copy owned by the attribute, hung on nothing.
        virtual FieldElementAttribute* cloneFor(TessellationFieldAttribute* attribute) const = 0;
        virtual void write(Core::Serializer& serializer) const = 0;
        // Called after a load, before the record read for `element` is hung
        // on it: false refuses the record (it is then destroyed). A record
        // drops here what it read that the element cannot hold.
        virtual bool adoptLoaded(Element* element) { return true; }

        TessellationFieldAttribute* owner;
    };

    explicit TessellationFieldAttribute(const std::string& name = "") : TessellationElementAttribute(name) {}
    TessellationFieldAttribute(Unregistered unregistered, const std::string& name)
        : TessellationElementAttribute(unregistered, name) {}
    ~TessellationFieldAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationElementAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "TessellationFieldAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    // The tessellation reference, then the record block.
    void write(Core::Serializer& serializer) const override;
    // The records read are hung on their elements once the whole load is
    // done; a record whose element is missing, is not of the attribute's
    // tessellation, already carries a record of the attribute or is refused
    // by the record is dropped with a warning.
    void read(Core::Serializer& serializer) override;

    // Destroys the record object; the element's list is the caller's.
    void deleteRecord(ElementAttribute* record, Element* element) override;
    bool isField() const override { return true; }
    bool isFlag() const override { return false; }
    // The record cloned for this attribute, hung on the element.
    ElementAttribute* copyRecord(ElementAttribute* record, Element* element) override;
    // The same record, now owned by the new owner (when that is a field
    // attribute), hung on the element.
    ElementAttribute* moveRecord(TessellationElementAttribute* newOwner, ElementAttribute* record,
                                 Element* element) override;

    // Creates and hangs the record of an element that has none.
    virtual FieldElementAttribute* newElementRecord(Element* element) = 0;
    // A new record of the right kind read from the stream (not hung); none
    // for data that makes no record.
    virtual FieldElementAttribute* readRecord(Core::Serializer& serializer) = 0;

    // The record of this attribute on the element, or none.
    FieldElementAttribute* getRecord(const Element* element) const;

protected:
    // The record block: here the count 0.
    virtual void writeRecords(Core::Serializer& serializer) const;
    // Writes a block over (element, record) pairs.
    static void writeRecordBlock(Core::Serializer& serializer,
                                 const std::vector<std::pair<const Element*, const FieldElementAttribute*>>& records);

private:
    class LoadedRecords;
};

using FieldElementAttribute = TessellationFieldAttribute::FieldElementAttribute;

} // namespace Ormel::Polygonal
