#pragma once
// The corner attribute kinds: normals, tangents, binormals, texture
// coordinates (one attribute per UV channel), vertex colours and
// curvatures. Each is the corner template over its value type with its
// default name and default value; a kind constructed on a tessellation
// attaches itself (an empty name keeps the default name).

#include "Polygonal/Attributes/Corner/TessellationPolyVertexFieldAttributeTemplate.h"

namespace Ormel::Polygonal {

// The common part of a kind: its code and name, the kind test that accepts
// the template's code, and the listeners of its own class.
#define ORMEL_CORNER_KIND(Class, Value)                                                                        \
public:                                                                                                        \
    static constexpr std::int32_t typeCode = TypeCode::Class;                                                  \
    std::int32_t getTypeId() const override { return typeCode; }                                              \
    bool isKindOf(std::int32_t code) const override {                                                          \
        return code == typeCode || TessellationPolyVertexFieldAttributeTemplate<Value>::isKindOf(code);         \
    }                                                                                                          \
    std::string getTypeName() const override { return #Class; }                                                \
    void destroyIfRequested(const DestroyRequest& request) override;                                           \
    void addDestroyedListener(Listener* listener) override;                                                    \
    void removeDestroyedListener(Listener* listener) override;

class NormalAttribute : public TessellationPolyVertexFieldAttributeTemplate<NormalizedVector3F> {
    ORMEL_CORNER_KIND(NormalAttribute, NormalizedVector3F)
    NormalAttribute(Tessellation* tessellation, const std::string& name);
    explicit NormalAttribute(Unregistered unregistered);
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    // The negated normal of the polygon's corner at the vertex (a reversed
    // polygon faces the other way).
    void invertCornerValue(Polygon* polygon, Vertex* vertex) override;
};

class TangentAttribute : public TessellationPolyVertexFieldAttributeTemplate<Tangent4F> {
    ORMEL_CORNER_KIND(TangentAttribute, Tangent4F)
    TangentAttribute(Tessellation* tessellation, const std::string& name);
    explicit TangentAttribute(Unregistered unregistered);
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    // Tangent frames break wherever the texture layout does; they are never
    // a seam of their own.
    bool isSeam(Edge*) override { return false; }
    // A reversed polygon's normal is negated: its tangent frame keeps its
    // handedness only with w negated too.
    void invertCornerValue(Polygon* polygon, Vertex* vertex) override;
};

class BinormalAttribute : public TessellationPolyVertexFieldAttributeTemplate<NormalizedVector3F> {
    ORMEL_CORNER_KIND(BinormalAttribute, NormalizedVector3F)
    BinormalAttribute(Tessellation* tessellation, const std::string& name);
    explicit BinormalAttribute(Unregistered unregistered);
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    bool isSeam(Edge*) override { return false; }
    // No array in the compact form: a corner twin (CornerStorage).
    TessellationAttributeStaticMeshPrivate* createStaticMeshStorage() const override;
    void storeElementValues(Element* element, TessellationAttributeStaticMeshPrivate* twin,
                            ElementIndexTables& tables) const override;
    void attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin, Tessellation* tessellation,
                                     const CreatedElementTables& tables) override;
};

class TextureCoordinatesAttribute : public TessellationPolyVertexFieldAttributeTemplate<UVCoords> {
    ORMEL_CORNER_KIND(TextureCoordinatesAttribute, UVCoords)
    TextureCoordinatesAttribute(Tessellation* tessellation, const std::string& name, std::int32_t channel);
    explicit TextureCoordinatesAttribute(Unregistered unregistered);
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    // Equal type codes and equal channels.
    bool isCompatibleWith(const TessellationAttribute* other) const override;
    // The template's rule, and an edge between polygons of opposite UV
    // orientation (a mirrored layout) even where their values agree.
    bool isSeam(Edge* edge) override;

    std::int32_t getChannel() const { return channel_; }
    // Between the will-change and changed notifications of "Channel", so
    // that undo records it; the name stays.
    void setChannel(std::int32_t channel);
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    ORMEL_PROPERTY(Channel, Core::IntegerProperty, true, "", "0");
    // Never throws: the default value without record, (0, 0) when the
    // record cannot answer for the polygon.
    UVCoords getValueOrZero(const Polygon* polygon, const Vertex* vertex) const;
    // The signed area of the UV triangle of corners 0, 1, 2 is positive.
    bool isUVCounterClockwise(const Polygon* polygon) const;

private:
    std::int32_t channel_ = 0;
};

class VertexColorAttribute : public TessellationPolyVertexFieldAttributeTemplate<CompatibleColor> {
    ORMEL_CORNER_KIND(VertexColorAttribute, CompatibleColor)
    VertexColorAttribute(Tessellation* tessellation, const std::string& name);
    explicit VertexColorAttribute(Unregistered unregistered);
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
};

class CurvatureAttribute : public TessellationPolyVertexFieldAttributeTemplate<Geom::Curvatures> {
    ORMEL_CORNER_KIND(CurvatureAttribute, Geom::Curvatures)
    CurvatureAttribute(Tessellation* tessellation, const std::string& name);
    explicit CurvatureAttribute(Unregistered unregistered);
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
};

#undef ORMEL_CORNER_KIND

// The texture coordinates attribute of the channel, or none.
TextureCoordinatesAttribute* findTextureCoordinates(const Tessellation& tessellation, std::int32_t channel);

} // namespace Ormel::Polygonal
