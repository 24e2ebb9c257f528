/*
 * Checks the way from CSV text to player records: the loader splits text into rows keyed by the
 * header's column names, and CPlayerConData turns those rows into PLAYER_CONFIGDATA records looked
 * up by id. Loader behaviour is tested through the parse helper, the table through its singleton,
 * which the fixture destroys after each test. Initialising the table replaces its former contents,
 * and several tests depend on that when they load more than one text.
 */
#include "game/app/CCSVLoader.h"

#include "game/app/CPlayerConData.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Collects the rows in the order the callback receives them and checks that the returned count
// equals the number of callback calls.
std::vector<CCSVLoader::Row> parse(const std::string& text) {
    std::vector<CCSVLoader::Row> rows;
    const int n = CCSVLoader::_loadCSV(text, [&rows](const CCSVLoader::Row& r) { rows.push_back(r); });
    EXPECT_EQ(n, static_cast<int>(rows.size()));
    return rows;
}

/** A real field as text, fraction included (an integer read would drop it). */
std::string fraction(float v) {
    // std::to_string prints six decimals, so 3.25 becomes "3.250000". Expected and actual values
    // both pass through here, so their formats agree.
    return std::to_string(v);
}

} // namespace

TEST(CCSVLoader, LineEndsOfEveryKindReadAlike) {
    const std::vector<CCSVLoader::Row> lf = parse("A,B,C\n1,2,3\n4,5,6\n");
    ASSERT_EQ(lf.size(), 2u);
    EXPECT_EQ(lf[1].at("C"), "6");
    const char* variants[] = {
        "A,B,C\r\n1,2,3\r\n4,5,6\r\n\r\n", // CRLF with a blank last line
        "A,B,C\r1,2,3\r4,5,6",             // old Mac line ends, no final one
        "\n\nA,B,C\n\n1,2,3\r\n\n4,5,6\n", // blank lines anywhere
    };
    // Whole rows are compared, so a carriage return left on the last field of a line or a row made
    // from a blank line would show up as a difference.
    for (const char* text : variants)
        EXPECT_EQ(parse(text), lf) << text;
}

TEST(CCSVLoader, FieldsAreSplitAtEveryCommaWithoutQuoting) {
    // One header and four data lines. A short line still gets a key for each column, with empty
    // text for the fields it lacks. Quotes are ordinary characters, so the quoted x,y falls apart
    // into two fields with one quote each, and the blanks around z stay.
    const std::vector<CCSVLoader::Row> rows = parse("A,B,C\n3,,5\n3\n1,2,3,4\n\"x,y\", z ,\n");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (CCSVLoader::Row{{"A", "3"}, {"B", ""}, {"C", "5"}}));
    EXPECT_EQ(rows[1], (CCSVLoader::Row{{"A", "3"}, {"B", ""}, {"C", ""}}));
    EXPECT_EQ(rows[2], (CCSVLoader::Row{{"A", "1"}, {"B", "2"}, {"C", "3"}})); // extra field ignored
    EXPECT_EQ(rows[3], (CCSVLoader::Row{{"A", "\"x"}, {"B", "y\""}, {"C", " z "}}));
}

TEST(CCSVLoader, HeaderOnlyOrEmptyTextGivesNoRows) {
    EXPECT_TRUE(parse("").empty());
    EXPECT_TRUE(parse("\r\n\r\n").empty());
    EXPECT_TRUE(parse("playerType,jumpSpeed\n").empty());
    // A header with a trailing comma has an empty last column.
    const std::vector<CCSVLoader::Row> rows = parse("A,\n1,2\n");
    ASSERT_EQ(rows.size(), 1u);
    // The empty name is a key like any other, so the second field is kept under it.
    EXPECT_EQ(rows[0], (CCSVLoader::Row{{"A", "1"}, {"", "2"}}));
}

class CPlayerConDataTest : public ::testing::Test {
protected:
    // The table is a singleton, so without this the records of one test would still be there when
    // the next one starts.
    void TearDown() override { CSingletonMgr::destoryAllGlobalInstance(); }
};

