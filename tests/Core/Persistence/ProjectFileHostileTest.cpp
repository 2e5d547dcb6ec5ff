// Saving and loading next to what a hostile user may plant: links at the
// project's name or at names the save once used, pipes and folders to load.

#include "Core/Persistence/ProjectFile.h"

#include "Core/EntityTestSupport.h"
#include "Core/SystemTestSupport.h"

#include "Core/Exception.h"
#include "Core/Persistence/ReadBuffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace Ormel::Core::Testing {
namespace {

std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& error) {
        return error.getMessage();
    }
    return "(no error)";
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

class ProjectFileHostileTest : public EntitySession {
protected:
    ScratchFolder folder;
};

TEST_F(ProjectFileHostileTest, SaveNeverWritesThroughAPlantedLink) {
    const std::string victim = folder / "victim";
    writeText(victim, "precious");
    const std::string target = folder / "project.olm";
    // The name the save's temporary file used to have, and the target itself.
    const std::string oldTemporary = target + "." + std::to_string(static_cast<long>(::getpid())) + ".saving";
    ASSERT_EQ(::symlink(victim.c_str(), oldTemporary.c_str()), 0);
    OrmelFile(target).save();
    EXPECT_EQ(readText(victim), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(oldTemporary)) << "left alone";

    std::filesystem::remove(target);
    ASSERT_EQ(::symlink(victim.c_str(), target.c_str()), 0);
    OrmelFile(target).save();
    EXPECT_EQ(readText(victim), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_NO_THROW(OrmelFile(target).load());
}

TEST_F(ProjectFileHostileTest, SaveKeepsTheModeOfTheProjectItReplaces) {
    const std::string target = folder / "private.olm";
    OrmelFile(target).save();
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    OrmelFile(target).save();
    EXPECT_EQ(modeOf(target), 0600u);
    // Nothing but the project is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// Found by fuzzing the project-file reader: a 166-byte file whose one entity
// carries an id near 2^31 once stacked every free id below it (8 GB).
TEST_F(ProjectFileHostileTest, AnEntityIdNear2To31LoadsWithoutCostingItsGap) {
    FakeModule scene("Scene");
    scene.factory = [](std::int32_t) { return new Thing(Entity::Unregistered{}); };
    registerModule(scene);
    // The entity gets its id as the reader gives it: id, value, no references.
    const std::uint8_t stored[] = {0x00, 0x94, 0x35, 0x77, 7, 0, 0, 0, 0, 0, 0, 0};
    auto* far = new Thing(Entity::Unregistered{});
    ReadBuffer bytes(stored, sizeof stored);
    Serializer serializer(&bytes, nullptr);
    far->read(serializer);
    ASSERT_EQ(far->getId(), 2000000000u);
    table().registerWithId(far);
    const std::string path = folder / "far.olm";
    OrmelFile(path).save();
    clearEntityTable();

    OrmelFile(path).load();
    ASSERT_EQ(table().listEntities().size(), 1u);
    EXPECT_EQ(table().listEntities()[0]->getId(), 2000000000u);
    EXPECT_EQ(table().getIdProvider().countReleased(), 1999999999u);
    // The next entity takes the highest free id.
    EXPECT_EQ((new Thing)->getId(), 1999999999u);
}

TEST_F(ProjectFileHostileTest, LoadRefusesWhatIsNotARegularFile) {
    ASSERT_EQ(::mkfifo((folder / "pipe.olm").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.olm");
    // A pipe without a writer once blocked the load for ever.
    for (const std::string name : {"pipe.olm", "folder.olm"}) {
        const std::string path = folder / name;
        EXPECT_EQ(messageOf([&] { OrmelFile(path).load(); }), "unable to read file " + path + ": not a regular file");
        EXPECT_TRUE(table().listEntities().empty());
    }
}

} // namespace
} // namespace Ormel::Core::Testing
