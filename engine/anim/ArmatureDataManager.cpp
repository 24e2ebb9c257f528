#include "engine/anim/ArmatureDataManager.h"

#include "engine/anim/ArmatureFile.h"
#include "engine/anim/ArmatureFileReader.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace vexa {

ArmatureDataManager* ArmatureDataManager::s_instance = nullptr;

namespace {

// One file to read, parse and decode, on the worker thread or, without one, on the main thread
// in slices (see runJobSlice). The worker fills the result and then sets done; the main thread
// reads the result only after seeing done.
struct Job {
    std::string fullPath;
    const FileUtils* files = nullptr;
    std::shared_ptr<const ArmatureFileData> data; // null when the file failed
    ArmatureFileImages images;
    std::string error;
    bool onMainThread = false; // loaded by the main thread's slices, never by a worker
    int stage = 0;             // main-thread loads: 0 read and parse, 1 decode the images

    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;

    void finish() {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        cv.notify_all();
    }
    bool isDone() {
        std::lock_guard<std::mutex> lock(mutex);
        return done;
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [this] { return done; });
    }
};

// One slice of a load: reading and parsing the file, or decoding its images (the slow parts,
// about alike). Finishes the job after its last slice or a failure.
void runJobSlice(Job& job) {
    if (job.stage == 0) {
        std::string text = job.files->getStringFromFile(job.fullPath);
        auto data = std::make_shared<ArmatureFileData>();
        if (text.empty()) {
            job.error = "the file is empty or unreadable";
        } else if (ArmatureFileReader::parse(text, job.fullPath, *data, &job.error)) {
            job.data = std::move(data);
            job.stage = 1;
            return;
        }
    } else {
        ArmatureFile::decodeImages(*job.data, job.files, nullptr, job.images);
    }
    job.stage = 2;
    job.finish();
}

void runJob(Job& job) {
    while (!job.isDone())
        runJobSlice(job);
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHaveThreads = false; // the WebAssembly build has no threads
#else
constexpr bool kHaveThreads = true;
#endif
bool g_workerEnabled = kHaveThreads;
// The frame in which the main thread last ran a slice (non-deterministic loads: one a frame).
unsigned long long g_sliceFrame = ~0ull;

bool g_deterministic = true;

} // namespace

struct ArmatureLoadBatch {
    int total = 0; // requests made
    int done = 0;  // call-backs delivered
};

namespace {

// A request waiting for its call-back (main thread only).
struct Delivery {
    std::shared_ptr<Job> job;
    ArmatureDataManager::ProgressCallback callback;
    const void* target = nullptr;
    std::shared_ptr<ArmatureLoadBatch> batch;
    bool alreadyLoaded = false;
    bool cancelled = false;
};

// The requests whose call-back has not run. The queued step-2 function owns a request; when a
// director goes down with its queue, the request goes too and drops out of this list.
std::vector<std::weak_ptr<Delivery>>& pendingDeliveries() {
    static std::vector<std::weak_ptr<Delivery>> pending;
    return pending;
}

void prunePending() {
    auto& pending = pendingDeliveries();
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [](const std::weak_ptr<Delivery>& w) { return w.expired(); }),
                  pending.end());
}

void deliver(const std::shared_ptr<Delivery>& d);

void queueDelivery(const std::shared_ptr<Delivery>& d) {
    if (Director* director = Director::getInstance())
        director->getScheduler()->performFunctionInMainThread([d] { deliver(d); });
}

