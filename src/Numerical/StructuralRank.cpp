#include "Numerical/StructuralRank.h"

#include <Eigen/SparseCore>

#include <limits>
#include <vector>

namespace Ormel::Numerical {

// Maximum bipartite matching between rows and columns by Hopcroft-Karp:
// breadth-first layers from the unmatched rows, then vertex-disjoint shortest
// augmenting paths found depth-first. Both searches keep their own stacks, so
// long paths cannot exhaust the call stack.
long structuralRank(const SparseRowMatrix& a) {
    const int rows = static_cast<int>(a.rows());
    const int cols = static_cast<int>(a.cols());

    // Row adjacency without stored zeros.
    std::vector<int> start(static_cast<std::size_t>(rows) + 1, 0);
    std::vector<int> adjacent;
    adjacent.reserve(static_cast<std::size_t>(a.nonZeros()));
    for (int r = 0; r < rows; ++r) {
        for (SparseRowMatrix::InnerIterator it(a, r); it; ++it)
            if (it.value() != 0.0)
                adjacent.push_back(static_cast<int>(it.col()));
        start[static_cast<std::size_t>(r) + 1] = static_cast<int>(adjacent.size());
    }

    constexpr int unmatched = -1;
    constexpr int unreached = std::numeric_limits<int>::max();
    std::vector<int> rowMate(static_cast<std::size_t>(rows), unmatched);
    std::vector<int> colMate(static_cast<std::size_t>(cols), unmatched);
    std::vector<int> layer(static_cast<std::size_t>(rows));
    std::vector<int> queue;
    std::vector<int> nextEdge(static_cast<std::size_t>(rows));
    std::vector<int> pathRows;
    std::vector<int> pathCols; // column through which each path row was reached
    long matched = 0;

    for (;;) {
        queue.clear();
        for (int r = 0; r < rows; ++r) {
            if (rowMate[static_cast<std::size_t>(r)] == unmatched) {
                layer[static_cast<std::size_t>(r)] = 0;
                queue.push_back(r);
            } else {
                layer[static_cast<std::size_t>(r)] = unreached;
            }
        }
        bool freeColumnReached = false;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int r = queue[head];
            for (int e = start[static_cast<std::size_t>(r)]; e < start[static_cast<std::size_t>(r) + 1]; ++e) {
                const int mate = colMate[static_cast<std::size_t>(adjacent[static_cast<std::size_t>(e)])];
                if (mate == unmatched) {
                    freeColumnReached = true;
                } else if (layer[static_cast<std::size_t>(mate)] == unreached) {
                    layer[static_cast<std::size_t>(mate)] = layer[static_cast<std::size_t>(r)] + 1;
                    queue.push_back(mate);
                }
            }
        }
        if (!freeColumnReached)
            return matched;

        for (int r = 0; r < rows; ++r)
            nextEdge[static_cast<std::size_t>(r)] = start[static_cast<std::size_t>(r)];
        for (int root = 0; root < rows; ++root) {
            if (rowMate[static_cast<std::size_t>(root)] != unmatched || layer[static_cast<std::size_t>(root)] != 0)
                continue;
            pathRows.assign(1, root);
            pathCols.assign(1, unmatched);
            while (!pathRows.empty()) {
                const int r = pathRows.back();
                const auto ru = static_cast<std::size_t>(r);
                if (nextEdge[ru] == start[ru + 1]) {
                    // Dead end: no later path may pass through this row.
                    layer[ru] = unreached;
                    pathRows.pop_back();
                    pathCols.pop_back();
                    continue;
                }
                const int c = adjacent[static_cast<std::size_t>(nextEdge[ru]++)];
                const int mate = colMate[static_cast<std::size_t>(c)];
                if (mate == unmatched) {
                    // Flip the path: each row takes the column that led past it.
                    int column = c;
                    for (std::size_t k = pathRows.size(); k-- > 0;) {
                        const int pathRow = pathRows[k];
                        rowMate[static_cast<std::size_t>(pathRow)] = column;
                        colMate[static_cast<std::size_t>(column)] = pathRow;
                        column = pathCols[k];
                    }
                    ++matched;
                    for (int pathRow : pathRows)
                        layer[static_cast<std::size_t>(pathRow)] = unreached;
                    break;
                }
                if (layer[static_cast<std::size_t>(mate)] == layer[ru] + 1) {
                    pathRows.push_back(mate);
                    pathCols.push_back(c);
                }
            }
        }
    }
}

} // namespace Ormel::Numerical
