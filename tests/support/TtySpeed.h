#pragma once
#include <cstdint>

// The output speed that a tty's termios2 holds, in bits per second; on a pseudo-terminal's
// master, the far side's. 0 when the descriptor is no tty.
uint32_t TtyOutputSpeed(int Fd);
