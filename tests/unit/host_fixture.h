// A scratch directory that is the working directory for the length of a test.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
        std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty()
                                                ? "."
                                                : std::filesystem::path(path).parent_path());
        std::ofstream(path) << content;
        const timespec times[2] = {{1577836800 + seconds, 0}, {1577836800 + seconds, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

private:
    std::string directory_;
    std::filesystem::path previous_;
};
