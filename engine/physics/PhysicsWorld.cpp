/*
 * Runs a Chipmunk space for a scene: it steps the simulation, answers rectangle queries and draws
 * the shapes for debugging. A step locks the world, syncs, advances Chipmunk, writes the results
 * back, then unlocks and calls flush; that order keeps deferred changes out of a running
 * simulation. Chipmunk's coordinates are relative to _originX and _originY: positions going out
 * add the origin and query rectangles coming in subtract it. Bodies can outlive the world, so the
 * destructor unlinks them before it frees the space.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Node.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_unsafe.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace vexa {

namespace {

/** Debian's Chipmunk is built with its debug checks on, and the first space it makes prints two
 *  lines on the standard output ("Initializing cpSpace ...", "Compile with -DNDEBUG ...").
 *  Nothing the player did not ask for may appear there, so the output descriptor points at
 *  /dev/null while the first space of the process is made; later spaces print nothing. */
cpSpace* newSpaceQuietly() {
    static std::once_flag first;
    cpSpace* made = nullptr;
    bool madeFirst = false;
    std::call_once(first, [&] {
        madeFirst = true;
        // Text already buffered is written to the real output first, or it would be lost to
        // /dev/null along with Chipmunk's lines.
        std::fflush(stdout);
        const int saved = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const bool redirected = saved >= 0 && null >= 0 && ::dup2(null, STDOUT_FILENO) >= 0;
        made = cpSpaceNew();
        // The lines may still sit in the stream's buffer: they go to /dev/null too.
        std::fflush(stdout);
        if (redirected) ::dup2(saved, STDOUT_FILENO);
        if (null >= 0) ::close(null);
        if (saved >= 0) ::close(saved);
    });
    // Only the call that ran the block returns the space made in it; a call that waited or came
    // later makes its own.
    return madeFirst ? made : cpSpaceNew();
}

} // namespace

PhysicsWorld::PhysicsWorld(Scene* scene) : _scene(scene), _moveStamp(newMoveStamp()) {
    _space = newSpaceQuietly();
    if (!_space) return;
    cpSpaceSetUserData(_space, this);
    cpSpaceSetIterations(_space, 10);
    cpSpaceSetGravity(_space, cpv(_gravity.x, _gravity.y));
    // The whole contact rule lives in the default handler: every shape keeps Chipmunk's
    // accept-all filter, because Chipmunk's own group test means something else.
    installHandlers();
    // The query shape stays out of the space, on a body at the origin, so its corners are Chipmunk
    // coordinates as they stand. The unit square is a placeholder: getShapesInRect replaces the
    // corners before each query.
    _queryBody = cpBodyNewStatic();
    const cpVect unit[4] = {cpv(0, 0), cpv(1, 0), cpv(1, 1), cpv(0, 1)};
    if (_queryBody) _queryShape = cpPolyShapeNewRaw(_queryBody, 4, unit, 0.0);
}

PhysicsWorld::~PhysicsWorld() {
    _destroying = true;
    // Contacts end silently: listeners may already be gone with the scene.
    markAllRecordsDead();
    while (!_inSpace.empty()) {
        PhysicsBody* b = _inSpace.back();
        _inSpace.pop_back();
        // Shapes leave before their body, as Chipmunk expects; _removed is walked too, since a
        // shape taken off its body can still be in the space.
        for (PhysicsShape* s : b->_shapes)
            if (s->_cpShape && cpShapeGetSpace(s->_cpShape)) cpSpaceRemoveShape(_space, s->_cpShape);
        for (PhysicsShape* s : b->_removed)
            if (s->_cpShape && cpShapeGetSpace(s->_cpShape)) cpSpaceRemoveShape(_space, s->_cpShape);
        if (b->_cpBody && cpBodyGetSpace(b->_cpBody)) cpSpaceRemoveBody(_space, b->_cpBody);
        b->_spaceWorld = nullptr;
        // A body may outlive its world and join another one.
        if (b->_countedOn) b->_countedOn->addPhysicsBodiesBelow(-1);
        b->_countedOn = nullptr;
        // This mark and the watched index refer to lists cleared below; left stale, they would
        // follow the body into the next world it joins.
        b->_dirtyQueued = false;
        b->_watchedIndex = PhysicsBody::NOT_WATCHED;
    }
    _dirty.clear();
    _watched.clear();
    for (PhysicsBody* b : _attached)
        b->_world = nullptr;
    _attached.clear();
    // The queue is emptied before the releases, since a release may destroy a body and run code
    // while this loop is still going.
    std::vector<PhysicsBody*> queue;
    queue.swap(_queue);
    for (PhysicsBody* b : queue)
        b->release();
    _keepAlive.clear();
    freeOrphans();
    deleteAllRecords();
    if (_queryShape) cpShapeFree(_queryShape);
    if (_queryBody) cpBodyFree(_queryBody);
    if (_space) cpSpaceFree(_space);
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) return;
    _gravity = gravity;
    if (_space) cpSpaceSetGravity(_space, cpv(gravity.x, gravity.y));
}

void PhysicsWorld::step(float dt) {
    if (!_autoStep || !_space || _destroying) return;
    // A step asked from a callback would run Chipmunk inside itself.
    if (_lock > 0 || _flushing) return;
    // Written as a negated comparison so that NaN is refused along with zero and negative steps.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    ++_lock;
    syncBeforeStep(dt);
    cpSpaceStep(_space, dt);
    writeBackAfterStep();
    --_lock;
    // Called with this step's lock released, so that changes which had to wait for the step can be
    // applied.
    flush();
}

Vec2 PhysicsWorld::toScene(double x, double y) const {
    return {static_cast<float>(x + _originX), static_cast<float>(y + _originY)};
}

