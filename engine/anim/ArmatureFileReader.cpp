/*
 * Turns the text of an armature file into ArmatureFileData and refuses whatever is malformed or
 * beyond the limits. parse checks size and nesting before it builds the JSON tree, then walks down
 * through sheets, animations and armatures, with a read function for each kind of object.
 * Animations come first because armatures are checked against them. A function that finds a
 * problem writes one message and returns false, and its callers pass that straight up, so the
 * first problem ends the parse. The result grows in a local value and reaches the caller only when
 * everything has passed.
 */
#include "engine/anim/ArmatureFileReader.h"

#include "engine/io/JsonNesting.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace vexa {

namespace {

using json = nlohmann::json;

// The table is also the list of accepted spellings, case included: readKeyFrame refuses a name
// that is not in it. "linear" has to stay, being the tween of a key frame that names none.
const std::map<std::string, ArmatureTween>& tweenNames() {
    static const std::map<std::string, ArmatureTween> names = {
        {"none", ArmatureTween::NONE},
        {"linear", ArmatureTween::LINEAR},
        {"quadIn", ArmatureTween::QUAD_IN},
        {"quadOut", ArmatureTween::QUAD_OUT},
        {"quadInOut", ArmatureTween::QUAD_IN_OUT},
        {"cubicIn", ArmatureTween::CUBIC_IN},
        {"cubicOut", ArmatureTween::CUBIC_OUT},
        {"cubicInOut", ArmatureTween::CUBIC_IN_OUT},
        {"sineIn", ArmatureTween::SINE_IN},
        {"sineOut", ArmatureTween::SINE_OUT},
        {"sineInOut", ArmatureTween::SINE_IN_OUT},
        {"backIn", ArmatureTween::BACK_IN},
        {"backOut", ArmatureTween::BACK_OUT},
        {"bounceOut", ArmatureTween::BOUNCE_OUT},
    };
    return names;
}

// Reads the fields of one JSON object with the context needed for a clear message. Every
// getter leaves the default in place when the key is absent and fails on a wrong type or a
// value out of range.
class Fields {
public:
    // Keeps a reference to obj, not a copy, so the JSON value must outlive this object; where is
    // copied and begins every message from fail.
    Fields(const json& obj, std::string where, std::string* error)
        : _obj(obj), _where(std::move(where)), _error(error) {}

    // Tells an absent key from one given with its default value. A key holding null counts as
    // present and then fails the type check of its getter.
    bool has(const char* key) const { return _obj.find(key) != _obj.end(); }

    bool number(const char* key, float& out, float lo, float hi, bool required = false) const {
        auto it = _obj.find(key);
        // An absent optional key returns true and leaves out untouched; an absent required key
        // goes on to fail, which writes the message and returns false. The other getters use the
        // same form.
        if (it == _obj.end()) return !required || fail(key, "is missing");
        if (!it->is_number()) return fail(key, "is not a number");
        double v = it->get<double>();
        // The range is checked on the double, before narrowing, so a value such as 1e300 is
        // refused rather than converted to a float that cannot hold it.
        if (!std::isfinite(v) || v < lo || v > hi) return fail(key, "is out of range");
        out = static_cast<float>(v);
        return true;
    }

    bool integer(const char* key, int& out, int lo, int hi, bool required = false) const {
        auto it = _obj.find(key);
        if (it == _obj.end()) return !required || fail(key, "is missing");
        // Goes by how the number is written: 30 passes, while 30.0 is a floating-point value to
        // the library and is refused.
        if (!it->is_number_integer()) return fail(key, "is not an integer");
        // Values above the long long range are capped at 2^62 before the cast. Uncapped,
        // 18446744073709551615 would turn into -1 and pass wherever lo is -1; capped, it is still
        // far above any int and fails the range check.
        long long v = it->is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(
                                                     it->get<unsigned long long>(), 1ull << 62))
                                               : it->get<long long>();
        if (v < lo || v > hi) return fail(key, "is out of range");
        out = static_cast<int>(v);
        return true;
    }

    bool boolean(const char* key, bool& out) const {
        auto it = _obj.find(key);
        if (it == _obj.end()) return true;
        if (!it->is_boolean()) return fail(key, "is not true or false");
        out = it->get<bool>();
        return true;
    }

