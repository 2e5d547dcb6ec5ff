// Curves in project files: every class survives a save and a load with its
// referencers; damaged records fail cleanly without keeping anything.

#include "CADTestSupport.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Curves/Analytic/OpenConics.h"
#include "CAD/Curves/BoundedCurve.h"
#include "CAD/Module/TypeCodes.h"
#include "Core/ByteStreamTestSupport.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/Persistence/Serializer.h"
#include "Core/SystemTestSupport.h"

#include <cstring>
#include <functional>
#include <string>

namespace Ormel::CAD {
namespace {

using Testing::CADSession;

class Persistence : public CADSession {};

// What a curve is, as far as a reader can tell: its type, a few of its
// points, its bounds and its property texts.
std::string fingerprint(Core::Entity* entity) {
    auto* curve = dynamic_cast<Curve*>(entity);
    if (curve == nullptr)
        return "<none>";
    std::string text = curve->getTypeName();
    for (double t : {-0.3, 0.0, 0.4, 0.9})
        text += " " + curve->evaluate(t).toString();
    if (auto* limited = dynamic_cast<LimitedCurve*>(curve))
        text += " " + limited->getBounds().toString();
    std::vector<Core::PropertyHandle> handles;
    curve->listProperties(handles);
    for (const Core::PropertyHandle& handle : handles)
        text += " " + handle.getName() + "=" + handle.getValueAsString();
    return text;
}

TEST_F(Persistence, EveryCurveClassSurvivesAProjectRoundTrip) {
    Core::Testing::ScratchFolder folder;
    const Geom::Matrix4 placement = Geom::Matrix4::translation({1, 2, 3}) * Geom::Matrix4::rotation(0.4, {0, 1, 1});
    auto* circle = new CircleCurve(1.5, placement);
    auto* ellipse = new EllipseCurve(3, 1, placement);
    const Geom::Matrix4 inverseBefore = ellipse->getInverseMatrix();
    auto* periodic = new NURBSCurve(2, {0, 0, 0, 1, 2, 2, 2}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {0, 0, 0}}, {1, 2, 1, 1});
    periodic->setPeriodic(true);
    std::vector<Curve*> curves{
        new LineCurve({1, 2, 3}, {0.5, 0, -1}),
        new SegmentCurve({0, 0, 0}, {1, 2, 3}),
        circle,
        ellipse,
        new ParabolaCurve(0.25, placement),
        new HyperbolaCurve(2, 1, placement),
        periodic,
        new BezierCurve({{0, 0, 0}, {1, 3, 0}, {4, 0, 1}}),
        new BoundedCurve(circle, {0.5, 2}),
        new BoundedCurve(circle, {3, 4}),
    };
    std::vector<std::uint32_t> ids;
    std::vector<std::string> before;
    for (Curve* curve : curves) {
        ids.push_back(curve->getId());
        before.push_back(fingerprint(curve));
    }
    std::vector<std::uint32_t> circleReferencers;
    for (CADEntity* referencer : circle->getReferencers())
        circleReferencers.push_back(referencer->getId());

