/*
 * Stores one of several kinds of data behind a type tag and converts between them on reading.
 * Strings, vectors and maps live on the heap and belong to exactly one Value: copying duplicates
 * them, moving hands them over, and clear() frees them. The tag decides which union member is
 * valid, so the two must change together. Readers do not fail on a mismatched type but return a
 * zero, false, empty or null result.
 */
#include "engine/base/Value.h"

#include "engine/base/FloatChars.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vexa {

const Value Value::Null;

namespace {
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Clamps before the cast, since converting an out-of-range double to int is undefined. 2.9 gives
// 2, -2.9 gives -2, 3e9 gives 2147483647 and NaN gives 0.
int truncateToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return std::numeric_limits<int>::max();
    if (d <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

std::string shortest(double d) {
    char buf[64];
    auto res = toChars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}
// A separate overload keeps the value a float; widened to double, 0.1f would be 0.10000000149 and
// need more digits.
std::string shortest(float f) {
    char buf[64];
    auto res = toChars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}
} // namespace

Value::Value(bool v) : _type(Type::BOOLEAN) {
    _u.b = v;
}
Value::Value(int v) : _type(Type::INTEGER) {
    _u.i = v;
}
Value::Value(float v) : _type(Type::FLOAT) {
    _u.f = v;
}
Value::Value(double v) : _type(Type::DOUBLE) {
    _u.d = v;
}
Value::Value(const char* v) : _type(Type::STRING) {
    // A null pointer becomes an empty string, as std::string cannot be built from null.
    _u.s = new std::string(v ? v : "");
}
Value::Value(std::string v) : _type(Type::STRING) {
    _u.s = new std::string(std::move(v));
}
Value::Value(ValueVector v) : _type(Type::VECTOR) {
    _u.v = new ValueVector(std::move(v));
}
Value::Value(ValueMap v) : _type(Type::MAP) {
    _u.m = new ValueMap(std::move(v));
}
Value::Value(void* p) : _type(Type::POINTER) {
    _u.p = p;
}

Value::Value(const Value& o) {
    copyFrom(o);
}
Value::Value(Value&& o) noexcept : _type(o._type), _u(o._u) {
    // The source must give up its tag, or both destructors would delete the same payload.
    o._type = Type::NONE;
    o._u.p = nullptr;
}
Value::~Value() {
    clear();
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        Value tmp(o); // copy first: o may live inside this value
        *this = std::move(tmp);
    }
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        // The old contents are freed only when this block ends, after o has been read and emptied.
        Value old(std::move(*this)); // o may be owned by this value's container
        _type = o._type;
        _u = o._u;
        o._type = Type::NONE;
        o._u.p = nullptr;
    }
    return *this;
}

void Value::clear() {
    switch (_type) {
    case Type::STRING:
        delete _u.s;
        break;
    case Type::VECTOR:
        delete _u.v;
        break;
    case Type::MAP:
        delete _u.m;
        break;
    // Pointer values fall here too: the Value does not own what they point to.
    default:
        break;
    }
    _type = Type::NONE;
    _u.p = nullptr;
}

// Overwrites the union without freeing it, so this value must not own a payload when it is called.
void Value::copyFrom(const Value& o) {
    _type = o._type;
    switch (o._type) {
    case Type::STRING:
        _u.s = new std::string(*o._u.s);
        break;
    case Type::VECTOR:
        _u.v = new ValueVector(*o._u.v);
        break;
    case Type::MAP:
        _u.m = new ValueMap(*o._u.m);
        break;
    default:
        _u = o._u;
        break;
    }
}

int Value::asInt() const {
    switch (_type) {
    case Type::BOOLEAN:
        return _u.b ? 1 : 0;
    case Type::INTEGER:
        return _u.i;
    case Type::FLOAT:
        return truncateToInt(_u.f);
    case Type::DOUBLE:
        return truncateToInt(_u.d);
    case Type::STRING:
        // strtod reads the leading number and ignores the rest: "12abc" gives 12, "3.9" gives 3
        // and "abc" gives 0.
        return truncateToInt(std::strtod(_u.s->c_str(), nullptr));
    default:
        return 0;
    }
}

float Value::asFloat() const {
    // Large integers may lose precision here: 16777217 becomes 16777216.
    return static_cast<float>(asDouble());
}

double Value::asDouble() const {
    switch (_type) {
    case Type::BOOLEAN:
        return _u.b ? 1.0 : 0.0;
    case Type::INTEGER:
        return _u.i;
    case Type::FLOAT:
        return _u.f;
    case Type::DOUBLE:
        return _u.d;
    case Type::STRING:
        return std::strtod(_u.s->c_str(), nullptr);
    default:
        return 0.0;
    }
}

bool Value::asBool() const {
    switch (_type) {
    case Type::BOOLEAN:
        return _u.b;
    case Type::INTEGER:
        return _u.i != 0;
    case Type::FLOAT:
        return _u.f != 0.0f;
    case Type::DOUBLE:
        return _u.d != 0.0;
    case Type::STRING:
        // Only these exact spellings are false; "0.0" and "False" count as true.
        return !(_u.s->empty() || *_u.s == "0" || *_u.s == "false");
    default:
        return false;
    }
}

std::string Value::asString() const {
    switch (_type) {
    case Type::BOOLEAN:
        return _u.b ? "true" : "false";
    case Type::INTEGER:
        return std::to_string(_u.i);
    case Type::FLOAT:
        return shortest(_u.f);
    case Type::DOUBLE:
        return shortest(_u.d);
    case Type::STRING:
        return *_u.s;
    default:
        return std::string();
    }
}

// On a type mismatch the reference is to a shared empty vector, so callers can loop without
// checking. Otherwise it refers to this value's own storage and ends with it.
const ValueVector& Value::asValueVector() const {
    return _type == Type::VECTOR ? *_u.v : kEmptyVector;
}
const ValueMap& Value::asValueMap() const {
    return _type == Type::MAP ? *_u.m : kEmptyMap;
}
void* Value::asPointer() const {
    return _type == Type::POINTER ? _u.p : nullptr;
}
// Gives direct access for editing in place; the Value keeps ownership, so the caller must not
// delete the result.
ValueVector* Value::getVector() {
    return _type == Type::VECTOR ? _u.v : nullptr;
}
ValueMap* Value::getMap() {
    return _type == Type::MAP ? _u.m : nullptr;
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place: integer 1 and double 1.0 are unequal. Vectors and maps compare
    // their contents, pointers only their addresses.
    if (_type != o._type) return false;
    switch (_type) {
    case Type::NONE:
        return true;
    case Type::BOOLEAN:
        return _u.b == o._u.b;
    case Type::INTEGER:
        return _u.i == o._u.i;
    case Type::FLOAT:
        return _u.f == o._u.f;
    case Type::DOUBLE:
        return _u.d == o._u.d;
    case Type::STRING:
        return *_u.s == *o._u.s;
    case Type::VECTOR:
        return *_u.v == *o._u.v;
    case Type::MAP:
        return *_u.m == *o._u.m;
    case Type::POINTER:
        return _u.p == o._u.p;
    }
    return false;
}

// Does not insert missing keys. The result refers into the map, so it must not outlive the entry;
// a missing key yields Value::Null, whose asInt() is 0.
const Value& valueForKey(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

} // namespace vexa
