#include "lock_keys.h"

#include "../common/frame.h"
#include "../common/services.h"
#include "output.h"

namespace {

constexpr uint16_t keyboard_flags = 0x17;
constexpr uint8_t caps_lock = 0x40, num_lock = 0x20;

// The option text less its blanks, its first C and its first N: empty when valid.
bool valid_lock_letters(Text option) {
    ShortText<30> rest;
    for (int i = 0; i < option.length; ++i)
        if (option[i] != ' ') rest.append(option[i]);
    constexpr Text letters[] = {"C", "N"};
    for (const Text letter : letters) {
        const int at = find_text(rest, letter);
        if (at < 0) continue;
        ShortText<30> without(rest.text().first(at));
        without.append(rest.text().from(at + 1));
        rest = without;
    }
    return rest.empty();
}

// One read, then one write of the changed byte; the other six bits stay.
void change_flags(uint8_t bit, bool set) {
    const uint8_t flags = bios::read_data_area(keyboard_flags);
    bios::write_data_area(keyboard_flags, uint8_t(set ? flags | bit : flags & ~bit));
}

void change_if_given(Text argument, Text letter, Text message, uint8_t bit, bool set) {
    if (find_text(argument, letter) < 0) return;
    write_out_line_now(message);
    change_flags(bit, set);
}

}  // namespace

int set_lock_keys(Text argument, Text option) {
    if (!valid_lock_letters(option)) refuse("Invalid parameter.");
    change_if_given(argument, "C", "Setting caps lock.", caps_lock, true);
    change_if_given(argument, "c", "Clearing caps lock.", caps_lock, false);
    change_if_given(argument, "N", "Setting num lock.", num_lock, true);
    change_if_given(argument, "n", "Clearing num lock.", num_lock, false);
    return exit_done;
}
