#include "Scene/Filters/FilterExpression.h"

#include "Core/Exception.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Scene {

namespace {

[[noreturn]] void filterNotYetImplemented() { throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0); }

FilterObject* evaluateFilterOn(const FilterExpression* expression, FilterContext& context,
                               std::unique_ptr<FilterObject> value) {
    if (expression == nullptr)
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    FilterObject* subject = context.appendToContext(std::move(value));
    return expression->evaluate(context, subject);
}

} // namespace

std::string FilterObject::getText() const { filterNotYetImplemented(); }
bool FilterObject::getBoolean() const { filterNotYetImplemented(); }
double FilterObject::getNumber() const { filterNotYetImplemented(); }

OccurrenceObject::OccurrenceObject(Occurrence* occurrence) : EntityObject(occurrence) {}

Occurrence* OccurrenceObject::getOccurrence() const { return static_cast<Occurrence*>(entity); }

FilterObject* FilterContext::appendToContext(std::unique_ptr<FilterObject> value) {
    values_.push_back(std::move(value));
    return values_.back().get();
}

std::unique_ptr<FilterExpression> parseFilterExpression(const std::string&) { filterNotYetImplemented(); }

bool evaluateFilterAsBoolean(const FilterExpression* expression, Occurrence* occurrence) {
    FilterContext context;
    return evaluateFilterOn(expression, context, std::make_unique<OccurrenceObject>(occurrence))->getBoolean();
}

std::string evaluateFilterAsText(const FilterExpression* expression, Occurrence* occurrence) {
    FilterContext context;
    return evaluateFilterOn(expression, context, std::make_unique<OccurrenceObject>(occurrence))->getText();
}

std::string evaluateFilterOnNone(const FilterExpression* expression) {
    FilterContext context;
    return evaluateFilterOn(expression, context, std::make_unique<NoneObject>())->getText();
}

} // namespace Ormel::Scene
