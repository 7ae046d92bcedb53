// The emulated PC's state: power-on values, the sections of the file, an
// older and a newer format, damage, runs as transactions, and files that are
// not what they seem.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../../../host/services/keyboard_bios.h"
#include "../../../../host/machine/state_file.h"
#include "../../../../host/machine/state_format.h"
#include "../../../../common/services.h"
#include "../../host_fixture.h"

namespace {

class State : public ScratchMachine {
protected:
    void SetUp() override {
        ScratchMachine::SetUp();
        start_machine("");
    }
    static std::string file_bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static void write_bytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The state another run would leave, put in place as every run does: power-on with `change` made.
    template <class Change>
    static void another_run_writes(Change change) {
        host::MachineState state;
        host::power_on(state);
        const std::string old = file_bytes("state");
        host::decode_state(reinterpret_cast<const uint8_t*>(old.data()), old.size(), state);
        change(state);
        const int directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(host::replace_file_in_locked(directory, "state", host::encode_state(state)), 0);
        ::close(directory);
    }
    // A new run's view of the state.
    static host::MachineState& next_run() {
        host::start_new_run();
        return host::machine_state();
    }
    static std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(State, PowerOnValuesAsTheBiosLeavesThem) {
    EXPECT_EQ(bios::read_data_area(0x00), 0xF8);
    EXPECT_EQ(bios::read_data_area(0x01), 0x03);
    EXPECT_EQ(bios::read_data_area(0x02), 0xF8);
    EXPECT_EQ(bios::read_data_area(0x03), 0x02);
    EXPECT_EQ(bios::read_data_area(0x04) | bios::read_data_area(0x06), 0);
    EXPECT_EQ(bios::read_data_area(0x17), 0x00);
    EXPECT_EQ(bios::read_data_area(0x49), 3);
    EXPECT_EQ(bios::read_data_area(0x4A), 80);
    EXPECT_EQ(bios::read_data_area(0x60), 0x07);
    EXPECT_EQ(bios::read_data_area(0x61), 0x06);
    EXPECT_EQ(bios::read_data_area(0x1A), bios::read_data_area(0x1C));
    EXPECT_EQ(bios::read_data_area(0x100), 0) << "past the data area";
    EXPECT_EQ(bios::read_port(0x21), 0xF8);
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
    bios::write_data_area(0x1234, 0x55);
    dos::set_interrupt_vector(0x0C, {0x0123, 0x4567});
    EXPECT_FALSE(std::filesystem::exists("state")) << "written once, at the end of the transaction";
    EXPECT_TRUE(host::end_machine_transaction());
    next_run();
    EXPECT_EQ(bios::read_port(0x21), 0xE0);
    EXPECT_EQ(bios::read_port(0x378), 0xFF);
    EXPECT_EQ(bios::read_data_area(0x17), 0x40);
    EXPECT_EQ(dos::get_interrupt_vector(0x0C).offset, 0x0123);
    EXPECT_EQ(dos::get_interrupt_vector(0x0C).segment, 0x4567);
    host::reset_machine_state();
    EXPECT_TRUE(host::end_machine_transaction());
    EXPECT_EQ(next_run().pic.mask, 0xF8);
    EXPECT_EQ(bios::read_data_area(0x17), 0x00);
}

TEST_F(State, ADamagedSectionAloneReturnsToPowerOn) {
    bios::write_port(0x21, 0x00);
    bios::write_data_area(0x17, 0x40);
    host::end_machine_transaction();
    std::string bytes = file_bytes("state");
    const size_t bda = bytes.find("BDA ");
    ASSERT_NE(bda, std::string::npos);
    bytes[bda + 16 + 0x17] = 0x20;
    write_bytes("state", bytes);
    EXPECT_EQ(next_run().bda.bytes[0x17], 0x00);
    EXPECT_EQ(host::machine_state().pic.mask, 0x00);

    // Cut short, the sections that are whole survive.
    write_bytes("state", bytes.substr(0, bytes.size() - 1));
    EXPECT_EQ(next_run().pic.mask, 0xF8);
    EXPECT_EQ(host::machine_state().bda.bytes[0x49], 3);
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
    std::memset(&record, 0xAA, sizeof record);
    record.clock_started = true;
    record.clock_offset_seconds = -86400 * 3650;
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
    EXPECT_GE(today.year, 2010) << "the offset, not the power_on";
    host::end_machine_transaction();
    start_machine("[clock]\npower_on = 1991-04-05 13:23:07\n");
    EXPECT_EQ(pc::clock_offset(host::machine_state().clock), -86400 * 3650) << "upgraded, still the same clock";
    EXPECT_EQ(host::machine_state().pic.mask, 0xF8);
}

// Another run, in a child process: it waits for this run's transaction to
// end, then makes its change on the state this run left.
TEST_F(State, ARunWaitsForTheTransactionOfAnotherAndChangesWhatThatLeft) {
    ASSERT_TRUE(host::type_ahead(0x3B00));  // F1, in this run's transaction
    dos::set_interrupt_vector(0x0B, {0x1234, 0xF000});
    const pid_t other = fork();
    if (other == 0) {
        host::forget_machine_state();
        host::MachineState& state = host::machine_state();
        pc::keyboard_store(state.bda, 0x1E61);
        pc::write_vector(state.vectors, 0x0B, {pc::read_vector(state.vectors, 0x0B).offset, 0x1000});
        _exit(host::end_machine_use() ? 0 : 1);
    }
    ::usleep(100000);
    EXPECT_FALSE(std::filesystem::exists("state")) << "the other run is still waiting";
    EXPECT_TRUE(host::end_machine_transaction());
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    host::MachineState& seen = host::machine_state();
    uint16_t word;
    ASSERT_TRUE(pc::keyboard_take(seen.bda, word));
    EXPECT_EQ(word, 0x3B00);
    ASSERT_TRUE(pc::keyboard_take(seen.bda, word));
    EXPECT_EQ(word, 0x1E61);
    EXPECT_FALSE(pc::keyboard_take(seen.bda, word));
    EXPECT_EQ(pc::read_vector(seen.vectors, 0x0B).offset, 0x1234);
    EXPECT_EQ(pc::read_vector(seen.vectors, 0x0B).segment, 0x1000);
}

// Between transactions the run sees what others stored; its own stored
// changes are the base of theirs, never written over them again.
TEST_F(State, EachTransactionStartsFromTheLatestState) {
    bios::write_data_area(0x17, 0x40);
    ASSERT_TRUE(host::end_machine_transaction());
    another_run_writes([](host::MachineState& state) { state.pic.mask = 0x00; });
    EXPECT_EQ(host::machine_state().pic.mask, 0x00);
    EXPECT_EQ(host::machine_state().bda.bytes[0x17], 0x40);
    ASSERT_TRUE(host::end_machine_transaction());
    another_run_writes([](host::MachineState& state) { state.pic.mask = 0x08; });
    const std::string theirs = file_bytes("state");
    EXPECT_EQ(host::machine_state().pic.mask, 0x08);
    ASSERT_TRUE(host::end_machine_transaction());
    EXPECT_EQ(file_bytes("state"), theirs) << "a transaction that changed nothing writes nothing";
    EXPECT_EQ(next_run().pic.mask, 0x08);
}

// A pass of a polling loop on a state nobody changed, after one that changed
// nothing, looks without the lock; should it change something after all,
// the change is stored only on the state it looked at.
TEST_F(State, APassThatLookedWithoutTheLockStoresOnlyOnTheStateItLookedAt) {
    bios::write_port(0x21, 0x00);
    ASSERT_TRUE(host::end_machine_transaction());
    EXPECT_EQ(bios::read_port(0x21), 0x00);
    ASSERT_TRUE(host::end_machine_transaction()) << "read again, changed nothing";

    EXPECT_EQ(bios::read_port(0x21), 0x00) << "looks, without the lock";
    const auto another_run_sets_caps_lock = [] {
        host::forget_machine_state();
        bios::write_data_area(0x17, 0x40);
        return host::end_machine_use() ? 0 : 1;
    };
    ASSERT_EQ(in_child(another_run_sets_caps_lock), 0) << "not kept waiting by the pass";
    bios::write_port(0x21, 0x08);
    EXPECT_FALSE(host::end_machine_transaction());
    EXPECT_NE(host::unstored_change_message().find("(another run changed it meanwhile)"), std::string::npos)
        << host::unstored_change_message();
    EXPECT_EQ(next_run().bda.bytes[0x17], 0x40);
    EXPECT_EQ(host::machine_state().pic.mask, 0x00);
}

// The lock is the machine directory's own: nothing planted where a lock file
// might be (a directory, a FIFO, a link to a device or to nowhere) stands in
// for it or keeps a change from being stored.
TEST_F(State, NoFilePlantedInTheMachineDirectoryTakesThePlaceOfTheLock) {
    const struct {
        const char* what;
        void (*plant)();
    } planted[] = {
        {"a directory", [] { std::filesystem::create_directory("state.lock"); }},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("state.lock", 0666), 0); }},
        {"a link to /dev/null", [] { std::filesystem::create_symlink("/dev/null", "state.lock"); }},
        {"a link to nowhere", [] { std::filesystem::create_symlink("elsewhere/lock", "state.lock"); }},
    };
    uint8_t mask = 0;
    for (const auto& layout : planted) {
        layout.plant();
        next_run();
        bios::write_port(0x21, ++mask);
        EXPECT_TRUE(host::end_machine_use()) << layout.what;
        EXPECT_EQ(next_run().pic.mask, mask) << layout.what;
        EXPECT_FALSE(std::filesystem::exists("elsewhere"));
        std::filesystem::remove("state.lock");
    }
}

