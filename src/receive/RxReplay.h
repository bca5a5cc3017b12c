#pragma once
#include <cstdint>
#include <functional>

#include "receive/RxStream.h"

class TRxScreen;

// The replay of what the stream logged while the display was paused: from where the pause
// began to the end of the stream, run after run, each within one block.
class TRxReplay {
public:
    explicit TRxReplay(TRxScreen& Screen) : Screen(Screen) {}
    TRxReplay(const TRxReplay&) = delete;
    TRxReplay& operator=(const TRxReplay&) = delete;

    // The display pauses: the replay will start where the stream ends now.
    void Pause();
    // Shows the next run of logged bytes, up to the end of its block; false when the replay
    // has reached the end of the stream.
    bool ReplayBlock();
    // Shows run after run until the end of the stream, or until TimeUp says so after a run;
    // true when the end was reached.
    bool Replay(const std::function<bool()>& TimeUp);

    // The block and stream position from which the replay continues.
    TRxBlock* ResumeBlock = nullptr;
    int32_t ResumePos = 0;
    // Bytes that the last run showed.
    int32_t ResumeCount = 0;
    // The stream's dropped-byte count when ResumePos was last set.
    int64_t ResumeDropped = 0;

private:
    TRxScreen& Screen;
};
