/*
 * Turns layout JSON text into a typed document, or refuses it with the reason of the first
 * problem. parse() applies size and nesting limits to the raw text, builds the JSON tree, then
 * runs one Checker over the nodes and after them the timeline, because tracks and events may refer
 * only to node ids met in the first pass. Values are checked while they are copied, so the result
 * does not depend on the JSON tree. The collect methods walk the finished nodes for names and file
 * references.
 */
#include "engine/ui/LayoutDocument.h"

#include "engine/ui/LayoutProps.h"
#include "engine/ui/LayoutSchema.h"

#include "engine/io/JsonNesting.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <new>
#include <set>

namespace vexa::ui {

namespace {

using json = nlohmann::json;
using FieldType = LayoutSchema::FieldType;

std::string typeName(FieldType t) {
    switch (t) {
    case FieldType::BOOL:
        return "true or false";
    case FieldType::INT:
        return "an integer";
    case FieldType::NUMBER:
        return "a number";
    case FieldType::STRING:
        return "a string";
    case FieldType::COLOR:
        return "a colour \"#rrggbb\"";
    case FieldType::VEC2:
        return "[x, y]";
    case FieldType::SIZE:
        return "[width, height]";
    case FieldType::INSETS:
        return "[left, top, right, bottom]";
    case FieldType::ENUM:
        return "one of";
    case FieldType::NODES:
        return "an array of nodes";
    }
    return "?";
}

// %g keeps six significant digits, short enough for the buffer and for a message: 240 prints as
// 240 and 1e9 as 1e+09.
std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Walks one document; its methods return false at the first problem, so the callers unwind at
// once. Counters and ids add up over the whole document and are not reset, so a Checker serves one
// parse. Output may be partly filled after a failure; parse() then drops it.
class Checker {
public:
    std::string error;
    std::size_t nodes = 0;
    std::size_t keys = 0;
    std::size_t extraValues = 0;
    // Filled by node() and read by timeline() to refuse references to nodes that do not exist.
    std::set<int> ids;

    // Keeps the first message only. Inner checks report before their callers, so a track id of -1
    // gives "timeline.tracks[0].id: out of range (0 .. 1e+09)" and the caller's later "expected a
    // node id" is dropped.
    bool fail(const std::string& path, const std::string& message) {
        if (error.empty()) error = path + ": " + message;
        return false;
    }

    // Both bounds are inclusive. With integer set, the JSON number itself must be written as an
    // integer: 3 passes and 3.0 does not. out is written only on success.
    bool number(const json& j, const std::string& path, double lo, double hi, bool integer, double& out) {
        if (integer ? !j.is_number_integer() : !j.is_number())
            return fail(path, integer ? "expected an integer" : "expected a number");
        const double v = j.get<double>();
        if (!std::isfinite(v) || v < lo || v > hi)
            return fail(path, "out of range (" + fmt(lo) + " .. " + fmt(hi) + ")");
        out = v;
        return true;
    }

    // Takes an array of exactly n numbers, all held to the same range, and stores them as doubles
    // even when written as integers. A bad element is reported with its index, as in path[1].
    bool numbers(const json& j, const std::string& path, std::size_t n, double lo, double hi, Value& out,
                 const std::string& shape) {
        if (!j.is_array() || j.size() != n) return fail(path, "expected " + shape);
        ValueVector vec;
        vec.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            double v = 0;
            if (!number(j[i], path + "[" + std::to_string(i) + "]", lo, hi, false, v)) return false;
            vec.emplace_back(v);
        }
        out = Value(std::move(vec));
        return true;
    }

