// FileUtils: the property-list readers and writers, on PlistNode.
#include "engine/io/FileUtils.h"

namespace vexa {

namespace {

bool failWith(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Tells apart only dict and everything else, so a root that is not a dict is reported as an array.
const char* rootName(const PlistNode& n) {
    return n.isDict() ? "a dict" : "an array";
}

} // namespace

// Resets the tree before reading, so a file that cannot be read leaves an empty node rather than
// an earlier result. The reader and the parser fill in error themselves.
bool FileUtils::loadPlistFromFile(const std::string& filename, PlistNode& out, std::string* error) const {
    out = PlistNode();
    Data data;
    if (!loadDataFromFile(filename, data, error)) return false;
    return PlistNode::parse(data.getBytes(), data.getSize(), out, error);
}

// The result is cleared first and assigned only after the root check, so every failure leaves it
// empty.
bool FileUtils::loadValueMapFromFile(const std::string& filename, ValueMap& out, std::string* error) const {
    out.clear();
    PlistNode tree;
    if (!loadPlistFromFile(filename, tree, error)) return false;
    if (!tree.isDict()) return failWith(error, std::string("the root is ") + rootName(tree) + ", not a dict");
    // The map is reached through a pointer into v, so v has to stay alive until the move on the
    // next line is done.
    Value v = tree.takeValue();
    out = std::move(*v.getMap());
    return true;
}

bool FileUtils::loadValueVectorFromFile(const std::string& filename, ValueVector& out,
                                        std::string* error) const {
    out.clear();
    PlistNode tree;
    if (!loadPlistFromFile(filename, tree, error)) return false;
    if (!tree.isArray())
        return failWith(error, std::string("the root is ") + rootName(tree) + ", not an array");
    Value v = tree.takeValue();
    out = std::move(*v.getVector());
    return true;
}

// Passes no error string, so an unreadable file, a malformed plist and an array root all give the
// same empty map as an empty dict. Callers that must tell these apart need loadValueMapFromFile.
ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    ValueMap out;
    loadValueMapFromFile(filename, out, nullptr);
    return out;
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    ValueVector out;
    loadValueVectorFromFile(filename, out, nullptr);
    return out;
}

ValueMap FileUtils::getValueMapFromData(const void* bytes, std::size_t size) const {
    PlistNode tree;
    if (!PlistNode::parse(bytes, size, tree, nullptr) || !tree.isDict()) return ValueMap();
    Value v = tree.takeValue();
    // The explicit move matters: the map is reached through a pointer and is not itself a local
    // variable, so a plain return would copy it.
    return std::move(*v.getMap());
}

std::string FileUtils::writeValueMapToString(const ValueMap& map) const {
    std::string xml;
    PlistNode::fromValue(Value(map)).toXml(xml);
    return xml;
}

std::string FileUtils::writeValueVectorToString(const ValueVector& vector) const {
    std::string xml;
    PlistNode::fromValue(Value(vector)).toXml(xml);
    return xml;
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const {
    const std::string xml = writeValueMapToString(map);
    // Empty text counts as a failed conversion and stops here, before writeStringToFile is called
    // for the target path.
    return !xml.empty() && writeStringToFile(xml, fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vector, const std::string& fullPath) const {
    const std::string xml = writeValueVectorToString(vector);
    return !xml.empty() && writeStringToFile(xml, fullPath);
}

} // namespace vexa
