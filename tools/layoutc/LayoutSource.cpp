/*
 * Turns indented layout source into JSON text in one pass over the lines followed by several
 * checks over the finished tree. The source is first cut into lines of tokens; node lines then
 * build a tree under one root, while the lines of a timeline block are set aside and read once
 * every node they may name exists. Required names are checked next, the nodes that the timeline
 * uses get numbers, and the tree and timeline are written out and parsed once more by the engine's
 * loader. The first error recorded stops the work, and every later stage depends on none having
 * been recorded before it.
 */
#include "tools/layoutc/LayoutSource.h"

#include "engine/ui/LayoutDocument.h"
#include "engine/ui/LayoutProps.h"
#include "engine/ui/LayoutSchema.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace layoutc {

namespace {

using ojson = nlohmann::ordered_json;
using vexa::ui::LayoutSchema;
using FieldType = LayoutSchema::FieldType;

// A blank-separated piece of a line, with quote marks removed and escapes already replaced.
struct Token {
    std::string text;
    // The flag covers the whole token, so text="12" arrives as text=12 with quoted set. guess()
    // then keeps 12 as a string; value() goes by the field's type and does not look at the flag.
    bool quoted = false; // some part was in quotes: never a number
};

// A source line that has something on it. split() stores no line without tokens, which is why
// later code reads tokens[0] unchecked. The number counts from 1 and includes blank and comment
// lines, so messages match an editor.
struct Line {
    int number = 0;
    int indent = 0;
    std::vector<Token> tokens;
};

// A node of the tree being built. Children are owned through unique_ptr and parent is a plain back
// pointer, so the raw SrcNode pointers held by tracks and events stay good for as long as the
// compiler holds _root.
struct SrcNode {
    int line = 0;
    std::string kind, name;
    // A vector rather than a map, so that fields reach the JSON in the order they were written.
    std::vector<std::pair<std::string, ojson>> fields;
    std::vector<std::unique_ptr<SrcNode>> children;
    SrcNode* parent = nullptr;
    // Stays -1 unless a track or event refers to the node; nodeJson() writes no id for a negative
    // value.
    int id = -1;
};

// One key frame. An empty ease means that the source gave none.
struct SrcKey {
    int frame = 0;
    ojson value;
    std::string ease;
    int line = 0;
};

// All keys of one property on one node, possibly gathered from several key lines. Keys stay in
// source order until run() sorts them for output.
struct SrcTrack {
    SrcNode* node = nullptr;
    std::string property;
    std::vector<SrcKey> keys;
};

// The state of one compilation. Members pile up while run() works and nothing resets them, so an
// instance serves for a single run() call.
class Compiler {
public:
    explicit Compiler(std::string file) : _file(std::move(file)) {}

    CompileResult run(const std::string& source);

private:
    // Records an error and returns false, so that callers can write return fail(...). A message
    // already recorded is kept, which means the earliest cause is reported even if callers further
    // up fail as well.
    bool fail(int line, const std::string& why) {
        if (_error.empty()) _error = _file + ":" + std::to_string(line) + ": " + why;
        return false;
    }
    bool split(const std::string& source, std::vector<Line>& lines);
    bool nodeLine(const Line& l, std::vector<std::pair<int, SrcNode*>>& stack);
    bool timelineHeader(const Line& l);
    bool timelineLine(const Line& l);
    // Converts text by the type and limits of a schema field; on false an error has been recorded.
    bool value(const LayoutSchema::Field& f, const Token& t, int line, ojson& out);
    // Converts text that no schema field describes; it accepts everything and falls back to a
    // string.
    bool guess(const Token& t, ojson& out);
    SrcNode* resolve(const std::string& ref, int line);
    ojson nodeJson(const SrcNode& n) const;
    // Lists a node before its children, and children in source order. The numbering of timeline
    // ids relies on this order.
    void collect(SrcNode* n, std::vector<SrcNode*>& out) {
        out.push_back(n);
        for (auto& c : n->children)
            collect(c.get(), out);
    }

