#pragma once
// CWorldObjectHandle: a weak handle to a world object, for work that runs in a later frame
// (a function queued for the main thread, a delayed call, an animation or action call-back).
// It keeps no reference, so it makes no cycle with the object's own nodes; it gives the object
// back only while the object lives and is in a world with no removal pending, so queued work
// for an object that has left the world (or died) does nothing. whileInWorld wraps a call-back
// in such a check. Main thread only.

#include "game/world/CGameWorldObject.h"

#include "engine/base/Ref.h"

#include <type_traits>
#include <utility>

template <class T>
class CWorldObjectHandle {
    static_assert(std::is_base_of_v<CGameWorldObject, T>, "a world object handle names a CGameWorldObject");

public:
    CWorldObjectHandle() = default;
    /** A handle to obj (null gives an empty handle, as does a failed allocation). */
    explicit CWorldObjectHandle(T* obj)
        : _obj(obj), _life(obj ? static_cast<CGameWorldObject*>(obj)->getLifeRecord() : nullptr) {
        if (!_life) _obj = nullptr;
    }

    /** The object while it lives and is in a world with no removal pending; else null. */
    T* get() const {
        T* obj = getAlive();
        return obj && static_cast<const CGameWorldObject*>(obj)->isInGameWorld() ? obj : nullptr;
    }
    /** The object while it lives, in a world or not; else null. */
    T* getAlive() const { return _life && _life->isAlive() ? _obj : nullptr; }
    /** True when the handle was made for this very object and the object still lives. */
    bool refersTo(const T* obj) const { return obj && getAlive() == obj; }

private:
    T* _obj = nullptr;                                // not owned; valid while _life says so
    vexa::RefPtr<CGameWorldObject::LifeRecord> _life; // retained: outlives the object
};

/** A call-back that calls fn(obj, args...) only while obj lives and is in a world (see
 *  CWorldObjectHandle); otherwise it does nothing. For any queue that takes a callable:
 *  performFunctionInMainThread(whileInWorld(this, [](CBlock* b) {...})), a scheduler timer
 *  (args: the float dt), an armature's movement or frame call-back. fn must be copyable. */
template <class T, class F>
auto whileInWorld(T* obj, F fn) {
    return [handle = CWorldObjectHandle<T>(obj), fn = std::move(fn)](auto&&... args) {
        T* o = handle.get();
        if (!o) return;
        vexa::RefPtr<T> keep(o); // fn may make the object leave its world and lose its owner
        fn(o, std::forward<decltype(args)>(args)...);
    };
}
