#include <algorithm>
#include <vector>

#include "Core/Exception.h"
#include "Core/Image/Denoiser.h"
#include "Core/Image/Image.h"
#include "Core/Logging/Log.h"

namespace Ormel::Core {

void Image::denoise() {
    if (bitsPerChannel != 8 || (channelCount != 3 && channelCount != 4) || !pixels)
        throw Exception("Invalid operation", "", "", 0);

    DenoiseDevice device;
    device.commit();
    const size_t count = static_cast<size_t>(getByteCount());
    std::vector<float> input(count);
    std::vector<float> output(count, 0.0f);
    for (size_t i = 0; i < count; ++i)
        input[i] = pixels[i] / 255.0f;

    DenoiseFilter filter(device, "RT");
    filter.setSharedImage("color", input.data(), channelCount, width, height);
    filter.setSharedImage("output", output.data(), channelCount, width, height);
    filter.setBool("hdr", false);
    filter.commit();
    filter.execute();

    std::string message;
    if (device.getError(message)) {
        printError("Failed to denoize : %s\n", message.c_str());
        return;
    }
    // Values outside [0, 1] are clamped, then rounded to the nearest byte.
    for (size_t i = 0; i < count; ++i)
        pixels[i] = static_cast<uint8_t>(std::clamp(output[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace Ormel::Core
