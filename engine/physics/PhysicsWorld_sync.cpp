// PhysicsWorld: putting bodies where their nodes are before a step, and writing simulated bodies
// back after it.
//
// The incremental sync works from what moved. A node with bodies below it reports its first
// transform change of a step (Node::markTransformDirty); the sync takes the topmost reported
// nodes as groups. A group whose node only changed its position moved all its bodies by one
// translation, so it costs nothing beyond that translation: when it is the translation most
// bodies share, the world's Chipmunk origin moves by it and its bodies are not even visited.
// Bodies are looked at one by one only where that does not hold: below a node moved in another
// way, below a moved node inside a group, in a group that moved by another translation than the
// origin, bodies that simulate or are pinned to an ancestor, and bodies that joined or changed.
// Each body looked at goes through the same placement as in the full sync, so both put every
// body in the same place.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace vexa {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr double kTolerance = 1e-3;      // design units; below what any node move means
constexpr double kAngleTolerance = 1e-6; // radians
constexpr double kMaxTurn = 0.5;         // radians per step counted as turning, not a jump

bool finitePose(const Vec2& p, float angle) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(angle);
}

bool near(double ax, double ay, double bx, double by) {
    return std::fabs(ax - bx) <= kTolerance && std::fabs(ay - by) <= kTolerance;
}

/** The parent's world angle and whether it mirrors (see PhysicsBody's angle rule). */
void parentAngle(const Node* parent, float* angle, bool* mirrored) {
    *angle = 0.0f;
    *mirrored = false;
    if (!parent) return;
    Mat4 m = parent->getNodeToWorldTransform();
    float det = m.m[0] * m.m[5] - m.m[1] * m.m[4];
    float cx = m.m[0], cy = m.m[1];
    if (det < 0.0f) {
        *mirrored = true;
        cx = -cx;
        cy = -cy;
    }
    if (cx != 0.0f || cy != 0.0f)
        *angle = std::atan2(cy, cx);
    else if (m.m[4] != 0.0f || m.m[5] != 0.0f)
        *angle = std::atan2(-m.m[4], m.m[5]);
}
} // namespace

unsigned long long PhysicsWorld::newMoveStamp() {
    static unsigned long long last = 0;
    return ++last;
}

void PhysicsWorld::setIncrementalSync(bool on) {
    if (on == _incremental) return;
    _incremental = on;
    // Each way keeps its own records of the frames and of what is in place.
    _framesDirty = true;
    if (on)
        _lookAll = true;
    else
        _forceSync = true;
}

// ---- moves reported by the nodes ----------------------------------------------------------

void PhysicsWorld::noteNodeMoved(Node* node, bool move) {
    if (node->_physicsMoveStamp == _moveStamp) {
        if (!move) _moved[node->_physicsMoveIndex].move = false;
        return;
    }
    node->_physicsMoveStamp = _moveStamp;
    node->_physicsMoveIndex = static_cast<unsigned int>(_moved.size());
    // A move of the position alone translates everything below; its size is known from the
    // translation before, which the cached transform still holds unless it is out of date.
    MovedNode entry{node, move && !node->_transformDirty, Vec2::ZERO};
    if (entry.move) entry.fromMove = Vec2(node->_transform.m[12], node->_transform.m[13]);
    _moved.push_back(entry);
}

void PhysicsWorld::forgetMovedNode(Node* node) {
    if (node->_physicsMoveStamp != _moveStamp) return;
    if (node->_physicsMoveIndex < _moved.size() && _moved[node->_physicsMoveIndex].node == node)
        _moved[node->_physicsMoveIndex].node = nullptr;
    node->_physicsMoveStamp = 0;
}

// ---- frames -------------------------------------------------------------------------------

