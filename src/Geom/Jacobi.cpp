#include "Geom/Jacobi.h"

#include <cmath>

namespace Ormel::Geom {

void jacobi(const std::vector<std::vector<double>>& matrix, int n, std::vector<double>& eigenvalues,
            std::vector<std::vector<double>>& eigenvectors, int* rotations) {
    const auto size = static_cast<std::size_t>(n);
    std::vector<std::vector<double>> a(size, std::vector<double>(size));
    std::vector<std::vector<double>> v(size, std::vector<double>(size, 0.0));
    for (std::size_t i = 0; i < size; ++i) {
        for (std::size_t j = 0; j < size; ++j)
            a[i][j] = matrix[i][j];
        v[i][i] = 1;
    }
    int count = 0;
    bool converged = false;
    for (int sweep = 0; sweep < 50; ++sweep) {
        double off = 0;
        for (std::size_t p = 0; p < size; ++p)
            for (std::size_t q = p + 1; q < size; ++q)
                off += std::fabs(a[p][q]);
        if (off < 1e-12) {
            converged = true;
            break;
        }
        for (std::size_t p = 0; p < size; ++p) {
            for (std::size_t q = p + 1; q < size; ++q) {
                const double apq = a[p][q];
                if (apq == 0)
                    continue;
                // After a few sweeps an element negligible next to both
                // diagonal entries is set to zero: with large coordinates the
                // absolute threshold alone is below the rounding noise.
                const double g = 100 * std::fabs(apq);
                if (sweep > 3 && std::fabs(a[p][p]) + g == std::fabs(a[p][p]) &&
                    std::fabs(a[q][q]) + g == std::fabs(a[q][q])) {
                    a[p][q] = a[q][p] = 0;
                    continue;
                }
                const double theta = (a[q][q] - a[p][p]) / (2 * apq);
                // Not-a-number entries are never rotated away, so they end in
                // the non-convergence error instead of meaningless results.
                if (std::isnan(theta))
                    continue;
                double t;
                if (std::fabs(theta) > 1e150)
                    t = 1 / (2 * theta);
                else
                    t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1);
                const double s = t * c;
                a[p][p] -= t * apq;
                a[q][q] += t * apq;
                a[p][q] = a[q][p] = 0;
                for (std::size_t k = 0; k < size; ++k) {
                    if (k != p && k != q) {
                        const double akp = a[k][p];
                        const double akq = a[k][q];
                        a[k][p] = a[p][k] = c * akp - s * akq;
                        a[k][q] = a[q][k] = s * akp + c * akq;
                    }
                    const double vkp = v[k][p];
                    const double vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
                ++count;
            }
        }
    }
    if (!converged)
        throw ExceptionNumerical("Too many iterations in routine jacobi", "", "", 0);
    eigenvalues.assign(size, 0.0);
    for (std::size_t i = 0; i < size; ++i)
        eigenvalues[i] = a[i][i];
    eigenvectors = v;
    if (rotations)
        *rotations = count;
}

} // namespace Ormel::Geom
