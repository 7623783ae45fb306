#include "platform/StdControls.h"

TPanel::TPanel(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void TPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (OnResize)
        OnResize();
}

TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText); // a file name is never markup
}

void TLabel::SetCaption(const std::string &text)
{
    setText(QString::fromStdString(text));
    adjustSize(); // auto-size, as the designed label
}

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(32767); // no limit of our own; the rename cuts the text
}

std::string TEdit::Text() const
{
    return text().toStdString();
}

void TEdit::SetText(const std::string &value)
{
    setText(QString::fromStdString(value));
}

void TEdit::SetShown(bool shown)
{
    setVisible(shown);
}

TBitBtn::TBitBtn(QWidget *parent) : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
}

void TBitBtn::SetShown(bool shown)
{
    setVisible(shown);
}
