#pragma once
// CGameWorld_Endless: the world of the endless mode (level "type" 2). Instead of a fixed map it
// builds the climb stage by stage: each stage is an entry drawn at random from the stage table
// ("randSectionPathInfo", stage numbers 1 to 12 and then 9 to 12 again), whose candidate
// sections are drawn without repetition and stacked on what was built so far, on the layers
// the candidates lead to. When the player climbs to the top of a stage it asks the player to
// pause between stages ("changeEndlessStage", whose state posts 1037); the HUD's banner answers
// with 1036, and on the next frame the old sections go, the next stage is built above them and
// the player is launched into it with a sprint. A stage may carry a time limit (a lost run for
// base and boss stages), be an award flight or bring a boss. The chapter of the stages is kept
// for four stages in a row. Its layers are CMapLayer_endless. Everything else is the plain
// world's. Files: CGameWorld_Endless.cpp (building, tick, events, score, the closing sprint),
// CGameWorld_Endless_stage.cpp (choosing, drawing and placing a stage, its scenery).

#include "game/map/CMapSection.h"
#include "game/world/CGameWorld.h"

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

class CGameWorld_Endless : public CGameWorld {
public:
    enum STAGE_TYPE : int {
        STAGE_BASE = 0,
        STAGE_AWARD = 1,
        STAGE_BOSS = 2,
    };
    /** The stage numbers: 1 to kLastStage, then kLoopStage to kLastStage again and again. */
    static constexpr int kLastStage = 12;
    static constexpr int kLoopStage = 9;
    /** A stage is complete this far below the top of its last section. */
    static constexpr float kStageEndMargin = 5.0f;
    /** From this repeat count on, a stage of any open chapter may follow. */
    static constexpr int kChapterRepeatLimit = 3;

    /** One section built for the current stage and the candidate ("pathArr" entry) it came from. */
    struct StageSection {
        vexa::RefPtr<CMapSection> section;
        vexa::Value piece;
    };
    /** The scenery of one chapter ("bgInfo"). */
    struct StageBg {
        std::string cloudArmPath, rightBgPath, leftBgPath, bgNodePath;
    };
    /** One stage built in this run, in building order. */
    struct StageRecord {
        int stage = 0;
        int chapter = 0;
        STAGE_TYPE type = STAGE_BASE;
        std::size_t sections = 0;
    };
    /** Makes the boss of a boss stage from its description (autoreleased, or null). */
    using BossFactory = std::function<CGameWorldObject*(const vexa::ValueMap& desc)>;

    /** An autoreleased, uninitialised endless world; null when the allocation failed. */
    static CGameWorld_Endless* create();
    ~CGameWorld_Endless() override;

    // CGameWorld
    int type() const override { return 2; }
    /** Score += the integer part of n x (1 + the chapter's bonus); the player's score. */
    int changeManifestationScore(int n) override;
    /** The endless building order: root, listener, the player, the checker, the map (and with it
     *  the first stage); no finishing line. False when the player, the checker or the map fail. */
    bool init(const vexa::ValueMap& desc) override;
    /** World size, the layers, the starting floor, the stage tables and the first stage. */
    bool initMap(const vexa::ValueMap& desc) override;
    /** One CMapLayer_endless per element (layouts are not cached meanwhile). */
    bool initMapElement(const vexa::Value& mapData) override;
    /** Checks for the top of the stage, then the plain tick. Nothing while paused. */
    void update(float dt) override;
    /** The plain world's events, and 1036: the next stage on the next frame (true). */
    bool onUserEvent(USER_EVENTDATA e) override;

    /** The stage and background tables from the description, stage 1 and its first entry. */
    void initEndLessInfo(const vexa::ValueMap& desc);
    /** Builds the stage of one stage entry: the chapter, the time limit, the sections, the
     *  scenery, the stage's end, the events and the boss. */
    void initStage(const vexa::ValueMap& desc);
    /** The current chapter's background, walls, clouds and music, when the table has them. */
    void refreshStageBg();
    /** The closing sprint of a lost run (item 2048 chosen and in stock, once a run); true when
     *  the player took it (the run plays on, one item is used). */
    bool endSprint();

