/* A .COM tool: code and data from offset 100h, the zeroed storage after
   them (which DOS gives a .COM program without loading it). */
OUTPUT_FORMAT(binary)
SECTIONS
{
    . = 0x100;
    .text : { *(.text) }
    .data : { *(.data) }
    .bss (NOLOAD) : { *(.bss) }
    /DISCARD/ : { *(.note .note.*) *(.comment) }
}
ASSERT(. <= 0xFF00, "the tool does not fit in one segment with a stack")