    // The length limit counts bytes, not characters. required and nonEmpty are separate: an
    // optional key may be given as "", which for a bone's parent means no parent.
    bool string(const char* key, std::string& out, bool required = false, bool nonEmpty = false) const {
        auto it = _obj.find(key);
        if (it == _obj.end()) return !required || fail(key, "is missing");
        if (!it->is_string()) return fail(key, "is not a string");
        const std::string& s = it->get_ref<const std::string&>();
        if (s.size() > ArmatureFileReader::kMaxNameLength) return fail(key, "is too long");
        if (nonEmpty && s.empty()) return fail(key, "is empty");
        out = s;
        return true;
    }

    // An array of at most max entries (absent: an empty one unless required).
    bool array(const char* key, const json*& out, std::size_t max, bool required = false) const {
        // out is pointed at this shared empty array first, so callers can loop over the result
        // without a null check. Otherwise it points into the parsed document and is valid only as
        // long as that is.
        static const json empty = json::array();
        out = &empty;
        auto it = _obj.find(key);
        if (it == _obj.end()) return !required || fail(key, "is missing");
        if (!it->is_array()) return fail(key, "is not an array");
        if (it->size() > max) return fail(key, "has too many entries");
        out = &*it;
        return true;
    }

    // Works like array, with an empty object for an absent key, but sets no limit on the size;
    // readMovement checks the number of tracks itself.
    bool object(const char* key, const json*& out) const {
        static const json empty = json::object();
        out = &empty;
        auto it = _obj.find(key);
        if (it == _obj.end()) return true;
        if (!it->is_object()) return fail(key, "is not an object");
        out = &*it;
        return true;
    }

    // An absent key keeps the value t already has. Reading stops at the first bad key with the
    // earlier ones already stored, so t is not to be used after a false.
    bool transform(ArmatureTransform& t) const {
        const float c = ArmatureFileReader::kMaxCoordinate, s = ArmatureFileReader::kMaxScale;
        return number("x", t.x, -c, c) && number("y", t.y, -c, c) && number("rotation", t.rotation, -c, c) &&
               number("scaleX", t.scaleX, -s, s) && number("scaleY", t.scaleY, -s, s);
    }

    // The result is false in every case, so a check can return it directly. With where "file" and
    // key "version" the text reads: file: "version" is missing.
    bool fail(const char* key, const char* what) const {
        if (_error) *_error = _where + ": \"" + key + "\" " + what;
        return false;
    }

    const std::string& where() const { return _where; }

private:
    const json& _obj;
    std::string _where;
    std::string* _error;
};

