#include "IO/Formats/GLTF/GLTFFile.h"

#include "Core/Json/JSONWriter.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/System/WholeFiles.h"
#include "Geom/Matrix4.h"
#include "IO/Files/SafeFileName.h"
#include "IO/Formats/GLTF/GLTFAnimationWriter.h"
#include "IO/Formats/GLTF/GLTFDocument.h"
#include "IO/Formats/GLTF/GLTFMeshWriter.h"
#include "IO/Module/ExceptionIO.h"
#include "IO/Module/OrmelIO.h"
#include "Scene/Animation/Animation.h"
#include "Scene/Components/JointComponent.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/TypeCodes.h"
#include "Scene/Shapes/MeshAccess.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace Ormel::IO {

namespace {

// The scene walk: one node per visible occurrence, one mesh per distinct
// (shape, material, part transform).
class GLTFSceneWalk {
public:
    GLTFSceneWalk(GLTFDocument& document, std::vector<Scene::Animation*> animations)
        : document_(document), animations_(std::move(animations)) {}

    ~GLTFSceneWalk() {
        for (auto& access : accesses_)
            access->finish();
    }

    // The node index of the occurrence, -1 when it is hidden.
    std::int32_t writeNode(Scene::Occurrence* occurrence, bool exportRoot) {
        if (exportRoot ? !occurrence->getGlobalVisibility() : occurrence->getVisible() == Core::InheritableBool::False)
            return -1;
        const auto index = static_cast<std::int32_t>(document_.nodes.size());
        document_.nodes.emplace_back();
        nodeIndices_[occurrence] = index;

        std::vector<std::int32_t> children;
        for (Scene::Occurrence* child = occurrence->getFirstChild(); child != nullptr;
             child = child->getNextSibling()) {
            const std::int32_t childIndex = writeNode(child, false);
            if (childIndex >= 0)
                children.push_back(childIndex);
        }

        std::string item = "{\"name\":" + Core::JSONWriter::quote(occurrence->getName());
        Geom::Matrix4 matrix = occurrence->getTransform();
        // The scene counts millimetres, glTF metres.
        if (exportRoot)
            matrix = Geom::Matrix4::scaling3(0.001, 0.001, 0.001) * matrix;
        if (isGLTFAnimated(occurrence, animations_)) {
            // Animation channels replace translation, rotation and scale.
            item += "," + gltfTRSMembers(matrix, "the transform of occurrence " + describe(occurrence));
        } else if (!matrix.isIdentity()) {
            item += ",\"matrix\":[";
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) {
                    requireFiniteGLTFValue(matrix(r, c), "the transform of occurrence " + describe(occurrence));
                    item += (r == 0 && c == 0 ? "" : ",") + gltfNumber(matrix(r, c));
                }
            item += "]";
        }
        const auto [mesh, skin] = meshOf(occurrence);
        if (mesh >= 0)
            item += ",\"mesh\":" + std::to_string(mesh);
        if (skin >= 0)
            item += ",\"skin\":" + std::to_string(skin);
        if (!children.empty()) {
            item += ",\"children\":[";
            for (std::size_t i = 0; i < children.size(); ++i)
                item += (i > 0 ? "," : "") + std::to_string(children[i]);
            item += "]";
        }
        document_.nodes[static_cast<std::size_t>(index)] = item + "}";
        return index;
    }

    static std::string describe(Scene::Occurrence* occurrence) {
        return "'" + occurrence->getName() + "' (" + std::to_string(occurrence->getId()) + ")";
    }

    void writeAnimations(const Scene::Occurrence* root) {
        writeGLTFAnimations(document_, animations_, nodeIndices_, root, Geom::Matrix4::scaling3(0.001, 0.001, 0.001));
    }

    // The skins, once every node has its index: joints as node indices and
    // their inverse bind matrices.
    void writeSkins() {
        for (const GLTFMeshSkin& skin : skins_) {
            std::string joints;
            for (Polygonal::IJoint* joint : skin.joints) {
                auto* sceneJoint = dynamic_cast<Scene::Joint*>(joint);
                Scene::Occurrence* holder = sceneJoint != nullptr && sceneJoint->getComponent() != nullptr
                                                ? sceneJoint->getComponent()->getOccurrence()
                                                : nullptr;
                const auto found = nodeIndices_.find(holder);
                if (found == nodeIndices_.end())
                    throw ExceptionIO("a joint of a skinned mesh is not among the exported occurrences", "", "", 0);
                joints += (joints.empty() ? "" : ",") + std::to_string(found->second);
            }
            std::vector<float> matrices;
            for (const Geom::Matrix4& matrix : skin.inverseBinds)
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r) {
                        requireFiniteGLTFValue(matrix(r, c), "an inverse bind matrix");
                        matrices.push_back(static_cast<float>(matrix(r, c)));
                    }
            GLTFAccessorRecord accessor;
            accessor.view = document_.binary.addView(matrices.data(), matrices.size() * sizeof(float), 0, 0);
            accessor.count = skin.inverseBinds.size();
            accessor.type = "MAT4";
            const std::int32_t binds = document_.binary.addAccessor(std::move(accessor));
            document_.skins.push_back("{\"inverseBindMatrices\":" + std::to_string(binds) + ",\"joints\":[" +
                                      joints + "]}");
        }
    }

