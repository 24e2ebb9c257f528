/*
 * Tests reading and writing XML property lists, both as a PlistNode tree and through FileUtils as
 * ValueMap and ValueVector. Text is built inline by small helpers or loaded from fixture files,
 * then parsed and compared with a tree or value built in code; written output is parsed back or
 * compared byte for byte. The value form holds less than the tree: nulls, wide integers, data and
 * dates change on the way, so those expectations are adjusted. The refusal tests put the same bad
 * input through both layers, and check that a failed load leaves its output empty and a failed
 * write leaves no file.
 */
#include "engine/io/PlistNode.h"

#include "engine/base/Base64.h"
#include "engine/io/FileUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using vexa::FileUtils;
using vexa::PlistNode;
using vexa::Value;
using vexa::ValueMap;
using vexa::ValueVector;

namespace {

const std::string kFixtures = std::string(HOPLA_TEST_DATA_DIR) + "/plist/";

// Puts body on its own line inside a plist element, without a DOCTYPE, so a parser has to accept
// whitespace around the root container. Cases that damage the outer elements themselves can't use
// this and spell out their whole text.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so don't compile in a
// function that returns one. After a failed parse the test is marked failed but goes on with
// whatever parse left in n.
PlistNode parseOrFail(const std::string& text) {
    PlistNode n;
    std::string error;
    EXPECT_TRUE(PlistNode::parse(text.data(), text.size(), n, &error)) << error << "\n" << text;
    return n;
}

// times must not be negative: the cast to size_t would turn it into an enormous reserve.
std::string repeated(const std::string& s, int times) {
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// Gives depth arrays, one inside the other, with the innermost empty: nested(2) is
// <array><array></array></array>. The outermost array counts as level one, which is how the tests
// compare it with kMaxDepth.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<array>";
    for (int i = 0; i < depth; ++i)
        s += "</array>";
    return s;
}

} // namespace

// Sends one map with every awkward scalar through a string and then through a file. The
// expectation is the input with three edits, one for each value that can't come back as it went
// in.
TEST(PlistNode, ValueMapRoundTripKeepsIntegersAndRealsApart) {
    ValueVector list{Value(1), Value(1.0), Value(true), Value("x"), Value(), Value(ValueVector{})};
    ValueMap inner{{"n", Value(-5)}, {"deep", Value(ValueMap{{"deeper", Value(ValueVector{Value(2.5)})}})}};
    ValueMap in{
        {"int", Value(42)},
        {"intMin", Value(std::numeric_limits<int>::min())},
        {"intMax", Value(std::numeric_limits<int>::max())},
        {"integralDouble", Value(1.0)},
        {"double", Value(0.1)},
        {"bigDouble", Value(1e300)},
        {"tinyDouble", Value(5e-324)},
        {"negZero", Value(-0.0)},
        {"float", Value(0.1f)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"text", Value("R&D <b> \"q\" 'a' \xE2\x98\x83")},
        {"crlf", Value("one\r\ntwo\rthree\n")},
        {"blank", Value("   ")},
        {"tab", Value("\t")},
        {"empty", Value("")},
        {"list", Value(list)},
        {"inner", Value(inner)},
        {"emptyMap", Value(ValueMap{})},
        {"null", Value()},
    };
    FileUtils* fu = FileUtils::getInstance();
    const std::string xml = fu->writeValueMapToString(in);
    ASSERT_FALSE(xml.empty());
    ValueMap out = fu->getValueMapFromData(xml.data(), xml.size());

    ValueMap expected = in;
    expected.erase("null");                         // no plist form: left out of a dict
    // 0.1f widened to double is about 0.10000000149, but the file says 0.1, which reads back as
    // the double 0.1. Narrowing that gives the same float again, as the asFloat check below shows.
    expected["float"] = Value(0.1);                 // a float is written as its own shortest decimal
    (*expected["list"].getVector())[4] = Value(""); // an array keeps its indexes
    EXPECT_EQ(out, expected) << xml;
    // The types are checked by themselves, since 1.0 written as plain 1 would come back as an
    // integer.
    EXPECT_EQ(out["integralDouble"].getType(), Value::Type::DOUBLE);
    EXPECT_EQ(out["int"].getType(), Value::Type::INTEGER);
    // -0.0 == 0.0 is true for doubles, so a comparison of values can't be relied on to notice a
    // lost sign.
    EXPECT_TRUE(std::signbit(out["negZero"].asDouble()));
    EXPECT_EQ(out["float"].asFloat(), 0.1f);
    EXPECT_NE(xml.find("<real>1.0</real>"), std::string::npos);
    EXPECT_NE(xml.find("<real>0.1</real>"), std::string::npos);

    testsupport::TempDir dir;
    ASSERT_TRUE(fu->writeValueMapToFile(in, dir.file("m.plist")));
    EXPECT_EQ(fu->getValueMapFromFile(dir.file("m.plist")), expected);
    ASSERT_TRUE(fu->writeValueVectorToFile(list, dir.file("v.plist")));
    ValueVector expectedList = list;
    // Index 4 is the null in list. Dropping it, as a dict does, would move the empty vector from
    // index 5 to 4.
    expectedList[4] = Value("");
    EXPECT_EQ(fu->getValueVectorFromFile(dir.file("v.plist")), expectedList);
    // Each reader wants its own root.
    EXPECT_TRUE(fu->getValueVectorFromFile(dir.file("m.plist")).empty());
    EXPECT_TRUE(fu->getValueMapFromFile(dir.file("v.plist")).empty());
}

