/*
 * Holds references until clear releases them in batches. An object added twice is released twice,
 * so each entry must stand for a reference of its own.
 */
#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace vexa {

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* obj) {
    if (obj) _objects.push_back(obj);
}

void AutoreleasePool::clear() {
    // Releasing may destroy objects whose destructors autorelease others: loop until empty.
    while (!_objects.empty()) {
        // Swapping the list out keeps the loop valid when a release adds to the pool; such
        // additions wait for the next round. From here on, contains and size no longer see the
        // batch being released.
        std::vector<Ref*> batch;
        batch.swap(_objects);
        for (Ref* obj : batch)
            obj->release();
    }
}

bool AutoreleasePool::contains(const Ref* obj) const {
    return std::find(_objects.begin(), _objects.end(), obj) != _objects.end();
}

} // namespace vexa
