#include "Core/Catalogue/MenuReader.h"

#include "Core/Catalogue/DescriptionParsing.h"
#include "Core/Catalogue/MenuDesc.h"
#include "Core/Exception.h"
#include "Core/System/Paths.h"
#include "Core/Xml/XmlLibrary.h"

#include <memory>

namespace Ormel::Core {

namespace {

void append(MenuDesc& menu, SubMenuEntryDesc* subMenu, std::unique_ptr<MenuEntryDesc> entry) {
    if (subMenu != nullptr)
        subMenu->addEntry(std::move(entry));
    else
        menu.addEntry(std::move(entry));
}

// Releases the use of the XML library taken for one file.
struct XmlLibraryUse {
    XmlLibraryUse() { acquireXml(); }
    XmlLibraryUse(const XmlLibraryUse&) = delete;
    XmlLibraryUse& operator=(const XmlLibraryUse&) = delete;
    ~XmlLibraryUse() { releaseXml(); }
};

} // namespace

void MenuReader::readMenuFile(MenuDesc& menu, const std::string& path) {
    if (!fileExists(path))
        // The path is data, never a format.
        throw Exception("%s", "", "", 0, ("File \"" + path + "\" not found !").c_str());
    const XmlLibraryUse use;
    const std::unique_ptr<XmlDocument> document = parseDescriptionFile(path);
    readMenuDocument(menu, *document);
}

void MenuReader::readMenuDocument(MenuDesc& menu, const XmlDocument& document) {
    const XmlNode root = document.getRoot();
    if (!root.isValid())
        throw Exception("Empty description file !", "", "", 0);
    readMenuEntries(menu, root, nullptr);
}

void MenuReader::readMenuEntries(MenuDesc& menu, const XmlNode& element, SubMenuEntryDesc* subMenu) {
    if (subMenu == nullptr) {
        menu.name = element.getAttribute("name");
        if (element.hasAttribute("state"))
            menu.state = parseStability(element.getAttribute("state"));
        if (element.hasAttribute("before"))
            menu.before = element.getAttribute("before");
    } else {
        subMenu->label = element.getAttribute("name");
    }
    for (const XmlNode& child : element.getChildren("")) {
        const std::string tag = child.getName();
        if (tag == "action")
            readActionEntry(menu, child, subMenu);
        else if (tag == "subMenu")
            readSubMenuEntry(menu, child, subMenu);
        else if (tag == "separator")
            append(menu, subMenu, std::make_unique<SeparatorMenuEntryDesc>());
    }
}

void MenuReader::readActionEntry(MenuDesc& menu, const XmlNode& element, SubMenuEntryDesc* subMenu) {
    auto entry = std::make_unique<ActionMenuEntryDesc>();
    entry->function = element.getAttribute("function");
    entry->label = entry->function;
    if (element.hasAttribute("displayName"))
        entry->label = element.getAttribute("displayName");
    if (element.hasAttribute("module"))
        entry->module = element.getAttribute("module");
    if (element.hasAttribute("icon"))
        entry->icon = element.getAttribute("icon");
    if (element.hasAttribute("hidden"))
        entry->hidden = element.getBoolAttribute("hidden");
    entry->text = element.getText();
    append(menu, subMenu, std::move(entry));
}

void MenuReader::readSubMenuEntry(MenuDesc& menu, const XmlNode& element, SubMenuEntryDesc* subMenu) {
    auto entry = std::make_unique<SubMenuEntryDesc>();
    if (element.hasAttribute("hidden"))
        entry->hidden = element.getBoolAttribute("hidden");
    readMenuEntries(menu, element, entry.get());
    append(menu, subMenu, std::move(entry));
}

} // namespace Ormel::Core
