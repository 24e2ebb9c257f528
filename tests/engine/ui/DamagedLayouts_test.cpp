// Damaged copies of a real layout (the shipped widget gallery): cut short, bytes flipped, values
// swapped for the wrong types or for huge and extreme numbers, brackets broken, nesting piled
// up. Each copy is refused with a reason, or it builds a tree that lays out at two screen
// shapes, plays its timeline and draws, without a crash.
#include "engine/ui/LayoutReader.h"

#include "engine/ui/UiFixture.h"

#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutDocument.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace vexa;
using namespace vexa::ui;

namespace {

struct Mutation {
    std::string what;
    std::string text;
};

/** The start and length of every JSON scalar (number, string, true/false/null) outside keys. */
std::vector<std::pair<std::size_t, std::size_t>> scalarTokens(const std::string& s) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '"') {
            std::size_t j = i + 1;
            while (j < s.size() && s[j] != '"')
                j += s[j] == '\\' ? 2 : 1;
            std::size_t k = j + 1;
            while (k < s.size() && s[k] == ' ')
                ++k;
            const bool isKey = k < s.size() && s[k] == ':';
            if (!isKey && j < s.size()) out.emplace_back(i, j + 1 - i);
            i = j + 1;
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c)) || c == 't' || c == 'f' ||
                   c == 'n') {
            std::size_t j = i;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '.' ||
                                    s[j] == '-' || s[j] == '+'))
                ++j;
            out.emplace_back(i, j - i);
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

std::vector<Mutation> mutationsOf(const std::string& good) {
    std::vector<Mutation> m;
    // Cut short anywhere.
    for (std::size_t at = 0; at < good.size(); at += 401)
        m.push_back({"cut at " + std::to_string(at), good.substr(0, at)});
    // Values replaced: wrong types, numbers far out of range, and the extremes the limits allow.
    const char* const replacements[] = {"1e999",
                                        "-1e308",
                                        "18446744073709551616",
                                        "-9223372036854775809",
                                        "1000000",
                                        "-1000000",
                                        "10000",
                                        "-10000",
                                        "0",
                                        "-0.0",
                                        "1e-300",
                                        "\"\"",
                                        "\"%n%s\"",
                                        "[]",
                                        "{}",
                                        "null",
                                        "true",
                                        "[1000000, 1000000]",
                                        "[-10000, 10000]",
                                        "[0, 0, 0, 0]"};
    const auto tokens = scalarTokens(good);
    std::size_t r = 0;
    for (std::size_t t = 0; t < tokens.size(); t += 4) {
        const auto [at, len] = tokens[t];
        for (int k = 0; k < 2; ++k, ++r) {
            const char* rep = replacements[r % std::size(replacements)];
            m.push_back({"token " + good.substr(at, len) + " at " + std::to_string(at) + " -> " + rep,
                         good.substr(0, at) + rep + good.substr(at + len)});
        }
    }
    // Structure broken: brackets, commas, colons and quotes swapped or dropped.
    const std::string structural = "[]{},:\"";
    std::size_t seen = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        if (structural.find(good[at]) == std::string::npos || (seen++ % 29) != 0) continue;
        std::string dropped = good;
        dropped.erase(at, 1);
        m.push_back({"dropped '" + std::string(1, good[at]) + "' at " + std::to_string(at), dropped});
        std::string swapped = good;
        swapped[at] = structural[(structural.find(good[at]) + 1) % structural.size()];
        m.push_back({"swapped '" + std::string(1, good[at]) + "' at " + std::to_string(at), swapped});
    }
    // Random bytes (a fixed seed: the same copies every run).
    Random random(20240611);
    for (int i = 0; i < 80; ++i) {
        std::string flipped = good;
        const int n = random.randomInt(1, 4);
        for (int k = 0; k < n; ++k)
            flipped[static_cast<std::size_t>(random.randomInt(0, static_cast<int>(good.size()) - 1))] =
                static_cast<char>(random.randomInt(0, 255));
        m.push_back({"random bytes #" + std::to_string(i), flipped});
    }
    // Piled-up nesting in a value and in the children.
    const std::size_t firstChildren = good.find("\"children\": [");
    if (firstChildren != std::string::npos) {
        const std::size_t at = firstChildren + 13;
        m.push_back({"deep arrays in the children", good.substr(0, at) + std::string(5000, '[') +
                                                        std::string(5000, ']') + "," + good.substr(at)});
        std::string chain;
        for (int i = 0; i < 100; ++i)
            chain += R"({"kind": "Panel", "clip": true, "children": [)";
        chain += R"({"kind": "Button"})";
        for (int i = 0; i < 100; ++i)
            chain += "]}";
        m.push_back({"a chain of 100 panels", good.substr(0, at) + chain + "," + good.substr(at)});
    }
    return m;
}

} // namespace

