#pragma once
// XML reading: the library's start and stop, documents and their nodes.

#include "Core/Xml/XmlDocument.h"
#include "Core/Xml/XmlLibrary.h"
#include "Core/Xml/XmlNode.h"
