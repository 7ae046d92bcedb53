/*
 * Saves the hardware state of the four ports to a file and puts it back. Saving creates the file,
 * reads all ports, then encodes and writes one record for each. Recalling reads and decodes all
 * the records before it changes the first port, so a file that is too short alters no hardware.
 * Records carry no port number: their position in the file is what ties them to a port. A file
 * error on either path ends in give_up.
 */
#include "port_setup.h"

#include "../common/frame.h"
#include "serial_ports.h"

namespace {

constexpr Text configuration_path = "\\PARVEN.$$$";

constexpr uint8_t no_interrupts = 0x00;

// Only the port line's own bit is taken from `bit`: a damaged record must not
// mask the timer or the keyboard.
void set_line_mask(int port, uint8_t bit) {
    // For port 1 the line's bit is 10h: a mask of B8h with `bit` 00h becomes A8h, and the other
    // seven lines keep their state.
    const uint8_t line = port_line_mask_bit(port);
    const uint8_t mask = bios::read_port(interrupt_mask_port);
    bios::write_port(interrupt_mask_port, uint8_t((mask & ~line) | (bit & line)));
}

// What is left open is closed and the file deleted, both whatever they answer.
void give_up(dos::File file) {
    write_out_line("Cannot access port configuration file.");
    // A negative handle stands for a file that is not open, so there is nothing to close.
    if (file.handle >= 0) dos::close_file(file);
    dos::delete_file(configuration_path);
}

}  // namespace

PortSetup save_port_setup(int port) {
    PortSetup setup{};
    if (const uint16_t base = equipment_word(port); base != 0) {
        set_divisor_latch_access(base, true);
        setup.divisor_high = read_register(base, uart_interrupt_enable);
        setup.divisor_low = read_register(base, uart_data);
        // Clearing DLAB first makes offsets 0 and 1 ordinary registers again and keeps bit 7 out
        // of the saved line control.
        set_divisor_latch_access(base, false);
        setup.line_control = read_register(base, uart_line_control);
        setup.modem_control = read_register(base, uart_modem_control);
        setup.interrupt_enable = read_register(base, uart_interrupt_enable);
    }
    // The mask bit and the vector belong to the interrupt line, not the UART, so they are saved
    // even when the port has no address.
    setup.line_mask_bit = uint8_t(bios::read_port(interrupt_mask_port) & port_line_mask_bit(port));
    setup.vector = dos::get_interrupt_vector(port_vector(port));
    return setup;
}

// The UART stays quiet and its line masked while the vector changes.
void restore_port_setup(int port, const PortSetup& setup) {
    const uint16_t base = equipment_word(port);
    if (base != 0) write_register(base, uart_interrupt_enable, no_interrupts);
    // Passing the line's own bit sets it in the mask register, which masks the line.
    set_line_mask(port, port_line_mask_bit(port));
    if (base != 0) {
        write_register(base, uart_modem_control, setup.modem_control);
        write_register(base, uart_line_control, setup.line_control);
        // The divisor follows the line control because setting DLAB keeps the other bits just
        // written. DLAB must be off again before the data register is read below, or the latch
        // would be read instead.
        set_divisor_latch_access(base, true);
        write_register(base, uart_interrupt_enable, setup.divisor_high);
        write_register(base, uart_data, setup.divisor_low);
        set_divisor_latch_access(base, false);
        // Received data and pending line and modem conditions are taken and dropped.
        read_register(base, uart_data);
        read_register(base, uart_data);
        read_register(base, uart_line_status);
        read_register(base, uart_modem_status);
    }
    dos::set_interrupt_vector(port_vector(port), setup.vector);
    // Interrupts come back only once the saved vector is in place: first the UART's enables, then
    // the line's mask bit, which unmasks the line only if it was unmasked when saved.
    if (base != 0) write_register(base, uart_interrupt_enable, setup.interrupt_enable);
    set_line_mask(port, setup.line_mask_bit);
}

void encode_port_setup(const PortSetup& setup, char (&record)[port_setup_record_size]) {
    // This order is the file format and must match decode_port_setup. The vector's words go low
    // byte first: an offset of 1234h is stored as 34h, 12h.
    const uint8_t bytes[port_setup_record_size] = {
        setup.divisor_high,          setup.divisor_low,
        setup.line_control,          setup.modem_control,
        setup.line_mask_bit,         setup.interrupt_enable,
        uint8_t(setup.vector.offset), uint8_t(setup.vector.offset >> 8),
        uint8_t(setup.vector.segment), uint8_t(setup.vector.segment >> 8),
    };
    for (int i = 0; i < port_setup_record_size; ++i) record[i] = char(bytes[i]);
}

PortSetup decode_port_setup(const char (&record)[port_setup_record_size]) {
    uint8_t b[port_setup_record_size];
    // The cast to an unsigned byte comes before any shifting: where char is signed, F8h would
    // otherwise extend its sign into the upper byte of a vector word.
    for (int i = 0; i < port_setup_record_size; ++i) b[i] = uint8_t(record[i]);
    PortSetup setup{};
    setup.divisor_high = b[0];
    setup.divisor_low = b[1];
    setup.line_control = b[2];
    setup.modem_control = b[3];
    setup.line_mask_bit = b[4];
    setup.interrupt_enable = b[5];
    setup.vector = {uint16_t(b[6] | b[7] << 8), uint16_t(b[8] | b[9] << 8)};
    return setup;
}

void save_port_configuration() {
    dos::File file;
    // The file is created before any port is read, so a failure here leaves the UARTs untouched.
    if (dos::create_file(configuration_path, file) != dos::no_error) return give_up(file);
    PortSetup setups[port_count];
    for (int port = 1; port <= port_count; ++port) setups[port - 1] = save_port_setup(port);
    for (const PortSetup& setup : setups) {
        char record[port_setup_record_size];
        encode_port_setup(setup, record);
        if (dos::write_file(file, Text(record, port_setup_record_size)) != dos::no_error) return give_up(file);
    }
    // A failed close counts as a failed save, since the data may not have reached the disk.
    if (dos::close_file(file) != dos::no_error) return give_up({});
}

void recall_port_configuration() {
    dos::File file;
    if (dos::open_file_read_write(configuration_path, file) != dos::no_error) return give_up(file);
    PortSetup setups[port_count];
    for (PortSetup& setup : setups) {
        char record[port_setup_record_size];
        int count = 0;
        // A short read is a failure too: the file must hold at least 40 bytes, four records of
        // ten. Bytes after those are not read.
        if (dos::read_file(file, record, port_setup_record_size, count) != dos::no_error ||
            count != port_setup_record_size)
            return give_up(file);
        setup = decode_port_setup(record);
    }
    // Ports 1 and 3 share a line, as do 2 and 4, so the later port's record settles that line's
    // mask bit and vector.
    for (int port = 1; port <= port_count; ++port) restore_port_setup(port, setups[port - 1]);
    if (dos::close_file(file) != dos::no_error) return give_up({});
}
