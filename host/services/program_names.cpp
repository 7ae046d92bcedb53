/*
 * Picks the program to run by the last part of argv[0], so "/usr/bin/name" and "name" find the
 * same entry.
 */
#include <cstring>

#include "start_up.h"

host::ProgramRun host::program_named(const char* invoked_as) {
    const char* slash = std::strrchr(invoked_as, '/');
    const char* name = slash ? slash + 1 : invoked_as;
    for (const NamedProgram* program = linked_programs; program->name; ++program)
        if (std::strcmp(program->name, name) == 0) return program->run;
    return nullptr;
}