// ---- queries ------------------------------------------------------------------------------

namespace {
struct RectQuery {
    const PhysicsWorld* world;
    std::vector<PhysicsShape*>* out;
};
} // namespace

std::vector<PhysicsShape*> PhysicsWorld::getShapesInRect(const Rect& rect) const {
    std::vector<PhysicsShape*> out;
    if (!_space || !_queryShape) return out;
    double x0 = rect.getMinX(), x1 = rect.getMaxX(), y0 = rect.getMinY(), y1 = rect.getMaxY();
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return out;
    // Ordered corners keep the rectangle counter-clockwise, as the raw vertex call needs, and give
    // the minimum side test below a positive width to compare.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // A rectangle without area still finds what lies on it.
    const double minSide = 1e-3;
    // A rectangle with both sides at x = 5 becomes 5 to 5.001.
    if (x1 - x0 < minSide) x1 = x0 + minSide;
    if (y1 - y0 < minSide) y1 = y0 + minSide;
    x0 -= _originX;
    x1 -= _originX;
    y0 -= _originY;
    y1 -= _originY;
    cpVect verts[4] = {cpv(x0, y0), cpv(x1, y0), cpv(x1, y1), cpv(x0, y1)};
    cpPolyShapeSetVertsRaw(_queryShape, 4, verts);
    RectQuery q{this, &out};
    cpSpaceShapeQuery(
        _space, _queryShape,
        [](cpShape* shape, cpContactPointSet*, void* data) {
            auto* query = static_cast<RectQuery*>(data);
            auto* s = static_cast<PhysicsShape*>(cpShapeGetUserData(shape));
            if (s && query->world->isLive(s)) query->out->push_back(s);
        },
        &q);
    // Sorting by serial makes the order independent of Chipmunk's index and puts equal pointers
    // side by side, which std::unique needs.
    std::sort(out.begin(), out.end(),
              [](const PhysicsShape* a, const PhysicsShape* b) { return a->getSerial() < b->getSerial(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<PhysicsBody*> PhysicsWorld::getBodies() const {
    std::vector<PhysicsBody*> out;
    for (PhysicsBody* b : _inSpace)
        if (b->wantsSpace() && b->_world == this) out.push_back(b);
    return out;
}

// ---- debug drawing ------------------------------------------------------------------------

Color4F PhysicsWorld::debugColorForCategory(unsigned int categoryBitmask) {
    // Tested first, since the search below would stop at bit 0 for the full mask and give green.
    if (categoryBitmask == 0xFFFFFFFFu) return Color4F(1.0f, 1.0f, 1.0f, 1.0f);
    // Zero must be caught here, as the loop below would find no set bit to stop at.
    if (categoryBitmask == 0) return Color4F(0.55f, 0.55f, 0.55f, 1.0f);
    static constexpr float kPalette[8][3] = {
        {0.30f, 1.00f, 0.30f}, // green
        {0.30f, 0.75f, 1.00f}, // sky blue
        {1.00f, 0.30f, 0.30f}, // red
        {1.00f, 0.90f, 0.20f}, // yellow
        {1.00f, 0.35f, 1.00f}, // magenta
        {1.00f, 0.60f, 0.15f}, // orange
        {0.65f, 0.45f, 1.00f}, // violet
        {0.20f, 0.85f, 0.75f}, // teal
    };
    // The lowest set bit picks the colour: 0x0C gives bit 2, red; 0x100 gives bit 8, which wraps
    // to 0, green.
    unsigned int bit = 0;
    while (!(categoryBitmask & (1u << bit)))
        ++bit;
    const float* c = kPalette[bit % 8];
    return Color4F(c[0], c[1], c[2], 1.0f);
}

void PhysicsWorld::debugDraw(const PhysicsDebugDraw& draw) const {
    auto world = [this](cpBody* body, cpVect p) {
        cpVect w = cpBodyLocalToWorld(body, p);
        return toScene(w.x, w.y);
    };
    for (PhysicsBody* b : _inSpace) {
        if (!b->wantsSpace() || b->_world != this) continue;
        cpBody* body = b->_cpBody;
        float angle = static_cast<float>(cpBodyGetAngle(body));
        for (PhysicsShape* s : b->_shapes) {
            cpShape* shape = s->_cpShape;
            if (!shape || !cpShapeGetSpace(shape)) continue;
            Color4F color = debugColorForCategory(s->getCategoryBitmask());
            if (s->isSensor()) color = Color4F(color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, color.a);
            switch (s->getType()) {
            case PhysicsShape::Type::BOX:
            case PhysicsShape::Type::POLYGON: {
                // Corners are read from Chipmunk, so a polygon whose new points are still pending
                // is drawn with its old outline. The index wraps to close it: with n = 4, i = 3
                // joins corner 3 to corner 0.
                int n = cpPolyShapeGetCount(shape);
                for (int i = 0; i < n && draw.drawSegment; ++i)
                    draw.drawSegment(world(body, cpPolyShapeGetVert(shape, i)),
                                     world(body, cpPolyShapeGetVert(shape, (i + 1) % n)), 0.0f, color);
                break;
            }
            case PhysicsShape::Type::CIRCLE:
                if (draw.drawCircle)
                    draw.drawCircle(world(body, cpCircleShapeGetOffset(shape)),
                                    static_cast<float>(cpCircleShapeGetRadius(shape)), angle, color);
                break;
            case PhysicsShape::Type::EDGESEGMENT:
                if (draw.drawSegment)
                    draw.drawSegment(world(body, cpSegmentShapeGetA(shape)),
                                     world(body, cpSegmentShapeGetB(shape)),
                                     static_cast<float>(cpSegmentShapeGetRadius(shape)), color);
                break;
            }
        }
    }
}

} // namespace vexa
