#pragma once
// The record of one run of edge splitting: which edge was replaced by which
// pieces. Destroyed edges leave it (a destroyed split edge hands its place
// to its pieces); the edges it split stay alive while it lives and are
// destroyed with it.

#include "CAD/Topology/Edge.h"
#include "Core/Entities/DestroyedDispatcher.h"
#include "Core/Threads/Mutex.h"

#include <set>
#include <vector>

namespace Ormel::CAD {

class EdgeSplitter : public Core::ThreadSafe, public Core::DestroyedListener<Core::Entity> {
public:
    EdgeSplitter();
    ~EdgeSplitter() override;

    // The current pieces of `edge` (the edge itself when never split).
    void getSplitEdges(Edge* edge, std::vector<Edge*>& out) const;
    // Splits the current pieces of `edge` at the ascending parameters (each
    // used for the piece whose bounds, widened by 1e-12, hold it; a
    // parameter in no piece ends the walk). The new vertices, in order.
    std::vector<Vertex*> split(Edge* edge, const std::vector<double>& parameters);
    // Splits the piece of `edge` that holds t; null when none does.
    Vertex* splitAt(Edge* edge, double t);
    EdgeSplitMap& getPieces() { return pieces_; }
    void entityDestroyed(Core::Entity* entity) override;

private:
    EdgeSplitMap pieces_;
    std::set<Edge*, Core::EntityIdLess> splitEdges_;
    Core::Mutex splitMutex_;
};

} // namespace Ormel::CAD
