#include "engine/audio/AudioEngine.h"

#include "engine/audio/SdlAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/io/FileUtils.h"

#include <mutex>
#include <new>
#include <vector>

namespace vexa {

AudioEngine* AudioEngine::s_instance = nullptr;

namespace {
// The backend chosen before the instance exists.
std::unique_ptr<AudioBackend> s_pendingBackend;

// Finishes reported by the backend and not yet delivered; filled from any thread.
std::mutex s_finishedMutex;
std::vector<unsigned int> s_finished;

std::unique_ptr<AudioBackend> orSilent(std::unique_ptr<AudioBackend> backend) {
    if (backend) return backend;
    return std::unique_ptr<AudioBackend>(new (std::nothrow) SilentAudioBackend());
}
} // namespace

AudioEngine* AudioEngine::getInstance() {
    if (s_instance) return s_instance;
    std::unique_ptr<AudioBackend> backend = orSilent(std::move(s_pendingBackend));
    if (!backend) return nullptr;
    s_instance = new (std::nothrow) AudioEngine(std::move(backend));
    return s_instance;
}

void AudioEngine::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
    // Ids are never reused, so finishes still queued could not hit a later voice; dropping
    // them just frees the memory.
    std::lock_guard<std::mutex> lock(s_finishedMutex);
    s_finished.clear();
}

AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend) : _music(*this), _effects(*this) {
    installBackend(std::move(backend));
}

AudioEngine::~AudioEngine() {
    // The backend goes last (declared first); a device backend halts its voices when it closes.
    s_instance = nullptr;
}

void AudioEngine::installBackend(std::unique_ptr<AudioBackend> backend) {
    _backend = std::move(backend);
    _backend->setFinishHandler(&AudioEngine::notifyEffectFinished);
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend = orSilent(std::move(backend));
    if (!backend) return;
    if (!s_instance) {
        s_pendingBackend = std::move(backend);
        return;
    }
    AudioEngine* self = s_instance;
    self->_effects.stopAllEffects();
    self->_music.stopBackgroundMusic(true);
    self->installBackend(std::move(backend));
    self->_music.resetForNewBackend();
    self->_effects.resetForNewBackend();
}

SilentAudioBackend* AudioEngine::useSilentBackend() {
    auto* silent = new (std::nothrow) SilentAudioBackend();
    if (!silent) return nullptr;
    setBackend(std::unique_ptr<AudioBackend>(silent));
    return silent;
}

void AudioEngine::useSdlBackend() {
    setBackend(std::unique_ptr<AudioBackend>(new (std::nothrow) SdlAudioBackend()));
}

void AudioEngine::setPathResolver(PathResolver resolver) {
    _resolver = std::move(resolver);
}

std::string AudioEngine::resolvePath(const std::string& fileName) const {
    if (fileName.empty()) return {};
    if (_resolver) return _resolver(fileName);
    // The search paths ("ogg/", "mp3/" ...) find the game's sounds by name. Sound files are
    // read by the backend from this path, not through FileUtils' read hook: no sound is
    // stored enciphered, and music streams from its file.
    const FileUtils* files = FileUtils::getInstance();
    return files ? files->fullPathForFilename(fileName) : std::string();
}

void AudioEngine::pauseAllForBackground() {
    _inBackground = true;
    _music.setInBackground(true);
    _effects.setInBackground(true);
}

void AudioEngine::resumeAllFromBackground() {
    _inBackground = false;
    _music.setInBackground(false);
    _effects.setInBackground(false);
}

void AudioEngine::notifyEffectFinished(unsigned int id) {
    {
        std::lock_guard<std::mutex> lock(s_finishedMutex);
        s_finished.push_back(id);
    }
    // One delivery per finish: a delivery takes everything queued, later ones find nothing.
    if (Director* director = Director::peekInstance())
        director->getScheduler()->performFunctionInMainThread(&AudioEngine::deliverFinishedEffects);
}

void AudioEngine::deliverFinishedEffects() {
    std::vector<unsigned int> ids;
    {
        std::lock_guard<std::mutex> lock(s_finishedMutex);
        ids.swap(s_finished);
    }
    for (unsigned int id : ids) {
        // A callback may destroy the engine; the remaining finishes then have no voice left.
        if (!s_instance) return;
        s_instance->_effects.onEffectFinished(id);
    }
}

} // namespace vexa
