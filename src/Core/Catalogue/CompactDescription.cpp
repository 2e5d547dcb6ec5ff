#include "Core/Catalogue/CompactDescription.h"

#include "Core/Catalogue/ClassDesc.h"
#include "Core/Catalogue/ConstantDesc.h"
#include "Core/Catalogue/EventDesc.h"
#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/GroupDesc.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ParameterDesc.h"
#include "Core/Catalogue/PresetDesc.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Core/Exception.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Ormel::Core {

namespace {

class Writer {
public:
    void number(int64_t value) {
        // Zigzag, then seven bits a byte.
        uint64_t bits = (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
        while (bits >= 0x80) {
            bytes_ += static_cast<char>((bits & 0x7f) | 0x80);
            bits >>= 7;
        }
        bytes_ += static_cast<char>(bits);
    }
    void flag(bool value) { number(value ? 1 : 0); }
    void text(const std::string& value) {
        number(static_cast<int64_t>(value.size()));
        bytes_ += value;
    }
    void pairs(const std::vector<std::pair<std::string, std::string>>& values) {
        number(static_cast<int64_t>(values.size()));
        for (const auto& [key, value] : values) {
            text(key);
            text(value);
        }
    }
    void attributes(const AttributeDesc& owner) {
        number(static_cast<int64_t>(owner.getAttributes().size()));
        for (const auto& [key, value] : owner.getAttributes()) {
            text(key);
            text(value);
        }
    }
    void typeReference(const TypeDesc* type) {
        text(type != nullptr && type->module != nullptr ? type->module->name : "");
        text(type != nullptr ? type->name : "");
    }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

class Reader {
public:
    Reader(std::string_view bytes, const std::string& module) : bytes_(bytes), module_(module) {}

    int64_t number() {
        uint64_t bits = 0;
        for (int shift = 0;; shift += 7) {
            if (position_ >= bytes_.size() || shift > 63)
                fail();
            const auto byte = static_cast<unsigned char>(bytes_[position_++]);
            bits |= static_cast<uint64_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0)
                break;
        }
        return static_cast<int64_t>(bits >> 1) ^ -static_cast<int64_t>(bits & 1);
    }
    int32_t integer() {
        const int64_t value = number();
        if (value < INT32_MIN || value > INT32_MAX)
            fail();
        return static_cast<int32_t>(value);
    }
    bool flag() { return number() != 0; }
    std::size_t count() {
        const int64_t value = number();
        // Every counted item takes at least one byte.
        if (value < 0 || static_cast<uint64_t>(value) > bytes_.size() - position_)
            fail();
        return static_cast<std::size_t>(value);
    }
    std::string text() {
        const std::size_t size = count();
        std::string value(bytes_.substr(position_, size));
        position_ += size;
        return value;
    }
    std::vector<std::pair<std::string, std::string>> pairs() {
        std::vector<std::pair<std::string, std::string>> values(count());
        for (auto& [key, value] : values) {
            key = text();
            value = text();
        }
        return values;
    }
    void attributes(AttributeDesc& owner) {
        for (std::size_t i = count(); i > 0; --i) {
            std::string key = text();
            owner.setAttribute(key, text());
        }
    }
    const TypeDesc* typeReference(const ModuleDesc& module) {
        const std::string owner = text();
        const std::string name = text();
        if (name.empty())
            return nullptr;
        return module.findType(owner.empty() ? name : owner + "." + name, true);
    }
    bool atEnd() const { return position_ == bytes_.size(); }
    [[noreturn]] void fail() const {
        throw ExceptionCore("Invalid compact description of %s", "", "", 0, module_.c_str());
    }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
    const std::string& module_;
};

enum class Member : int32_t { Function = 1, IncludedFunction, Class, Event, IncludedEvent };

// ------------------------------------------------------------------ writing

void writeType(Writer& out, const TypeDesc& type) {
    out.number(type.getKind());
    out.text(type.name);
    out.text(type.description);
    out.text(type.entityType);
    out.flag(type.analytics);
    out.attributes(type);
    switch (type.getKind()) {
    case TypeDesc::AliasKind: out.text(static_cast<const AliasTypeDesc&>(type).target); break;
    case TypeDesc::EnumKind: {
        const auto& enumeration = static_cast<const EnumTypeDesc&>(type);
        out.text(enumeration.underlyingType);
        out.number(static_cast<int64_t>(enumeration.names.size()));
        for (std::size_t i = 0; i < enumeration.names.size(); ++i) {
            out.text(enumeration.names[i]);
            out.number(enumeration.values[i]);
        }
        break;
    }
    case TypeDesc::ListKind: out.text(static_cast<const ListTypeDesc&>(type).element); break;
    case TypeDesc::ArrayKind: {
        const auto& array = static_cast<const ArrayTypeDesc&>(type);
        out.text(array.element);
        out.number(array.size);
        break;
    }
    case TypeDesc::StructKind: {
        const auto& structure = static_cast<const StructTypeDesc&>(type);
        out.number(static_cast<int64_t>(structure.fields.size()));
        for (const StructTypeDesc::Field& field : structure.fields) {
            out.text(field.name);
            out.text(field.type);
            out.text(field.defaultValue);
            out.text(field.disableValue);
            out.text(field.displayName);
            out.text(field.description);
            out.pairs(field.values);
        }
        break;
    }
    case TypeDesc::SelectKind: {
        const auto& select = static_cast<const SelectTypeDesc&>(type);
        out.number(static_cast<int64_t>(select.choices.size()));
        for (const SelectTypeDesc::Choice& choice : select.choices) {
            out.text(choice.name);
            out.text(choice.type);
            out.text(choice.label);
            out.text(choice.defaultValue);
        }
        break;
    }
    default: break;
    }
}

void writeParameter(Writer& out, const ParameterDesc& parameter) {
    out.typeReference(parameter.type);
    out.text(parameter.name);
    out.text(parameter.displayName);
    out.text(parameter.description);
    out.flag(parameter.optional);
    out.flag(parameter.selection);
    out.text(parameter.defaultValue);
    out.text(parameter.disableValue);
    out.number(parameter.state);
    out.pairs(parameter.values);
    out.attributes(parameter);
}

void writeParameters(Writer& out, const ParameterList& parameters) {
    out.number(static_cast<int64_t>(parameters.size()));
    for (const auto& parameter : parameters)
        writeParameter(out, *parameter);
}

void writeFunction(Writer& out, const FunctionDesc& function) {
    out.text(function.name);
    out.text(function.displayName);
    out.text(function.description);
    out.number(function.toolbar);
    out.flag(function.sync);
    out.flag(function.scriptable);
    out.flag(function.isPrivate);
    out.flag(function.guiable);
    out.flag(function.previewable);
    out.number(function.state);
    out.text(function.deprecationMessage);
    out.text(function.scriptFile);
    out.text(function.vsScriptFile);
    out.text(function.logName);
    out.flag(function.undoRedo);
    out.flag(function.loggerDisabled);
    // Each parameter with the name of its parameter group.
    const ParameterList& parameters = function.getParameters();
    std::vector<std::string> groupOf(parameters.size());
    const auto& groups = function.getParameterGroups();
    const auto& groupNames = function.getParameterGroupNames();
    for (std::size_t g = 0; g < groups.size() && g < groupNames.size(); ++g)
        for (const int32_t index : groups[g])
            if (index >= 0 && static_cast<std::size_t>(index) < groupOf.size())
                groupOf[static_cast<std::size_t>(index)] = groupNames[g];
    out.number(static_cast<int64_t>(parameters.size()));
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        out.text(groupOf[i]);
        writeParameter(out, *parameters[i]);
    }
    writeParameters(out, function.getReturns());
    out.number(static_cast<int64_t>(function.getAutoValues().size()));
    for (const FunctionDesc::AutoValue& autoValue : function.getAutoValues()) {
        out.text(autoValue.method);
        out.flag(autoValue.automatic);
        out.flag(autoValue.hidden);
    }
    out.number(static_cast<int64_t>(function.getPresets().size()));
    for (const auto& preset : function.getPresets()) {
        out.text(preset->name);
        out.flag(preset->user);
        out.text(preset->module);
        out.text(preset->function);
        out.flag(preset.get() == function.getDefaultPreset());
        out.number(static_cast<int64_t>(preset->values.size()));
        for (const auto& [key, value] : preset->values) {
            out.text(key);
            out.text(value);
        }
    }
}

void writeClass(Writer& out, const ClassDesc& classDesc) {
    out.text(classDesc.name);
    out.text(classDesc.displayName);
    out.text(classDesc.description);
    out.flag(classDesc.scriptable);
    out.flag(classDesc.guiable);
    out.number(classDesc.state);
    out.text(classDesc.deprecationMessage);
    out.text(classDesc.logName);
    out.flag(classDesc.undoRedo);
    out.flag(classDesc.loggerDisabled);
    writeParameters(out, classDesc.getEntryAttributes());
    writeParameters(out, classDesc.getAttributes());
    out.number(static_cast<int64_t>(classDesc.messages.size()));
    for (const std::string& message : classDesc.messages)
        out.text(message);
    out.number(static_cast<int64_t>(classDesc.methods.size()));
    for (const std::string& method : classDesc.methods)
        out.text(method);
}

void writeGroup(Writer& out, const GroupDesc& group) {
    out.text(group.name);
    out.text(group.description);
    const auto functions = group.getFunctions();
    const auto includedFunctions = group.getIncludedFunctions();
    const auto classes = group.getClasses();
    const auto events = group.getEvents();
    const auto includedEvents = group.getIncludedEvents();
    out.number(static_cast<int64_t>(functions.size() + includedFunctions.size() + classes.size() + events.size() +
                                    includedEvents.size()));
    for (const FunctionDesc* function : functions) {
        out.number(static_cast<int32_t>(Member::Function));
        writeFunction(out, *function);
    }
    for (const GroupDesc::IncludedFunction* function : includedFunctions) {
        out.number(static_cast<int32_t>(Member::IncludedFunction));
        out.text(function->name);
        out.text(function->module);
        out.text(function->function);
        out.number(function->toolbar);
        out.flag(function->sync);
        out.flag(function->scriptable);
        out.flag(function->isPrivate);
        out.flag(function->guiable);
        out.flag(function->loggerDisabled);
    }
    for (const ClassDesc* classDesc : classes) {
        out.number(static_cast<int32_t>(Member::Class));
        writeClass(out, *classDesc);
    }
    for (const EventDesc* event : events) {
        out.number(static_cast<int32_t>(Member::Event));
        out.text(event->name);
        out.text(event->displayName);
        out.text(event->description);
        writeParameters(out, event->getParameters());
    }
    for (const GroupDesc::IncludedEvent* event : includedEvents) {
        out.number(static_cast<int32_t>(Member::IncludedEvent));
        out.text(event->name);
        out.text(event->module);
        out.text(event->event);
    }
}

// ------------------------------------------------------------------ reading

std::unique_ptr<TypeDesc> readType(Reader& in) {
    const int32_t kind = in.integer();
    std::string name = in.text();
    std::string description = in.text();
    std::string entityType = in.text();
    const bool analytics = in.flag();
    std::unique_ptr<TypeDesc> type;
    // Attributes come before the kind's own fields: kept aside until the
    // type exists.
    BaseTypeDesc attributes("");
    in.attributes(attributes);
    switch (kind) {
    case TypeDesc::BaseKind: type = std::make_unique<BaseTypeDesc>(name); break;
    case TypeDesc::AliasKind: type = std::make_unique<AliasTypeDesc>(name, in.text()); break;
    case TypeDesc::EnumKind: {
        auto enumeration = std::make_unique<EnumTypeDesc>(name);
        enumeration->underlyingType = in.text();
        for (std::size_t i = in.count(); i > 0; --i) {
            std::string label = in.text();
            enumeration->addValue(label, in.integer());
        }
        type = std::move(enumeration);
        break;
    }
    case TypeDesc::ListKind: type = std::make_unique<ListTypeDesc>(name, in.text()); break;
    case TypeDesc::ArrayKind: {
        std::string element = in.text();
        type = std::make_unique<ArrayTypeDesc>(name, std::move(element), in.integer());
        break;
    }
    case TypeDesc::StructKind: {
        auto structure = std::make_unique<StructTypeDesc>(name);
        structure->fields.resize(in.count());
        for (StructTypeDesc::Field& field : structure->fields) {
            field.name = in.text();
            field.type = in.text();
            field.defaultValue = in.text();
            field.disableValue = in.text();
            field.displayName = in.text();
            field.description = in.text();
            field.values = in.pairs();
        }
        type = std::move(structure);
        break;
    }
    case TypeDesc::SelectKind: {
        auto select = std::make_unique<SelectTypeDesc>(name);
        select->choices.resize(in.count());
        for (SelectTypeDesc::Choice& choice : select->choices) {
            choice.name = in.text();
            choice.type = in.text();
            choice.label = in.text();
            choice.defaultValue = in.text();
        }
        type = std::move(select);
        break;
    }
    default: in.fail();
    }
    type->description = std::move(description);
    type->entityType = std::move(entityType);
    type->analytics = analytics;
    for (const auto& [key, value] : attributes.getAttributes())
        type->setAttribute(key, value);
    return type;
}

std::unique_ptr<ParameterDesc> readParameter(Reader& in, const ModuleDesc& module) {
    auto parameter = std::make_unique<ParameterDesc>();
    parameter->type = in.typeReference(module);
    parameter->name = in.text();
    parameter->displayName = in.text();
    parameter->description = in.text();
    parameter->optional = in.flag();
    parameter->selection = in.flag();
    parameter->defaultValue = in.text();
    parameter->disableValue = in.text();
    parameter->state = in.integer();
    parameter->values = in.pairs();
    in.attributes(*parameter);
    return parameter;
}

template <typename Add> void readParameters(Reader& in, const ModuleDesc& module, Add add) {
    for (std::size_t i = in.count(); i > 0; --i)
        add(readParameter(in, module));
}

std::unique_ptr<FunctionDesc> readFunction(Reader& in, ModuleDesc& module) {
    auto function = std::make_unique<FunctionDesc>(in.text());
    function->module = &module;
    function->displayName = in.text();
    function->description = in.text();
    function->toolbar = in.integer();
    function->sync = in.flag();
    function->scriptable = in.flag();
    function->isPrivate = in.flag();
    function->guiable = in.flag();
    function->previewable = in.flag();
    function->state = in.integer();
    function->deprecationMessage = in.text();
    function->scriptFile = in.text();
    function->vsScriptFile = in.text();
    function->logName = in.text();
    function->undoRedo = in.flag();
    function->loggerDisabled = in.flag();
    for (std::size_t i = in.count(); i > 0; --i) {
        const std::string group = in.text();
        function->addParameter(readParameter(in, module), group);
    }
    readParameters(in, module, [&](std::unique_ptr<ParameterDesc> result) { function->addReturn(std::move(result)); });
    for (std::size_t i = in.count(); i > 0; --i) {
        FunctionDesc::AutoValue autoValue;
        autoValue.method = in.text();
        autoValue.automatic = in.flag();
        autoValue.hidden = in.flag();
        function->addAutoValue(autoValue);
    }
    for (std::size_t i = in.count(); i > 0; --i) {
        auto preset = std::make_unique<PresetDesc>();
        preset->name = in.text();
        preset->user = in.flag();
        preset->module = in.text();
        preset->function = in.text();
        const bool isDefault = in.flag();
        for (std::size_t v = in.count(); v > 0; --v) {
            std::string key = in.text();
            preset->values[key] = in.text();
        }
        PresetDesc* added = function->addPreset(std::move(preset));
        if (isDefault)
            function->setDefaultPreset(added);
    }
    return function;
}

std::unique_ptr<ClassDesc> readClass(Reader& in, ModuleDesc& module) {
    auto classDesc = std::make_unique<ClassDesc>(in.text());
    classDesc->module = &module;
    classDesc->displayName = in.text();
    classDesc->description = in.text();
    classDesc->scriptable = in.flag();
    classDesc->guiable = in.flag();
    classDesc->state = in.integer();
    classDesc->deprecationMessage = in.text();
    classDesc->logName = in.text();
    classDesc->undoRedo = in.flag();
    classDesc->loggerDisabled = in.flag();
    readParameters(in, module, [&](std::unique_ptr<ParameterDesc> p) { classDesc->addEntryAttribute(std::move(p)); });
    readParameters(in, module, [&](std::unique_ptr<ParameterDesc> p) { classDesc->addAttribute(std::move(p)); });
    for (std::size_t i = in.count(); i > 0; --i)
        classDesc->messages.push_back(in.text());
    for (std::size_t i = in.count(); i > 0; --i)
        classDesc->methods.push_back(in.text());
    return classDesc;
}

void readGroup(Reader& in, ModuleDesc& module) {
    GroupDesc& group = module.getOrCreateGroup(in.text());
    group.description = in.text();
    for (std::size_t i = in.count(); i > 0; --i) {
        switch (static_cast<Member>(in.integer())) {
        case Member::Function: group.addFunction(readFunction(in, module)); break;
        case Member::IncludedFunction: {
            auto function = std::make_unique<GroupDesc::IncludedFunction>();
            function->name = in.text();
            function->module = in.text();
            function->function = in.text();
            function->toolbar = in.integer();
            function->sync = in.flag();
            function->scriptable = in.flag();
            function->isPrivate = in.flag();
            function->guiable = in.flag();
            function->loggerDisabled = in.flag();
            group.addIncludedFunction(std::move(function));
            break;
        }
        case Member::Class: group.addClass(readClass(in, module)); break;
        case Member::Event: {
            auto event = std::make_unique<EventDesc>(in.text());
            event->module = &module;
            event->displayName = in.text();
            event->description = in.text();
            readParameters(in, module, [&](std::unique_ptr<ParameterDesc> p) { event->addParameter(std::move(p)); });
            group.addEvent(std::move(event));
            break;
        }
        case Member::IncludedEvent: {
            auto event = std::make_unique<GroupDesc::IncludedEvent>();
            event->name = in.text();
            event->module = in.text();
            event->event = in.text();
            group.addIncludedEvent(std::move(event));
            break;
        }
        default: in.fail();
        }
    }
}

} // namespace

