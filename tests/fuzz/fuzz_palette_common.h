// What every palette reader's fuzz target checks, whatever the bytes: a failure carries a message
// and no colours; a success holds at most PaletteMaxColors colours of 24 bits, names in valid
// UTF-8, at most PaletteMaxNotes + 1 notes; and the palette written in the same format reads back
// with the same colours. Any violation aborts.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "palette/Palette.h"

[[noreturn]] inline void FuzzFail(const char* Format, const char* What)
{
    std::fprintf(stderr, "%s: %s\n", Format, What);
    std::abort();
}

inline bool FuzzPlainName(const std::string& Name)
{
    for (char c : Name)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
            return false;
    return true;
}

// Checks a read; true when it succeeded (and the caller may check the round trip).
inline bool FuzzCheckRead(const char* Format, const TPaletteRead& Read)
{
    if (!Read.Ok) {
        if (Read.Error.empty() || !Read.Palette.Colors.empty())
            FuzzFail(Format, "a failure without a message, or with colours");
        return false;
    }
    if (Read.Palette.Colors.size() > PaletteMaxColors)
        FuzzFail(Format, "more colours than allowed");
    if (Read.Notes.size() > PaletteMaxNotes + 1)
        FuzzFail(Format, "more notes than allowed");
    if (ValidUtf8(Read.Palette.Name) != Read.Palette.Name)
        FuzzFail(Format, "a palette name that is no valid UTF-8");
    for (const TPaletteColor& c : Read.Palette.Colors) {
        if ((static_cast<std::uint32_t>(c.Color) & 0xFF000000u) != 0)
            FuzzFail(Format, "a colour with bits above 24");
        if (ValidUtf8(c.Name) != c.Name)
            FuzzFail(Format, "a colour name that is no valid UTF-8");
    }
    return true;
}

inline void FuzzSameColours(const char* Format, const TPalette& A, const TPalette& B)
{
    if (A.Colors.size() != B.Colors.size())
        FuzzFail(Format, "the written palette reads back with another number of colours");
    for (std::size_t i = 0; i < A.Colors.size(); ++i)
        if (A.Colors[i].Color != B.Colors[i].Color)
            FuzzFail(Format, "the written palette reads back with other colours");
}
