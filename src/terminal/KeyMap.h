#pragma once
#include <string>

#include "receive/TxText.h"

class QKeyEvent;

// Qt reports keys and the text they produce; the terminal reasons in the virtual-key codes
// of the keyboard and in the bytes typed. The one place where the two meet:
//   - virtual-key codes: letters 65..90 and digits 48..57 as their upper-case character,
//     Backspace 8, Tab 9, Enter 13, Shift 16, Ctrl 17, Alt 18, Pause 19, Caps Lock 20,
//     Esc 27, Space 32, Page Up/Down 33/34, End 35, Home 36, arrows 37..40, Insert 45,
//     Delete 46, F1..F24 112..135, punctuation and other character keys their
//     character's code (33..255); any other key 0, which counts as a key like Shift.
//   - the typed bytes: Ctrl with a letter its control code 1..26, Enter the bytes of
//     EnterKeyBytes, Backspace 8, Tab 9, Esc 27; otherwise the Windows-1252 byte of the
//     character that the key produces with the user's layout, Shift and Caps Lock. A key
//     that produces no character types nothing; one whose character has no byte in the
//     code page types nothing either, and says so, since the pane must not show it.
int VirtualKeyOf(const QKeyEvent& Event);
using TTypedKey = TTypedBytes;
TTypedKey TypedBytesOf(const QKeyEvent& Event);
// The keys that paste into the pane other than Ctrl+V, which types 22: Shift+Insert and
// the keyboard's own Paste keys.
bool IsPasteKey(const QKeyEvent& Event);

constexpr int VK_F5 = 116;
constexpr int VK_CONTROL = 17;
