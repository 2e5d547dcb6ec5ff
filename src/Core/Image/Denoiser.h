#pragma once
// The engine's denoiser, shaped as a device that collects errors and filters
// that read a shared "color" image and write a shared "output" image of
// floats in [0, 1]. The "RT" filter smooths the colour channels with a
// non-local-means filter tuned to the noise it measures in the picture; a
// fourth (alpha) channel is copied through unchanged. Only low-dynamic-range
// input is handled.

#include <cstdint>
#include <string>

namespace Ormel::Core {

class DenoiseDevice {
public:
    DenoiseDevice() = default;
    DenoiseDevice(const DenoiseDevice&) = delete;
    DenoiseDevice& operator=(const DenoiseDevice&) = delete;

    void commit();
    bool isCommitted() const { return committed_; }

    // The first error since the last query, which clears it; false when none.
    bool getError(std::string& message);
    // Keeps only the first error until it is queried.
    void setError(const std::string& message);

private:
    bool committed_ = false;
    std::string error_;
};

class DenoiseFilter {
public:
    // "RT" is the only filter type; any other records a device error.
    DenoiseFilter(DenoiseDevice& device, const std::string& type);
    DenoiseFilter(const DenoiseFilter&) = delete;
    DenoiseFilter& operator=(const DenoiseFilter&) = delete;

    // "color" (input) or "output": packed floats, 3 or 4 per pixel. The
    // buffers are shared, not copied: they must outlive execute.
    void setSharedImage(const std::string& name, float* data, int32_t floatsPerPixel, int32_t width,
                        int32_t height);
    // "hdr" only.
    void setBool(const std::string& name, bool value);
    void commit();
    // Writes the denoised picture into "output"; problems are recorded as
    // device errors and leave "output" as it was.
    void execute();

private:
    struct SharedImage {
        float* data = nullptr;
        int32_t floatsPerPixel = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    void run();

    DenoiseDevice& device_;
    bool knownType_ = false;
    bool committed_ = false;
    bool hdr_ = false;
    SharedImage color_;
    SharedImage output_;
};

} // namespace Ormel::Core
