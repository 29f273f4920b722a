// Start-up of the board after Reset_Handler (reset.S) has switched on the
// FPU and set the stack: memory, the C and C++ run-time, SysTick and timer 0,
// the command line, then the runner; its status ends the emulation.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board.h"
#include "semihost.h"

extern "C" {
extern uint32_t __data_start[], __data_end[], __data_load[];
extern uint32_t __bss_start[], __bss_end[], __sdram_bss_start[], __sdram_bss_end[];
extern uint32_t __stack_bottom[], __stack_top[];
void Reset_Handler();
void __libc_init_array();
[[noreturn]] void board_start();
void SysTick_Handler();
void board_fault();
}

namespace {

constexpr uint32_t STACK_PATTERN = 0xC5ACCE55u;

// System control space registers.
volatile uint32_t& reg(uintptr_t address) { return *reinterpret_cast<volatile uint32_t*>(address); }
constexpr uintptr_t SYST_CSR = 0xE000E010, SYST_RVR = 0xE000E014, SYST_CVR = 0xE000E018;
// CMSDK timer 0 of the board: a down-counter at the CPU clock.
constexpr uintptr_t TIMER0_CTRL = 0x40000000, TIMER0_VALUE = 0x40000004,
                    TIMER0_RELOAD = 0x40000008;

volatile int g_ticks_pending;

// The program counter sampler (timer 1): samples land in SDRAM while
// g_sampling is set.
constexpr uintptr_t TIMER1_CTRL = 0x40001000, TIMER1_VALUE = 0x40001004,
                    TIMER1_RELOAD = 0x40001008, TIMER1_INTCLEAR = 0x4000100C;
constexpr uintptr_t NVIC_ISER0 = 0xE000E100;
constexpr int TIMER1_IRQ = 9;
constexpr uint32_t MAX_SAMPLES = 1u << 20;
__attribute__((section(".sdram_samples"))) uint32_t g_samples[MAX_SAMPLES];
volatile uint32_t g_sample_count;
volatile bool g_sampling;

void fill(uint32_t* from, uint32_t* to, uint32_t value) {
  for (uint32_t* p = from; p < to; ++p) *p = value;
}

}  // namespace

void SysTick_Handler() { g_ticks_pending = g_ticks_pending + 1; }

// The interrupted program counter is the seventh word the processor stacked.
extern "C" void board_sample(const uint32_t* frame) {
  reg(TIMER1_INTCLEAR) = 1;
  const uint32_t n = g_sample_count;
  if (g_sampling && n < MAX_SAMPLES) {
    g_samples[n] = frame[6];
    g_sample_count = n + 1;
  }
}

extern "C" __attribute__((naked)) void Timer1_Handler() {
  asm volatile(
      "tst lr, #4\n"
      "ite eq\n"
      "mrseq r0, msp\n"
      "mrsne r0, psp\n"
      "push {r0, lr}\n"
      "bl board_sample\n"
      "pop {r0, pc}\n");
}

void board_sampler_start(uint32_t counts) {
  reg(TIMER1_RELOAD) = counts;
  reg(TIMER1_VALUE) = counts;
  reg(TIMER1_CTRL) = 1 | 8;  // enabled, interrupt
  reg(NVIC_ISER0) = 1u << TIMER1_IRQ;
}

void board_sampling(bool on) { g_sampling = on; }

const uint32_t* board_samples(uint32_t* count) {
  *count = g_sample_count;
  return g_samples;
}

// Any fault stops the emulation with a status of its own, rather than
// hanging, and names where it happened: the program counter and link
// register the processor stacked, the fault status register.
extern "C" [[noreturn]] void board_fault_report(const uint32_t* frame) {
  char text[96];
  const uint32_t cfsr = reg(0xE000ED28);
  const char digits[] = "0123456789abcdef";
  const char* head = "qd50-fw: processor fault, pc 0x";
  char* t = text;
  while (*head) *t++ = *head++;
  auto hex = [&](uint32_t v) {
    for (int shift = 28; shift >= 0; shift -= 4) *t++ = digits[(v >> shift) & 0xF];
  };
  hex(frame[6]);
  for (const char* s = " lr 0x"; *s;) *t++ = *s++;
  hex(frame[5]);
  for (const char* s = " cfsr 0x"; *s;) *t++ = *s++;
  hex(cfsr);
  *t++ = '\n';
  *t = 0;
  semihost_call(SH_WRITE0, text);
  semihost_exit(70);
}

