// batkit keys KEY ...: keystrokes into the BIOS type-ahead buffer.
#include <vector>

#include "../host/services/keyboard_bios.h"
#include "../host/machine/machine_state.h"
#include "key_names.h"
#include "panel.h"

namespace panel {

int keys_command(const Words& words) {
    static const Help help = {
        "batkit keys KEY ...",
        "Puts keystrokes into the BIOS type-ahead buffer (15 at most), for the next program to read.\n"
        "A KEY is a character (a A 7), a name (Esc Enter Tab Backspace Space F1..F12 Up Down Left\n"
        "Right Home End PgUp PgDn Ins Del), either with Shift-, Ctrl- or Alt- in front, or a raw\n"
        "word 0xSSCC (scan code SS, character CC).\n"};
    if (shows_help(words, help)) return exit_done;
    if (words.empty()) return usage_error(help, "no key given");
    // All keys are translated before the first is typed, so one unknown key refuses the whole
    // command and leaves the buffer alone.
    std::vector<uint16_t> typed;
    for (const std::string& key : words) {
        const std::optional<uint16_t> word = key_word(key);
        if (!word) return usage_error(help, "no such key: \"" + key + "\"");
        typed.push_back(*word);
    }
    // The keys already waiting count against the capacity: with 12 of 15 places taken the room is
    // 3, and a command with 4 keys is refused as a whole instead of being typed in part.
    const int room = pc::keyboard_capacity - pc::keyboard_count(host::machine_state().bda);
    if (int(typed.size()) > room)
        return refusal("the type-ahead buffer has room for " + std::to_string(room) + " more keys, not " +
                       std::to_string(typed.size()) + "; nothing was typed");
    // In the order of the command line, since the next program reads them in that order.
    for (const uint16_t word : typed) host::type_ahead(word);
    return exit_done;
}

}  // namespace panel