class DamagedLayoutsTest : public uitest::UiFixture {
protected:
    void TearDown() override {
        if (director) director->setRenderer(nullptr);
        uitest::UiFixture::TearDown();
        renderer.reset();
    }
    std::unique_ptr<OffscreenRenderer> renderer;
};

TEST_F(DamagedLayoutsTest, CopiesOfTheGalleryAreRefusedOrBuildAndDraw) {
    Data data;
    ASSERT_TRUE(FileUtils::getInstance()->loadDataFromFile(
        FileUtils::getInstance()->fullPathForFilename("ui/gallery.csb"), data, nullptr));
    const std::string good(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
    ASSERT_TRUE(LayoutDocument::parse(good, nullptr)) << "the original loads";

    start(324, 540); // a small screen: the same design area, a quarter of the pixels to draw
    renderer = OffscreenRenderer::create(324, 540);
    ASSERT_TRUE(renderer);
    director->setRenderer(renderer.get());
    addUiCamera();
    LayoutReader* reader = LayoutReader::getInstance();
    int refused = 0, built = 0;
    for (const Mutation& m : mutationsOf(good)) {
        SCOPED_TRACE(m.what);
        Node* root = reader->createNodeFromText(m.text, "gallery copy");
        if (!root) {
            EXPECT_FALSE(reader->getLastError().empty());
            ++refused;
            continue;
        }
        auto doc = LayoutDocument::parse(m.text, nullptr);
        ASSERT_TRUE(doc) << "what builds is a valid document";
        ++built;
        // Laid out at two screen shapes, shown by the dialogs' camera with its timeline.
        Helper::fitToScreen(root, Size(648, 1404));
        Helper::fitToScreen(root, Size(648, 864));
        root->setCameraMask(Camera::USER5, true);
        scene->addChild(root, 1500);
        Timeline* t = Timeline::create(doc->timeline);
        ASSERT_TRUE(t);
        root->runAction(t);
        if (!t->play("open", false)) t->gotoFrameAndPlay(0, true);
        step();
        tap(Vec2(162, 270));
        root->removeFromParent();
    }
    // Most damage is caught; the copies that still build prove that what the limits let through
    // is drawable.
    EXPECT_GT(refused, 100);
    EXPECT_GT(built, 20);
}

TEST_F(DamagedLayoutsTest, TextsTooLargeToDrawAreLeftBlank) {
    // Within the limits of every field, yet the picture of the text would take gigabytes: the
    // text measures as it is and draws nothing, and the screen goes on.
    renderer = OffscreenRenderer::create(648, 1080);
    ASSERT_TRUE(renderer);
    director->setRenderer(renderer.get());
    const std::string longText(65536, 'W');
    const std::string texts[] = {
        uitest::doc(R"({"kind": "Text", "fontSize": 512, "text": ")" + longText + "\"}"),
        uitest::doc(R"({"kind": "Text", "fontSize": 512, "text": ")" + std::string(1000, 'W') +
                    R"(", "size": [16000, 1000], "outlineSize": 64, "outlineColor": "#000000"})"),
    };
    for (const std::string& text : texts) {
        Node* root = LayoutReader::getInstance()->createNodeFromText(text, "big text");
        ASSERT_TRUE(root) << LayoutReader::getInstance()->getLastError();
        auto* widget = dynamic_cast<Widget*>(root);
        ASSERT_TRUE(widget);
        const Size measured = widget->getVirtualRendererSize();
        EXPECT_GT(std::max(measured.width, measured.height), 16384.0f) << "measured as written";
        scene->addChild(root);
        step(2);
        root->removeFromParent();
    }
    // An ordinary text still draws.
    Node* small = LayoutReader::getInstance()->createNodeFromText(
        uitest::doc(
            R"({"kind": "Text", "fontSize": 60, "text": "Hopla", "pos": [324, 540], "textColor": "#ffffff"})"),
        "small text");
    ASSERT_TRUE(small);
    scene->addChild(small);
    step();
    Image frame;
    ASSERT_TRUE(renderer->captureFrame(frame));
    int lit = 0;
    for (int x = 224; x < 424; ++x)
        if ((frame.getPixelRGBA(x, 540) >> 24) > 128) ++lit;
    EXPECT_GT(lit, 10);
}
