#pragma once
// Loading occurrences. A stream gives each occurrence its parent, children
// and components as ids; the links are not made while reading. Every
// occurrence and part read joins the load's batch, and once every entity of
// the stream is read (after the other after-load work) the batch is checked
// as a whole: one child list per child, agreeing with the child's parent
// link; no cycle of parents or of prototypes; instance lists equal to the
// prototype links; each component listed only by its owner; each part's
// shapes owned by that part. Only a batch that passes is linked; a failing
// one stays unlinked and its failure is kept for the scene module, which
// fails the project load with it.

#include <cstdint>
#include <vector>
#include <string>

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::Scene {

class Component;
class Occurrence;
class Part;

struct PendingLinks {
    std::uint32_t parentId = 0;
    Occurrence* parent = nullptr;
    // The resolver fills these slots in as entities arrive: they are sized
    // once, after their ids were read, and never move afterwards.
    std::vector<Occurrence*> children;
    // In reverse stream order, so that linking each at the head gives back
    // the written order.
    std::vector<Component*> components;

    // Work fields of the structure check.
    Occurrence* listedBy = nullptr;
    std::uint32_t namedBy = 0;
    std::uint8_t parentMark = 0;
    std::uint8_t prototypeMark = 0;

    // The occurrence (resp. part) joins the batch of the load that reads it.
    static void enlist(Occurrence* occurrence, Core::Serializer& serializer);
    static void enlist(Part* part, Core::Serializer& serializer);
    // Leaves the batch (the entity is deleted before the check).
    static void forget(Occurrence* occurrence);
    static void forget(Part* part);
    // The failure of the last batch checked, emptied; empty when it passed.
    static std::string takeFailure();
};

} // namespace Ormel::Scene
