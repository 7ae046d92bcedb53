// Start of a .COM program: a stack of its own, zeroed BSS, the memory block
// cut down to what the program needs, the coprocessor, the command tail and
// the break and critical-error handlers, then the program.
#include "../common/frame.h"
#include "../common/services.h"
#include "calls.h"
#include "start.h"

// Reached only from the assembly below, which link-time optimization does not look into.
extern "C" [[noreturn, gnu::used]] void start_program();
extern "C" [[noreturn, gnu::used]] void break_program();

// DOS enters at offset 100h with SP near the end of the memory it gave the
// program. The processor is checked first, in instructions an 8086 has
// (16-bit operands, short jumps), since everything after it needs a 386 and
// its coprocessor:
// - FLAGS bits 12 to 15 are always set on an 8086 and always clear on a 286
//   in real mode; a 386 lets a program change some of them (NT, bit 14, even
//   in virtual-8086 mode under a memory manager, which keeps IOPL its own).
// - FNSTSW after FNINIT stores a zero status word only where a coprocessor
//   answers (elsewhere the word keeps what was put there), and the control
//   word FNINIT leaves has all six exception masks set.
// Then PSP:02h holds the first segment past the program's memory; a machine
// that gave less than the image, its data and its stack is told so and left.
__asm__(
    ".section .startup, \"ax\"\n"
    ".globl _start\n"
    "_start:\n"
    "    cld\n"
    "    pushfw\n"
    "    popw %cx\n"
    "    movw %cx, %ax\n"
    "    andw $0x0FFF, %ax\n"
    "    pushw %ax\n"
    "    popfw\n"
    "    pushfw\n"
    "    popw %ax\n"
    "    andw $0xF000, %ax\n"
    "    cmpw $0xF000, %ax\n"
    "    je 2f\n"
    "    movw %cx, %ax\n"
    "    orw $0xF000, %ax\n"
    "    pushw %ax\n"
    "    popfw\n"
    "    pushfw\n"
    "    popw %ax\n"
    "    pushw %cx\n"
    "    popfw\n"
    "    testw $0xF000, %ax\n"
    "    jz 2f\n"
    "    fninit\n"
    "    movw $0x5A5A, coprocessor_word\n"
    "    fnstsw coprocessor_word\n"
    "    cmpw $0, coprocessor_word\n"
    "    jne 2f\n"
    "    fnstcw coprocessor_word\n"
    "    movw coprocessor_word, %ax\n"
    "    andw $0x103F, %ax\n"
    "    cmpw $0x003F, %ax\n"
    "    jne 2f\n"
    "processor_checked:\n"
    "    movw 0x02, %ax\n"
    "    movw %cs, %dx\n"
    "    subw %dx, %ax\n"
    "    cmpw $__program_paragraphs, %ax\n"
    "    jb 1f\n"
    "    movl $__stack_top, %esp\n"
    "    movl $__bss_start, %edi\n"
    "    movl $__bss_end, %ecx\n"
    "    subl %edi, %ecx\n"
    "    xorl %eax, %eax\n"
    "    rep stosb\n"
    "    calll start_program\n"
    "1:  movw $not_enough_memory, %dx\n"
    "    jmp 3f\n"
    "2:  movw $needs_386, %dx\n"
    "3:  movb $0x09, %ah\n"
    "    int $0x21\n"
    "    movw $0x4CFF, %ax\n"
    "    int $0x21\n"
    "coprocessor_word:\n"
    "    .word 0\n"
    "not_enough_memory:\n"
    "    .ascii \"Not enough memory.\\r\\n$\"\n"
    "needs_386:\n"
    "    .ascii \"This program needs a 386 with a maths coprocessor.\\r\\n$\"\n"
    "\n"
    // INT 23h, Ctrl-C or Ctrl-Break seen by DOS. DOS has put back the
    // registers of the program's own call, stack included.
    ".globl break_handler\n"
    "break_handler:\n"
    "    cld\n"
    "    pushw %cs\n"
    "    popw %ds\n"
    "    pushw %cs\n"
    "    popw %es\n"
    "    movzwl %sp, %esp\n"
    "    calll break_program\n"

    // INT 24h, critical error: fail the call, so that DOS returns an error
    // code to the program instead of asking Abort, Retry, Fail.
    ".globl critical_error_handler\n"
    "critical_error_handler:\n"
    "    movb $3, %al\n"
    "    iretw\n"
    ".text\n");

extern "C" char break_handler[], critical_error_handler[], __program_paragraphs[];

namespace {

void keep_only_program_memory() {
    dos_calls::Registers r;
    r.ax = 0x4A00;  // ES is the program's own segment, as DOS started it
    r.bx = uint16_t(uintptr_t(__program_paragraphs));
    dos_calls::call_dos(r);
}

// Double precision, as on the host, so that both builds compute alike; all
// exceptions masked.
void start_coprocessor() {
    const uint16_t control = 0x027F;
    __asm__ volatile("fninit\n\tfldcw %0" : : "m"(control));
}

dos::FarPointer own_code(const char* routine) {
    uint16_t segment;
    __asm__("movw %%cs, %0" : "=r"(segment));
    return {dos_calls::offset_of(routine), segment};
}

}  // namespace

extern "C" void start_program() {
    keep_only_program_memory();
    start_coprocessor();
    dos_start::take_command_tail();
    dos::set_interrupt_vector(0x23, own_code(break_handler));
    dos::set_interrupt_vector(0x24, own_code(critical_error_handler));
    end_program(run_program());
}

extern "C" void break_program() { dos::end_by_break(); }

void dos::end_by_break() { dos::terminate(exit_broken_off); }
