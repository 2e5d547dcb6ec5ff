#include "Core/Catalogue/FunctionDesc.h"

#include "Core/Exception.h"

#include <algorithm>
#include <utility>

namespace Ormel::Core {

namespace {

void checkIndex(const char* what, int32_t index, size_t count) {
    if (index < 0 || size_t(index) >= count)
        throw Exception("Invalid %s index %d", "", "", 0, what, int(index));
}

// Replaces the element at index, or appends at the end of the list.
void putAt(ParameterList& list, const char* what, int32_t index, std::unique_ptr<ParameterDesc> parameter) {
    if (index >= 0 && size_t(index) == list.size()) {
        list.push_back(std::move(parameter));
        return;
    }
    checkIndex(what, index, list.size());
    list[size_t(index)] = std::move(parameter);
}

} // namespace

FunctionDesc::FunctionDesc(std::string name) : name(std::move(name)) {}

FunctionDesc::~FunctionDesc() = default;

int32_t FunctionDesc::addParameter(std::unique_ptr<ParameterDesc> parameter, const std::string& groupName) {
    const int32_t index = int32_t(parameters_.size());
    const auto group = std::find(parameterGroupNames_.begin(), parameterGroupNames_.end(), groupName);
    const size_t groupIndex = size_t(group - parameterGroupNames_.begin());
    if (group == parameterGroupNames_.end()) {
        parameterGroupNames_.push_back(groupName);
        parameterGroups_.emplace_back();
    }
    parameters_.push_back(std::move(parameter));
    parameterGroups_[groupIndex].push_back(index);
    return index;
}

std::vector<ParameterDesc*> FunctionDesc::getRequiredParameters() const {
    return selectParameters(parameters_, false);
}

std::vector<ParameterDesc*> FunctionDesc::getOptionalParameters() const {
    return selectParameters(parameters_, true);
}

void FunctionDesc::removeParameter(int32_t index) {
    checkIndex("parameter", index, parameters_.size());
    // Taken out first: the parameter is destroyed once the groups agree.
    std::unique_ptr<ParameterDesc> removed = std::move(parameters_[size_t(index)]);
    parameters_.erase(parameters_.begin() + index);
    for (std::vector<int32_t>& group : parameterGroups_) {
        group.erase(std::remove(group.begin(), group.end(), index), group.end());
        for (int32_t& member : group)
            if (member > index)
                --member;
    }
}

void FunctionDesc::setParameter(int32_t index, std::unique_ptr<ParameterDesc> parameter) {
    putAt(parameters_, "parameter", index, std::move(parameter));
}

int32_t FunctionDesc::addReturn(std::unique_ptr<ParameterDesc> parameter) {
    returns_.push_back(std::move(parameter));
    return int32_t(returns_.size() - 1);
}

void FunctionDesc::removeReturn(int32_t index) {
    checkIndex("return", index, returns_.size());
    returns_.erase(returns_.begin() + index);
}

void FunctionDesc::setReturn(int32_t index, std::unique_ptr<ParameterDesc> parameter) {
    putAt(returns_, "return", index, std::move(parameter));
}

void FunctionDesc::addAutoValue(const AutoValue& autoValue) {
    autoValues_.push_back(autoValue);
    autoValueCallbacks_.push_back(nullptr);
}

void FunctionDesc::setAutoValueCallback(int32_t index, EntryPoint entry) {
    checkIndex("auto value", index, autoValueCallbacks_.size());
    autoValueCallbacks_[size_t(index)] = entry;
}

PresetDesc* FunctionDesc::addPreset(std::unique_ptr<PresetDesc> preset) {
    PresetDesc* added = preset.get();
    presets_.push_back(std::move(preset));
    sendMessage(nullptr);
    return added;
}

void FunctionDesc::removePreset(PresetDesc* preset) {
    const auto found = std::find_if(presets_.begin(), presets_.end(),
                                    [preset](const std::unique_ptr<PresetDesc>& held) { return held.get() == preset; });
    if (found == presets_.end())
        throw Exception("Preset not found", "", "", 0);
    // Receivers are told while the preset still exists.
    sendMessage(nullptr);
    if (defaultPreset_ == preset)
        defaultPreset_ = nullptr;
    // Searched again: a receiver may have changed the list.
    const auto again = std::find_if(presets_.begin(), presets_.end(),
                                    [preset](const std::unique_ptr<PresetDesc>& held) { return held.get() == preset; });
    if (again != presets_.end())
        presets_.erase(again);
}

void FunctionDesc::setDefaultPreset(PresetDesc* preset) {
    if (preset != nullptr &&
        std::none_of(presets_.begin(), presets_.end(),
                     [preset](const std::unique_ptr<PresetDesc>& held) { return held.get() == preset; }))
        throw Exception("Preset not found", "", "", 0);
    defaultPreset_ = preset;
}

std::unique_ptr<FunctionDesc> FunctionDesc::clone() const {
    auto copy = std::make_unique<FunctionDesc>(name);
    copy->description = description;
    copy->scriptable = scriptable;
    copy->guiable = guiable;
    copy->previewable = previewable;
    copy->state = state;
    copy->deprecationMessage = deprecationMessage;
    copy->scriptFile = scriptFile;
    copy->vsScriptFile = vsScriptFile;
    copy->logName = logName;
    copy->module = module;
    copy->undoRedo = undoRedo;
    copy->parameterGroups_ = parameterGroups_;
    copy->parameterGroupNames_ = parameterGroupNames_;
    for (const auto& parameter : parameters_)
        copy->parameters_.push_back(parameter->clone());
    for (const auto& result : returns_)
        copy->returns_.push_back(result->clone());
    for (const auto& preset : presets_) {
        copy->presets_.push_back(std::make_unique<PresetDesc>(*preset));
        if (preset.get() == defaultPreset_)
            copy->defaultPreset_ = copy->presets_.back().get();
    }
    return copy;
}

std::string FunctionDesc::getScriptSignature() const {
    std::string signature = "def " + name + "(";
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (i != 0)
            signature += ", ";
        signature += parameters_[i]->name;
        if (parameters_[i]->optional)
            signature += " = " + parameters_[i]->defaultValue;
    }
    return signature + "):";
}

std::string FunctionDesc::getAutoValueFunctionName(const std::string& method) const {
    return "getAutoValuesFor" + name + "Using" + method;
}

} // namespace Ormel::Core
