#pragma once
// CGameRecordDataMgr: the one owner of the player's persistent record (gold, gems, power,
// roles, item stock, stars and progress, sign-in, lottery, tasks, tutorial, volumes, the
// endless best). Every value lives in the engine's key-value store (vexa::UserDefault, the
// shared instance at the moment of each call) under a key of RecordKeys.h, written as text
// by its kind, enciphered with the record key and Base64'd (RecordValueCodec.h); no other
// class touches the store. A singleton: made on first use, set up once by init() at data
// initialisation, ticked after every drawn frame, destroyed with the other singletons.
// Main thread only.
//
// Split by concern: this header; CGameRecordDataMgr.cpp (set-up, typed access, start-up
// steps, the per-frame tick); CGameRecordDataMgr_accessors.cpp (the named accessors);
// CGameRecordDataMgr_time.cpp (the server time, its request and the share reward);
// CGameRecordDataMgr_levels.cpp (open levels and chapters, best stars);
// CGameRecordDataMgr_power.cpp (power spending and recovery); CGameRecordDataMgr_roles.cpp
// (role unlocks and upgrades); CGameRecordDataMgr_daily.cpp (the daily rules: refill,
// privilege award, sign-in, free lottery draws, and the watch for a new local day).

#include "game/app/CSingleton.h"
#include "game/record/PURCHASE_RESULT.h"

#include "engine/base/Value.h"
#include "engine/io/Data.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct RECORD_KEY;

namespace vexa {
class EventDispatcher;
class EventListenerCustom;
class HttpResponse;
} // namespace vexa

class CGameRecordDataMgr : public CSingleton<CGameRecordDataMgr> {
public:
    /** The most power a player holds by recovery and daily refill. */
    static constexpr int kMaxPower = 10;
    /** Seconds of one power recovery step when the configuration gives none. */
    static constexpr int kDefaultPowerRecoverTime = 900;
    /** Rival portraits drawn once for the endless ranking. */
    static constexpr int kRivalPortraitCount = 10;
    /** The resource listing the chapters and their levels (a property list, array root). */
    static constexpr const char* kLevelsFile = "levels";
    /** The ranking file; its integer "maxNpcImg" is the number of rival portraits. */
    static constexpr const char* kRankFile = "gadata/config/rank.con";

    /** The audio volumes are applied only while set (true at load; nothing changes it). */
    static bool __isSoundOpen;

    CGameRecordDataMgr();
    ~CGameRecordDataMgr() override;

    /** Once at application start, before anything reads the record or a file: installs the
     *  resource key and signature and loads "config/globalCon.con" into the configuration
     *  store. Makes no instance. False when the keys could not be installed or the file did
     *  not load. */
    static bool StaticInit();

    /** Data initialisation (once, after the block and role tables): first-run values, the
     *  power recovery settings, the after-draw listener that calls tick(), the level table
     *  and the rival portraits. Calling it again repeats the steps (the first-run values are
     *  written only once per record). Always true. */
    bool init();
    /** The daily rules (CGameRecordDataMgr_daily.cpp), once at start after init(): with now
     *  the server time and its local calendar day, (1) the daily power refill to at least
     *  the maximum, (2) the privilege's daily award made available, each once per local
     *  day from 05:00 on, and (3) the month's sign-in list set up on the first start of a
     *  month. Waits for the server time (runWithServerTime). From the first run on, the
     *  record watches the local day and runs them again when a session passes midnight or
     *  05:00, then posts UEV_GAME_NEW_DAY. */
    void updateDayInfo();
    /** After every drawn frame, with the frame's delta in seconds: the server time's watch
     *  moves on and getCurTime() runs (asking for a server time while none is known); with a
     *  server time, one power recovery step when it is due, a free lottery draw when its wait
     *  is over (outside the game scene), and the watch for a new local day. */
    void tick(float dt);

    /** Hooks kept for their callers: every write is committed at once, so there is nothing
     *  to write or load. `record` follows star and task updates, `_record` the application's
     *  exit, `loadRecord` runs inside init(). Each returns this. */
    CGameRecordDataMgr* record();
    CGameRecordDataMgr* _record();
    CGameRecordDataMgr* loadRecord();

