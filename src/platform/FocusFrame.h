#pragma once
// The frame of a tree or list, drawn so that where the keyboard focus is
// shows in the highlight colour, where the style's frame shows no focus
// (Fusion's and Windows' do not; Breeze's does, and is left as it is). A plain
// line in the mid colour otherwise, inside the same width, so that
// nothing moves as the focus comes and goes. A widget over the view's
// frame alone: a style sheet would do it too, but then every paint of
// the view's items, scroll bars and frame goes through its rules.

#include <QWidget>

class QAbstractScrollArea;

class FocusFrame : public QWidget {
public:
    // A frame over `view` where its style draws none that shows focus;
    // nothing otherwise.
    static FocusFrame *addTo(QAbstractScrollArea *view);
    // Whether the style draws `view`'s frame otherwise when it has focus.
    static bool styleShowsFocus(const QAbstractScrollArea *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit FocusFrame(QAbstractScrollArea *view);
    void follow();

    static constexpr int Width = 2;
    QAbstractScrollArea *m_view;
};
