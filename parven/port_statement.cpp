/*
 * Checks COMx=nnn words and turns them into a port and an address. Upper-casing the word first
 * lets com1=3f8 pass. check_port_statement only records the first fault, while
 * parse_port_statement ends the run on it through report_parameter_error.
 */
#include "port_statement.h"

#include "../common/frame.h"
#include "hex_text.h"
#include "serial_ports.h"

StatementBuffer statement_buffer(Text word) { return upper_case(word); }

PortStatement check_port_statement(const StatementBuffer& buffer) {
    PortStatement statement;
    // Testing the length first keeps the fixed positions 3 to 7 used below inside the text.
    if (buffer.length != 8) {
        statement.fault = "Incomplete statement";
    } else if (!same_text(buffer.text().first(3), "COM")) {
        statement.fault = "Bad format";
    } else if (buffer[3] < '1' || buffer[3] > '0' + port_count) {
        statement.fault = "Bad port number";
    } else if (buffer[4] != '=') {
        statement.fault = "Missing \"=\"";
    } else if (hex_digit_value(buffer[5]) < 0 || hex_digit_value(buffer[6]) < 0 || hex_digit_value(buffer[7]) < 0) {
        statement.fault = "Bad address character";
    } else {
        // COM2=2F8 gives port 2 and address 2F8h.
        statement.port = buffer[3] - '0';
        statement.address = hex_text_value(buffer.text().from(5));
    }
    return statement;
}

PortStatement parse_port_statement(const StatementBuffer& buffer) {
    const PortStatement statement = check_port_statement(buffer);
    if (!statement.fault.empty()) report_parameter_error(statement.fault, buffer);
    return statement;
}

void report_parameter_error(Text message, Text buffer) {
    ShortText<255> line = message;
    line.append(" in parameter: \"");
    line.append(buffer);
    line.append('"');
    refuse(line);
}
