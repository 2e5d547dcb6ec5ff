#pragma once
// Shared by the glTF tests: reading back a written ".gltf" or ".glb" (the
// document, its buffer and the values of its accessors), and the outside
// checks every written file goes through: the Khronos validator and the
// triangle count three.js draws in headless Chromium (tools/gltf). A missing
// tool fails the test, it never skips it.

#include "SourcePaths.h"

#include "Core/Json/JSONReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::IO::Testing {

using GLTFValue = Core::JSONReader::Value;

inline std::u16string gltfKey(const std::string& key) {
    return std::u16string(key.begin(), key.end());
}

inline std::string gltfFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::uint32_t gltfWordAt(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// A written document read back: its JSON and its single buffer.
struct GLTFReadBack {
    std::unique_ptr<GLTFValue> json;
    std::string buffer;

    const GLTFValue& root() const { return *json; }
    // Member `key` of the object; fails the test (and answers a null value)
    // when it is missing.
    static const GLTFValue& at(const GLTFValue& object, const std::string& key) {
        static const GLTFValue none;
        const GLTFValue* member = object.child(gltfKey(key));
        EXPECT_NE(member, nullptr) << "missing member " << key;
        return member != nullptr ? *member : none;
    }
    static const GLTFValue& item(const GLTFValue& array, std::size_t index) {
        return *array.getArray().at(index);
    }
    static int integer(const GLTFValue& value) { return static_cast<int>(value.getNumber()); }
    static std::string text(const GLTFValue& value) {
        const std::u16string& s = value.getString();
        return std::string(s.begin(), s.end());
    }
    std::size_t count(const std::string& key) const {
        const GLTFValue* array = json->child(gltfKey(key));
        return array == nullptr ? 0 : array->getArray().size();
    }

    // The accessor's elements as doubles, component after component.
    std::vector<double> values(int accessor) const {
        const GLTFValue& a = item(at(root(), "accessors"), static_cast<std::size_t>(accessor));
        const GLTFValue& view = item(at(root(), "bufferViews"), static_cast<std::size_t>(integer(at(a, "bufferView"))));
        const std::string type = text(at(a, "type"));
        const int width = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : 16;
        const int component = integer(at(a, "componentType"));
        const std::size_t size = component == 5126 || component == 5125 ? 4 : component == 5123 ? 2 : 1;
        const std::size_t start = view.hasChild(u"byteOffset") ? static_cast<std::size_t>(at(view, "byteOffset").getNumber()) : 0;
        const std::size_t stride = view.hasChild(u"byteStride") ? static_cast<std::size_t>(integer(at(view, "byteStride")))
                                                                  : size * static_cast<std::size_t>(width);
        std::vector<double> out;
        const auto elements = static_cast<std::size_t>(integer(at(a, "count")));
        for (std::size_t e = 0; e < elements; ++e)
            for (int c = 0; c < width; ++c) {
                const std::size_t offset = start + e * stride + static_cast<std::size_t>(c) * size;
                if (offset + size > buffer.size()) {
                    ADD_FAILURE() << "accessor " << accessor << " reads past the buffer";
                    return out;
                }
                if (component == 5126) {
                    float f = 0;
                    std::memcpy(&f, buffer.data() + offset, 4);
                    out.push_back(f);
                } else if (component == 5125) {
                    out.push_back(gltfWordAt(buffer, offset));
                } else if (component == 5123) {
                    std::uint16_t s = 0;
                    std::memcpy(&s, buffer.data() + offset, 2);
                    out.push_back(s);
                } else {
                    out.push_back(static_cast<unsigned char>(buffer[offset]));
                }
            }
        return out;
    }
};

// The file name a percent-encoded "uri" stands for.
inline std::string gltfDecodedUri(const std::string& uri) {
    std::string name;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size()) {
            name += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            name += uri[i];
        }
    }
    return name;
}

// Reads a ".gltf" (buffer from its "uri" beside it) or a ".glb" (checking
// the container's magic, version, length and chunk types on the way).
inline GLTFReadBack readGLTF(const std::string& path) {
    GLTFReadBack back;
    const std::string bytes = gltfFileBytes(path);
    std::string json;
    if (bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0) {
        EXPECT_GE(bytes.size(), 20u);
        EXPECT_EQ(gltfWordAt(bytes, 4), 2u);
        EXPECT_EQ(gltfWordAt(bytes, 8), bytes.size()) << "the length field is the file size";
        const std::uint32_t jsonLength = gltfWordAt(bytes, 12);
        EXPECT_EQ(jsonLength % 4, 0u);
        EXPECT_EQ(bytes.compare(16, 4, "JSON"), 0);
        json = bytes.substr(20, jsonLength);
        const std::size_t bin = 20 + jsonLength;
        if (bin < bytes.size()) {
            const std::uint32_t binLength = gltfWordAt(bytes, bin);
            EXPECT_GT(binLength, 0u) << "no empty BIN chunk";
            EXPECT_EQ(bytes.compare(bin + 4, 4, std::string("BIN\0", 4)), 0);
            back.buffer = bytes.substr(bin + 8, binLength);
        }
    } else {
        json = bytes;
    }
    back.json = Core::JSONReader::parse(json.c_str());
    if (!back.json) {
        ADD_FAILURE() << "not JSON: " << json.substr(0, 200);
        back.json = Core::JSONReader::parse("{}");
        return back;
    }
    const GLTFValue* buffers = back.json->child(u"buffers");
    if (buffers != nullptr && !buffers->getArray().empty()) {
        const GLTFValue& buffer = *buffers->getArray()[0];
        if (buffer.hasChild(u"uri"))
            back.buffer = gltfFileBytes(
                (std::filesystem::path(path).parent_path() / gltfDecodedUri(GLTFReadBack::text(*buffer.child(u"uri"))))
                    .string());
        EXPECT_EQ(back.buffer.size(), static_cast<std::size_t>(buffer.child(u"byteLength")->getNumber()));
    }
    return back;
}

// Runs a command; answers its exit status and output.
inline int runGLTFTool(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::array<char, 4096> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr)
        output += chunk.data();
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The validator reports no error and three.js draws `triangles` triangles.
inline void checkGLTFWithTools(const std::string& path, int triangles) {
    const std::filesystem::path tools = Tests::sourcePath("tools/gltf");
    const std::filesystem::path modules = tools / "node_modules";
    std::string output;
    if (runGLTFTool("command -v node chromium", output) != 0 ||
        !std::filesystem::exists(modules / "gltf-validator") || !std::filesystem::exists(modules / "three")) {
        ADD_FAILURE() << "the glTF check tools are missing (node, chromium, tools/gltf/node_modules): run tools/setup";
        return;
    }
    const std::string quoted = "'" + path + "'";
    EXPECT_EQ(runGLTFTool("node '" + (tools / "validate.mjs").string() + "' " + quoted, output), 0)
        << path << ":\n" << output;
    EXPECT_EQ(runGLTFTool("'" + (tools / "three-count").string() + "' " + quoted, output), 0) << output;
    EXPECT_NE(output.find("LOADED tris=" + std::to_string(triangles) + "\n"), std::string::npos)
        << path << ": " << output;
}

} // namespace Ormel::IO::Testing
