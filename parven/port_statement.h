// Port statements, COMx=nnn: port x (1 to 4) of the equipment table gets the
// three-digit hexadecimal address nnn.
#pragma once

#include "../common/text.h"

// The statement under test as its error messages quote it: cut to 80
// characters and upper-cased.
using StatementBuffer = ShortText<80>;
StatementBuffer statement_buffer(Text word);

struct PortStatement {
    int port = 0;          // 1 to 4
    uint16_t address = 0;  // 000h to FFFh
    Text fault;            // the first check that failed; empty when the statement is good
};

// Checks the buffer in order: length, "COM", port digit, "=", address digits.
PortStatement check_port_statement(const StatementBuffer& buffer);

// The statement's port and address; a bad statement is refused and ends the run.
PortStatement parse_port_statement(const StatementBuffer& buffer);

// The message, then " in parameter: \"", the buffer and a quote; exit code 1.
[[noreturn]] void report_parameter_error(Text message, Text buffer);
