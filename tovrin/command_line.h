// TOVRIN's command line: the target (a drive or memory) and what to test.
#pragma once

#include "../common/services.h"

// A word as read: cut on DOS to 40 characters; on the host whole.
constexpr int word_length = dos::path_capacity(40);

enum class Job {
    help,
    invalid_drive,
    invalid_option,
    invalid_path_character,
    disk,    // ready test, then the path test, the space test or the display
    memory,  // the space test or the display
};

struct Command {
    Job job = Job::help;
    char drive = 'A';              // disk jobs: 'A' to 'Z'
    bool second_word = false;      // a second word was given
    int64_t space = -1;            // below 0: no space argument
    ShortText<word_length> path;   // disk jobs: empty when there is no path test
};

// Reads the argument words; nothing is written and no disk is touched.
Command read_command_line();
