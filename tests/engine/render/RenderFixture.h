#pragma once
// A test fixture for pixel tests: the real director with a 648 x 1080 view, an offscreen
// renderer of the same size, a running scene, and helpers that draw a frame and read pixels
// in design coordinates (origin bottom left).

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace vexa {
class Scene;
class Texture2D;
} // namespace vexa

namespace rendertest {

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /** Runs one frame of the director and keeps the picture in frame. */
    void renderFrame();
    /** The pixel at a design point of the last frame (origin bottom left). */
    vexa::Color4B pixelAt(float x, float y) const;
    /** A texture of w x h texels coloured by fn(x, y) (rows from the top), cached under key. */
    vexa::Texture2D* makeTexture(const std::string& key, int w, int h,
                                 const std::function<vexa::Color4B(int, int)>& fn);
    vexa::Texture2D* solidTexture(const std::string& key, int w, int h, const vexa::Color4B& c);

    vexa::Scene* scene = nullptr; // held by the director
    std::unique_ptr<vexa::OffscreenRenderer> renderer;
    vexa::Image frame;
};

/** "r g b a" for failure messages. */
std::string describe(const vexa::Color4B& c);
/** True when every channel (alpha too) is within tolerance. */
bool near(const vexa::Color4B& a, const vexa::Color4B& b, int tolerance);

} // namespace rendertest

#define EXPECT_COLOR_NEAR(actual, expected, tol)                                                             \
    EXPECT_TRUE(::rendertest::near((actual), (expected), (tol)))                                             \
        << "got " << ::rendertest::describe(actual) << ", expected " << ::rendertest::describe(expected)
