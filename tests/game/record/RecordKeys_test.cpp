// Properties of the record's key table: every key is its own, every default is the canonical
// text of its kind (what the typed reader would pass), and no composite key can meet a fixed
// one.
#include "game/record/RecordKeys.h"

#include "game/record/RecordValueText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <set>
#include <string>

TEST(RecordKeys, EveryKeyIsUniqueAndEveryDefaultIsTheTextOfItsKind) {
    std::set<std::string> keys;
    for (const RECORD_KEY* k : recordkey::kAll) {
        SCOPED_TRACE(k->key);
        EXPECT_TRUE(keys.insert(k->key).second) << "listed twice";
        if (!k->defaultText) {
            // Only the last power recovery step defaults to the current server time.
            EXPECT_EQ(k, &recordkey::LAST_RECOVER_POWER_TIME);
            continue;
        }
        const std::string text = k->defaultText;
        switch (k->kind) {
        case RECORD_VALUE_KIND::BOOL:
            EXPECT_EQ(recordTextOfBool(recordBoolOfText(text)), text);
            break;
        case RECORD_VALUE_KIND::INT:
            EXPECT_EQ(recordTextOfInt(recordIntOfText(text)), text);
            break;
        case RECORD_VALUE_KIND::FLOAT:
            EXPECT_EQ(recordTextOfFloat(recordFloatOfText(text)), text);
            break;
        case RECORD_VALUE_KIND::STRING:
            break;
        }
        // No fixed key looks like a key built from a stem.
        for (const char* stem : {recordkey::ROLE_LV_STEM, recordkey::ITEM_STOCK_STEM,
                                 recordkey::GROW_TASK_STEM, recordkey::DAY_TASK_STEM, "keyRoleSkinName_"})
            EXPECT_NE(std::string(k->key).rfind(stem, 0), 0u) << stem;
        EXPECT_EQ(std::string(k->key).find(recordkey::LEVEL_STAR_SUFFIX), std::string::npos);
    }
    EXPECT_EQ(keys.size(), 29u); // the record's fixed keys
}

TEST(RecordValueText, ConversionsReadTheLeadingNumberAndSaturate) {
    struct IntCase {
        const char* text;
        int value;
    } ints[] = {{"500", 500},
                {"  -7", -7},
                {"+3", 3},
                {"12abc", 12},
                {"abc", 0},
                {"", 0},
                {"1.9", 1},
                {"2147483647", INT_MAX},
                {"99999999999", INT_MAX},
                {"-99999999999", INT_MIN}};
    for (const IntCase& c : ints)
        EXPECT_EQ(recordIntOfText(c.text), c.value) << c.text;
    EXPECT_EQ(recordTimeOfText("4102444800"), 4102444800LL);
    EXPECT_EQ(recordTextOfTime(4102444800LL), "4102444800");
    EXPECT_EQ(recordTextOfTime(1700000000), recordTextOfInt(1700000000)); // a 32-bit time reads the same

    EXPECT_EQ(recordTextOfFloat(1.0f), "1.000000");
    EXPECT_EQ(recordTextOfDouble(-0.5), "-0.500000");
    EXPECT_EQ(recordFloatOfText("0.3"), 0.3f);
    EXPECT_EQ(recordFloatOfText("1e39"), FLT_MAX); // beyond the float range: the largest float
    EXPECT_EQ(recordFloatOfText("x"), 0.0f);
    EXPECT_EQ(recordTextOfDouble(1e300).size(), 308u); // 301 digits, the point and six decimals

    EXPECT_TRUE(recordBoolOfText("true"));
    for (const char* notTrue : {"TRUE", "1", "yes", "", "true "})
        EXPECT_FALSE(recordBoolOfText(notTrue)) << notTrue;
}
