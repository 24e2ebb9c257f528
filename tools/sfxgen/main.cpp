// hopla-sfxgen: sound synthesiser. See SfxGenTool.h.
#include "tools/sfxgen/SfxGenTool.h"

#include <iostream>
#include <string>
#include <vector>

// Copies the arguments, program name first, and exits with the tool's own result.
int main(int argc, char** argv) {
    return sfxgen::runSfxGenTool(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
}