void PhysicsWorld::assignFrames() {
    _framesDirty = false;
    _framesRevision = _incremental ? Node::bodyTreeRevision() : Node::treeRevision();
    // Every node above a simulated body; only looked up, never walked, so the order of the set
    // cannot reach the results.
    std::unordered_set<const Node*> aboveSimulated;
    if (_incremental) {
        for (PhysicsBody* b : _watched) {
            if (!b->_cpSimulated) continue;
            for (const Node* p = b->_node->getParent(); p; p = p->getParent())
                if (!aboveSimulated.insert(p).second) break; // its ancestors are in already
        }
        // Without simulated bodies no static body has a frame: nothing to find.
        if (aboveSimulated.empty() && _framedBodies == 0) {
            _frames.clear();
            return;
        }
    } else {
        for (PhysicsBody* b : _inSpace) {
            if (!b->_cpSimulated || !b->wantsSpace() || b->_world != this) continue;
            for (const Node* p = b->_node->getParent(); p; p = p->getParent())
                if (!aboveSimulated.insert(p).second) break;
        }
    }
    // The frame list keeps the origins of frames that stay frames (compared by address only).
    std::vector<FrameTrack> previous;
    previous.swap(_frames);
    std::unordered_map<const Node*, int> index;
    std::unordered_map<const Node*, int> before;
    for (std::size_t i = 0; i < previous.size(); ++i)
        before.emplace(previous[i].node, static_cast<int>(i));
    _framedBodies = 0;
    for (PhysicsBody* b : _inSpace) {
        Node* frame = nullptr;
        if (b->_cpStatic && b->wantsSpace() && b->_world == this && !aboveSimulated.empty())
            for (Node* p = b->_node; p; p = p->getParent())
                if (aboveSimulated.count(p)) {
                    frame = p;
                    break;
                }
        if (frame != b->_frameNode) {
            b->_frameNode = frame;
            b->_frameKnown = false;
            if (_incremental) markBodyDirty(b);
        }
        b->_frameIndex = -1;
        if (!frame) continue;
        ++_framedBodies;
        if (!_incremental) continue;
        auto [it, added] = index.emplace(frame, static_cast<int>(_frames.size()));
        if (added) {
            auto old = before.find(frame);
            if (old != before.end()) {
                _frames.push_back(previous[old->second]);
            } else {
                // A new frame: its move is known from the next sync on.
                Mat4 m = frame->getNodeToWorldTransform();
                bool known = std::isfinite(m.m[12]) && std::isfinite(m.m[13]);
                _frames.push_back(FrameTrack{frame, m.m[12], m.m[13], 0.0, 0.0, known, false, true});
            }
        }
        b->_frameIndex = it->second;
    }
}

// ---- the sync -----------------------------------------------------------------------------

void PhysicsWorld::syncBeforeStep(float dt) {
    if (_incremental) {
        syncMovedBodies(dt);
        return;
    }
    _syncStats = SyncStats{};
    // The moves are not needed: every body is looked at. A new stamp clears every node's entry.
    _moveStamp = newMoveStamp();
    _moved.clear();
    for (PhysicsBody* b : _dirty)
        b->_dirtyQueued = false;
    _dirty.clear();
    syncAllBodies(dt);
}

void PhysicsWorld::syncAllBodies(float dt) {
    unsigned long long revision = Node::transformRevision();
    // Nothing moved since the last sync and nothing still carries a velocity of it: every body
    // is where its node says.
    if (!_forceSync && !_followersMoving && revision == _syncedRevision) return;
    _forceSync = false;
    _followersMoving = false;
    _syncedRevision = revision;
    // Frame nodes are dereferenced below: find them again once the scene graph changed (a
    // node dies only after it left its parent).
    if (_framesDirty || Node::treeRevision() != _framesRevision) assignFrames();

    // Where the nodes put the bodies, and the translation most followers share (a vote).
    double candX = 0.0, candY = 0.0;
    int votes = 0, voters = 0;
    for (PhysicsBody* b : _inSpace) {
        b->_syncValid = false;
        if (!b->wantsSpace() || b->_world != this) continue;
        PhysicsBody::Pose pose = b->poseFromNode();
        if (!finitePose(pose.position, pose.angle)) continue;
        b->_syncPose = pose;
        b->_syncValid = true;
        if (b->_cpSimulated) continue;
        if (std::fabs(pose.angle - cpBodyGetAngle(b->_cpBody)) > kAngleTolerance) continue;
        cpVect c = cpBodyGetPosition(b->_cpBody);
        double dx = pose.position.x - (c.x + _originX), dy = pose.position.y - (c.y + _originY);
        ++voters;
        if (votes == 0) {
            candX = dx;
            candY = dy;
            votes = 1;
        } else if (near(dx, dy, candX, candY)) {
            ++votes;
        } else {
            --votes;
        }
    }
    double shiftX = 0.0, shiftY = 0.0;
    if (votes > 0 && !near(candX, candY, 0.0, 0.0)) {
        int agree = 0;
        for (PhysicsBody* b : _inSpace) {
            if (!b->_syncValid || b->_cpSimulated) continue;
            cpVect c = cpBodyGetPosition(b->_cpBody);
            if (near(b->_syncPose.position.x - (c.x + _originX), b->_syncPose.position.y - (c.y + _originY),
                     candX, candY))
                ++agree;
        }
        if (agree * 2 > voters) {
            shiftX = candX;
            shiftY = candY;
            _originX += shiftX;
            _originY += shiftY;
        }
    }
    _syncStats.bodiesLooked = static_cast<unsigned int>(_inSpace.size());
    _syncStats.originShifted = shiftX != 0.0 || shiftY != 0.0;
    placeBodies(_inSpace, shiftX, shiftY, dt, false);
}

