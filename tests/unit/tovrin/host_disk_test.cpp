/*
 * Checks how the emulated DOS drives behave on real host storage, including storage that does not
 * answer. Calls that may hang are given a time limit, and a FUSE mount without a server plays the
 * dead drive. Tests that change mounts or limits run in a child process, so the test program
 * itself keeps its own. The rest covers current directories kept per drive and the selection of
 * drives.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <chrono>
#include <string>

#include "../../../host/system/bounded_call.h"
#include "../../../host/drives/local_file_system.h"
#include "../../../common/services.h"
#include "../../../tovrin/checks.h"
#include "tovrin_machine.h"

namespace {

using HostDisk = EmulatedMachine;

// The steady clock is not moved by changes to the system time, so the limits below hold.
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Distinct from the 0 and 1 with which a child reports its check, so a missing privilege is not
// taken for a failure.
constexpr int cannot_set_up = 77;

TEST_F(HostDisk, ABoundedCallGivesItsAnswerOrGivesUpInTime) {
    // This value needs more than 32 bits, so an answer cut to an int would show.
    EXPECT_EQ(host::answer_within_bound([] { return int64_t(1) << 40; }), int64_t(1) << 40);
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    // Opening a pipe that nobody writes to waits for ever.
    EXPECT_FALSE(host::answer_within_bound([] { return int64_t(open("fifo", O_RDONLY)); }));
    // The lower limit catches a call that gives up without waiting, the upper one a call that
    // waits too long.
    EXPECT_GE(seconds_since(start), 1.9);
    EXPECT_LT(seconds_since(start), 4.0);
}

// Runs `check` in a child with a mount namespace of its own, in which a FUSE
// file system whose server never answers is mounted at `directory`: every
// look into it waits. Skips where no such mount can be had.
template <class Check>
void with_dead_mount_at(const char* directory, Check check) {
    const int outcome = in_child([&] {
        // Making every mount private, down from the root, keeps the new mount from spreading to
        // the parent's namespace.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return cannot_set_up;
        // The descriptor stays open and its requests are not read. Closing it would end the
        // connection, and look-ups would then fail at once instead of waiting.
        const int fuse = open("/dev/fuse", O_RDWR);
        const std::string options = "fd=" + std::to_string(fuse) + ",rootmode=40000,user_id=0,group_id=0";
        if (fuse < 0 || mount("batkit", directory, "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            return cannot_set_up;
        alarm(10);  // a look into the mount after all fails the check instead of hanging the test
        return check() ? 0 : 1;
    });
    // The skip returns from this helper, not from its caller, so calls to it should stand last in
    // a test.
    if (outcome == cannot_set_up) GTEST_SKIP() << "no FUSE mount in a mount namespace of its own here";
    EXPECT_EQ(outcome, 0);
}

TEST_F(HostDisk, ADriveThatDoesNotAnswerIsNotReady) {
    // The map is loaded before the child is made, which inherits it; the mount then covers D in
    // the child alone.
    map_drives("D = D\n");
    std::filesystem::create_directory("D");
    with_dead_mount_at("D", [] {
        const auto start = std::chrono::steady_clock::now();
        const bool ready = drive_is_ready('D');
        // Taken before the next two calls, so the 4 seconds apply to the readiness test, and the 8
        // seconds below to the three calls together.
        const bool in_time = seconds_since(start) < 4.0;
        const bool space_refused = free_disk_bytes('D') == -1;
        const bool path_refused = !path_exists('D', "X");
        return !ready && in_time && space_refused && path_refused && seconds_since(start) < 8.0;
    });
}

TEST_F(HostDisk, OnlyWhatLiesOnALocalFileSystemIsLookedAtDirectly) {
    // The name holds a space, which Linux writes as \040 in its mount tables.
    std::filesystem::create_directory("dead mount");
    std::filesystem::create_directory_symlink("dead mount", "link");
    with_dead_mount_at("dead mount", [] {
        const bool local_here = host::lies_on_local_file_system(std::filesystem::current_path());
        // The mount has to be recognised by its name, through a link and through a path with .. in
        // it, without a look inside: such a look would wait until the alarm ends the child.
        const bool dead_mount = !host::lies_on_local_file_system("dead mount") &&
                                !host::lies_on_local_file_system("link/below") &&
                                !host::lies_on_local_file_system("./link/../dead mount/x");
        // A path that does not exist counts as local when it would lie on a local file system.
        const bool not_there = host::lies_on_local_file_system("nowhere/x");
        return local_here && dead_mount && not_there;
    });
}

TEST_F(HostDisk, FreeMemoryFollowsTheProcesssLimits) {
    EXPECT_EQ(in_child([] {
                  std::ifstream status("/proc/self/status");
                  long long data_kilobytes = -1;
                  // VmData gives the data size in kilobytes. The 7 skips the label, and the
                  // conversion stops before the unit.
                  for (std::string line; std::getline(status, line);)
                      if (line.rfind("VmData:", 0) == 0) data_kilobytes = std::stoll(line.substr(7));
                  constexpr long long room = 16 << 20;
                  rlimit limit;
                  getrlimit(RLIMIT_DATA, &limit);
                  // The limit is set 16 MiB above what is already in use, so that is the room
                  // left.
                  limit.rlim_cur = rlim_t(data_kilobytes * 1024 + room);
                  if (data_kilobytes < 0 || setrlimit(RLIMIT_DATA, &limit) != 0) return cannot_set_up;
                  const int64_t free = dos::free_memory();
                  // Between 15 and 16 MiB passes, as the process may have taken a little more
                  // memory since the size was read.
                  return free <= room && free > room - (1 << 20) ? 0 : 1;
              }),
              0);
    EXPECT_GT(dos::free_memory(), 0);
}

TEST_F(HostDisk, CurrentDirectoriesAreKeptPerDrive) {
    // D is made the current drive, so drive number 0 below means D until another is selected.
    map_drives("D = D\ncurrent = D\n");
    std::filesystem::create_directories("D/Alpha/Beta");
    std::filesystem::create_directories("C/ONE");
    dos::DirectoryText directory;
    EXPECT_EQ(dos::get_current_directory(0, directory), dos::no_error);
    EXPECT_EQ(directory.length, 0);
    EXPECT_EQ(dos::change_directory("alpha\\beta"), dos::error_path_not_found);  // the working directory is outside D
    // Names match in either case, but the directory is reported in the host's spelling.
    EXPECT_EQ(dos::change_directory("D:ALPHA\\BETA"), dos::no_error);
    EXPECT_EQ(dos::get_current_directory(4, directory), dos::no_error);
    EXPECT_EQ(std::string(directory.chars, directory.length), "Alpha\\Beta");
    EXPECT_EQ(dos::change_directory("D:.."), dos::no_error);
    EXPECT_EQ(dos::get_current_directory(0, directory), dos::no_error);
    EXPECT_EQ(std::string(directory.chars, directory.length), "Alpha");
    // Changing C's directory leaves D as the current drive, which the host path further down
    // relies on.
    EXPECT_EQ(dos::change_directory("C:ONE"), dos::no_error);
    EXPECT_EQ(dos::get_current_directory(3, directory), dos::no_error);
    EXPECT_EQ(std::string(directory.chars, directory.length), "ONE");
    EXPECT_EQ(dos::get_current_directory(1, directory), dos::error_invalid_drive);

    // A host path names a directory of the current drive when it lies within it.
    std::filesystem::current_path("D");
    // D's own directory is Alpha at this point, which holds no alpha/beta, so the path can be
    // found from the host's working directory alone.
    EXPECT_EQ(dos::change_directory("alpha/beta"), dos::no_error);
    EXPECT_EQ(dos::get_current_directory(0, directory), dos::no_error);
    EXPECT_EQ(std::string(directory.chars, directory.length), "Alpha\\Beta");
    // The relative host paths that follow start from the scratch directory again.
    std::filesystem::current_path("..");

    // One longer than DOS's 64 characters is handed over whole.
    const std::string deep = "D/" + std::string(40, 'a') + "/" + std::string(40, 'b');
    std::filesystem::create_directories(deep);
    const std::string dos_path = "D:\\" + deep.substr(2);
    // The two names and their separator make 81 characters.
    EXPECT_EQ(dos::change_directory(Text(dos_path.data(), int(dos_path.size()))), dos::no_error);
    EXPECT_EQ(dos::get_current_directory(0, directory), dos::no_error);
    EXPECT_EQ(std::string(directory.chars, directory.length), std::string(40, 'a') + "\\" + std::string(40, 'b'));
}

TEST_F(HostDisk, SelectingADriveThatIsNotThereChangesNothing) {
    // Drives count from 0 here, so this asks for A, which is not there, and C stays current; 25 is
    // Z.
    dos::select_drive(0);
    EXPECT_EQ(dos::current_drive(), 2);
    dos::select_drive(25);
    EXPECT_EQ(dos::current_drive(), 25);
}

}  // namespace
