#pragma once
// The seam state of one texture channel while the quadric decimation runs:
// vertices where the channel's seam runs straight through (seam vertices,
// which may only slide along the seam) and vertices where it bends, branches
// or meets a non-manifold edge (seam corners, which stay). The vertex work
// bits carry the state of all channels; with two or more channels the
// flaggers tell the channels apart.

#include "Polygonal/Elements/Element.h"

namespace Ormel::Polygonal {

class TextureCoordinatesAttribute;
class VertexFlaggerAttribute;

// Work bits of the element scratch byte used by the wedge operations.
namespace WedgeBits {
inline constexpr std::uint8_t Unvisited = Element::ProcessMark1;
inline constexpr std::uint8_t SeamCorner = Element::ProcessMark4;
inline constexpr std::uint8_t SeamVertex = Element::ProcessMark5;
} // namespace WedgeBits

struct SeamTrack {
    TextureCoordinatesAttribute* attribute = nullptr;
    VertexFlaggerAttribute* seam = nullptr;
    VertexFlaggerAttribute* seamCorner = nullptr;
};

// "Seam" and "SeamCorner" flaggers on the tessellation, where missing.
void createSeamFlaggers(SeamTrack& track, Tessellation* tessellation);
// Destroys the flaggers there are.
void destroySeamFlaggers(SeamTrack& track);
bool isSeamVertex(const SeamTrack& track, const Vertex* vertex);
bool isSeamCornerVertex(const SeamTrack& track, const Vertex* vertex);
void markSeamVertex(SeamTrack& track, Vertex* vertex);
void markSeamCornerVertex(SeamTrack& track, Vertex* vertex);

} // namespace Ormel::Polygonal
