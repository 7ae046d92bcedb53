// The run's DOS file handles over host files (files.cpp).
#pragma once

namespace host {

// Closes every handle still open, as DOS does at a program's end: a file
// being created that was never closed leaves the old one as it was.
void close_every_file();

}  // namespace host
