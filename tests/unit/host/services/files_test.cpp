/*
 * Checks how the DOS file calls act on real files in scratch directories that stand for drives C
 * and D. The central rule is that a created file takes its name only when it is closed, so a
 * killed run, a failed write or a rival run leaves either the old file or a whole new one. Tests
 * prepare the directory with plain host calls, act through the dos functions and then compare the
 * directory's entries and contents. Work that must die, be limited or compete is done in child
 * processes, so that the test process itself is unharmed.
 */
#include <dirent.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "../../../../common/services.h"
#include "../../host_fixture.h"

namespace {

class HostFiles : public ScratchMachine {
protected:
    void SetUp() override {
        ScratchMachine::SetUp();
        start_machine("[drives]\nD = D read-only\n");
        std::filesystem::create_directories("C");
        std::filesystem::create_directories("D");
        // A FIFO or a device that was waited on would stop the test here instead of hanging it.
        alarm(20);
    }
    void TearDown() override {
        // Without this the pending alarm would go off in a later test and end the whole test
        // program.
        alarm(0);
        ScratchMachine::TearDown();
    }
    static std::string content(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::set<std::string> entries(const std::string& directory) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            names.insert(entry.path().filename().string());
        return names;
    }
    // The file is closed even after a failed write, so that its handle is given back. The write's
    // error is returned before the close's, and success means that both went well.
    static int write_whole_file(Text path, Text bytes) {
        dos::File file;
        if (const int error = dos::create_file(path, file); error != dos::no_error) return error;
        const int written = dos::write_file(file, bytes);
        const int closed = dos::close_file(file);
        return written != dos::no_error ? written : closed;
    }
};

TEST_F(HostFiles, ACreatedFileIsUnnamedUntilClosedAndReplacesALinkInsteadOfFollowingIt) {
    make_file("victim", 0, "keep me");
    // A link's relative target counts from the link's own directory, so from C this names the
    // victim file one level up.
    std::filesystem::create_symlink("../victim", "C/STATE.$$$");
    dos::File file;
    ASSERT_EQ(dos::create_file("C:\\STATE.$$$", file), dos::no_error);
    ASSERT_EQ(dos::write_file(file, "new"), dos::no_error);
    // With the new bytes written but the file still open, the directory shows just the old link:
    // the new file has no name there yet.
    EXPECT_EQ(entries("C"), std::set<std::string>{"STATE.$$$"});
    EXPECT_TRUE(std::filesystem::is_symlink("C/STATE.$$$"));
    ASSERT_EQ(dos::close_file(file), dos::no_error);
    EXPECT_EQ(content("victim"), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink("C/STATE.$$$"));
    EXPECT_EQ(content("C/STATE.$$$"), "new");
    EXPECT_EQ(entries("C"), std::set<std::string>{"STATE.$$$"});
}

TEST_F(HostFiles, ARunKilledWhileWritingLeavesNothingBehind) {
    make_file("C/STATE.$$$", 0, "old");
    EXPECT_EQ(in_child([] {
                  dos::File file;
                  if (dos::create_file("C:\\STATE.$$$", file) != dos::no_error) return 1;
                  dos::write_file(file, "half a rec");
                  // SIGKILL cannot be caught, so no cleanup code of the child runs. The -1
                  // expected from in_child stands for this death by signal, as against the exit
                  // codes 1 and 2.
                  raise(SIGKILL);
                  return 2;
              }),
              -1);
    EXPECT_EQ(entries("C"), std::set<std::string>{"STATE.$$$"});
    EXPECT_EQ(content("C/STATE.$$$"), "old");
}

TEST_F(HostFiles, WhatAKilledRunLeftBesideTheTargetGoesWithTheNextReplacement) {
    // The name used beside the target is the target's own between a dot and \".~\". It is the same
    // for every run, so the next replacement of STATE.$$$ finds this leftover and can clear it.
    make_file("C/.STATE.$$$.~", 0, "left by a run killed between naming and renaming");
    EXPECT_EQ(write_whole_file("C:\\STATE.$$$", "new"), dos::no_error);
    EXPECT_EQ(entries("C"), std::set<std::string>{"STATE.$$$"});
    EXPECT_EQ(content("C/STATE.$$$"), "new");
    // What is there and cannot go (a directory) leaves the new file to the staging directory.
    std::filesystem::create_directory("C/.STATE.$$$.~");
    EXPECT_EQ(write_whole_file("C:\\STATE.$$$", "newer"), dos::no_error);
    EXPECT_EQ(entries("C"), (std::set<std::string>{"STATE.$$$", ".STATE.$$$.~"}));
    EXPECT_EQ(content("C/STATE.$$$"), "newer");
}

// While another run's replacement holds the directory's lock, the new file
// is named in the staging directory.
class HostFilesLocked : public HostFiles {
protected:
    void SetUp() override {
        HostFiles::SetUp();
        // A flock lock belongs to the open file description, not to the process. The code under
        // test opens the directory for itself, so it meets this lock as if another run held it.
        lock_ = open("C", O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(flock(lock_, LOCK_EX), 0);
    }
    void TearDown() override {
        // Closing the only descriptor of this description also releases the lock.
        close(lock_);
        HostFiles::TearDown();
    }

private:
    int lock_ = -1;
};

TEST_F(HostFilesLocked, WhatAKilledRunLeftInTheStagingDirectoryGoesWithALaterReplacement) {
    // The 0 gives these two files an old time stamp. Age, not the target's name, decides here: the
    // leftover of OTHER.$$$ goes as well when STATE.$$$ is replaced.
    for (const char* name : {"C/.batkit~/.STATE.$$$.~0123456789ABCDEF", "C/.batkit~/.OTHER.$$$.~0123456789ABCDEF"})
        make_file(name, 0, "left by a killed run");
    const char* recent = "C/.batkit~/.STATE.$$$.~FEDCBA9876543210";  // perhaps another run's, still being written
    make_file(recent);
    // A fresh time stamp is what protects this file from removal, and while it stays the staging
    // directory is not empty and stays too.
    std::filesystem::last_write_time(recent, std::filesystem::file_time_type::clock::now());
    EXPECT_EQ(write_whole_file("C:\\STATE.$$$", "new"), dos::no_error);
    EXPECT_EQ(entries("C"), (std::set<std::string>{"STATE.$$$", ".batkit~"}));
    EXPECT_EQ(entries("C/.batkit~"), std::set<std::string>{".STATE.$$$.~FEDCBA9876543210"});
    // Once nothing is left in it, the staging directory goes too.
    std::filesystem::remove(recent);
    EXPECT_EQ(write_whole_file("C:\\STATE.$$$", "newer"), dos::no_error);
    EXPECT_EQ(entries("C"), std::set<std::string>{"STATE.$$$"});
    EXPECT_EQ(content("C/STATE.$$$"), "newer");
}

TEST_F(HostFilesLocked, AStagingDirectoryThatOthersMayChangeIsNotUsed) {
    std::filesystem::create_directory("elsewhere");
    // These names must all survive: a fresh one of the same target, one without the 16 hex digits,
    // and one of another target.
    const std::set<std::string> beside = {".STATE.$$$.~FEDCBA9876543210", ".STATE.$$$.~mine",
                                          ".OTHER.$$$.~0123456789ABCDEF"};
    for (const bool planted_link : {false, true}) {
        SCOPED_TRACE(planted_link ? "a link" : "a directory anyone may write in");
        if (planted_link) {
            std::filesystem::create_directory_symlink("../elsewhere", "C/.batkit~");
        } else {
            std::filesystem::create_directory("C/.batkit~");
            // The mode given when a directory is created is cut by the umask, so chmod is needed
            // to make it really writable for all.
            chmod("C/.batkit~", 0777);
        }
        // Then the new file is named beside the target, and nothing else there
        // is removed, not even what looks like a killed run's leftover: only the
        // run's own names are its to remove.
        make_file("C/.STATE.$$$.~0123456789ABCDEF", 0, "left by a killed run");
        for (const std::string& name : beside) {
            make_file("C/" + name);
            std::filesystem::last_write_time("C/" + name, std::filesystem::file_time_type::clock::now());
        }
        EXPECT_EQ(write_whole_file("C:\\STATE.$$$", "new"), dos::no_error);
        std::set<std::string> expected = beside;
        expected.insert({"STATE.$$$", ".batkit~", ".STATE.$$$.~0123456789ABCDEF"});
        EXPECT_EQ(entries("C"), expected);
        // Neither the open directory nor the place the link leads to may have received a file, not
        // even one left behind.
        EXPECT_TRUE(entries("C/.batkit~").empty());
        EXPECT_TRUE(entries("elsewhere").empty());
        // Clears C for the second round. remove_all takes a link itself away and does not follow
        // it, so the name .batkit~ is free again in either case.
        for (const std::string& name : expected) std::filesystem::remove_all("C/" + name);
    }
}

TEST_F(HostFiles, ReplacementsOfOneFileAtOneMomentAllLandWhole) {
    constexpr int runs = 16, passes = 40;
    // The pipe is a starting gate. Nothing is ever written to it: the children block in read until
    // the last write end is closed, and then all of them get end of file together.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int run = 0; run < runs; ++run)
        if (const pid_t child = fork(); child == 0) {
            // A child that kept its copy of the write end would hold the gate shut for itself and
            // the others, as end of file comes only when no write end is open.
            close(start[1]);
            char go;
            ssize_t got;
            while ((got = read(start[0], &go, 1)) < 0 && errno == EINTR) {
            }
            // Only end of file, a result of 0, is the signal to go. A byte or a read error ends
            // the child with code 2.
            if (got != 0) _exit(2);
            for (int pass = 0; pass < passes; ++pass) {
                const std::string record = "run " + std::to_string(100 + run) + " pass " + std::to_string(100 + pass);
                // The exit code tells which DOS error a failed write gave.
                if (const auto error = write_whole_file("C:\\STATE.$$$", {record.data(), int(record.size())});
                    error != dos::no_error)
                    _exit(10 + int(error));
            }
            // _exit leaves without running the exit handlers and static destructors copied from
            // the parent, and keeps the child from going on into the rest of the test.
            _exit(0);
        } else {
            children.push_back(child);
        }
    close(start[0]);
    close(start[1]);  // all runs go at once
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // The status is printed in hex because a normal exit code stands in its second byte: code
        // 10 + 5 shows as f00.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << std::hex << status;
    }
    EXPECT_EQ(entries("C"), std::set<std::string>{"STATE.$$$"});
    EXPECT_TRUE(content("C/STATE.$$$").starts_with("run 1"));
    // Adding 100 keeps both numbers at three digits, so every record has the same length: \"run
    // 115 pass 139\" is 4 + 3 + 6 + 3 = 16 characters. Another size would mean a cut or mixed
    // file.
    EXPECT_EQ(content("C/STATE.$$$").size(), 16u);
}

TEST_F(HostFiles, WhatIsNoRegularFileIsRefusedAtOnceAndStays) {
    ASSERT_EQ(mkfifo("C/FIFO.$$$", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "C/ZERO.$$$");
    std::filesystem::create_directory("C/DIR.$$$");
    // A plain open of the FIFO for reading would wait for a writer, and /dev/zero, reached through
    // the link, never comes to an end. Both must be refused without waiting or reading.
    for (Text path : {Text("C:\\FIFO.$$$"), Text("C:\\ZERO.$$$"), Text("C:\\DIR.$$$")}) {
        SCOPED_TRACE(std::string(path.chars, path.length));
        dos::File file;
        EXPECT_EQ(dos::open_file(path, file), dos::error_access_denied);
        EXPECT_EQ(dos::create_file(path, file), dos::error_access_denied);
        EXPECT_EQ(dos::delete_file(path), dos::error_access_denied);
    }
    EXPECT_TRUE(std::filesystem::is_fifo("C/FIFO.$$$"));
    EXPECT_TRUE(std::filesystem::is_symlink("C/ZERO.$$$"));
    EXPECT_TRUE(std::filesystem::is_directory("C/DIR.$$$"));
}

TEST_F(HostFiles, AFileWithoutItsOwnersWriteBitIsReadOnlyEvenToRoot) {
    make_file("C/TOVRIN.$$$", 0, "1000\r\n-1\r\n");
    // Root passes the kernel's permission check whatever the mode, so the refusals below have to
    // come from looking at the mode bits.
    chmod("C/TOVRIN.$$$", 0444);
    EXPECT_EQ(write_whole_file("C:\\TOVRIN.$$$", "2000\r\n-1\r\n"), dos::error_access_denied);
    EXPECT_EQ(dos::delete_file("C:\\TOVRIN.$$$"), dos::error_access_denied);
    EXPECT_EQ(content("C/TOVRIN.$$$"), "1000\r\n-1\r\n");
    dos::File file;
    ASSERT_EQ(dos::open_file("C:\\TOVRIN.$$$", file), dos::no_error);
    EXPECT_EQ(dos::close_file(file), dos::no_error);
    chmod("C/TOVRIN.$$$", 0244);  // the owner may write: not read-only, whatever the others may do
    host::start_new_run();         // a run looks at a name once: a later run sees the new mode
    EXPECT_EQ(write_whole_file("C:\\TOVRIN.$$$", "2000\r\n-1\r\n"), dos::no_error);
}

TEST_F(HostFiles, AWriteProtectedDriveIsReadButNeverChanged) {
    make_file("D/OLD", 0, "old");
    EXPECT_EQ(write_whole_file("D:\\NEW", "x"), dos::error_write_protected);
    EXPECT_EQ(write_whole_file("D:\\OLD", "x"), dos::error_write_protected);
    EXPECT_EQ(dos::delete_file("D:\\OLD"), dos::error_write_protected);
    EXPECT_EQ(entries("D"), std::set<std::string>{"OLD"});
    dos::File file;
    ASSERT_EQ(dos::open_file("D:\\OLD", file), dos::no_error);
    char buffer[8];
    int count;
    EXPECT_EQ(dos::read_file(file, buffer, 8, count), dos::no_error);
    EXPECT_EQ(std::string(buffer, count), "old");
    EXPECT_EQ(dos::close_file(file), dos::no_error);
    // Drive Z, the host's root, is write-protected unless machine.ini says otherwise.
    const bool was_there = std::filesystem::exists("/BATKIT-UNIT.$$$");
    EXPECT_EQ(write_whole_file("Z:\\BATKIT-UNIT.$$$", "x"), dos::error_write_protected);
    EXPECT_EQ(std::filesystem::exists("/BATKIT-UNIT.$$$"), was_there);
}

TEST_F(HostFiles, AFileSizeLimitIsAFailedWriteThatKeepsTheOldFile) {
    make_file("C/KELVO.$$$", 0, "91/04/05\r\n13:23:07\r\n");
    EXPECT_EQ(in_child([] {
                  // By default SIGXFSZ would kill the child at the first write past the limit.
                  // Ignored, it lets the write fail with an error that the code under test must
                  // report.
                  signal(SIGXFSZ, SIG_IGN);
                  const rlimit nothing = {0, 0};
                  if (setrlimit(RLIMIT_FSIZE, &nothing) != 0) return 1;
                  dos::File file;
                  if (dos::create_file("C:\\KELVO.$$$", file) != dos::no_error) return 2;
                  const bool refused = dos::write_file(file, "92/01/01\r\n00:00:00\r\n") != dos::no_error;
                  // The close has to fail too: a close that went well would put a file lacking its
                  // data in place of the old one.
                  return refused && dos::close_file(file) != dos::no_error ? 0 : 3;
              }),
              0);
    EXPECT_EQ(content("C/KELVO.$$$"), "91/04/05\r\n13:23:07\r\n");
    EXPECT_EQ(entries("C"), std::set<std::string>{"KELVO.$$$"});
}

TEST_F(HostFiles, HandlesRunOutAndUnknownHandlesAreRefused) {
    make_file("C/F", 0, "x");
    // One slot more than the 15 files that can be open at once, so the loop ends on a refusal and
    // not at the array's end.
    dos::File files[16];
    int opened = 0;
    while (opened < 16 && dos::open_file("C:\\F", files[opened]) == dos::no_error) ++opened;
    EXPECT_EQ(opened, 15);
    EXPECT_EQ(dos::open_file("C:\\F", files[15]), dos::error_too_many_open_files);
    EXPECT_EQ(dos::create_file("C:\\G", files[15]), dos::error_too_many_open_files);
    // The refused create must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists("C/G"));
    for (int i = 0; i < opened; ++i) EXPECT_EQ(dos::close_file(files[i]), dos::no_error);
    char buffer[1];
    int count;
    // This handle was closed in the loop above, so a second close is refused. The same goes for a
    // File that was never opened and for a number no open gave.
    EXPECT_EQ(dos::close_file(files[0]), dos::error_invalid_handle);
    EXPECT_EQ(dos::read_file(dos::File{}, buffer, 1, count), dos::error_invalid_handle);
    EXPECT_EQ(dos::write_file(dos::File{99}, "x"), dos::error_invalid_handle);
}

}  // namespace
