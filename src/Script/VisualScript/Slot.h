#pragma once
// Slots of visual-script blocks: execution slots (in-flow, out-flow) carry the
// order of execution, data slots carry typed values. A slot knows the links
// attached to it (not owned) and the id of its block.

#include <cstdint>
#include <map>
#include <string>

namespace Ormel::Core {
class TypeDesc;
}

namespace Ormel::Script::Visual {

class RelationLink;

class Slot {
public:
    Slot(std::string name, std::string blockId, std::int32_t index)
        : name(std::move(name)), blockId(std::move(blockId)), index(index) {}
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    // Links still attached forget this slot; they stay with their document.
    virtual ~Slot();

    virtual bool isOptional() const { return false; }

    // Stores the link under its id unless one is stored there already.
    void addLink(RelationLink* link);
    void removeLink(const RelationLink* link);
    // Ordered by link id.
    const std::map<std::string, RelationLink*>& getLinks() const { return links_; }
    std::size_t getLinkCount() const { return links_.size(); }

    std::string name;
    std::string blockId;
    // The slot's number within its block (see Block).
    std::int32_t index = 0;

private:
    std::map<std::string, RelationLink*> links_;
};

class ExecSlot : public Slot {
public:
    using Slot::Slot;
};

class DataSlot : public Slot {
public:
    DataSlot(std::string name, const Core::TypeDesc* type, std::string blockId, std::int32_t index, bool optional)
        : Slot(std::move(name), std::move(blockId), index), type(type), optional(optional) {}

    bool isOptional() const override { return optional; }

    // Not owned; null for untyped slots.
    const Core::TypeDesc* type = nullptr;
    bool optional = false;
};

class InputSlot : public DataSlot {
public:
    using DataSlot::DataSlot;
};

class OutputSlot : public DataSlot {
public:
    using DataSlot::DataSlot;
};

} // namespace Ormel::Script::Visual
