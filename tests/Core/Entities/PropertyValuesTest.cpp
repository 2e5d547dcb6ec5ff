// Small property values (inheritable booleans, bounded integers, 8-bit
// colours) and the guizmo provider.

#include "Core/Entities/PropertyValues.h"
#include "Core/ByteStreamTestSupport.h"
#include "Core/Exception.h"
#include "Core/Utilities/GuizmoProvider.h"
#include "Core/Events/Receiver.h"
#include "Core/Persistence/Serializer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Ormel::Core;

TEST(PropertyValuesTest, InheritableBoolReadsOnlyItsThreeExactTexts) {
    const std::pair<const char*, std::optional<uint8_t>> cases[] = {
        {"True", InheritableBool::True},
        {"False", InheritableBool::False},
        {"Inherited", InheritableBool::Inherited},
        {"true", std::nullopt},
        {"INHERITED", std::nullopt},
        {" True", std::nullopt},
        {"False ", std::nullopt},
        {"", std::nullopt},
        {"0", std::nullopt},
    };
    for (const auto& [text, code] : cases) {
        SCOPED_TRACE(text);
        InheritableBool value(InheritableBool::False);
        EXPECT_EQ(value.fromString(text), code.has_value());
        EXPECT_EQ(value.code, code.value_or(InheritableBool::False));
        if (code) {
            EXPECT_EQ(value.toString(), text);
        }
    }
}

TEST(PropertyValuesTest, InheritableBoolWithAStrayCodeIsAFault) {
    InheritableBool value;
    EXPECT_EQ(value.code, InheritableBool::Inherited);
    value.code = 3;
    try {
        value.toString();
        FAIL() << "code 3 printed";
    } catch (const Ormel::ExceptionShouldNotHappen& e) {
        EXPECT_EQ(e.getMessage(), "Should not happen");
    }
}

TEST(PropertyValuesTest, InheritableBoolStreamsAsOneByte) {
    Testing::MemoryStream stream;
    Serializer serializer(stream);
    InheritableBool(InheritableBool::False).write(serializer);
    EXPECT_EQ(stream.bytes, (std::vector<uint8_t>{1}));
    InheritableBool read;
    read.read(serializer);
    EXPECT_EQ(read.code, InheritableBool::False);
}

