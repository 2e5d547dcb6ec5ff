// Radiance HDR files through stb_image's float loader.

#include <cstring>
#include <memory>

#include <stb/stb_image.h>

#include "Core/Image/Image.h"
#include "Core/Image/ImageCodec.h"
#include "Core/Image/ImageLayout.h"

namespace Ormel::Core {

bool decodeRadiance(const std::vector<uint8_t>& bytes, Image& image) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX))
        return false;
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels))
        return false;
    checkLayout(width, height, 32, channels);
    checkDecodedSides(width, height, 32, channels);

    // Rows come bottom-up as the engine keeps them. The flag is the calling
    // thread's own, so loads on other threads are not affected.
    stbi_set_flip_vertically_on_load_thread(1);
    const std::unique_ptr<float, void (*)(void*)> loaded(
        stbi_loadf_from_memory(bytes.data(), length, &width, &height, &channels, 0), &stbi_image_free);
    if (!loaded)
        return false;
    checkLayout(width, height, 32, channels);
    Image result(width, height, 32, channels, loaded.get(), true);
    image = std::move(result);
    return true;
}

} // namespace Ormel::Core
