#pragma once
// Properties of entities and module objects read and written as text, the
// way scripts see them: the values of text kinds (string, file and folder
// paths) without the quotes and escapes that their stored form carries.

#include <string>

namespace Ormel::Core {

class PropertiesOwner;

// The property's current text. Throws ExceptionCore "unable to find '%s'
// %s's property" (property name, owner's name) when the owner has none.
std::string getPropertyText(PropertiesOwner& owner, const std::string& propertyName);

// Sets the property from `text` (quoted first for the text kinds), with undo
// recording, and returns the text it then has. Throws the lookup error above,
// "the property '%s' is not editable" for a read-only property, and
// ExceptionCore "unable to set property '%s' of %s to value '%s'" when the
// text is refused.
std::string setPropertyText(PropertiesOwner& owner, const std::string& propertyName, const std::string& text);

// True for the kinds whose stored text is quoted and escaped.
bool isQuotedTextKind(int typeCode);

} // namespace Ormel::Core
