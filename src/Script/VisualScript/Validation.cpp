// Checks of a document before it runs or is turned into Python.

#include "Script/VisualScript/Faults.h"
#include "Script/VisualScript/VisualScript.h"

#include "Core/Exception.h"
#include "Script/VisualScript/Blocks.h"

#include <map>

namespace Ormel::Script::Visual {

namespace {

Block* receiverOf(const VisualScript& document, const RelationLink& link) {
    return link.getInputSlot() != nullptr ? document.findBlock(link.getInputSlot()->blockId) : nullptr;
}

Block* senderOf(const VisualScript& document, const RelationLink& link) {
    return link.getOutputSlot() != nullptr ? document.findBlock(link.getOutputSlot()->blockId) : nullptr;
}

} // namespace

void VisualScript::validate() {
    if (begin_ == nullptr)
        scriptFault("Error: the visual script has no BeginBlock");
    if (end_ == nullptr)
        scriptFault("Error: the visual script has no EndBlock");

    for (const auto& input : end_->getInputs())
        if (input->getLinkCount() == 0 && !input->isOptional())
            scriptFault("Error: need to connect all visualScript's returns.");
    if (end_->getInFlow().empty() || end_->getInFlow().front()->getLinkCount() == 0)
        scriptFault("Error: EndBlock's execution slot is not connected");

    // Flags of an earlier walk would let a block read a function that this
    // walk has not reached.
    for (const auto& [id, block] : blocks_)
        if (auto* flow = dynamic_cast<FlowBlock*>(block.get()))
            flow->visited = false;

    // Depth-first walk along the execution links; a block is checked once
    // every execution link into it has been followed.
    std::vector<FlowBlock*> stack = {begin_};
    std::map<FlowBlock*, std::int64_t> waiting;
    std::int64_t total = 0;
    while (!stack.empty()) {
        FlowBlock* block = stack.back();
        stack.pop_back();
        block->visited = true;
        checkBlockInputs(*block);
        for (const auto& outFlow : block->getOutFlow()) {
            for (const auto& [id, link] : outFlow->getLinks()) {
                auto* next = dynamic_cast<FlowBlock*>(receiverOf(*this, *link));
                if (next == nullptr)
                    continue;
                const auto found = waiting.find(next);
                if (found != waiting.end()) {
                    --total;
                    if (--found->second == 0) {
                        waiting.erase(found);
                        stack.push_back(next);
                    }
                    continue;
                }
                std::int64_t count = -1;
                for (const auto& inFlow : next->getInFlow())
                    count += static_cast<std::int64_t>(inFlow->getLinkCount());
                if (count == 0) {
                    stack.push_back(next);
                } else {
                    total += count;
                    waiting.emplace(next, count);
                }
            }
        }
    }
    if (total != 0)
        scriptFault("Error: Execution Dependency cycle detected");
}

void VisualScript::checkBlockInputs(const Block& block) {
    for (const auto& input : block.getInputs()) {
        if (input->getLinkCount() == 0 && !input->isOptional())
            scriptFault("Error: A non-optional input of '" + block.getTypeName() + "' block is not connected.");
        for (const auto& [id, link] : input->getLinks()) {
            const Block* sender = senderOf(*this, *link);
            if (sender != nullptr && sender->getKind() == Block::FunctionKind &&
                !static_cast<const FlowBlock*>(sender)->visited)
                scriptFault("Error: A '" + block.getTypeName() +
                      "' block depends on a function which will not be generated in time");
        }
    }
}

} // namespace Ormel::Script::Visual
