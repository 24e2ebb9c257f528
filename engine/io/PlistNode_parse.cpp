// Reading XML property lists. tinyxml2 does the XML; this file checks the plist grammar on
// the tree it builds. tinyxml2 reads no DTD, so entity declarations are refused up front
// rather than left half-understood.
#include "engine/io/PlistNode.h"

#include "engine/base/FloatChars.h"
#include "engine/base/Base64.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>
#include <string>
#include <unordered_map>

namespace vexa {

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// Just the four characters XML counts as white space. std::isspace would also accept vertical tab
// and form feed, and depends on the locale.
bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The result is a view into the same buffer, so it lives no longer than the text passed in. Text
// of nothing but spaces gives an empty view.
std::string_view trimSpace(std::string_view s) {
    while (!s.empty() && isXmlSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isXmlSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool allSpace(std::string_view s) {
    return trimSpace(s).empty();
}

// The length is compared first, so a prefix cut off by the end of the buffer is a mismatch and not
// a read past it.
bool startsWith(const char* p, const char* end, std::string_view prefix) {
    return static_cast<std::size_t>(end - p) >= prefix.size() &&
           std::memcmp(p, prefix.data(), prefix.size()) == 0;
}

const char* findText(const char* p, const char* end, std::string_view what) {
    std::string_view hay(p, static_cast<std::size_t>(end - p));
    std::size_t at = hay.find(what);
    return at == std::string_view::npos ? nullptr : p + at;
}

/** A pass over the raw text before tinyxml2 sees it:
 *  - refuses NUL bytes (tinyxml2 would stop reading there) except trailing ones, which some
 *    writers leave behind a C string;
 *  - refuses entity declarations and DTD internal subsets;
 *  - rewrites whitespace-only <string> and <key> contents as character references, because
 *    tinyxml2 drops text nodes that hold nothing but whitespace, and "   " is a real value.
 *  Comments, CDATA sections and processing instructions are skipped unchanged. */
class Prepass {
public:
    // Hops from one '<' to the next and decides there what to skip, refuse or rewrite. On success
    // data() and size() describe the text to parse: the caller's own buffer if nothing was
    // rewritten, otherwise _out.
    bool run(const char* text, std::size_t size, std::string& error) {
        while (size > 0 && text[size - 1] == '\0')
            --size;
        if (std::memchr(text, '\0', size)) {
            error = "the document contains a NUL byte";
            return false;
        }
        _begin = text;
        _end = text + size;
        const char* p = text;
        while (p < _end) {
            p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(_end - p)));
            if (!p) break;
            // Comments, CDATA sections and processing instructions are tested first and skipped
            // whole, so a "<string>" or "<!ENTITY" inside one is not taken for markup.
            if (startsWith(p, _end, "<!--")) {
                // The search starts behind the opener, so the dashes of "<!--" cannot double as
                // part of the closing "-->".
                p = skipPast(p + 4, "-->");
            } else if (startsWith(p, _end, "<![CDATA[")) {
                p = skipPast(p + 9, "]]>");
            } else if (startsWith(p, _end, "<?")) {
                p = skipPast(p + 2, "?>");
            } else if (startsWith(p, _end, "<!ENTITY")) {
                error = "entity declarations are not allowed";
                return false;
            } else if (startsWith(p, _end, "<!DOCTYPE")) {
                p = checkDoctype(p, error);
                if (!p) return false;
            } else if (startsWith(p, _end, "<string>")) {
                p = escapeBlank(p + 8, "</string>");
            } else if (startsWith(p, _end, "<key>")) {
                p = escapeBlank(p + 5, "</key>");
            } else {
                ++p;
            }
        }
        // escapeBlank copies only up to the last blank it rewrote; without this the rest of the
        // document would be lost.
        if (_rewritten) _out.append(_copied, static_cast<std::size_t>(_end - _copied));
        return true;
    }

    // Points either into the caller's bytes or into _out, so both the input and this object must
    // outlive the use of it.
    const char* data() const { return _rewritten ? _out.data() : _begin; }
    std::size_t size() const { return _rewritten ? _out.size() : static_cast<std::size_t>(_end - _begin); }

private:
    // Returning _end for an unclosed section also ends the loop in run.
    const char* skipPast(const char* p, std::string_view closer) const {
        const char* at = findText(p, _end, closer);
        return at ? at + closer.size() : _end; // an unclosed section is tinyxml2's error to report
    }

    /** A DOCTYPE naming an external DTD (the Apple header) is fine; one with an internal
     *  subset "[...]" is where entities are declared. Returns where the DOCTYPE ends (so an
     *  unclosed one is scanned once, not once per occurrence), or null when it is refused. */
    const char* checkDoctype(const char* p, std::string& error) const {
        // Holds the open quote character, or 0 outside quotes. A '[' or '>' inside a quoted
        // identifier is thus plain text and neither refuses nor ends the DOCTYPE.
        char quote = 0;
        for (const char* q = p + 9; q < _end; ++q) {
            if (quote) {
                if (*q == quote) quote = 0;
            } else if (*q == '"' || *q == '\'') {
                quote = *q;
            } else if (*q == '[') {
                error = "a DOCTYPE with an internal subset (entity declarations) is not allowed";
                return nullptr;
            } else if (*q == '>') {
                return q + 1;
            }
        }
        return _end;
    }

    // Turns "<string>  </string>" into "<string>&#32;&#32;</string>", which tinyxml2 reads back as
    // two spaces. content points just behind the opening tag; the return value is where run goes
    // on scanning.
    const char* escapeBlank(const char* content, std::string_view closer) {
        const char* q = content;
        while (q < _end && isXmlSpace(*q))
            ++q;
        // Empty content needs no rewriting, and content with something other than white space
        // before the closing tag is kept by tinyxml2 anyway. Scanning resumes at content so that
        // markup inside it is still checked.
        if (q == content || !startsWith(q, _end, closer)) return content;
        // The copy starts at the first blank found, so a document without one is not copied at
        // all.
        if (!_rewritten) {
            _rewritten = true;
            _out.reserve(static_cast<std::size_t>(_end - _begin) + 64);
            _copied = _begin;
        }
        // Brings over the raw text since the last rewrite, up to and including this opening tag.
        // The references follow, and _copied then moves to the closing tag, so the raw blanks are
        // left out.
        _out.append(_copied, static_cast<std::size_t>(content - _copied));
        for (const char* c = content; c < q; ++c) {
            switch (*c) {
            case ' ':
                _out += "&#32;";
                break;
            case '\t':
                _out += "&#9;";
                break;
            case '\n':
                _out += "&#10;";
                break;
            case '\r': // XML reads CR LF and a lone CR as one line feed
                // The CR of a CR LF pair adds nothing, because the LF in the next round writes the
                // "&#10;". "\r\n" gives one reference and "\r\r" gives two.
                if (c + 1 < q && c[1] == '\n') break;
                _out += "&#10;";
                break;
            default:
                break;
            }
        }
        _copied = q;
        return q;
    }

    const char* _begin = nullptr;
    const char* _end = nullptr;
    bool _rewritten = false;
    /** Start of the raw text not yet copied into _out. */
    const char* _copied = nullptr;
    std::string _out;
};

// Recursive descent over the tinyxml2 tree: build handles leaves itself and hands containers to
// buildDict or buildArray, which call build again one level deeper. The first failure writes its
// message to _error and the false travels straight up. out may then be partly filled, and parse
// clears it.
class TreeBuilder {
public:
    explicit TreeBuilder(std::string& error) : _error(error) {}

