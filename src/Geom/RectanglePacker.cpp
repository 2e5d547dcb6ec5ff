#include "Geom/RectanglePacker.h"

#include "Core/Exception.h"
#include "Geom/ExceptionGeom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace Ormel::Geom {

namespace {

constexpr double tolerance = 1e-12;
// The size of an unbounded side.
constexpr double unbounded = 1e12;

[[noreturn]] void shouldNotHappen() {
    throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
}

double span(const AABRPacker::Axis* low, const AABRPacker::Axis* high) {
    return high ? high->coordinate - low->coordinate : unbounded;
}

// Whether the intervals [lowA, highA] and [lowB, highB] of one direction
// overlap; touching at the same line object does not count, touching at equal
// coordinates of distinct lines does.
bool intervalsOverlap(const AABRPacker::Axis* lowA, const AABRPacker::Axis* highA, const AABRPacker::Axis* lowB,
                      const AABRPacker::Axis* highB) {
    using Axis = AABRPacker::Axis;
    if (highA == lowB || highB == lowA)
        return false;
    if (highA && highB)
        return Axis::compare(lowA, highB) <= 0 && Axis::compare(lowB, highA) <= 0;
    if (highA)
        return Axis::compare(highA, lowB) > 0;
    if (highB)
        return Axis::compare(highB, lowA) > 0;
    return true;
}

bool isPlaceable(double width, double height) {
    const double area = width * height;
    return std::isfinite(width) && std::isfinite(height) && std::fabs(area) >= tolerance && width >= 0 &&
           height >= 0;
}

} // namespace

template <class T> void AABRPacker::Chain<T>::append(T* element) {
    if (element == nullptr)
        shouldNotHappen();
    insertAfter(last, element);
}

template <class T> void AABRPacker::Chain<T>::insertAfter(T* previous, T* element) {
    T* next = previous ? previous->getNext() : first;
    element->setPrevious(previous);
    element->setNext(next);
    if (previous)
        previous->setNext(element);
    else
        first = element;
    if (next)
        next->setPrevious(element);
    else
        last = element;
}

template <class T> void AABRPacker::Chain<T>::unlink(T* element) {
    T* previous = element->getPrevious();
    T* next = element->getNext();
    if (previous)
        previous->setNext(next);
    else
        first = next;
    if (next)
        next->setPrevious(previous);
    else
        last = previous;
    element->setPrevious(nullptr);
    element->setNext(nullptr);
    if (first != nullptr && last == nullptr)
        shouldNotHappen();
}

int AABRPacker::Axis::compare(const Axis* a, const Axis* b) {
    if (a == b)
        return 0;
    if (a == nullptr)
        return 1;
    if (b == nullptr)
        return -1;
    const double d = a->coordinate - b->coordinate;
    if (std::fabs(d) <= tolerance)
        return 0;
    return d > 0 ? 1 : -1;
}

AABRPacker::Rect::Rect(Axis* lowY, Axis* lowX, Axis* highY, Axis* highX, bool registered)
    : lowY(lowY), lowX(lowX), highY(highY), highX(highX), registered(registered) {
    if (!registered)
        return;
    for (Axis* y = lowY; y != highY; y = y->getNext())
        registerOn(y);
    for (Axis* x = lowX; x != highX; x = x->getNext())
        registerOn(x);
}

AABRPacker::Rect::~Rect() {
    if (!registered)
        return;
    for (auto& entry : registrations)
        entry.getList()->erase(entry);
}

void AABRPacker::Rect::registerOn(Axis* axis) {
    registrations.push_back(axis->rects.insert(axis->rects.begin(), this));
}

bool AABRPacker::Rect::containsCorner(const Axis* y, const Axis* x) const {
    const auto within = [](const Axis* c, const Axis* low, const Axis* high) {
        return (c == low || Axis::compare(c, low) >= 0) && (c == high || Axis::compare(c, high) <= 0);
    };
    return within(y, lowY, highY) && within(x, lowX, highX);
}

AABRPacker::AABRPacker() {
    yAxes.append(new Axis(0));
    xAxes.append(new Axis(0));
    addFreeRect(new Rect(yAxes.first, xAxes.first, nullptr, nullptr, true));
}

void AABRPacker::addFreeRect(Rect* rect) {
    freeRects.append(rect);
    rect->candidate = candidates.size();
    candidates.push_back({rect->lowX->coordinate, rect->lowY->coordinate, span(rect->lowX, rect->highX),
                          span(rect->lowY, rect->highY), rect});
}

void AABRPacker::withdrawCandidate(Rect* rect) {
    if (rect->candidate == Rect::noCandidate)
        return;
    candidates[rect->candidate].rect = nullptr;
    rect->candidate = Rect::noCandidate;
    ++withdrawn;
}

