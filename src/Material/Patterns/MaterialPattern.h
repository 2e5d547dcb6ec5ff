#pragma once
// The kind of a material: the names, kinds and defaults of its parameters,
// the GLSL sources the renderer draws it with, its standard and PBR views,
// the images it uses and whether it lets light through. Every material points
// to one pattern; the pattern keeps the list of the materials on it.

#include "Core/Entities/UserData.h"
#include "Core/Events/Emitter.h"
#include "Core/Threads/Mutex.h"
#include "Material/MaterialUserData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Core {
class Entity;
class PropertyHandle;
class Serializer;
class VirtualProperty;
} // namespace Ormel::Core

namespace Ormel::Mtl {

class CoeffOrTexture;
class ColorOrTexture;
class ImageRef;
class Material;

using MaterialValues = std::vector<std::unique_ptr<Core::VirtualProperty>>;

// Kind codes of the patterns.
namespace PatternKind {
inline constexpr std::int32_t Custom = 0;
inline constexpr std::int32_t Color = 1;
inline constexpr std::int32_t Standard = 2;
inline constexpr std::int32_t PBR = 3;
inline constexpr std::int32_t UnlitTexture = 4;
inline constexpr std::int32_t Text = 5;
inline constexpr std::int32_t DynamicTexture = 15;
} // namespace PatternKind

class MaterialPattern : public Core::Emitter, public Core::UserDataOwner<MaterialUserDataManager> {
public:
    MaterialPattern() = default;
    MaterialPattern(const MaterialPattern&) = delete;
    MaterialPattern& operator=(const MaterialPattern&) = delete;
    // Every material still on the pattern is left without pattern, between
    // its will-change and changed hooks.
    ~MaterialPattern() override;

    // Appends one handle per parameter, in parameter order, bound to the
    // pattern's stored default.
    virtual void listParameters(std::vector<Core::PropertyHandle>& handles);
    // The material seen as a standard material. Here: ambient black, diffuse
    // white, emissive and specular black, shininess and transparency 0, then
    // the pattern check (Exception "the pattern of the material is not
    // valid" for a material of another pattern).
    virtual void toStandard(Material& material, ColorOrTexture& ambient, ColorOrTexture& diffuse,
                            ColorOrTexture& emissive, ColorOrTexture& specular, double& shininess,
                            double& transparency);
    // The material seen as a PBR material. Here: albedo white, normal black,
    // metallic and roughness 0.5, ao and opacity 1, then the check.
    virtual void toPBR(Material& material, ColorOrTexture& albedo, ColorOrTexture& normal,
                       CoeffOrTexture& metallic, CoeffOrTexture& roughness, CoeffOrTexture& ao,
                       CoeffOrTexture& opacity);
    // One entry per textured parameter (null for a texture without image),
    // duplicates kept. Here: the check, then none.
    virtual std::vector<ImageRef*> getImages(Material& material);
    virtual ImageRef* getFirstTextureImage(Material& material);
    virtual bool isTransparent(Material& material);
    virtual std::string getName() const = 0;
    virtual std::int32_t getKind() const = 0;
    // Hidden patterns stay out of the public list and the library's messages.
    virtual bool isHidden() const;
    virtual std::string getVertexShaderCode() const = 0;
    virtual std::string getFragmentShaderCode() const = 0;
    // Every value in list order, each through its own write.
    virtual void writeValues(const MaterialValues& values, Core::Serializer& serializer);
    // One fresh value per parameter (a copy of the default), appended, then
    // read from the stream.
    virtual void readValues(MaterialValues& values, Material& material, Core::Serializer& serializer);
    virtual void prepareForRendering(Material& material);
    // Materials that must be prepared before every frame.
    virtual bool isDynamic() const;
    // The entity of a custom pattern (kind 0); null for the others.
    virtual Core::Entity* asEntity();

    void registerInLibrary();
    void unregisterFromLibrary();

    // The materials on the pattern, most recently linked first. Changes are
    // serialised by the pattern's own lock: the steps of a project load bind
    // materials to their patterns from several threads at once.
    void linkMaterial(Material* material);
    void unlinkMaterial(Material* material);
    std::vector<Material*> listMaterials() const;

protected:
    // Exception "the pattern of the material is not valid" unless the
    // material is on this pattern.
    void check(const Material& material) const;
    // Leaves every material on the pattern without it; derived destructors
    // call it while their part of the pattern still exists.
    void releaseMaterials();
    // Leaves every material on the pattern without it, silently, for a
    // teardown in which the materials go too: none keeps a pointer to a
    // pattern that is gone.
    void forgetMaterials();

private:
    mutable Core::Mutex materialsMutex_;
    Material* firstMaterial_ = nullptr;
};

} // namespace Ormel::Mtl
