#pragma once
// The compositor's one entry: blend a rectangle of one DC onto an equal
// rectangle of another at a uniform opacity, leaving out source pixels of a
// mask colour. The work happens in software on 32-bit pixel words; the DCs
// serve only to copy the rectangles out and the result back in one transfer.

#include <cstdint>
#include <functional>

#include "platform/gdi.h"

namespace compositing {

// Made once after every blended row, bottom row first, before the next row
// and before the write-back. An empty function is fine.
using RowBlended = std::function<void()>;

// Blends (SrcX, SrcY, DstW, DstH) of SrcDC onto (DstX, DstY, DstW, DstH) of
// DstDC. Alpha 0 leaves the destination alone, 255 copies the source. With
// bit 0 of Flags set, a source pixel whose low 24 bits equal TransColor is
// left out (a TransColor with bits 24..31 set matches nothing). Destination
// pixels off its surface are neither read nor written; where the source
// rectangle leaves its surface, the destination pixels over that part are
// blended with black.
//
// Alpha, DstW or DstH of 0, or a negative size: nothing is created, read,
// written or notified. A pixel count above 2^31 - 1 raises Overflow
// (runtime::RunTimeError) before anything is made. Returns 0.
std::int32_t KivAlphaBlend(platform::HDC DstDC, std::int32_t DstX, std::int32_t DstY,
                           std::int32_t DstW, std::int32_t DstH, platform::HDC SrcDC,
                           std::int32_t SrcX, std::int32_t SrcY, std::uint8_t Alpha,
                           std::int32_t TransColor, std::int32_t Flags,
                           const RowBlended& rowBlended = {});

}  // namespace compositing
