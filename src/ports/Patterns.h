#pragma once
#include <string>
#include <string_view>
#include <vector>

// Port Description patterns: "*" stands for any run of characters, "\" escapes the
// character after it, letters match regardless of case.

// A "\" before every "\", "," and "*", so that Text matches only itself.
std::string EscapeDescription(std::string_view Text);
// The pattern proposed for a port's description: the description escaped, with a "*" in
// place of the number of the kernel name that ends a Linux description ("(ttyUSB0)"). The
// kernel numbers hot-plugged devices in order of arrival, so the same adapter may come
// back as ttyUSB1; on-board UARTs (ttyS, ttyAMA) keep their numbers and their names.
std::string ProposedPattern(std::string_view Description);
// Drops every escaping "\", keeping the character after it; a "\" at the very end is dropped.
std::string UnescapeDescription(std::string_view Text);
// Position (from 1) of the first character that makes Text invalid as a pattern; 0 when valid.
int InvalidCharPos(std::string_view Text);

// A pattern split once into its pieces and anchors, then matched against many descriptions.
class TPattern {
public:
    explicit TPattern(std::string_view Pattern);
    bool Matches(std::string_view Description) const;

private:
    bool Empty;
    bool StartAnchor;
    bool EndAnchor;
    std::vector<std::string> Pieces;  // unescaped, none of them empty
};
