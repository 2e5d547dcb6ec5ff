#pragma once
// The one call template behind every generated registration row. A row
// instantiates callEntry with the address of the module's API entry; the
// template deduces the entry's parameter and result types from its signature,
// builds each argument from the converted value of the same position (the
// binding layer has already checked it against the catalogue type, integer
// ranges included), calls the entry and hands its result back: one value, or
// one value per field of the record of a function with several results.
//
// Structures and selections are reached through Shape<T>, which the generator
// specialises per type with a tie of the members in description order (for a
// selection the chosen alternative's number first, then one member per
// alternative). Nothing here touches Python: the template runs while the
// interpreter lock is released.

#include "Core/CoreI/List.h"
#include "Core/CoreI/String.h"
#include "Script/ExceptionScript.h"
#include "Script/NativeEntry.h"
#include "Script/RegisterCallbacks.h"
#include "Script/ScriptValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Ormel::Script::Glue {

template <typename T> struct Shape;

template <typename T> struct EntryTraits;
template <typename R, typename... A> struct EntryTraits<R (*)(A...)> {
    using Result = R;
    using Arguments = std::tuple<std::remove_cvref_t<A>...>;
};
template <typename R, typename... A> struct EntryTraits<R (*)(A...) noexcept> : EntryTraits<R (*)(A...)> {};

template <auto Entry> using EntryResult = typename EntryTraits<decltype(Entry)>::Result;

// Whether the entry takes exactly the interface values Expected, in order
// (by value or by reference alike).
template <auto Entry, typename... Expected> constexpr bool parametersAre() {
    return std::is_same_v<typename EntryTraits<decltype(Entry)>::Arguments, std::tuple<Expected...>>;
}

template <typename T> struct IsList : std::false_type {};
template <typename E> struct IsList<CoreI::List<E>> : std::true_type {};
template <typename T> struct IsArray : std::false_type {};
template <typename E, std::size_t N> struct IsArray<std::array<E, N>> : std::true_type {};

// ---------------------------------------------------------- to the entry

template <typename T> void assign(T& target, const ScriptValue& value);

template <typename Tuple, std::size_t... I>
void assignFields(Tuple fields, const ScriptValue& value, std::index_sequence<I...>) {
    (assign(std::get<I>(fields), value.items.at(I)), ...);
}

template <typename Tuple, std::size_t... I>
void assignChoice(Tuple members, const ScriptValue& value, std::index_sequence<I...>) {
    std::get<0>(members) = value.choice;
    // Alternative I + 1 lives in member I + 1, after the number.
    ((value.choice == static_cast<std::int32_t>(I + 1) ? assign(std::get<I + 1>(members), value.items.at(0))
                                                       : void()),
     ...);
}

template <typename T> void assign(T& target, const ScriptValue& value) {
    if constexpr (std::is_same_v<T, bool>) {
        target = value.boolean;
    } else if constexpr (std::is_integral_v<T>) {
        target = static_cast<T>(value.integer);
    } else if constexpr (std::is_floating_point_v<T>) {
        target = static_cast<T>(value.real);
    } else if constexpr (std::is_same_v<T, CoreI::String>) {
        target = CoreI::String(value.text);
    } else if constexpr (std::is_same_v<T, CoreI::List<std::uint8_t>>) {
        target.allocate(value.text.size());
        for (std::size_t i = 0; i < value.text.size(); ++i)
            target[i] = static_cast<std::uint8_t>(value.text[i]);
    } else if constexpr (IsList<T>::value) {
        target.allocate(value.items.size());
        for (std::size_t i = 0; i < value.items.size(); ++i)
            assign(target[i], value.items[i]);
    } else if constexpr (IsArray<T>::value) {
        for (std::size_t i = 0; i < target.size(); ++i)
            assign(target[i], value.items.at(i));
    } else if constexpr (Shape<T>::isSelect) {
        auto members = Shape<T>::fields(target);
        assignChoice(members, value, std::make_index_sequence<std::tuple_size_v<decltype(members)> - 1>());
    } else {
        auto fields = Shape<T>::fields(target);
        assignFields(fields, value, std::make_index_sequence<std::tuple_size_v<decltype(fields)>>());
    }
}

// --------------------------------------------------------- from the entry

template <typename T> ScriptValue valueOf(const T& source);

template <typename Tuple, std::size_t... I> ScriptValue fieldValues(const Tuple& fields, std::index_sequence<I...>) {
    std::vector<ScriptValue> items;
    items.reserve(sizeof...(I));
    (items.push_back(valueOf(std::get<I>(fields))), ...);
    return ScriptValue::ofItems(std::move(items));
}

template <typename Tuple, std::size_t... I> ScriptValue choiceValue(const Tuple& members, std::index_sequence<I...>) {
    const std::int32_t chosen = std::get<0>(members);
    ScriptValue value = ScriptValue::ofSelect(0, ScriptValue());
    ((chosen == static_cast<std::int32_t>(I + 1) ? void(value = ScriptValue::ofSelect(
                                                            chosen, valueOf(std::get<I + 1>(members))))
                                                 : void()),
     ...);
    return value;
}

template <typename T> ScriptValue valueOf(const T& source) {
    if constexpr (std::is_same_v<T, bool>) {
        return ScriptValue::ofBoolean(source);
    } else if constexpr (std::is_integral_v<T>) {
        return ScriptValue::ofInteger(static_cast<std::int64_t>(source));
    } else if constexpr (std::is_floating_point_v<T>) {
        return ScriptValue::ofReal(source);
    } else if constexpr (std::is_same_v<T, CoreI::String>) {
        return ScriptValue::ofText(source.str());
    } else if constexpr (std::is_same_v<T, CoreI::List<std::uint8_t>>) {
        return ScriptValue::ofBytes(std::string(source.begin(), source.end()));
    } else if constexpr (IsList<T>::value || IsArray<T>::value) {
        std::vector<ScriptValue> items;
        items.reserve(source.size());
        for (const auto& element : source)
            items.push_back(valueOf(element));
        return ScriptValue::ofItems(std::move(items));
    } else {
        // The tie only reads through the references it makes.
        auto members = Shape<T>::fields(const_cast<T&>(source));
        constexpr std::size_t count = std::tuple_size_v<decltype(members)>;
        if constexpr (Shape<T>::isSelect)
            return choiceValue(members, std::make_index_sequence<count - 1>());
        else
            return fieldValues(members, std::make_index_sequence<count>());
    }
}

// ------------------------------------------------------------------ calls

template <typename Arguments, std::size_t... I>
Arguments argumentsOf(const ScriptValues& values, std::index_sequence<I...>) {
    Arguments arguments;
    (assign(std::get<I>(arguments), values.at(I)), ...);
    return arguments;
}

// The NativeEntry of a built function. SeveralResults: the entry answers
// the record of a function with several results, handed back field by field.
template <auto Entry, bool SeveralResults> void callEntry(const ScriptValues& values, ScriptValues& results) {
    using Traits = EntryTraits<decltype(Entry)>;
    using Arguments = typename Traits::Arguments;
    Arguments arguments =
        argumentsOf<Arguments>(values, std::make_index_sequence<std::tuple_size_v<Arguments>>());
    if constexpr (std::is_void_v<typename Traits::Result>) {
        std::apply(Entry, arguments);
    } else if constexpr (SeveralResults) {
        auto record = std::apply(Entry, arguments);
        const ScriptValue fields = valueOf(record);
        results.insert(results.end(), fields.items.begin(), fields.items.end());
    } else {
        results.push_back(valueOf(std::apply(Entry, arguments)));
    }
}

} // namespace Ormel::Script::Glue
