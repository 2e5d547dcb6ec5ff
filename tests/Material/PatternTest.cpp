// The built-in patterns: what a new material holds, its standard and PBR
// views and its transparency, per pattern; the base views and the pattern
// check; image lists; pattern destruction; value streams.

#include "MaterialTestSupport.h"

#include "Core/Entities/PropertyHandle.h"
#include "Core/Persistence/ReadBuffer.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Persistence/WriteBuffer.h"
#include "Material/Patterns/BuiltInPattern.h"
#include "Material/Patterns/MaterialPattern.h"
#include "Material/Values/ColorOrTexture.h"
#include "Material/Values/ValueProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Ormel::Mtl {
namespace {

using Testing::makeImage;
using Testing::MaterialSession;

struct Views {
    std::string ambient, diffuse, emissive, specular;
    double shininess = -1, transparency = -1;
    std::string albedo, normal, metallic, roughness, ao, opacity;
};

Views viewsOf(Material& material) {
    ColorOrTexture ambient, diffuse, emissive, specular, albedo, normal;
    CoeffOrTexture metallic, roughness, ao, opacity;
    Views views;
    material.getStandardChannels(ambient, diffuse, emissive, specular, views.shininess, views.transparency);
    material.toPBR(albedo, normal, metallic, roughness, ao, opacity);
    views.ambient = ambient.toString();
    views.diffuse = diffuse.toString();
    views.emissive = emissive.toString();
    views.specular = specular.toString();
    views.albedo = albedo.toString();
    views.normal = normal.toString();
    views.metallic = metallic.toString();
    views.roughness = roughness.toString();
    views.ao = ao.toString();
    views.opacity = opacity.toString();
    return views;
}

std::vector<std::string> namedValueTexts(Material& material) {
    std::vector<Core::PropertyHandle> handles;
    material.listValueProperties(handles);
    std::vector<std::string> texts;
    for (const Core::PropertyHandle& handle : handles)
        texts.push_back(handle.getName() + "=" + handle.getValueAsString());
    return texts;
}

const std::string black = "COLOR([0.000000, 0.000000, 0.000000])";
const std::string white = "COLOR([1.000000, 1.000000, 1.000000])";
const std::string noTexture = "[[1.000000, 1.000000],[0.000000, 0.000000],0,0]";
const std::string blackTexture = "TEXTURE(" + noTexture + ")";

class Patterns : public MaterialSession {};

TEST_F(Patterns, NewMaterialsHoldTheDefaultsAndShowTheirViews) {
    struct Case {
        const char* pattern;
        std::vector<std::string> values;
        Views views;
        bool transparent;
    };
    const std::vector<Case> cases = {
        {"standard",
         {"diffuse=" + black, "specular=" + white, "shininess=0.200000", "transparency=0.000000", "ambient=" + black,
          "emissive=" + black},
         {black, black, black, white, 0.2, 0, black, black, "COEFF(0.000000)", "COEFF(0.800000)", "COEFF(1.000000)",
          "COEFF(1.000000)"},
         false},
        {"PBR",
         {"albedo=" + black, "normal=" + black, "metallic=COEFF(0.050000)", "roughness=COEFF(0.350000)",
          "ao=COEFF(1.000000)", "opacity=COEFF(1.000000)"},
         {black, black, black, black, 0, 0, black, black, "COEFF(0.050000)", "COEFF(0.350000)", "COEFF(1.000000)",
          "COEFF(1.000000)"},
         false},
        {"color",
         {"color=[0.000000, 0.000000, 0.000000, 1.000000]"},
         {black, black, black, black, 0, 0, black, black, "COEFF(0.500000)", "COEFF(0.500000)", "COEFF(1.000000)",
          "COEFF(1.000000)"},
         false},
        {"unlittexture",
         {"unlittexture=" + noTexture, "exposed=False"},
         {black, blackTexture, black, black, 0, 0, blackTexture, black, "COEFF(0.000000)", "COEFF(1.000000)",
          "COEFF(1.000000)", "COEFF(1.000000)"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Material* material = create(c.pattern);
        EXPECT_EQ(namedValueTexts(*material), c.values);
        const Views views = viewsOf(*material);
        EXPECT_EQ(views.ambient, c.views.ambient);
        EXPECT_EQ(views.diffuse, c.views.diffuse);
        EXPECT_EQ(views.emissive, c.views.emissive);
        EXPECT_EQ(views.specular, c.views.specular);
        EXPECT_DOUBLE_EQ(views.shininess, c.views.shininess);
        EXPECT_DOUBLE_EQ(views.transparency, c.views.transparency);
        EXPECT_EQ(views.albedo, c.views.albedo);
        EXPECT_EQ(views.normal, c.views.normal);
        EXPECT_EQ(views.metallic, c.views.metallic);
        EXPECT_EQ(views.roughness, c.views.roughness);
        EXPECT_EQ(views.ao, c.views.ao);
        EXPECT_EQ(views.opacity, c.views.opacity);
        EXPECT_EQ(material->isTransparent(), c.transparent);
        EXPECT_TRUE(material->getImages().empty());
    }
}

TEST_F(Patterns, HiddenPatternsHaveTheirValuesAndAnswers) {
    Material* text = create("text");
    EXPECT_EQ(namedValueTexts(*text), (std::vector<std::string>{"fonttexture=" + noTexture,
                                                           "foregroundcolor=[0.000000, 0.000000, 0.000000, 1.000000]"}));
    EXPECT_TRUE(text->isTransparent());
    const TextureDef atlas(images().addImage("atlas", makeImage(2, 2)), {1, 1}, {0, 0}, 0);
    text->getProperty("fonttexture").set(atlas);
    EXPECT_TRUE(text->getImages().empty());
    EXPECT_EQ(viewsOf(*text).diffuse, "TEXTURE(" + atlas.toString() + ")");

    Material* dynamic = create("dynamictexture");
    EXPECT_EQ(namedValueTexts(*dynamic), std::vector<std::string>{"dyntexture=0"});
    EXPECT_FALSE(dynamic->isTransparent());
    EXPECT_TRUE(dynamic->isDynamic());
    EXPECT_FALSE(text->isDynamic());
    // The PBR view of a dynamic texture leaves the caller's values.
    ColorOrTexture albedo(CoreI::Color(0.25, 0.25, 0.25)), normal;
    CoeffOrTexture metallic(0.125), roughness, ao, opacity;
    dynamic->toPBR(albedo, normal, metallic, roughness, ao, opacity);
    EXPECT_EQ(albedo.toString(), "COLOR([0.250000, 0.250000, 0.250000])");
    EXPECT_EQ(metallic.toString(), "COEFF(0.125000)");
    EXPECT_EQ(normal.toString(), "UNDEF");
    try {
        dynamic->prepareForRendering();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.getMessage(), "dynamic texture has no provider");
    }
}

TEST_F(Patterns, StandardViewsFollowTheValues) {
    Material* material = create("standard");
    material->getProperty("shininess").set(0.2);
    material->getProperty("transparency").set(0.25);
    Views views = viewsOf(*material);
    EXPECT_EQ(views.roughness, "COEFF(0.800000)");
    EXPECT_EQ(views.opacity, "COEFF(0.750000)");
    EXPECT_EQ(views.metallic, "COEFF(0.000000)");
    EXPECT_EQ(views.ao, "COEFF(1.000000)");
    EXPECT_TRUE(material->isTransparent());
    // A diffuse texture keeps its colour part in the main colour.
    ImageRef* opaque = images().addImage("opaque", makeImage(2, 2, 1.0));
    ColorOrTexture diffuse(CoreI::Color(0.5, 0.25, 1));
    diffuse.setTexture(TextureDef(opaque, {1, 1}, {0, 0}, 0));
    material->getProperty("diffuse").set(diffuse);
    const CoreI::ColorAlpha main = material->getMainColor();
    EXPECT_DOUBLE_EQ(main.r, 0.5);
    EXPECT_DOUBLE_EQ(main.b, 1);
    EXPECT_DOUBLE_EQ(main.a, 0.75);
    material->getProperty("transparency").set(0.0);
    EXPECT_FALSE(material->isTransparent());
    material->getProperty("transparency").set(0.001);
    EXPECT_TRUE(material->isTransparent());
    material->getProperty("transparency").set(-0.5);
    EXPECT_FALSE(material->isTransparent());
    ImageRef* clear = images().addImage("clear", makeImage(2, 2, 0.2));
    material->getProperty("diffuse").set(ColorOrTexture(TextureDef(clear, {1, 1}, {0, 0}, 0)));
    EXPECT_TRUE(material->isTransparent());
}

TEST_F(Patterns, PBRViewsAndTransparency) {
    Material* material = create("PBR");
    material->getProperty("opacity").set(CoeffOrTexture(0.25));
    Views views = viewsOf(*material);
    EXPECT_DOUBLE_EQ(views.transparency, 0.75);
    EXPECT_EQ(views.diffuse, views.ambient);
    EXPECT_TRUE(material->isTransparent());
    material->getProperty("opacity").set(CoeffOrTexture(1.0));
    EXPECT_FALSE(material->isTransparent());
    material->getProperty("opacity").set(CoeffOrTexture(0.999));
    EXPECT_TRUE(material->isTransparent());
    ImageRef* image = images().addImage("map", makeImage(2, 2));
    const TextureDef texture(image, {1, 1}, {0, 0}, 0);
    material->getProperty("opacity").set(CoeffOrTexture(texture));
    material->getProperty("albedo").set(ColorOrTexture(texture));
    views = viewsOf(*material);
    EXPECT_DOUBLE_EQ(views.transparency, 0);
    EXPECT_EQ(views.diffuse, "TEXTURE(" + texture.toString() + ")");
    EXPECT_EQ(views.diffuse, views.ambient);
    EXPECT_EQ(views.albedo, views.diffuse);
    EXPECT_EQ(views.opacity, "TEXTURE(" + texture.toString() + ")");
    EXPECT_TRUE(material->isTransparent());
    EXPECT_EQ(material->getImages(), (std::vector<ImageRef*>{image, image}));
    // An opaque albedo texture with full opacity is opaque; a transparent one
    // is not.
    material->getProperty("opacity").set(CoeffOrTexture(1.0));
    EXPECT_FALSE(material->isTransparent());
    ImageRef* clear = images().addImage("clear", makeImage(2, 2, 0.5));
    material->getProperty("albedo").set(ColorOrTexture(TextureDef(clear, {1, 1}, {0, 0}, 0)));
    EXPECT_TRUE(material->isTransparent());
}

TEST_F(Patterns, ColorViewsAndTransparency) {
    Material* material = create("color");
    material->getProperty("color").set(CoreI::ColorAlpha(1, 0, 0, 0.25));
    const Views views = viewsOf(*material);
    EXPECT_EQ(views.diffuse, "COLOR([1.000000, 0.000000, 0.000000])");
    EXPECT_DOUBLE_EQ(views.transparency, 0.75);
    EXPECT_EQ(views.specular, black);
    EXPECT_EQ(views.albedo, "COLOR([1.000000, 0.000000, 0.000000])");
    EXPECT_EQ(views.opacity, "COEFF(0.250000)");
    EXPECT_EQ(views.metallic, "COEFF(0.500000)");
    EXPECT_EQ(views.roughness, "COEFF(0.500000)");
    struct Case {
        double alpha;
        bool transparent;
    };
    for (const Case c : {Case{1, false}, Case{1 + 1e-13, false}, Case{0.9999, true}, Case{1.1, true}}) {
        material->getProperty("color").set(CoreI::ColorAlpha(1, 0, 0, c.alpha));
        EXPECT_EQ(material->isTransparent(), c.transparent) << c.alpha;
    }
}

TEST_F(Patterns, UnlitTextureViewsAndTransparency) {
    Material* material = create("unlittexture");
    ImageRef* opaque = images().addImage("opaque", makeImage(2, 2));
    material->getProperty("unlittexture").set(TextureDef(opaque, {1, 1}, {0, 0}, 0));
    EXPECT_FALSE(material->isTransparent());
    EXPECT_EQ(material->getImages(), std::vector<ImageRef*>{opaque});
    ImageRef* clear = images().addImage("clear", makeImage(2, 2, 0.1));
    material->getProperty("unlittexture").set(TextureDef(clear, {1, 1}, {0, 0}, 0));
    EXPECT_TRUE(material->isTransparent());
}

TEST_F(Patterns, StandardImagesAndFirstTexture) {
    Material* material = create("standard");
    ImageRef* a = images().addImage("a", makeImage(1, 1));
    ImageRef* b = images().addImage("b", makeImage(1, 1));
    const ColorOrTexture onA(TextureDef(a, {1, 1}, {0, 0}, 0));
    for (const char* name : {"ambient", "diffuse", "emissive", "specular"})
        material->getProperty(name).set(onA);
    EXPECT_EQ(material->getImages(), (std::vector<ImageRef*>{a, a, a, a}));
    material->getProperty("diffuse").set(ColorOrTexture(CoreI::Color(1, 1, 1)));
    material->getProperty("specular").set(ColorOrTexture(TextureDef(b, {1, 1}, {0, 0}, 0)));
    MaterialPattern* standard = pattern("standard");
    // Diffuse, ambient, specular, emissive: ambient is a texture, so a.
    EXPECT_EQ(standard->getFirstTextureImage(*material), a);
    material->getProperty("ambient").set(ColorOrTexture(CoreI::Color(0, 0, 0)));
    EXPECT_EQ(standard->getFirstTextureImage(*material), b);
}

TEST_F(Patterns, BaseViewsAndTheCheck) {
    Material* colour = create("color");
    MaterialPattern* standard = pattern("standard");
    ColorOrTexture ambient, diffuse, emissive, specular;
    double shininess = -1, transparency = -1;
    try {
        standard->toStandard(*colour, ambient, diffuse, emissive, specular, shininess, transparency);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.getMessage(), "the pattern of the material is not valid");
    }
    // The outputs hold the base defaults.
    EXPECT_EQ(diffuse.toString(), white);
    EXPECT_EQ(ambient.toString(), black);
    EXPECT_DOUBLE_EQ(shininess, 0);
    ColorOrTexture albedo, normal;
    CoeffOrTexture metallic, roughness, ao, opacity;
    EXPECT_THROW(pattern("color")->toPBR(*create("PBR"), albedo, normal, metallic, roughness, ao, opacity),
                 Exception);
    EXPECT_EQ(albedo.toString(), white);
    EXPECT_EQ(metallic.toString(), "COEFF(0.500000)");
    EXPECT_THROW(pattern("color")->getImages(*create("standard")), Exception);
    // A pattern reading a parameter the material lacks fails in the lookup.
    try {
        pattern("PBR")->isTransparent(*colour);
        ADD_FAILURE() << "no exception";
    } catch (const ExceptionCore& exception) {
        EXPECT_EQ(exception.getMessage(), "the property has not been found");
    }
}

TEST_F(Patterns, OwnerNamesAndShaderSourcesKeepTheirLayout) {
    struct Case {
        const char* name;
        std::vector<std::string> uniforms;
        std::vector<std::string> samplers;
    };
    const Case cases[] = {
        {"standard",
         {"ColorOrTexture diffuse", "ColorOrTexture specular", "float shininess", "float transparency",
          "ColorOrTexture ambient", "ColorOrTexture emissive"},
         {"ambientSampler", "diffuseSampler", "emissiveSampler", "specularSampler"}},
        {"PBR",
         {"ColorOrTexture albedo", "ColorOrTexture normal", "CoeffOrTexture metallic", "CoeffOrTexture roughness",
          "CoeffOrTexture ao", "CoeffOrTexture opacity"},
         {"albedoSampler", "normalSampler", "metallicSampler", "roughnessSampler", "aoSampler", "opacitySampler"}},
        {"color", {"vec4 color"}, {}},
        {"unlittexture", {"Texture unlittexture", "int exposed"}, {"unlittextureSampler"}},
        {"text", {"Texture fonttexture", "vec4 foregroundcolor"}, {"fonttextureSampler"}},
        {"dynamictexture", {}, {"dyntextureSampler"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* builtIn = dynamic_cast<BuiltInPattern*>(pattern(c.name));
        ASSERT_NE(builtIn, nullptr);
        EXPECT_EQ(builtIn->getOwnerName(), std::string(c.name) + " material pattern");
        for (const std::string& source : {builtIn->getVertexShaderCode(), builtIn->getFragmentShaderCode()}) {
            EXPECT_EQ(source.rfind("// <material specific uniform declaration>", 0), 0u);
            std::string block;
            if (const auto begin = source.find("OLM_BEGIN_MATERIAL_UNIFORM_LAYOUT\n"); begin != std::string::npos)
                block = source.substr(begin, source.find("OLM_END_MATERIAL_UNIFORM_LAYOUT") - begin);
            std::string expected = c.uniforms.empty() ? "" : "OLM_BEGIN_MATERIAL_UNIFORM_LAYOUT\n";
            for (const std::string& uniform : c.uniforms)
                expected += "OLM_UNIFORM " + uniform + ";\n";
            EXPECT_EQ(block, expected);
            for (const std::string& sampler : c.samplers)
                EXPECT_NE(source.find("uniform sampler2D " + sampler + ";"), std::string::npos) << sampler;
        }
        EXPECT_NE(builtIn->getVertexShaderCode().find("void vertex_shader()"), std::string::npos);
        EXPECT_NE(builtIn->getFragmentShaderCode().find("vec4 fragment_shader()"), std::string::npos);
    }
}

TEST_F(Patterns, ValuesWrittenAndReadThroughThePatternComeBack) {
    ImageRef* image = images().addImage("map", makeImage(2, 2));
    for (const char* name : {"standard", "PBR", "color", "unlittexture", "text"}) {
        SCOPED_TRACE(name);
        Material* material = create(name);
        std::vector<Core::PropertyHandle> handles;
        material->listValueProperties(handles);
        // Every textured value on the image; the others keep their defaults.
        for (Core::PropertyHandle& handle : handles) {
            if (handle.getTypeCode() == Core::PropertyTypeCode::ColorOrTexture)
                handle.set(ColorOrTexture(TextureDef(image, {2, 2}, {0.5, 0}, 1)));
            else if (handle.getTypeCode() == Core::PropertyTypeCode::TextureDef)
                handle.set(TextureDef(image, {2, 2}, {0.5, 0}, 1));
        }
        Core::WriteBuffer buffer;
        Core::Serializer writer(nullptr, &buffer);
        material->getPattern()->writeValues(material->getValues(), writer);
        Core::ReadBuffer input(buffer.getData(), buffer.getSize());
        Core::Serializer::EntityResolver resolver;
        Core::Serializer reader(&input, nullptr);
        reader.setResolver(&resolver);
        MaterialValues values;
        material->getPattern()->readValues(values, *material, reader);
        ASSERT_EQ(values.size(), material->getValues().size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i]->getName(), material->getValues()[i]->getName());
            EXPECT_EQ(values[i]->toString(), material->getValues()[i]->toString());
        }
        EXPECT_TRUE(input.eof());
    }
}

TEST_F(Patterns, OlderStreamsCarryNoExposedFlag) {
    Material* material = create("unlittexture");
    material->getProperty("exposed").set(true);
    Core::WriteBuffer buffer;
    Core::Serializer writer(nullptr, &buffer);
    material->getPattern()->writeValues(material->getValues(), writer);
    EXPECT_EQ(buffer.getSize(), 41u);
    struct Case {
        std::int32_t version;
        const char* exposed;
        bool allRead;
    };
    for (const Case c : {Case{20010016, "False", false}, Case{20010017, "True", true}}) {
        Core::ReadBuffer input(buffer.getData(), buffer.getSize());
        input.setFormatVersion(c.version);
        Core::Serializer reader(&input, nullptr);
        MaterialValues values;
        material->getPattern()->readValues(values, *material, reader);
        ASSERT_EQ(values.size(), 2u);
        EXPECT_EQ(values[1]->toString(), c.exposed);
        EXPECT_EQ(input.eof(), c.allRead);
    }
}

// Materials made on one pattern before and after it gained a parameter hold
// value lists of different lengths: they are not equivalent.
TEST_F(Patterns, ValueListsOfDifferentLengthsAreNotEquivalent) {
    class Growing : public BuiltInPattern {
    public:
        ~Growing() override { releaseMaterials(); }
        std::string getName() const override { return "growing"; }
        std::int32_t getKind() const override { return 98; }
        void listParameters(std::vector<Core::PropertyHandle>& handles) override {
            handles.push_back(first_Tool_::handle(this, &first_));
            if (grown)
                handles.push_back(second_Tool_::handle(this, &second_));
        }
        ORMEL_PROPERTY(first, Ormel::Core::CoeffProperty, true, "", EmptyText::coeff);
        ORMEL_PROPERTY(second, Ormel::Core::CoeffProperty, true, "", EmptyText::coeff);
        bool grown = false;

    private:
        double first_ = 1;
        double second_ = 2;
    };
    Growing growing;
    Material before("before", &growing, false);
    growing.grown = true;
    Material after("after", &growing, false);
    EXPECT_EQ(before.getValues().size(), 1u);
    EXPECT_EQ(after.getValues().size(), 2u);
    EXPECT_FALSE(before.isEquivalent(after));
    EXPECT_FALSE(after.isEquivalent(before));
}

// A pattern that goes leaves its materials without pattern, each told once.
TEST_F(Patterns, DestroyedPatternReleasesItsMaterials) {
    class Scratch : public BuiltInPattern {
    public:
        ~Scratch() override { releaseMaterials(); }
        std::string getName() const override { return "scratch"; }
        std::int32_t getKind() const override { return 99; }
    };
    auto* scratch = new Scratch();
    Material* a = library().createMaterial("a", scratch, true);
    Material* b = library().createMaterial("b", scratch, true);
    EXPECT_EQ(scratch->listMaterials(), (std::vector<Material*>{b, a}));
    Testing::Listening<Material::Change> listenA(*a);
    Testing::Listening<Material::Change> listenB(*b);
    delete scratch;
    EXPECT_EQ(a->getPattern(), nullptr);
    EXPECT_EQ(b->getPattern(), nullptr);
    EXPECT_TRUE(a->getValues().empty());
    EXPECT_EQ(listenA.recorder.kinds, (std::vector<std::int32_t>{Material::PatternChanged, Material::PropertyChanged}));
    EXPECT_EQ(listenB.recorder.kinds, (std::vector<std::int32_t>{Material::PatternChanged, Material::PropertyChanged}));
}

} // namespace
} // namespace Ormel::Mtl
