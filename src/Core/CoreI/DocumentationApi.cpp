#include "Core/CoreI/DocumentationApi.h"

#include "Core/CoreI/ApiEntry.h"
#include "Core/Documentation/DocumentationWriter.h"
#include "Core/Documentation/UserDocumentation.h"
#include "Core/Logging/InterfaceLogger.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"

namespace Ormel::CoreI {

void generateHTMLDocumentation(const String& output) {
    journalledEntry(
        "core", "generateHTMLDocumentation", {.mainThreadOnly = true},
        [&](Core::InterfaceLogger& journal) { journal.addStringParameter("output", output, false); },
        [&] {
            Core::OrmelCore& core = *Core::OrmelCore::instance();
            Core::DocumentationWriter(core.getCatalogue(), output.str()).generate();
        });
}

void updateDocumentation() {
    journalledEntry(
        "core", "updateDocumentation", {}, [](Core::InterfaceLogger&) {},
        [] {
            Core::OrmelCore& core = *Core::OrmelCore::instance();
            Core::updateUserDocumentation(core);
            // The request would only fail here after the documentation was
            // written: without a front end there is nobody to tell.
            if (core.getGUICallBack() != nullptr)
                core.updateDocumentation(0);
            else
                Core::printInfo("No CoreGUI callback defined: documentation request not sent\n");
        });
}

} // namespace Ormel::CoreI
