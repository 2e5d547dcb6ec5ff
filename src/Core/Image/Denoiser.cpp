#include "Core/Image/Denoiser.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include "Core/Logging/Log.h"

namespace Ormel::Core {

namespace {

// Patch and search windows of the non-local-means filter.
constexpr int PATCH_SIZE = 7;
constexpr int SEARCH_SIZE = 21;
// Filter strength relative to the measured noise deviation.
constexpr double STRENGTH_PER_SIGMA = 1.0;

uint8_t toByte(float value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Standard deviation of additive noise in a grey picture, from the mean
// absolute response of a Laplacian difference mask that cancels smooth
// ramps (Immerkaer's estimate).
double estimateNoiseSigma(const cv::Mat& grey) {
    if (grey.rows < 3 || grey.cols < 3)
        return 0;
    static const float mask[9] = {1, -2, 1, -2, 4, -2, 1, -2, 1};
    cv::Mat response;
    cv::filter2D(grey, response, CV_32F, cv::Mat(3, 3, CV_32F, const_cast<float*>(mask)), cv::Point(-1, -1), 0,
                 cv::BORDER_REFLECT);
    // Only the inner pixels have a full neighbourhood.
    const cv::Mat inner = response(cv::Rect(1, 1, grey.cols - 2, grey.rows - 2));
    const double total = cv::sum(cv::abs(inner))[0];
    return std::sqrt(M_PI / 2) * total / (6.0 * (grey.cols - 2) * (grey.rows - 2));
}

void logDenoiserOnce() {
    static std::once_flag logged;
    std::call_once(logged, [] { printInfo("Denoiser in use: non-local means (OpenCV)\n"); });
}

} // namespace

void DenoiseDevice::commit() {
    committed_ = true;
}

bool DenoiseDevice::getError(std::string& message) {
    if (error_.empty())
        return false;
    message = std::move(error_);
    error_.clear();
    return true;
}

void DenoiseDevice::setError(const std::string& message) {
    if (error_.empty())
        error_ = message.empty() ? "unknown error" : message;
}

DenoiseFilter::DenoiseFilter(DenoiseDevice& device, const std::string& type) : device_(device) {
    knownType_ = type == "RT";
    if (!knownType_)
        device_.setError("unknown filter type: " + type);
}

void DenoiseFilter::setSharedImage(const std::string& name, float* data, int32_t floatsPerPixel, int32_t width,
                                   int32_t height) {
    committed_ = false;
    SharedImage image{data, floatsPerPixel, width, height};
    if (name == "color")
        color_ = image;
    else if (name == "output")
        output_ = image;
    else
        device_.setError("unknown image: " + name);
}

void DenoiseFilter::setBool(const std::string& name, bool value) {
    committed_ = false;
    if (name == "hdr")
        hdr_ = value;
    else
        device_.setError("unknown parameter: " + name);
}

void DenoiseFilter::commit() {
    if (!device_.isCommitted()) {
        device_.setError("device not committed");
        return;
    }
    committed_ = knownType_;
}

void DenoiseFilter::execute() {
    if (!committed_) {
        device_.setError("filter not committed");
        return;
    }
    if (hdr_) {
        device_.setError("high-dynamic-range input is not supported");
        return;
    }
    const bool validFormat = color_.floatsPerPixel == 3 || color_.floatsPerPixel == 4;
    if (color_.data == nullptr || output_.data == nullptr || !validFormat || color_.width < 1 ||
        color_.height < 1 || output_.floatsPerPixel != color_.floatsPerPixel || output_.width != color_.width ||
        output_.height != color_.height) {
        device_.setError("invalid or missing \"color\" and \"output\" images");
        return;
    }
    try {
        run();
    } catch (const cv::Exception& error) {
        device_.setError(error.what());
    }
}

void DenoiseFilter::run() {
    logDenoiserOnce();
    const int32_t channels = color_.floatsPerPixel;
    const size_t pixelCount = static_cast<size_t>(color_.width) * static_cast<size_t>(color_.height);

    // The filter works on bytes in B, G, R order.
    cv::Mat bgr(color_.height, color_.width, CV_8UC3);
    uint8_t* target = bgr.ptr<uint8_t>();
    for (size_t i = 0; i < pixelCount; ++i) {
        const float* pixel = color_.data + i * channels;
        target[3 * i] = toByte(pixel[2]);
        target[3 * i + 1] = toByte(pixel[1]);
        target[3 * i + 2] = toByte(pixel[0]);
    }
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    const float strength = static_cast<float>(estimateNoiseSigma(grey) * STRENGTH_PER_SIGMA);

    cv::Mat denoised;
    if (strength > 0)
        cv::fastNlMeansDenoisingColored(bgr, denoised, strength, strength, PATCH_SIZE, SEARCH_SIZE);
    else
        denoised = bgr;

    const uint8_t* source = denoised.ptr<uint8_t>();
    for (size_t i = 0; i < pixelCount; ++i) {
        float* pixel = output_.data + i * channels;
        pixel[0] = source[3 * i + 2] / 255.0f;
        pixel[1] = source[3 * i + 1] / 255.0f;
        pixel[2] = source[3 * i] / 255.0f;
        if (channels == 4)
            pixel[3] = color_.data[i * channels + 3];
    }
}

} // namespace Ormel::Core