    // depth is the level of e itself, 1 for the root value. Only containers are checked against
    // the limit, so a leaf inside the deepest allowed container passes.
    bool build(const XMLElement* e, int depth, PlistNode& out) {
        const char* name = e->Name();
        if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
            // With a limit of 64, a container at depth 64 is accepted and one at 65 refused. This
            // also bounds the recursion.
            if (depth > PlistNode::kMaxDepth)
                return fail(e, "containers are nested deeper than " + std::to_string(PlistNode::kMaxDepth));
            return name[0] == 'd' ? buildDict(e, depth, out) : buildArray(e, depth, out);
        }
        std::string text;
        // The text is gathered before the name is looked at, so an unknown element with child
        // elements is reported as having to hold text only, not as unknown.
        if (!leafText(e, text)) return false;
        // A string keeps its white space as it stands, unlike the numbers and dates below, which
        // are trimmed.
        if (std::strcmp(name, "string") == 0) {
            out = PlistNode::makeString(std::move(text));
        } else if (std::strcmp(name, "integer") == 0) {
            int64_t v = 0;
            if (!parseInteger(trimSpace(text), v)) return fail(e, "bad <integer> \"" + clip(text) + "\"");
            out = PlistNode::makeInteger(v);
        } else if (std::strcmp(name, "real") == 0) {
            double v = 0;
            if (!parseReal(trimSpace(text), v)) return fail(e, "bad <real> \"" + clip(text) + "\"");
            out = PlistNode::makeReal(v);
        } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            if (!allSpace(text)) return fail(e, std::string("<") + name + "> must be empty");
            out = PlistNode::makeBoolean(name[0] == 't');
        } else if (std::strcmp(name, "data") == 0) {
            // Base64 is often wrapped and indented in the file, so white space is taken out before
            // decoding.
            std::string packed;
            packed.reserve(text.size());
            for (char c : text)
                if (!isXmlSpace(c)) packed += c;
            std::vector<uint8_t> bytes;
            if (!base64Decode(packed, bytes)) return fail(e, "<data> is not valid Base64");
            out = PlistNode::makeData(std::move(bytes));
        } else if (std::strcmp(name, "date") == 0) {
            if (!PlistNode::makeDate(trimSpace(text), out))
                return fail(e, "bad <date> \"" + clip(text) + "\"");
        } else if (std::strcmp(name, "key") == 0) {
            // buildDict consumes its own keys and parse admits only a container as root, so a
            // <key> gets here only as a child of an <array>.
            return fail(e, "<key> outside a <dict>");
        } else {
            return fail(e, "unknown element <" + clip(name) + ">");
        }
        return true;
    }

    // The result is always false, so a caller can report and leave in one return statement. parse
    // uses it too, for stray content outside the root value.
    bool fail(const XMLNode* at, const std::string& what) {
        _error = "line " + std::to_string(at->GetLineNum()) + ": " + what;
        return false;
    }

