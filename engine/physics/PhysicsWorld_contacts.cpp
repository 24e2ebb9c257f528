// PhysicsWorld: the contact rule and the delivery of contacts to the listeners.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsContactPostSolve.h"
#include "engine/physics/PhysicsContactPreSolve.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Node.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <memory>
#include <new>

namespace vexa {

/** One reported contact, from begin to separate; the arbiter's user data. */
struct PhysicsWorld::ContactRecord {
    // Owned here, so the contact handed to listeners dies with the record in freeRecord, right
    // after the separate callbacks.
    std::unique_ptr<PhysicsContact> contact;
    // Fixed at begin and read again by onPreSolve in each step; a sensor pair has false here yet
    // still gets its begin, pre-solve and separate callbacks.
    bool collide = false; // the masks let the shapes collide
    bool dead = false;    // a shape died inside Chipmunk: nothing more is reported
    // The record's own place in _records, kept current by freeRecord so that removal needs no
    // search.
    std::size_t index = 0;
    // Told of the begin: they hear the separate even when their node was paused since (a body
    // taken away during a pause still ends its contact for them).
    std::vector<RefPtr<EventListenerPhysicsContact>> heardBegin;
};

namespace {
// Arbiter user data of a pair that collides on the masks alone, without callbacks.
unsigned char s_collideOnly = 0;
} // namespace

// Chipmunk takes plain C function pointers, so these static functions recover the world from the
// handler's user data and pass the arbiter on to its private methods.
struct PhysicsWorldCallbacks {
    static cpBool begin(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        return static_cast<PhysicsWorld*>(data)->onBegin(arb) ? cpTrue : cpFalse;
    }
    static cpBool preSolve(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        return static_cast<PhysicsWorld*>(data)->onPreSolve(arb) ? cpTrue : cpFalse;
    }
    static void postSolve(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        static_cast<PhysicsWorld*>(data)->onPostSolve(arb);
    }
    static void separate(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        static_cast<PhysicsWorld*>(data)->onSeparate(arb);
    }
};

// The default handler serves the pairs of collision types that have no handler of their own. Its
// userData comes back as the data argument of each callback, hence the world pointer.
void PhysicsWorld::installHandlers() {
    cpCollisionHandler* h = cpSpaceAddDefaultCollisionHandler(_space);
    h->beginFunc = &PhysicsWorldCallbacks::begin;
    h->preSolveFunc = &PhysicsWorldCallbacks::preSolve;
    h->postSolveFunc = &PhysicsWorldCallbacks::postSolve;
    h->separateFunc = &PhysicsWorldCallbacks::separate;
    h->userData = this;
}

// Silences the records without freeing them, because arbiters may still hold pointers to them;
// onSeparate then frees a dead record without calling a listener.
void PhysicsWorld::markAllRecordsDead() {
    for (ContactRecord* r : _records)
        r->dead = true;
}

// Run this only when Chipmunk can no longer call back with one of these records, since the
// arbiters' user data is not cleared here.
void PhysicsWorld::deleteAllRecords() {
    for (ContactRecord* r : _records)
        delete r;
    _records.clear();
}

// Removal swaps the last record into the gap, so the order of _records is not kept. With three
// records, freeing index 0 moves the record at index 2 to 0 and rewrites its index; freeing the
// last one just pops it.
void PhysicsWorld::freeRecord(ContactRecord* r) {
    std::size_t i = r->index;
    if (i < _records.size() && _records[i] == r) {
        _records[i] = _records.back();
        _records[i]->index = i;
        _records.pop_back();
    }
    delete r;
}

// Called when a shape is dying. The record stays allocated because its arbiter still points at it,
// but from here on its shape pointers must not be followed, which is why the callbacks test dead
// first.
void PhysicsWorld::neutralizeRecords(const PhysicsShape* shape) {
    for (ContactRecord* r : _records)
        if (r->contact->_shapeA == shape || r->contact->_shapeB == shape) r->dead = true;
}

// Fills out with a retained snapshot, so a callback may add, remove or release listeners without
// disturbing the caller's loop. The callers check isRegistered again before each call, as an
// earlier callback may have unregistered a later listener.
void PhysicsWorld::collectListeners(std::vector<RefPtr<EventListenerPhysicsContact>>& out,
                                    const ContactRecord* separating) const {
    out.clear();
    // Without a separating record this is false for every listener, so paused ones are left out of
    // begin, pre-solve and post-solve.
    auto heardBegin = [separating](const EventListenerPhysicsContact* l) {
        if (!separating) return false;
        for (const auto& h : separating->heardBegin)
            if (h.get() == l) return true;
        return false;
    };
    for (EventListenerPhysicsContact* l : EventListenerPhysicsContact::getAllListeners()) {
        if (!l->isRegistered() || !l->isEnabled()) continue;
        if (l->isPaused() && !heardBegin(l)) continue;
        // A listener tied to a node hears only the world of that node's scene; one without a node
        // passes this test for any world.
        Node* node = l->getAssociatedNode();
        if (node && node->getScene() != _scene) continue;
        out.emplace_back(l);
    }
}

// Retains both shapes, their bodies and the bodies' user data until flush empties _keepAlive, so a
// callback may drop its last reference to them while Chipmunk is still working.
void PhysicsWorld::keepContactAlive(const PhysicsContact& contact) {
    for (PhysicsShape* s : {contact._shapeA, contact._shapeB}) {
        _keepAlive.emplace_back(s);
        PhysicsBody* b = s->_body;
        // A body already being destroyed cannot be saved by another retain.
        if (!b || b->_dying) continue;
        _keepAlive.emplace_back(b);
        if (b->_userData) _keepAlive.emplace_back(b->_userData);
    }
}

void PhysicsWorld::fillContactData(cpArbiter* arb, ContactRecord* r) {
    cpContactPointSet set = cpArbiterGetContactPointSet(arb);
    if (set.count <= 0) return; // keep the last touch (a separation has no points)
    PhysicsContactData& d = r->contact->_data;
    d.count = std::min(set.count, PhysicsContactData::POINT_MAX);
    for (int i = 0; i < d.count; ++i) {
        // The contact point is the midpoint between the two surfaces: with pointA at (0, 0) and
        // pointB at (0, 2) it is (0, 1), before toScene makes it a scene point.
        cpVect p = cpvlerp(set.points[i].pointA, set.points[i].pointB, 0.5);
        d.points[i] = toScene(p.x, p.y);
    }
    cpShape *a = nullptr, *b = nullptr;
    cpArbiterGetShapes(arb, &a, &b);
    // Chipmunk's order of two shapes of one kind may change from step to step; ours does not.
    float sign = a == r->contact->_shapeA->_cpShape ? 1.0f : -1.0f;
    // The normal is flipped when Chipmunk's first shape is our B: (0, 1) is then stored as (0,
    // -1).
    d.normal = Vec2(static_cast<float>(set.normal.x) * sign, static_cast<float>(set.normal.y) * sign);
}

bool PhysicsWorld::onBegin(cpArbiter* arb) {
    // Null user data marks a pair with nothing to report, so each early refusal below makes the
    // later onSeparate a no-op.
    cpArbiterSetUserData(arb, nullptr);
    if (_destroying) return false;
    cpShape *ca = nullptr, *cb = nullptr;
    cpArbiterGetShapes(arb, &ca, &cb);
    auto* a = static_cast<PhysicsShape*>(cpShapeGetUserData(ca));
    auto* b = static_cast<PhysicsShape*>(cpShapeGetUserData(cb));
    // A shape disabled or taken off earlier in this step no longer meets anything.
    if (!a || !b || !isLive(a) || !isLive(b)) return false;
    // Different non-zero groups: nothing at all, not even callbacks.
    if (a->_group != 0 && b->_group != 0 && a->_group != b->_group) return false;
    // Both directions must match. Categories 1 and 2 with contact-test masks 2 and 1 give 1 & 1
    // and 2 & 2, so the pair is reported; if either mask were 0 it would not be.
    bool report = (a->_category & b->_contactTest) != 0 && (a->_contactTest & b->_category) != 0;
    bool collide = !a->_sensor && !b->_sensor && (a->_category & b->_collision) != 0 &&
                   (b->_category & a->_collision) != 0;
    if (!report) {
        if (!collide) return false;
        // Only the address of this tag matters: the other callbacks compare against it before they
        // cast the user data to a ContactRecord.
        cpArbiterSetUserData(arb, &s_collideOnly);
        return true;
    }
    // The shape with the lower serial becomes A, whichever order Chipmunk used.
    if (b->_serial < a->_serial) std::swap(a, b);
    auto* r = new (std::nothrow) ContactRecord;
    if (r) r->contact.reset(new (std::nothrow) PhysicsContact());
    if (!r || !r->contact) {
        // Out of memory: the pair behaves as one without callbacks.
        delete r;
        if (!collide) return false;
        cpArbiterSetUserData(arb, &s_collideOnly);
        return true;
    }
    PhysicsContact& c = *r->contact;
    c._world = this;
    c._shapeA = a;
    c._shapeB = b;
    r->collide = collide;
    r->index = _records.size();
    _records.push_back(r);
    cpArbiterSetUserData(arb, r);
    fillContactData(arb, r);
    c._eventCode = PhysicsContact::EventCode::BEGIN;

    std::vector<RefPtr<EventListenerPhysicsContact>> listeners;
    collectListeners(listeners);
    if (!listeners.empty()) keepContactAlive(c);
    // Everyone collected is noted, even a listener without a begin callback, so that a later pause
    // does not cost it the separate.
    r->heardBegin = listeners;
    bool accepted = true;
    for (auto& l : listeners) {
        // An earlier callback may have destroyed one of the shapes, and the contact must not be
        // shown to anyone after that.
        if (r->dead) break;
        if (!l->isRegistered() || !l->onContactBegin) continue;
        // The callback is copied so that it survives replacing or clearing itself on the listener
        // while it runs.
        auto cb = l->onContactBegin;
        // One refusal decides the result, but the remaining listeners are still told.
        if (!cb(c)) accepted = false;
    }
    // Refused: Chipmunk ignores the pair until it separates, and separate still comes.
    return accepted && !r->dead;
}

bool PhysicsWorld::onPreSolve(cpArbiter* arb) {
    void* data = cpArbiterGetUserData(arb);
    if (!data || _destroying) return false;
    cpShape *ca = nullptr, *cb = nullptr;
    cpArbiterGetShapes(arb, &ca, &cb);
    auto* a = static_cast<PhysicsShape*>(cpShapeGetUserData(ca));
    auto* b = static_cast<PhysicsShape*>(cpShapeGetUserData(cb));
    // Checked anew in each step: a shape disabled by a callback stays in the space until the queue
    // is flushed, and must stop colliding before that.
    bool live = a && b && isLive(a) && isLive(b);
    if (data == &s_collideOnly) return live;
    auto* r = static_cast<ContactRecord*>(data);
    if (r->dead || !live) return false;
    PhysicsContact& c = *r->contact;
    fillContactData(arb, r);
    c._eventCode = PhysicsContact::EventCode::PRESOLVE;
    std::vector<RefPtr<EventListenerPhysicsContact>> listeners;
    collectListeners(listeners);
    if (!listeners.empty()) keepContactAlive(c);
    PhysicsContactPreSolve solve(arb);
    bool keep = true;
    for (auto& l : listeners) {
        if (r->dead) break;
        if (!l->isRegistered() || !l->onContactPreSolve) continue;
        auto cb = l->onContactPreSolve;
        if (!cb(c, solve)) keep = false;
    }
    // A false result skips the collision for this step only, unlike a refused begin. Chipmunk
    // calls post-solve just for pairs it solves, so a pair whose masks do not collide gets none.
    return keep && r->collide && !r->dead;
}

void PhysicsWorld::onPostSolve(cpArbiter* arb) {
    void* data = cpArbiterGetUserData(arb);
    if (!data || data == &s_collideOnly || _destroying) return;
    auto* r = static_cast<ContactRecord*>(data);
    PhysicsContact& c = *r->contact;
    // The dead test comes first because isLive reads the shapes, which may be gone.
    if (r->dead || !isLive(c._shapeA) || !isLive(c._shapeB)) return;
    c._eventCode = PhysicsContact::EventCode::POSTSOLVE;
    std::vector<RefPtr<EventListenerPhysicsContact>> listeners;
    collectListeners(listeners);
    if (!listeners.empty()) keepContactAlive(c);
    const PhysicsContactPostSolve solve(arb);
    for (auto& l : listeners) {
        if (r->dead) break;
        if (!l->isRegistered() || !l->onContactPostSolve) continue;
        auto cb = l->onContactPostSolve;
        cb(c, solve);
    }
}

void PhysicsWorld::onSeparate(cpArbiter* arb) {
    void* data = cpArbiterGetUserData(arb);
    // Cleared before any listener runs, because the record is freed below and Chipmunk may reuse
    // the arbiter if the shapes touch again.
    cpArbiterSetUserData(arb, nullptr);
    if (!data || data == &s_collideOnly) return;
    auto* r = static_cast<ContactRecord*>(data);
    if (!r->dead && !_destroying) {
        PhysicsContact& c = *r->contact;
        // The contact data is not refreshed, so listeners see the points and normal of the last
        // touch.
        c._eventCode = PhysicsContact::EventCode::SEPARATE;
        c._removal = cpArbiterIsRemoval(arb) != cpFalse;
        std::vector<RefPtr<EventListenerPhysicsContact>> listeners;
        collectListeners(listeners, r);
        if (!listeners.empty()) keepContactAlive(c);
        for (auto& l : listeners) {
            if (r->dead) break;
            if (!l->isRegistered() || !l->onContactSeparate) continue;
            auto cb = l->onContactSeparate;
            cb(c);
        }
    }
    // Outside the condition, so that dead records, and those separating while the world is
    // destroyed, are freed too.
    freeRecord(r);
}

} // namespace vexa
