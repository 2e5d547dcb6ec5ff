#pragma once
// Samples of the positions of a mesh before a decimation: one per vertex,
// per feature edge (its midpoint) and per polygon (its centroid), hung on
// those elements as shared, reference-counted records. The decimator's
// validators move the samples onto the elements that replace removed ones
// and hold them within the surfacic or lineic tolerance of the new surface.

#include "Geom/Point3.h"
#include "Polygonal/Attributes/Framework/TessellationElementAttribute.h"

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

class GeometricSkinAttribute : public TessellationElementAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::GeometricSkinAttribute;

    // One sample point. Every element it hangs on holds one reference; the
    // record goes when the last element lets it go.
    class GeometricSkinElementAttribute : public ElementAttribute {
    public:
        GeometricSkinElementAttribute(GeometricSkinAttribute* owner, const Geom::Point3& point)
            : owner(owner), point(point) {}

        void attachedTo(Element*, Core::LinkedList<ElementAttribute*>*) override { retain(); }
        void detachedFrom(Element*) override { release(); }
        TessellationElementAttribute* getAttribute() const override { return owner; }
        void retain() { ++referenceCount; }
        void release() {
            if (--referenceCount <= 0)
                delete this;
        }

        GeometricSkinAttribute* owner;
        Geom::Point3 point;
        std::int32_t referenceCount = 0;
    };

    // Attached (type name) and sampled: vertices, then the feature edges
    // (FeatureMark) whose ends are sampled, then the polygons.
    GeometricSkinAttribute(Tessellation* tessellation, double surfacicTolerance, double lineicTolerance);
    explicit GeometricSkinAttribute(Unregistered unregistered) : TessellationElementAttribute(unregistered, "") {}
    ~GeometricSkinAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationElementAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "GeometricSkinAttribute"; }
    // After the listeners, every record leaves every element of the
    // tessellation (the samples die with their last element).
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // Another skin with the same tolerances, sampling that tessellation.
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    // References are given back through detachedFrom; nothing more here.
    void deleteRecord(ElementAttribute*, Element*) override {}
    std::int32_t supportKind() const override { return OtherSupport; }
    bool isField() const override { return false; }
    bool isFlag() const override { return false; }
    // A record of this skin is hung on the element as it is (shared). A
    // record of another geometric skin: a copy of its point, owned here.
    // ExceptionPolygonal "invalid attribute type" for any other kind.
    ElementAttribute* copyRecord(ElementAttribute* record, Element* element) override;

    double getSurfacicTolerance() const { return surfacicTolerance_; }
    double getLineicTolerance() const { return lineicTolerance_; }
    // The element's records of any geometric skin.
    static std::vector<GeometricSkinElementAttribute*> collectRecords(const Element& element);
    // Takes this skin's records off every element of the tessellation.
    void removeAllRecords();

private:
    void sample();
    GeometricSkinElementAttribute* addSample(Element* element, const Geom::Point3& point);

    double surfacicTolerance_ = 0;
    double lineicTolerance_ = 0;
};

// Every element of the tessellation once: polygons, their edges and the
// edges' ends, free edges with their ends, free vertices.
std::vector<Element*> collectSkinnedElements(const Tessellation& tessellation);

} // namespace Ormel::Polygonal
