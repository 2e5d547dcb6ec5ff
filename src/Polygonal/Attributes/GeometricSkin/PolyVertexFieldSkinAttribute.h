#pragma once
// Samples of corner values (normals, texture coordinates) of a mesh before a
// decimation, taken while a removal is checked: a record keeps a position
// and the value there, and measures how far a polygon's interpolated value
// strays from it. Records are shared by the elements they hang on and
// reference-counted; they come from per-thread pools.

#include "Core/Memory/Allocator.h"
#include "Geom/Point3.h"
#include "Polygonal/Attributes/Corner/UVCoords.h"
#include "Polygonal/Attributes/Framework/TessellationElementAttribute.h"

#include <cstdint>

namespace Ormel::Polygonal {

class NormalAttribute;
class TextureCoordinatesAttribute;
class Vertex;

class PolyVertexFieldSkinAttribute : public TessellationElementAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::PolyVertexFieldSkinAttribute;

    class PolyVertexFieldSkinElementAttribute : public ElementAttribute {
    public:
        PolyVertexFieldSkinElementAttribute(PolyVertexFieldSkinAttribute* owner, const Geom::Point3& position)
            : owner(owner), position(position) {}

        void attachedTo(Element*, Core::LinkedList<ElementAttribute*>*) override { retain(); }
        void detachedFrom(Element*) override { release(); }
        TessellationElementAttribute* getAttribute() const override { return owner; }
        void retain() { ++referenceCount; }
        // Deletes the record once no element holds it (a record never hung
        // anywhere goes at once).
        void release() {
            if (--referenceCount <= 0)
                delete this;
        }
        virtual bool isNormal() const = 0;
        // The normal record's normal negated; the zero vector for others.
        virtual Geom::Point3 negatedNormal() const = 0;
        // How far the value the source interpolates on the polygon at (u, v)
        // lies from the sampled one: an angle for normals, a UV distance
        // for texture coordinates.
        virtual double deviation(const Polygon* polygon, double u, double v) const = 0;

        PolyVertexFieldSkinAttribute* owner;
        std::int32_t referenceCount = 0;
        Geom::Point3 position;
    };

    PolyVertexFieldSkinAttribute(Unregistered unregistered) : TessellationElementAttribute(unregistered, "FieldSkin") {}
    explicit PolyVertexFieldSkinAttribute(double tolerance)
        : TessellationElementAttribute("FieldSkin"), tolerance_(tolerance) {}
    ~PolyVertexFieldSkinAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationElementAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "PolyVertexFieldSkinAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    void deleteRecord(ElementAttribute*, Element*) override {}
    std::int32_t supportKind() const override { return OtherSupport; }
    bool isField() const override { return false; }
    bool isFlag() const override { return false; }
    // None for a record of another kind; otherwise a copy (same position
    // and value) owned here and hung nowhere.
    ElementAttribute* copyRecord(ElementAttribute* record, Element* element) override;

    // A new record for the corner (polygon, vertex), hung nowhere: the
    // vertex's position and the source's value there.
    virtual PolyVertexFieldSkinElementAttribute* newElementRecord(const Polygon* polygon, const Vertex* vertex) = 0;
    PolyVertexFieldSkinElementAttribute* makeVertexRecord(const Polygon* polygon, const Vertex* vertex) {
        return newElementRecord(polygon, vertex);
    }
    double getTolerance() const { return tolerance_; }
    void removeAllRecords();

protected:
    // An unhung copy of a record of this very kind.
    virtual PolyVertexFieldSkinElementAttribute* duplicate(const PolyVertexFieldSkinElementAttribute& record) = 0;

    double tolerance_ = 0;
};

class NormalSkinAttribute : public PolyVertexFieldSkinAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::NormalSkinAttribute;

    class NormalSkinElementAttribute : public PolyVertexFieldSkinElementAttribute {
    public:
        NormalSkinElementAttribute(NormalSkinAttribute* owner, const Geom::Point3& position, const Geom::Point3& normal)
            : PolyVertexFieldSkinElementAttribute(owner, position), normal(normal) {}
        bool isNormal() const override { return true; }
        Geom::Point3 negatedNormal() const override { return -normal; }
        double deviation(const Polygon* polygon, double u, double v) const override;

        Geom::Point3 normal;

        ORMEL_POOLED_ALLOCATION(NormalSkinElementAttribute)
    };

    // Attached as "normalSkin"; no sample is made here.
    NormalSkinAttribute(double tolerance, NormalAttribute* source, Tessellation* tessellation);
    explicit NormalSkinAttribute(Unregistered unregistered) : PolyVertexFieldSkinAttribute(unregistered) {}
    ~NormalSkinAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || PolyVertexFieldSkinAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "NormalSkinAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    PolyVertexFieldSkinElementAttribute* newElementRecord(const Polygon* polygon, const Vertex* vertex) override;
    NormalAttribute* getSource() const { return source_; }

protected:
    PolyVertexFieldSkinElementAttribute* duplicate(const PolyVertexFieldSkinElementAttribute& record) override;

private:
    NormalAttribute* source_ = nullptr;
};

class TexCoordSkinAttribute : public PolyVertexFieldSkinAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::TexCoordSkinAttribute;

    class TexCoordSkinElementAttribute : public PolyVertexFieldSkinElementAttribute {
    public:
        TexCoordSkinElementAttribute(TexCoordSkinAttribute* owner, const Geom::Point3& position, const UVCoords& uv)
            : PolyVertexFieldSkinElementAttribute(owner, position), uv(uv) {}
        bool isNormal() const override { return false; }
        Geom::Point3 negatedNormal() const override { return {}; }
        double deviation(const Polygon* polygon, double u, double v) const override;

        UVCoords uv;

        ORMEL_POOLED_ALLOCATION(TexCoordSkinElementAttribute)
    };

    // Attached as "texCoordSkin"; no sample is made here.
    TexCoordSkinAttribute(double tolerance, TextureCoordinatesAttribute* source, Tessellation* tessellation);
    explicit TexCoordSkinAttribute(Unregistered unregistered) : PolyVertexFieldSkinAttribute(unregistered) {}
    ~TexCoordSkinAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || PolyVertexFieldSkinAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "TexCoordSkinAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    PolyVertexFieldSkinElementAttribute* newElementRecord(const Polygon* polygon, const Vertex* vertex) override;
    TextureCoordinatesAttribute* getSource() const { return source_; }

protected:
    PolyVertexFieldSkinElementAttribute* duplicate(const PolyVertexFieldSkinElementAttribute& record) override;

private:
    TextureCoordinatesAttribute* source_ = nullptr;
};

} // namespace Ormel::Polygonal
