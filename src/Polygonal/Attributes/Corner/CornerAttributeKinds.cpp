#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"

#include "Core/Entities/PropertyNotifications.h"

namespace Ormel::Polygonal {

namespace {

const NormalizedVector3F zeroDirection{};
const Tangent4F defaultTangent{0, 0, 0, 1};
const CompatibleColor defaultColor{0, 0, 0, 1};

} // namespace

ORMEL_DESTROYED_DISPATCH(NormalAttribute, TessellationPolyVertexFieldAttributeTemplate<NormalizedVector3F>)
ORMEL_DESTROYED_DISPATCH(TangentAttribute, TessellationPolyVertexFieldAttributeTemplate<Tangent4F>)
ORMEL_DESTROYED_DISPATCH(BinormalAttribute, TessellationPolyVertexFieldAttributeTemplate<NormalizedVector3F>)
ORMEL_DESTROYED_DISPATCH(TextureCoordinatesAttribute, TessellationPolyVertexFieldAttributeTemplate<UVCoords>)
ORMEL_DESTROYED_DISPATCH(VertexColorAttribute, TessellationPolyVertexFieldAttributeTemplate<CompatibleColor>)
ORMEL_DESTROYED_DISPATCH(CurvatureAttribute, TessellationPolyVertexFieldAttributeTemplate<Geom::Curvatures>)

// ------------------------------------------------------------------ normals

NormalAttribute::NormalAttribute(Tessellation* tessellation, const std::string& name)
    : TessellationPolyVertexFieldAttributeTemplate("Normal", zeroDirection) {
    attach(name, tessellation);
}

NormalAttribute::NormalAttribute(Unregistered unregistered)
    : TessellationPolyVertexFieldAttributeTemplate(unregistered, "Normal", zeroDirection) {}

TessellationAttribute* NormalAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new NormalAttribute(tessellation, getName());
}

void NormalAttribute::invertCornerValue(Polygon* polygon, Vertex* vertex) {
    if (getCornerRecord(vertex) == nullptr)
        return;
    setValue(polygon, vertex, NormalizedVector3F(getValue(polygon, vertex).toPoint3() * -1.0));
}

// ------------------------------------------------------------------ tangents

TangentAttribute::TangentAttribute(Tessellation* tessellation, const std::string& name)
    : TessellationPolyVertexFieldAttributeTemplate("Tangent", defaultTangent) {
    attach(name, tessellation);
}

TangentAttribute::TangentAttribute(Unregistered unregistered)
    : TessellationPolyVertexFieldAttributeTemplate(unregistered, "Tangent", defaultTangent) {}

TessellationAttribute* TangentAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new TangentAttribute(tessellation, getName());
}

void TangentAttribute::invertCornerValue(Polygon* polygon, Vertex* vertex) {
    if (getCornerRecord(vertex) == nullptr)
        return;
    Tangent4F value = getValue(polygon, vertex);
    value.w = -value.w;
    setValue(polygon, vertex, value);
}

// ------------------------------------------------------------------ binormals

BinormalAttribute::BinormalAttribute(Tessellation* tessellation, const std::string& name)
    : TessellationPolyVertexFieldAttributeTemplate("Binormal", zeroDirection) {
    attach(name, tessellation);
}

BinormalAttribute::BinormalAttribute(Unregistered unregistered)
    : TessellationPolyVertexFieldAttributeTemplate(unregistered, "Binormal", zeroDirection) {}

TessellationAttribute* BinormalAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new BinormalAttribute(tessellation, getName());
}

// ------------------------------------------------------- texture coordinates

TextureCoordinatesAttribute::TextureCoordinatesAttribute(Tessellation* tessellation, const std::string& name,
                                                         std::int32_t channel)
    : TessellationPolyVertexFieldAttributeTemplate("TexCoord", UVCoords()), channel_(channel) {
    attach(name, tessellation);
}

TextureCoordinatesAttribute::TextureCoordinatesAttribute(Unregistered unregistered)
    : TessellationPolyVertexFieldAttributeTemplate(unregistered, "TexCoord", UVCoords()) {}

TessellationAttribute* TextureCoordinatesAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new TextureCoordinatesAttribute(tessellation, getName(), channel_);
}

void TextureCoordinatesAttribute::setChannel(std::int32_t channel) {
    Core::notifyPropertyWillChange(*this, "Channel");
    channel_ = channel;
    Core::notifyPropertyChanged(*this, "Channel");
}

void TextureCoordinatesAttribute::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationPolyVertexFieldAttributeTemplate::listProperties(list);
    list.push_back(Channel_Tool_::handle(this, &channel_));
}

bool TextureCoordinatesAttribute::isCompatibleWith(const TessellationAttribute* other) const {
    return TessellationPolyVertexFieldAttributeTemplate::isCompatibleWith(other) &&
           static_cast<const TextureCoordinatesAttribute*>(other)->channel_ == channel_;
}

bool TextureCoordinatesAttribute::isSeam(Edge* edge) {
    if (TessellationPolyVertexFieldAttributeTemplate::isSeam(edge))
        return true;
    return isUVCounterClockwise(edge->getFirstPolygon()) != isUVCounterClockwise(edge->getSecondPolygon());
}

UVCoords TextureCoordinatesAttribute::getValueOrZero(const Polygon* polygon, const Vertex* vertex) const {
    Record* record = getCornerRecord(vertex);
    if (record == nullptr)
        return getDefaultValue();
    try {
        return record->getValue(polygon);
    } catch (const Exception&) {
        return {};
    }
}

bool TextureCoordinatesAttribute::isUVCounterClockwise(const Polygon* polygon) const {
    const UVCoords a = getValueOrZero(polygon, polygon->getVertex(0));
    const UVCoords b = getValueOrZero(polygon, polygon->getVertex(1));
    const UVCoords c = getValueOrZero(polygon, polygon->getVertex(2));
    return (b.getU() - a.getU()) * (c.getV() - a.getV()) - (b.getV() - a.getV()) * (c.getU() - a.getU()) > 0;
}

TextureCoordinatesAttribute* findTextureCoordinates(const Tessellation& tessellation, std::int32_t channel) {
    for (const Core::LinkedList<TessellationAttribute*>* node = tessellation.getFirstAttributeNode(); node != nullptr;
         node = node->next)
        if (auto* attribute = dynamic_cast<TextureCoordinatesAttribute*>(node->value))
            if (attribute->getChannel() == channel)
                return attribute;
    return nullptr;
}

// ------------------------------------------------------------ vertex colours

VertexColorAttribute::VertexColorAttribute(Tessellation* tessellation, const std::string& name)
    : TessellationPolyVertexFieldAttributeTemplate("VertexColor", defaultColor) {
    attach(name, tessellation);
}

VertexColorAttribute::VertexColorAttribute(Unregistered unregistered)
    : TessellationPolyVertexFieldAttributeTemplate(unregistered, "VertexColor", defaultColor) {}

TessellationAttribute* VertexColorAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new VertexColorAttribute(tessellation, getName());
}

// --------------------------------------------------------------- curvatures

CurvatureAttribute::CurvatureAttribute(Tessellation* tessellation, const std::string& name)
    : TessellationPolyVertexFieldAttributeTemplate("Curvature", Geom::Curvatures()) {
    attach(name, tessellation);
}

CurvatureAttribute::CurvatureAttribute(Unregistered unregistered)
    : TessellationPolyVertexFieldAttributeTemplate(unregistered, "Curvature", Geom::Curvatures()) {}

TessellationAttribute* CurvatureAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new CurvatureAttribute(tessellation, getName());
}

} // namespace Ormel::Polygonal
