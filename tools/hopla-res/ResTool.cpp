#include "tools/hopla-res/ResTool.h"

#include "game/app/BuildSettings.h"
#include "game/app/CResourceCipher.h"

#include "engine/base/Base64.h"
#include "engine/io/FileUtils.h"
#include "engine/io/NamedFile.h"
#include "engine/io/PlistNode.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

namespace hoplares {

namespace {

const char* const kUsage =
    "usage: hopla-res dump FILE | encrypt IN OUT | decrypt IN OUT [--key TEXT] [--sign TEXT]";

/** The options every command may read: the operands, and the values of the options given
 *  (by option name, without the leading "--"). */
struct ResToolOptions {
    std::vector<std::string> operands;
    std::map<std::string, std::string> values;
};

/** The options that take a value ("--name VALUE" or "--name=VALUE"): the resource key and
 *  signature of dump, encrypt and decrypt (default: the build's settings). */
const std::vector<std::string> kValueOptions = {"key", "sign"};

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

/** The resource key and signature to use: the options' values, else the build's. The values
 *  are never printed. */
struct CipherKeys {
    std::vector<uint8_t> key;
    std::vector<uint8_t> sign;
};

std::vector<uint8_t> optionBytes(const ResToolOptions& opts, const char* name, const char* fallback) {
    auto it = opts.values.find(name);
    const std::string text = it == opts.values.end() ? std::string(fallback) : it->second;
    return {text.begin(), text.end()};
}

/** False (with a one-line message, status 2) when --key or --sign was given empty. */
bool cipherKeys(const ResToolOptions& opts, CipherKeys& keys, std::ostream& err) {
    keys.key = optionBytes(opts, "key", hopla::settings::kResourceKey);
    keys.sign = optionBytes(opts, "sign", hopla::settings::kResourceSign);
    if (keys.key.empty() || keys.sign.empty()) {
        err << "hopla-res: --" << (keys.key.empty() ? "key" : "sign") << " needs a non-empty value ("
            << kUsage << ")\n";
        return false;
    }
    return true;
}

bool startsWith(const vexa::Data& data, const std::vector<uint8_t>& prefix) {
    return data.getSize() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.getBytes());
}

/** A tool argument is relative to the working directory, not to FileUtils' resource root. */
bool absolutePath(const std::string& file, std::string& path, std::ostream& err) {
    std::error_code ec;
    path = std::filesystem::absolute(file, ec).string();
    if (ec || file.empty()) {
        err << "hopla-res: " << file << ": cannot resolve the path\n";
        return false;
    }
    return true;
}

/** The raw bytes of IN (no read hook). */
bool readRaw(const std::string& file, vexa::Data& data, std::ostream& err) {
    std::string path;
    if (!absolutePath(file, path, err)) return false;
    vexa::FileUtils* fu = vexa::FileUtils::getInstance();
    std::string error;
    if (!fu) {
        err << "hopla-res: " << file << ": cannot read\n";
        return false;
    }
    fu->clearReadHook();
    if (!fu->loadDataFromFile(path, data, &error)) {
        err << "hopla-res: " << file << ": " << error << "\n";
        return false;
    }
    return true;
}

/** 0 when OUT was written; else the exit status (2 for a target that is not a regular file,
 *  which is never opened; 1 for a failed write, which leaves an earlier OUT as it was). */
int writeOut(const std::string& file, const uint8_t* bytes, std::size_t size, std::ostream& err) {
    std::string why;
    const vexa::NamedFile::Outcome written = vexa::NamedFile::write(file, bytes, size, &why);
    if (written != vexa::NamedFile::Outcome::OK)
        err << "hopla-res: " << file << ": cannot write (" << why << ")\n";
    return vexa::NamedFile::exitStatus(written);
}

int runEncrypt(const ResToolOptions& opts, std::ostream& out, std::ostream& err) {
    (void)out;
    CipherKeys keys;
    if (!cipherKeys(opts, keys, err)) return 2;
    const std::string& in = opts.operands[0];
    vexa::Data plain;
    if (!readRaw(in, plain, err)) return 1;
    if (plain.isNull()) {
        err << "hopla-res: " << in << ": empty file, nothing to encrypt\n";
        return 1;
    }
    if (startsWith(plain, keys.sign)) {
        err << "hopla-res: " << in << ": already protected (starts with the signature)\n";
        return 1;
    }
    if (plain.getSize() > 0xFFFFFFF0u - keys.sign.size()) {
        err << "hopla-res: " << in << ": too large to encrypt\n";
        return 1;
    }
    unsigned int len = 0;
    std::unique_ptr<uint8_t[]> sealed = CResourceCipher::encrypt(
        plain.getBytes(), static_cast<unsigned int>(plain.getSize()),
        reinterpret_cast<const char*>(keys.key.data()), static_cast<unsigned int>(keys.key.size()),
        reinterpret_cast<const char*>(keys.sign.data()), static_cast<unsigned int>(keys.sign.size()), len);
    if (!sealed) {
        err << "hopla-res: " << in << ": cannot encrypt\n";
        return 1;
    }
    // The signature and exactly the 4n ciphertext bytes (the buffer's trailing zero is not
    // part of the file).
    return writeOut(opts.operands[1], sealed.get(), len, err);
}

int runDecrypt(const ResToolOptions& opts, std::ostream& out, std::ostream& err) {
    (void)out;
    CipherKeys keys;
    if (!cipherKeys(opts, keys, err)) return 2;
    const std::string& in = opts.operands[0];
    vexa::Data sealed;
    if (!readRaw(in, sealed, err)) return 1;
    if (!startsWith(sealed, keys.sign)) {
        err << "hopla-res: " << in << ": not a protected file (no signature)\n";
        return 1;
    }
    const vexa::Data plain = CResourceCipher::decodeResource(sealed, keys.key, keys.sign);
    if (plain.isNull()) {
        err << "hopla-res: " << in << ": damaged or wrong key (the length check failed)\n";
        return 1;
    }
    return writeOut(opts.operands[1], plain.getBytes(), plain.getSize(), err);
}

int runDump(const ResToolOptions& opts, std::ostream& out, std::ostream& err) {
    CipherKeys keys;
    if (!cipherKeys(opts, keys, err)) return 2;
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
    fu->setReadHook([keys](vexa::Data data) {
        return CResourceCipher::decodeResource(std::move(data), keys.key, keys.sign);
    });
    const bool loaded = fu->loadPlistFromFile(path, tree, &error);
    fu->clearReadHook();
    if (!loaded) {
        // A signed file that reads as empty did not decipher; say so rather than "empty".
        vexa::Data raw;
        if (fu->loadDataFromFile(path, raw, nullptr) && !raw.isNull() && startsWith(raw, keys.sign) &&
            CResourceCipher::decodeResource(raw, keys.key, keys.sign).isNull())
            error = "damaged or wrong key (the length check failed)";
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
        {"dump", 1, "hopla-res dump FILE [--key TEXT] [--sign TEXT]", runDump},
        {"encrypt", 2, "hopla-res encrypt IN OUT [--key TEXT] [--sign TEXT]", runEncrypt},
        {"decrypt", 2, "hopla-res decrypt IN OUT [--key TEXT] [--sign TEXT]", runDecrypt},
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
