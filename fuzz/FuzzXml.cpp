// The XML document reader on any bytes, from memory and from a file: a
// document or ExceptionXml, never anything else, and its text form.

#include "Core/Exception.h"
#include "Core/Xml/XmlDocument.h"
#include "Core/Xml/XmlLibrary.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Ormel::Core::acquireXml();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Ormel::Core::XmlDocument;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto document = XmlDocument::parseString(text);
        (void)document->toString();
        for (const auto& child : document->getRoot().getChildren(""))
            (void)child.getText();
    } catch (const Ormel::ExceptionXml&) {
    }
    try {
        (void)XmlDocument::load(Ormel::Fuzz::writeInput("input.xml", data, size));
    } catch (const Ormel::ExceptionXml&) {
    }
    return 0;
}
