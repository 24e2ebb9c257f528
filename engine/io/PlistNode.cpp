/*
 * Builds plist nodes, compares them and converts them to and from Value. The make functions set a
 * kind and the field that goes with it; the conversions and the comparison then switch on that
 * kind, so fields of other kinds just hold their defaults. A dict is two parallel vectors, _keys
 * and _items, which must stay the same length, while an array uses _items alone. Conversion and
 * comparison recurse through _items. takeValue empties the node it is called on, so anything still
 * needed from the tree must be read before it.
 */
#include "engine/io/PlistNode.h"

#include "engine/base/FloatChars.h"
#include "engine/base/Base64.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace vexa {

namespace {

// Reads exactly count digits at pos, with no sign or space allowed. A field that would run past
// the end fails before a character is read, and out is written only on success.
bool parseDigits(std::string_view s, std::size_t pos, std::size_t count, int& out) {
    if (pos + count > s.size()) return false;
    int v = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

// month must be 1 to 12, since it indexes the table; makeDate tests the month first and relies on
// || to stop there. February has 29 days in 2000 through the 400 rule, but 28 in 1900.
int daysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace

PlistNode PlistNode::makeDict() {
    PlistNode n;
    n._kind = Kind::DICT;
    return n;
}

PlistNode PlistNode::makeArray() {
    PlistNode n;
    n._kind = Kind::ARRAY;
    return n;
}

PlistNode PlistNode::makeString(std::string text) {
    PlistNode n;
    n._kind = Kind::STRING;
    n._text = std::move(text);
    return n;
}

PlistNode PlistNode::makeInteger(int64_t v) {
    PlistNode n;
    n._kind = Kind::INTEGER;
    n._integer = v;
    return n;
}

PlistNode PlistNode::makeReal(double v) {
    PlistNode n;
    n._kind = Kind::REAL;
    n._real = v;
    return n;
}

PlistNode PlistNode::makeBoolean(bool v) {
    PlistNode n;
    n._kind = Kind::BOOLEAN;
    n._boolean = v;
    return n;
}

PlistNode PlistNode::makeData(std::vector<uint8_t> bytes) {
    PlistNode n;
    n._kind = Kind::DATA;
    n._bytes = std::move(bytes);
    return n;
}

// Walks the fields in order, each but the first behind its own separator. For "2024-02-29Z" the
// text ends when f is 3, so the loop stops and the time fields keep their 0, giving
// "2024-02-29T00:00:00Z". out is assigned only after the last check, which is what leaves it
// untouched on failure.
bool PlistNode::makeDate(std::string_view s, PlistNode& out) {
    // The forms other writers produce: the full "YYYY-MM-DDTHH:MM:SSZ", and its prefixes
    // down to "YYYY-MM-DDZ", with the missing time fields at 0.
    if (s.empty() || s.back() != 'Z') return false;
    s.remove_suffix(1);
    int field[6] = {0, 1, 1, 0, 0, 0};
    static const char kSep[6] = {0, '-', '-', 'T', ':', ':'};
    std::size_t pos = 0;
    for (int f = 0; f < 6; ++f) {
        if (pos == s.size()) {
            // Year, month and day are required: "2024-05Z" runs out when f is 2 and is refused.
            if (f < 3) return false;
            break;
        }
        if (f > 0) {
            if (s[pos] != kSep[f]) return false;
            ++pos;
        }
        const std::size_t width = f == 0 ? 4 : 2;
        if (!parseDigits(s, pos, width, field[f])) return false;
        pos += width;
    }
    // Text left after the seconds, such as a fraction, is refused.
    if (pos != s.size()) return false;
    const int year = field[0], month = field[1], day = field[2];
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
    if (field[3] > 23 || field[4] > 59 || field[5] > 59) return false;
    char buf[80]; // room for any int, though the fields are checked already
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, field[3], field[4],
                  field[5]);
    out = PlistNode();
    out._kind = Kind::DATE;
    out._text = buf;
    return true;
}

// The pointer refers into _items, so adding entries to this dict can invalidate it. If appendEntry
// has put the same key in twice, this finds the first, while toValue keeps the last.
const PlistNode* PlistNode::find(std::string_view key) const {
    for (std::size_t i = 0; i < _keys.size(); ++i)
        if (_keys[i] == key) return &_items[i];
    return nullptr;
}

// Touches _items only, so on a dict it would add an item with no key and break the pairing that
// toValue indexes by.
void PlistNode::append(PlistNode item) {
    _items.push_back(std::move(item));
}

void PlistNode::appendEntry(std::string key, PlistNode item) {
    _keys.push_back(std::move(key));
    _items.push_back(std::move(item));
}

void PlistNode::set(std::string key, PlistNode item) {
    for (std::size_t i = 0; i < _keys.size(); ++i) {
        if (_keys[i] == key) {
            _items[i] = std::move(item);
            return;
        }
    }
    _keys.push_back(std::move(key));
    _items.push_back(std::move(item));
}

bool PlistNode::operator==(const PlistNode& o) const {
    if (_kind != o._kind) return false;
    switch (_kind) {
    case Kind::DICT:
        // Order counts: the same entries with their keys in another order are unequal.
        if (_keys != o._keys) return false;
        [[fallthrough]];
    case Kind::ARRAY:
        return _items == o._items;
    case Kind::STRING:
    case Kind::DATE:
        return _text == o._text;
    case Kind::INTEGER:
        return _integer == o._integer;
    case Kind::REAL:
        // NaN is tested first because its bit patterns can differ. The byte comparison then tells
        // 0.0 from -0.0, which == on doubles treats as equal.
        if (std::isnan(_real) && std::isnan(o._real)) return true;
        return std::memcmp(&_real, &o._real, sizeof _real) == 0;
    case Kind::BOOLEAN:
        return _boolean == o._boolean;
    case Kind::DATA:
        return _bytes == o._bytes;
    }
    return false;
}

Value PlistNode::toValue() const {
    switch (_kind) {
    case Kind::DICT: {
        ValueMap map;
        for (std::size_t i = 0; i < _items.size(); ++i)
            map[_keys[i]] = _items[i].toValue();
        return Value(std::move(map));
    }
    case Kind::ARRAY: {
        ValueVector vec;
        vec.reserve(_items.size());
        for (const PlistNode& item : _items)
            vec.push_back(item.toValue());
        return Value(std::move(vec));
    }
    case Kind::STRING:
    case Kind::DATE:
        return Value(_text);
    case Kind::INTEGER:
        if (_integer >= std::numeric_limits<int>::min() && _integer <= std::numeric_limits<int>::max())
            return Value(static_cast<int>(_integer));
        // With a 32-bit int, 3000000000 comes here and becomes 3000000000.0. Beyond 2^53,
        // neighbouring integers can round to the same double.
        return Value(static_cast<double>(_integer));
    case Kind::REAL:
        return Value(_real);
    case Kind::BOOLEAN:
        return Value(_boolean);
    case Kind::DATA:
        return Value(base64Encode(_bytes));
    }
    return Value();
}

Value PlistNode::takeValue() {
    Value out;
    switch (_kind) {
    case Kind::DICT: {
        ValueMap map;
        for (std::size_t i = 0; i < _items.size(); ++i) {
            // This empties the child. The reset of *this at the end then drops the moved-from keys
            // and items, leaving an empty STRING node even where a dict stood.
            Value item = _items[i].takeValue();
            // A hint at the end: keys mostly come sorted, or nearly so.
            map.insert_or_assign(map.end(), std::move(_keys[i]), std::move(item));
        }
        out = Value(std::move(map));
        break;
    }
    case Kind::ARRAY: {
        ValueVector vec;
        vec.reserve(_items.size());
        for (PlistNode& item : _items)
            vec.push_back(item.takeValue());
        out = Value(std::move(vec));
        break;
    }
    case Kind::STRING:
    case Kind::DATE:
        out = Value(std::move(_text));
        break;
    // Numbers and booleans hold nothing worth moving, and data is encoded into a new string either
    // way, so toValue serves here.
    default:
        out = toValue();
        break;
    }
    *this = PlistNode();
    return out;
}

PlistNode PlistNode::fromValue(const Value& v) {
    switch (v.getType()) {
    case Value::Type::BOOLEAN:
        return makeBoolean(v.asBool());
    case Value::Type::INTEGER:
        return makeInteger(v.asInt());
    case Value::Type::FLOAT: {
        // Through the float's own shortest decimal, so 0.1f is stored as 0.1 and reads back
        // as the same float.
        char buf[64];
        // Widening 0.1f directly gives about 0.10000000149; going through the text "0.1" gives the
        // double nearest to 0.1.
        auto res = toChars(buf, buf + sizeof buf, v.asFloat());
        double d = v.asDouble();
        fromChars(buf, res.ptr, d);
        return makeReal(d);
    }
    case Value::Type::DOUBLE:
        return makeReal(v.asDouble());
    case Value::Type::STRING:
        return makeString(v.asString());
    case Value::Type::VECTOR: {
        PlistNode n = makeArray();
        const ValueVector& vec = v.asValueVector();
        n._items.reserve(vec.size());
        for (const Value& item : vec) {
            if (item.isNull() || item.isPointer())
                n._items.push_back(makeString(std::string()));
            else
                n._items.push_back(fromValue(item));
        }
        return n;
    }
    case Value::Type::MAP: {
        PlistNode n = makeDict();
        for (const auto& [key, item] : v.asValueMap()) {
            // Skipped before either push, so that _keys and _items stay the same length.
            if (item.isNull() || item.isPointer()) continue;
            n._keys.push_back(key); // a map's keys are unique already
            n._items.push_back(fromValue(item));
        }
        return n;
    }
    case Value::Type::NONE:
    case Value::Type::POINTER:
        break;
    }
    // A NONE or POINTER passed in directly still needs a node, so it becomes an empty string, as
    // it does inside an array.
    return makeString(std::string());
}

} // namespace vexa
