#include "Scene/Components/Part.h"
#include "Scene/Components/PartLocalizable.h"

#include "CAD/Topology/Model.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"
#include "Scene/Tree/PendingLinks.h"

#include <cmath>
#include <deque>

namespace Ormel::Scene {

namespace {

// Stream format versions that added the part's fields.
constexpr std::int32_t firstVersionWithInitialShape = 20000008;
constexpr std::int32_t firstVersionWithVariantTransforms = 19020018;
constexpr std::int32_t firstVersionWithTessellationParameters = 20000012;

} // namespace

bool TessellationParameters::differs(const TessellationParameters& other) const {
    return std::fabs(maxSag - other.maxSag) > 1e-12 || std::fabs(maxLength - other.maxLength) > 1e-12 ||
           std::fabs(maxAngle - other.maxAngle) > 1e-12 || createNormals != other.createNormals ||
           uvMode != other.uvMode || uvChannel != other.uvChannel || uvPadding != other.uvPadding ||
           createTangents != other.createTangents || createFreeEdges != other.createFreeEdges;
}

Part::Part(Unregistered unregistered) : Component(unregistered) {}

Part::Part(Occurrence* owner) : Component(owner) {}

Part::~Part() {
    if (enlisted_)
        PendingLinks::forget(this);
    delete composite_.exchange(nullptr);
}

Geom::Localizable* Part::getLocalizable() {
    if (PartLocalizable* composite = composite_.load())
        return composite;
    auto* made = new PartLocalizable(*this);
    PartLocalizable* expected = nullptr;
    if (composite_.compare_exchange_strong(expected, made))
        return made;
    delete made;
    return expected;
}

// ------------------------------------------------ shapes

Shape* Part::getActiveShape() const {
    if (tessellated_ != nullptr)
        return tessellated_;
    return getBRepShape();
}

void Part::setBRepShapeInitial(BRepShape* shape) {
    notifyPropertyWillChange(this, "BRepShapeInitial");
    initial_ = shape;
    notifyPropertyChanged(this, "BRepShapeInitial");
}

void Part::setBRepShapeModified(BRepShape* shape) {
    notifyPropertyWillChange(this, "BRepShapeModified");
    modified_ = shape;
    notifyPropertyChanged(this, "BRepShapeModified");
}

void Part::setTessellatedShape(TessellatedShape* shape) {
    notifyPropertyWillChange(this, "TessellatedShape");
    tessellated_ = shape;
    notifyPropertyChanged(this, "TessellatedShape");
}

void Part::setTransform(const Geom::Matrix4& transform) {
    notifyPropertyWillChange(this, "Transform");
    {
        SceneWriteLock lock;
        transform_ = transform;
    }
    notifyPropertyChanged(this, "Transform");
}

void Part::setMatrix(const Geom::Matrix4& matrix) {
    if (tessellated_ != nullptr && tessellated_->getMesh() != nullptr && matrix.isInvertible())
        tessellated_->getMesh()->transformInverseBindMatrices(Geom::Matrix4(), transform_ * matrix.inverse());
    setTransform(matrix);
}

void Part::propertyChanged(const std::string& name) {
    Component::propertyChanged(name);
    if (name == "Transform") {
        if (baseTransform_ != nullptr)
            *baseTransform_ = transform_;
        markModified();
    } else if (name == "BRepShapeInitial" && initial_ != nullptr && modified_ != nullptr) {
        // A new import discards the earlier B-rep edits.
        if (modified_ != initial_) {
            BRepShape* old = modified_;
            old->destroyIfRequested(deletion);
        }
        setBRepShapeModified(nullptr);
    }
}

void Part::registerShape(Shape* shape) {
    if (BRepShape* brep = asBRepShape(shape)) {
        setBRepShapeInitial(brep);
        setBRepShapeModified(nullptr);
    } else if (TessellatedShape* tessellated = asTessellatedShape(shape)) {
        setTessellatedShape(tessellated);
    }
    notifyComponentChanged();
}

void Part::unregisterShape(Shape* shape) {
    if (shape == nullptr)
        return;
    if (initial_ == shape)
        setBRepShapeInitial(nullptr);
    if (modified_ == shape)
        setBRepShapeModified(nullptr);
    if (tessellated_ == shape)
        setTessellatedShape(nullptr);
    notifyComponentChanged();
}

void Part::shapeChanged(Shape*) {
    notifyComponentChanged();
}

Geom::AABB Part::computeAABB() const {
    Shape* shape = getActiveShape();
    return shape != nullptr ? shape->getAABB() : Geom::AABB();
}

void Part::collectShapes(std::vector<Shape*>& shapes, bool activeOnly) const {
    if (activeOnly) {
        if (Shape* active = getActiveShape())
            shapes.push_back(active);
        return;
    }
    if (tessellated_ != nullptr)
        shapes.push_back(tessellated_);
    if (BRepShape* brep = getBRepShape())
        shapes.push_back(brep);
}

void Part::setShapesMaterial(Mtl::Material* material) {
    for (Shape* shape : {static_cast<Shape*>(tessellated_), static_cast<Shape*>(modified_),
                         static_cast<Shape*>(initial_)})
        if (shape != nullptr)
            shape->setMaterial(material);
}

bool Part::isEmpty() const {
    if (tessellated_ != nullptr)
        if (const Polygonal::Mesh* mesh = tessellated_->getMesh())
            if (mesh->triangleCount() + mesh->quadrangleCount() + mesh->lineSegmentCount() + mesh->freeVertexCount() >
                0)
                return false;
    for (const BRepShape* brep : {initial_, modified_})
        if (brep != nullptr && brep->getModel() != nullptr && !brep->getModel()->isEmpty())
            return false;
    return true;
}

void Part::setTessellationParameters(double maxSag, double maxLength, double maxAngle, bool createNormals,
                                     const std::string& uvMode, std::int32_t uvChannel, double uvPadding,
                                     bool createTangents, bool createFreeEdges) {
    parameters_.reset();
    std::int32_t mode = 0;
    if (uvMode == "NoUV")
        mode = 0;
    else if (uvMode == "FastUV")
        mode = 1;
    else if (uvMode == "UniformUV")
        mode = 2;
    else
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    parameters_ = std::make_unique<TessellationParameters>(TessellationParameters{
        maxSag, maxLength, maxAngle, createNormals, mode, uvChannel, uvPadding, createTangents, createFreeEdges});
}

// ------------------------------------------------ entity

void Part::listProperties(std::vector<Core::PropertyHandle>& list) {
    Component::listProperties(list);
    list.push_back(BRepShapeInitial_Tool_::handle(this, &initial_));
    list.push_back(BRepShapeModified_Tool_::handle(this, &modified_));
    list.push_back(TessellatedShape_Tool_::handle(this, &tessellated_));
    list.push_back(Transform_Tool_::handle(this, &transform_));
}

void Part::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Part, Core::Entity>::addListener(listener);
}

