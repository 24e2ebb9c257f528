// The reader of skeleton files (docs/formats.md, "Skeletons"): JSON through nlohmann-json,
// every value checked for its type and range before use, so that a damaged or hostile file
// ends in a one-line reason and no data, never in an exception or a crash.
#include "engine/anim/SkeletonData.h"

#include "engine/anim/SkeletonAtlas.h"
#include "engine/io/FileUtils.h"
#include "engine/io/JsonNesting.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

namespace vexa {

namespace {

using json = nlohmann::json;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "rrggbb" or "rrggbbaa".
bool parseColor(const std::string& s, Color4F& out) {
    // The length test comes first because the loop reads digits in pairs: with 6 or 8 characters
    // s[i + 1] stays inside the string.
    if (s.size() != 6 && s.size() != 8) return false;
    // Alpha starts at 1, so six digits give an opaque colour: "ff8000" becomes 1, 128 / 255 and 0
    // with alpha 1.
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < s.size(); i += 2) {
        const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color4F(c[0], c[1], c[2], c[3]);
    return true;
}

} // namespace

// Fills one SkeletonData from a parsed file. build() runs the section readers in dependency order;
// a reader returns false at the first problem, after fail() has stored the reason in error, and
// the caller then drops the half-filled data. Lengths are multiplied by scale as they are read,
// while angles, scale factors, colours and times stay as written. One builder serves one file,
// because keys and attachments are running totals across its sections.
struct SkeletonDataBuilder {
    SkeletonData& d;
    SkeletonAtlas& atlas;
    float scale;
    std::string error;
    std::size_t keys = 0;
    std::size_t attachments = 0;

    // Returns false so that a reader can store the reason and leave in one statement: where
    // "bones[2]" and what "a bone must be an object" give "bones[2]: a bone must be an object".
    bool fail(const std::string& where, const std::string& what) {
        error = where.empty() ? what : where + ": " + what;
        return false;
    }

    // ---- typed fields -------------------------------------------------------------------------

    bool number(const json& obj, const char* key, float def, float& out, const std::string& where,
                float lo = -SkeletonData::kMaxCoordinate, float hi = SkeletonData::kMaxCoordinate) {
        // A missing key is no error: out gets def, which is not tested against lo and hi, so
        // callers must pass a default that suits them. An explicit null does fail, as it is not a
        // number.
        auto it = obj.find(key);
        if (it == obj.end()) {
            out = def;
            return true;
        }
        if (!it->is_number()) return fail(where, std::string("\"") + key + "\" must be a number");
        const double v = it->get<double>();
        if (!std::isfinite(v) || v < lo || v > hi)
            return fail(where, std::string("\"") + key + "\" is out of range (" + std::to_string(lo) +
                                   " to " + std::to_string(hi) + ")");
        out = static_cast<float>(v);
        return true;
    }

    bool integer(const json& obj, const char* key, int def, int& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            out = def;
            return true;
        }
        if (!it->is_number_integer()) return fail(where, std::string("\"") + key + "\" must be an integer");
        const long long v = it->get<long long>();
        if (v < -2147483647ll || v > 2147483647ll)
            return fail(where, std::string("\"") + key + "\" is out of range");
        out = static_cast<int>(v);
        return true;
    }

