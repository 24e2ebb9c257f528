#pragma once
// AutoreleasePool: the references handed over by Ref::autorelease(), dropped at the end of
// every frame (step 9 of the frame) or when a test calls clear(). One pool per process, used
// on the main thread only.

#include <cstddef>
#include <vector>

namespace vexa {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    /** Takes over one reference of obj; it is released by the next clear(). */
    void addObject(Ref* obj);
    /** Releases every pooled reference, also those added by destructors while clearing. */
    void clear();
    bool contains(const Ref* obj) const;
    std::size_t size() const { return _objects.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> _objects;
};

} // namespace vexa
