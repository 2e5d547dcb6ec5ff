#pragma once
// The compact form's copy rule, for the peers that write a mesh with corner
// values (on halfedges) to flat arrays: one array vertex per distinct
// (vertex, corner values), values equal within 1e-12, as the engine's
// conversion to its compact form writes them.

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace Ormel::Bench {

struct CornerValues {
    std::array<double, 3> position, normal;
    std::array<double, 4> tangent;
    std::array<double, 2> uv0, uv1;
};

class CornerArrays {
public:
    void reset(std::size_t vertexCount, std::size_t faceCount) {
        values.clear();
        merged.clear();
        triangles.clear();
        triangles.reserve(faceCount);
        first_.assign(vertexCount, -1);
        copies_.assign(vertexCount, {});
    }

    // The array index of the corner of `vertex` with these values: an
    // earlier copy with equal values, else a new one.
    int add(std::size_t vertex, const CornerValues& corner) {
        int& first = first_[vertex];
        if (first >= 0) {
            if (same(values[static_cast<std::size_t>(first)], corner))
                return first;
            for (int copy : copies_[static_cast<std::size_t>(first)])
                if (same(values[static_cast<std::size_t>(copy)], corner))
                    return copy;
        }
        const int index = static_cast<int>(values.size());
        values.push_back(corner);
        if (first < 0)
            first = index;
        else
            copies_[static_cast<std::size_t>(first)].push_back(index);
        merged.push_back(first);
        return index;
    }

    std::vector<CornerValues> values;
    std::vector<int> merged;
    std::vector<std::array<int, 3>> triangles;

private:
    template <std::size_t N> static bool near(const std::array<double, N>& a, const std::array<double, N>& b) {
        for (std::size_t i = 0; i < N; ++i)
            if (std::abs(a[i] - b[i]) > 1e-12)
                return false;
        return true;
    }
    static bool same(const CornerValues& a, const CornerValues& b) {
        return near(a.normal, b.normal) && near(a.tangent, b.tangent) && near(a.uv0, b.uv0) && near(a.uv1, b.uv1);
    }

    std::vector<int> first_;
    std::vector<std::vector<int>> copies_;
};

} // namespace Ormel::Bench
