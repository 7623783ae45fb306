#pragma once
// Where the keyboard focus is, on a tree or list, shows as a frame in the
// highlight colour: the styles' own hint is faint. A widget over the
// view's frame alone, shown while the view has the focus; the frame is
// made wide enough that nothing inside moves as the focus comes and
// goes. (A style sheet would do it too, but then every paint of the
// view's items, scroll bars and frame goes through its rules.)

#include <QWidget>

class QAbstractScrollArea;

class FocusFrame : public QWidget {
public:
    explicit FocusFrame(QAbstractScrollArea *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    static constexpr int Width = 2;
    QAbstractScrollArea *m_view;
};
