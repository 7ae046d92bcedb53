// A file of /proc read whole: such files tell no size before they are read.
#pragma once

#include <string>

namespace host {

// The file's text; empty when it cannot be read.
std::string proc_file_text(const char* path);

}  // namespace host
