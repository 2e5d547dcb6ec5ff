#pragma once
// Entity type codes of the Polygonal module (the range 4000-4057). Every
// class answers its own code from getTypeId and accepts its bases' codes in
// isKindOf; 1 is the Core's Entity and 1000 the Geom module's GeomEntity.

#include <cstdint>

namespace Ormel::Polygonal::TypeCode {

inline constexpr std::int32_t Entity = 1;
inline constexpr std::int32_t GeomEntity = 1000;

inline constexpr std::int32_t First = 4000;
inline constexpr std::int32_t Element = 4000;
inline constexpr std::int32_t Vertex = 4001;
inline constexpr std::int32_t FreeVertex = 4002;
inline constexpr std::int32_t Edge = 4003;
inline constexpr std::int32_t FreeEdge = 4004;
inline constexpr std::int32_t Polygon = 4005;
inline constexpr std::int32_t Triangle = 4006;
inline constexpr std::int32_t Quadrangle = 4007;
inline constexpr std::int32_t Tessellation = 4008;
inline constexpr std::int32_t TessellationAttribute = 4009;
inline constexpr std::int32_t TessellationElementAttribute = 4010;
// Shared by the temporary vertex fields of the mesh-editing algorithms (the
// segmentation's distortion values among them); never stored.
inline constexpr std::int32_t SegmentationFieldAttribute = 4011;
inline constexpr std::int32_t GeometricSkinAttribute = 4012;
inline constexpr std::int32_t PolyVertexFieldSkinAttribute = 4013;
inline constexpr std::int32_t TexCoordSkinAttribute = 4014;
inline constexpr std::int32_t NormalSkinAttribute = 4015;
inline constexpr std::int32_t TessellationFlagAttribute = 4016;
inline constexpr std::int32_t TessellationEdgeFlagAttribute = 4017;
inline constexpr std::int32_t LinesOfInterestAttribute = 4018;
inline constexpr std::int32_t TessellationPolyFlagAttribute = 4019;
inline constexpr std::int32_t PatchAttribute = 4020;
inline constexpr std::int32_t ColoredPatchAttribute = 4021;
inline constexpr std::int32_t CADPatchAttribute = 4022;
inline constexpr std::int32_t TessellationVertexFlagAttribute = 4023;
inline constexpr std::int32_t TessellationFieldAttribute = 4024;
inline constexpr std::int32_t IndexMappingAttribute = 4025;
inline constexpr std::int32_t TessellationPolyFieldAttribute = 4026;
inline constexpr std::int32_t VisibilityAttribute = 4027;
inline constexpr std::int32_t VisibilityPatchAttribute = 4028;
inline constexpr std::int32_t UnfoldWeightAttribute = 4029;
inline constexpr std::int32_t VirtualTriangleAttribute = 4030;
inline constexpr std::int32_t TessellationVertexFieldAttribute = 4031;
inline constexpr std::int32_t TessellationPolyVertexFieldAttribute = 4033;
inline constexpr std::int32_t TessellationPolyVertexFieldAttributeTemplate = 4034;
inline constexpr std::int32_t TextureCoordinatesAttribute = 4035;
inline constexpr std::int32_t NormalAttribute = 4036;
inline constexpr std::int32_t TangentAttribute = 4037;
inline constexpr std::int32_t BinormalAttribute = 4038;
inline constexpr std::int32_t CurvatureAttribute = 4039;
inline constexpr std::int32_t StaticMesh = 4040;
inline constexpr std::int32_t Mesh = 4041;
inline constexpr std::int32_t LineStyleAttribute = 4042;
inline constexpr std::int32_t IdentifiedPatchAttribute = 4043;
inline constexpr std::int32_t TessellationPolygonQuadricAttribute = 4044;
inline constexpr std::int32_t TessellationEdgeFieldAttribute = 4046;
inline constexpr std::int32_t TessellationEdgeQuadricAttribute = 4047;
inline constexpr std::int32_t SmoothingGroupPatchAttribute = 4048;
inline constexpr std::int32_t WedgeQuadricAttribute = 4049;
inline constexpr std::int32_t VertexColorAttribute = 4050;
inline constexpr std::int32_t SkinTessellationAttribute = 4051;
inline constexpr std::int32_t IJoint = 4052;
inline constexpr std::int32_t PlaceholderJoint = 4053;
inline constexpr std::int32_t VertexWeightAttribute = 4054;
inline constexpr std::int32_t VertexFlaggerAttribute = 4055;
inline constexpr std::int32_t FreeVertexColorAttribute = 4056;
inline constexpr std::int32_t Last = 4057;

// The link module's patch kind (a patch bound to a CAD face domain).
inline constexpr std::int32_t DomainPatchAttribute = 6000;

} // namespace Ormel::Polygonal::TypeCode