    // ---- typed access: the value encoding of every key ------------------------------------
    // A reader returns its default while the key is absent (also when the store could not be
    // made); a present value that does not decipher reads as its kind's empty value (false,
    // 0, 0.0, "", no bytes), never as the default. Each write goes to the store at once.
    virtual bool getBoolForKey(const char* key, bool defaultValue);
    virtual int getIntegerForKey(const char* key, int defaultValue);
    virtual float getFloatForKey(const char* key, float defaultValue);
    virtual double getDoubleForKey(const char* key, double defaultValue);
    virtual std::string getStringForKey(const char* key, const std::string& defaultValue);
    /** The bytes are stored as their Base64 text (so Base64 twice around the cipher). */
    virtual vexa::Data getDataForKey(const char* key, const vexa::Data& defaultValue);
    virtual void setBoolForKey(const char* key, bool value);
    virtual void setIntegerForKey(const char* key, int value);
    virtual void setFloatForKey(const char* key, float value);
    virtual void setDoubleForKey(const char* key, double value);
    /** An empty value is stored as the empty text, which reads back as the reader's default. */
    virtual void setStringForKey(const char* key, const std::string& value);
    virtual void setDataForKey(const char* key, const vexa::Data& value);

    /** A time (whole seconds of server time) under key, 64 bits wide; written as its decimal
     *  text, as "%d" writes a 32-bit one. */
    int64_t getTimeForKey(const char* key, int64_t defaultValue);
    void setTimeForKey(const char* key, int64_t value);

    // ---- gold, gems, power ----------------------------------------------------------------
    // Amounts saturate at the int range. A subtraction takes the absolute value of its
    // argument and never stores less than 0; it does not refuse (callers check the price).
    int getGoldNum();
    int addGold(int n);
    int subGold(int n);
    int getGemNum();
    int addGem(int n);
    int subGem(int n);
    // Power (CGameRecordDataMgr_power.cpp): a story run costs 1, an endless run 2. Below the
    // maximum it recovers "powerRecoverAddNum" every "powerRecoverTime" seconds of server
    // time, counted from the last recovery step; the clock starts when power drops from the
    // maximum or above to below it (or, when that happened without a server time, as soon
    // as one is known). Bought or awarded power may exceed the maximum.
    int getPower();
    /** Adds n (not bounded here); at the maximum or above, recovery stops. */
    int addPower(int n);
    /** Takes |n|, at least 0 stays; below the maximum, recovery runs (and its clock starts
     *  when power was at the maximum or above). */
    int subPower(int n);
    int getMaxPower() const { return kMaxPower; }
    /** Power recovery runs (power was below the maximum when last changed or at init). */
    bool isPowerRecovering() const { return _recoveringPower; }
    /** Seconds of one power recovery step ("powerRecoverTime" from init; 900 when the
     *  configuration gives none or a value below 1). */
    int getPowerRecoverInterval() const { return _powerRecoverInterval; }
    /** The server time of the last recovery step; while never stored, the current server time
     *  (0 while none is known). Cached after the first read. */
    int64_t getLastRecoverPowerTime();
    /** Stores t as the time of the last recovery step (and caches it). */
    void refreshRecoverPowerTime(int64_t t);
    /** Power a run of that world type costs (2 endless, 1 story). */
    static int getRunPowerCost(int worldType) { return worldType == 2 ? 2 : 1; }
    /** Whether the player can pay a run of that world type: PURCHASE_DONE or
     *  PURCHASE_LACK_POWER. Charges nothing (the world's start does). */
    PURCHASE_RESULT checkRunPower(int worldType);

    // ---- roles ----------------------------------------------------------------------------
    /** The selected role number (as stored; the world plays role 1 when the role table has
     *  no such role). */
    int getSelectPlayer();
    void changeSelectPlayer(int role);
    /** The level of role: 0 not owned, 1 .. 10. A role whose first unlock offer is "every
     *  player has it" (unlock type 4 in the role table) reports at least 1. */
    int getRoleLv(int role);
    // Role unlocks and upgrades (CGameRecordDataMgr_roles.cpp). Prices come from the role
    // table: two unlock offers per role ("buyPrice" by "unlockType", "buyPrice2" by
    // "unlockType2": 2 gold, 3 gems; 1 a grow task, 0 none) and "upgradePrice", whose
    // entry L is the gold price from level L to L + 1.
    static constexpr int kRoleNum = 7;
    static constexpr int kMaxRoleLv = 10;
    /** Raises role to level (at most kMaxRoleLv): nothing when the role is above level 9 or
     *  level is not above its current one. Stores the level, then posts event 1024 (level 1:
     *  unlocked) or 1025 (upgraded) with the role number, so listeners see the new level.
     *  Returns the resulting level. */
    int changeRoleLv(int role, int level);
    /** Roles 1 .. kRoleNum that are owned (level 1 or more). */
    int getOwnedRoleNum();
    /** The gold price of the next level of an owned role; 0 when the role is not owned or
     *  has no next level (level 10, or the price list ends). */
    int getRoleUpgradePrice(int role);
    /** Upgrades an owned role by one level for its gold price: PURCHASE_DONE (event 1025,
     *  the gold taken, event 1019), PURCHASE_LACK_GOLD, or PURCHASE_REFUSED (not owned, no
     *  next level). */
    PURCHASE_RESULT upgradeRole(int role);
    /** Unlocks a role by its unlock offer 1 or 2 when that offer has a price: PURCHASE_DONE
     *  (event 1024, the price taken, gems reported as tj_useGem(1, price), event 1019),
     *  PURCHASE_LACK_GOLD / PURCHASE_LACK_GEM, or PURCHASE_REFUSED (owned already, no such
     *  role or an offer without a price). */
    PURCHASE_RESULT unlockRoleByPrice(int role, int offer);
    /** The skin chosen for role ("skin_1" until one is chosen). */
    std::string getRoleSkinName(int role);
    void changeRoleSkinName(int role, const std::string& skin);