    std::string _file;
    std::string _error;
    std::unique_ptr<SrcNode> _root;
    std::vector<std::pair<int, std::string>> _required; // line, name
    bool _haveTimeline = false;
    // Used when the timeline header gives no fps.
    int _fps = 30;
    // -1 means that no duration was given, which differs from a written duration=0: the first
    // leaves the key out of the JSON, the second writes 0.
    int _duration = -1;
    std::vector<std::pair<int, ojson>> _animations; // line, object
    std::set<std::string> _animationNames;
    // Holds at most one entry for a pair of node and property; timelineLine() looks for an
    // existing one before adding.
    std::vector<SrcTrack> _tracks;
    struct SrcEvent {
        int frame;
        std::string name;
        SrcNode* node;
    };
    std::vector<SrcEvent> _events;
    std::vector<std::pair<int, std::vector<Token>>> _pendingTimeline; // resolved after the tree
};

// ---- numbers --------------------------------------------------------------------------------

bool parseDouble(const std::string& s, double& out) {
    // strtod skips leading blanks by itself, so they have to be refused here for the whole string
    // to count as the number.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // errno catches values beyond the range of a double, such as 1e999, and the end pointer
    // catches trailing text, such as 12px.
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    // strtod also reads hexadecimal and "inf"; layouts write plain decimals.
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
              c == 'E'))
            return false;
    out = v;
    return true;
}

