/*
 * Checks the audio engine by the calls it makes on a silent backend that plays nothing and records
 * what it is asked. The fixture puts dummy sound files into a temporary folder, starts an engine
 * on a new recorder and turns the record into lines that can be compared. Tests act through the
 * music and effect engines, clear the record where earlier calls would be in the way, and compare
 * the rest. Finish callbacks are delivered by the director, so those tests also run its main loop.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Director.h"
#include "engine/io/FileUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using vexa::AudioEngine;
using vexa::EffectEngine;
using vexa::MusicEngine;
using vexa::SilentAudioBackend;

namespace {

using Lines = std::vector<std::string>;

// A silent engine whose sounds live in DIR/ogg/ and are found by name, as through the game's
// search paths: a name without a file there resolves to "".
class SilentAudio : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("ogg"));
        // The content is a single "x" because nothing here decodes a sound; the resolver only asks
        // whether the file exists.
        for (const char* name : {"button.ogg", "jump_1.ogg", "item2.ogg", "item6_1.ogg", "coin_1.ogg",
                                 "login.ogg", "boss.ogg", "level_1.ogg"})
            testsupport::writeFile(dir.file("ogg/") + name, "x");
        start();
    }
    /** A fresh engine on a fresh recorder. */
    void start(bool nonLoopingEndAtOnce = true) {
        // The old engine goes first so that volumes, voices and the background state do not carry
        // over into the next case.
        AudioEngine::destroyInstance();
        silent = AudioEngine::useSilentBackend();
        // With true, a sound that does not loop is over as soon as it starts. Tests that need a
        // one-shot to stay alive pass false and end it themselves with finishEffect() or
        // finishMusic().
        silent->setNonLoopingEndAtOnce(nonLoopingEndAtOnce);
        audio = AudioEngine::getInstance();
        const std::string root = dir.file("ogg/");
        // The resolver captures root by value, since it is called long after this function has
        // returned.
        audio->setPathResolver([root](const std::string& name) {
            // The error_code overload makes a file system error count as "no such file" instead of
            // throwing.
            std::error_code ec;
            return std::filesystem::is_regular_file(root + name, ec) ? root + name : std::string();
        });
        // These pointers refer to parts of the engine made above, so they have to be fetched again
        // at every start.
        music = &audio->getMusic();
        effects = &audio->getEffects();
    }
    void TearDown() override {
        // The engine goes before the director, on which its finish deliveries are queued.
        AudioEngine::destroyInstance();
        vexa::Director::destroyInstance();
        vexa::FileUtils::destroyInstance();
    }

    // The recorded calls with the sound folder cut from paths and effect ids numbered #1, #2 ...
    // in the order they first appear, so expectations do not depend on the process-wide ids.
    Lines calls() const {
        const std::string root = dir.file("ogg/");
        std::map<std::string, std::string> ids;
        Lines out;
        // The loop variable is a copy, so shortening and renumbering a line leaves the backend's
        // record as it was.
        for (std::string line : silent->describeCalls()) {
            for (std::size_t at; (at = line.find(root)) != std::string::npos;)
                line.erase(at, root.size());
            std::istringstream words(line);
            std::string op, id;
            words >> op >> id;
            // Only these calls have an effect id as their second word. Preloading and unloading
            // name a file there, and the music calls carry no id, so those lines pass through with
            // just the folder cut.
            if (op == "playEffect" || op == "stopEffect" || op == "pauseEffect" || op == "resumeEffect" ||
                op == "setEffectVolume") {
                // The number is worked out before the insertion, so the first id gets #1. An id
                // seen before keeps its number: with ids 41 and 42, a later "stopEffect 41" reads
                // "stopEffect #1". The map is new on every call, so after clearCalls() the
                // numbering starts again and #1 may be another voice.
                auto [it, fresh] = ids.emplace(id, "#" + std::to_string(ids.size() + 1));
                (void)fresh;
                // The id starts one space after the operation name, hence the offset of op.size()
                // + 1.
                line.replace(op.size() + 1, id.size(), it->second);
            }
            out.push_back(line);
        }
        return out;
    }

    testsupport::TempDir dir;
    // All four are replaced by start(), so a copy taken before a restart must not be used after
    // it.
    SilentAudioBackend* silent = nullptr;
    AudioEngine* audio = nullptr;
    MusicEngine* music = nullptr;
    EffectEngine* effects = nullptr;
};

