// An emulated PC in a scratch directory for TOVRIN's tests: machine.ini with
// the drives a test maps, and a fresh current drive and directories.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "../../common/host/disk.h"
#include "../../common/host/drives.h"
#include "../../common/host/machine.h"
#include "host_fixture.h"

class EmulatedMachine : public ScratchDirectory {
protected:
    void SetUp() override {
        ScratchDirectory::SetUp();
        machine_ = std::filesystem::current_path();
        setenv("BATKIT_MACHINE", machine_.c_str(), 1);
        map_drives("");
    }
    void TearDown() override {
        forget();
        unsetenv("BATKIT_MACHINE");
        ScratchDirectory::TearDown();
    }
    // Writes machine.ini with these [drives] lines and starts the PC afresh.
    void map_drives(const std::string& lines) {
        std::ofstream("machine.ini") << "[drives]\n" << lines;
        host::load_machine_config();
        forget();
        std::filesystem::create_directories("C");
    }
    std::string machine_path(const std::string& relative) const { return machine_ + "/" + relative; }

private:
    static void forget() {
        host::forget_drive_state();
        host::forget_drive_answers();
    }
    std::string machine_;
};
