#include "Core/Memory/LinkedTreeNode.h"
#include "Core/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ormel::ExceptionCore;
using Ormel::Core::LinkedTreeNode;
using Ormel::Core::LinkedTreeNodeChild;
using Ormel::Core::LinkedTreeNodeParent;

// A node that records the hooks it hears, as "<hook> <child name>".
class Node : public LinkedTreeNode<Node> {
public:
    explicit Node(std::string name, std::vector<std::string>* log = nullptr)
        : name(std::move(name)), log_(log) {}

    const std::string name;

protected:
    void childWillBeAdded(Node* child) override { record("willAdd", child); }
    void childAdded(Node* child) override { record("added", child); }
    void childWillBeRemoved(Node* child) override { record("willRemove", child); }
    void childRemoved(Node* child) override { record("removed", child); }

private:
    void record(const char* hook, Node* child) {
        if (log_ != nullptr)
            log_->push_back(std::string(hook) + " " + child->name);
    }
    std::vector<std::string>* log_;
};

// Children of `parent` in chain order, checking every link and the count.
std::vector<std::string> chainOf(const Node& parent) {
    std::vector<std::string> names;
    Node* previous = nullptr;
    for (Node* child = parent.getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        EXPECT_EQ(child->getPreviousSibling(), previous) << child->name;
        EXPECT_EQ(child->getParent(), &parent) << child->name;
        names.push_back(child->name);
        previous = child;
    }
    EXPECT_EQ(parent.getLastChild(), previous);
    EXPECT_EQ(parent.getChildCount(), static_cast<int32_t>(names.size()));
    return names;
}

using Names = std::vector<std::string>;

TEST(LinkedTreeNodeTest, InsertsAtTheEndOrBeforeASibling) {
    Node parent("p"), a("a"), b("b"), c("c"), d("d");
    parent.addChildUnsafe(&a, nullptr);
    EXPECT_EQ(parent.getFirstChild(), &a);
    EXPECT_EQ(a.getPreviousSibling(), nullptr);
    EXPECT_EQ(a.getNextSibling(), nullptr);
    EXPECT_EQ(chainOf(parent), Names({"a"}));

    parent.addChildUnsafe(&c, nullptr);
    parent.addChildUnsafe(&b, &c); // in the middle
    parent.addChildUnsafe(&d, &a); // new first child
    EXPECT_EQ(chainOf(parent), Names({"d", "a", "b", "c"}));
    EXPECT_EQ(parent.getFirstChild(), &d);
}

TEST(LinkedTreeNodeTest, MovingUnderTheSameParentRemovesThenInsertsWithHooks) {
    std::vector<std::string> log;
    Node parent("p", &log), a("a"), b("b"), c("c");
    parent.addChildUnsafe(&a);
    parent.addChildUnsafe(&b);
    parent.addChildUnsafe(&c);
    log.clear();

    parent.addChildUnsafe(&c, &a);
    EXPECT_EQ(chainOf(parent), Names({"c", "a", "b"}));
    EXPECT_EQ(log, Names({"willRemove c", "removed c", "willAdd c", "added c"}));

    // To the end again, from the front.
    parent.addChildUnsafe(&c);
    EXPECT_EQ(chainOf(parent), Names({"a", "b", "c"}));
}

TEST(LinkedTreeNodeTest, MovingToAnotherParentLeavesTheFirstOne) {
    std::vector<std::string> firstLog, secondLog;
    Node first("p1", &firstLog), second("p2", &secondLog), a("a"), b("b");
    first.addChildUnsafe(&a);
    first.addChildUnsafe(&b);
    second.addChildUnsafe(&a);
    EXPECT_EQ(chainOf(first), Names({"b"}));
    EXPECT_EQ(chainOf(second), Names({"a"}));
    EXPECT_EQ(firstLog, Names({"willAdd a", "added a", "willAdd b", "added b", "willRemove a", "removed a"}));
    EXPECT_EQ(secondLog, Names({"willAdd a", "added a"}));
}

