#pragma once
// The interface the scene's filter expressions are evaluated through. The
// filter language itself (its parser and its operators) plugs in here; until
// it is built, parsing answers "Not yet implemented".
//
// An evaluation owns every value it makes: each goes into the evaluation's
// context and dies with it.

#include <memory>
#include <string>
#include <vector>

namespace Ormel::Core {
class Entity;
}

namespace Ormel::Scene {

class Occurrence;

// A value of the filter language. The conversions a value does not support
// answer "Not yet implemented".
class FilterObject {
public:
    virtual ~FilterObject() = default;
    virtual std::string getText() const;
    virtual bool getBoolean() const;
    virtual double getNumber() const;
};

// Stands for no object.
class NoneObject : public FilterObject {
public:
    std::string getText() const override { return "None"; }
};

class EntityObject : public FilterObject {
public:
    explicit EntityObject(Core::Entity* entity) : entity(entity) {}
    bool getBoolean() const override { return entity != nullptr; }
    double getNumber() const override { return entity != nullptr ? 1.0 : 0.0; }

    Core::Entity* entity;
};

class OccurrenceObject : public EntityObject {
public:
    explicit OccurrenceObject(Occurrence* occurrence);
    Occurrence* getOccurrence() const;
};

// The values of one evaluation, freed together.
class FilterContext {
public:
    FilterContext() = default;
    FilterContext(const FilterContext&) = delete;
    FilterContext& operator=(const FilterContext&) = delete;

    // Takes the value and returns it.
    FilterObject* appendToContext(std::unique_ptr<FilterObject> value);
    std::size_t size() const { return values_.size(); }

private:
    std::vector<std::unique_ptr<FilterObject>> values_;
};

class FilterExpression {
public:
    virtual ~FilterExpression() = default;
    // The expression's value for `value`; whatever it makes goes into
    // `context`.
    virtual FilterObject* evaluate(FilterContext& context, FilterObject* value) const = 0;
};

// The expression read from `text`; ExceptionNotYetImplemented "Not yet
// implemented" until the filter language is available.
std::unique_ptr<FilterExpression> parseFilterExpression(const std::string& text);

// A null expression is ExceptionShouldNotHappen "Should not happen"; errors
// of the expression propagate unchanged.
bool evaluateFilterAsBoolean(const FilterExpression* expression, Occurrence* occurrence);
std::string evaluateFilterAsText(const FilterExpression* expression, Occurrence* occurrence);
std::string evaluateFilterOnNone(const FilterExpression* expression);

} // namespace Ormel::Scene
