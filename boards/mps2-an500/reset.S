/* The first instructions after reset. The floating-point unit is switched on
 * (full access for CP10 and CP11) before any compiled code runs, since the
 * compiler may use FPU registers anywhere, even to copy memory. */
  .syntax unified
  .cpu cortex-m7
  .fpu fpv5-d16
  .thumb

  .section .text.Reset_Handler, "ax", %progbits
  .global Reset_Handler
  .type Reset_Handler, %function
  .thumb_func
Reset_Handler:
  ldr r0, =0xE000ED88        /* CPACR */
  ldr r1, [r0]
  orr r1, r1, #(0xF << 20)
  str r1, [r0]
  dsb
  isb
  ldr r0, =__stack_top
  mov sp, r0
  bl board_start             /* never returns */
1:
  b 1b
  .size Reset_Handler, . - Reset_Handler
