// Which HSV component the base bar edits; the spectrum field plots the other two.
#pragma once

#include <cstdint>

enum TColorBase : std::uint8_t { ctbH = 0, ctbS = 1, ctbV = 2 };