    // ---- levels (rules in CGameRecordDataMgr_levels.cpp) -------------------------------------
    /** The best stars of a story level, 0 .. 3 (0 for a level never won). */
    int getLevelStarNum(const std::string& levelName);
    /** Keeps the best: stars are taken as 0 .. 3 and stored only when above the stored best.
     *  Returns the stored best. */
    int refreshLevelStarNum(const std::string& levelName, int stars);
    /** The newest level reached, "chapter-level" ("1-1" at first). */
    std::string getNewestLevelName();
    /** Stores name as the newest level as it is (the forward-only rule is the caller's). */
    void changeNewestLevelName(const std::string& name);
    /** (level number, chapter number) of the newest level; a part that is not a number reads
     *  as 0. */
    std::pair<int, int> getNewestLevel();
    /** Stores name as the newest level when it is later (a greater chapter, or the same
     *  chapter and a greater level); "" changes nothing. Returns the newest name. */
    std::string refreshNewestLevelName(const std::string& name);
    /** The level's chapter is below the newest chapter, or the same and its number at most
     *  the newest level's. */
    bool isOpenLevel(const std::string& name);
    /** Chapter c is open: not beyond the newest chapter, and the best stars of every level of
     *  the chapters 1 .. c reach c's "needStarNum" (0 for a chapter the table lacks). */
    bool isBLevelOpen(int chapter);
    /** The sum of the best stars of every level of the given chapters (by the level table). */
    int getChaptersStarNum(const std::set<int>& chapters);
    /** The boolean "awardLevel" of a level file (a content path), false when absent or when
     *  the file does not read. */
    bool isAwardLevel(const std::string& levelFile);
    /** The chapters read at init from kLevelsFile, as the file gives them: each a map with
     *  "bLevelNumber", "needStarNum" and "maps" (level maps with "levelName", "awardLevel",
     *  "mapPath"). Empty when the file is missing or damaged. */
    const vexa::ValueVector& getLevelTable() const { return _levelTable; }
    /** Test seam: table replaces the level table read at init, for this instance's life (a
     *  test names files that do not exist to choose which levels are not there yet). */
    void setLevelTableForTest(vexa::ValueVector table) { _levelTable = std::move(table); }
    int getHigestScoreOfEndless();
    /** Stores score when it beats the best; returns the stored best. */
    int refreshHigestScoreOfEndLess(int score);

    // ---- item stock (keys: GAME_ITEM_TYPE values) -------------------------------------------
    int getItemNum(int itemType);
    void changeItemNum(int itemType, int n);
    int addItem(int itemType, int n);
    int subItem(int itemType, int n);

    // ---- volumes (0.0 .. 1.0) -------------------------------------------------------------
    float getRMusicVolume();
    void changeRMusicVolume(float v);
    float getREffectVolume();
    void changeREffectVolume(float v);

    // ---- sign-in --------------------------------------------------------------------------
    int64_t getLastAttendanceTime();
    void changeLastAttendanceTime(int64_t t);
    /** Sign-ins taken in the current month. */
    int getAttendanceTime();
    void changeAttendanceTime(int n);
    /** The month's award list, entries joined by "#". */
    std::string getAttendanceInfo();
    void changeAttendanceInfo(const std::string& s);
    /** The award list split at "#" (no entry for an empty list). */
    std::vector<std::string> getAttendanceInfoVec();

