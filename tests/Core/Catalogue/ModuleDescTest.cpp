#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Catalogue/ParameterDesc.h"
#include "Core/Events/Receiver.h"

#include "Core/Catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

namespace Ormel::Core {
namespace {

using Testing::addBase;
using Testing::messageOf;

TEST(ModuleDesc, TypesAreFoundThroughIncludesAndPrefixes) {
    const auto algo = Testing::makeAlgoModule();
    const TypeDesc* point = algo->findType("Point3", false);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->module->name, "Geom");
    EXPECT_EQ(algo->findType("Geom.Point3", false), point);
    // A prefix naming no included module is dropped.
    EXPECT_EQ(algo->findType("Elsewhere.Point3", false), point);
    // Depth first: Core's types through Geom.
    EXPECT_EQ(algo->findType("String", false)->module->name, "Core");
    EXPECT_EQ(algo->findType("Core.String", false), algo->findType("String", false));

    EXPECT_EQ(algo->findType("Nothing", false), nullptr);
    EXPECT_EQ(messageOf<ExceptionCore>([&] { algo->findType("Nothing", true); }), "Unknown type \"Nothing\" !");
    EXPECT_EQ(messageOf<ExceptionCore>([&] { algo->findType("Other.Nothing", true); }),
              "Unknown type \"Nothing\" !");
    // A prefix naming an include asks that module alone, with the throwing lookup.
    EXPECT_EQ(messageOf<ExceptionCore>([&] { algo->findType("Geom.Nothing", false); }),
              "Unknown type \"Nothing\" !");

