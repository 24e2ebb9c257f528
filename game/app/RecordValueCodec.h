#pragma once
// RecordValueCodec: how the player record stores a value in the key-value store: Base64
// (RFC 4648, with padding, no line breaks) of the XXTEA ciphertext of the value's bytes under
// the record key, with no signature. The record store (CGameRecordDataMgr) writes and reads
// every value through these two functions.

#include "game/app/BuildSettings.h"

#include <string>
#include <string_view>

/** The stored form of value. An empty value is stored as "" (it reads back as the caller's
 *  default). */
std::string encodeRecordValue(const std::string& value, std::string_view key = hopla::settings::kRecordKey);

/** The value of a stored text: defaultValue when stored is empty (an absent key); "" when it
 *  is not valid Base64 or not a valid ciphertext; otherwise the plaintext up to its first
 *  zero byte. */
std::string decodeRecordValue(const std::string& stored, const std::string& defaultValue,
                              std::string_view key = hopla::settings::kRecordKey);