TEST(LinkedTreeNodeTest, InconsistentRequestsThrowAndChangeNothing) {
    std::vector<std::string> log;
    Node parent("p", &log), other("o"), a("a"), b("b"), x("x");
    parent.addChildUnsafe(&a);
    other.addChildUnsafe(&b);
    log.clear();

    struct Case {
        const char* what;
        Node* child;
        Node* before;
    };
    const Case cases[] = {{"before under another parent", &x, &b},
                          {"before is the child itself", &a, &a},
                          {"before has no parent", &x, &x}};
    for (const Case& c : cases) {
        try {
            parent.addChildUnsafe(c.child, c.before);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const ExceptionCore& e) {
            EXPECT_EQ(e.getMessage(), "LinkedTreeNode::addChildUnsafe : Inconsistent child or parent")
                << c.what;
        }
    }
    EXPECT_EQ(chainOf(parent), Names({"a"}));
    EXPECT_EQ(chainOf(other), Names({"b"}));
    EXPECT_EQ(x.getParent(), nullptr);
    EXPECT_TRUE(log.empty());

    try {
        parent.removeChild(&b);
        ADD_FAILURE() << "no exception";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "LinkedTreeNode::removeChild : Inconsistent parent");
    }
    EXPECT_EQ(chainOf(other), Names({"b"}));
    EXPECT_TRUE(log.empty());
}

TEST(LinkedTreeNodeTest, RemovingFirstMiddleLastAndOnlyChildKeepsTheChainConsistent) {
    Node parent("p"), a("a"), b("b"), c("c"), d("d");
    for (Node* n : {&a, &b, &c, &d})
        parent.addChildUnsafe(n);
    parent.removeChild(&b);
    EXPECT_EQ(chainOf(parent), Names({"a", "c", "d"}));
    parent.removeChild(&a);
    EXPECT_EQ(chainOf(parent), Names({"c", "d"}));
    parent.removeChild(&d);
    EXPECT_EQ(chainOf(parent), Names({"c"}));
    parent.removeChild(&c);
    EXPECT_EQ(parent.getChildCount(), 0);
    EXPECT_EQ(parent.getFirstChild(), nullptr);
    EXPECT_EQ(parent.getLastChild(), nullptr);
    for (Node* n : {&a, &b, &c, &d}) {
        EXPECT_EQ(n->getParent(), nullptr);
        EXPECT_EQ(n->getPreviousSibling(), nullptr);
        EXPECT_EQ(n->getNextSibling(), nullptr);
    }
}

TEST(LinkedTreeNodeTest, SetParentAndGetRoot) {
    std::vector<std::string> log;
    Node root("r", &log), mid("m"), leaf("l"), deep("d"), lone("x");
    mid.setParent(&root, nullptr);
    leaf.setParent(&mid);
    deep.setParent(&leaf);
    EXPECT_EQ(deep.getRoot(), &root);
    EXPECT_EQ(mid.getRoot(), &root);
    EXPECT_EQ(root.getRoot(), &root);

    log.clear();
    lone.setParent(nullptr, nullptr); // a root stays a root, silently
    EXPECT_EQ(lone.getParent(), nullptr);
    root.setParent(nullptr);
    EXPECT_TRUE(log.empty());

    mid.setParent(nullptr);
    EXPECT_EQ(log, Names({"willRemove m", "removed m"}));
    EXPECT_EQ(root.getChildCount(), 0);
    EXPECT_EQ(deep.getRoot(), &mid);
}

TEST(LinkedTreeNodeTest, DestroyingLinkedNodesLeavesNoDanglingLinks) {
    Node parent("p");
    Node a("a"), c("c");
    {
        Node b("b");
        parent.addChildUnsafe(&a);
        parent.addChildUnsafe(&b);
        parent.addChildUnsafe(&c);
    }
    EXPECT_EQ(chainOf(parent), Names({"a", "c"}));

    Node child("child");
    {
        Node dying("dying");
        dying.addChildUnsafe(&child);
    }
    EXPECT_EQ(child.getParent(), nullptr);
    EXPECT_EQ(child.getRoot(), &child);
}

// Parent and child of different classes, as an animation curve and its keys.
class Key;
class Curve : public LinkedTreeNodeParent<Key> {};
class Key : public LinkedTreeNodeChild<Key, Curve> {
public:
    explicit Key(int t) : time(t) {}
    const int time;
};

TEST(LinkedTreeNodeTest, ParentAndChildOfDifferentClasses) {
    Curve curve;
    Key k1(1), k2(2), k3(3);
    k3.setParent(&curve);
    k1.setParent(&curve, &k3);
    k2.setParent(&curve, &k3);
    std::vector<int> times;
    for (Key* k = curve.getFirstChild(); k != nullptr; k = k->getNextSibling())
        times.push_back(k->time);
    EXPECT_EQ(times, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(k2.getParent(), &curve);
    k2.setParent(nullptr);
    EXPECT_EQ(curve.getChildCount(), 2);
    EXPECT_EQ(k1.getNextSibling(), &k3);
}

} // namespace
