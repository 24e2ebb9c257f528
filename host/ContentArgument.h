#pragma once
// ContentArgument: a content file named on the command line (--level, --layout, --anim). A
// path that names a file from the working directory is taken as it is (made absolute); any
// other value is a name under the content root, resolved through the file utilities and their
// search paths. Every such option follows one rule: a file that is missing or cannot be read
// is a bad value (exit status 2), a file that reads but cannot be used is a failure (1).

#include <string>

namespace hoplahost {

/** FILE as the loaders should read it: an existing path is made absolute, anything else is a
 *  name under the content root. */
std::string resolveContentArgument(const std::string& arg);

/** 0 when arg (resolved as above) names a readable file; else 2 after one line on stderr,
 *  "hopla: bad value 'ARG' for OPTION: why". Needs the content root set. */
int checkContentArgument(const std::string& option, const std::string& arg);

} // namespace hoplahost
