// The bitmap-font generator: configuration errors, the glyph page and the BMFont text it writes.
#include "tools/fontgen/FontConfig.h"
#include "tools/fontgen/FontGenerator.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

using fontgen::FontConfig;
using testsupport::runCommand;

namespace {

// Checks the font generator in two stages: configuration text is parsed into a FontConfig, and the
// generator turns that config into glyph rectangles, metrics and a page image. The parser tests
// need no font on disk, as they look only at the resolved path and the recorded values. The
// fixture's tests use a real face and are skipped where it is not installed. Its last two tests
// run the command-line program and judge it by its exit status, its error text and the files it
// leaves behind.
const std::string kFontDir = "/usr/share/fonts/truetype/dejavu";

// The name font.txt is only a label, since the text is passed in directly, but errors begin with
// it. A relative face name is resolved against kFontDir.
bool parse(const std::string& text, FontConfig& cfg, std::string& error) {
    return fontgen::parseFontConfig(text, "font.txt", kFontDir, cfg, error);
}

// key=value pairs of one .fnt line (quotes kept off).
std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> out;
    std::istringstream in(line);
    // The first word is the kind of line, such as common, and is dropped before the loop. Words
    // are split at whitespace, so a quoted value must have no blank in it to come back whole.
    std::string word;
    in >> word;
    while (in >> word) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos) continue;
        std::string v = word.substr(eq + 1);
        // Taking two off the length drops both quotes: "bold.png" has 10 characters with its
        // quotes, and 8 of them are kept from index 1.
        if (!v.empty() && v.front() == '"') v = v.substr(1, v.size() - 2);
        out[word.substr(0, eq)] = v;
    }
    return out;
}

// Keeps a path with blanks as one shell argument. Nothing is escaped, so s must not contain a
// single quote itself.
std::string quote(const std::string& s) {
    return "'" + s + "'";
}

} // namespace

TEST(FontConfig, ReadsTheGlyphSetAndTheLook) {
    FontConfig cfg;
    std::string error;
    // A # that starts a line makes it a comment, but the one in "chars 90#," is a glyph. The 0 is
    // given twice and must come out once, with the set ordered by code point.
    ASSERT_TRUE(parse("# score\nface DejaVuSans-Bold.ttf\nsize 40\nchars 90#,\nspace\nchars 0\n"
                      "gradient #ffeeaa #aa5500\noutline 3 #112233\nshadow 0 2 #00000080\n",
                      cfg, error))
        << error;
    EXPECT_EQ(cfg.face, kFontDir + "/DejaVuSans-Bold.ttf");
    EXPECT_EQ(cfg.size, 40);
    EXPECT_EQ(cfg.glyphs, (std::vector<char32_t>{U' ', U'#', U',', U'0', U'9'}))
        << "sorted, no duplicates, # kept";
    // Different channels are read so that a mixed-up order shows: ee is the green of ffeeaa, aa
    // the red of aa5500, 33 the blue of 112233, and 80 the alpha of the eight-digit form.
    EXPECT_EQ(cfg.fillTop.g, 0xee);
    EXPECT_EQ(cfg.fillBottom.r, 0xaa);
    EXPECT_EQ(cfg.outline, 3);
    EXPECT_EQ(cfg.outlineColour.b, 0x33);
    EXPECT_TRUE(cfg.shadow);
    EXPECT_EQ(cfg.shadowColour.a, 0x80);

    ASSERT_TRUE(parse("face /abs/Face.ttf\nascii\nrange U+00E0 U+00E2\n", cfg, error)) << error;
    EXPECT_EQ(cfg.face, "/abs/Face.ttf");
    // ascii gives the 95 characters from U+0020 to U+007E. The range includes both ends, so U+00E0
    // to U+00E2 adds three.
    EXPECT_EQ(cfg.glyphs.size(), 95u + 3u);
    EXPECT_EQ(cfg.glyphs.back(), U'\u00e2');
}

TEST(FontConfig, MistakesNameTheFileAndLine) {
    // A fault in one line is reported with that line's number, while a missing face or an empty
    // glyph set belongs to the whole file and has none. Among the faults are a reversed range, a
    // cut-off UTF-8 sequence (a lone C3 byte) and a word id that is too long or used twice; for
    // the repeat, the second line is the one blamed.
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"face F.ttf\nascii\ncolour #fff\n", "font.txt:3:"},
        {"face F.ttf\nascii\nsize 2\n", "font.txt:3:"},
        {"face F.ttf\nfill #12345\nascii\n", "font.txt:2:"},
        {"face F.ttf\noutline 3\nascii\n", "font.txt:2:"},
        {"face F.ttf\nrange U+0050 U+0040\n", "font.txt:2:"},
        {"face F.ttf\nchars \xc3\n", "font.txt:2:"},
        {"ascii\n", "font.txt: no face"},
        {"face F.ttf\n", "font.txt: no glyphs"},
        {"face F.ttf\nword xy Text\n", "font.txt:2:"},
        {"face F.ttf\nword x A\nword x B\n", "font.txt:3:"},
    };
    for (const auto& c : cases) {
        FontConfig cfg;
        std::string error;
        EXPECT_FALSE(parse(c.text, cfg, error)) << c.text;
        // With a start position of 0, rfind can match only at the very beginning, so the message
        // must start with the expected place and not merely contain it.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " -> " << error;
    }
}

