// The entries of tree editing and navigation and of the packed tree.

#include "Scene/SceneI/EntryFrame.h"
#include "Scene/SceneI/Impl.h"

namespace Ormel::SceneI {

std::uint32_t getRoot() {
    return sceneEntry(
        "getRoot", [](Journal&) {}, [] { return Impl::getRoot(); });
}

std::uint32_t createOccurrence(const CoreI::String& name, std::uint32_t parent) {
    return sceneEntry(
        "createOccurrence",
        [&](Journal& journal) {
            recordText(journal, "name", name);
            recordId(journal, "parent", parent);
        },
        [&] { return Impl::createOccurrence(name, parent); });
}

CoreI::List<std::uint32_t> createOccurrences(const CoreI::String& name,
                                             const CoreI::List<std::uint32_t>& parents) {
    return sceneEntry(
        "createOccurrences",
        [&](Journal& journal) {
            recordText(journal, "name", name);
            recordIds(journal, "parents", parents);
        },
        [&] { return Impl::createOccurrences(name, parents); });
}

std::uint32_t createOccurrenceFromSelection(const CoreI::String& name,
                                            const CoreI::List<std::uint32_t>& children,
                                            std::uint32_t parent) {
    return sceneEntry(
        "createOccurrenceFromSelection",
        [&](Journal& journal) {
            recordText(journal, "name", name);
            recordIds(journal, "children", children);
            recordId(journal, "parent", parent);
        },
        [&] { return Impl::createOccurrenceFromSelection(name, children, parent); });
}

std::uint32_t createOccurrenceFromText(const CoreI::String& text, const CoreI::String& font,
                                       std::int32_t fontSize, const CoreI::ColorAlpha& color) {
    return sceneEntry(
        "createOccurrenceFromText",
        [&](Journal& journal) {
            recordText(journal, "text", text);
            recordText(journal, "font", font);
            recordInt(journal, "fontSize", fontSize);
            recordColorAlpha(journal, "color", color);
        },
        [&] { return Impl::createOccurrenceFromText(text, font, fontSize, color); });
}

void deleteOccurrences(const CoreI::List<std::uint32_t>& occurrences) {
    sceneEntry(
        "deleteOccurrences", [&](Journal& journal) { recordIds(journal, "occurrences", occurrences); },
        [&] { Impl::deleteOccurrences(occurrences); });
}

void deleteEmptyOccurrences(std::uint32_t root) {
    sceneEntry(
        "deleteEmptyOccurrences", [&](Journal& journal) { recordId(journal, "root", root); },
        [&] { Impl::deleteEmptyOccurrences(root); });
}

CoreI::List<std::uint32_t> getChildren(std::uint32_t occurrence) {
    return sceneEntry(
        "getChildren", [&](Journal& journal) { recordId(journal, "occurrence", occurrence); },
        [&] { return Impl::getChildren(occurrence); });
}

std::uint32_t getParent(std::uint32_t occurrence) {
    return sceneEntry(
        "getParent", [&](Journal& journal) { recordId(journal, "occurrence", occurrence); },
        [&] { return Impl::getParent(occurrence); });
}

void setParent(std::uint32_t occurrence, std::uint32_t parent, bool addInParentInstances,
               std::uint32_t insertBefore) {
    sceneEntry(
        "setParent",
        [&](Journal& journal) {
            recordId(journal, "occurrence", occurrence);
            recordId(journal, "parent", parent);
            recordBool(journal, "addInParentInstances", addInParentInstances);
            recordId(journal, "insertBefore", insertBefore);
        },
        [&] { Impl::setParent(occurrence, parent, addInParentInstances, insertBefore); });
}

void moveOccurrences(const CoreI::List<std::uint32_t>& occurrences, std::uint32_t destination) {
    sceneEntry(
        "moveOccurrences",
        [&](Journal& journal) {
            recordIds(journal, "occurrences", occurrences);
            recordId(journal, "destination", destination);
        },
        [&] { Impl::moveOccurrences(occurrences, destination); });
}

CoreI::String getNodeName(std::uint32_t occurrence) {
    return sceneEntry(
        "getNodeName", [&](Journal& journal) { recordId(journal, "occurrence", occurrence); },
        [&] { return Impl::getNodeName(occurrence); });
}

void renameLongOccurrenceName(std::int32_t maxLength) {
    sceneEntry(
        "renameLongOccurrenceName", [&](Journal& journal) { recordInt(journal, "maxLength", maxLength); },
        [&] { Impl::renameLongOccurrenceName(maxLength); });
}

void hide(std::uint32_t occurrence) {
    sceneEntry(
        "hide", [&](Journal& journal) { recordId(journal, "occurrence", occurrence); },
        [&] { Impl::hide(occurrence); });
}

void show(std::uint32_t occurrence) {
    sceneEntry(
        "show", [&](Journal& journal) { recordId(journal, "occurrence", occurrence); },
        [&] { Impl::show(occurrence); });
}

void showOnly(std::uint32_t occurrence) {
    sceneEntry(
        "showOnly", [&](Journal& journal) { recordId(journal, "occurrence", occurrence); },
        [&] { Impl::showOnly(occurrence); });
}

bool getGlobalVisibility(std::uint32_t occurrence) {
    return sceneEntry(
        "getGlobalVisibility", [&](Journal& journal) { recordId(journal, "occurrence", occurrence); },
        [&] { return Impl::getGlobalVisibility(occurrence); });
}

PackedTree getCompleteTree(std::uint32_t root, std::int32_t visibilityMode) {
    return sceneEntry(
        "getCompleteTree",
        [&](Journal& journal) {
            recordId(journal, "root", root);
            recordVisibilityMode(journal, "visibilityMode", visibilityMode);
        },
        [&] { return Impl::getCompleteTree(root, visibilityMode); });
}

CoreI::List<std::uint32_t> createCompleteTree(const PackedTree& tree, std::uint32_t root, bool replaceRoot) {
    return sceneEntry(
        "createCompleteTree",
        [&](Journal& journal) {
            recordPackedTree(journal, "tree", tree);
            recordId(journal, "root", root);
            recordBool(journal, "replaceRoot", replaceRoot);
        },
        [&] { return Impl::createCompleteTree(tree, root, replaceRoot); });
}

} // namespace Ormel::SceneI
