#include "Scene/Filters/FilterTraverser.h"

namespace Ormel::Scene {

FilterTraverser::FilterTraverser(const std::string& expression, bool textMode)
    : FilterTraverser(parseFilterExpression(expression), textMode) {}

FilterTraverser::FilterTraverser(std::unique_ptr<FilterExpression> expression, bool textMode)
    : expression_(std::move(expression)), textMode_(textMode) {}

bool FilterTraverser::onEnterOccurrence(Occurrence* occurrence) {
    if (textMode_) {
        texts_.push_back(evaluateFilterAsText(expression_.get(), occurrence));
        matched_.push_back(occurrence);
    } else if (evaluateFilterAsBoolean(expression_.get(), occurrence)) {
        matched_.push_back(occurrence);
    }
    return true;
}

} // namespace Ormel::Scene