void Part::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Part, Core::Entity>::removeListener(listener);
}

void Part::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Part, Core::Entity>::notifyDestroyed(this);
    if (request.deleteObject)
        baseTransform_.reset();
    if (request.detach) {
        // Each destruction unregisters the shape: the slots are read again.
        if (TessellatedShape* shape = tessellated_)
            shape->destroyIfRequested(deletion);
        tessellated_ = nullptr;
        if (BRepShape* shape = initial_)
            shape->destroyIfRequested(deletion);
        initial_ = nullptr;
        if (BRepShape* shape = modified_)
            shape->destroyIfRequested(deletion);
        modified_ = nullptr;
    }
    Component::destroyIfRequested(request);
}

void Part::write(Core::Serializer& serializer) const {
    Component::write(serializer);
    serializer.writeEntityRef(initial_);
    serializer.writeEntityRef(modified_);
    serializer.writeEntityRef(tessellated_);
    Geom::Matrix4Property::write(serializer, transform_);
    serializer.writeBool(baseTransform_ != nullptr);
    if (baseTransform_ != nullptr) {
        Geom::Matrix4Property::write(serializer, *baseTransform_);
        serializer.writeUInt64(variantTransforms_.size());
        for (const auto& [variant, matrix] : variantTransforms_)
            serializer.writeEntityRef(variant);
        serializer.writeUInt64(variantTransforms_.size());
        for (const auto& [variant, matrix] : variantTransforms_)
            Geom::Matrix4Property::write(serializer, matrix);
    }
    serializer.writeBool(parameters_ != nullptr);
    if (parameters_ != nullptr) {
        serializer.writeDouble(parameters_->maxSag);
        serializer.writeDouble(parameters_->maxLength);
        serializer.writeDouble(parameters_->maxAngle);
        serializer.writeBool(parameters_->createNormals);
        serializer.writeInt32(parameters_->uvMode);
        serializer.writeInt32(parameters_->uvChannel);
        serializer.writeDouble(parameters_->uvPadding);
        serializer.writeBool(parameters_->createTangents);
        serializer.writeBool(parameters_->createFreeEdges);
    }
}

