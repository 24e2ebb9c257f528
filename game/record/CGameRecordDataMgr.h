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
// steps); CGameRecordDataMgr_accessors.cpp (the named accessors); CGameRecordDataMgr_time.cpp
// (the server time, its request and the share reward). The other rules built on the stored
// values (open levels and chapters, stars, power recovery, role unlocks, the daily rules) join
// in files of their own.

#include "game/app/CSingleton.h"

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
    /** The daily rules at start (power refill, the privilege's award, the monthly sign-in
     *  list). They are built on the server time and come with it: until then this entry
     *  point does nothing. */
    void updateDayInfo();
    /** After every drawn frame, with the frame's delta in seconds: the server time's watch
     *  moves on and getCurTime() runs (asking for a server time while none is known). The
     *  per-frame rules built on it (power recovery, free lottery draws) join with those rules. */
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
    int getPower();
    /** Adds n (not bounded here); at the maximum or above, recovery stops. */
    int addPower(int n);
    /** Takes |n|, at least 0 stays; below the maximum, recovery runs. */
    int subPower(int n);
    int getMaxPower() const { return kMaxPower; }
    /** Power recovery runs (power was below the maximum when last changed or at init). */
    bool isPowerRecovering() const { return _recoveringPower; }
    /** Seconds of one power recovery step ("powerRecoverTime" from init). */
    int getPowerRecoverInterval() const { return _powerRecoverInterval; }

    // ---- roles ----------------------------------------------------------------------------
    /** The selected role number (as stored; the world plays role 1 when the role table has
     *  no such role). */
    int getSelectPlayer();
    void changeSelectPlayer(int role);
    /** The level of role: 0 not owned, 1 .. 10. A role whose first unlock offer is "every
     *  player has it" (unlock type 4 in the role table) reports at least 1. */
    int getRoleLv(int role);
    /** The skin chosen for role ("skin_1" until one is chosen). */
    std::string getRoleSkinName(int role);
    void changeRoleSkinName(int role, const std::string& skin);

    // ---- levels ---------------------------------------------------------------------------
    /** The best stars of a story level, 0 .. 3 (0 for a level never won). */
    int getLevelStarNum(const std::string& levelName);
    /** The newest level reached, "chapter-level" ("1-1" at first). */
    std::string getNewestLevelName();
    /** Stores name as the newest level as it is (the forward-only rule is the caller's). */
    void changeNewestLevelName(const std::string& name);
    /** (level number, chapter number) of the newest level; a part that is not a number reads
     *  as 0. */
    std::pair<int, int> getNewestLevel();
    /** The chapters read at init from kLevelsFile, as the file gives them: each a map with
     *  "bLevelNumber", "needStarNum" and "maps" (level maps with "levelName", "awardLevel",
     *  "mapPath"). Empty when the file is missing or damaged. */
    const vexa::ValueVector& getLevelTable() const { return _levelTable; }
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
    int64_t getLastLotteryTime();
    void refreshLastLotteryTime(int64_t t);
    /** Free lottery draws available. */
    int getLotteryLTime();
    int addLotteryLTime(int n);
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
    int _powerRecoverInterval = 900; // s
    bool _recoveringPower = true;
    /** The after-draw listener (retained here and by the dispatcher); null before init. */
    vexa::EventListenerCustom* _afterDrawListener = nullptr;
    /** The dispatcher it was added to (the director's), to take it out only from that one. */
    vexa::EventDispatcher* _dispatcher = nullptr;
};
