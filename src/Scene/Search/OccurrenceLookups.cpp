#include "Scene/Search/OccurrenceLookups.h"

#include "Core/Entities/Entity.h"
#include "Core/Exception.h"
#include "Core/Logging/Logger.h"
#include "Core/Text/TextConversions.h"
#include "Material/Material.h"
#include "Scene/Components/Component.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Search/ScenePattern.h"
#include "Scene/Tree/Occurrence.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <unordered_map>

namespace Ormel::Scene {

namespace {

// Pre-order over the sub-tree: `visit` answers whether to go below.
void walk(Occurrence* start, const std::function<bool(Occurrence*)>& visit) {
    std::vector<Occurrence*> pending{start};
    while (!pending.empty()) {
        Occurrence* occurrence = pending.back();
        pending.pop_back();
        if (!visit(occurrence))
            continue;
        for (Occurrence* child = occurrence->getLastChild(); child != nullptr; child = child->getPreviousSibling())
            pending.push_back(child);
    }
}

// The handle's value as text (with `effective`, the value in effect, which
// an instance may take from its prototype), a string unquoted.
std::string valueText(const Core::PropertyHandle& handle, bool effective = false) {
    std::string text = effective ? handle.getFreshValueAsString() : handle.getValueAsString();
    if (handle.getTypeCode() == Core::StringProperty::typeCode) {
        std::string unquoted;
        if (Core::unquoteEscaped(text, unquoted))
            return unquoted;
    }
    return text;
}

} // namespace

Occurrence* getOccurrence(std::uint32_t id) {
    return dynamic_cast<Occurrence*>(Core::getEntity(id));
}

std::vector<Occurrence*> toOccurrences(const std::vector<std::uint32_t>& ids) {
    std::vector<Occurrence*> occurrences;
    for (std::uint32_t id : ids)
        if (Occurrence* occurrence = getOccurrence(id))
            occurrences.push_back(occurrence);
    return occurrences;
}

Occurrence* getSceneRoot() {
    return OrmelScene::instance()->getMainRoot();
}

std::uint32_t resolveRootId(std::uint32_t id) {
    if (id != 0)
        return id;
    Occurrence* root = getSceneRoot();
    return root != nullptr ? root->getId() : 0;
}

std::vector<Occurrence*> collectPartOccurrences(const std::vector<std::uint32_t>& roots) {
    if (roots.empty()) {
        Occurrence* root = OrmelScene::instance()->getRoot();
        return root != nullptr ? findWithComponent(root, TypeCode::Part, true) : std::vector<Occurrence*>{};
    }
    const std::vector<Occurrence*> starts = toOccurrences(roots);
    if (starts.empty())
        throw Exception("The given identifier (%d) is not a valid occurrence", "", "", 0,
                        static_cast<int>(roots.front()));
    std::vector<Occurrence*> found;
    std::set<Occurrence*> seen;
    for (Occurrence* start : starts)
        for (Occurrence* occurrence : findWithComponent(start, TypeCode::Part, true))
            if (seen.insert(occurrence).second)
                found.push_back(occurrence);
    return found;
}

std::vector<Occurrence*> findWithComponent(Occurrence* start, std::int32_t typeCode, bool testSelf) {
    std::vector<Occurrence*> found;
    walk(start, [&](Occurrence* occurrence) {
        if ((testSelf || occurrence != start) && occurrence->hasComponent(typeCode, true))
            found.push_back(occurrence);
        return true;
    });
    return found;
}

void findByName(Occurrence* start, const ScenePattern& pattern, std::vector<Occurrence*>& found) {
    walk(start, [&](Occurrence* occurrence) {
        if (pattern.search(occurrence->getName()))
            found.push_back(occurrence);
        return true;
    });
}

namespace {

void findByPropertyText(Occurrence* start, const std::string& name, const ScenePattern& pattern, bool effective,
                        std::vector<Occurrence*>& found) {
    walk(start, [&](Occurrence* occurrence) {
        const Core::PropertyHandle handle = occurrence->getProperty(name);
        if (handle.isBound() && pattern.matchesWhole(valueText(handle, effective)))
            found.push_back(occurrence);
        return true;
    });
}

} // namespace

void findByProperty(Occurrence* start, const std::string& name, const ScenePattern& pattern,
                    std::vector<Occurrence*>& found) {
    findByPropertyText(start, name, pattern, true, found);
}

void findByPropertyValue(Occurrence* start, const std::string& name, const ScenePattern& pattern,
                         std::vector<Occurrence*>& found) {
    findByPropertyText(start, name, pattern, false, found);
}

void findByMetadata(Occurrence* start, const std::string& name, const ScenePattern& pattern,
                    std::vector<Occurrence*>& found) {
    walk(start, [&](Occurrence* occurrence) {
        auto* metadata = dynamic_cast<Metadata*>(occurrence->getComponent(TypeCode::Metadata, true));
        if (metadata != nullptr) {
            const Core::PropertyHandle handle = metadata->findUserProperty(name);
            if (handle.isBound() && pattern.matchesWhole(valueText(handle)))
                found.push_back(occurrence);
        }
        return true;
    });
}

void collectAtDepth(Occurrence* start, std::int32_t depth, std::vector<Occurrence*>& found) {
    if (depth <= 0) {
        found.push_back(start);
        return;
    }
    std::vector<std::pair<Occurrence*, std::int32_t>> pending{{start, 0}};
    while (!pending.empty()) {
        auto [occurrence, level] = pending.back();
        pending.pop_back();
        if (level == depth) {
            found.push_back(occurrence);
            continue;
        }
        for (Occurrence* child = occurrence->getLastChild(); child != nullptr; child = child->getPreviousSibling())
            pending.push_back({child, level + 1});
    }
}

void collectLeaves(Occurrence* start, std::vector<Occurrence*>& found) {
    walk(start, [&](Occurrence* occurrence) {
        if (occurrence->getFirstChild() == nullptr)
            found.push_back(occurrence);
        return true;
    });
}

void keepTopMostOccurrences(std::vector<Occurrence*>& occurrences, const std::vector<Occurrence*>& barriers) {
    // true marks a barrier, false a member of the vector.
    std::unordered_map<const Occurrence*, bool> marks;
    for (Occurrence* occurrence : occurrences)
        marks.emplace(occurrence, false);
    for (Occurrence* barrier : barriers)
        marks[barrier] = true;
    std::vector<Occurrence*> kept;
    for (Occurrence* occurrence : occurrences) {
        bool keep = true;
        if (!marks[occurrence])
            for (Occurrence* node = occurrence->getParent(); node != nullptr; node = node->getParent())
                if (auto mark = marks.find(node); mark != marks.end()) {
                    keep = mark->second;
                    break;
                }
        if (keep)
            kept.push_back(occurrence);
    }
    occurrences = std::move(kept);
}

Occurrence* findCommonAncestor(const std::vector<Occurrence*>& occurrences) {
    const std::size_t wanted = occurrences.size();
    std::unordered_map<const Occurrence*, std::size_t> counts;
    for (Occurrence* occurrence : occurrences)
        for (Occurrence* node = occurrence->getParent(); node != nullptr; node = node->getParent())
            if (++counts[node] == wanted)
                return node;
    return nullptr;
}

std::vector<std::string> formatTree(Occurrence* start, std::int32_t depth) {
    std::vector<std::string> lines;
    auto line = [&lines](const char* format, auto... values) {
        const int size = std::snprintf(nullptr, 0, format, values...);
        std::string text(static_cast<std::size_t>(std::max(size, 0)) + 1, '\0');
        std::snprintf(text.data(), text.size(), format, values...);
        text.resize(text.size() - 1);
        lines.push_back(std::move(text));
    };
    std::vector<std::pair<Occurrence*, std::int32_t>> pending{{start, depth}};
    while (!pending.empty()) {
        auto [occurrence, level] = pending.back();
        pending.pop_back();
        const std::string indentText(static_cast<std::size_t>(std::max(level, 0)), ' ');
        const char* indent = indentText.c_str();
        line("%s[Occurrence %d : %s] \n", indent, static_cast<int>(occurrence->getId()),
             occurrence->getName().c_str());
        line("%s - Visible : %s \n", indent, occurrence->getVisible().toString().c_str());
        if (Mtl::Material* material = occurrence->getMaterial())
            line("%s - Material -> %d \n", indent, static_cast<int>(material->getId()));
        if (Occurrence* prototype = occurrence->getPrototype())
            line("%s - Prototype -> %d (%s)\n", indent, static_cast<int>(prototype->getId()),
                 prototype->getName().c_str());
        if (occurrence->hasAnyComponent(true)) {
            line("%s - Components:\n", indent);
            for (Component* component : occurrence->listComponents(true))
                line("%s    - %s -> %d\n", indent, component->getTypeName().c_str(),
                     static_cast<int>(component->getId()));
        }
        for (Occurrence* child = occurrence->getLastChild(); child != nullptr; child = child->getPreviousSibling())
            pending.push_back({child, level + 1});
    }
    return lines;
}

void printTree(Occurrence* start, std::int32_t level, std::int32_t depth) {
    for (const std::string& text : formatTree(start, depth))
        Core::Logger::instance().print(level, "%s", text.c_str());
}

} // namespace Ormel::Scene