TEST(PropertyValuesTest, IntegerListItemsAreReadAsTheEngineReadsIntegers) {
    const std::pair<const char*, std::optional<std::vector<int32_t>>> cases[] = {
        {"[5, 0, 10]", std::vector<int32_t>{5, 0, 10}},
        {"[007, 000, -3]", std::vector<int32_t>{7, 0, -3}},
        {"[  42  ]", std::vector<int32_t>{42}},
        {"[]", std::vector<int32_t>{}},
        {"[2147483647, -2147483648]", std::vector<int32_t>{2147483647, -2147483647 - 1}},
        {"[0x1F]", std::nullopt},
        {"[2147483648]", std::nullopt},
        {"[5, x, 10]", std::nullopt},
        {"[5, 1.5]", std::nullopt},
        {"[5, , 10]", std::nullopt},
        {"5, 0, 10", std::nullopt},
        {"[5, 0", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        std::vector<int32_t> values;
        EXPECT_EQ(parseIntegerList(text, values), expected.has_value());
        if (expected) {
            EXPECT_EQ(values, *expected);
        }
    }
}

TEST(PropertyValuesTest, BoundedIntegerNeedsExactlyThreeIntegers) {
    const std::pair<const char*, std::optional<BoundedInteger>> cases[] = {
        {"[5, 0, 10]", BoundedInteger{5, 0, 10}},
        {"[05, 0, 10]", BoundedInteger{5, 0, 10}},
        {"[-1,-5,5]", BoundedInteger{-1, -5, 5}},
        {"[5, 0]", std::nullopt},
        {"[5, 0, 10, 20]", std::nullopt},
        {"[5, x, 10]", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        BoundedInteger value{1, 2, 3};
        EXPECT_EQ(value.fromString(text), expected.has_value());
        EXPECT_EQ(value, expected.value_or(BoundedInteger{1, 2, 3}));
    }
    EXPECT_EQ((BoundedInteger{5, -1, 10}).toString(), "[5, -1, 10]");
}

TEST(PropertyValuesTest, BoundedIntegerStreamsItsThreeIntegersInOrder) {
    Testing::MemoryStream stream;
    Serializer serializer(stream);
    BoundedInteger{7, -2, 300}.write(serializer);
    EXPECT_EQ(stream.bytes, (std::vector<uint8_t>{7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x2C, 1, 0, 0}));
    BoundedInteger read;
    read.read(serializer);
    EXPECT_EQ(read, (BoundedInteger{7, -2, 300}));
}

TEST(PropertyValuesTest, ColorRGB8TakesItsThreeComponents) {
    const ColorRGB8 color(10, 128, 255);
    EXPECT_EQ(color.r, 10);
    EXPECT_EQ(color.g, 128);
    EXPECT_EQ(color.b, 255);
}

// Guizmos: a provider that has one guizmo for one type, and a catalogue whose
// aliases are a plain map. Types are only ever handled by address.
const TypeDesc* typeAt(const char& place) {
    return reinterpret_cast<const TypeDesc*>(&place);
}

const char matrixType = 0;
const char aliasOfMatrix = 0;
const char aliasOfAlias = 0;
const char loopA = 0;
const char loopB = 0;

const TypeDesc* resolveTestAlias(const TypeDesc* type) {
    if (type == typeAt(aliasOfMatrix))
        return typeAt(matrixType);
    if (type == typeAt(aliasOfAlias))
        return typeAt(aliasOfMatrix);
    if (type == typeAt(loopA))
        return typeAt(loopB);
    if (type == typeAt(loopB))
        return typeAt(loopA);
    return nullptr;
}

class MatrixOnlyProvider : public IGuizmoProvider {
public:
    IGuizmo* createGuizmo(int32_t) override { return nullptr; }
    void removeAllGuizmos() override {}
    IGuizmo* createGuizmoForType(const TypeDesc* type) override {
        asked.push_back(type);
        return type == typeAt(matrixType) ? &guizmo : nullptr;
    }
    IGuizmo guizmo;
    std::vector<const TypeDesc*> asked;
};

class PropertyValuesGuizmoTest : public ::testing::Test {
protected:
    void SetUp() override { setAliasTypeResolver(&resolveTestAlias); }
    void TearDown() override { setAliasTypeResolver(nullptr); }
};

TEST_F(PropertyValuesGuizmoTest, FindGuizmoFollowsAliasesToATypeWithAGuizmo) {
    MatrixOnlyProvider provider;
    EXPECT_EQ(provider.findGuizmo(typeAt(matrixType)), &provider.guizmo);
    EXPECT_EQ(provider.findGuizmo(typeAt(aliasOfAlias)), &provider.guizmo);
    EXPECT_EQ(provider.asked.back(), typeAt(matrixType));

    NullGuizmoProvider none;
    EXPECT_EQ(none.findGuizmo(typeAt(aliasOfMatrix)), nullptr);
    EXPECT_EQ(none.createGuizmo(1), nullptr);
    none.removeAllGuizmos();
}

TEST_F(PropertyValuesGuizmoTest, FindGuizmoStopsOnAliasesThatNameEachOther) {
    MatrixOnlyProvider provider;
    EXPECT_EQ(provider.findGuizmo(typeAt(loopA)), nullptr);
    EXPECT_EQ(provider.asked.size(), 2u);
}

TEST(PropertyValuesTest, FindGuizmoWithoutCatalogueFollowsNoAlias) {
    MatrixOnlyProvider provider;
    EXPECT_EQ(provider.findGuizmo(typeAt(aliasOfMatrix)), nullptr);
    EXPECT_EQ(provider.asked.size(), 1u);
}

TEST(PropertyValuesTest, GuizmoTellsItsReceiversOfAChange) {
    class Counter : public SynchronousReceiver {
    public:
        void handleMessage(Emitter*, Emitter::IMessage* message) override {
            if (dynamic_cast<IGuizmo::Message*>(message) != nullptr)
                ++changes;
        }
        int changes = 0;
    };
    IGuizmo guizmo;
    Counter counter;
    guizmo.attach(&counter);
    guizmo.notifyChanged();
    guizmo.notifyChanged();
    guizmo.detach(&counter, true);
    EXPECT_EQ(counter.changes, 2);
}

} // namespace
