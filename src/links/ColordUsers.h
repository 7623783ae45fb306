#pragma once
// colord (org.freedesktop.ColorManager on the system bus), the colour
// service behind GNOME's and KDE's settings, as a user of profiles: it
// assigns profiles to devices by their ID, which a rewrite changes, so
// the assignments are found before and given to the new ID after.

#include "rename/ProfileUsers.h"

#include <memory>

// Whether this build can talk to colord at all.
bool ColordSupported();

// colord's assignments, or nothing when there is no system bus or no
// colord on it: then a rename goes on as if nobody used the profile.
std::unique_ptr<ProfileUsers> ConnectToColord();

// The same, connected at the first question and safe to ask from several
// threads; for a window, which may never need it.
std::unique_ptr<ProfileUsers> ColordWhenAsked();
