// Whether a path lies on a file system of this machine's own disks or memory,
// where a look never waits on anything else: not a network file system, a
// user-space one (FUSE) or an automounter, whose server may be gone.
#pragma once

#include <string>

namespace host {

// Decided from the mount table, each name of the path checked before it is
// looked at, so that asking never touches a mount that may hang; a path under
// none of its mounts (a chroot's, a container's) from the root's own file
// system type. False when in doubt (an unknown file system type, no mount
// table).
bool lies_on_local_file_system(const std::string& path);

}  // namespace host
