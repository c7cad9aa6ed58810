// SPDX-License-Identifier: MIT
// Files written on request: a regular file is replaced whole, and whatever
// else stands at the path is left as it is.
#include "engine/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "../services/temp_folder.h"

namespace curbside {
namespace {
namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OutputFile, ReplacesARegularFileWholeAndLeavesNothingBeside) {
    TempFolder folder;
    const fs::path file = folder.Path() / "dump.json";
    std::string why;
    ASSERT_TRUE(WriteOutputFile(file, "first", why)) << why;
    ASSERT_TRUE(WriteOutputFile(file, "second", why)) << why;
    EXPECT_EQ(Read(file), "second");
    // Through a link to a file, the file is written and the link stays.
    fs::create_symlink(file, folder.Path() / "link.json");
    ASSERT_TRUE(WriteOutputFile(folder.Path() / "link.json", "third", why)) << why;
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "link.json"));
    EXPECT_EQ(Read(file), "third");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2);
    EXPECT_EQ(OutputFileProblem(file), "");
}

TEST(OutputFile, WhatIsNotARegularFileIsNeverReplaced) {
    TempFolder folder;
    const fs::path pipe = folder.Path() / "pipe", dir = folder.Path() / "folder";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(dir);
    for (const fs::path& file : {pipe, dir}) {
        std::string why;
        EXPECT_FALSE(WriteOutputFile(file, "text", why)) << file;
        EXPECT_EQ(why, "it is not a regular file") << file;
        EXPECT_EQ(OutputFileProblem(file), "it is not a regular file") << file;
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_FALSE(fs::exists(folder.Path() / "pipe.part"));
    // Nowhere to put it: found before anything is written.
    EXPECT_NE(OutputFileProblem(folder.Path() / "missing" / "dump.json").find("there is no folder"),
              std::string::npos);
}

}  // namespace
}  // namespace curbside
