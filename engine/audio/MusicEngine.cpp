/*
 * Drives the backend's single music slot and remembers what was started and why it is paused.
 * Playing, pausing and background changes update the flags, then sync sends the backend a pause or
 * resume if one is due. Music that ends by itself is not reported here, so _started stays true and
 * the backend is asked whether the piece is still active.
 */
#include "engine/audio/MusicEngine.h"

#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

namespace vexa {

MusicEngine* MusicEngine::getInstance() {
    AudioEngine* audio = AudioEngine::getInstance();
    return audio ? &audio->getMusic() : nullptr;
}

bool MusicEngine::preloadBackgroundMusic(const std::string& file) {
    const std::string path = _owner.resolvePath(file);
    return !path.empty() && _owner.getBackend()->preloadMusic(path);
}

bool MusicEngine::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string path = _owner.resolvePath(file);
    // Nothing is recorded until the backend accepts the piece, so after a failure the name, path
    // and pause flags still describe the music that was there before.
    if (path.empty() || !_owner.getBackend()->playMusic(path, loop)) return false;
    _file = file;
    _path = path;
    _started = true;
    _pausedByGame = false;
    _backendPaused = false;
    sync(); // in the background a new piece waits, paused, for the application to return
    return true;
}

void MusicEngine::stopBackgroundMusic(bool releaseData) {
    if (_started) _owner.getBackend()->stopMusic();
    // Does not depend on _started: after a plain stop the path is kept, so a later call with
    // releaseData can still free the data.
    if (releaseData && !_path.empty()) {
        _owner.getBackend()->releaseMusic(_path);
        _path.clear();
        _file.clear();
    }
    _started = false;
    _pausedByGame = false;
    _backendPaused = false;
}

void MusicEngine::pauseBackgroundMusic() {
    if (!_started || !_owner.getBackend()->isMusicActive()) return;
    _pausedByGame = true;
    sync();
}

void MusicEngine::resumeBackgroundMusic() {
    _pausedByGame = false;
    // In the background this sends nothing, as sync still wants a pause; the music continues once
    // setInBackground(false) arrives.
    sync();
}

bool MusicEngine::isBackgroundMusicPlaying() const {
    return _started && !_pausedByGame && !_inBackground && _owner.getBackend()->isMusicActive();
}

void MusicEngine::setBackgroundMusicVolume(float volume) {
    if (std::isnan(volume)) return;
    _volume = std::clamp(volume, 0.0f, 1.0f);
    _owner.getBackend()->setMusicVolume(_volume);
}

void MusicEngine::setInBackground(bool inBackground) {
    _inBackground = inBackground;
    sync();
}

void MusicEngine::resetForNewBackend() {
    _file.clear();
    _path.clear();
    _started = false;
    _pausedByGame = false;
    _backendPaused = false;
    // The new backend has not been told the volume yet. The background flag is left as it is, so a
    // piece started next is still held while the application is away.
    _owner.getBackend()->setMusicVolume(_volume);
}

void MusicEngine::sync() {
    if (!_started) return;
    AudioBackend* backend = _owner.getBackend();
    // The music resumes only when both reasons are gone: if the game pauses it while in the
    // background, coming back leaves it paused.
    const bool wantPaused = _pausedByGame || _inBackground;
    if (wantPaused && !_backendPaused) {
        // Music that already ended is left alone: there is nothing to resume later.
        if (!backend->isMusicActive()) return;
        backend->pauseMusic();
        _backendPaused = true;
    } else if (!wantPaused && _backendPaused) {
        backend->resumeMusic();
        _backendPaused = false;
    }
}

} // namespace vexa
