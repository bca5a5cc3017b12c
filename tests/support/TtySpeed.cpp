// termios2 lives only in the kernel's headers, which clash with <termios.h>: kept apart.
#include "TtySpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

uint32_t TtyOutputSpeed(int Fd) {
    struct termios2 Tio {};
    if (::ioctl(Fd, TCGETS2, &Tio) != 0) return 0;
    return Tio.c_ospeed;
}
