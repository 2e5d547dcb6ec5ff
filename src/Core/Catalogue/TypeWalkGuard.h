#pragma once
// Bounds the nesting of the type operations that follow names (alias chains,
// fields, elements) or nested value texts on the calling thread: a type that
// refers to itself, from a plug-in description for instance, ends in an
// exception rather than a stack overflow.

#include <string>

namespace Ormel::Core {

class TypeWalkGuard {
public:
    // Throws ExceptionCore "Type \"%s\" refers to itself or is nested too
    // deeply" when the walk is already kMaxDepth levels deep.
    explicit TypeWalkGuard(const std::string& typeName);
    TypeWalkGuard(const TypeWalkGuard&) = delete;
    TypeWalkGuard& operator=(const TypeWalkGuard&) = delete;
    ~TypeWalkGuard();

    static constexpr int kMaxDepth = 128;
};

} // namespace Ormel::Core
