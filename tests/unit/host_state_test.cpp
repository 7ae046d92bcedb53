// The emulated PC's state: power-on values, the sections of the file, an
// older format, damage, concurrent runs, and files that are not what they
// seem.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../host/services/keyboard_bios.h"
#include "../../host/machine/state_format.h"
#include "../../common/services.h"
#include "host_fixture.h"

namespace {

// Plays several runs of the program within one process. The file "state" carries values from run
// to run, and next_run makes the host read it afresh, so a test can alter the file in between.
class State : public ScratchMachine {
protected:
    void SetUp() override {
        ScratchMachine::SetUp();
        start_machine("");
    }
    // A file that does not exist gives an empty string, which another_run_writes relies on before
    // the first commit.
    static std::string file_bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static void write_bytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The state another run would leave: power-on with `change` made.
    template <class Change>
    static void another_run_writes(Change change) {
        // Power-on values go in first, because the file may be missing and decoding then has no
        // bytes to take values from. The result goes straight to the file, past this run's copy in
        // memory.
        host::MachineState state;
        host::power_on(state);
        const std::string old = file_bytes("state");
        host::decode_state(reinterpret_cast<const uint8_t*>(old.data()), old.size(), state);
        change(state);
        write_bytes("state", host::encode_state(state));
    }
    // A new run's view of the state.
    static host::MachineState& next_run() {
        host::start_new_run();
        return host::machine_state();
    }
    // Sorted because a directory is listed in no fixed order, and two listings are to be compared.
    static std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(State, PowerOnValuesAsTheBiosLeavesThem) {
    // Port addresses are stored low byte first: F8 03 is 0x3F8 for the first serial port, F8 02 is
    // 0x2F8 for the second.
    EXPECT_EQ(bios::read_data_area(0x00), 0xF8);
    EXPECT_EQ(bios::read_data_area(0x01), 0x03);
    EXPECT_EQ(bios::read_data_area(0x02), 0xF8);
    EXPECT_EQ(bios::read_data_area(0x03), 0x02);
    // The OR is 0 only if both bytes are, so one check covers the third and fourth serial ports.
    EXPECT_EQ(bios::read_data_area(0x04) | bios::read_data_area(0x06), 0);
    EXPECT_EQ(bios::read_data_area(0x17), 0x00);
    EXPECT_EQ(bios::read_data_area(0x49), 3);
    EXPECT_EQ(bios::read_data_area(0x4A), 80);
    EXPECT_EQ(bios::read_data_area(0x60), 0x07);
    EXPECT_EQ(bios::read_data_area(0x61), 0x06);
    // Equal head and tail indexes mean an empty keyboard buffer.
    EXPECT_EQ(bios::read_data_area(0x1A), bios::read_data_area(0x1C));
    EXPECT_EQ(bios::read_data_area(0x100), 0) << "past the data area";
    EXPECT_EQ(bios::read_port(0x21), 0xF8);
    // Reads of these ports give FF, as from a bus where nothing answers.
    for (const uint16_t port : {0x20, 0x3F0, 0x300, 0x378, 0xFFFF}) EXPECT_EQ(bios::read_port(port), 0xFF) << port;
    EXPECT_EQ(bios::read_port(0x3FB), 0x03) << "the UARTs at 9600 baud 8N1";
    EXPECT_EQ(bios::read_port(0x2FD), 0x60);
    const dos::FarPointer timer = dos::get_interrupt_vector(0x08), serial = dos::get_interrupt_vector(0x0C);
    EXPECT_EQ(timer.segment, 0xF000);
    EXPECT_EQ(timer.offset, 0xFEA5);
    EXPECT_EQ(serial.segment, 0xF000);
    EXPECT_EQ(serial.offset, 0xFF53);
    EXPECT_EQ(dos::get_interrupt_vector(0x60).segment, 0);
    EXPECT_FALSE(std::filesystem::exists("state")) << "reading changes nothing";
}

TEST_F(State, ChangesAreKeptForTheNextRunAndAnEmptyBusIgnoresWrites) {
    bios::write_port(0x21, 0xE0);
    bios::write_port(0x378, 0x12);
    bios::write_data_area(0x17, 0x40);
    // This offset lies past the data area's 256 bytes, so it must be ignored without disturbing
    // the values checked below.
    bios::write_data_area(0x1234, 0x55);
    // The initialiser takes the offset first and the segment second, as the two checks after the
    // next run show.
    dos::set_interrupt_vector(0x0C, {0x0123, 0x4567});
    EXPECT_FALSE(std::filesystem::exists("state")) << "written once, at the end of the run";
    EXPECT_TRUE(host::commit_machine_state());
    next_run();
    EXPECT_EQ(bios::read_port(0x21), 0xE0);
    EXPECT_EQ(bios::read_port(0x378), 0xFF);
    EXPECT_EQ(bios::read_data_area(0x17), 0x40);
    EXPECT_EQ(dos::get_interrupt_vector(0x0C).offset, 0x0123);
    EXPECT_EQ(dos::get_interrupt_vector(0x0C).segment, 0x4567);
    // Once the reset has succeeded, a new run finds power-on values again, so the E0 and 40 stored
    // above are gone.
    EXPECT_TRUE(host::reset_machine_state());
    EXPECT_EQ(next_run().pic.mask, 0xF8);
    EXPECT_EQ(bios::read_data_area(0x17), 0x00);
}

TEST_F(State, ADamagedSectionAloneReturnsToPowerOn) {
    bios::write_port(0x21, 0x00);
    bios::write_data_area(0x17, 0x40);
    host::commit_machine_state();
    std::string bytes = file_bytes("state");
    const size_t bda = bytes.find("BDA ");
    ASSERT_NE(bda, std::string::npos);
    // A section's contents begin 16 bytes after the start of its tag, so this turns stored byte
    // 0x17 from 40 into 20. The section is then rejected as a whole: the next run reads 00,
    // neither 40 nor 20, while the interrupt mask from another section is still the stored 00.
    bytes[bda + 16 + 0x17] = 0x20;
    write_bytes("state", bytes);
    EXPECT_EQ(next_run().bda.bytes[0x17], 0x00);
    EXPECT_EQ(host::machine_state().pic.mask, 0x00);

    // Cut short, the sections that are whole survive.
    write_bytes("state", bytes.substr(0, bytes.size() - 1));
    // The missing last byte spoils the section with the interrupt mask, which goes back from 00 to
    // F8.
    EXPECT_EQ(next_run().pic.mask, 0xF8);
    EXPECT_EQ(host::machine_state().bda.bytes[0x49], 3);
    // The cases run from an empty file to a correct magic followed by zeros. Lengths are given
    // explicitly where zero bytes are meant, since a plain literal would end at the first one.
    for (const std::string& garbage : {std::string(), std::string("garbage"), std::string(100, '\xFF'),
                                       bytes.substr(0, 20), "BATKITPC" + std::string(8, '\x00')}) {
        write_bytes("state", garbage);
        EXPECT_EQ(next_run().pic.mask, 0xF8);
    }
}

// A state as version 1 wrote it: magic, version, size, FNV-1a checksum, and
// the raw record {bool clock_started; int64 clock_offset_seconds} with its
// padding.
TEST_F(State, AVersionOneStateKeepsItsClock) {
    struct {
        bool clock_started;
        int64_t clock_offset_seconds;
    } record;
    // The padding gets a known nonzero value, because the checksum covers it too. The fill has to
    // come before the two assignments, or it would overwrite them.
    std::memset(&record, 0xAA, sizeof record);
    record.clock_started = true;
    record.clock_offset_seconds = -86400 * 3650;
    // FNV-1a starts from this basis, then for each byte does the XOR first and the multiplication
    // second. The bytes are read as unsigned, since a negative char would be sign-extended and
    // change the upper bits as well.
    uint64_t checksum = 14695981039346656037ull;
    for (size_t i = 0; i < sizeof record; ++i)
        checksum = (checksum ^ reinterpret_cast<const unsigned char*>(&record)[i]) * 1099511628211ull;
    struct {
        char magic[8];
        uint32_t version;
        uint32_t size;
        uint64_t checksum;
    } header = {{'B', 'A', 'T', 'K', 'I', 'T', 'P', 'C'}, 1, sizeof record, checksum};
    write_bytes("state", std::string(reinterpret_cast<const char*>(&header), sizeof header) +
                             std::string(reinterpret_cast<const char*>(&record), sizeof record));
    start_machine("[clock]\npower_on = 1991-04-05 13:23:07\n");
    EXPECT_TRUE(pc::clock_started(host::machine_state().clock));
    EXPECT_EQ(pc::clock_offset(host::machine_state().clock), -86400 * 3650);
    const dos::Date today = dos::get_date();
    // The offset puts the clock about ten years behind the host. A year of 1991 would mean that
    // the power_on setting had started the clock again.
    EXPECT_GE(today.year, 2010) << "the offset, not the power_on";
    // Stores the state that was read from the old format, so the second start checks that the
    // offset outlives the rewrite.
    host::commit_machine_state();
    start_machine("[clock]\npower_on = 1991-04-05 13:23:07\n");
    EXPECT_EQ(pc::clock_offset(host::machine_state().clock), -86400 * 3650) << "upgraded, still the same clock";
    EXPECT_EQ(host::machine_state().pic.mask, 0xF8);
}

TEST_F(State, ConcurrentRunsKeepEachOthersChanges) {
    bios::write_data_area(0x17, 0x40);  // this run, not yet written
    another_run_writes([](host::MachineState& state) {
        state.pic.mask = 0x00;
        state.bda.bytes[0x18] = 0x01;
    });
    EXPECT_EQ(host::machine_state().pic.mask, 0xF8) << "not seen before a refresh";
    // Takes in what the file now holds and lays this run's own changes over it. The other run's
    // file has 00 at byte 0x17, yet the 40 written here wins, because this run changed that byte.
    host::refresh_machine_state();
    EXPECT_EQ(host::machine_state().pic.mask, 0x00);
    EXPECT_EQ(host::machine_state().bda.bytes[0x17], 0x40) << "own change kept on top";

    dos::set_interrupt_vector(0x0B, {1, 2});
    // Builds on the file as it stands, so the 01 at byte 0x18 is still in it. The commit has to
    // merge with this newer file, not with the one seen at the refresh.
    another_run_writes([](host::MachineState& state) { state.pic.mask = 0x08; });
    EXPECT_TRUE(host::commit_machine_state());
    const host::MachineState& seen = next_run();
    EXPECT_EQ(seen.pic.mask, 0x08);
    EXPECT_EQ(seen.bda.bytes[0x17], 0x40);
    // Bytes 0x17 and 0x18 lie side by side but come from different runs: outside the keyboard
    // buffer the data area is merged byte by byte.
    EXPECT_EQ(seen.bda.bytes[0x18], 0x01);
    EXPECT_EQ(pc::read_vector(seen.vectors, 0x0B).segment, 2);
}

// The type-ahead ring and its indexes are one thing: this run's keys are
// kept whole, never mixed byte by byte with another run's (F1's character
// byte 00 with an "a" typed meanwhile would make a key nobody typed).
TEST_F(State, TheKeyboardBufferIsMergedWhole) {
    ASSERT_TRUE(host::type_ahead(0x3B00));
    another_run_writes([](host::MachineState& state) {
        pc::keyboard_store(state.bda, 0x1E61);
        pc::keyboard_store(state.bda, 0x3062);
        // The shift flags are outside the ring, so this change has to survive even though the
        // other run's two keys do not.
        state.bda.bytes[0x17] = 0x20;
    });
    EXPECT_TRUE(host::commit_machine_state());
    host::MachineState& seen = next_run();
    EXPECT_EQ(seen.bda.bytes[0x17], 0x20);
    uint16_t word;
    ASSERT_TRUE(pc::keyboard_take(seen.bda, word));
    EXPECT_EQ(word, 0x3B00);
    // Exactly one key is left. The ring was replaced as a whole, so nothing of the other run's "a"
    // and "b" remains behind the F1.
    EXPECT_FALSE(pc::keyboard_take(seen.bda, word));
}

TEST_F(State, WritesNothingWithoutTheLockAndFollowsNoLink) {
    // A directory under the lock's name keeps the lock from being taken, and without it the commit
    // must fail and create no state.
    std::filesystem::create_directory("state.lock");
    bios::write_port(0x21, 0x00);
    EXPECT_FALSE(host::commit_machine_state());
    EXPECT_FALSE(std::filesystem::exists("state"));
    EXPECT_EQ(bios::read_port(0x21), 0x00) << "the run itself still sees its change";
    std::filesystem::remove("state.lock");

    std::filesystem::create_symlink("elsewhere/lock", "state.lock");
    // Starts again from the stored state, which drops the change the failed commit left in memory.
    next_run();
    bios::write_port(0x21, 0x00);
    EXPECT_FALSE(host::commit_machine_state());
    EXPECT_FALSE(std::filesystem::exists("elsewhere"));
    std::filesystem::remove("state.lock");

    // No fixed temporary name: a FIFO or link there is never opened.
    ASSERT_EQ(::mkfifo("state.new", 0666), 0);
    std::filesystem::create_symlink("target", "state.tmp");
    next_run();
    bios::write_port(0x21, 0x00);
    EXPECT_TRUE(host::commit_machine_state());
    EXPECT_FALSE(std::filesystem::exists("target"));
    std::filesystem::remove("state.new");
    std::filesystem::remove("state.tmp");
    // Clears the name so that a link can take its place below.
    std::filesystem::remove("state");

    // A link as the state is replaced, never written through.
    write_bytes("target", "keep");
    std::filesystem::create_symlink("target", "state");
    next_run();
    bios::write_port(0x21, 0x00);
    EXPECT_TRUE(host::commit_machine_state());
    EXPECT_EQ(file_bytes("target"), "keep");
    // The commit put a regular file where the link was, and the link's target kept its text.
    EXPECT_FALSE(std::filesystem::is_symlink("state"));
}

TEST_F(State, WhatIsNoRegularFileReadsAsPowerOnAtOnceAndLeavesNothingBehind) {
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so the read
    // must not block.
    ASSERT_EQ(::mkfifo("state", 0666), 0);
    EXPECT_EQ(next_run().pic.mask, 0xF8);
    std::filesystem::remove("state");
    // This device never reaches an end, so reading until end of file would not return.
    std::filesystem::create_symlink("/dev/zero", "state");
    EXPECT_EQ(next_run().pic.mask, 0xF8);
    std::filesystem::remove("state");

    // Far longer than any state: only as much is read as the format can reach.
    bios::write_port(0x21, 0x00);
    host::commit_machine_state();
    // Adds 1 GiB of zeros behind a valid state. The extra length must not spoil the sections
    // before it, so the mask is still the stored 00.
    std::filesystem::resize_file("state", std::filesystem::file_size("state") + (uint64_t(1) << 30));
    EXPECT_EQ(next_run().pic.mask, 0x00);
    std::filesystem::remove("state");

    std::filesystem::create_directory("state");
    // Listed before the commit fails, so a temporary file left behind would show up as an extra
    // name.
    const auto before = entries();
    bios::write_port(0x21, 0x11);
    EXPECT_FALSE(host::commit_machine_state());
    EXPECT_EQ(entries(), before);
}

}  // namespace
