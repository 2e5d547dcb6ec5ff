#pragma once
// Process-wide start and stop of the XML parser library. Code that parses XML
// brackets its work with acquireXml and releaseXml: the first acquisition
// starts the library, the last release stops it.

namespace Ormel::Core {

// Starts the parser library (default locale, no panic handler, default memory
// manager). The library counts nested starts itself.
void initializeXml();
// Stops the parser library; pairs with initializeXml.
void terminateXml();

// Adds a user of the library, starting it when there was none.
void acquireXml();
// Removes a user of the library, stopping it when none is left.
void releaseXml();

// Holds one use of the library for its lifetime.
class XmlUse {
public:
    XmlUse() { acquireXml(); }
    XmlUse(const XmlUse&) = delete;
    XmlUse& operator=(const XmlUse&) = delete;
    ~XmlUse() { releaseXml(); }
};

} // namespace Ormel::Core