__attribute__((naked)) void board_fault() {
  asm volatile(
      "tst lr, #4\n"
      "ite eq\n"
      "mrseq r0, msp\n"
      "mrsne r0, psp\n"
      "b board_fault_report\n");
}

extern "C" void Timer1_Handler();
__attribute__((section(".vectors"), used)) const uintptr_t g_vectors[16 + 10] = {
    reinterpret_cast<uintptr_t>(__stack_top),
    reinterpret_cast<uintptr_t>(Reset_Handler),
    reinterpret_cast<uintptr_t>(board_fault),  // NMI
    reinterpret_cast<uintptr_t>(board_fault),  // HardFault
    reinterpret_cast<uintptr_t>(board_fault),  // MemManage
    reinterpret_cast<uintptr_t>(board_fault),  // BusFault
    reinterpret_cast<uintptr_t>(board_fault),  // UsageFault
    0, 0, 0, 0,
    reinterpret_cast<uintptr_t>(board_fault),  // SVCall
    reinterpret_cast<uintptr_t>(board_fault),  // DebugMonitor
    0,
    reinterpret_cast<uintptr_t>(board_fault),  // PendSV
    reinterpret_cast<uintptr_t>(SysTick_Handler),
    // The board's interrupts 0..9; only timer 1 (9) is ever enabled.
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    reinterpret_cast<uintptr_t>(Timer1_Handler),
};

int board_ticks_pending() { return g_ticks_pending; }

void board_take_tick() {
  while (g_ticks_pending == 0) asm volatile("wfi");
  asm volatile("cpsid i" ::: "memory");
  g_ticks_pending = g_ticks_pending - 1;
  asm volatile("cpsie i" ::: "memory");
}

uint32_t board_cycle_count() { return 0xFFFFFFFFu - reg(TIMER0_VALUE); }

double board_instructions_per_count() {
  // Two instructions a pass (subtract, branch back), two million in all.
  constexpr uint32_t PASSES = 1000000;
  uint32_t n = PASSES;
  const uint32_t start = board_cycle_count();
  asm volatile(
      "1: subs %0, %0, #1\n"
      "   bne 1b\n"
      : "+r"(n)
      :
      : "cc");
  const uint32_t counts = board_cycle_count() - start;
  return counts ? 2.0 * PASSES / counts : 0.0;
}

size_t board_stack_size() {
  return reinterpret_cast<uintptr_t>(__stack_top) - reinterpret_cast<uintptr_t>(__stack_bottom);
}

void board_stack_mark() {
  uintptr_t sp;
  asm volatile("mov %0, sp" : "=r"(sp));
  fill(__stack_bottom, reinterpret_cast<uint32_t*>(sp - 256), STACK_PATTERN);
}

size_t board_stack_high_water() {
  const uint32_t* p = __stack_bottom;
  while (p < __stack_top && *p == STACK_PATTERN) ++p;
  return reinterpret_cast<uintptr_t>(__stack_top) - reinterpret_cast<uintptr_t>(p);
}

void board_start() {
  std::memcpy(__data_start, __data_load,
              reinterpret_cast<uintptr_t>(__data_end) - reinterpret_cast<uintptr_t>(__data_start));
  fill(__bss_start, __bss_end, 0);
  fill(__sdram_bss_start, __sdram_bss_end, 0);
  board_stack_mark();

  // Timer 0 free-running from its largest value; SysTick every 20 ms.
  reg(TIMER0_RELOAD) = 0xFFFFFFFFu;
  reg(TIMER0_VALUE) = 0xFFFFFFFFu;
  reg(TIMER0_CTRL) = 1;
  reg(SYST_RVR) = BOARD_CPU_HZ / BOARD_TICKS_PER_SECOND - 1;
  reg(SYST_CVR) = 0;
  reg(SYST_CSR) = 7;  // processor clock, interrupt, enabled

  __libc_init_array();

  // The command line as words; the first is the program's name.
  static char line[4096];
  static char* argv[256];
  std::strncpy(line, semihost_command_line(), sizeof line - 1);
  int argc = 0;
  for (char* p = line; *p && argc < 255;) {
    while (*p == ' ') *p++ = 0;
    if (!*p) break;
    argv[argc++] = p;
    while (*p && *p != ' ') ++p;
  }
  argv[argc] = nullptr;
  static char name[] = "qd50-fw";
  if (argc == 0) argv[argc++] = name;
  std::exit(board_main(argc, argv));
}
