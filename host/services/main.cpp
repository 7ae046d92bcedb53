// The start-up of a host program linked alone (the test tools).
#include "../../common/frame.h"
#include "start_up.h"

int main(int argc, char** argv) { host::run_as_program(argc, argv, run_program); }
