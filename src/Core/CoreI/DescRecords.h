#pragma once
// Interface records through which scripts read the API catalogue: modules,
// groups, functions, events, parameters and types. Each record owns copies of
// all its texts and lists and points into nothing, so later changes of the
// catalogue do not reach a record already handed out. Fields are in
// declaration order; a new record holds empty texts and lists.

#include "Core/CoreI/CoreTypes.h"

#include <cstdint>

namespace Ormel::CoreI {

// The selector of a TypeDesc, stored as a 32-bit integer.
enum class TypeDescType : std::int32_t {
    UNKNOWN = 0,
    BASE = 1,
    ALIAS = 2,
    ENUM = 3,
    LIST = 4,
    ARRAY = 5,
    STRUCT = 6,
    SELECT = 7,
};

constexpr std::int32_t typeDescCode(TypeDescType type) {
    return static_cast<std::int32_t>(type);
}

struct Field {
    String name;
    String type;
    String defaultValue;
    String description;
    StringPairList predefinedValues;
};
using FieldList = List<Field>;

struct BaseTypeDesc {
    String name;
    String module;
    String description;
};

struct AliasTypeDesc {
    String name;
    String module;
    String description;
    String alias;
};

struct EnumTypeDesc {
    String name;
    String module;
    String description;
    IntList values;
    StringList labels;
    String valueType;
};

struct ListTypeDesc {
    String name;
    String module;
    String description;
    String listType;
};

struct ArrayTypeDesc {
    String name;
    String module;
    String description;
    String arrayType;
};

struct StructTypeDesc {
    String name;
    String module;
    String description;
    std::int32_t type = typeDescCode(TypeDescType::BASE);
    FieldList fields;
};

struct SelectTypeDesc {
    String name;
    String module;
    String description;
    std::int32_t type = typeDescCode(TypeDescType::BASE);
};

// A select: `kind` names the one alternative that is filled (UNKNOWN: none).
struct TypeDesc {
    std::int32_t kind = typeDescCode(TypeDescType::UNKNOWN);
    BaseTypeDesc baseType;
    AliasTypeDesc aliasType;
    EnumTypeDesc enumType;
    ListTypeDesc listType;
    ArrayTypeDesc arrayType;
    StructTypeDesc structType;
    SelectTypeDesc selectType;
};

struct ParameterDesc {
    String name;
    TypeDesc type;
    String description;
    bool optional = false;
    String defaultValue;
};
using ParameterDescList = List<ParameterDesc>;

struct FunctionDesc {
    String name;
    String module;
    ParameterDescList parameters;
    ParameterDescList returns;
};
using FunctionDescList = List<FunctionDesc>;

struct GroupDesc {
    String name;
    String description;
    FunctionDescList functions;
};
using GroupDescList = List<GroupDesc>;

struct ModuleDesc {
    String name;
    String description;
    String author;
    GroupDescList groups;
};
using ModuleDescList = List<ModuleDesc>;

struct EventDesc {
    String module;
    String name;
    String description;
    ParameterDescList parameters;
};

} // namespace Ormel::CoreI
