#pragma once
// Id conversions, sub-tree searches, set reductions and the tree printout
// that the scripting functions and the algorithms share. Walks are pre-order
// (an occurrence before its children, children in order) and keep their own
// work list: a chain of any depth is searched without exhausting the stack.

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Scene {

class Occurrence;
class ScenePattern;

// The entity with that id when it is an occurrence, else null.
Occurrence* getOccurrence(std::uint32_t id);
// The occurrences named by the list, in list order; other ids left out.
std::vector<Occurrence*> toOccurrences(const std::vector<std::uint32_t>& ids);
// The scene's main root, whichever tree is active.
Occurrence* getSceneRoot();
// 0 names the main root; any other id is returned unchanged.
std::uint32_t resolveRootId(std::uint32_t id);

// The part occurrences below the given roots, in walk order, each once. An
// empty list means the whole scene under the active root; a non-empty list
// naming no occurrence fails with Exception "The given identifier (%d) is not
// a valid occurrence" (its first id).
std::vector<Occurrence*> collectPartOccurrences(const std::vector<std::uint32_t>& roots);

// The occurrences of the sub-tree holding a component of that type, own or
// inherited; the start only with `testSelf`.
std::vector<Occurrence*> findWithComponent(Occurrence* start, std::int32_t typeCode, bool testSelf);
// Every occurrence whose name contains a match.
void findByName(Occurrence* start, const ScenePattern& pattern, std::vector<Occurrence*>& found);
// Every occurrence whose property `name` (built-in, else custom) has an
// effective value, unquoted when it is a string, matching as a whole.
void findByProperty(Occurrence* start, const std::string& name, const ScenePattern& pattern,
                    std::vector<Occurrence*>& found);
void findByPropertyValue(Occurrence* start, const std::string& name, const ScenePattern& pattern,
                         std::vector<Occurrence*>& found);
// Every occurrence whose metadata (own or inherited) has a value `name`
// matching as a whole.
void findByMetadata(Occurrence* start, const std::string& name, const ScenePattern& pattern,
                    std::vector<Occurrence*>& found);
// The occurrences exactly `depth` levels below the start (the start for 0
// or less), in walk order.
void collectAtDepth(Occurrence* start, std::int32_t depth, std::vector<Occurrence*>& found);
void collectLeaves(Occurrence* start, std::vector<Occurrence*>& found);

// Keeps, in order, the occurrences with no ancestor in the vector, a
// barrier between them stopping the search (a barrier in the vector is
// kept).
void keepTopMostOccurrences(std::vector<Occurrence*>& occurrences, const std::vector<Occurrence*>& barriers);
// The lowest common proper ancestor; null when there is none.
Occurrence* findCommonAncestor(const std::vector<Occurrence*>& occurrences);

// The printout's lines, as the logger receives them.
std::vector<std::string> formatTree(Occurrence* start, std::int32_t depth = 0);
// Writes the printout through the levelled logger.
void printTree(Occurrence* start, std::int32_t level, std::int32_t depth = 0);

} // namespace Ormel::Scene
