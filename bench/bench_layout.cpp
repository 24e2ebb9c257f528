// The layout loader's cost: checking a layout file (the widget gallery, about 70 nodes) and
// making its node tree, and laying a full-screen dialog out again, what a section or dialog
// costs when it is created.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutDocument.h"
#include "engine/ui/LayoutReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Sets the resource root itself, because the parse benchmark runs without setUpDirector(). The
// caller destroys the FileUtils instance this creates.
std::string galleryText() {
    vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
    return vexa::FileUtils::getInstance()->getStringFromFile("ui/gallery.csb");
}

void setUpDirector() {
    vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
    vexa::Director* d = vexa::Director::getInstance();
    vexa::View* view = vexa::View::create("bench");
    d->setView(view);
}

void tearDown() {
    vexa::ui::LayoutReader::destroyInstance();
    vexa::Director::destroyInstance();
    vexa::AutoreleasePool::getInstance().clear();
    vexa::FileUtils::destroyInstance();
}

} // namespace

static void BM_LayoutParseGallery(benchmark::State& state) {
    const std::string text = galleryText();
    // The text was read before the loop, so only the parsing of a string in memory is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(vexa::ui::LayoutDocument::parse(text, nullptr));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    vexa::FileUtils::destroyInstance();
}
BENCHMARK(BM_LayoutParseGallery);

static void BM_LayoutCreateGalleryCached(benchmark::State& state) {
    setUpDirector();
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    // Caching stays on for the whole loop and is ended before tearDown() destroys the reader. The
    // first pass is timed too, with nothing cached by an earlier one.
    reader->beginCaching();
    for (auto _ : state) {
        vexa::Node* root = reader->createNode("ui/gallery.csb");
        benchmark::DoNotOptimize(root);
        // Nothing retains root, so clearing the pool here frees each tree instead of letting them
        // pile up until the end. Freeing the tree is therefore part of the time, and root is
        // invalid afterwards.
        vexa::AutoreleasePool::getInstance().clear();
    }
    reader->endCaching();
    tearDown();
}
BENCHMARK(BM_LayoutCreateGalleryCached);

static void BM_LayoutFitToScreen(benchmark::State& state) {
    setUpDirector();
    vexa::Node* root = vexa::ui::LayoutReader::getInstance()->createNode("ui/gallery.csb");
    // No scene holds this tree, so the benchmark keeps its own reference until the release before
    // tearDown().
    root->retain();
    float h = 1080;
    for (auto _ : state) {
        // The height goes 1404, 1080, 1404 and so on, so every pass fits the tree to a size other
        // than the last one.
        h = h == 1080 ? 1404 : 1080;
        vexa::ui::Helper::fitToScreen(root, vexa::Size(648, h));
    }
    root->release();
    tearDown();
}
BENCHMARK(BM_LayoutFitToScreen);
