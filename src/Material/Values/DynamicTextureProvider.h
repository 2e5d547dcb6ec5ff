#pragma once
// A texture that the viewer draws at run time. Every live provider is known
// by its handle, so that a handle read back from a text is only ever used
// while its provider exists.

#include <cstdint>

namespace Ormel::Mtl {

class DynamicTextureProvider {
public:
    // Registers the provider as live.
    DynamicTextureProvider();
    DynamicTextureProvider(const DynamicTextureProvider&) = delete;
    DynamicTextureProvider& operator=(const DynamicTextureProvider&) = delete;
    virtual ~DynamicTextureProvider();

    // Brings the texture up to date before a frame is drawn.
    virtual void refresh() = 0;

    // The handle that the text form of a dynamic texture prints.
    std::int64_t getHandle() const;
    // The live provider of that handle, or null.
    static DynamicTextureProvider* findLive(std::int64_t handle);
};

} // namespace Ormel::Mtl
