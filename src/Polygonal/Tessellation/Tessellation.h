#pragma once
// The editable form of a mesh: pooled vertices, edges and polygons that
// point at each other. The container lists what must be reachable from the
// mesh as a whole (polygons, free edges, free vertices, attributes), counts
// every kind of element, and defers its change notification under its
// change lock: one notification when the last level is given back.
//
// Elements join through the creation operations below (or setMesh with
// registration) and leave by removal (Element::remove) or destruction.

#include "Core/Entities/ReferenceList.h"
#include "Core/Memory/Allocator.h"
#include "Geom/Point3.h"
#include "Polygonal/Attributes/Framework/ElementTables.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Tessellation/ElementList.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class Element;
class FreeEdge;
class FreeVertex;
class MeshChain;
class MeshChainFactories;
class Polygon;
class Quadrangle;
class TessellationAttribute;
class TessellationFlagAttribute;
class TextureCoordinatesAttribute;
class Triangle;
class Vertex;

class Tessellation : public Mesh {
public:
    static constexpr std::int32_t typeCode = TypeCode::Tessellation;

    Tessellation() = default;
    explicit Tessellation(Unregistered unregistered) : Mesh(unregistered) {}
    ~Tessellation() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Mesh::isKindOf(code); }
    std::string getTypeName() const override { return "Tessellation"; }
    // With `detach`, every element and attribute is destroyed first (errors
    // on the way are swallowed); without it (a session reset) they are left
    // to their own destruction.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    // The entity part, the attributes, the six counters, the polygons, free
    // edges and free vertices (as ids, in list order), the attribute count.
    void write(Core::Serializer& serializer) const override;
    // The lists are filled after the load; then the counters are recounted
    // from them and every incidence is checked both ways. A damaged mesh is
    // left empty and fails with ExceptionPolygonal "invalid tessellation".
    void read(Core::Serializer& serializer) override;

    // ------------------------------------------------ element creation

    // Each makes the element from its pool and registers it in `mesh` (none
    // leaves it outside any mesh).
    static Vertex* createVertex(Tessellation* mesh, const Geom::Point3& position);
    static FreeVertex* createFreeVertex(Tessellation* mesh, const Geom::Point3& position);
    static Edge* createEdge(Tessellation* mesh, Vertex* first, Vertex* second);
    static FreeEdge* createFreeEdge(Tessellation* mesh, Vertex* first, Vertex* second);
    static Triangle* createTriangle(Tessellation* mesh, Vertex* a, Vertex* b, Vertex* c);
    static Quadrangle* createQuadrangle(Tessellation* mesh, Vertex* a, Vertex* b, Vertex* c, Vertex* d);
    // The element (with the sub-elements it brings) joins the mesh.
    static void addElement(Tessellation* mesh, Element* element);

    // ------------------------------------------------ editing and cloning
    // (TessellationEditing*.cpp, TessellationCloning.cpp)

    // Moves every element and attribute value of `source` into this mesh
    // (source polygons after this mesh's own); `source` is left empty, ready
    // to be destroyed. With keepLineCopies, a free edge used by a source
    // polygon leaves a copy between mapped vertices (`vertexMap`, or a local
    // map); `convertedEdges` flags the edges made from free edges. A failure
    // passes on once both change locks are given back.
    void absorb(Tessellation* source, bool keepLineCopies = false, TessellationFlagAttribute* convertedEdges = nullptr,
                std::map<Vertex*, Vertex*>* vertexMap = nullptr);
    // Patch flags are replaced by one "ColoredPatch" per material met.
    void convertPatchesToColoredPatches();
    // Positions by the matrix; normals by its inverse transpose, tangents
    // and the other directions by the matrix; a mirroring matrix reverses
    // every polygon (the tangents' handedness turns with it).
    void applyTransform(const Geom::Matrix4& matrix);
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    // Every polygon vertex's edge list in turning order; false (the failure
    // logged) when a vertex has none, the others are still sorted.
    bool sortIncidentEdgesOfAllVertices();
    // Splits non-manifold edges, at most 16 passes.
    void separateNonManifoldEdges();
    // Every quadrangle becomes two triangles.
    void triangulateQuadrangles();
    // A free vertex, free edge or polygon of this mesh leaves it, not
    // destroyed. ExceptionPolygonal "invalid argument", "only free vertices
    // can be removed from tessellation", "only free edges can be removed
    // from tessellation".
    void removeFreeElement(Element* element);
    // Destroys every patch that flags no polygon.
    void destroyEmptyPatches();
    // The pending changes of the lock are forgotten, nothing is sent.
    void discardPendingChanges() { geometryChanged_ = attributesChanged_ = false; }
    std::vector<Polygon*> getPolygonVector() const;
    std::vector<FreeVertex*> getFreeVertexVector() const;
    // Each clears one mark on the chosen kinds (edges and vertices include
    // those of free edges; vertices those of free vertices).
    void clearAttributeMarks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices);
    void clearProcessMarks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices);
    void clearProcess2Marks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices);
    void clearProcess3Marks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices);
    void clearProcess4Marks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices);
    void clearProcess5Marks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices);

    // A new tessellation with new attributes and elements equal to these;
    // its polygons are listed in the reverse order.
    Tessellation* clone(Core::CloneMap& cloneMap) const override;
    // Every source attribute of that kind gets its counterpart in the target:
    // the first compatible target attribute, else an empty copy (recorded in
    // `counterparts` when given).
    static void copyAttributes(Tessellation* target, const Tessellation* source,
                               AttributeCounterparts* counterparts, std::int32_t typeCode);
    // Copies in no mesh, values through `counterparts` (none: the same
    // attributes); with `record` the pair enters the clone map. Vertices and
    // edges already in the map are answered from it.
    static Vertex* cloneVertex(Vertex* vertex, Core::CloneMap& cloneMap, const AttributeCounterparts* counterparts,
                               bool record);
    static Edge* cloneEdge(Edge* edge, Core::CloneMap& cloneMap, const AttributeCounterparts* counterparts,
                           bool record);
    static Polygon* clonePolygon(Polygon* polygon, Core::CloneMap& cloneMap, const AttributeCounterparts* counterparts,
                                 bool record);

    // ------------------------------------------------ change lock

    void lockChanges() override { ++changeLocked_; }
    // At the return to level 0, one notification when anything changed.
    // A stray unlock logs (debug) and leaves the level at 0.
    void unlockChanges() override;
    std::int32_t getChangeLockCount() const { return changeLocked_; }
    // An element was registered, unregistered or moved: the box goes and
    // observers are told (deferred under the lock).
    void notifyGeometryChanged();
    // An attribute changed: observers are told (deferred under the lock).
    void notifyAttributesChanged();

    // ------------------------------------------------ elements

    // Called by Element::setMesh.
    void registerElement(Element* element);
    void unregisterElement(Element* element);
    // ExceptionPolygonal "invalid argument" for none.
    bool contains(const Element* element) const;

    const ElementList<Polygon>& getPolygons() const { return polygons_; }
    const ElementList<FreeEdge>& getFreeEdges() const { return freeEdges_; }
    const ElementList<FreeVertex>& getFreeVertices() const { return freeVertices_; }
    std::int32_t edgeCount() const { return edgeCount_; }
    Core::LinkedList<TessellationAttribute*>* getFirstAttributeNode() const { return attributes_; }
    std::int32_t getAttributeCount() const { return attributeCount_; }
    // Called by the attributes' attach, move and detach: at the front of the
    // list, then a change (deferred under the lock).
    void addAttribute(TessellationAttribute* attribute);
    // Nothing when the attribute is not listed.
    void removeAttributeFromList(TessellationAttribute* attribute);
    // Every attribute is destroyed (which takes it out of the list).
    void destroyAttributes();
    // The first listed attribute whose type code is exactly the code, or
    // none.
    TessellationAttribute* findAttributeOfExactType(std::int32_t typeCode) const;
    // The first listed attribute of that kind, or none.
    TessellationAttribute* findAttribute(std::int32_t typeCode) const;

    // Looks for an element left with a temporary or process mark (polygons
    // with their edges and edge ends, then free edges with their ends, then
    // free vertices); logs the first one found at INFO, "<mark> flag on
    // <position>", and answers whether there was one.
    bool checkFlags() const;

    // Destroys every element (and the attributes) under one lock level.
    void clear(bool destroyElements);

    // ------------------------------------------------ topology queries
    // (Polygonal/Topology). Walks visit the polygons in list order (edges
    // and corners in their order), then the free edges, then the free
    // vertices; results list each element once, at its first occurrence.
    // TessellationMark is the visited mark and is clear again on return.

    std::vector<Vertex*> getVertices(const TopologyCategoryMask& mask);
    std::vector<Edge*> getEdges(const TopologyCategoryMask& mask);
    void getEdgesAndVertices(std::vector<Edge*>& edges, std::vector<Vertex*>& vertices);
    std::vector<FreeEdge*> getFreeEdgeVector() const;
    // Every edge of every polygon once; free edges are not visited. When the
    // function throws, the marks of the edges not reached are cleared too.
    void forEachEdge(std::function<void(Edge*)> function);
    // Set TessellationMark on the selected elements: the first half of a
    // selection, to be followed by a walk that clears them.
    void markEdges(const TopologyCategoryMask& mask);
    void markVertices(const TopologyCategoryMask& mask);
    // ProcessMark1, respectively TessellationMark, on whole categories;
    // `edges` covers free edges and `vertices` every vertex too.
    void setProcessMarks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices);
    void setTessellationMarks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices);
    // vertexCount becomes the number of distinct polygon corners.
    void recountVertices();
    double getTotalArea(const Geom::Matrix4* transform = nullptr) const;
    // One chain (taken from `factories`) per closed loop of boundary edges.
    void getBoundaryChains(std::vector<MeshChain*>& result, MeshChainFactories& factories);
    void splitNonManifoldVertices();
    // The polygon edges on the borders between CAD patches: edges that are
    // not manifold, and manifold edges whose two polygons are not in the
    // same CAD patches. Empty without any CAD patch.
    std::vector<Edge*> getPatchBorderEdges();

    // Groups keyed by attribute (none for the elements of no group), ordered
    // by entity id, attributes without id by address, the empty key first.
    struct AttributeOrder {
        bool operator()(const TessellationAttribute* a, const TessellationAttribute* b) const;
    };
    using PolygonGroups = std::map<TessellationAttribute*, std::vector<Polygon*>, AttributeOrder>;
    // A polygon joins each of its patches that has an external id (with
    // `byExternalId`) or a material.
    PolygonGroups groupPolygonsByMaterialPatch(bool byExternalId);
    // A polygon joins each of its patches of that kind.
    PolygonGroups groupPolygonsByPatchKind(std::int32_t typeCode);
    std::map<TessellationAttribute*, std::vector<FreeEdge*>, AttributeOrder> groupFreeEdgesByLineStyle();

    // ------------------------------------------------ attribute accessors
    // The attribute list is newest first: the first match is the newest.

    bool hasTextureCoordinates() const { return hasUVs(); }
    bool hasVertexColors() const { return findAttributeOfExactType(TypeCode::VertexColorAttribute) != nullptr; }
    bool hasCurvatures() const { return findAttributeOfExactType(TypeCode::CurvatureAttribute) != nullptr; }
    bool hasFreeVertexColors() const {
        return findAttributeOfExactType(TypeCode::FreeVertexColorAttribute) != nullptr;
    }
    bool hasSkinAttribute() const { return findAttributeOfExactType(TypeCode::SkinTessellationAttribute) != nullptr; }
    TessellationAttribute* getNormalAttribute() const { return findAttributeOfExactType(TypeCode::NormalAttribute); }
    TessellationAttribute* getTangentAttribute() const { return findAttributeOfExactType(TypeCode::TangentAttribute); }
    TessellationAttribute* getBinormalAttribute() const {
        return findAttributeOfExactType(TypeCode::BinormalAttribute);
    }
    TessellationAttribute* getCurvatureAttribute() const {
        return findAttributeOfExactType(TypeCode::CurvatureAttribute);
    }
    TessellationAttribute* getVertexColorAttribute() const {
        return findAttributeOfExactType(TypeCode::VertexColorAttribute);
    }
    TessellationAttribute* getVertexWeightAttribute() const {
        return findAttributeOfExactType(TypeCode::VertexWeightAttribute);
    }
    TessellationAttribute* getFreeVertexColorAttribute() const {
        return findAttributeOfExactType(TypeCode::FreeVertexColorAttribute);
    }
    TessellationAttribute* getSkinAttribute() const {
        return findAttributeOfExactType(TypeCode::SkinTessellationAttribute);
    }
    TessellationAttribute* findAttributeOfType(std::int32_t typeCode) const { return findAttributeOfExactType(typeCode); }
    TessellationAttribute* findAttributeOfKind(std::int32_t typeCode) const { return findAttribute(typeCode); }
    // Every listed attribute, in list order.
    std::vector<TessellationAttribute*> getAllAttributes() const;
    // The listed element attributes (every concrete kind), in list order.
    std::vector<TessellationAttribute*> getAttributes() const;
    // Those of getAttributes that are a kind of the code.
    std::vector<TessellationAttribute*> getAttributesOfType(std::int32_t typeCode) const;
    // Those of getAttributes of exactly the texture coordinates kind.
    std::vector<TessellationAttribute*> getTextureCoordinatesAttributes() const;
    // The first of those with that channel, or none.
    TextureCoordinatesAttribute* getTextureCoordinatesAttribute(std::int32_t channel) const;

    // ------------------------------------------------ normals and tangents

    // Replaces the normal attribute by corner normals smoothed across edges
    // no sharper than sharpAngle (radians); none, and nothing changed,
    // without polygons.
    TessellationAttribute* createNormals(double sharpAngle, bool weightByArea);
    // Replaces the tangent attribute by the direction in which u of the
    // channel grows, w the handedness of the UV layout. The channel is
    // checked before anything changes.
    TessellationAttribute* createTangents(double sharpAngle, std::int32_t channel);

    // ------------------------------------------------ mesh interface

    bool isStatic() const override { return false; }
    std::int32_t triangleCount() const override { return triangleCount_; }
    std::int32_t quadrangleCount() const override { return quadrangleCount_; }
    std::int32_t lineSegmentCount() const override { return freeEdgeCount_; }
    std::int32_t freeVertexCount() const override { return freeVertexCount_; }
    std::int32_t vertexCount() const override { return vertexCount_; }
    // An attribute of exactly the normal (tangent) kind.
    bool hasNormals() const override;
    bool hasTangents() const override;
    bool hasUVs() const override;
    bool hasUVChannel(std::int32_t channel) const override;
    std::vector<Geom::Matrix4> getInverseBindMatrices() const override { return {}; }
    void transformInverseBindMatrices(const Geom::Matrix4&, const Geom::Matrix4&) override {}
    bool hasSkinning() const override { return hasAttribute(TypeCode::SkinTessellationAttribute); }
    // Some listed attribute is a kind of the code.
    bool hasAttribute(std::int32_t typeCode) const override;
    // Every coloured patch (through its "Material" property), then every CAD
    // patch, takes the material; the tessellation keeps none of its own.
    void setMaterial(Mtl::Material* material) override;
    // The materials of the coloured patches, then of the CAD patches.
    void collectMaterials(std::set<Mtl::Material*>& materials) const override;
    // The material owners of the patches that have one, in list order.
    void collectMaterialOwners(std::vector<Mtl::IMaterialOwner*>& owners) override;
    // No polygon stays in a patch of that kind, and no attribute of that
    // kind stays (under one lock level).
    void removePatches(std::int32_t typeCode);
    // Destroys every listed attribute of that kind.
    void removeAttribute(std::int32_t typeCode) override;
    // Every polygon reversed, under one lock level.
    void invertOrientation() override;
    void removeFreeVertices() override;
    void removeFreeEdges() override;
    void removePolygons() override;

    // The same points moved by the matrix (used as they are for the exact
    // identity).
    Geom::AABB computeBoundingBox(const Geom::Matrix4& matrix) const;
    // Corners of the polygons, ends of the free edges, free vertices.
    Geom::AABB computeAABB() const override;
    bool cachesAABB() const override { return true; }

    ORMEL_POOLED_ALLOCATION(Tessellation)

