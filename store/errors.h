#pragma once
#include <stdexcept>
#include <string>

namespace velmix {

// Every failure the core reports: one clear line of text, shown by the caller.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A file that opened but holds no project image the store reads: the message says why.
class NotAProjectError : public Error {
public:
    using Error::Error;
};

// A text that was expected to be a whole number and is not.
class ConvertError : public Error {
public:
    using Error::Error;
};

} // namespace velmix
