#pragma once
// Parsing of interface descriptions through the XML layer. The layer refuses a
// document that is not well formed; these calls add the parser's first
// complaint and its place to that refusal, so that a broken description is
// reported where it breaks instead of being read in part. The caller holds a
// use of the XML library (acquireXml).

#include "Core/Xml/XmlDocument.h"

#include <memory>
#include <string>

namespace Ormel::Core {

// Parses a description held in memory. A text without a document element
// (blank, or broken before that element begins) fails with Exception "Empty
// description file !". Any other refused text fails with ExceptionXml
// "XML API Exception<origin> at line L, column C: <complaint>", origin being
// the empty text or, for example, " in included module Geom"; when no complaint
// can be located the XML layer's own "XML API Exception" is kept.
std::unique_ptr<XmlDocument> parseDescriptionText(const std::string& text, const std::string& origin);

// Parses a description file that the caller has found to exist. A file
// without a document element fails as such a text does; any other refused one
// with ExceptionXml "XML API Exception parsing file <path> at line L, column
// C: <complaint>", or the XML layer's own message when no complaint can be
// located.
std::unique_ptr<XmlDocument> parseDescriptionFile(const std::string& path);

} // namespace Ormel::Core
