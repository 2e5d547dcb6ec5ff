// Saving and loading next to what a hostile user may plant: links at the
// project's name or at names the save once used, pipes and folders to load.

#include "Core/Persistence/ProjectFile.h"

#include "Core/EntityTestSupport.h"
#include "Core/SystemTestSupport.h"

#include "Core/Exception.h"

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
