#pragma once
// CLaunchConfig: the configuration the launch reads once, after the resource key is installed:
// the global configuration ("config/globalCon.con"), the block defaults ("config/block.con")
// and the role table ("playerInfo.csv"), all shipped protected. A file that is missing, cannot
// be read or deciphered, or holds nothing usable leaves the game on its defaults for what it
// would have given; what went wrong comes back as one problem per file, for the host to show
// (the game itself logs nothing). Stateless: it fills Configuration, CBlockConData and
// CPlayerConData.

#include <string>
#include <vector>

class CLaunchConfig {
public:
    struct Problem {
        std::string file;
        /** What is wrong, to follow the file's name: "cannot be deciphered (...)". */
        std::string what;
        /** True when the file is not there at all (a partial content tree may lack it). */
        bool missing = false;
        /** "FILE WHAT; the defaults apply" */
        std::string line() const { return file + " " + what + "; the defaults apply"; }
    };

    static constexpr const char* kGlobalConfigFile = "config/globalCon.con";

    /** Installs the build's resource key and loads the three files; the problems found, in
     *  that order (none when everything read). */
    static std::vector<Problem> load();

    /** Why the bytes of file cannot be used, "" when they read: "cannot be read (...)" for a
     *  missing or unreadable file, "cannot be deciphered (...)" for a protected file whose
     *  ciphertext failed its check (it reads as empty through the read hook). *missing is set
     *  when the file is not there. */
    static std::string readProblem(const std::string& file, bool* missing = nullptr);
};
