/*
 * Compiles layout sources to JSON text and inspects compiled files, appending results to out and
 * messages to err. Compiling reads the source, converts it and writes the target if its text
 * differs. The check and names commands share one path: parse the arguments, load the document,
 * collect its names. Then names prints them, while check compares them with the required names and
 * looks up the referenced files on disk. Status 1 stands for failures and missing items, 2 for bad
 * usage.
 */
#include "tools/layoutc/LayoutCompilerTool.h"

#include "tools/layoutc/LayoutSource.h"

#include "engine/io/NamedFile.h"
#include "engine/ui/LayoutDocument.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

namespace layoutc {

namespace {

// Passes the size limit of LayoutDocument for sources, name lists and compiled files alike. The
// reason for a failure is dropped, so callers report the path alone.
bool readFile(const std::string& path, std::string& out) {
    return vexa::NamedFile::read(path, out, nullptr, vexa::ui::LayoutDocument::kMaxFileSize) ==
           vexa::NamedFile::Outcome::OK;
}

/** 0 when the file at path holds text already or was written; else the exit status after the
 *  reason went to why. */
int writeIfChanged(const std::string& path, const std::string& text, std::string& why) {
    std::string old;
    // Equal text returns before any write, so the file keeps its modification time. A file that is
    // absent or can't be read counts as changed.
    if (readFile(path, old) && old == text) return 0;
    std::error_code ec;
    const std::filesystem::path p(path);
    // The error code is ignored on purpose: if the folder could not be made, the write below fails
    // and supplies the reason.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    return vexa::NamedFile::exitStatus(vexa::NamedFile::writeText(path, text, &why));
}

const char* kUsage = "usage: hopla-layoutc compile SRC.layout OUT.csb | check FILE.csb [--require NAME]... "
                     "[--names LIST] [--res-dir DIR] | names FILE.csb";

} // namespace

// One name per line, with '#' starting a comment. "  ok_button  # main" gives "ok_button"; blank
// and comment lines give nothing. Spaces inside a name stay, and '\r' is trimmed so that Windows
// line ends work.
std::vector<std::string> parseNamesList(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const auto b = line.find_first_not_of(" \t\r");
        if (b == std::string::npos) continue;
        const auto e = line.find_last_not_of(" \t\r");
        names.push_back(line.substr(b, e - b + 1));
    }
    return names;
}

int runLayoutCompiler(const std::vector<std::string>& args, std::string& out, std::string& err) {
    if (args.size() < 2) {
        err += std::string(kUsage) + "\n";
        return 2;
    }
    const std::string& command = args[1];
    if (command == "compile") {
        if (args.size() != 4) {
            err += std::string(kUsage) + "\n";
            return 2;
        }
        std::string source;
        if (!readFile(args[2], source)) {
            err += "hopla-layoutc: cannot read " + args[2] + "\n";
            return 1;
        }
        const CompileResult r = compileLayout(source, args[2]);
        if (!r.ok) {
            err += r.error + "\n";
            return 1;
        }
        std::string why;
        // Non-zero is the failure, and it is passed on as the exit status.
        if (int status = writeIfChanged(args[3], r.json, why)) {
            err += "hopla-layoutc: cannot write " + args[3] + ": " + why + "\n";
            return status;
        }
        return 0;
    }
    if (command == "check" || command == "names") {
        std::string file, resDir;
        std::vector<std::string> required;
        for (std::size_t i = 2; i < args.size(); ++i) {
            const std::string& a = args[i];
            // Moves i onto the value, so the loop does not meet it again as an argument of its
            // own. It returns false when the option is the last argument.
            auto valueOf = [&](std::string& v) {
                if (i + 1 >= args.size()) return false;
                v = args[++i];
                return true;
            };
            std::string v;
            if (command == "check" && a == "--require") {
                if (!valueOf(v)) break;
                required.push_back(v);
            } else if (command == "check" && a == "--names") {
                std::string text;
                if (!valueOf(v)) break;
                if (!readFile(v, text)) {
                    err += "hopla-layoutc: cannot read " + v + "\n";
                    return 1;
                }
                for (const std::string& n : parseNamesList(text))
                    required.push_back(n);
            } else if (command == "check" && a == "--res-dir") {
                if (!valueOf(resDir)) break;
            } else if (file.empty() && a.rfind("--", 0) != 0) {
                file = a;
            } else {
                err += "hopla-layoutc: unexpected argument '" + a + "'\n";
                return 2;
            }
        }
        if (file.empty()) {
            err += std::string(kUsage) + "\n";
            return 2;
        }
        std::string text, why;
        if (!readFile(file, text)) {
            err += "hopla-layoutc: cannot read " + file + "\n";
            return 1;
        }
        const auto doc = vexa::ui::LayoutDocument::parse(text, &why);
        if (!doc) {
            err += file + ": " + why + "\n";
            return 1;
        }
        // Used by both commands; it may hold empty names, which the listing skips.
        const std::vector<std::string> names = doc->collectNames();
        if (command == "names") {
            for (const std::string& n : names)
                if (!n.empty()) out += n + "\n";
            return 0;
        }
        const std::set<std::string> present(names.begin(), names.end());
        int status = 0;
        // Shared by both loops below, so an item required twice, say by --require and by a list,
        // is printed and counted once. Output follows the order of the requirements.
        std::set<std::string> reported;
        for (const std::string& n : required)
            if (!present.count(n) && reported.insert(n).second) {
                out += n + "\n";
                status = 1;
            }
        if (!resDir.empty()) {
            for (const std::string& f : doc->collectFiles()) {
                std::error_code ec;
                // The error code overload keeps a file system error from throwing. A folder of
                // that name counts as missing, as does a path that can't be examined.
                if (!std::filesystem::is_regular_file(std::filesystem::path(resDir) / f, ec) &&
                    reported.insert(f).second) {
                    out += f + "\n";
                    status = 1;
                }
            }
        }
        // Two absent names and one absent file give "3 missing"; the items themselves went to out,
        // one per line.
        if (status) err += file + ": " + std::to_string(reported.size()) + " missing\n";
        return status;
    }
    err += "hopla-layoutc: unknown command '" + command + "'\n" + kUsage + "\n";
    return 2;
}

} // namespace layoutc