    bool text(const json& obj, const char* key, const std::string& def, std::string& out,
              const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            out = def;
            return true;
        }
        if (!it->is_string()) return fail(where, std::string("\"") + key + "\" must be a string");
        out = it->get<std::string>();
        if (out.size() > 65536) return fail(where, std::string("\"") + key + "\" is too long");
        return true;
    }

    bool name(const json& obj, const char* key, std::string& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return fail(where, std::string("\"") + key + "\" is missing");
        return nameValue(*it, out, where + "." + key);
    }

    // Separate from name() because some names are not the value of a fixed key: object keys, such
    // as event and animation names, are wrapped into a json string and tested here too.
    bool nameValue(const json& v, std::string& out, const std::string& where) {
        if (!v.is_string()) return fail(where, "a name must be a string");
        out = v.get<std::string>();
        if (out.empty() || out.size() > SkeletonData::kMaxNameLength)
            return fail(where,
                        "a name must have 1 to " + std::to_string(SkeletonData::kMaxNameLength) + " bytes");
        return true;
    }

    bool color(const json& obj, const char* key, Color4F& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            out = Color4F::WHITE;
            return true;
        }
        if (!it->is_string() || !parseColor(it->get<std::string>(), out))
            return fail(where, std::string("\"") + key + "\" must be a colour \"rrggbb\" or \"rrggbbaa\"");
        return true;
    }

    // On success out may still be null: the key is then missing and was not required, and callers
    // test for that before use. The pointer leads into obj, so it is valid only while the parsed
    // document lives.
    bool array(const json& obj, const char* key, const json*& out, const std::string& where, bool required) {
        auto it = obj.find(key);
        out = nullptr;
        if (it == obj.end()) return required ? fail(where, std::string("\"") + key + "\" is missing") : true;
        if (!it->is_array()) return fail(where, std::string("\"") + key + "\" must be an array");
        out = &*it;
        return true;
    }

    bool object(const json& obj, const char* key, const json*& out, const std::string& where) {
        auto it = obj.find(key);
        out = nullptr;
        if (it == obj.end()) return true;
        if (!it->is_object()) return fail(where, std::string("\"") + key + "\" must be an object");
        out = &*it;
        return true;
    }

    // The index of an attachment name in a slot's table, added on first use.
    int attachmentIndex(int slot, const std::string& n) {
        // Slots, skins and attachment timelines share this table, so a name gets the same index
        // whichever mentions it first. Indices are handed out by appending and are stored in keys
        // and setup attachments, so the table must not be sorted or shortened afterwards. A name
        // that no skin holds gets an index as well.
        std::vector<std::string>& names = d._slots[static_cast<std::size_t>(slot)].attachmentNames;
        auto it = std::find(names.begin(), names.end(), n);
        if (it != names.end()) return static_cast<int>(it - names.begin());
        names.push_back(n);
        return static_cast<int>(names.size()) - 1;
    }

    // Called with the size of an array before its keys are read, so that an oversized one is
    // refused before any of them is stored. The sum runs on through the file: 150000 keys in one
    // timeline and 60000 in the next fail at the second, with 210000.
    bool countKeys(std::size_t n, const std::string& where) {
        keys += n;
        if (keys > SkeletonData::kMaxKeys)
            return fail(where, "more than " + std::to_string(SkeletonData::kMaxKeys) + " keys in all");
        return true;
    }

    // ---- sections ---------------------------------------------------------------------------

    bool build(const json& root) {
        if (!root.is_object()) return fail("", "the top level must be an object");
        const json* header = nullptr;
        if (!object(root, "skeleton", header, "")) return false;
        if (header) {
            int version = 1;
            if (!integer(*header, "version", 1, version, "skeleton")) return false;
            if (version != 1)
                return fail("skeleton", "version " + std::to_string(version) + " is not supported (1)");
        }
        // The order carries dependencies: slots look up bones, skins look up slots, and animations
        // look up bones, slots and events. The && chain stops at the first section that fails,
        // which keeps its reason.
        return readBones(root) && readSlots(root) && readEvents(root) && readSkins(root) &&
               readAnimations(root) && readMixes(root);
    }

    bool readBones(const json& root) {
        const json* bones = nullptr;
        if (!array(root, "bones", bones, "", true)) return false;
        if (bones->empty()) return fail("bones", "a skeleton needs at least one bone");
        if (bones->size() > SkeletonData::kMaxBones)
            return fail("bones", "more than " + std::to_string(SkeletonData::kMaxBones) + " bones");
        for (std::size_t i = 0; i < bones->size(); ++i) {
            const json& b = (*bones)[i];
            const std::string where = "bones[" + std::to_string(i) + "]";
            if (!b.is_object()) return fail(where, "a bone must be an object");
            SkeletonBoneData bd;
            if (!name(b, "name", bd.name, where)) return false;
            if (d._boneIndex.count(bd.name)) return fail(where, "bone '" + bd.name + "' is listed twice");
            auto parent = b.find("parent");
            if (parent != b.end()) {
                std::string p;
                if (!nameValue(*parent, p, where + ".parent")) return false;
                // _boneIndex holds only the bones read so far, so a parent always has a smaller
                // index than its child. That rules out cycles and a bone as its own parent, and
                // lets a pass from front to back have the parent ready first.
                int pi = d.findBoneIndex(p);
                if (pi < 0) return fail(where, "parent '" + p + "' is not a bone listed before it");
                bd.parent = pi;
            } else if (i != 0) {
                return fail(where, "only the first bone may have no parent");
            }
            const float sMax = SkeletonData::kMaxCoordinate;
            if (!number(b, "x", 0.0f, bd.x, where) || !number(b, "y", 0.0f, bd.y, where) ||
                !number(b, "rotation", 0.0f, bd.rotation, where) ||
                !number(b, "scaleX", 1.0f, bd.scaleX, where, -sMax, sMax) ||
                !number(b, "scaleY", 1.0f, bd.scaleY, where, -sMax, sMax) ||
                !number(b, "length", 0.0f, bd.length, where, 0.0f, sMax))
                return false;
            // Only lengths follow the load scale: at scale 0.5 a bone at x 100 ends at 50, while
            // its rotation, scaleX and scaleY stay as they are. The ranges above were tested on
            // the file's own numbers.
            bd.x *= scale;
            bd.y *= scale;
            bd.length *= scale;
            // The index is taken before push_back(), when size() still equals the position the
            // bone will get, and the name is copied before bd is moved from.
            d._boneIndex.emplace(bd.name, static_cast<int>(d._bones.size()));
            d._bones.push_back(std::move(bd));
        }
        return true;
    }

    bool readSlots(const json& root) {
        const json* slots = nullptr;
        if (!array(root, "slots", slots, "", false)) return false;
        if (!slots) return true;
        if (slots->size() > SkeletonData::kMaxSlots)
            return fail("slots", "more than " + std::to_string(SkeletonData::kMaxSlots) + " slots");
        for (std::size_t i = 0; i < slots->size(); ++i) {
            const json& s = (*slots)[i];
            const std::string where = "slots[" + std::to_string(i) + "]";
            if (!s.is_object()) return fail(where, "a slot must be an object");
            SkeletonSlotData sd;
            std::string bone, blend, attachment;
            if (!name(s, "name", sd.name, where) || !name(s, "bone", bone, where)) return false;
            if (d._slotIndex.count(sd.name)) return fail(where, "slot '" + sd.name + "' is listed twice");
            sd.bone = d.findBoneIndex(bone);
            if (sd.bone < 0) return fail(where, "bone '" + bone + "' does not exist");
            if (!color(s, "color", sd.color, where) || !text(s, "blend", "normal", blend, where))
                return false;
            if (blend == "normal")
                sd.blend = SkeletonBlend::NORMAL;
            else if (blend == "additive")
                sd.blend = SkeletonBlend::ADDITIVE;
            else if (blend == "multiply")
                sd.blend = SkeletonBlend::MULTIPLY;
            else
                return fail(where, "blend '" + blend + "' is not normal, additive or multiply");
            d._slotIndex.emplace(sd.name, static_cast<int>(d._slots.size()));
            // The slot must be in d._slots before its attachment is read, because
            // attachmentIndex() adds the name to the table of the stored slot. The name is the
            // first in that table, so a setup attachment gets index 0.
            d._slots.push_back(std::move(sd));
            auto att = s.find("attachment");
            if (att != s.end() && !att->is_null()) {
                if (!nameValue(*att, attachment, where + ".attachment")) return false;
                d._slots.back().setupAttachment =
                    attachmentIndex(static_cast<int>(d._slots.size()) - 1, attachment);
            }
        }
        return true;
    }

    bool readEvents(const json& root) {
        const json* events = nullptr;
        if (!object(root, "events", events, "")) return false;
        if (!events) return true;
        if (events->size() > SkeletonData::kMaxEventKinds)
            return fail("events", "more than " + std::to_string(SkeletonData::kMaxEventKinds) + " events");
        // A json object holds each key once, so events need no test for duplicates, unlike the
        // arrays of bones and slots.
        for (auto it = events->begin(); it != events->end(); ++it) {
            const std::string where = "events." + it.key();
            SkeletonEventData ed;
            if (!nameValue(json(it.key()), ed.name, where)) return false;
            if (!it->is_object()) return fail(where, "an event must be an object");
            // These values are the defaults for keys that fire the event; readClip() falls back on
            // them field by field.
            if (!integer(*it, "int", 0, ed.intValue, where) ||
                !number(*it, "float", 0.0f, ed.floatValue, where) ||
                !text(*it, "string", "", ed.stringValue, where))
                return false;
            d._events.push_back(std::move(ed));
        }
        return true;
    }

    bool readSkins(const json& root) {
        const json* skins = nullptr;
        if (!array(root, "skins", skins, "", false)) return false;
        if (skins && skins->size() > SkeletonData::kMaxSkins)
            return fail("skins", "more than " + std::to_string(SkeletonData::kMaxSkins) + " skins");
        bool haveDefault = false;
        if (skins) {
            for (std::size_t i = 0; i < skins->size(); ++i) {
                const json& s = (*skins)[i];
                const std::string where = "skins[" + std::to_string(i) + "]";
                if (!s.is_object()) return fail(where, "a skin must be an object");
                SkeletonSkin skin;
                if (!name(s, "name", skin._name, where)) return false;
                if (d.findSkin(skin._name)) return fail(where, "skin '" + skin._name + "' is listed twice");
                if (!readSkinAttachments(s, skin, where + "(" + skin._name + ")")) return false;
                if (skin._name == "default") {
                    haveDefault = true;
                    // The default skin goes to the front wherever the file lists it, since
                    // getDefaultSkin() returns front(): skins listed as red, default, blue end up
                    // as default, red, blue.
                    d._skins.insert(d._skins.begin(), std::move(skin));
                } else {
                    d._skins.push_back(std::move(skin));
                }
            }
        }
        // Without this step _skins could be empty, and front() would have no element to return.
        if (!haveDefault) {
            SkeletonSkin empty;
            empty._name = "default";
            d._skins.insert(d._skins.begin(), std::move(empty));
        }
        return true;
    }

    bool readSkinAttachments(const json& s, SkeletonSkin& skin, const std::string& where) {
        const json* slots = nullptr;
        if (!object(s, "attachments", slots, where)) return false;
        if (!slots) return true;
        for (auto sit = slots->begin(); sit != slots->end(); ++sit) {
            const std::string swhere = where + ".attachments." + sit.key();
            const int slot = d.findSlotIndex(sit.key());
            if (slot < 0) return fail(swhere, "slot '" + sit.key() + "' does not exist");
            if (!sit->is_object()) return fail(swhere, "the attachments of a slot must be an object");
            for (auto ait = sit->begin(); ait != sit->end(); ++ait) {
                const std::string awhere = swhere + "." + ait.key();
                if (++attachments > SkeletonData::kMaxAttachments)
                    return fail(awhere, "more than " + std::to_string(SkeletonData::kMaxAttachments) +
                                            " attachments");
                SkeletonAttachment a;
                if (!nameValue(json(ait.key()), a._name, awhere)) return false;
                if (!ait->is_object()) return fail(awhere, "an attachment must be an object");
                if (!readAttachment(*ait, a, awhere)) return false;
                attachmentIndex(slot, a._name);
                // make_pair() copies the name into the key before emplace() moves a into the map,
                // so the key is whole even though a is then moved from.
                skin._attachments.emplace(std::make_pair(slot, a._name), std::move(a));
            }
        }
        return true;
    }

    // Expects a._name to be set, since a region without a path uses it to find its picture. A
    // bounding box returns early: it takes vertices only and does not touch the atlas.
    bool readAttachment(const json& j, SkeletonAttachment& a, const std::string& where) {
        std::string type;
        if (!text(j, "type", "region", type, where)) return false;
        if (type == "boundingbox") {
            a._type = SkeletonAttachment::Type::BOUNDING_BOX;
            const json* v = nullptr;
            if (!array(j, "vertices", v, where, true)) return false;
            // Three points are the least that span an area, hence 6 numbers; the upper limit
            // counts points, so the array may hold 512 numbers. The even length also lets the loop
            // read x and y as a pair without a further test.
            if (v->size() % 2 != 0 || v->size() < 6 || v->size() > 2 * SkeletonData::kMaxVertices)
                return fail(where, "\"vertices\" must hold 3 to " +
                                       std::to_string(SkeletonData::kMaxVertices) + " points as x, y pairs");
            for (std::size_t i = 0; i < v->size(); i += 2) {
                const json &x = (*v)[i], &y = (*v)[i + 1];
                if (!x.is_number() || !y.is_number()) return fail(where, "\"vertices\" must hold numbers");
                const double px = x.get<double>(), py = y.get<double>();
                if (!std::isfinite(px) || !std::isfinite(py) ||
                    std::fabs(px) > SkeletonData::kMaxCoordinate ||
                    std::fabs(py) > SkeletonData::kMaxCoordinate)
                    return fail(where, "a vertex is out of range");
                a._vertices.emplace_back(static_cast<float>(px) * scale, static_cast<float>(py) * scale);
            }
            return true;
        }
        if (type != "region") return fail(where, "type '" + type + "' is not region or boundingbox");
        a._type = SkeletonAttachment::Type::REGION;
        // The path defaults to the attachment's name, so a file needs it only where the region is
        // called something else. Names are never empty here, so the next test catches only an
        // explicit empty path.
        if (!text(j, "path", a._name, a._path, where)) return false;
        if (a._path.empty()) return fail(where, "\"path\" is empty");
        const SkeletonAtlas::Region* region = atlas.findRegion(a._path);
        if (!region) return fail(where, "region '" + a._path + "' is not in the atlas");
        const float sMax = SkeletonData::kMaxCoordinate;
        // Without a width the picture keeps its untrimmed size with the region's scale divided
        // out: 100 pixels in a region of scale 0.5 count as 200. The result is in the file's
        // units, so it takes the same load scale below as a written width.
        if (!number(j, "x", 0.0f, a._x, where) || !number(j, "y", 0.0f, a._y, where) ||
            !number(j, "rotation", 0.0f, a._rotation, where) ||
            !number(j, "scaleX", 1.0f, a._scaleX, where, -sMax, sMax) ||
            !number(j, "scaleY", 1.0f, a._scaleY, where, -sMax, sMax) ||
            !number(j, "width", region->originalSize.width / region->scale, a._width, where, 0.0f, sMax) ||
            !number(j, "height", region->originalSize.height / region->scale, a._height, where, 0.0f, sMax) ||
            !color(j, "color", a._color, where))
            return false;
        // Must run before placeRegion(), which builds the corners from these fields; a later
        // change to them would not reach the quad.
        a._x *= scale;
        a._y *= scale;
        a._width *= scale;
        a._height *= scale;
        a._texture.reset(region->texture.get());
        placeRegion(a, *region);
        return true;
    }

    // The quad of a region attachment in its bone's space and the texture coordinates of its
    // corners: the untrimmed picture fills width x height around the attachment's centre, the
    // kept (trimmed) pixels sit at their offset inside it.
    static void placeRegion(SkeletonAttachment& a, const SkeletonAtlas::Region& r) {
        // A size of zero would make the next step divide by zero, so 1 takes its place.
        const float ow = r.originalSize.width > 0.0f ? r.originalSize.width : 1.0f;
        const float oh = r.originalSize.height > 0.0f ? r.originalSize.height : 1.0f;
        const float fx = a._width / ow, fy = a._height / oh;
        const float kw = r.rect.size.width, kh = r.rect.size.height;
        // The offset is measured between the centres of the kept pixels and of the whole picture.
        // For a picture 100 wide shown 50 wide, fx is 0.5; 40 kept pixels with offset 10 then
        // reach from (10 - 20) * 0.5 = -5 to (10 + 20) * 0.5 = 15.
        const float l = (r.offset.x - kw / 2) * fx, rr = (r.offset.x + kw / 2) * fx;
        const float b = (r.offset.y - kh / 2) * fy, t = (r.offset.y + kh / 2) * fy;
        // The corner order is bottom left, bottom right, top left, top right; _uvs below follows
        // the same order, and the two must change together.
        const Vec2 local[4] = {{l, b}, {rr, b}, {l, t}, {rr, t}};
        const float rad = a._rotation * 3.14159265358979323846f / 180.0f;
        const float cs = std::cos(rad), sn = std::sin(rad);
        for (int i = 0; i < 4; ++i) {
            // Scale first, then rotation, then the shift: scaleX stretches the picture along its
            // own axis whichever way it is turned, and the attachment's position is neither scaled
            // nor rotated by these values.
            const float px = local[i].x * a._scaleX, py = local[i].y * a._scaleY;
            a._corners[i] = Vec2(cs * px - sn * py + a._x, sn * px + cs * py + a._y);
        }
        const Texture2D* tex = r.texture.get();
        const float tw = tex && tex->getPixelsWide() > 0 ? static_cast<float>(tex->getPixelsWide()) : 1.0f;
        const float th = tex && tex->getPixelsHigh() > 0 ? static_cast<float>(tex->getPixelsHigh()) : 1.0f;
        const float x0 = r.rect.origin.x, y0 = r.rect.origin.y;
        if (r.rotated) {
            // Stored turned 90 degrees clockwise: the picture's left edge runs along the stored
            // area's top edge.
            const float ul = x0 / tw, ur = (x0 + kh) / tw, vt = y0 / th, vb = (y0 + kw) / th;
            // The stored area is kh wide and kw high. With rect origin (10, 20), kw 40, kh 30 and
            // a 100 x 100 texture, u runs from 0.1 to 0.4 and v from 0.2 to 0.6; the picture's
            // bottom left corner is found at the area's top left, (0.1, 0.2).
            a._uvs[0] = Vec2(ul, vt);
            a._uvs[1] = Vec2(ul, vb);
            a._uvs[2] = Vec2(ur, vt);
            a._uvs[3] = Vec2(ur, vb);
        } else {
            // v grows downwards in the texture while y grows upwards in the quad, so the bottom
            // corners take vb, the larger value.
            const float ul = x0 / tw, ur = (x0 + kw) / tw, vt = y0 / th, vb = (y0 + kh) / th;
            a._uvs[0] = Vec2(ul, vb);
            a._uvs[1] = Vec2(ur, vb);
            a._uvs[2] = Vec2(ul, vt);
            a._uvs[3] = Vec2(ur, vt);
        }
    }

    bool readMixes(const json& root) {
        const json* mixes = nullptr;
        if (!array(root, "mixes", mixes, "", false)) return false;
        if (!mixes) return true;
        if (mixes->size() > SkeletonData::kMaxMixes)
            return fail("mixes", "more than " + std::to_string(SkeletonData::kMaxMixes) + " mixes");
        for (std::size_t i = 0; i < mixes->size(); ++i) {
            const json& m = (*mixes)[i];
            const std::string where = "mixes[" + std::to_string(i) + "]";
            if (!m.is_object()) return fail(where, "a mix must be an object");
            std::string from, to;
            float duration = 0.0f;
            if (!name(m, "from", from, where) || !name(m, "to", to, where) ||
                !number(m, "duration", 0.0f, duration, where, 0.0f, SkeletonData::kMaxTime))
                return false;
            // Assignment and not emplace(): when a pair is listed twice, the last duration stays.
            // The names are not compared with the animations, so a mix may name one that the file
            // does not have.
            d._mixes[{from, to}] = duration;
        }
        return true;
    }

    bool readAnimations(const json& root) {
        const json* anims = nullptr;
        if (!object(root, "animations", anims, "")) return false;
        if (!anims) return true;
        if (anims->size() > SkeletonData::kMaxAnimations)
            return fail("animations",
                        "more than " + std::to_string(SkeletonData::kMaxAnimations) + " animations");
        for (auto it = anims->begin(); it != anims->end(); ++it) {
            const std::string where = "animations." + it.key();
            SkeletonClip clip;
            if (!nameValue(json(it.key()), clip._name, where)) return false;
            if (!it->is_object()) return fail(where, "an animation must be an object");
            if (!readClip(*it, clip, where)) return false;
            // The name is copied into the key before the clip is moved, as a pair builds its first
            // member first.
            d._animations.emplace(clip._name, std::move(clip));
        }
        return true;
    }

    // c arrives as the default linear curve, so a missing "curve" and the word "linear" need no
    // write. A curve belongs to the interval after its key; on the last key of a timeline it is
    // tested but has no effect.
    bool readCurve(const json& k, SkeletonClip::Curve& c, const std::string& where) {
        auto it = k.find("curve");
        if (it == k.end()) return true;
        if (it->is_string()) {
            const std::string s = it->get<std::string>();
            if (s == "linear") return true;
            if (s == "stepped") {
                c.type = SkeletonClip::CurveType::STEPPED;
                return true;
            }
        } else if (it->is_array() && it->size() == 4) {
            float v[4];
            for (int i = 0; i < 4; ++i) {
                const json& n = (*it)[static_cast<std::size_t>(i)];
                if (!n.is_number()) return fail(where, "a curve's numbers must be numbers");
                const double x = n.get<double>();
                // Times stay inside the interval (so the curve is a function of time); values
                // may overshoot a little.
                const bool isTime = (i % 2) == 0;
                if (!std::isfinite(x) || (isTime && (x < 0.0 || x > 1.0)) || (!isTime && std::fabs(x) > 10.0))
                    return fail(where, "a curve's control points are out of range");
                v[i] = static_cast<float>(x);
            }
            c.type = SkeletonClip::CurveType::BEZIER;
            c.cx1 = v[0];
            c.cy1 = v[1];
            c.cx2 = v[2];
            c.cy2 = v[3];
            return true;
        }
        return fail(where, "\"curve\" must be \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
    }

    // The "time" of a key, in order after the previous one.
    bool keyTime(const json& k, float previous, float& time, const std::string& where) {
        // Without "time" a key lies at 0, so only keys at the start can leave it out: after a key
        // at 0.5 it fails the order test. Equal times pass and make a jump, because keyBefore()
        // picks the last key of that time.
        if (!number(k, "time", 0.0f, time, where, 0.0f, SkeletonData::kMaxTime)) return false;
        if (time < previous) return fail(where, "keys must be in time order");
        return true;
    }

    // Reads one timeline for a bone or slot already resolved to target. keyBefore() and the
    // sampling functions depend on what is tested here: at least one key, and keys in time order.
    // The timeline joins the clip only after its last key has passed.
    bool readValueTimeline(const json& keysJson, SkeletonClip::TimelineKind kind, int target,
                           SkeletonClip& clip, const std::string& where) {
        if (!keysJson.is_array() || keysJson.empty())
            return fail(where, "a timeline must be a non-empty array");
        if (!countKeys(keysJson.size(), where)) return false;
        SkeletonClip::Timeline t;
        t.kind = kind;
        t.target = target;
        float previous = 0.0f;
        for (std::size_t i = 0; i < keysJson.size(); ++i) {
            const json& k = keysJson[i];
            const std::string kw = where + "[" + std::to_string(i) + "]";
            if (!k.is_object()) return fail(kw, "a key must be an object");
            SkeletonClip::Key key;
            if (!keyTime(k, previous, key.time, kw) || !readCurve(k, key.curve, kw)) return false;
            previous = key.time;
            switch (kind) {
            case SkeletonClip::TimelineKind::ROTATE:
                if (!number(k, "angle", 0.0f, key.v[0], kw)) return false;
                break;
            case SkeletonClip::TimelineKind::TRANSLATE:
                if (!number(k, "x", 0.0f, key.v[0], kw) || !number(k, "y", 0.0f, key.v[1], kw)) return false;
                // Translations are lengths and follow the load scale like a bone's x and y;
                // unscaled, an animated bone would move too far or too little for its skeleton.
                key.v[0] *= scale;
                key.v[1] *= scale;
                break;
            case SkeletonClip::TimelineKind::SCALE:
                // These are factors on the setup scale, so the default 1 means no change, where
                // the offsets above default to 0.
                if (!number(k, "x", 1.0f, key.v[0], kw) || !number(k, "y", 1.0f, key.v[1], kw)) return false;
                break;
            case SkeletonClip::TimelineKind::COLOR: {
                Color4F c;
                if (!color(k, "color", c, kw)) return false;
                key.v[0] = c.r;
                key.v[1] = c.g;
                key.v[2] = c.b;
                key.v[3] = c.a;
                break;
            }
            }
            // The clip lasts at least until its latest key: a written "duration" of 1.0 with a
            // last key at 1.5 gives 1.5.
            clip._duration = std::max(clip._duration, key.time);
            t.keys.push_back(key);
        }
        clip._timelines.push_back(std::move(t));
        return true;
    }

    bool readClip(const json& a, SkeletonClip& clip, const std::string& where) {
        // Read first, because the key readers below raise _duration with max(); read later, it
        // would overwrite what they found.
        if (!number(a, "duration", 0.0f, clip._duration, where, 0.0f, SkeletonData::kMaxTime)) return false;
        const json* bones = nullptr;
        if (!object(a, "bones", bones, where)) return false;
        if (bones) {
            for (auto bit = bones->begin(); bit != bones->end(); ++bit) {
                const std::string bw = where + ".bones." + bit.key();
                const int bone = d.findBoneIndex(bit.key());
                if (bone < 0) return fail(bw, "bone '" + bit.key() + "' does not exist");
                if (!bit->is_object()) return fail(bw, "a bone's timelines must be an object");
                // The kind comes from the object's key, and an object holds a key once, so a bone
                // has at most one timeline of each kind. No two timelines of a clip therefore
                // write the same value, and their order does not matter.
                for (auto tit = bit->begin(); tit != bit->end(); ++tit) {
                    SkeletonClip::TimelineKind kind;
                    if (tit.key() == "rotate")
                        kind = SkeletonClip::TimelineKind::ROTATE;
                    else if (tit.key() == "translate")
                        kind = SkeletonClip::TimelineKind::TRANSLATE;
                    else if (tit.key() == "scale")
                        kind = SkeletonClip::TimelineKind::SCALE;
                    else
                        return fail(bw, "timeline '" + tit.key() + "' is not rotate, translate or scale");
                    if (!readValueTimeline(*tit, kind, bone, clip, bw + "." + tit.key())) return false;
                }
            }
        }
        const json* slots = nullptr;
        if (!object(a, "slots", slots, where)) return false;
        if (slots) {
            for (auto sit = slots->begin(); sit != slots->end(); ++sit) {
                const std::string sw = where + ".slots." + sit.key();
                const int slot = d.findSlotIndex(sit.key());
                if (slot < 0) return fail(sw, "slot '" + sit.key() + "' does not exist");
                if (!sit->is_object()) return fail(sw, "a slot's timelines must be an object");
                for (auto tit = sit->begin(); tit != sit->end(); ++tit) {
                    if (tit.key() == "color") {
                        if (!readValueTimeline(*tit, SkeletonClip::TimelineKind::COLOR, slot, clip,
                                               sw + ".color"))
                            return false;
                    } else if (tit.key() == "attachment") {
                        if (!readAttachmentTimeline(*tit, slot, clip, sw + ".attachment")) return false;
                    } else {
                        return fail(sw, "timeline '" + tit.key() + "' is not attachment or color");
                    }
                }
            }
        }
        const json* events = nullptr;
        if (!array(a, "events", events, where, false)) return false;
        if (events) {
            if (!countKeys(events->size(), where + ".events")) return false;
            for (std::size_t i = 0; i < events->size(); ++i) {
                const json& e = (*events)[i];
                const std::string ew = where + ".events[" + std::to_string(i) + "]";
                if (!e.is_object()) return fail(ew, "an event key must be an object");
                SkeletonClip::EventKey key;
                std::string n;
                if (!number(e, "time", 0.0f, key.time, ew, 0.0f, SkeletonData::kMaxTime) ||
                    !name(e, "name", n, ew))
                    return false;
                auto found = std::find_if(d._events.begin(), d._events.end(),
                                          [&](const SkeletonEventData& ed) { return ed.name == n; });
                if (found == d._events.end()) return fail(ew, "event '" + n + "' is not in \"events\"");
                key.event = static_cast<int>(found - d._events.begin());
                // Each field falls back on the event's own value: with "int": 3 declared, a key
                // without "int" carries 3 and a key with "int": 5 carries 5.
                if (!integer(e, "int", found->intValue, key.intValue, ew) ||
                    !number(e, "float", found->floatValue, key.floatValue, ew) ||
                    !text(e, "string", found->stringValue, key.stringValue, ew))
                    return false;
                clip._duration = std::max(clip._duration, key.time);
                clip._events.push_back(std::move(key));
            }
            // Event keys may be listed in any order, unlike timeline keys, and are sorted here.
            // The sort is stable, so events at the same time stay in file order.
            std::stable_sort(clip._events.begin(), clip._events.end(),
                             [](const SkeletonClip::EventKey& x, const SkeletonClip::EventKey& y) {
                                 return x.time < y.time;
                             });
        }
        // Shorter than a millisecond plays as an instant (no loop of a vanishing length).
        if (clip._duration < SkeletonData::kMinDuration) clip._duration = 0.0f;
        return true;
    }

    bool readAttachmentTimeline(const json& keysJson, int slot, SkeletonClip& clip,
                                const std::string& where) {
        if (!keysJson.is_array() || keysJson.empty())
            return fail(where, "a timeline must be a non-empty array");
        if (!countKeys(keysJson.size(), where)) return false;
        SkeletonClip::AttachmentTimeline t;
        t.slot = slot;
        float previous = 0.0f;
        for (std::size_t i = 0; i < keysJson.size(); ++i) {
            const json& k = keysJson[i];
            const std::string kw = where + "[" + std::to_string(i) + "]";
            if (!k.is_object()) return fail(kw, "a key must be an object");
            SkeletonClip::AttachmentKey key;
            if (!keyTime(k, previous, key.time, kw)) return false;
            previous = key.time;
            auto n = k.find("name");
            // The name has to be written even to hide the slot, so that a forgotten name is
            // reported and not taken for null.
            if (n == k.end()) return fail(kw, "\"name\" is missing (null shows nothing)");
            if (!n->is_null()) {
                std::string an;
                if (!nameValue(*n, an, kw + ".name")) return false;
                key.attachment = attachmentIndex(slot, an);
            }
            clip._duration = std::max(clip._duration, key.time);
            t.keys.push_back(key);
        }
        clip._attachmentTimelines.push_back(std::move(t));
        return true;
    }
};

