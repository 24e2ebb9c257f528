/*
 * Writes the description of a packed sheet as an XML property list. Rectangles, points and sizes
 * become brace strings first, and these are hung into a tinyxml2 tree of nested dictionaries that
 * is printed to text at the end. Entries follow the order of the frames passed in, so sorted
 * frames give a stable text.
 */
#include "tools/imgpack/SheetPlist.h"

#include <tinyxml2.h>

#include <charconv>

namespace imgpack {

namespace {

// std::to_chars ignores the locale, so the decimal separator is a point everywhere, and the
// shortest form of a double fits well within 32 bytes.
std::string number(double v) {
    if (v == 0) v = 0; // no "-0"
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// A property list dictionary is a flat run of keys and values, so the value has to be added
// straight after this call.
void addKey(tinyxml2::XMLElement* dict, const char* key) {
    dict->InsertNewChildElement("key")->SetText(key);
}

void addString(tinyxml2::XMLElement* dict, const char* key, const std::string& value) {
    addKey(dict, key);
    dict->InsertNewChildElement("string")->SetText(value.c_str());
}

} // namespace

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) about "{" + std::string.
std::string plistPoint(double x, double y) {
    std::string s(1, '{');
    s += number(x);
    s += ',';
    s += number(y);
    s += '}';
    return s;
}

std::string plistRect(const PixelRect& r) {
    std::string s(1, '{');
    s += plistPoint(r.x, r.y);
    s += ',';
    s += plistPoint(r.w, r.h);
    s += '}';
    return s;
}

std::string sheetPlistText(const std::vector<SheetFrame>& frames, int sheetWidth, int sheetHeight,
                           const std::string& textureFileName) {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    // tinyxml2 has no doctype node; an unknown node prints its text between the angle brackets.
    doc.InsertEndChild(doc.NewUnknown("DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""));
    tinyxml2::XMLElement* plist = doc.NewElement("plist");
    plist->SetAttribute("version", "1.0");
    doc.InsertEndChild(plist);
    tinyxml2::XMLElement* root = plist->InsertNewChildElement("dict");

    addKey(root, "frames");
    tinyxml2::XMLElement* framesDict = root->InsertNewChildElement("dict");
    for (const SheetFrame& f : frames) {
        addKey(framesDict, f.name.c_str());
        tinyxml2::XMLElement* d = framesDict->InsertNewChildElement("dict");
        addString(d, "frame", plistRect(f.frame));
        addString(d, "offset", plistPoint(f.offsetX, f.offsetY));
        // Constant, because the packer never turns a frame. The value is the element itself,
        // without text.
        addKey(d, "rotated");
        d->InsertNewChildElement("false");
        addString(d, "sourceColorRect", plistRect(f.sourceColorRect));
        addString(d, "sourceSize", plistPoint(f.sourceWidth, f.sourceHeight));
    }

    addKey(root, "metadata");
    tinyxml2::XMLElement* meta = root->InsertNewChildElement("dict");
    addKey(meta, "format");
    meta->InsertNewChildElement("integer")->SetText(2);
    addString(meta, "size", plistPoint(sheetWidth, sheetHeight));
    addString(meta, "textureFileName", textureFileName);

    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // Copied into a string because the buffer belongs to the printer and dies with it.
    return std::string(printer.CStr());
}

} // namespace imgpack
