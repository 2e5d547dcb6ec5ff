#include "Core/Utilities/BitRaster.h"

#include "Core/Exception.h"
#include "Core/Text/NumericHelpers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Ormel::Core {

namespace {

constexpr int64_t maxSize = std::numeric_limits<int32_t>::max();

// Sets bits first to last (both included) of a run of words.
void setBits(uint64_t* words, int64_t first, int64_t last) {
    const int64_t firstWord = first >> 6;
    const int64_t lastWord = last >> 6;
    const uint64_t firstMask = ~uint64_t{0} << (first & 63);
    const uint64_t lastMask = ~uint64_t{0} >> (63 - (last & 63));
    if (firstWord == lastWord) {
        words[firstWord] |= firstMask & lastMask;
        return;
    }
    words[firstWord] |= firstMask;
    std::fill(words + firstWord + 1, words + lastWord, ~uint64_t{0});
    words[lastWord] |= lastMask;
}

// The columns a triangle covers in each of its rows inside the raster.
class Spans {
public:
    Spans(int32_t first, int32_t last, int32_t width)
        : first_(first), last_(last), spans_(static_cast<size_t>(last - first + 1), Span{width + 1LL, -1}) {}

    void widen(int64_t row, int64_t low, int64_t high) {
        if (row < first_ || row > last_)
            return;
        Span& span = spans_[static_cast<size_t>(row - first_)];
        span.low = std::min(span.low, low);
        span.high = std::max(span.high, high);
    }

    // Widens the spans of the rows an edge crosses by the cells it crosses.
    void drawEdge(const BitRaster::Point& p, const BitRaster::Point& q) {
        const int64_t r0 = truncateToInt(p.row);
        const int64_t r1 = truncateToInt(q.row);
        const int64_t c0 = truncateToInt(p.column);
        const int64_t c1 = truncateToInt(q.column);
        const int64_t columnLow = std::min(c0, c1);
        const int64_t columnHigh = std::max(c0, c1);
        if (r0 == r1) {
            widen(r0, columnLow, columnHigh);
            return;
        }
        // Only the rows inside the raster: an edge far outside must not cost
        // a walk over all its rows.
        const int64_t rowLow = std::max<int64_t>(std::min(r0, r1), first_);
        const int64_t rowHigh = std::min<int64_t>(std::max(r0, r1), last_);
        if (c0 == c1) {
            for (int64_t row = rowLow; row <= rowHigh; ++row)
                widen(row, c0, c0);
            return;
        }
        const double slope = (p.column - q.column) / (p.row - q.row);
        const double offset = p.column - slope * p.row;
        for (int64_t row = rowLow; row <= rowHigh; ++row) {
            // Where the edge's line meets the row's two boundaries, kept
            // within the edge's own columns.
            const int64_t a = truncateToInt(slope * static_cast<double>(row) + offset);
            const int64_t b = truncateToInt(slope * static_cast<double>(row + 1) + offset);
            const int64_t low = std::max(std::min(std::min(a, b), columnHigh), columnLow);
            const int64_t high = std::max(std::min(std::max(a, b), columnHigh), columnLow);
            widen(row, low, high);
        }
    }

    template <typename Action>
    void forEachRow(Action&& action) const {
        for (int32_t row = first_; row <= last_; ++row) {
            const Span& span = spans_[static_cast<size_t>(row - first_)];
            action(row, span.low, span.high);
        }
    }

private:
    struct Span {
        int64_t low;
        int64_t high;
    };
    int32_t first_;
    int32_t last_;
    std::vector<Span> spans_;
};

} // namespace

BitRaster::BitRaster(int32_t height, int32_t width) {
    if (height < 0 || width < 0)
        throw ExceptionCore("Invalid raster size %d x %d", "", "", 0, static_cast<int>(height),
                            static_cast<int>(width));
    height_ = height;
    width_ = width;
    wordsPerRow_ = static_cast<int32_t>((static_cast<int64_t>(width) + 63) / 64);
    words_.assign(static_cast<size_t>(height) * static_cast<size_t>(wordsPerRow_) + 1, 0);
}

bool BitRaster::isSet(int32_t row, int32_t column) const {
    if (row < 0 || row >= height_ || column < 0 || column >= width_)
        return false;
    const uint64_t word = words_[static_cast<size_t>(row) * wordsPerRow_ + static_cast<size_t>(column / 64)];
    return (word >> (column % 64)) & 1;
}