// The counterpart of Fields::fail for messages that concern no single key.
bool failAt(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Has to run before a Fields is made from j. The library's find returns end() on a value that is
// no object, so an array or a number would otherwise look like an object with all its keys absent.
bool requireObject(const json& j, const std::string& where, std::string* error) {
    return j.is_object() || failAt(error, where + ": is not an object");
}

bool readDisplay(const json& j, const std::string& where, ArmatureDisplayData& d, std::string* error) {
    if (!requireObject(j, where, error)) return false;
    Fields f(j, where, error);
    const bool image = f.has("image"), armature = f.has("armature");
    // The two flags are equal when both keys are there or neither is, so one comparison refuses
    // both cases.
    if (image == armature) return failAt(error, where + ": needs exactly one of \"image\" and \"armature\"");
    if (image) {
        d.kind = ArmatureDisplayData::Kind::IMAGE;
        if (!f.string("image", d.name, true, true)) return false;
        // Without anchor keys the anchor is the middle of the picture. The wide range allows
        // anchors well outside the 0 to 1 square.
        float ax = 0.5f, ay = 0.5f;
        if (!f.number("anchorX", ax, -100.0f, 100.0f) || !f.number("anchorY", ay, -100.0f, 100.0f))
            return false;
        d.anchor = Vec2(ax, ay);
    } else {
        d.kind = ArmatureDisplayData::Kind::ARMATURE;
        if (!f.string("armature", d.name, true, true) || !f.string("play", d.play)) return false;
    }
    return f.transform(d.transform);
}

// Appends to out, so the caller passes an empty vector. Points are added as they are checked, and
// after a false out may hold the first few.
bool readContour(const json& j, const std::string& where, std::vector<Vec2>& out, std::string* error) {
    if (!j.is_array()) return failAt(error, where + ": is not an array of points");
    if (j.size() < 3 || j.size() > ArmatureFileReader::kMaxContour)
        return failAt(error,
                      where + ": needs 3 to " + std::to_string(ArmatureFileReader::kMaxContour) + " points");
    for (const json& p : j) {
        // The size test has to come before p[0] and p[1], because indexing a const JSON array past
        // its end is undefined.
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            return failAt(error, where + ": a point is not [x, y]");
        double x = p[0].get<double>(), y = p[1].get<double>();
        const double c = ArmatureFileReader::kMaxCoordinate;
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > c || std::fabs(y) > c)
            return failAt(error, where + ": a point is out of range");
        out.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
    return true;
}

bool readBone(const json& j, const std::string& where, ArmatureBoneData& b, std::string* error) {
    if (!requireObject(j, where, error)) return false;
    Fields f(j, where, error);
    // Read as an int because the getter needs one; the 0 to 255 range makes the later cast to
    // uint8_t lossless.
    int opacity = 255;
    std::string blend = "normal";
    if (!f.string("name", b.name, true, true) || !f.string("parent", b.parent) || !f.transform(b.transform) ||
        !f.integer("z", b.z, -100000, 100000) || !f.integer("opacity", opacity, 0, 255) ||
        !f.string("blend", blend))
        return false;
    if (blend != "normal" && blend != "additive") return f.fail("blend", "is not \"normal\" or \"additive\"");
    b.opacity = static_cast<uint8_t>(opacity);
    b.additive = blend == "additive";

    const json* displays = nullptr;
    if (!f.array("displays", displays, ArmatureFileReader::kMaxDisplays)) return false;
    for (std::size_t i = 0; i < displays->size(); ++i) {
        ArmatureDisplayData d;
        if (!readDisplay((*displays)[i], where + " display " + std::to_string(i), d, error)) return false;
        b.displays.push_back(std::move(d));
    }
    // With three displays last is 2 and the file may give -1 to 2. With none last is -1, and
    // std::max raises the upper bound to 0 so that an explicit 0 is accepted too; the line after
    // the read then sets the index back to -1.
    const int last = static_cast<int>(b.displays.size()) - 1;
    // The default when the file gives no index: the first display, or -1 when there is none to
    // show.
    b.displayIndex = b.displays.empty() ? -1 : 0;
    if (!f.integer("displayIndex", b.displayIndex, -1, std::max(last, 0))) return false;
    if (b.displays.empty()) b.displayIndex = -1;

    const json* colliders = nullptr;
    if (!f.array("colliders", colliders, ArmatureFileReader::kMaxColliders)) return false;
    for (std::size_t i = 0; i < colliders->size(); ++i) {
        std::vector<Vec2> contour;
        if (!readContour((*colliders)[i], where + " collider " + std::to_string(i), contour, error))
            return false;
        b.colliders.push_back(std::move(contour));
    }
    return true;
}

// Puts parents before their children (keeping file order otherwise) and fills parentIndex;
// false for an unknown parent or a cycle.
bool orderBones(ArmatureData& a, const std::string& where, std::string* error) {
    // Parents are found by name, so names must be unique before links are followed; emplace
    // refuses the second use of a name.
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < a.bones.size(); ++i)
        if (!byName.emplace(a.bones[i].name, i).second)
            return failAt(error, where + ": bone \"" + a.bones[i].name + "\" is listed twice");
    // Runs once all names are known, because a child may be listed before its parent. Without this
    // check an unknown parent would never be placed and would be reported as a cycle.
    for (const ArmatureBoneData& b : a.bones)
        if (!b.parent.empty() && !byName.count(b.parent))
            return failAt(error,
                          where + ": bone \"" + b.name + "\" names an unknown parent \"" + b.parent + "\"");

    std::vector<ArmatureBoneData> ordered;
    std::vector<bool> placed(a.bones.size(), false);
    // Maps the name of each placed bone to its index in ordered, which is what parentIndex refers
    // to, not to its position in the file.
    std::map<std::string, int> newIndex;
    // Each pass places the bones whose parent is placed; a pass that places nothing is a cycle.
    while (ordered.size() < a.bones.size()) {
        bool progress = false;
        // For hand (parent arm), arm (parent body), body, the first pass places body, the second
        // arm and the third hand. The result is body, arm, hand with parentIndex -1, 0, 1.
        for (std::size_t i = 0; i < a.bones.size(); ++i) {
            if (placed[i]) continue;
            const std::string parent = a.bones[i].parent; // a copy: the bone is moved below
            if (!parent.empty() && !newIndex.count(parent)) continue;
            placed[i] = true;
            progress = true;
            // The bone left in a.bones is now moved from; placed[i] keeps later passes from
            // reading it.
            ArmatureBoneData b = std::move(a.bones[i]);
            b.parentIndex = parent.empty() ? -1 : newIndex[parent];
            newIndex[b.name] = static_cast<int>(ordered.size());
            ordered.push_back(std::move(b));
        }
        // Bones are left but none has a placed parent. This covers a bone that names itself as
        // parent, and it is what ends the outer loop for a cycle.
        if (!progress) return failAt(error, where + ": the bones' parents form a cycle");
    }
    a.bones = std::move(ordered);
    return true;
}

