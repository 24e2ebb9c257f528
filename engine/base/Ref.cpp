/*
 * Carries out the counting: release() deletes the object at zero, while autorelease() passes on an
 * existing reference without raising the count.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

#include <cassert>

namespace vexa {

Ref::~Ref() = default;

void Ref::retain() {
    assert(_referenceCount > 0 && "retain() on a deleted Ref: keep a reference before the last release");
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "release() on a deleted Ref: a release without a matching retain");
    // Members must not be touched after this line, since the object may be gone.
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

} // namespace vexa
