// SPDX-License-Identifier: MIT
// Texture files are read only when they are files: a pipe in the place of one
// would hold the start for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../services/temp_folder.h"
#include "engine/debug_log.h"
#include "render/gpu_resources.h"

namespace curbside {
namespace {

TEST(TextureFiles, APipeInThePlaceOfATextureIsRefusedWithOneLine) {
    TempFolder folder;
    ASSERT_EQ(mkfifo((folder.Path() / "asphalt.png").c_str(), 0600), 0);
    TextureLibrary library(folder.Path());
    LogCapture log;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    EXPECT_FALSE(library.LoadPixels("asphalt", width, height, rgba));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("not a regular file"), std::string::npos) << log.Lines()[0];
}

}  // namespace
}  // namespace curbside
