/*
 * Works out the ten rows of the endless ranking from the ranking file's map and keeps nothing
 * between calls. buildRows first has findPlayerRank place the best score, then walks ranks 1 to 10
 * and fills each as the player's row or a rival's. Both read a rank through rankOf, which gives an
 * empty map when the entry is missing or not a map. Rival pictures pass through formatPortrait,
 * which checks the file's pattern before using it as a format.
 */
#include "game/ui/dialogs/menu/CEndlessRankList.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

const vexa::ValueMap& rankOf(const vexa::ValueMap& rankFile, int k) {
    // Static, so the reference returned for a missing entry outlives the call.
    static const vexa::ValueMap none;
    const vexa::Value& list = vexa::valueForKey(rankFile, "rankList");
    if (list.getType() != vexa::Value::Type::MAP) return none;
    const vexa::Value& rank = vexa::valueForKey(list.asValueMap(), std::to_string(k));
    return rank.getType() == vexa::Value::Type::MAP ? rank.asValueMap() : none;
}

/** True when the text from i on is at most two digits (i moves past them). */
bool skipDigits(const std::string& s, std::size_t& i) {
    std::size_t n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        ++n;
    }
    // No digits also pass, which keeps width and precision optional; "%123d" is refused.
    return n <= 2;
}

} // namespace

int CEndlessRankList::findPlayerRank(const vexa::ValueMap& rankFile, int best) {
    for (int k = 1; k <= kRows; ++k) {
        const vexa::ValueMap& rank = rankOf(rankFile, k);
        if (rank.empty()) continue;
        const int d = vexa::valueForKey(rank, "dScore").asInt();
        const int u = vexa::valueForKey(rank, "uScore").asInt();
        // A band includes its bottom but not its top: with 200 to 500, a best of 499 matches and
        // 500 does not. Where bands overlap, the smaller rank number wins.
        if (d <= best && (u == -1 || best < u)) return k;
    }
    return 0;
}

bool CEndlessRankList::formatPortrait(const std::string& pattern, int number, std::string& path) {
    int conversions = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        ++i;
        if (i < pattern.size() && pattern[i] == '%') continue;
        while (i < pattern.size() && std::string("-+ 0#").find(pattern[i]) != std::string::npos)
            ++i;
        if (!skipDigits(pattern, i)) return false;
        if (i < pattern.size() && pattern[i] == '.') {
            ++i;
            if (!skipDigits(pattern, i)) return false;
        }
        if (i >= pattern.size() || (pattern[i] != 'd' && pattern[i] != 'i')) return false;
        ++conversions;
    }
    // snprintf below gets a single int; a second conversion would read an argument that was not
    // passed.
    if (conversions != 1) return false;
    char text[512];
    const int n = std::snprintf(text, sizeof text, pattern.c_str(), number);
    // A length of 512 or more means the text was cut, so path is left untouched.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) return false;
    path = text;
    return true;
}

// With bands from 1000 up (open), 500 to 1000 and 200 to 500, a best of 600 makes rank 2 the
// player's: the first three rows show 1000, 600 and 500.
std::vector<ENDLESS_RANK_ROW> CEndlessRankList::buildRows(const vexa::ValueMap& rankFile, int best,
                                                          const std::vector<int>& portraits) {
    static const char* const kMedals[] = {"ui/res/maint/first.png", "ui/res/maint/second.png",
                                          "ui/res/maint/third.png"};
    const int player = findPlayerRank(rankFile, best);
    const std::string pattern = vexa::valueForKey(rankFile, "npcImgPathFmtStr").asString();
    std::vector<ENDLESS_RANK_ROW> rows;
    for (int k = 1; k <= kRows; ++k) {
        const vexa::ValueMap& rank = rankOf(rankFile, k);
        ENDLESS_RANK_ROW row;
        row.rank = k;
        row.title = vexa::valueForKey(rank, "rankTitlePath").asString();
        row.rankImage = k <= 3 ? kMedals[k - 1] : "ui/res/maint/medal.png";
        row.showsRankNo = k > 3;
        if (k == player) {
            row.isPlayer = true;
            row.score = best;
            row.portrait = kPlayerPortrait;
            row.frame = kPlayerFrame;
            row.shelf = kPlayerShelf;
        } else {
            const int d = vexa::valueForKey(rank, "dScore").asInt();
            const int u = vexa::valueForKey(rank, "uScore").asInt();
            // Rivals above the player reached the bottom of their band, those below the top of
            // theirs (an open band shows its bottom).
            row.score = player != 0 && k > player && u >= 0 ? u : d;
            // Numbers go by rank, not by rival: with the player in rank 4, portraits[3] stays
            // unused and rank 5 takes portraits[4].
            const int number =
                k - 1 < static_cast<int>(portraits.size()) ? portraits[static_cast<std::size_t>(k - 1)] : 0;
            if (number <= 0 || !formatPortrait(pattern, number, row.portrait))
                row.portrait = kDefaultRivalPortrait;
            row.frame = kRivalFrame;
            row.shelf = kRivalShelf;
        }
        rows.push_back(row);
    }
    return rows;
}
