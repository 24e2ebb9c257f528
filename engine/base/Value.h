#pragma once
// Value: the variant that carries level descriptions, configuration sections, block
// parameters and event data. A value owns its string, vector or map; a pointer value does
// not own what it points to. Reading a value as a kind it does not hold gives the zero of
// that kind, and so does reading a missing key (see valueForKey).

#include <map>
#include <string>
#include <vector>

namespace vexa {

class Value;
using ValueVector = std::vector<Value>;
/** Keys iterate in sorted order, so every walk over a map is deterministic. */
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, DOUBLE, STRING, VECTOR, MAP, POINTER };

    /** The shared null value that lookups of missing keys return. */
    static const Value Null;

    Value() = default;
    Value(bool v);
    Value(int v);
    Value(float v);
    Value(double v);
    Value(const char* v);
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);
    /** A pointer value: not owned, reads as 0 / "" / false through the other conversions. */
    Value(void* p);
    Value(const Value& o);
    Value(Value&& o) noexcept;
    ~Value();
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }
    /** True for FLOAT and DOUBLE values (a real number of either width). */
    bool isFloat() const { return _type == Type::FLOAT || _type == Type::DOUBLE; }
    bool isInteger() const { return _type == Type::INTEGER; }
    bool isNumber() const { return _type == Type::INTEGER || isFloat(); }
    bool isString() const { return _type == Type::STRING; }
    bool isPointer() const { return _type == Type::POINTER; }

    /** Integers as they are, reals truncated toward 0, bool as 0/1, strings parsed
     *  (leading number, else 0), pointers and containers 0. */
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    /** Numbers are true when non-zero; strings are false when "", "0" or "false". */
    bool asBool() const;
    /** Numbers in shortest form ("1", "0.5"), bools "true"/"false", others "". */
    std::string asString() const;
    /** The held vector or map, or a shared empty one. */
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    /** The held pointer, or null for any other kind. */
    void* asPointer() const;

    /** Mutable access to a held vector or map; null when the value holds another kind. */
    ValueVector* getVector();
    ValueMap* getMap();

    /** Equal when the kinds are equal and the contents are equal (1 and 1.0f differ). */
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    void clear();
    void copyFrom(const Value& o);

    Type _type = Type::NONE;
    union {
        bool b;
        int i;
        float f;
        double d;
        void* p;
        std::string* s;
        ValueVector* v;
        ValueMap* m;
    } _u{};
};

/** The value under key, or Value::Null when the key is missing. */
const Value& valueForKey(const ValueMap& map, const std::string& key);

} // namespace vexa
