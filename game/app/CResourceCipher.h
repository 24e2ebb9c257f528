#pragma once
// CResourceCipher: the protection of the shipped resource files. It owns copies of the
// resource key and signature and installs the one read hook of the engine's FileUtils, so
// every file read (data, text, value maps) of a signed file gives its plaintext; unsigned
// files pass unchanged. A singleton, set up at launch before the first file is read. The
// hook holds only a weak link to the key store: once the cipher is destroyed, files read as
// they are. The key copies are never logged or shown.
//
// Signed layout: the signature bytes, then the XXTEA ciphertext (XXTEA.h) of the content.
// The static encrypt/unEncrypt do the same layout for any key and signature (record values
// use them with an empty signature).

#include "game/app/CSingleton.h"

#include "engine/io/Data.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vexa {
class FileUtils;
}

class CResourceCipher : public CSingleton<CResourceCipher> {
public:
    CResourceCipher();
    ~CResourceCipher() override;

    /** Discards any previous key and signature, then keeps copies of both. With a null
     *  pointer or a length of 0 (or below) nothing is kept and the cipher is disabled. */
    void setXXTEAKeyAndSign(const char* key, int keyLen, const char* sign, int signLen);
    /** Frees both copies; reads pass unchanged from now on. */
    void cleanupXXTEAKeyAndSign();
    /** True while a key and a signature of non-zero length are held. */
    bool isEnabled() const;

    /** The read hook: data unchanged when disabled, empty, shorter than the signature or not
     *  starting with it; otherwise the plaintext after the signature, or empty data when the
     *  ciphertext is damaged (too short, or a failed length check). */
    vexa::Data unEncrypt(vexa::Data data) const;
    /** Installs the read hook into fu (replacing any other hook). */
    void installReadHook(vexa::FileUtils* fu) const;
    /** Launch set-up: the build's resource key and signature, and the hook in the shared
     *  FileUtils. False when either could not be made. */
    static bool installBuildKeys();

    /** Signature (when signLen > 0) followed by the ciphertext of data under key; outLen is
     *  the whole length. Null with outLen 0 for null or empty data. */
    static std::unique_ptr<uint8_t[]> encrypt(const unsigned char* data, unsigned int len, const char* key,
                                              unsigned int keyLen, const char* sign, unsigned int signLen,
                                              unsigned int& outLen);
    /** The plaintext of data that begins with the signature (always true for an empty one);
     *  outLen is its length. Null with outLen 0 for null or empty data, a missing signature
     *  or a damaged ciphertext. The buffer holds one zero byte after the plaintext. */
    static std::unique_ptr<uint8_t[]> unEncrypt(const unsigned char* data, unsigned int len, const char* key,
                                                unsigned int keyLen, const char* sign, unsigned int signLen,
                                                unsigned int& outLen);

    /** What a read of these bytes gives under key and sign (the hook without the store). */
    static vexa::Data decodeResource(vexa::Data data, const std::vector<uint8_t>& key,
                                     const std::vector<uint8_t>& sign);

private:
    struct Keys {
        std::vector<uint8_t> key;
        std::vector<uint8_t> sign;
    };
    /** Shared with the installed hook, which may run on a loader thread. */
    struct Store {
        mutable std::mutex mutex;
        std::shared_ptr<const Keys> keys; // null while disabled
        std::shared_ptr<const Keys> get() const {
            std::lock_guard<std::mutex> lock(mutex);
            return keys;
        }
    };
    std::shared_ptr<Store> _store;
};
