#pragma once
// RecordValueText: how a typed record value becomes the text that the record enciphers, and
// back. Booleans are "true"/"false", integers printf "%d", reals printf "%f" (six decimals),
// times (whole seconds, 64 bits so that they outlast 2038) printf "%lld"; a 32-bit time is
// written with the same text as "%d" would give. Reading is lenient in the way of the C
// library: the leading number of the text counts, and a text without one reads as 0.

#include <cstdint>
#include <string>

/** "true" or "false". */
std::string recordTextOfBool(bool value);
/** True exactly when text is "true". */
bool recordBoolOfText(const std::string& text);

/** printf "%d". */
std::string recordTextOfInt(int value);
/** The leading decimal integer of text (after blanks, with an optional sign), saturated to
 *  the int range; 0 when there is none. */
int recordIntOfText(const std::string& text);

/** printf "%f" of the value widened to double. */
std::string recordTextOfFloat(float value);
/** The leading decimal number of text, narrowed to float (beyond the float range: the largest
 *  float of that sign); 0 when there is none. */
float recordFloatOfText(const std::string& text);

/** printf "%f". */
std::string recordTextOfDouble(double value);
/** The leading decimal number of text; 0 when there is none. */
double recordDoubleOfText(const std::string& text);

/** printf "%lld". */
std::string recordTextOfTime(int64_t seconds);
/** The leading decimal integer of text, saturated to 64 bits; 0 when there is none. */
int64_t recordTimeOfText(const std::string& text);
