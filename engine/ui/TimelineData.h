#pragma once
// TimelineData: the timeline of one layout file, as the loader read it: the frame rate, named
// animations (frame ranges), tracks of key frames (one node property each, the node named by
// its timeline id) and frame events. Read-only once loaded; shared by every Timeline action
// made from the file.

#include "engine/base/Value.h"

#include <string>
#include <vector>

namespace vexa::ui {

struct TimelineData {
    struct Animation {
        std::string name;
        int start = 0; // first frame
        int end = 0;   // last frame (inclusive)
    };
    struct Key {
        int frame = 0;
        /** As the property's type: a number, a bool, a string, or a vector of 2 numbers. */
        Value value;
        /** The easing from this key to the next ("linear", "step", "sineOut", ...). */
        std::string ease = "linear";
    };
    struct Track {
        int id = -1;           // the node's timeline id
        std::string property;  // "pos", "scale", "rot", "opacity", "color", "visible", ...
        std::vector<Key> keys; // by frame, strictly increasing
    };
    struct Event {
        int frame = 0;
        std::string name;
        int id = -1; // the node it belongs to, -1 for none
    };

    /** Frames per second (1..240). */
    int fps = 30;
    /** The last frame of the timeline (the largest of the key, event and animation frames
     *  unless the file says more). */
    int duration = 0;
    std::vector<Animation> animations;
    std::vector<Track> tracks;
    std::vector<Event> events; // by frame, file order within a frame
};

} // namespace vexa::ui
