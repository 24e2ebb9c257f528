// hopla-res: the content tool (dump, encrypt, decrypt). See ResTool.h.
#include "tools/hopla-res/ResTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    return hoplares::runResTool(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
}
