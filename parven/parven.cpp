// PARVEN: the serial ports of the PC: their table in the BIOS data area and
// their UARTs.
#include "../common/frame.h"
#include "hex_text.h"
#include "port_description.h"
#include "port_setup.h"
#include "port_statement.h"
#include "port_status.h"
#include "serial_ports.h"

namespace {

constexpr Text banner = "PARVEN ver 3.1 rev 91/06/29 - ";

constexpr Text help_lines[] = {
    "Several advanced serial port utility functions.",
    "  Port info show, find, add, diagnose, save, recall.",
    "PARVEN",
    "  Display port addresses and settings.",
    "PARVEN /F",
    "  Find ports by checking for baud register ports.",
    "PARVEN COMx=nnn ...",
    "  Change or add up to four ports in equipment table.",
    "  x = port number  nnn = three digit hex address",
    "PARVEN n /C",
    "  Return errorlevel if port n does not exist.",
    "PARVEN n",
    "  Show continuous status of port n (capital=on):",
    "    cdrr - Modem status: Cts Dsr Ri Rcv_detect",
    "    drool - Modem control: Dtr Rts Out1 Out2 Loop",
    "    dopfbtt - Line status: Dta_rdy Ovrrun_err Prty_err",
    "               Frmng_err Brk_err Txhld_empty Txshft_empty.",
    "    IGn=UART intr generate, IE=CPU intr enable.",
    "  Status show may interfere with resident com software.",
    "PARVEN /W {or} /R",
    "  Save or recall full port setup including interrupts.",
    "  For recovery from applications which disrupt the setup.",
    "  Configuration is stored in \\PARVEN.$$$ file.",
};

// The usual UART addresses: for each of the hundreds 1, 2 and 3 the offsets A0h, A8h, E0h, E8h, F0h, F8h.
constexpr uint16_t candidate_addresses[] = {
    0x1A0, 0x1A8, 0x1E0, 0x1E8, 0x1F0, 0x1F8, 0x2A0, 0x2A8, 0x2E0,
    0x2E8, 0x2F0, 0x2F8, 0x3A0, 0x3A8, 0x3E0, 0x3E8, 0x3F0, 0x3F8,
};

// Probes every candidate address, whether or not the equipment table names it, and reports those
// whose divisor latch answers. The table is left as it was, and the exit code is exit_done even
// when nothing answers.
int find_ports() {
    for (const uint16_t address : candidate_addresses) {
        if (!probe_uart(address)) continue;
        write_out("Port address $");
        write_out(address_text(address));
        write_out_line(" may be a valid port.");
    }
    return exit_done;
}

// Existence is judged by the equipment table alone: a nonzero word counts as a port even if no
// UART answers there. The exit code carries the same answer as the text, so a batch file can test
// it.
int test_existence(int port) {
    const bool exists = equipment_word(port) != 0;
    write_out("Com");
    write_out(decimal_text(port));
    write_out_line(exists ? Text(" exists.") : Text(" does not exist."));
    return exists ? exit_done : exit_refused;
}

// Every word is a statement; the table changes only when all of them pass.
void apply_port_statements() {
    // The statements work on this copy. A bad one ends the run inside parse_port_statement, so the
    // equipment table still holds its old words even if earlier statements were good.
    uint16_t table[port_count];
    for (int port = 1; port <= port_count; ++port) table[port - 1] = equipment_word(port);
    for (int n = 1; n <= argument_count(); ++n) {
        const StatementBuffer buffer = statement_buffer(argument_word(n));
        const PortStatement statement = parse_port_statement(buffer);
        // Port 1 to 4 becomes index 0 to 3; COM2=2F8 puts 2F8h in table[1]. When two statements
        // name the same port, the later one wins.
        table[statement.port - 1] = statement.address;
        // Address 0 clears the entry; the ports from 0 up are the DMA controller's, never probed.
        if (statement.address == 0 || probe_uart(statement.address)) continue;
        // This is a notice, not a refusal: the address stays in the copy and is installed with the
        // rest.
        write_out("Address installed but no port detected at ");
        write_out_line(address_text(statement.address));
    }
    // All four words are written; a port that no statement named gets back the word read at the
    // start.
    for (int port = 1; port <= port_count; ++port) set_equipment_word(port, table[port - 1]);
}

// The first line lists all four table words, as in "Com1=3F8  Com2=2F8  Com3=000  Com4=000". Only
// ports with a nonzero word get a description line below, because describing a port accesses its
// UART.
int display_ports() {
    for (int port = 1; port <= port_count; ++port) {
        if (port > 1) write_out("  ");
        write_out("Com");
        write_out(decimal_text(port));
        write_out("=");
        write_out(address_text(equipment_word(port)));
    }
    write_out_line();
    for (int port = 1; port <= port_count; ++port)
        if (equipment_word(port) != 0) write_out_line(port_description(port, true));
    return exit_done;
}

enum class Job { help, find_ports, save_setup, recall_setup, existence_test, status_monitor, port_statements, display };

struct Command {
    Job job = Job::display;
    int port = 0;  // existence_test, status_monitor: 1 to 4
};

// Words after the ones a command uses are ignored.
Command read_command_line() {
    const Text first = argument_word(1);
    // Help is tested before any other reading of the words, so a help word wins over a switch, a
    // port number or a statement.
    if (help_word_given()) return {.job = Job::help};
    if (is_switch(first, 'F')) return {.job = Job::find_ports};
    if (is_switch(first, 'W')) return {.job = Job::save_setup};
    if (is_switch(first, 'R')) return {.job = Job::recall_setup};
    // The first character names the port: 12 is port 1.
    if (!first.empty() && first[0] >= '1' && first[0] <= '0' + port_count) {
        const int port = first[0] - '0';
        // Only the second word is looked at for the switch: "2 /C" tests whether port 2 exists,
        // while "2" alone starts its status monitor.
        return {.job = is_switch(argument_word(2), 'C') ? Job::existence_test : Job::status_monitor, .port = port};
    }
    // Any other first word is taken as a statement, so an unknown switch such as /X ends as a
    // parameter error from check_port_statement.
    return {.job = argument_count() > 0 ? Job::port_statements : Job::display};
}

}  // namespace

int run_program() {
    const Command command = read_command_line();
    if (command.job == Job::help) return show_help(banner, help_lines);
    if (command.job == Job::find_ports) return find_ports();
    if (command.job == Job::save_setup) {
        save_port_configuration();
        return exit_done;
    }
    if (command.job == Job::recall_setup) {
        recall_port_configuration();
        return exit_done;
    }
    if (command.job == Job::existence_test) return test_existence(command.port);
    if (command.job == Job::status_monitor) return monitor_port_status(command.port);
    // Control goes on to the display, so the user sees the table as the statements have just left
    // it.
    if (command.job == Job::port_statements) apply_port_statements();
    return display_ports();
}
