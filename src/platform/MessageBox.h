#pragma once

#include <functional>
#include <string>

// A plain modal message box with one OK button, captioned with the
// application title.
void ShowMessage(const std::string &text);

// Tests route messages elsewhere; an empty handler restores the box.
void SetShowMessageHandler(std::function<void(const std::string &)> handler);
