// FIXTURE.COM FILE: does the steps that FILE lists, one after another, for
// the case runner: it sets up the machine before a program under test runs
// and reads back what the program left. Each step is a letter and its
// operands (words little-endian, names ended by a zero byte):
//
//   o PORT VALUE          write a byte to a port
//   i PORT                read a byte from a port into the dump
//   l PORT                read a line control register, keep it, write it
//                         back with the divisor latch bit (80h) set
//   u PORT                write the kept line control register back
//   w SEGMENT OFFSET BYTE store a byte in memory
//   r SEGMENT OFFSET      read a byte of memory into the dump
//   v NUMBER OFFSET SEG   set an interrupt vector (INT 21h 25h)
//   g NUMBER              read a vector into the dump, offset then segment
//   k WORD                type a key word ahead (INT 16h 05h)
//   m MODE                set the video mode (INT 10h 00h)
//   c YEAR MONTH DAY TICKS   set the DOS date (INT 21h 2Bh) and the
//                         BIOS tick count (INT 1Ah 01h, a double word)
//   s                     the video mode, the cursor's column, row, end
//                         and start lines and the 4000 bytes of text video
//                         memory (B000h in mode 7, else B800h) into the dump
//   f DATE TIME NAME      set a file's date and time (INT 21h 5701h)
//   a ATTRIBUTES NAME     set a file's attributes (INT 21h 4301h)
//   > NAME                write the dump to a new file, then start it empty
//
// The file ends with a zero byte. Only 8086 instructions, so that the
// runner can prepare a case on any processor.
        .code16
        .arch i8086,nojumps
        .include "named_file.inc"
        .text
        .globl _start
_start:
        cld
        read_named_file script, script_size, cannot_read
        mov $script, %si
        mov $dump, %di

next_step:
        lodsb
        mov $steps, %bx
4:      cmpb $0, (%bx)
        je finished
        cmp (%bx), %al
        je 5f
        add $3, %bx
        jmp 4b
5:      call *1(%bx)
        jmp next_step

finished:
        mov $0x4C00, %ax
        int $0x21

cannot_read:
        refuse cannot_read_text

// Each step: SI on its first operand, DI the next byte of the dump.
step_out:
        lodsw
        mov %ax, %dx
        lodsb
        out %al, %dx
        ret

step_in:
        lodsw
        mov %ax, %dx
        in %dx, %al
        stosb
        ret

step_latch:
        lodsw
        mov %ax, %dx
        in %dx, %al
        mov %al, kept_line_control
        or $0x80, %al
        out %al, %dx
        ret

step_unlatch:
        lodsw
        mov %ax, %dx
        mov kept_line_control, %al
        out %al, %dx
        ret

step_write_memory:
        call far_address
        lodsb
        mov %al, %es:(%bx)
        jmp own_segment

step_read_memory:
        call far_address
        mov %es:(%bx), %al
        push %cs
        pop %es
        stosb
        ret

// ES:BX from the segment and offset at SI.
far_address:
        lodsw
        mov %ax, %es
        lodsw
        mov %ax, %bx
        ret

own_segment:
        push %cs
        pop %es
        ret

step_set_vector:
        lodsb
        mov $0x25, %ah
        mov %ax, %cx
        lodsw
        mov %ax, %dx
        lodsw
        push %ds
        mov %ax, %ds
        mov %cx, %ax
        int $0x21
        pop %ds
        ret

step_get_vector:
        lodsb
        mov $0x35, %ah
        int $0x21
        mov %bx, %ax
        mov %es, %dx
        push %cs
        pop %es
        stosw
        mov %dx, %ax
        stosw
        ret

step_key:
        lodsw
        mov %ax, %cx
        mov $0x05, %ah
        int $0x16
        ret

step_mode:
        lodsb
        mov $0x00, %ah
        int $0x10
        ret

step_clock:
        lodsw
        mov %ax, %cx
        lodsw
        xchg %al, %ah
        mov %ax, %dx
        mov $0x2B, %ah
        int $0x21
        lodsw
        mov %ax, %dx
        lodsw
        mov %ax, %cx
        mov $0x01, %ah
        int $0x1A
        ret

step_screen:
        mov $0x0F, %ah
        int $0x10
        stosb
        push %ax
        mov $0x03, %ah
        mov $0, %bh
        int $0x10
        mov %dx, %ax
        stosw
        mov %cx, %ax
        stosw
        pop %ax
        mov $0xB800, %dx
        cmp $7, %al
        jne 6f
        mov $0xB000, %dx
6:      push %ds
        push %si
        mov %dx, %ds
        xor %si, %si
        mov $2000, %cx
        rep movsw
        pop %si
        pop %ds
        ret

step_file_time:
        lodsw
        push %ax
        lodsw
        push %ax
        mov %si, %dx
        call skip_name
        mov $0x3D00, %ax
        int $0x21
        pop %cx
        pop %dx
        jc 7f
        mov %ax, %bx
        mov $0x5701, %ax
        int $0x21
        mov $0x3E00, %ax
        int $0x21
7:      ret

step_write_dump:
        mov %si, %dx
        call skip_name
        mov $0x3C00, %ax
        xor %cx, %cx
        int $0x21
        jc 8f
        mov %ax, %bx
        mov %di, %cx
        sub $dump, %cx
        mov $dump, %dx
        mov $0x4000, %ax
        int $0x21
        mov $0x3E00, %ax
        int $0x21
8:      mov $dump, %di
        ret

step_attributes:
        lodsw
        mov %ax, %cx
        mov %si, %dx
        call skip_name
        mov $0x4301, %ax
        int $0x21
        ret

// SI past the zero byte that ends a name.
skip_name:
        lodsb
        cmp $0, %al
        jne skip_name
        ret

        .data
// A step's letter and the routine that does it; a zero letter ends the list.
steps:
        .byte 'o'
        .word step_out
        .byte 'i'
        .word step_in
        .byte 'l'
        .word step_latch
        .byte 'u'
        .word step_unlatch
        .byte 'w'
        .word step_write_memory
        .byte 'r'
        .word step_read_memory
        .byte 'v'
        .word step_set_vector
        .byte 'g'
        .word step_get_vector
        .byte 'k'
        .word step_key
        .byte 'm'
        .word step_mode
        .byte 'c'
        .word step_clock
        .byte 's'
        .word step_screen
        .byte 'f'
        .word step_file_time
        .byte 'a'
        .word step_attributes
        .byte '>'
        .word step_write_dump
        .byte 0
cannot_read_text:
        .ascii "FIXTURE: cannot read the file named\r\n$"

        .bss
kept_line_control:
        .skip 1
        .equ script_size, 8192
script:
        .skip script_size
dump:
        .skip 8192
