#include "Core/Entities/ReferenceList.h"

#include "Core/Persistence/Serializer.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/EntityTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Ormel::Core;
using namespace Ormel::Core::Testing;
using Ormel::ExceptionCore;

// Stands for a mesh element: an entity that lists refer to.
class Element : public Entity {
public:
    Element() = default;
    explicit Element(Unregistered unregistered) : Entity(unregistered) {}
};

struct Normal {
    float x, y, z;
};

using ElementList = LinkedList<Element*>;
using GroupList = LinkedList<PolygonGroupValue<Normal, Element>>;

std::vector<Element*> elementsOf(const ElementList* list) {
    std::vector<Element*> result;
    for (; list != nullptr; list = list->next)
        result.push_back(list->value);
    return result;
}

// An element standing in the table under a given id.
Element* liveElementWithId(std::uint32_t id) {
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.writeUInt32(id);
    auto* element = new Element(Entity::Unregistered{});
    element->read(serializer);
    OrmelCore::instance()->getDataBase().registerWithId(element);
    return element;
}

// A list's count in the width its format version calls for.
void writeCount(Serializer& writer, std::int32_t formatVersion, std::uint64_t count) {
    if (formatVersion >= 0 && formatVersion < 20000011)
        writer.writeUInt32(static_cast<std::uint32_t>(count));
    else
        writer.writeUInt64(count);
}

using ReferenceListTest = EntitySession;

TEST_F(ReferenceListTest, CountWidthFollowsTheFormatVersion) {
    struct Case {
        std::int32_t formatVersion; // -1: the stream carries none
        size_t countBytes;
    };
    const Case cases[] = {{-1, 8}, {19000000, 4}, {20000010, 4}, {20000011, 8}, {20020037, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formatVersion);
        clearEntityTable();
        Element* live = liveElementWithId(3);
        MemoryStream stream;
        stream.formatVersion = c.formatVersion;
        Serializer serializer(&stream);
        writeCount(serializer, c.formatVersion, 3);
        serializer.writeUInt32(3).writeUInt32(0).writeUInt32(3).writeInt32(-7);
        EXPECT_EQ(stream.bytes.size(), c.countBytes + 16);

        Serializer::EntityResolver resolver;
        serializer.setResolver(&resolver);
        ElementList* list = nullptr;
        serializer.readElementReferenceList(list);
        EXPECT_EQ(elementsOf(list), (std::vector<Element*>{live, nullptr, live}));
        std::int32_t next = 0;
        serializer.readInt32(next);
        EXPECT_EQ(next, -7); // exactly the list was read
        EXPECT_TRUE(resolver.pending.empty()); // neither id 0 nor a found id waits
        clearLinkedList(list);
    }
}

TEST_F(ReferenceListTest, StreamDeliveringInPiecesStillGivesTheWholeList) {
    // A reader may answer a large request with fewer bytes: the ids of a list
    // arrive 8 bytes a read here, and the list must still be read whole.
    Element* live = liveElementWithId(3);
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.writeUInt64(5).writeUInt32(3).writeUInt32(0).writeUInt32(3).writeUInt32(0).writeUInt32(3);
    serializer.writeInt32(-7);
    stream.readLimit = 8;
    Serializer::EntityResolver resolver;
    serializer.setResolver(&resolver);
    ElementList* list = nullptr;
    serializer.readElementReferenceList(list);
    EXPECT_EQ(elementsOf(list), (std::vector<Element*>{live, nullptr, live, nullptr, live}));
    std::int32_t next = 0;
    serializer.readInt32(next);
    EXPECT_EQ(next, -7);
    clearLinkedList(list);
}

TEST_F(ReferenceListTest, EmptyListReadsNothingMoreAndReplacesTheOldNodes) {
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.writeUInt64(0).writeInt32(11);
    auto* old = new ElementList();
    old->next = new ElementList();
    ElementList* list = old;
    serializer.readElementReferenceList(list); // the old nodes are destroyed
    EXPECT_EQ(list, nullptr);
    std::int32_t next = 0;
    serializer.readInt32(next);
    EXPECT_EQ(next, 11);
}

TEST_F(ReferenceListTest, ElementsReadLaterAreFilledInWhenTheyArrive) {
    Element* early = liveElementWithId(4);
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.writeUInt64(3).writeUInt32(9).writeUInt32(4).writeUInt32(9);
    Serializer::EntityResolver resolver;
    serializer.setResolver(&resolver);
    ElementList* list = nullptr;
    serializer.readElementReferenceList(list);
    EXPECT_EQ(elementsOf(list), (std::vector<Element*>{nullptr, early, nullptr}));
    ASSERT_EQ(resolver.pending.size(), 1u);
    EXPECT_EQ(resolver.pending.at(9).size(), 2u);

    MemoryStream later;
    Serializer laterSerializer(&later);
    laterSerializer.writeUInt32(9);
    auto* element = new Element(Entity::Unregistered{});
    element->read(laterSerializer);
    resolver.entityRead(element);
    EXPECT_EQ(elementsOf(list), (std::vector<Element*>{element, early, element}));
    EXPECT_TRUE(resolver.pending.empty());
    clearLinkedList(list);
}

TEST_F(ReferenceListTest, WithoutAResolverTheIdsAreConsumed) {
    liveElementWithId(4);
    MemoryStream stream;
    stream.littleEndian = false;
    Serializer serializer(&stream);
    serializer.writeUInt64(2).writeUInt32(4).writeUInt32(4).writeUInt32(0x01020304);
    ElementList* list = nullptr;
    serializer.readElementReferenceList(list);
    EXPECT_EQ(elementsOf(list), (std::vector<Element*>{nullptr, nullptr}));
    std::uint32_t next = 0;
    serializer.readUInt32(next);
    EXPECT_EQ(next, 0x01020304u);
    clearLinkedList(list);
}