    /** A value of a schema field, typed into out. */
    bool field(const LayoutSchema::Field& f, const json& j, const std::string& path, Value& out) {
        // The field's min and max bound the value of a number and of each array element, while for
        // a string max bounds the length in bytes.
        switch (f.type) {
        case FieldType::BOOL:
            if (!j.is_boolean()) return fail(path, "expected true or false");
            out = Value(j.get<bool>());
            return true;
        case FieldType::INT: {
            double v = 0;
            if (!number(j, path, f.min, f.max, true, v)) return false;
            // number() has already refused values outside the field's range, so the cast relies on
            // the schema keeping that range within int.
            out = Value(static_cast<int>(v));
            return true;
        }
        case FieldType::NUMBER: {
            double v = 0;
            if (!number(j, path, f.min, f.max, false, v)) return false;
            out = Value(v);
            return true;
        }
        case FieldType::STRING:
            if (!j.is_string()) return fail(path, "expected a string");
            if (j.get_ref<const std::string&>().size() > f.max) return fail(path, "string too long");
            out = Value(j.get<std::string>());
            return true;
        case FieldType::COLOR:
            if (!j.is_string() || !LayoutProps::parseColor(j.get_ref<const std::string&>(), nullptr))
                return fail(path, "expected a colour \"#rrggbb\"");
            out = Value(j.get<std::string>());
            return true;
        case FieldType::VEC2:
        case FieldType::SIZE:
            return numbers(j, path, 2, f.min, f.max, out, typeName(f.type));
        case FieldType::INSETS:
            return numbers(j, path, 4, f.min, f.max, out, typeName(f.type));
        case FieldType::ENUM:
            if (!j.is_string() || !LayoutSchema::hasOption(f, j.get_ref<const std::string&>()))
                return fail(path, std::string("expected one of ") + f.options);
            out = Value(j.get<std::string>());
            return true;
        case FieldType::NODES:
            // node() takes "children" out before fields are looked up, so a field of this type has
            // no single value to store.
            return fail(path, "not a value");
        }
        return false;
    }

    /** A free-form value of an extension kind. */
    bool extra(const json& j, const std::string& path, Value& out) {
        // Counts arrays and objects as well as what they hold, over the whole document: [1, 2]
        // adds 3. The recursion below is bounded by the depth limit parse() puts on the text.
        if (++extraValues > LayoutDocument::kMaxExtraValues) return fail(path, "too many values");
        switch (j.type()) {
        case json::value_t::null:
            out = Value();
            return true;
        case json::value_t::boolean:
            out = Value(j.get<bool>());
            return true;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: {
            const double d = j.get<double>();
            // Whole numbers that fit 32 bits become int, others double: 2147483647 stays an int
            // and 2147483648 becomes a double. The range test comes first so that the narrowing
            // cast cannot change the value.
            if (d >= -2147483648.0 && d <= 2147483647.0)
                out = Value(static_cast<int>(j.get<long long>()));
            else
                out = Value(d);
            return true;
        }
        case json::value_t::number_float: {
            const double d = j.get<double>();
            if (!std::isfinite(d)) return fail(path, "not a finite number");
            out = Value(d);
            return true;
        }
        case json::value_t::string:
            if (j.get_ref<const std::string&>().size() > 65536) return fail(path, "string too long");
            out = Value(j.get<std::string>());
            return true;
        case json::value_t::array: {
            ValueVector vec;
            for (std::size_t i = 0; i < j.size(); ++i) {
                Value v;
                if (!extra(j[i], path + "[" + std::to_string(i) + "]", v)) return false;
                vec.push_back(std::move(v));
            }
            out = Value(std::move(vec));
            return true;
        }
        case json::value_t::object: {
            ValueMap map;
            for (auto it = j.begin(); it != j.end(); ++it) {
                Value v;
                if (!extra(it.value(), path + "." + it.key(), v)) return false;
                map.emplace(it.key(), std::move(v));
            }
            out = Value(std::move(map));
            return true;
        }
        default:
            return fail(path, "unsupported value");
        }
    }