std::string writeCompactDescription(const ModuleDesc& module) {
    Writer out;
    out.text(module.name);
    out.text(module.description);
    out.text(module.nameSpace);
    out.text(module.author);
    out.flag(module.exportSymbols);
    out.number(module.state);
    out.text(module.version);
    const std::vector<std::string> includes = module.getIncludedModuleNames();
    out.number(static_cast<int64_t>(includes.size()));
    for (const std::string& include : includes)
        out.text(include);
    out.number(static_cast<int64_t>(module.getTypes().size()));
    for (const auto& [name, type] : module.getTypes())
        writeType(out, *type);
    out.number(static_cast<int64_t>(module.getConstants().size()));
    for (const auto& [name, constant] : module.getConstants()) {
        out.text(constant->name);
        out.typeReference(constant->type);
        out.text(constant->value);
        out.text(constant->description);
    }
    const std::vector<GroupDesc*> groups = module.getGroups();
    out.number(static_cast<int64_t>(groups.size()));
    for (const GroupDesc* group : groups)
        writeGroup(out, *group);
    return out.take();
}

void readCompactDescription(std::string_view bytes, const CompactDescriptions& descriptions, ModuleDesc& module) {
    const std::string label = module.name.empty() ? std::string("a module") : module.name;
    Reader in(bytes, label);
    module.name = in.text();
    module.description = in.text();
    module.nameSpace = in.text();
    module.author = in.text();
    module.exportSymbols = in.flag();
    module.state = in.integer();
    module.version = in.text();
    for (std::size_t i = in.count(); i > 0; --i) {
        const std::string include = in.text();
        const auto found = descriptions.find(include);
        // The descriptions were checked for cycles when they were written.
        if (found == descriptions.end() || include == module.name)
            throw ExceptionCore("Included module %s not found\n", "", "", 0, include.c_str());
        auto copy = std::make_unique<ModuleDesc>(include, false);
        readCompactDescription(found->second, descriptions, *copy);
        module.addInclude(std::move(copy));
    }
    for (std::size_t i = in.count(); i > 0; --i) {
        std::unique_ptr<TypeDesc> type = readType(in);
        const std::string name = type->name;
        module.addType(name, std::move(type));
    }
    for (std::size_t i = in.count(); i > 0; --i) {
        auto constant = std::make_unique<ConstantDesc>();
        constant->name = in.text();
        constant->type = in.typeReference(module);
        constant->value = in.text();
        constant->description = in.text();
        module.addConstant(std::move(constant));
    }
    for (std::size_t i = in.count(); i > 0; --i)
        readGroup(in, module);
    if (!in.atEnd())
        in.fail();
}

} // namespace Ormel::Core
