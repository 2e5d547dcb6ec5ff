// The entry points of the image codec module (see ImageCodecsModule.h in
// Core/Image): OpenCV's decoding and encoding, behind C names that the Core
// finds with dlsym.
#include "Core/Image/ImageCodecsModule.h"

#include <opencv2/imgcodecs.hpp>

extern "C" {

bool ormelDecodeImage(const std::vector<std::uint8_t>* bytes, cv::Mat* decoded) {
    try {
        *decoded = cv::imdecode(*bytes, cv::IMREAD_UNCHANGED);
        return true;
    } catch (const cv::Exception&) {
        return false;
    }
}

bool ormelEncodeImage(const char* extension, const cv::Mat* matrix, std::vector<std::uint8_t>* encoded) {
    try {
        return cv::imencode(extension, *matrix, *encoded);
    } catch (const cv::Exception&) {
        return false;
    }
}

} // extern "C"
