#pragma once
// Everyone here who uses profiles by what a rename changes: colord's
// devices, and the settings of the programs that name profiles.

#include "rename/ProfileUsers.h"

#include <memory>

// Both together: colord asked only when first needed (safe from several
// threads), the settings read at each question.
std::unique_ptr<ProfileUsers> ProfileUsersHere();

// The same of any two.
std::unique_ptr<ProfileUsers> BothUsers(std::unique_ptr<ProfileUsers> first, std::unique_ptr<ProfileUsers> second);
