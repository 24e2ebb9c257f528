#pragma once
// MusicEngine: the background music, one piece at a time. Owned by AudioEngine, which gives it
// the backend and the file search; reached through MusicEngine::getInstance(). Main thread only.
// A file that is not found or cannot be decoded is skipped: the call does nothing.
// While the application is in the background (AudioEngine::pauseAllForBackground) the music is
// held paused; the game's own pause and resume still count and decide what happens when the
// application comes back.

#include <string>

namespace vexa {

class AudioEngine;

class MusicEngine {
public:
    /** The music engine of AudioEngine::getInstance() (null only when that failed). */
    static MusicEngine* getInstance();

    explicit MusicEngine(AudioEngine& owner) : _owner(owner) {}
    MusicEngine(const MusicEngine&) = delete;
    MusicEngine& operator=(const MusicEngine&) = delete;

    /** Loads the music's data ahead of its first play. False when it is not found or cannot
     *  be decoded. */
    bool preloadBackgroundMusic(const std::string& file);
    /** Stops the current music and plays file from its start, looping forever or once.
     *  False, with the current music left playing, when file is not found or not decoded. */
    bool playBackgroundMusic(const std::string& file, bool loop = false);
    /** Stops the music; with releaseData also frees its decoded data. */
    void stopBackgroundMusic(bool releaseData = false);
    /** Pauses the music when it plays; resumeBackgroundMusic continues where it stopped. */
    void pauseBackgroundMusic();
    /** Continues music paused by pauseBackgroundMusic; music that was stopped stays stopped. */
    void resumeBackgroundMusic();
    /** True while music sounds: started, not ended, not stopped, not paused. */
    bool isBackgroundMusicPlaying() const;
    /** The file name last given to playBackgroundMusic (empty after a stop with release). */
    const std::string& getBackgroundMusicFile() const { return _file; }

    /** 0.0 (silent) to 1.0 (full); values outside are clamped, NaN is ignored. */
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return _volume; }

    // ---- for AudioEngine --------------------------------------------------------------
    /** Holds the music paused while true; on false resumes it unless the game paused it. */
    void setInBackground(bool inBackground);
    /** Forgets everything after the backend was replaced, and applies the volume to it. */
    void resetForNewBackend();

private:
    /** Brings the backend's pause in line with the game's pause and the background state. */
    void sync();

    AudioEngine& _owner;
    std::string _file;     // as the game named it
    std::string _path;     // resolved; empty when no music is loaded
    bool _started = false; // played and not stopped since (it may have ended by itself)
    bool _pausedByGame = false;
    bool _inBackground = false;
    bool _backendPaused = false; // what we last told the backend
    float _volume = 1.0f;
};

} // namespace vexa
