#pragma once
// AudioEngine: owns the audio backend and the two engines the game plays through, the
// background music (MusicEngine) and the effects (EffectEngine). One instance per process,
// created on first use with the backend chosen before (silent when none was chosen, so tests
// and headless runs never open a device; the windowed host calls useSdlBackend()).
// The host pauses everything when the application goes to the background and resumes exactly
// what was playing when it comes back. Effect finishes reported by the backend (possibly on
// the audio thread) reach the game on the main thread through the scheduler's queue.
// Destroy it (destroyInstance) before the Director: the backend's audio thread may still post.

#include "engine/audio/AudioBackend.h"
#include "engine/audio/EffectEngine.h"
#include "engine/audio/MusicEngine.h"

#include <functional>
#include <memory>
#include <string>

namespace vexa {

class SilentAudioBackend;

class AudioEngine {
public:
    /** Maps a sound's file name to a readable path; "" when there is no such file. */
    using PathResolver = std::function<std::string(const std::string& fileName)>;

    static AudioEngine* getInstance();
    /** The instance if it exists, without creating one. */
    static AudioEngine* peekInstance() { return s_instance; }
    /** Stops every sound, frees the backend (closing its device) and the engines. */
    static void destroyInstance();

    /** Chooses the backend (null: the silent one). Before first use it is kept for the
     *  instance to come; afterwards everything playing stops and the new backend takes over,
     *  with the current volumes. */
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    /** setBackend with a new silent recorder; returns it (owned by the engine, valid until
     *  the backend is replaced or the engine destroyed). */
    static SilentAudioBackend* useSilentBackend();
    /** setBackend with SDL2_mixer (the device opens on the first play). */
    static void useSdlBackend();

    AudioBackend* getBackend() const { return _backend.get(); }
    MusicEngine& getMusic() { return _music; }
    EffectEngine& getEffects() { return _effects; }

    /** True when sounds can be played (opens the device of a lazy backend). The host may
     *  print getFailureReason() when it is false; the engine itself logs nothing. */
    bool isAvailable() { return _backend->isAvailable(); }
    std::string getFailureReason() const { return _backend->getFailureReason(); }

    /** The resolver for sound file names; the default is FileUtils::fullPathForFilename
     *  (the resource root and the search paths). Null restores the default. */
    void setPathResolver(PathResolver resolver);
    /** The path of a sound file name, "" when it is not found. */
    std::string resolvePath(const std::string& fileName) const;

    /** The application went to the background: pause the music and every effect. */
    void pauseAllForBackground();
    /** The application came back: resume exactly what pauseAllForBackground paused, except
     *  what the game paused or stopped meanwhile. */
    void resumeAllFromBackground();
    bool isInBackground() const { return _inBackground; }

    /** Called by the backend when voice id ended by itself; safe on any thread. The finish
     *  reaches EffectEngine::onEffectFinished on the main thread at step 2 of the next frame
     *  (it waits while there is no Director). */
    static void notifyEffectFinished(unsigned int id);
    /** Delivers the finishes reported so far (main thread; the scheduler's queue calls it). */
    static void deliverFinishedEffects();

private:
    explicit AudioEngine(std::unique_ptr<AudioBackend> backend);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;
    void installBackend(std::unique_ptr<AudioBackend> backend);

    std::unique_ptr<AudioBackend> _backend; // never null
    MusicEngine _music;
    EffectEngine _effects;
    PathResolver _resolver; // null: the default
    bool _inBackground = false;

    static AudioEngine* s_instance;
};

} // namespace vexa
