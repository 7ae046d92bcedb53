/* A tiny-model .COM program: code, data and stack in one 64 KB segment that
   starts with the 256-byte program segment prefix, so the image starts at
   offset 100h. DOS sets CS = DS = ES = SS to that segment. */
ENTRY(_start)

STACK_SIZE = 16384;

SECTIONS
{
    . = 0x100;
    .text : { KEEP(*(.startup)) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    /* Constructors would have to run at start; the program code needs none. */
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    /* A static link of position-dependent code leaves these empty; nothing here would fill them in. */
    .got : { *(.got .got.plt .igot.plt) }
    .rel : { *(.rel.* .rela.*) }
    .iplt : { *(.iplt) }
    .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.*) *(COMMON) __bss_end = .; }
    __stack_top = ALIGN(__bss_end + STACK_SIZE, 16);
    __program_paragraphs = __stack_top / 16;
    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array*) *(.dtors*) *(.debug*) }
}

ASSERT(SIZEOF(.init_array) == 0, "static constructors are not run by this start-up")
ASSERT(SIZEOF(.got) + SIZEOF(.rel) + SIZEOF(.iplt) == 0, "the program needs relocations at run time")
ASSERT(__stack_top <= 0xFFF0, "code, data and stack do not fit in one 64 KB segment")
