// The STL readers and writer on their own: what a binary or text file gives
// a mesh builder, which files are refused (before anything is allocated for
// a count the file cannot hold), and the bytes written for triangles and
// quadrangles under plain and mirroring matrices.

#include "StlTestSupport.h"

#include "ErrorMessages.h"
#include "Polygonal/PolygonalTestSupport.h"

#include "Core/Persistence/RegularFile.h"
#include "Geom/Matrix4.h"
#include "IO/Formats/Stl/ExceptionStl.h"
#include "IO/Formats/Stl/StlAsciiReader.h"
#include "IO/Formats/Stl/StlBinaryReader.h"
#include "IO/Formats/Stl/StlBinaryWriter.h"
#include "Polygonal/Builder/StaticMeshBuilder.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Ormel::IO {
namespace {

using Testing::Corners;
using StlMeshBuilder = Polygonal::StaticMeshBuilder;

class StlCodecTest : public Polygonal::Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Polygonal::StaticMesh();
    }
    void TearDown() override {
        mesh->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }

    std::uint32_t readBinary(const std::string& bytes, StlMeshBuilder& builder) {
        const std::string path = folder.write("binary.stl", bytes);
        Core::RegularFile file(path);
        file.open(Core::FILE_MODE_READ);
        return readBinaryStl(file, bytes.size(), builder);
    }
    // The text reader's count; `mayBeBinary` receives its verdict after a
    // failure.
    std::uint32_t readAscii(const std::string& text, StlMeshBuilder& builder, bool* mayBeBinary = nullptr) {
        const std::string path = folder.write("text.stl", text);
        Core::RegularFile file(path);
        file.open(Core::FILE_MODE_READ);
        StlAsciiReader reader(file);
        try {
            return reader.readAscii(builder);
        } catch (...) {
            if (mayBeBinary != nullptr)
                *mayBeBinary = reader.mayBeBinary();
            throw;
        }
    }
    std::string write(const std::vector<MeshEntry>& entries) {
        std::string bytes;
        StlBinaryWriter writer([&](const void* data, std::size_t size) {
            bytes.append(static_cast<const char*>(data), size);
        });
        writer.writeBinary(entries);
        return bytes;
    }

    Testing::ScratchFolder folder{"ormel-stl-codec"};
    Polygonal::StaticMesh* mesh = nullptr;
};

// Each triangle gets three vertices of its own carrying its unit normal
// (computed, not the file's); corners keep their float values exactly.
TEST_F(StlCodecTest, BinaryTrianglesGetOwnVerticesAndComputedNormals) {
    StlMeshBuilder builder(*mesh);
    const std::uint32_t count =
        readBinary(Testing::binaryStl({{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0.1f, 0, 0, 0.1f, 0, 2, 2, 0, 0}}), builder);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(builder.parts.size(), 1u);
    const StlMeshBuilder::Part& part = builder.parts.front();
    ASSERT_EQ(part.vertices.size(), 6u);
    EXPECT_EQ(part.vertices[3].x, double(0.1f));
    EXPECT_EQ(part.vertices[4].z, 2.0);
    ASSERT_EQ(part.normals.size(), 6u);
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(part.normals[v].z, 1.0) << v;
        EXPECT_EQ(part.normals[3 + v].y, 1.0) << v;
    }
    const auto& triangles = part.faceGroups.front().triangles;
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_EQ(triangles[1], (std::array<std::int32_t, 3>{3, 4, 5}));
}

TEST_F(StlCodecTest, BinaryWithoutTrianglesGivesAnEmptyPart) {
    StlMeshBuilder builder(*mesh);
    EXPECT_EQ(readBinary(Testing::binaryStl({}), builder), 0u);
    ASSERT_EQ(builder.parts.size(), 1u);
    EXPECT_TRUE(builder.parts.front().vertices.empty());
}

