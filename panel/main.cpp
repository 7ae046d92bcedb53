// batkit: the front panel of the emulated PC.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "../host/machine/machine.h"
#include "../host/machine/machine_state.h"
#include "../host/services/start_up.h"
#include "panel.h"

namespace {

struct Subcommand {
    const char* name;
    const char* arguments;  // what follows the name in its usage line
    const char* summary;    // its line of the front panel's help
    int (*run)(const panel::Words& words);
};

const Subcommand subcommands[] = {
    {"reset", "", "powers the PC off and on", panel::reset_command},
    {"pic", " [hh]", "shows or sets the interrupt mask (port 21h)", panel::pic_command},
    {"vector", " NN [SSSS:OOOO]", "shows or sets an interrupt vector", panel::vector_command},
    {"bda", " OFFSET [hh]", "shows or sets a byte of the BIOS data area", panel::bda_command},
    {"uart", " ADDR [NAME=hh ...]", "shows or sets a UART's registers and far-end lines", panel::uart_command},
    {"keys", " KEY ...", "types keys ahead into the BIOS keyboard buffer", panel::keys_command},
    {"screen", " [--attributes | --raw]", "shows the text screen", panel::screen_command},
    {"video", " [MODE]", "shows or sets the video mode", panel::video_command},
};

// The usage in a column of 30, then the summary.
std::string help_line(std::string usage, const char* summary) {
    if (usage.size() < 30) usage.resize(30, ' ');
    return "  " + usage + "  " + summary + "\n";
}

// The summary's line, then one line a subcommand.
const std::string description = [] {
    std::string text = "Shows and sets the emulated PC that $BATKIT_MACHINE names (values in hexadecimal).\n" +
                       help_line("batkit", "a summary of the whole PC");
    for (const Subcommand& command : subcommands)
        text += help_line(std::string("batkit ") + command.name + command.arguments, command.summary);
    return text + help_line("batkit --version", "shows the version") + "Each command takes --help.\n";
}();

const panel::Help help = {"batkit [COMMAND [ARGUMENT...]]", description.c_str()};

int run_command(const std::string& name, const panel::Words& words) {
    for (const Subcommand& command : subcommands)
        if (name == command.name) return command.run(words);
    return panel::usage_error(help, "unknown command \"" + name + "\"");
}

int run_panel(int argc, char** argv) {
    const panel::Words words(argv + 1, argv + argc);
    // The panel's own options are its first word; after a command's name they are the command's.
    if (!words.empty() && words[0] == "--version") {
        if (words.size() > 1) return panel::usage_error(help, "--version takes no arguments");
        std::printf("batkit %s\n", BATKIT_VERSION);
        return panel::exit_done;
    }
    if (!words.empty() && panel::shows_help({words[0]}, help)) return panel::exit_done;
    const panel::Words arguments(words.begin() + (words.empty() ? 0 : 1), words.end());
    // A command's help touches no machine directory.
    if (!panel::asks_for_help(arguments)) host::load_machine_config();
    const int code = words.empty() ? panel::summary_command(words) : run_command(words[0], arguments);
    // What the command changed is stored now, in one write, or refused.
    if (!host::end_machine_use()) return panel::refusal(host::unstored_change_message());
    return code;
}

// A command that stopped half-way stores nothing of what it changed.
int end_for_failure(const char* cause) {
    host::forget_machine_state();
    std::fprintf(stderr, "batkit: %s\n", cause);
    return panel::exit_refused;
}

}  // namespace

int main(int argc, char** argv) {
    // One binary is batkit and, under their names, the programs.
    if (const host::ProgramRun program = host::program_named(argv[0])) host::run_as_program(argc, argv, program);
    // A file size limit is a failed write of the state, like a full disk.
    signal(SIGXFSZ, SIG_IGN);
    host::hand_down_hooks();
    std::atexit(panel::finish_standard_output);
    try {
        return run_panel(argc, argv);
    } catch (const std::bad_alloc&) {
        return end_for_failure("not enough memory");
    } catch (const std::exception& failure) {
        return end_for_failure(failure.what());
    }
}