// The name is read first, under the position label from the caller ("armature 0"). A second Fields
// then labels later messages with the name, which is easier to find in a file. readMovement and
// readAnimation do the same.
bool readArmature(const json& j, const std::string& where, ArmatureData& a, std::string* error) {
    if (!requireObject(j, where, error)) return false;
    Fields f(j, where, error);
    if (!f.string("name", a.name, true, true)) return false;
    const std::string at = "armature \"" + a.name + "\"";
    Fields g(j, at, error);
    // An armature that names no animation gets its own name here. parse insists that the animation
    // exists only when the file has the key.
    a.animationName = a.name;
    if (!g.string("animation", a.animationName, false, true)) return false;
    const json* bones = nullptr;
    if (!g.array("bones", bones, ArmatureFileReader::kMaxBones, true)) return false;
    if (bones->empty()) return failAt(error, at + ": has no bones");
    for (std::size_t i = 0; i < bones->size(); ++i) {
        ArmatureBoneData b;
        if (!readBone((*bones)[i], at + " bone " + std::to_string(i), b, error)) return false;
        a.bones.push_back(std::move(b));
    }
    // Comes last because it needs the complete list of bones to match the parents.
    return orderBones(a, at, error);
}

bool readKeyFrame(const json& j, const std::string& where, int duration, ArmatureKeyFrame& k,
                  std::string* error) {
    if (!requireObject(j, where, error)) return false;
    Fields f(j, where, error);
    // Both ends are allowed: with duration 20, frames 0 and 20 are valid.
    if (!f.integer("frame", k.frame, 0, duration, true)) return false;
    struct Slot {
        const char* key;
        uint8_t bit;
        float* value;
        float limit;
    };
    const float c = ArmatureFileReader::kMaxCoordinate, s = ArmatureFileReader::kMaxScale;
    // Ties each key to its bit and to its destination inside k, so one loop reads all five. The
    // value pointers refer to k and are good only during this call.
    const Slot slots[] = {{"x", ArmatureKeyFrame::X, &k.transform.x, c},
                          {"y", ArmatureKeyFrame::Y, &k.transform.y, c},
                          {"rotation", ArmatureKeyFrame::ROTATION, &k.transform.rotation, c},
                          {"scaleX", ArmatureKeyFrame::SCALE_X, &k.transform.scaleX, s},
                          {"scaleY", ArmatureKeyFrame::SCALE_Y, &k.transform.scaleY, s}};
    for (const Slot& slot : slots) {
        if (!f.has(slot.key)) continue;
        if (!f.number(slot.key, *slot.value, -slot.limit, slot.limit)) return false;
        // The bit is set only for a key the file gives, so a reader of the data can tell an
        // explicit x of 0 from a key frame that says nothing about x.
        k.fields |= slot.bit;
    }
    if (f.has("opacity")) {
        int o = 255;
        if (!f.integer("opacity", o, 0, 255)) return false;
        k.opacity = static_cast<uint8_t>(o);
        k.fields |= ArmatureKeyFrame::OPACITY;
    }
    if (f.has("displayIndex")) {
        // Checked against the general limit, not against the displays of the bone: a track knows
        // its bone only by name, and armatures are read after animations.
        if (!f.integer("displayIndex", k.displayIndex, -1,
                       static_cast<int>(ArmatureFileReader::kMaxDisplays) - 1))
            return false;
        k.fields |= ArmatureKeyFrame::DISPLAY;
    }
    std::string tween = "linear";
    if (!f.string("tween", tween)) return false;
    auto it = tweenNames().find(tween);
    if (it == tweenNames().end()) return f.fail("tween", "names no known tween");
    k.tween = it->second;
    return true;
}

