// The debug tessellation file: vertices by id, polygons of 3 or 4 corners
// with optional corner normals and texture coordinates.

#include "PolygonalTestSupport.h"
#include "ErrorMessages.h"
#include "Core/SystemTestSupport.h"

#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityTable.h"
#include "Core/OrmelCore.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Debug/DebugTessellation.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Ormel::Polygonal {
namespace {

class DebugTessellationFile : public Testing::MeshSession {
protected:
    std::string write(const std::string& text) {
        const std::string path = folder.path() + "/mesh.xml";
        std::ofstream(path) << text;
        return path;
    }

    // The number of tessellations alive.
    static std::size_t liveTessellations() {
        std::size_t count = 0;
        for (Core::Entity* entity : Core::OrmelCore::instance()->getDataBase().listEntities())
            count += entity->isKindOf(Tessellation::typeCode) ? 1 : 0;
        return count;
    }

    Core::Testing::ScratchFolder folder;
};

const char* const squareVertices = R"(<vertices>
  <vertex id="1" x="0" y="0" z="0"/><vertex id="2" x="1" y="0" z="0"/>
  <vertex id="3" x="1" y="1" z="0"/><vertex id="4" x="0" y="1" z="0"/>
</vertices>)";

TEST_F(DebugTessellationFile, ReadsPolygonsWithTheirCornerValues) {
    const std::string text = std::string("<tessellation>") + squareVertices + R"(
<polygons hasNormal="TRUE" hasTexCoords="1">
  <polygon size="3">
    <vertex id="1"><normal x="0" y="0" z="1"/><texcoord u="0" v="0"/></vertex>
    <vertex id="2"><normal x="0" y="0" z="1"/><texcoord u="0.5" v="0"/></vertex>
    <vertex id="3"><normal x="0" y="1" z="0"/><texcoord u="0.5" v="0.25"/></vertex>
  </polygon>
  <polygon size="4"><vertex id="1"/><vertex id="3"/><vertex id="4"/><vertex id="2"/></polygon>
</polygons></tessellation>)";
    Tessellation* mesh = loadDebugTessellation(write(text));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->triangleCount(), 1);
    EXPECT_EQ(mesh->quadrangleCount(), 1);
    auto* normals = dynamic_cast<NormalAttribute*>(mesh->getNormalAttribute());
    auto* uvs = findTextureCoordinates(*mesh, 0);
    ASSERT_NE(normals, nullptr);
    ASSERT_NE(uvs, nullptr);
    const Polygon* triangle = nullptr;
    for (const Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext())
        if (p->isTriangle())
            triangle = p;
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(triangle->getVertex(2)->position, Geom::Point3(1, 1, 0));
    EXPECT_EQ(normals->getCornerValue(triangle, 2).toPoint3(), Geom::Point3(0, 1, 0));
    EXPECT_EQ(uvs->getCornerValue(triangle, 1).u, 0.5f);
    EXPECT_EQ(uvs->getCornerValue(triangle, 2).v, 0.25f);
}

TEST_F(DebugTessellationFile, SwitchesAndRepeatedIds) {
    // "yes" is no switch: the normals are ignored. Id 1 declared twice: the
    // polygons use the later vertex, the earlier one stays without edges.
    const std::string text = R"(<tessellation><vertices>
  <vertex id="1" x="9" y="9" z="9"/><vertex id="1" x="0" y="0" z="0"/>
  <vertex id="2" x="1" y="0" z="0"/><vertex id="3" x="0" y="1" z="0"/></vertices>
<polygons hasNormal="yes"><polygon size="3">
  <vertex id="1"><normal x="1" y="0" z="0"/></vertex><vertex id="2"/><vertex id="3"/>
</polygon></polygons></tessellation>)";
    Tessellation* mesh = loadDebugTessellation(write(text));
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->hasNormals());
    EXPECT_FALSE(mesh->hasUVs());
    EXPECT_EQ(mesh->getPolygons().first()->getVertex(0)->position, Geom::Point3(0, 0, 0));
}

TEST_F(DebugTessellationFile, VerticesWithoutPolygons) {
    Tessellation* mesh = loadDebugTessellation(write(std::string("<tessellation>") + squareVertices + "</tessellation>"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->triangleCount() + mesh->quadrangleCount(), 0);
}

TEST_F(DebugTessellationFile, FilesThatAreNotDebugTessellationsGiveNothing) {
    EXPECT_EQ(loadDebugTessellation(write("<mesh/>")), nullptr);
    EXPECT_EQ(loadDebugTessellation(write("<tessellation><unclosed>")), nullptr);
    EXPECT_EQ(loadDebugTessellation(folder.path() + "/missing.xml"), nullptr);
    EXPECT_EQ(liveTessellations(), 0u);
}

TEST_F(DebugTessellationFile, AFailedReadLeavesNoTessellationBehind) {
    struct Case {
        const char* name;
        const char* polygon;
        const char* message;
    };
    const Case cases[] = {
        {"five corners", R"(<polygon size="5"><vertex id="1"/></polygon>)", "unsupported polygon size"},
        {"unknown id", R"(<polygon size="3"><vertex id="1"/><vertex id="2"/><vertex id="7"/></polygon>)",
         "invalid argument"},
        {"too few corners", R"(<polygon size="4"><vertex id="1"/><vertex id="2"/><vertex id="3"/></polygon>)",
         "invalid argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good polygon first, so that the failure comes part-way.
        const std::string text = std::string("<tessellation>") + squareVertices +
                                 R"(<polygons hasNormal="1"><polygon size="3"><vertex id="1"/><vertex id="2"/>)"
                                 R"(<vertex id="3"/></polygon>)" +
                                 c.polygon + "</polygons></tessellation>";
        const std::string path = write(text);
        EXPECT_EQ(Tests::messageOf<ExceptionPolygonal>([&] { loadDebugTessellation(path); }), c.message);
        EXPECT_EQ(liveTessellations(), 0u);
    }
}

} // namespace
} // namespace Ormel::Polygonal
