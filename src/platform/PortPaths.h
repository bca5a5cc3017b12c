#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Maps a Port ID ("COM3") to the path of its device; nullopt when there is no such port.
using TPortPathResolver = std::function<std::optional<std::string>(const std::string& PortID)>;

// Installs the resolver (the port database's, or a test's) and returns the previous one.
// An empty resolver restores the default: a name that begins with '/' is its own path,
// anything else is not found.
TPortPathResolver SetPortPathResolver(TPortPathResolver Resolver);
std::optional<std::string> ResolvePortPath(const std::string& PortID);

// Bytes below 32 and 127: a path holding one cannot stand on a line of ports.conf.
bool HoldsControlCharacter(std::string_view Text);

// Why the port database could not be read (the text of a box), noted by its reader and
// taken once by the start-up's report; empty when there is nothing to say.
void NotePortDatabaseProblem(std::string Text);
std::string TakePortDatabaseProblem();

}  // namespace platform
