#pragma once
// The pools one chain-building run takes its chains from. The run owns the
// record; destroying it destroys every chain taken from it.

#include "Polygonal/Chains/MeshChain.h"

namespace Ormel::Polygonal {

class MeshChainFactories {
public:
    MeshChainFactories() = default;
    MeshChainFactories(const MeshChainFactories&) = delete;
    MeshChainFactories& operator=(const MeshChainFactories&) = delete;
    ~MeshChainFactories();

    MeshChain* newMeshChain() { return chainFactory.acquire(); }
    ComposedMeshChain* newComposedMeshChain() { return composedChainFactory.acquire(); }
    // Resets the chain (on the caller's thread) and gives it back to its
    // pool; nothing for null.
    void releaseChain(MeshChainObject* chain);

    MeshTopoObject<MeshChain>::Factory chainFactory;
    MeshTopoObject<ComposedMeshChain>::Factory composedChainFactory;
};

} // namespace Ormel::Polygonal
