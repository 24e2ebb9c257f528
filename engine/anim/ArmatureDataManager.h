#pragma once
// ArmatureDataManager: the loaded armature files (".ExportJson"), by full path, and the
// armatures and animations they define, by name (the first loaded file with a name keeps it).
// One shared instance (getInstance / destroyInstance), main thread only; destroying it drops
// every file while armature nodes made from them keep their own share of the data.
//
// Asynchronous loading: one worker thread (started on the first request, ended with the
// instance) reads, parses and decodes; the rest happens on the main thread at a step 2 after
// the request, where the request's progress callback gets the fraction of the requests of the
// current batch that are done (1.0 when the batch is complete). A batch is every request made
// since the previous batch completed. Failed and already loaded files count as done. With the
// deterministic setting (the default, for headless runs and tests) the main thread waits for
// the load at the first step 2 after its request (the next frame's for a request made in an
// update or a call-back), so the frame on which a load completes depends only on when it was
// requested; otherwise (a window) a load completes at the first step 2 after the worker
// finished it. Loads requested before destroyInstance() still complete (into the next
// instance) and report. The worker reads through FileUtils: destroy this instance (which
// waits for the worker) before the FileUtils instance, and before the program exits.
//
// Without the worker (the WebAssembly build has no threads; setWorkerThreadEnabled(false)
// elsewhere) the main thread loads at step 2 in slices: reading and parsing a file is one
// slice, decoding its images another. Deterministic loads run all their slices at the step 2
// where the worker's load would have been waited for, so they complete on the same frame;
// otherwise the main thread runs one slice a frame, for the oldest request first.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vexa {

class ArmatureFile;
struct ArmatureAnimationData;
struct ArmatureData;
struct ArmatureLoadBatch; // the asynchronous requests counted together (internal)

class ArmatureDataManager {
public:
    /** Gets the overall fraction done of the current batch, in (0, 1]. */
    using ProgressCallback = std::function<void(float percent)>;

    /** The shared instance, made on first use; null only when the allocation failed. */
    static ArmatureDataManager* getInstance();
    /** The instance if it exists, without making one. */
    static ArmatureDataManager* peekInstance() { return s_instance; }
    /** Drops every loaded file (waiting for the worker to finish the loads requested so far). */
    static void destroyInstance();

    /** Deterministic asynchronous loading (see above); on by default. */
    static void setAsyncDeterministic(bool deterministic);
    static bool isAsyncDeterministic();
    /** Whether asynchronous loads go to the worker thread (the default where there are
     *  threads; the WebAssembly build has none, and enabling it there does nothing). Off, the
     *  main thread loads in slices (see above); a worker already started finishes its loads. */
    static void setWorkerThreadEnabled(bool enabled);
    static bool isWorkerThreadEnabled();
    /** Forgets the callbacks of every request made with target (for a requester that goes away
     *  before its loads complete); the files still load. Safe with any pointer. */
    static void cancelAsyncCallbacks(const void* target);
    /** Requests whose callback has not run yet. */
    static std::size_t getPendingAsyncCount();

    // ---- loading --------------------------------------------------------------------------
    /** Loads a file now (its sprite sheets and images too). True when it is loaded
     *  afterwards; false, with a reason in getLastError(), for a missing or damaged file. */
    bool addArmatureFileInfo(const std::string& configFilePath);
    /** Loads a file on the worker thread; callback (may be empty) runs on the main thread when
     *  it is done (see above). target, when not null, names the requester for
     *  cancelAsyncCallbacks. */
    void addArmatureFileInfoAsync(const std::string& configFilePath, ProgressCallback callback,
                                  const void* target = nullptr);
    /** Drops one file (armatures made from it keep working). */
    void removeArmatureFileInfo(const std::string& configFilePath);
    bool isArmatureFileLoaded(const std::string& configFilePath) const;
    std::size_t getLoadedFileCount() const { return _files.size(); }
    /** Why the last load of this instance failed ("" after a success). */
    const std::string& getLastError() const { return _lastError; }

    // ---- lookups --------------------------------------------------------------------------
    /** The loaded file that defines the armature of that name, or null. */
    std::shared_ptr<const ArmatureFile> getFileForArmature(const std::string& armatureName) const;
    /** The file loaded from that path, or null. */
    std::shared_ptr<const ArmatureFile> getFile(const std::string& configFilePath) const;
    /** Owned by the manager's files: valid until the file is dropped. Null when unknown. */
    const ArmatureData* getArmatureData(const std::string& name) const;
    const ArmatureAnimationData* getAnimationData(const std::string& name) const;
    /** The names of every loaded armature, sorted. */
    std::vector<std::string> getArmatureNames() const;

    /** Called by the asynchronous loader on the main thread: adds a file made elsewhere. */
    void addLoadedFile(const std::string& fullPath, std::shared_ptr<const ArmatureFile> file);

private:
    ArmatureDataManager();
    ~ArmatureDataManager();
    ArmatureDataManager(const ArmatureDataManager&) = delete;
    ArmatureDataManager& operator=(const ArmatureDataManager&) = delete;

    std::string fullPathOf(const std::string& path) const;
    void rebuildIndex();

    struct Worker;
    std::unique_ptr<Worker> _worker;
    std::shared_ptr<ArmatureLoadBatch> _batch; // the batch new requests join

    std::map<std::string, std::shared_ptr<const ArmatureFile>> _files; // by full path
    std::vector<std::string> _loadOrder;                               // full paths
    std::map<std::string, std::shared_ptr<const ArmatureFile>> _byArmature;
    std::map<std::string, std::shared_ptr<const ArmatureFile>> _byAnimation;
    std::string _lastError;

    static ArmatureDataManager* s_instance;
};

} // namespace vexa