// Unlike the value form, the tree keeps 64-bit integers, data and dates as kinds of their own, so
// the parsed tree is compared with the original without adjustments.
TEST(PlistNode, TreeRoundTripIsLossless) {
    PlistNode root = PlistNode::makeDict();
    root.set("zeta", PlistNode::makeInteger(std::numeric_limits<int64_t>::min()));
    root.set("alpha", PlistNode::makeInteger(std::numeric_limits<int64_t>::max()));
    // NaN is unequal to itself as a double, so the comparison at the end can hold only if
    // PlistNode's operator== counts two NaNs as equal.
    root.set("nan", PlistNode::makeReal(std::nan("")));
    root.set("inf", PlistNode::makeReal(-HUGE_VAL));
    root.set("third", PlistNode::makeReal(1.0 / 3.0));
    // 200 bytes become 268 Base64 characters, enough to need more than one line when the writer
    // wraps them.
    root.set("bytes", PlistNode::makeData(std::vector<uint8_t>(200, 0xA5)));
    root.set("none", PlistNode::makeData({}));
    PlistNode date;
    // makeDate reports through its return value whether the text is a real date. 2000 is divisible
    // by 400, so it has a 29 February although most century years don't.
    ASSERT_TRUE(PlistNode::makeDate("2000-02-29T12:00:01Z", date));
    root.set("when", date);
    PlistNode list = PlistNode::makeArray();
    list.append(PlistNode::makeBoolean(false));
    list.append(PlistNode::makeString(" "));
    list.append(PlistNode::makeArray());
    root.set("list", list);

    std::string xml;
    ASSERT_TRUE(root.toXml(xml));
    EXPECT_EQ(parseOrFail(xml), root) << xml;
}

TEST(PlistNode, WriterMatchesPlistlibByteForByte) {
    // Parsing a file plistlib wrote and writing it again gives the same bytes: same header,
    // indentation, Base64 line width and real formatting.
    const std::string original = testsupport::readFile(kFixtures + "python_plistlib.plist");
    ASSERT_FALSE(original.empty());
    std::string again;
    ASSERT_TRUE(parseOrFail(original).toXml(again));
    EXPECT_EQ(again, original);
}

TEST(PlistNode, ReadsFilesWrittenByAppleTools) {
    std::string error;
    ValueMap m;
    ASSERT_TRUE(FileUtils::getInstance()->loadValueMapFromFile(kFixtures + "apple_plutil.plist", m, &error))
        << error;
    EXPECT_EQ(m["blockScale"], Value(0.1)); // written with 17 significant digits
    const ValueVector& blocks = m["blocks"].asValueVector();
    ASSERT_EQ(blocks.size(), 2u);
    const ValueMap& spring = blocks[1].asValueMap();
    // spring is a const map, so operator[], which may insert a missing key, can't be used on it as
    // it is on m.
    EXPECT_EQ(vexa::valueForKey(spring, "power"), Value(2.0));
    EXPECT_EQ(vexa::valueForKey(spring, "x"), Value(-64));
    EXPECT_EQ(vexa::valueForKey(spring, "y"), Value(1e-05));
    std::vector<uint8_t> bytes;
    // Data reaches the value form as Base64 text. Decoding it before comparing keeps the check
    // independent of how the text was wrapped in the file.
    ASSERT_TRUE(vexa::base64Decode(m["checksum"].asString(), bytes));
    EXPECT_EQ(
        std::string(bytes.begin(), bytes.end()),
        "Hello, Hopla! This is a line-wrapped <data> value with a few lines of Base64, as plutil writes it.");
    EXPECT_EQ(m["exported"], Value("2024-02-29T23:59:59Z"));
    EXPECT_EQ(m["hidden"], Value(false));
    EXPECT_EQ(m["unlocked"], Value(true));
    // The letters c and d are written as \x63 and \x64 because they are hex digits: typed plainly
    // after \xAF or \xB8 they would be read as part of that escape.
    EXPECT_EQ(m["name"], Value("R&D <test> \xC3\xBCn\xC3\xAF\x63\xC3\xB8\x64\xC3\xA9"));
    EXPECT_EQ(m["notes"], Value(""));
    EXPECT_EQ(m["tags"], Value(ValueVector{}));

    ValueVector v;
    ASSERT_TRUE(FileUtils::getInstance()->loadValueVectorFromFile(kFixtures + "apple_array.plist", v, &error))
        << error;
    EXPECT_EQ(v, (ValueVector{Value("first"), Value(2), Value(3.5),
                              Value(ValueVector{Value(true), Value(ValueMap{})})}));
}

