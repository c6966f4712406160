// Abracadino — the pictures of the numbers: that many apples in tidy rows.
#include <gtest/gtest.h>

#include "engine/render/RenderBackend.h"

using namespace engine;

TEST(NumberPicture, ApplesComeInRowsOfThree)
{
    RenderOptions options;
    auto backend = CreateSdlRenderBackend(options);
    ASSERT_NE(backend, nullptr);
    struct Case {
        const char* key;
        int cols, rows;
    } cases[] = {{"apples:1", 1, 1}, {"apples:3", 3, 1}, {"apples:5", 3, 2}, {"apples:9", 3, 3}};
    for (auto& c : cases) {
        // Square cells mean width / cols equals height / rows, checked crosswise to avoid
        // dividing. Five apples take 3 columns and 2 rows, so twice the width must equal three
        // times the height.
        SpriteInfo info = backend->Info(backend->Sprite(c.key));
        EXPECT_FALSE(info.placeholder) << c.key;
        EXPECT_EQ(info.widthPx * c.rows, info.heightPx * c.cols) << c.key << " keeps square cells";
    }
    // Zero apples have no picture, so the key falls back to the placeholder.
    EXPECT_TRUE(backend->Info(backend->Sprite("apples:0")).placeholder);
}
