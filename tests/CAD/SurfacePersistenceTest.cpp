// Surfaces in project files: every kind survives a save and a load; older
// records read by their version's rules; damaged NURBS records are refused.

#include "ProjectFixtureSupport.h"
#include "SurfaceTestSupport.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Surfaces/ConeSurface.h"
#include "CAD/Surfaces/CylinderSurface.h"
#include "CAD/Surfaces/PlaneSurface.h"
#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Vertex.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/SystemTestSupport.h"
#include "ErrorMessages.h"

#include <cstdint>
#include <string>

namespace Ormel::CAD {
namespace {

using Testing::handRecord;
using Testing::ProjectImage;

class SurfacePersistence : public Testing::CADSession {
protected:
    Core::Testing::ScratchFolder folder;

    std::string writeSurfaceFixture(std::int32_t version, std::vector<std::vector<std::uint8_t>> records) {
        const std::string empty = folder / "empty.olm";
        Core::OrmelFile(empty).save();
        ProjectImage image = ProjectImage::read(empty);
        image.setVersion(version);
        image.records = std::move(records);
        const std::string path = folder / ("surfaces-" + std::to_string(version) + ".olm");
        image.write(path);
        return path;
    }
};

std::string surfaceFingerprint(Core::Entity* entity) {
    auto* surface = dynamic_cast<Surface*>(entity);
    if (surface == nullptr)
        return "<none>";
    std::string text = surface->getTypeName() + " " + surface->getBounds().toString();
    for (const Geom::Point2 uv : {Geom::Point2{0.1, 0.2}, Geom::Point2{0.7, 0.4}}) {
        Geom::Point3 du;
        text += " " + surface->evaluate(uv, &du).toString() + " " + du.toString();
    }
    bool periodicU = false, periodicV = false;
    surface->isPeriodic(&periodicU, &periodicV);
    text += periodicU ? " pu" : "";
    text += periodicV ? " pv" : "";
    std::vector<Core::PropertyHandle> handles;
    surface->listProperties(handles);
    for (const Core::PropertyHandle& handle : handles)
        text += " " + handle.getName() + "=" + handle.getValueAsString();
    return text;
}

TEST_F(SurfacePersistence, EverySurfaceKindSurvivesAProjectRoundTrip) {
    const Geom::Matrix4 placement = Geom::Matrix4::translation({1, 2, 3}) * Geom::Matrix4::rotation(0.4, {0, 1, 1});
    auto* closed = CylinderSurface(1, Geom::Matrix4()).toNURBS({{0, 6.283185307179586}, {0, 2}});
    std::vector<Surface*> surfaces{
        new PlaneSurface(placement),
        new CylinderSurface(2.5, placement),
        new ConeSurface(1.5, 0.3, placement),
        Testing::makeNURBSSphere(2),
        Testing::makeBumpyPatch(5),
        new BezierSurface(Grid<Geom::Point3>{{{0, 0, 0}, {0, 1, 1}, {1, 0, 0}, {1, 1, 2}}, 2, 2}),
        closed,
    };
    std::vector<std::uint32_t> ids;
    std::vector<std::string> before;
    for (Surface* surface : surfaces) {
        ids.push_back(surface->getId());
        before.push_back(surfaceFingerprint(surface));
    }
    const Geom::Matrix4 inverseBefore = static_cast<ConeSurface*>(surfaces[2])->getInverseMatrix();
    const std::string path = folder / "surfaces.olm";
    Core::OrmelFile(path).save();
    core->resetSession(true);
    Core::OrmelFile(path).load();
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(surfaceFingerprint(Core::getEntity(ids[i])), before[i]);
    auto* cone = dynamic_cast<ConeSurface*>(Core::getEntity(ids[2]));
    ASSERT_NE(cone, nullptr);
    EXPECT_TRUE(cone->getInverseMatrix().isEqual(inverseBefore, 0)) << "the stored inverse is read, not recomputed";
    auto* sphere = dynamic_cast<NURBSSurface*>(Core::getEntity(ids[3]));
    ASSERT_NE(sphere, nullptr);
    EXPECT_LT(sphere->projectPoint({0, 0, 5}, 1e-6, nullptr).y, 1 + 1e-9) << "caches start fresh after a load";
}

// A degree-1 × degree-1 NURBS record of 2 × 2 poles as `version` writes it.
std::vector<std::uint8_t> bilinearRecord(std::int32_t version, std::uint32_t id, std::uint64_t rowCount,
                                         bool raggedRow = false, bool periodicFlags = true) {
    return handRecord(TypeCode::NURBSSurface, id, [&](Core::Serializer& s) {
        const auto count = [&](std::uint64_t n) -> Core::Serializer& {
            return version < 20000011 ? s.writeUInt32(static_cast<std::uint32_t>(n)) : s.writeUInt64(n);
        };
        count(0);
        s.writeDouble(1e12).writeDouble(1e12).writeDouble(-1e12).writeDouble(-1e12);
        s.writeInt32(1).writeInt32(1);
        for (int k = 0; k < 2; ++k) {
            count(4);
            s.writeDouble(0).writeDouble(0).writeDouble(1).writeDouble(1);
        }
        count(rowCount);
        for (std::uint64_t r = 0; r < std::min<std::uint64_t>(rowCount, 2); ++r) {
            count(raggedRow && r == 1 ? 1 : 2);
            for (int c = 0; c < (raggedRow && r == 1 ? 1 : 2); ++c)
                s.writeDouble(double(r)).writeDouble(double(c)).writeDouble(double(r * c)).writeDouble(1);
        }
        if (periodicFlags)
            s.writeBool(true).writeBool(false);
        s.writeBool(true);
    });
}

TEST_F(SurfacePersistence, OlderNURBSRecordsReadByTheirVersion) {
    for (const std::int32_t version : {19020004, 20000010, 20020037}) {
        const bool flags = version >= 19020005;
        Core::OrmelFile(writeSurfaceFixture(version, {bilinearRecord(version, 10, 2, false, flags)})).load();
        auto* surface = dynamic_cast<NURBSSurface*>(Core::getEntity(10));
        ASSERT_NE(surface, nullptr) << version;
        EXPECT_LT(surface->evaluate({1, 1}).distance({1, 1, 1}), 1e-12) << version;
        bool periodicU = true;
        surface->isPeriodic(&periodicU);
        EXPECT_EQ(periodicU, flags) << version << ": the flags are stored from 19020005 on";
        core->resetSession(true);
    }
}

TEST_F(SurfacePersistence, DamagedNURBSRecordsAreRefused) {
    const struct {
        const char* label;
        std::vector<std::uint8_t> record;
    } rows[] = {
        {"a ragged row", bilinearRecord(20020037, 10, 2, true)},
        {"2^40 rows", bilinearRecord(20020037, 10, std::uint64_t(1) << 40)},
    };
    for (const auto& row : rows) {
        // The record after its type code, read into a fresh surface.
        Core::Testing::MemoryStream stream(std::vector<std::uint8_t>(row.record.begin() + 4, row.record.end()));
        Core::Serializer reader(&stream);
        NURBSSurface surface{Core::Entity::Unregistered{}};
        EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { surface.read(reader); }), "Malformed BSpline") << row.label;
        EXPECT_EQ(surface.getPoleCountU(), 0) << row.label << ": nothing of it is kept";
        EXPECT_LE(stream.position, stream.bytes.size()) << row.label;
        // The whole file loads without the surface.
        Core::OrmelFile(writeSurfaceFixture(20020037, {row.record})).load();
        EXPECT_EQ(Core::getEntity(10), nullptr) << row.label;
        core->resetSession(true);
    }
}

