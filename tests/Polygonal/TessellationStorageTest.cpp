// Editable meshes saved with their elements and read back: list order and
// counters survive; damaged streams (a huge count, an element listed twice,
// an edge that does not know its polygon, a negative counter) are refused
// or repaired without touching freed memory (AddressSanitizer watches).

#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Entities/Entity.h"
#include "Core/Persistence/Serializer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Ormel::Polygonal {
namespace {

class TessellationStorageTest : public Testing::MeshSession {
protected:
    // Two triangles, a quadrangle, two free edges and two free vertices.
    Tessellation* sample() {
        auto* mesh = new Tessellation();
        auto vertex = [mesh](double x, double y) { return Tessellation::createVertex(mesh, {x, y, 0}); };
        Vertex* a = vertex(0, 0);
        Vertex* b = vertex(1, 0);
        Vertex* c = vertex(1, 1);
        Vertex* d = vertex(0, 1);
        Tessellation::createTriangle(mesh, a, b, c);
        Tessellation::createTriangle(mesh, a, c, d);
        Tessellation::createQuadrangle(mesh, vertex(5, 0), vertex(6, 0), vertex(6, 1), vertex(5, 1));
        Tessellation::createFreeEdge(mesh, vertex(9, 0), vertex(9, 1));
        Tessellation::createFreeEdge(mesh, vertex(8, 0), vertex(8, 1));
        Tessellation::createFreeVertex(mesh, {7, 7, 7});
        Tessellation::createFreeVertex(mesh, {7, 8, 7});
        return mesh;
    }

    // The mesh and every element it reaches, the mesh first.
    static std::vector<std::uint8_t> save(const Tessellation& mesh, std::size_t* meshRecordSize = nullptr) {
        Core::Testing::MemoryStream alone;
        {
            Core::Serializer serializer(alone);
            mesh.saveTo(serializer, false);
        }
        if (meshRecordSize != nullptr)
            *meshRecordSize = alone.bytes.size();
        Core::Testing::MemoryStream stream;
        Core::Serializer serializer(stream);
        mesh.saveTo(serializer, true);
        return stream.bytes;
    }

    // Reads every entity of the bytes into a fresh session; the first one
    // read, when it is a tessellation.
    static Tessellation* load(const std::vector<std::uint8_t>& bytes) {
        Testing::clearEntities();
        Core::Testing::MemoryStream stream(bytes);
        Core::Serializer serializer(stream);
        Core::Serializer::EntityResolver resolver;
        serializer.setResolver(&resolver);
        Tessellation* first = nullptr;
        bool firstRead = true;
        while (!stream.eof()) {
            Core::Entity* entity = Core::readEntity(serializer);
            if (firstRead)
                first = dynamic_cast<Tessellation*>(entity);
            firstRead = false;
            if (entity == nullptr)
                break;
        }
        serializer.runAfterDeserializationCallbacks();
        return first;
    }

