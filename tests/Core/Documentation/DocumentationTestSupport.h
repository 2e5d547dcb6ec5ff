#pragma once
// Shared by the documentation tests: a small catalogue read from descriptions
// (a "Core" with a type of every kind, texts that need escaping, a type that
// does not resolve, non-scriptable and ungrouped functions; a "Geom" that
// includes it and declares no type), the console captured at WARNING and
// INFO, a scratch output folder, and whole-file reading.

#include "Core/Catalogue/InterfaceDescriptionReader.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Documentation/DocumentationWriter.h"
#include "Core/InterfaceLoggerTestSupport.h"
#include "Core/SystemTestSupport.h"
#include "Core/WholeFileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace Ormel::Core::Testing {

inline const char* kDocCoreDescription = R"xml(<?xml version="1.0" encoding="utf-8"?>
<module name="Core" description="core">
  <decltype name="String" description="UTF-8 text"/>
  <decltype name="Double"/>
  <decltype name="Int" description="32-bit signed integer"/>
  <decltype name="Bool" description="True or False"/>
  <decltype name="Boolean" type="Bool" description="Boolean value"/>
  <decltype name="Verbose" description="Level of a message">
    <enum type="Long">
      <value name="ERR" value="0"/>
      <value name="WARNING" value="1"/>
      <value name="INFO" value="2"/>
      <value name="SCRIPT" value="5"/>
    </enum>
  </decltype>
  <decltype name="DoubleList"><list type="Double"/></decltype>
  <decltype name="Pair" description="Two &lt;b&gt;values&lt;/b&gt;">
    <struct>
      <field name="first" type="Double" description="the 'first' one"/>
      <field name="second" type="Int" description="x &amp; y"/>
    </struct>
  </decltype>
  <decltype name="Triple"><array type="Double" size="3"/></decltype>
  <decltype name="Choice">
    <select>
      <type name="number" type="Double" label="a number"/>
      <type name="text" type="String" label="some &lt;text&gt;"/>
    </select>
  </decltype>
  <decltype name="Broken">
    <struct>
      <field name="ok" type="Int" description="fine"/>
      <field name="bad" type="Missing" description="never shown"/>
      <field name="after" type="Int" description="never shown either"/>
    </struct>
  </decltype>

  <function name="reset" description="Reset everything"/>
  <function name="hidden" description="Not for scripts" scriptable="false"/>
  <group name="Desc">
    <function name="getModulesName" description="Names of all modules">
      <returns>
        <return name="modulesName" type="DoubleList" description="the names"/>
      </returns>
    </function>
    <function name="getGroup" description="A group">
      <parameters>
        <parameter name="moduleName" type="String" description="name of the module"/>
        <parameter name="groupName" type="String" description="name of the group"/>
      </parameters>
      <returns>
        <return name="group" type="Pair" description="the group"/>
      </returns>
    </function>
    <function name="split" description="Split a value">
      <parameters>
        <parameter name="a" type="Int" description="first"/>
        <parameter name="b" type="Boolean" optional="true" default="False" description="second"/>
        <parameter name="c" type="Verbose" optional="true" default="ERR" description="third"/>
      </parameters>
      <returns>
        <return name="x" type="Double" description="one half"/>
        <return name="y" type="Triple" description="the other"/>
      </returns>
    </function>
    <function name="quote" description="Says &lt;script&gt;alert('x')&lt;/script&gt; &amp; more">
      <parameters>
        <parameter name="text" type="Choice" description="a &quot;quoted&quot; text"/>
      </parameters>
    </function>
  </group>
  <group name="internal">
    <function name="startStep" description="Opens a step" scriptable="false"/>
  </group>
</module>
)xml";

inline const char* kDocGeomDescription = R"xml(<?xml version="1.0" encoding="utf-8"?>
<module name="Geom" description="geometry">
  <include module="Core"/>
  <group name="transform">
    <function name="scale" description="Scale">
      <parameters>
        <parameter name="factor" type="Double" description="the factor"/>
      </parameters>
    </function>
  </group>
</module>
)xml";

// Reads a description into a new module of the catalogue.
inline ModuleDesc& addDescribedModule(ModuleDescList& catalogue, const std::string& name, bool isPlugin,
                                      const std::string& text, const DescriptionTexts& texts) {
    auto module = std::make_unique<ModuleDesc>(name, isPlugin);
    ModuleDescReader(*module).readText(text, texts);
    return catalogue.addModule(std::move(module));
}


// File name to content of every file of a folder (not recursive).
inline std::map<std::string, std::string> folderContents(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = readWholeFile(entry.path().string());
    return files;
}

class DocumentationTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        setConsoleLevels({WARNING, INFO});
        texts = {{"Core", kDocCoreDescription}, {"Geom", kDocGeomDescription}};
        addDescribedModule(catalogue, "Core", false, kDocCoreDescription, texts);
        addDescribedModule(catalogue, "Geom", false, kDocGeomDescription, texts);
        output.str("");
    }

    // Writes the documentation of the catalogue into the scratch folder.
    void generate() { DocumentationWriter(catalogue, out.path()).generate(); }
    std::string file(const std::string& name) const { return readWholeFile(out / name); }

    DescriptionTexts texts;
    ModuleDescList catalogue;
    ScratchFolder out;
};

} // namespace Ormel::Core::Testing