TEST(PlistNode, AcceptsTheLegalFormsOfOtherWriters) {
    PlistNode n;
    std::string error;
    ASSERT_TRUE(FileUtils::getInstance()->loadPlistFromFile(kFixtures + "edge_cases.plist", n, &error))
        << error;
    struct Case {
        const char* key;
        PlistNode expected;
    };
    PlistNode day;
    // The expected value for "dayOnly": a date given without a time means midnight UTC.
    ASSERT_TRUE(PlistNode::makeDate("2021-06-15T00:00:00Z", day));
    // Each row names a key in the fixture and the node it must give. Whitespace is kept in strings
    // and keys but ignored around numbers. The charRefs literal is split in two because the A
    // after \xBA would otherwise be taken as another hex digit.
    const Case cases[] = {
        {"spaces", PlistNode::makeString("   ")},
        {"tabNewline", PlistNode::makeString("\t\n")},
        {" ", PlistNode::makeString("a key of one space")},
        {"padded", PlistNode::makeString("  both ends  ")},
        {"emptyTag", PlistNode::makeString("")},
        {"cdata", PlistNode::makeString("<not markup> & raw")},
        {"comment", PlistNode::makeString("before")},
        {"charRefs", PlistNode::makeString("\xE2\x98\xBA"
                                           "A\"'")},
        {"hex", PlistNode::makeInteger(31)},
        {"plus", PlistNode::makeInteger(17)},
        {"spacedInt", PlistNode::makeInteger(7)},
        {"spacedReal", PlistNode::makeReal(2.0)},
        {"negZero", PlistNode::makeReal(-0.0)},
        {"dotFirst", PlistNode::makeReal(0.5)},
        {"exp", PlistNode::makeReal(1000.0)},
        {"after", PlistNode::makeBoolean(true)},
        {"dup", PlistNode::makeString("last wins")},
        {"dayOnly", day},
        {"wrapped", PlistNode::makeData({0, 1, 2, 3, 4, 5, 6, 7, 8})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const PlistNode* got = n.find(c.key);
        // Has to be an ASSERT, since the next line dereferences the pointer.
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(*got, c.expected);
    }
    // The duplicate keeps the first one's place: "dup" comes before "after".
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < n.size(); ++i)
        keys.push_back(n.keyAt(i));
    // Gives the index of a key, or keys.size() when it is absent. Both keys asked for below were
    // already found by the loop above, so the comparison is between real positions.
    auto at = [&](const char* k) { return std::find(keys.begin(), keys.end(), k) - keys.begin(); };
    EXPECT_LT(at("dup"), at("after"));
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "dup"), 1);
}

TEST(PlistNode, ValueFormOfWideIntegersDataAndDates) {
    // Value stores integers as int, so the reader falls back to double outside that range.
    // 3000000000 is above the maximum and -2147483649 is one below the minimum, so both become
    // doubles, which hold them exactly; 2147483647 is the maximum itself and stays an integer.
    const std::string xml = wrap("<dict><key>wide</key><integer>3000000000</integer>"
                                 "<key>low</key><integer>-2147483649</integer>"
                                 "<key>edge</key><integer>2147483647</integer>"
                                 "<key>blob</key><data>AAEC</data>"
                                 "<key>when</key><date>2024-01-02T03:04:05Z</date></dict>");
    ValueMap m = FileUtils::getInstance()->getValueMapFromData(xml.data(), xml.size());
    EXPECT_EQ(m["wide"], Value(3000000000.0));
    EXPECT_EQ(m["low"], Value(-2147483649.0));
    EXPECT_EQ(m["edge"], Value(2147483647));
    EXPECT_EQ(m["blob"], Value("AAEC"));
    EXPECT_EQ(m["when"], Value("2024-01-02T03:04:05Z"));
}

