/*
 * Checks the dump command of hopla-res: the JSON it prints for a property list, its one-line
 * messages and exit status on failure, and that a protected file reads like its plain content.
 * Some cases call the tool inside the test process and capture its streams as strings; others run
 * the built program through a shell, where streams, exit status or working directory are the
 * point. Python's plistlib gives an independent reading of the same files, and the two outputs are
 * parsed and compared node by node. Status 1 stands for a file that cannot be dumped, 2 for a
 * command line that is turned down.
 */
#include "tools/hopla-res/ResTool.h"

#include "engine/io/FileUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

using nlohmann::ordered_json;

namespace {

const std::string kFixtures = std::string(HOPLA_TEST_DATA_DIR) + "/plist/";

// Single quotes keep spaces and dollar signs in a path literal to the shell. The text must not
// hold a single quote itself, which would end the quoting early.
std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// The import alone decides: python3 exits with 0 only when both modules load, and a missing
// python3 gives the shell's own nonzero status.
bool havePython() {
    return testsupport::runCommand("python3 -c 'import plistlib, json'").status == 0;
}

/** Equal as JSON values with integers and reals told apart, dict keys in the same order and
 *  reals equal to the bit (so -0.0 differs from 0.0). */
::testing::AssertionResult sameJson(const ordered_json& a, const ordered_json& b,
                                    const std::string& at = "$") {
    // The library's == treats the integer 1 and the real 1.0 as equal, so kinds are named and
    // compared before values. Parsing also stores 5 as unsigned and -3 as signed, a difference
    // that must not count.
    auto kind = [](const ordered_json& j) {
        if (j.is_number_integer()) return std::string("integer"); // signed or unsigned
        if (j.is_number_float()) return std::string("real");
        return std::string(j.type_name());
    };
    // Past this check both sides have the same kind, so the branches below test only a and read b
    // the same way.
    if (kind(a) != kind(b))
        return ::testing::AssertionFailure()
               << at << ": " << kind(a) << " " << a << " vs " << kind(b) << " " << b;
    if (a.is_object()) {
        // The loop depends on equal sizes: it watches only ia for the end, so a shorter b would
        // let ib run past its last member.
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
        auto ia = a.begin();
        auto ib = b.begin();
        for (; ia != a.end(); ++ia, ++ib) {
            // ordered_json iterates in insertion order, so members a, b against b, a stop here at
            // "key a vs b" even though the dicts hold the same values.
            if (ia.key() != ib.key())
                return ::testing::AssertionFailure() << at << ": key " << ia.key() << " vs " << ib.key();
            // The path grows with each step down, so a mismatch in the second element of member
            // "list" is reported at $.list[1].
            auto r = sameJson(ia.value(), ib.value(), at + "." + ia.key());
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
        for (std::size_t i = 0; i < a.size(); ++i) {
            auto r = sameJson(a[i], b[i], at + "[" + std::to_string(i) + "]");
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        // -0.0 == 0.0 holds for doubles; only the sign bit tells them apart.
        if (x == y && std::signbit(x) == std::signbit(y)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << at << ": " << x << " vs " << y;
    }
    if (a != b) return ::testing::AssertionFailure() << at << ": " << a << " vs " << b;
    return ::testing::AssertionSuccess();
}

struct InProcess {
    int status = -1;
    std::string out, err;
};

// Puts the program name in front, as main would receive it, so empty args stand for the bare
// command. The tool shares this process's FileUtils, which lets a test look at its state after the
// call.
InProcess runTool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    InProcess r;
    std::vector<std::string> full = {"hopla-res"};
    full.insert(full.end(), args.begin(), args.end());
    r.status = hoplares::runResTool(full, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// A last line without its newline is not counted, so expecting 1 also demands that the message is
// terminated.
std::size_t lineCount(const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

} // namespace

TEST(ResToolDump, AgreesWithPythonPlistlib) {
    if (!havePython()) GTEST_SKIP() << "python3 with plistlib is not installed";
    testsupport::TempDir dir;
    // Our own writer's output goes through the same comparison.
    vexa::ValueMap written{{"int", vexa::Value(-3)},
                           {"real", vexa::Value(4.0)},
                           {"float", vexa::Value(0.3f)},
                           {"text", vexa::Value(" a\r\nb <&> ")},
                           {"list", vexa::Value(vexa::ValueVector{vexa::Value(true), vexa::Value(1e-300)})}};
    // The values are ones a writer can easily damage: a whole-number real that must not become an
    // integer, a carriage return and markup characters in text, and a very small real.
    ASSERT_TRUE(vexa::FileUtils::getInstance()->writeValueMapToFile(written, dir.file("ours.plist")));

    const std::vector<std::string> files = {kFixtures + "python_plistlib.plist",
                                            kFixtures + "apple_plutil.plist", kFixtures + "apple_array.plist",
                                            kFixtures + "edge_cases.plist", dir.file("ours.plist")};
    const std::string script = std::string(HOPLA_SOURCE_DIR) + "/tests/tools/plist_to_json.py";
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        auto ours = testsupport::runCommand(quoted(HOPLA_RES_EXE) + " dump " + quoted(file));
        auto theirs = testsupport::runCommand("python3 " + quoted(script) + " " + quoted(file));
        // The reference is checked first, so a file Python cannot read shows up as that and not as
        // a fault of dump.
        ASSERT_EQ(theirs.status, 0) << theirs.err;
        ASSERT_EQ(ours.status, 0) << ours.err;
        EXPECT_EQ(ours.err, "");
        // The last argument turns exceptions off: bad JSON comes back as a discarded value, and
        // the assertions below can then print the raw output.
        const auto a = ordered_json::parse(ours.out, nullptr, false);
        const auto b = ordered_json::parse(theirs.out, nullptr, false);
        ASSERT_FALSE(a.is_discarded()) << ours.out;
        ASSERT_FALSE(b.is_discarded()) << theirs.out;
        EXPECT_TRUE(sameJson(a, b)) << ours.out;
    }
}

TEST(ResToolDump, RealsAlwaysCarryAFractionInShortestForm) {
    testsupport::TempDir dir;
    // A whole real gains ".0" (100 gives 100.0) unless an exponent already marks it as a real
    // (1e20 gives 1e+20). 0.10000000000000001 parses to the same double as 0.1, so the shorter
    // spelling wins. 2.5e-324 lies just above half the smallest double and rounds up to it,
    // printed as 5e-324.
    const struct {
        const char* real;
        const char* json;
    } cases[] = {
        {"1", "1.0"},
        {"100", "100.0"},
        {"-0", "-0.0"},
        {"0.1", "0.1"},
        {"1e20", "1e+20"},
        {"1E-7", "1e-07"},
        {"123456789012", "123456789012.0"},
        {"0.30000000000000004", "0.30000000000000004"},
        {"0.10000000000000001", "0.1"},
        {"2.5e-324", "5e-324"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.real);
        // The integer 5 beside the real shows that a true integer gets no fraction.
        testsupport::writeFile(dir.file("r.plist"), std::string("<plist><array><real>") + c.real +
                                                        "</real><integer>5</integer></array></plist>");
        auto r = runTool({"dump", dir.file("r.plist")});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string("[\n  ") + c.json + ",\n  5\n]\n");
    }
}

TEST(ResToolDump, FailuresPrintOneLineAndNothingOnStdout) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("malformed.plist"), "<plist><dict><key>a</key><integer>1</integer>");
    testsupport::writeFile(dir.file("string.plist"), "<plist><string>x</string></plist>");
    testsupport::writeFile(dir.file("empty.plist"), "");
    testsupport::writeFile(dir.file("nan.plist"), "<plist><array><real>nan</real></array></plist>");
    testsupport::writeFile(dir.file("latin1.plist"),
                           "<plist><array><string>caf\xe9</string></array></plist>");
    testsupport::writeFile(
        dir.file("entity.plist"),
        "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><array><string>&e;</string></array></plist>");
    // The last entry is the directory itself, which exists but cannot be read as a file.
    const std::vector<std::string> files = {dir.file("missing.plist"), dir.file("malformed.plist"),
                                            dir.file("string.plist"),  dir.file("empty.plist"),
                                            dir.file("nan.plist"),     dir.file("latin1.plist"),
                                            dir.file("entity.plist"),  dir.path()};
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        auto r = runTool({"dump", f});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lineCount(r.err), 1u) << r.err;
        // rfind with position 0 can match only at the start, so this is a prefix test: the message
        // opens with the path just as it was given.
        EXPECT_EQ(r.err.rfind("hopla-res: " + f + ": ", 0), 0u) << r.err;
    }
    // The real program, for its exit status and streams.
    auto r = testsupport::runCommand(quoted(HOPLA_RES_EXE) + " dump " + quoted(dir.file("malformed.plist")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lineCount(r.err), 1u) << r.err;
}