// Step 2 of a frame: the file joins the manager and the requester hears of the progress.
void deliver(const std::shared_ptr<Delivery>& d) {
    Job& job = *d->job;
    if (!job.isDone()) {
        if (job.onMainThread) {
            if (g_deterministic) {
                runJob(job); // the frame the worker's wait would give
            } else {
                // One slice a frame, so a window never stalls on a batch of loads; the oldest
                // request gets it, as its delivery comes first in the queue.
                Director* director = Director::getInstance();
                const unsigned long long frame = director ? director->getTotalFrames() : 0;
                if (g_sliceFrame != frame) {
                    g_sliceFrame = frame;
                    runJobSlice(job);
                }
                if (!job.isDone()) {
                    queueDelivery(d);
                    return;
                }
            }
        } else {
            if (!g_deterministic) {
                queueDelivery(d); // try again at the next frame
                return;
            }
            job.wait();
        }
    }
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (!d->alreadyLoaded && job.data && manager && !manager->isArmatureFileLoaded(job.fullPath)) {
        std::string error;
        auto file = ArmatureFile::create(job.data, std::move(job.images), &error);
        if (file) manager->addLoadedFile(job.fullPath, std::move(file));
    }
    ArmatureLoadBatch& batch = *d->batch;
    ++batch.done;
    const float percent =
        batch.done >= batch.total ? 1.0f : static_cast<float>(batch.done) / static_cast<float>(batch.total);
    auto& pending = pendingDeliveries();
    pending.erase(
        std::remove_if(pending.begin(), pending.end(),
                       [&d](const std::weak_ptr<Delivery>& w) { return w.expired() || w.lock() == d; }),
        pending.end());
    if (!d->cancelled && d->callback) {
        ArmatureDataManager::ProgressCallback cb = d->callback;
        cb(percent);
    }
}

} // namespace

// ---- the worker thread -----------------------------------------------------------------------

struct ArmatureDataManager::Worker {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::shared_ptr<Job>> queue;
    bool stopping = false;

    ~Worker() { stopAndJoin(); }

    bool start() {
        // SDL_image loads its PNG decoder on first use; that happens here, on the main thread,
        // before two threads could decode at once.
        IMG_Init(IMG_INIT_PNG);
        try {
            thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    void push(std::shared_ptr<Job> job) {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(job));
        cv.notify_one();
    }

    // Finishes every queued job, then ends the thread.
    void stopAndJoin() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            cv.notify_one();
        }
        if (thread.joinable()) thread.join();
    }

    void run() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                cv.wait(lock, [this] { return stopping || !queue.empty(); });
                if (queue.empty()) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            runJob(*job); // finishes the job
        }
    }
};

// ---- the instance ----------------------------------------------------------------------------

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!s_instance) s_instance = new (std::nothrow) ArmatureDataManager();
    return s_instance;
}

void ArmatureDataManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

ArmatureDataManager::ArmatureDataManager() = default;

ArmatureDataManager::~ArmatureDataManager() {
    _worker.reset(); // finishes the loads requested so far; their call-backs still come
}

void ArmatureDataManager::setAsyncDeterministic(bool deterministic) {
    g_deterministic = deterministic;
}

bool ArmatureDataManager::isAsyncDeterministic() {
    return g_deterministic;
}

void ArmatureDataManager::setWorkerThreadEnabled(bool enabled) {
    g_workerEnabled = enabled && kHaveThreads;
}

bool ArmatureDataManager::isWorkerThreadEnabled() {
    return g_workerEnabled;
}

void ArmatureDataManager::cancelAsyncCallbacks(const void* target) {
    if (!target) return;
    prunePending();
    for (auto& w : pendingDeliveries())
        if (auto d = w.lock(); d && d->target == target) d->cancelled = true;
}

std::size_t ArmatureDataManager::getPendingAsyncCount() {
    prunePending();
    return pendingDeliveries().size();
}

