#pragma once
// Feature marks (FeatureMark) on the edges a filter list accepts and on
// their ends, so that an algorithm can leave those lines alone.

#include <vector>

namespace Ormel::Polygonal {

class EdgeFilter;
class Tessellation;

// Every polygon edge that some filter accepts (filters asked in order,
// without their prepare step) gets the mark, and so do its two vertices;
// an edge already marked is left as it is.
void markFilteredEdges(const std::vector<EdgeFilter*>& filters, Tessellation& tessellation);
// The mark goes from every polygon edge and from both its vertices.
void clearFilteredEdgeMarks(Tessellation& tessellation);

} // namespace Ormel::Polygonal