void AABRPacker::destroyFreeRect(Rect* rect) {
    withdrawCandidate(rect);
    freeRects.unlink(rect);
    delete rect;
}

void AABRPacker::compactCandidates() {
    std::size_t kept = 0;
    for (const Candidate& c : candidates) {
        if (c.rect == nullptr)
            continue;
        c.rect->candidate = kept;
        candidates[kept++] = c;
    }
    candidates.resize(kept);
    withdrawn = 0;
}

void AABRPacker::rebuildCandidates() {
    candidates.clear();
    withdrawn = 0;
    for (Rect* r = freeRects.first; r != nullptr; r = r->getNext()) {
        r->candidate = candidates.size();
        candidates.push_back({r->lowX->coordinate, r->lowY->coordinate, span(r->lowX, r->highX),
                              span(r->lowY, r->highY), r});
    }
}

AABRPacker::~AABRPacker() {
    // The lines empty their own lists: no rectangle withdraws entry by entry.
    for (Rect* r = freeRects.first; r != nullptr;) {
        Rect* next = r->getNext();
        r->registered = false;
        delete r;
        r = next;
    }
    for (Chain<Axis>* axes : {&yAxes, &xAxes}) {
        for (Axis* a = axes->first; a != nullptr;) {
            Axis* next = a->getNext();
            delete a;
            a = next;
        }
    }
}

std::vector<AABR> AABRPacker::pack(const std::vector<double>& widths, const std::vector<double>& heights,
                                   double spacing) {
    if (widths.size() != heights.size())
        throw ExceptionGeom("invalid input in packer (widths != heights)", "", "", 0);
    // A negative spacing would let a new line fall below the free rectangle
    // it starts from and placements overlap.
    if (!(spacing >= 0))
        throw ExceptionGeom("invalid input in packer (spacing < 0)", "", "", 0);

    const std::size_t n = widths.size();
    std::vector<double> areas(n);
    for (std::size_t i = 0; i < n; ++i) {
        areas[i] = widths[i] * heights[i];
        // A NaN key would break the ordering; such an item is not placed.
        if (std::isnan(areas[i]))
            areas[i] = -std::numeric_limits<double>::infinity();
    }
    std::vector<AABR> result(n);

    // Decreasing area; equal areas in decreasing index order.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&areas](std::size_t a, std::size_t b) { return areas[a] < areas[b]; });
    std::reverse(order.begin(), order.end());

    // The smallest width and height still to come, from each position on: new
    // edges snap to an existing line closer than that.
    std::vector<double> minWidths(n + 1, unbounded);
    std::vector<double> minHeights(n + 1, unbounded);
    double largestWidth = 0;
    double largestHeight = 0;
    for (std::size_t k = n; k-- > 0;) {
        const std::size_t item = order[k];
        minWidths[k] = minWidths[k + 1];
        minHeights[k] = minHeights[k + 1];
        if (!isPlaceable(widths[item], heights[item]))
            continue;
        minWidths[k] = std::min(minWidths[k], widths[item]);
        minHeights[k] = std::min(minHeights[k], heights[item]);
        largestWidth = std::max(largestWidth, widths[item]);
        largestHeight = std::max(largestHeight, heights[item]);
    }
    extentX = largestWidth;
    extentY = largestHeight;
    // Free rectangles set aside by an earlier call are offered again.
    rebuildCandidates();

    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t item = order[k];
        if (isPlaceable(widths[item], heights[item]))
            result[item] = place(widths[item], heights[item], minWidths[k], minHeights[k], spacing);
    }
    return result;
}

AABR AABRPacker::place(double width, double height, double minWidth, double minHeight, double spacing) {
    const double cellWidth = width + spacing;
    const double cellHeight = height + spacing;
    if (withdrawn > candidates.size() / 2)
        compactCandidates();
    Rect* best = nullptr;
    double bestScore = -1;
    // The scan follows the order of freeRects. A free rectangle too small for
    // the smallest item still to come can never be chosen again (that minimum
    // only grows): it leaves the scan but stays free for cutting and
    // containment, so the results do not change.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& f = candidates[i];
        if (f.rect == nullptr)
            continue;
        if (f.width < minWidth + spacing || f.height < minHeight + spacing) {
            withdrawCandidate(f.rect);
            continue;
        }
        if (f.width < cellWidth || f.height < cellHeight)
            continue;
        const double nx = std::max(extentX, f.lowX + cellWidth);
        const double ny = std::max(extentY, f.lowY + cellHeight);
        const double score = 1 / std::fabs(std::max(nx, ny));
        if (score > bestScore) {
            best = f.rect;
            bestScore = score;
            // Nothing can beat a placement that does not enlarge the region.
            if (std::fabs(nx - extentX) <= tolerance && std::fabs(ny - extentY) <= tolerance)
                break;
        }
    }
    if (best == nullptr)
        return {};

    // best dies while the placement is cut out; its low lines stay.
    Axis* lowY = best->lowY;
    Axis* lowX = best->lowX;
    Axis* highY = findOrInsertAxis(yAxes, lowY, lowY->coordinate + cellHeight, minHeight);
    Axis* highX = findOrInsertAxis(xAxes, lowX, lowX->coordinate + cellWidth, minWidth);
    const Rect placed(lowY, lowX, highY, highX, false);
    occupy(placed, tolerance, tolerance);

    const double x = lowX->coordinate + spacing / 2;
    const double y = lowY->coordinate + spacing / 2;
    return {{x, y}, {x + width, y + height}};
}

