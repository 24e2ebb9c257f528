#pragma once
// EffectEngine: sound effects, each play a voice named by a handle (an id, never 0 and never
// reused in the process). Owned by AudioEngine, which gives it the backend and the file
// search; reached through EffectEngine::getInstance(). Main thread only.
// A voice lives from playEffect until it ends by itself (then its finish callback runs, on the
// main thread at step 2 of the next frame), until stopEffect / stopAllEffects / unloadEffect
// (no callback), or until the engine is destroyed. A voice plays at gain x the effects volume.
// While the application is in the background every voice is held paused; the game's own
// pauses still count and decide what resumes when the application comes back.

#include <functional>
#include <map>
#include <string>

namespace vexa {

class AudioEngine;

class EffectEngine {
public:
    /** Called on the main thread when a voice ended by itself: (handle, file as played). */
    using FinishCallback = std::function<void(unsigned int id, const std::string& file)>;

    /** The effect engine of AudioEngine::getInstance() (null only when that failed). */
    static EffectEngine* getInstance();

    explicit EffectEngine(AudioEngine& owner) : _owner(owner) {}
    EffectEngine(const EffectEngine&) = delete;
    EffectEngine& operator=(const EffectEngine&) = delete;

    /** Plays file and returns its handle, or 0 when nothing plays (file not found or not
     *  decoded, no free voice). pitch 0.25 to 4.0 (1.0 as recorded), pan -1.0 (left) to 1.0
     *  (right), gain 0.0 to 1.0; values outside are clamped, NaN counts as the default. */
    unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f);
    /** Ends the voice without its finish callback; unknown or ended handles are ignored. */
    void stopEffect(unsigned int id);
    void pauseEffect(unsigned int id);
    void resumeEffect(unsigned int id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    /** True from playEffect until the voice ends or is stopped; a paused voice counts. */
    bool isEffectPlaying(unsigned int id) const;
    /** Voices alive (playing or paused). */
    std::size_t getPlayingEffectCount() const { return _voices.size(); }

    /** Runs fn once when the voice ends by itself (replacing an earlier callback). False when
     *  the handle is not alive. */
    bool setFinishCallback(unsigned int id, FinishCallback fn);

    /** Decodes the file ahead of its first play; false when it is not found or not decoded. */
    bool preloadEffect(const std::string& file);
    /** Stops the file's voices (no callbacks) and frees its decoded data. */
    void unloadEffect(const std::string& file);

    /** 0.0 (silent) to 1.0 (full); values outside are clamped, NaN is ignored. Applies to the
     *  voices already playing too. */
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _volume; }

    // ---- for AudioEngine --------------------------------------------------------------
    /** Holds every voice paused while true; on false resumes those the game did not pause. */
    void setInBackground(bool inBackground);
    /** The backend reported that voice id ended by itself: forget it and run its callback. */
    void onEffectFinished(unsigned int id);
    /** Forgets every voice after the backend was replaced (no callbacks). */
    void resetForNewBackend();

private:
    struct Voice {
        std::string file; // as the game named it
        std::string path; // resolved
        float gain = 1.0f;
        bool pausedByGame = false;
        bool backendPaused = false; // what we last told the backend
        FinishCallback onFinish;    // may be empty
    };
    void sync(unsigned int id, Voice& voice);

    AudioEngine& _owner;
    std::map<unsigned int, Voice> _voices; // alive voices by handle, in the order they started
    bool _inBackground = false;
    float _volume = 1.0f;
};

} // namespace vexa
