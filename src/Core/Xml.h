#pragma once
// XML reading: the library's start and stop, documents and their nodes.

#include "Core/XmlDocument.h"
#include "Core/XmlLibrary.h"
#include "Core/XmlNode.h"
