#pragma once
// A visual script: blocks joined by relation links, and variables, read from
// a JSON document ("Variables", "Blocks", "Relations"). The document owns
// every entity; it is read once, validated and run (see Process).

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Core {
class FunctionDesc;
}

namespace Ormel::Script::Visual {

class Block;
class FlowBlock;
class Generator;
class RelationLink;
class Variable;

class VisualScript {
public:
    // With a function, the begin and end blocks take their slots from the
    // document's own copy of it.
    explicit VisualScript(const Core::FunctionDesc* function = nullptr);
    VisualScript(const VisualScript&) = delete;
    VisualScript& operator=(const VisualScript&) = delete;
    // Deletes the relations, then the blocks, then the variables.
    ~VisualScript();

    // Reads the file into the document. Throws VisualScriptException naming
    // the file when it cannot be read, is not a JSON object, or is malformed
    // (a member missing or of another JSON type, a relation to a block id or a
    // slot name that the document does not have, an unknown variable), and the
    // catalogue's errors for an unknown module or type of a variable, constant
    // or structure. Blocks of unknown kinds or of items the catalogue does not
    // have are skipped, with the relations that name them.
    // A file above kFileByteLimit bytes, or with more than kElementLimit
    // variables, blocks or relations, is refused before it is read further.
    void load(const std::string& path);
    // The same from a JSON text; `origin` names it in messages.
    void loadText(const std::string& text, const std::string& origin);

    static constexpr std::size_t kFileByteLimit = std::size_t(4) << 20;
    static constexpr std::size_t kElementLimit = 20000;

    // The document as the JSON text that load reads.
    std::string writeText() const;

    // Checks the document before a run (begin and end present, returns and
    // execution slot of the end linked, no cycle, inputs linked, no read of a
    // function that runs later). Throws VisualScriptException.
    void validate();
    // The non-optional inputs of the block are linked and read no function
    // block that the walk has not reached yet.
    void checkBlockInputs(const Block& block);
    // One Python expression per data input (empty for an optional input
    // without a link). Throws ExceptionVSGenerator.
    // Upstream blocks write their statements into the generator set with
    // setGenerator (the document's generation in progress).
    std::vector<std::string> collectInputExpressions(Block& block);
    void setGenerator(Generator* generator) { currentGenerator_ = generator; }

    // Blocks ordered by id.
    const std::map<std::string, std::unique_ptr<Block>>& getBlocks() const { return blocks_; }
    Block* findBlock(const std::string& id) const;
    FlowBlock* getBegin() const { return begin_; }
    FlowBlock* getEnd() const { return end_; }
    const std::map<std::string, std::unique_ptr<RelationLink>>& getRelations() const { return relations_; }
    const std::map<std::string, std::unique_ptr<Variable>>& getVariables() const { return variables_; }
    Variable* getVariable(const std::string& name) const;
    const Core::FunctionDesc* getFunction() const { return function_.get(); }

    // Deletes the relation of that id, if any.
    void removeRelation(const std::string& id);

    // Building a document in code (the reader uses them too). The block's id
    // is set and it becomes the document's; a later one of the same id
    // replaces the earlier (with its relations).
    Block& addBlock(std::unique_ptr<Block> block, const std::string& id);
    Variable& addVariable(std::unique_ptr<Variable> variable);
    // Links the named output (or out-flow) slot of one block to the named
    // input (or in-flow) slot of another; data slots win over execution slots
    // of the same name. Throws VisualScriptException for an unknown block or slot.
    RelationLink& link(const std::string& id, const std::string& outputBlockId, const std::string& outputName,
                       const std::string& inputBlockId, const std::string& inputName);

private:
    std::map<std::string, std::unique_ptr<Block>> blocks_;
    FlowBlock* begin_ = nullptr;
    FlowBlock* end_ = nullptr;
    std::map<std::string, std::unique_ptr<RelationLink>> relations_;
    std::map<std::string, std::unique_ptr<Variable>> variables_;
    std::unique_ptr<Core::FunctionDesc> function_;
    Generator* currentGenerator_ = nullptr;
};

} // namespace Ormel::Script::Visual