    // Checks a node and its subtree, the root being depth 1. Own fields are finished before any
    // child is entered, so children are kept aside in the loop and walked after it.
    bool node(const json& j, const std::string& path, int depth, LayoutDocument::NodeDesc& out) {
        if (depth > LayoutDocument::kMaxNodeDepth) return fail(path, "nodes nested too deep");
        if (++nodes > LayoutDocument::kMaxNodes) return fail(path, "too many nodes");
        if (!j.is_object()) return fail(path, "expected a node object");
        // The kind is looked up first, wherever it stands in the object, because it selects the
        // schema for the other fields.
        auto kindIt = j.find("kind");
        if (kindIt == j.end() || !kindIt->is_string() ||
            !LayoutSchema::isValidKindName(kindIt->get<std::string>()))
            return fail(path + ".kind", "expected a kind name");
        out.kind = kindIt->get<std::string>();
        const bool builtIn = LayoutSchema::isBuiltInKind(out.kind);
        std::shared_ptr<ValueMap> fields(new (std::nothrow) ValueMap());
        if (!fields) return fail(path, "out of memory");
        const json* children = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const std::string at = path + "." + key;
            if (key == "children") {
                if (!it->is_array()) return fail(at, "expected an array of nodes");
                children = &it.value();
                continue;
            }
            Value v;
            if (const LayoutSchema::Field* f = LayoutSchema::findField(out.kind, key)) {
                if (!field(*f, it.value(), at, v)) return false;
                // Ids are unique across the document, not just among siblings, so that a track's
                // id points to one node.
                if (key == "id" && !ids.insert(v.asInt()).second) return fail(at, "id used twice");
            } else if (builtIn) {
                continue; // a field this version does not know: skipped
            } else if (!extra(it.value(), at, v)) {
                return false;
            }
            (*fields)[key] = std::move(v);
        }
        out.fields = fields;
        if (children) {
            // Tested before the resize, so a huge array is refused without making room for it.
            // nodes is at most kMaxNodes here, since the check at the top has passed, and the
            // subtraction cannot wrap.
            if (children->size() > LayoutDocument::kMaxNodes - nodes)
                return fail(path + ".children", "too many nodes");
            out.children.resize(children->size());
            for (std::size_t i = 0; i < children->size(); ++i)
                if (!node((*children)[i], path + ".children[" + std::to_string(i) + "]", depth + 1,
                          out.children[i]))
                    return false;
        }
        return true;
    }

    bool frame(const json& j, const std::string& path, int& out) {
        double v = 0;
        if (!number(j, path, 0, LayoutDocument::kMaxFrame, true, v)) return false;
        out = static_cast<int>(v);
        return true;
    }

