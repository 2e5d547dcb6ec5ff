#pragma once
// The catalogue module "Tvisual" that the visual-script tests call, and a
// small builder of visual-script documents (JSON texts).

#include <string>
#include <vector>

namespace Ormel::Script::Visual::Testing {

// Adds "Tvisual" to the catalogue and builds olm.tvisual, once.
void ensureVisualModule();

// For one suite: a module "Core" with the types the operators take from it,
// added when the catalogue lacks one and removed again by release, since
// other suites expect the catalogue they found.
void acquireBuiltinCatalogue();
void releaseBuiltinCatalogue();

// How many times tvisual.count ran.
int countCalls();

class Document {
public:
    Document& variable(const std::string& id, const std::string& type, const std::string& initialValue);
    // Begin and end blocks bound to a Tvisual function ("" for none).
    Document& begin(const std::string& function, const std::string& id = "begin");
    Document& end(const std::string& function, const std::string& id = "end");
    Document& function(const std::string& id, const std::string& name, const std::string& module = "Tvisual");
    Document& constant(const std::string& id, const std::string& type, const std::string& value);
    Document& olmConstant(const std::string& id, const std::string& name);
    Document& op(const std::string& id, int number);
    Document& event(const std::string& id, const std::string& name, const std::string& callback);
    Document& setVariable(const std::string& id, const std::string& variable);
    Document& getVariable(const std::string& id, const std::string& variable);
    Document& addToList(const std::string& id);
    Document& createStruct(const std::string& id, const std::string& type);
    // Any block object text.
    Document& raw(const std::string& blockJson);
    // Output slot `from`.`fromSlot` to input slot `to`.`toSlot`; the link id
    // is counted ("r01", "r02", ...) unless given.
    Document& link(const std::string& from, const std::string& fromSlot, const std::string& to,
                   const std::string& toSlot, const std::string& id = "");

    std::string text() const;

private:
    std::vector<std::string> variables_;
    std::vector<std::string> blocks_;
    std::vector<std::string> relations_;
};

} // namespace Ormel::Script::Visual::Testing
