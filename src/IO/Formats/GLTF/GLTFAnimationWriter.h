#pragma once
// Node transforms as glTF translation, rotation and scale, and the scene's
// animations of exported occurrences as glTF animations. The scene is only
// read: the channels are evaluated, never applied.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Ormel::Geom {
class Matrix4;
}
namespace Ormel::Scene {
class Animation;
class Occurrence;
} // namespace Ormel::Scene

namespace Ormel::IO {

class GLTFDocument;

// The members "translation", "rotation" (a unit quaternion x, y, z, w) and
// "scale" of an affine matrix (a mirror goes to a negative x scale).
std::string gltfTRSMembers(const Geom::Matrix4& matrix, const std::string& where);

// True when one of the animations moves the occurrence with keys.
bool isGLTFAnimated(const Scene::Occurrence* occurrence, const std::vector<Scene::Animation*>& animations);

// One glTF animation per scene animation that moves an exported node: linear
// samplers at the keys' times (in seconds; negative times and times that
// would not increase as floats are left out) for translation, rotation and
// scale. `rootScale` premultiplies the export root's matrices.
void writeGLTFAnimations(GLTFDocument& document, const std::vector<Scene::Animation*>& animations,
                         const std::map<const Scene::Occurrence*, std::int32_t>& nodes,
                         const Scene::Occurrence* root, const Geom::Matrix4& rootScale);

} // namespace Ormel::IO
