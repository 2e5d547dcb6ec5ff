// Build-time tool: writes the scripting glue of one module from its interface
// description, read by the catalogue's own description reader so that the
// glue and the catalogue cannot read a description differently.
//
//   GlueGenerator --module <Name> --pending <pending.txt>
//                 --header <out.h> --header-include <include> --rows <out.cpp>
//                 [--api-header <include>] <Name>=<description.xml>...
//   GlueGenerator --compact <out.cpp> <Name>=<description.xml>...
//
// Every description the module includes must be given as Name=path.
//
// The header declares, in Ormel::<Name>I, the interface types that the
// module's built functions use (structures, selections, the record of a
// function with several results) and one API entry per built function. A
// module whose types and entries are declared by hand names that header with
// --api-header; the generated header then only includes it.
//
// The rows source holds one registration row per scriptable function, event
// connector and auto-value method. A built function's row instantiates the
// one call template with the entry's address, after compile-time checks that
// the entry's parameters and results have the C++ types the description asks
// for (a wrong signature stops the build with a message naming the function).
// A pending name (listed in pending.txt) gets a row without an entry, which
// the binding wrapper answers with "Not yet implemented".
// A pending name that the description does not have stops the generator.
//
// With --compact it writes instead the compact form of every description
// given (Core/Catalogue/CompactDescription.h), compiled into the program and
// registered before the Core starts, so that a start reads no XML.
//
// Outputs are replaced only when their content changes.

#include "Core/Catalogue/CompactDescription.h"
#include "Core/Catalogue/EventDesc.h"
#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/GroupDesc.h"
#include "Core/Catalogue/InterfaceDescriptionReader.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ParameterDesc.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Core/Exception.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Ormel::Core;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeIfChanged(const std::string& path, const std::string& content) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in && std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == content)
            return;
    }
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush())
            throw std::runtime_error("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot replace " + path);
}