void PhysicsWorld::syncMovedBodies(float dt) {
    _syncStats = SyncStats{};
    // Frames first: a body whose frame changed is looked at in this sync.
    if (_framesDirty || Node::bodyTreeRevision() != _framesRevision) assignFrames();
    if (_moved.empty() && _dirty.empty() && !_lookAll) return; // nothing above a body moved

    // The moves of this step; moves from now on (write-back, callbacks) go to the next one.
    const unsigned long long stamp = _moveStamp;
    _moveStamp = newMoveStamp();
    std::vector<MovedNode> moved;
    moved.swap(_moved);
    const unsigned long long serial = ++_lookSerial;
    std::vector<PhysicsBody*> looked;
    auto look = [&](PhysicsBody* b) {
        if (b->_lookSerial == serial || b->_spaceWorld != this) return;
        b->_lookSerial = serial;
        looked.push_back(b);
    };
    // Every body below node (node included) that is not looked at yet; below nodes moved in
    // this step only when skipMoved is false.
    std::vector<Node*> stack;
    auto lookBelow = [&](Node* node, bool skipMoved) {
        stack.assign(1, node);
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (skipMoved && n->_physicsMoveStamp == stamp) continue;
            if (n->_physicsBody) look(n->_physicsBody);
            for (Node* c : n->_children)
                if (c->_physicsBodiesBelow > 0) stack.push_back(c);
        }
    };
    // The topmost moved node at or above node (null: none), among this step's moves.
    auto topMoved = [stamp](Node* node) {
        Node* top = nullptr;
        for (Node* p = node; p; p = p->_parent)
            if (p->_physicsMoveStamp == stamp) top = p;
        return top;
    };

    for (PhysicsBody* b : _dirty) {
        b->_dirtyQueued = false;
        look(b);
    }
    _dirty.clear();
    if (_lookAll) {
        _lookAll = false;
        for (PhysicsBody* b : _inSpace)
            look(b);
    }
    for (PhysicsBody* b : _watched)
        look(b);

    // The groups: each topmost moved node. One moved by its position alone translates every
    // body below it by one world translation; its weight in the vote is the bodies below it not
    // looked at one by one.
    struct Group {
        double dx = 0.0, dy = 0.0;
        long weight = 0;
        bool rigid = false;
        bool top = false;
    };
    std::vector<Group> groups(moved.size());
    long outside = _scene ? static_cast<long>(_scene->_physicsBodiesBelow) : 0; // bodies below no move
    for (std::size_t i = 0; i < moved.size(); ++i) {
        Node* n = moved[i].node;
        if (!n) continue;
        ++_syncStats.movedNodes;
        Node* top = topMoved(n->_parent);
        if (top) {
            // Inside another move: a rigid group leaves the bodies below this one to be looked
            // at; any other group is looked at whole.
            if (moved[top->_physicsMoveIndex].move) lookBelow(n, false);
            continue;
        }
        Group& g = groups[i];
        g.top = true;
        outside -= static_cast<long>(n->_physicsBodiesBelow);
        if (moved[i].move) {
            const Mat4& local = n->getNodeToParentTransform();
            const double tx = static_cast<double>(local.m[12]) - moved[i].fromMove.x;
            const double ty = static_cast<double>(local.m[13]) - moved[i].fromMove.y;
            const Mat4 parent = n->_parent ? n->_parent->getNodeToWorldTransform() : Mat4::IDENTITY;
            g.dx = parent.m[0] * tx + parent.m[4] * ty;
            g.dy = parent.m[1] * tx + parent.m[5] * ty;
            g.rigid = std::isfinite(g.dx) && std::isfinite(g.dy);
            g.weight = static_cast<long>(n->_physicsBodiesBelow);
        }
        if (!g.rigid) {
            // Moved in another way: its bodies move each in its own way.
            g.weight = 0;
            lookBelow(n, false);
        }
    }

    // Where the nodes put the bodies looked at, and their share of the vote.
    auto takePose = [this](PhysicsBody* b) {
        b->_syncValid = false;
        if (!b->wantsSpace() || b->_world != this) return;
        PhysicsBody::Pose pose = b->poseFromNode();
        if (!finitePose(pose.position, pose.angle)) return;
        b->_syncPose = pose;
        b->_syncValid = true;
    };
    std::sort(looked.begin(), looked.end(),
              [](const PhysicsBody* a, const PhysicsBody* b) { return a->_spaceIndex < b->_spaceIndex; });
    for (PhysicsBody* b : looked) {
        takePose(b);
        if (!b->_countedOn) continue;
        if (Node* top = topMoved(b->_countedOn)) {
            Group& g = groups[top->_physicsMoveIndex];
            if (g.rigid) --g.weight;
        } else {
            --outside;
        }
    }

    // The vote, as the full sync takes it: the translation shared by more than half of the
    // bodies that follow their nodes (groups count with their weight, the bodies looked at one
    // by one with what their nodes say). Groups come first, so that a translation they share
    // is the one taken.
    struct Ballot {
        double dx, dy;
        long weight;
    };
    std::vector<Ballot> ballots;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].rigid && groups[i].weight > 0)
            ballots.push_back({groups[i].dx, groups[i].dy, groups[i].weight});
    if (outside > 0) ballots.push_back({0.0, 0.0, outside});
    const std::size_t groupBallots = ballots.size();
    long voters = 0;
    for (const Ballot& v : ballots)
        voters += v.weight;
    for (PhysicsBody* b : looked) {
        if (!b->_syncValid || b->_cpSimulated) continue;
        if (std::fabs(b->_syncPose.angle - cpBodyGetAngle(b->_cpBody)) > kAngleTolerance) continue;
        cpVect c = cpBodyGetPosition(b->_cpBody);
        ballots.push_back(
            {b->_syncPose.position.x - (c.x + _originX), b->_syncPose.position.y - (c.y + _originY), 1});
        ++voters;
    }
    double candX = 0.0, candY = 0.0;
    long votes = 0;
    for (const Ballot& v : ballots) {
        if (votes == 0) {
            candX = v.dx;
            candY = v.dy;
            votes = v.weight;
        } else if (near(v.dx, v.dy, candX, candY)) {
            votes += v.weight;
        } else if (v.weight > votes) {
            candX = v.dx;
            candY = v.dy;
            votes = v.weight - votes;
        } else {
            votes -= v.weight;
        }
    }
    double shiftX = 0.0, shiftY = 0.0;
    if (votes > 0 && !near(candX, candY, 0.0, 0.0)) {
        long agree = 0, heaviest = 0;
        double takeX = candX, takeY = candY;
        for (std::size_t i = 0; i < groupBallots; ++i)
            if (near(ballots[i].dx, ballots[i].dy, candX, candY)) {
                agree += ballots[i].weight;
                if (ballots[i].weight > heaviest) {
                    heaviest = ballots[i].weight;
                    takeX = ballots[i].dx;
                    takeY = ballots[i].dy;
                }
            }
        // Every body looked at agrees or not by where its node is (whatever its angle).
        for (PhysicsBody* b : looked) {
            if (!b->_syncValid || b->_cpSimulated) continue;
            cpVect c = cpBodyGetPosition(b->_cpBody);
            if (near(b->_syncPose.position.x - (c.x + _originX), b->_syncPose.position.y - (c.y + _originY),
                     candX, candY))
                ++agree;
        }
        if (agree * 2 > voters) {
            // The translation of the heaviest group that agrees, exactly: its bodies stay as they are.
            shiftX = takeX;
            shiftY = takeY;
            _originX += shiftX;
            _originY += shiftY;
        }
    }

    // What did not move with the origin is looked at after all: groups that moved by another
    // translation, and, when the origin moved, the bodies below no moved node.
    const std::size_t before = looked.size();
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].top && groups[i].rigid && (groups[i].dx != shiftX || groups[i].dy != shiftY))
            lookBelow(moved[i].node, false);
    if ((shiftX != 0.0 || shiftY != 0.0) && outside > 0 && _scene) lookBelow(_scene, true);
    if (looked.size() != before) {
        for (std::size_t i = before; i < looked.size(); ++i)
            takePose(looked[i]);
        std::sort(looked.begin(), looked.end(),
                  [](const PhysicsBody* a, const PhysicsBody* b) { return a->_spaceIndex < b->_spaceIndex; });
    }

    // The frames' moves in this step (a frame found in this sync has no move yet).
    for (FrameTrack& f : _frames) {
        f.dx = f.dy = 0.0;
        if (f.fresh) {
            f.fresh = false;
            f.movedKnown = false;
            continue;
        }
        Mat4 m = f.node->getNodeToWorldTransform();
        const bool known = std::isfinite(m.m[12]) && std::isfinite(m.m[13]);
        f.movedKnown = known && f.known;
        if (f.movedKnown) {
            f.dx = static_cast<double>(m.m[12]) - f.x;
            f.dy = static_cast<double>(m.m[13]) - f.y;
        }
        f.x = m.m[12];
        f.y = m.m[13];
        f.known = known;
    }

    _syncStats.bodiesLooked = static_cast<unsigned int>(looked.size());
    _syncStats.originShifted = shiftX != 0.0 || shiftY != 0.0;
    placeBodies(looked, shiftX, shiftY, dt, true);
    for (PhysicsBody* b : looked) {
        // Still moving, or not placeable: looked at again before the next step. A pin taken
        // since the body joined makes it a watched one.
        if (b->_followMoving || !b->_syncValid) markBodyDirty(b);
        if (b->_spaceWorld == this) noteBodyWatch(b);
    }
}

