// hopla-layoutc: the layout compiler and checker (see LayoutCompilerTool.h).
#include "tools/layoutc/LayoutCompilerTool.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string out, err;
    const int status = layoutc::runLayoutCompiler(std::vector<std::string>(argv, argv + argc), out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return status;
}