    // Own types come before those of includes.
    auto own = std::make_unique<ModuleDesc>("Own", false);
    own->addInclude(Testing::makeGeomModule());
    addBase(*own, "Point3");
    EXPECT_EQ(own->findType("Point3", true)->module, own.get());
    EXPECT_EQ(own->findType("Geom.Point3", true)->module->name, "Geom");
}

TEST(ModuleDesc, ModulesAreFoundThroughIncludes) {
    const auto algo = Testing::makeAlgoModule();
    EXPECT_EQ(&algo->findModule("Algo"), algo.get());
    EXPECT_EQ(algo->findModule("Geom").name, "Geom");
    EXPECT_EQ(algo->findModule("Core").name, "Core");
    EXPECT_EQ(algo->getIncludedModuleNames(), (std::vector<std::string>{"Geom"}));
    EXPECT_EQ(messageOf<ExceptionCore>([&] { algo->findModule("Scene"); }), "Unknown module Scene !");
}

TEST(ModuleDesc, LookupsVisitGroupsInNameOrder) {
    ModuleDesc module("Scene", false);
    module.getOrCreateGroup("zeta").addFunction(std::make_unique<FunctionDesc>("run"));
    FunctionDesc* first = module.getOrCreateGroup("alpha").addFunction(std::make_unique<FunctionDesc>("run"));
    module.getOrCreateGroup("").addEvent(std::make_unique<EventDesc>("changed"));
    module.getOrCreateGroup("zeta").addClass(std::make_unique<ClassDesc>("Occurrence"));
    module.getOrCreateGroup("alpha").addIncludedFunction(
        std::make_unique<GroupDesc::IncludedFunction>(GroupDesc::IncludedFunction{"offered", "Geom", "run"}));

    EXPECT_EQ(module.findFunction("run"), first);
    EXPECT_EQ(module.findFunction("offered"), nullptr) << "included functions are not searched";
    EXPECT_EQ(module.findEvent("changed")->name, "changed");
    EXPECT_EQ(module.findClass("Occurrence")->name, "Occurrence");
    EXPECT_EQ(module.findEvent("run"), nullptr);
    EXPECT_EQ(module.findGroup("missing"), nullptr);

    std::vector<std::string> groupNames;
    for (const GroupDesc* group : module.getGroups())
        groupNames.push_back(group->name);
    EXPECT_EQ(groupNames, (std::vector<std::string>{"", "alpha", "zeta"}));
    EXPECT_EQ(&module.getOrCreateGroup("alpha"), module.findGroup("alpha"));
}

TEST(ModuleDesc, RedeclaredTypeReplacesLookupsButKeepsEarlierUsers) {
    auto core = Testing::makeCoreModule();
    ParameterDesc before;
    before.type = core->findType("Bool", true);
    auto redeclared = std::make_unique<AliasTypeDesc>("Bool", "Int");
    const TypeDesc* added = core->addType("Bool", std::move(redeclared));

    EXPECT_EQ(core->findType("Bool", true), added);
    EXPECT_EQ(added->module, core.get());
    ASSERT_NE(before.type, added);
    EXPECT_EQ(before.type->name, "Bool");
    EXPECT_EQ(before.type->getKind(), TypeDesc::BaseKind);
    EXPECT_TRUE(before.type->isPlainValue());
}

TEST(ModuleDesc, ConstantsReplaceByName) {
    auto core = Testing::makeCoreModule();
    EXPECT_EQ(core->findConstant("Pi")->value, "3.141592653589793238462643");
    auto pi = std::make_unique<ConstantDesc>();
    pi->name = "Pi";
    pi->value = "3.14";
    core->addConstant(std::move(pi));
    EXPECT_EQ(core->findConstant("Pi")->value, "3.14");
    EXPECT_EQ(core->getConstants().size(), 1u);
    EXPECT_EQ(core->findConstant("E"), nullptr);
}

TEST(ModuleDesc, NamesThatBecomeFileAndScriptNamesMustBeIdentifiers) {
    ModuleDescList catalogue;
    ModuleDesc module("Geom", false);
    GroupDesc& group = module.getOrCreateGroup("");
    for (const char* bad : {"", "3D", "a-b", "a.b", "../x", "a b", "caf\xc3\xa9"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(messageOf([&] { catalogue.addModule(std::make_unique<ModuleDesc>(bad, true)); })
                      .find("Invalid module name"),
                  std::string::npos);
        EXPECT_NE(messageOf([&] { group.addFunction(std::make_unique<FunctionDesc>(bad)); })
                      .find("Invalid function name"),
                  std::string::npos);
        EXPECT_NE(messageOf([&] { module.addType(bad, std::make_unique<BaseTypeDesc>(bad)); })
                      .find("Invalid type name"),
                  std::string::npos);
    }
    EXPECT_TRUE(catalogue.getModules().empty());
    EXPECT_TRUE(group.isEmpty());
    EXPECT_TRUE(module.getTypes().empty());
    for (const char* good : {"_private", "Point3", "x"}) {
        EXPECT_NO_THROW(group.addFunction(std::make_unique<FunctionDesc>(good))) << good;
        EXPECT_NO_THROW(module.addType(good, std::make_unique<BaseTypeDesc>(good))) << good;
    }
}

TEST(ModuleDescList, AddAndGetModules) {
    ModuleDescList catalogue;
    ModuleDesc& geom = catalogue.addModule(std::make_unique<ModuleDesc>("Geom", false));
    geom.description = "first";
    EXPECT_EQ(messageOf([&] { catalogue.addModule(std::make_unique<ModuleDesc>("Geom", true)); }),
              "A module with this name (Geom) already exists");
    EXPECT_EQ(&catalogue.getModule("Geom"), &geom);
    EXPECT_EQ(catalogue.getModule("Geom").description, "first");
    EXPECT_EQ(catalogue.getModules().size(), 1u);
    EXPECT_EQ(messageOf([&] { catalogue.getModule("geom"); }), "Unknown module geom");
    EXPECT_EQ(catalogue.findModule("Scene"), nullptr);
}

// Records the catalogue's messages; on each one checks that the module named
// in it can still be looked up with all its functions.
class RemovalLog : public SynchronousReceiver {
public:
    explicit RemovalLog(const ModuleDescList& catalogue) : catalogue_(catalogue) {}

    void handleMessage(Emitter*, Emitter::IMessage* message) override {
        const auto* base = dynamic_cast<const ModuleDescListMessage*>(message);
        ASSERT_NE(base, nullptr);
        if (const auto* removed = dynamic_cast<const FunctionRemovedMessage*>(message)) {
            EXPECT_EQ(base->kind, ModuleDescListMessage::FunctionRemoved);
            entries.push_back("function " + removed->moduleName + "." + removed->functionName);
            const ModuleDesc& module = catalogue_.getModule(removed->moduleName);
            EXPECT_NE(module.findFunction(removed->functionName), nullptr);
        } else if (const auto* gone = dynamic_cast<const ModuleRemovedMessage*>(message)) {
            EXPECT_EQ(base->kind, ModuleDescListMessage::ModuleRemoved);
            entries.push_back("module " + gone->moduleName);
            EXPECT_EQ(catalogue_.findModule(gone->moduleName), gone->module);
            EXPECT_EQ(gone->module->name, gone->moduleName);
        }
    }

    std::vector<std::string> entries;

private:
    const ModuleDescList& catalogue_;
};

TEST(ModuleDescList, RemovalAnnouncesEveryFunctionThenTheModule) {
    ModuleDescList catalogue;
    auto scene = std::make_unique<ModuleDesc>("Scene", false);
    for (const char* groupName : {"tree", "edit"})
        for (const char* functionName : {"move", "copy", "delete"})
            scene->getOrCreateGroup(groupName).addFunction(
                std::make_unique<FunctionDesc>(std::string(functionName) + groupName));
    scene->getOrCreateGroup("events").addEvent(std::make_unique<EventDesc>("changed"));
    ModuleDesc* added = &catalogue.addModule(std::move(scene));
    catalogue.addModule(std::make_unique<ModuleDesc>("Geom", false));

    RemovalLog log(catalogue);
    catalogue.attach(&log);
    catalogue.removeModule(added);
    catalogue.detach(&log, true);

    // Groups, then functions, in name order; the event group adds nothing.
    EXPECT_EQ(log.entries, (std::vector<std::string>{
                               "function Scene.copyedit",
                               "function Scene.deleteedit",
                               "function Scene.moveedit",
                               "function Scene.copytree",
                               "function Scene.deletetree",
                               "function Scene.movetree",
                               "module Scene",
                           }));
    EXPECT_EQ(catalogue.findModule("Scene"), nullptr);
    EXPECT_NE(catalogue.findModule("Geom"), nullptr);
}

TEST(ModuleDescList, RemovingWhatIsNotThereSendsNothing) {
    ModuleDescList catalogue;
    catalogue.addModule(std::make_unique<ModuleDesc>("Geom", false)).getOrCreateGroup("").addFunction(
        std::make_unique<FunctionDesc>("hull"));
    ModuleDesc stranger("Geom", false);
    RemovalLog log(catalogue);
    catalogue.attach(&log);
    catalogue.removeModule(&stranger);
    catalogue.removeModule(nullptr);
    catalogue.removeModule("Scene");
    catalogue.detach(&log, true);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_NE(catalogue.findModule("Geom"), nullptr);

    catalogue.attach(&log);
    catalogue.removeModule("Geom");
    catalogue.detach(&log, true);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"function Geom.hull", "module Geom"}));
    EXPECT_TRUE(catalogue.getModules().empty());
}

} // namespace
} // namespace Ormel::Core
