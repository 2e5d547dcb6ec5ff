// Libraries loaded at run time, through the handle class and the free
// functions, with the C maths library as the library at hand.

#include "Core/System/DynamicLibrary.h"

#include "Core/SystemTestSupport.h"

#include "Core/Exception.h"
#include "ErrorMessages.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Ormel::Core::Testing {
namespace {

constexpr const char* mathLibrary = "libm.so.6";

TEST(DynamicLibraryTest, FunctionsAreFoundByNameAndCallable) {
    DynamicLibrary library(mathLibrary);
    void* address = library.getFunction("cos");
    EXPECT_EQ(library.getFunction("cos"), address);
    auto* cosine = reinterpret_cast<double (*)(double)>(address);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(Tests::messageOf<ExceptionSystem>([&] { library.getFunction("no_such_function"); }), "Function \"no_such_function\" not found");
}

TEST(DynamicLibraryTest, LoadingFailuresAndNullHandles) {
    ScratchFolder folder;
    const std::string notALibrary = folder / "fake.so";
    writeText(notALibrary, "plain text");
    EXPECT_EQ(Tests::messageOf<ExceptionSystem>([&] { DynamicLibrary library(notALibrary); }), "Error while loading dynamic library");
    EXPECT_EQ(Tests::messageOf<ExceptionSystem>([&] { DynamicLibrary library(folder / "missing.so"); }), "Error while loading dynamic library");
    EXPECT_EQ(Tests::messageOf<ExceptionSystem>([] { getLibraryFunction(nullptr, "cos"); }), "Dynamic library not already loaded");
    EXPECT_EQ(Tests::messageOf<ExceptionSystem>([] { freeLibrary(nullptr); }), "Dynamic library not already loaded");
}

TEST(DynamicLibraryTest, AddedFoldersAreSearchedForBareNames) {
    ScratchFolder folder;
    LibraryHandle system = loadLibrary(mathLibrary);
    const std::string realPath = [&] {
        for (const char* candidate : {"/lib/x86_64-linux-gnu/libm.so.6", "/usr/lib/x86_64-linux-gnu/libm.so.6"})
            if (std::filesystem::exists(candidate))
                return std::string(candidate);
        return std::string();
    }();
    freeLibrary(system);
    ASSERT_FALSE(realPath.empty());
    std::filesystem::create_symlink(realPath, folder / "libormeltestalias.so");

    EXPECT_EQ(Tests::messageOf<ExceptionSystem>([] { loadLibrary("libormeltestalias.so"); }), "Error while loading dynamic library");
    EXPECT_TRUE(addLibraryDirectory(folder.path()));
    LibraryHandle alias = loadLibrary("libormeltestalias.so");
    EXPECT_NE(getLibraryFunction(alias, "sin"), nullptr);
    freeLibrary(alias);
}

} // namespace
} // namespace Ormel::Core::Testing
