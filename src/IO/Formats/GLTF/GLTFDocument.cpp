#include "IO/Formats/GLTF/GLTFDocument.h"

#include "Core/Image/Image.h"
#include "Core/Json/JSONWriter.h"
#include "IO/Files/SafeFileName.h"
#include "Material/Images/ImageRef.h"
#include "IO/Module/ExceptionIO.h"

#include <cmath>

namespace Ormel::IO {

void requireFiniteGLTFValue(double value, const std::string& what) {
    if (!std::isfinite(value))
        throw ExceptionIO("invalid value (not a number or infinite) in %s", "", "", 0, what.c_str());
}

std::string gltfNumber(double value) {
    return Core::JSONWriter::formatNumber(value);
}

GLTFDocument::GLTFDocument(bool binary) : binary_(binary) {}

GLTFDocument::~GLTFDocument() = default;

std::string gltfUriOf(const std::string& name) {
    static const char digits[] = "0123456789ABCDEF";
    std::string uri;
    for (unsigned char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += digits[c >> 4];
            uri += digits[c & 15];
        }
    }
    return uri;
}

std::int32_t GLTFDocument::getTextureIndex(const Mtl::ImageRef* image) {
    return getTextureIndex(image, image->getName(), image->getImage());
}

std::int32_t GLTFDocument::getTextureIndex(const void* key, const std::string& name, const Core::Image& image) {
    const auto found = textureIndices_.find(key);
    if (found != textureIndices_.end())
        return found->second;
    std::vector<std::uint8_t> png;
    const Core::Image* source = &image;
    Core::Image eightBits;
    if (image.bitsPerChannel == 16) {
        eightBits = image.to8Bits();
        source = &eightBits;
    }
    source->encode(png, ".png", true);
    const auto index = static_cast<std::int32_t>(images.size());
    std::string item = "{\"name\":" + Core::JSONWriter::quote(name);
    if (binary_) {
        const std::int32_t view = binary.addView(std::move(png), 0, 0);
        item += ",\"bufferView\":" + std::to_string(view) + ",\"mimeType\":\"image/png\"";
    } else {
        std::string wanted = toSafeFileName(name);
        const std::size_t dot = wanted.rfind('.');
        if (dot == std::string::npos || wanted.substr(dot) != ".png")
            wanted += ".png";
        SideImage side{makeUniqueFileName(wanted), std::move(png)};
        item += ",\"uri\":" + Core::JSONWriter::quote(gltfUriOf(side.fileName));
        sideImages.push_back(std::move(side));
    }
    images.push_back(item + "}");
    textures.push_back("{\"sampler\":0,\"source\":" + std::to_string(index) + "}");
    textureIndices_[key] = index;
    return index;
}

std::string GLTFDocument::makeUniqueFileName(const std::string& wanted) {
    std::string name = wanted;
    if (usedFileNames_.count(name) != 0) {
        const std::size_t dot = wanted.rfind('.');
        const std::string extension = dot == std::string::npos ? std::string() : wanted.substr(dot + 1);
        for (std::uint64_t counter = 0;; ++counter) {
            name = wanted + "_" + std::to_string(counter) + "." + extension;
            if (usedFileNames_.count(name) == 0)
                break;
        }
    }
    usedFileNames_.insert(name);
    return name;
}

namespace {

void appendGLTFArray(std::string& out, const char* key, const std::vector<std::string>& items) {
    if (items.empty())
        return;
    out += ",\"";
    out += key;
    out += "\":[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        out += items[i];
    }
    out += ']';
}

std::string gltfFloatList(const std::vector<float>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += gltfNumber(static_cast<double>(values[i]));
    }
    return text + "]";
}

} // namespace

std::string GLTFDocument::toJson(const std::string& bufferUri, const std::vector<std::int32_t>& sceneNodes) const {
    std::string out = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Ormel\"}";
    if (usesTextureTransform)
        out += ",\"extensionsUsed\":[\"KHR_texture_transform\"]";
    out += ",\"scene\":0,\"scenes\":[{";
    if (!sceneNodes.empty()) {
        out += "\"nodes\":[";
        for (std::size_t i = 0; i < sceneNodes.size(); ++i)
            out += (i > 0 ? "," : "") + std::to_string(sceneNodes[i]);
        out += ']';
    }
    out += "}]";
    appendGLTFArray(out, "nodes", nodes);
    appendGLTFArray(out, "meshes", meshes);
    appendGLTFArray(out, "skins", skins);
    appendGLTFArray(out, "animations", animations);
    appendGLTFArray(out, "materials", materials);
    appendGLTFArray(out, "textures", textures);
    appendGLTFArray(out, "images", images);
    if (!textures.empty())
        out += ",\"samplers\":[{\"wrapS\":10497,\"wrapT\":10497}]";

    std::vector<std::string> accessors;
    for (const GLTFAccessorRecord& a : binary.getAccessors()) {
        std::string item = "{\"bufferView\":" + std::to_string(a.view) +
                           ",\"componentType\":" + std::to_string(a.componentType) +
                           ",\"count\":" + std::to_string(a.count) + ",\"type\":\"" + a.type + "\"";
        if (!a.min.empty())
            item += ",\"min\":" + gltfFloatList(a.min) + ",\"max\":" + gltfFloatList(a.max);
        accessors.push_back(item + "}");
    }
    appendGLTFArray(out, "accessors", accessors);

    std::vector<std::string> views;
    for (const GLTFViewRecord& v : binary.getViews()) {
        std::string item = "{\"buffer\":0,\"byteOffset\":" + std::to_string(v.offset) +
                           ",\"byteLength\":" + std::to_string(v.length);
        if (v.stride > 0)
            item += ",\"byteStride\":" + std::to_string(v.stride);
        if (v.target > 0)
            item += ",\"target\":" + std::to_string(v.target);
        views.push_back(item + "}");
    }
    appendGLTFArray(out, "bufferViews", views);

    if (binary.getByteLength() > 0) {
        std::string buffer = "{\"byteLength\":" + std::to_string(binary.getByteLength());
        if (!bufferUri.empty())
            buffer += ",\"uri\":" + Core::JSONWriter::quote(bufferUri);
        appendGLTFArray(out, "buffers", {buffer + "}"});
    }
    return out + "}\n";
}

} // namespace Ormel::IO