TEST_F(ReferenceListTest, BigEndianIdsAreSwapped) {
    Element* live = liveElementWithId(0x00010002);
    MemoryStream stream;
    stream.littleEndian = false;
    Serializer serializer(&stream);
    serializer.writeUInt64(1).writeUInt32(0x00010002);
    EXPECT_EQ(stream.bytes[8], 0x00); // big-endian on the stream
    EXPECT_EQ(stream.bytes[11], 0x02);
    Serializer::EntityResolver resolver;
    serializer.setResolver(&resolver);
    ElementList* list = nullptr;
    serializer.readElementReferenceList(list);
    EXPECT_EQ(elementsOf(list), std::vector<Element*>{live});
    clearLinkedList(list);
}

// A count the stream cannot back: nothing is allocated for it, the read
// fails cleanly, and no record is left pointing into a discarded list.
TEST_F(ReferenceListTest, DamagedCountsFailWithoutAllocatingOrWaiting) {
    struct Case {
        const char* name;
        std::uint64_t count;
        size_t idsPresent;
    };
    const Case cases[] = {
        {"huge count", std::uint64_t(1) << 60, 5},
        {"one id short", 4, 3},
        {"count beyond 32 bits", std::uint64_t(1) << 33, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream stream;
        Serializer serializer(&stream);
        serializer.writeUInt64(c.count);
        for (size_t i = 0; i < c.idsPresent; ++i)
            serializer.writeUInt32(77);
        Serializer::EntityResolver resolver;
        serializer.setResolver(&resolver);
        ElementList* list = nullptr;
        try {
            serializer.readElementReferenceList(list);
            ADD_FAILURE() << "no exception";
        } catch (const ExceptionCore& e) {
            EXPECT_EQ(e.getMessage(), "unable to read an unsigned 32 bits integer");
        }
        EXPECT_EQ(list, nullptr);
        EXPECT_TRUE(resolver.pending.empty());
        EXPECT_LE(stream.largestRead, size_t(1) << 18); // read in bounded chunks
    }
}

TEST_F(ReferenceListTest, PolygonGroupsReadTheirElementsAndValues) {
    for (std::int32_t formatVersion : {-1, 20000010}) {
        SCOPED_TRACE(formatVersion);
        clearEntityTable();
        Element* a = liveElementWithId(1);
        Element* b = liveElementWithId(2);
        MemoryStream stream;
        stream.formatVersion = formatVersion;
        Serializer serializer(&stream);
        writeCount(serializer, formatVersion, 3);
        writeCount(serializer, formatVersion, 2);
        serializer.writeUInt32(1).writeUInt32(2).writeFloat(0.0f).writeFloat(0.0f).writeFloat(1.0f);
        writeCount(serializer, formatVersion, 0);
        serializer.writeFloat(1.0f).writeFloat(0.0f).writeFloat(0.0f);
        writeCount(serializer, formatVersion, 1);
        serializer.writeUInt32(5).writeFloat(0.5f).writeFloat(-0.5f).writeFloat(0.25f);
        serializer.writeInt32(99);

        Serializer::EntityResolver resolver;
        serializer.setResolver(&resolver);
        GroupList* groups = nullptr;
        serializer.readPolygonGroupList(groups);
        ASSERT_EQ(linkedListSize(groups), 3u);
        const GroupList* first = groups;
        const GroupList* second = first->next;
        const GroupList* third = second->next;
        EXPECT_EQ(elementsOf(first->value.elements), (std::vector<Element*>{a, b}));
        EXPECT_EQ(first->value.value.z, 1.0f);
        EXPECT_EQ(second->value.elements, nullptr);
        EXPECT_EQ(second->value.value.x, 1.0f);
        EXPECT_EQ(elementsOf(third->value.elements), std::vector<Element*>{nullptr});
        EXPECT_EQ(third->value.value.x, 0.5f);
        EXPECT_EQ(third->value.value.y, -0.5f);
        EXPECT_EQ(third->value.value.z, 0.25f);
        std::int32_t next = 0;
        serializer.readInt32(next);
        EXPECT_EQ(next, 99);

        // Element 5 arrives later and fills the third group.
        auto* five = new Element(Entity::Unregistered{});
        MemoryStream idStream;
        Serializer idSerializer(&idStream);
        idSerializer.writeUInt32(5);
        five->read(idSerializer);
        resolver.entityRead(five);
        EXPECT_EQ(elementsOf(third->value.elements), std::vector<Element*>{five});
        clearLinkedList(groups); // groups release their element lists
    }
}

TEST_F(ReferenceListTest, PolygonGroupListCutShortLeavesNothingWaiting) {
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.writeUInt64(2);
    serializer.writeUInt64(1).writeUInt32(8).writeFloat(0.0f).writeFloat(0.0f).writeFloat(1.0f);
    serializer.writeUInt64(1).writeUInt32(8).writeFloat(0.0f); // the second value is cut short
    Serializer::EntityResolver resolver;
    serializer.setResolver(&resolver);
    GroupList* groups = nullptr;
    EXPECT_THROW(serializer.readPolygonGroupList(groups), ExceptionCore);
    EXPECT_EQ(groups, nullptr);
    EXPECT_TRUE(resolver.pending.empty()); // the first group's id 8 was never handed over
}

} // namespace
