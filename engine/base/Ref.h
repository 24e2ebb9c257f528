#pragma once
// Ref: the reference-counted base of every scene-graph object.
// A new object starts with a count of 1 owned by its creator; autorelease() hands that
// reference to the frame's pool, which drops it when the frame ends (step 9 of the frame).

namespace vexa {

class Ref {
public:
    virtual ~Ref();

    /** Adds one reference. */
    void retain();
    /** Drops one reference; the object is deleted when the count reaches 0. */
    void release();
    /** Hands one reference to the current autorelease pool; returns this. */
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    unsigned int _referenceCount = 1;
};

/** Retains p when it is not null. */
inline void safeRetain(Ref* p) {
    if (p) p->retain();
}
/** Releases p when it is not null and sets it to null. */
template <class T>
inline void safeRelease(T*& p) {
    if (p) {
        p->release();
        p = nullptr;
    }
}

/** Keeps a reference to a Ref for as long as it lives (a scoped retain). */
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) { safeRetain(_p); }
    RefPtr(const RefPtr& o) : _p(o._p) { safeRetain(_p); }
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() { safeRelease(_p); }
    RefPtr& operator=(const RefPtr& o) {
        reset(o._p);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            safeRelease(_p);
            _p = o._p;
            o._p = nullptr;
        }
        return *this;
    }
    void reset(T* p = nullptr) {
        safeRetain(p);
        safeRelease(_p);
        _p = p;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const RefPtr& o) const { return _p == o._p; }

private:
    T* _p = nullptr;
};

} // namespace vexa
