#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vexa {

namespace {

int toMixVolume(float volume) {
    if (!(volume > 0.0f)) return 0; // also NaN
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

Uint8 toPanLevel(float level) {
    return static_cast<Uint8>(std::lround(std::clamp(level, 0.0f, 1.0f) * 255.0f));
}

} // namespace

struct SdlAudioBackend::Impl {
    // A resampled copy of a decoded effect; the chunk points into pcm (Mix_QuickLoad_RAW).
    struct Pitched {
        std::vector<Sint16> pcm;
        Mix_Chunk* chunk = nullptr;
    };

    bool tried = false; // the device is opened once at most
    bool open = false;
    std::string failure;
    int frequency = 0;
    Uint16 format = 0;
    int deviceChannels = 0;
    float musicVolume = 1.0f; // applied when the device opens

    std::unordered_map<std::string, Mix_Music*> music;       // by path, owned
    std::string currentMusic;                                // path of the music last played
    std::unordered_map<std::string, Mix_Chunk*> chunks;      // decoded effects by path, owned
    std::map<std::pair<std::string, long>, Pitched> pitched; // by (path, pitch x 100)

    // Shared with the mixer's audio thread, which reports finished channels. Never held while
    // calling into SDL_mixer: the mixer calls onChannelFinished with its own lock held.
    std::mutex mutex;
    std::array<unsigned int, CHANNELS> channelVoice{}; // voice id per channel, 0 = free
    std::array<Mix_Chunk*, CHANNELS> channelChunk{};   // what the channel plays (not owned)
    FinishHandler finish;

    bool ensureOpen();
    void close();
    Mix_Chunk* loadChunk(const std::string& path);
    Mix_Chunk* chunkFor(const std::string& path, float pitch);
    Mix_Music* loadMusic(const std::string& path);
    int channelOf(unsigned int id);
};

namespace {
// The instance whose callback is installed in the mixer (SDL_mixer has one global callback).
std::atomic<SdlAudioBackend::Impl*> s_owner{nullptr};

void SDLCALL onChannelFinished(int channel) {
    SdlAudioBackend::Impl* impl = s_owner.load();
    if (!impl || channel < 0 || channel >= SdlAudioBackend::CHANNELS) return;
    std::lock_guard<std::mutex> lock(impl->mutex);
    const unsigned int id = impl->channelVoice[channel];
    impl->channelVoice[channel] = 0;
    impl->channelChunk[channel] = nullptr;
    // id 0: a channel we stopped ourselves; those end without a finish report.
    if (id != 0 && impl->finish) impl->finish(id);
}
} // namespace

bool SdlAudioBackend::Impl::ensureOpen() {
    if (tried) return open;
    tried = true;
    if (s_owner.load() != nullptr) {
        failure = "the SDL mixer is already used by another audio backend";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = std::string("cannot start SDL audio: ") + SDL_GetError();
        return false;
    }
    // Without the ogg codec ogg files fail to load one by one; WAV still plays.
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        failure = std::string("cannot open an audio device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_QuerySpec(&frequency, &format, &deviceChannels);
    Mix_AllocateChannels(CHANNELS);
    s_owner.store(this);
    Mix_ChannelFinished(&onChannelFinished);
    Mix_VolumeMusic(toMixVolume(musicVolume));
    open = true;
    return true;
}

void SdlAudioBackend::Impl::close() {
    if (!open) return;
    // After this returns the audio thread no longer calls us (the mixer swaps it under its lock).
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    {
        std::lock_guard<std::mutex> lock(mutex);
        channelVoice.fill(0);
        channelChunk.fill(nullptr);
    }
    for (auto& entry : pitched)
        Mix_FreeChunk(entry.second.chunk);
    pitched.clear();
    for (auto& entry : chunks)
        Mix_FreeChunk(entry.second);
    chunks.clear();
    for (auto& entry : music)
        Mix_FreeMusic(entry.second);
    music.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s_owner.store(nullptr);
    open = false;
}

Mix_Chunk* SdlAudioBackend::Impl::loadChunk(const std::string& path) {
    auto it = chunks.find(path);
    if (it != chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk) chunks.emplace(path, chunk);
    return chunk;
}

// SDL_mixer cannot change pitch, so a pitched effect is a resampled copy of the decoded sound
// (linear interpolation; higher pitch = shorter sound). Copies are kept per 0.01 of pitch.
Mix_Chunk* SdlAudioBackend::Impl::chunkFor(const std::string& path, float pitch) {
    Mix_Chunk* base = loadChunk(path);
    if (!base) return nullptr;
    const long key = std::lround(static_cast<double>(pitch) * 100.0);
    // The device was opened without format changes, so anything else is a surprise: play as is.
    if (key == 100 || format != AUDIO_S16SYS || deviceChannels <= 0) return base;
    auto found = pitched.find({path, key});
    if (found != pitched.end()) return found->second.chunk;

    const std::size_t channels = static_cast<std::size_t>(deviceChannels);
    const std::size_t frames = base->alen / (sizeof(Sint16) * channels);
    if (frames == 0) return base;
    std::vector<Sint16> in(frames * channels);
    std::memcpy(in.data(), base->abuf, in.size() * sizeof(Sint16));

    const double step = static_cast<double>(key) / 100.0;
    const std::size_t outFrames = static_cast<std::size_t>(static_cast<double>(frames - 1) / step) + 1;
    Pitched& copy = pitched[{path, key}];
    copy.pcm.resize(outFrames * channels);
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double x = static_cast<double>(i) * step;
        const std::size_t i0 = std::min(static_cast<std::size_t>(x), frames - 1);
        const std::size_t i1 = std::min(i0 + 1, frames - 1);
        const double f = x - static_cast<double>(i0);
        for (std::size_t c = 0; c < channels; ++c) {
            const double s = in[i0 * channels + c] * (1.0 - f) + in[i1 * channels + c] * f;
            copy.pcm[i * channels + c] = static_cast<Sint16>(std::lround(std::clamp(s, -32768.0, 32767.0)));
        }
    }
    copy.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(copy.pcm.data()),
                                   static_cast<Uint32>(copy.pcm.size() * sizeof(Sint16)));
    if (!copy.chunk) {
        pitched.erase({path, key});
        return base;
    }
    return copy.chunk;
}

