#include "tools/hopla-res/ResTool.h"

namespace hoplares {

int runResTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    (void)out;
    if (args.size() < 2) {
        err << "usage: hopla-res dump FILE\n";
        return 2;
    }
    err << "hopla-res: unknown command '" << args[1] << "'\n";
    return 2;
}

} // namespace hoplares
