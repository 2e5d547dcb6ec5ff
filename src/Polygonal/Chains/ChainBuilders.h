#pragma once
// Loose sets of edges or chains (borders, sharp edges, seams, hole rims)
// linked into chains. Growth runs through vertices where exactly two of the
// given edges or chain ends meet; it stops at line ends, at junctions and at
// the given stop vertices. The builders count per vertex in two flag bits
// and mark what they have taken; every bit is clear again when they return.
// Results belong to `factories`.

#include <vector>

namespace Ormel::Polygonal {

class ComposedMeshChain;
class Edge;
class IMeshChain;
class MeshChain;
class MeshChainFactories;
class MeshChainObject;
class Vertex;

// One chain per maximal run, in the order of each chain's seed edge (the
// first input edge it holds); each chain reads forward from its seed.
std::vector<MeshChain*> buildMeshChains(const std::vector<Edge*>& edges, MeshChainFactories& factories,
                                        const std::vector<Vertex*>& stopVertices);

// The same over non-empty chains, linked end to end into composed chains.
std::vector<ComposedMeshChain*> buildComposedMeshChains(const std::vector<MeshChainObject*>& chains,
                                                        MeshChainFactories& factories,
                                                        const std::vector<Vertex*>& stopVertices);

// The closed input chains in input order, then open chains closed in pairs
// (two chains that join the same two vertices), shortest first. Empty
// chains and open chains without a partner are left out.
std::vector<IMeshChain*> buildClosedChains(MeshChainFactories& factories,
                                           const std::vector<MeshChainObject*>& chains);

// The boundary loops of a set of edges: buildMeshChains, then
// buildClosedChains, each loop copied into one leaf chain of `factories`.
std::vector<MeshChain*> buildClosedLoops(const std::vector<Edge*>& edges, MeshChainFactories& factories);

} // namespace Ormel::Polygonal