TEST_F(SurfacePersistence, OldReferencerListsKeepWhatIsNoEdge) {
    // Below 20000000 the edges among a surface's referencers are dropped
    // after the load; any other referencer stays, in every version.
    for (const std::int32_t version : {19999999, 20000000}) {
        Core::OrmelFile(writeSurfaceFixture(version, [&] {
            std::vector<std::vector<std::uint8_t>> list;
            list.push_back(handRecord(TypeCode::CylinderSurface, 10, [&](Core::Serializer& s) {
                s.writeUInt32(1).writeUInt32(11);
                s.writeDouble(1e12).writeDouble(1e12).writeDouble(-1e12).writeDouble(-1e12);
                for (int k = 0; k < 2; ++k)
                    for (int i = 0; i < 16; ++i)
                        s.writeDouble(i % 5 == 0 ? 1 : 0);
                s.writeDouble(2);
            }));
            list.push_back(handRecord(TypeCode::CylinderSurface, 11, [&](Core::Serializer& s) {
                s.writeUInt32(0);
                s.writeDouble(1e12).writeDouble(1e12).writeDouble(-1e12).writeDouble(-1e12);
                for (int k = 0; k < 2; ++k)
                    for (int i = 0; i < 16; ++i)
                        s.writeDouble(i % 5 == 0 ? 1 : 0);
                s.writeDouble(1);
            }));
            return list;
        }()))
            .load();
        auto* surface = dynamic_cast<CylinderSurface*>(Core::getEntity(10));
        ASSERT_NE(surface, nullptr) << version;
        EXPECT_EQ(surface->getReferencers().size(), 1u) << version << ": a referencer that is no edge stays";
        EXPECT_DOUBLE_EQ(surface->getRadius(), 2) << version;
        core->resetSession(true);
    }
}

TEST_F(SurfacePersistence, EdgesAmongTheReferencersOfOldFilesAreDroppedAfterTheLoad) {
    auto* edge = new Edge(new SegmentCurve({0, 0, 0}, {1, 0, 0}), {0, 1}, new Vertex({0, 0, 0}), new Vertex({1, 0, 0}));
    auto* keeper = new CylinderSurface(3, Geom::Matrix4());
    for (const std::int32_t version : {19999999, 20000000}) {
        // A cylinder record after its type code: the entity id, the
        // referencers (edge, keeper), the extent, the placement, the radius.
        Core::Testing::MemoryStream stream;
        Core::Serializer writer(&stream);
        writer.writeUInt32(0).writeUInt32(2).writeUInt32(edge->getId()).writeUInt32(keeper->getId());
        writer.writeDouble(1e12).writeDouble(1e12).writeDouble(-1e12).writeDouble(-1e12);
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 16; ++i)
                writer.writeDouble(i % 5 == 0 ? 1 : 0);
        writer.writeDouble(2);
        stream.formatVersion = version;
        stream.position = 0;
        Core::Serializer reader(&stream);
        Core::Serializer::EntityResolver resolver;
        reader.setResolver(&resolver);
        // The two referencers as if read from the same file.
        resolver.entityRead(edge);
        resolver.entityRead(keeper);
        auto* surface = new CylinderSurface(Core::Entity::Unregistered{});
        surface->read(reader);
        reader.runAfterDeserializationCallbacks();
        const std::vector<CADEntity*> referencers = surface->getReferencers();
        if (version < 20000000)
            EXPECT_EQ(referencers, std::vector<CADEntity*>{keeper}) << version;
        else
            EXPECT_EQ(referencers.size(), 2u) << version;
        EXPECT_DOUBLE_EQ(surface->getRadius(), 2);
        surface->removeReferencer(edge);
        surface->removeReferencer(keeper);
        delete surface;
    }
}

} // namespace
} // namespace Ormel::CAD
