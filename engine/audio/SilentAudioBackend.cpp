/*
 * Imitates an audio device with plain containers and flags, so playback can be followed without
 * sound. A play or preload first tests the file on disk, then logs the call with the outcome, and
 * touches the state only on success; the other control calls log first and then change what they
 * find. Effects live in a map keyed by the caller's id, and a voice in that map counts as active
 * even while paused. A voice leaves the map through a stop, an unload or a finish, and only the
 * finish reaches the handler.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vexa {

std::string SilentAudioBackend::Call::describe() const {
    char numbers[96];
    // The operation name decides which fields are printed, so arguments an operation does not take
    // never show up as misleading defaults.
    std::string text = op;
    if (op == "playEffect") {
        std::snprintf(numbers, sizeof numbers, " pitch=%.2f pan=%.2f volume=%.2f", pitch, pan, volume);
        text += " " + std::to_string(id) + " " + path + (loop ? " loop" : " once") + numbers;
    } else if (op == "playMusic") {
        text += " " + path + (loop ? " loop" : " once");
    } else if (op == "setMusicVolume") {
        std::snprintf(numbers, sizeof numbers, " %.2f", volume);
        text += numbers;
    } else if (op == "setEffectVolume") {
        std::snprintf(numbers, sizeof numbers, " %.2f", volume);
        text += " " + std::to_string(id) + numbers;
    } else if (op == "stopEffect" || op == "pauseEffect" || op == "resumeEffect") {
        text += " " + std::to_string(id);
    } else if (!path.empty()) {
        // The remaining operations are told apart by their path alone: preloadMusic prints it,
        // while stopMusic has none and stays a bare name.
        text += " " + path;
    }
    if (!ok) text += " (not playable)";
    return text;
}

std::vector<std::string> SilentAudioBackend::describeCalls() const {
    std::vector<std::string> lines;
    lines.reserve(_calls.size());
    for (const Call& call : _calls)
        lines.push_back(call.describe());
    return lines;
}

void SilentAudioBackend::setRecordLimit(std::size_t limit) {
    _recordLimit = limit;
    // Trims at once instead of waiting for the next call: lowering the limit to 2 with 5 calls
    // held drops the 3 oldest and adds 3 to the dropped count.
    while (_calls.size() > _recordLimit) {
        _calls.pop_front();
        ++_dropped;
    }
}

void SilentAudioBackend::record(Call call) {
    // A limit of 0 must leave here, because the size test below would also hold for an empty deque
    // and pop_front on that is undefined.
    if (_recordLimit == 0) {
        ++_dropped;
        return;
    }
    if (_calls.size() >= _recordLimit) {
        _calls.pop_front();
        ++_dropped;
    }
    _calls.push_back(std::move(call));
}

bool SilentAudioBackend::isPlayableFile(const std::string& path) {
    // The error_code overload makes a failed file query come back as false instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

void SilentAudioBackend::finishEffect(unsigned int id) {
    // The voice is erased before the handler runs, so the handler sees the id as inactive and may
    // start a new voice under it. An unknown or already ended id erases nothing and reports
    // nothing.
    if (_voices.erase(id) != 0 && _finish) _finish(id);
}

bool SilentAudioBackend::isEffectPaused(unsigned int id) const {
    auto it = _voices.find(id);
    return it != _voices.end() && it->second.paused;
}

float SilentAudioBackend::getEffectVolume(unsigned int id) const {
    auto it = _voices.find(id);
    return it != _voices.end() ? it->second.volume : -1.0f;
}

// ---- AudioBackend: music --------------------------------------------------------------

bool SilentAudioBackend::preloadMusic(const std::string& path) {
    const bool ok = isPlayableFile(path);
    if (ok) _loadedMusic.insert(path);
    record({.op = "preloadMusic", .path = path, .ok = ok});
    return ok;
}

bool SilentAudioBackend::playMusic(const std::string& path, bool loop) {
    const bool ok = isPlayableFile(path);
    record({.op = "playMusic", .path = path, .loop = loop, .ok = ok});
    // A failed play leaves the current music, its path and its pause state as they were.
    if (!ok) return false;
    _loadedMusic.insert(path);
    _musicPath = path;
    // With the default setting a non-looping track is never active after this call, though its
    // path and loaded mark are kept.
    _musicActive = loop || !_endAtOnce;
    _musicPaused = false;
    return true;
}

void SilentAudioBackend::stopMusic() {
    record({.op = "stopMusic"});
    _musicActive = false;
    _musicPaused = false;
}

void SilentAudioBackend::releaseMusic(const std::string& path) {
    record({.op = "releaseMusic", .path = path});
    // Releasing any other path leaves the current music running. The path itself stays stored, so
    // getMusicPath still names the released track.
    if (path == _musicPath) {
        _musicActive = false;
        _musicPaused = false;
    }
    _loadedMusic.erase(path);
}

void SilentAudioBackend::pauseMusic() {
    record({.op = "pauseMusic"});
    // A pause without active music is logged but not remembered.
    if (_musicActive) _musicPaused = true;
}

void SilentAudioBackend::resumeMusic() {
    record({.op = "resumeMusic"});
    _musicPaused = false;
}

void SilentAudioBackend::setMusicVolume(float volume) {
    record({.op = "setMusicVolume", .volume = volume});
    _musicVolume = volume;
}

// ---- AudioBackend: effects ------------------------------------------------------------

bool SilentAudioBackend::preloadEffect(const std::string& path) {
    const bool ok = isPlayableFile(path);
    if (ok) _loadedEffects.insert(path);
    record({.op = "preloadEffect", .path = path, .ok = ok});
    return ok;
}

void SilentAudioBackend::unloadEffect(const std::string& path) {
    record({.op = "unloadEffect", .path = path});
    // Every voice playing this file is dropped, without a call to the finish handler. The loop
    // advances through the iterator erase returns, since the erased one is no longer valid.
    for (auto it = _voices.begin(); it != _voices.end();)
        it = it->second.path == path ? _voices.erase(it) : std::next(it);
    _loadedEffects.erase(path);
}

bool SilentAudioBackend::playEffect(unsigned int id, const std::string& path, bool loop, float pitch,
                                    float pan, float volume) {
    const bool ok = isPlayableFile(path);
    // Logged before the voice can finish, so calls made by the finish handler appear after this
    // one in the record.
    record({.op = "playEffect",
            .id = id,
            .path = path,
            .loop = loop,
            .pitch = pitch,
            .pan = pan,
            .volume = volume,
            .ok = ok});
    if (!ok) return false;
    _loadedEffects.insert(path);
    // A voice already held under this id is replaced without reporting a finish, and the new one
    // starts unpaused.
    _voices[id] = Voice{path, loop, false, volume};
    // The handler runs inside this call, so the caller can be told of the finish before it
    // receives true.
    if (!loop && _endAtOnce) finishEffect(id);
    return true;
}

void SilentAudioBackend::stopEffect(unsigned int id) {
    record({.op = "stopEffect", .id = id});
    // Stopping is not finishing: the handler is not called.
    _voices.erase(id);
}

void SilentAudioBackend::pauseEffect(unsigned int id) {
    record({.op = "pauseEffect", .id = id});
    auto it = _voices.find(id);
    if (it != _voices.end()) it->second.paused = true;
}

void SilentAudioBackend::resumeEffect(unsigned int id) {
    record({.op = "resumeEffect", .id = id});
    auto it = _voices.find(id);
    if (it != _voices.end()) it->second.paused = false;
}

void SilentAudioBackend::setEffectVolume(unsigned int id, float volume) {
    record({.op = "setEffectVolume", .id = id, .volume = volume});
    auto it = _voices.find(id);
    if (it != _voices.end()) it->second.volume = volume;
}

} // namespace vexa
