#include "Scene/Filters/FilterTraverser.h"

#include "ErrorMessages.h"
#include "Scene/SceneTestSupport.h"

namespace Ormel::Scene {
namespace {

// A value that counts the live values, to show that each evaluation frees
// everything it made.
class CountedFilterText : public FilterObject {
public:
    CountedFilterText(std::string text, int& live) : text_(std::move(text)), live_(live) { ++live_; }
    ~CountedFilterText() override { --live_; }
    std::string getText() const override { return text_; }
    bool getBoolean() const override { return !text_.empty() && text_[0] == 'a'; }

private:
    std::string text_;
    int& live_;
};

// Stands in for a parsed expression: the occurrence's name (an intermediate
// value kept in the context), true when it starts with 'a'.
class NameFilterStub : public FilterExpression {
public:
    explicit NameFilterStub(int& live) : live_(live) {}
    FilterObject* evaluate(FilterContext& context, FilterObject* value) const override {
        auto* occurrence = dynamic_cast<OccurrenceObject*>(value);
        const std::string name = occurrence != nullptr ? occurrence->getOccurrence()->getName() : value->getText();
        context.appendToContext(std::make_unique<CountedFilterText>("scratch", live_));
        return context.appendToContext(std::make_unique<CountedFilterText>(name, live_));
    }

private:
    int& live_;
};

class FilterTraverserTest : public Testing::SceneSession {};

TEST_F(FilterTraverserTest, CollectsMatchesOrTextsOverTheWholeSubTree) {
    int live = 0;
    Occurrence* top = child(root(), "top");
    Occurrence* alpha = child(top, "alpha");
    Occurrence* beta = child(alpha, "beta");
    Occurrence* apex = child(top, "apex");
    apex->hide();
    Occurrence* prototype = child(nullptr, "also a prototype");
    Occurrence* instance = child(top, "instance", prototype);

    FilterTraverser booleans(std::make_unique<NameFilterStub>(live), false);
    booleans.traverse(top);
    EXPECT_EQ(booleans.getMatched(), (std::vector<Occurrence*>{alpha, apex}));
    EXPECT_TRUE(booleans.getTexts().empty());

    FilterTraverser texts(std::make_unique<NameFilterStub>(live), true);
    texts.traverse(top);
    EXPECT_EQ(texts.getMatched(), (std::vector<Occurrence*>{top, alpha, beta, apex, instance}));
    EXPECT_EQ(texts.getTexts(), (std::vector<std::string>{"top", "alpha", "beta", "apex", "instance"}));

    FilterTraverser none(std::make_unique<NameFilterStub>(live), false);
    none.traverse(beta);
    EXPECT_TRUE(none.getMatched().empty());
    EXPECT_EQ(live, 0);
}

TEST_F(FilterTraverserTest, EvaluationFunctionsAndMissingPieces) {
    int live = 0;
    NameFilterStub stub(live);
    Occurrence* alpha = child(root(), "alpha");
    EXPECT_TRUE(evaluateFilterAsBoolean(&stub, alpha));
    EXPECT_EQ(evaluateFilterAsText(&stub, alpha), "alpha");
    EXPECT_EQ(evaluateFilterOnNone(&stub), "None");
    EXPECT_EQ(live, 0);

    EXPECT_EQ(Tests::messageOf([&] { evaluateFilterAsBoolean(nullptr, alpha); }), "Should not happen");
    EXPECT_EQ(Tests::messageOf([&] { evaluateFilterOnNone(nullptr); }), "Should not happen");
    EXPECT_EQ(Tests::messageOf([&] { FilterTraverser("Name == 'a'", false); }), "Not yet implemented");

    EXPECT_TRUE(EntityObject(alpha).getBoolean());
    EXPECT_EQ(OccurrenceObject(nullptr).getNumber(), 0.0);
    EXPECT_EQ(EntityObject(alpha).getNumber(), 1.0);
}

} // namespace
} // namespace Ormel::Scene
