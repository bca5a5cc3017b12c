#pragma once
// A settings folder of its own (XDG_CONFIG_HOME) whose port database names a pseudo-terminal
// board as COM20, through a link in the same folder.
#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "PtyBoard.h"
#include "TestSettingsKey.h"

class TBoardFolder {
public:
    TBoardFolder() {
        qputenv("XDG_CONFIG_HOME", Dir.path().toLocal8Bit());
        const std::string Folder = Dir.path().toStdString();
        QDir().mkpath(Dir.path() + "/CorvaneInc/RovuvaZarazazo");
        std::ofstream(Folder + "/CorvaneInc/RovuvaZarazazo/ports.conf")
            << "COM20=" << Folder << "/board\n";
        Board = std::make_unique<TPtyBoard>(Folder + "/board");
    }
    QTemporaryDir Dir;
    TTestSettingsKey OwnKey;
    std::unique_ptr<TPtyBoard> Board;
};
