// The status monitor of one port: its short description and eighteen letters,
// one per modem status, modem control and line status bit, rewritten on one
// line until a key is pressed.
#pragma once

#include "../common/text.h"

constexpr Text status_template = "cdrr drool dopfbtt";

// The template with the letter of each bit that is on in upper case.
ShortText<18> status_letters(uint8_t modem_status, uint8_t modem_control, uint8_t line_status);

// Reads MSR, MCR and LSR of the port's UART, once each in that order. A port
// that is not installed has no UART to read: the template unchanged.
ShortText<18> port_status_letters(int port);

// Shows the status line of port 1 to 4 over and over until a key is pressed,
// takes every waiting key, ends the line; the exit code.
int monitor_port_status(int port);