    template <class T> static void patch(std::vector<std::uint8_t>& bytes, std::size_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
    template <class T> static T peek(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
        T value{};
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
    // Trailing bytes of the sample's record: the polygon, free-edge and
    // free-vertex lists and the attribute count.
    static constexpr std::size_t listsSize = (8 + 3 * 4) + (8 + 2 * 4) + (8 + 2 * 4) + 4;
};

TEST_F(TessellationStorageTest, ASavedMeshKeepsItsListsOrderAndCounters) {
    Tessellation* original = sample();
    std::vector<std::uint32_t> polygonIds;
    for (const Polygon* p = original->getPolygons().first(); p != nullptr; p = p->getNext())
        polygonIds.push_back(p->getId());
    const std::uint32_t firstFreeVertex = original->getFreeVertices().first()->getId();
    const std::vector<std::uint8_t> bytes = save(*original);

    Tessellation* loaded = load(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Testing::checkTessellation(*loaded), "");
    EXPECT_EQ(loaded->triangleCount(), 2);
    EXPECT_EQ(loaded->quadrangleCount(), 1);
    EXPECT_EQ(loaded->lineSegmentCount(), 2);
    EXPECT_EQ(loaded->freeVertexCount(), 2);
    EXPECT_EQ(loaded->vertexCount(), 12);
    EXPECT_EQ(loaded->edgeCount(), 9);
    std::vector<std::uint32_t> loadedIds;
    for (const Polygon* p = loaded->getPolygons().first(); p != nullptr; p = p->getNext())
        loadedIds.push_back(p->getId());
    EXPECT_EQ(loadedIds, polygonIds);
    EXPECT_EQ(loaded->getFreeVertices().first()->getId(), firstFreeVertex);
    EXPECT_EQ(loaded->getFreeVertices().first()->position.y, 7);
    // The loaded mesh is usable: its first triangle goes with its cascade.
    loaded->getPolygons().last()->remove(nullptr, true);
    EXPECT_EQ(Testing::checkTessellation(*loaded), "");
}

TEST_F(TessellationStorageTest, AHugeListCountFailsWhenTheStreamRunsDry) {
    std::size_t recordSize = 0;
    std::vector<std::uint8_t> bytes = save(*sample(), &recordSize);
    const std::size_t polygonCount = recordSize - listsSize;
    ASSERT_EQ(peek<std::uint64_t>(bytes, polygonCount), 3u);
    patch<std::uint64_t>(bytes, polygonCount, std::uint64_t(1) << 40);
    bytes.resize(recordSize);
    EXPECT_EQ(load(bytes), nullptr);
}

TEST_F(TessellationStorageTest, DamagedListsAndIncidencesAreRefused) {
    std::size_t recordSize = 0;
    Tessellation* original = sample();
    const Polygon* first = original->getPolygons().first();
    const Polygon* second = first->getNext();
    const std::vector<std::uint8_t> bytes = save(*original, &recordSize);
    const std::size_t firstSlot = recordSize - listsSize + 8;
    ASSERT_EQ(peek<std::uint32_t>(bytes, firstSlot), first->getId());

    // The same polygon listed twice.
    std::vector<std::uint8_t> twice = bytes;
    patch<std::uint32_t>(twice, firstSlot + 4, first->getId());
    Tessellation* loaded = load(twice);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->getPolygons().empty());
    EXPECT_EQ(loaded->triangleCount() + loaded->quadrangleCount() + loaded->vertexCount(), 0);

    // A polygon whose first edge slot names an edge of another polygon that
    // does not list it. The polygon record: type code, id, mesh id, two
    // flag bytes, then the edge slots.
    std::vector<std::uint8_t> stolen = bytes;
    std::size_t record = 0;
    for (std::size_t at = recordSize; at + 8 <= stolen.size(); ++at)
        if (peek<std::uint32_t>(stolen, at) == 4006 && peek<std::uint32_t>(stolen, at + 4) == second->getId()) {
            record = at;
            break;
        }
    ASSERT_NE(record, 0u);
    const std::size_t edgeSlot = record + 4 + 4 + 4 + 2;
    ASSERT_EQ(peek<std::uint32_t>(stolen, edgeSlot), second->getEdge(0)->getId());
    std::uint32_t foreign = 0;
    for (std::int32_t i = 0; i < first->edgeCount(); ++i)
        if (first->getEdge(i)->getIncidentElements()->next == nullptr)
            foreign = first->getEdge(i)->getId();
    ASSERT_NE(foreign, 0u);
    patch<std::uint32_t>(stolen, edgeSlot, foreign);
    loaded = load(stolen);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->getPolygons().empty());
    // The refused mesh is destroyed and the session cleared without reaching
    // freed memory.
    loaded->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(TessellationStorageTest, ANegativeCounterIsRecounted) {
    std::size_t recordSize = 0;
    std::vector<std::uint8_t> bytes = save(*sample(), &recordSize);
    const std::size_t triangles = recordSize - listsSize - 6 * 4;
    ASSERT_EQ(peek<std::int32_t>(bytes, triangles), 2);
    patch<std::int32_t>(bytes, triangles, -5);
    Tessellation* loaded = load(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->triangleCount(), 2);
    EXPECT_EQ(Testing::checkTessellation(*loaded), "");
}

} // namespace
} // namespace Ormel::Polygonal
