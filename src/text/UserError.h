#pragma once
// The one base of every failure a user may be shown: what() is the
// message, in the program's style ("file not found!"). The window shows
// it in a message box, the command prints it. Any other exception is a
// fault of the program and is never shown as a message.

#include <stdexcept>

class UserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
