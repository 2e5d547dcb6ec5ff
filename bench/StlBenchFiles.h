#pragma once
// The STL files of the STL benchmarks, shared with their peer comparison: a
// wavy grid of 1001 x 1001 points cut into 2,000,000 triangles, written once
// per process as binary (100 MB) and as text (about 330 MB) into a scratch
// folder that is removed at exit.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace Ormel::Bench {

class StlBenchFiles {
public:
    static constexpr int side = 1001;
    static constexpr std::uint32_t triangleCount = 2u * (side - 1) * (side - 1);

    static const StlBenchFiles& get() {
        static const StlBenchFiles files;
        return files;
    }

    std::string folder;
    std::string binary;
    std::string ascii;

private:
    StlBenchFiles() {
        folder = (std::filesystem::temp_directory_path() / ("ormel-stl-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder);
        binary = folder + "/grid-binary.stl";
        ascii = folder + "/grid-ascii.stl";
        writeFiles();
    }
    ~StlBenchFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static void point(int i, int j, float out[3]) {
        out[0] = float(i);
        out[1] = float(j);
        out[2] = float(10 * std::sin(i * 0.05) * std::cos(j * 0.05));
    }

    void writeFiles() const {
        std::ofstream bin(binary, std::ios::binary);
        std::ofstream text(ascii);
        char header[80] = "bench grid";
        bin.write(header, sizeof header);
        const std::uint32_t count = triangleCount;
        bin.write(reinterpret_cast<const char*>(&count), sizeof count);
        text << "solid grid\n";
        char line[160];
        for (int j = 0; j + 1 < side; ++j)
            for (int i = 0; i + 1 < side; ++i) {
                float corners[4][3];
                point(i, j, corners[0]);
                point(i + 1, j, corners[1]);
                point(i + 1, j + 1, corners[2]);
                point(i, j + 1, corners[3]);
                for (const int* t : {triangleA, triangleB}) {
                    const float normal[3] = {0, 0, 1};
                    const std::uint16_t attribute = 0;
                    bin.write(reinterpret_cast<const char*>(normal), sizeof normal);
                    text << " facet normal 0 0 1\n  outer loop\n";
                    for (int k = 0; k < 3; ++k) {
                        const float* p = corners[t[k]];
                        bin.write(reinterpret_cast<const char*>(p), 3 * sizeof(float));
                        std::snprintf(line, sizeof line, "   vertex %.9e %.9e %.9e\n", double(p[0]), double(p[1]),
                                      double(p[2]));
                        text << line;
                    }
                    bin.write(reinterpret_cast<const char*>(&attribute), sizeof attribute);
                    text << "  endloop\n endfacet\n";
                }
            }
        text << "endsolid grid\n";
    }

    static constexpr int triangleA[3] = {0, 1, 2};
    static constexpr int triangleB[3] = {0, 2, 3};
};

} // namespace Ormel::Bench