void PhysicsWorld::placeBodies(const std::vector<PhysicsBody*>& list, double shiftX, double shiftY, float dt,
                               bool tracked) {
    for (PhysicsBody* b : list) {
        if (!b->_syncValid) {
            b->_frameKnown = false;
            continue;
        }
        const PhysicsBody::Pose& pose = b->_syncPose;
        double px = pose.position.x - _originX, py = pose.position.y - _originY;
        if (b->_cpSimulated) {
            // A simulated body keeps its own motion unless code or an action moved the node;
            // a move of the whole world is the origin's.
            bool shiftedOnly = pose.angle == b->_lastPose.angle &&
                               near(pose.position.x, pose.position.y, b->_lastPose.position.x + shiftX,
                                    b->_lastPose.position.y + shiftY);
            if (!shiftedOnly) {
                cpBodySetPosition(b->_cpBody, cpv(px, py));
                cpBodySetAngle(b->_cpBody, pose.angle);
            }
            b->_lastPose = pose;
            continue;
        }
        cpVect c = cpBodyGetPosition(b->_cpBody);
        double ca = cpBodyGetAngle(b->_cpBody);
        double dx = px - c.x, dy = py - c.y, da = pose.angle - ca;
        b->_lastPose = pose;
        // The move that counts as the platform's own motion is the one relative to the frame
        // its riders move in: they are put there by that frame's move themselves, so handing it
        // over as velocity too would slide them along twice. Without a known frame the move
        // relative to the origin counts (right for the common case, the scrolling root).
        double rx = dx, ry = dy;
        if (b->_cpStatic && tracked) {
            const FrameTrack* f = b->_frameIndex >= 0 && b->_frameIndex < static_cast<int>(_frames.size())
                                      ? &_frames[b->_frameIndex]
                                      : nullptr;
            if (f && f->node != b->_frameNode) f = nullptr;
            if (f && f->movedKnown && b->_frameKnown) {
                // dx + shift is the move in the scene; the frame's own move comes off.
                rx = dx + shiftX - f->dx;
                ry = dy + shiftY - f->dy;
            }
            b->_frameKnown = f && f->known;
        } else if (b->_cpStatic) {
            bool known = false;
            Vec2 origin;
            if (Node* frame = b->_frameNode) {
                Mat4 m = frame->getNodeToWorldTransform();
                origin = Vec2(m.m[12], m.m[13]);
                known = std::isfinite(origin.x) && std::isfinite(origin.y);
            }
            if (known && b->_frameKnown) {
                rx = dx + shiftX - (static_cast<double>(origin.x) - b->_frameOrigin.x);
                ry = dy + shiftY - (static_cast<double>(origin.y) - b->_frameOrigin.y);
            }
            b->_frameOrigin = origin;
            b->_frameKnown = known;
        }
        if (near(px, py, c.x, c.y) && std::fabs(da) <= kAngleTolerance) {
            if (b->_followMoving) {
                cpBodySetVelocity(b->_cpBody, cpvzero);
                cpBodySetAngularVelocity(b->_cpBody, 0.0);
                b->_followMoving = false;
            }
            continue;
        }
        // A static body meets simulated bodies with the velocity of its move, so that a moving
        // platform carries its riders. A dynamic body with gravity off (an actor moved by its
        // node) is only put there: its speed is not handed over to what it touches.
        bool motion =
            b->_cpStatic &&
            rx * rx + ry * ry <= double(PhysicsBody::MAX_FOLLOW_STEP) * PhysicsBody::MAX_FOLLOW_STEP &&
            std::fabs(da) <= kMaxTurn && (!near(rx, ry, 0.0, 0.0) || std::fabs(da) > kAngleTolerance);
        cpBodySetPosition(b->_cpBody, cpv(px, py));
        cpBodySetAngle(b->_cpBody, pose.angle);
        if (b->_cpStatic) cpSpaceReindexShapesForBody(_space, b->_cpBody);
        if (motion || b->_followMoving) {
            cpBodySetVelocity(b->_cpBody, motion ? cpv(rx / dt, ry / dt) : cpvzero);
            cpBodySetAngularVelocity(b->_cpBody, motion ? da / dt : 0.0);
        }
        b->_followMoving = motion;
        if (motion) _followersMoving = true;
    }
}

