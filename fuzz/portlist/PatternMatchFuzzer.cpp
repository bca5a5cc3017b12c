// The pattern matcher agrees with a plain reference matcher on any pattern and text, and
// an escaped or proposed description is a valid pattern that matches it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ReferenceMatcher.h"
#include "ports/Patterns.h"

namespace {

void Fail(const char* What, const std::string& Pattern, const std::string& Text) {
    std::fprintf(stderr, "%s: pattern '%s' text '%s'\n", What, Pattern.c_str(), Text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // Pattern and text are split at the first NUL; both are kept short, as descriptions are.
    std::string Input(reinterpret_cast<const char*>(Data), Size);
    size_t Split = Input.find('\0');
    std::string Pattern = Input.substr(0, Split).substr(0, 200);
    std::string Text =
        Split == std::string::npos ? Pattern : Input.substr(Split + 1).substr(0, 200);

    if (TPattern(Pattern).Matches(Text) != ReferenceMatch(Pattern, Text))
        Fail("matchers differ", Pattern, Text);

    std::string Escaped = EscapeDescription(Text);
    if (InvalidCharPos(Escaped) != 0) Fail("escaped text is invalid", Escaped, Text);
    if (UnescapeDescription(Escaped) != Text) Fail("unescape of escape", Escaped, Text);
    if (!TPattern(Escaped).Matches(Text) && !Text.empty())
        Fail("escaped text does not match", Escaped, Text);
    std::string Proposed = ProposedPattern(Text);
    if (InvalidCharPos(Proposed) != 0) Fail("proposed pattern is invalid", Proposed, Text);
    if (!TPattern(Proposed).Matches(Text) && !Text.empty())
        Fail("proposed pattern does not match", Proposed, Text);
    int Invalid = InvalidCharPos(Pattern);
    if (Invalid < 0 || static_cast<size_t>(Invalid) > Pattern.size())
        Fail("invalid position", Pattern, Text);
    return 0;
}
