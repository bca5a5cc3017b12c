#pragma once
// What a window test reads back from the running terminal, and the boxes it answers.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DebugFormProbe.h"
#include "boxes/MessageBox.h"
#include "terminal/Debug.h"

// Row R of the terminal's line store without its trailing blanks.
inline std::string TrimmedRow(int R) {
    auto Text = FormProbe().RxScreen().RowText(R);
    return std::string(Text.substr(0, Text.find_last_not_of(' ') + 1));
}

// Receive threads alive in this process now, told by their thread name.
inline int ReceiveThreads() {
    int Count = 0;
    std::error_code Error;
    for (const auto& Task : std::filesystem::directory_iterator("/proc/self/task", Error)) {
        std::string Name;
        std::getline(std::ifstream(Task.path() / "comm"), Name);
        if (Name == "TEventThread") ++Count;
    }
    return Count;
}

// Answers every message box with Answer (OK unless a test says otherwise) and records its
// text, and every beep.
struct TBoxLog {
    std::vector<std::string> Boxes;
    std::vector<unsigned> Beeps;
    ui::TBoxAnswer Answer = ui::TBoxAnswer::Ok;
    void Install() {
        ui::SetMessageBoxHandler([this](ui::TBoxKind, const std::string&, const std::string& T) {
            Boxes.push_back(T);
            return Answer;
        });
        ui::SetBeepHandler([this](unsigned Type) { Beeps.push_back(Type); });
    }
    void Clear() {
        Boxes.clear();
        Beeps.clear();
        Answer = ui::TBoxAnswer::Ok;
    }
};
