/*
 * Describes what a layout file may contain: node kinds, the fields each kind accepts, the
 * properties a timeline can animate and the easing names. Each table is built on the first call of
 * its function and is constant afterwards, so returned references and pointers stay valid until
 * the program ends. Kinds are matched to fields through bit masks: kindBit turns a name into its
 * bit and findField tests that bit against the field's mask. The limits in the rows are only data
 * here; no function in this code checks a value against them.
 */
#include "engine/ui/LayoutSchema.h"

#include <algorithm>
#include <cstring>

namespace vexa::ui {

namespace {

using T = LayoutSchema::FieldType;

// Bit i is the kind at position i of kKindNames ("Node" is bit 0).
constexpr unsigned SPRITE = 1u << 1, PANEL = 1u << 2, BUTTON = 1u << 3, IMAGE = 1u << 4, TEXT = 1u << 5,
                   BMFONT = 1u << 6, BAR = 1u << 7, CHECK = 1u << 8, SCROLL = 1u << 9, LIST = 1u << 10,
                   PAGE = 1u << 11, VIDEO = 1u << 12, IMPORT = 1u << 13;
// Also sets the bits above IMPORT that no kind uses, so it differs from any combination of the
// kind constants. findField compares with it to let extension kinds, whose bit is 0, have the
// common fields.
constexpr unsigned ALL = ~0u;
constexpr unsigned PANELS = PANEL | SCROLL | LIST | PAGE;
constexpr unsigned SCROLLS = SCROLL | LIST;
// Node, Sprite and Import are left out, which matches layoutApplyCommonFields: it reads the widget
// fields only on a Widget.
constexpr unsigned WIDGETS = PANELS | BUTTON | IMAGE | TEXT | BMFONT | BAR | CHECK | VIDEO;
constexpr unsigned SIZED = BUTTON | IMAGE | TEXT | BMFONT | BAR | CHECK;

constexpr double kCoord = 1e6;
// Doubles hold both ends of the 32-bit range exactly, so nothing is rounded away.
constexpr double kIntMin = -2147483648.0, kIntMax = 2147483647.0;
// Upper limits for text fields; they stand in the same column as the largest value of a numeric
// field.
constexpr double kPath = 4096, kName = 256, kText = 65536;

// The order is binding, since the position gives the bit: "Panel" at index 2 is 1u << 2 = 4, the
// value of PANEL. A new kind belongs at the end, with a constant for the next bit and a branch in
// makeBuiltIn; inserting one earlier would shift the bits of those after it.
const char* const kKindNames[] = {"Node",     "Sprite",     "Panel",       "Button",   "ImageView",
                                  "Text",     "TextBMFont", "LoadingBar",  "CheckBox", "ScrollView",
                                  "ListView", "PageView",   "VideoPlayer", "Import"};

} // namespace

// A row holds the name, type, lower and upper limit, option list, mask of kinds and description;
// types with nothing to limit carry 0, 0. A name may appear only once, because findField stops at
// the first match. A field that several kinds share therefore has one row with a combined mask:
// direction has BAR | SCROLLS, which is 128 + 512 + 1024 = 1664, and its options are those of both
// uses.
const std::vector<LayoutSchema::Field>& LayoutSchema::fields() {
    static const std::vector<Field> table = {
        // ---- every node ----------------------------------------------------------------------
        {"kind", T::STRING, 0, 64, nullptr, ALL,
         "node kind (Node, Sprite, Panel, Button, ... or an extension kind)"},
        {"name", T::STRING, 0, kName, nullptr, ALL, "name for lookups"},
        {"tag", T::INT, kIntMin, kIntMax, nullptr, ALL, "integer tag"},
        {"id", T::INT, 0, 1e9, nullptr, ALL,
         "timeline id: the tracks and events of the timeline name nodes by it"},
        {"pos", T::VEC2, -kCoord, kCoord, nullptr, ALL, "position of the anchor in the parent"},
        {"z", T::INT, -kCoord, kCoord, nullptr, ALL, "local z-order"},
        {"anchor", T::VEC2, -100, 100, nullptr, ALL, "anchor point, fractions of the size"},
        {"size", T::SIZE, 0, kCoord, nullptr, ALL, "content size"},
        {"scale", T::VEC2, -1e4, 1e4, nullptr, ALL, "scale x, y"},
        {"rot", T::NUMBER, -kCoord, kCoord, nullptr, ALL, "rotation, degrees clockwise"},
        {"visible", T::BOOL, 0, 0, nullptr, ALL, "shown (default true)"},
        {"opacity", T::INT, 0, 255, nullptr, ALL, "opacity 0..255"},
        {"color", T::COLOR, 0, 0, nullptr, ALL, "tint colour"},
        {"custom", T::STRING, 0, kText, nullptr, ALL, "custom property text (the per-node user-data field)"},
        {"px", T::NUMBER, -100, 100, nullptr, ALL, "x as a fraction of the parent's width (re-layout)"},
        {"py", T::NUMBER, -100, 100, nullptr, ALL, "y as a fraction of the parent's height (re-layout)"},
        {"pw", T::NUMBER, 0, 100, nullptr, ALL, "width as a fraction of the parent's width (re-layout)"},
        {"ph", T::NUMBER, 0, 100, nullptr, ALL, "height as a fraction of the parent's height (re-layout)"},
        {"left", T::NUMBER, -kCoord, kCoord, nullptr, ALL,
         "margin to the parent's left edge; pins the node there"},
        {"right", T::NUMBER, -kCoord, kCoord, nullptr, ALL,
         "margin to the parent's right edge; with left: stretch"},
        {"top", T::NUMBER, -kCoord, kCoord, nullptr, ALL,
         "margin to the parent's top edge; pins the node there"},
        {"bottom", T::NUMBER, -kCoord, kCoord, nullptr, ALL,
         "margin to the parent's bottom edge; with top: stretch"},
        {"hcenter", T::BOOL, 0, 0, nullptr, ALL, "kept centred horizontally in the parent"},
        {"vcenter", T::BOOL, 0, 0, nullptr, ALL, "kept centred vertically in the parent"},
        {"children", T::NODES, 0, 0, nullptr, ALL, "child nodes"},
        // ---- widgets -------------------------------------------------------------------------
        {"touch", T::BOOL, 0, 0, nullptr, WIDGETS, "receives touches (buttons and check boxes by default)"},
        {"swallow", T::BOOL, 0, 0, nullptr, WIDGETS,
         "a touch it claims reaches nothing below (default true)"},
        {"enabled", T::BOOL, 0, 0, nullptr, WIDGETS, "enabled (default true)"},
        {"bright", T::BOOL, 0, 0, nullptr, WIDGETS, "bright look (false: dimmed)"},
        {"ignoreSize", T::BOOL, 0, 0, nullptr, SIZED, "size follows the picture or text instead of \"size\""},
        // ---- pictures ------------------------------------------------------------------------
        {"image", T::STRING, 0, kPath, nullptr, SPRITE | IMAGE | BAR, "image file or sprite frame name"},
        {"source", T::ENUM, 0, 0, "file|frame", SPRITE | IMAGE | BUTTON | BAR | CHECK | PANELS,
         "where images are looked up first: image files or the sprite frame cache"},
        {"capInsets", T::INSETS, 0, kCoord, nullptr, IMAGE | BUTTON | BAR | PANELS,
         "scale-9 cap insets left, top, right, bottom (pixels); present: drawn in nine pieces"},
        {"blend", T::ENUM, 0, 0, "normal|additive", SPRITE | IMAGE, "blend mode"},
        {"flipX", T::BOOL, 0, 0, nullptr, SPRITE, "mirrored horizontally"},
        {"flipY", T::BOOL, 0, 0, nullptr, SPRITE, "mirrored vertically"},
        // ---- panels --------------------------------------------------------------------------
        {"bgColor", T::COLOR, 0, 0, nullptr, PANELS, "solid background colour"},
        {"bgOpacity", T::INT, 0, 255, nullptr, PANELS, "background colour opacity (default 255)"},
        {"bgImage", T::STRING, 0, kPath, nullptr, PANELS, "background image"},
        {"clip", T::BOOL, 0, 0, nullptr, PANELS, "children drawn only inside the panel"},
        // ---- buttons -------------------------------------------------------------------------
        {"normal", T::STRING, 0, kPath, nullptr, BUTTON, "normal image"},
        {"pressed", T::STRING, 0, kPath, nullptr, BUTTON, "pressed image"},
        {"disabled", T::STRING, 0, kPath, nullptr, BUTTON, "disabled image"},
        {"title", T::STRING, 0, kText, nullptr, BUTTON, "title text"},
        {"titleFont", T::STRING, 0, kName, nullptr, BUTTON,
         "title font: a face (DejaVuSans-Bold) or a .ttf file"},
        {"titleSize", T::NUMBER, 1, 512, nullptr, BUTTON, "title font size"},
        {"titleColor", T::COLOR, 0, 0, nullptr, BUTTON, "title colour"},
        {"zoom", T::NUMBER, -1, 10, nullptr, BUTTON, "pressed zoom without a pressed image (default 0.1)"},
        // ---- texts ---------------------------------------------------------------------------
        {"text", T::STRING, 0, kText, nullptr, TEXT | BMFONT, "the text"},
        {"font", T::STRING, 0, kName, nullptr, TEXT,
         "font: a face (DejaVuSans, DejaVuSans-Bold) or a .ttf file"},
        {"fontSize", T::NUMBER, 1, 512, nullptr, TEXT, "font size"},
        {"textColor", T::COLOR, 0, 0, nullptr, TEXT, "glyph colour"},
        {"outlineColor", T::COLOR, 0, 0, nullptr, TEXT, "outline colour"},
        {"outlineSize", T::INT, 0, 64, nullptr, TEXT, "outline width in pixels (0: none)"},
        {"hAlign", T::ENUM, 0, 0, "left|center|right", TEXT, "horizontal alignment in the text area"},
        {"vAlign", T::ENUM, 0, 0, "top|center|bottom", TEXT, "vertical alignment in the text area"},
        {"fnt", T::STRING, 0, kPath, nullptr, BMFONT, "bitmap font file (.fnt)"},
        // ---- loading bars --------------------------------------------------------------------
        {"percent", T::NUMBER, 0, 100, nullptr, BAR, "filled percentage"},
        {"direction", T::ENUM, 0, 0, "left|right|vertical|horizontal|both", BAR | SCROLLS,
         "bars: the side the bar grows from; scroll views: the scroll direction"},
        // ---- check boxes ---------------------------------------------------------------------
        {"bg", T::STRING, 0, kPath, nullptr, CHECK, "box image"},
        {"bgSelected", T::STRING, 0, kPath, nullptr, CHECK, "box image while pressed"},
        {"cross", T::STRING, 0, kPath, nullptr, CHECK, "mark drawn over the box when selected"},
        {"bgDisabled", T::STRING, 0, kPath, nullptr, CHECK, "box image when disabled"},
        {"crossDisabled", T::STRING, 0, kPath, nullptr, CHECK, "mark when disabled"},
        {"selected", T::BOOL, 0, 0, nullptr, CHECK, "selected"},
        // ---- scrolling -----------------------------------------------------------------------
        {"inner", T::SIZE, 0, kCoord, nullptr, SCROLL, "inner container size (at least the view's)"},
        {"bounce", T::BOOL, 0, 0, nullptr, SCROLLS | PAGE, "drags beyond the ends give way and spring back"},
        {"inertia", T::BOOL, 0, 0, nullptr, SCROLLS, "keeps moving after a flick (default true)"},
        {"margin", T::NUMBER, 0, kCoord, nullptr, LIST, "space between items"},
        {"gravity", T::ENUM, 0, 0, "left|center|right|top|bottom", LIST, "where items sit across the list"},
        {"page", T::INT, 0, 10000, nullptr, PAGE, "page shown first"},
        // ---- video and nested layouts --------------------------------------------------------
        {"file", T::STRING, 0, kPath, nullptr, VIDEO | IMPORT, "video file / layout file (.csb) to nest"},
        {"fullScreen", T::BOOL, 0, 0, nullptr, VIDEO, "covers the visible area"},
        {"keepAspect", T::BOOL, 0, 0, nullptr, VIDEO, "keeps the video's aspect ratio"},
    };
    return table;
}

// Keeps the order of kKindNames, which kindBit needs to get from index to bit.
const std::vector<std::string>& LayoutSchema::builtInKinds() {
    static const std::vector<std::string> kinds(std::begin(kKindNames), std::end(kKindNames));
    return kinds;
}

// "Button" at index 3 gives 8 and "Node" gives 1. An unknown name gives 0, which no built-in kind
// can have, so 0 serves as the answer for extension kinds. Case matters.
unsigned LayoutSchema::kindBit(const std::string& kind) {
    const auto& kinds = builtInKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == kind) return 1u << i;
    return 0;
}

