/*
 * Gathers what the screen drawing must know of a terminal. Cursor addressing and the character set
 * come from the environment and are worked out once, on the first call; the size is asked of the
 * descriptor on each call, so a resized window shows in the next result.
 */
#include "terminal_traits.h"

#include <langinfo.h>
#include <sys/ioctl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

// unibilium's header declares C functions without saying so.
extern "C" {
#include <unibilium.h>
}

namespace host {
namespace {

constexpr host::TerminalTraits classic_size = {24, 80, true, true};

bool cursor_addressing() {
    const char* const term = std::getenv("TERM");
    unibi_term* const entry = term && *term ? unibi_from_term(term) : nullptr;
    if (!entry) return true;
    const bool addressing = unibi_get_str(entry, unibi_cursor_address) != nullptr;
    unibi_destroy(entry);
    return addressing;
}

// The locale's character set, as the C library reads the environment; a
// locale that is not installed by what its name says.
bool locale_utf8() {
    const char* const current = std::setlocale(LC_CTYPE, nullptr);
    // Copied, because a later setlocale may overwrite the string it returned.
    const std::string before = current ? current : "C";
    bool utf8 = false;
    if (std::setlocale(LC_CTYPE, "")) {
        utf8 = names_utf8(nl_langinfo(CODESET));
    } else {
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* const name = std::getenv(variable);
            // The first variable that is set and not empty decides, even when its name has no dot
            // and so gives false.
            if (!name || !*name) continue;
            const char* const dot = std::strchr(name, '.');
            // From after the dot up to any modifier: en_US.UTF-8@euro gives UTF-8.
            utf8 = dot && names_utf8(std::string(dot + 1, std::strcspn(dot + 1, "@")).c_str());
            break;
        }
    }
    // The locale belongs to the whole process, so it is put back, but only after nl_langinfo has
    // read the new one.
    std::setlocale(LC_CTYPE, before.c_str());
    return utf8;
}

}  // namespace

bool names_utf8(const char* codeset) {
    std::string letters;
    for (const char* c = codeset; *c; ++c)
        if (*c != '-' && *c != '_') letters += char(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    return letters == "utf8";
}

host::TerminalTraits terminal_traits(int descriptor) {
    static const bool addressing = cursor_addressing();
    static const bool utf8 = locale_utf8();
    host::TerminalTraits traits = classic_size;
    winsize size;
    if (::ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        traits.rows = size.ws_row;
        traits.columns = size.ws_col;
    }
    traits.addressing = addressing;
    traits.utf8 = utf8;
    return traits;
}

}  // namespace host
