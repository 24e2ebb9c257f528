// hopla: the game. Everything testable lives in the libraries; see host/HostApp.h.
#include "host/HostApp.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    return hoplahost::runHost(std::vector<std::string>(argv, argv + argc));
}
