// One line describing a serial port: the long form of the port display and
// the short form of the status line.
#pragma once

#include "../common/text.h"

// What a description shows of a UART, read in the order the hardware is touched.
struct PortRegisters {
    uint16_t divisor;      // DLM x 256 + DLL; 0 when DLM is above 3 (DLL is then not read)
    uint8_t line_control;  // with DLAB clear
    uint8_t interrupt_enable;
    bool line_enabled;  // the port's interrupt line is unmasked at the controller
};

// Reads the UART at `base` and the mask of the port's line; leaves DLAB as it found it clear.
PortRegisters read_port_registers(int port, uint16_t base);

Text baud_text(uint16_t divisor);
Text parity_text(uint8_t line_control);
Text data_bits_text(uint8_t line_control);
Text stop_bits_text(uint8_t line_control);

// The description of an installed port from its registers.
ShortText<80> installed_port_text(int port, bool long_form, uint16_t base, const PortRegisters& registers);

// Port 1 to 4 as the equipment table and its UART show it now. A port
// number outside 1 to 4, or a port that is not installed, touches no register.
ShortText<80> port_description(int port, bool long_form);
