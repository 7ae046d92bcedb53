/*
 * Gives the lower layer its callbacks, so that it can call upwards without including this one.
 */
#include "start_up.h"

#include "../../common/services.h"
#include "../system/bounded_call.h"
#include "../system/diagnostic_line.h"
#include "polling.h"

void host::hand_down_hooks() {
    set_pending_output_writer(dos::flush_standard_output);
    set_bounded_call_hooks(hand_back_machine, leave_break_handling);
}
