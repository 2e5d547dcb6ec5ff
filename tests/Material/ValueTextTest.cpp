// Parameter values: their text forms (printing, parsing, what a failed parse
// leaves), their binary sizes and round trips, texture coordinates, the
// map-key order and image replacement.

#include "MaterialTestSupport.h"

#include "Core/Entities/PropertyHandle.h"
#include "Core/Persistence/ReadBuffer.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Persistence/WriteBuffer.h"
#include "Material/Values/ColorOrTexture.h"
#include "Material/Values/ValueProperties.h"

#include <gtest/gtest.h>

#include <string>

namespace Ormel::Mtl {
namespace {

using Testing::MaterialSession;

class ValueText : public MaterialSession {};

TEST_F(ValueText, ColorOrTextureTextsParseAndPrint) {
    struct Case {
        const char* text;
        bool parses;
        const char* printed; // after the parse, from an undefined value
    };
    const Case cases[] = {
        {"COLOR([1, 0.5, 0])", true, "COLOR([1.000000, 0.500000, 0.000000])"},
        {"COLOR([1, 0.5])", false, "UNDEF"},
        {"COLOR([1, 0.5, 0, 1])", false, "UNDEF"},
        {"COLOR(1, 0.5, 0)", false, "UNDEF"},
        {"COLOR[1, 0.5, 0]", false, "UNDEF"},
        {"COLOR([1, x, 0])", false, "UNDEF"},
        {"COLOR([-1.#INF00, 0, 0])", true, "COLOR([-1000000000000.000000, 0.000000, 0.000000])"},
        {"UNDEF", true, "UNDEF"},
        {"UNDEF ", false, "UNDEF"},
        {" UNDEF", false, "UNDEF"},
        {"", false, "UNDEF"},
        {"TEXTURE([[2, 2],[0.5, 0],0,1])", true, "TEXTURE([[2.000000, 2.000000],[0.500000, 0.000000],0,1])"},
        {"TEXTURE([[2, 2],[0.5, 0],0])", false, "UNDEF"},
        {"COEFF(0.5)", false, "UNDEF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ColorOrTexture value;
        EXPECT_EQ(value.fromString(c.text), c.parses);
        EXPECT_EQ(value.toString(), c.printed);
    }
}

TEST_F(ValueText, CoeffOrTextureTextsParseAndPrint) {
    struct Case {
        const char* text;
        bool parses;
        double coeff;
    };
    const Case cases[] = {
        {"COEFF(0.35)", true, 0.35},     {"COEFF(1#INF00)", true, 1e12}, {"COEFF(-2#INF00)", true, -1e12},
        {"COEFF(0.35x)", false, 7},      {"COEFF()", false, 7},          {"COEFF(0.35", false, 7},
        {"COLOR([1, 0, 0])", false, 7},  {"coeff(1)", false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CoeffOrTexture value(7.0);
        EXPECT_EQ(value.fromString(c.text), c.parses);
        EXPECT_DOUBLE_EQ(value.getCoeff(), c.coeff);
        EXPECT_EQ(value.getType(), 1);
    }
    EXPECT_EQ(CoeffOrTexture(0.35).toString(), "COEFF(0.350000)");
    EXPECT_EQ(CoeffOrTexture(1e12).toString(), "COEFF(1000000000000.000000)");
    CoeffOrTexture undefined;
    EXPECT_TRUE(undefined.fromString("UNDEF"));
    EXPECT_EQ(undefined.toString(), "UNDEF");
}

TEST_F(ValueText, TextureDefinitionRoundTripsThroughItsText) {
    ImageRef* image = images().addImage("tex", Testing::makeImage(2, 2));
    const TextureDef texture(image, {2, 2}, {0.5, 0}, 1);
    const std::string expected =
        "[[2.000000, 2.000000],[0.500000, 0.000000]," + std::to_string(image->getId()) + ",1]";
    EXPECT_EQ(texture.toString(), expected);
    TextureDef parsed;
    ASSERT_TRUE(parsed.fromString(expected));
    EXPECT_EQ(parsed.image, image);
    EXPECT_EQ(parsed.toString(), expected);
    EXPECT_FALSE(parsed < texture);
    EXPECT_FALSE(texture < parsed);
    // Wrapped, it is the texture form of both value types.
    ColorOrTexture color;
    ASSERT_TRUE(color.fromString("TEXTURE(" + expected + ")"));
    EXPECT_EQ(color.getTexture(true).image, image);
    CoeffOrTexture coeff;
    ASSERT_TRUE(coeff.fromString("TEXTURE(" + expected + ")"));
    EXPECT_EQ(coeff.getTexture(true).image, image);
    EXPECT_EQ(coeff.toString(), "TEXTURE(" + expected + ")");
}

TEST_F(ValueText, ShortListsFillMissingNumbersWithZero) {
    TextureDef texture;
    ASSERT_TRUE(texture.fromString("[[3],[],0,2]"));
    EXPECT_EQ(texture.toString(), "[[3.000000, 0.000000],[0.000000, 0.000000],0,2]");
    EXPECT_FALSE(texture.fromString("[[1, 2, 3],[0, 0],0,0]"));
}

// A text that fails in its last field changes nothing at all: no field is
// left half-parsed.
TEST_F(ValueText, FailedTextureTextLeavesEveryField) {
    ImageRef* image = images().addImage("tex", Testing::makeImage(2, 2));
    TextureDef texture(image, {3, 3}, {0.25, 0.25}, 1);
    const std::string before = texture.toString();
    for (const char* bad : {"[[2, 2],[0.5, 0],0,x]", "[[2, 2],[0.5, 0],999999,1]", "[[2, 2],[0.5, 0],7a,1]",
                            "[[2, 2],[0.5, 0],0]", "[[2, 2],[0.5, 0],0,1,1]", "nothing"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(texture.fromString(bad));
        EXPECT_EQ(texture.toString(), before);
    }
}

// A bad text through a material's handle leaves the value and sends no
// change message.
TEST_F(ValueText, BadTextThroughAHandleLeavesTheValueSilently) {
    Material* material = create("PBR");
    Testing::Listening<Material::Change> listening(*material);
    for (const char* name : {"albedo", "metallic"}) {
        Core::PropertyHandle handle = material->getProperty(name);
        const std::string before = handle.getValueAsString();
        EXPECT_FALSE(handle.setValueAsString("TEXTURE([[2, 2],[0.5, 0],0,x])", true, false));
        EXPECT_FALSE(handle.setValueAsString("UNDEF ", true, false));
        EXPECT_EQ(handle.getValueAsString(), before);
    }
    Material* unlit = create("unlittexture");
    Testing::Listening<Material::Change> unlitListening(*unlit);
    Core::PropertyHandle texture = unlit->getProperty("unlittexture");
    EXPECT_FALSE(texture.setValueAsString("[[2, 2],[0.5, 0],0,x]", true, false));
    EXPECT_EQ(texture.getValueAsString(), "[[1.000000, 1.000000],[0.000000, 0.000000],0,0]");
    EXPECT_TRUE(listening.recorder.kinds.empty());
    EXPECT_TRUE(unlitListening.recorder.kinds.empty());
    // A good text is stored and notified.
    EXPECT_TRUE(material->getProperty("albedo").setValueAsString("COLOR([1, 0.5, 0])", true, false));
    EXPECT_EQ(listening.recorder.kinds, std::vector<std::int32_t>{Material::PropertyChanged});
}

TEST_F(ValueText, CheckerPrintsAsCheckerAndParsesBack) {
    ImageRef* checker = images().getCheckerImage();
    const TextureDef texture(checker, {1, 1}, {0, 0}, 0);
    EXPECT_EQ(texture.toString(), "[[1.000000, 1.000000],[0.000000, 0.000000],checker,0]");
    TextureDef parsed(images().addImage("other", Testing::makeImage(1, 1)), {1, 1}, {0, 0}, 0);
    ASSERT_TRUE(parsed.fromString(texture.toString()));
    EXPECT_EQ(parsed.image, checker);
    ASSERT_TRUE(parsed.fromString("[[1, 1],[0, 0],0,0]"));
    EXPECT_EQ(parsed.image, nullptr);
}

TEST_F(ValueText, KindChecksAndKeptParts) {
    ColorOrTexture value(CoreI::Color(1, 0, 0));
    EXPECT_THROW(value.getTexture(true), Exception);
    value.setTexture(TextureDef());
    EXPECT_THROW(value.getColor(true), Exception);
    // The colour part stays; only the texture prints.
    EXPECT_DOUBLE_EQ(value.getColor().r, 1);
    EXPECT_EQ(value.toString(), "TEXTURE([[1.000000, 1.000000],[0.000000, 0.000000],0,0])");
    CoeffOrTexture coeff(TextureDef{});
    EXPECT_THROW(coeff.getCoeff(true), Exception);
    EXPECT_DOUBLE_EQ(coeff.getCoeff(), 0);
}

TEST_F(ValueText, BinaryFormsHaveTheirSizesAndComeBack) {
    ImageRef* image = images().addImage("tex", Testing::makeImage(2, 2));
    const TextureDef texture(image, {2, 3}, {0.5, -1}, 1);
    ColorOrTexture color(CoreI::Color(0.1, 0.2, 0.3));
    color.setTexture(texture);
    const CoeffOrTexture coeff(0.75);

    Core::WriteBuffer buffer;
    Core::Serializer writer(nullptr, &buffer);
    texture.write(writer);
    EXPECT_EQ(buffer.getSize(), 40u);
    color.write(writer);
    EXPECT_EQ(buffer.getSize(), 40u + 68u);
    coeff.write(writer);
    EXPECT_EQ(buffer.getSize(), 40u + 68u + 52u);

    Core::ReadBuffer input(buffer.getData(), buffer.getSize());
    Core::Serializer::EntityResolver resolver;
    Core::Serializer reader(&input, nullptr);
    reader.setResolver(&resolver);
    TextureDef textureBack;
    ColorOrTexture colorBack;
    CoeffOrTexture coeffBack;
    textureBack.read(reader);
    colorBack.read(reader);
    coeffBack.read(reader);
    EXPECT_EQ(textureBack.toString(), texture.toString());
    EXPECT_EQ(textureBack.image, image);
    EXPECT_EQ(colorBack.toString(), color.toString());
    EXPECT_DOUBLE_EQ(colorBack.getColor().b, 0.3);
    EXPECT_EQ(coeffBack.toString(), "COEFF(0.750000)");
}

TEST_F(ValueText, TransformUVWrapsIntoTheUnitSquare) {
    const TextureDef identity;
    struct Case {
        Geom::Point2 uv, expected;
    };
    const Case cases[] = {{{0.25, 1}, {0.25, 1}}, {{1.5, -0.25}, {0.5, 0.75}}, {{2, -1}, {0, 1}}, {{0, 0}, {0, 0}}};
    for (const Case& c : cases) {
        const Geom::Point2 result = identity.transformUV(c.uv);
        EXPECT_NEAR(result.x, c.expected.x, 1e-12);
        EXPECT_NEAR(result.y, c.expected.y, 1e-12);
    }
    const TextureDef scaled(nullptr, {2, 3}, {0.25, 0}, 0);
    const Geom::Point2 result = scaled.transformUV({0.5, 0.5});
    EXPECT_NEAR(result.x, 0.25, 1e-12); // 1.25 wraps to 0.25
    EXPECT_NEAR(result.y, 0.5, 1e-12);  // 1.5 wraps to 0.5
}

TEST_F(ValueText, KeyOrderImagesFirstThenTillingOffsetChannel) {
    ImageRef* first = images().addImage("a", Testing::makeImage(1, 1));
    ImageRef* second = images().addImage("b", Testing::makeImage(1, 1));
    EXPECT_TRUE(TextureDef(first, {1, 1}, {0, 0}, 0) < TextureDef(second, {1, 1}, {0, 0}, 0));
    EXPECT_TRUE(TextureDef(second, {9, 9}, {0, 0}, 0) < TextureDef(nullptr, {1, 1}, {0, 0}, 0));
    EXPECT_TRUE(TextureDef(nullptr, {1, 1}, {5, 5}, 5) < TextureDef(nullptr, {2, 1}, {0, 0}, 0));
    EXPECT_TRUE(TextureDef(nullptr, {1, 1}, {0, 1}, 5) < TextureDef(nullptr, {1, 1}, {0, 2}, 0));
    EXPECT_TRUE(TextureDef(nullptr, {1, 1}, {0, 0}, -1) < TextureDef(nullptr, {1, 1}, {0, 0}, 0));
    // Within 1e-12 a field is equal and the next decides.
    EXPECT_TRUE(TextureDef(nullptr, {1 + 1e-13, 1}, {0, 0}, 0) < TextureDef(nullptr, {1, 1}, {0, 0}, 1));
    EXPECT_FALSE(TextureDef(nullptr, {1 + 1e-13, 1}, {0, 0}, 0) < TextureDef(nullptr, {1, 1}, {0, 0}, 0));
}

TEST_F(ValueText, ReplaceImageTouchesOnlyTextures) {
    ImageRef* old = images().addImage("old", Testing::makeImage(1, 1));
    ImageRef* replacement = images().addImage("new", Testing::makeImage(1, 1));
    ColorOrTexture color(CoreI::Color(1, 1, 1));
    ColorOrTexture stored(TextureDef(old, {1, 1}, {0, 0}, 0));
    // A colour whose stored texture part names the old image is left alone.
    color.setTexture(TextureDef(old, {1, 1}, {0, 0}, 0));
    color.setColor(CoreI::Color(1, 1, 1));
    EXPECT_FALSE(color.replaceImage(old, replacement));
    EXPECT_EQ(color.getTexture().image, old);
    EXPECT_TRUE(stored.replaceImage(old, replacement));
    EXPECT_EQ(stored.getTexture().image, replacement);
    EXPECT_FALSE(stored.replaceImage(old, nullptr));
    CoeffOrTexture coeff(TextureDef(old, {1, 1}, {0, 0}, 0));
    EXPECT_TRUE(coeff.replaceImage(old, nullptr));
    EXPECT_EQ(coeff.getTexture().image, nullptr);
    EXPECT_EQ(coeff.getType(), 2);
}

// Only "0" and the handle of a live provider parse: a made-up number is
// never taken for an object.
TEST_F(ValueText, DynamicTextureTextsAcceptOnlyLiveProviders) {
    struct Provider : DynamicTextureProvider {
        void refresh() override { ++refreshes; }
        int refreshes = 0;
    };
    DynamicTextureProvider* value = nullptr;
    for (const char* text : {"000", "0", " 0 "}) {
        EXPECT_TRUE(DynamicTextureProperty::fromString(text, value)) << text;
        EXPECT_EQ(value, nullptr);
    }
    for (const char* text : {"", "42x", "0x10", "42", "-7", "99999999999999999999"})
        EXPECT_FALSE(DynamicTextureProperty::fromString(text, value)) << text;
    std::string handle;
    {
        Provider provider;
        handle = DynamicTextureProperty::toString(&provider);
        EXPECT_TRUE(DynamicTextureProperty::fromString(" " + handle, value));
        EXPECT_EQ(value, &provider);
        DynamicTextureProperty::refresh(value);
        EXPECT_EQ(provider.refreshes, 1);
    }
    // Its provider is gone: the same text no longer parses.
    value = nullptr;
    EXPECT_FALSE(DynamicTextureProperty::fromString(handle, value));
    EXPECT_EQ(DynamicTextureProperty::toString(nullptr), "0");
    try {
        DynamicTextureProperty::refresh(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.getMessage(), "dynamic texture has no provider");
    }
}

} // namespace
} // namespace Ormel::Mtl
