#pragma once
// Two-dimensional grid of on/off cells, one bit per cell. Polygons drawn into
// it are filled conservatively (every cell they touch is set); the covered
// area can be grown by a margin, and rows read back as run boundaries.
//
// Cell (r, c) covers row coordinates r to r + 1 and column coordinates c to
// c + 1; coordinates become cell numbers by truncation towards zero. Cells
// outside the raster are never touched: drawing beyond the borders is clipped,
// reading there finds no set cell.

#include <cstdint>
#include <list>
#include <vector>

namespace Ormel::Core {

class BitRaster {
public:
    struct Point {
        double row;
        double column;
    };

    BitRaster() : BitRaster(0, 0) {}
    // A raster with every cell off. Throws ExceptionCore for a negative size.
    BitRaster(int32_t height, int32_t width);

    int32_t getHeight() const { return height_; }
    int32_t getWidth() const { return width_; }
    // Row after row, each of getWordsPerRow() words; cell (r, c) is bit c % 64
    // of word r * getWordsPerRow() + c / 64. One spare word ends the vector.
    const std::vector<uint64_t>& getWords() const { return words_; }
    int32_t getWordsPerRow() const { return wordsPerRow_; }

    // False outside the raster.
    bool isSet(int32_t row, int32_t column) const;
    // Does nothing outside the raster.
    void set(int32_t row, int32_t column);

    // Sets every cell the triangle touches: the cells its edges cross and, in
    // each row, every cell between the outermost of them.
    void fillTriangle(const Point& p0, const Point& p1, const Point& p2);
    // The triangles (p0, p1, p2) and (p0, p2, p3).
    void fillQuadrangle(const Point& p0, const Point& p1, const Point& p2, const Point& p3);

    // A raster margin cells larger on every side in which each set cell (r, c)
    // sets the cells (r + i, c + j) for i, j from 0 to 2 * margin: set areas
    // grow by margin and the picture moves by margin in both directions.
    // Throws ExceptionCore for a negative margin or a size beyond 32 bits.
    BitRaster grown(int32_t margin) const;

    // Ascending columns where the row's state changes, starting from off: the
    // first column of each run of set cells and the first free column after
    // it (absent when the run reaches the row's end). Empty outside the raster.
    std::list<int32_t> rowTransitions(int32_t row) const;

private:
    // Sets columns first to last of the row, both already inside the raster.
    void setRange(int32_t row, int32_t first, int32_t last);
    // Calls action(first, last) for every run of set cells of the row
    // (last excluded).
    template <typename Action>
    void forEachRun(int32_t row, Action&& action) const;

    std::vector<uint64_t> words_;
    int32_t height_ = 0;
    int32_t width_ = 0;
    int32_t wordsPerRow_ = 0;
};

} // namespace Ormel::Core
