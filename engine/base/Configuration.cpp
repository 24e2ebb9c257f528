/*
 * Keeps a map of named values behind one lazily made instance and merges dicts into it. A file
 * passes from FileUtils to loadConfigMap, which checks the whole envelope before it touches the
 * map, so a refused dict leaves the store as it was.
 */
#include "engine/base/Configuration.h"

#include "engine/io/FileUtils.h"

#include <new>

namespace vexa {

Configuration* Configuration::s_instance = nullptr;

Configuration* Configuration::getInstance() {
    if (!s_instance) s_instance = new (std::nothrow) Configuration();
    return s_instance;
}

void Configuration::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

Value Configuration::getValue(const std::string& key, const Value& defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void Configuration::setValue(const std::string& key, const Value& value) {
    if (value.isNull())
        _values.erase(key);
    else
        _values[key] = value;
}

bool Configuration::loadConfigFile(const std::string& filename) {
    FileUtils* fu = FileUtils::getInstance();
    if (!fu) return false;
    return loadConfigMap(fu->getValueMapFromFile(filename));
}

bool Configuration::loadConfigMap(const ValueMap& file) {
    const Value& metadata = valueForKey(file, "metadata");
    const Value& data = valueForKey(file, "data");
    if (metadata.getType() != Value::Type::MAP || data.getType() != Value::Type::MAP) return false;
    const Value& format = valueForKey(metadata.asValueMap(), "format");
    if (!format.isInteger() || format.asInt() != 1) return false;
    // emplace does nothing for a key already in the map: with "volume" 5 in the store, a file's
    // "volume" 9 is dropped while its new keys go in.
    for (const auto& [key, value] : data.asValueMap())
        _values.emplace(key, value); // keys already present stay
    return true;
}

} // namespace vexa
