#include "Script/VisualScript/VisualScript.h"

#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Exception.h"
#include "Script/VisualScript/Blocks.h"

namespace Ormel::Script::Visual {

VisualScript::VisualScript(const Core::FunctionDesc* function) {
    if (function != nullptr)
        function_ = function->clone();
}

VisualScript::~VisualScript() {
    relations_.clear();
    begin_ = nullptr;
    end_ = nullptr;
    blocks_.clear();
    variables_.clear();
    function_.reset();
}

Block* VisualScript::findBlock(const std::string& id) const {
    const auto found = blocks_.find(id);
    return found != blocks_.end() ? found->second.get() : nullptr;
}

Variable* VisualScript::getVariable(const std::string& name) const {
    const auto found = variables_.find(name);
    return found != variables_.end() ? found->second.get() : nullptr;
}

void VisualScript::removeRelation(const std::string& id) {
    const auto found = relations_.find(id);
    if (found == relations_.end())
        return;
    // Out of the map first: deleting the link may reach back here.
    std::unique_ptr<RelationLink> link = std::move(found->second);
    relations_.erase(found);
}

Block& VisualScript::addBlock(std::unique_ptr<Block> block, const std::string& id) {
    block->setId(id);
    block->setOwner(this);
    Block* replaced = findBlock(id);
    if (replaced != nullptr) {
        if (replaced == begin_)
            begin_ = nullptr;
        if (replaced == end_)
            end_ = nullptr;
    }
    std::unique_ptr<Block>& entry = blocks_[id];
    entry = std::move(block);
    if (entry->getKind() == Block::BeginKind)
        begin_ = static_cast<FlowBlock*>(entry.get());
    if (entry->getKind() == Block::EndKind)
        end_ = static_cast<FlowBlock*>(entry.get());
    return *entry;
}

Variable& VisualScript::addVariable(std::unique_ptr<Variable> variable) {
    variable->setOwner(this);
    std::unique_ptr<Variable>& entry = variables_[variable->getId()];
    entry = std::move(variable);
    return *entry;
}

RelationLink& VisualScript::link(const std::string& id, const std::string& outputBlockId,
                                 const std::string& outputName, const std::string& inputBlockId,
                                 const std::string& inputName) {
    Block* sender = findBlock(outputBlockId);
    Block* receiver = findBlock(inputBlockId);
    if (sender == nullptr || receiver == nullptr)
        throw Core::VisualScriptException("Error: relation %s links to an unknown block %s", "", "", 0, id.c_str(),
                                          sender == nullptr ? outputBlockId.c_str() : inputBlockId.c_str());
    Slot* output = sender->findOutput(outputName);
    if (output == nullptr)
        if (auto* flow = dynamic_cast<FlowBlock*>(sender))
            output = flow->findOutFlow(outputName);
    Slot* input = receiver->findInput(inputName);
    if (input == nullptr)
        if (auto* flow = dynamic_cast<FlowBlock*>(receiver))
            input = flow->findInFlow(inputName);
    if (output == nullptr || input == nullptr)
        throw Core::VisualScriptException("Error: relation %s links to an unknown slot '%s' of block %s", "", "", 0,
                                          id.c_str(), output == nullptr ? outputName.c_str() : inputName.c_str(),
                                          output == nullptr ? outputBlockId.c_str() : inputBlockId.c_str());
    removeRelation(id);
    auto created = std::make_unique<RelationLink>(input, output, id, this);
    RelationLink& stored = *created;
    relations_[id] = std::move(created);
    if (auto* adding = dynamic_cast<AddToListBlock*>(receiver))
        adding->adaptToList();
    return stored;
}

} // namespace Ormel::Script::Visual
