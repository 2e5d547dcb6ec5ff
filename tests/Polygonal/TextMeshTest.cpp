// Text laid out as glyph rectangles on a font atlas.

#include "PolygonalTestSupport.h"

#include "Material/Fonts/FontManager.h"
#include "Material/Material.h"
#include "Polygonal/Builder/StaticMeshBuilder.h"
#include "Polygonal/Builder/TextMesh.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <gtest/gtest.h>

#include <set>

namespace Ormel::Polygonal {
namespace {

using Glyph = Mtl::FontManager::Glyph;

class TextMesh : public Testing::MeshSession {
protected:
    // A hand-made font: 'A' 10 x 20 at (0, 0), '?' 6 x 10 at (10, 0), a
    // blank space; advances in 1/64 pixel; a 20 x 20 atlas.
    static Mtl::FontManager::FontEntry handMadeFont() {
        Mtl::FontManager::FontEntry font;
        font.name = "Hand";
        font.glyphs[u'A'] = Glyph{10, 20, 1, 18, 12 * 64, 0, 0, 0};
        font.glyphs[u'?'] = Glyph{6, 10, 0, 10, 8 * 64, 0, 10, 0};
        font.glyphs[u' '] = Glyph{0, 0, 0, 0, 5 * 64, 0, 10, 10};
        font.atlas = std::make_shared<Core::Image>(20, 20, 8, 1, nullptr, false);
        return font;
    }
};

TEST_F(TextMesh, CharactersBecomeScaledRectanglesAlongThePen) {
    auto* mesh = new StaticMesh();
    StaticMeshBuilder builder(*mesh);
    // Height 40 scales by 2 (A is 20 rows). "A", "é" (no glyph: drawn as
    // '?'), space.
    builder.addText(Geom::Matrix4(), u"A\u00e9 A", handMadeFont(), 40.0, nullptr);
    builder.commit();
    const std::vector<Geom::Point3>& vertices = mesh->getVertices();
    ASSERT_EQ(vertices.size(), 16u);
    EXPECT_EQ(mesh->getTriangles().size(), 8u);
    // A: x 0..20, y from (18 - 20) * 2 = -4 to 36.
    EXPECT_EQ(vertices[0], Geom::Point3(0, -4, 0));
    EXPECT_EQ(vertices[2], Geom::Point3(20, 36, 0));
    // '?' after A's advance of 12 * 2 = 24: x 24..36, y 0..20.
    EXPECT_EQ(vertices[4], Geom::Point3(24, 0, 0));
    EXPECT_EQ(vertices[6], Geom::Point3(36, 20, 0));
    // The space is a rectangle of no size at 24 + 16 = 40; the last A at 50.
    EXPECT_EQ(vertices[8], vertices[10]);
    EXPECT_EQ(vertices[8], Geom::Point3(40, 0, 0));
    EXPECT_EQ(vertices[12].x, 50);
    // The '?' corners point at its cell of the atlas.
    const std::vector<Geom::Point2>& uvs = mesh->getUVArray(0);
    EXPECT_EQ(uvs[4], Geom::Point2(0.5, 0.5));
    EXPECT_EQ(uvs[6], Geom::Point2(0.8, 0.0));
    mesh->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(TextMesh, AnEmptyTextGivesNoPolygonAndAFontWithoutGlyphsFails) {
    auto* mesh = new StaticMesh();
    StaticMeshBuilder builder(*mesh);
    builder.addText(Geom::Matrix4(), u"", handMadeFont(), 40.0, nullptr);
    builder.commit();
    EXPECT_EQ(mesh->getTriangles().size(), 0u);
    Mtl::FontManager::FontEntry bare = handMadeFont();
    bare.glyphs.erase(u'?');
    StaticMeshBuilder second(*mesh);
    EXPECT_THROW(second.addText(Geom::Matrix4(), u"\u00e9", bare, 40.0, nullptr), Ormel::Exception);
    mesh->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(TextMesh, TwoCapitalsAreTwoFortyUnitRectanglesWhateverTheFontSize) {
    for (int size : {32, 64}) {
        StaticMesh* mesh = createTextMesh("AA", "RideRedo", size, CoreI::ColorAlpha(1, 0, 0, 1));
        const std::vector<Geom::Point3>& vertices = mesh->getVertices();
        ASSERT_EQ(vertices.size(), 8u);
        EXPECT_EQ(mesh->getTriangles().size(), 4u);
        for (int first : {0, 4})
            EXPECT_NEAR(vertices[first + 2].y - vertices[first].y, 40.0, 1e-9) << size;
        const Mtl::FontManager::FontEntry& font = Mtl::FontManager::instance()->getFont("RideRedo", size);
        const Glyph& a = font.glyphs.at(u'A');
        EXPECT_NEAR(vertices[4].x, a.advanceX * (40.0 / a.rows) / 64, 1e-9);
        std::set<Mtl::Material*> materials;
        mesh->collectMaterials(materials);
        ASSERT_EQ(materials.size(), 1u);
        EXPECT_EQ((*materials.begin())->getPattern()->getName(), "text");
        mesh->destroyIfRequested(Core::Entity::deletion);
    }
}

} // namespace
} // namespace Ormel::Polygonal
