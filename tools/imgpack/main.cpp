// hopla-imgpack: sprite-sheet packer and PNG fixer. See ImgPackTool.h.
#include "tools/imgpack/ImgPackTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    return imgpack::runImgPackTool(std::vector<std::string>(argv, argv + argc), std::cerr);
}
