// LATEKEYS.COM FILE: stays resident and types key words into the BIOS
// type-ahead buffer a number of timer ticks later (an INT 1Ch hook), for a
// program under test that must see a key only once it waits for one (a
// second prompt). FILE holds the number of ticks, then up to 15 BIOS key
// words, all little-endian. Only 8086 instructions.
        .code16
        .arch i8086,nojumps
        .include "named_file.inc"
        .text
        .globl _start
_start:
        jmp install

old_vector:
        .word 0, 0
key_count:
        .word 0
// The file's contents: the ticks still to wait, then the words.
ticks_left:
        .word 0
keys:
        .skip 30

timer_tick:
        push %ax
        push %bx
        push %cx
        push %si
        push %ds
        cmpw $0, %cs:ticks_left
        je 2f
        decw %cs:ticks_left
        jnz 2f
        mov $0x40, %ax
        mov %ax, %ds
        mov %cs:key_count, %cx
        mov $keys, %si
        jcxz 2f
// Each word at the ring's tail (0040:001C); the tail wraps from the
// buffer's end (0040:0082) to its start (0040:0080).
1:      mov 0x1C, %bx
        mov %cs:(%si), %ax
        mov %ax, (%bx)
        add $2, %bx
        cmp 0x82, %bx
        jb 3f
        mov 0x80, %bx
3:      mov %bx, 0x1C
        add $2, %si
        loop 1b
2:      pop %ds
        pop %si
        pop %cx
        pop %bx
        pop %ax
        ljmp *%cs:old_vector
resident_end:

install:
        cld
        read_named_file ticks_left, 32, cannot_read
        sub $2, %ax
        jb cannot_read
        shr $1, %ax
        mov %ax, key_count
        mov $0x351C, %ax
        int $0x21
        mov %bx, old_vector
        mov %es, old_vector + 2
        mov $0x251C, %ax
        mov $timer_tick, %dx
        int $0x21
        mov $resident_end + 15, %dx
        mov $4, %cl
        shr %cl, %dx
        mov $0x3100, %ax
        int $0x21

cannot_read:
        refuse cannot_read_text

cannot_read_text:
        .ascii "LATEKEYS: cannot read the file named\r\n$"
