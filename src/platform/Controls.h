#pragma once
// What the forms' logic needs of the controls, as thin interfaces. The Qt
// widgets of this layer implement them; the logic that drives them never
// sees a widget, so it builds and runs without a window system.

#include <filesystem>
#include <optional>
#include <string>

class TLabelControl {
public:
    virtual ~TLabelControl() = default;
    virtual void SetCaption(const std::string &text) = 0;
};

class TEditControl {
public:
    virtual ~TEditControl() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string &text) = 0;
    virtual void SetShown(bool shown) = 0;
};

class TButtonControl {
public:
    virtual ~TButtonControl() = default;
    virtual void SetShown(bool shown) = 0;
};

// An item of the file list.
class TShellFolder {
public:
    explicit TShellFolder(std::filesystem::path path) : m_path(std::move(path)) {}
    const std::filesystem::path &PathName() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// What changed about a list item: its text, its image, or its state
// (selection and focus).
enum class TItemChange { ctText, ctImage, ctState };

class TFileListControl {
public:
    virtual ~TFileListControl() = default;
    // The full path of the selected item, if any.
    virtual std::optional<std::filesystem::path> SelectedPath() const = 0;
    virtual void ClearSelection() = 0;
    // Reads the shown folder again, so the list reflects the disk.
    virtual void Refresh() = 0;
    // Scrolls the item at `path` into view, selecting nothing.
    virtual void ScrollTo(const std::filesystem::path &path) = 0;
};