// A skip in SetUp keeps the test body from running, so a machine without the face reports skipped
// tests and not failures.
class FontGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kFontDir + "/DejaVuSans-Bold.ttf"))
            GTEST_SKIP() << "DejaVu fonts are not installed";
    }
};

TEST_F(FontGeneratorTest, EveryGlyphHasItsOwnPlaceOnThePageAndSitsOnTheBaseline) {
    FontConfig cfg;
    std::string error;
    ASSERT_TRUE(parse("face DejaVuSans-Bold.ttf\nsize 40\nchars 0123456789,.mx+-:/\nspace\n"
                      "gradient #fff7d6 #ffb62e\noutline 3 #5b3416\nshadow 0 3 #3a200e80\n",
                      cfg, error));
    fontgen::FontGenerator gen;
    ASSERT_TRUE(gen.generate(cfg, error)) << error;
    ASSERT_EQ(gen.glyphs().size(), cfg.glyphs.size());
    const auto& page = gen.page();
    // Indexed by id because the checks after the loop compare the metrics of different glyphs.
    std::map<char32_t, fontgen::FontGlyph> byId;
    for (const auto& g : gen.glyphs()) {
        byId[g.id] = g;
        // A space has no picture and so no place on the page, but it must still move the pen.
        if (g.id == U' ') {
            EXPECT_TRUE(g.rect.empty());
            EXPECT_GT(g.xadvance, 0);
            continue;
        }
        ASSERT_FALSE(g.rect.empty()) << static_cast<char>(g.id);
        EXPECT_LE(g.rect.x + g.rect.w, page.width());
        EXPECT_LE(g.rect.y + g.rect.h, page.height());
        for (const auto& other : gen.glyphs()) {
            if (other.id == g.id || other.rect.empty()) continue;
            // x + w is the first column outside a rectangle, so touching counts as apart: one at x
            // 0 with width 10 and another at x 10 do not overlap. Being clear on one axis is
            // enough.
            const bool apart = g.rect.x + g.rect.w <= other.rect.x ||
                               other.rect.x + other.rect.w <= g.rect.x ||
                               g.rect.y + g.rect.h <= other.rect.y || other.rect.y + other.rect.h <= g.rect.y;
            EXPECT_TRUE(apart) << static_cast<char>(g.id) << " and " << static_cast<char>(other.id);
        }
        // The glyph's picture has visible pixels at its edges (it is cropped tight).
        int visible = 0;
        // Scans the top row of the rectangle only; an empty row there would mean that the crop
        // left a margin above the glyph.
        for (int x = 0; x < g.rect.w; ++x)
            visible += page.pixel(g.rect.x + x, g.rect.y)[3] > 0;
        EXPECT_GT(visible, 0) << static_cast<char>(g.id);
    }
    // Score digits line up: the same advance and the same bottom, just below the baseline by the
    // outline and the shadow.
    for (char32_t d = U'1'; d <= U'9'; ++d) {
        EXPECT_EQ(byId[d].xadvance, byId[U'0'].xadvance) << static_cast<char>(d);
    }
    // yoffset and base() are both measured from the top of the line, so offset plus height is the
    // lower edge on the same scale as the baseline.
    const int bottom = byId[U'0'].yoffset + byId[U'0'].rect.h;
    EXPECT_GE(bottom, gen.base());
    // The outline adds 3 pixels and the shadow's downward shift 3 more, with one pixel to spare: a
    // baseline at 31 allows a bottom from 31 to 38.
    EXPECT_LE(bottom, gen.base() + 3 + 3 + 1);
    // The comma hangs below the baseline; the minus, outline and shadow included, sits above it.
    EXPECT_GT(byId[U','].yoffset + byId[U','].rect.h, bottom);
    EXPECT_LT(byId[U'-'].yoffset + byId[U'-'].rect.h, gen.base());
}

