#include "platform/PortPaths.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {
TPortPathResolver Resolver;
std::mutex ProblemMutex;
std::string Problem;
}  // namespace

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

void NotePortDatabaseProblem(std::string Text) {
    std::lock_guard Lock(ProblemMutex);
    Problem = std::move(Text);
}

std::string TakePortDatabaseProblem() {
    std::lock_guard Lock(ProblemMutex);
    return std::exchange(Problem, {});
}

}  // namespace platform