std::shared_ptr<const SkeletonData> SkeletonData::createFromJson(const std::string& jsonText,
                                                                 SkeletonAtlas& atlas, float scale,
                                                                 std::string* error) {
    // error is written only on failure; after a success it keeps what the caller had in it, so the
    // returned pointer is the thing to test.
    auto failed = [&](const std::string& why) {
        if (error) *error = why;
        return std::shared_ptr<const SkeletonData>();
    };
    // The finite test is needed for NaN, which compares false with everything and would pass the
    // other two.
    if (!std::isfinite(scale) || scale <= 0.0f || scale > 1000.0f)
        return failed("the scale must be in (0, 1000]");
    if (jsonText.size() > kMaxFileBytes)
        return failed("larger than " + std::to_string(kMaxFileBytes) + " bytes");
    // Size and nesting are measured on the raw text, before the parser builds a tree from it, so a
    // file that is too large or too deep costs no memory for json values.
    if (measureJsonNesting(jsonText, kMaxNesting).deepest > kMaxNesting)
        return failed("nested deeper than " + std::to_string(kMaxNesting) + " levels");
    // The last argument switches the parser's exceptions off: a syntax error yields a discarded
    // value, tested on the next line.
    const json root = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (root.is_discarded()) return failed("not valid JSON");
    SkeletonData* data = new (std::nothrow) SkeletonData();
    if (!data) return failed("out of memory");
    // Takes ownership before the builder runs, so a failed build() frees the half-filled data on
    // return. The builder holds references to *data and atlas and must not outlive them.
    std::shared_ptr<SkeletonData> owned(data);
    SkeletonDataBuilder builder{*data, atlas, scale, {}, 0, 0};
    if (!builder.build(root)) return failed(builder.error);
    return owned;
}

