// A texture coordinates attribute's channel number is a property: a change
// is undone and redone like any other.

#include "../PolygonalTestSupport.h"

#include "Core/Entities/PropertyHandle.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <gtest/gtest.h>

namespace Ormel::Polygonal {
namespace {

class TextureChannel : public Testing::MeshSession {};

TEST_F(TextureChannel, AChannelChangeIsUndoneAndRedone) {
    Core::OrmelCore* core = Core::OrmelCore::instance();
    core->getProperty("EnableUndoRedo").setValueAsString("True", true, false);
    Core::UndoRedoManager& manager = core->getUndoRedoManager();
    auto* mesh = new Tessellation();
    auto* uvs = new TextureCoordinatesAttribute(mesh, "uv0", 0);

    Core::UndoRedoStep* step = manager.beginStep("Swap");
    uvs->setChannel(3);
    manager.endStep(step, false);
    EXPECT_EQ(findTextureCoordinates(*mesh, 3), uvs);
    EXPECT_EQ(uvs->getProperty("Channel").getValueAsString(), "3");

    manager.undo(1);
    EXPECT_EQ(uvs->getChannel(), 0);
    manager.redo(1);
    EXPECT_EQ(uvs->getChannel(), 3);
    EXPECT_EQ(uvs->getName(), "uv0");
    core->getProperty("EnableUndoRedo").setValueAsString("False", true, false);
}

} // namespace
} // namespace Ormel::Polygonal
