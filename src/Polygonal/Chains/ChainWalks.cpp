#include "Polygonal/Chains/ChainWalks.h"

#include "Polygonal/Elements/Edge.h"

namespace Ormel::Polygonal {

std::vector<Vertex*> chainVertices(const MeshChain& chain) {
    std::vector<Vertex*> vertices;
    if (chain.getEdges().empty())
        return vertices;
    Vertex* at = chain.getStart();
    vertices.push_back(at);
    for (Edge* edge : chain.getEdges()) {
        at = edge->getOtherVertex(at);
        vertices.push_back(at);
    }
    if (chain.isClosed())
        vertices.pop_back();
    return vertices;
}

double chainLength(const MeshChain& chain) {
    double length = 0;
    for (const Edge* edge : chain.getEdges())
        length += edge->getLength();
    return length;
}

} // namespace Ormel::Polygonal
