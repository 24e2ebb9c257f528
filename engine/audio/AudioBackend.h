#pragma once
// AudioBackend: what the two audio engines need of a sound library. One piece of background
// music at a time, and any number of effect voices named by ids that the effect engine hands
// out (never 0, never reused). Backends: SdlAudioBackend (SDL2_mixer) and SilentAudioBackend
// (the recorder for headless runs and tests). Owned by AudioEngine; called on the main thread
// only, except for the finish handler, which a backend may call from its own audio thread.

#include <functional>
#include <string>

namespace vexa {

class AudioBackend {
public:
    /** Told the id of an effect voice that ended by itself (not one that was stopped).
     *  May be called on any thread; it must not call back into the backend. */
    using FinishHandler = std::function<void(unsigned int id)>;

    virtual ~AudioBackend() = default;

    /** True when sounds can be played; a backend that opens a device lazily opens it here. */
    virtual bool isAvailable() = 0;
    /** Why the backend is unavailable (empty while it is available or was never tried). */
    virtual std::string getFailureReason() const = 0;

    // ---- background music: paths are resolved file paths -----------------------------
    /** Loads and keeps the music's data; false when it cannot be read or decoded. */
    virtual bool preloadMusic(const std::string& path) = 0;
    /** Stops the current music and plays path from its start, forever or once. False, with
     *  the current music left as it was, when path cannot be read or decoded. */
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    /** Frees the data kept for path (stopping it first when it is the current music). */
    virtual void releaseMusic(const std::string& path) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    /** True from playMusic until the music ends or is stopped; paused music counts. */
    virtual bool isMusicActive() const = 0;
    /** 0.0 (silent) to 1.0 (full). */
    virtual void setMusicVolume(float volume) = 0;

    // ---- effects ----------------------------------------------------------------------
    /** Loads and keeps the effect's data; false when it cannot be read or decoded. */
    virtual bool preloadEffect(const std::string& path) = 0;
    /** Frees the effect's data, stopping (without a finish report) the voices that use it. */
    virtual void unloadEffect(const std::string& path) = 0;
    /** Starts voice id. pitch 0.25 to 4.0 (1.0 = as recorded), pan -1.0 (left) to 1.0 (right),
     *  volume 0.0 to 1.0. False when nothing plays (unreadable file, no free voice). */
    virtual bool playEffect(unsigned int id, const std::string& path, bool loop, float pitch, float pan,
                            float volume) = 0;
    /** Stops voice id without a finish report; unknown or ended ids are ignored, as below. */
    virtual void stopEffect(unsigned int id) = 0;
    virtual void pauseEffect(unsigned int id) = 0;
    virtual void resumeEffect(unsigned int id) = 0;
    virtual void setEffectVolume(unsigned int id, float volume) = 0;
    /** True from playEffect until the voice ends or is stopped; a paused voice counts. */
    virtual bool isEffectActive(unsigned int id) const = 0;
    /** Installed by AudioEngine before the first play. */
    virtual void setFinishHandler(FinishHandler handler) = 0;
};

} // namespace vexa
