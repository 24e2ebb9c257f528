#pragma once
// Configuration: the engine's store of global configuration values, filled at start-up from
// configuration files and read by key anywhere. One shared instance (getInstance /
// destroyInstance), main thread only. A file adds only keys the store does not hold yet, so
// values set earlier (by the host or a first file) win over later files.

#include "engine/base/Value.h"

#include <string>

namespace vexa {

class Configuration {
public:
    /** The shared instance, made on first use; null only when the allocation failed. */
    static Configuration* getInstance();
    /** Deletes the shared instance; the next getInstance() makes an empty one. */
    static void destroyInstance();

    /** A copy of the value under key, or defaultValue when the key is missing. */
    Value getValue(const std::string& key, const Value& defaultValue = Value::Null) const;
    /** Sets (or with the null value removes) a key. */
    void setValue(const std::string& key, const Value& value);
    bool hasValue(const std::string& key) const { return _values.count(key) != 0; }
    const ValueMap& getValues() const { return _values; }
    void clear() { _values.clear(); }

    /** Adds the keys of a configuration file (an XML property list read through FileUtils,
     *  so a protected file is deciphered) that are not present yet. The file is a dict with
     *  "metadata" (a dict whose "format" is 1) and "data" (a dict of the values). False, with
     *  nothing added, for a missing or damaged file or another envelope. */
    bool loadConfigFile(const std::string& filename);
    /** The same for a dict already read. */
    bool loadConfigMap(const ValueMap& file);

private:
    Configuration() = default;
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;

    static Configuration* s_instance;
    ValueMap _values;
};

} // namespace vexa
