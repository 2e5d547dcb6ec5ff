#pragma once
// The component that carries an occurrence's geometry: up to three shapes
// (the B-rep shape as imported, a modified B-rep shape, a tessellated shape),
// the part's own transform, the parameters of its last tessellation and the
// transforms recorded per variant. The part owns its shapes; they register
// and unregister themselves with it.

#include "Geom/GeomProperties.h"
#include "Geom/Localizable.h"
#include "Geom/Matrix4.h"
#include "Geom/Transformable.h"
#include "Scene/Components/Component.h"
#include "Scene/Module/ReferenceProperty.h"
#include "Scene/Shapes/BRepShape.h"
#include "Scene/Shapes/Shape.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Scene {

class PartLocalizable;

struct TessellationParameters {
    double maxSag = 0.2;
    double maxLength = -1;
    double maxAngle = -1 * 3.14159265358979323846 / 180;
    bool createNormals = true;
    std::int32_t uvMode = 0;
    std::int32_t uvChannel = 1;
    double uvPadding = 0;
    bool createTangents = false;
    bool createFreeEdges = false;

    bool differs(const TessellationParameters& other) const;
};

class Part : public Component, public Geom::Localizable, public Geom::ITransformable, public ShapeReferencer {
public:
    static constexpr std::int32_t typeCode = TypeCode::Part;

    // Selected faces, mesh elements and static-mesh indices
    // (Selection/PartSelection.h).
    class PartSelection;

    explicit Part(Unregistered unregistered);
    explicit Part(Occurrence* owner = nullptr);
    ~Part() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Component::isKindOf(code); }
    bool isTypeName(const std::string& name) const override { return name == "Part" || Component::isTypeName(name); }
    std::string getTypeName() const override { return "Part"; }
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    // With `detach`, destroys the tessellated, then the initial, then the
    // modified shape (a shape in both B-rep slots once).
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void propertyChanged(const std::string& name) override;
    Core::Entity* asEntity() override { return this; }
    Core::Entity* asEntity() const override { return const_cast<Part*>(this); }

    // The box of the active shape, without the part's own transform.
    Geom::AABB computeAABB() const override;
    Geom::Localizable* getComponentLocalizable() override { return this; }
    // The composite that answers spatial queries over the active shape's
    // geometry (Components/PartLocalizable.h); made on first use.
    Geom::Localizable* getLocalizable() override;
    Geom::ITransformable* getComponentTransformable() override { return this; }

    Geom::Matrix4 getMatrix() const override { return transform_; }
    bool isSettable() const override { return true; }
    void setMatrix(const Geom::Matrix4& matrix) override;

    void registerShape(Shape* shape) override;
    // Clears only the slot that holds this shape: destroying a replaced
    // shape must not drop its successor.
    void unregisterShape(Shape* shape) override;
    bool isActiveShape(Shape* shape) const override { return shape != nullptr && shape == getActiveShape(); }
    Core::Entity* getReferencerEntity() override { return this; }
    void shapeChanged(Shape* shape) override;

    // Tessellated, else modified B-rep, else initial B-rep.
    Shape* getActiveShape() const;
    BRepShape* getBRepShape() const { return modified_ != nullptr ? modified_ : initial_; }
    BRepShape* getBRepShapeInitial() const { return initial_; }
    BRepShape* getBRepShapeModified() const { return modified_; }
    TessellatedShape* getTessellatedShape() const { return tessellated_; }
    const Geom::Matrix4& getTransform() const { return transform_; }

    void setBRepShapeInitial(BRepShape* shape);
    void setBRepShapeModified(BRepShape* shape);
    void setTessellatedShape(TessellatedShape* shape);
    void setTransform(const Geom::Matrix4& transform);

    void collectShapes(std::vector<Shape*>& shapes, bool activeOnly) const;
    void setShapesMaterial(Mtl::Material* material);
    // True without geometry: no mesh element, no B-rep model content.
    bool isEmpty() const;
    // Moves the geometry of `parts` into this part, placement i taking part
    // i's occurrence frame into this part's occurrence frame; every listed
    // part ends without shapes and with an identity transform. Under the
    // scene write lock.
    void merge(const std::vector<Part*>& parts, const std::vector<Geom::Matrix4>& placements);
    // A new part selection, empty.
    Selection* createSubElementSelection() const override;

    const TessellationParameters* getTessellationParameters() const { return parameters_.get(); }
    // "Should not happen" for a UV mode other than "NoUV", "FastUV" and
    // "UniformUV"; the part then keeps no parameters.
    void setTessellationParameters(double maxSag, double maxLength, double maxAngle, bool createNormals,
                                   const std::string& uvMode, std::int32_t uvChannel, double uvPadding,
                                   bool createTangents, bool createFreeEdges);

    // Per-variant transforms, keyed by the variant entity in id order so that
    // the stored bytes do not depend on memory addresses.
    using VariantTransforms = std::map<Core::Entity*, Geom::Matrix4, Core::EntityIdLess>;
    const VariantTransforms& getVariantTransforms() const { return variantTransforms_; }
    const Geom::Matrix4* getBaseTransform() const { return baseTransform_.get(); }

    using BRepReference = ReferenceProperty<BRepShape, TypeCode::BRepShape>;
    using TessellatedReference = ReferenceProperty<TessellatedShape, TypeCode::TessellatedShape>;
    ORMEL_PROPERTY(BRepShapeInitial, BRepReference, false, "Geometry", "0");
    ORMEL_PROPERTY(BRepShapeModified, BRepReference, false, "Geometry", "0");
    ORMEL_PROPERTY(TessellatedShape, TessellatedReference, false, "Geometry", "0");
    ORMEL_PROPERTY(Transform, Ormel::Geom::Matrix4Property, true, "Geometry",
                   Ormel::Geom::Matrix4Property::toString(Ormel::Geom::Matrix4()));

private:
    friend class VariantTransformsCallback;

    BRepShape* initial_ = nullptr;
    BRepShape* modified_ = nullptr;
    TessellatedShape* tessellated_ = nullptr;
    Geom::Matrix4 transform_;
    std::unique_ptr<TessellationParameters> parameters_;
    std::unique_ptr<Geom::Matrix4> baseTransform_;
    VariantTransforms variantTransforms_;
    bool enlisted_ = false;
    std::atomic<PartLocalizable*> composite_{nullptr};
};

// A new part on `occurrence`: "The occurrence %d already contains a
// component of type %s" when it has its own part already.
Part* createPart(Occurrence* occurrence);

} // namespace Ormel::Scene