    // ---- tasks, share, privilege, lottery, tutorial ---------------------------------------
    std::string getGrowTaskRecord(int taskId);
    void changeGrowTaskRecord(int taskId, const std::string& s);
    std::string getDayTaskRecord(int taskId);
    void changeDayTaskRecord(int taskId, const std::string& s);
    int64_t getRefreshDayTaskTime();
    void changeRefreshDayTaskTime(int64_t t);
    int64_t getLastShareTime();
    void changeLastShareTime(int64_t t);
    /** Every player holds the privilege. */
    bool isMXJ() const { return true; }
    /** The privilege's daily award waits to be collected. */
    bool canGetMXJDayAward();
    /** Collects the waiting daily award: every entry of "mxjDayAward" ("gold", "power",
     *  "gem", the last reported as tj_getGem(2, n)), event 1019, the award no longer waiting;
     *  true. False (nothing given) while none waits. */
    bool getMXJDayAward();
    int64_t getLastLotteryTime();
    void refreshLastLotteryTime(int64_t t);
    /** Free lottery draws available. */
    int getLotteryLTime();
    int addLotteryLTime(int n);
    /** Uses |n| free draws (never fewer than 0 stay) and stores the server time as the last
     *  lottery time: 1. Without a server time nothing changes: 0. */
    int subLotteryLTime(int n);

    // ---- sign-in rules (CGameRecordDataMgr_daily.cpp) ---------------------------------------
    /** The sign-in of today: the next entry of the month's award list ("goldCoin:N",
     *  "power:N", "gem:N", "item:T:N"; a missing or malformed amount gives 0) is given, the
     *  sign-in time and count stored, events 1019 and 1022 posted; 1. 0 when today's sign-in
     *  was taken, the month's list is used up, or no server time is known. Without a server
     *  time yet, it is taken as soon as one comes (posting 1022 then). */
    int attendance();
    /** Today's sign-in was taken: the last sign-in lies on today's local date or later. */
    bool isYetAttendance();
    /** The tutorial step (1 at first; 5 and above: finished). Stored as given. */
    int getGuideStep();
    void changeGuideStep(int step);

    // ---- endless ranking ------------------------------------------------------------------
    /** The rival portrait numbers of the ten ranking rows; 0 where the row shows the
     *  default portrait (fewer portraits than rows, or a damaged list). */
    std::vector<int> getRivalPortraits();

    // ---- the server time (CGameRecordDataMgr_time.cpp) ---------------------------------------
    // Every daily rule trusts the server time, never the device clock alone. A known server time
    // is kept as an offset to the engine's wall clock; the watch time (a double: a float at
    // 1.7e9 seconds could not advance by a frame) starts at the answer and moves by each drawn
    // frame's delta, so a device clock that jumps, or a game that drew nothing for an hour,
    // makes the server time unknown again. While none is known, getCurTime() sends a request to
    // "timeServerUrl" (one at a time, at most kMaxTimeRequests until the next reset); its answer
    // posts event 1020 (the time) or 1021 (the requests sent so far).

    /** Requests sent at most until the server time is forgotten again. */
    static constexpr int kMaxTimeRequests = 4;
    /** Seconds the watch time may drift from the server time before it is forgotten. */
    static constexpr double kClockJumpLimit = 3600.0;
    /** Server times accepted: 2000-01-01 00:00 UTC up to (not including) 2100-01-01. */
    static constexpr int64_t kEarliestServerTime = 946684800;
    static constexpr int64_t kLatestServerTime = 4102444800;

    /** The current server time in whole seconds, or 0 while none is known (a request is then
     *  sent when the rules above allow it). */
    int64_t getCurTime();
    bool isServerTimeKnown() const { return _serverTimeKnown; }
    /** Requests sent since the last reset, and those not answered yet (under the request lock:
     *  the HTTP client's worker is involved in a request). */
    int getTimeRequestCount() const;
    int getTimeRequestsInFlight() const;
    /** The watch time in seconds (0 while no server time is known). */
    double getWatchTime() const { return _watchTime; }
    /** The connection time-out of the time request, in seconds (10; tests use short ones). */
    void setTimeRequestConnectTimeout(double seconds) { _timeRequestConnectTimeout = seconds; }
    /** The server time a reply body gives: its leading decimal integer (after blanks), when it
     *  lies from kEarliestServerTime up to kLatestServerTime and no digit follows; false for
     *  anything else (an empty body, garbage, 0, a negative number, an overflow). */
    static bool readServerTime(const std::string& body, int64_t& serverTime);
    /** Daily work that needs the server time: runs op at once when one is known; otherwise
     *  when event 1020 arrives, or never, once the last allowed request has failed and none is
     *  in flight. Main thread; op must not outlive the manager (it is dropped with it). */
    void runWithServerTime(std::function<void()> op);

