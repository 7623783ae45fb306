#pragma once
// A device as the user is told of it, in the user's words: its kind and
// its name ("display DELL U2720Q"), a kind not known to us a "device".

#include "text/Translatable.h"

#include <string>

inline std::string DeviceWords(const std::string &kind, const std::string &title)
{
    static constexpr struct {
        const char *kind, *words;
    } Kinds[] = {
        {"display", TRANSLATABLE("messages", "display %1")}, {"printer", TRANSLATABLE("messages", "printer %1")},
        {"camera", TRANSLATABLE("messages", "camera %1")},   {"scanner", TRANSLATABLE("messages", "scanner %1")},
        {"webcam", TRANSLATABLE("messages", "webcam %1")},
    };
    for (const auto &known : Kinds)
        if (kind == known.kind)
            return Formatted(Translated(known.words), {title});
    return Formatted(Translated(TRANSLATABLE("messages", "device %1")), {title});
}

// A device's words with how it holds the profile: as its default, and
// for every user of the computer (Windows' system-wide associations).
inline std::string HeldAs(const std::string &device, bool isDefault, bool allUsers = false)
{
    if (!isDefault && !allUsers)
        return device;
    const char *pattern = !allUsers   ? TRANSLATABLE("messages", "%1 (default)")
                          : isDefault ? TRANSLATABLE("messages", "%1 (all users, default)")
                                      : TRANSLATABLE("messages", "%1 (all users)");
    return Formatted(Translated(pattern), {device});
}
