#include "Core/Xml/XmlLibrary.h"

#include "Core/Memory/UseCount.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace Ormel::Core {

namespace {

// Built once and never deleted, so that static initialisers and exit code may
// still acquire and release.
UseCount& xmlUsers() {
    static UseCount* const users = new UseCount(&initializeXml, &terminateXml);
    return *users;
}

} // namespace

void initializeXml() {
    xercesc::XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale);
}

void terminateXml() {
    xercesc::XMLPlatformUtils::Terminate();
}

void acquireXml() {
    xmlUsers().enter();
}

void releaseXml() {
    xmlUsers().leave();
}

} // namespace Ormel::Core
