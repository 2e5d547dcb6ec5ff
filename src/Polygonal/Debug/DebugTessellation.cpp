#include "Polygonal/Debug/DebugTessellation.h"

#include "Core/Exception.h"
#include "Core/Xml/Xml.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <array>
#include <map>
#include <memory>

namespace Ormel::Polygonal {

namespace {

struct TessellationDeleter {
    void operator()(Tessellation* tessellation) const { tessellation->destroyIfRequested(Core::Entity::deletion); }
};

void readPolygon(const Core::XmlNode& node, Tessellation* tessellation, const std::map<std::int32_t, Vertex*>& ids,
                 NormalAttribute* normals, TextureCoordinatesAttribute* texCoords) {
    const std::int32_t size = node.getIntAttribute("size");
    if (size != 3 && size != 4)
        throw ExceptionPolygonal("unsupported polygon size", "", "", 0);
    std::array<Vertex*, 4> corners{};
    std::array<NormalizedVector3F, 4> cornerNormals{};
    std::array<UVCoords, 4> cornerUVs{};
    std::size_t count = 0;
    for (const Core::XmlNode& corner : node.getChildren("vertex")) {
        if (count == static_cast<std::size_t>(size))
            break;
        const auto found = ids.find(corner.getIntAttribute("id"));
        corners[count] = found != ids.end() ? found->second : nullptr;
        if (normals != nullptr)
            if (const Core::XmlNode normal = corner.getChild("normal"); normal.isValid())
                cornerNormals[count] = NormalizedVector3F(normal.getDoubleAttribute("x"), normal.getDoubleAttribute("y"),
                                                          normal.getDoubleAttribute("z"));
        if (texCoords != nullptr)
            if (const Core::XmlNode uv = corner.getChild("texcoord"); uv.isValid())
                cornerUVs[count] = UVCoords(uv.getDoubleAttribute("u"), uv.getDoubleAttribute("v"));
        ++count;
    }
    // Missing corners stay empty: the polygon's construction refuses them.
    Polygon* polygon = size == 3
                           ? static_cast<Polygon*>(Tessellation::createTriangle(tessellation, corners[0], corners[1], corners[2]))
                           : Tessellation::createQuadrangle(tessellation, corners[0], corners[1], corners[2], corners[3]);
    for (std::int32_t j = 0; j < size; ++j) {
        if (normals != nullptr)
            normals->setCornerValue(polygon, j, cornerNormals[static_cast<std::size_t>(j)]);
        if (texCoords != nullptr)
            texCoords->setCornerValue(polygon, j, cornerUVs[static_cast<std::size_t>(j)]);
    }
}

} // namespace

Tessellation* loadDebugTessellation(const std::string& path) {
    Core::XmlUse xml;
    std::unique_ptr<Core::XmlDocument> document;
    try {
        document = Core::XmlDocument::load(path);
    } catch (const Exception&) {
        return nullptr;
    }
    if (document == nullptr)
        return nullptr;
    const Core::XmlNode root = document->getRoot();
    if (!root.isValid() || root.getName() != "tessellation")
        return nullptr;

    // A read that fails part-way destroys what it built.
    std::unique_ptr<Tessellation, TessellationDeleter> tessellation(new Tessellation());
    std::map<std::int32_t, Vertex*> ids;
    if (const Core::XmlNode vertices = root.getChild("vertices"); vertices.isValid())
        for (const Core::XmlNode& node : vertices.getChildren("vertex"))
            ids[node.getIntAttribute("id")] = Tessellation::createVertex(
                tessellation.get(),
                {node.getDoubleAttribute("x"), node.getDoubleAttribute("y"), node.getDoubleAttribute("z")});

    const Core::XmlNode polygons = root.getChild("polygons");
    if (!polygons.isValid())
        return tessellation.release();
    NormalAttribute* normals = nullptr;
    TextureCoordinatesAttribute* texCoords = nullptr;
    if (polygons.getBoolAttribute("hasNormal"))
        normals = new NormalAttribute(tessellation.get(), "");
    if (polygons.getBoolAttribute("hasTexCoords"))
        texCoords = new TextureCoordinatesAttribute(tessellation.get(), "", 0);
    for (const Core::XmlNode& node : polygons.getChildren("polygon"))
        readPolygon(node, tessellation.get(), ids, normals, texCoords);
    return tessellation.release();
}

} // namespace Ormel::Polygonal
