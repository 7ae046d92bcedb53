// batkit: the front panel of the emulated PC.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../host/machine/machine.h"
#include "panel.h"

namespace {

const panel::Help help = {
    "batkit [COMMAND [ARGUMENT...]]",
    "Shows and sets the emulated PC that $BATKIT_MACHINE names (values in hexadecimal).\n"
    "  batkit                          a summary of the whole PC\n"
    "  batkit reset                    powers the PC off and on\n"
    "  batkit pic [hh]                 shows or sets the interrupt mask (port 21h)\n"
    "  batkit vector NN [SSSS:OOOO]    shows or sets an interrupt vector\n"
    "  batkit bda OFFSET [hh]          shows or sets a byte of the BIOS data area\n"
    "  batkit uart ADDR [NAME=hh ...]  shows or sets a UART's registers and far-end lines\n"
    "  batkit keys KEY ...             types keys ahead into the BIOS keyboard buffer\n"
    "  batkit screen [--attributes | --raw]  shows the text screen\n"
    "  batkit video [MODE]             shows or sets the video mode\n"
    "  batkit --version                shows the version\n"
    "Each command takes --help.\n"};

int run_command(const std::string& name, const panel::Words& words) {
    if (name == "reset") return panel::reset_command(words);
    if (name == "pic") return panel::pic_command(words);
    if (name == "vector") return panel::vector_command(words);
    if (name == "bda") return panel::bda_command(words);
    if (name == "uart") return panel::uart_command(words);
    if (name == "keys") return panel::keys_command(words);
    if (name == "screen") return panel::screen_command(words);
    if (name == "video") return panel::video_command(words);
    return panel::usage_error(help, "unknown command \"" + name + "\"");
}

}  // namespace

int main(int argc, char** argv) {
    // A file size limit is a failed write of the state, like a full disk.
    signal(SIGXFSZ, SIG_IGN);
    std::atexit(panel::finish_standard_output);
    const panel::Words words(argv + 1, argv + argc);
    // The panel's own options are its first word; after a command's name they are the command's.
    if (!words.empty() && words[0] == "--version") {
        std::printf("batkit %s\n", BATKIT_VERSION);
        return panel::exit_done;
    }
    if (!words.empty() && panel::shows_help({words[0]}, help)) return panel::exit_done;
    const panel::Words arguments(words.begin() + (words.empty() ? 0 : 1), words.end());
    // A command's help touches no machine directory.
    if (!panel::asks_for_help(arguments)) host::load_machine_config();
    if (words.empty()) return panel::summary_command(words);
    return run_command(words[0], arguments);
}
