#pragma once
// How decode_probe ended: its exit code.

namespace picture_test {

enum Outcome : int { kDecoded = 0, kInvalid = 1, kOutOfMemory = 2, kOtherError = 3 };

}  // namespace picture_test
