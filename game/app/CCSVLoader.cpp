/*
 * Turns CSV text into one name-to-field map per data row. loadCSV fetches the text; _loadCSV drops
 * a byte-order mark, splits the lines, takes the first as the header and hands each later row to
 * the callback.
 */
#include "game/app/CCSVLoader.h"

#include "game/app/GameHelpers.h"

#include "engine/io/FileUtils.h"

#include <string_view>
#include <vector>

namespace {

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

/** The lines of text: maximal runs of characters other than CR and LF. */
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && isLineEnd(text[pos]))
            ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !isLineEnd(text[pos]))
            ++pos;
        // The guard matters when the text ends in line breaks, where the last pass finds no
        // characters and must not add an empty line.
        if (pos > start) lines.emplace_back(text, start, pos - start);
    }
    return lines;
}

} // namespace

int CCSVLoader::loadCSV(const std::string& path, const RowCallback& callback) {
    vexa::FileUtils* fu = vexa::FileUtils::getInstance();
    if (!fu) return 0;
    return _loadCSV(fu->getStringFromFile(path), callback);
}

int CCSVLoader::_loadCSV(const std::string& text, const RowCallback& callback) {
    // A UTF-8 byte-order mark (which some editors write) is no part of the first column's name.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const bool marked = text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
    const std::vector<std::string> lines = splitLines(marked ? text.substr(kByteOrderMark.size()) : text);
    if (lines.empty()) return 0;
    const std::vector<std::string> header = splitStr(lines[0], ",");
    int rows = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = splitStr(lines[i], ",");
        Row row;
        // The header drives the loop: under a header a,b,c the row 1,2 gives c an empty string,
        // and a fourth field is never read. A repeated column name keeps its last field.
        for (std::size_t j = 0; j < header.size(); ++j)
            row[header[j]] = j < fields.size() ? fields[j] : std::string();
        ++rows;
        if (callback) callback(row);
    }
    return rows;
}
