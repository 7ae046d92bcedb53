// A scratch directory that is the working directory for the length of a test,
// one that is also the emulated PC's machine directory, and a way to run a
// piece of a test in a child process.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../host/machine/machine.h"
#include "../../host/machine/machine_state.h"
#include "../../host/system/run_wide.h"

// Runs `body` in a child process; its exit code, or -1 when it did not exit.
template <class Body>
int in_child(Body body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ScratchDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/batkit-unit-XXXXXX";
        directory_ = mkdtemp(pattern);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(directory_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(directory_);
    }
    // Creates a file with its modification time `seconds` after 1 January 2020 (UTC).
    static void make_file(const std::string& path, long seconds = 0, const std::string& content = "") {
        std::filesystem::create_directories(
            std::filesystem::path(path).parent_path().empty() ? "." : std::filesystem::path(path).parent_path());
        std::ofstream(path) << content;
        const timespec times[2] = {{1577836800 + seconds, 0}, {1577836800 + seconds, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

private:
    std::string directory_;
    std::filesystem::path previous_;
};

class ScratchMachine : public ScratchDirectory {
protected:
    void SetUp() override {
        ScratchDirectory::SetUp();
        setenv("BATKIT_MACHINE", std::filesystem::current_path().c_str(), 1);
    }
    void TearDown() override {
        host::start_new_run();
        unsetenv("BATKIT_MACHINE");
        ScratchDirectory::TearDown();
    }
    static void write_ini(const std::string& text) { std::ofstream("machine.ini") << text; }
    // Writes machine.ini and starts the PC afresh from it, as a new run would.
    static void start_machine(const std::string& ini) {
        write_ini(ini);
        host::load_machine_config();
        host::start_new_run();
    }
};
