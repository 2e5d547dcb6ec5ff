// Models in project files: a model with bodies, free faces and edges,
// materials and line styles loads back to the same printout; records of
// older format versions read as their versions say; damaged files fail the
// load with their message and leave an empty session.

#include "ProjectFixtureSupport.h"
#include "TopologyTestSupport.h"

#include "CAD/Curves/CompositeCurve.h"
#include "CAD/Curves/PolylineCurve.h"
#include "CAD/Curves/SurfacicCurve.h"
#include "Core/SystemTestSupport.h"
#include "ErrorMessages.h"
#include "Material/Material.h"

#include <cstdio>
#include <sstream>

namespace Ormel::CAD {
namespace {

using Testing::handRecord;
using Testing::ProjectImage;
using Testing::TopologySession;

std::string pointText(const Geom::Point3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.6f %.6f %.6f)", p.x, p.y, p.z);
    return text;
}

std::string printEdge(const Edge* edge) {
    std::ostringstream out;
    out << "edge " << pointText(edge->getStartVertex()->getPosition()) << "-"
        << pointText(edge->getEndVertex()->getPosition()) << " on " << edge->getCurve()->getTypeName() << " ["
        << edge->getBounds().min << ", " << edge->getBounds().max << "] coedges " << edge->getCoEdges().size();
    if (const EdgeLineStyle* style = edge->getLineStyle())
        out << " style " << style->color[0] << "," << style->color[3] << " w" << style->width << " s" << style->style;
    return out.str();
}

std::string printDomain(Domain* domain) {
    std::ostringstream out;
    out << domain->getTypeName() << " " << domain->getOrientation() << " material "
        << (domain->getOwnMaterial() != nullptr ? domain->getOwnMaterial()->getName() : "-") << " inherits "
        << (domain->getInheritedMaterial() != nullptr ? domain->getInheritedMaterial()->getName() : "-") << "\n";
    for (const Loop* loop : domain->getLoops()) {
        out << "  loop\n";
        for (const CoEdge* coedge : loop->getCoEdges())
            out << "   " << coedge->getIndex() << " " << coedge->getOrientation() << " " << printEdge(coedge->getEdge())
                << "\n";
    }
    if (auto* face = dynamic_cast<Face*>(domain))
        out << "  classify " << face->classify({0.5, 0.5}) << face->classify({-5, 0.5}) << "\n";
    return out.str();
}

std::string printModel(const Model* model) {
    std::ostringstream out;
    out << "precision " << model->getPrecision() << "\n";
    for (const Body* body : model->getBodies()) {
        out << "body " << (body->getMaterial() != nullptr ? body->getMaterial()->getName() : "-") << "\n";
        for (const ClosedShell* shell : body->getShells())
            for (const OrientedDomain& member : shell->getOrientedDomains())
                out << " shell member " << member.orientation << " " << printDomain(member.domain);
    }
    for (Domain* domain : model->getDomains())
        out << "free " << printDomain(domain);
    for (const Edge* edge : model->getEdges())
        out << "free " << printEdge(edge) << "\n";
    for (const Vertex* vertex : model->getVertices())
        out << "free vertex " << pointText(vertex->getPosition()) << "\n";
    return out.str();
}

class TopologyPersistence : public TopologySession {
protected:
    // A model of two bodies (one with a cavity), a free face with a hole,
    // free edges with and without line style, and a free vertex.
    Model* buildModel() {
        auto* model = new Model(0.01);
        auto* red = new Mtl::Material("red", nullptr, false);
        auto* blue = new Mtl::Material("blue", nullptr, false);
        Face* a = squareFace(0, 0, 4);
        Face* cavity = squareFace(1, 1, 1);
        auto* first = new Body(new ClosedShell({{a, true}}), {new ClosedShell({{cavity, false}})});
        first->setBodyMaterial(red);
        Face* b = squareFace(10, 0, 2);
        b->setDomainMaterial(blue);
        auto* second = new Body(new ClosedShell({{b, true}}), {});
        Face* free = new Face(plane, {polygonLoop(square(20, 0, 3)), polygonLoop(square(21, 1, 1))}, true, true);
        Edge* styled = segment(new Vertex({0, 9, 0}), new Vertex({5, 9, 0}));
        EdgeLineStyle style;
        style.color[0] = 0.25;
        style.color[3] = 1;
        style.width = 2.5;
        style.style = 3;
        styled->setLineStyle(&style);
        Edge* plain = segment(new Vertex({0, 12, 0}), new Vertex({0, 15, 1}));
        for (Shape* shape : std::initializer_list<Shape*>{second, free, styled, first, plain, new Vertex({7, 7, 7})})
            model->addShape(shape);
        return model;
    }

