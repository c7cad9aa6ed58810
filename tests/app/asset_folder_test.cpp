// SPDX-License-Identifier: MIT
// The program finds its assets beside itself: an installed layout, a build
// folder's link, the installed one first; a named folder as it stands; and a
// clear error naming the folders looked in when there is none.
#include "app/asset_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/temp_folder.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

TEST(AssetFolder, FoundBesideTheProgramInstalledLayoutFirst) {
    struct Case {
        const char* name;
        std::vector<const char*> scenesIn;  // folders (under the root) given a scenes folder
        const char* expected;               // under the root; nullptr: not found
    };
    const Case cases[] = {
        {"installed", {"share/curbside/assets"}, "share/curbside/assets"},
        {"build folder", {"bin/assets"}, "bin/assets"},
        {"both: the installed one",
         {"bin/assets", "share/curbside/assets"},
         "share/curbside/assets"},
        {"an assets folder without scenes is not taken", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        fs::create_directories(root.Path() / "bin");
        fs::create_directories(root.Path() / "bin" / "assets" / "audio");
        for (const char* folder : c.scenesIn)
            fs::create_directories(root.Path() / folder / "scenes");
        std::string error;
        auto found = FindAssetFolder("", root.Path() / "bin", error);
        if (!c.expected) {
            EXPECT_FALSE(found);
            EXPECT_NE(error.find((root.Path() / "share/curbside/assets").string()),
                      std::string::npos)
                << error;
            EXPECT_NE(error.find((root.Path() / "bin/assets").string()), std::string::npos)
                << error;
            EXPECT_NE(error.find("--assets DIR"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(found) << error;
        EXPECT_EQ(*found, root.Path() / c.expected);
    }
}

TEST(AssetFolder, ANamedFolderIsTakenAsItStandsAndAMissingOneIsRefused) {
    TempFolder root;
    fs::create_directories(root.Path() / "share/curbside/assets/scenes");
    fs::create_directories(root.Path() / "elsewhere");
    std::string error;
    EXPECT_EQ(FindAssetFolder((root.Path() / "elsewhere").string(), root.Path() / "bin", error),
              root.Path() / "elsewhere");
    EXPECT_FALSE(FindAssetFolder("/elsewhere/assets", root.Path() / "bin", error));
    EXPECT_EQ(error, "the asset folder /elsewhere/assets is not there");
}

TEST(AssetFolder, AnUnknownProgramFolderIsAnError) {
    std::string error;
    EXPECT_FALSE(FindAssetFolder("", fs::path(), error));
    EXPECT_NE(error.find("--assets DIR"), std::string::npos) << error;
}

TEST(AssetFolder, TheProgramFolderIsThatOfTheRunningProgram) {
    fs::path folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::exists(folder / "app_tests")) << folder;
}

}  // namespace
}  // namespace curbside
