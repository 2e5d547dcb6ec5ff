#include "Polygonal/Attributes/Fields/EdgeFlagKinds.h"

#include "Core/Persistence/Serializer.h"
#include "Polygonal/Module/DestroyedDispatch.h"

namespace Ormel::Polygonal {

LinesOfInterestAttribute::LinesOfInterestAttribute(const std::string& name, Tessellation* tessellation)
    : TessellationEdgeFlagAttribute("LinesOfInterest") {
    attach(name, tessellation);
}

LinesOfInterestAttribute::~LinesOfInterestAttribute() = default;

ORMEL_DESTROYED_DISPATCH(LinesOfInterestAttribute, TessellationEdgeFlagAttribute)

TessellationAttribute* LinesOfInterestAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new LinesOfInterestAttribute(getName(), tessellation);
}

StaticMesh::AttributePrivate* LineStyleAttribute::LineStyleStaticMeshPrivate::clone(Core::CloneMap&) const {
    auto* copy = new LineStyleStaticMeshPrivate;
    copyListsTo(*copy);
    copy->style = style;
    copy->externalId = externalId;
    return copy;
}

LineStyleAttribute::LineStyleAttribute(const std::string& name, Tessellation* tessellation, const Style& style,
                                       std::int32_t externalId)
    : TessellationEdgeFlagAttribute("LineStyle"), style(style), externalId(externalId) {
    attach(name, tessellation);
}

LineStyleAttribute::~LineStyleAttribute() = default;

ORMEL_DESTROYED_DISPATCH(LineStyleAttribute, TessellationEdgeFlagAttribute)

void LineStyleAttribute::write(Core::Serializer& serializer) const {
    TessellationEdgeFlagAttribute::write(serializer);
    serializer.writeDouble(style.width);
    serializer.writeInt32(style.type);
    serializer.writeInt32(style.pattern);
    for (const double component : {style.color.r, style.color.g, style.color.b, style.color.a})
        serializer.writeDouble(component);
}

void LineStyleAttribute::read(Core::Serializer& serializer) {
    TessellationEdgeFlagAttribute::read(serializer);
    serializer.readDouble(style.width);
    serializer.readInt32(style.type);
    serializer.readInt32(style.pattern);
    for (double* component : {&style.color.r, &style.color.g, &style.color.b, &style.color.a})
        serializer.readDouble(*component);
}

TessellationAttribute* LineStyleAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new LineStyleAttribute(getName(), tessellation, style, 0);
}

TessellationAttributeStaticMeshPrivate* LineStyleAttribute::createStaticMeshStorage() const {
    return new LineStyleStaticMeshPrivate;
}

void LineStyleAttribute::fillStaticMeshStorage(TessellationAttributeStaticMeshPrivate* storage) const {
    TessellationEdgeFlagAttribute::fillStaticMeshStorage(storage);
    if (auto* twin = dynamic_cast<LineStyleStaticMeshPrivate*>(storage)) {
        twin->style = style;
        twin->externalId = externalId;
    }
}

void LineStyleAttribute::attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* storage,
                                                     Tessellation* tessellation, const CreatedElementTables& tables) {
    TessellationEdgeFlagAttribute::attachFromStaticMeshStorage(storage, tessellation, tables);
    if (const auto* twin = dynamic_cast<const LineStyleStaticMeshPrivate*>(storage)) {
        style = twin->style;
        externalId = twin->externalId;
    }
}

TessellationAttribute* createLineStyleAttribute(const StaticMesh::StylizedLines& lines, Tessellation* tessellation) {
    if (lines.typeCode != 0) {
        TessellationAttribute* attribute = restoreTessellationAttribute(lines, tessellation, CreatedElementTables{});
        // The record's style is the stored one (the twin's stream form has none).
        if (auto* styled = dynamic_cast<LineStyleAttribute*>(attribute))
            styled->style = lines.style;
        return attribute;
    }
    return new LineStyleAttribute("LineStyle", tessellation, lines.style, static_cast<std::int32_t>(lines.externalId));
}

} // namespace Ormel::Polygonal
