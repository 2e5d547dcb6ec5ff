#pragma once
// Mesh operations that work on each connected piece of a part's mesh: the
// mesh is split into its connected pieces (the first stays in the mesh),
// each piece is processed as a job of its own, and the pieces are merged
// back. A piece's failure costs only that piece; when every piece failed
// the part counts as failed.

#include "Algo/Framework/ShapeInstanceModifiers.h"

#include <vector>

namespace Ormel::Algo {

// The split and merge of the mesh chains' connected explosion, which plugs
// in here (the polygons connected to the first one stay in `mesh`, the
// others go into new tessellations appended to `pieces`, lines gathered in
// one). Until it exists both throw "Not yet implemented".
void splitIntoConnectedMeshes(Polygonal::Tessellation& mesh, std::vector<Polygonal::Tessellation*>& pieces);
void mergeConnectedMesh(Polygonal::Tessellation& mesh, Polygonal::Tessellation& piece);

class ConnectedTessellationInstanceModifier : public TessellationInstanceModifier {
public:
    using TessellationInstanceModifier::TessellationInstanceModifier;

    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    virtual void beforeSplit(Polygonal::Tessellation* tessellation, Info& info) {}
    virtual void afterSplit() {}
    virtual void afterConnectedJobs() {}
    virtual void afterMerge() {}
    virtual void processConnectedMesh(Polygonal::Tessellation* mesh, Info& info) = 0;
};

} // namespace Ormel::Algo
