/*
 * Writes the line, then ends the run without returning.
 */
#include "refuse.h"

#include "../common/frame.h"

void refuse(Text line) {
    write_out_line(line);
    end_program(exit_refused);
}
