// Rows of the core module's documentation entries.

#include "Core/CoreI/DocumentationApi.h"
#include "Script/CallbackRows/RowForms.h"
#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

namespace {

void generateHTMLDocumentationEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::generateHTMLDocumentation(textAt(a, 0));
}
void updateDocumentationEntry(const ScriptValues&, ScriptValues&) {
    CoreI::updateDocumentation();
}

constexpr auto kFunction = CallbackRow::Slot::Function;

const CallbackRow kRows[] = {
    {"Core", "", "generateHTMLDocumentation", kFunction, toEntryPoint(&generateHTMLDocumentationEntry)},
    {"Core", "", "updateDocumentation", kFunction, toEntryPoint(&updateDocumentationEntry)},
};

} // namespace

std::span<const CallbackRow> coreDocumentationRows() {
    return kRows;
}

} // namespace Ormel::Script
