// Any bytes as the settings file: reading never fails in a way other than skipping, and
// any bytes as a text value read back the same after a write.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/posix/RegFileStore.h"

namespace {

const std::string Key = "SOFTWARE\\CorvaneInc\\RovuvaZarazazo\\1.0";

// A store whose file is the given bytes.
class TBytesStore : public platform::RegFileStore {
public:
    explicit TBytesStore(std::string Bytes)
        : RegFileStore("fuzz.reg", Key), Bytes(std::move(Bytes)) {}

protected:
    int LoadFile(const std::string&, std::string& Out) override {
        Out = Bytes;
        return 0;
    }

private:
    std::string Bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string Input(reinterpret_cast<const char*>(Data), Size);

    TBytesStore AsFile(Input);
    if (AsFile.OpenKey(false)) {
        for (const char* Name : {"SerialSearchRules", "TxBgColor", "DebugWidth", "EchoOn"}) {
            AsFile.ReadString(Name);
            AsFile.ReadDword(Name);
        }
        AsFile.CloseKey();
    }

    TBytesStore AsValue(
        platform::RegFileStore::Render(Key, {{"Value", platform::RegFileStore::Quote(Input)}}));
    if (!AsValue.OpenKey(false) || AsValue.ReadString("Value") != Input) std::abort();
    return 0;
}
