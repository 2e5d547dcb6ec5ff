#pragma once
// A glTF document while it is written: the binary views and accessors, the
// JSON items of each top-level array in index order, and the registries that
// give materials and images one index each. The scene walk, the mesh and the
// material writers fill it; toJson assembles the text.

#include "IO/Formats/GLTF/GLTFBinary.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Core {
class Image;
}

namespace Ormel::Mtl {
class ImageRef;
class Material;
} // namespace Ormel::Mtl

namespace Ormel::IO {

class GLTFDocument {
public:
    // An image written beside a ".gltf": its safe, unique file name and PNG.
    struct SideImage {
        std::string fileName;
        std::vector<std::uint8_t> png;
    };

    // Binary: images go into the buffer; otherwise into side files.
    explicit GLTFDocument(bool binary);
    GLTFDocument(const GLTFDocument&) = delete;
    GLTFDocument& operator=(const GLTFDocument&) = delete;
    ~GLTFDocument();

    bool isBinary() const { return binary_; }

    // The document index of the material, its item written on first request;
    // -1 for none.
    std::int32_t getMaterialIndex(Mtl::Material* material);
    // The texture (and image) index of an image, written on first request:
    // a PNG in the buffer, or beside a ".gltf" under a safe unique name.
    std::int32_t getTextureIndex(const Mtl::ImageRef* image);
    // The same for an image made by the export itself, under `key`.
    std::int32_t getTextureIndex(const void* key, const std::string& name, const Core::Image& image);
    // A file name this export has not returned yet: the wanted one, else
    // "<wanted>_<n>.<extension>" with the first free n from 0.
    std::string makeUniqueFileName(const std::string& wanted);

    // The whole document; the buffer item gets `bufferUri` unless it is
    // empty, and is left out when there is no binary data.
    std::string toJson(const std::string& bufferUri, const std::vector<std::int32_t>& sceneNodes) const;

    GLTFBinary binary;
    std::vector<std::string> nodes, meshes, skins, materials, textures, images, animations;
    std::vector<SideImage> sideImages;
    bool usesTextureTransform = false;

private:
    bool binary_;
    std::map<const Mtl::Material*, std::int32_t> materialIndices_;
    std::map<const void*, std::int32_t> textureIndices_;
    std::set<std::string> usedFileNames_;
    // Images made by the export (merged metallic-roughness), never registered.
    std::vector<std::unique_ptr<Core::Image>> mergedImages_;
};

// Fails the export with ExceptionIO when a value is not finite: "invalid
// value (not a number or infinite) in <what>".
void requireFiniteGLTFValue(double value, const std::string& what);
// The name percent-encoded for a "uri" (every byte but letters, digits and
// "-._~").
std::string gltfUriOf(const std::string& name);
// The JSON text of a number (shortest form that reads back the same).
std::string gltfNumber(double value);

} // namespace Ormel::IO
