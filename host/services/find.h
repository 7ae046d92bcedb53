// The run's directory searches (find.cpp).
#pragma once

namespace host {

// Ends every search still open, as the end of the run does.
void end_every_search();

}  // namespace host