private:
    // Makes a piece of the document fit for a one-line message: trimmed, cut to 40 bytes and with
    // control characters blanked. The dots are added only if something was cut, so a text of
    // exactly 40 bytes has none.
    static std::string clip(std::string_view s) {
        s = trimSpace(s);
        std::string out(s.substr(0, 40));
        for (char& c : out)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        return s.size() > 40 ? out + "..." : out;
    }

    /** The text of a leaf element: its text and CDATA children joined, comments skipped. */
    bool leafText(const XMLElement* e, std::string& text) {
        // Pieces are appended, so "a<!-- x -->b" gives "ab" and an element without children adds
        // nothing. The caller must pass in an empty string.
        for (const XMLNode* c = e->FirstChild(); c; c = c->NextSibling()) {
            if (c->ToText()) {
                text += c->Value();
            } else if (!c->ToComment()) {
                return fail(c, std::string("<") + e->Name() + "> must hold text only");
            }
        }
        return true;
    }

    /** Comments and whitespace may sit between a container's elements, nothing else. */
    bool skippable(const XMLNode* c, const XMLElement* parent) {
        if (c->ToComment()) return true;
        // A CDATA section counts as stray even if it is blank. A false result has already set the
        // error, so callers just return.
        if (c->ToText() && !c->ToText()->CData() && allSpace(c->Value())) return true;
        return fail(c, std::string("stray content inside <") + parent->Name() + ">");
    }

    // Alternates between two states: pendingKey is null while a <key> is expected, and points at
    // the key's element while its value is expected. Keeping the element lets the error name the
    // line of the key that lacks a value.
    bool buildDict(const XMLElement* e, int depth, PlistNode& out) {
        out = PlistNode::makeDict();
        std::unordered_map<std::string, std::size_t> index;
        const XMLElement* pendingKey = nullptr;
        std::string key;
        for (const XMLNode* c = e->FirstChild(); c; c = c->NextSibling()) {
            const XMLElement* child = c->ToElement();
            if (!child) {
                if (!skippable(c, e)) return false;
                continue;
            }
            if (std::strcmp(child->Name(), "key") == 0) {
                if (pendingKey) return fail(pendingKey, "key \"" + clip(key) + "\" has no value");
                // leafText appends, so what an earlier key left here must go first.
                key.clear();
                if (!leafText(child, key)) return false;
                pendingKey = child;
                continue;
            }
            if (!pendingKey)
                return fail(child,
                            std::string("a value in a <dict> without a <key>: <") + child->Name() + ">");
            PlistNode value;
            // The value is built before the duplicate check, so a malformed value fails the
            // document even if a later entry would have replaced it.
            if (!build(child, depth + 1, value)) return false;
            pendingKey = nullptr;
            // Duplicate keys: the last value wins, in the place of the first key (what
            // Python's plistlib does too). Small dicts, the common case, are searched in
            // place; larger ones get an index.
            std::size_t existing = out.size();
            // existing equals out.size() as long as no earlier entry with this key has been found;
            // the append or overwrite below depends on that.
            if (out.size() < kIndexFrom) {
                for (std::size_t i = 0; i < out.size() && existing == out.size(); ++i)
                    if (out.keyAt(i) == key) existing = i;
            } else {
                // Filled once, when an entry arrives and 16 are already stored. Those keys are
                // unique by then, so each maps to its own position.
                if (index.empty())
                    for (std::size_t i = 0; i < out.size(); ++i)
                        index.emplace(out.keyAt(i), i);
                // A new key is recorded at out.size(), the very position appendEntry then gives
                // it, which keeps index and tree in step. try_emplace copies the key here, so it
                // can still be moved into the tree afterwards.
                auto [it, inserted] = index.try_emplace(key, out.size());
                if (!inserted) existing = it->second;
            }
            if (existing == out.size())
                out.appendEntry(std::move(key), std::move(value));
            else
                out.itemAt(existing) = std::move(value);
            // The key may have been moved from, so it is put back into a known state.
            key = std::string();
        }
        // A key at the very end has no following element to reveal the missing value, so it is
        // checked here.
        if (pendingKey) return fail(pendingKey, "key \"" + clip(key) + "\" has no value");
        return true;
    }

    bool buildArray(const XMLElement* e, int depth, PlistNode& out) {
        out = PlistNode::makeArray();
        for (const XMLNode* c = e->FirstChild(); c; c = c->NextSibling()) {
            const XMLElement* child = c->ToElement();
            if (!child) {
                if (!skippable(c, e)) return false;
                continue;
            }
            PlistNode item;
            // A <key> among the items is refused inside build, so it needs no test here.
            if (!build(child, depth + 1, item)) return false;
            out.append(std::move(item));
        }
        return true;
    }

    /** Decimal with an optional sign, or "0x" hexadecimal; the value must fit in 64 bits
     *  signed. */
    static bool parseInteger(std::string_view s, int64_t& out) {
        // std::from_chars does not accept a "0x" prefix, so it is removed: "0x1F" is read as "1F"
        // and gives 31. A bare "0x" is too short for this branch and fails as decimal, where
        // reading stops at the 'x'.
        if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            s.remove_prefix(2);
            auto res = std::from_chars(s.data(), s.data() + s.size(), out, 16);
            return res.ec == std::errc() && res.ptr == s.data() + s.size();
        }
        // std::from_chars takes a '-' but no '+', so the plus is removed here. Without the second
        // test "+-5" would then pass as -5.
        if (!s.empty() && s[0] == '+') {
            s.remove_prefix(1);
            if (!s.empty() && s[0] == '-') return false;
        }
        if (s.empty()) return false;
        auto res = std::from_chars(s.data(), s.data() + s.size(), out);
        // Both tests are needed: ec catches 9223372036854775808, one above the largest value, and
        // ptr catches "12abc", where reading stops after 12.
        return res.ec == std::errc() && res.ptr == s.data() + s.size();
    }

    /** Decimal or exponent form, or inf / infinity / nan in any case, with an optional sign. */
    static bool parseReal(std::string_view s, double& out) {
        // Handles the plus sign as parseInteger does, so "+1.5" is read as "1.5" while "+-1.5" and
        // "++1.5" are refused.
        if (!s.empty() && s[0] == '+') {
            s.remove_prefix(1);
            if (!s.empty() && (s[0] == '-' || s[0] == '+')) return false;
        }
        if (s.empty()) return false;
        auto res = fromChars(s.data(), s.data() + s.size(), out);
        return res.ec == std::errc() && res.ptr == s.data() + s.size();
    }

    /** Dicts with this many entries or more look up duplicate keys through a hash index. */
    static constexpr std::size_t kIndexFrom = 16;

    // Refers to the caller's string, which must outlive the builder; parse reads its messages from
    // there.
    std::string& _error;
};