Mix_Music* SdlAudioBackend::Impl::loadMusic(const std::string& path) {
    auto it = music.find(path);
    if (it != music.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (m) music.emplace(path, m);
    return m;
}

int SdlAudioBackend::Impl::channelOf(unsigned int id) {
    if (id == 0) return -1;
    std::lock_guard<std::mutex> lock(mutex);
    for (int c = 0; c < CHANNELS; ++c)
        if (channelVoice[c] == id) return c;
    return -1;
}

SdlAudioBackend::SdlAudioBackend() : _impl(std::make_unique<Impl>()) {}

SdlAudioBackend::~SdlAudioBackend() {
    _impl->close();
}

// ---- AudioBackend ---------------------------------------------------------------------

bool SdlAudioBackend::isAvailable() {
    return _impl->ensureOpen();
}

std::string SdlAudioBackend::getFailureReason() const {
    return _impl->failure;
}

bool SdlAudioBackend::preloadMusic(const std::string& path) {
    return _impl->ensureOpen() && _impl->loadMusic(path) != nullptr;
}

bool SdlAudioBackend::playMusic(const std::string& path, bool loop) {
    if (!_impl->ensureOpen()) return false;
    Mix_Music* m = _impl->loadMusic(path);
    if (!m || Mix_PlayMusic(m, loop ? -1 : 1) != 0) return false;
    Mix_ResumeMusic(); // a pause of the previous music must not carry over
    _impl->currentMusic = path;
    return true;
}

void SdlAudioBackend::stopMusic() {
    if (_impl->open) Mix_HaltMusic();
}

void SdlAudioBackend::releaseMusic(const std::string& path) {
    auto it = _impl->music.find(path);
    if (it == _impl->music.end()) return;
    if (path == _impl->currentMusic) {
        Mix_HaltMusic();
        _impl->currentMusic.clear();
    }
    Mix_FreeMusic(it->second);
    _impl->music.erase(it);
}

void SdlAudioBackend::pauseMusic() {
    if (_impl->open) Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (_impl->open) Mix_ResumeMusic();
}

bool SdlAudioBackend::isMusicActive() const {
    return _impl->open && Mix_PlayingMusic() != 0;
}

void SdlAudioBackend::setMusicVolume(float volume) {
    _impl->musicVolume = volume;
    if (_impl->open) Mix_VolumeMusic(toMixVolume(volume));
}

bool SdlAudioBackend::preloadEffect(const std::string& path) {
    return _impl->ensureOpen() && _impl->loadChunk(path) != nullptr;
}

void SdlAudioBackend::unloadEffect(const std::string& path) {
    std::vector<Mix_Chunk*> doomed;
    auto base = _impl->chunks.find(path);
    if (base != _impl->chunks.end()) doomed.push_back(base->second);
    for (auto& entry : _impl->pitched)
        if (entry.first.first == path) doomed.push_back(entry.second.chunk);
    if (doomed.empty()) return;

    std::vector<int> halted;
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        for (int c = 0; c < CHANNELS; ++c) {
            if (std::find(doomed.begin(), doomed.end(), _impl->channelChunk[c]) == doomed.end()) continue;
            _impl->channelVoice[c] = 0; // stopped, not finished: no report
            _impl->channelChunk[c] = nullptr;
            halted.push_back(c);
        }
    }
    for (int c : halted)
        Mix_HaltChannel(c);
    for (Mix_Chunk* chunk : doomed)
        Mix_FreeChunk(chunk);
    if (base != _impl->chunks.end()) _impl->chunks.erase(base);
    std::erase_if(_impl->pitched, [&](const auto& entry) { return entry.first.first == path; });
}