    // Reads the timeline's parts, each of them optional. Needs ids to be complete, so node() must
    // have run on the root before.
    bool timeline(const json& j, TimelineData& out) {
        if (!j.is_object()) return fail("timeline", "expected an object");
        // Takes the declared duration and from there only grows, to become the final one: a
        // duration of 30 with an animation ending at 60 gives 60, while 90 with nothing beyond 60
        // stays 90.
        int last = 0;
        if (auto it = j.find("fps"); it != j.end()) {
            double v = 0;
            if (!number(*it, "timeline.fps", 1, 240, true, v)) return false;
            out.fps = static_cast<int>(v);
        }
        if (auto it = j.find("duration"); it != j.end())
            if (!frame(*it, "timeline.duration", last)) return false;
        if (auto it = j.find("animations"); it != j.end()) {
            if (!it->is_array()) return fail("timeline.animations", "expected an array");
            if (it->size() > LayoutDocument::kMaxAnimations)
                return fail("timeline.animations", "too many animations");
            std::set<std::string> names;
            for (std::size_t i = 0; i < it->size(); ++i) {
                const json& a = (*it)[i];
                const std::string at = "timeline.animations[" + std::to_string(i) + "]";
                if (!a.is_object()) return fail(at, "expected an object");
                TimelineData::Animation anim;
                auto name = a.find("name");
                if (name == a.end() || !name->is_string() || name->get_ref<const std::string&>().empty() ||
                    name->get_ref<const std::string&>().size() > 256)
                    return fail(at + ".name", "expected a name");
                anim.name = name->get<std::string>();
                if (!names.insert(anim.name).second) return fail(at + ".name", "animation named twice");
                auto s = a.find("start"), e = a.find("end");
                if (s == a.end() || e == a.end()) return fail(at, "expected start and end");
                if (!frame(*s, at + ".start", anim.start) || !frame(*e, at + ".end", anim.end)) return false;
                if (anim.end < anim.start) return fail(at + ".end", "ends before it starts");
                last = std::max(last, anim.end);
                out.animations.push_back(std::move(anim));
            }
        }
        if (auto it = j.find("tracks"); it != j.end()) {
            if (!it->is_array()) return fail("timeline.tracks", "expected an array");
            if (it->size() > LayoutDocument::kMaxTracks) return fail("timeline.tracks", "too many tracks");
            for (std::size_t i = 0; i < it->size(); ++i) {
                const json& t = (*it)[i];
                const std::string at = "timeline.tracks[" + std::to_string(i) + "]";
                if (!t.is_object()) return fail(at, "expected an object");
                TimelineData::Track track;
                auto id = t.find("id");
                double idv = 0;
                if (id == t.end() || !number(*id, at + ".id", 0, 1e9, true, idv))
                    return fail(at + ".id", "expected a node id");
                track.id = static_cast<int>(idv);
                if (!ids.count(track.id)) return fail(at + ".id", "no node has this id");
                auto prop = t.find("property");
                // Null for a missing property, one that is not a string and one the schema does
                // not list, so one message covers all three. The field found also sets the type
                // and range of the track's key values.
                const LayoutSchema::Field* pf =
                    prop != t.end() && prop->is_string()
                        ? LayoutSchema::findTrackProperty(prop->get<std::string>())
                        : nullptr;
                if (!pf) return fail(at + ".property", "expected a track property");
                track.property = pf->name;
                auto ks = t.find("keys");
                if (ks == t.end() || !ks->is_array() || ks->empty())
                    return fail(at + ".keys", "expected key frames");
                // The count runs over all tracks together, and a track that exceeds the limit is
                // refused before any of its keys is read.
                keys += ks->size();
                if (keys > LayoutDocument::kMaxKeys) return fail(at + ".keys", "too many key frames");
                for (std::size_t k = 0; k < ks->size(); ++k) {
                    const json& kj = (*ks)[k];
                    const std::string kat = at + ".keys[" + std::to_string(k) + "]";
                    if (!kj.is_object()) return fail(kat, "expected an object");
                    TimelineData::Key key;
                    auto f = kj.find("frame"), v = kj.find("value");
                    if (f == kj.end() || v == kj.end()) return fail(kat, "expected frame and value");
                    if (!frame(*f, kat + ".frame", key.frame)) return false;
                    // Frames must strictly increase within a track: 0, 10, 20 passes and 0, 10, 10
                    // does not, so neighbouring keys are at least one frame apart.
                    if (!track.keys.empty() && key.frame <= track.keys.back().frame)
                        return fail(kat + ".frame", "key frames out of order");
                    if (!field(*pf, *v, kat + ".value", key.value)) return false;
                    if (auto e = kj.find("ease"); e != kj.end()) {
                        if (!e->is_string() || !LayoutSchema::isEasing(e->get<std::string>()))
                            return fail(kat + ".ease", "unknown easing");
                        key.ease = e->get<std::string>();
                    }
                    last = std::max(last, key.frame);
                    track.keys.push_back(std::move(key));
                }
                out.tracks.push_back(std::move(track));
            }
        }
        if (auto it = j.find("events"); it != j.end()) {
            if (!it->is_array()) return fail("timeline.events", "expected an array");
            if (it->size() > LayoutDocument::kMaxEvents) return fail("timeline.events", "too many events");
            for (std::size_t i = 0; i < it->size(); ++i) {
                const json& e = (*it)[i];
                const std::string at = "timeline.events[" + std::to_string(i) + "]";
                if (!e.is_object()) return fail(at, "expected an object");
                TimelineData::Event ev;
                auto f = e.find("frame"), n = e.find("name");
                if (f == e.end() || !frame(*f, at + ".frame", ev.frame))
                    return fail(at + ".frame", "expected a frame");
                // Unlike an animation's name, an event's may be empty and may repeat.
                if (n == e.end() || !n->is_string() || n->get_ref<const std::string&>().size() > 256)
                    return fail(at + ".name", "expected a name");
                ev.name = n->get<std::string>();
                if (auto id = e.find("id"); id != e.end()) {
                    double v = 0;
                    if (!number(*id, at + ".id", 0, 1e9, true, v)) return false;
                    ev.id = static_cast<int>(v);
                    if (!ids.count(ev.id)) return fail(at + ".id", "no node has this id");
                }
                last = std::max(last, ev.frame);
                out.events.push_back(std::move(ev));
            }
            // Events may be written in any order and are put in frame order here. The stable sort
            // keeps the written order within a frame: frames 20, 5, 20 become 5, then the first
            // 20, then the second.
            std::stable_sort(
                out.events.begin(), out.events.end(),
                [](const TimelineData::Event& a, const TimelineData::Event& b) { return a.frame < b.frame; });
        }
        out.duration = last;
        return true;
    }
};

