#pragma once
// What the board's start-up offers the runner: the SysTick schedule, the
// footprint figures and the allocator's count.
#include <cstddef>
#include <cstdint>

// The CPU clock QEMU gives the mps2-an500 (SYSCLK, 25 MHz).
constexpr uint32_t BOARD_CPU_HZ = 25000000;
// SysTick interrupts per second: one every 20 ms frame tick.
constexpr uint32_t BOARD_TICKS_PER_SECOND = 50;

// Frame ticks the SysTick has signalled since start, not yet taken.
int board_ticks_pending();
// Takes one signalled tick (waits for the interrupt when none is pending).
void board_take_tick();

// A 32-bit counter running at BOARD_CPU_HZ (the board's timer 0), counting up.
uint32_t board_cycle_count();
// Instructions per count of that counter, measured on a loop of known length:
// under QEMU's instruction counter (-icount shift=0, one instruction a
// nanosecond of virtual time) this is exact and the same on every machine.
double board_instructions_per_count();

// Entries into the C library's allocator (malloc, free, realloc and their
// kin, through its lock hook) since start.
uint32_t board_allocator_entries();
// Bytes of heap handed out (the high point of the program break).
size_t board_heap_used();
// The deepest the main stack has reached, in bytes (its unused part is
// filled with a pattern at start).
size_t board_stack_high_water();
// Fills the stack below the caller with the pattern again: the high-water
// mark counts from here on.
void board_stack_mark();
size_t board_stack_size();

// A sampling profiler: timer 1 interrupts every `counts` counts of the
// board's clock and, while sampling is on, keeps the interrupted program
// counter (up to about a million samples, in SDRAM).
void board_sampler_start(uint32_t counts);
void board_sampling(bool on);
const uint32_t* board_samples(uint32_t* count);

// The program's entry after start-up: the runner.
int board_main(int argc, char** argv);
