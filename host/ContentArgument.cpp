/*
 * Resolves a command-line value to a path, then tests it by really loading the file into a buffer
 * that is dropped on return.
 */
#include "host/ContentArgument.h"

#include "engine/io/Data.h"
#include "engine/io/FileUtils.h"

#include <cstdio>
#include <filesystem>

namespace hoplahost {

std::string resolveContentArgument(const std::string& arg) {
    std::error_code ec;
    // With the error_code overload, a failed lookup yields false instead of throwing, so the
    // argument comes back unchanged.
    if (std::filesystem::is_regular_file(arg, ec)) {
        const std::filesystem::path abs = std::filesystem::absolute(arg, ec);
        if (!ec) return abs.lexically_normal().string();
    }
    return arg;
}

int checkContentArgument(const std::string& option, const std::string& arg) {
    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    vexa::Data data;
    // Stands as the reason when there is no FileUtils instance, because the load is then skipped.
    std::string why = "out of memory";
    if (files && files->loadDataFromFile(resolveContentArgument(arg), data, &why)) return 0;
    std::fprintf(stderr, "hopla: bad value '%s' for %s: %s\n", arg.c_str(), option.c_str(), why.c_str());
    return 2;
}

} // namespace hoplahost