// Accepts an optional sign followed by digits, over the whole string. A lone "-" passes the
// character scan, but strtoll then converts nothing and leaves end on the sign, so the later test
// refuses it. Values that do not fit a long long are refused through errno.
bool parseInt(const std::string& s, long long& out) {
    if (s.empty()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!(std::isdigit(static_cast<unsigned char>(s[i])) || (i == 0 && (s[i] == '-' || s[i] == '+'))))
            return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// Cuts at every character found in separators and keeps empty parts: "1,,2" gives "1", "" and "2".
// An empty string gives one empty part, so the result has at least one element and callers may use
// back() and [0] freely. The empty parts matter, since parseDouble() refuses them and a stray
// comma becomes an error.
std::vector<std::string> splitOn(const std::string& s, const std::string& separators) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (separators.find(c) != std::string::npos) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Limits as shown in messages; %g drops needless zeros, so 0 and 1 read as "0 .. 1".
std::string rangeText(const LayoutSchema::Field& f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g .. %g", f.min, f.max);
    return buf;
}

// ---- the source ---------------------------------------------------------------------------

bool Compiler::split(const std::string& source, std::vector<Line>& lines) {
    int number = 0;
    std::size_t pos = 0;
    // The bound is inclusive so that an empty source, or the empty piece after a final newline,
    // still gets a round; such a round stores no line, and the break at the bottom ends the loop.
    while (pos <= source.size()) {
        std::size_t end = source.find('\n', pos);
        if (end == std::string::npos) end = source.size();
        std::string text = source.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        // Accepts files with Windows line ends; otherwise the return character would stick to the
        // last token.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        Line line;
        line.number = number;
        std::size_t i = 0;
        while (i < text.size() && text[i] == ' ')
            ++i;
        // Looks at the first character after the leading spaces. Tabs further along the line are
        // fine as separators between tokens.
        if (i < text.size() && text[i] == '\t') return fail(number, "indent with spaces, not tabs");
        line.indent = static_cast<int>(i);
        // Tokens: blank-separated; "..." quotes blanks and # (\" \\ \n \t inside); a token that
        // starts with # starts a comment.
        while (i < text.size()) {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
                ++i;
            // A # counts as a comment only where a token would begin, so color=#ff8000 keeps its
            // value without quotes.
            if (i >= text.size() || text[i] == '#') break;
            Token t;
            bool inQuotes = false;
            // Quotes may open and close in the middle of a token: text="Hello world" becomes the
            // single token text=Hello world. A bare "" gives a token with empty text.
            while (i < text.size() && (inQuotes || (text[i] != ' ' && text[i] != '\t'))) {
                const char c = text[i++];
                if (c == '"') {
                    inQuotes = !inQuotes;
                    t.quoted = true;
                    continue;
                }
                // Backslashes are special inside quotes only. Apart from n and t, the character
                // after one stands for itself, which covers both \" and \\.
                if (inQuotes && c == '\\' && i < text.size()) {
                    const char e = text[i++];
                    t.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    continue;
                }
                t.text += c;
            }
            // A quoted text has to end on the line where it starts; a line break inside it is
            // written as \n.
            if (inQuotes) return fail(number, "unterminated quote");
            line.tokens.push_back(std::move(t));
        }
        if (!line.tokens.empty()) {
            // Tested only once tokens were found, so a blank line or a comment may have an odd
            // number of spaces.
            if (line.indent % 2) return fail(number, "indent by two spaces per level");
            lines.push_back(std::move(line));
        }
        if (end == source.size()) break;
    }
    return true;
}

// Tries the narrowest reading first: true or false, integer, decimal, list of numbers, then plain
// text. Thus 12 stays an integer, 1.5 becomes a decimal, 1,2 becomes [1.0, 2.0] and 1,a stays the
// string "1,a". An integer too large for long long is read as a decimal.
bool Compiler::guess(const Token& t, ojson& out) {
    if (t.quoted) {
        out = t.text;
        return true;
    }
    if (t.text == "true" || t.text == "false") {
        out = t.text == "true";
        return true;
    }
    long long i = 0;
    double d = 0;
    // Has to come before parseDouble(), which would also accept 12 and turn it into 12.0 in the
    // JSON.
    if (parseInt(t.text, i)) {
        out = i;
        return true;
    }
    if (parseDouble(t.text, d)) {
        out = d;
        return true;
    }
    if (t.text.find(',') != std::string::npos) {
        ojson arr = ojson::array();
        bool numbers = true;
        for (const std::string& part : splitOn(t.text, ","))
            if (parseDouble(part, d))
                arr.push_back(d);
            else
                numbers = false;
        // One part that is not a number discards the whole list, and the text is kept as written.
        if (numbers) {
            out = arr;
            return true;
        }
    }
    out = t.text;
    return true;
}

// Expects that no error has been recorded yet: the list cases below use _error to tell whether
// numbers() has already explained a failure.
bool Compiler::value(const LayoutSchema::Field& f, const Token& t, int line, ojson& out) {
    const std::string& s = t.text;
    const std::string what = std::string(f.name);
    auto inRange = [&](double v) { return v >= f.min && v <= f.max; };
    // Fails in two ways: a part that is not a number returns false silently, so the caller can
    // name the expected shape, while a part out of range records its own message.
    auto numbers = [&](const std::vector<std::string>& parts, ojson& arr) {
        arr = ojson::array();
        for (const std::string& p : parts) {
            double d = 0;
            if (!parseDouble(p, d)) return false;
            if (!inRange(d)) return fail(line, what + ": " + p + " is out of range (" + rangeText(f) + ")");
            arr.push_back(d);
        }
        return true;
    };
    switch (f.type) {
    case FieldType::BOOL:
        if (s != "true" && s != "false") return fail(line, what + ": expected true or false");
        out = s == "true";
        return true;
    case FieldType::INT: {
        long long v = 0;
        if (!parseInt(s, v)) return fail(line, what + ": expected an integer");
        // The schema limits are doubles, hence the cast; the value stored is still the integer.
        if (!inRange(static_cast<double>(v)))
            return fail(line, what + ": out of range (" + rangeText(f) + ")");
        out = v;
        return true;
    }
    case FieldType::NUMBER: {
        double v = 0;
        bool percent = !s.empty() && s.back() == '%';
        if (!parseDouble(percent ? s.substr(0, s.size() - 1) : s, v))
            return fail(line, what + ": expected a number");
        // A percentage is divided before the range check, so the limits apply to the fraction: 50%
        // is tested and stored as 0.5. A lone % leaves an empty string, which parseDouble()
        // refuses.
        if (percent) v /= 100.0;
        if (!inRange(v)) return fail(line, what + ": out of range (" + rangeText(f) + ")");
        out = v;
        return true;
    }
    case FieldType::STRING:
        // For strings max is a length limit, counted in bytes rather than characters.
        if (s.size() > f.max) return fail(line, what + ": too long");
        out = s;
        return true;
    case FieldType::COLOR:
        // Asks only whether the text parses as a colour; the JSON keeps the text itself.
        if (!vexa::ui::LayoutProps::parseColor(s, nullptr))
            return fail(line, what + ": expected a colour #rrggbb");
        out = s;
        return true;
    case FieldType::VEC2: {
        std::vector<std::string> parts = splitOn(s, ",");
        // A single number scales both axes alike.
        if (parts.size() == 1 && what == "scale") parts.push_back(parts[0]);
        // A message from numbers() about the range is left in place; the general one is for a
        // wrong count or a part that is not a number.
        if (parts.size() != 2 || !numbers(parts, out))
            return _error.empty() ? fail(line, what + ": expected x,y") : false;
        return true;
    }
    case FieldType::SIZE: {
        // Both separators are accepted, so 640x480 and 640,480 give the same [640.0, 480.0].
        const std::vector<std::string> parts = splitOn(s, ",x");
        if (parts.size() != 2 || !numbers(parts, out))
            return _error.empty() ? fail(line, what + ": expected width,height") : false;
        return true;
    }
    case FieldType::INSETS: {
        std::vector<std::string> parts = splitOn(s, ",");
        if (parts.size() == 1) parts.assign(4, parts[0]);
        if (parts.size() != 4 || !numbers(parts, out))
            return _error.empty() ? fail(line, what + ": expected left,top,right,bottom or one number")
                                  : false;
        return true;
    }
    case FieldType::ENUM:
        if (!LayoutSchema::hasOption(f, s)) return fail(line, what + ": expected one of " + f.options);
        out = s;
        return true;
    case FieldType::NODES:
        return fail(line, what + ": children are written as indented lines");
    }
    return false;
}

// Builds a node from its line and hangs it under the nearest open node that is less indented. The
// stack holds the path from the root to the last node read, as pairs of indent and node, and is
// updated here for the next line.
bool Compiler::nodeLine(const Line& l, std::vector<std::pair<int, SrcNode*>>& stack) {
    const std::string& kind = l.tokens[0].text;
    if (!LayoutSchema::isValidKindName(kind)) return fail(l.number, "'" + kind + "' is not a node kind");
    // Closes nodes at the same depth or deeper, which leaves the parent on top. With nodes open at
    // 0, 2 and 4, a line at 2 closes the last two and becomes a child of the one at 0.
    while (!stack.empty() && stack.back().first >= l.indent)
        stack.pop_back();
    std::unique_ptr<SrcNode> node(new SrcNode());
    node->line = l.number;
    node->kind = kind;
    std::size_t i = 1;
    // The second token is the name if it holds no =; otherwise the node has no name and that token
    // is read as the first field.
    if (i < l.tokens.size() && l.tokens[i].text.find('=') == std::string::npos)
        node->name = l.tokens[i++].text;
    std::set<std::string> seen;
    const bool builtIn = LayoutSchema::isBuiltInKind(kind);
    for (; i < l.tokens.size(); ++i) {
        const Token& t = l.tokens[i];
        // Splits at the first =, so a value may contain further ones.
        const std::size_t eq = t.text.find('=');
        if (eq == std::string::npos || eq == 0)
            return fail(l.number, "expected key=value, got '" + t.text + "'");
        const std::string key = t.text.substr(0, eq);
        Token v{t.text.substr(eq + 1), t.quoted};
        // nodeJson() writes these keys from the node itself. A field of the same name would
        // overwrite one of them in the JSON object.
        if (key == "kind" || key == "name" || key == "children" || key == "id")
            return fail(l.number, "'" + key + "' is written by the line itself, not as key=value");
        if (!seen.insert(key).second) return fail(l.number, key + ": given twice");
        ojson out;
        if (const LayoutSchema::Field* f = LayoutSchema::findField(kind, key)) {
            if (!value(*f, v, l.number, out)) return false;
        } else if (builtIn) {
            // Kinds that are not built in have no complete list of fields to check against, so
            // their unknown keys go through guess() instead of failing here.
            return fail(l.number, kind + " has no field '" + key + "'");
        } else {
            guess(v, out);
        }
        node->fields.emplace_back(key, std::move(out));
    }
    // Taken before ownership moves to _root or the parent, since the stack still needs the address
    // afterwards.
    SrcNode* raw = node.get();
    if (stack.empty()) {
        if (l.indent != 0) return fail(l.number, "indented line without a parent");
        if (_root) return fail(l.number, "a layout has one root node; indent this one under it");
        _root = std::move(node);
    } else {
        SrcNode* parent = stack.back().second;
        // Popping has only ensured that the parent is less indented. This refuses a jump of two
        // levels, such as a line at 4 directly under one at 0.
        if (l.indent != stack.back().first + 2)
            return fail(l.number, "indent children two spaces deeper than their parent");
        node->parent = parent;
        parent->children.push_back(std::move(node));
    }
    stack.emplace_back(l.indent, raw);
    return true;
}

// Reads the settings on the timeline line. rfind(..., 0) == 0 tests for a prefix, and a value that
// does not parse or is out of range drops through to the same message as an unknown setting. If a
// setting is repeated, the last one counts.
bool Compiler::timelineHeader(const Line& l) {
    if (_haveTimeline) return fail(l.number, "one timeline per layout");
    _haveTimeline = true;
    for (std::size_t i = 1; i < l.tokens.size(); ++i) {
        const std::string& t = l.tokens[i].text;
        long long v = 0;
        if (t.rfind("fps=", 0) == 0 && parseInt(t.substr(4), v) && v >= 1 && v <= 240)
            _fps = static_cast<int>(v);
        else if (t.rfind("duration=", 0) == 0 && parseInt(t.substr(9), v) && v >= 0 &&
                 v <= vexa::ui::LayoutDocument::kMaxFrame)
            _duration = static_cast<int>(v);
        else
            return fail(l.number, "timeline takes fps=1..240 and duration=FRAMES, not '" + t + "'");
    }
    return true;
}

// Returns null after recording an error, both for no match and for more than one. Nodes may share
// a name as long as no reference is left ambiguous.
SrcNode* Compiler::resolve(const std::string& ref, int line) {
    // "Name" or "Outer/Inner/Name": the node named by the last part whose ancestors carry the
    // earlier parts, outermost first (not necessarily direct parents).
    const std::vector<std::string> parts = splitOn(ref, "/");
    std::vector<SrcNode*> all, found;
    if (_root) collect(_root.get(), all);
    for (SrcNode* n : all) {
        if (n->name != parts.back()) continue;
        // Counts the outer parts still to be matched, from the innermost outwards. For "A/C" in a
        // tree A > B > C it starts at 1, passes B unchanged and drops to 0 at A, so C is found.
        std::size_t want = parts.size() - 1;
        for (SrcNode* p = n->parent; p && want > 0; p = p->parent)
            if (p->name == parts[want - 1]) --want;
        if (want == 0) found.push_back(n);
    }
    if (found.empty()) {
        fail(line, "no node named '" + ref + "'");
        return nullptr;
    }
    if (found.size() > 1) {
        fail(line,
             "'" + ref + "' names " + std::to_string(found.size()) + " nodes; write Parent/" + parts.back());
        return nullptr;
    }
    return found[0];
}

// Reads one anim, key or event line. It resolves node names against the complete tree, so run()
// calls it only after all node lines have been read.
bool Compiler::timelineLine(const Line& l) {
    const std::vector<Token>& t = l.tokens;
    const std::string& what = t[0].text;
    // Parses a frame number and records the error itself, so callers just return false.
    auto frameOf = [&](const std::string& s, int& out) {
        long long v = 0;
        if (!parseInt(s, v) || v < 0 || v > vexa::ui::LayoutDocument::kMaxFrame)
            return fail(l.number, "'" + s + "' is not a frame (0.." +
                                      std::to_string(vexa::ui::LayoutDocument::kMaxFrame) + ")");
        out = static_cast<int>(v);
        return true;
    };
    if (what == "anim") {
        if (t.size() != 4) return fail(l.number, "expected: anim NAME START END");
        int s = 0, e = 0;
        if (!frameOf(t[2].text, s) || !frameOf(t[3].text, e)) return false;
        // An animation may start and end on the same frame.
        if (e < s) return fail(l.number, "the animation ends before it starts");
        if (t[1].text.empty() || !_animationNames.insert(t[1].text).second)
            return fail(l.number, "animation '" + t[1].text + "' is named twice");
        ojson a;
        a["name"] = t[1].text;
        a["start"] = s;
        a["end"] = e;
        _animations.emplace_back(l.number, a);
        return true;
    }
    if (what == "key") {
        if (t.size() < 4) return fail(l.number, "expected: key NODE PROPERTY FRAME=VALUE[:EASE]...");
        SrcNode* node = resolve(t[1].text, l.number);
        if (!node) return false;
        const LayoutSchema::Field* prop = LayoutSchema::findTrackProperty(t[2].text);
        if (!prop) return fail(l.number, "'" + t[2].text + "' is not an animated property");
        // Key lines for the same node and property extend one track, which lets a long track be
        // spread over several lines.
        SrcTrack* track = nullptr;
        for (SrcTrack& tr : _tracks)
            if (tr.node == node && tr.property == prop->name) track = &tr;
        if (!track) {
            _tracks.push_back({node, prop->name, {}});
            // The pointer is taken after push_back, which may move the elements. It stays valid
            // through the loop below because nothing is added to _tracks there.
            track = &_tracks.back();
        }
        for (std::size_t i = 3; i < t.size(); ++i) {
            const std::string& k = t[i].text;
            const std::size_t eq = k.find('=');
            if (eq == std::string::npos)
                return fail(l.number, "expected FRAME=VALUE[:EASE], got '" + k + "'");
            SrcKey key;
            key.line = l.number;
            if (!frameOf(k.substr(0, eq), key.frame)) return false;
            std::string v = k.substr(eq + 1);
            // Cuts at the last colon: 12=3,4:E gives frame 12, value 3,4 and easing E. Whatever
            // follows that colon must be an easing, so a value that contains a colon needs one
            // written after it.
            if (const std::size_t colon = v.rfind(':'); colon != std::string::npos) {
                key.ease = v.substr(colon + 1);
                v = v.substr(0, colon);
                if (!LayoutSchema::isEasing(key.ease))
                    return fail(l.number, "'" + key.ease + "' is not an easing");
            }
            if (!value(*prop, Token{v, t[i].quoted}, l.number, key.value)) return false;
            // Compares with the keys of earlier lines as well as this one. Frames are therefore
            // unique within a track, and sorting them leaves no ties.
            for (const SrcKey& other : track->keys)
                if (other.frame == key.frame)
                    return fail(l.number,
                                "frame " + std::to_string(key.frame) + " of this track is keyed twice");
            track->keys.push_back(std::move(key));
        }
        return true;
    }
    if (what == "event") {
        if (t.size() != 3 && t.size() != 4) return fail(l.number, "expected: event FRAME NAME [NODE]");
        SrcEvent ev{0, t[2].text, nullptr};
        if (!frameOf(t[1].text, ev.frame)) return false;
        // The node is optional and stays null when not written. If one is written but not found,
        // resolve() has already recorded why.
        if (t.size() == 4 && !(ev.node = resolve(t[3].text, l.number))) return false;
        _events.push_back(ev);
        return true;
    }
    return fail(l.number, "timeline lines are anim, key and event, not '" + what + "'");
}

/** JSON with one key a line and arrays of plain values on one line ("pos": [324.0, 540.0]), so
 *  compiled layouts read and diff well. */
void writeJson(const ojson& j, int indent, std::string& out) {
    // Members sit one space deeper than the bracket that opens them; the closing bracket returns
    // to indent.
    const std::string pad(static_cast<std::size_t>(indent) + 1, ' ');
    if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            // The key goes through dump() to get its quotes and escapes.
            out += pad + ojson(it.key()).dump() + ": ";
            writeJson(it.value(), indent + 1, out);
        }
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "}";
        return;
    }
    if (j.is_array()) {
        // Arrays that hold no object or array stay on one line, and so does an empty array, which
        // comes out as []. An array with at least one nested value gets one element a line.
        const bool flat = std::none_of(j.begin(), j.end(), [](const ojson& e) { return e.is_structured(); });
        if (flat) {
            out += "[";
            for (std::size_t i = 0; i < j.size(); ++i)
                out += (i ? ", " : "") + j[i].dump();
            out += "]";
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (i) out += ",\n";
            out += pad;
            writeJson(j[i], indent + 1, out);
        }
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "]";
        return;
    }
    out += j.dump();
}

