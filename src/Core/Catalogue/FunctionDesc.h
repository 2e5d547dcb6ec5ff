#pragma once
// A scripting function: texts, flags, parameters and return values, parameter
// groups, auto-value methods, presets and the entry points that the scripting
// layer binds to it. As an Emitter it sends a message-less notification each
// time a preset is added and just before one is removed.

#include "Core/Catalogue/EntryPoint.h"
#include "Core/Catalogue/ParameterDesc.h"
#include "Core/Catalogue/PresetDesc.h"
#include "Core/Catalogue/Stability.h"
#include "Core/Events/Emitter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Core {

class ModuleDesc;

class FunctionDesc : public Emitter {
public:
    // A method that computes automatic values of the parameters.
    struct AutoValue {
        std::string method;
        bool automatic = false;
        bool hidden = false;
    };

    explicit FunctionDesc(std::string name = std::string());
    ~FunctionDesc() override;

    std::string name;
    std::string displayName;
    std::string description;
    int32_t toolbar = ToolbarPosition::None;
    // Must run on the session's main thread.
    bool sync = false;
    bool scriptable = true;
    bool isPrivate = false;
    // Offered in user interfaces.
    bool guiable = true;
    // Has preview entry points.
    bool previewable = false;
    int32_t state = Stability::Stable;
    std::string deprecationMessage;
    // Plug-in functions: the script or visual script that implements them.
    std::string scriptFile;
    std::string vsScriptFile;
    std::string logName;
    // The declaring module; not owned.
    ModuleDesc* module = nullptr;
    // False: a call opens no undo step.
    bool undoRedo = true;
    // True: calls are not journalled.
    bool loggerDisabled = false;

    EntryPoint callback = nullptr;
    EntryPoint previewStartCallback = nullptr;
    EntryPoint previewUpdateCallback = nullptr;
    EntryPoint previewQuitCallback = nullptr;

    // Parameters. addParameter appends and lists the new index in the group
    // of that exact name (created last when new); answers the index.
    int32_t addParameter(std::unique_ptr<ParameterDesc> parameter, const std::string& groupName);
    const ParameterList& getParameters() const { return parameters_; }
    std::vector<ParameterDesc*> getRequiredParameters() const;
    std::vector<ParameterDesc*> getOptionalParameters() const;
    // Erases and destroys the parameter; every group drops the index and
    // renumbers the larger ones.
    void removeParameter(int32_t index);
    // Replaces (destroying the old one) or, at the end of the list, appends.
    void setParameter(int32_t index, std::unique_ptr<ParameterDesc> parameter);
    const std::vector<std::vector<int32_t>>& getParameterGroups() const { return parameterGroups_; }
    const std::vector<std::string>& getParameterGroupNames() const { return parameterGroupNames_; }

    // Return values; addReturn answers the index.
    int32_t addReturn(std::unique_ptr<ParameterDesc> parameter);
    const ParameterList& getReturns() const { return returns_; }
    void removeReturn(int32_t index);
    void setReturn(int32_t index, std::unique_ptr<ParameterDesc> parameter);

    // Auto-value methods, each with a callback slot (null until stored).
    void addAutoValue(const AutoValue& autoValue);
    const std::vector<AutoValue>& getAutoValues() const { return autoValues_; }
    const std::vector<EntryPoint>& getAutoValueCallbacks() const { return autoValueCallbacks_; }
    void setAutoValueCallback(int32_t index, EntryPoint entry);

    // Presets in order of addition; names need not be unique. addPreset
    // notifies the receivers after appending.
    PresetDesc* addPreset(std::unique_ptr<PresetDesc> preset);
    const std::vector<std::unique_ptr<PresetDesc>>& getPresets() const { return presets_; }
    // Notifies, then destroys and erases the preset; a removed default leaves
    // no default. Throws Exception "Preset not found" for a preset not held here.
    void removePreset(PresetDesc* preset);
    PresetDesc* getDefaultPreset() const { return defaultPreset_; }
    // One of the presets, or null. Throws Exception "Preset not found" otherwise.
    void setDefaultPreset(PresetDesc* preset);

    // A copy without receivers, display name, auto values or entry points,
    // whose default preset is the copy of this one's.
    std::unique_ptr<FunctionDesc> clone() const;

    // "def name(a, b = 2):".
    std::string getScriptSignature() const;
    // "getAutoValuesFor" + name + "Using" + method.
    std::string getAutoValueFunctionName(const std::string& method) const;
    std::string getPreviewStartName() const { return name + "PreviewStart"; }
    std::string getPreviewUpdateName() const { return name + "PreviewUpdate"; }
    std::string getPreviewQuitName() const { return name + "PreviewQuit"; }

private:
    ParameterList parameters_;
    ParameterList returns_;
    std::vector<AutoValue> autoValues_;
    std::vector<EntryPoint> autoValueCallbacks_;
    std::vector<std::unique_ptr<PresetDesc>> presets_;
    PresetDesc* defaultPreset_ = nullptr;
    std::vector<std::vector<int32_t>> parameterGroups_;
    std::vector<std::string> parameterGroupNames_;
};

} // namespace Ormel::Core
