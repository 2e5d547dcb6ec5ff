// Construction of the olm sub-modules from the catalogue.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/ModuleBuilder.h"

#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Logging/Log.h"
#include "Core/Threads/Mutex.h"
#include "Core/OrmelCore.h"
#include "Script/BindingWrapper.h"
#include "Script/Docstrings.h"
#include "Script/ExceptionScript.h"
#include "Script/GilGuard.h"
#include "Script/OrmelScript.h"
#include "Script/PythonReference.h"
#include "Script/PythonText.h"
#include "Script/StructClass.h"

#include <deque>
#include <mutex>
#include <set>
#include <vector>

namespace Ormel::Script {

namespace {

using Kind = EntryIdentity::Kind;

// The interpreter keeps pointers to method records, their names and
// docstrings, and the entry identities, for as long as it lives: they are
// kept for the life of the process, across interpreter restarts.
struct EntryStore {
    std::mutex mutex;
    std::deque<EntryIdentity> identities;
    std::deque<std::string> texts;
    std::deque<PyMethodDef> methods;
    std::deque<PyModuleDef> modules;
};

EntryStore& entryStore() {
    static EntryStore* store = new EntryStore();
    return *store;
}

std::mutex lookupMutex;
EntityTypeCodeLookup& entityTypeCodeLookup() {
    static EntityTypeCodeLookup lookup;
    return lookup;
}

PluginFolderLookup& pluginFolderLookup() {
    static PluginFolderLookup lookup;
    return lookup;
}

PluginScriptLookup& pluginScriptLookup() {
    static PluginScriptLookup lookup;
    return lookup;
}

PluginVisualScriptLookup& pluginVisualScriptLookup() {
    static PluginVisualScriptLookup lookup;
    return lookup;
}

// The Python functions of plug-in modules: folder and file names, script
// texts and visual-script parameters reach Python as objects (kept in a list
// of the main module and referred to by position), never as pieces of code
// text. A source is (folder, file) for a plug-in folder, (None, file, code,
// modules folder, plug-in) for a script held in memory, and (path, parameter
// names, default texts) for a visual script.
const char* const kPluginSources = "__olm_plugin_sources__";
const char* const kPluginRunner = "__olm_run_plugin_script__";
const char* const kVisualScriptFunction = "__olm_visual_script_function__";

std::string pluginRunnerText() {
    return std::string("try:\n\t") + kPluginSources + "\nexcept NameError:\n\t" + kPluginSources +
           " = []\n"
           "def " +
           kPluginRunner +
           "(source):\n"
           "\tfolder, name = source[0], source[1]\n"
           "\tif folder is None:\n"
           "\t\tcode, fileName, paths, importer = source[2], name, [source[3]], StringImporter(source[4])\n"
           "\telse:\n"
           "\t\tfileName, paths, importer = folder + '/scripts/' + name, [folder + '/modules', folder + "
           "'/scripts'], None\n"
           "\tfor path in paths:\n"
           "\t\tsys.path.insert(0, path)\n"
           "\tif importer is not None:\n"
           "\t\tsys.meta_path.insert(0, importer)\n"
           "\ttry:\n"
           "\t\tif folder is not None:\n"
           "\t\t\twith open(fileName, encoding='utf8') as f:\n"
           "\t\t\t\tcode = f.read()\n"
           "\t\ttry:\n"
           "\t\t\texec(compile(code, fileName, 'exec'), globals())\n"
           "\t\texcept:\n"
           "\t\t\tprint('Error in file : ' + name)\n"
           "\t\t\traise\n"
           "\tfinally:\n"
           "\t\tif importer is not None:\n"
           "\t\t\tsys.meta_path.remove(importer)\n"
           "\t\tfor path in paths:\n"
           "\t\t\tdel sys.path[0]\n"
           "def " +
           kVisualScriptFunction +
           "(source):\n"
           "\tpath, names, texts = source\n"
           "\tdefaults = {}\n"
           "\tfor name, text in texts.items():\n"
           "\t\ttry:\n"
           "\t\t\tdefaults[name] = __import__('ast').literal_eval(text)\n"
           "\t\texcept Exception:\n"
           "\t\t\tdefaults[name] = text\n"
           "\tdef call(*args, **kwargs):\n"
           "\t\tif len(args) > len(names):\n"
           "\t\t\traise TypeError('too many arguments')\n"
           "\t\tvalues = list(args)\n"
           "\t\tfor name in names[len(args):]:\n"
           "\t\t\tif name in kwargs:\n"
           "\t\t\t\tvalues.append(kwargs.pop(name))\n"
           "\t\t\telif name in defaults:\n"
           "\t\t\t\tvalues.append(defaults[name])\n"
           "\t\t\telse:\n"
           "\t\t\t\traise TypeError('missing argument: ' + name)\n"
           "\t\tif kwargs:\n"
           "\t\t\traise TypeError('unexpected argument: ' + next(iter(kwargs)))\n"
           "\t\treturn olm.vsrunner.vs_run(path, values)\n"
           "\treturn call\n";
}

PyObject* newText(const std::string& text) {
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
}

// Appends the source (a new reference, taken) to the main module's source
// list; its position.
Py_ssize_t addSource(PyObject* created) {
    PythonReference source(created);
    PyObject* main = getMainDictionary();
    PyObject* list = PyDict_GetItemString(main, kPluginSources);
    if (list == nullptr || !PyList_Check(list)) {
        PythonReference fresh(PyList_New(0));
        if (!fresh || PyDict_SetItemString(main, kPluginSources, fresh.get()) != 0)
            throw std::bad_alloc();
        list = fresh.get();
    }
    if (!source || PyList_Append(list, source.get()) != 0)
        throw std::bad_alloc();
    return PyList_GET_SIZE(list) - 1;
}

Py_ssize_t addPluginSource(const std::string& folder, const std::string& fileName) {
    return addSource(Py_BuildValue("(s#s#)", folder.data(), static_cast<Py_ssize_t>(folder.size()),
                                   fileName.data(), static_cast<Py_ssize_t>(fileName.size())));
}

Py_ssize_t addPackedSource(const std::string& fileName, const std::string& code, const std::string& modulesFolder,
                           const std::string& plugin) {
    PythonReference codeText(newText(code));
    if (!codeText)
        throw std::bad_alloc();
    return addSource(Py_BuildValue("(Os#Os#s#)", Py_None, fileName.data(), static_cast<Py_ssize_t>(fileName.size()),
                                   codeText.get(), modulesFolder.data(),
                                   static_cast<Py_ssize_t>(modulesFolder.size()), plugin.data(),
                                   static_cast<Py_ssize_t>(plugin.size())));
}

Py_ssize_t addVisualScriptSource(const std::string& path, const Core::FunctionDesc& function) {
    PythonReference names(PyList_New(0));
    PythonReference defaults(PyDict_New());
    PythonReference pathText(newText(path));
    if (!names || !defaults || !pathText)
        throw std::bad_alloc();
    for (const auto& parameter : function.getParameters()) {
        PythonReference name(newText(parameter->name));
        if (!name || PyList_Append(names.get(), name.get()) != 0)
            throw std::bad_alloc();
        if (!parameter->optional)
            continue;
        PythonReference value(newText(parameter->defaultValue));
        if (!value || PyDict_SetItem(defaults.get(), name.get(), value.get()) != 0)
            throw std::bad_alloc();
    }
    return addSource(PyTuple_Pack(3, pathText.get(), names.get(), defaults.get()));
}

// One method entry to add to the sub-module once it exists.
struct PendingEntry {
    EntryIdentity identity;
    std::string doc;
    bool isEvent = false;
};

const char* keepText(EntryStore& store, std::string text) {
    store.texts.push_back(std::move(text));
    return store.texts.back().c_str();
}

PyCFunction asMethod(PyObject* (*function)(PyObject*, PyObject*, PyObject*)) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

void addEntries(PyObject* module, const std::string& moduleName, const std::vector<PendingEntry>& entries) {
    EntryStore& store = entryStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    PythonReference owner(PyUnicode_FromString(moduleName.c_str()));
    if (!owner)
        throw ExceptionScript("unable to create module", "", "", 0);
    for (const PendingEntry& entry : entries) {
        store.identities.push_back(entry.identity);
        EntryIdentity* identity = &store.identities.back();
        PyMethodDef definition{};
        definition.ml_name = keepText(store, entry.identity.entryName);
        definition.ml_doc = keepText(store, entry.doc);
        if (entry.isEvent) {
            definition.ml_meth = &callEventEntry;
            definition.ml_flags = METH_VARARGS;
        } else {
            definition.ml_meth = asMethod(&callFunctionEntry);
            definition.ml_flags = METH_VARARGS | METH_KEYWORDS;
        }
        store.methods.push_back(definition);
        PythonReference self(PyCapsule_New(identity, kEntryCapsuleName, nullptr));
        PythonReference function(self ? PyCFunction_NewEx(&store.methods.back(), self.get(), owner.get()) : nullptr);
        if (!function || PyModule_AddObjectRef(module, entry.identity.entryName.c_str(), function.get()) != 0) {
            PyErr_Clear();
            throw ExceptionScript("unable to create module", "", "", 0);
        }
    }
}

PendingEntry functionEntry(const std::string& moduleName, const std::string& name, Kind kind,
                           const std::string& entryName, std::string doc, std::int32_t index = 0) {
    PendingEntry entry;
    entry.identity.module = moduleName;
    entry.identity.name = name;
    entry.identity.kind = kind;
    entry.identity.index = index;
    entry.identity.entryName = entryName;
    entry.doc = std::move(doc);
    return entry;
}

PendingEntry eventEntry(const std::string& moduleName, const std::string& name, Kind kind,
                        const std::string& entryName, std::string doc) {
    PendingEntry entry = functionEntry(moduleName, name, kind, entryName, std::move(doc));
    entry.isEvent = true;
    return entry;
}

// Python helpers for an event that no native connector serves: a registry
// of callbacks per event, an add function and an emit function that calls
// them in connection order (and does nothing while none is connected).
void appendEventHelpers(const std::string& m, const Core::EventDesc& event, std::string& text) {
    const std::string& e = event.name;
    std::string required;
    std::string optional;
    std::string requiredArguments;
    std::string optionalArguments;
    for (const auto& parameter : event.getParameters()) {
        if (parameter->optional && !parameter->defaultValue.empty()) {
            optional += (optional.empty() ? "" : ", ") + parameter->name + "=" + parameter->defaultValue;
            optionalArguments += (optionalArguments.empty() ? "" : ", ") + parameter->name + "=" + parameter->name;
        } else {
            required += (required.empty() ? "" : ", ") + parameter->name;
            requiredArguments += (requiredArguments.empty() ? "" : ", ") + parameter->name;
        }
    }
    const std::string p = required + (!required.empty() && !optional.empty() ? ", " : "") + optional;
    const std::string a = requiredArguments + (!requiredArguments.empty() && !optionalArguments.empty() ? ", " : "") +
                          optionalArguments;
    const std::string helper = m + "_" + e + "__";
    text += "def __add_" + helper + "(callback):\n";
    text += "\tif not '" + e + "' in olm." + m + ".EventManager.keys():\n";
    text += "\t\tcallbacks = []\n";
    text += "\t\tcallbacks.append(callback)\n";
    text += "\t\tolm." + m + ".EventManager['" + e + "'] = callbacks\n";
    text += "\telse:\n";
    text += "\t\tolm." + m + ".EventManager['" + e + "'].append(callback)\n";
    text += "def __emit_" + helper + "(" + p + "):\n";
    text += "\tfor callback in olm." + m + ".EventManager.get('" + e + "', []):\n";
    text += "\t\t callback(" + a + ")\n";
    text += "olm." + m + ".add" + e + "Callback = __add_" + helper + "\n";
    text += "olm." + m + ".emit" + e + "Callback = __emit_" + helper + "\n";
}

std::string connectDoc(const std::string& name) {
    return "Connect a callback to " + name + " event";
}

std::string removeDoc(const std::string& name) {
    return "Remove a callback off " + name + " event";
}

// Binds olm.<m>.<f> to `value` (Python text), keeping the entry's docstring.
void appendBinding(const std::string& m, const std::string& f, const std::string& value, std::string& text) {
    text += "__tmp_doc__ = olm." + m + "." + f + ".__doc__\n";
    text += "olm." + m + "." + f + " = " + value + "\n";
    text += "olm." + m + "." + f + ".__doc__ = __tmp_doc__\n";
}

// A plug-in function written in Python: its script file is run once per
// build, then the function it defines replaces the entry, keeping the
// entry's docstring. One backed by a visual script is a Python function that
// runs it.
void appendPluginFunction(const Core::ModuleDesc& module, const Core::FunctionDesc& function,
                          std::set<std::string>& loadedScripts, std::string& text) {
    std::string folder;
    PluginScriptLookup scriptLookup;
    PluginVisualScriptLookup visualScriptLookup;
    {
        std::lock_guard<std::mutex> lock(lookupMutex);
        if (pluginFolderLookup())
            folder = pluginFolderLookup()(module);
        scriptLookup = pluginScriptLookup();
        visualScriptLookup = pluginVisualScriptLookup();
    }
    const std::string m = toLowerCopy(module.name);
    const std::string& f = function.name;
    if (function.scriptFile.empty()) {
        std::string path;
        if (visualScriptLookup)
            path = visualScriptLookup(module, function.vsScriptFile);
        else if (!folder.empty())
            path = folder + "/scripts/" + function.vsScriptFile;
        if (path.empty()) {
            Core::printWarning("Plugin %s : No folder known for the visual script file of the function %s\n",
                               module.name.c_str(), f.c_str());
            return;
        }
        appendBinding(m, f,
                      std::string(kVisualScriptFunction) + "(" + kPluginSources + "[" +
                          std::to_string(addVisualScriptSource(path, function)) + "])",
                      text);
        return;
    }
    std::string code;
    std::string modulesFolder;
    Py_ssize_t source = -1;
    if (loadedScripts.count(function.scriptFile) != 0) {
        // Already run for an earlier function.
    } else if (!folder.empty()) {
        source = addPluginSource(folder, function.scriptFile);
    } else if (scriptLookup && scriptLookup(module, function.scriptFile, code, modulesFolder)) {
        source = addPackedSource(function.scriptFile, code, modulesFolder, module.name);
    } else {
        Core::printWarning("Plugin %s : No folder known for the script file of the function %s\n",
                           module.name.c_str(), f.c_str());
        return;
    }
    if (source >= 0) {
        loadedScripts.insert(function.scriptFile);
        text += std::string(kPluginRunner) + "(" + kPluginSources + "[" + std::to_string(source) + "])\n";
    }
    appendBinding(m, f, f, text);
}

void appendFunctionEntries(const Core::ModuleDesc& module, const Core::FunctionDesc& function,
                           std::vector<PendingEntry>& entries, std::set<std::string>& loadedScripts,
                           std::string& text) {
    const std::string& M = module.name;
    entries.push_back(functionEntry(M, function.name, Kind::Function, function.name, buildDocString(function)));
    if (function.previewable) {
        entries.push_back(functionEntry(M, function.name, Kind::PreviewStart, function.getPreviewStartName(),
                                        "Start preview function"));
        entries.push_back(functionEntry(M, function.name, Kind::PreviewUpdate, function.getPreviewUpdateName(),
                                        "Update preview function"));
        entries.push_back(functionEntry(M, function.name, Kind::PreviewQuit, function.getPreviewQuitName(),
                                        "Quit preview function"));
    }
    const auto& autoValues = function.getAutoValues();
    for (std::size_t i = 0; i < autoValues.size(); ++i)
        entries.push_back(functionEntry(M, function.name, Kind::AutoValue,
                                        function.getAutoValueFunctionName(autoValues[i].method),
                                        "auto value function", static_cast<std::int32_t>(i)));
    if (function.callback != nullptr)
        return;
    // Built-in functions whose engine entry is not written yet answer "Not
    // yet implemented" when called; they are many while modules are being
    // built, so they are listed at DEBUG only.
    if (!module.isPlugin)
        Core::printDebug("Function pointer is missing for function %s, pointers must be defined for built-in "
                         "modules\n",
                         function.name.c_str());
    else if (function.scriptFile.empty() && function.vsScriptFile.empty())
        Core::printWarning("Plugin %s : No Script file or Visual Script file for the function %s\n", M.c_str(),
                           function.name.c_str());
    else
        appendPluginFunction(module, function, loadedScripts, text);
}

void buildMethodTable(const Core::ModuleDesc& module, std::vector<PendingEntry>& entries, std::string& text) {
    const std::string& M = module.name;
    const std::string m = toLowerCopy(M);
    text += "olm." + m + ".EventManager = {}\n";
    text += structDefaultMarkerText();
    if (module.isPlugin)
        text += pluginRunnerText();
    std::set<std::string> loadedScripts;
    for (const Core::GroupDesc* group : module.getGroups()) {
        for (const Core::FunctionDesc* function : group->getFunctions())
            if (function->scriptable)
                appendFunctionEntries(module, *function, entries, loadedScripts, text);
        for (const Core::EventDesc* event : group->getEvents())
            if (event->addCallback == nullptr && event->removeCallback == nullptr)
                appendEventHelpers(m, *event, text);
        for (const Core::GroupDesc::IncludedFunction* include : group->getIncludedFunctions()) {
            const Core::FunctionDesc* target =
                Core::OrmelCore::instance()->getCatalogue().getModule(include->module).findFunction(include->function);
            if (target == nullptr) {
                Core::printWarning("Included function %s names the missing function %s of module %s\n",
                                   include->name.c_str(), include->function.c_str(), include->module.c_str());
                continue;
            }
            entries.push_back(
                functionEntry(M, include->name, Kind::IncludedFunction, include->name, buildDocString(*target)));
        }
        for (const Core::EventDesc* event : group->getEvents()) {
            entries.push_back(eventEntry(M, event->name, Kind::EventAdd, "add" + event->name + "Callback",
                                         connectDoc(event->name)));
            entries.push_back(eventEntry(M, event->name, Kind::EventRemove, "remove" + event->name + "Callback",
                                         removeDoc(event->name)));
        }
        for (const Core::GroupDesc::IncludedEvent* include : group->getIncludedEvents()) {
            entries.push_back(eventEntry(M, include->name, Kind::IncludedEventAdd, "add" + include->name + "Callback",
                                         connectDoc(include->name)));
            entries.push_back(eventEntry(M, include->name, Kind::IncludedEventRemove,
                                         "remove" + include->name + "Callback", removeDoc(include->name)));
        }
    }
}

PyObject* createModule(const std::string& name) {
    EntryStore& store = entryStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    static PyMethodDef noMethods[] = {{nullptr, nullptr, 0, nullptr}};
    PyModuleDef definition = {PyModuleDef_HEAD_INIT, nullptr, nullptr, -1, noMethods, nullptr, nullptr, nullptr,
                              nullptr};
    definition.m_name = keepText(store, name);
    store.modules.push_back(definition);
    return PyModule_Create2(&store.modules.back(), 1013);
}

// Values of enumerations and entity type codes.
void addTypes(const Core::ModuleDesc& module, PyObject* subModule) {
    for (const auto& [name, type] : module.getTypes()) {
        if (type->getKind() == Core::TypeDesc::EnumKind) {
            const auto& enumeration = static_cast<const Core::EnumTypeDesc&>(*type);
            PythonReference values(PyModule_New(name.c_str()));
            if (!values)
                throw ExceptionScript("unable to create module", "", "", 0);
            for (std::size_t i = 0; i < enumeration.names.size() && i < enumeration.values.size(); ++i)
                if (PyModule_AddIntConstant(values.get(), enumeration.names[i].c_str(), enumeration.values[i]) != 0)
                    throw ExceptionScript("unable to create module", "", "", 0);
            if (PyModule_AddObjectRef(subModule, name.c_str(), values.get()) != 0)
                throw ExceptionScript("unable to create module", "", "", 0);
        } else if (type->isNamed("Entity")) {
            std::int32_t code = 0;
            {
                std::lock_guard<std::mutex> lock(lookupMutex);
                if (entityTypeCodeLookup())
                    code = entityTypeCodeLookup()(module.name + "." + name);
            }
            if (PyModule_AddIntConstant(subModule, name.c_str(), code) != 0)
                throw ExceptionScript("unable to create module", "", "", 0);
        }
    }
}

// A text constant is written as a literal; any other value as written.
std::string constantValueText(const Core::ConstantDesc& constant) {
    if (constant.type == nullptr || !constant.type->isNamed("String"))
        return constant.value;
    PythonReference text(PyUnicode_DecodeUTF8(constant.value.data(), static_cast<Py_ssize_t>(constant.value.size()),
                                              "surrogateescape"));
    PythonReference literal(text ? PyObject_Repr(text.get()) : nullptr);
    const char* utf8 = literal ? PyUnicode_AsUTF8(literal.get()) : nullptr;
    if (utf8 == nullptr) {
        PyErr_Clear();
        return "''";
    }
    return utf8;
}

void buildModuleWithDependencies(Python& python, const Core::ModuleDescList& catalogue, const std::string& name,
                                 std::set<std::string>& visiting, std::set<std::string>& built) {
    const Core::ModuleDesc& module = catalogue.getModule(name);
    if (built.count(name) != 0 || !visiting.insert(name).second)
        return;
    for (const std::string& dependency : module.getIncludedModuleNames())
        buildModuleWithDependencies(python, catalogue, dependency, visiting, built);
    built.insert(name);
    buildPythonModule(python, module);
}

} // namespace

void setPluginFolderLookup(PluginFolderLookup lookup) {
    std::lock_guard<std::mutex> lock(lookupMutex);
    pluginFolderLookup() = std::move(lookup);
}

void setPluginScriptLookup(PluginScriptLookup lookup) {
    std::lock_guard<std::mutex> lock(lookupMutex);
    pluginScriptLookup() = std::move(lookup);
}

void setPluginVisualScriptLookup(PluginVisualScriptLookup lookup) {
    std::lock_guard<std::mutex> lock(lookupMutex);
    pluginVisualScriptLookup() = std::move(lookup);
}

void setEntityTypeCodeLookup(EntityTypeCodeLookup lookup) {
    std::lock_guard<std::mutex> lock(lookupMutex);
    entityTypeCodeLookup() = std::move(lookup);
}

void buildPythonModule(Python& python, const Core::ModuleDesc& module) {
    const std::string m = toLowerCopy(module.name);
    if (module.isPlugin)
        Core::printInfo("Initiliazing %s python module\n", m.c_str());
    GilGuard gil;

    std::vector<PendingEntry> entries;
    std::string text;
    buildMethodTable(module, entries, text);

    PythonReference subModule(createModule(module.name));
    if (!subModule) {
        PyErr_Clear();
        throw ExceptionScript("unable to create module", "", "", 0);
    }
    addEntries(subModule.get(), module.name, entries);

    for (const auto& [name, constant] : module.getConstants())
        text += "olm." + m + "." + name + " = " + constantValueText(*constant) + "\n";
    addTypes(module, subModule.get());

    std::set<std::string> generatedNames;
    for (const auto& [name, type] : module.getTypes())
        if (type->getKind() == Core::TypeDesc::StructKind)
            generateStructClass(module, generatedNames, static_cast<const Core::StructTypeDesc&>(*type), text);

    PyObject* olm = python.getOlmModule();
    if (olm == nullptr || PyDict_SetItemString(PyModule_GetDict(olm), m.c_str(), subModule.get()) != 0) {
        PyErr_Clear();
        throw ExceptionScript("unable to create module", "", "", 0);
    }
    python.sendMessage(new Python::PythonMessage(Python::PythonMessage::PythonDictionaryChangedMessage));

    std::string errorText;
    if (!python.executeCode(text, &errorText, nullptr))
        Core::printError("Unable to initialize module %s !\n", m.c_str());

    const std::string import = "from olm import " + m;
    if (PyRun_SimpleString(import.c_str()) != 0)
        PyErr_Clear();
}

void buildAllModules(Python& python) {
    const Core::ModuleDescList& catalogue = Core::OrmelCore::instance()->getCatalogue();
    std::set<std::string> visiting;
    std::set<std::string> built;
    std::vector<std::string> names;
    for (const auto& [name, module] : catalogue.getModules())
        names.push_back(name);
    for (const std::string& name : names)
        buildModuleWithDependencies(python, catalogue, name, visiting, built);
    // Plug-ins set themselves up in every new interpreter.
    GilGuard gil;
    for (const std::string& name : names) {
        const Core::ModuleDesc* module = catalogue.findModule(name);
        if (module == nullptr || !module->isPlugin || module->findFunction("__init__") == nullptr)
            continue;
        std::string errorText;
        if (!python.executeCode("olm." + toLowerCopy(name) + ".__init__()", &errorText, nullptr))
            Core::printError("Plugin %s : __init__ failed: %s\n", name.c_str(), errorText.c_str());
    }
}

} // namespace Ormel::Script
