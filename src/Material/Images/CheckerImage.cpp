#include "Core/Image/Image.h"
#include "Material/Images/ImageDB.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Ormel::Mtl {

namespace {

constexpr int side = 512;
constexpr int squares = 8;
constexpr int squareSide = side / squares;
constexpr int fineStep = squareSide / 4;

// Digits 1 to 8 on a 3 x 5 grid, one row per entry, the high bit on the left.
constexpr std::array<std::array<std::uint8_t, 5>, 8> digitRows = {{
    {0b010, 0b110, 0b010, 0b010, 0b111}, // 1
    {0b111, 0b001, 0b111, 0b100, 0b111}, // 2
    {0b111, 0b001, 0b111, 0b001, 0b111}, // 3
    {0b101, 0b101, 0b111, 0b001, 0b001}, // 4
    {0b111, 0b100, 0b111, 0b001, 0b111}, // 5
    {0b111, 0b100, 0b111, 0b101, 0b111}, // 6
    {0b111, 0b001, 0b010, 0b010, 0b010}, // 7
    {0b111, 0b101, 0b111, 0b101, 0b111}, // 8
}};

// One colour per number, light enough for a dark digit to show.
constexpr std::array<std::array<std::uint8_t, 3>, 8> numberColours = {{
    {230, 110, 100}, {240, 170, 80}, {230, 220, 90}, {140, 210, 110},
    {100, 200, 200}, {110, 150, 230}, {170, 120, 220}, {220, 130, 190},
}};

constexpr int digitScale = 6;

void put(std::vector<std::uint8_t>& pixels, int x, int y, const std::array<std::uint8_t, 3>& colour) {
    std::uint8_t* pixel = pixels.data() + (static_cast<std::size_t>(y) * side + x) * 3;
    pixel[0] = colour[0];
    pixel[1] = colour[1];
    pixel[2] = colour[2];
}

} // namespace

Core::Image drawCheckerImage() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 3);
    const std::array<std::uint8_t, 3> fineLine{90, 90, 90};
    const std::array<std::uint8_t, 3> squareLine{20, 20, 20};
    const std::array<std::uint8_t, 3> ink{25, 25, 25};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int row = y / squareSide;
            const int column = x / squareSide;
            const int number = (column + row) % squares;
            std::array<std::uint8_t, 3> colour = numberColours[number];
            // Alternate squares a little darker, as on a board.
            if ((row + column) % 2 == 1) {
                for (std::uint8_t& component : colour)
                    component = static_cast<std::uint8_t>(component * 3 / 4);
            }
            if (x % squareSide == 0 || y % squareSide == 0)
                colour = squareLine;
            else if (x % fineStep == 0 || y % fineStep == 0)
                colour = fineLine;
            put(pixels, x, y, colour);
        }
    }
    // The number in the middle of each square.
    const int digitWidth = 3 * digitScale;
    const int digitHeight = 5 * digitScale;
    for (int row = 0; row < squares; ++row) {
        for (int column = 0; column < squares; ++column) {
            const auto& rows = digitRows[(column + row) % squares];
            const int left = column * squareSide + (squareSide - digitWidth) / 2;
            const int top = row * squareSide + (squareSide - digitHeight) / 2;
            for (int dy = 0; dy < digitHeight; ++dy) {
                for (int dx = 0; dx < digitWidth; ++dx) {
                    if ((rows[dy / digitScale] >> (2 - dx / digitScale)) & 1)
                        put(pixels, left + dx, top + dy, ink);
                }
            }
        }
    }
    return Core::Image(side, side, 8, 3, pixels.data(), false);
}

} // namespace Ormel::Mtl