// duration must be read before the tracks and events, since it is the upper bound for their frame
// numbers.
bool readMovement(const json& j, const std::string& where, ArmatureMovementData& m, std::string* error) {
    if (!requireObject(j, where, error)) return false;
    Fields f(j, where, error);
    if (!f.string("name", m.name, true, true)) return false;
    const std::string at = where + " movement \"" + m.name + "\"";
    Fields g(j, at, error);
    if (!g.integer("duration", m.duration, 1, ArmatureFileReader::kMaxDuration, true) ||
        !g.boolean("loop", m.loop) || !g.integer("blend", m.blend, 0, ArmatureFileReader::kMaxDuration))
        return false;

    const json* bones = nullptr;
    if (!g.object("bones", bones)) return false;
    if (bones->size() > ArmatureFileReader::kMaxTracks) return g.fail("bones", "has too many tracks");
    // The library keeps object keys sorted, so tracks come out in order of bone name, not in file
    // order. The names are not matched with the bones of an armature here.
    for (auto it = bones->begin(); it != bones->end(); ++it) {
        const std::string trackAt = at + " bone \"" + it.key() + "\"";
        if (it.key().empty() || it.key().size() > ArmatureFileReader::kMaxNameLength)
            return failAt(error, at + ": a track has a bad bone name");
        if (!it->is_array()) return failAt(error, trackAt + ": is not an array of key frames");
        if (it->empty() || it->size() > ArmatureFileReader::kMaxKeyFrames)
            return failAt(error, trackAt + ": needs 1 to " +
                                     std::to_string(ArmatureFileReader::kMaxKeyFrames) + " key frames");
        ArmatureBoneTrack track;
        track.bone = it.key();
        for (std::size_t i = 0; i < it->size(); ++i) {
            ArmatureKeyFrame k;
            if (!readKeyFrame((*it)[i], trackAt + " key frame " + std::to_string(i), m.duration, k, error))
                return false;
            // Frame numbers must rise strictly: 0, 5, 5 is refused. The empty test comes first
            // because back() needs an element.
            if (!track.frames.empty() && k.frame <= track.frames.back().frame)
                return failAt(error, trackAt + ": key frames are not in rising frame order");
            track.frames.push_back(k);
        }
        m.tracks.push_back(std::move(track));
    }

    const json* events = nullptr;
    if (!g.array("events", events, ArmatureFileReader::kMaxEvents)) return false;
    for (std::size_t i = 0; i < events->size(); ++i) {
        const std::string eventAt = at + " event " + std::to_string(i);
        const json& e = (*events)[i];
        if (!requireObject(e, eventAt, error)) return false;
        Fields h(e, eventAt, error);
        ArmatureFrameEvent ev;
        if (!h.integer("frame", ev.frame, 0, m.duration, true) || !h.string("name", ev.name, true, true) ||
            !h.string("bone", ev.bone))
            return false;
        m.events.push_back(std::move(ev));
    }
    // The file may list events in any order. The stable sort keeps file order within a frame:
    // events a at 10, b at 5 and c at 10 become b, a, c.
    std::stable_sort(
        m.events.begin(), m.events.end(),
        [](const ArmatureFrameEvent& a, const ArmatureFrameEvent& b) { return a.frame < b.frame; });
    return true;
}

