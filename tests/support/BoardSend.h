#pragma once
// What a pty board says, written whole and waited for until the terminal window has taken it.
#include <QCoreApplication>
#include <QtTest>
#include <string>

#include "PtyBoard.h"
#include "DebugFormProbe.h"

inline void SendToTerminal(TPtyBoard& Board, const std::string& Bytes) {
    const uint64_t Expected = FormProbe().RxByteCount() + Bytes.size();
    for (size_t At = 0; At < Bytes.size();) {
        const ssize_t N = Board.Write(Bytes.data() + At, Bytes.size() - At);
        if (N > 0) At += static_cast<size_t>(N);
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(FormProbe().RxByteCount(), Expected);
}
