// The SDL2_mixer backend on SDL's "dummy" audio driver, which mixes in real time without a
// sound card. The sounds are tiny WAV files written by the test (SDL_mixer decodes WAV as it
// decodes ogg), so the suite needs no encoder.

#include "engine/audio/AudioEngine.h"

#include "engine/base/Director.h"
#include "engine/io/FileUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

using vexa::AudioEngine;

namespace {

// Appends the low byte first, the little-endian order WAV uses whatever the host's own order:
// 0x1234 is written as 34 12.
void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
// The low half goes first, so 22050, which is 0x5622, becomes 22 56 00 00.
void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

// A mono 16-bit 22050 Hz sine of the given length as a WAV file.
std::string sineWav(double seconds) {
    const uint32_t rate = 22050;
    // One frame is one 16-bit sample, as the sound is mono: 0.1 s gives 2205 frames and 2.0 s
    // gives 44100.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    std::string wav = "RIFF";
    // The RIFF size counts all that follows this field: 4 bytes for "WAVE", 24 for the fmt chunk
    // and 8 for the data header make 36, then two bytes per frame. For 0.1 s that is 36 + 4410 =
    // 4446.
    put32(wav, 36 + frames * 2);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1); // PCM
    put16(wav, 1); // mono
    put32(wav, rate);
    // Bytes per second, then bytes per frame, then bits per sample. The three must agree with mono
    // 16-bit data: 22050 * 2 = 44100.
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, frames * 2);
    // The peak of 8000 is about a quarter of the 16-bit range. Samples pass through int16_t first
    // because converting a negative double straight to an unsigned type is undefined.
    for (uint32_t i = 0; i < frames; ++i)
        put16(wav,
              static_cast<uint16_t>(static_cast<int16_t>(8000.0 * std::sin(i * 2.0 * M_PI * 440.0 / rate))));
    return wav;
}

// Gives each test its own sound files and a freshly created audio engine on the SDL backend.
class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1); // read when the backend starts SDL audio
        shortSound = dir.file("blip.wav");
        longSound = dir.file("hum.wav");
        testsupport::writeFile(shortSound, sineWav(0.1));
        testsupport::writeFile(longSound, sineWav(2.0));
        // The text starts with the Ogg page marker, so the file is refused only if its contents
        // really have to decode.
        testsupport::writeFile(dir.file("broken.ogg"), "OggS but nothing an ogg decoder could use");
        director = vexa::Director::getInstance();
        // An engine left over from before is dropped first, and the backend is chosen before
        // getInstance() creates the new one.
        AudioEngine::destroyInstance();
        AudioEngine::useSdlBackend();
        audio = AudioEngine::getInstance();
        // A skip here leaves out the test body, but TearDown still runs.
        if (!audio->isAvailable()) GTEST_SKIP() << "no dummy audio driver: " << audio->getFailureReason();
    }
    void TearDown() override {
        AudioEngine::destroyInstance(); // closes the device before the director goes
        vexa::Director::destroyInstance();
        vexa::FileUtils::destroyInstance();
    }

    testsupport::TempDir dir;
    std::string shortSound, longSound;
    vexa::Director* director = nullptr;
    AudioEngine* audio = nullptr;
};