    Core::Testing::ScratchFolder folder;
};

TEST_F(TopologyPersistence, AModelLoadsBackToTheSamePrintout) {
    Model* model = buildModel();
    const std::uint32_t id = model->getId();
    const std::string before = printModel(model);
    const std::string path = folder / "model.olm";
    Core::OrmelFile(path).save();
    core->resetSession(true);
    EXPECT_EQ(Core::getEntity(id), nullptr);
    Core::OrmelFile(path).load();
    auto* loaded = dynamic_cast<Model*>(Core::getEntity(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(printModel(loaded), before);
    // A second save of the loaded session writes the same entities again.
    const std::string again = folder / "again.olm";
    Core::OrmelFile(again).save();
    EXPECT_EQ(ProjectImage::read(again).records.size(), ProjectImage::read(path).records.size());
}

TEST_F(TopologyPersistence, ADeletedMaterialIsNotSaved) {
    Model* model = buildModel();
    const std::uint32_t id = model->getId();
    std::set<Mtl::Material*, Core::EntityIdLess> materials;
    model->getMaterials(materials);
    ASSERT_EQ(materials.size(), 2u);
    for (Mtl::Material* material : materials)
        material->destroyIfRequested(Core::Entity::deletion);
    const std::string path = folder / "model.olm";
    Core::OrmelFile(path).save();
    core->resetSession(true);
    EXPECT_NO_THROW(Core::OrmelFile(path).load());
    auto* loaded = dynamic_cast<Model*>(Core::getEntity(id));
    ASSERT_NE(loaded, nullptr);
    materials.clear();
    loaded->getMaterials(materials);
    EXPECT_TRUE(materials.empty());
}

// The records of one face on the plane double as a file of `version` writes
// them: old edge, loop and domain forms below 20000000, 32-bit counts below
// 20000011, no model precision below 19020006, no parametric tolerances below
// 19020017, no line-style byte below 20020037.
std::vector<std::vector<std::uint8_t>> faceRecords(std::int32_t version, std::int32_t oldIndex = 0) {
    const bool old = version < 20000000;
    auto count = [version](Core::Serializer& s, std::uint64_t n) -> Core::Serializer& {
        if (version < 20000011)
            return s.writeUInt32(static_cast<std::uint32_t>(n));
        return s.writeUInt64(n);
    };
    auto point = [](Core::Serializer& s, double x, double y, double z) { s.writeDouble(x).writeDouble(y).writeDouble(z); };
    std::vector<std::vector<std::uint8_t>> records;
    records.push_back(handRecord(Testing::planeDoubleCode, 10, [&](Core::Serializer& s) {
        count(s, 1).writeUInt32(70);
        s.writeDouble(1e12).writeDouble(1e12).writeDouble(-1e12).writeDouble(-1e12);
    }));
    records.push_back(handRecord(TypeCode::SegmentCurve, 20, [&](Core::Serializer& s) {
        count(s, 1).writeUInt32(40);
        point(s, 0, 0, 0);
        point(s, 1, 0, 0);
    }));
    records.push_back(handRecord(TypeCode::SegmentCurve, 21, [&](Core::Serializer& s) {
        count(s, old ? 0 : 1);
        if (!old)
            s.writeUInt32(50);
        point(s, 0, 0, 0);
        point(s, 1, 0, 0);
    }));
    for (std::uint32_t vertex : {30u, 31u})
        records.push_back(handRecord(TypeCode::Vertex, vertex, [&](Core::Serializer& s) {
            s.writeUInt32(0);
            point(s, vertex == 30 ? 0 : 1, 0, 0);
            count(s, 1).writeUInt32(40);
        }));
    records.push_back(handRecord(TypeCode::Edge, 40, [&](Core::Serializer& s) {
        s.writeUInt32(0);
        if (old) {
            count(s, 1).writeUInt32(60).writeInt32(oldIndex);
            s.writeUInt32(30).writeUInt32(31).writeUInt32(20).writeDouble(0).writeDouble(1);
            count(s, 1).writeUInt32(10).writeUInt32(21).writeUInt32(60).writeBool(true);
            count(s, 2).writeDouble(0).writeDouble(1);
            count(s, 2).writeDouble(0).writeDouble(1);
            s.writeUInt32(0);
            return;
        }
        s.writeUInt32(30).writeUInt32(31).writeUInt32(20).writeDouble(0).writeDouble(1);
        count(s, 1).writeUInt32(50);
        s.writeUInt32(0);
        if (version >= 20020037) {
            s.writeBool(true).writeDouble(1).writeDouble(0).writeDouble(0).writeDouble(1);
            s.writeDouble(2.5).writeInt16(3);
        }
    }));
    if (!old)
        records.push_back(handRecord(TypeCode::CoEdge, 50, [&](Core::Serializer& s) {
            s.writeUInt32(40).writeUInt32(60).writeUInt32(10).writeUInt32(21).writeBool(true).writeInt32(0);
            count(s, 2).writeDouble(0).writeDouble(1);
            count(s, 2).writeDouble(0).writeDouble(1);
            count(s, 0);
        }));
    records.push_back(handRecord(TypeCode::Loop, 60, [&](Core::Serializer& s) {
        s.writeUInt32(70);
        if (old)
            s.writeUInt32(1).writeUInt32(40).writeBool(true);
        else
            count(s, 1).writeUInt32(50);
    }));
    records.push_back(handRecord(TypeCode::Face, 70, [&](Core::Serializer& s) {
        s.writeUInt32(80);
        if (old)
            s.writeUInt32(1).writeUInt32(0).writeInt32(7);
        count(s, 1).writeUInt32(60);
        s.writeBool(true).writeUInt32(0);
        count(s, 0);
        s.writeUInt32(10);
        count(s, 1);
        count(s, 4);
        for (const auto& [u, v] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
            s.writeDouble(u).writeDouble(v);
        count(s, 1).writeDouble(0).writeDouble(0).writeDouble(1).writeDouble(1);
        s.writeDouble(0).writeDouble(0).writeDouble(1).writeDouble(1);
        if (version >= 19020017)
            s.writeDouble(0.01).writeDouble(0.01);
    }));
    records.push_back(handRecord(TypeCode::Model, 80, [&](Core::Serializer& s) {
        count(s, 0);
        count(s, 0);
        count(s, 1).writeUInt32(70);
        count(s, 0);
        if (version >= 19020006)
            s.writeDouble(0.004);
    }));
    return records;
}

class VersionFixtures : public TopologyPersistence {
protected:
    std::string writeFixture(std::int32_t version, std::vector<std::vector<std::uint8_t>> records) {
        const std::string empty = folder / "empty.olm";
        Core::OrmelFile(empty).save();
        ProjectImage image = ProjectImage::read(empty);
        image.setVersion(version);
        image.records = std::move(records);
        const std::string path = folder / ("fixture-" + std::to_string(version) + ".olm");
        image.write(path);
        return path;
    }
};

TEST_F(VersionFixtures, EachVersionReadsItsOwnLayout) {
    for (std::int32_t version : {19000000, 19020005, 20000010, 20010000, 20020037}) {
        module->setUnitLength(0.05);
        Core::OrmelFile(writeFixture(version, faceRecords(version))).load();
        auto* model = dynamic_cast<Model*>(Core::getEntity(80));
        ASSERT_NE(model, nullptr) << version;
        EXPECT_EQ(model->getPrecision(), version < 19020006 ? 0.05 : 0.004) << version;
        auto* face = dynamic_cast<Face*>(Core::getEntity(70));
        ASSERT_NE(face, nullptr) << version;
        EXPECT_EQ(model->getDomains().count(face), 1u) << version;
        ASSERT_EQ(face->getLoopCount(), 1) << version;
        const std::vector<CoEdge*>& coedges = face->getLoop(0)->getCoEdges();
        ASSERT_EQ(coedges.size(), 1u) << version;
        CoEdge* coedge = coedges.front();
        auto* edge = dynamic_cast<Edge*>(Core::getEntity(40));
        EXPECT_EQ(coedge->getEdge(), edge) << version;
        EXPECT_EQ(coedge->getLoop(), face->getLoop(0)) << version;
        EXPECT_EQ(coedge->getSurface(), Core::getEntity(10)) << version << ": old files hand it over after the load";
        EXPECT_EQ(static_cast<Core::Entity*>(coedge->getCurve2D()), Core::getEntity(21)) << version;
        EXPECT_EQ(edge->getCoEdges(), std::vector<CoEdge*>{coedge}) << version;
        EXPECT_EQ(edge->hasLineStyle(), version >= 20020037) << version;
        EXPECT_EQ(face->getParametricDomain().getToleranceU(), version >= 19020017 ? 0.01 : 1e-12) << version;
        EXPECT_EQ(face->classify({0.5, 0.5}), 0) << version;
        core->resetSession(true);
    }
}

TEST_F(VersionFixtures, DamagedFilesFailTheLoadAndLeaveAnEmptySession) {
    // A saved model damaged record by record.
    Model* model = buildModel();
    Body* body = *model->getBodies().begin();
    const std::uint32_t bodyId = body->getId();
    const std::uint32_t materialId = body->getMaterial()->getId();
    const std::string saved = folder / "saved.olm";
    Core::OrmelFile(saved).save();
    struct Case {
        const char* name;
        std::function<std::string()> makeFile;
        std::string message;
    };
    // The body's record: type, id, model, then the shell count.
    const std::size_t shellCountAt = 12;
    const Case cases[] = {
        {"shell count 2^40",
         [&] {
             ProjectImage image = ProjectImage::read(saved);
             const std::uint64_t huge = std::uint64_t(1) << 40;
             std::memcpy(image.recordOf(bodyId).data() + shellCountAt, &huge, 8);
             const std::string path = folder / "huge.olm";
             image.write(path);
             return path;
         },
         "Invalid CAD model: Model " + std::to_string(model->getId()) + ": 1 of its shapes are missing"},
        {"shell id naming a material",
         [&] {
             ProjectImage image = ProjectImage::read(saved);
             std::memcpy(image.recordOf(bodyId).data() + shellCountAt + 8, &materialId, 4);
             const std::string path = folder / "material.olm";
             image.write(path);
             return path;
         },
         "1 entity references in file " + std::string(folder / "material.olm") +
             " name an entity of another type"},
        {"old (loop, index 99)", [&] { return writeFixture(19000000, faceRecords(19000000, 99)); },
         "Invalid CAD model: Edge 40: old coedge index 99 outside Loop 60"},
    };
    for (const Case& c : cases) {
        const std::string path = c.makeFile();
        core->resetSession(true);
        EXPECT_EQ(Tests::messageOf([&] { Core::OrmelFile(path).load(); }), c.message) << c.name;
        EXPECT_EQ(Core::getEntity(bodyId), nullptr) << c.name;
        EXPECT_EQ(Core::getEntity(80), nullptr) << c.name;
        EXPECT_EQ(Core::getEntity(40), nullptr) << c.name;
    }
}


// A triangle face whose three edges lie on a composite curve, a polyline
// and a surfacic curve, each coedge with its 2D segment and sampling, inside
// an open shell of a model.
TEST_F(TopologyPersistence, EveryCurveAndShellKindSurvivesAProjectFile) {
    auto* model = new Model(0.01);
    auto* a = new Vertex({0, 0, 0});
    auto* b = new Vertex({2, 0, 0});
    auto* c = new Vertex({0, 2, 0});
    auto* chain = new CompositeCurve({new SegmentCurve({0, 0, 0}, {1, 0, 0}), new SegmentCurve({1, 0, 0}, {2, 0, 0})},
                                     std::vector<double>{0, 0.5, 2});
    auto* polyline = new PolylineCurve({{2, 0, 0}, {1, 1, 0}, {0, 2, 0}}, {0, 3, 4});
    auto* onPlane = new SurfacicCurve(plane, new SegmentCurve({0, 2, 0}, {0, 0, 0}));
    Edge* edges[] = {new Edge(chain, chain->getBounds(), a, b), new Edge(polyline, polyline->getBounds(), b, c),
                     new Edge(onPlane, onPlane->getBounds(), c, a)};
    std::vector<CoEdge*> coedges;
    for (Edge* edge : edges) {
        auto* uv = new SegmentCurve(edge->getStartVertex()->getPosition(), edge->getEndVertex()->getPosition());
        CurvePairSampling sampling;
        sampling.first = {edge->getBounds().min, edge->getBounds().max};
        sampling.second = {0, 1};
        coedges.push_back(new CoEdge(edge, true, plane, uv, sampling));
    }
    Face* face = new Face(plane, {new Loop(coedges, false, true)}, true, true);
    auto* shell = new OpenShell({{face, false}}, {});
    model->addShape(shell);
    const std::uint32_t shellId = shell->getId();
    const std::uint32_t faceId = face->getId();
    std::vector<std::uint32_t> coedgeIds;
    std::vector<CurvePairSampling> samplings;
    for (CoEdge* coedge : coedges) {
        coedgeIds.push_back(coedge->getId());
        samplings.push_back(coedge->getSampling());
    }
    const std::string before = printModel(model);
    const double area = face->getParametricDomain().computeArea();
    const std::string path = folder / "kinds.olm";
    Core::OrmelFile(path).save();
    core->resetSession(true);
    Core::OrmelFile(path).load();

    auto* loadedShell = dynamic_cast<OpenShell*>(Core::getEntity(shellId));
    ASSERT_NE(loadedShell, nullptr);
    EXPECT_EQ(printModel(loadedShell->getModel()), before);
    ASSERT_EQ(loadedShell->getDomains(), std::vector<Domain*>{dynamic_cast<Domain*>(Core::getEntity(faceId))});
    EXPECT_FALSE(loadedShell->getOrientedDomains()[0].orientation);
    auto* loadedFace = dynamic_cast<Face*>(Core::getEntity(faceId));
    EXPECT_NEAR(loadedFace->getParametricDomain().computeArea(), area, 1e-12);
    EXPECT_NEAR(std::fabs(area), 2, 1e-9);
    for (std::size_t i = 0; i < coedgeIds.size(); ++i) {
        auto* coedge = dynamic_cast<CoEdge*>(Core::getEntity(coedgeIds[i]));
        ASSERT_NE(coedge, nullptr);
        EXPECT_EQ(coedge->getSampling(), samplings[i]) << i;
        EXPECT_EQ(coedge->getSurface(), loadedFace->getSurface()) << i;
    }
    auto* loadedChain = dynamic_cast<CompositeCurve*>(loadedFace->getLoop(0)->getEdgeAt(0)->getCurve());
    ASSERT_NE(loadedChain, nullptr);
    EXPECT_EQ(loadedChain->getJunctions(), (std::vector<double>{0, 0.5, 2}));
    EXPECT_TRUE(loadedChain->evaluate(1.25).isEqual({1.5, 0, 0}, 1e-12));
    auto* loadedSurfacic = dynamic_cast<SurfacicCurve*>(loadedFace->getLoop(0)->getEdgeAt(2)->getCurve());
    ASSERT_NE(loadedSurfacic, nullptr);
    EXPECT_EQ(loadedSurfacic->getSurface(), loadedFace->getSurface());
    EXPECT_TRUE(loadedSurfacic->evaluate(0.25).isEqual({0, 1.5, 0}, 1e-12));
}

TEST_F(VersionFixtures, DamagedCoEdgesAndCurvesFailTheLoad) {
    // The coedge record of the face fixture (format 20020037), rewritten.
    auto coedgeRecord = [](std::uint32_t edgeId, const std::function<void(Core::Serializer&)>& sampling) {
        return handRecord(TypeCode::CoEdge, 50, [&](Core::Serializer& s) {
            s.writeUInt32(edgeId).writeUInt32(60).writeUInt32(10).writeUInt32(21).writeBool(true).writeInt32(0);
            sampling(s);
            s.writeUInt64(0);
        });
    };
    struct DamageCase {
        const char* name;
        std::vector<std::uint8_t> record;
        std::size_t slot;
        const char* message;
    };
    // The refused record's own reason is logged; the load names the entity
    // left without it.
    const char* edgeShort = "Invalid CAD model: Edge 40: one of its coedges is missing";
    const char* coedgeShort = "Invalid CAD model: CoEdge 50: its edge, loop, surface or 2D curve is missing";
    const DamageCase cases[] = {
        {"sampling count 2^40",
         coedgeRecord(40, [](Core::Serializer& s) { s.writeUInt64(std::uint64_t(1) << 40).writeDouble(0); }), 6,
         edgeShort},
        {"sampling lists of different lengths",
         coedgeRecord(40,
                      [](Core::Serializer& s) {
                          s.writeUInt64(2).writeDouble(0).writeDouble(1);
                          s.writeUInt64(3).writeDouble(0).writeDouble(0.5).writeDouble(1);
                      }),
         6, edgeShort},
        {"a sampling of one entry",
         coedgeRecord(40,
                      [](Core::Serializer& s) {
                          s.writeUInt64(1).writeDouble(0);
                          s.writeUInt64(1).writeDouble(0);
                      }),
         6, edgeShort},
        {"a coedge whose edge is missing",
         coedgeRecord(99, [](Core::Serializer& s) { s.writeUInt64(0).writeUInt64(0); }), 6, coedgeShort},
        {"a composite whose junctions do not increase",
         handRecord(TypeCode::CompositeCurve, 21,
                    [](Core::Serializer& s) {
                        s.writeUInt64(0).writeUInt64(1).writeUInt32(20);
                        s.writeUInt64(1).writeDouble(0).writeDouble(1);
                        s.writeUInt64(2).writeDouble(1).writeDouble(1);
                    }),
         2, coedgeShort},
        {"a composite with one interval for two curves",
         handRecord(TypeCode::CompositeCurve, 21,
                    [](Core::Serializer& s) {
                        s.writeUInt64(0).writeUInt64(2).writeUInt32(20).writeUInt32(20);
                        s.writeUInt64(1).writeDouble(0).writeDouble(1);
                        s.writeUInt64(3).writeDouble(0).writeDouble(1).writeDouble(2);
                    }),
         2, coedgeShort},
        {"a polyline of one point",
         handRecord(TypeCode::PolylineCurve, 21,
                    [](Core::Serializer& s) {
                        s.writeUInt64(0).writeUInt64(1).writeDouble(0).writeDouble(0).writeDouble(0);
                        s.writeUInt64(1).writeDouble(0);
                    }),
         2, coedgeShort},
        {"a surfacic curve that is its own 2D curve",
         handRecord(TypeCode::SurfacicCurve, 21,
                    [](Core::Serializer& s) { s.writeUInt64(0).writeUInt32(10).writeUInt32(21); }),
         2, coedgeShort},
    };
    for (const DamageCase& c : cases) {
        std::vector<std::vector<std::uint8_t>> records = faceRecords(20020037);
        records[c.slot] = c.record;
        const std::string path = writeFixture(20020037, records);
        core->resetSession(true);
        EXPECT_EQ(Tests::messageOf([&] { Core::OrmelFile(path).load(); }), c.message) << c.name;
        for (std::uint32_t id : {10u, 40u, 50u, 60u, 70u, 80u})
            EXPECT_EQ(Core::getEntity(id), nullptr) << c.name << " " << id;
    }
}

} // namespace
} // namespace Ormel::CAD
