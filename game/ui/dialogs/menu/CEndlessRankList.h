#pragma once
// CEndlessRankList: the ten rows of the endless ranking, worked out from the ranking file
// ("gadata/config/rank.con": the score band and title of each rank, the rivals' portrait
// pattern), the player's best endless score and the ten rival portraits the record drew. The
// player stands in the rank whose band holds the best score; the rivals above show the lower
// end of their band, those below the upper end. Plain values; the endless panel shows them.

#include "engine/base/Value.h"

#include <string>
#include <vector>

/** One row of the ranking. */
struct ENDLESS_RANK_ROW {
    int rank = 0;          // 1 .. 10
    bool isPlayer = false; // the player's own row
    int score = 0;
    std::string portrait;     // picture of the player or the rival
    std::string frame;        // the portrait's frame
    std::string shelf;        // the row's backing
    std::string title;        // the rank's title picture ("rankTitlePath"), may be empty
    std::string rankImage;    // the medal of ranks 1 - 3, else the plain medal
    bool showsRankNo = false; // the plain medal carries the rank's number
};

class CEndlessRankList {
public:
    static constexpr int kRows = 10;
    static constexpr const char* kPlayerPortrait = "ui/res/rank/tx_zj.png";
    static constexpr const char* kPlayerFrame = "ui/res/rank/frame1.png";
    static constexpr const char* kPlayerShelf = "ui/res/rank/shelf1.png";
    static constexpr const char* kRivalFrame = "ui/res/shop/frame.png";
    static constexpr const char* kRivalShelf = "ui/res/shop/shelf.png";
    /** The portrait of a rival without one of its own. */
    static constexpr const char* kDefaultRivalPortrait = "ui/res/rank/tx_npc.png";

    /** The rows for a ranking file, a best score and the rivals' portrait numbers (row k - 1
     *  takes number k - 1; 0 or a missing number gives the default portrait). */
    static std::vector<ENDLESS_RANK_ROW> buildRows(const vexa::ValueMap& rankFile, int best,
                                                   const std::vector<int>& portraits);
    /** The rank (1 .. 10) whose band holds best: dScore <= best and (uScore = -1 or best <
     *  uScore); 0 when none does. */
    static int findPlayerRank(const vexa::ValueMap& rankFile, int best);
    /** The path of rival portrait number under pattern ("ui/res/rank/npc_%d.png"): the pattern
     *  may hold one integer conversion (%d or %i, with flags, a width and a precision of at
     *  most two digits) and any number of "%%"; anything else (another conversion, a second
     *  one, none, a length modifier, a "*") gives false and the caller shows the default. */
    static bool formatPortrait(const std::string& pattern, int number, std::string& path);
};