// Writes a node and, through recursion, everything below it. The ordered JSON type keeps the order
// of insertion, so kind, name and id come first and children last. Ids must be assigned before the
// call.
ojson Compiler::nodeJson(const SrcNode& n) const {
    ojson j;
    j["kind"] = n.kind;
    if (!n.name.empty()) j["name"] = n.name;
    if (n.id >= 0) j["id"] = n.id;
    for (const auto& [key, v] : n.fields)
        j[key] = v;
    if (!n.children.empty()) {
        ojson kids = ojson::array();
        for (const auto& c : n.children)
            kids.push_back(nodeJson(*c));
        j["children"] = std::move(kids);
    }
    return j;
}

// Runs all stages in order. The line loop leaves with break on an error, and the stages after it
// test _error, so a failure falls through to a single exit.
CompileResult Compiler::run(const std::string& source) {
    CompileResult r;
    std::vector<Line> lines;
    if (!split(source, lines)) {
        r.error = _error;
        return r;
    }
    std::vector<std::pair<int, SrcNode*>> stack;
    // Says what an indented line belongs to. After a require line it is TOP again, so that line
    // ends the tree above it and indented lines that follow are refused.
    enum class Mode { TOP, NODES, TIMELINE } mode = Mode::TOP;
    for (const Line& l : lines) {
        const std::string& first = l.tokens[0].text;
        if (l.indent == 0) {
            if (first == "require") {
                for (std::size_t i = 1; i < l.tokens.size(); ++i)
                    _required.emplace_back(l.number, l.tokens[i].text);
                mode = Mode::TOP;
                continue;
            }
            if (first == "timeline") {
                if (!timelineHeader(l)) break;
                mode = Mode::TIMELINE;
                continue;
            }
            stack.clear();
            if (!nodeLine(l, stack)) break;
            mode = Mode::NODES;
            continue;
        }
        if (mode == Mode::TIMELINE) {
            if (l.indent != 2) {
                fail(l.number, "timeline lines are indented two spaces");
                break;
            }
            // Keeps the line number with the tokens, so that late errors still point at the right
            // place. It also lets a timeline block stand before the nodes it names.
            _pendingTimeline.emplace_back(l.number, l.tokens);
            continue;
        }
        if (mode != Mode::NODES) {
            fail(l.number, "indented line without a parent");
            break;
        }
        if (!nodeLine(l, stack)) break;
    }
    if (_error.empty() && !_root)
        fail(static_cast<int>(lines.empty() ? 1 : lines.back().number), "no root node");
    // The timeline names nodes, so it is read once the whole tree is known.
    for (const auto& [number, tokens] : _pendingTimeline) {
        // Stops at the first bad line; the return value of timelineLine() can be ignored because
        // _error carries the result.
        if (!_error.empty()) break;
        Line l;
        l.number = number;
        l.indent = 2;
        l.tokens = tokens;
        timelineLine(l);
    }
    for (const auto& required : _required) {
        // Also protects the next lines: with no error recorded, _root is known to exist.
        if (!_error.empty()) break;
        std::vector<SrcNode*> all;
        collect(_root.get(), all);
        const std::string& name = required.second;
        if (std::none_of(all.begin(), all.end(), [&name](const SrcNode* n) { return n->name == name; }))
            fail(required.first, "required name '" + name + "' is missing");
    }
    if (!_error.empty()) {
        r.error = _error;
        return r;
    }
    // Timeline ids, in document order of the nodes the timeline names.
    std::vector<SrcNode*> all;
    collect(_root.get(), all);
    // Used only to test membership. Its order follows addresses, so numbering from it directly
    // could change the output between runs.
    std::set<const SrcNode*> named;
    for (const SrcTrack& tr : _tracks)
        named.insert(tr.node);
    for (const SrcEvent& e : _events)
        if (e.node) named.insert(e.node);
    // Ids start at 1 and skip nodes that are not named. If A has children B and C and the timeline
    // names C and then A, A gets 1, C gets 2 and B none.
    int nextId = 1;
    for (SrcNode* n : all)
        if (named.count(n)) n->id = nextId++;

    ojson doc;
    doc["format"] = "hopla-layout";
    doc["version"] = 1;
    doc["root"] = nodeJson(*_root);
    if (_haveTimeline) {
        ojson tl;
        tl["fps"] = _fps;
        if (_duration >= 0) tl["duration"] = _duration;
        ojson anims = ojson::array();
        for (const auto& a : _animations)
            anims.push_back(a.second);
        tl["animations"] = anims;
        ojson tracks = ojson::array();
        for (SrcTrack& tr : _tracks) {
            // Keys may be written in any order in the source; the output has them by rising frame.
            std::stable_sort(tr.keys.begin(), tr.keys.end(),
                             [](const SrcKey& a, const SrcKey& b) { return a.frame < b.frame; });
            ojson t;
            t["id"] = tr.node->id;
            t["property"] = tr.property;
            ojson keys = ojson::array();
            for (const SrcKey& k : tr.keys) {
                ojson kj;
                kj["frame"] = k.frame;
                kj["value"] = k.value;
                // Linear is left out, so writing it and writing no easing compile to the same
                // text.
                if (!k.ease.empty() && k.ease != "linear") kj["ease"] = k.ease;
                keys.push_back(kj);
            }
            t["keys"] = keys;
            tracks.push_back(t);
        }
        tl["tracks"] = tracks;
        // Stability matters here: several events may share a frame, and they keep their source
        // order.
        std::stable_sort(_events.begin(), _events.end(),
                         [](const SrcEvent& a, const SrcEvent& b) { return a.frame < b.frame; });
        ojson events = ojson::array();
        for (const SrcEvent& e : _events) {
            ojson ej;
            ej["frame"] = e.frame;
            ej["name"] = e.name;
            if (e.node) ej["id"] = e.node->id;
            events.push_back(ej);
        }
        tl["events"] = events;
        doc["timeline"] = tl;
    }
    std::string text;
    writeJson(doc, 0, text);
    text += "\n";
    // What the game will load must pass the loader's own checks.
    std::string why;
    // Parses the very text that is returned. A refusal here has no source line to point to, so the
    // message carries just the file name.
    if (!vexa::ui::LayoutDocument::parse(text, &why)) {
        r.error = _file + ": the compiled layout is refused by the loader: " + why;
        return r;
    }
    // ok, json and required are filled in together at the end; an earlier return leaves ok false
    // and only error set.
    r.ok = true;
    r.json = std::move(text);
    for (const auto& req : _required)
        r.required.push_back(req.second);
    return r;
}

} // namespace

// Uses a new Compiler for each call, so nothing carries over from one source to the next.
CompileResult compileLayout(const std::string& source, const std::string& fileName) {
    Compiler c(fileName);
    return c.run(source);
}

} // namespace layoutc
