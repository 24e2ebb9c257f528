// hopla-fontgen: bitmap-font generator. See FontGenTool.h.
#include "tools/fontgen/FontGenTool.h"

#include <iostream>
#include <string>
#include <vector>

// Hands the arguments and standard error to runFontGenTool; its result becomes the exit status.
int main(int argc, char** argv) {
    return fontgen::runFontGenTool(std::vector<std::string>(argv, argv + argc), std::cerr);
}
