#pragma once
// FloatChars: std::to_chars and std::from_chars for double and float, as the standard defines
// them: the shortest text that reads back as the same value (fixed or scientific notation,
// whichever is shorter, fixed on a tie), and the general format read back without locale,
// leading blanks, "+" or hexadecimal. Where the standard library has the floating forms they
// are used; where it lacks them (the WebAssembly build's libc++) the portable forms below give
// the same text and values, so files and reports read and write alike on every platform.
// Engine code writes and reads floating-point text through these, never std::to_chars directly.

#include <charconv>

namespace vexa {

std::to_chars_result toChars(char* first, char* last, double value);
std::to_chars_result toChars(char* first, char* last, float value);
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);

/** The portable forms, built everywhere (tests compare them with the standard library's). */
namespace portable {
std::to_chars_result toChars(char* first, char* last, double value);
std::to_chars_result toChars(char* first, char* last, float value);
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);
} // namespace portable

} // namespace vexa
