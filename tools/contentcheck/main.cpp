// hopla-contentcheck: the content checker. See ContentCheckTool.h.
#include "tools/contentcheck/ContentCheckTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // argv goes in whole, program name at index 0, and the tool's result becomes the exit status.
    return contentcheck::runContentCheckTool(std::vector<std::string>(argv, argv + argc), std::cout,
                                             std::cerr);
}