// One name a line; blank lines and lines starting with '#' are skipped.
std::set<std::string> readPending(const std::string& path) {
    std::istringstream lines(readFile(path));
    std::set<std::string> names;
    std::string line;
    while (std::getline(lines, line)) {
        line.erase(0, line.find_first_not_of(" \t\r"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty() && line.front() != '#')
            names.insert(line);
    }
    return names;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string capitalised(std::string name) {
    if (!name.empty() && name.front() >= 'a' && name.front() <= 'z')
        name.front() = static_cast<char>(name.front() - 'a' + 'A');
    return name;
}

// Catalogue names the generated code spells out.
struct Names {
    const ModuleDesc& module;

    const TypeDesc& resolve(const TypeDesc& type) const {
        const TypeDesc* current = &type;
        for (int depth = 0; current->getKind() == TypeDesc::AliasKind; ++depth) {
            if (depth > 64)
                throw std::runtime_error("alias chain of " + type.name + " does not end");
            current = &current->resolve(*ownerOf(*current));
        }
        return *current;
    }
    const ModuleDesc* ownerOf(const TypeDesc& type) const { return type.module != nullptr ? type.module : &module; }
    const TypeDesc& find(const std::string& name, const TypeDesc* from) const {
        const ModuleDesc& in = from != nullptr ? *ownerOf(*from) : module;
        return *in.findType(name, true);
    }

    // The C++ type of an interface value of `type` (aliases followed).
    std::string cppType(const TypeDesc& declared) const {
        const TypeDesc& type = resolve(declared);
        switch (type.getKind()) {
        case TypeDesc::BaseKind: return baseType(type.name);
        case TypeDesc::EnumKind: return "std::int32_t";
        case TypeDesc::ListKind:
            return "Ormel::CoreI::List<" + cppType(find(static_cast<const ListTypeDesc&>(type).element, &type)) + ">";
        case TypeDesc::ArrayKind: {
            const auto& array = static_cast<const ArrayTypeDesc&>(type);
            return "std::array<" + cppType(find(array.element, &type)) + ", " + std::to_string(array.size) + ">";
        }
        default: return "Ormel::" + ownerOf(type)->name + "I::" + type.name;
        }
    }
    static std::string baseType(const std::string& name) {
        static const std::map<std::string, std::string> kBase = {
            {"Int", "std::int32_t"},   {"UInt", "std::uint32_t"},  {"Ident", "std::uint32_t"},
            {"Byte", "std::uint8_t"},  {"Long", "std::int64_t"},   {"ULong", "std::uint64_t"},
            {"Short", "std::int16_t"}, {"UShort", "std::uint16_t"}, {"Double", "double"},
            {"Bool", "bool"},          {"String", "Ormel::CoreI::String"}, {"Ptr", "void*"},
            {"None", "std::int32_t"}};
        const auto found = kBase.find(name);
        if (found == kBase.end())
            throw std::runtime_error("no interface value for the basic type " + name);
        return found->second;
    }
    // How an entry takes a parameter: scalars by value, the rest by reference.
    std::string parameterType(const TypeDesc& declared) const {
        const TypeDesc& type = resolve(declared);
        const std::string name = cppType(type);
        const bool scalar = type.getKind() == TypeDesc::EnumKind ||
                            (type.getKind() == TypeDesc::BaseKind && type.name != "String");
        return scalar ? name : "const " + name + "&";
    }
};

// A default written in a description as a C++ initialiser, for the scalar
// fields whose default is a plain number, a boolean or an enumeration value;
// empty when the value-initialised member is what the text says or the text
// is not one of those.
std::string scalarInitialiser(const Names& names, const TypeDesc& declared, const std::string& text) {
    if (text.empty())
        return "";
    const TypeDesc& type = names.resolve(declared);
    if (type.getKind() == TypeDesc::EnumKind) {
        const auto& enumeration = static_cast<const EnumTypeDesc&>(type);
        std::string label = text.substr(text.find_last_of('.') == std::string::npos ? 0 : text.find_last_of('.') + 1);
        for (std::size_t i = 0; i < enumeration.names.size(); ++i)
            if (enumeration.names[i] == label)
                return std::to_string(enumeration.values[i]);
        return "";
    }
    if (type.getKind() != TypeDesc::BaseKind || type.name == "String" || type.name == "Ptr")
        return "";
    if (type.name == "Bool")
        return text == "true" || text == "True" || text == "1" ? "true" : "";
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return "";
    return type.name == "Double" ? text + (text.find_first_of(".eE") == std::string::npos ? ".0" : "") : text;
}

struct Function {
    const GroupDesc* group;
    const FunctionDesc* desc;
    // Auto-value method; empty for the function itself.
    std::string method;
    std::string entryName;
};

class Generator {
public:
    Generator(const ModuleDesc& module, std::set<std::string> pending, std::string apiHeader)
        : module_(module), names_{module}, pending_(std::move(pending)), apiHeader_(std::move(apiHeader)) {
        for (const GroupDesc* group : module.getGroups()) {
            for (const FunctionDesc* function : group->getFunctions()) {
                if (!function->scriptable)
                    continue;
                functions_.push_back({group, function, "", function->name});
                for (const FunctionDesc::AutoValue& autoValue : function->getAutoValues())
                    functions_.push_back({group, function, autoValue.method,
                                          function->getAutoValueFunctionName(autoValue.method)});
            }
            for (const EventDesc* event : group->getEvents())
                events_.push_back({group, event});
        }
        checkPending();
    }

    std::string header() {
        std::ostringstream out;
        out << "#pragma once\n// Generated from the description of " << module_.name
            << ": do not edit. The interface types and API entries of the module's built\n"
               "// scripting functions.\n\n";
        if (!apiHeader_.empty()) {
            out << "#include \"" << apiHeader_ << "\"\n";
            return out.str();
        }
        out << "#include \"Core/CoreI/List.h\"\n#include \"Core/CoreI/String.h\"\n\n"
               "#include <array>\n#include <cstdint>\n\n";
        collectTypes();
        for (const std::string& include : otherModuleHeaders_)
            out << "#include \"" << include << "\"\n";
        out << "\nnamespace Ormel::" << module_.name << "I {\n\n";
        for (const TypeDesc* type : ownTypes_)
            writeTypeDefinition(out, *type);
        for (const Function& function : functions_)
            if (isBuilt(function))
                writeDeclaration(out, function);
        out << "} // namespace Ormel::" << module_.name << "I\n";
        return out.str();
    }

    std::string rows(const std::string& headerInclude) {
        collectTypes();
        std::ostringstream out;
        out << "// Generated from the description of " << module_.name
            << ": do not edit. One registration row per scripting\n"
               "// function, auto-value method and event connector of the module.\n\n"
               "#include \""
            << headerInclude
            << "\"\n#include \"Script/Glue/EntryCall.h\"\n\n#include <span>\n\nnamespace Ormel::Script::Glue {\n\n";
        for (const TypeDesc* type : shapedTypes_)
            writeShape(out, *type);
        for (const Function& function : functions_)
            if (isBuilt(function) && function.desc->getReturns().size() > 1)
                writeResultShape(out, function);
        out << "} // namespace Ormel::Script::Glue\n\n";
        if (!events_.empty()) {
            out << "namespace Ormel::Script::" << module_.name << "Events {\n";
            for (const auto& [group, event] : events_)
                if (!pending_.count(event->name))
                    out << "std::uint32_t add" << event->name << "Callback(PyObject* callable, PyObject* userData);\n"
                        << "void remove" << event->name << "Callback(std::uint32_t id);\n";
            out << "} // namespace Ormel::Script::" << module_.name << "Events\n\n";
        }
        out << "namespace Ormel::Script {\n\nnamespace {\n\n";
        for (const Function& function : functions_)
            if (isBuilt(function))
                writeChecks(out, function);
        out << "const CallbackRow kRows[] = {\n";
        for (const Function& function : functions_) {
            const std::string slot = function.method.empty() ? "Function" : "AutoValue";
            out << "    {" << quoted(module_.name) << ", " << quoted(function.group->name) << ", "
                << quoted(function.desc->name) << ", CallbackRow::Slot::" << slot << ", ";
            if (isBuilt(function))
                out << "toEntryPoint(&Glue::callEntry<&" << qualifiedEntry(function) << ", "
                    << (function.desc->getReturns().size() > 1 ? "true" : "false") << ">)";
            else
                out << "nullptr";
            out << ", " << (function.method.empty() ? "nullptr" : quoted(function.method)) << "},\n";
        }
        for (const auto& [group, event] : events_) {
            const bool built = !pending_.count(event->name);
            for (const char* direction : {"Connect", "Remove"}) {
                out << "    {" << quoted(module_.name) << ", " << quoted(group->name) << ", " << quoted(event->name)
                    << ", CallbackRow::Slot::Event" << direction << ", ";
                if (built)
                    out << "toEntryPoint(&" << module_.name << "Events::"
                        << (std::string(direction) == "Connect" ? "add" : "remove") << event->name << "Callback)";
                else
                    out << "nullptr";
                out << ", nullptr},\n";
            }
        }
        // An empty array is ill-formed: a module without functions keeps one
        // row that registers nothing.
        if (functions_.empty() && events_.empty())
            out << "    {nullptr, nullptr, nullptr, CallbackRow::Slot::Function, nullptr, nullptr},\n";
        out << "};\n\n} // namespace\n\nstd::span<const CallbackRow> " << rowsFunctionName(module_.name)
            << "() {\n    return kRows;\n}\n\n} // namespace Ormel::Script\n";
        return out.str();
    }

    static std::string rowsFunctionName(const std::string& module) { return "glueRows" + module; }

private:
    bool isBuilt(const Function& function) const { return !pending_.count(function.entryName); }

    std::string qualifiedEntry(const Function& function) const {
        return "Ormel::" + module_.name + "I::" + function.entryName;
    }
    std::string label(const Function& function) const { return module_.name + "." + function.entryName; }

    void checkPending() const {
        std::set<std::string> known;
        for (const Function& function : functions_)
            known.insert(function.entryName);
        for (const auto& [group, event] : events_)
            known.insert(event->name);
        for (const std::string& name : pending_)
            if (!known.count(name))
                throw std::runtime_error("pending name " + name + " is no scriptable function, auto-value method "
                                         "or event of module " + module_.name);
    }

    // The types a built function reaches, through fields, alternatives,
    // list and array elements.
    void collectTypes() {
        if (collected_)
            return;
        collected_ = true;
        for (const Function& function : functions_) {
            if (!isBuilt(function))
                continue;
            for (const auto& parameter : function.desc->getParameters())
                visit(*parameter->type);
            for (const auto& result : function.desc->getReturns())
                visit(*result->type);
            if (!function.method.empty())
                visit(names_.find("AutoValueReturn", nullptr));
        }
    }
    void visit(const TypeDesc& declared) {
        const TypeDesc& type = names_.resolve(declared);
        if (!visited_.insert(&type).second)
            return;
        const std::string owner = names_.ownerOf(type)->name;
        switch (type.getKind()) {
        case TypeDesc::ListKind: visit(names_.find(static_cast<const ListTypeDesc&>(type).element, &type)); return;
        case TypeDesc::ArrayKind: visit(names_.find(static_cast<const ArrayTypeDesc&>(type).element, &type)); return;
        case TypeDesc::StructKind:
            for (const StructTypeDesc::Field& field : static_cast<const StructTypeDesc&>(type).fields)
                visit(names_.find(field.type, &type));
            break;
        case TypeDesc::SelectKind:
            for (const SelectTypeDesc::Choice& choice : static_cast<const SelectTypeDesc&>(type).choices)
                visit(names_.find(choice.type.empty() ? "None" : choice.type, &type));
            break;
        default: return;
        }
        // Fields first, so that definitions come in a compilable order.
        shapedTypes_.push_back(&type);
        if (owner == module_.name)
            ownTypes_.push_back(&type);
        else
            otherModuleHeaders_.insert("Glue/" + owner + "I.h");
    }

    void writeTypeDefinition(std::ostream& out, const TypeDesc& type) const {
        if (!type.description.empty())
            out << "// " << type.description << "\n";
        out << "struct " << type.name << " {\n";
        if (type.getKind() == TypeDesc::StructKind) {
            for (const StructTypeDesc::Field& field : static_cast<const StructTypeDesc&>(type).fields) {
                const TypeDesc& fieldType = names_.find(field.type, &type);
                const std::string initialiser = scalarInitialiser(names_, fieldType, field.defaultValue);
                out << "    " << names_.cppType(fieldType) << " " << field.name
                    << (initialiser.empty() ? "{}" : " = " + initialiser) << ";\n";
            }
        } else {
            out << "    // 0: none chosen; 1 to N: the alternative in declaration order.\n"
                   "    std::int32_t kind = 0;\n";
            for (const SelectTypeDesc::Choice& choice : static_cast<const SelectTypeDesc&>(type).choices)
                out << "    " << names_.cppType(names_.find(choice.type.empty() ? "None" : choice.type, &type)) << " "
                    << choice.name << "{};\n";
        }
        out << "};\n\n";
    }

    std::string resultType(const Function& function) const {
        if (!function.method.empty())
            return "Ormel::CoreI::AutoValueReturn";
        const ParameterList& returns = function.desc->getReturns();
        if (returns.empty())
            return "void";
        if (returns.size() == 1)
            return names_.cppType(*returns.front()->type);
        return capitalised(function.desc->name) + "Result";
    }

    void writeDeclaration(std::ostream& out, const Function& function) const {
        const ParameterList& returns = function.desc->getReturns();
        if (function.method.empty() && returns.size() > 1) {
            out << "// The results of " << function.desc->name << ", in description order.\nstruct "
                << resultType(function) << " {\n";
            for (const auto& result : returns)
                out << "    " << names_.cppType(*result->type) << " " << result->name << "{};\n";
            out << "};\n";
        }
        if (!function.desc->description.empty())
            out << "// " << function.desc->description << "\n";
        out << resultType(function) << " " << function.entryName << "(";
        const ParameterList& parameters = function.desc->getParameters();
        for (std::size_t i = 0; i < parameters.size(); ++i)
            out << (i > 0 ? ", " : "") << names_.parameterType(*parameters[i]->type) << " " << parameters[i]->name;
        out << ");\n\n";
    }

    void writeShape(std::ostream& out, const TypeDesc& type) const {
        const std::string name = names_.cppType(type);
        const bool select = type.getKind() == TypeDesc::SelectKind;
        out << "template <> struct Shape<" << name << "> {\n    static constexpr bool isSelect = "
            << (select ? "true" : "false") << ";\n    static auto fields(" << name << "& v) {\n        return std::tie(";
        std::vector<std::string> members;
        if (select) {
            members.push_back("kind");
            for (const SelectTypeDesc::Choice& choice : static_cast<const SelectTypeDesc&>(type).choices)
                members.push_back(choice.name);
        } else {
            for (const StructTypeDesc::Field& field : static_cast<const StructTypeDesc&>(type).fields)
                members.push_back(field.name);
        }
        for (std::size_t i = 0; i < members.size(); ++i)
            out << (i > 0 ? ", " : "") << "v." << members[i];
        out << ");\n    }\n};\n\n";
    }

    void writeResultShape(std::ostream& out, const Function& function) const {
        const std::string record = "EntryResult<&" + qualifiedEntry(function) + ">";
        out << "template <> struct Shape<" << record << "> {\n    static constexpr bool isSelect = false;\n"
            << "    static auto fields(" << record << "& v) {\n        return std::tie(";
        const ParameterList& returns = function.desc->getReturns();
        for (std::size_t i = 0; i < returns.size(); ++i)
            out << (i > 0 ? ", " : "") << "v." << returns[i]->name;
        out << ");\n    }\n};\n\n";
    }

    void writeChecks(std::ostream& out, const Function& function) const {
        const std::string entry = "&" + qualifiedEntry(function);
        out << "static_assert(Glue::parametersAre<" << entry;
        for (const auto& parameter : function.desc->getParameters())
            out << ", " << names_.cppType(*parameter->type);
        out << ">(),\n              " << quoted(label(function) + ": the entry's parameters do not have the types "
                                                                 "of the description")
            << ");\n";
        const ParameterList& returns = function.desc->getReturns();
        if (function.method.empty() && returns.size() > 1) {
            out << "static_assert(";
            for (std::size_t i = 0; i < returns.size(); ++i)
                out << (i > 0 ? " &&\n              " : "") << "std::is_same_v<decltype(Glue::EntryResult<" << entry
                    << ">::" << returns[i]->name << "), " << names_.cppType(*returns[i]->type) << ">";
            out << ",\n              " << quoted(label(function) + ": the entry's results do not have the types of "
                                                                    "the description")
                << ");\n\n";
        } else {
            out << "static_assert(std::is_same_v<Glue::EntryResult<" << entry << ">, " << resultType(function)
                << ">,\n              " << quoted(label(function) + ": the entry's result does not have the type of "
                                                                      "the description")
                << ");\n\n";
        }
    }

    const ModuleDesc& module_;
    Names names_;
    std::set<std::string> pending_;
    std::string apiHeader_;
    std::vector<Function> functions_;
    std::vector<std::pair<const GroupDesc*, const EventDesc*>> events_;
    bool collected_ = false;
    std::set<const TypeDesc*> visited_;
    std::vector<const TypeDesc*> shapedTypes_;
    std::vector<const TypeDesc*> ownTypes_;
    std::set<std::string> otherModuleHeaders_;
};

struct Options {
    std::string module;
    std::string pending;
    std::string header;
    std::string headerInclude;
    std::string rows;
    std::string apiHeader;
    std::string compact;
    DescriptionTexts texts;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::runtime_error(argument + " needs a value");
            return argv[++i];
        };
        if (argument == "--module")
            options.module = value();
        else if (argument == "--pending")
            options.pending = value();
        else if (argument == "--header")
            options.header = value();
        else if (argument == "--header-include")
            options.headerInclude = value();
        else if (argument == "--rows")
            options.rows = value();
        else if (argument == "--api-header")
            options.apiHeader = value();
        else if (argument == "--compact")
            options.compact = value();
        else if (const std::size_t equals = argument.find('='); equals != std::string::npos)
            options.texts[argument.substr(0, equals)] = readFile(argument.substr(equals + 1));
        else
            throw std::runtime_error("unknown argument " + argument);
    }
    if (!options.compact.empty())
        return options;
    if (options.module.empty() || options.header.empty() || options.rows.empty() || options.headerInclude.empty())
        throw std::runtime_error("--module, --header, --header-include and --rows are required");
    if (!options.texts.count(options.module))
        throw std::runtime_error("no description given for module " + options.module);
    return options;
}

