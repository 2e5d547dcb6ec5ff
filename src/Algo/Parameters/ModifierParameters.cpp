#include "Algo/Parameters/ModifierParameters.h"

#include "Algo/Parameters/ParameterKinds.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Entities/PropertyPair.h"
#include "Core/Exception.h"
#include "Core/Threads/Mutex.h"
#include "Geom/GeomProperties.h"

#include <map>
#include <utility>

namespace Ormel::Algo {

namespace {

// The tool of one parameter: its kind's conversions with the parameter's
// name and description.
template <class Kind> class ParameterTool : public Core::PropertyToolOf<Kind> {
public:
    using Value = typename Kind::Value;

    ParameterTool(const ModifierParameterList& list, std::size_t index)
        : name_(list.parameters[index].name), kind_(list.parameters[index].kind) {}

    Core::PropertyDescription description() const {
        return {name_, typeCodeOf(kind_), secondTypeCodeOf(kind_), true, "", defaultTextOf(kind_)};
    }
    const std::string& name() const { return name_; }

    Core::VirtualProperty* makeVirtualProperty(void* value, bool isVirtual) override;
    Core::PropertyHandle makeHandle(Core::PropertiesOwner* owner, void* value, bool isVirtual) override;

private:
    std::string name_;
    ParameterKind kind_;
};

// A free-standing value of one parameter.
template <class Kind> class ParameterHolder : public Core::VirtualPropertyOf<Kind> {
public:
    using Value = typename Kind::Value;

    ParameterHolder(ParameterTool<Kind>& tool, const Value& value)
        : Core::VirtualPropertyOf<Kind>(value), tool_(tool) {}

    std::string getName() const override { return tool_.name(); }
    Core::VirtualProperty* clone() const override { return new ParameterHolder(tool_, this->value); }
    Core::PropertyHandle makeHandle(Core::PropertiesOwner* owner) override {
        return Core::PropertyHandle::makeVirtual(owner, &this->value, this, &tool_, tool_.description());
    }
    bool fromString(const std::string& text) override {
        if constexpr (requires { Kind::holderFromString(text, this->value); })
            return Kind::holderFromString(text, this->value);
        else
            return Kind::fromString(text, this->value);
    }
    std::string toString() const override {
        if constexpr (requires { Kind::holderToString(this->value); })
            return Kind::holderToString(this->value);
        else
            return Kind::toString(this->value);
    }

private:
    ParameterTool<Kind>& tool_;
};

template <class Kind>
Core::VirtualProperty* ParameterTool<Kind>::makeVirtualProperty(void* value, bool isVirtual) {
    if (isVirtual)
        return Core::VirtualPropertyOf<Kind>::holderOf(value)->clone();
    return new ParameterHolder<Kind>(*this, *static_cast<Value*>(value));
}

template <class Kind>
Core::PropertyHandle ParameterTool<Kind>::makeHandle(Core::PropertiesOwner* owner, void* value,
                                                     bool isVirtual) {
    if (owner == nullptr)
        return Core::PropertyHandle();
    if (isVirtual)
        return Core::VirtualPropertyOf<Kind>::holderOf(value)->makeHandle(owner);
    return Core::PropertyHandle::makeDirect(owner, value, this, description());
}

// Calls `visit` with a null pointer to the kind struct of `kind`.
template <class Visit> decltype(auto) withKind(ParameterKind kind, Visit&& visit) {
    switch (kind) {
    case ParameterKind::String:
        return visit(static_cast<Core::StringProperty*>(nullptr));
    case ParameterKind::Integer:
        return visit(static_cast<Core::IntegerProperty*>(nullptr));
    case ParameterKind::Boolean:
        return visit(static_cast<Core::BooleanProperty*>(nullptr));
    case ParameterKind::Double:
        return visit(static_cast<Core::DoubleProperty*>(nullptr));
    case ParameterKind::Angle:
        return visit(static_cast<Geom::AngleProperty*>(nullptr));
    case ParameterKind::Distance:
        return visit(static_cast<DistanceProperty*>(nullptr));
    case ParameterKind::Point3:
        return visit(static_cast<Point3Property*>(nullptr));
    case ParameterKind::Vector3:
        return visit(static_cast<Vector3Property*>(nullptr));
    case ParameterKind::Matrix4:
        return visit(static_cast<Geom::Matrix4Property*>(nullptr));
    case ParameterKind::Image:
        return visit(static_cast<ImageRefProperty*>(nullptr));
    case ParameterKind::AABB:
        return visit(static_cast<AABBProperty*>(nullptr));
    case ParameterKind::OBB:
        return visit(static_cast<OBBProperty*>(nullptr));
    case ParameterKind::UVGenerationMode:
        return visit(static_cast<UVGenerationModeProperty*>(nullptr));
    }
    throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
}

template <class Kind> typename Kind::Value zeroValueOf() {
    if constexpr (requires { Kind::zeroValue(); })
        return Kind::zeroValue();
    else
        return typename Kind::Value{};
}

// Tools live for the process, one per parameter of each class; created
// under one lock, read freely once made.
struct ParameterToolRegistry {
    Core::Mutex mutex;
    std::map<std::pair<const ModifierParameterList*, std::size_t>, std::unique_ptr<Core::_PropertyTool>>
        tools;
};

ParameterToolRegistry& parameterToolRegistry() {
    static ParameterToolRegistry* registry = new ParameterToolRegistry();
    return *registry;
}

} // namespace

class ModifierParameters::Slot {
public:
    virtual ~Slot() = default;
    virtual void* address() = 0;
    virtual const std::type_info& type() const = 0;
};

namespace {

template <class T> class ParameterSlot : public ModifierParameters::Slot {
public:
    explicit ParameterSlot(T value) : value_(std::move(value)) {}
    void* address() override { return &value_; }
    const std::type_info& type() const override { return typeid(T); }

private:
    T value_;
};

} // namespace

Core::_PropertyTool* parameterTool(const ModifierParameterList& list, std::size_t index) {
    ParameterToolRegistry& registry = parameterToolRegistry();
    Core::ThreadLock lock(registry.mutex);
    std::unique_ptr<Core::_PropertyTool>& tool = registry.tools[{&list, index}];
    if (tool == nullptr)
        tool = withKind(list.parameters[index].kind, [&](auto* kind) -> std::unique_ptr<Core::_PropertyTool> {
            using Kind = std::remove_pointer_t<decltype(kind)>;
            return std::make_unique<ParameterTool<Kind>>(list, index);
        });
    return tool.get();
}

ModifierParameters::ModifierParameters(std::string_view modifier) : list_(findModifierParameters(modifier)) {
    if (list_ == nullptr)
        return;
    for (const ParameterSpec& parameter : list_->parameters)
        slots_.push_back(withKind(parameter.kind, [](auto* kind) -> std::unique_ptr<Slot> {
            using Kind = std::remove_pointer_t<decltype(kind)>;
            return std::make_unique<ParameterSlot<typename Kind::Value>>(zeroValueOf<Kind>());
        }));
}

ModifierParameters::~ModifierParameters() = default;

void* ModifierParameters::address(std::size_t index, const std::type_info& type) {
    if (index >= slots_.size() || slots_[index]->type() != type)
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    return slots_[index]->address();
}

void ModifierParameters::listProperties(Core::PropertiesOwner* owner,
                                        std::vector<Core::PropertyHandle>& list) {
    for (std::size_t index = 0; index < slots_.size(); ++index)
        list.push_back(parameterTool(*list_, index)->makeHandle(owner, slots_[index]->address(), false));
}

} // namespace Ormel::Algo
