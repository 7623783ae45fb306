#pragma once
// What the rename panel's logic needs of its controls, as thin
// interfaces: the logic never sees a widget, so it builds and runs
// without a window system, and its tests bind stand-ins.

#include <filesystem>
#include <optional>
#include <string>

class LabelControl {
public:
    virtual ~LabelControl() = default;
    virtual void setCaption(const std::string &text) = 0;
};

class EditControl {
public:
    virtual ~EditControl() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string &text) = 0;
    virtual void setShown(bool shown) = 0;
};

class ButtonControl {
public:
    virtual ~ButtonControl() = default;
    virtual void setShown(bool shown) = 0;
};

class FileListControl {
public:
    virtual ~FileListControl() = default;
    // The full path of the selected file, if any.
    virtual std::optional<std::filesystem::path> selectedPath() const = 0;
    virtual void deselect() = 0;
    // Reads the shown folder again, so the list reflects the disk.
    virtual void refresh() = 0;
    // Scrolls the file at `path` into view, selecting nothing.
    virtual void scrollToPath(const std::filesystem::path &path) = 0;
};
