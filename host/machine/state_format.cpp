/*
 * Turns a MachineState into the state file's bytes and back, driven by the device table: each
 * entry's offset and size say which bytes of the state form its section. Encoding writes the
 * sections in table order, while decoding finds each by its tag, so their order in a file does not
 * matter. Decoding lays sound sections over the values the caller put in the state, which must
 * therefore be initialised first.
 */
#include "state_format.h"

#include <cstddef>
#include <cstring>

#include "../devices/bytes.h"

namespace host {
namespace {

constexpr char magic[8] = {'B', 'A', 'T', 'K', 'I', 'T', 'P', 'C'};
constexpr uint32_t format_version = 2;
constexpr size_t file_header_size = 16;     // magic, version, section count
constexpr size_t section_header_size = 16;  // tag, version, length, checksum

constexpr uint64_t fnv_basis = 14695981039346656037ull;

// Passing an earlier result as `hash` continues it, so two pieces hashed in turn give the checksum
// of both joined.
uint64_t fnv1a(const uint8_t* bytes, size_t size, uint64_t hash = fnv_basis) {
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

uint32_t long_at(const uint8_t* bytes) { return uint32_t(pc::word_at(bytes) | uint32_t(pc::word_at(bytes + 2)) << 16); }

// Low byte first whatever the host's byte order: 2 becomes 02 00 00 00.
void put_long(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += char(uint8_t(value >> (8 * i)));
}

void put_word(std::string& out, uint16_t value) {
    out += char(uint8_t(value));
    out += char(uint8_t(value >> 8));
}

uint8_t* bytes_of(MachineState& state) { return reinterpret_cast<uint8_t*>(&state); }
const uint8_t* bytes_of(const MachineState& state) { return reinterpret_cast<const uint8_t*>(&state); }

// The checksum covers a section's tag, version and length with its bytes.
uint64_t section_checksum(const uint8_t* header, const uint8_t* payload, size_t size) {
    // Eight bytes are the tag (4), version (2) and length (2); the checksum's own field follows
    // them and stays out.
    return fnv1a(payload, size, fnv1a(header, 8));
}

// Version 1: a 24-byte header (magic, version, size, checksum of the record)
// and the compiler's layout of {bool; int64}: the flag, seven bytes of
// padding, the offset.
void decode_version_1(const uint8_t* bytes, size_t size, MachineState& state) {
    constexpr size_t header = 24, record = 16;
    // Only a file of exactly 40 bytes passes, and its flag must be 0 or 1 before it is taken as a
    // bool.
    if (size != header + record || long_at(bytes + 12) != record ||
        uint64_t(pc::quad_at(bytes + 16)) != fnv1a(bytes + header, record) || bytes[header] > 1)
        return;
    state.clock.started = bytes[header];
    pc::set_clock_offset(state.clock, pc::quad_at(bytes + header + 8));
    // The old record holds no kind of power-on.
    state.clock.power_on_kind = pc::power_on_unknown;
}

const Device* section_tagged(const uint8_t* tag) {
    for (const Device& section : devices())
        if (std::memcmp(section.tag, tag, sizeof section.tag) == 0) return &section;
    return nullptr;
}

}  // namespace

std::string encode_state(const MachineState& state) {
    std::string out(magic, sizeof magic);
    put_long(out, format_version);
    put_long(out, uint32_t(devices().size()));
    for (const Device& section : devices()) {
        std::string header(section.tag, sizeof section.tag);
        put_word(header, section.version);
        // The length field has 16 bits, so a section can hold at most 65535 bytes.
        put_word(header, section.size);
        const uint8_t* payload = bytes_of(state) + section.offset;
        const uint64_t checksum =
            section_checksum(reinterpret_cast<const uint8_t*>(header.data()), payload, section.size);
        out += header;
        for (int i = 0; i < 8; ++i) out += char(uint8_t(checksum >> (8 * i)));
        out.append(reinterpret_cast<const char*>(payload), section.size);
    }
    return out;
}

StateVersion decode_state(const uint8_t* bytes, size_t size, MachineState& state) {
    // Too short or foreign bytes count as ours with `state` untouched, so the caller may write
    // over them.
    if (size < file_header_size || std::memcmp(bytes, magic, sizeof magic) != 0) return StateVersion::ours;
    const uint32_t version = long_at(bytes + 8);
    if (version > format_version) return StateVersion::newer;
    if (version == 1) decode_version_1(bytes, size, state);
    if (version != format_version) return StateVersion::ours;
    // Sections go into a copy, so a newer one found after others were taken still leaves `state`
    // as it was.
    MachineState decoded = state;
    const uint32_t count = long_at(bytes + 12);
    size_t at = file_header_size;
    // `at` never passes `size`, so the unsigned subtraction cannot wrap. With 40 bytes and `at`
    // 16, 24 remain: the header takes 16, and a length above 8 ends the loop.
    for (uint32_t n = 0; n < count && size - at >= section_header_size; ++n) {
        const uint8_t* header = bytes + at;
        const size_t length = pc::word_at(header + 6);
        if (size - at - section_header_size < length) break;
        const uint8_t* payload = header + section_header_size;
        at += section_header_size + length;
        // `at` has already moved on, so a damaged section is skipped and the next one still read.
        if (uint64_t(pc::quad_at(header + 8)) != section_checksum(header, payload, length)) continue;
        const Device* section = section_tagged(header);
        const uint16_t layout = pc::word_at(header + 4);
        // Tested only after the checksum, so a damaged version number does not pass for a newer
        // layout.
        if (section && layout > section->version) return StateVersion::newer;
        if (section && layout == section->version && length == section->size)
            std::memcpy(bytes_of(decoded) + section->offset, payload, length);
    }
    state = decoded;
    return StateVersion::ours;
}

}  // namespace host
