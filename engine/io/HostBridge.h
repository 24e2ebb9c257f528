#pragma once
// HostBridge: the engine's bridge to the host application, shaped like the JNI bridge of a
// phone host. The host registers static methods under a class path, a method name and a
// signature ("(Ljava/lang/String;IFI)V"); the game looks a method up by those three and calls
// it with its arguments, converted as the bridge's variable argument lists carry them:
// strings as strings, ints as ints, floats (and doubles) as doubles, booleans as booleans.
// A lookup that finds nothing is the game's cue to skip the call. One shared instance,
// thread-safe; a method runs on the thread that calls it (the game calls from the main thread)
// and may itself use the bridge.

#include "engine/base/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace vexa {

/** What a lookup found: the method and the types its signature asks for. */
struct HostMethodInfo {
    std::string classPath;
    std::string methodName;
    std::string signature;
    /** One Value type per argument, from the signature. */
    std::vector<Value::Type> argumentTypes;
    std::shared_ptr<const std::function<void(const ValueVector&)>> method;
};

class HostBridge {
public:
    /** A host method: gets the arguments in the order of the signature. */
    using StaticMethod = std::function<void(const ValueVector& args)>;

    /** The shared instance, made on first use; null only when the allocation failed. */
    static HostBridge* getInstance();
    static void destroyInstance();

    /** The argument types of a "(...)V" signature (I int, Z boolean, F float and D double as
     *  DOUBLE, Ljava/lang/String; as STRING); false for a signature that is malformed, has
     *  another argument type or does not return void. */
    static bool parseVoidSignature(const std::string& signature, std::vector<Value::Type>& types);

    // ---- the host's side ------------------------------------------------------------------
    /** Registers (or replaces) a static void method; false for a signature parseVoidSignature
     *  refuses or an empty method. */
    bool registerStaticMethod(const std::string& classPath, const std::string& methodName,
                              const std::string& signature, StaticMethod method);
    /** Removes every method of a class. */
    void unregisterClass(const std::string& classPath);

    // ---- the game's side ------------------------------------------------------------------
    /** Looks a static method up by class path, name and signature; false, with info untouched,
     *  when the host has no such method (or there is no bridge). */
    static bool getStaticMethodInfo(HostMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature);
    /** Calls a method that a lookup found, with arguments that must match its signature in
     *  number and type (an int where a float is asked for is widened to a double). False, and
     *  nothing called, when they do not: a programmer error of the calling code. */
    static bool callStaticVoidMethod(const HostMethodInfo& info, const ValueVector& args);

private:
    HostBridge() = default;

    static HostBridge* s_instance;

    mutable std::mutex _mutex;
    // (class path, name, signature) -> method
    std::map<std::tuple<std::string, std::string, std::string>, HostMethodInfo> _methods;
};

} // namespace vexa