    // ---- questions --------------------------------------------------------------------------
    int getStageNum() const { return _stageNum; }
    /** 1 with the first stage, one more for every stage-change request the player refused. */
    int getStageCount() const { return _stageCount; }
    int getCurChapter() const { return _curChapter; }
    int getChapterRepeatCount() const { return _chapterRepeat; }
    /** The layer plain sections of the next stage go to. */
    int getBuildLayer() const { return _buildLayer; }
    /** Where the next section goes (world pixels; only grows). */
    float getNextSectionY() const { return _nextSectionY; }
    /** The player's node y at which the stage is complete. */
    float getNextStageHeight() const { return _nextStageHeight; }
    STAGE_TYPE getStageType() const { return _stageType; }
    bool isAwardStage() const { return _stageType == STAGE_AWARD; }
    bool isBossStage() const { return _stageType == STAGE_BOSS; }
    float getScoreBonus() const { return _scoreBonus; }
    /** The run is in (or was given) its closing sprint. */
    bool isEndSprintUsed() const { return _endSprintUsed; }
    const vexa::ValueMap& getCurStageDesc() const { return _curStageDesc; }
    const std::vector<StageSection>& getStageSections() const { return _stageSections; }
    const std::map<int, StageBg>& getStageBgTable() const { return _bgTable; }
    /** Every stage built in this run, oldest first. */
    const std::vector<StageRecord>& getStageLog() const { return _stageLog; }

    /** The stage number after n: n + 1, and kLoopStage after kLastStage. */
    static int nextStageNum(int n);
    /** The "type" text of a stage entry as a stage type ("award", "boss", else base). */
    static STAGE_TYPE stageTypeOf(const vexa::ValueMap& entry);
    /** Draws up to ranNum candidates of pathArr, each at most once, in random order, starting
     *  from the placement layer `layer`. A candidate that requires a layer is taken only while the
     *  drawing's layer equals it, and then moves that layer on to its "toLayer" (when layerExists
     *  says the world has it). Candidates without "requireLayerNo" never move the drawing's
     *  layer, though placing them moves to their "toLayer". The indexes in drawing order. */
    static std::vector<std::size_t> drawPathCandidates(const vexa::ValueVector& pathArr, int ranNum,
                                                       int layer,
                                                       const std::function<bool(int)>& layerExists);

    /** Test seam: the boss of a boss stage comes from factory instead of the monster manager. */
    void setBossFactoryForTest(BossFactory factory) { _bossFactory = std::move(factory); }

protected:
    friend class CGameWorldMgr;
    CGameWorld_Endless() = default;

private:
    /** The index of the first qualifying stage entry from a random start, or -1. At a stage
     *  start the current chapter is kept while the repeat count allows. */
    int chooseStageEntry(const vexa::ValueVector& entries, bool atStageStart) const;
    /** The stage table's entries for a stage number (empty when it has none). */
    const vexa::ValueVector& stageEntries(int stageNum) const;
    /** Event 1036's work, on the frame after it: the old stage goes, the next is built and the
     *  player is launched into it. */
    void startNextStage();
    /** Places one drawn candidate at the stack height (see CGameWorld_Endless_stage.cpp). */
    void placeCandidate(const vexa::Value& piece);
    /** A section of that layout at (0, y) with its objects, added to layer layerNo; null (and
     *  nothing added) when the file does not load. */
    CMapSection* placeSection(const std::string& path, float y, int layerNo, const vexa::Value& piece);
    /** The background layout under the default camera (replacing the one there). */
    void installStageBackground(const std::string& path);
    /** Drops the cached animation data and unused frames and textures, then loads the listed
     *  armature files again. */
    static void reloadStageAnimations();
    /** The boss of a boss stage (Part of initStage). */
    void addStageBoss();

    int _stageNum = 0;   // 0 until the first stage is chosen
    int _stageCount = 0; // reported by the endless analytics
    int _curChapter = 0; // "levelNo" of the stage being played
    int _chapterRepeat = 0;
    int _buildLayer = 1;        // placement layer of plain sections
    float _nextSectionY = 0.0f; // stack height, world pixels
    float _nextStageHeight = std::numeric_limits<float>::max();
    vexa::ValueMap _stageTable;   // "1" ... "12" -> array of stage entries
    vexa::ValueMap _curStageDesc; // the entry being played
    std::vector<StageSection> _stageSections;
    STAGE_TYPE _stageType = STAGE_BASE;
    std::map<int, StageBg> _bgTable; // chapter -> scenery
    float _scoreBonus = 0.0f;        // 0.5 in chapter 3, 1.0 in chapter 4
    bool _endSprintUsed = false;
    std::vector<StageRecord> _stageLog;
    BossFactory _bossFactory; // empty: the monster manager makes the bosses
};
