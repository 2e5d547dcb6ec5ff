#pragma once
// Voxel grids holding one value of T per voxel. The sparse grid stores one
// slice per k, created on the first write into it; a slice holds one row per
// i, filled with sizeY copies of the default on its first write. Memory thus
// follows the rows that were written, not the whole box, and reading a voxel
// never written gives the default. Reads outside the grid give the default;
// writes outside it throw.

#include "Geom/SparseVoxelGridGeometry.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Ormel::Geom {

template <typename T> class VoxelGrid {
public:
    virtual ~VoxelGrid() = default;

    // The voxel's cell, created with the default when absent.
    virtual T& getOrCreate(const VoxelIndex& v) = 0;
    virtual const T& read(const VoxelIndex& v) const = 0;
    virtual T& getOrCreate(int32_t i, int32_t j, int32_t k) = 0;
    virtual const T& read(int32_t i, int32_t j, int32_t k) const = 0;
    // Frees every cell and zeroes the sizes, the cell size and the origin.
    virtual void clear() = 0;

protected:
    VoxelGrid() = default;
    VoxelGrid(const VoxelGrid&) = default;
    VoxelGrid(VoxelGrid&&) noexcept = default;
    VoxelGrid& operator=(const VoxelGrid&) = default;
    VoxelGrid& operator=(VoxelGrid&&) noexcept = default;
};

// T must be copyable and equality-comparable (listSetCells compares cells with
// the default).
template <typename T> class SparseVoxelGrid final : public VoxelGrid<T> {
public:
    SparseVoxelGrid() = default;
    explicit SparseVoxelGrid(const VoxelGridGeometry& geometry, const T& defaultValue = T())
        : geometry_(geometry), slices_(static_cast<std::size_t>(geometry.getSizeZ())),
          default_(defaultValue) {}
    // An independent grid with the same geometry, default and cells.
    SparseVoxelGrid(const SparseVoxelGrid& other)
        : VoxelGrid<T>(other), geometry_(other.geometry_), slices_(other.slices_.size()),
          default_(other.default_) {
        for (std::size_t k = 0; k < slices_.size(); ++k)
            if (other.slices_[k])
                slices_[k] = std::make_unique<Slice>(*other.slices_[k]);
    }
    SparseVoxelGrid(SparseVoxelGrid&&) noexcept = default;
    SparseVoxelGrid& operator=(const SparseVoxelGrid& other) {
        SparseVoxelGrid copy(other);
        return *this = std::move(copy);
    }
    SparseVoxelGrid& operator=(SparseVoxelGrid&&) noexcept = default;
    ~SparseVoxelGrid() override = default;

    const VoxelGridGeometry& getGeometry() const { return geometry_; }
    const T& getDefault() const { return default_; }
    bool contains(const VoxelIndex& v) const { return geometry_.contains(v); }
    VoxelIndex indexOf(const Point3& p) const { return geometry_.indexOf(p); }
    std::vector<VoxelIndex> voxelsOfTriangle(const Point3& a, const Point3& b, const Point3& c) const {
        return geometry_.voxelsOfTriangle(a, b, c);
    }

    T& getOrCreate(const VoxelIndex& v) override { return getOrCreate(v.i, v.j, v.k); }
    const T& read(const VoxelIndex& v) const override { return read(v.i, v.j, v.k); }
    // ExceptionGeom for a voxel outside the grid.
    T& getOrCreate(int32_t i, int32_t j, int32_t k) override {
        geometry_.requireInside({i, j, k});
        std::unique_ptr<Slice>& slice = slices_[static_cast<std::size_t>(k)];
        if (!slice)
            slice = std::make_unique<Slice>(geometry_.getSizeX(), default_);
        std::vector<T>& row = slice->rows[static_cast<std::size_t>(i)];
        if (row.empty())
            row.assign(static_cast<std::size_t>(geometry_.getSizeY()), slice->defaultValue);
        return row[static_cast<std::size_t>(j)];
    }
    const T& read(int32_t i, int32_t j, int32_t k) const override {
        if (!geometry_.contains({i, j, k}))
            return default_;
        const Slice* slice = slices_[static_cast<std::size_t>(k)].get();
        if (!slice)
            return default_;
        const std::vector<T>& row = slice->rows[static_cast<std::size_t>(i)];
        return row.empty() ? slice->defaultValue : row[static_cast<std::size_t>(j)];
    }
    // Direct access to the row of cells j = 0 .. sizeY - 1 at (i, k), for
    // walks along rows. findRow gives null for a row never written (all its
    // cells read the default) or outside the grid; getOrCreateRow throws
    // ExceptionGeom outside it. Creating other rows keeps the pointers valid.
    const T* findRow(int32_t i, int32_t k) const {
        if (i < 0 || k < 0 || i >= geometry_.getSizeX() || k >= geometry_.getSizeZ())
            return nullptr;
        const Slice* slice = slices_[static_cast<std::size_t>(k)].get();
        if (!slice)
            return nullptr;
        const std::vector<T>& row = slice->rows[static_cast<std::size_t>(i)];
        return row.empty() ? nullptr : row.data();
    }
    T* getOrCreateRow(int32_t i, int32_t k) { return &getOrCreate(i, 0, k); }

    void clear() override {
        slices_.clear();
        slices_.shrink_to_fit();
        geometry_.clear();
    }

    // The voxels whose cell differs from its slice's default: slices by
    // increasing k, then rows i, then cells j.
    std::vector<VoxelIndex> listSetCells() const {
        std::vector<VoxelIndex> cells;
        for (std::size_t k = 0; k < slices_.size(); ++k) {
            const Slice* slice = slices_[k].get();
            if (!slice)
                continue;
            for (std::size_t i = 0; i < slice->rows.size(); ++i) {
                const std::vector<T>& row = slice->rows[i];
                for (std::size_t j = 0; j < row.size(); ++j)
                    if (!(row[j] == slice->defaultValue))
                        cells.push_back(
                            {static_cast<int32_t>(i), static_cast<int32_t>(j), static_cast<int32_t>(k)});
            }
        }
        return cells;
    }

private:
    struct Slice {
        Slice(int32_t rowCount, const T& defaultValue)
            : rows(static_cast<std::size_t>(rowCount)), defaultValue(defaultValue) {}
        std::vector<std::vector<T>> rows;
        T defaultValue;
    };

    VoxelGridGeometry geometry_;
    std::vector<std::unique_ptr<Slice>> slices_;
    T default_{};
};

} // namespace Ormel::Geom
