/*
 * Turns the game's effect calls into backend calls and keeps a record of each voice, keyed by its
 * handle. playEffect resolves the file, records the voice and starts it; stopping drops the
 * record, and so does onEffectFinished once AudioEngine delivers a reported finish. Pauses by the
 * game and by the background are noted as flags, which sync turns into backend calls. Since
 * finishes are delivered late, a record can outlive its sound for a while.
 */
#include "engine/audio/EffectEngine.h"

#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vexa {

namespace {
// Handles are unique for the whole process, across engine instances and backends, so a late
// finish or a stale handle kept by the game can never reach another voice.
unsigned int s_lastHandle = 0;

unsigned int nextHandle() {
    if (++s_lastHandle == 0) ++s_lastHandle; // 0 means "nothing played"
    return s_lastHandle;
}

// NaN needs its own test because std::clamp would hand it back unchanged. A pitch of 9.0 becomes
// 4.0, while a NaN pitch becomes the fallback 1.0.
float clampOr(float value, float lo, float hi, float fallback) {
    return std::isnan(value) ? fallback : std::clamp(value, lo, hi);
}
} // namespace

EffectEngine* EffectEngine::getInstance() {
    AudioEngine* audio = AudioEngine::getInstance();
    return audio ? &audio->getEffects() : nullptr;
}

unsigned int EffectEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                      float gain) {
    const std::string path = _owner.resolvePath(file);
    if (path.empty()) return 0;
    pitch = clampOr(pitch, 0.25f, 4.0f, 1.0f);
    pan = clampOr(pan, -1.0f, 1.0f, 0.0f);
    gain = clampOr(gain, 0.0f, 1.0f, 1.0f);

    const unsigned int id = nextHandle();
    // Registered before the backend starts it: a backend may report the finish at once.
    Voice& voice = _voices[id];
    voice.file = file;
    voice.path = path;
    // The gain is stored without the effects volume, so that setEffectsVolume can work out the
    // product afresh: gain 0.5 at volume 0.4 plays at 0.2, and at 0.5 after the volume rises to
    // 1.0.
    voice.gain = gain;
    if (!_owner.getBackend()->playEffect(id, path, loop, pitch, pan, gain * _volume)) {
        _voices.erase(id);
        return 0;
    }
    sync(id, voice); // in the background a new voice waits, paused, for the application
    return id;
}

void EffectEngine::stopEffect(unsigned int id) {
    auto it = _voices.find(id);
    if (it == _voices.end()) return;
    // With the record gone, a finish that is already queued for this voice finds nothing in
    // onEffectFinished, so its callback does not run.
    _voices.erase(it);
    _owner.getBackend()->stopEffect(id);
}

void EffectEngine::pauseEffect(unsigned int id) {
    auto it = _voices.find(id);
    if (it == _voices.end()) return;
    it->second.pausedByGame = true;
    sync(id, it->second);
}

void EffectEngine::resumeEffect(unsigned int id) {
    auto it = _voices.find(id);
    if (it == _voices.end()) return;
    it->second.pausedByGame = false;
    sync(id, it->second);
}

void EffectEngine::pauseAllEffects() {
    for (auto& [id, voice] : _voices) {
        voice.pausedByGame = true;
        sync(id, voice);
    }
}

void EffectEngine::resumeAllEffects() {
    for (auto& [id, voice] : _voices) {
        voice.pausedByGame = false;
        sync(id, voice);
    }
}

void EffectEngine::stopAllEffects() {
    std::map<unsigned int, Voice> stopped;
    stopped.swap(_voices);
    for (const auto& entry : stopped)
        _owner.getBackend()->stopEffect(entry.first);
}

bool EffectEngine::isEffectPlaying(unsigned int id) const {
    // The record stays until the finish is delivered, so the backend is asked as well; in that gap
    // this is false although getPlayingEffectCount still counts the voice.
    return _voices.count(id) != 0 && _owner.getBackend()->isEffectActive(id);
}

bool EffectEngine::setFinishCallback(unsigned int id, FinishCallback fn) {
    auto it = _voices.find(id);
    if (it == _voices.end()) return false;
    // A voice whose finish is queued but not yet delivered still accepts a callback, and it will
    // run.
    it->second.onFinish = std::move(fn);
    return true;
}

bool EffectEngine::preloadEffect(const std::string& file) {
    const std::string path = _owner.resolvePath(file);
    return !path.empty() && _owner.getBackend()->preloadEffect(path);
}

void EffectEngine::unloadEffect(const std::string& file) {
    const std::string path = _owner.resolvePath(file);
    if (path.empty()) return;
    // Handles are collected first because stopEffect erases from _voices, which would invalidate
    // the iterator of a loop over it.
    std::vector<unsigned int> doomed;
    for (const auto& [id, voice] : _voices)
        if (voice.path == path) doomed.push_back(id);
    for (unsigned int id : doomed)
        stopEffect(id);
    _owner.getBackend()->unloadEffect(path);
}

void EffectEngine::setEffectsVolume(float volume) {
    if (std::isnan(volume)) return;
    _volume = std::clamp(volume, 0.0f, 1.0f);
    for (const auto& [id, voice] : _voices)
        _owner.getBackend()->setEffectVolume(id, voice.gain * _volume);
}

void EffectEngine::setInBackground(bool inBackground) {
    _inBackground = inBackground;
    for (auto& [id, voice] : _voices)
        sync(id, voice);
}

void EffectEngine::onEffectFinished(unsigned int id) {
    auto it = _voices.find(id);
    if (it == _voices.end()) return; // stopped meanwhile
    // Callback and file name are moved out before the erase destroys the voice that holds them.
    FinishCallback callback = std::move(it->second.onFinish);
    const std::string file = std::move(it->second.file);
    _voices.erase(it);
    // Last: the callback may play, stop or even destroy the engine.
    if (callback) callback(id, file);
}

void EffectEngine::resetForNewBackend() {
    // The backend is not told: AudioEngine::setBackend stopped the voices on the old one before
    // the swap. The volume and the background flag are kept and apply to the next voice played.
    _voices.clear();
}

void EffectEngine::sync(unsigned int id, Voice& voice) {
    AudioBackend* backend = _owner.getBackend();
    // Either reason is enough to pause, and a call goes out only when the result differs from what
    // the backend was last told. A voice the game paused before the application left is thus not
    // paused twice, and stays paused on return.
    const bool wantPaused = voice.pausedByGame || _inBackground;
    if (wantPaused && !voice.backendPaused) {
        // A voice that ended but whose finish is not delivered yet is left alone.
        if (!backend->isEffectActive(id)) return;
        backend->pauseEffect(id);
        voice.backendPaused = true;
    } else if (!wantPaused && voice.backendPaused) {
        backend->resumeEffect(id);
        voice.backendPaused = false;
    }
}

} // namespace vexa