bool LayoutSchema::isBuiltInKind(const std::string& kind) {
    return kindBit(kind) != 0;
}

// Checks the form only, not whether such a kind exists: 1 to 64 characters, a letter first, then
// letters, digits or underscores. "Hero_2" passes, "2Hero" and "my-node" do not.
bool LayoutSchema::isValidKindName(const std::string& kind) {
    if (kind.empty() || kind.size() > 64) return false;
    // Plain ranges keep the test to ASCII letters whatever the locale, which isalpha would not.
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(kind[0])) return false;
    return std::all_of(kind.begin(), kind.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

// Null covers both an unknown field and a field the kind does not have. For flipX, "Sprite" gives
// 2 & 2 and finds the row, while "Button" gives 8 & 2 = 0 and gets null. "Node" has a bit of its
// own, but only rows marked ALL contain it.
const LayoutSchema::Field* LayoutSchema::findField(const std::string& kind, const std::string& name) {
    const unsigned bit = kindBit(kind);
    for (const Field& f : fields()) {
        if (name != f.name) continue;
        // Extension kinds (bit 0) have the common fields only.
        if (f.kinds == ALL || (bit & f.kinds) != 0) return &f;
        // The name was found but belongs to other kinds; with unique names no later row can match.
        return nullptr;
    }
    return nullptr;
}

// Types and limits repeat those of the rows with the same names in fields(), so a limit changed in
// one table needs the same change in the other. All rows carry ALL, even image, because the lookup
// below takes no kind.
const std::vector<LayoutSchema::Field>& LayoutSchema::trackProperties() {
    static const std::vector<Field> table = {
        {"pos", T::VEC2, -kCoord, kCoord, nullptr, ALL, "position"},
        {"scale", T::VEC2, -1e4, 1e4, nullptr, ALL, "scale x, y"},
        {"rot", T::NUMBER, -kCoord, kCoord, nullptr, ALL, "rotation, degrees clockwise"},
        {"opacity", T::INT, 0, 255, nullptr, ALL, "opacity"},
        {"color", T::COLOR, 0, 0, nullptr, ALL, "tint colour"},
        {"visible", T::BOOL, 0, 0, nullptr, ALL, "shown (changes at the key frame)"},
        {"anchor", T::VEC2, -100, 100, nullptr, ALL, "anchor point"},
        {"size", T::SIZE, 0, kCoord, nullptr, ALL, "content size"},
        {"z", T::INT, -kCoord, kCoord, nullptr, ALL, "local z-order (changes at the key frame)"},
        {"image", T::STRING, 0, kPath, nullptr, ALL,
         "picture of a sprite or image view (changes at the key frame)"},
    };
    return table;
}

// Finding a property does not mean a given node can use it: image is returned whatever the node
// is, so its type has to be checked separately.
const LayoutSchema::Field* LayoutSchema::findTrackProperty(const std::string& name) {
    for (const Field& f : trackProperties())
        if (name == f.name) return &f;
    return nullptr;
}

// Holds names only. Adding one makes isEasing accept it but defines no curve for it.
const std::vector<std::string>& LayoutSchema::easings() {
    static const std::vector<std::string> names = {
        "linear",    "step",      "sineIn",      "sineOut",    "sineInOut",  "quadIn",      "quadOut",
        "quadInOut", "cubicIn",   "cubicOut",    "cubicInOut", "backIn",     "backOut",     "backInOut",
        "bounceIn",  "bounceOut", "bounceInOut", "elasticIn",  "elasticOut", "elasticInOut"};
    return names;
}

// Exact match: "sineIn" is an easing, "SineIn" and an empty text are not.
bool LayoutSchema::isEasing(const std::string& name) {
    const auto& e = easings();
    return std::find(e.begin(), e.end(), name) != e.end();
}

// Walks the list one option at a time without copying it. For "right" in "left|right|vertical" the
// first option has 4 characters against 5 and is passed over, the second matches. A field without
// options, or an empty text, gives false.
bool LayoutSchema::hasOption(const Field& field, const std::string& text) {
    if (!field.options || text.empty()) return false;
    const char* p = field.options;
    while (*p) {
        const char* bar = std::strchr(p, '|');
        const std::size_t n = bar ? static_cast<std::size_t>(bar - p) : std::strlen(p);
        // Comparing the lengths first rules out partial matches: "vert" has 4 characters,
        // "vertical" 8. A text that itself contains a bar, such as "left|right", never matches,
        // because no option does.
        if (text.size() == n && text.compare(0, n, p, n) == 0) return true;
        if (!bar) break;
        // Steps over the bar. After a bar at the very end p would stand on the terminator, which
        // ends the loop.
        p = bar + 1;
    }
    return false;
}

} // namespace vexa::ui
