// The image registry: the checker image, adding, loading, listing, removing
// and replacing images with their messages, reference texts, destruction,
// and every format of the module's list loaded and saved.

#include "MaterialTestSupport.h"

#include "Core/SystemTestSupport.h"
#include "Core/Entities/EntityTable.h"
#include "Material/Values/ColorOrTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Ormel::Mtl {
namespace {

using Testing::makeImage;
using Testing::MaterialSession;
using ChangeKinds = std::vector<std::int32_t>;

class ImageRegistry : public MaterialSession {};

TEST_F(ImageRegistry, FreshRegistryListsOnlyTheChecker) {
    std::vector<ImageRef*> listed;
    images().listImages(listed);
    ASSERT_EQ(listed.size(), 1u);
    const ImageRef* checker = listed[0];
    EXPECT_EQ(checker->getName(), "checker");
    EXPECT_EQ(checker->getId(), 0u);
    EXPECT_EQ(checker->getImage().width, 512);
    EXPECT_EQ(checker->getImage().height, 512);
    EXPECT_EQ(checker->getImage().channelCount, 3);
    EXPECT_EQ(checker->toReferenceText(), "checker");
    // Numbered squares with a finer grid: more than a handful of colours.
    const Core::Image& pixels = checker->getImage();
    EXPECT_NE(pixels.getPixel(10, 10).r, pixels.getPixel(74, 10).r);
    EXPECT_EQ(images().getCheckerImage(), checker);
}

TEST_F(ImageRegistry, AddedImagesAreListedInOrderWithTheirMessages) {
    Testing::Listening<ImageDB::Change> listening(images());
    ImageRef* first = images().addImage("same", makeImage(2, 2));
    ImageRef* second = images().addImage("same", makeImage(3, 1));
    EXPECT_NE(first, second);
    EXPECT_NE(first->getId(), 0u);
    std::vector<ImageRef*> listed;
    images().listImages(listed);
    EXPECT_EQ(listed, (std::vector<ImageRef*>{images().getCheckerImage(), first, second}));
    EXPECT_EQ(second->getImage().width, 3);
    images().removeImage(first);
    // An image in neither collection is still announced.
    images().removeImage(first);
    images().notifyImageModified(second);
    EXPECT_EQ(listening.recorder.kinds, (ChangeKinds{ImageDB::ImageAdded, ImageDB::ImageAdded, ImageDB::ImageRemoved,
                                                     ImageDB::ImageRemoved, ImageDB::ImageModified}));
    listed.clear();
    images().listImages(listed);
    EXPECT_EQ(listed, (std::vector<ImageRef*>{images().getCheckerImage(), second}));
}

TEST_F(ImageRegistry, ReplaceAnnouncesBothStepsExceptDuringUndo) {
    ImageRef* old = images().addImage("old", makeImage(1, 1));
    ImageRef* replacement = images().addImage("new", makeImage(1, 1));
    {
        Testing::Listening<ImageDB::Change> listening(images());
        images().replaceImage(old, replacement);
        EXPECT_EQ(listening.recorder.kinds, (ChangeKinds{ImageDB::ImageReplaced, ImageDB::ImageRemoved}));
    }
    Testing::Listening<ImageDB::Change> listening(images());
    core->setUndoing(true);
    images().replaceImage(replacement, old);
    core->setUndoing(false);
    EXPECT_EQ(listening.recorder.kinds, ChangeKinds{ImageDB::ImageRemoved});
}

TEST_F(ImageRegistry, LoadedImagesAreLoadedOnceUnderTheirPath) {
    Core::Testing::ScratchFolder folder;
    const std::string path = folder / "tile.png";
    makeImage(4, 2).save(path, false);
    ImageRef* loaded = images().getOrLoadImage(path);
    EXPECT_EQ(images().getOrLoadImage(path), loaded);
    EXPECT_EQ(loaded->getName(), "");
    EXPECT_EQ(loaded->getImage().width, 4);
    std::string key;
    ASSERT_TRUE(images().findImageKey(loaded, key));
    EXPECT_EQ(key, path);
    // A texture made from a path names the image after the file.
    const TextureDef texture(path, {1, 1}, {0, 0}, 0);
    EXPECT_EQ(texture.image, loaded);
    EXPECT_EQ(loaded->getName(), "tile");
    // A file that cannot be read fails and registers nothing.
    EXPECT_THROW(images().getOrLoadImage(folder / "missing.png"), ExceptionImage);
    EXPECT_FALSE(images().findImageKey(nullptr, key));
    const TextureDef missing(folder / "missing.png", {1, 1}, {0, 0}, 0);
    EXPECT_EQ(missing.image, nullptr);
}

TEST_F(ImageRegistry, ReferenceTextsParseAsTheyShould) {
    ImageRef* image = images().addImage("seven", makeImage(1, 1));
    const std::string id = std::to_string(image->getId());
    Material* material = create("color");
    struct Case {
        std::string text;
        bool parses;
        ImageRef* image;
    };
    const std::vector<Case> cases = {
        {"checker", true, images().getCheckerImage()},
        {"0", true, nullptr},
        {"000", true, nullptr},
        {" 0 ", true, nullptr},
        {id, true, image},
        {" 00" + id, true, image},
        {std::to_string(material->getId()), true, nullptr},
        {id + " ", false, nullptr},
        {"0x1F", false, nullptr},
        {id + "a", false, nullptr},
        {"", false, nullptr},
        {"99999", false, nullptr},
        {"99999999999", false, nullptr},
    };
    ImageRef* const untouched = images().addImage("sentinel", makeImage(1, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ImageRef* parsed = untouched;
        EXPECT_EQ(ImageRef::fromReferenceText(c.text, parsed), c.parses);
        EXPECT_EQ(parsed, c.parses ? c.image : untouched);
    }
    EXPECT_EQ(image->toReferenceText(), id);
    ImageRef* unnamed = images().addImage("", makeImage(1, 1));
    EXPECT_EQ(unnamed->getDisplayName(), "ImageRef " + std::to_string(unnamed->getId()));
    EXPECT_EQ(image->getDisplayName(), "seven");
}

TEST_F(ImageRegistry, DeletedImageLeavesTheRegistryFirst) {
    ImageRef* image = images().addImage("gone", makeImage(1, 1));
    Testing::Listening<ImageDB::Change> listening(images());
    core->getDataBase().deleteEntities({image});
    EXPECT_EQ(listening.recorder.kinds, ChangeKinds{ImageDB::ImageRemoved});
    std::vector<ImageRef*> listed;
    images().listImages(listed);
    EXPECT_EQ(listed.size(), 1u);
}

TEST_F(ImageRegistry, ResizeAnnouncesTheModification) {
    ImageRef* image = images().addImage("big", makeImage(8, 8));
    Testing::Listening<ImageDB::Change> listening(images());
    image->resize(4, 2);
    EXPECT_EQ(image->getImage().width, 4);
    EXPECT_EQ(image->getImage().height, 2);
    EXPECT_EQ(listening.recorder.kinds, ChangeKinds{ImageDB::ImageModified});
}

TEST_F(ImageRegistry, FormatListHasEightRecordsAndFourteenPatterns) {
    const std::vector<Core::Format> formats = OrmelMaterial::getSupportedImageFormats();
    ASSERT_EQ(formats.size(), 8u);
    std::vector<std::string> patterns;
    for (const Core::Format& format : formats)
        patterns.insert(patterns.end(), format.extensions.begin(), format.extensions.end());
    EXPECT_EQ(patterns, (std::vector<std::string>{"*.bmp", "*.pbm", "*.pgm", "*.ppm", "*.sr", "*.ras", "*.jpeg",
                                                  "*.jpg", "*.jpe", "*.jp2", "*.png", "*.tiff", "*.tif", "*.hdr"}));
    EXPECT_EQ(formats[0].name, "Windows bitmap");
    EXPECT_EQ(formats[4].name, "JPEG 2000");
    EXPECT_EQ(formats[7].name, "HDR");
}

// Every extension of the list saves a small image and loads it back with
// its size.
TEST_F(ImageRegistry, EveryListedExtensionSavesAndLoads) {
    Core::Testing::ScratchFolder folder;
    for (const Core::Format& format : OrmelMaterial::getSupportedImageFormats()) {
        for (const std::string& pattern : format.extensions) {
            const std::string extension = pattern.substr(2);
            SCOPED_TRACE(extension);
            // The grey formats take one channel (black and white for the
            // one-bit bitmap); the others colours. JPEG 2000 needs a few
            // dozen pixels a side for its resolution levels.
            const bool grey = extension == "pbm" || extension == "pgm";
            const int channels = grey ? 1 : 3;
            std::vector<std::uint8_t> pixels(64 * 32 * channels);
            for (std::size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = extension == "pbm" ? (i % 2 ? 255 : 0) : static_cast<std::uint8_t>(i * 7);
            const Core::Image source(64, 32, 8, channels, pixels.data(), false);
            const std::string path = folder / ("small." + extension);
            try {
                source.save(path, false);
                ImageRef* loaded = images().getOrLoadImage(path);
                EXPECT_EQ(loaded->getImage().width, 64);
                EXPECT_EQ(loaded->getImage().height, 32);
            } catch (const Exception& exception) {
                ADD_FAILURE() << exception.getMessage();
            }
        }
    }
}

} // namespace
} // namespace Ormel::Mtl
