// Text laid out as glyph rectangles: StaticMeshBuilder::addText and
// createTextMesh.

#include "Core/Exception.h"
#include "Core/Text/StringUtils.h"
#include "Material/Fonts/FontManager.h"
#include "Polygonal/Builder/StaticMeshBuilder.h"
#include "Polygonal/Builder/TextMesh.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

namespace Ormel::Polygonal {

namespace {

using Glyph = Mtl::FontManager::Glyph;

const Glyph& glyphOf(const Mtl::FontManager::FontEntry& font, std::uint32_t code) {
    if (const auto found = font.glyphs.find(code); found != font.glyphs.end())
        return found->second;
    if (const auto question = font.glyphs.find(u'?'); question != font.glyphs.end())
        return question->second;
    throw Exception("the font %s has no glyph for the character %u nor for '?'", "", "", 0, font.name.c_str(),
                    static_cast<unsigned>(code));
}

} // namespace

void StaticMeshBuilder::addText(const Geom::Matrix4& matrix, const std::u16string& text,
                                const Mtl::FontManager::FontEntry& font, double height,
                                Mtl::Material* material) {
    double scale = 1;
    if (height > 0) {
        const auto capital = font.glyphs.find(u'A');
        if (capital == font.glyphs.end() || capital->second.rows == 0)
            throw Exception("the font %s has no glyph for 'A' to scale the text by", "", "", 0,
                            font.name.c_str());
        scale = height / capital->second.rows;
    }
    const Geom::Point3 normal = matrix.transformVector(Geom::Point3(0, 0, 1));
    const double atlasWidth = font.atlas != nullptr ? font.atlas->width : 1;
    const double atlasHeight = font.atlas != nullptr ? font.atlas->height : 1;

    Part& part = addPart();
    part.uvs.emplace_back();
    FaceGroup& group = part.addFaceGroup();
    group.material = material;
    double pen = 0;
    for (const char16_t unit : text) {
        const Glyph& glyph = glyphOf(font, unit);
        const double top = glyph.bitmapTop * scale;
        const double bottom = top - glyph.rows * scale;
        const double x0 = pen;
        const double x1 = glyph.width * scale + pen;
        const double u0 = glyph.atlasX / atlasWidth;
        const double u1 = (glyph.atlasX + glyph.width) / atlasWidth;
        const double vTop = glyph.atlasY / atlasHeight;
        const double vBottom = (glyph.atlasY + glyph.rows) / atlasHeight;
        const auto first = static_cast<std::int32_t>(part.vertices.size());
        const Geom::Point3 corners[4] = {{x0, bottom, 0}, {x1, bottom, 0}, {x1, top, 0}, {x0, top, 0}};
        const Geom::Point2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
        for (int corner = 0; corner < 4; ++corner) {
            part.vertices.push_back(matrix.transformPoint(corners[corner]));
            part.normals.push_back(normal);
            part.uvs.front().push_back(uvs[corner]);
        }
        group.triangles.push_back({first, first + 1, first + 2});
        group.triangles.push_back({first, first + 2, first + 3});
        pen += glyph.advanceX * scale * 0.015625;
    }
}

StaticMesh* createTextMesh(const std::string& text, const std::string& fontName, std::int32_t fontSize,
                           const CoreI::ColorAlpha& color) {
    Mtl::FontManager* fonts = Mtl::FontManager::instance();
    const Mtl::FontManager::FontEntry font = fonts->getFont(fontName, fontSize);
    Mtl::Material* material = fonts->createTextMaterial(font, color);
    auto* mesh = new StaticMesh();
    try {
        StaticMeshBuilder builder(*mesh);
        builder.addText(Geom::Matrix4(), Core::utf8ToWide(text), font, 40.0, material);
        builder.commit();
    } catch (...) {
        mesh->destroyIfRequested(Core::Entity::deletion);
        throw;
    }
    return mesh;
}

} // namespace Ormel::Polygonal
