/*
 * Turns signed resource bytes into plaintext with XXTEA and builds such signed buffers. File reads
 * take the vexa::Data route: the member unEncrypt and the installed hook each fetch the current
 * keys from the shared store and pass them to decodeResource. The static encrypt and unEncrypt
 * work on raw buffers with the caller's key and touch no shared state. The store's mutex guards
 * only the keys pointer; the pair behind it is const once published, so decoding runs outside the
 * lock.
 */
#include "game/app/CResourceCipher.h"

#include "game/app/BuildSettings.h"
#include "game/app/XXTEA.h"

#include "engine/io/FileUtils.h"

#include <cstring>
#include <new>

namespace {

// The length test comes first, so memcmp never reads beyond data.
bool startsWith(const uint8_t* data, std::size_t len, const std::vector<uint8_t>& prefix) {
    return len >= prefix.size() && (prefix.empty() || std::memcmp(data, prefix.data(), prefix.size()) == 0);
}

} // namespace

CResourceCipher::CResourceCipher() : _store(std::make_shared<Store>()) {}

CResourceCipher::~CResourceCipher() {
    cleanupXXTEAKeyAndSign();
}

void CResourceCipher::setXXTEAKeyAndSign(const char* key, int keyLen, const char* sign, int signLen) {
    // Stays null for rejected arguments, so the assignment at the end also clears an earlier pair.
    std::shared_ptr<const Keys> keys;
    if (key && sign && keyLen > 0 && signLen > 0) {
        auto k = std::make_shared<Keys>();
        k->key.assign(key, key + keyLen);
        k->sign.assign(sign, sign + signLen);
        keys = std::move(k);
    }
    // The pair is complete before the lock is taken; a reader gets the old key and signature or
    // the new ones, never a mix.
    std::lock_guard<std::mutex> lock(_store->mutex);
    _store->keys = std::move(keys);
}

void CResourceCipher::cleanupXXTEAKeyAndSign() {
    std::lock_guard<std::mutex> lock(_store->mutex);
    _store->keys.reset();
}

bool CResourceCipher::isEnabled() const {
    return _store->get() != nullptr;
}

vexa::Data CResourceCipher::decodeResource(vexa::Data data, const std::vector<uint8_t>& key,
                                           const std::vector<uint8_t>& sign) {
    if (key.empty() || sign.empty() || data.isNull()) return data;
    if (!startsWith(data.getBytes(), data.getSize(), sign)) return data;
    const std::size_t cipherLen = data.getSize() - sign.size();
    // xxtea_decrypt takes a 32-bit length, and the cast below would cut a larger one short.
    if (cipherLen > 0xFFFFFFFFu) return vexa::Data();
    uint32_t plainLen = 0;
    std::unique_ptr<uint8_t[]> plain =
        xxtea_decrypt(data.getBytes() + sign.size(), static_cast<uint32_t>(cipherLen), key.data(),
                      static_cast<uint32_t>(key.size()), plainLen);
    if (!plain) return vexa::Data();
    return vexa::Data(plain.get(), plainLen);
}

vexa::Data CResourceCipher::unEncrypt(vexa::Data data) const {
    // This reference keeps the vectors alive during decoding, even if another thread replaces or
    // clears the keys meanwhile.
    std::shared_ptr<const Keys> keys = _store->get();
    if (!keys) return data;
    return decodeResource(std::move(data), keys->key, keys->sign);
}

void CResourceCipher::installReadHook(vexa::FileUtils* fu) const {
    if (!fu) return;
    std::weak_ptr<Store> weak = _store;
    fu->setReadHook([weak](vexa::Data data) {
        std::shared_ptr<Store> store = weak.lock();
        if (!store) return data;
        // Fetched on each read, so changed or cleared keys take effect without installing the hook
        // again.
        std::shared_ptr<const Keys> keys = store->get();
        if (!keys) return data;
        return decodeResource(std::move(data), keys->key, keys->sign);
    });
}

bool CResourceCipher::installBuildKeys() {
    CResourceCipher* cipher = getInstance();
    vexa::FileUtils* fu = vexa::FileUtils::getInstance();
    if (!cipher || !fu) return false;
    // sizeof minus 1 leaves out the terminating zero; it needs the constants to be char arrays, as
    // a pointer would give the pointer's size.
    cipher->setXXTEAKeyAndSign(hopla::settings::kResourceKey,
                               static_cast<int>(sizeof(hopla::settings::kResourceKey) - 1),
                               hopla::settings::kResourceSign,
                               static_cast<int>(sizeof(hopla::settings::kResourceSign) - 1));
    cipher->installReadHook(fu);
    return cipher->isEnabled();
}

std::unique_ptr<uint8_t[]> CResourceCipher::encrypt(const unsigned char* data, unsigned int len, const char* key,
                                                    unsigned int keyLen, const char* sign, unsigned int signLen,
                                                    unsigned int& outLen) {
    outLen = 0;
    if (!data || len == 0) return nullptr;
    uint32_t cipherLen = 0;
    std::unique_ptr<uint8_t[]> cipher =
        xxtea_encrypt(data, len, reinterpret_cast<const uint8_t*>(key), keyLen, cipherLen);
    if (!cipher || cipherLen == 0) return nullptr;
    if (!sign) signLen = 0;
    // Written as a subtraction so that the check itself cannot wrap; the sum below then fits
    // outLen.
    if (signLen > 0xFFFFFFFFu - cipherLen) return nullptr;
    const std::size_t total = static_cast<std::size_t>(signLen) + cipherLen;
    // One spare byte holds a final zero that outLen does not count: signature 4 and ciphertext 12
    // give outLen 16 and 17 bytes allocated.
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[total + 1]);
    if (!out) return nullptr;
    if (signLen > 0) std::memcpy(out.get(), sign, signLen);
    std::memcpy(out.get() + signLen, cipher.get(), cipherLen);
    out[total] = 0;
    outLen = static_cast<unsigned int>(total);
    return out;
}

std::unique_ptr<uint8_t[]> CResourceCipher::unEncrypt(const unsigned char* data, unsigned int len, const char* key,
                                                      unsigned int keyLen, const char* sign, unsigned int signLen,
                                                      unsigned int& outLen) {
    outLen = 0;
    if (!data || len == 0) return nullptr;
    if (!sign) signLen = 0;
    // Checking len first also keeps len - signLen below from wrapping.
    if (len < signLen || (signLen > 0 && std::memcmp(data, sign, signLen) != 0)) return nullptr;
    uint32_t plainLen = 0;
    std::unique_ptr<uint8_t[]> plain =
        xxtea_decrypt(data + signLen, len - signLen, reinterpret_cast<const uint8_t*>(key), keyLen, plainLen);
    if (!plain) return nullptr;
    outLen = plainLen;
    return plain;
}
