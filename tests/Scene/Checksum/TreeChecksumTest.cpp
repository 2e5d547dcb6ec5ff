#include "Scene/Checksum/TreeChecksum.h"

#include "Scene/SceneTestSupport.h"

#include <map>

namespace Ormel::Scene {
namespace {

// Folds chosen ids instead of the entity ids, so that hand-computed digests
// can be checked.
class ChecksumWithIds : public TreeChecksum {
public:
    std::map<const Occurrence*, std::uint32_t> ids;

protected:
    std::uint32_t idOf(const Occurrence* occurrence) const override {
        auto found = ids.find(occurrence);
        return found != ids.end() ? found->second : occurrence->getId();
    }
};

// A component that only answers the footprint type code.
class ChecksumFootprint : public Component {
public:
    explicit ChecksumFootprint(Occurrence* owner) : Component(owner) {}
    std::int32_t getTypeId() const override { return footprintComponentTypeCode; }
};

std::string checksumOf(TreeChecksum& checksum, Occurrence* root) {
    return checksumToText(computeChecksum(checksum, root));
}

class TreeChecksumTest : public Testing::SceneSession {};

TEST_F(TreeChecksumTest, HandComputedDigests) {
    ChecksumWithIds checksum;
    Occurrence* top = child(root(), "top");
    checksum.ids[top] = 1;
    EXPECT_EQ(checksumOf(checksum, top), "1a70" + std::string(28, '0'));
    checksum.ids[top] = 12;
    EXPECT_EQ(checksumOf(checksum, top), "23a7" + std::string(28, '0'));
    checksum.ids[top] = 1;
    checksum.ids[child(top, "child")] = 2;
    EXPECT_EQ(checksumOf(checksum, top), "1a997" + std::string(27, '0'));
    // The fold starts from zero on every run.
    EXPECT_EQ(checksumOf(checksum, top), "1a997" + std::string(27, '0'));
}

TEST_F(TreeChecksumTest, PositionWrapsAfterThirtyTwoTokens) {
    // A root and 16 leaves, all of id 0: 34 tokens (11, then 11 12 per leaf,
    // then 12). Token 33 (a leaf leaving after entering: 12 ^ 11 = 7) folds
    // again into cell 0, which held 11.
    ChecksumWithIds checksum;
    Occurrence* top = child(root(), "top");
    checksum.ids[top] = 0;
    for (int i = 0; i < 16; ++i)
        checksum.ids[child(top, "leaf")] = 0;
    EXPECT_EQ(checksumOf(checksum, top), "c0" + std::string(30, '7'));
}

TEST_F(TreeChecksumTest, IsAFingerprintNotAProofOfEquality) {
    // Swapping the first and the last of these leaves changes the tree but
    // not the text: equal texts do not prove equal trees.
    ChecksumWithIds checksum;
    Occurrence* top = child(root(), "top");
    checksum.ids[top] = 1;
    std::vector<Occurrence*> leaves;
    for (std::uint32_t id : {20u, 30u, 31u, 32u, 33u, 34u, 35u, 36u, 21u}) {
        leaves.push_back(child(top, "leaf"));
        checksum.ids[leaves.back()] = id;
    }
    const std::string before = checksumOf(checksum, top);
    top->addChildUnsafe(leaves[8], leaves[0]);
    top->addChildUnsafe(leaves[0]);
    ASSERT_EQ(top->getFirstChild(), leaves[8]);
    ASSERT_EQ(top->getLastChild(), leaves[0]);
    EXPECT_EQ(checksumOf(checksum, top), before);
}

TEST_F(TreeChecksumTest, FollowsStructureAndIdsNotNamesOrVisibility) {
    TreeChecksum checksum;
    Occurrence* a = child(root(), "a");
    Occurrence* b = child(root(), "b");
    Occurrence* c = child(a, "c");
    const std::string original = checksumOf(checksum, nullptr);
    EXPECT_EQ(original, checksumOf(checksum, root()));
    EXPECT_NE(original, std::string(32, '0'));

    a->setName("renamed");
    c->hide();
    EXPECT_EQ(checksumOf(checksum, nullptr), original);

    b->addChildUnsafe(c);
    const std::string moved = checksumOf(checksum, nullptr);
    EXPECT_NE(moved, original);
    a->addChildUnsafe(c);
    EXPECT_EQ(checksumOf(checksum, nullptr), original);
    root()->addChildUnsafe(b, a);
    EXPECT_NE(checksumOf(checksum, nullptr), original);
}

TEST_F(TreeChecksumTest, FootprintSkipsTheSubTree) {
    TreeChecksum checksum;
    Occurrence* top = child(root(), "top");
    Occurrence* kept = child(top, "kept");
    const std::string withoutMarked = checksumOf(checksum, top);

    // Marked through its prototype: left out with its children.
    Occurrence* prototype = child(nullptr, "prototype");
    new ChecksumFootprint(prototype);
    Occurrence* marked = child(top, "marked", prototype);
    child(marked, "below");
    EXPECT_EQ(checksumOf(checksum, top), withoutMarked);

    new ChecksumFootprint(top);
    EXPECT_EQ(checksumOf(checksum, top), std::string(32, '0'));
    EXPECT_NE(checksumOf(checksum, kept), std::string(32, '0'));
}

} // namespace
} // namespace Ormel::Scene
