#pragma once
// Menus that a plug-in offers to a graphical front end: a named list of
// entries, each an action (a function to run), a sub-menu or a separator.
// The console program only loads and keeps them.

#include "Core/Catalogue/Stability.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Core {

class MenuEntryDesc {
public:
    enum Kind : int32_t { Action = 0, SubMenu = 1, Separator = 2 };

    MenuEntryDesc() = default;
    virtual ~MenuEntryDesc();
    virtual std::unique_ptr<MenuEntryDesc> clone() const = 0;
    virtual int32_t kind() const = 0;

    std::string label;
    bool hidden = false;
    // Entries carry no state of their own.
    int32_t state = Stability::Stable;

protected:
    MenuEntryDesc(const MenuEntryDesc&) = default;
    MenuEntryDesc& operator=(const MenuEntryDesc&) = default;
};

using MenuEntryList = std::vector<std::unique_ptr<MenuEntryDesc>>;

// Runs the function `module`.`function`.
class ActionMenuEntryDesc : public MenuEntryDesc {
public:
    ActionMenuEntryDesc() = default;
    std::unique_ptr<MenuEntryDesc> clone() const override;
    int32_t kind() const override { return Action; }

    std::string function;
    std::string module;
    // The character content of the element.
    std::string text;
    std::string icon;
};

class SubMenuEntryDesc : public MenuEntryDesc {
public:
    SubMenuEntryDesc() = default;
    // A deep copy: every entry is cloned in order.
    std::unique_ptr<MenuEntryDesc> clone() const override;
    int32_t kind() const override { return SubMenu; }

    // Appends at the end, taking ownership.
    void addEntry(std::unique_ptr<MenuEntryDesc> entry);
    const MenuEntryList& getEntries() const { return entries_; }

private:
    MenuEntryList entries_;
};

class SeparatorMenuEntryDesc : public MenuEntryDesc {
public:
    SeparatorMenuEntryDesc() = default;
    std::unique_ptr<MenuEntryDesc> clone() const override;
    int32_t kind() const override { return Separator; }
};

class MenuDesc {
public:
    MenuDesc() = default;
    MenuDesc(const MenuDesc&) = delete;
    MenuDesc& operator=(const MenuDesc&) = delete;
    virtual ~MenuDesc();

    std::string name;
    int32_t state = Stability::Stable;
    // Stored as written.
    std::string before;

    // Appends at the end, taking ownership.
    void addEntry(std::unique_ptr<MenuEntryDesc> entry);
    const MenuEntryList& getEntries() const { return entries_; }

private:
    MenuEntryList entries_;
};

} // namespace Ormel::Core
