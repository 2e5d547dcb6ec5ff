#pragma once
// The parameters of one modifier, expanded from its list in the parameter
// table: one value per parameter (of its kind's value type), and per
// parameter of each modifier class a tool of its own, created on first use,
// that converts the value as text, copies it into a free-standing holder and
// builds its handles. A modifier keeps one ModifierParameters as its
// parameter members and lists them from it.

#include "Algo/Parameters/ParameterTable.h"
#include "Core/Entities/PropertyHandle.h"

#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Ormel::Core {
class PropertiesOwner;
class _PropertyTool;
} // namespace Ormel::Core

namespace Ormel::Algo {

class ModifierParameters {
public:
    // The values at their kinds' zero values. An unknown class has none.
    explicit ModifierParameters(std::string_view modifier);
    ModifierParameters(const ModifierParameters&) = delete;
    ModifierParameters& operator=(const ModifierParameters&) = delete;
    ~ModifierParameters();

    // The value of parameter `index`; T is its kind's value type (double
    // for Distance and Double, Geom::Angle for Angle, Geom::Point3 for
    // points and vectors, std::int32_t for Integer and the UV mode,
    // Mtl::ImageRef* for images). Another type is ExceptionShouldNotHappen.
    template <class T> T& value(std::size_t index) { return *static_cast<T*>(address(index, typeid(T))); }

    // One direct handle per parameter, in list order, over this owner's
    // values.
    void listProperties(Core::PropertiesOwner* owner, std::vector<Core::PropertyHandle>& list);

    std::size_t size() const { return slots_.size(); }

    class Slot;

private:
    void* address(std::size_t index, const std::type_info& type);

    const ModifierParameterList* list_;
    std::vector<std::unique_ptr<Slot>> slots_;
};

// The tool of one parameter of one modifier class (the same object for
// every modifier of that class).
Core::_PropertyTool* parameterTool(const ModifierParameterList& list, std::size_t index);

} // namespace Ormel::Algo
