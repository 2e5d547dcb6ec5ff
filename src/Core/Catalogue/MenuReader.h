#pragma once
// Reads a menu file of a plug-in into a MenuDesc. The document element (any
// tag) gives the menu's name, state and `before`; its `action`, `subMenu` and
// `separator` children become entries, sub-menus nesting without limit. Tags
// and attribute names are case-sensitive; other children are ignored. A
// failure leaves the menu with the entries read before it.

#include <string>

namespace Ormel::Core {

class MenuDesc;
class SubMenuEntryDesc;
class XmlDocument;
class XmlNode;

class MenuReader {
public:
    // Throws Exception "File \"<path>\" not found !" for a path that names no
    // file, ExceptionXml for a file that is not well formed, Exception
    // "Empty description file !" without a document element and
    // "Unknown stability state : %s" for a bad `state`.
    static void readMenuFile(MenuDesc& menu, const std::string& path);
    static void readMenuDocument(MenuDesc& menu, const XmlDocument& document);
    // The element's attributes go to the menu (no sub-menu) or to the
    // sub-menu's label; its children are appended to the sub-menu when one is
    // given, else to the menu.
    static void readMenuEntries(MenuDesc& menu, const XmlNode& element, SubMenuEntryDesc* subMenu);
    static void readActionEntry(MenuDesc& menu, const XmlNode& element, SubMenuEntryDesc* subMenu);
    // The new sub-menu joins its parent once all its own entries are read.
    static void readSubMenuEntry(MenuDesc& menu, const XmlNode& element, SubMenuEntryDesc* subMenu);
};

} // namespace Ormel::Core
