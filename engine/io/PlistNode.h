#pragma once
// PlistNode: the lossless tree of a parsed XML property list. Dicts keep their keys in file
// order, integers are 64-bit, reals are doubles, data keeps its bytes and a date keeps its
// text (normalised to "YYYY-MM-DDTHH:MM:SSZ"). FileUtils builds its value maps on this tree,
// and hopla-res dumps it. A node owns its children; nodes are plain values.

#include "engine/base/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

class PlistNode {
public:
    enum class Kind { DICT, ARRAY, STRING, INTEGER, REAL, BOOLEAN, DATA, DATE };

    /** Containers deeper than this (the root counts as 1) make a document malformed. */
    static constexpr int kMaxDepth = 64;
    /** Documents larger than this are refused without being parsed (bytes). */
    static constexpr std::size_t kMaxDocumentSize = 64u * 1024u * 1024u;

    /** An empty string node. */
    PlistNode() = default;

    static PlistNode makeDict();
    static PlistNode makeArray();
    static PlistNode makeString(std::string text);
    static PlistNode makeInteger(int64_t v);
    static PlistNode makeReal(double v);
    static PlistNode makeBoolean(bool v);
    static PlistNode makeData(std::vector<uint8_t> bytes);
    /** A date from its text; false (and out untouched) when the text is not a valid UTC date
     *  in one of the forms "YYYY-MM-DD", "YYYY-MM-DDTHH", "YYYY-MM-DDTHH:MM" or
     *  "YYYY-MM-DDTHH:MM:SS", each followed by "Z" (years 0001 to 9999, seconds up to 59). */
    static bool makeDate(std::string_view text, PlistNode& out);

    Kind getKind() const { return _kind; }
    bool isDict() const { return _kind == Kind::DICT; }
    bool isArray() const { return _kind == Kind::ARRAY; }

    /** The text of a STRING node, the normalised text of a DATE node, else "". */
    const std::string& getText() const { return _text; }
    int64_t getInteger() const { return _integer; }
    double getReal() const { return _real; }
    bool getBoolean() const { return _boolean; }
    const std::vector<uint8_t>& getBytes() const { return _bytes; }

    /** Children of a dict (in key order of the file) or an array; 0 for leaves. */
    std::size_t size() const { return _items.size(); }
    const PlistNode& itemAt(std::size_t i) const { return _items[i]; }
    PlistNode& itemAt(std::size_t i) { return _items[i]; }
    /** The key of a dict's i-th entry. */
    const std::string& keyAt(std::size_t i) const { return _keys[i]; }
    /** The dict entry under key, or null (linear search; meant for tests and tools). */
    const PlistNode* find(std::string_view key) const;

    /** Appends to an array. */
    void append(PlistNode item);
    /** Appends a dict entry without looking for the key: for builders that keep keys unique. */
    void appendEntry(std::string key, PlistNode item);
    /** Sets a dict entry: a new key goes last, an existing key keeps its place and takes the
     *  new value (so the last of duplicate keys wins, where the first one stood). */
    void set(std::string key, PlistNode item);

    /** Parses an XML property list whose root (inside <plist>) is a dict or an array. On
     *  failure returns false, leaves out empty and puts a one-line reason into error (if
     *  not null). Never reads beyond size bytes; refuses entity declarations, unknown
     *  elements, nesting deeper than kMaxDepth and documents larger than kMaxDocumentSize. */
    static bool parse(const void* bytes, std::size_t size, PlistNode& out, std::string* error);

    /** The standard XML form (Apple's layout: tab indents, the usual header and DOCTYPE).
     *  Returns false (out emptied) when a string or key holds a character XML cannot carry
     *  (control characters other than tab, line feed and carriage return, or bytes that are
     *  not UTF-8), or when containers nest deeper than kMaxDepth. */
    bool toXml(std::string& out) const;

    /** The Value form: dict -> MAP, array -> VECTOR, string -> STRING, integer -> INTEGER
     *  when it fits in int, else DOUBLE (the nearest double); real -> DOUBLE; true/false ->
     *  BOOLEAN; data -> STRING holding canonical Base64 of the bytes; date -> STRING holding
     *  the normalised date text. */
    Value toValue() const;
    /** toValue() that moves the strings out instead of copying them; the tree is left empty. */
    Value takeValue();
    /** The tree of a Value: BOOLEAN -> boolean, INTEGER -> integer, FLOAT -> real (the
     *  shortest decimal of the float, so 0.1f is written as 0.1), DOUBLE -> real, STRING ->
     *  string, VECTOR -> array, MAP -> dict. NONE and POINTER values have no plist form: dict
     *  entries holding them are left out, array items become empty strings (so the other
     *  items keep their index). */
    static PlistNode fromValue(const Value& v);

    /** Same kind and contents, keys in the same order; reals compare bitwise-equal or both NaN. */
    bool operator==(const PlistNode& o) const;
    bool operator!=(const PlistNode& o) const { return !(*this == o); }

private:
    Kind _kind = Kind::STRING;
    int64_t _integer = 0;
    double _real = 0.0;
    bool _boolean = false;
    /** STRING text or DATE text. */
    std::string _text;
    /** DATA bytes. */
    std::vector<uint8_t> _bytes;
    /** Dict keys, parallel to _items; empty for arrays. */
    std::vector<std::string> _keys;
    /** Dict values or array items. */
    std::vector<PlistNode> _items;
};

} // namespace vexa
