#pragma once
// Evaluates a filter expression on every occurrence of a sub-tree (the start
// included, hidden ones too, prototypes not visited): in boolean mode it
// keeps the occurrences for which the expression is true, in text mode every
// occurrence with the expression's value as text.

#include "Scene/Filters/FilterExpression.h"
#include "Scene/Traversal/OccurrenceTraverser.h"

#include <memory>
#include <string>
#include <vector>

namespace Ormel::Scene {

class FilterTraverser : public OccurrenceTraverser {
public:
    // Parses the text (parseFilterExpression).
    FilterTraverser(const std::string& expression, bool textMode);
    FilterTraverser(std::unique_ptr<FilterExpression> expression, bool textMode);

    bool onEnterOccurrence(Occurrence* occurrence) override;

    const std::vector<Occurrence*>& getMatched() const { return matched_; }
    // One per matched occurrence, in text mode.
    const std::vector<std::string>& getTexts() const { return texts_; }

private:
    std::unique_ptr<FilterExpression> expression_;
    bool textMode_;
    std::vector<Occurrence*> matched_;
    std::vector<std::string> texts_;
};

} // namespace Ormel::Scene
