#include "Core/Documentation/UserDocumentation.h"

#include "Core/System/WholeFiles.h"
#include "Core/Documentation/DocumentationWriter.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/Persistence/WriteBuffer.h"
#include "Core/Xml/XmlWriter.h"

namespace Ormel::Core {

std::string userDocumentationDirectory(const OrmelCore& core) {
    return core.getUserDataDirectory() + "/doc";
}

void writeDocumentationStamp(const std::string& folder, const OrmelCore& core) {
    WriteBuffer text;
    {
        XmlWriter xml(text, "utf-8", "1.0");
        xml.openElement("documentation");
        xml.addAttribute("product", core.getDisplayProductName());
        xml.addAttribute("version", core.getVersion());
        xml.addAttribute("date", OrmelCore::buildDate());
        xml.addAttribute("time", OrmelCore::buildTime());
        xml.closeElement();
    }
    writeFileReplacing(folder + "/documentation.xml", text.toString());
}

void updateUserDocumentation(OrmelCore& core) {
    try {
        const std::string folder = userDocumentationDirectory(core);
        if (isDirectory(folder))
            removeDirectory(folder);
        createDirectory(folder, false);
        DocumentationWriter(core.getCatalogue(), folder).generate();
        writeDocumentationStamp(folder, core);
        if (core.getGUICallBack() != nullptr)
            core.updateDocumentation(0);
    } catch (const Exception& error) {
        printWarning("unable to generate documentation: %s\n", error.getMessage().c_str());
    }
}

} // namespace Ormel::Core
