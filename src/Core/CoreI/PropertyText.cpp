#include "Core/CoreI/PropertyText.h"

#include "Core/Exception.h"
#include "Core/Entities/PropertiesOwner.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Text/TextConversions.h"

namespace Ormel::Core {

namespace {

PropertyHandle findProperty(PropertiesOwner& owner, const std::string& propertyName) {
    PropertyHandle handle = owner.getProperty(propertyName);
    if (!handle.isBound())
        throw ExceptionCore("unable to find '%s' %s's property", "", "", 0, propertyName.c_str(),
                            owner.getOwnerName().c_str());
    return handle;
}

// A stored text that is not in quoted form (a custom property filled by an
// importer, say) is handed back as it is rather than lost.
std::string scriptText(const PropertyHandle& handle, const std::string& stored) {
    if (!isQuotedTextKind(handle.getTypeCode()))
        return stored;
    std::string bare;
    if (!unquoteEscaped(stored, bare))
        return stored;
    return bare;
}

} // namespace

bool isQuotedTextKind(int typeCode) {
    return typeCode == PropertyTypeCode::String || typeCode == PropertyTypeCode::FilePath ||
           typeCode == PropertyTypeCode::DirectoryPath;
}

std::string getPropertyText(PropertiesOwner& owner, const std::string& propertyName) {
    const PropertyHandle handle = findProperty(owner, propertyName);
    return scriptText(handle, handle.getFreshValueAsString());
}

std::string setPropertyText(PropertiesOwner& owner, const std::string& propertyName,
                            const std::string& text) {
    PropertyHandle handle = findProperty(owner, propertyName);
    const std::string stored = isQuotedTextKind(handle.getTypeCode()) ? quoteEscaped(text) : text;
    if (!handle.setValueAsString(stored, true, false))
        throw ExceptionCore("unable to set property '%s' of %s to value '%s'", "", "", 0,
                            handle.getName().c_str(), owner.getOwnerName().c_str(), text.c_str());
    return scriptText(handle, handle.getFreshValueAsString());
}

} // namespace Ormel::Core