bool readAnimation(const json& j, const std::string& where, float frameRate, ArmatureAnimationData& a,
                   std::string* error) {
    if (!requireObject(j, where, error)) return false;
    Fields f(j, where, error);
    if (!f.string("name", a.name, true, true)) return false;
    const std::string at = "animation \"" + a.name + "\"";
    Fields g(j, at, error);
    // The rate of the file is the default, and the animation's own key replaces it: in a file at
    // 30, an animation that gives 24 gets 24 and the others keep 30.
    a.frameRate = frameRate;
    if (!g.number("frameRate", a.frameRate, 1.0f, ArmatureFileReader::kMaxFrameRate)) return false;
    const json* movements = nullptr;
    if (!g.array("movements", movements, ArmatureFileReader::kMaxMovements, true)) return false;
    // Made anew for each animation, so two animations may both have a movement of the same name,
    // but one animation may not.
    std::set<std::string> names;
    for (std::size_t i = 0; i < movements->size(); ++i) {
        ArmatureMovementData m;
        if (!readMovement((*movements)[i], at, m, error)) return false;
        if (!names.insert(m.name).second)
            return failAt(error, at + ": movement \"" + m.name + "\" is listed twice");
        a.movements.push_back(std::move(m));
    }
    return true;
}

} // namespace

// out is cleared at once and filled only at the very end, so after a false it is empty and never
// half read. error may be null; it is written only on failure.
bool ArmatureFileReader::parse(const std::string& text, const std::string& path, ArmatureFileData& out,
                               std::string* error) {
    out = ArmatureFileData();
    if (text.size() > kMaxFileSize) return failAt(error, "the file is larger than 8 MiB");
    // Measured on the plain text, so no tree is built for a file that nests too deeply.
    if (measureJsonNesting(text, kMaxJsonDepth).deepest > kMaxJsonDepth)
        return failAt(error, "the file nests deeper than 32 levels");
    // The last argument turns exceptions off: bad text gives a discarded value, which the next
    // line tests.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return failAt(error, "the file is not valid JSON");
    if (!root.is_object()) return failAt(error, "the file is not a JSON object");

    ArmatureFileData data;
    data.path = path;
    // The Fields and the array pointers taken from it refer into root, which lives until parse
    // returns.
    Fields f(root, "file", error);
    std::string format;
    int version = 0;
    float frameRate = 30.0f;
    if (!f.string("format", format, true)) return false;
    if (format != "hopla-armature") return f.fail("format", "is not \"hopla-armature\"");
    // The range 1 to 1 makes version 1 the only one accepted.
    if (!f.integer("version", version, 1, 1, true) || !f.number("frameRate", frameRate, 1.0f, kMaxFrameRate))
        return false;

    const json* sheets = nullptr;
    if (!f.array("sheets", sheets, kMaxSheets)) return false;
    for (const json& s : *sheets) {
        // The type test has to come first, because get_ref throws when the value is not a string.
        if (!s.is_string() || s.get_ref<const std::string&>().empty() ||
            s.get_ref<const std::string&>().size() > kMaxNameLength)
            return failAt(error, "file: a sheet is not a file name");
        data.sheets.push_back(s.get<std::string>());
    }

    const json* animations = nullptr;
    if (!f.array("animations", animations, kMaxAnimations)) return false;
    for (std::size_t i = 0; i < animations->size(); ++i) {
        ArmatureAnimationData a;
        if (!readAnimation((*animations)[i], "animation " + std::to_string(i), frameRate, a, error))
            return false;
        // Asked before the push, so a match can only be an earlier animation. The armatures below
        // are checked in the same way.
        if (data.findAnimation(a.name)) return failAt(error, "animation \"" + a.name + "\" is listed twice");
        data.animations.push_back(std::move(a));
    }

    const json* armatures = nullptr;
    if (!f.array("armatures", armatures, kMaxArmatures, true)) return false;
    if (armatures->empty()) return failAt(error, "file: has no armatures");
    for (std::size_t i = 0; i < armatures->size(); ++i) {
        ArmatureData a;
        if (!readArmature((*armatures)[i], "armature " + std::to_string(i), a, error)) return false;
        if (data.findArmature(a.name)) return failAt(error, "armature \"" + a.name + "\" is listed twice");
        // Looks at the JSON again because readArmature has already filled in a default name, which
        // hides whether the key was there. An armature without the key is accepted even if no
        // animation has its name.
        const bool named = (*armatures)[i].contains("animation");
        if (named && !data.findAnimation(a.animationName))
            return failAt(error, "armature \"" + a.name + "\": names an unknown animation \"" +
                                     a.animationName + "\"");
        data.armatures.push_back(std::move(a));
    }
    out = std::move(data);
    return true;
}

} // namespace vexa
