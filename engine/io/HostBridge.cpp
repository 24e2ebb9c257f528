/*
 * Keeps a table of host callables keyed by class path, method name and signature, and lets the
 * game find and call them. Registration parses the signature once into a list of value types; a
 * lookup copies that list out together with a shared handle to the callable. The call then needs
 * only this copy, not the table, and checks and converts the arguments against the list. The mutex
 * guards the table and is not held while a host method runs.
 */
#include "engine/io/HostBridge.h"

#include <new>

namespace vexa {

HostBridge* HostBridge::s_instance = nullptr;

HostBridge* HostBridge::getInstance() {
    if (!s_instance) s_instance = new (std::nothrow) HostBridge();
    return s_instance;
}

// Drops the whole table, so the next getInstance starts with no methods. A HostMethodInfo copied
// out earlier still shares ownership of its callable.
void HostBridge::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

bool HostBridge::parseVoidSignature(const std::string& signature, std::vector<Value::Type>& types) {
    static const std::string kString = "Ljava/lang/String;";
    // Types are collected here and handed over only on success, so a refused signature leaves the
    // caller's vector as it was.
    std::vector<Value::Type> out;
    if (signature.empty() || signature[0] != '(') return false;
    std::size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        switch (signature[i]) {
        case 'I':
            out.push_back(Value::Type::INTEGER);
            ++i;
            break;
        case 'Z':
            out.push_back(Value::Type::BOOLEAN);
            ++i;
            break;
        case 'F':
        case 'D':
            out.push_back(Value::Type::DOUBLE);
            ++i;
            break;
        case 'L':
            // A class type must match the whole string name at this position; a truncated or
            // different one is refused. The index then skips the full name, semicolon included.
            if (signature.compare(i, kString.size(), kString) != 0) return false;
            out.push_back(Value::Type::STRING);
            i += kString.size();
            break;
        default:
            return false;
        }
    }
    // The length test comes first and keeps both index reads in range. For "(IF)V" the loop stops
    // at i = 3 and 3 + 2 equals the size 5; "(IF" stops at 3 with size 3 and fails, as does
    // trailing text after the V.
    if (i + 2 != signature.size() || signature[i] != ')' || signature[i + 1] != 'V') return false;
    types = std::move(out);
    return true;
}

bool HostBridge::registerStaticMethod(const std::string& classPath, const std::string& methodName,
                                      const std::string& signature, StaticMethod method) {
    HostMethodInfo info;
    if (!method || classPath.empty() || methodName.empty() ||
        !parseVoidSignature(signature, info.argumentTypes))
        return false;
    info.classPath = classPath;
    info.methodName = methodName;
    info.signature = signature;
    // Held by shared pointer so that lookups share one callable, which outlives its table entry if
    // the class is unregistered or the method replaced.
    info.method = std::make_shared<const StaticMethod>(std::move(method));
    std::lock_guard<std::mutex> lock(_mutex);
    _methods[{classPath, methodName, signature}] = std::move(info);
    return true;
}

void HostBridge::unregisterClass(const std::string& classPath) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Erasing invalidates the iterator to the removed entry, so the loop continues from the one
    // erase returns.
    for (auto it = _methods.begin(); it != _methods.end();)
        it = std::get<0>(it->first) == classPath ? _methods.erase(it) : std::next(it);
}

bool HostBridge::getStaticMethodInfo(HostMethodInfo& info, const char* classPath, const char* methodName,
                                     const char* signature) {
    // Reads the pointer directly instead of calling getInstance, so a lookup never creates a
    // bridge.
    HostBridge* bridge = s_instance;
    if (!bridge || !classPath || !methodName || !signature) return false;
    std::lock_guard<std::mutex> lock(bridge->_mutex);
    auto it = bridge->_methods.find({classPath, methodName, signature});
    if (it == bridge->_methods.end()) return false;
    info = it->second;
    return true;
}

bool HostBridge::callStaticVoidMethod(const HostMethodInfo& info, const ValueVector& args) {
    if (!info.method || args.size() != info.argumentTypes.size()) return false;
    // Every argument is converted before the call, so a mismatch in the last one still means the
    // method has not run.
    ValueVector converted;
    converted.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Value& a = args[i];
        switch (info.argumentTypes[i]) {
        case Value::Type::DOUBLE:
            if (!a.isNumber()) return false;
            converted.emplace_back(a.asDouble());
            break;
        case Value::Type::INTEGER:
            if (!a.isInteger()) return false;
            converted.emplace_back(a.asInt());
            break;
        case Value::Type::BOOLEAN:
            if (a.getType() != Value::Type::BOOLEAN) return false;
            converted.emplace_back(a.asBool());
            break;
        case Value::Type::STRING:
            if (!a.isString()) return false;
            converted.emplace_back(a.asString());
            break;
        default:
            return false;
        }
    }
    // Outside the lock: the method may use the bridge itself.
    (*info.method)(converted);
    return true;
}

} // namespace vexa