TEST(PlistNode, HostileAndDamagedDocumentsAreRefused) {
    // Each entity repeats the one before it ten times, so &c; stands for 10 * 10 * 10 = 1000
    // letters. Apart from the declarations this is an ordinary plist, so a parser that expanded
    // entities would accept it.
    const std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY a \"aaaaaaaaaa\">\n"
                               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                               "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n"
                               "<plist><dict><key>k</key><string>&c;</string></dict></plist>";
    // Most rows have a single defect, so a refusal points at one rule. The number rows sit just
    // past the limits: 9223372036854775808 is one more than the largest int64_t. The rows with
    // 200000 openers punish a parser that searches the rest of the text again for each one, which
    // takes quadratic time, and the 100000 nested arrays one that recurses without a limit.
    const struct {
        const char* name;
        // A std::string and not a const char*, because some rows contain NUL bytes. Those are
        // built with an explicit length, as the text would otherwise end at the first NUL.
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not xml", "just some text"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11)},
        {"truncated value", wrap("<dict><key>a</key><integer>1</inte")},
        {"truncated container", "<plist><dict><key>a</key><integer>1</integer>"},
        {"mismatched tags", wrap("<dict></array>")},
        {"no plist element", "<dict><key>a</key><true/></dict>"},
        {"foreign root", "<html><body/></html>"},
        {"empty plist", "<plist/>"},
        {"string root", wrap("<string>x</string>")},
        {"integer root", wrap("<integer>1</integer>")},
        {"two roots", wrap("<dict/><dict/>")},
        {"text beside the root", wrap("<dict/>junk")},
        {"two top elements", wrap("<dict/>") + "<plist><dict/></plist>"},
        {"unknown element", wrap("<dict><key>a</key><foo/></dict>")},
        {"unknown element in array", wrap("<array><integer>1</integer><script>x</script></array>")},
        {"key without value", wrap("<dict><key>a</key></dict>")},
        {"two keys in a row", wrap("<dict><key>a</key><key>b</key><integer>1</integer></dict>")},
        {"value without key", wrap("<dict><integer>1</integer></dict>")},
        {"key in array", wrap("<array><key>a</key></array>")},
        {"element inside string", wrap("<dict><key>a</key><string>x<b/>y</string></dict>")},
        {"element inside key", wrap("<dict><key>a<i/></key><true/></dict>")},
        {"stray text in dict", wrap("<dict>junk<key>a</key><true/></dict>")},
        {"stray text in array", wrap("<array><true/>junk</array>")},
        {"text in true", wrap("<array><true>yes</true></array>")},
        {"entity expansion", laughs},
        {"external entity", "<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                            "<plist><dict><key>k</key><string>&x;</string></dict></plist>"},
        {"entity declaration outside a DOCTYPE", "<!ENTITY a \"b\">" + wrap("<dict/>")},
        {"NUL byte", wrap(std::string("<dict><key>a\0b</key><true/></dict>", 35))},
        {"many unclosed DOCTYPEs", repeated("<!DOCTYPE \"", 200000)},
        {"many unclosed comments", wrap("<array>") + repeated("<!--", 200000)},
        {"many blank strings", wrap("<array>" + repeated("<string>  \n", 200000))},
        {"nested one level too deep", wrap(nested(PlistNode::kMaxDepth + 1))},
        {"nested very deep", wrap(nested(100000))},
        {"integer text", wrap("<array><integer>abc</integer></array>")},
        {"integer fraction", wrap("<array><integer>1.5</integer></array>")},
        {"integer empty", wrap("<array><integer/></array>")},
        {"integer beyond 64 bits", wrap("<array><integer>9223372036854775808</integer></array>")},
        {"integer below 64 bits", wrap("<array><integer>-9223372036854775809</integer></array>")},
        {"integer hex beyond 64 bits", wrap("<array><integer>0x10000000000000000</integer></array>")},
        {"integer signed hex", wrap("<array><integer>-0x10</integer></array>")},
        {"integer double sign", wrap("<array><integer>+-1</integer></array>")},
        {"real text", wrap("<array><real>abc</real></array>")},
        {"real empty", wrap("<array><real></real></array>")},
        {"real beyond double", wrap("<array><real>1e999</real></array>")},
        {"real two points", wrap("<array><real>1.2.3</real></array>")},
        {"data bad length", wrap("<array><data>AAE</data></array>")},
        {"data bad character", wrap("<array><data>AA!=</data></array>")},
        {"date invalid day", wrap("<array><date>2023-02-29T00:00:00Z</date></array>")},
        {"date invalid month", wrap("<array><date>2024-13-01T00:00:00Z</date></array>")},
        {"date without zone", wrap("<array><date>2024-01-01T00:00:00</date></array>")},
        {"date month only", wrap("<array><date>2024-01Z</date></array>")},
        {"date words", wrap("<array><date>yesterday</date></array>")},
    };
    testsupport::TempDir dir;
    FileUtils* fu = FileUtils::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with content so that the comparison with PlistNode() below proves that a failed
        // parse resets the output, and not merely that it left it alone.
        PlistNode n = PlistNode::makeString("left over");
        std::string error;
        EXPECT_FALSE(PlistNode::parse(c.text.data(), c.text.size(), n, &error));
        EXPECT_FALSE(error.empty());
        // The message must fit on one line, even where the document itself has many.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(n, PlistNode());
        EXPECT_TRUE(fu->getValueMapFromData(c.text.data(), c.text.size()).empty());

        const std::string path = dir.file("bad.plist");
        testsupport::writeFile(path, c.text);
        ValueMap m{{"stale", Value(1)}};
        // Without this the message left by parse above would satisfy the check on the file
        // loader's message.
        error.clear();
        EXPECT_FALSE(fu->loadValueMapFromFile(path, m, &error));
        EXPECT_TRUE(m.empty());
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(fu->getValueVectorFromFile(path).empty());
    }
}