// e is null if the document has no element at all, and the message then reads "<nothing>".
const char* kindOfRoot(const XMLElement* e) {
    return e ? e->Name() : "nothing";
}

} // namespace

// Works in stages, each relying on the one before: size checks, the raw text pass, tinyxml2, the
// search for <plist> and its single value, then the tree. error is written only on failure, so
// after a success it still holds what the caller put there.
bool PlistNode::parse(const void* bytes, std::size_t size, PlistNode& out, std::string* error) {
    out = PlistNode();
    std::string why;
    // Clears out again because build may have filled part of it before failing.
    auto failed = [&](std::string message) {
        out = PlistNode();
        if (error) *error = std::move(message);
        return false;
    };
    if (!bytes || size == 0) return failed("the document is empty");
    // Checked before the text is scanned or copied. The shift turns bytes into MiB for the
    // message: 67108864 >> 20 is 64.
    if (size > kMaxDocumentSize)
        return failed("the document is larger than " + std::to_string(kMaxDocumentSize >> 20) + " MiB");

    Prepass prepass;
    if (!prepass.run(static_cast<const char*>(bytes), size, why)) return failed(why);

    // The first argument turns on entity processing, without which the "&#32;" references from the
    // first pass would stay literal text. PRESERVE_WHITESPACE keeps the spaces around and inside
    // other strings.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(prepass.data(), prepass.size()) != tinyxml2::XML_SUCCESS) {
        std::string message = "malformed XML (";
        message += doc.ErrorName();
        message += ") at line " + std::to_string(doc.ErrorLineNum());
        return failed(message);
    }

    TreeBuilder builder(why);
    const XMLElement* plist = nullptr;
    for (const XMLNode* c = doc.FirstChild(); c; c = c->NextSibling()) {
        // tinyxml2 stores a DOCTYPE as an unknown node, so the usual header is passed over here.
        if (c->ToDeclaration() || c->ToComment() || c->ToUnknown()) continue;
        if (c->ToText() && allSpace(c->Value())) continue;
        const XMLElement* e = c->ToElement();
        // A second top-level element is stray as well. The name is checked only after the loop, so
        // two wrong elements give this error and not the one about the root.
        if (!e || plist) {
            builder.fail(c, "stray content outside the <plist> element");
            return failed(why);
        }
        plist = e;
    }
    if (!plist || std::strcmp(plist->Name(), "plist") != 0)
        return failed(std::string("the document root is <") + kindOfRoot(plist) + ">, not <plist>");

    const XMLElement* root = nullptr;
    // Finds the single value in the same way, but only comments and blank text may stand beside
    // it.
    for (const XMLNode* c = plist->FirstChild(); c; c = c->NextSibling()) {
        if (c->ToComment() || (c->ToText() && !c->ToText()->CData() && allSpace(c->Value()))) continue;
        const XMLElement* e = c->ToElement();
        if (!e || root) {
            builder.fail(c, "<plist> must hold exactly one value");
            return failed(why);
        }
        root = e;
    }
    if (!root) return failed("<plist> holds no value");
    // build would accept a leaf as well, so the rule that the root is a container is enforced
    // here.
    if (std::strcmp(root->Name(), "dict") != 0 && std::strcmp(root->Name(), "array") != 0)
        return failed(std::string("the root value is <") + root->Name() + ">, not a <dict> or an <array>");
    // The root counts as depth 1, which is what the nesting limit is measured from.
    if (!builder.build(root, 1, out)) return failed(why);
    return true;
}

} // namespace vexa
