// hopla-videogen: storyboard to video. See VideoGenTool.h.
#include "tools/videogen/VideoGenTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    return videogen::runVideoGenTool(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
}
