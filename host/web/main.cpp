// hopla for the web: the same program in a page or under node (see host/web/WebHost.h).
#include "host/web/WebHost.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    return hoplahost::runWebHost(std::vector<std::string>(argv, argv + argc));
}
