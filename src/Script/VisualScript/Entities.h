#pragma once
// The entities of a visual-script document besides blocks: the link between
// an output end and an input end, and the script's variables.

#include <string>

namespace Ormel::Core {
class JSONWriter;
class TypeDesc;
} // namespace Ormel::Core

namespace Ormel::Script::Visual {

class Slot;
class VisualScript;

class VisualScriptEntity {
public:
    VisualScriptEntity(std::string id, VisualScript* owner) : id_(std::move(id)), owner_(owner) {}
    VisualScriptEntity(const VisualScriptEntity&) = delete;
    VisualScriptEntity& operator=(const VisualScriptEntity&) = delete;
    virtual ~VisualScriptEntity() = default;

    virtual void setId(const std::string& id) { id_ = id; }
    // Writes the entity's members into the object the caller has opened.
    virtual void write(Core::JSONWriter& writer) const = 0;
    const std::string& getId() const { return id_; }
    VisualScript* getOwner() const { return owner_; }
    void setOwner(VisualScript* owner) { owner_ = owner; }

protected:
    std::string id_;
    VisualScript* owner_ = nullptr;
};

// Joins a data input (or in-flow slot) of the receiving block to a data
// output (or out-flow slot) of the sending block; registers itself in both.
class RelationLink : public VisualScriptEntity {
public:
    RelationLink(Slot* inputSlot, Slot* outputSlot, std::string id, VisualScript* owner);
    // Leaves both slots.
    ~RelationLink() override;

    // Re-keys the link in both of its slots.
    void setId(const std::string& id) override;
    void write(Core::JSONWriter& writer) const override;

    Slot* getInputSlot() const { return inputSlot_; }
    Slot* getOutputSlot() const { return outputSlot_; }
    // Called by a slot that goes while the link stays.
    void forgetSlot(const Slot* slot);

    bool breakMark = false;

private:
    Slot* inputSlot_ = nullptr;
    Slot* outputSlot_ = nullptr;
};

// Its id is its name, which the generated Python uses as a variable name.
class Variable : public VisualScriptEntity {
public:
    Variable(std::string id, VisualScript* owner, std::string initialValue, const Core::TypeDesc* type)
        : VisualScriptEntity(std::move(id), owner), initialValue(std::move(initialValue)), type(type) {}
    void write(Core::JSONWriter& writer) const override;

    std::string initialValue;
    const Core::TypeDesc* type = nullptr;
    bool generated = false;
};

} // namespace Ormel::Script::Visual
