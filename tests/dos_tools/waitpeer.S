// WAITPEER.COM: waits until COM1 (3F8h) shows CTS in its modem status
// register and data ready in its line status register, at most 55 BIOS
// timer ticks (3 s), so that a program run after it meets what a TCP peer
// of DOSBox's nullmodem sent: DOSBox takes it from the connection at its
// own pace. Only 8086 instructions.
        .code16
        .arch i8086,nojumps
        .text
        .globl _start
_start:
        mov $0x40, %ax
        mov %ax, %es
        mov %es:0x6C, %bx
        add $55, %bx
1:      mov $0x3FE, %dx
        in %dx, %al
        test $0x10, %al
        jz 2f
        mov $0x3FD, %dx
        in %dx, %al
        test $0x01, %al
        jnz 3f
2:      mov %es:0x6C, %ax
        cmp %bx, %ax
        jne 1b
3:      mov $0x4C00, %ax
        int $0x21