TEST_F(State, AStateReplacesALinkAndNeverWritesThroughIt) {
    write_bytes("target", "keep");
    std::filesystem::create_symlink("target", "state");
    bios::write_port(0x21, 0x00);
    EXPECT_TRUE(host::end_machine_transaction());
    EXPECT_EQ(file_bytes("target"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink("state"));
}

TEST_F(State, WhatIsNoRegularFileReadsAsPowerOnAtOnceAndLeavesNothingBehind) {
    ASSERT_EQ(::mkfifo("state", 0666), 0);
    EXPECT_EQ(next_run().pic.mask, 0xF8);
    std::filesystem::remove("state");
    std::filesystem::create_symlink("/dev/zero", "state");
    EXPECT_EQ(next_run().pic.mask, 0xF8);
    std::filesystem::remove("state");

    // Far longer than any state: only as much is read as the format can reach.
    bios::write_port(0x21, 0x00);
    host::end_machine_transaction();
    std::filesystem::resize_file("state", std::filesystem::file_size("state") + (uint64_t(1) << 30));
    EXPECT_EQ(next_run().pic.mask, 0x00);
    std::filesystem::remove("state");
}

// A directory in the state's place cannot be replaced, not even by root.
TEST_F(State, AChangeThatCannotBeWrittenIsRefusedAndLeavesNothingBehind) {
    std::filesystem::create_directory("state");
    const auto before = entries();
    bios::write_port(0x21, 0x11);
    EXPECT_FALSE(host::end_machine_transaction());
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(host::unstored_change_message().rfind(std::filesystem::current_path().string() + "/state: ", 0), 0u)
        << host::unstored_change_message();
    EXPECT_NE(host::unstored_change_message().find("cannot be stored (Is a directory)"), std::string::npos)
        << host::unstored_change_message();

    // What every run makes alike (hardware powered on afresh) is no failure when it cannot be stored.
    start_machine("[serial]\n2F8 =\n");
    EXPECT_EQ(bios::read_port(0x2FB), 0xFF);
    EXPECT_TRUE(host::end_machine_use());
    EXPECT_EQ(entries(), before);
}

// A state of a later format (or with a section of a later layout) is read as
// power-on, and no run writes over it, not even with what every run makes alike.
TEST_F(State, ANewerStateIsNeverWrittenOver) {
    bios::write_port(0x21, 0x00);
    ASSERT_TRUE(host::end_machine_transaction());
    std::string later_format = file_bytes("state");
    later_format[8] = 3;
    std::string later_section = file_bytes("state");
    const size_t pic = later_section.find("PIC ");
    ASSERT_NE(pic, std::string::npos);
    later_section[pic + 4] = 2;
    // The section's checksum covers its version: made right again, as a newer version writes it.
    uint64_t checksum = 14695981039346656037ull;
    for (size_t i = 0; i < 8; ++i) checksum = (checksum ^ uint8_t(later_section[pic + i])) * 1099511628211ull;
    for (size_t i = 16; i < 16 + sizeof(pc::Pic); ++i)
        checksum = (checksum ^ uint8_t(later_section[pic + i])) * 1099511628211ull;
    for (int i = 0; i < 8; ++i) later_section[pic + 8 + i] = char(uint8_t(checksum >> (8 * i)));

    for (const std::string& newer : {later_format, later_section}) {
        write_bytes("state", newer);
        start_machine("[clock]\npower_on = 1991-04-05 13:23:07\n[serial]\n2F8 =\n");
        EXPECT_EQ(host::machine_state().pic.mask, 0xF8) << "looked at as power-on";
        EXPECT_EQ(dos::get_date().year, 1991);
        EXPECT_TRUE(host::end_machine_transaction()) << "only looked";
        EXPECT_EQ(file_bytes("state"), newer);
        bios::write_data_area(0x17, 0x40);
        EXPECT_FALSE(host::end_machine_transaction());
        EXPECT_NE(host::unstored_change_message().find("(it was written by a newer version)"), std::string::npos)
            << host::unstored_change_message();
        EXPECT_EQ(file_bytes("state"), newer);
    }
}

}  // namespace
