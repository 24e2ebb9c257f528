#include "tools/contentcheck/ClimbModel.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace contentcheck {

namespace {

constexpr float kFrame = 1.0f / 30.0f;
/** The hover at the top of a jump before the fall. */
constexpr float kHover = 0.1f;
constexpr float kPi = 3.14159265f;

} // namespace

float ClimbModel::fallTime(float d) const {
    if (d <= 0.0f) return 0.0f;
    const float v0 = std::fabs(_f.downStartSpeed), a = std::fabs(_f.downAddSpeed);
    if (a <= 0.0f) return v0 > 0.0f ? d / v0 : 1e9f;
    return (-v0 + std::sqrt(v0 * v0 + 2.0f * a * d)) / a;
}

float ClimbModel::landingSink() const {
    const float t = fallTime(fullRise() + 200.0f);
    return (std::fabs(_f.downStartSpeed) + std::fabs(_f.downAddSpeed) * t) * kFrame;
}

float ClimbModel::riseTime() const {
    if (_f.jumpSpeed <= 0.0f) return 0.0f;
    // The rise and the hover run as one sequence under a sine-out easing: the rise ends when
    // the warped time reaches its share of the sequence.
    const float move = _f.jumpHeight / _f.jumpSpeed, whole = move + kHover;
    return std::asin(std::clamp(move / whole, 0.0f, 1.0f)) * 2.0f / kPi * whole;
}

float ClimbModel::peakFrom(const ClimbLedge& from, bool fromDoor) const {
    if (fromDoor) return from.top + (_f.twoJump ? _f.twoJumpHeight : 0.0f);
    return from.top - landingSink() + fullRise();
}

bool ClimbModel::reaches(const ClimbLedge& from, const ClimbLedge& to, bool fromDoor) const {
    const float speed = _f.xSpeed * 3.5f * kTilt * kSpeedShare;
    const float base = fromDoor ? from.top : from.top - landingSink();
    // The ways up: (the height reached above the take-off, the seconds until it is reached,
    // counting the hover of a lone jump).
    struct Way {
        float rise, time;
    };
    std::vector<Way> ways;
    const float second = _f.twoJumpSpeed > 0.0f ? _f.twoJumpHeight / _f.twoJumpSpeed : 0.0f;
    if (fromDoor) {
        ways.push_back({0.0f, 0.0f});
        if (_f.twoJump) ways.push_back({_f.twoJumpHeight, second});
    } else {
        ways.push_back({_f.jumpHeight, riseTime() + kHover});
        if (_f.twoJump) ways.push_back({_f.jumpHeight + _f.twoJumpHeight, riseTime() + second});
    }
    const float gap = std::max({0.0f, to.left + kInset - from.right, from.left - (to.right - kInset)});
    for (const Way& w : ways) {
        const float peak = base + w.rise;
        if (peak < to.top + kClearance) continue;
        const float air = w.time + fallTime(peak - to.top);
        if (gap <= speed * air) return true;
    }
    return false;
}

ClimbModel::Result ClimbModel::climb(const ClimbLedge& start, const std::vector<ClimbLedge>& ledges,
                                     float goal) const {
    Result r;
    // Breadth first over the ledges; a door's far side is a ledge of its own on the far layer.
    struct Node {
        ClimbLedge ledge;
        bool door;
    };
    std::vector<Node> nodes;
    nodes.push_back({start, false});
    for (const ClimbLedge& l : ledges) {
        nodes.push_back({l, false});
        if (l.doorStep != 0) {
            ClimbLedge far = l;
            far.layer = l.layer + l.doorStep;
            far.doorStep = 0;
            nodes.push_back({far, true});
        }
    }
    std::vector<bool> seen(nodes.size(), false);
    std::deque<std::size_t> open{0};
    seen[0] = true;
    std::optional<std::size_t> highest;
    while (!open.empty()) {
        const std::size_t i = open.front();
        open.pop_front();
        const Node& from = nodes[i];
        if (!highest || from.ledge.top > nodes[*highest].ledge.top) highest = i;
        if (peakFrom(from.ledge, from.door) >= goal) return r;
        for (std::size_t j = 0; j < nodes.size(); ++j) {
            if (seen[j]) continue;
            const Node& to = nodes[j];
            bool link = false;
            if (to.door) {
                // The far side of a door is entered through the door itself.
                link = j > 0 && nodes[j - 1].ledge.doorStep != 0 && i == j - 1;
            } else if (to.ledge.layer == from.ledge.layer) {
                link = reaches(from.ledge, to.ledge, from.door);
            }
            if (link) {
                seen[j] = true;
                open.push_back(j);
            }
        }
    }
    r.climbable = false;
    if (highest) r.highest = nodes[*highest].ledge;
    const float reached = highest ? nodes[*highest].ledge.top : start.top;
    for (std::size_t j = 1; j < nodes.size(); ++j) {
        if (seen[j] || nodes[j].door || nodes[j].ledge.top <= reached) continue;
        if (nodes[j].ledge.top >= goal) continue;
        if (!r.blocked || nodes[j].ledge.top < r.blocked->top) r.blocked = nodes[j].ledge;
    }
    return r;
}

} // namespace contentcheck