namespace {

// What identifies a loaded skeleton: both files as they are on disk, and the scale.
std::string cacheKey(const std::string& json, const std::string& atlas, float scale) {
    // For each file the key holds the path, then the time stamp and size. A file saved with a new
    // time or size gives a new key, so the next load reads it afresh, while holders of the old
    // data keep theirs.
    std::string key;
    for (const std::string* path : {&json, &atlas}) {
        std::error_code ec;
        const auto stamp = std::filesystem::last_write_time(*path, ec);
        const auto size = std::filesystem::file_size(*path, ec);
        key += *path;
        key += '\n';
        key += std::to_string(ec ? 0LL : static_cast<long long>(stamp.time_since_epoch().count()));
        key += ':';
        key += std::to_string(ec ? 0 : size);
        key += '\n';
    }
    char s[32];
    // Hex floating point writes the value exactly, so two different scales do not share a key;
    // std::to_string() would turn both 0.0000001 and 0.0000002 into 0.000000.
    std::snprintf(s, sizeof s, "%a", static_cast<double>(scale));
    return key + s;
}

std::map<std::string, std::weak_ptr<const SkeletonData>>& dataCache() {
    static std::map<std::string, std::weak_ptr<const SkeletonData>> cache;
    return cache;
}

} // namespace

// Resolves both names, asks the cache, and only on a miss reads the files and hands the text to
// createFromJson(). A failed load leaves the cache as it was, so the next call tries again from
// the start.
std::shared_ptr<const SkeletonData> SkeletonData::loadFromFiles(const std::string& jsonFile,
                                                                const std::string& atlasFile, float scale,
                                                                std::string* error) {
    auto failed = [&](const std::string& why) {
        if (error) *error = why;
        return std::shared_ptr<const SkeletonData>();
    };
    FileUtils* files = FileUtils::getInstance();
    const std::string jsonPath = files->fullPathForFilename(jsonFile);
    if (jsonPath.empty()) return failed("skeleton '" + jsonFile + "' not found");
    const std::string atlasPath = files->fullPathForFilename(atlasFile);
    if (atlasPath.empty()) return failed("atlas '" + atlasFile + "' not found");

    auto& cache = dataCache();
    const std::string key = cacheKey(jsonPath, atlasPath, scale);
    auto hit = cache.find(key);
    if (hit != cache.end()) {
        // lock() makes an owner in one step, or returns null if the last owner has gone; the entry
        // is then stale and the load goes on below.
        if (std::shared_ptr<const SkeletonData> shared = hit->second.lock()) return shared;
    }

    if (files->getFileSize(jsonPath) > static_cast<long long>(kMaxFileBytes))
        return failed("skeleton '" + jsonFile + "' is larger than " + std::to_string(kMaxFileBytes) +
                      " bytes");
    Data bytes;
    std::string why;
    if (!files->loadDataFromFile(jsonPath, bytes, &why)) return failed("skeleton '" + jsonFile + "': " + why);
    SkeletonAtlas atlas;
    if (!atlas.loadFromFile(atlasPath, &why)) return failed(why);
    // An empty file takes the second branch, so getBytes() is not used when there are no bytes;
    // the empty text then fails as invalid JSON.
    const std::string text =
        bytes.getSize() ? std::string(reinterpret_cast<const char*>(bytes.getBytes()), bytes.getSize())
                        : std::string();
    std::shared_ptr<const SkeletonData> data = createFromJson(text, atlas, scale, &why);
    if (!data) return failed("skeleton '" + jsonFile + "': " + why);

    // Drops entries whose data is gone, so the map does not keep a dead entry for each edited file
    // or scale. erase() hands back the next iterator, because the erased one may not be advanced.
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.expired() ? cache.erase(it) : std::next(it);
    // Stored under the key made before the files were read: if one gets a new time or size during
    // the load, the next call computes another key and reads it again.
    cache[key] = data;
    return data;
}

} // namespace vexa
