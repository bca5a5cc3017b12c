#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh folder below the system's temporary folder, removed afterwards.
class TTempFolder {
public:
    TTempFolder() {
        std::string Pattern = (std::filesystem::temp_directory_path() / "corvane-XXXXXX").string();
        Path = mkdtemp(Pattern.data());
    }
    ~TTempFolder() { std::filesystem::remove_all(Path); }
    std::string operator/(const std::string& Name) const { return Path + "/" + Name; }
    std::string Path;
};

inline std::string ReadWholeFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

inline void WriteWholeFile(const std::string& Path, const std::string& Text) {
    std::ofstream(Path, std::ios::binary) << Text;
}
