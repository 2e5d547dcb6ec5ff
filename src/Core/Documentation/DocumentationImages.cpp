#include "Core/Documentation/DocumentationImages.h"

#include "Core/Documentation/PngEncoding.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace Ormel::Core {

namespace {

struct Point {
    double x;
    double y;
};

// Inside a convex polygon whose corners turn one way (either way).
template <std::size_t N> bool insideConvex(const std::array<Point, N>& corners, Point p) {
    bool positive = false;
    bool negative = false;
    for (std::size_t i = 0; i < N; ++i) {
        const Point& a = corners[i];
        const Point& b = corners[(i + 1) % N];
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        positive = positive || cross > 0.0;
        negative = negative || cross < 0.0;
    }
    return !(positive && negative);
}

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Fraction of the pixel's samples (a grid of n by n) for which `covered`
// holds; edges come out smooth.
double coverage(int x, int y, int n, const std::function<bool(Point)>& covered) {
    int hits = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            hits += covered({x + (i + 0.5) / n, y + (j + 0.5) / n}) ? 1 : 0;
    return static_cast<double>(hits) / (n * n);
}

std::uint8_t byteOf(double value) {
    return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(value, 0.0), 1.0) * 255.0));
}

// A light ring around a "play" triangle.
std::string drawActionIcon() {
    constexpr int size = 64;
    const Point centre{32.0, 32.0};
    const std::array<Point, 3> triangle{Point{26.0, 19.0}, Point{26.0, 45.0}, Point{47.0, 32.0}};
    std::vector<std::uint8_t> pixels;
    pixels.reserve(size * size * 2);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double alpha = coverage(x, y, 4, [&](Point p) {
                const double r = distance(p, centre);
                return (r <= 29.0 && r >= 24.0) || insideConvex(triangle, p);
            });
            pixels.push_back(225);
            pixels.push_back(byteOf(alpha));
        }
    }
    return encodePng(size, size, 2, pixels);
}

struct Colour {
    double r;
    double g;
    double b;
};

// An orange disc with a dark face and an isometric cube of three shades.
std::string drawProductLogo() {
    constexpr int size = 512;
    const Point c{256.0, 256.0};
    const double s = 112.0;
    const double h = s * std::sqrt(3.0) / 2.0;
    const Point top{c.x, c.y - s};
    const Point upperRight{c.x + h, c.y - s / 2};
    const Point lowerRight{c.x + h, c.y + s / 2};
    const Point bottom{c.x, c.y + s};
    const Point lowerLeft{c.x - h, c.y + s / 2};
    const Point upperLeft{c.x - h, c.y - s / 2};
    const std::array<Point, 4> topFace{c, upperLeft, top, upperRight};
    const std::array<Point, 4> leftFace{c, bottom, lowerLeft, upperLeft};
    const std::array<Point, 4> rightFace{c, upperRight, lowerRight, bottom};
    const Colour light{0xfb / 255.0, 0xd9 / 255.0, 0x44 / 255.0};
    const Colour orange{0xfb / 255.0, 0xa6 / 255.0, 0x00 / 255.0};
    const Colour deep{0xc7 / 255.0, 0x7f / 255.0, 0x00 / 255.0};
    const Colour dark{0x30 / 255.0, 0x2f / 255.0, 0x2f / 255.0};

    // The colour of the sample and whether it is on the picture at all.
    const auto shade = [&](Point p, Colour& colour) {
        const double r = distance(p, c);
        if (r > 240.0)
            return false;
        if (insideConvex(topFace, p))
            colour = light;
        else if (insideConvex(leftFace, p))
            colour = orange;
        else if (insideConvex(rightFace, p))
            colour = deep;
        else if (r <= 196.0)
            colour = dark;
        else {
            // Lighter towards the top of the rim.
            const double t = (p.y - (c.y - 240.0)) / 480.0;
            colour = {light.r + (orange.r - light.r) * t, light.g + (orange.g - light.g) * t,
                      light.b + (orange.b - light.b) * t};
        }
        return true;
    };

    constexpr int n = 3;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Colour sum{0.0, 0.0, 0.0};
            int hits = 0;
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    Colour colour{};
                    if (shade({x + (i + 0.5) / n, y + (j + 0.5) / n}, colour)) {
                        sum = {sum.r + colour.r, sum.g + colour.g, sum.b + colour.b};
                        ++hits;
                    }
                }
            }
            // Colour averaged over the covered samples: no dark fringe.
            const double weight = hits > 0 ? 1.0 / hits : 0.0;
            pixels.push_back(byteOf(sum.r * weight));
            pixels.push_back(byteOf(sum.g * weight));
            pixels.push_back(byteOf(sum.b * weight));
            pixels.push_back(byteOf(static_cast<double>(hits) / (n * n)));
        }
    }
    return encodePng(size, size, 4, pixels);
}

} // namespace

const std::string& actionIconPng() {
    static const std::string png = drawActionIcon();
    return png;
}

const std::string& productLogoPng() {
    static const std::string png = drawProductLogo();
    return png;
}

} // namespace Ormel::Core
