// Writing XML property lists in the layout Apple's tools and Python's plistlib produce, so a
// file written here diffs cleanly against one they wrote.
#include "engine/io/PlistNode.h"

#include "engine/base/FloatChars.h"
#include "engine/base/Base64.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace vexa {

namespace {

/** Checks that s is UTF-8 that XML 1.0 can carry and appends it escaped. A carriage return
 *  becomes a character reference, since a raw one would be read back as a line feed. */
bool appendEscaped(std::string& out, const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                out += "&#13;";
                break;
            case '\t':
            case '\n':
                out += static_cast<char>(c);
                break;
            default:
                if (c < 0x20) return false;
                out += static_cast<char>(c);
            }
            ++p;
            continue;
        }
        // A multi-byte sequence: the shortest form of a code point up to U+10FFFF, no
        // surrogates, and not U+FFFE / U+FFFF, which XML excludes.
        int len = 0;
        uint32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p < len) return false;
        for (int i = 1; i < len; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return false;
        out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(len));
        p += len;
    }
    return true;
}

/** The shortest text that reads back as the same double, always recognisable as a real. */
std::string realText(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    auto res = toChars(buf, buf + sizeof buf, d);
    std::string s(buf, res.ptr);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

class Writer {
public:
    explicit Writer(std::string& out) : _out(out) {}

    bool write(const PlistNode& n, int depth) {
        // What is written must read back: no deeper nesting than the reader accepts.
        if ((n.isDict() || n.isArray()) && depth >= PlistNode::kMaxDepth) return false;
        indent(depth);
        switch (n.getKind()) {
        case PlistNode::Kind::DICT:
            if (n.size() == 0) {
                _out += "<dict/>\n";
                return true;
            }
            _out += "<dict>\n";
            for (std::size_t i = 0; i < n.size(); ++i) {
                indent(depth + 1);
                _out += "<key>";
                if (!appendEscaped(_out, n.keyAt(i))) return false;
                _out += "</key>\n";
                if (!write(n.itemAt(i), depth + 1)) return false;
            }
            indent(depth);
            _out += "</dict>\n";
            return true;
        case PlistNode::Kind::ARRAY:
            if (n.size() == 0) {
                _out += "<array/>\n";
                return true;
            }
            _out += "<array>\n";
            for (std::size_t i = 0; i < n.size(); ++i)
                if (!write(n.itemAt(i), depth + 1)) return false;
            indent(depth);
            _out += "</array>\n";
            return true;
        case PlistNode::Kind::STRING:
            _out += "<string>";
            if (!appendEscaped(_out, n.getText())) return false;
            _out += "</string>\n";
            return true;
        case PlistNode::Kind::INTEGER:
            _out += "<integer>" + std::to_string(n.getInteger()) + "</integer>\n";
            return true;
        case PlistNode::Kind::REAL:
            _out += "<real>" + realText(n.getReal()) + "</real>\n";
            return true;
        case PlistNode::Kind::BOOLEAN:
            _out += n.getBoolean() ? "<true/>\n" : "<false/>\n";
            return true;
        case PlistNode::Kind::DATE:
            _out += "<date>" + n.getText() + "</date>\n";
            return true;
        case PlistNode::Kind::DATA:
            writeData(n.getBytes(), depth);
            return true;
        }
        return false;
    }

private:
    void indent(int depth) { _out.append(static_cast<std::size_t>(std::max(0, depth)), '\t'); }

    /** Base64 in lines at the element's own indent, each at most 76 columns wide with a tab
     *  counted as 8, as Python's plistlib wraps them. */
    void writeData(const std::vector<uint8_t>& bytes, int depth) {
        _out += "<data>\n";
        const std::string text = base64Encode(bytes);
        const std::size_t width = static_cast<std::size_t>(std::max(16, 76 - 8 * depth)) / 4 * 4;
        for (std::size_t at = 0; at < text.size(); at += width) {
            indent(depth);
            _out.append(text, at, width);
            _out += '\n';
        }
        indent(depth);
        _out += "</data>\n";
    }

    std::string& _out;
};

} // namespace

bool PlistNode::toXml(std::string& out) const {
    out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
          "<plist version=\"1.0\">\n";
    Writer writer(out);
    // The root sits at the left margin, as Apple's writer places it.
    if (!writer.write(*this, 0)) {
        out.clear();
        return false;
    }
    out += "</plist>\n";
    return true;
}

} // namespace vexa
