#pragma once
// SilentAudioBackend: the audio backend of headless runs and tests. It opens no device; it
// keeps the state a real backend would have (which music and voices are active or paused, at
// what volume) and records every call with its arguments, so tests can assert on what the
// game asked for. A file counts as playable when it exists as a regular file.
// Sounds have no length here: by default a non-looping effect or music ends as soon as it
// starts (its finish is reported at once), so long runs keep no dead voices; tests that need
// such sounds to keep playing switch that off and end them with finishEffect / finishMusic.

#include "engine/audio/AudioBackend.h"

#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vexa {

class SilentAudioBackend : public AudioBackend {
public:
    /** One recorded call. Fields that the operation does not take keep their defaults. */
    struct Call {
        std::string op{}; // the AudioBackend method name, e.g. "playEffect"
        unsigned int id = 0;
        std::string path{};
        bool loop = false;
        float pitch = 1.0f;
        float pan = 0.0f;
        float volume = 1.0f; // also the value of setMusicVolume / setEffectVolume
        bool ok = true;      // false: a play or preload that found no playable file
        /** One line, e.g. "playEffect 3 /res/ogg/button.ogg once pitch=1.00 pan=0.00 volume=1.00". */
        std::string describe() const;
    };

    SilentAudioBackend() = default;

    // ---- the recording ----------------------------------------------------------------
    /** The recorded calls, oldest first (at most the record limit). */
    const std::deque<Call>& getCalls() const { return _calls; }
    /** describe() of every recorded call. */
    std::vector<std::string> describeCalls() const;
    void clearCalls() { _calls.clear(); }
    /** Keeps at most limit calls, dropping the oldest (0 records nothing). Default 10000,
     *  so a long headless run stays bounded. */
    void setRecordLimit(std::size_t limit);
    /** Calls dropped because of the record limit. */
    std::size_t getDroppedCallCount() const { return _dropped; }

    // ---- simulated playback -----------------------------------------------------------
    /** true (default): non-looping effects and music end as soon as they start. */
    void setNonLoopingEndAtOnce(bool atOnce) { _endAtOnce = atOnce; }
    /** Ends voice id as if it had played to its end: reports its finish. */
    void finishEffect(unsigned int id);
    /** Ends the current music as if it had played to its end. */
    void finishMusic() { _musicActive = false; }

    // ---- the simulated state, for tests -----------------------------------------------
    const std::string& getMusicPath() const { return _musicPath; }
    bool isMusicPaused() const { return _musicActive && _musicPaused; }
    float getMusicVolume() const { return _musicVolume; }
    bool isEffectPaused(unsigned int id) const;
    /** The volume voice id plays at, or -1 when it is not active. */
    float getEffectVolume(unsigned int id) const;
    std::size_t getActiveEffectCount() const { return _voices.size(); }
    bool isMusicLoaded(const std::string& path) const { return _loadedMusic.count(path) != 0; }
    bool isEffectLoaded(const std::string& path) const { return _loadedEffects.count(path) != 0; }

    // AudioBackend
    bool isAvailable() override { return true; }
    std::string getFailureReason() const override { return {}; }
    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void releaseMusic(const std::string& path) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicActive() const override { return _musicActive; }
    void setMusicVolume(float volume) override;
    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    bool playEffect(unsigned int id, const std::string& path, bool loop, float pitch, float pan,
                    float volume) override;
    void stopEffect(unsigned int id) override;
    void pauseEffect(unsigned int id) override;
    void resumeEffect(unsigned int id) override;
    void setEffectVolume(unsigned int id, float volume) override;
    bool isEffectActive(unsigned int id) const override { return _voices.count(id) != 0; }
    void setFinishHandler(FinishHandler handler) override { _finish = std::move(handler); }

private:
    struct Voice {
        std::string path;
        bool loop = false;
        bool paused = false;
        float volume = 1.0f;
    };

    void record(Call call);
    static bool isPlayableFile(const std::string& path);

    std::deque<Call> _calls;
    std::size_t _recordLimit = 10000;
    std::size_t _dropped = 0;
    bool _endAtOnce = true;

    std::string _musicPath; // the music last played (empty before the first)
    bool _musicActive = false;
    bool _musicPaused = false;
    float _musicVolume = 1.0f;
    std::set<std::string> _loadedMusic;

    std::map<unsigned int, Voice> _voices; // active voices by id
    std::set<std::string> _loadedEffects;
    FinishHandler _finish; // may be empty
};

} // namespace vexa
