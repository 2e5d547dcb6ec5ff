#include "Script/VisualScript/Block.h"

#include "Core/Logging/Log.h"
#include "Script/VisualScript/Process.h"
#include "Script/VisualScript/VisualScript.h"

namespace Ormel::Script::Visual {

namespace {

template <typename SlotList> auto* findByName(const SlotList& slots, const std::string& name) {
    for (const auto& slot : slots)
        if (slot->name == name)
            return slot.get();
    return static_cast<typename SlotList::value_type::pointer>(nullptr);
}

template <typename SlotList> void stampId(SlotList& slots, const std::string& id) {
    for (auto& slot : slots)
        slot->blockId = id;
}

} // namespace

Block::~Block() {
    clearInputs();
    clearOutputs();
}

void Block::setId(const std::string& id) {
    id_ = id;
    stampId(inputs_, id);
    stampId(outputs_, id);
}

InputSlot* Block::findInput(const std::string& name) const {
    return findByName(inputs_, name);
}

OutputSlot* Block::findOutput(const std::string& name) const {
    return findByName(outputs_, name);
}

void Block::addInput(const std::string& name, const Core::TypeDesc* type, std::int32_t number, bool optional) {
    Core::printDebug("add input");
    inputs_.push_back(std::make_unique<InputSlot>(name, type, id_, number, optional));
}

void Block::addOutput(const std::string& name, const Core::TypeDesc* type, std::int32_t number, bool optional) {
    Core::printDebug("add output");
    outputs_.push_back(std::make_unique<OutputSlot>(name, type, id_, number, optional));
}

void Block::removeRelationsOf(Slot& slot) {
    std::vector<std::string> ids;
    for (const auto& [id, link] : slot.getLinks())
        ids.push_back(id);
    for (const std::string& id : ids)
        if (owner_ != nullptr)
            owner_->removeRelation(id);
}

void Block::clearInputs() {
    for (auto& slot : inputs_)
        removeRelationsOf(*slot);
    inputs_.clear();
}

void Block::clearOutputs() {
    for (auto& slot : outputs_)
        removeRelationsOf(*slot);
    outputs_.clear();
}

FlowBlock::FlowBlock(std::string id, VisualScript* owner, double x, double y) : Block(std::move(id), owner, x, y) {}

FlowBlock::~FlowBlock() {
    clearOutFlow();
    clearInFlow();
    interfaceClass_.reset();
}

void FlowBlock::setId(const std::string& id) {
    Block::setId(id);
    stampId(inFlow_, id);
    stampId(outFlow_, id);
}

ExecSlot* FlowBlock::findInFlow(const std::string& name) const {
    return findByName(inFlow_, name);
}

ExecSlot* FlowBlock::findOutFlow(const std::string& name) const {
    return findByName(outFlow_, name);
}

void FlowBlock::addInFlow(const std::string& name, std::int32_t number) {
    Core::printDebug("add inFlow");
    inFlow_.push_back(std::make_unique<ExecSlot>(name, id_, number));
}

void FlowBlock::addOutFlow(const std::string& name, std::int32_t number) {
    Core::printDebug("add outFlow");
    outFlow_.push_back(std::make_unique<ExecSlot>(name, id_, number));
}

void FlowBlock::clearInFlow() {
    for (auto& slot : inFlow_)
        removeRelationsOf(*slot);
    inFlow_.clear();
}

void FlowBlock::clearOutFlow() {
    for (auto& slot : outFlow_)
        removeRelationsOf(*slot);
    outFlow_.clear();
}

void FlowBlock::createInterfaceClass(Process& process) {
    interfaceClass_ = std::make_unique<FunctionInterfaceClass>(*this);
}

void FlowBlock::prepareRun() {
    interfaceClass_.reset();
    executed = false;
}

} // namespace Ormel::Script::Visual