// Counts the file cannot hold are refused from the size alone: the builder
// has received nothing (so nothing was sized for the count). Bad numbers
// name their triangle.
TEST_F(StlCodecTest, BadBinaryFilesAreRefusedWithTheirReason) {
    const std::string valid = Testing::binaryStl({{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 1, 0, 0, 0, 1, 0}});
    std::string oneKilobyte = Testing::binaryStl({}, "binary", 100'000'000); // 5 GB of records claimed
    oneKilobyte.resize(1024, '\0');
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct BadBinary {
        const char* what;
        std::string bytes;
        std::string message;
        bool emptyBuilder;
    } cases[] = {
        {"83 bytes", std::string(83, 'x'), "Binary STL file too short: 83 bytes, its header and count take 84", true},
        {"one byte short", valid.substr(0, valid.size() - 1),
         "Binary STL file truncated: 2 triangles need 184 bytes, the file has 183", true},
        {"3n beyond 32-bit", Testing::binaryStl({}, "binary", 0x55555556),
         "Binary STL file claims 1431655766 triangles: more than a mesh can index", true},
        {"1 KB claiming 5 GB", oneKilobyte,
         "Binary STL file truncated: 100000000 triangles need 5000000084 bytes, the file has 1024", true},
        {"NaN", Testing::binaryStl({{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 1, nan, 0, 0, 1, 0}}),
         "Binary STL file: triangle 2 has a coordinate that is not a finite number", false},
        {"infinity", Testing::binaryStl({{0, 0, 0, 1, 0, 0, 0, 1, -inf}}),
         "Binary STL file: triangle 1 has a coordinate that is not a finite number", false},
    };
    for (const BadBinary& bad : cases) {
        StlMeshBuilder builder(*mesh);
        EXPECT_EQ(Tests::messageOf<ExceptionStl>([&] { readBinary(bad.bytes, builder); }), bad.message) << bad.what;
        if (bad.emptyBuilder) {
            EXPECT_TRUE(builder.parts.empty()) << bad.what;
        }
    }
}

TEST_F(StlCodecTest, TextCubeWithBareSolidHeader) {
    StlMeshBuilder builder(*mesh);
    EXPECT_EQ(readAscii(Testing::asciiStl(Testing::unitCube(), "solid"), builder), 12u);
    const StlMeshBuilder::Part& part = builder.parts.front();
    ASSERT_EQ(part.vertices.size(), 36u);
    // Triangle 2 lies in z = 1, facing +z; the file's "9 9 9" is ignored.
    EXPECT_EQ(part.vertices[6].z, 1.0);
    EXPECT_EQ(part.normals[6].x, 0.0);
    EXPECT_EQ(part.normals[6].z, 1.0);
    EXPECT_EQ(part.faceGroups.front().triangles.size(), 12u);
}

// Only three consecutive vertex lines of exactly four fields make a
// triangle; blanks, tabs, CR line ends and a last line without its end are
// all read.
TEST_F(StlCodecTest, TextTrianglesNeedThreeConsecutiveVertexLines) {
    const std::string text = "solid \t mixed\r\n"
                             "vertex 1 2 3\n"
                             "something else\n"          // breaks the first triple
                             "vertex 1 2\n"               // three fields: no vertex line
                             "vertex 1 2 3 4\n"           // five fields: no vertex line
                             "\tvertex\t0 0 0\r\n"
                             "  vertex  1e1 0 0\n"
                             "vertex 0 +5 0"; // last line, no line end
    StlMeshBuilder builder(*mesh);
    EXPECT_EQ(readAscii(text, builder), 1u);
    const StlMeshBuilder::Part& part = builder.parts.front();
    ASSERT_EQ(part.vertices.size(), 3u);
    EXPECT_EQ(part.vertices[1].x, 10.0);
    EXPECT_EQ(part.vertices[2].y, 5.0);
    EXPECT_EQ(part.normals[0].z, 1.0);
}

// Which failures leave the file to the binary reader: a refused first line,
// or a line too long before any triangle. A non-finite number fails with its
// line; text that is no number reads as 0.
TEST_F(StlCodecTest, TextFailuresAndTheirBinaryVerdict) {
    const std::string longLine(StlAsciiReader::maxLineLength + 1, 'a');
    const std::string facet = Testing::asciiFacet({0, 0, 0, 1, 0, 0, 0, 1, 0});
    struct BadText {
        const char* what;
        std::string text;
        std::string message;
        bool mayBeBinary;
    } cases[] = {
        {"not solid", "solidus part\n" + facet, "Malformed STL file", true},
        {"empty first line", "\n" + facet, "Malformed STL file", true},
        {"long header", "solid " + longLine + "\n" + facet, "STL file line 1 is too long", true},
        {"long line before triangles", "solid x\n" + longLine + "\n" + facet, "STL file line 2 is too long", true},
        {"long line after a triangle", "solid x\n" + facet + longLine + "\n", "STL file line 9 is too long", false},
        {"nan", "solid x\nvertex 0 0 0\nvertex 1 nan 2\nvertex 0 1 0\n",
         "STL file line 3: coordinate 'nan' is not a finite number", false},
        {"infinity", "solid x\n" + facet + "vertex -inf 0 0\n", "STL file line 9: coordinate '-inf' is not a finite number",
         false},
    };
    for (const BadText& bad : cases) {
        StlMeshBuilder builder(*mesh);
        bool mayBeBinary = !bad.mayBeBinary;
        EXPECT_EQ(Tests::messageOf<ExceptionStl>([&] { readAscii(bad.text, builder, &mayBeBinary); }), bad.message)
            << bad.what;
        EXPECT_EQ(mayBeBinary, bad.mayBeBinary) << bad.what;
    }

    StlMeshBuilder builder(*mesh);
    EXPECT_EQ(readAscii("solid x\nvertex 0 zero 0\nvertex 1 0 0\nvertex 0 1 0\n", builder), 1u);
    EXPECT_EQ(builder.parts.front().vertices[0].y, 0.0);
}

