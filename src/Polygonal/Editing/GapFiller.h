#pragma once
// Triangulation of a closed loop of points with normals, without new points:
// ears are chosen one at a time, preferring those whose circumcircle holds no
// other point of the loop, otherwise the one that agrees best with the
// loop's normals; diagonals that leave the tangent sector of an end point or
// cross the loop are refused (unless the filler is relaxed).

#include "Geom/Point3.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

class IGapFillerNormal {
public:
    // Loop indices (previous corner, ear corner, next corner).
    using Triple = std::array<std::int32_t, 3>;
    // Loops above this size are refused: the diagonal table is n x n and its
    // construction cubic in n.
    static constexpr std::int32_t maxLoopSize = 1024;

    explicit IGapFillerNormal(bool relaxed) : relaxed(relaxed) {}
    virtual ~IGapFillerNormal() = default;
    virtual std::int32_t size() const = 0;
    virtual Geom::Point3 getPosition(std::int32_t i) const = 0;
    virtual Geom::Point3 getNormal(std::int32_t i) const = 0;

    void buildAllowedDiagonals();
    // Builds the table, then splits the loop 0 .. n-1 ear by ear; true when
    // the whole loop was triangulated. Triples found before a failure stay.
    // A loop above maxLoopSize fails at once (logged as a warning).
    bool triangulate(std::vector<Triple>& triangles);

    bool isAllowed(std::int32_t i, std::int32_t j) const {
        return allowed[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * static_cast<std::size_t>(stride)] != 0;
    }

    bool relaxed;
    std::vector<std::uint8_t> allowed;
    std::int32_t rows = 0;
    std::int32_t stride = 0;

private:
    void forbid(std::int32_t i, std::int32_t j);
    // The ear of the sub-loop as positions in it (previous, ear, next), or
    // false when there is none.
    bool chooseEar(const std::vector<std::int32_t>& loop, std::array<std::size_t, 3>& ear) const;
};

// A loop given as positions and normals; only index triples come out.
class PointGapFillerNormal : public IGapFillerNormal {
public:
    PointGapFillerNormal(std::vector<Geom::Point3> positions, std::vector<Geom::Point3> normals, bool relaxed = false)
        : IGapFillerNormal(relaxed), positions_(std::move(positions)), normals_(std::move(normals)) {}

    std::int32_t size() const override { return static_cast<std::int32_t>(positions_.size()); }
    Geom::Point3 getPosition(std::int32_t i) const override { return positions_[static_cast<std::size_t>(i)]; }
    // A missing normal is the zero vector.
    Geom::Point3 getNormal(std::int32_t i) const override {
        return static_cast<std::size_t>(i) < normals_.size() ? normals_[static_cast<std::size_t>(i)] : Geom::Point3{};
    }

private:
    std::vector<Geom::Point3> positions_;
    std::vector<Geom::Point3> normals_;
};

} // namespace Ormel::Polygonal
