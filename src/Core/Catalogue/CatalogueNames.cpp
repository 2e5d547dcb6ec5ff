#include "Core/Catalogue/CatalogueNames.h"

#include "Core/Exception.h"

namespace Ormel::Core {

namespace {

bool isLetterOrUnderscore(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

} // namespace

bool isIdentifier(std::string_view name) {
    if (name.empty() || !isLetterOrUnderscore(name[0]))
        return false;
    for (const char c : name)
        if (!isLetterOrUnderscore(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

void checkIdentifier(const char* what, const std::string& name) {
    if (!isIdentifier(name))
        throw Exception("Invalid %s name '%s': a name must start with a letter or an underscore and hold only "
                        "letters, digits and underscores",
                        "", "", 0, what, name.c_str());
}

std::string lowerName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

} // namespace Ormel::Core