TEST_F(FontGeneratorTest, AWordGlyphDrawsItsTextAndAnEmptyWordNothing) {
    FontConfig cfg;
    std::string error;
    ASSERT_TRUE(
        parse("face DejaVuSans-Bold.ttf\nsize 30\nchars 5\nword s \"Collect \"\nword j\nword t Reach\n", cfg,
              error))
        << error;
    // The quotes keep the trailing blank of the text, and a word line with an id alone is valid
    // and stores an empty string.
    EXPECT_EQ(cfg.words.at(U's'), "Collect ");
    EXPECT_EQ(cfg.words.at(U'j'), "");
    fontgen::FontGenerator gen;
    ASSERT_TRUE(gen.generate(cfg, error)) << error;
    std::map<char32_t, fontgen::FontGlyph> byId;
    for (const auto& g : gen.glyphs())
        byId[g.id] = g;
    // "Collect " is one glyph as wide as the word with its blank; "Reach" is shorter.
    EXPECT_GT(byId[U's'].xadvance, 5 * byId[U'5'].xadvance);
    EXPECT_GT(byId[U's'].xadvance, byId[U's'].rect.w) << "the blank takes room";
    EXPECT_GT(byId[U's'].xadvance, byId[U't'].xadvance);
    EXPECT_FALSE(byId[U't'].rect.empty());
    EXPECT_TRUE(byId[U'j'].rect.empty());
    EXPECT_EQ(byId[U'j'].xadvance, 0);

    // A word in characters the face lacks is refused like a missing glyph.
    ASSERT_TRUE(parse("face DejaVuSans-Bold.ttf\nword s \xe4\xb8\xad\n", cfg, error)) << error;
    EXPECT_FALSE(gen.generate(cfg, error));
    EXPECT_NE(error.find("U+4E2D"), std::string::npos) << error;
}

TEST_F(FontGeneratorTest, TheCommandWritesBmFontTextWithMatchingCounts) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("bold.txt"), "face DejaVuSans-Bold.ttf\nsize 24\nascii\nfill #ffffff\n");
    // The second argument is a stem, to which the program adds .fnt and .png.
    const auto r = runCommand(quote(HOPLA_FONTGEN_EXE) + " " + quote(dir.file("bold.txt")) + " " +
                              quote(dir.file("bold")));
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(testsupport::readFile(dir.file("bold.fnt")));
    std::string line;
    std::vector<std::string> kinds;
    std::map<std::string, std::string> common, page, chars, kernings;
    int charLines = 0, kerningLines = 0;
    std::set<std::string> ids;
    while (std::getline(in, line)) {
        const std::string kind = line.substr(0, line.find(' '));
        // Runs of the same kind collapse into one entry, so the 95 char lines count once. The list
        // then shows the order of the sections, and a kind that came back later would appear twice
        // and fail the comparison.
        if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
        if (kind == "common") common = fields(line);
        if (kind == "page") page = fields(line);
        if (kind == "chars") chars = fields(line);
        if (kind == "kernings") kernings = fields(line);
        if (kind == "char") {
            ++charLines;
            ids.insert(fields(line)["id"]);
        }
        if (kind == "kerning") ++kerningLines;
    }
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"info", "common", "page", "chars", "char", "kernings", "kerning"}));
    EXPECT_EQ(page["file"], "bold.png");
    EXPECT_EQ(page["id"], "0");
    EXPECT_EQ(common["pages"], "1");
    EXPECT_EQ(std::stoi(chars["count"]), charLines);
    EXPECT_EQ(charLines, 95);
    // A set drops repeats, so 95 entries from 95 lines prove that the ids are distinct. They run
    // from 32 to 126.
    EXPECT_EQ(ids.size(), 95u);
    EXPECT_TRUE(ids.count("32") && ids.count("126"));
    EXPECT_EQ(std::stoi(kernings["count"]), kerningLines);
    // Without this check, a count of 0 with no kerning lines would pass the comparison above.
    EXPECT_GT(kerningLines, 0) << "DejaVu kerns pairs such as AV";
    imgpack::Image png;
    std::string error;
    ASSERT_TRUE(png.loadPng(dir.file("bold.png"), error)) << error;
    EXPECT_EQ(std::to_string(png.width()), common["scaleW"]);
    EXPECT_EQ(std::to_string(png.height()), common["scaleH"]);
}

TEST_F(FontGeneratorTest, AMissingGlyphOrFaceIsAnErrorNotAGap) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("cjk.txt"), "face DejaVuSans-Bold.ttf\nsize 24\nchars A\xe4\xb8\xad\n");
    testsupport::writeFile(dir.file("noface.txt"), "face NoSuchFace.ttf\nsize 24\nchars A\n");
    // missing.txt is never written, so it stands for an unreadable configuration. In cjk.txt the A
    // exists in the face, which shows that one absent glyph is enough to refuse the whole font.
    for (const char* cfg : {"cjk.txt", "noface.txt", "missing.txt"}) {
        const auto r =
            runCommand(quote(HOPLA_FONTGEN_EXE) + " " + quote(dir.file(cfg)) + " " + quote(dir.file("out")));
        EXPECT_EQ(r.status, 1) << cfg;
        // One newline means a message of exactly one line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.fnt"))) << cfg;
    }
    // Wrong usage has its own status, 2, apart from the 1 for input that cannot be processed.
    const auto usage = runCommand(quote(HOPLA_FONTGEN_EXE) + " only-one-argument");
    EXPECT_EQ(usage.status, 2);
}