TEST_F(CPlayerConDataTest, RowsBecomeRecordsKeyedByRoleAndTheFirstRowOfAnIdWins) {
    CPlayerConData* table = CPlayerConData::getInstance();
    // Four data lines give three records. The second line repeats id 1 and is dropped whole, so
    // its 999 and 9 reach no field. The line for 7 has an empty Item_Shield_num and a buyPrice
    // that is no number. The last line has an empty id and stops after jumpSpeed 5.
    ASSERT_TRUE(table->initWithText("playerType,jumpSpeed,Item_Shield_num,desc,upgradePrice,buyPrice\n"
                                    "1,700.5,2,First role,100#200,0\n"
                                    "1,999,9,Duplicate,,\n"
                                    "7,0.1,,Seventh,,abc\n"
                                    ",5\n"));
    const PLAYER_CONFIGDATA* one = table->getPlayerCon(1);
    ASSERT_NE(one, nullptr);
    EXPECT_FLOAT_EQ(one->jumpSpeed, 700.5f);
    EXPECT_EQ(one->Item_Shield_num, 2);
    EXPECT_EQ(one->desc, "First role");
    EXPECT_EQ(one->upgradePrice, "100#200");
    EXPECT_FLOAT_EQ(one->xSpeed, 0.0f); // a column the file lacks
    const PLAYER_CONFIGDATA* seven = table->getPlayerCon(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_FLOAT_EQ(seven->jumpSpeed, 0.1f); // parsed in double, stored in float
    EXPECT_EQ(seven->Item_Shield_num, 0);
    EXPECT_EQ(seven->buyPrice, 0); // not a number
    // A row without "playerType" lands under 0.
    ASSERT_NE(table->getPlayerCon(0), nullptr);
    EXPECT_FLOAT_EQ(table->getPlayerCon(0)->jumpSpeed, 5.0f);

    EXPECT_EQ(table->getPlayerCon(99), nullptr);
    // Ids 1, 7 and 0 make three; a lookup that created an entry for 99 would make it four.
    EXPECT_EQ(table->getAllPlayerCon().size(), 3u); // the lookup left the table as it was
}

TEST_F(CPlayerConDataTest, NumbersOutOfRangeSaturate) {
    CPlayerConData* table = CPlayerConData::getInstance();
    // 1e300 fits a double but not a float, and 99999999999 is beyond a 32-bit int, so each is
    // clamped to the largest value of its field. This differs from 1e999, which is too large even
    // for a double and reads as 0 in NumbersAreDecimalOnly.
    ASSERT_TRUE(table->initWithText("playerType,jumpSpeed,buyPrice\n2,1e300,99999999999\n"));
    EXPECT_FLOAT_EQ(table->getPlayerCon(2)->jumpSpeed, 3.4028235e38f);
    EXPECT_EQ(table->getPlayerCon(2)->buyPrice, 2147483647);
}

TEST_F(CPlayerConDataTest, AByteOrderMarkIsNoPartOfTheFirstColumn) {
    CPlayerConData* table = CPlayerConData::getInstance();
    // If the mark stayed in the header, the first column would no longer be called playerType.
    // Both rows would then land under id 0 and the second would be lost as a duplicate, which is
    // what the checks on the size and on id 0 would reveal.
    ASSERT_TRUE(table->initWithText("\xEF\xBB\xBFplayerType,jumpSpeed\r\n2,650\r\n3,700\r\n"));
    EXPECT_EQ(table->getAllPlayerCon().size(), 2u);
    ASSERT_NE(table->getPlayerCon(2), nullptr);
    EXPECT_FLOAT_EQ(table->getPlayerCon(3)->jumpSpeed, 700.0f);
    EXPECT_EQ(table->getPlayerCon(0), nullptr);
    // Only at the very start: elsewhere the bytes are the field's own.
    const std::vector<CCSVLoader::Row> rows = parse("A\n\xEF\xBB\xBFx\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("A"), "\xEF\xBB\xBFx");
}

TEST_F(CPlayerConDataTest, NumbersAreDecimalOnly) {
    // What is no decimal number reads as the field's default, 0; blanks around a number are
    // allowed, and an integer column takes a whole number written with a point.
    const struct {
        const char* text;
        float speed; // jumpSpeed, a float column
        int price;   // buyPrice, an integer column
    } cases[] = {
        {"650", 650.0f, 650},   {" 650 ", 650.0f, 650}, {"-2.5", -2.5f, -2}, {"1e3", 1000.0f, 1000},
        {"nan", 0.0f, 0},       {"NAN", 0.0f, 0},       {"-nan", 0.0f, 0},   {"inf", 0.0f, 0},
        {"-Infinity", 0.0f, 0}, {"0x10", 0.0f, 0},      {"0x1p4", 0.0f, 0},  {"12abc", 0.0f, 0},
        {"1e999", 0.0f, 0},     {"--1", 0.0f, 0},       {".", 0.0f, 0},      {"700.0", 700.0f, 700},
    };
    CPlayerConData* table = CPlayerConData::getInstance();
    // The same text goes into both columns. The integer column cuts a fraction toward zero, so
    // -2.5 gives -2, and it accepts an exponent, so 1e3 gives 1000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case reuses id 1. That works only because init empties the table first; otherwise
        // the first row of an id would win and later cases would still see 650.
        ASSERT_TRUE(table->initWithText(std::string("playerType,jumpSpeed,buyPrice\n1,") + c.text + "," +
                                        c.text + "\n"));
        EXPECT_EQ(table->getPlayerCon(1)->jumpSpeed, c.speed);
        EXPECT_EQ(table->getPlayerCon(1)->buyPrice, c.price);
    }
}

TEST_F(CPlayerConDataTest, EveryColumnReachesItsField) {
    // Each column gets a value of its own: a whole number for an integer column, a number with
    // a fraction for a real one (an integer read would lose it), a text for a text column. The
    // row's id is its playerType, 1.
    enum Kind { INT, REAL, TEXT };
    // Ties each column name to the field it must fill. The position in this list also determines
    // the test value, so entries may be reordered freely except for playerType, which has to stay
    // first because index 0 is given the id.
    const struct {
        const char* column;
        Kind kind;
        std::function<std::string(const PLAYER_CONFIGDATA&)> field;
    } columns[] = {
        {"playerType", INT, [](const PLAYER_CONFIGDATA& r) { return std::to_string(r.playerType); }},
        {"jumpSpeed", REAL, [](const PLAYER_CONFIGDATA& r) { return fraction(r.jumpSpeed); }},
        {"jumpHeight", REAL, [](const PLAYER_CONFIGDATA& r) { return fraction(r.jumpHeight); }},
        {"twoJumpHeight", REAL, [](const PLAYER_CONFIGDATA& r) { return fraction(r.twoJumpHeight); }},
        {"twoJumpSpeed", REAL, [](const PLAYER_CONFIGDATA& r) { return fraction(r.twoJumpSpeed); }},
        {"xSpeed", REAL, [](const PLAYER_CONFIGDATA& r) { return fraction(r.xSpeed); }},
        {"playerDownAddSpeed", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.playerDownAddSpeed); }},
        {"playerDownStartSpeed", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.playerDownStartSpeed); }},
        {"armatureSpineJsonPath", TEXT, [](const PLAYER_CONFIGDATA& r) { return r.armatureSpineJsonPath; }},
        {"armatureSpineAtlasPath", TEXT, [](const PLAYER_CONFIGDATA& r) { return r.armatureSpineAtlasPath; }},
        {"initHP", REAL, [](const PLAYER_CONFIGDATA& r) { return fraction(r.initHP); }},
        {"Item_Magent_time", REAL, [](const PLAYER_CONFIGDATA& r) { return fraction(r.Item_Magent_time); }},
        {"Item_Shield_num", INT,
         [](const PLAYER_CONFIGDATA& r) { return std::to_string(r.Item_Shield_num); }},
        {"Item_Shield_time", REAL, [](const PLAYER_CONFIGDATA& r) { return fraction(r.Item_Shield_time); }},
        {"Item_CoinTran_time", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.Item_CoinTran_time); }},
        {"Item_CoinTran_multiple", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.Item_CoinTran_multiple); }},
        {"Item_Sprint_time", REAL, [](const PLAYER_CONFIGDATA& r) { return fraction(r.Item_Sprint_time); }},
        {"Item_Sprint_speed", REAL, [](const PLAYER_CONFIGDATA& r) { return fraction(r.Item_Sprint_speed); }},
        {"Item_Flyshoe_time", REAL, [](const PLAYER_CONFIGDATA& r) { return fraction(r.Item_Flyshoe_time); }},
        {"Item_Flyshoe_speed", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.Item_Flyshoe_speed); }},
        {"Item_Balloon_time", REAL, [](const PLAYER_CONFIGDATA& r) { return fraction(r.Item_Balloon_time); }},
        {"Item_Wannengyi_time", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.Item_Wannengyi_time); }},
        {"Item_TimeFreeze_time", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.Item_TimeFreeze_time); }},
        {"motionStreakImgPath", TEXT, [](const PLAYER_CONFIGDATA& r) { return r.motionStreakImgPath; }},
        {"item_magnetBaseTime", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.item_magnetBaseTime); }},
        {"item_magnetAdditionTime", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.item_magnetAdditionTime); }},
        {"item_flyshoeBaseTime", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.item_flyshoeBaseTime); }},
        {"item_flyshoeAdditionTime", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.item_flyshoeAdditionTime); }},
        {"item_wannengyiBaseTime", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.item_wannengyiBaseTime); }},
        {"item_wannengyiAdditionTime", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.item_wannengyiAdditionTime); }},
        {"item_coinBaseTime", REAL, [](const PLAYER_CONFIGDATA& r) { return fraction(r.item_coinBaseTime); }},
        {"item_coinAdditionTime", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.item_coinAdditionTime); }},
        {"desc", TEXT, [](const PLAYER_CONFIGDATA& r) { return r.desc; }},
        {"buyPrice", INT, [](const PLAYER_CONFIGDATA& r) { return std::to_string(r.buyPrice); }},
        {"unlockType", INT, [](const PLAYER_CONFIGDATA& r) { return std::to_string(r.unlockType); }},
        {"buyPrice2", INT, [](const PLAYER_CONFIGDATA& r) { return std::to_string(r.buyPrice2); }},
        {"unlockType2", INT, [](const PLAYER_CONFIGDATA& r) { return std::to_string(r.unlockType2); }},
        {"upgradePrice", TEXT, [](const PLAYER_CONFIGDATA& r) { return r.upgradePrice; }},
        {"baseManifestationFactor", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.baseManifestationFactor); }},
        {"ManifestationFactorAddition", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.ManifestationFactorAddition); }},
        {"baseCoinFactor", REAL, [](const PLAYER_CONFIGDATA& r) { return fraction(r.baseCoinFactor); }},
        {"CoinFactorAddition", REAL,
         [](const PLAYER_CONFIGDATA& r) { return fraction(r.CoinFactorAddition); }},
        {"additionSkillDesc", TEXT, [](const PLAYER_CONFIGDATA& r) { return r.additionSkillDesc; }},
        {"unlockInfoStr", TEXT, [](const PLAYER_CONFIGDATA& r) { return r.unlockInfoStr; }},
    };
    // Guards against an entry being dropped by accident. A new column needs an entry above and a
    // higher number here.
    ASSERT_EQ(std::size(columns), 44u);
    std::string header, row;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        // Values come from the index, so two swapped columns of the same kind are noticed:
        // jumpSpeed at index 1 gets 1.25, Item_Shield_num at index 12 gets 112, and desc gets
        // "text of desc". No value contains a comma, since the loader would split it and shift the
        // columns after it.
        const auto& c = columns[i];
        std::string value;
        if (i == 0)
            value = "1";
        else if (c.kind == INT)
            value = std::to_string(100 + i);
        else if (c.kind == REAL)
            value = std::to_string(i) + ".25";
        else
            value = std::string("text of ") + c.column;
        // The comma goes before each entry but the first, so no trailing comma adds an empty
        // column.
        header += (i ? "," : "") + std::string(c.column);
        row += (i ? "," : "") + value;
        // The accessors format real fields with fraction(), so the expected text must too: 1.25 is
        // written to the row but compared as "1.250000". A quarter is exact in binary, so the
        // float field loses nothing.
        expected.push_back(c.kind == REAL ? fraction(static_cast<float>(i) + 0.25f) : value);
    }
    CPlayerConData* table = CPlayerConData::getInstance();
    ASSERT_TRUE(table->initWithText(header + "\n" + row + "\n"));
    const PLAYER_CONFIGDATA* r = table->getPlayerCon(1);
    ASSERT_NE(r, nullptr);
    for (std::size_t i = 0; i < std::size(columns); ++i)
        EXPECT_EQ(columns[i].field(*r), expected[i]) << columns[i].column;
}

TEST_F(CPlayerConDataTest, InitEmptiesTheTableFirst) {
    CPlayerConData* table = CPlayerConData::getInstance();
    ASSERT_TRUE(table->initWithText("playerType\n3\n"));
    // A text with a header but no rows reports failure, yet the earlier record is gone as well: a
    // failed init leaves the table empty and does not bring back the old contents.
    EXPECT_FALSE(table->initWithText("playerType\n"));
    EXPECT_EQ(table->getPlayerCon(3), nullptr);
}