// Adds one entry per node, parent before children, for nodes without a name too, so the list lines
// up with a depth-first walk of the tree and may hold repeats.
void names(const LayoutDocument::NodeDesc& n, std::vector<std::string>& out) {
    out.push_back(LayoutProps::getString(*n.fields, "name"));
    for (const auto& c : n.children)
        names(c, out);
}

// Looks only at these keys, directly in a node's fields, so a file named inside a nested value of
// an extension kind is not listed. Order within a node follows the key list, and a file used twice
// appears twice.
void files(const LayoutDocument::NodeDesc& n, std::vector<std::string>& out) {
    static const char* const keys[] = {"image",         "bgImage", "normal",     "pressed", "disabled",
                                       "fnt",           "bg",      "bgSelected", "cross",   "bgDisabled",
                                       "crossDisabled", "file"};
    for (const char* k : keys) {
        const std::string f = LayoutProps::getString(*n.fields, k);
        if (!f.empty()) out.push_back(f);
    }
    for (const auto& c : n.children)
        files(c, out);
}

} // namespace

// Returns null on refusal and puts the reason in error if one was given; on success error is left
// untouched.
std::shared_ptr<const LayoutDocument> LayoutDocument::parse(const std::string& text, std::string* error) {
    auto refuse = [error](const std::string& why) {
        if (error) *error = why;
        return std::shared_ptr<const LayoutDocument>();
    };
    if (text.size() > kMaxFileSize) return refuse("file too large");
    // Scans the raw text for depth and container count, so that a text beyond the limits is
    // refused before a JSON tree is built from it.
    const JsonNesting nesting = measureJsonNesting(text, kMaxJsonDepth, kMaxContainers);
    if (nesting.deepest > kMaxJsonDepth) return refuse("nested too deep");
    if (nesting.containers > kMaxContainers) return refuse("too many arrays and objects");
    // The last argument turns exceptions off: malformed text gives a discarded value, tested on
    // the next line.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return refuse("not JSON");
    if (!j.is_object()) return refuse("expected a JSON object");
    auto format = j.find("format");
    // A format that is not a string compares unequal and is refused the same way.
    if (format == j.end() || *format != "hopla-layout") return refuse("format: expected \"hopla-layout\"");
    auto version = j.find("version");
    if (version == j.end() || !version->is_number_integer() || version->get<long long>() != 1)
        return refuse("version: expected 1");
    auto root = j.find("root");
    if (root == j.end()) return refuse("root: missing");

    std::shared_ptr<LayoutDocument> doc(new (std::nothrow) LayoutDocument());
    std::shared_ptr<TimelineData> timeline(new (std::nothrow) TimelineData());
    if (!doc || !timeline) return refuse("out of memory");
    Checker check;
    if (!check.node(*root, "root", 1, doc->root)) return refuse(check.error);
    // Must follow the node pass, which fills the ids. Without a timeline in the text the document
    // still gets a TimelineData with its initial values, so doc->timeline is not null.
    if (auto t = j.find("timeline"); t != j.end())
        if (!check.timeline(*t, *timeline)) return refuse(check.error);
    doc->timeline = timeline;
    doc->nodeCount = check.nodes;
    return doc;
}

std::vector<std::string> LayoutDocument::collectNames() const {
    std::vector<std::string> out;
    // Covers a document whose root was not filled in. In a parsed one node() has set the fields of
    // every node, which is why the helpers dereference them unchecked.
    if (root.fields) names(root, out);
    return out;
}

std::vector<std::string> LayoutDocument::collectFiles() const {
    std::vector<std::string> out;
    if (root.fields) files(root, out);
    return out;
}

} // namespace vexa::ui