private:
    class ListsReader;
    friend class ListsReader;
    // The checks and the recount that end a load.
    void adoptLoadedLists(const std::vector<Polygon*>& polygons, const std::vector<FreeEdge*>& freeEdges,
                          const std::vector<FreeVertex*>& freeVertices);
    void adoptLoadedAttributes(const std::vector<TessellationAttribute*>& attributes);
    void checkAndAdopt(const std::vector<Polygon*>& polygons, const std::vector<FreeEdge*>& freeEdges,
                       const std::vector<FreeVertex*>& freeVertices);
    ElementList<Polygon> polygons_;
    ElementList<FreeEdge> freeEdges_;
    ElementList<FreeVertex> freeVertices_;
    Core::LinkedList<TessellationAttribute*>* attributes_ = nullptr;
    std::int32_t attributeCount_ = 0;
    bool geometryChanged_ = false;
    bool attributesChanged_ = false;
    std::int32_t changeLocked_ = 0;
    std::int32_t triangleCount_ = 0;
    std::int32_t quadrangleCount_ = 0;
    std::int32_t freeEdgeCount_ = 0;
    std::int32_t freeVertexCount_ = 0;
    std::int32_t vertexCount_ = 0;
    std::int32_t edgeCount_ = 0;
};

} // namespace Ormel::Polygonal
