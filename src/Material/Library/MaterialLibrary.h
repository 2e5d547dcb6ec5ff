#pragma once
// The registry of patterns and materials: the built-in patterns, the custom
// ones (kind 0, entities), and the list of materials from the newest to the
// oldest, threaded through the materials themselves. It writes and reads
// that list with the project.

#include "Core/Events/Emitter.h"
#include "Core/Threads/Mutex.h"
#include "Core/Utilities/Color.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::Mtl {

class ColorOrTexture;
class Material;
class MaterialPattern;

class MaterialLibrary : public Core::ThreadSafe, public Core::Emitter {
public:
    enum ChangeKind : std::int32_t { Added = 0, Removed = 1 };

    // A material or a pattern was added or removed.
    class Change : public Core::Emitter::IMessage {
    public:
        Change(std::int32_t kind, Material* material, MaterialPattern* pattern)
            : kind(kind), material(material), pattern(pattern) {}
        const std::int32_t kind;
        Material* const material;
        MaterialPattern* const pattern;
    };

    MaterialLibrary();
    ~MaterialLibrary() override;

    // "PBR", "standard", "color", "unlittexture", "text", "dynamictexture".
    void createBuiltInPatterns();

    // Exception "Material pattern with this name (%s) already exists !" when
    // the name is taken; hidden patterns are added without a message.
    void addPattern(MaterialPattern* pattern);
    void removePattern(MaterialPattern* pattern);
    // A custom pattern's "Name" changed: it is registered under its new name.
    // A name that another pattern holds is refused (the same exception), and
    // the pattern keeps its old registration.
    void renamePattern(MaterialPattern* pattern, const std::string& propertyName);
    // The pattern of exactly this name, or null.
    MaterialPattern* getPattern(const std::string& name) const;
    // The name under which the pattern is registered (empty when it is not).
    std::string getRegisteredName(MaterialPattern* pattern) const;
    // The patterns that are not hidden, by object identity.
    void listPatterns(std::vector<MaterialPattern*>& patterns) const;
    // The registered custom patterns (kind 0).
    void listCustomPatterns(std::vector<MaterialPattern*>& patterns) const;

    void addMaterial(Material* material);
    // A material that is not listed is left alone and nothing is sent.
    void removeMaterial(Material* material);
    // From the most recently added to the oldest.
    void listMaterials(std::vector<Material*>& materials) const;
    std::uint64_t getMaterialCount() const;

    Material* createMaterial(const std::string& name, MaterialPattern* pattern, bool registerInLibrary);
    Material* createColorMaterial(const std::string& name, const CoreI::ColorAlpha& color, bool registerInLibrary);
    Material* createStandardMaterial(const std::string& name, const ColorOrTexture& diffuse,
                                     const ColorOrTexture& ambient, const ColorOrTexture& emissive,
                                     const ColorOrTexture& specular, double shininess, double transparency,
                                     bool registerInLibrary);

    // Session reset: forgets every material and custom pattern without
    // destroying them; the built-in patterns stay.
    void clear();

    // The listed count, each material (newest first) as a reference, the
    // stored count.
    void write(Core::Serializer& serializer) const;
    // The list comes back in its stored order once the load has read every
    // entity.
    void read(Core::Serializer& serializer);
    // Appends the materials at the oldest end, in order (the load's step).
    void relinkMaterials(const std::vector<Material*>& materials);

private:
    bool isListed(const Material* material) const;
    void unlink(Material* material);
    void send(std::int32_t kind, Material* material, MaterialPattern* pattern);

    std::uint64_t count_ = 0;
    Material* newest_ = nullptr;
    Material* oldest_ = nullptr;
    std::set<MaterialPattern*> patterns_;
    std::set<MaterialPattern*> customPatterns_;
    std::map<std::string, MaterialPattern*> patternsByName_;
    std::map<MaterialPattern*, std::string> patternNames_;
    std::vector<std::unique_ptr<MaterialPattern>> builtInPatterns_;
};

} // namespace Ormel::Mtl