    // ---- sharing (CGameRecordDataMgr_time.cpp) ----------------------------------------------
    /** Asks the host to start a share ("reShare"); nothing happens when the host cannot. */
    void share();
    /** The host reported a successful share (on the main thread): with a server time known and
     *  the last rewarded share on an earlier local calendar day, 2 gems, the report
     *  tj_getGem(6, 2), event 1019 and the share time stored; otherwise nothing. */
    void onShareSucCallBack();

    // ---- held in memory only, never stored ------------------------------------------------
    /** The main menu's last choice: a level name, "0-0" after an endless run was started,
     *  "" to choose the furthest playable level. */
    const std::string& getSelectMapName() const { return _selectMapName; }
    void changeSelectMapName(const std::string& name) { _selectMapName = name; }
    /** The items chosen to take into the next run (GAME_ITEM_TYPE values). */
    const std::set<int>& getSelectItems() const { return _selectItems; }
    bool isSelectItem(int itemType) const { return _selectItems.count(itemType) != 0; }
    void addSelectItem(int itemType) { _selectItems.insert(itemType); }
    void removeSelectItem(int itemType) { _selectItems.erase(itemType); }
    /** Adds the item when it is not chosen, else removes it; true when it is chosen now. */
    bool switchSelectItem(int itemType);
    void clearSelectItems() { _selectItems.clear(); }

private:
    int readInt(const RECORD_KEY& k);
    void writeInt(const RECORD_KEY& k, int value);
    int64_t readTime(const RECORD_KEY& k);
    void writeTime(const RECORD_KEY& k, int64_t value);
    /** The stored amount under key plus delta, saturated; stored and returned. */
    int addAmount(const char* key, int defaultValue, int64_t delta);
    /** The stored amount minus |n|, never below 0; stored and returned. */
    int subAmount(const char* key, int defaultValue, int n);

    void writeFirstRunValues();
    void readPowerSettings();
    void listenAfterDraw();
    void stopListening();
    void readLevelTable();
    void drawRivalPortraits();

    void requestServerTime();
    void onServerTimeResponse(const vexa::HttpResponse& response);
    void forgetServerTime();
    void dropDeferredWork();

    void recoverPower(int64_t now);
    void grantFreeLottery(int64_t now);
    void runDayInfo(int64_t now);
    void watchDay(int64_t now);
    int takeAttendance();

    // The server time.
    bool _serverTimeKnown = false;
    int64_t _timeOffset = 0;             // s: server time minus the wall clock at the last answer
    double _watchTime = 0.0;             // s: server time at the last answer, advanced by each frame's delta
    mutable std::mutex _timeRequestLock; // guards the two counters below
    int _timeRequestCount = 0;           // requests sent since the last reset
    int _timeRequestsInFlight = 0;       // requests sent and not yet answered
    double _timeRequestConnectTimeout = 10.0; // s
    /** Lives as long as the manager; answers and deferred work hold it weakly. */
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    /** Bus listener ids of the deferred daily work still waiting. */
    std::vector<int> _deferredWorkIds;

    std::string _selectMapName; // "" = choose the furthest playable level
    std::set<int> _selectItems; // GAME_ITEM_TYPE values
    vexa::ValueVector _levelTable;
    int _powerRecoverInterval = kDefaultPowerRecoverTime; // s
    bool _recoveringPower = true;
    /** Cached last recovery time (s; 0 = not read yet). */
    int64_t _lastRecoverTimeCache = 0;
    /** Power dropped below the maximum while no server time was known: the recovery clock
     *  starts when one is. */
    bool _recoveryClockPending = false;
    /** The local day watch: off until updateDayInfo first ran with a server time; the phase
     *  is (year, day of year, from 05:00) of the last second looked at. */
    bool _dayWatchOn = false;
    int64_t _lastRuleSecond = 0; // s: the last second the per-second rules looked at
    int64_t _dayWatchSecond = 0;
    int _dayWatchPhase = 0;
    /** The after-draw listener (retained here and by the dispatcher); null before init. */
    vexa::EventListenerCustom* _afterDrawListener = nullptr;
    /** The dispatcher it was added to (the director's), to take it out only from that one. */
    vexa::EventDispatcher* _dispatcher = nullptr;
};
