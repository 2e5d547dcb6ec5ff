#include "Polygonal/Attributes/Framework/TessellationFieldAttribute.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Threads/Mutex.h"
#include "Polygonal/Elements/Element.h"
#include "Polygonal/Module/DestroyedDispatch.h"

namespace Ormel::Polygonal {

// The records of one attribute read from a stream, with the slots of their
// elements; hangs each record on its element once the whole load is done.
// Owns the records until then.
class TessellationFieldAttribute::LoadedRecords : public Core::AfterDeserializationCallback {
public:
    explicit LoadedRecords(TessellationFieldAttribute& attribute)
        : AfterDeserializationCallback(0), attribute_(attribute) {}
    ~LoadedRecords() override {
        for (FieldElementAttribute* record : records_)
            delete record;
    }

    // A slot that stays where it is while more are added, for the resolver.
    Element*& addSlot() { return elements_.emplace_back(nullptr); }
    void addRecord(FieldElementAttribute* record) { records_.push_back(record); }

    void run() override {
        Core::ThreadLock guard(attributeRecordLoadMutex());
        std::size_t dropped = 0;
        for (std::size_t i = 0; i < records_.size(); ++i) {
            FieldElementAttribute* record = records_[i];
            records_[i] = nullptr;
            Element* element = i < elements_.size() ? elements_[i] : nullptr;
            if (record == nullptr)
                continue;
            if (element == nullptr || element->getOwnMesh() == nullptr ||
                element->getOwnMesh() != attribute_.getTessellation() ||
                element->getElementAttribute(&attribute_) != nullptr || !record->adoptLoaded(element)) {
                delete record;
                ++dropped;
                continue;
            }
            element->addElementAttribute(record);
        }
        if (dropped > 0)
            Core::printWarning("%s \"%s\": %zu stored value record(s) without a valid element dropped\n",
                               attribute_.getTypeName().c_str(), attribute_.getName().c_str(), dropped);
    }

private:
    TessellationFieldAttribute& attribute_;
    std::deque<Element*> elements_;
    std::vector<FieldElementAttribute*> records_;
};

TessellationFieldAttribute::~TessellationFieldAttribute() = default;

ORMEL_DESTROYED_DISPATCH(TessellationFieldAttribute, TessellationElementAttribute)

void TessellationFieldAttribute::write(Core::Serializer& serializer) const {
    TessellationElementAttribute::write(serializer);
    writeRecords(serializer);
}

void TessellationFieldAttribute::read(Core::Serializer& serializer) {
    TessellationElementAttribute::read(serializer);
    std::uint32_t count = 0;
    serializer.readUInt32(count);
    // Entries are read one at a time (nothing is reserved for the count), so
    // a damaged count fails when the stream runs dry.
    auto loaded = std::make_unique<LoadedRecords>(*this);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        serializer.readUInt32(id);
        Element*& slot = loaded->addSlot();
        if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
            resolver->resolve(id, slot);
        loaded->addRecord(readRecord(serializer));
    }
    serializer.addAfterDeserializationCallback(loaded.release());
}

void TessellationFieldAttribute::writeRecords(Core::Serializer& serializer) const {
    serializer.writeUInt32(0);
}

void TessellationFieldAttribute::writeRecordBlock(
    Core::Serializer& serializer, const std::vector<std::pair<const Element*, const FieldElementAttribute*>>& records) {
    serializer.writeUInt32(static_cast<std::uint32_t>(records.size()));
    for (const auto& [element, record] : records) {
        serializer.writeEntityRef(element);
        record->write(serializer);
    }
}

void TessellationFieldAttribute::deleteRecord(ElementAttribute* record, Element*) {
    delete record;
}

TessellationElementAttribute::ElementAttribute* TessellationFieldAttribute::copyRecord(ElementAttribute* record,
                                                                                        Element* element) {
    auto* field = dynamic_cast<FieldElementAttribute*>(record);
    if (field == nullptr)
        return nullptr;
    FieldElementAttribute* copy = field->cloneFor(this);
    if (copy != nullptr)
        element->addElementAttribute(copy);
    return copy;
}

TessellationElementAttribute::ElementAttribute*
TessellationFieldAttribute::moveRecord(TessellationElementAttribute* newOwner, ElementAttribute* record,
                                       Element* element) {
    auto* field = dynamic_cast<FieldElementAttribute*>(record);
    auto* owner = dynamic_cast<TessellationFieldAttribute*>(newOwner);
    if (field == nullptr || owner == nullptr)
        return TessellationElementAttribute::moveRecord(newOwner, record, element);
    field->owner = owner;
    if (element->getElementAttribute(owner) != field)
        element->addElementAttribute(field);
    return field;
}

FieldElementAttribute* TessellationFieldAttribute::getRecord(const Element* element) const {
    return static_cast<FieldElementAttribute*>(element->getElementAttribute(this));
}

} // namespace Ormel::Polygonal
