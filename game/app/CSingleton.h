#pragma once
// CSingleton<T>: the base of every manager singleton. The instance is made on the first
// getInstance() with a non-throwing allocation; its constructor publishes it at once (code
// inside T's own constructor already sees it) and registers its destruction with
// CSingletonMgr. Destroying the instance sets the pointer back to null.

#include "game/app/CSingletonMgr.h"

#include <cstddef>
#include <new>

template <class T>
class CSingleton {
public:
    /** The instance, made on first use; null only when the allocation failed. */
    static T* getInstance() {
        if (!_singleton) {
            // Publish the instance's address before T's constructor runs, so that code inside
            // it sees the instance; the base constructor then registers its destruction.
            void* storage = ::operator new(sizeof(T), std::nothrow);
            if (!storage) return nullptr;
            _singleton = static_cast<T*>(storage);
            ::new (storage) T();
        }
        return _singleton;
    }

    /** The instance pointer; null before the first getInstance() and after destruction. */
    static T* _singleton;

protected:
    CSingleton() {
        T* self = derivedFromBase(this);
        if (!_singleton) _singleton = self; // constructed in place, not through getInstance

        // The captured pointer is deleted only while it is still the live instance, so an
        // instance destroyed earlier by hand is never deleted twice.
        CSingletonMgr::regiserGlobalInstanceDestoryFun([self] {
            if (self && _singleton == self) delete self;
        });
    }
    virtual ~CSingleton() {
        if (_singleton == derivedFromBase(this)) _singleton = nullptr;
    }
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

private:
    // The T that contains this base, found by address: during the base's construction and
    // destruction the object is not yet (or no longer) a T, so a static_cast downcast would
    // be undefined there.
    static T* derivedFromBase(CSingleton* base) {
        alignas(T) static unsigned char probe[sizeof(T)];
        T* fake = reinterpret_cast<T*>(probe);
        std::ptrdiff_t offset = reinterpret_cast<unsigned char*>(static_cast<CSingleton*>(fake)) - probe;
        return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(base) - offset);
    }
};

template <class T>
T* CSingleton<T>::_singleton = nullptr;
