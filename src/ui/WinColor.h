#pragma once

#include <QColor>
#include <cstdint>

// Windows colour values (0x00BBGGRR) of the lights and the conversions both ways.
constexpr uint32_t clBlue = 0xFF0000;
constexpr uint32_t clSkyBlue = 0xF0CAA6;
QColor ColorFromWin(uint32_t Value);
uint32_t ColorToWin(const QColor& Colour);
