#pragma once
// Where a form was, how large, whether minimized or maximized, and one
// text of the caller's, stored per user under Software\Ostvan\<program>,
// section WinSize, as decimal text.

#include <QSize>

#include <optional>
#include <string>

class QWidget;

// "Software\Ostvan\" and the executable's name without folder or extension.
std::string PlacementKeyPath();

void SaveWindowPlacement(QWidget *form, const std::string &extraText);

// Applies the stored placement and returns the stored text. `screen`
// stands in for the primary screen's size (tests).
std::string LoadWindowPlacement(QWidget *form, std::optional<QSize> screen = std::nullopt);
