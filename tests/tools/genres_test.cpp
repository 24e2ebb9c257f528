// scripts/gen-res: the committed content under res/ is exactly what the sources make.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Runs scripts/gen-res with --check, hands it the tool programs through environment variables and
// expects status 0. The shell is asked first whether rsvg-convert and python3 can be found, and
// the test is skipped if either is absent.
bool have(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

TEST(GenRes, CommittedContentMatchesItsSources) {
    if (!have("rsvg-convert") || !have("python3")) GTEST_SKIP() << "rsvg-convert or python3 is not installed";
    // Assignments before the command hold for this run only.
    const std::string cmd = std::string("HOPLA_IMGPACK='") + HOPLA_IMGPACK_EXE + "' HOPLA_FONTGEN='" +
                            HOPLA_FONTGEN_EXE + "' HOPLA_SFXGEN='" + HOPLA_SFXGEN_EXE + "' HOPLA_VIDEOGEN='" + HOPLA_VIDEOGEN_EXE + "' HOPLA_RES='" + HOPLA_RES_EXE + "' HOPLA_LAYOUTC='" + HOPLA_LAYOUTC_EXE + "' '" +
                            HOPLA_SOURCE_DIR + "/scripts/gen-res' --check";
    const auto r = testsupport::runCommand(cmd);
    EXPECT_EQ(r.status, 0) << r.err;
}
