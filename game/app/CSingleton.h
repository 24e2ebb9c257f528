#pragma once
// CSingleton<T>: the base of every manager singleton. The instance is made on the first
// getInstance() with a non-throwing allocation; its constructor publishes it at once (code
// inside T's own constructor already sees it) and registers its destruction with
// CSingletonMgr. Destroying the instance sets the pointer back to null.

#include "game/app/CSingletonMgr.h"

#include <new>

template <class T>
class CSingleton {
public:
    /** The instance, made on first use; null only when the allocation failed. */
    static T* getInstance() {
        if (!_singleton) (void)new (std::nothrow) T();
        return _singleton;
    }

    /** The instance pointer; null before the first getInstance() and after destruction. */
    static T* _singleton;

protected:
    CSingleton() {
        T* self = static_cast<T*>(this);
        _singleton = self;
        // The captured pointer is deleted only while it is still the live instance, so an
        // instance destroyed earlier by hand is never deleted twice.
        CSingletonMgr::regiserGlobalInstanceDestoryFun([self] {
            if (self && _singleton == self) delete self;
        });
    }
    virtual ~CSingleton() {
        if (_singleton == static_cast<T*>(this)) _singleton = nullptr;
    }
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;
};

template <class T>
T* CSingleton<T>::_singleton = nullptr;
