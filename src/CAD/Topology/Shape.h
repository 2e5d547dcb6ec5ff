#pragma once
// Base of the topological shapes of a B-rep, by dimension: Vertex 0, Edge 1,
// Domain 2 (faces, open shells), Body 3. A shape knows the model that holds
// it as a free shape (set only by the model), carries a flag byte whose bit
// value 2 is a transient mark of algorithms, carries user data, and is told to
// its upper shapes and its model when it changes.

#include "CAD/Entities/CADEntity.h"
#include "CAD/Topology/ShapeUserData.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Entities/PropertyPair.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Core {
class CloneMap;
} // namespace Ormel::Core

namespace Ormel::CAD {

class Domain;
class Edge;
class Model;

// The read-only "Model" property of a shape: the model's id, "0" for none.
struct ShapeModelProperty {
    using Value = Model*;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::EntityReference;
    static constexpr std::int32_t secondInteger = 3038;
    static std::string toString(const Value& value);
    // The link changes only through the model.
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};
using ShapeModelProperty_Virtual_ = Core::VirtualPropertyOf<ShapeModelProperty>;
using ShapeModelProperty_Tool_ = Core::PropertyToolOf<ShapeModelProperty>;

class Shape : public CADEntity, public Core::UserDataOwner<ShapeUserDataManager> {
public:
    static constexpr std::uint8_t markBit = 2;

    Shape();
    explicit Shape(Unregistered unregistered);
    ~Shape() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    // The entity part, then the model reference.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    // The entity's properties, then "Model".
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // Upper shapes first, then the own box, then the model, then the entity.
    void markModified() override;
    // The model, when the shape is free in one.
    std::vector<CADEntity*> getReferencers() const override;
    std::string checkLoaded() const override;

    virtual int getDimension() const = 0;
    virtual std::vector<Shape*> getUpperShapes() const;
    virtual std::vector<Shape*> getLowerShapes() const;
    // A copy whose geometry may be converted; a plain clone here.
    virtual Core::Entity* cloneShape(Core::CloneMap& cloneMap) const;
    // The shapes of the same dimension that share a lower shape with this
    // one, in entity-id order: a face's neighbours across its edges.
    static std::vector<Shape*> getAdjacentShapes(const Shape* shape);

    Model* getModel() const { return model_; }
    std::uint8_t getFlags() const { return flags_; }
    bool isMarked() const { return (flags_ & markBit) != 0; }
    void setMarked(bool marked) {
        flags_ = static_cast<std::uint8_t>(marked ? flags_ | markBit : flags_ & ~markBit);
    }

    ORMEL_PROPERTY(Model, ShapeModelProperty, false, "", "0");

protected:
    // Hands every value held to the module of its slot and drops the block:
    // a shape leaving its model, or read over, keeps nothing of before.
    void deleteUserData();

private:
    friend class Model;

    Model* model_ = nullptr;
    std::uint8_t flags_ = 0;
    // Set while reading when the stream named a model.
    bool modelNamed_ = false;
};

// The shape of an entity when it is one; null otherwise.
Shape* asShape(Core::Entity* entity);
// The shape as an edge (dimension 1) or a domain (dimension 2); null else.
Edge* asEdge(Shape* shape);
Domain* asDomain(Shape* shape);

} // namespace Ormel::CAD
