/* QEMU's mps2-an500 (Cortex-M7): 4 MiB of code memory at 0, 4 MiB of RAM at
 * 0x20000000 and 16 MiB at 0x60000000 standing in for the instrument's
 * external SDRAM, which holds the frame layers and the decoded images.
 * Code and its constants stay in code memory; initialised data is loaded
 * there too and copied to RAM at start-up. Each kind of memory is a load
 * segment of its own, so the loader never zeroes one while filling another. */
MEMORY
{
  CODE  (rx)  : ORIGIN = 0x00000000, LENGTH = 4M
  RAM   (rwx) : ORIGIN = 0x20000000, LENGTH = 4M
  SDRAM (rw)  : ORIGIN = 0x60000000, LENGTH = 16M
}

ENTRY(Reset_Handler)
/* The firmware needs about 2 KiB; the runner's file readers (script, capture)
 * take 64 KiB buffers on the stack, as on the desktop. */
STACK_SIZE = 256K;

SECTIONS
{
  .vectors : { KEEP(*(.vectors)) } > CODE

  .text : {
    *(.text .text.* .gnu.linkonce.t.*)
    *(.glue_7 .glue_7t .vfp11_veneer .v4_bx)
    KEEP(*(.init)) KEEP(*(.fini))
  } > CODE

  .rodata : {
    *(.rodata .rodata.* .gnu.linkonce.r.*)
  } > CODE

  .ARM.extab : { *(.ARM.extab* .gnu.linkonce.armextab.*) } > CODE
  .ARM.exidx : {
    __exidx_start = .;
    *(.ARM.exidx* .gnu.linkonce.armexidx.*)
    __exidx_end = .;
  } > CODE

  .init_array : {
    . = ALIGN(4);
    __preinit_array_start = .; KEEP(*(.preinit_array)) __preinit_array_end = .;
    __init_array_start = .;
    KEEP(*(SORT(.init_array.*))) KEEP(*(.init_array))
    __init_array_end = .;
    __fini_array_start = .; KEEP(*(.fini_array)) __fini_array_end = .;
  } > CODE

  . = ALIGN(8);
  __code_end = .;

  /* The stack first in RAM: one that overflows runs off the bottom of RAM
   * and faults, instead of writing over the data below it. */
  .stack (NOLOAD) : {
    . = ALIGN(8);
    __stack_bottom = .;
    . += STACK_SIZE;
    __stack_top = .;
  } > RAM

  .data : {
    . = ALIGN(8);
    __data_start = .;
    *(.data .data.* .gnu.linkonce.d.*)
    . = ALIGN(8);
    __data_end = .;
  } > RAM AT > CODE
  __data_load = LOADADDR(.data);

  /* The pictures live in SDRAM, as on the instrument: the three frame
   * layers, the output frame (in the instrument's state), the traffic page's
   * cached ring picture and its state. Everything else stays in RAM. */
  .sdram_bss (NOLOAD) : {
    . = ALIGN(8);
    __sdram_bss_start = .;
    *(.bss.layer_base .bss.layer_overlay .bss.layer_scratch)
    *:instrument.cpp.obj(.bss .bss.*)
    *:traffic_page.cpp.obj(.bss .bss.*)
    . = ALIGN(8);
    __sdram_bss_end = .;
  } > SDRAM

  .bss (NOLOAD) : {
    . = ALIGN(8);
    __bss_start = .;
    *(.bss .bss.* .gnu.linkonce.b.*)
    *(COMMON)
    . = ALIGN(8);
    __bss_end = .;
  } > RAM

  /* The board's program counter samples (tools/mcu.sh report --profile). */
  .sdram_samples (NOLOAD) : {
    . = ALIGN(8);
    *(.sdram_samples)
  } > SDRAM

  /* The C library's heap: the decoded images and the runner's own files. */
  .heap (NOLOAD) : {
    . = ALIGN(8);
    __heap_start = .;
    . = ORIGIN(SDRAM) + LENGTH(SDRAM);
    __heap_end = .;
  } > SDRAM

  /DISCARD/ : { *(.note.GNU-stack) *(.gnu_debuglink) }
}
