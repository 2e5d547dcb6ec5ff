#pragma once
// The registry of loaded plug-ins. It scans root folders (sub-folders first,
// then package files, each in listing order), loads each candidate and keeps
// the plug-ins in load order. It sends PluginAddedMessage after a plug-in has
// loaded and PluginRemovedMessage before one is destroyed. Loading and
// unloading take no lock: nothing else may use the catalogue meanwhile.

#include "Core/Events/Emitter.h"
#include "Core/Plugins/Plugin.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Core {

class Plugins : public Emitter {
public:
    class PluginMessage : public Emitter::IMessage {
    public:
        enum Kind : int32_t { PluginRemoved = 2, PluginAdded = 3 };
        PluginMessage(Kind kind, Plugin* plugin) : kind(kind), plugin(plugin) {}
        const Kind kind;
        Plugin* const plugin;
    };
    class PluginAddedMessage : public PluginMessage {
    public:
        explicit PluginAddedMessage(Plugin* plugin) : PluginMessage(PluginAdded, plugin) {}
    };
    class PluginRemovedMessage : public PluginMessage {
    public:
        explicit PluginRemovedMessage(Plugin* plugin) : PluginMessage(PluginRemoved, plugin) {}
    };

    using Candidate = std::pair<std::string, int32_t>;
    using Errors = std::vector<std::pair<std::string, std::string>>;

    // Plug-ins read against the Core (PluginContext::fromCore at each load),
    // or against a fixed context.
    Plugins() = default;
    explicit Plugins(PluginContext context) : context_(std::move(context)) {}
    ~Plugins() override;

    // Scans every root, then loads every candidate; (path, message) for each
    // plug-in that failed, which does not stop the others.
    void loadPlugins(const std::vector<std::string>& roots, Errors& errors, int32_t flags);
    // The candidates of one root: every sub-folder but "__modules__", then
    // every file whose name ends with "olmext" (case-sensitive) with the
    // package flag. Nothing for a root that is not a folder. A root, folder
    // or package that another user could change, or that is a symbolic link,
    // is refused: a root is skipped and a refused candidate goes to
    // `refused` with the reason (both are logged at WARNING).
    void scanRoot(const std::string& root, std::vector<Candidate>& candidates, int32_t flags,
                  Errors* refused = nullptr);
    // Loads one plug-in; false with the message in errorText on failure.
    bool loadPlugin(const std::string& path, int32_t flags, std::string& errorText);
    // Destroys every plug-in, first first, each announced before.
    void unloadAll();

    // The plug-in whose module is `module`, or null.
    Plugin* findPlugin(const ModuleDesc* module) const;
    // The plug-in whose module has that name, or null.
    Plugin* findPlugin(const std::string& moduleName) const;
    const std::vector<std::unique_ptr<Plugin>>& getPlugins() const { return plugins_; }
    const std::vector<std::string>& getRoots() const { return roots_; }

private:
    std::optional<PluginContext> context_;
    std::vector<std::string> roots_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

} // namespace Ormel::Core