bool SdlAudioBackend::playEffect(unsigned int id, const std::string& path, bool loop, float pitch, float pan,
                                 float volume) {
    if (id == 0 || !_impl->ensureOpen()) return false;
    Mix_Chunk* chunk = _impl->chunkFor(path, pitch);
    if (!chunk) return false;
    // The channel is claimed in our table before it starts, so that its finish (which may come
    // from the audio thread right after Mix_PlayChannel) finds the voice.
    int channel = -1;
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        for (int c = 0; c < CHANNELS && channel < 0; ++c) {
            if (_impl->channelVoice[c] != 0) continue;
            channel = c;
            _impl->channelVoice[c] = id;
            _impl->channelChunk[c] = chunk;
        }
    }
    if (channel < 0) return false; // every channel is busy
    Mix_Volume(channel, toMixVolume(volume));
    // Halting a channel drops its effects, so the panning is set for every play.
    Mix_SetPanning(channel, toPanLevel(1.0f - pan), toPanLevel(1.0f + pan));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        if (_impl->channelVoice[channel] == id) {
            _impl->channelVoice[channel] = 0;
            _impl->channelChunk[channel] = nullptr;
        }
        return false;
    }
    return true;
}

void SdlAudioBackend::stopEffect(unsigned int id) {
    int channel = -1;
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        for (int c = 0; c < CHANNELS && id != 0; ++c) {
            if (_impl->channelVoice[c] != id) continue;
            channel = c;
            _impl->channelVoice[c] = 0; // cleared first: the halt below reports nothing
            _impl->channelChunk[c] = nullptr;
            break;
        }
    }
    if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlAudioBackend::pauseEffect(unsigned int id) {
    const int channel = _impl->channelOf(id);
    if (channel >= 0) Mix_Pause(channel);
}

void SdlAudioBackend::resumeEffect(unsigned int id) {
    const int channel = _impl->channelOf(id);
    if (channel >= 0) Mix_Resume(channel);
}

void SdlAudioBackend::setEffectVolume(unsigned int id, float volume) {
    const int channel = _impl->channelOf(id);
    if (channel >= 0) Mix_Volume(channel, toMixVolume(volume));
}

bool SdlAudioBackend::isEffectActive(unsigned int id) const {
    return _impl->channelOf(id) >= 0;
}

void SdlAudioBackend::setFinishHandler(FinishHandler handler) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->finish = std::move(handler);
}

} // namespace vexa
