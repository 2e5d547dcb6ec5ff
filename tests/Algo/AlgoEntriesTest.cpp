// The algo entries that run a modifier: decimate against the decimator run
// directly, re-tessellation whose tessellation step fails, and the
// occurrence lists the entries accept.

#include "AlgoTestSupport.h"

#include "Algo/Framework/ExceptionAlgo.h"
#include "Algo/Module/AlgoInterfaceImpl.h"
#include "CAD/Topology/Model.h"
#include "Geom/Units.h"
#include "Material/Material.h"
#include "Polygonal/Decimation/Decimator.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Shapes/BRepShape.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

namespace Ormel::Algo {
namespace {

using AlgoI::AlgoInterfaceImpl;
using Scene::Occurrence;
using Scene::Part;
using Testing::AlgoSession;

// A 6 x 6 height field whose bumps go at some tolerances and stay at
// others. Heights are scattered so that no two removals cost the same: the
// order of the work then does not hang on element ids.
Polygonal::Tessellation* bumpyGrid() {
    auto* mesh = new Polygonal::Tessellation();
    Polygonal::Testing::makeDecimationGrid(mesh, 6, 6, [](double i, double j) {
        const double scattered = std::sin(i * 12.9898 + j * 78.233) * 43758.5453;
        return 0.2 * (scattered - std::floor(scattered));
    });
    return mesh;
}

// The triangles as sorted coordinate texts: equal for equal geometry,
// whatever the element ids.
std::vector<std::string> triangleTexts(Polygonal::Tessellation& mesh) {
    std::vector<std::string> texts;
    for (Polygonal::Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext()) {
        std::vector<std::string> corners;
        for (std::int32_t corner = 0; corner < polygon->vertexCount(); ++corner)
            corners.push_back(polygon->getVertex(corner)->position.toString());
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
        std::ostringstream text;
        for (const std::string& corner : corners)
            text << corner;
        texts.push_back(text.str());
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::vector<std::string> decimatedDirectly(double surfacic, double lineic) {
    std::unique_ptr<Polygonal::Tessellation> mesh(bumpyGrid());
    Polygonal::Decimator decimator(*mesh);
    decimator.configure(surfacic, lineic, Geom::Angle::fromDegrees(5), -1, Polygonal::Decimator::REMOVE_BOTH,
                        false);
    decimator.run();
    return triangleTexts(*mesh);
}

CoreI::List<std::uint32_t> idsOf(std::initializer_list<const Core::Entity*> entities) {
    CoreI::List<std::uint32_t> ids;
    std::vector<std::uint32_t> values;
    for (const Core::Entity* entity : entities)
        values.push_back(entity->getId());
    return CoreI::List<std::uint32_t>(values);
}

class AlgoEntries : public AlgoSession {};

// The entry decimates each part once, in the part's own units: an
// occurrence scaled by 2 holds the surface to half the tolerance.
TEST_F(AlgoEntries, DecimateEqualsTheDecimatorInThePartsUnits) {
    const std::vector<std::string> atHalf = decimatedDirectly(0.05, 0.05);
    const std::vector<std::string> atOne = decimatedDirectly(0.1, 0.1);
    ASSERT_NE(atHalf, atOne) << "the fixture does not tell the tolerances apart";

    Occurrence* plain = child(root(), "plain");
    auto* plainMesh = bumpyGrid();
    addMeshPart(plain, plainMesh);
    Occurrence* scaled = child(root(), "scaled");
    auto* scaledMesh = bumpyGrid();
    addMeshPart(scaled, scaledMesh);
    scaled->setTransform(scaling(2));

    AlgoInterfaceImpl::decimate({}, 0.1, 0.1, 5, -1, false);
    EXPECT_EQ(triangleTexts(*plainMesh), atOne);
    EXPECT_EQ(triangleTexts(*scaledMesh), atHalf);
}

// A part holding a static mesh is decimated through its editable form and
// keeps its static mesh object, refilled with the decimator's result.
TEST_F(AlgoEntries, DecimateReachesAStaticMeshThroughItsEditableForm) {
    const std::vector<std::string> expected = decimatedDirectly(0.1, 0.1);
    std::unique_ptr<Polygonal::Tessellation> source(bumpyGrid());
    Polygonal::StaticMesh* mesh = Polygonal::StaticMesh::createFromTessellation(source.get());
    Occurrence* occurrence = child(root(), "static");
    Part* part = Scene::createPart(occurrence);
    new Scene::TessellatedShape(part, mesh);

    AlgoInterfaceImpl::decimate({}, 0.1, 0.1, 5, -1, false);
    EXPECT_EQ(part->getTessellatedShape()->getMesh(), mesh);
    std::unique_ptr<Polygonal::Tessellation> result(mesh->toTessellation());
    EXPECT_EQ(triangleTexts(*result), expected);
}

TEST_F(AlgoEntries, AListNamingNoOccurrenceIsRefusedAndChangesNothing) {
    Occurrence* occurrence = child(root(), "part");
    auto* mesh = bumpyGrid();
    addMeshPart(occurrence, mesh);
    const std::vector<std::string> before = triangleTexts(*mesh);
    auto* paint = new Mtl::Material("paint", nullptr, false);

    try {
        AlgoInterfaceImpl::decimate(idsOf({paint}), 1, 0.1, 5, -1, false);
        ADD_FAILURE() << "a list without occurrence was accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.getMessage(),
                  "The given identifier (" + std::to_string(paint->getId()) + ") is not a valid occurrence");
    }
    EXPECT_EQ(triangleTexts(*mesh), before);
}

// B-rep tessellation is not there yet: the tessellation step fails, and
// the part keeps the mesh it had.
TEST_F(AlgoEntries, RetessellateWhoseTessellationFailsKeepsTheOldMesh) {
    Occurrence* occurrence = child(root(), "part");
    Part* part = Scene::createPart(occurrence);
    new Scene::BRepShape(part, new CAD::Model(1e-6));
    auto* mesh = bumpyGrid();
    new Scene::TessellatedShape(part, mesh);
    Scene::TessellatedShape* shape = part->getTessellatedShape();

    // Already tessellated: skipped without trying.
    EXPECT_NO_THROW(AlgoInterfaceImpl::tessellate({}, 0.2, -1, -1, true, 0, 1, 0, false, false, true, false));
    try {
        AlgoInterfaceImpl::retessellate({}, 0.2, -1, -1, true, 0, 1, 0, false, false);
        ADD_FAILURE() << "a call in which every part failed succeeded";
    } catch (const ExceptionAlgo& error) {
        EXPECT_EQ(error.getMessage(), "1 of 1 parts failed: Not yet implemented");
    }
    EXPECT_EQ(part->getTessellatedShape(), shape);
    EXPECT_EQ(shape->getMesh(), mesh);
    EXPECT_EQ(mesh->triangleCount(), 72);
    EXPECT_EQ(part->getTessellationParameters(), nullptr);
    EXPECT_NE(part->getBRepShapeInitial(), nullptr);
}

} // namespace
} // namespace Ormel::Algo
