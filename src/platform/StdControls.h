#pragma once
// The standard controls of the forms: Qt widgets that also implement the
// control interfaces the forms' logic talks to.

#include "platform/Controls.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget *parent = nullptr);
    std::function<void()> OnResize;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

class TLabel : public QLabel, public TLabelControl {
    Q_OBJECT
public:
    explicit TLabel(QWidget *parent = nullptr);
    void SetCaption(const std::string &text) override;
};

class TEdit : public QLineEdit, public TEditControl {
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);
    std::string Text() const override;
    void SetText(const std::string &text) override;
    void SetShown(bool shown) override;
};

// A button with a glyph. Never a default button: Enter elsewhere does not
// press it.
class TBitBtn : public QPushButton, public TButtonControl {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget *parent = nullptr);
    void SetShown(bool shown) override;
};
