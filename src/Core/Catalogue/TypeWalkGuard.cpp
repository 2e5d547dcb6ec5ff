#include "Core/Catalogue/TypeWalkGuard.h"

#include "Core/Exception.h"

namespace Ormel::Core {

namespace {
thread_local int walkDepth = 0;
} // namespace

TypeWalkGuard::TypeWalkGuard(const std::string& typeName) {
    if (walkDepth >= kMaxDepth)
        throw ExceptionCore("Type \"%s\" refers to itself or is nested too deeply", "", "", 0, typeName.c_str());
    ++walkDepth;
}

TypeWalkGuard::~TypeWalkGuard() {
    --walkDepth;
}

} // namespace Ormel::Core
