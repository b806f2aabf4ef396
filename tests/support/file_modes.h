// Running a piece of a test where file modes bind: tests run as the
// super-user here, who writes into read-only directories at will.
#pragma once

#include <functional>
#include <string>

namespace twf::test {

// What a child run reports when the modes could not be made to bind.
inline const std::string MODES_CANNOT_BIND = "file modes cannot be made to bind";

// Runs body in a forked child that has lost the super-user's right to
// override file modes, and returns what body returned (empty: all well),
// the exception it ended with, or MODES_CANNOT_BIND.
std::string inChildObeyingFileModes(const std::function<std::string()> &body);

// What a child run reports when it cannot take on another user.
inline const std::string NOT_SUPER_USER = "not the super-user: cannot act as another user";

// Runs body in a forked child as the user uid (group uid, no other groups)
// and returns as inChildObeyingFileModes does, or NOT_SUPER_USER.
std::string inChildAsUser(unsigned uid, const std::function<std::string()> &body);

// Appends "what: got <actual>, wanted <wanted>; " to problems when they differ.
void expectSame(std::string &problems, const std::string &what, const std::string &actual,
                const std::string &wanted);

}  // namespace twf::test
