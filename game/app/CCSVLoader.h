#pragma once
// CCSVLoader: the CSV dialect of the role table. A UTF-8 byte-order mark at the start is
// skipped. Any run of CR and LF ends a line (so CRLF, LF and CR files read alike and blank
// lines are skipped); the first line names the columns;
// every field is split at "," with no quoting or escaping (spaces belong to the field, text
// columns hold no commas). Stateless.

#include <functional>
#include <map>
#include <string>

class CCSVLoader {
public:
    using Row = std::map<std::string, std::string>;
    using RowCallback = std::function<void(const Row&)>;

    /** Reads the file as text through the file utilities (deciphered when protected) and
     *  parses it; returns the number of data rows (0 for a missing file). */
    static int loadCSV(const std::string& path, const RowCallback& callback);
    /** Calls callback once per data row, in file order, with every header column mapped to
     *  the row's field of that column ("" when the row is shorter; extra fields are
     *  ignored). Returns the number of data rows. */
    static int _loadCSV(const std::string& text, const RowCallback& callback);
};
