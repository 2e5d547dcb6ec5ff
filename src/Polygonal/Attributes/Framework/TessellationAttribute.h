#pragma once
// Root of the values a tessellation carries besides positions and topology
// (normals, texture coordinates, patches, flags, scratch data): a named
// entity bound to at most one tessellation. While bound it sits in exactly
// one tessellation's attribute list. Each kind has a twin in the compact
// form (a StaticMesh::AttributePrivate) through which it survives the
// conversions between the two mesh forms.

#include "Core/Entities/Entity.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Entities/UserData.h"
#include "Core/Memory/Singleton.h"
#include "Polygonal/Attributes/Framework/ElementTables.h"
#include "Polygonal/Attributes/Framework/TessellationReferenceProperty.h"
#include "Polygonal/Module/TypeCodes.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <cstdint>
#include <string>

namespace Ormel::Polygonal {

class Element;
class Tessellation;

// Slot ids of the data that clients hang on attributes.
class TessellationAttributeUserDataManager : public Core::UserDataManager,
                                             public Core::Singleton<TessellationAttributeUserDataManager> {};

class TessellationAttribute : public Core::Entity,
                              public Core::UserDataOwner<TessellationAttributeUserDataManager> {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellationAttribute;

    // The compact-form twin: the name; kinds derive their twins from it and
    // add their stored values.
    class TessellationAttributeStaticMeshPrivate : public StaticMesh::AttributePrivate {
    public:
        TessellationAttributeStaticMeshPrivate() = default;
        explicit TessellationAttributeStaticMeshPrivate(std::string name) : name(std::move(name)) {}

        StaticMesh::AttributePrivate* clone(Core::CloneMap& context) const override;
        // Nothing to renumber here.
        void remapIndices(const StaticMesh::IndexMaps& maps) override {}
        // The name as a length-prefixed string.
        void write(Core::Serializer& serializer) const override;
        void read(Core::Serializer& serializer) override;

        std::string name;
    };

    ORMEL_PROPERTY(Name, Core::StringProperty, true, "", "\"\"");
    ORMEL_PROPERTY(Tessellation, TessellationReferenceProperty, true, "", "0");

    // Unbound, with the name; kinds attach in their own constructors.
    explicit TessellationAttribute(const std::string& name = "");
    // The module factory's and the stream reader's path.
    TessellationAttribute(Unregistered unregistered, const std::string& name);
    ~TessellationAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Entity::isKindOf(code); }
    std::string getTypeName() const override { return "TessellationAttribute"; }
    // Listeners first; then, when asked to detach, the attribute leaves its
    // tessellation. The user data goes with the object.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    // The entity's properties, then Name and Tessellation.
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // The tessellation's change first, then the entity's.
    void markModified() override;
    // The entity part, then the tessellation reference.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;

    // Names and binds: a given name wins, else a name set by the kind's
    // constructor stays, else the type name; the attribute goes to the front
    // of the tessellation's list.
    virtual void attach(const std::string& name, Tessellation* tessellation);
    // Whether the other attribute can take this one's values in a merge.
    virtual bool isCompatibleWith(const TessellationAttribute* other) const { return false; }
    // A new attribute of the same kind and parameters, attached to the
    // tessellation, holding no values.
    virtual TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const = 0;
    virtual bool isElementAttribute() const { return false; }
    // Writes the element's values into the twin; ExceptionNotYetImplemented
    // for kinds without values in the compact form.
    virtual void storeElementValues(Element* element, TessellationAttributeStaticMeshPrivate* twin,
                                    ElementIndexTables& tables) const;
    // A new empty twin of the kind.
    virtual TessellationAttributeStaticMeshPrivate* createStaticMeshStorage() const;
    // Copies the attribute's own data (here the name) into the twin.
    virtual void fillStaticMeshStorage(TessellationAttributeStaticMeshPrivate* twin) const;
    // The reverse for a tessellation built from a compact mesh: attach with
    // the twin's name; kinds with values then set them on the created
    // elements.
    virtual void attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin,
                                             Tessellation* tessellation, const CreatedElementTables& tables);

    const std::string& getName() const { return name_; }
    Tessellation* getTessellation() const { return tessellation_; }
    // With property notification.
    void setName(const std::string& name);
    void setTessellation(Tessellation* tessellation);
    // Out of the current tessellation's list (the attribute must be bound),
    // into the new one's.
    void moveToTessellation(Tessellation* tessellation);
    // Out of the list when bound; unbound afterwards.
    void detachFromTessellation();
    // createStaticMeshStorage, then fillStaticMeshStorage.
    TessellationAttributeStaticMeshPrivate* makeStaticMeshStorage() const;
    void saveTessellationReference(Core::Serializer& serializer) const;
    // The reference resolves when the tessellation is read. The tessellation's own reader restores its list.
    void loadTessellationReference(Core::Serializer& serializer);

private:
    std::string name_;
    Tessellation* tessellation_ = nullptr;
};

using TessellationAttributeStaticMeshPrivate = TessellationAttribute::TessellationAttributeStaticMeshPrivate;

// The attribute a compact-form holder keeps the twin of, made again on the
// tessellation: an entity of the holder's type code from the entity factory,
// bound with attachFromStaticMeshStorage. None when the code makes no
// attribute (the made entity is then destroyed again).
TessellationAttribute* restoreTessellationAttribute(const StaticMesh::Attr& holder, Tessellation* tessellation,
                                                    const CreatedElementTables& tables);

} // namespace Ormel::Polygonal
