// Start-up steps that need the backend's own state.
#pragma once

namespace dos_start {

// Copies the command tail out of PSP:80h, which the default find data area overlays.
void take_command_tail();

}  // namespace dos_start
