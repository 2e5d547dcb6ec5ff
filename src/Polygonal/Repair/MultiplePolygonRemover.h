#pragma once
// Removal of repeated polygons: a polygon whose edges are all the edges of
// another polygon (same count, same edges, in any order or direction) is a
// duplicate. Of each group the polygon met last in the tessellation's
// polygon order survives.

namespace Ormel::Polygonal {

class Tessellation;

class MultiplePolygonRemover {
public:
    explicit MultiplePolygonRemover(Tessellation& tessellation) : tessellation_(tessellation) {}
    MultiplePolygonRemover(const MultiplePolygonRemover&) = delete;
    MultiplePolygonRemover& operator=(const MultiplePolygonRemover&) = delete;

    // Marks every polygon that meets a later duplicate of itself, then
    // destroys the marked ones in the order of their element ids.
    void run();

private:
    Tessellation& tessellation_;
};

// MultiplePolygonRemover(tessellation).run().
void removeDuplicatePolygons(Tessellation& tessellation);

} // namespace Ormel::Polygonal
