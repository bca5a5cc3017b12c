#include "platform/PortPaths.h"

#include <utility>

namespace platform {

namespace {
TPortPathResolver Resolver;
}

TPortPathResolver SetPortPathResolver(TPortPathResolver NewResolver) {
    return std::exchange(Resolver, std::move(NewResolver));
}

std::optional<std::string> ResolvePortPath(const std::string& PortID) {
    if (Resolver) return Resolver(PortID);
    if (!PortID.empty() && PortID.front() == '/') return PortID;
    return std::nullopt;
}

bool HoldsControlCharacter(std::string_view Text) {
    for (char C : Text)
        if (static_cast<unsigned char>(C) < 32 || C == 127) return true;
    return false;
}

}  // namespace platform
