/*
 * Turns the argument words into a Command that says which job to run and on what. The first word
 * settles the target, and the second is tried as a number before it is taken for a path. Whatever
 * is wrong comes back as a job of its own, so the caller does the reporting.
 */
#include "command_line.h"

#include "../common/frame.h"
#include "../common/services.h"

namespace {

bool is_invalid_path_character(char c) {
    // Where a slash separates names as a backslash does (Linux), it is no
    // stranger in a path than a backslash.
    if (c == '/' && dos::ends_directory_part(c)) return false;
    const uint8_t code = uint8_t(c);
    return code <= 0x14 || code >= 0x80 || find_text("\"+,./:;<=>[]|", Text(&c, 1)) >= 0;
}

bool holds_invalid_path_character(Text path) {
    for (int i = 0; i < path.length; ++i)
        if (is_invalid_path_character(path[i])) return true;
    return false;
}

}  // namespace

Command read_command_line() {
    Command command;
    const int count = argument_count();
    // A fresh Command has the job help, so returning it untouched asks for the help text.
    if (count > 2 || help_word_given()) return command;

    if (count == 0) {
        command.job = Job::disk;
        return command;
    }
    const ShortText<255> first = upper_case(argument_word(1));
    if (is_switch(first, 'M')) {
        command.job = Job::memory;
    } else {
        ShortText<word_length> drive = first;
        // "C:" becomes "C", while "C:\" keeps its three characters and is refused as a drive.
        if (drive.length == 2 && drive[1] == ':') drive.cut(1);
        if (drive.length != 1 || drive[0] < 'A' || drive[0] > 'Z') {
            command.job = Job::invalid_drive;
            return command;
        }
        command.job = Job::disk;
        command.drive = drive[0];
    }

    if (count < 2) return command;
    command.second_word = true;
    const ShortText<word_length> second = upper_case<word_length>(argument_word(2));
    // Numbers win: "123" is a space of 123 bytes, never a directory of that name.
    if (read_byte_count(second, command.space)) return command;
    if (command.job == Job::memory) {
        command.job = Job::invalid_option;
        return command;
    }
    if (holds_invalid_path_character(second)) {
        command.job = Job::invalid_path_character;
        return command;
    }
    // A trailing backslash is dropped: "DOS\" names DOS, and a lone "\" leaves no path.
    command.path = second;
    // The test for an empty path guards the index, which would otherwise be -1.
    if (!command.path.empty() && command.path[command.path.length - 1] == '\\')
        command.path.cut(command.path.length - 1);
    return command;
}
