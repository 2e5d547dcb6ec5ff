// Reading, the block and slot model, and validation of visual scripts.

#include "Script/VisualScript/VisualTestSupport.h"

#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Script/VisualScript/Blocks.h"
#include "Script/VisualScript/VisualScript.h"

#include <gtest/gtest.h>

namespace Ormel::Script::Visual::Testing {
namespace {

const Core::ModuleDesc& visualModule() {
    ensureVisualModule();
    return Core::OrmelCore::instance()->getCatalogue().getModule("Tvisual");
}

std::string loadError(const std::string& text) {
    try {
        VisualScript document;
        document.loadText(text, "doc.json");
    } catch (const Exception& exception) {
        return exception.getMessage();
    }
    return "no error";
}

std::string validationError(const Document& document) {
    try {
        VisualScript script;
        script.loadText(document.text(), "doc.json");
        script.validate();
    } catch (const Exception& exception) {
        return exception.getMessage();
    }
    return "no error";
}

class VisualBlocks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { acquireBuiltinCatalogue(); }
    static void TearDownTestSuite() { releaseBuiltinCatalogue(); }
};

TEST_F(VisualBlocks, NumberTheirSlotsFromTheirDescriptions) {
    const Core::ModuleDesc& module = visualModule();
    // scale(factor = 2, value): the required parameter comes first.
    FunctionBlock scale(module.findFunction("scale"), "{f}", nullptr, 0, 0);
    ASSERT_EQ(scale.getInputs().size(), 2u);
    EXPECT_EQ(scale.getInput(1)->name, "value");
    EXPECT_FALSE(scale.getInput(1)->isOptional());
    EXPECT_EQ(scale.getInput(2)->name, "factor");
    EXPECT_TRUE(scale.getInput(2)->isOptional());
    EXPECT_EQ(scale.getOutput(1)->name, "scaled");
    EXPECT_EQ(scale.getInFlow().front()->name, "Begin");
    EXPECT_EQ(scale.getTypeName(), "Tvisual::scale");

    BeginBlock begin(module.findFunction("three"), nullptr, 0, 0);
    ASSERT_EQ(begin.getOutputs().size(), 4u);
    EXPECT_EQ(begin.getOutputs()[2]->index, 3);
    EXPECT_EQ(begin.getOutputs()[3]->name, "+");
    EXPECT_EQ(begin.getOutputs()[3]->index, 4);
    BeginBlock bare(nullptr, nullptr, 0, 0);
    EXPECT_TRUE(bare.getOutputs().empty());
    EXPECT_EQ(bare.getOutFlow().size(), 1u);

    ConstantBlock constant(module.findType("Int", true), "{c}", nullptr, 0, 0, "", "1");
    EXPECT_EQ(constant.getTypeName(), "Tvisual::IntConstant");
    EXPECT_EQ(constant.getOutput(0)->name, "IntValue");
    ConstantBlock titled(module.findType("Int", true), "{c}", nullptr, 0, 0, "Count", "1");
    EXPECT_EQ(titled.getTypeName(), "Count");

    CreateStructBlock pair(static_cast<const Core::StructTypeDesc*>(module.findType("Pair", true)), "{p}", nullptr,
                           0, 0);
    ASSERT_EQ(pair.getInputs().size(), 2u);
    EXPECT_EQ(pair.getInputs()[0]->name, "First");
    EXPECT_EQ(pair.getInputs()[1]->name, "Second Value");
    EXPECT_EQ(pair.getTypeName(), "CreatePair");

    OperatorBlock notBlock(OperatorBlock::Not, "{o}", nullptr, 0, 0);
    EXPECT_EQ(notBlock.getInputs().size(), 1u);
    OperatorBlock add(OperatorBlock::Add, "{o}", nullptr, 0, 0);
    EXPECT_EQ(add.getInputs().size(), 2u);
    EXPECT_EQ(add.getTypeName(), "Add");
    EXPECT_THROW(OperatorBlock(14, "{o}", nullptr, 0, 0), Core::VisualScriptException);
}

TEST_F(VisualBlocks, KeepIdsAndLinksConsistent) {
    const Core::ModuleDesc& module = visualModule();
    FunctionBlock first(module.findFunction("count"), "{a}", nullptr, 0, 0);
    FunctionBlock second(module.findFunction("count"), "{b}", nullptr, 0, 0);
    second.setId("{c}");
    EXPECT_EQ(second.getInFlow().front()->blockId, "{c}");
    EXPECT_EQ(second.getOutputs().front()->blockId, "{c}");
    {
        RelationLink link(second.getInFlow().front().get(), first.getOutFlow().front().get(), "x", nullptr);
        link.setId("z");
        for (const Slot* slot : {static_cast<const Slot*>(second.getInFlow().front().get()),
                                 static_cast<const Slot*>(first.getOutFlow().front().get())}) {
            EXPECT_EQ(slot->getLinks().count("z"), 1u);
            EXPECT_EQ(slot->getLinks().count("x"), 0u);
        }
        // A second link stored under a taken id keeps the first, and going
        // away leaves the first in place.
        {
            RelationLink other(second.getInFlow().front().get(), nullptr, "z", nullptr);
            EXPECT_EQ(second.getInFlow().front()->getLinks().at("z"), &link);
        }
        EXPECT_EQ(second.getInFlow().front()->getLinks().at("z"), &link);
    }
    EXPECT_EQ(second.getInFlow().front()->getLinkCount(), 0u);

    // Replacing a linked block of a document removes its relations from
    // both sides.
    VisualScript script;
    for (const char* id : {"{a}", "{b}", "{c}"})
        script.addBlock(std::make_unique<FunctionBlock>(module.findFunction("count"), "", nullptr, 0, 0), id);
    script.link("x", "{a}", "End", "{b}", "Begin");
    script.link("y", "{b}", "End", "{c}", "Begin");
    script.addBlock(std::make_unique<FunctionBlock>(module.findFunction("count"), "", nullptr, 0, 0), "{b}");
    EXPECT_TRUE(script.getRelations().empty());
    EXPECT_EQ(static_cast<FunctionBlock&>(*script.findBlock("{a}")).getOutFlow().front()->getLinkCount(), 0u);
    EXPECT_EQ(static_cast<FunctionBlock&>(*script.findBlock("{c}")).getInFlow().front()->getLinkCount(), 0u);
}

TEST(VisualReading, RefusesUnreadableDocumentsWithTheirReason) {
    visualModule();
    const Document base = Document().begin("count").end("");
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"this is no JSON", "Error: the visual script doc.json is not a JSON object"},
        {"[1, 2]", "Error: the visual script doc.json is not a JSON object"},
        {std::string("{}\0{}", 5), "Error: the visual script doc.json is not a JSON object"},
        {Document(base).link("begin", "begin", "nowhere", "end").text(),
         "Error: relation r01 links to an unknown block nowhere"},
        {Document(base).link("begin", "begin", "end", "nothing").text(),
         "Error: relation r01 links to an unknown slot 'nothing' of block end"},
        {Document(base).getVariable("{g}", "ghost").text(),
         "Error: malformed visual script doc.json: Blocks: block {g} names an unknown variable ghost"},
        {Document(base).raw("{\"type\": 2, \"description\": {\"module\": \"Tvisual\", \"name\": \"count\"}}").text(),
         "Error: malformed visual script doc.json: Blocks: member \"id\" is missing"},
        {Document(base).raw("{\"id\": \"{f}\", \"type\": 2, \"description\": {\"module\": 3}}").text(),
         "Error: malformed visual script doc.json: Blocks: member \"module\" is not a string"},
        {Document(base).op("{o}", 20).text(),
         "Error: malformed visual script doc.json: Blocks: block {o} has an unknown operator 20"},
        {Document(base).variable("v", "Nothing", "0").text(), "Unknown type \"Nothing\" !"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(loadError(testCase.text), testCase.message);
    EXPECT_EQ(loadError(std::string("{\"Blocks\": []}")), "no error");
}

TEST(VisualReading, SkipsBlocksTheCatalogueCannotServeWithTheirRelations) {
    visualModule();
    const std::string text =
        Document()
            .begin("count")
            .end("count")
            .raw("{\"id\": \"{f}\", \"type\": 2.9, \"description\": {\"module\": \"Tvisual\", \"name\": \"count\"}}")
            .raw("{\"id\": \"{x}\", \"type\": 12}")
            .raw("{\"id\": \"{y}\", \"type\": -1}")
            .function("{u}", "noSuchFunction")
            .function("{m}", "count", "NoSuchModule")
            .raw("{\"id\": \"{p}\", \"type\": 2, \"position\": {\"x\": 12.5, \"y\": -3}, "
                 "\"description\": {\"module\": \"Tvisual\", \"name\": \"add\"}}")
            .raw("{\"id\": \"{p}\", \"type\": 2, \"position\": null, "
                 "\"description\": {\"module\": \"Tvisual\", \"name\": \"count\"}}")
            .link("{x}", "End", "end", "end")
            .link("{u}", "n", "end", "n")
            .link("{f}", "n", "{m}", "whatever")
            .link("begin", "begin", "{f}", "Begin")
            .text();
    VisualScript script;
    script.loadText(text, "doc.json");
    EXPECT_EQ(script.getBlocks().size(), 4u);
    ASSERT_NE(script.findBlock("{f}"), nullptr);
    EXPECT_EQ(script.findBlock("{f}")->getKind(), Block::FunctionKind);
    EXPECT_EQ(script.getRelations().size(), 1u);
    // The later block of one id wins; no position leaves (0, 0).
    EXPECT_EQ(script.findBlock("{p}")->getTypeName(), "Tvisual::count");
    EXPECT_EQ(script.findBlock("{p}")->x, 0.0);
}

// What a document writes reads back to the same document.
TEST_F(VisualBlocks, WriteTheFormTheyAreReadFrom) {
    const std::string text = Document()
                                 .variable("items", "IntList", "[1]")
                                 .begin("add")
                                 .end("add")
                                 .raw("{\"id\": \"{f}\", \"type\": 2, \"position\": {\"x\": 12.5, \"y\": 100}, "
                                      "\"description\": {\"module\": \"Tvisual\", \"name\": \"count\"}}")
                                 .constant("{c}", "Int", "5")
                                 .olmConstant("{k}", "Answer")
                                 .op("{o}", 13)
                                 .event("{e}", "Ping", "cb.hit")
                                 .getVariable("{g}", "items")
                                 .setVariable("{s}", "items")
                                 .addToList("{l}")
                                 .createStruct("{p}", "Pair")
                                 .link("{g}", "Variable", "{l}", "List")
                                 .link("{c}", "IntValue", "{l}", "element")
                                 .link("begin", "begin", "end", "end")
                                 .text();
    VisualScript first;
    first.loadText(text, "doc.json");
    const std::string written = first.writeText();
    EXPECT_NE(written.find("\"x\" : 12.5"), std::string::npos) << written;
    EXPECT_NE(written.find("\"y\" : 100}"), std::string::npos) << written;
    EXPECT_NE(written.find("\"callback\" : \"cb.hit\""), std::string::npos) << written;
    VisualScript second;
    second.loadText(written, "written.json");
    EXPECT_EQ(second.getBlocks().size(), 11u);
    EXPECT_EQ(second.getRelations().size(), 3u);
    EXPECT_EQ(second.writeText(), written);
}

TEST(VisualValidation, ReportsTheFirstFault) {
    visualModule();
    const struct {
        const char* name;
        Document document;
        const char* message;
    } cases[] = {
        {"returns not linked", Document().begin("add").end("add").link("begin", "begin", "end", "end"),
         "Error: need to connect all visualScript's returns."},
        {"end not reached", Document().begin("count").end(""),
         "Error: EndBlock's execution slot is not connected"},
        {"loop",
         Document()
             .begin("count")
             .end("")
             .function("{a}", "count")
             .function("{b}", "count")
             .link("begin", "begin", "{a}", "Begin")
             .link("{a}", "End", "{b}", "Begin")
             .link("{b}", "End", "{a}", "Begin")
             .link("{b}", "End", "end", "end"),
         "Error: Execution Dependency cycle detected"},
        {"link from an unreachable block",
         Document()
             .begin("count")
             .end("")
             .function("{x}", "count")
             .link("begin", "begin", "end", "end")
             .link("{x}", "End", "end", "end"),
         "Error: Execution Dependency cycle detected"},
        {"input not linked",
         Document()
             .begin("count")
             .end("")
             .function("{f}", "add")
             .link("begin", "begin", "{f}", "Begin")
             .link("{f}", "End", "end", "end"),
         "Error: A non-optional input of 'Tvisual::add' block is not connected."},
        {"reads a later function",
         Document()
             .begin("count")
             .end("")
             .function("{f}", "add")
             .function("{g}", "count")
             .link("{g}", "n", "{f}", "a")
             .link("{g}", "n", "{f}", "b")
             .link("begin", "begin", "{f}", "Begin")
             .link("{f}", "End", "{g}", "Begin")
             .link("{g}", "End", "end", "end"),
         "Error: A 'Tvisual::add' block depends on a function which will not be generated in time"},
        {"no begin block", Document().end(""), "Error: the visual script has no BeginBlock"},
        {"no end block", Document().begin("count"), "Error: the visual script has no EndBlock"},
        {"two branches joined",
         Document()
             .begin("count")
             .end("")
             .function("{a}", "count")
             .link("begin", "begin", "{a}", "Begin")
             .link("begin", "begin", "end", "end")
             .link("{a}", "End", "end", "end"),
         "no error"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(validationError(testCase.document), testCase.message) << testCase.name;
}

} // namespace
} // namespace Ormel::Script::Visual::Testing
