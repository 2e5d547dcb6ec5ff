#pragma once
// Packs rectangles, given by their widths and heights, without overlap into
// the positive quadrant, keeping the occupied region close to a square. The
// free space is kept as a set of maximal, possibly overlapping free
// rectangles; every placement is cut out of all free rectangles it touches.
// Rectangles refer to shared grid lines instead of raw coordinates, and each
// line lists the free rectangles that span it, so that the rectangles touching
// a placement, or containing a candidate, are found from a few lines rather
// than by scanning them all. A packer serves one pack call.

#include "Core/Memory/DoubleLinkedList.h"
#include "Core/Memory/DoubleLinkedListElement.h"
#include "Geom/AABR.h"

#include <vector>

namespace Ormel::Geom {

class AABRPacker {
public:
    class Rect;

    // A horizontal or vertical grid line. A free rectangle spans every line of
    // its list from its low line up to, not including, its high line.
    class Axis : public Core::DoubleLinkedListElement<Axis> {
    public:
        explicit Axis(double coordinate) : coordinate(coordinate) {}

        // 0 for the same line or coordinates within 1e-12; a null line is
        // plus infinity.
        static int compare(const Axis* a, const Axis* b);

        Core::DoubleLinkedList<Rect*> rects;
        double coordinate;
    };

    // A rectangle between four lines; a null high line is unbounded.
    class Rect : public Core::DoubleLinkedListElement<Rect> {
    public:
        // A registered rectangle enters itself on every line it spans.
        Rect(Axis* lowY, Axis* lowX, Axis* highY, Axis* highX, bool registered);
        Rect(const Rect&) = delete;
        Rect& operator=(const Rect&) = delete;
        ~Rect() override;

        // The point of the two lines lies in the closed rectangle (1e-12
        // tolerance); a null line is an infinite coordinate.
        bool containsCorner(const Axis* y, const Axis* x) const;
        void registerOn(Axis* axis);

        Axis* lowY;
        Axis* lowX;
        Axis* highY;
        Axis* highX;
        bool registered;
        bool visited = false;
        // Position in the packer's candidate array; none when not offered.
        std::size_t candidate = noCandidate;
        static constexpr std::size_t noCandidate = ~std::size_t(0);
        std::vector<Core::DoubleLinkedList<Rect*>::Iterator> registrations;
    };

    AABRPacker();
    AABRPacker(const AABRPacker&) = delete;
    AABRPacker& operator=(const AABRPacker&) = delete;
    ~AABRPacker();

    // Element i is where item i went, low corner at or above (0, 0), or the
    // empty AABR for an item of zero area, a negative or non-finite side, or
    // no room. Each item owns a cell of at least (w + spacing) x (h + spacing)
    // with a margin of spacing / 2 on its low sides. ExceptionGeom for arrays
    // of different lengths or a negative (or NaN) spacing, before anything
    // changes.
    std::vector<AABR> pack(const std::vector<double>& widths, const std::vector<double>& heights, double spacing);

    // Size of the occupied region.
    double getExtentX() const { return extentX; }
    double getExtentY() const { return extentY; }

private:
    // An intrusive list of lines or rectangles, in order.
    template <class T> struct Chain {
        T* first = nullptr;
        T* last = nullptr;

        // ExceptionShouldNotHappen for a null element.
        void append(T* element);
        void insertAfter(T* previous, T* element);
        void unlink(T* element);
    };

    // A free rectangle as the placement scan reads it: the scan runs over a
    // contiguous array in creation order instead of chasing the list.
    struct Candidate {
        double lowX;
        double lowY;
        double width;
        double height;
        Rect* rect;
    };

    void addFreeRect(Rect* rect);
    void destroyFreeRect(Rect* rect);
    void withdrawCandidate(Rect* rect);
    // Every free rectangle, in the order of freeRects.
    void rebuildCandidates();
    // Drops the withdrawn entries, keeping the order.
    void compactCandidates();
    AABR place(double width, double height, double minWidth, double minHeight, double spacing);
    Axis* findOrInsertAxis(Chain<Axis>& axes, Axis* start, double coordinate, double tolerance);
    void occupy(const Rect& placed, double minWidth, double minHeight);
    void splitFreeRect(Rect* free, const Rect& placed, double minWidth, double minHeight);
    bool isRedundant(Axis* lowY, Axis* lowX, Axis* highY, Axis* highX, const Rect* splitting, double minWidth,
                     double minHeight) const;

    Chain<Axis> yAxes;
    Chain<Axis> xAxes;
    Chain<Rect> freeRects;
    std::vector<Candidate> candidates;
    std::size_t withdrawn = 0;
    double extentX = 0;
    double extentY = 0;
};

} // namespace Ormel::Geom