TEST(PlistNode, NestingLimitAndSizeLimitAreExact) {
    PlistNode n;
    // The deepest nesting allowed must parse. Its counterpart, one level more, is among the
    // refused documents above. The null error pointer shows that a caller may do without the
    // message.
    const std::string atLimit = wrap(nested(PlistNode::kMaxDepth));
    EXPECT_TRUE(PlistNode::parse(atLimit.data(), atLimit.size(), n, nullptr));

    // One byte over the limit. A document of blanks is no plist at any size, so the refusal alone
    // proves nothing; the word "larger" in the message shows that the size was the reason.
    std::string huge(PlistNode::kMaxDocumentSize + 1, ' ');
    std::string error;
    EXPECT_FALSE(PlistNode::parse(huge.data(), huge.size(), n, &error));
    EXPECT_NE(error.find("larger"), std::string::npos) << error;
}

TEST(PlistNode, WriterRefusesWhatXmlCannotCarry) {
    FileUtils* fu = FileUtils::getInstance();
    testsupport::TempDir dir;
    // Two control characters that XML 1.0 forbids even as character references, then invalid
    // UTF-8: bytes that never occur in it, a three-byte sequence missing its last byte, a slash
    // encoded in two bytes instead of one, and the surrogate U+D800.
    const char* bad[] = {"bell\x07",     "esc\x1b[0m",        "\xff\xfe",
                         "cut \xE2\x98", "overlong \xC0\xAF", "surrogate \xED\xA0\x80"};
    for (const char* s : bad) {
        SCOPED_TRACE(s);
        EXPECT_EQ(fu->writeValueMapToString(ValueMap{{"k", Value(s)}}), "");
        // Keys go through the same check as values, so the bad text is tried in both places.
        EXPECT_EQ(fu->writeValueMapToString(ValueMap{{s, Value(1)}}), "");
        EXPECT_FALSE(fu->writeValueVectorToFile(ValueVector{Value(s)}, dir.file("out.plist")));
        // The refused write must not leave an empty or partial file behind.
        EXPECT_FALSE(fu->isFileExist(dir.file("out.plist")));
    }
    // An empty vector is already one level, so the loop starts at 1 and adds kMaxDepth - 1 more,
    // which makes deep exactly as deep as the reader accepts. Wrapping it once more in the last
    // check goes over the limit.
    Value deep = Value(ValueVector{});
    for (int i = 1; i < PlistNode::kMaxDepth; ++i)
        deep = Value(ValueVector{deep});
    EXPECT_FALSE(fu->writeValueVectorToString(deep.asValueVector()).empty()); // 64 levels
    EXPECT_EQ(fu->writeValueVectorToString(ValueVector{deep}), "");           // 65 would not read back
}
