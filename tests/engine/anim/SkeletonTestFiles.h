#pragma once
// Test skeleton files written into a temporary folder: a 16 x 4 page of four 4 x 4 colour
// squares (white, red, blue, green), its atlas, and a small skeleton that uses them: bones
// root > body (y 10) > arm (x 10); slots body, hat, arm, phyBoun; a default skin and the skins
// "skin_red" and "skin_blue" (the hat); animations for the track, mix, event and pose tests.

#include "support/TestSupport.h"

#include <string>

namespace skeltest {

/** The test skeleton (JSON). */
extern const char* const kSkeletonJson;
/** Its atlas, naming "parts.png". */
extern const char* const kAtlasText;

class SkeletonFiles {
public:
    /** Writes parts.png, parts.atlas and skeleton.json (json text as given). */
    explicit SkeletonFiles(const std::string& json = kSkeletonJson, const std::string& atlas = kAtlasText);
    std::string json() const { return dir.file("skeleton.json"); }
    std::string atlas() const { return dir.file("parts.atlas"); }
    /** Rewrites the skeleton file. */
    void writeJson(const std::string& text) const;
    testsupport::TempDir dir;
};

} // namespace skeltest