TEST(ResToolDump, BadUsageExitsWithStatus2) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"dumpp", "x"},
        {"dump"},
        {"dump", "a", "b"},
        {"dump", "--bogus", "x"},
        {"dump", "x", "--key"},
        {"--sign=", "dump", "x"},
        {"-v"},
    };
    // A file that is missing gives status 1, as the failure test shows, so 2 here means that the
    // arguments were rejected before any file counted.
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        auto r = runTool(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lineCount(r.err), 1u) << r.err;
    }
    auto r = testsupport::runCommand(quoted(HOPLA_RES_EXE) + " frobnicate");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lineCount(r.err), 1u);
}

TEST(ResToolDump, ReadsThroughTheFileReadHook) {
    // dump reads through FileUtils' data reader with the resource cipher as its read hook, so a
    // protected file dumps like its plain content, and the hook is gone afterwards.
    testsupport::TempDir dir;
    const std::string plain = "<plist><dict><key>k</key><true/></dict></plist>";
    testsupport::writeFile(dir.file("plain.plist"), plain);
    // Must run in this process: a hook left installed by the tool could not be seen from a child
    // process.
    ASSERT_EQ(runTool({"encrypt", dir.file("plain.plist"), dir.file("wrapped.plist")}).status, 0);
    auto r = runTool({"dump", dir.file("wrapped.plist")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\n  \"k\": true\n}\n");
    // Reads the wrapped file without the tool. Finding no "<plist>" proves two things at once:
    // encrypt really changed the bytes, and no read hook is still turning them back.
    EXPECT_EQ(vexa::FileUtils::getInstance()->getStringFromFile(dir.file("wrapped.plist")).find("<plist>"),
              std::string::npos);
}

TEST(ResToolDump, RelativePathsAreTakenFromTheWorkingDirectory) {
    // A relative FILE must not be looked up in the resource search paths.
    auto r = testsupport::runCommand("cd " + quoted(kFixtures) + " && " + quoted(HOPLA_RES_EXE) +
                                     " dump apple_array.plist");
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the opening is compared, enough to show that the file in the shell's folder was found.
    EXPECT_EQ(r.out.rfind("[\n  \"first\",\n", 0), 0u) << r.out;
}
