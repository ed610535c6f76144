#pragma once
// The system's one error type. Nothing inside the system catches it: it
// travels to the top of whatever handler is running, which ends the program
// with the message (see toolkit/fatal_error.h).

#include <stdexcept>
#include <string>

namespace runtime {

class RunTimeError : public std::runtime_error {
public:
    RunTimeError(int number, const std::string& message)
        : std::runtime_error(message), number_(number) {}

    // The error's number in the numbering of the run-time errors
    // (ErrorNumber below: 6 Overflow, 7 Out of memory, ...).
    int number() const noexcept { return number_; }

private:
    int number_;
};

enum ErrorNumber : int {
    kOverflow = 6,
    kOutOfMemory = 7,
    kInvalidPropertyValue = 380,
    kInvalidPicture = 481,
};

[[noreturn]] inline void RaiseOverflow() { throw RunTimeError(kOverflow, "Overflow"); }
[[noreturn]] inline void RaiseOutOfMemory() { throw RunTimeError(kOutOfMemory, "Out of memory"); }
[[noreturn]] inline void RaiseInvalidPropertyValue() {
    throw RunTimeError(kInvalidPropertyValue, "Invalid property value");
}
// `what` names the picture that could not be decoded.
[[noreturn]] inline void RaiseInvalidPicture(const std::string& what) {
    throw RunTimeError(kInvalidPicture, "Invalid picture: " + what);
}

}  // namespace runtime
