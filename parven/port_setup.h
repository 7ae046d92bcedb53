// The setup of the four ports, interrupts included, saved to \PARVEN.$$$ and
// put back from it: four records of ten bytes, ports 1 to 4, no addresses
// (each record goes to whatever UART the table names at recall).
#pragma once

#include <stdint.h>

#include "../common/services.h"

constexpr int port_setup_record_size = 10;

struct PortSetup {
    uint8_t divisor_high;     // DLM
    uint8_t divisor_low;      // DLL
    uint8_t line_control;     // LCR, DLAB clear
    uint8_t modem_control;    // MCR
    uint8_t line_mask_bit;    // the port line's bit of the mask register: set when masked
    uint8_t interrupt_enable; // IER
    dos::FarPointer vector;   // of the port line's interrupt
};

// A port that is not installed has no UART: its UART fields are 0 and a
// recall writes no UART for it; its line's mask bit and vector are kept as for any port.
PortSetup save_port_setup(int port);
void restore_port_setup(int port, const PortSetup& setup);

// The record's ten bytes as the file holds them, and back.
void encode_port_setup(const PortSetup& setup, char (&record)[port_setup_record_size]);
PortSetup decode_port_setup(const char (&record)[port_setup_record_size]);

// /W and /R: print at most "Cannot access port configuration file." (the file
// is then closed and deleted).
void save_port_configuration();
void recall_port_configuration();
