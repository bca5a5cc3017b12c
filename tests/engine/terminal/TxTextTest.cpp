// Typed and pasted text as the bytes that the port is sent.
#include <gtest/gtest.h>

#include "receive/Cp1252.h"
#include "receive/TxText.h"

namespace {

TEST(Cp1252, EveryByteComesBackFromTheCharacterItShowsAs) {
    for (int Byte = 0; Byte < 256; ++Byte) {
        const std::optional<uint8_t> Back = RxCharToByte(RxByteToChar(static_cast<uint8_t>(Byte)));
        ASSERT_TRUE(Back.has_value()) << Byte;
        EXPECT_EQ(*Back, Byte);
    }
}

struct TCharCase {
    char32_t C;
    std::optional<uint8_t> Byte;
};

TEST(Cp1252, CharactersGiveTheirByteOrNone) {
    const TCharCase Cases[] = {
        {U'a', 'a'},
        {U'\u00e9', 0xe9},
        {U'\u00fc', 0xfc},
        {U'\u20ac', 0x80},
        {U'\u0178', 0x9f},
        {U'\u2122', 0x99},
        {U'\u0081', 0x81},
        {U'\u0080', std::nullopt},
        {U'\u009f', std::nullopt},
        {U'\u03a9', std::nullopt},
        {U'\u4e2d', std::nullopt},
        {U'\U0001F600', std::nullopt},
    };
    for (const TCharCase& Case : Cases)
        EXPECT_EQ(RxCharToByte(Case.C), Case.Byte) << static_cast<uint32_t>(Case.C);
}

struct TPasteCase {
    const char* Name;
    std::u16string Text;
    std::string Bytes;
};

TEST(TxText, PastedTextGivesTheBytesTheKeysWouldSend) {
    const TPasteCase Cases[] = {
        {"plain", u"help", "help"},
        {"line feeds", u"a\nb\n", "a\rb\r"},
        {"CR LF is one Enter", u"a\r\nb\r\n", "a\rb\r"},
        {"a lone CR is one Enter", u"a\rb", "a\rb"},
        {"blank lines stay", u"a\n\r\n\nb", "a\r\r\rb"},
        {"LF CR is two", u"a\n\rb", "a\r\rb"},
        {"code page", u"\u00e9\u20ac\u00fc", "\xe9\x80\xfc"},
        {"no byte: left out", u"a\u03a9b\U0001F600c", "abc"},
        {"NUL is never sent", std::u16string(u"a\0b", 3), "ab"},
        {"tabs and control codes", u"a\tb\x07", "a\tb\x07"},
        {"lone surrogate", u"a\xd800z", "az"},
    };
    for (const TPasteCase& Case : Cases)
        EXPECT_EQ(TxBytesOfKeys(TxKeysOfText(Case.Text)), Case.Bytes) << Case.Name;
}

struct TTypedCase {
    const char* Name;
    std::u16string Text;
    std::string Bytes;
    bool Unsendable;
};

// What a key's text or an input method's commit sends.
TEST(TxText, TypedCharactersGiveTheirBytesAndTellOfThoseWithout) {
    const TTypedCase Cases[] = {
        {"a letter", u"a", "a", false},
        {"a composed letter", u"\u00e9", "\xe9", false},
        {"several at once", u"\u00e9\u20acz", "\xe9\x80z", false},
        {"no byte", u"\u03a9", "", true},
        {"some without a byte", u"a\u4e2db", "ab", true},
        {"beyond the page", u"\U0001F600", "", true},
        {"a lone surrogate", u"a\xdc00", "a", true},
        {"control characters type nothing", u"\r\t\x7f", "", false},
        {"nothing", u"", "", false},
    };
    for (const TTypedCase& Case : Cases) {
        const TTypedBytes Typed = TxBytesOfTyped(Case.Text);
        EXPECT_EQ(Typed.Bytes, Case.Bytes) << Case.Name;
        EXPECT_EQ(Typed.Unsendable, Case.Unsendable) << Case.Name;
    }
}

}  // namespace
