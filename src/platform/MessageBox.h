#pragma once

#include <functional>
#include <string>

// A plain modal message box with one OK button, captioned with the
// application title; `detail`, the reason behind the message, shows below
// it.
void showMessage(const std::string &text, const std::string &detail = {});

// Tests route messages elsewhere; an empty handler restores the box.
using MessageHandler = std::function<void(const std::string &text, const std::string &detail)>;
void setMessageHandler(MessageHandler handler);