private:
    std::pair<std::int32_t, std::int32_t> meshOf(Scene::Occurrence* occurrence) {
        auto* part = dynamic_cast<Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, true));
        if (part == nullptr)
            return {-1, -1};
        Scene::TessellatedShape* shape = Scene::asTessellatedShape(part->getActiveShape());
        if (shape == nullptr)
            return {-1, -1};
        Mtl::Material* material = occurrence->getActiveMaterial();
        const Geom::Matrix4& transform = part->getTransform();
        std::vector<double> key(transform.m, transform.m + 16);
        const auto cacheKey = std::make_tuple(static_cast<const void*>(shape), static_cast<const void*>(material), key);
        const auto cached = meshes_.find(cacheKey);
        if (cached != meshes_.end())
            return cached->second;
        accesses_.push_back(std::make_unique<Scene::StaticMeshAccess>(shape));
        const Polygonal::StaticMesh* mesh = accesses_.back()->getStaticMesh();
        GLTFMeshSkin skin;
        std::pair<std::int32_t, std::int32_t> written{-1, -1};
        if (mesh != nullptr)
            written.first = writeGLTFMesh(document_, *mesh, transform, material, occurrence->getName(),
                                          "occurrence " + describe(occurrence), skin);
        if (written.first >= 0 && !skin.joints.empty()) {
            written.second = static_cast<std::int32_t>(skins_.size());
            skins_.push_back(std::move(skin));
        }
        meshes_[cacheKey] = written;
        return written;
    }

    GLTFDocument& document_;
    std::map<std::tuple<const void*, const void*, std::vector<double>>, std::pair<std::int32_t, std::int32_t>> meshes_;
    std::map<const Scene::Occurrence*, std::int32_t> nodeIndices_;
    std::vector<GLTFMeshSkin> skins_;
    std::vector<Scene::Animation*> animations_;
    std::vector<std::unique_ptr<Scene::StaticMeshAccess>> accesses_;
};

void putGLTFWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

GLTFFile::GLTFFile(bool binary) : binary_(binary), exportAnimations_(OrmelIO::instance()->exportAnimations) {}

GLTFFile::GLTFFile(bool binary, const std::string& path)
    : SceneFile(path), binary_(binary), exportAnimations_(OrmelIO::instance()->exportAnimations) {}

std::uint64_t GLTFFile::glbSizeLimit() const {
    return 0xFFFFFFFFull;
}

bool GLTFFile::writeBlock(Core::ReplacingFile& target, const void* data, std::size_t size) {
    return target.write(data, size);
}

void GLTFFile::exportScene(Scene::Occurrence* root) {
    const std::string path = getPath();
    const std::string folder = Core::getDirectory(path);
    GLTFDocument document(binary_);
    std::vector<std::int32_t> sceneNodes;
    {
        GLTFSceneWalk walk(document, exportAnimations_ ? Scene::AnimationLibrary::scene().getAnimations()
                                                       : std::vector<Scene::Animation*>());
        const std::int32_t rootNode = walk.writeNode(root, true);
        if (rootNode >= 0)
            sceneNodes.push_back(rootNode);
        walk.writeSkins();
        walk.writeAnimations(root);
    }
    const GLTFBinary& binary = document.binary;
    const std::uint64_t binaryLength = binary.getByteLength();

    // Every file is prepared in full before any replaces its target.
    std::vector<std::unique_ptr<Core::ReplacingFile>> pending;
    using GLTFBlockWriter = std::function<void(const void*, std::size_t)>;
    auto writeFile = [&](const std::string& target, const std::function<void(const GLTFBlockWriter&)>& content) {
        auto file = std::make_unique<Core::ReplacingFile>(target);
        content([&](const void* data, std::size_t size) {
            if (size > 0 && !writeBlock(*file, data, size))
                throw ExceptionIO("Unable to write glTF file %s", "", "", 0, target.c_str());
        });
        pending.push_back(std::move(file));
    };

    Core::createDirectory(folder, false);
    if (binary_) {
        std::string json = document.toJson("", sceneNodes);
        json.resize((json.size() + 3) / 4 * 4, ' ');
        const std::uint64_t total = 12 + 8 + json.size() + (binaryLength == 0 ? 0 : 8 + binaryLength);
        if (total > glbSizeLimit())
            throw ExceptionIO("The GLB file %s would reach %llu bytes, beyond the format's 4 GiB: export to .gltf "
                              "instead",
                              "", "", 0, path.c_str(), static_cast<unsigned long long>(total));
        std::vector<std::uint8_t> header;
        putGLTFWord(header, 0x46546C67);
        putGLTFWord(header, 2);
        putGLTFWord(header, static_cast<std::uint32_t>(total));
        putGLTFWord(header, static_cast<std::uint32_t>(json.size()));
        putGLTFWord(header, 0x4E4F534A);
        writeFile(path, [&](const GLTFBlockWriter& write) {
            write(header.data(), header.size());
            write(json.data(), json.size());
            if (binaryLength == 0)
                return;
            std::vector<std::uint8_t> binHeader;
            putGLTFWord(binHeader, static_cast<std::uint32_t>(binaryLength));
            putGLTFWord(binHeader, 0x004E4942);
            write(binHeader.data(), binHeader.size());
            binary.forEachBlock(write);
        });
    } else {
        std::string binName;
        if (binaryLength > 0) {
            binName = toSafeFileName(Core::getFileName(path, true) + ".bin");
            writeFile(folder + "/" + binName, [&](const GLTFBlockWriter& write) { binary.forEachBlock(write); });
        }
        for (const GLTFDocument::SideImage& image : document.sideImages)
            writeFile(folder + "/" + image.fileName,
                      [&](const GLTFBlockWriter& write) { write(image.png.data(), image.png.size()); });
        const std::string json = document.toJson(binName.empty() ? "" : gltfUriOf(binName), sceneNodes);
        writeFile(path, [&](const GLTFBlockWriter& write) { write(json.data(), json.size()); });
    }
    // The main file last: it is the one that refers to the others.
    for (auto& file : pending)
        file->commit();
}

} // namespace Ormel::IO