AABRPacker::Axis* AABRPacker::findOrInsertAxis(Chain<Axis>& axes, Axis* start, double coordinate,
                                               double snapTolerance) {
    Axis* passed = nullptr;
    for (Axis* a = start ? start : axes.first; a != nullptr; a = a->getNext()) {
        if (a->coordinate > coordinate) {
            // No remaining item is thin enough to use the sliver below it.
            if (coordinate + snapTolerance > a->coordinate)
                return a;
            break;
        }
        passed = a;
    }
    if (passed == nullptr)
        shouldNotHappen();
    auto* line = new Axis(coordinate);
    axes.insertAfter(passed, line);
    // Whatever spans the line before the new one, whose high line lies
    // further on, spans the new one too.
    for (Rect* r : passed->rects)
        r->registerOn(line);
    return line;
}

void AABRPacker::occupy(const Rect& placed, double minWidth, double minHeight) {
    std::vector<Rect*> work;
    std::vector<Rect*> seen;
    const auto collect = [&](Axis* from, Axis* to, bool alongY) {
        seen.clear();
        for (Axis* line = from; line != to; line = line->getNext()) {
            for (Rect* r : line->rects) {
                if (r->visited)
                    continue;
                r->visited = true;
                const bool overlaps = alongY ? intervalsOverlap(r->lowX, r->highX, placed.lowX, placed.highX)
                                             : intervalsOverlap(r->lowY, r->highY, placed.lowY, placed.highY);
                if (overlaps)
                    work.push_back(r);
                else
                    seen.push_back(r);
            }
        }
        for (Rect* r : seen)
            r->visited = false;
    };
    collect(placed.lowY, placed.highY, true);
    collect(placed.lowX, placed.highX, false);

    for (Rect* r : work) {
        r->visited = false;
        splitFreeRect(r, placed, minWidth, minHeight);
    }
    extentX = std::max(extentX, placed.highX->coordinate);
    extentY = std::max(extentY, placed.highY->coordinate);
}

void AABRPacker::splitFreeRect(Rect* free, const Rect& placed, double minWidth, double minHeight) {
    const auto add = [&](Axis* lowY, Axis* lowX, Axis* highY, Axis* highX) {
        if (!isRedundant(lowY, lowX, highY, highX, free, minWidth, minHeight))
            addFreeRect(new Rect(lowY, lowX, highY, highX, true));
    };
    if (Axis::compare(placed.lowY, free->lowY) > 0)
        add(free->lowY, free->lowX, placed.lowY, free->highX);
    if (placed.highY != free->highY && Axis::compare(free->highY, placed.highY) > 0)
        add(placed.highY, free->lowX, free->highY, free->highX);
    if (Axis::compare(placed.lowX, free->lowX) > 0)
        add(free->lowY, free->lowX, free->highY, placed.lowX);
    if (placed.highX != free->highX && Axis::compare(free->highX, placed.highX) > 0)
        add(free->lowY, placed.highX, free->highY, free->highX);
    destroyFreeRect(free);
}

bool AABRPacker::isRedundant(Axis* lowY, Axis* lowX, Axis* highY, Axis* highX, const Rect* splitting,
                             double minWidth, double minHeight) const {
    if (highY && highY->coordinate - lowY->coordinate < minHeight)
        return true;
    if (highX && highX->coordinate - lowX->coordinate < minWidth)
        return true;
    // A free rectangle containing the candidate spans all of these lines, so
    // the shortest of their lists is enough.
    const Core::DoubleLinkedList<Rect*>* shortest = &lowY->rects;
    const auto consider = [&shortest](const Axis* line) {
        if (line->rects.size() < shortest->size())
            shortest = &line->rects;
    };
    consider(lowX);
    if (highY && highY->getPrevious() != lowY)
        consider(highY->getPrevious());
    if (highX && highX->getPrevious() != lowX)
        consider(highX->getPrevious());
    for (const Rect* r : *shortest)
        if (r != splitting && r->containsCorner(lowY, lowX) && r->containsCorner(highY, highX))
            return true;
    return false;
}

} // namespace Ormel::Geom