// Pairs the variants read with their matrices once the variants exist (a
// repeated variant keeps its last matrix). Found again by id: a part whose
// read failed is gone.
class VariantTransformsCallback : public Core::AfterDeserializationCallback {
public:
    // The part is reached through a reference to its id in the stream: an
    // import gives it a fresh id, and a read that fails leaves it none.
    VariantTransformsCallback(Part* part, Core::Serializer& serializer) {
        if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
            resolver->resolve(part->getId(), part_);
        else
            part_ = part;
    }
    std::deque<Core::Entity*> variants;
    std::deque<Geom::Matrix4> matrices;

    void run() override {
        if (part_ == nullptr)
            return;
        for (std::size_t i = 0; i < variants.size() && i < matrices.size(); ++i)
            if (variants[i] != nullptr)
                part_->variantTransforms_[variants[i]] = matrices[i];
    }

private:
    Part* part_ = nullptr;
};

void Part::read(Core::Serializer& serializer) {
    Component::read(serializer);
    initial_ = nullptr;
    if (serializer.readsFormatFrom(firstVersionWithInitialShape))
        serializer.readEntityRef(initial_);
    serializer.readEntityRef(modified_);
    serializer.readEntityRef(tessellated_);
    Geom::Matrix4Property::read(serializer, transform_);
    baseTransform_.reset();
    variantTransforms_.clear();
    std::unique_ptr<VariantTransformsCallback> variants;
    if (serializer.readsFormatFrom(firstVersionWithVariantTransforms)) {
        bool hasBase = false;
        serializer.readBool(hasBase);
        if (hasBase) {
            baseTransform_ = std::make_unique<Geom::Matrix4>();
            Geom::Matrix4Property::read(serializer, *baseTransform_);
            variants = std::make_unique<VariantTransformsCallback>(this, serializer);
            const std::uint64_t variantCount = serializer.readListCount();
            for (std::uint64_t i = 0; i < variantCount; ++i)
                serializer.readEntityRef(variants->variants.emplace_back(nullptr));
            const std::uint64_t matrixCount = serializer.readListCount();
            for (std::uint64_t i = 0; i < matrixCount; ++i)
                Geom::Matrix4Property::read(serializer, variants->matrices.emplace_back());
        }
    }
    parameters_.reset();
    if (serializer.readsFormatFrom(firstVersionWithTessellationParameters)) {
        bool hasParameters = false;
        serializer.readBool(hasParameters);
        if (hasParameters) {
            auto parameters = std::make_unique<TessellationParameters>();
            serializer.readDouble(parameters->maxSag);
            serializer.readDouble(parameters->maxLength);
            serializer.readDouble(parameters->maxAngle);
            serializer.readBool(parameters->createNormals);
            serializer.readInt32(parameters->uvMode);
            serializer.readInt32(parameters->uvChannel);
            serializer.readDouble(parameters->uvPadding);
            serializer.readBool(parameters->createTangents);
            serializer.readBool(parameters->createFreeEdges);
            parameters_ = std::move(parameters);
        }
    }
    if (variants != nullptr)
        serializer.addAfterDeserializationCallback(variants.release());
    enlisted_ = true;
    PendingLinks::enlist(this, serializer);
}

Core::Entity* Part::clone(Core::CloneMap& cloneMap) const {
    auto* copy = new Part();
    auto cloneShape = [&](Shape* shape) -> Shape* {
        auto* cloned = dynamic_cast<Shape*>(Core::CloneMap::getOrClone(shape, cloneMap));
        if (cloned != nullptr) {
            cloned->setReferencer(copy);
            cloned->markModified();
        }
        return cloned;
    };
    copy->setTessellatedShape(asTessellatedShape(cloneShape(tessellated_)));
    copy->setBRepShapeInitial(asBRepShape(cloneShape(initial_)));
    copy->setBRepShapeModified(asBRepShape(cloneShape(modified_)));
    copy->setTransform(transform_);
    return copy;
}

Part* createPart(Occurrence* occurrence) {
    Part* part = nullptr;
    {
        SceneWriteLock lock;
        for (Component* component = occurrence->getFirstComponent(); component != nullptr;
             component = component->getNextComponent())
            if (component->getTypeId() == TypeCode::Part)
                throw ExceptionProductStructure("The occurrence %d already contains a component of type %s", "", "", 0,
                                                static_cast<int>(occurrence->getId()),
                                                component->getTypeName().c_str());
        part = new Part();
    }
    part->setOccurrence(occurrence);
    return part;
}

} // namespace Ormel::Scene
