// An emulated PC in a scratch directory for TOVRIN's tests: machine.ini with
// the drives a test maps, and a fresh current drive and directories.
#pragma once

#include <string>

#include "../host_fixture.h"

class EmulatedMachine : public ScratchMachine {
protected:
    void SetUp() override {
        ScratchMachine::SetUp();
        map_drives("");
    }
    // Writes machine.ini with these [drives] lines and starts the PC afresh.
    void map_drives(const std::string& lines) {
        start_machine("[drives]\n" + lines);
        std::filesystem::create_directories("C");
    }
};
