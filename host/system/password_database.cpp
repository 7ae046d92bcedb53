/*
 * Reads /etc/passwd entry by entry up to the first with the wanted uid, and leaves the caller's
 * entry untouched when none matches.
 */
#include "password_database.h"

#include <pwd.h>

#include <cstdio>

namespace host {

bool password_entry(uid_t uid, PasswordEntry& entry) {
    FILE* database = std::fopen("/etc/passwd", "re");
    if (!database) return false;
    char buffer[4096];
    passwd line;
    passwd* found;
    bool seen = false;
    while (!seen && ::fgetpwent_r(database, &line, buffer, sizeof buffer, &found) == 0)
        if (line.pw_uid == uid) {
            // Copied into strings, since the fields point into the local buffer.
            entry = {line.pw_name, line.pw_dir};
            seen = true;
        }
    std::fclose(database);
    return seen;
}

}  // namespace host
