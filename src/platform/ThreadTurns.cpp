#include "platform/ThreadTurns.h"

#ifdef __linux__
#include <linux/sched.h>
#include <linux/sched/types.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef __linux__
namespace {
bool ReadAttributes(sched_attr& Attributes) {
    Attributes = {};
    return syscall(SYS_sched_getattr, 0, &Attributes, sizeof Attributes, 0) == 0;
}
}  // namespace

bool AskForShortTurns(uint32_t Microseconds) {
    sched_attr Attributes;
    // Only the turn changes: the policy and nice value stay whatever the user gave the program.
    if (!ReadAttributes(Attributes) || Attributes.sched_policy != SCHED_NORMAL) return false;
    Attributes.size = sizeof Attributes;
    Attributes.sched_flags = 0;
    Attributes.sched_runtime = uint64_t{Microseconds} * 1000;
    return syscall(SYS_sched_setattr, 0, &Attributes, 0) == 0;
}

uint32_t TurnLength() {
    sched_attr Attributes;
    return ReadAttributes(Attributes) ? static_cast<uint32_t>(Attributes.sched_runtime / 1000) : 0;
}

void NameThisThread(const char* Name) {
    // The kernel keeps the first 15 characters.
    prctl(PR_SET_NAME, Name, 0, 0, 0);
}
#else
bool AskForShortTurns(uint32_t) {
    return false;
}

uint32_t TurnLength() {
    return 0;
}

void NameThisThread(const char*) {}
#endif

}  // namespace platform
