// batkit: the front panel of the emulated PC.
#include <csignal>
#include <cstdio>
#include <string>

#include "../host/machine/machine.h"
#include "../host/machine/machine_state.h"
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
    const panel::Words words(argv + 1, argv + argc);
    if (panel::shows_help(words, help)) return panel::exit_done;
    host::load_machine_config();
    const int code = words.empty() ? panel::summary_command(words)
                                   : run_command(words[0], panel::Words(words.begin() + 1, words.end()));
    // What the command changed is stored now, in one write, or refused.
    if (!host::end_machine_use()) return panel::refusal(host::unstored_change_message());
    return code;
}
