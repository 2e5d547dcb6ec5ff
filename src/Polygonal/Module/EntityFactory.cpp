#include "Polygonal/Module/EntityFactory.h"

#include "Core/Entities/Entity.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Fields/EdgeFlagKinds.h"
#include "Polygonal/Attributes/Fields/PolygonQuadricAttribute.h"
#include "Polygonal/Attributes/Fields/UnfoldWeightAttribute.h"
#include "Polygonal/Attributes/Fields/VirtualTriangleAttribute.h"
#include "Polygonal/Attributes/Fields/VertexValueFields.h"
#include "Polygonal/Attributes/Fields/VisibilityAttribute.h"
#include "Polygonal/Attributes/Flags/TessellationFlagAttribute.h"
#include "Polygonal/Attributes/GeometricSkin/GeometricSkinAttribute.h"
#include "Polygonal/Attributes/GeometricSkin/PolyVertexFieldSkinAttribute.h"
#include "Polygonal/Attributes/Mapping/IndexMappingAttribute.h"
#include "Polygonal/Attributes/Patches/MaterialPatches.h"
#include "Polygonal/Attributes/Patches/OtherPatches.h"
#include "Polygonal/Attributes/Patches/VisibilityPatchAttribute.h"
#include "Polygonal/Attributes/Skin/SkinTessellationAttribute.h"
#include "Polygonal/Attributes/Wedges/EdgeQuadricAttribute.h"
#include "Polygonal/Attributes/Wedges/WedgeQuadricAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Joints/PlaceholderJoint.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

Core::Entity* createPolygonalEntity(std::int32_t typeCode) {
    const Core::Entity::Unregistered unregistered;
    switch (typeCode) {
    case TypeCode::Vertex:
        return new Vertex(unregistered);
    case TypeCode::FreeVertex:
        return new FreeVertex(unregistered);
    case TypeCode::Edge:
        return new Edge(unregistered);
    case TypeCode::FreeEdge:
        return new FreeEdge(unregistered);
    case TypeCode::Triangle:
        return new Triangle(unregistered);
    case TypeCode::Quadrangle:
        return new Quadrangle(unregistered);
    case TypeCode::Tessellation:
        return new Tessellation(unregistered);
    case TypeCode::StaticMesh:
        return new StaticMesh(unregistered);
    case TypeCode::PlaceholderJoint:
        return new PlaceholderJoint(unregistered);
    case TypeCode::VertexFlaggerAttribute:
        return new VertexFlaggerAttribute(unregistered);
    case TypeCode::PatchAttribute:
        return new PatchAttribute(unregistered);
    case TypeCode::ColoredPatchAttribute:
        return new ColoredPatchAttribute(unregistered);
    case TypeCode::CADPatchAttribute:
        return new CADPatchAttribute(unregistered);
    case TypeCode::IdentifiedPatchAttribute:
        return new IdentifiedPatchAttribute(unregistered);
    case TypeCode::SmoothingGroupPatchAttribute:
        return new SmoothingGroupPatchAttribute(unregistered);
    case TypeCode::VisibilityPatchAttribute:
        return new VisibilityPatchAttribute(unregistered);
    case TypeCode::VisibilityAttribute:
        return new VisibilityAttribute(unregistered);
    case TypeCode::LinesOfInterestAttribute:
        return new LinesOfInterestAttribute(unregistered);
    case TypeCode::LineStyleAttribute:
        return new LineStyleAttribute(unregistered);
    case TypeCode::VertexWeightAttribute:
        return new VertexWeightAttribute(unregistered);
    case TypeCode::FreeVertexColorAttribute:
        return new FreeVertexColorAttribute(unregistered);
    case TypeCode::NormalAttribute:
        return new NormalAttribute(unregistered);
    case TypeCode::TangentAttribute:
        return new TangentAttribute(unregistered);
    case TypeCode::BinormalAttribute:
        return new BinormalAttribute(unregistered);
    case TypeCode::TextureCoordinatesAttribute:
        return new TextureCoordinatesAttribute(unregistered);
    case TypeCode::VertexColorAttribute:
        return new VertexColorAttribute(unregistered);
    case TypeCode::CurvatureAttribute:
        return new CurvatureAttribute(unregistered);
    case TypeCode::IndexMappingAttribute:
        return new IndexMappingAttribute(unregistered);
    case TypeCode::SkinTessellationAttribute:
        return new SkinTessellationAttribute(unregistered);
    case TypeCode::WedgeQuadricAttribute:
        return new WedgeQuadricAttribute(unregistered);
    case TypeCode::TessellationEdgeQuadricAttribute:
        return new TessellationEdgeQuadricAttribute(unregistered);
    case TypeCode::UnfoldWeightAttribute:
        return new UnfoldWeightAttribute(unregistered);
    case TypeCode::VirtualTriangleAttribute:
        return new VirtualTriangleAttribute(unregistered);
    case TypeCode::TessellationPolygonQuadricAttribute:
        return new TessellationPolygonQuadricAttribute(unregistered);
    case TypeCode::GeometricSkinAttribute:
        return new GeometricSkinAttribute(unregistered);
    case TypeCode::NormalSkinAttribute:
        return new NormalSkinAttribute(unregistered);
    case TypeCode::TexCoordSkinAttribute:
        return new TexCoordSkinAttribute(unregistered);
    default:
        // Abstract kinds, codes without a class, codes outside the module and
        // the attribute kinds not built yet.
        return nullptr;
    }
}

} // namespace Ormel::Polygonal
