// The password database as /etc/passwd holds it: the programs are linked
// statically, and a static program cannot load the system's NSS modules safely.
#pragma once

#include <sys/types.h>

#include <string>

namespace host {

struct PasswordEntry {
    std::string name;
    std::string home;
};

// The entry of `uid`; false when /etc/passwd has none.
bool password_entry(uid_t uid, PasswordEntry& entry);

}  // namespace host
