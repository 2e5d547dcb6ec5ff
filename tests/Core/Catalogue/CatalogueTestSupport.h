#pragma once
// Shared by the catalogue tests: small modules shaped like the real ones
// (Core with its basic types and constant Pi, Geom including Core, Algo
// including Geom), and the message of the exception a call throws.

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Core/Exception.h"
#include "ErrorMessages.h"

#include <memory>
#include <string>
#include <utility>

namespace Ormel::Core::Testing {

using Ormel::Tests::messageOf;

template <typename T>
T& addTypeTo(ModuleDesc& module, std::unique_ptr<T> type) {
    T& added = *type;
    const std::string name = type->name;
    module.addType(name, std::move(type));
    return added;
}

inline void addBase(ModuleDesc& module, const std::string& name) {
    addTypeTo(module, std::make_unique<BaseTypeDesc>(name));
}

inline void addAlias(ModuleDesc& module, const std::string& name, const std::string& target) {
    addTypeTo(module, std::make_unique<AliasTypeDesc>(name, target));
}

inline void addStruct(ModuleDesc& module, const std::string& name,
                      std::initializer_list<std::pair<const char*, const char*>> fields) {
    auto type = std::make_unique<StructTypeDesc>(name);
    for (const auto& [fieldName, fieldType] : fields) {
        StructTypeDesc::Field field;
        field.name = fieldName;
        field.type = fieldType;
        type->fields.push_back(field);
    }
    addTypeTo(module, std::move(type));
}

// Core: String, Double, Int, Bool and Entity (kept out of analytics); the
// aliases Boolean and PreferredRangeCoef (with range attributes); IntList;
// the enumeration Verbose (ERR 0, WARNING 1, INFO 2); the constant Pi.
inline std::unique_ptr<ModuleDesc> makeCoreModule() {
    auto core = std::make_unique<ModuleDesc>("Core", false);
    for (const char* name : {"String", "Double", "Int", "Bool"})
        addBase(*core, name);
    addTypeTo(*core, std::make_unique<BaseTypeDesc>("Entity")).analytics = false;
    addAlias(*core, "Boolean", "Bool");
    AliasTypeDesc& range = addTypeTo(*core, std::make_unique<AliasTypeDesc>("PreferredRangeCoef", "Double"));
    range.setAttribute("minRange", "0.");
    range.setAttribute("maxRange", "1.");
    addTypeTo(*core, std::make_unique<ListTypeDesc>("IntList", "Int"));
    auto verbose = std::make_unique<EnumTypeDesc>("Verbose");
    verbose->addValue("ERR", 0);
    verbose->addValue("WARNING", 1);
    verbose->addValue("INFO", 2);
    addTypeTo(*core, std::move(verbose));
    auto pi = std::make_unique<ConstantDesc>();
    pi->name = "Pi";
    pi->type = core->findType("Double", true);
    pi->value = "3.141592653589793238462643";
    core->addConstant(std::move(pi));
    return core;
}

// Geom, including Core: the structure Point3 (three Double), its alias
// Vector3, Point3List, and the array Point3Pair (two Point3).
inline std::unique_ptr<ModuleDesc> makeGeomModule() {
    auto geom = std::make_unique<ModuleDesc>("Geom", false);
    geom->addInclude(makeCoreModule());
    addStruct(*geom, "Point3", {{"x", "Double"}, {"y", "Double"}, {"z", "Double"}});
    addAlias(*geom, "Vector3", "Point3");
    addTypeTo(*geom, std::make_unique<ListTypeDesc>("Point3List", "Point3"));
    addTypeTo(*geom, std::make_unique<ArrayTypeDesc>("Point3Pair", "Point3", 2));
    return geom;
}

// Algo, including Geom (which includes Core).
inline std::unique_ptr<ModuleDesc> makeAlgoModule() {
    auto algo = std::make_unique<ModuleDesc>("Algo", false);
    algo->addInclude(makeGeomModule());
    return algo;
}

} // namespace Ormel::Core::Testing
