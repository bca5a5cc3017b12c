#include "receive/RxReplay.h"

#include <algorithm>

#include "receive/RxScreen.h"

void TRxReplay::Pause() {
    ResumePos = Screen.StreamPos();
    ResumeBlock = Screen.BlockOf(ResumePos);
    ResumeDropped = Screen.DroppedBytes();
}

bool TRxReplay::ReplayBlock() {
    // The replay goes by stream position, so a block reused under a long pause moves the
    // position with it and a full block is never shown twice.
    const int64_t Dropped = Screen.DroppedBytes();
    ResumePos = static_cast<int32_t>(std::max<int64_t>(ResumePos - (Dropped - ResumeDropped), 0));
    ResumeDropped = Dropped;
    const int StreamPos = Screen.StreamPos();
    ResumeBlock = ResumePos < StreamPos ? Screen.BlockOf(ResumePos) : nullptr;
    ResumeCount = 0;
    if (ResumeBlock == nullptr) return false;
    const int Offset = ResumePos % RxBlockSize;
    ResumeCount = std::min(StreamPos - ResumePos, RxBlockSize - Offset);
    Screen.InterpretRxData(ResumeBlock->Data.data() + Offset, ResumeCount);
    ResumePos += ResumeCount;
    return ResumePos < StreamPos;
}

bool TRxReplay::Replay(const std::function<bool()>& TimeUp) {
    while (ReplayBlock())
        if (TimeUp()) return false;
    return true;
}