TEST_F(SdlAudio, EffectsPlayStopAndReportTheirEndOnTheMainThread) {
    vexa::EffectEngine& effects = audio->getEffects();
    // An id of 0 means that nothing was started, for a missing file as for one that can't be
    // decoded.
    EXPECT_EQ(effects.playEffect(dir.file("missing.ogg")), 0u);
    EXPECT_EQ(effects.playEffect(dir.file("broken.ogg")), 0u);
    EXPECT_FALSE(effects.preloadEffect(dir.file("broken.ogg")));
    EXPECT_TRUE(effects.preloadEffect(shortSound));

    // Both long sounds loop, so neither can end by itself while the blip is being waited for.
    const unsigned int looping = effects.playEffect(longSound, true, 1.0f, -0.5f, 0.5f);
    const unsigned int pitched = effects.playEffect(longSound, true, 1.5f, 0.5f, 1.0f);
    // At pitch 2 the 0.1 s sound lasts only about 0.05 s.
    const unsigned int blip = effects.playEffect(shortSound, false, 2.0f, 0.0f, 1.0f);
    ASSERT_NE(looping, 0u);
    ASSERT_NE(pitched, 0u);
    ASSERT_NE(blip, 0u);
    EXPECT_TRUE(effects.isEffectPlaying(looping));

    int finishes = 0;
    std::thread::id finishedOn;
    ASSERT_TRUE(effects.setFinishCallback(blip, [&](unsigned int id, const std::string& file) {
        ++finishes;
        finishedOn = std::this_thread::get_id();
        EXPECT_EQ(id, blip);
        EXPECT_EQ(file, shortSound);
    }));
    // Shares the counter with the blip, so a report for the stopped voice would show up as an
    // extra finish.
    effects.setFinishCallback(pitched, [&](unsigned int, const std::string&) { ++finishes; });
    effects.stopEffect(pitched);
    EXPECT_FALSE(effects.isEffectPlaying(pitched));

    // The mixer ends the blip on its own thread; the callback waits for a frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Asks the backend, which sees the end without a frame having run. The deadline keeps a driver
    // that never mixes from hanging the test.
    while (audio->getBackend()->isEffectActive(blip) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(audio->getBackend()->isEffectActive(blip)) << "the dummy driver did not mix";
    // The voice is over but no frame has run, so the count is still 0; mainLoop() then delivers
    // the callback on this thread.
    EXPECT_EQ(finishes, 0);
    director->mainLoop();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(finishedOn, std::this_thread::get_id());

    audio->pauseAllForBackground();
    EXPECT_TRUE(effects.isEffectPlaying(looping)); // paused voices stay alive
    audio->resumeAllFromBackground();
    effects.setEffectsVolume(0.2f);
    // Unloading a file also ends the voices playing it. The blip has finished and the pitched
    // voice was stopped, so the count drops to 0.
    effects.unloadEffect(longSound);
    EXPECT_FALSE(effects.isEffectPlaying(looping));
    EXPECT_EQ(effects.getPlayingEffectCount(), 0u);
    director->mainLoop();
    EXPECT_EQ(finishes, 1); // stopped and unloaded voices report nothing
}

TEST_F(SdlAudio, PitchChangesTheLengthOfTheSound) {
    // The 2 s sound lasts 0.5 s at pitch 4 and 8 s at pitch 0.25.
    vexa::EffectEngine& effects = audio->getEffects();
    const unsigned int slow = effects.playEffect(longSound, false, 0.25f, 0.0f, 1.0f);
    const unsigned int plain = effects.playEffect(longSound, false, 1.0f, 0.0f, 1.0f);
    const unsigned int fast = effects.playEffect(longSound, false, 4.0f, 0.0f, 1.0f);
    ASSERT_NE(slow, 0u);
    ASSERT_NE(plain, 0u);
    ASSERT_NE(fast, 0u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop should end after about 0.5 s, when the plain voice has some 1.5 s left and the slow
    // one 7.5 s. That margin absorbs late polls on a busy machine.
    while (audio->getBackend()->isEffectActive(fast) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(audio->getBackend()->isEffectActive(fast));
    EXPECT_TRUE(audio->getBackend()->isEffectActive(slow));
    EXPECT_TRUE(audio->getBackend()->isEffectActive(plain));
    effects.stopAllEffects();
    EXPECT_FALSE(audio->getBackend()->isEffectActive(slow));
}

TEST_F(SdlAudio, MusicPlaysPausesAndStops) {
    vexa::MusicEngine& music = audio->getMusic();
    EXPECT_FALSE(music.playBackgroundMusic(dir.file("missing.ogg"), true));
    // A failed start returns false and leaves no music marked as playing.
    EXPECT_FALSE(music.playBackgroundMusic(dir.file("broken.ogg"), true));
    EXPECT_FALSE(music.isBackgroundMusicPlaying());

    music.setBackgroundMusicVolume(0.5f);
    ASSERT_TRUE(music.playBackgroundMusic(longSound, true));
    EXPECT_TRUE(music.isBackgroundMusicPlaying());
    music.pauseBackgroundMusic();
    EXPECT_FALSE(music.isBackgroundMusicPlaying());
    // The music is already paused when the background pair runs, so the resume must leave it
    // alone; only resumeBackgroundMusic() starts it again.
    audio->pauseAllForBackground();
    audio->resumeAllFromBackground();
    EXPECT_FALSE(music.isBackgroundMusicPlaying()); // the game's pause holds
    music.resumeBackgroundMusic();
    EXPECT_TRUE(music.isBackgroundMusicPlaying());
    music.stopBackgroundMusic(true);
    EXPECT_FALSE(music.isBackgroundMusicPlaying());
    EXPECT_TRUE(music.getBackgroundMusicFile().empty());

    // Played once, a short piece ends by itself.
    ASSERT_TRUE(music.playBackgroundMusic(shortSound, false));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // No frame is run here: unlike an effect's finish callback, the end of the music shows without
    // mainLoop().
    while (music.isBackgroundMusicPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(music.isBackgroundMusicPlaying());
}

} // namespace
