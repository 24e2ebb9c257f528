#include "tools/hopla-res/ResTool.h"

#include "engine/base/Base64.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PlistNode.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>

namespace hoplares {

namespace {

const char* const kUsage = "usage: hopla-res dump FILE";

/** The options every command may read: the operands, and the values of the options given
 *  (by option name, without the leading "--"). */
struct ResToolOptions {
    std::vector<std::string> operands;
    std::map<std::string, std::string> values;
};

/** The options that take a value ("--name VALUE" or "--name=VALUE"). None yet; the resource
 *  key and signature overrides go here. */
const std::vector<std::string> kValueOptions = {};

struct Command {
    const char* name;
    std::size_t operandCount;
    const char* usage;
    std::function<int(const ResToolOptions&, std::ostream&, std::ostream&)> run;
};

/** Splits the arguments after the command into options and operands. False with a one-line
 *  message on an unknown option or a missing value. */
bool parseOptions(const std::vector<std::string>& args, std::size_t first, ResToolOptions& opts,
                  std::string& error) {
    bool operandsOnly = false;
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (operandsOnly || a.size() < 2 || a[0] != '-') {
            opts.operands.push_back(a);
            continue;
        }
        if (a == "--") {
            operandsOnly = true;
            continue;
        }
        const std::size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        const bool known = a.rfind("--", 0) == 0 && std::find(kValueOptions.begin(), kValueOptions.end(),
                                                              name.substr(2)) != kValueOptions.end();
        if (!known) {
            error = "unknown option '" + name + "'";
            return false;
        }
        if (eq != std::string::npos) {
            opts.values[name.substr(2)] = a.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            opts.values[name.substr(2)] = args[++i];
        } else {
            error = "option '" + name + "' needs a value";
            return false;
        }
    }
    return true;
}

std::string realJson(double d) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, res.ptr);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

class JsonWriter {
public:
    JsonWriter(std::string& out, std::string& error) : _out(out), _error(error) {}

    bool write(const vexa::PlistNode& n, int depth) {
        using Kind = vexa::PlistNode::Kind;
        switch (n.getKind()) {
        case Kind::DICT:
        case Kind::ARRAY: {
            const bool dict = n.isDict();
            if (n.size() == 0) {
                _out += dict ? "{}" : "[]";
                return true;
            }
            _out += dict ? "{\n" : "[\n";
            for (std::size_t i = 0; i < n.size(); ++i) {
                indent(depth + 1);
                if (dict) {
                    if (!string(n.keyAt(i))) return false;
                    _out += ": ";
                }
                if (!write(n.itemAt(i), depth + 1)) return false;
                if (i + 1 < n.size()) _out += ',';
                _out += '\n';
            }
            indent(depth);
            _out += dict ? '}' : ']';
            return true;
        }
        case Kind::STRING:
        case Kind::DATE:
            return string(n.getText());
        case Kind::INTEGER:
            _out += std::to_string(n.getInteger());
            return true;
        case Kind::REAL:
            if (!std::isfinite(n.getReal())) {
                _error = "the real " + realJson(n.getReal()) + " has no JSON form";
                return false;
            }
            _out += realJson(n.getReal());
            return true;
        case Kind::BOOLEAN:
            _out += n.getBoolean() ? "true" : "false";
            return true;
        case Kind::DATA:
            _out += '"' + vexa::base64Encode(n.getBytes()) + '"';
            return true;
        }
        return false;
    }

private:
    void indent(int depth) { _out.append(static_cast<std::size_t>(depth) * 2, ' '); }

    /** nlohmann-json escapes the text; it rejects what is not UTF-8. */
    bool string(const std::string& s) {
        try {
            _out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
        } catch (const nlohmann::json::exception&) {
            _error = "a string is not valid UTF-8";
            return false;
        }
        return true;
    }

    std::string& _out;
    std::string& _error;
};

int runDump(const ResToolOptions& opts, std::ostream& out, std::ostream& err) {
    const std::string& file = opts.operands[0];
    // FileUtils resolves relative names against the resource root; a tool argument is
    // relative to the working directory.
    std::error_code ec;
    const std::string path = std::filesystem::absolute(file, ec).string();
    vexa::FileUtils* fu = vexa::FileUtils::getInstance();
    vexa::PlistNode tree;
    std::string error;
    if (!fu || ec) {
        err << "hopla-res: " << file << ": cannot resolve the path\n";
        return 1;
    }
    // Read through FileUtils' data reader, so the read hook deciphers protected files.
    if (!fu->loadPlistFromFile(path, tree, &error)) {
        err << "hopla-res: " << file << ": " << error << "\n";
        return 1;
    }
    std::string json;
    if (!plistToJson(tree, json, error)) {
        err << "hopla-res: " << file << ": " << error << "\n";
        return 1;
    }
    out << json;
    out.flush();
    return 0;
}

const std::vector<Command>& commands() {
    static const std::vector<Command> kCommands = {
        {"dump", 1, "hopla-res dump FILE", runDump},
    };
    return kCommands;
}

} // namespace

bool plistToJson(const vexa::PlistNode& node, std::string& out, std::string& error) {
    out.clear();
    JsonWriter writer(out, error);
    if (!writer.write(node, 0)) {
        out.clear();
        return false;
    }
    out += '\n';
    return true;
}

int runResTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Options may stand anywhere after the program name; the first operand is the command.
    ResToolOptions opts;
    std::string error;
    if (!parseOptions(args, 1, opts, error)) {
        err << "hopla-res: " << error << " (" << kUsage << ")\n";
        return 2;
    }
    if (opts.operands.empty()) {
        err << kUsage << "\n";
        return 2;
    }
    const std::string name = opts.operands.front();
    opts.operands.erase(opts.operands.begin());
    const Command* command = nullptr;
    for (const Command& c : commands())
        if (name == c.name) command = &c;
    if (!command) {
        err << "hopla-res: unknown command '" << name << "' (" << kUsage << ")\n";
        return 2;
    }
    if (opts.operands.size() != command->operandCount) {
        err << "hopla-res: " << command->name << " takes " << command->operandCount
            << " operand(s) (usage: " << command->usage << ")\n";
        return 2;
    }
    return command->run(opts, out, err);
}

} // namespace hoplares
