// Denoising: a noisy synthetic picture comes out much closer to the clean
// one, alpha and clean pictures are kept, and misuse is refused.

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Exception.h"
#include "Core/Image/Denoiser.h"
#include "Core/Image/Image.h"
#include "Core/Image/ImageTestSupport.h"

namespace Ormel::Core {
namespace {

using Testing::pixelBytes;

constexpr int SIDE = 96;

// Smooth shading with a few sharp-edged shapes, RGBA with a varying alpha.
std::vector<uint8_t> cleanPicture() {
    std::vector<uint8_t> bytes(SIDE * SIDE * 4);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            uint8_t* pixel = &bytes[(y * SIDE + x) * 4];
            const bool square = x > 20 && x < 50 && y > 30 && y < 70;
            const bool disc = (x - 70) * (x - 70) + (y - 30) * (y - 30) < 225;
            pixel[0] = static_cast<uint8_t>(square ? 220 : 40 + x);
            pixel[1] = static_cast<uint8_t>(disc ? 30 : 60 + y);
            pixel[2] = static_cast<uint8_t>(128 + (x - y) / 2);
            pixel[3] = static_cast<uint8_t>((x * 7 + y * 3) % 256);
        }
    }
    return bytes;
}

std::vector<uint8_t> withNoise(const std::vector<uint8_t>& clean, double sigma) {
    std::mt19937 generator(12345);
    std::normal_distribution<double> noise(0, sigma);
    std::vector<uint8_t> noisy = clean;
    for (size_t i = 0; i < noisy.size(); ++i) {
        if (i % 4 == 3)
            continue; // alpha stays clean
        const double value = std::round(clean[i] + noise(generator));
        noisy[i] = static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
    }
    return noisy;
}

// Root mean square difference over the colour channels.
double colourRms(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3)
            continue;
        const double difference = double(a[i]) - double(b[i]);
        sum += difference * difference;
        ++count;
    }
    return std::sqrt(sum / double(count));
}

std::vector<uint8_t> alphaOf(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> alpha;
    for (size_t i = 3; i < bytes.size(); i += 4)
        alpha.push_back(bytes[i]);
    return alpha;
}

TEST(ImageDenoiseTest, NoiseIsAtLeastHalvedAndAlphaKept) {
    const std::vector<uint8_t> clean = cleanPicture();
    for (double sigma : {10.0, 25.0}) {
        const std::vector<uint8_t> noisy = withNoise(clean, sigma);
        Image image(SIDE, SIDE, 8, 4, noisy.data(), false);
        image.denoise();
        const std::vector<uint8_t> denoised = pixelBytes(image);
        const double before = colourRms(noisy, clean);
        const double after = colourRms(denoised, clean);
        EXPECT_LT(after, before / 2) << "sigma " << sigma << ": " << before << " -> " << after;
        EXPECT_EQ(alphaOf(denoised), alphaOf(clean)) << "sigma " << sigma;
    }
}

TEST(ImageDenoiseTest, CleanPicturesStayAsTheyAre) {
    const std::vector<uint8_t> flat(16 * 16 * 3, 77);
    Image uniform(16, 16, 8, 3, flat.data(), false);
    uniform.denoise();
    EXPECT_EQ(pixelBytes(uniform), flat);

    // Too small to measure any noise in: nothing changes.
    const std::vector<uint8_t> tiny = {0, 255, 0, 255, 0, 255};
    Image pair(2, 1, 8, 3, tiny.data(), false);
    pair.denoise();
    EXPECT_EQ(pixelBytes(pair), tiny);
}

TEST(ImageDenoiseTest, OnlyEightBitColourImagesAreDenoised) {
    for (auto [bits, channels] : {std::pair{8, 1}, std::pair{8, 2}, std::pair{16, 3}, std::pair{32, 4}}) {
        Image image(4, 4, bits, channels, nullptr, false);
        try {
            image.denoise();
            ADD_FAILURE() << bits << " bits, " << channels << " channels: no exception";
        } catch (const Exception& error) {
            EXPECT_EQ(error.getMessage(), "Invalid operation");
        }
    }
    Image empty;
    EXPECT_THROW(empty.denoise(), Exception);
}

TEST(ImageDenoiseTest, FilterMisuseIsReportedThroughTheDevice) {
    std::vector<float> color(4 * 4 * 3, 128 / 255.0f);
    std::vector<float> output(4 * 4 * 3, -1.0f);
    struct Case {
        const char* name;
        const char* type;
        bool commitDevice;
        bool hdr;
        bool withOutput;
        int floatsPerPixel;
    };
    const std::vector<Case> cases = {
        {"unknown filter type", "RTLightmap", true, false, true, 3},
        {"device not committed", "RT", false, false, true, 3},
        {"high dynamic range", "RT", true, true, true, 3},
        {"no output image", "RT", true, false, false, 3},
        {"two floats per pixel", "RT", true, false, true, 2},
    };
    for (const Case& c : cases) {
        DenoiseDevice device;
        if (c.commitDevice)
            device.commit();
        DenoiseFilter filter(device, c.type);
        filter.setSharedImage("color", color.data(), c.floatsPerPixel, 4, 4);
        if (c.withOutput)
            filter.setSharedImage("output", output.data(), c.floatsPerPixel, 4, 4);
        filter.setBool("hdr", c.hdr);
        filter.commit();
        filter.execute();
        std::string message;
        EXPECT_TRUE(device.getError(message)) << c.name;
        EXPECT_FALSE(message.empty()) << c.name;
        EXPECT_FALSE(device.getError(message)) << c.name << ": the query clears the error";
        EXPECT_EQ(output, std::vector<float>(4 * 4 * 3, -1.0f)) << c.name;
    }

    DenoiseDevice device;
    device.commit();
    DenoiseFilter filter(device, "RT");
    filter.setSharedImage("color", color.data(), 3, 4, 4);
    filter.setSharedImage("output", output.data(), 3, 4, 4);
    filter.commit();
    filter.execute();
    std::string message;
    EXPECT_FALSE(device.getError(message)) << message;
    EXPECT_EQ(output, color);
}

} // namespace
} // namespace Ormel::Core
