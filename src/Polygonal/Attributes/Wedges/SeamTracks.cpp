#include "Polygonal/Attributes/Wedges/SeamTracks.h"

#include "Polygonal/Attributes/Flags/TessellationFlagAttribute.h"
#include "Polygonal/Elements/Vertex.h"

namespace Ormel::Polygonal {

void createSeamFlaggers(SeamTrack& track, Tessellation* tessellation) {
    if (track.seam == nullptr)
        track.seam = new VertexFlaggerAttribute("Seam", tessellation);
    if (track.seamCorner == nullptr)
        track.seamCorner = new VertexFlaggerAttribute("SeamCorner", tessellation);
}

void destroySeamFlaggers(SeamTrack& track) {
    for (VertexFlaggerAttribute** flagger : {&track.seam, &track.seamCorner}) {
        if (*flagger != nullptr)
            (*flagger)->destroyIfRequested(Core::Entity::deletion);
        *flagger = nullptr;
    }
}

bool isSeamVertex(const SeamTrack& track, const Vertex* vertex) {
    return vertex->hasProcessFlag(WedgeBits::SeamVertex) &&
           (track.seam == nullptr || track.seam->isFlagged(vertex));
}

bool isSeamCornerVertex(const SeamTrack& track, const Vertex* vertex) {
    return vertex->hasProcessFlag(WedgeBits::SeamCorner) &&
           (track.seamCorner == nullptr || track.seamCorner->isFlagged(vertex));
}

void markSeamVertex(SeamTrack& track, Vertex* vertex) {
    vertex->setProcessFlag(WedgeBits::SeamVertex);
    if (track.seam != nullptr)
        track.seam->setFlag(vertex);
}

void markSeamCornerVertex(SeamTrack& track, Vertex* vertex) {
    vertex->setProcessFlag(WedgeBits::SeamCorner);
    if (track.seamCorner != nullptr)
        track.seamCorner->setFlag(vertex);
}

} // namespace Ormel::Polygonal