class StlWriterTest : public StlCodecTest {
protected:
    // Vertices 0..3 of the unit square in z = 0 and (0, 0, 1); triangle
    // (0, 1, 4) and quadrangle (0, 1, 2, 3).
    void fillSquare() {
        mesh->editVertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
        mesh->editTriangles() = {{0, 1, 4}};
        mesh->editQuadrangles() = {{0, 1, 2, 3}};
    }
    static std::array<float, 12> facet(float nx, float ny, float nz, const Geom::Point3& a, const Geom::Point3& b,
                                       const Geom::Point3& c) {
        return {nx, ny, nz, float(a.x), float(a.y), float(a.z), float(b.x), float(b.y), float(b.z),
                float(c.x), float(c.y), float(c.z)};
    }
};

TEST_F(StlWriterTest, HeaderCountAndFacetsInMeshOrder) {
    fillSquare();
    const std::string bytes = write({{mesh, Geom::Matrix4::translation({10, 0, 0}), 0}});
    ASSERT_EQ(bytes.size(), 84u + 3 * 50);
    EXPECT_EQ(bytes.substr(0, 80), "STL File genereated by Ormel 2020.2.2.18" + std::string(39, ' ') + '\0');
    EXPECT_EQ(Testing::stlCountOf(bytes), 3u);
    const Geom::Point3 p0{10, 0, 0}, p1{11, 0, 0}, p2{11, 1, 0}, p3{10, 1, 0}, p4{10, 0, 1};
    EXPECT_EQ(Testing::stlFacetAt(bytes, 0), facet(0, -1, 0, p0, p1, p4));
    EXPECT_EQ(Testing::stlFacetAt(bytes, 1), facet(0, 0, 1, p0, p1, p3));
    EXPECT_EQ(Testing::stlFacetAt(bytes, 2), facet(0, 0, 1, p3, p1, p2));
    EXPECT_EQ(bytes.substr(84 + 48, 2), std::string(2, '\0'));
}

// A mirroring matrix swaps corners, so that facets still face outwards.
TEST_F(StlWriterTest, MirroringMatrixReversesTheCorners) {
    fillSquare();
    Geom::Matrix4 mirror = Geom::Matrix4::identity();
    mirror.m[0] = -1;
    const std::string bytes = write({{mesh, mirror, 0}, {mesh, Geom::Matrix4::identity(), 1}});
    EXPECT_EQ(Testing::stlCountOf(bytes), 6u);
    const Geom::Point3 p0{0, 0, 0}, p1{-1, 0, 0}, p2{-1, 1, 0}, p3{0, 1, 0}, p4{0, 0, 1};
    EXPECT_EQ(Testing::stlFacetAt(bytes, 0), facet(0, -1, 0, p0, p4, p1));
    EXPECT_EQ(Testing::stlFacetAt(bytes, 1), facet(0, 0, 1, p0, p3, p1));
    EXPECT_EQ(Testing::stlFacetAt(bytes, 2), facet(0, 0, 1, p3, p2, p1));
    EXPECT_EQ(Testing::stlFacetAt(bytes, 3)[6], 1.0f); // the second entry, unmirrored
}

TEST_F(StlWriterTest, NothingToWriteGivesHeaderAndZeroCount) {
    const std::string bytes = write({});
    ASSERT_EQ(bytes.size(), 84u);
    EXPECT_EQ(Testing::stlCountOf(bytes), 0u);
}

TEST_F(StlWriterTest, CoordinateBeyondFloatRangeIsRefused) {
    fillSquare();
    EXPECT_EQ(Tests::messageOf<ExceptionStl>([&] { write({{mesh, Geom::Matrix4::translation({1e39, 0, 0}), 0}}); }),
              "Coordinate 1e+39 does not fit an STL file");
}

// Written and read back: the same float corners, bit for bit.
TEST_F(StlWriterTest, ReadBackGivesTheSameCorners) {
    fillSquare();
    mesh->editVertices()[2] = {0.1, 1.0 / 3.0, -7.25e-5};
    const std::string bytes = write({{mesh, Geom::Matrix4::identity(), 0}});
    StlMeshBuilder builder(*mesh);
    ASSERT_EQ(readBinary(bytes, builder), 3u);
    const auto& vertices = builder.parts.front().vertices;
    EXPECT_EQ(vertices[8].x, double(0.1f));
    EXPECT_EQ(vertices[8].y, double(float(1.0 / 3.0)));
    EXPECT_EQ(vertices[8].z, double(-7.25e-5f));
}

} // namespace
} // namespace Ormel::IO
