#include "platform/FocusFrame.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

FocusFrame::FocusFrame(QAbstractScrollArea *view) : QWidget(view), m_view(view)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (const int frame = view->frameWidth(); frame < Width)
        view->setContentsMargins(view->contentsMargins() + QMargins(Width - frame, Width - frame, Width - frame,
                                                                      Width - frame));
    view->installEventFilter(this);
    follow();
}

bool FocusFrame::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Resize:
    case QEvent::ChildAdded: // kept above the view's scroll bars
        follow();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusFrame::follow()
{
    const QRect whole = m_view->rect();
    if (geometry() != whole) {
        setGeometry(whole);
        setMask(QRegion(whole).subtracted(whole.adjusted(Width, Width, -Width, -Width)));
    }
    raise();
    setVisible(m_view->hasFocus());
}

void FocusFrame::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_view->palette().color(QPalette::Highlight));
}
