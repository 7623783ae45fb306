#pragma once
// Where a window was, how large, whether minimized or maximized, and one
// text of the caller's, stored per user under Software\Ostvan\<program>,
// section WinSize, as decimal text, in entries named by the window's
// objectName.

#include <QRect>
#include <QSize>

#include <optional>
#include <string>

class QWidget;

// "Software\Ostvan\" and the executable's name without folder or extension.
std::string placementKeyPath();

void saveWindowPlacement(QWidget *window, const std::string &extraText);

// Applies the stored placement and returns the stored text. `screen`
// stands in for the primary screen's size (tests).
std::string loadWindowPlacement(QWidget *window, std::optional<QSize> screen = std::nullopt);

// A window larger than the screen's available area is shrunk to it; one
// that reaches past its right or bottom edge comes back to it, and one
// wholly off its left or top onto it; partly off the left or the top it
// stays. `available` stands in for the area of
// the screen the window opens on (tests).
void fitWindowToScreen(QWidget *window, std::optional<QRect> available = std::nullopt);

// The order and widths of a list's columns as the user set them, kept
// beside the placement (entry <objectName>_Columns).
class QHeaderView;
void saveColumnLayout(QWidget *window, const QHeaderView *columns);
void loadColumnLayout(QWidget *window, QHeaderView *columns);