TEST_F(SilentAudio, RecordsMusicAndEffectCallsWithTheirArguments) {
    struct Case {
        const char* name;
        std::function<void(MusicEngine&, EffectEngine&)> act;
        Lines expected;
    };
    const float nan = std::nanf("");
    // Each case acts on a fresh engine, and its expected lines are the whole record, so an extra
    // call fails the case just as a missing one does.
    const std::vector<Case> cases = {
        {"a button click",
         [](MusicEngine&, EffectEngine& e) { e.playEffect("button.ogg", false, 1.0f, 0.0f, 1.0f); },
         {"playEffect #1 button.ogg once pitch=1.00 pan=0.00 volume=1.00"}},
        {"gain times the effects volume, loop, pitch and pan",
         [](MusicEngine&, EffectEngine& e) {
             // No voice is playing yet, so the new volume causes no backend call. It shows up only
             // in the next play: 0.5 * 0.5 = 0.25.
             e.setEffectsVolume(0.5f);
             e.playEffect("item2.ogg", true, 1.5f, -0.25f, 0.5f);
         },
         {"playEffect #1 item2.ogg loop pitch=1.50 pan=-0.25 volume=0.25"}},
        {"out-of-range values are clamped, NaN takes the default",
         [nan](MusicEngine&, EffectEngine& e) {
             // Pitch 10 comes out as 4, pan 3 as 1 and volume -1 as 0.
             e.playEffect("coin_1.ogg", false, 10.0f, 3.0f, -1.0f);
             e.playEffect("coin_1.ogg", false, nan, nan, nan);
             e.setEffectsVolume(nan); // ignored
         },
         {"playEffect #1 coin_1.ogg once pitch=4.00 pan=1.00 volume=0.00",
          "playEffect #2 coin_1.ogg once pitch=1.00 pan=0.00 volume=1.00"}},
        {"a new effects volume reaches the voices already playing",
         [](MusicEngine&, EffectEngine& e) {
             // The sound loops because a one-shot would already have ended here, leaving no voice
             // for the new volume to reach. The voice keeps its own gain of 0.5, so the backend
             // gets 0.5 * 0.5 = 0.25 and not the bare effects volume.
             e.playEffect("item6_1.ogg", true, 1.0f, 0.0f, 0.5f);
             e.setEffectsVolume(0.5f);
         },
         {"playEffect #1 item6_1.ogg loop pitch=1.00 pan=0.00 volume=0.50", "setEffectVolume #1 0.25"}},
        {"music volume, looping start, stop releasing its data",
         [](MusicEngine& m, EffectEngine&) {
             m.setBackgroundMusicVolume(0.3f);
             // A volume of 7 is cut to 1 before the backend sees it.
             m.setBackgroundMusicVolume(7.0f);
             m.playBackgroundMusic("login.ogg", true);
             // The argument true adds the release after the stop. Without it, as in the next case,
             // only the stop is recorded.
             m.stopBackgroundMusic(true);
         },
         {"setMusicVolume 0.30", "setMusicVolume 1.00", "playMusic login.ogg loop", "stopMusic",
          "releaseMusic login.ogg"}},
        {"boss arrival: stop the music, play another",
         [](MusicEngine& m, EffectEngine&) {
             m.playBackgroundMusic("level_1.ogg", true);
             m.stopBackgroundMusic();
             m.playBackgroundMusic("boss.ogg", true);
         },
         {"playMusic level_1.ogg loop", "stopMusic", "playMusic boss.ogg loop"}},
        {"preloading a list of effects, in order",
         [](MusicEngine& m, EffectEngine& e) {
             for (const char* name : {"jump_1.ogg", "coin_1.ogg", "button.ogg"})
                 e.preloadEffect(name);
             m.preloadBackgroundMusic("login.ogg");
         },
         {"preloadEffect jump_1.ogg", "preloadEffect coin_1.ogg", "preloadEffect button.ogg",
          "preloadMusic login.ogg"}},
        {"missing files never reach the backend",
         [](MusicEngine& m, EffectEngine& e) {
             e.playEffect("nothere.ogg");
             e.preloadEffect("nothere.ogg");
             e.unloadEffect("nothere.ogg");
             e.playEffect("");
             m.playBackgroundMusic("nothere.ogg", true);
             m.preloadBackgroundMusic("nothere.ogg");
         },
         {}},
        {"unloading a file stops its voices first, and only those",
         [](MusicEngine&, EffectEngine& e) {
             e.playEffect("item2.ogg", true);
             e.playEffect("button.ogg", true);
             e.playEffect("item2.ogg", true);
             // The two voices of this file, #1 and #3, are stopped before the data is released,
             // while the button voice between them plays on.
             e.unloadEffect("item2.ogg");
         },
         {"playEffect #1 item2.ogg loop pitch=1.00 pan=0.00 volume=1.00",
          "playEffect #2 button.ogg loop pitch=1.00 pan=0.00 volume=1.00",
          "playEffect #3 item2.ogg loop pitch=1.00 pan=0.00 volume=1.00", "stopEffect #1", "stopEffect #3",
          "unloadEffect item2.ogg"}},
        {"stale and unknown handles do nothing",
         [](MusicEngine&, EffectEngine& e) {
             // After the first stop the handle is dead, so a second stop, a pause and a resume
             // must not reach the backend. The same holds for 0, which playEffect returns for a
             // failed start, and for an id that was never handed out.
             const unsigned int id = e.playEffect("item2.ogg", true);
             e.stopEffect(id);
             e.stopEffect(id);
             e.pauseEffect(id);
             e.resumeEffect(id);
             e.stopEffect(0);
             e.pauseEffect(id + 1000);
             EXPECT_FALSE(e.setFinishCallback(id, [](unsigned int, const std::string&) {}));
         },
         {"playEffect #1 item2.ogg loop pitch=1.00 pan=0.00 volume=1.00", "stopEffect #1"}},
        {"pause and resume of music that was never started do nothing",
         [](MusicEngine& m, EffectEngine&) {
             // With no music started there is nothing to act on, so not even the stop is passed
             // on.
             m.pauseBackgroundMusic();
             m.resumeBackgroundMusic();
             m.stopBackgroundMusic();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        c.act(*music, *effects);
        EXPECT_EQ(calls(), c.expected);
    }
}

TEST_F(SilentAudio, MissingFilesAreSkippedWithNothingPlayed) {
    // The return value 0 stands for "nothing started", so a real voice never has that id.
    EXPECT_EQ(effects->playEffect("nothere.ogg"), 0u);
    EXPECT_FALSE(effects->preloadEffect("nothere.ogg"));
    EXPECT_FALSE(music->playBackgroundMusic("nothere.ogg", true));
    EXPECT_FALSE(music->isBackgroundMusicPlaying());

    // A missing piece leaves the current music playing.
    ASSERT_TRUE(music->playBackgroundMusic("login.ogg", true));
    // The file is resolved before the current piece is touched; otherwise a misspelt name would
    // silence the music.
    EXPECT_FALSE(music->playBackgroundMusic("nothere.ogg", true));
    EXPECT_TRUE(music->isBackgroundMusicPlaying());
    EXPECT_EQ(music->getBackgroundMusicFile(), "login.ogg");

    // The default resolver finds sounds by name through the file search paths.
    audio->setPathResolver(nullptr);
    // The resource root and the search path together lead to the same ogg folder that the
    // fixture's resolver used.
    vexa::FileUtils::getInstance()->setResourceRoot(dir.path());
    vexa::FileUtils::getInstance()->addSearchPath("ogg/");
    // Drops the start of login.ogg, so the record compared below holds only what happened with the
    // default resolver.
    silent->clearCalls();
    EXPECT_EQ(effects->playEffect("nothere.ogg"), 0u);
    EXPECT_NE(effects->playEffect("button.ogg"), 0u);
    EXPECT_EQ(calls(), (Lines{"playEffect #1 button.ogg once pitch=1.00 pan=0.00 volume=1.00"}));
}

// What pauseAllForBackground and resumeAllFromBackground ask of the backend for the music,
// by what the game did with it before and while the application was in the background.
TEST_F(SilentAudio, BackgroundPausesAndResumesExactlyThePlayingMusic) {
    // "before" runs while the application is in front and "during" while it is away. The two lists
    // hold just the calls made by going away and by coming back.
    struct Case {
        const char* name;
        std::function<void(MusicEngine&, SilentAudioBackend&)> before, during;
        Lines onBackground, onForeground;
        bool playingAfter;
    };
    auto none = [](MusicEngine&, SilentAudioBackend&) {};
    auto playLoop = [](MusicEngine& m, SilentAudioBackend&) { m.playBackgroundMusic("login.ogg", true); };
    const std::vector<Case> cases = {
        {"never started", none, none, {}, {}, false},
        {"playing", playLoop, none, {"pauseMusic"}, {"resumeMusic"}, true},
        {"paused by the game stays paused",
         [](MusicEngine& m, SilentAudioBackend&) {
             m.playBackgroundMusic("login.ogg", true);
             m.pauseBackgroundMusic();
         },
         none,
         {},
         {},
         false},
        {"stopped stays stopped",
         [](MusicEngine& m, SilentAudioBackend&) {
             m.playBackgroundMusic("login.ogg", true);
             m.stopBackgroundMusic();
         },
         none,
         {},
         {},
         false},
        {"ended by itself is not resumed",
         [](MusicEngine& m, SilentAudioBackend& s) {
             // The piece does not loop, and finishMusic() plays the part of the device reaching
             // its end. The engine must not take this ended piece for one that it has to pause.
             m.playBackgroundMusic("login.ogg", false);
             s.finishMusic();
         },
         none,
         {},
         {},
         false},
        {"paused by the game while away stays paused",
         playLoop,
         [](MusicEngine& m, SilentAudioBackend&) { m.pauseBackgroundMusic(); },
         {"pauseMusic"},
         {},
         false},
        {"paused and resumed by the game while away plays again",
         playLoop,
         [](MusicEngine& m, SilentAudioBackend&) {
             // The music is already paused for the background, so these two only change what the
             // game wants. The later wish wins, and the music returns.
             m.pauseBackgroundMusic();
             m.resumeBackgroundMusic();
         },
         {"pauseMusic"},
         {"resumeMusic"},
         true},
        {"stopped while away stays stopped",
         playLoop,
         [](MusicEngine& m, SilentAudioBackend&) { m.stopBackgroundMusic(); },
         {"pauseMusic"},
         {},
         false},
        {"a game resume while away waits for the return",
         [](MusicEngine& m, SilentAudioBackend&) {
             // Paused by the game beforehand, the music gives the background pause nothing to do.
             // The game's resume while away is held back and reaches the backend only on the
             // return.
             m.playBackgroundMusic("login.ogg", true);
             m.pauseBackgroundMusic();
         },
         [](MusicEngine& m, SilentAudioBackend&) { m.resumeBackgroundMusic(); },
         {},
         {"resumeMusic"},
         true},
        {"a piece started while away starts paused",
         none,
         [](MusicEngine& m, SilentAudioBackend&) { m.playBackgroundMusic("boss.ogg", true); },
         {},
         {"resumeMusic"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One-shots must not end at once here, or the piece that is meant to end by itself would
        // be over before finishMusic().
        start(false);
        c.before(*music, *silent);
        // Clearing before each phase keeps the calls of "before" and "during" out of the two
        // compared lists.
        silent->clearCalls();
        audio->pauseAllForBackground();
        EXPECT_EQ(calls(), c.onBackground);
        silent->clearCalls();
        c.during(*music, *silent);
        // Nothing is audible while away, whatever the game does.
        EXPECT_FALSE(music->isBackgroundMusicPlaying());
        // The engine's answer alone is not enough, so the backend is asked as well: music may be
        // active there, but then it has to be paused.
        EXPECT_FALSE(silent->isMusicActive() && !silent->isMusicPaused());
        silent->clearCalls();
        audio->resumeAllFromBackground();
        EXPECT_EQ(calls(), c.onForeground);
        EXPECT_EQ(music->isBackgroundMusicPlaying(), c.playingAfter);
        // Music that is still loaded but not playing must be paused in the backend. A stopped or
        // ended piece is not active, so both sides are false.
        EXPECT_EQ(silent->isMusicPaused(), silent->isMusicActive() && !c.playingAfter);
    }
}

TEST_F(SilentAudio, BackgroundPausesAndResumesExactlyThePlayingEffects) {
    // The one-shots below have to stay alive across the pause, so they must not end at once.
    start(false);
    const unsigned int looping = effects->playEffect("item2.ogg", true);
    const unsigned int pausedByGame = effects->playEffect("item6_1.ogg", true);
    const unsigned int once = effects->playEffect("jump_1.ogg");
    const unsigned int stopped = effects->playEffect("item2.ogg", true);
    const unsigned int ended = effects->playEffect("coin_1.ogg");
    const unsigned int stoppedAway = effects->playEffect("button.ogg", true);
    const unsigned int pausedAway = effects->playEffect("button.ogg", true);
    effects->pauseEffect(pausedByGame);
    effects->stopEffect(stopped);
    // The director has not run a frame, so the engine may still know this voice although the
    // backend has finished it.
    silent->finishEffect(ended); // ended, its finish not yet delivered
    ASSERT_TRUE(music->playBackgroundMusic("login.ogg", true));
    silent->clearCalls();

    audio->pauseAllForBackground();
    // Seven voices were started, but only looping, once, stoppedAway and pausedAway were still
    // sounding. They become #1 to #4 in that order; the voices paused by the game, stopped or
    // ended get no call.
    EXPECT_EQ(calls(),
              (Lines{"pauseMusic", "pauseEffect #1", "pauseEffect #2", "pauseEffect #3", "pauseEffect #4"}));
    for (unsigned int id : {looping, once, stoppedAway, pausedAway})
        EXPECT_TRUE(silent->isEffectPaused(id)) << id;

    // The game acts while away (a callback run from the host, say).
    effects->stopEffect(stoppedAway);
    // The voice is paused already. This call turns the background's pause into one the game asked
    // for, so the return must leave it alone.
    effects->pauseEffect(pausedAway);
    silent->clearCalls();
    audio->resumeAllFromBackground();
    // Numbered anew, #1 is looping and #2 is once. The voice stopped while away is gone, and the
    // two paused by the game stay paused.
    EXPECT_EQ(calls(), (Lines{"resumeMusic", "resumeEffect #1", "resumeEffect #2"}));
    EXPECT_FALSE(silent->isEffectPaused(looping));
    EXPECT_FALSE(silent->isEffectPaused(once));
    EXPECT_TRUE(silent->isEffectPaused(pausedByGame));
    EXPECT_TRUE(silent->isEffectPaused(pausedAway));
    EXPECT_TRUE(music->isBackgroundMusicPlaying());

    // The game's own resume still works afterwards, and resumeAll reaches its paused voices.
    silent->clearCalls();
    // The record was cleared, so #1 and #2 are now the two voices the game had paused. The looping
    // and one-shot voices play already and get no second resume.
    effects->resumeAllEffects();
    EXPECT_EQ(calls(), (Lines{"resumeEffect #1", "resumeEffect #2"}));
    EXPECT_FALSE(silent->isEffectPaused(pausedByGame));
}

TEST_F(SilentAudio, EffectsStartedWhileAwayWaitPausedForTheReturn) {
    // Nothing is playing at this point, so the pause has to be remembered as a state of the engine
    // and not just applied to the voices of the moment.
    audio->pauseAllForBackground();
    const unsigned int id = effects->playEffect("item2.ogg", true);
    // Being away does not make the start fail: the game gets a usable handle for a voice that
    // waits.
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(silent->isEffectPaused(id));
    audio->resumeAllFromBackground();
    EXPECT_FALSE(silent->isEffectPaused(id));
}

TEST_F(SilentAudio, FinishCallbackRunsOnTheNextFrameOnlyForSoundsThatEndByThemselves) {
    vexa::Director* director = vexa::Director::getInstance();
    std::vector<std::string> finished;
    auto note = [&](unsigned int, const std::string& file) { finished.push_back(file); };

    // Both one-shots have ended in the backend before playEffect returns. A callback can still be
    // attached, because the finish is not delivered until the director's next frame.
    const unsigned int click = effects->playEffect("button.ogg");
    const unsigned int stopped = effects->playEffect("jump_1.ogg");
    const unsigned int looping = effects->playEffect("item2.ogg", true);
    ASSERT_TRUE(effects->setFinishCallback(click, note));
    ASSERT_TRUE(effects->setFinishCallback(stopped, note));
    ASSERT_TRUE(effects->setFinishCallback(looping, note));
    // The stop comes after the sound's end but before its delivery, and still cancels the
    // callback: only button.ogg is reported below.
    effects->stopEffect(stopped);
    EXPECT_TRUE(finished.empty()); // never from inside the play call
    EXPECT_FALSE(effects->isEffectPlaying(click));
    EXPECT_TRUE(effects->isEffectPlaying(looping));

    director->mainLoop();
    EXPECT_EQ(finished, (Lines{"button.ogg"}));
    EXPECT_EQ(effects->getPlayingEffectCount(), 1u);
    // Once its finish has been delivered the handle is stale, so a new callback is refused.
    EXPECT_FALSE(effects->setFinishCallback(click, note));

    // A callback may play the next sound; that one's finish comes a frame later.
    unsigned int chained = 0;
    const unsigned int first = effects->playEffect("coin_1.ogg");
    // The lambda refers to locals of this test, which is fine because the frames that run it are
    // all inside the test.
    effects->setFinishCallback(first, [&](unsigned int id, const std::string& file) {
        EXPECT_EQ(id, first);
        EXPECT_EQ(file, "coin_1.ogg");
        chained = effects->playEffect("jump_1.ogg");
        effects->setFinishCallback(chained, note);
    });
    // This frame delivers coin_1 and starts jump_1 from within the callback. The new sound ends at
    // once too, but its finish waits for the next frame instead of running inside this one.
    director->mainLoop();
    EXPECT_NE(chained, 0u);
    EXPECT_EQ(finished, (Lines{"button.ogg"}));
    director->mainLoop();
    EXPECT_EQ(finished, (Lines{"button.ogg", "jump_1.ogg"}));
    director->mainLoop();
    EXPECT_EQ(finished.size(), 2u); // each finish exactly once; the loop goes on
    EXPECT_TRUE(effects->isEffectPlaying(looping));
}

TEST_F(SilentAudio, FinishAfterTheEngineIsGoneIsDropped) {
    vexa::Director* director = vexa::Director::getInstance();
    bool called = false;
    const unsigned int id = effects->playEffect("button.ogg");
    effects->setFinishCallback(id, [&](unsigned int, const std::string&) { called = true; });
    AudioEngine::destroyInstance(); // the delivery is already queued on the director
    // The queued delivery comes up in this frame and must find out that its engine is gone,
    // without touching it or running the callback.
    director->mainLoop();
    EXPECT_FALSE(called);
    // peekInstance() does not create an engine, so null also shows that the late delivery has not
    // brought one back.
    EXPECT_EQ(AudioEngine::peekInstance(), nullptr);
}

TEST_F(SilentAudio, ReplacingTheBackendStopsEverythingAndKeepsTheVolumes) {
    music->setBackgroundMusicVolume(0.4f);
    effects->setEffectsVolume(0.6f);
    music->playBackgroundMusic("login.ogg", true);
    // The effect loops so that it is still playing when the backend is replaced; a one-shot would
    // have ended by itself and prove nothing.
    const unsigned int id = effects->playEffect("item2.ogg", true);
    SilentAudioBackend* old = silent;
    old->clearCalls();

    silent = AudioEngine::useSilentBackend();
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(audio->getBackend(), silent);
    // The new backend is told the music volume and nothing else. The effects volume stays in the
    // engine, which multiplies it into each voice: 1.0 * 0.6 gives the 0.60 in the last check.
    EXPECT_EQ(calls(), (Lines{"setMusicVolume 0.40"}));
    EXPECT_FALSE(effects->isEffectPlaying(id));
    EXPECT_FALSE(music->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(effects->getEffectsVolume(), 0.6f);
    effects->playEffect("button.ogg");
    EXPECT_EQ(calls().back(), "playEffect #1 button.ogg once pitch=1.00 pan=0.00 volume=0.60");
}

// Uses the backend directly, without an engine, so the test picks the effect ids itself and the
// record can be checked by them.
TEST(SilentAudioBackend, RecordStaysWithinItsLimit) {
    testsupport::TempDir dir;
    const std::string file = dir.file("a.ogg");
    testsupport::writeFile(file, "x");
    SilentAudioBackend silent;
    silent.setRecordLimit(3);
    // Five starts with room for three records: ids 1 and 2 are dropped as the oldest, and 3, 4 and
    // 5 remain.
    for (unsigned int id = 1; id <= 5; ++id)
        silent.playEffect(id, file, true, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(silent.getCalls().size(), 3u);
    EXPECT_EQ(silent.getCalls().front().id, 3u);
    EXPECT_EQ(silent.getDroppedCallCount(), 2u);
    EXPECT_EQ(silent.getActiveEffectCount(), 5u); // the state is kept whatever the record holds
    // A limit of 0 empties the record and keeps later calls out of it. The stop below still takes
    // effect, leaving 4 of the 5 voices.
    silent.setRecordLimit(0);
    silent.stopEffect(1);
    EXPECT_EQ(silent.getCalls().size(), 0u);
    EXPECT_EQ(silent.getActiveEffectCount(), 4u);
}

} // namespace
