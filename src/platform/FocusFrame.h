#pragma once
// The frame of a tree or list, drawn so that where the keyboard focus is
// shows in the highlight colour: the styles' own hint is faint. A plain
// line in the mid colour otherwise, inside the same width, so that
// nothing moves as the focus comes and goes. A widget over the view's
// frame alone: a style sheet would do it too, but then every paint of
// the view's items, scroll bars and frame goes through its rules.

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
