#pragma once
// SdlAudioBackend: the audio backend of a windowed run, on SDL2_mixer (ogg, and whatever else
// SDL_mixer decodes, e.g. WAV). The device opens lazily on the first play or preload; when it
// cannot be opened every call does nothing and isAvailable() says false (with the reason).
// Effects play on a fixed set of mixer channels; a pitch other than 1.0 plays a resampled copy
// of the decoded sound, kept per (file, pitch rounded to 0.01). The mixer reports a finished
// channel on its audio thread; the finish handler is called there. Only one instance can own
// the mixer at a time (a second one reports itself unavailable).

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace vexa {

class SdlAudioBackend : public AudioBackend {
public:
    /** Mixer channels, i.e. effects that can sound at the same time. */
    static constexpr int CHANNELS = 32;

    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // AudioBackend
    bool isAvailable() override;
    std::string getFailureReason() const override;
    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void releaseMusic(const std::string& path) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicActive() const override;
    void setMusicVolume(float volume) override;
    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    bool playEffect(unsigned int id, const std::string& path, bool loop, float pitch, float pan,
                    float volume) override;
    void stopEffect(unsigned int id) override;
    void pauseEffect(unsigned int id) override;
    void resumeEffect(unsigned int id) override;
    void setEffectVolume(unsigned int id, float volume) override;
    bool isEffectActive(unsigned int id) const override;
    void setFinishHandler(FinishHandler handler) override;

    /** The state behind this class; opaque, it keeps SDL types out of this header. */
    struct Impl;

private:
    std::unique_ptr<Impl> _impl; // never null
};

} // namespace vexa
