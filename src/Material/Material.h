#pragma once
// A material: the entity that meshes, CAD faces and scene nodes refer to for
// their appearance. It has a name, is bound to one material pattern that
// names its parameters, and holds one value per parameter, in the pattern's
// parameter order. It follows the image registry, so that its textures
// follow replaced and removed images, caches whether it is transparent, and
// tells its receivers of its changes with Change messages. Holders in other
// modules (mesh patches, CAD faces, scene nodes) drop a material that goes
// through a destroyed-listener of the class (addDestroyedListener).

#include "Core/Entities/Entity.h"
#include "Core/Entities/Property.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Entities/UserData.h"
#include "Core/Entities/UserProperties.h"
#include "Core/Events/Emitter.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Threads/Mutex.h"
#include "Core/Utilities/Color.h"
#include "Material/Images/ImageDB.h"
#include "Material/MaterialUserData.h"
#include "Material/Patterns/MaterialPattern.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Mtl {

class CoeffOrTexture;
class ColorOrTexture;
class ImageRef;
class MaterialLibrary;
class TextureDef;

class Material : public Core::Entity,
                 public Core::Emitter,
                 public Core::UserDataOwner<MaterialUserDataManager>,
                 public Core::UserPropertiesOwner,
                 public ImageDB::Follower {
public:
    static constexpr std::int32_t typeCode = 11001;
    // Projects from this format version on carry the user properties.
    static constexpr std::int32_t firstVersionWithUserProperties = 18030014;

    enum ChangeKind : std::int32_t {
        PropertyChanged = 0,
        PatternChanged = 1,
        Recreated = 2,
        Deleting = 3,
    };

    class Change : public Core::Emitter::IMessage {
    public:
        explicit Change(std::int32_t kind) : kind(kind) {}
        const std::int32_t kind;
    };

    // Made by the entity factory: no id, no name, no pattern, no values until
    // the stream is read.
    explicit Material(Unregistered unregistered);
    // A material named `name` on `pattern`, its values copies of the
    // pattern's defaults (none without pattern). With `registerInLibrary`
    // and an id, it joins the library's list.
    Material(const std::string& name, MaterialPattern* pattern, bool registerInLibrary);
    ~Material() override;

    // Entity list (user properties, Id), Name, then the values.
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    Core::PropertyHandle getProperty(const std::string& name) override;
    // Marks the transparency stale and sends Change PropertyChanged.
    void propertyChanged(const std::string& name) override;
    const Core::UserPropertiesOwner* getUserPropertiesOwner() const override { return this; }
    Core::UserPropertiesOwner* getUserPropertiesOwner() override { return this; }
    Core::PropertiesOwner* getOwner() override { return this; }
    std::int32_t getMinimumFormatVersion(Core::Serializer& serializer) override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isTypeName(const std::string& name) const override { return name == "Material"; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || code == 1; }
    std::string getTypeName() const override { return "Material"; }
    // Name, pattern name (empty without pattern), then the values as one
    // block: 64-bit size, then the bytes.
    void write(Core::Serializer& serializer) const override;
    // Reads what write wrote; the values are rebuilt once the whole stream
    // is read, when custom patterns and images exist.
    void read(Core::Serializer& serializer) override;
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    // Red, green and blue of the diffuse of the standard view (whatever its
    // kind), alpha 1 - transparency.
    virtual CoreI::ColorAlpha getMainColor();

    const std::string& getName() const { return name_; }
    // Changes the name between the "Name" property's notifications.
    void setName(const std::string& name);
    // The name, or "Material <id>" when it is empty.
    std::string getDisplayName() const;

    MaterialPattern* getPattern() const { return pattern_; }
    // Binds the material to another pattern: the values become the new
    // pattern's defaults. Nothing happens for the bound pattern.
    void setPattern(MaterialPattern* pattern);

    // Cached answer of the pattern.
    bool isTransparent();
    // True when both materials use the same pattern and every value prints
    // as the matching value of the other. Names and user properties are not
    // compared; value lists of different lengths are never equivalent.
    bool isEquivalent(const Material& other) const;

    // The views of the pattern; the material must have one.
    void getStandardChannels(ColorOrTexture& ambient, ColorOrTexture& diffuse, ColorOrTexture& emissive,
                             ColorOrTexture& specular, double& shininess, double& transparency);
    void toPBR(ColorOrTexture& albedo, ColorOrTexture& normal, CoeffOrTexture& metallic,
               CoeffOrTexture& roughness, CoeffOrTexture& ao, CoeffOrTexture& opacity);
    std::vector<ImageRef*> getImages();
    bool isDynamic() const;
    void prepareForRendering();

    // One handle per value, in value order, owned by this material so that
    // changes through them notify it.
    void listValueProperties(std::vector<Core::PropertyHandle>& handles);
    const MaterialValues& getValues() const { return values_; }
    // Calls `visit` with every texture held by the values (texture
    // definitions, and colour or coefficient values of the texture kind).
    void forEachTexture(const std::function<void(const TextureDef&)>& visit) const;

    void imageRegistryChanged(const ImageDB::Change& change) override;

    ORMEL_PROPERTY(Name, Ormel::Core::StringProperty, true, "", "\"\"");

private:
    friend class MaterialLibrary;
    friend class MaterialPattern;
    friend class RestoreMaterialValues;

    void createValues(MaterialPattern* pattern);
    // Notes where the values that can hold a texture keep them, so that the
    // image messages, which reach every material, find them without a cast.
    void findTextureSlots();
    void relink(MaterialPattern* pattern);
    void markTransparencyStale();
    void restoreValues(const std::string& patternName, Core::IReader& block,
                       Core::Serializer::EntityResolver* resolver);
    // Every texture value on `old` takes `replacement`, stored through its
    // handle so that the change is notified and recorded.
    void replaceImage(const ImageRef* old, ImageRef* replacement);
    void send(std::int32_t kind);

    // Links of the library's list.
    Material* newer_ = nullptr;
    Material* older_ = nullptr;
    MaterialPattern* pattern_ = nullptr;
    // Links of the pattern's list of materials.
    Material* patternPrevious_ = nullptr;
    Material* patternNext_ = nullptr;
    Core::Mutex transparencyMutex_;
    bool transparent_ = false;
    bool transparencyStale_ = true;
    bool following_ = false;
    MaterialValues values_;
    struct TextureSlot {
        std::int32_t typeCode;
        const void* value;
    };
    std::vector<TextureSlot> textureSlots_;
    std::string name_;
};

} // namespace Ormel::Mtl