    const std::string path = folder / "curves.olm";
    Core::OrmelFile(path).save();
    core->resetSession(true);
    for (std::uint32_t id : ids)
        EXPECT_EQ(Core::getEntity(id), nullptr);
    Core::OrmelFile(path).load();

    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(fingerprint(Core::getEntity(ids[i])), before[i]);
    auto* loadedCircle = dynamic_cast<Curve*>(Core::getEntity(ids[2]));
    ASSERT_NE(loadedCircle, nullptr);
    std::vector<std::uint32_t> loadedReferencers;
    for (CADEntity* referencer : loadedCircle->getReferencers())
        loadedReferencers.push_back(referencer->getId());
    EXPECT_EQ(loadedReferencers, circleReferencers);
    double period = 0;
    EXPECT_TRUE(dynamic_cast<Curve*>(Core::getEntity(ids[6]))->isPeriodic(&period));
    // The placement's inverse is read as it was written.
    auto* loadedEllipse = dynamic_cast<EllipseCurve*>(Core::getEntity(ids[3]));
    ASSERT_NE(loadedEllipse, nullptr);
    EXPECT_EQ(std::memcmp(loadedEllipse->getInverseMatrix().m, inverseBefore.m, sizeof inverseBefore.m), 0);
}

// A record as saveTo writes it: type code, id, then the fields.
Core::Testing::MemoryStream record(std::int32_t typeCode, std::uint32_t id,
                                   const std::function<void(Core::Serializer&)>& fields, std::int32_t version = -1) {
    Core::Testing::MemoryStream stream;
    Core::Serializer writer(&stream);
    writer.writeUInt32(static_cast<std::uint32_t>(typeCode)).writeUInt32(id);
    writer.writeUInt64(0); // no referencer
    fields(writer);
    stream.formatVersion = version;
    return stream;
}

void nurbsFields(Core::Serializer& s, std::int32_t degree, std::uint64_t knotCount, int knotsWritten,
                 std::uint64_t poleCount, int polesWritten) {
    s.writeInt32(degree).writeUInt64(knotCount);
    for (int i = 0; i < knotsWritten; ++i)
        s.writeDouble(i < knotsWritten / 2 ? 0.0 : 1.0);
    s.writeUInt64(poleCount);
    for (int i = 0; i < polesWritten; ++i)
        s.writeDouble(i).writeDouble(1).writeDouble(0).writeDouble(1);
    s.writeBool(false);
}

TEST_F(Persistence, DamagedRecordsFailCleanly) {
    struct Case {
        const char* name;
        std::int32_t typeCode;
        std::function<void(Core::Serializer&)> fields;
    };
    const Case cases[] = {
        {"degree -1", TypeCode::NURBSCurve, [](Core::Serializer& s) { nurbsFields(s, -1, 4, 4, 4, 4); }},
        {"knot count 2^40", TypeCode::NURBSCurve,
         [](Core::Serializer& s) { nurbsFields(s, 3, std::uint64_t(1) << 40, 8, 4, 4); }},
        {"6 knots for 4 cubic poles", TypeCode::NURBSCurve, [](Core::Serializer& s) { nurbsFields(s, 3, 6, 6, 4, 4); }},
        {"pole count 2^40", TypeCode::BezierCurve,
         [](Core::Serializer& s) { nurbsFields(s, 3, 8, 8, std::uint64_t(1) << 40, 4); }},
        {"bounded curve without basis", TypeCode::BoundedCurve,
         [](Core::Serializer& s) { s.writeUInt32(0).writeDouble(0).writeDouble(1); }},
        {"bounded curve that is its own basis", TypeCode::BoundedCurve,
         [](Core::Serializer& s) { s.writeUInt32(4242).writeDouble(0).writeDouble(1); }},
        {"cut short", TypeCode::CircleCurve, [](Core::Serializer& s) { s.writeDouble(1); }},
    };
    for (const Case& c : cases) {
        Core::Testing::MemoryStream stream = record(c.typeCode, 4242, c.fields);
        Core::Serializer reader(&stream);
        Core::Entity* read = Core::readEntity(reader);
        EXPECT_EQ(read, nullptr) << c.name;
        delete read;
        // The stream ran dry or the record was refused before anything big
        // was read.
        EXPECT_LE(stream.position, stream.bytes.size()) << c.name;
    }
    // A well-formed record of the same shape reads back.
    Core::Testing::MemoryStream good = record(TypeCode::NURBSCurve, 4242, [](Core::Serializer& s) {
        nurbsFields(s, 3, 8, 8, 4, 4);
    });
    Core::Serializer reader(&good);
    Core::Entity* read = Core::readEntity(reader);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<NURBSCurve*>(read)->getPoles().size(), 4u);
    delete read;
    // An old stream carries no periodic flag.
    Core::Testing::MemoryStream old = record(
        TypeCode::NURBSCurve, 4243,
        [](Core::Serializer& s) {
            s.writeInt32(1).writeUInt32(4).writeDouble(0).writeDouble(0).writeDouble(1).writeDouble(1);
            s.writeUInt32(2);
            for (int i = 0; i < 2; ++i)
                s.writeDouble(i).writeDouble(0).writeDouble(0).writeDouble(1);
        },
        19020004);
    // The referencer count of that version is 32-bit too.
    old.bytes.erase(old.bytes.begin() + 12, old.bytes.begin() + 16);
    Core::Serializer oldReader(&old);
    Core::Entity* oldCurve = Core::readEntity(oldReader);
    ASSERT_NE(oldCurve, nullptr);
    EXPECT_FALSE(static_cast<NURBSCurve*>(oldCurve)->isPeriodic(nullptr));
    EXPECT_EQ(old.position, old.bytes.size());
    delete oldCurve;
}

} // namespace
} // namespace Ormel::CAD
