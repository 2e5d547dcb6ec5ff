#pragma once
// Free-form named attributes ("minRange:0.;maxRange:1.") of type and
// parameter descriptions.

#include <map>
#include <string>

namespace Ormel::Core {

class AttributeDesc {
public:
    AttributeDesc() = default;
    virtual ~AttributeDesc();

    // Inserts the pair or replaces the value stored under name.
    void setAttribute(const std::string& name, const std::string& value);
    // The value stored under name. Throws Exception "Attribute '%s' not found";
    // aliases and parameters first ask what they stand for.
    virtual std::string getAttribute(const std::string& name) const;

    // The own attributes, ordered by name as byte strings.
    const std::map<std::string, std::string>& getAttributes() const { return attributes_; }
    // The own value under name, or null.
    const std::string* findOwnAttribute(const std::string& name) const;

protected:
    AttributeDesc(const AttributeDesc&) = default;
    AttributeDesc& operator=(const AttributeDesc&) = default;

    [[noreturn]] static void throwNotFound(const std::string& name);

private:
    std::map<std::string, std::string> attributes_;
};

} // namespace Ormel::Core