void BitRaster::set(int32_t row, int32_t column) {
    if (row < 0 || row >= height_ || column < 0 || column >= width_)
        return;
    setRange(row, column, column);
}

void BitRaster::setRange(int32_t row, int32_t first, int32_t last) {
    setBits(words_.data() + static_cast<size_t>(row) * wordsPerRow_, first, last);
}

void BitRaster::fillTriangle(const Point& p0, const Point& p1, const Point& p2) {
    const double minRow = std::min({p0.row, p1.row, p2.row});
    const double maxRow = std::max({p0.row, p1.row, p2.row});
    const int32_t first = std::max(truncateToInt(minRow), 0);
    const int32_t last = std::min(truncateToInt(std::ceil(maxRow)), height_ - 1);
    if (first > last)
        return;

    Spans spans(first, last, width_);
    spans.drawEdge(p0, p1);
    spans.drawEdge(p0, p2);
    spans.drawEdge(p1, p2);
    // The edges' own cells lie inside their rows' spans, so filling the spans
    // sets them too.
    spans.forEachRow([this](int32_t row, int64_t low, int64_t high) {
        low = std::max<int64_t>(low, 0);
        high = std::min<int64_t>(high, width_ - 1);
        if (low <= high)
            setRange(row, static_cast<int32_t>(low), static_cast<int32_t>(high));
    });
}

void BitRaster::fillQuadrangle(const Point& p0, const Point& p1, const Point& p2, const Point& p3) {
    fillTriangle(p0, p1, p2);
    fillTriangle(p0, p2, p3);
}

template <typename Action>
void BitRaster::forEachRun(int32_t row, Action&& action) const {
    const uint64_t* rowWords = words_.data() + static_cast<size_t>(row) * wordsPerRow_;
    bool on = false;
    int64_t runStart = 0;
    for (int64_t w = 0; w < wordsPerRow_; ++w) {
        const int64_t base = w * 64;
        const int64_t bits = std::min<int64_t>(64, width_ - base);
        const uint64_t valid = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
        // Bits that differ from the current state; a word all in that state
        // has none and is passed at once.
        uint64_t changes = (rowWords[w] ^ (on ? ~uint64_t{0} : 0)) & valid;
        while (changes != 0) {
            const int bit = std::countr_zero(changes);
            const int64_t column = base + bit;
            if (on)
                action(runStart, column);
            else
                runStart = column;
            on = !on;
            // From this bit on, differences are taken against the new state.
            changes = (changes ^ (~uint64_t{0} << bit)) & valid;
        }
    }
    if (on)
        action(runStart, static_cast<int64_t>(width_));
}

BitRaster BitRaster::grown(int32_t margin) const {
    if (margin < 0)
        throw ExceptionCore("Invalid raster margin %d", "", "", 0, static_cast<int>(margin));
    const int64_t extent = 2 * static_cast<int64_t>(margin);
    const int64_t height = height_ + extent;
    const int64_t width = width_ + extent;
    if (height > maxSize || width > maxSize)
        throw ExceptionCore("Raster too large to grow by %d", "", "", 0, static_cast<int>(margin));

    BitRaster result(static_cast<int32_t>(height), static_cast<int32_t>(width));
    const size_t resultWordsPerRow = static_cast<size_t>(result.wordsPerRow_);
    std::vector<uint64_t> line(resultWordsPerRow);
    for (int32_t row = 0; row < height_; ++row) {
        // The row grown sideways: each run [a, b) covers [a, b + extent) in
        // the new raster's columns.
        std::fill(line.begin(), line.end(), 0);
        bool any = false;
        forEachRun(row, [&](int64_t first, int64_t end) {
            setBits(line.data(), first, end - 1 + extent);
            any = true;
        });
        if (!any)
            continue;
        // ... and downwards over the rows row to row + extent.
        for (int64_t i = 0; i <= extent; ++i) {
            uint64_t* target = result.words_.data() + static_cast<size_t>(row + i) * resultWordsPerRow;
            for (size_t w = 0; w < resultWordsPerRow; ++w)
                target[w] |= line[w];
        }
    }
    return result;
}

std::list<int32_t> BitRaster::rowTransitions(int32_t row) const {
    std::list<int32_t> transitions;
    if (row < 0 || row >= height_)
        return transitions;
    forEachRun(row, [&](int64_t first, int64_t end) {
        transitions.push_back(static_cast<int32_t>(first));
        if (end < width_)
            transitions.push_back(static_cast<int32_t>(end));
    });
    return transitions;
}

} // namespace Ormel::Core
