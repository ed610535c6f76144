#pragma once
// The blit's seam for tests: KivAlphaBlend with its device-context calls
// made through a table, so that a test can log them. The program itself
// calls KivAlphaBlend (alpha_blend_blit.h), which makes the platform's.

#include <cstdint>

#include "compositing/alpha_blend_blit.h"
#include "platform/gdi.h"

namespace compositing {

// The device-context calls one blit makes, so that a test can log them.
struct DeviceCalls {
    decltype(&platform::CreateCompatibleDC) createCompatibleDC = platform::CreateCompatibleDC;
    decltype(&platform::CreateCompatibleBitmap) createCompatibleBitmap =
        platform::CreateCompatibleBitmap;
    decltype(&platform::SelectObject) selectObject = platform::SelectObject;
    decltype(&platform::BitBlt) bitBlt = platform::BitBlt;
    decltype(&platform::GetDIBits) getDIBits = platform::GetDIBits;
    decltype(&platform::SetDIBitsToDevice) setDIBitsToDevice = platform::SetDIBitsToDevice;
    decltype(&platform::DeleteObject) deleteObject = platform::DeleteObject;
    decltype(&platform::DeleteDC) deleteDC = platform::DeleteDC;
};

// KivAlphaBlend making its device-context calls through `calls`.
std::int32_t AlphaBlendThrough(const DeviceCalls& calls, platform::HDC DstDC, std::int32_t DstX,
                               std::int32_t DstY, std::int32_t DstW, std::int32_t DstH,
                               platform::HDC SrcDC, std::int32_t SrcX, std::int32_t SrcY,
                               std::uint8_t Alpha, std::int32_t TransColor, std::int32_t Flags,
                               const RowBlended& rowBlended = {});

}  // namespace compositing