// ---- write-back ---------------------------------------------------------------------------

void PhysicsWorld::writeBackAfterStep() {
    unsigned long long before = Node::transformRevision();
    // The incremental sync keeps the simulated bodies in its watched list; its order, like the
    // space's, depends only on what joined and left.
    const std::vector<PhysicsBody*>& bodies = _incremental ? _watched : _inSpace;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        PhysicsBody* b = bodies[i];
        if (!b->_cpSimulated || !b->isSimulated() || !b->wantsSpace() || b->_world != this) continue;
        // A pinned body follows its ancestor only; it has no node position to write.
        if (b->_followAncestor && b->_followCaptured) continue;
        Node* node = b->_node;
        cpVect p = cpBodyGetPosition(b->_cpBody);
        Vec2 bodyPos = toScene(p.x, p.y);
        float bodyAngle = static_cast<float>(cpBodyGetAngle(b->_cpBody));
        if (!finitePose(bodyPos, bodyAngle)) continue;
        bool moved = bodyPos != b->_lastPose.position;
        bool turned = b->_rotation && bodyAngle != b->_lastPose.angle;
        if (!moved && !turned) continue;
        Node* parent = node->getParent();
        if (moved) {
            Vec2 anchorWorld = bodyPos - b->_positionOffset;
            Vec2 local = parent ? parent->convertToNodeSpace(anchorWorld) : anchorWorld;
            if (node->isIgnoreAnchorPointForPosition()) local -= node->getAnchorPointInPoints();
            node->setPosition(local);
        }
        if (turned) {
            float nodeAngle = bodyAngle + b->_rotationOffset * kDegToRad;
            float pa = 0.0f;
            bool mirrored = false;
            parentAngle(parent, &pa, &mirrored);
            float local = mirrored ? pa - nodeAngle : nodeAngle - pa;
            node->setRotation(-local / kDegToRad);
        }
        b->_lastPose = b->poseFromNode();
    }
    // Only the write-backs moved nodes since the sync: they are in line already.
    if (before == _syncedRevision) _syncedRevision = Node::transformRevision();
}

} // namespace vexa