std::string ArmatureDataManager::fullPathOf(const std::string& path) const {
    FileUtils* files = FileUtils::getInstance();
    return files ? files->fullPathForFilename(path) : std::string();
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath) {
    _lastError.clear();
    auto fail = [this, &configFilePath](const std::string& why) {
        _lastError = configFilePath + ": " + why;
        return false;
    };
    const std::string full = fullPathOf(configFilePath);
    if (full.empty()) return fail("the file is not found");
    if (_files.count(full)) return true;
    FileUtils* files = FileUtils::getInstance();
    std::string text = files->getStringFromFile(full);
    if (text.empty()) return fail("the file is empty or unreadable");
    auto data = std::make_shared<ArmatureFileData>();
    std::string error;
    if (!ArmatureFileReader::parse(text, full, *data, &error)) return fail(error);
    TextureCache* textures = Director::getInstance()->getTextureCache();
    ArmatureFileImages images;
    ArmatureFile::decodeImages(
        *data, files, [textures](const std::string& p) { return textures->getTextureForKey(p) != nullptr; },
        images);
    auto file = ArmatureFile::create(std::move(data), std::move(images), &error);
    if (!file) return fail(error);
    addLoadedFile(full, std::move(file));
    return true;
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& configFilePath,
                                                   ProgressCallback callback, const void* target) {
    if (!_batch || _batch->done >= _batch->total) _batch = std::make_shared<ArmatureLoadBatch>();
    ++_batch->total;

    auto d = std::make_shared<Delivery>();
    d->callback = std::move(callback);
    d->target = target;
    d->batch = _batch;
    d->job = std::make_shared<Job>();
    Job& job = *d->job;
    job.fullPath = fullPathOf(configFilePath);
    job.files = FileUtils::getInstance();
    if (job.fullPath.empty() || !job.files) {
        job.error = "the file is not found";
        job.done = true;
    } else if (_files.count(job.fullPath)) {
        d->alreadyLoaded = true;
        job.done = true;
    } else {
        if (!_worker && g_workerEnabled) {
            _worker.reset(new (std::nothrow) Worker());
            if (_worker && !_worker->start()) _worker.reset();
        }
        if (_worker && g_workerEnabled) {
            _worker->push(d->job);
        } else {
            // No thread (none to be had, or none wanted): the main thread loads the file in
            // slices at step 2 (see deliver).
            job.onMainThread = true;
        }
    }
    prunePending();
    pendingDeliveries().push_back(d);
    queueDelivery(d);
}

void ArmatureDataManager::addLoadedFile(const std::string& fullPath,
                                        std::shared_ptr<const ArmatureFile> file) {
    if (!file || _files.count(fullPath)) return;
    _files[fullPath] = std::move(file);
    _loadOrder.push_back(fullPath);
    rebuildIndex();
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath) {
    const std::string full = fullPathOf(configFilePath);
    auto it = _files.find(full.empty() ? configFilePath : full);
    if (it == _files.end()) return;
    _loadOrder.erase(std::remove(_loadOrder.begin(), _loadOrder.end(), it->first), _loadOrder.end());
    _files.erase(it);
    rebuildIndex();
}

bool ArmatureDataManager::isArmatureFileLoaded(const std::string& configFilePath) const {
    const std::string full = fullPathOf(configFilePath);
    return _files.count(full.empty() ? configFilePath : full) > 0;
}

void ArmatureDataManager::rebuildIndex() {
    _byArmature.clear();
    _byAnimation.clear();
    for (const std::string& path : _loadOrder) {
        const auto& file = _files[path];
        for (const ArmatureData& a : file->getData().armatures)
            _byArmature.emplace(a.name, file);
        for (const ArmatureAnimationData& a : file->getData().animations)
            _byAnimation.emplace(a.name, file);
    }
}

std::shared_ptr<const ArmatureFile>
ArmatureDataManager::getFileForArmature(const std::string& armatureName) const {
    auto it = _byArmature.find(armatureName);
    return it == _byArmature.end() ? nullptr : it->second;
}

std::shared_ptr<const ArmatureFile> ArmatureDataManager::getFile(const std::string& configFilePath) const {
    const std::string full = fullPathOf(configFilePath);
    auto it = _files.find(full.empty() ? configFilePath : full);
    return it == _files.end() ? nullptr : it->second;
}

const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto file = getFileForArmature(name);
    return file ? file->getData().findArmature(name) : nullptr;
}

const ArmatureAnimationData* ArmatureDataManager::getAnimationData(const std::string& name) const {
    auto it = _byAnimation.find(name);
    return it == _byAnimation.end() ? nullptr : it->second->getData().findAnimation(name);
}

std::vector<std::string> ArmatureDataManager::getArmatureNames() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : _byArmature)
        names.push_back(name);
    return names;
}

} // namespace vexa
