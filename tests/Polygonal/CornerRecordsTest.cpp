// The records of a corner attribute at one vertex as its polygons receive
// values: one table of scripts, each checked for the record it leaves, the
// values each polygon reads, and the same record after a project save and
// load. Then the record stream's older layout and its damaged forms.

#include "CornerAttributeTestSupport.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Persistence/Serializer.h"
#include "ErrorMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace Ormel::Polygonal {
namespace {

struct Transition {
    const char* name;
    // Tokens: "P2=b" sets P2's corner at the centre; "-P2" forgets P2 there.
    const char* script;
    const char* record;
    // The values P1, P2, P3 read at the centre.
    const char* reads;
};

const Transition transitions[] = {
    {"FirstValueMakesUnique", "P1=a", "U(0.25,0)", "a a a"},
    {"AnotherPolygonWithAnotherValueMakesMultiple", "P1=a P2=b", "M[P2:(0.5,0) *:(0.25,0)]", "a b a"},
    {"SameValueOnAUniqueVertexStaysUnique", "P1=a P2=a P3=a", "U(0.25,0)", "a a a"},
    {"TheFirstPolygonChangedAloneGetsAGroup", "P1=a P1=b", "M[P1:(0.5,0) *:(0.25,0)]", "b a a"},
    {"BackToTheDefaultFreesTheGroupAndStaysMultiple", "P1=a P2=b P2=a", "M[*:(0.25,0)]", "a a a"},
    {"ANewPolygonJoinsAGroupAtItsHead", "P1=a P2=b P3=b", "M[P3 P2:(0.5,0) *:(0.25,0)]", "a b b"},
    {"NewGroupsComeFirst", "P1=a P2=b P3=c", "M[P3:(0.75,0) P2:(0.5,0) *:(0.25,0)]", "a b c"},
    {"MovingToANewValueFreesTheOldGroup", "P1=a P2=b P2=c", "M[P2:(0.75,0) *:(0.25,0)]", "a c a"},
    {"AnUnlistedPolygonJoinsTheGroupOfItsValue", "P1=a P2=b P1=b", "M[P1 P2:(0.5,0) *:(0.25,0)]", "b b a"},
    {"TheDefaultValueAgainChangesNothing", "P1=a P2=b P1=a", "M[P2:(0.5,0) *:(0.25,0)]", "a b a"},
    {"ForgettingAPolygonFreesItsGroup", "P1=a P2=b -P2", "M[*:(0.25,0)]", "a a a"},
    {"ForgettingKeepsTheOthersOfTheGroup", "P1=a P2=b P3=b -P3", "M[P2:(0.5,0) *:(0.25,0)]", "a b a"},
    {"ForgettingOnAUniqueRecordChangesNothing", "P1=a -P1", "U(0.25,0)", "a a a"},
    {"AValueWithinToleranceReplacesTheStoredOne", "P1=a P2=e", "U(0.25,1e-13)", "e e e"},
};

class CornerRecordTransitions : public Testing::FanFixture, public ::testing::WithParamInterface<Transition> {
protected:
    static UVCoords named(char name) {
        switch (name) {
        case 'a':
            return {0.25, 0};
        case 'b':
            return {0.5, 0};
        case 'c':
            return {0.75, 0};
        default:
            return {0.25, 1e-13};
        }
    }
    static char nameOf(const UVCoords& value) {
        for (char name : {'a', 'b', 'c', 'e'})
            if (value.u == named(name).u && value.v == named(name).v)
                return name;
        return '?';
    }
    std::string reads(const TextureCoordinatesAttribute& uv, const Vertex* vertex,
                      const std::vector<const Polygon*>& fan) {
        std::string text;
        for (const Polygon* polygon : fan)
            text += std::string(text.empty() ? "" : " ") + nameOf(uv.getValue(polygon, vertex));
        return text;
    }
};

TEST_P(CornerRecordTransitions, LeaveTheRecordAndValuesExpected) {
    const Transition& row = GetParam();
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    std::istringstream script(row.script);
    for (std::string token; script >> token;) {
        if (token[0] == '-')
            uv->forgetPolygon(centre, polygons[token[2] - '1']);
        else
            uv->setValue(polygons[token[1] - '1'], centre, named(token[3]));
    }
    EXPECT_EQ(Testing::recordText(*uv, centre, names), row.record);
    EXPECT_EQ(reads(*uv, centre, {polygons[0], polygons[1], polygons[2]}), row.reads);
    // A Multiple record says so whatever its groups; its polygon lists come
    // group by group.
    EXPECT_EQ(uv->isMultiple(centre), row.record[0] == 'M');
    EXPECT_EQ(uv->getCornerRecord(centre)->getPolygonGroups(nullptr), row.record[0] == 'M');
    std::vector<std::vector<Element*>> lists;
    const bool several = uv->getCornerRecord(centre)->getPolygonGroups(&lists);
    const auto groupCount = static_cast<std::size_t>(std::count(row.record, row.record + std::strlen(row.record), ':'));
    EXPECT_EQ(several, row.record[0] == 'M' && groupCount > 1);
    EXPECT_EQ(lists.size(), row.record[0] == 'M' ? groupCount : 0u);

    // The same record after a save and a load: kind, group order, polygon
    // order and values.
    const std::uint32_t attributeId = uv->getId();
    const std::uint32_t centreId = centre->getId();
    std::map<std::uint32_t, std::string> idNames;
    for (int i = 0; i < 3; ++i)
        idNames[polygons[i]->getId()] = names[polygons[i]];
    const std::vector<std::uint8_t> bytes = Testing::saveWithReferences(*mesh);
    auto* loaded = dynamic_cast<Tessellation*>(Testing::loadEntities(bytes));
    ASSERT_NE(loaded, nullptr);
    auto* loadedUV = dynamic_cast<TextureCoordinatesAttribute*>(Core::getEntity(attributeId));
    auto* loadedCentre = dynamic_cast<Vertex*>(Core::getEntity(centreId));
    ASSERT_NE(loadedUV, nullptr);
    ASSERT_NE(loadedCentre, nullptr);
    EXPECT_EQ(loadedUV->getTessellation(), loaded);
    std::map<const Element*, std::string> loadedNames;
    std::vector<const Polygon*> loadedFan(3, nullptr);
    for (const auto& [id, name] : idNames) {
        auto* polygon = dynamic_cast<Polygon*>(Core::getEntity(id));
        loadedNames[polygon] = name;
        loadedFan[static_cast<std::size_t>(name[1] - '1')] = polygon;
    }
    EXPECT_EQ(Testing::recordText(*loadedUV, loadedCentre, loadedNames), row.record);
    EXPECT_EQ(reads(*loadedUV, loadedCentre, loadedFan), row.reads);
}

INSTANTIATE_TEST_SUITE_P(Table, CornerRecordTransitions, ::testing::ValuesIn(transitions),
                         [](const ::testing::TestParamInfo<Transition>& info) { return info.param.name; });

using CornerRecordStreams = Testing::FanFixture;

// A Multiple record of a normal attribute, by hand: the tag, the group
// count, then per group its polygon ids and three floats. `wide` writes the
// counts in 64 bits, else in 32.
std::vector<std::uint8_t> multipleRecord(bool wide, std::uint64_t groupCount,
                                         const std::vector<std::vector<std::uint32_t>>& groups) {
    Core::Testing::MemoryStream stream;
    Core::Serializer out(stream);
    auto count = [&](std::uint64_t n) {
        if (wide)
            out.writeUInt64(n);
        else
            out.writeUInt32(static_cast<std::uint32_t>(n));
    };
    out.writeUInt8(3);
    count(groupCount);
    float value = 1;
    for (const auto& ids : groups) {
        count(ids.size());
        for (std::uint32_t id : ids)
            out.writeUInt32(id);
        out.writeFloat(value).writeFloat(0).writeFloat(0);
        value += 1;
    }
    return stream.bytes;
}

TEST_F(CornerRecordStreams, StreamsBeforeVersion20000011CountIn32Bits) {
    auto* normals = new NormalAttribute(mesh, "");
    for (const bool wide : {false, true}) {
        Core::Testing::MemoryStream stream(multipleRecord(wide, 2, {{7, 8}, {}}));
        stream.formatVersion = wide ? 20000011 : 20000010;
        Core::Serializer in(stream);
        std::unique_ptr<FieldElementAttribute> record(normals->readRecord(in));
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(stream.eof());
        std::vector<std::pair<std::vector<Element*>, NormalizedVector3F>> groups;
        static_cast<MultiplePolyVertexFieldAttribute<NormalizedVector3F>*>(record.get())->getGroups(&groups);
        ASSERT_EQ(groups.size(), 2u) << wide;
        // Without a reference table the ids stay unresolved: two slots, then
        // none.
        EXPECT_EQ(groups[0].first.size(), 2u);
        EXPECT_EQ(groups[0].second.x, 1);
        EXPECT_TRUE(groups[1].first.empty());
        EXPECT_EQ(groups[1].second.x, 2);
    }
}

TEST_F(CornerRecordStreams, AnUnknownTagMakesNoRecord) {
    auto* normals = new NormalAttribute(mesh, "");
    Core::Testing::MemoryStream stream(std::vector<std::uint8_t>{9});
    Core::Serializer in(stream);
    EXPECT_EQ(normals->readRecord(in), nullptr);
}

TEST_F(CornerRecordStreams, AHugeGroupCountFailsWhenTheStreamRunsDry) {
    auto* normals = new NormalAttribute(mesh, "");
    Core::Testing::MemoryStream stream(multipleRecord(true, std::uint64_t(1) << 40, {{7}}));
    Core::Serializer in(stream);
    EXPECT_NE(Tests::messageOf([&] { delete normals->readRecord(in); }), Tests::NO_EXCEPTION);
    // Nothing near the count was asked of the stream at once.
    EXPECT_LE(stream.largestRead, 4096u);
}

using CornerRecordNormalising = Testing::FanFixture;

// A record read from a stream may list every polygon and have no default
// group. Once a value lists the last polygon, its largest group becomes the
// default group, and keeps its value for the polygons it listed.
TEST_F(CornerRecordNormalising, TheLargestGroupBecomesTheDefaultWithItsValue) {
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    auto* record = new MultiplePolyVertexFieldAttribute<UVCoords>(uv);
    record->setValue(polygons[0], UVCoords(0.25, 0));
    record->setValue(polygons[1], UVCoords(0.5, 0));
    record->attachTo(centre);
    ASSERT_EQ(Testing::recordText(*uv, centre, names), "M[P2:(0.5,0) P1:(0.25,0)]");
    uv->setValue(polygons[2], centre, UVCoords(0.5, 0));
    EXPECT_EQ(Testing::recordText(*uv, centre, names), "M[*:(0.5,0) P1:(0.25,0)]");
    EXPECT_EQ(uv->getValue(polygons[0], centre), UVCoords(0.25, 0));
    EXPECT_EQ(uv->getValue(polygons[1], centre), UVCoords(0.5, 0));
    EXPECT_EQ(uv->getValue(polygons[2], centre), UVCoords(0.5, 0));
}

// A new polygon's corners take the mean of the values its old neighbours
// had there; a neighbour listed twice counts twice.
TEST_F(CornerRecordNormalising, ANewPolygonTakesTheMeanOfItsOldNeighbours) {
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    uv->setValue(polygons[0], centre, UVCoords(0.25, 0.25));
    uv->setValue(polygons[1], centre, UVCoords(0.5, 0.5));
    Triangle* added = Tessellation::createTriangle(mesh, centre, rim[3], rim[0]);
    EXPECT_EQ(uv->initPolygonValues(added, {{centre, {polygons[0], polygons[1]}}}), 1);
    EXPECT_EQ(uv->getValue(added, centre), UVCoords(0.375, 0.375));
    EXPECT_EQ(uv->initPolygonValues(added, {{centre, {polygons[0], polygons[1], polygons[1]}}}), 1);
    EXPECT_EQ(uv->getValue(added, centre), UVCoords(5.0 / 12, 5.0 / 12));
    // A vertex without record gets nothing.
    EXPECT_EQ(uv->initPolygonValues(added, {{rim[3], {polygons[2]}}}), 0);
    EXPECT_EQ(uv->getCornerRecord(rim[3]), nullptr);
}

} // namespace
} // namespace Ormel::Polygonal