// A string literal of the bytes, cut into lines, with three-digit octal
// escapes (which no following digit extends) for the bytes that are not
// printable or would end the literal, an escape or a trigraph.
std::string bytesLiteral(const std::string& bytes) {
    std::string out = "\n    \"";
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (column >= 100) {
            out += "\"\n    \"";
            column = 0;
        }
        const bool plain = byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\' && byte != '?';
        if (plain) {
            out += static_cast<char>(byte);
            ++column;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\%03o", byte);
            out += escaped;
            column += 4;
        }
    }
    return out + "\"";
}

std::string compactSource(const DescriptionTexts& texts) {
    std::ostringstream out;
    out << "// Generated from the module descriptions: do not edit. Their compact forms,\n"
           "// registered with the Core before it starts.\n\n"
           "#include \"Core/Resources/BuiltinDescriptions.h\"\n#include \"Script/Glue/CompactBuiltins.h\"\n\n"
           "#include <string_view>\n\n"
           "namespace Ormel::Script {\n\nnamespace {\n\n";
    std::ostringstream entries;
    for (const auto& [name, text] : texts) {
        ModuleDesc module(std::string(), false);
        ModuleDescReader(module).readText(text, texts);
        const std::string bytes = writeCompactDescription(module);
        out << "const char k" << name << "[] =" << bytesLiteral(bytes) << ";\n\n";
        entries << "        {" << quoted(name) << ", std::string_view(k" << name << ", sizeof(k" << name
                << ") - 1)},\n";
    }
    out << "} // namespace\n\nconst Core::CompactDescriptions& builtinCompactDescriptions() {\n"
           "    static const Core::CompactDescriptions descriptions = {\n"
        << entries.str()
        << "    };\n    return descriptions;\n}\n\n"
           "const bool compactDescriptionsRegistered =\n"
           "    (Core::setCompactBuiltinDescriptions(&builtinCompactDescriptions()), true);\n\n"
           "} // namespace Ormel::Script\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parseOptions(argc, argv);
        if (!options.compact.empty()) {
            writeIfChanged(options.compact, compactSource(options.texts));
            return 0;
        }
        ModuleDesc module(std::string(), false);
        ModuleDescReader(module).readText(options.texts.at(options.module), options.texts);
        if (module.name != options.module)
            throw std::runtime_error("the description of " + options.module + " names its module " + module.name);
        Generator generator(module, options.pending.empty() ? std::set<std::string>() : readPending(options.pending),
                            options.apiHeader);
        writeIfChanged(options.header, generator.header());
        writeIfChanged(options.rows, generator.rows(options.headerInclude));
        return 0;
    } catch (const Ormel::Exception& error) {
        std::cerr << "GlueGenerator: " << error.getMessage() << "\n";
    } catch (const std::exception& error) {
        std::cerr << "GlueGenerator: " << error.what() << "\n";
    }
    return 1;
}
