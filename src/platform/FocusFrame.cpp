/*
 * Puts a thin frame over a scroll area that shows whether it has the keyboard focus. addTo() has
 * the style draw its own frame twice and returns null, adding nothing, where the two images
 * differ. Otherwise the new widget becomes a child of the view and watches its events: focus
 * changes repaint it, while resizes and new children refit and raise it.
 */
#include "platform/FocusFrame.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QStyleOptionFrame>

FocusFrame *FocusFrame::addTo(QAbstractScrollArea *view)
{
    return styleShowsFocus(view) ? nullptr : new FocusFrame(view);
}

bool FocusFrame::styleShowsFocus(const QAbstractScrollArea *view)
{
    // The frame as the view would have the style draw it, with focus and
    // without: the same pixels, and the focus does not show.
    const auto drawn = [view](bool focused) {
        QStyleOptionFrame frame;
        frame.initFrom(view);
        frame.rect = QRect(0, 0, 32, 32);
        frame.frameShape = view->frameShape();
        frame.lineWidth = view->lineWidth();
        frame.midLineWidth = view->midLineWidth();
        frame.state.setFlag(QStyle::State_Sunken, view->frameShadow() == QFrame::Sunken);
        frame.state.setFlag(QStyle::State_Raised, view->frameShadow() == QFrame::Raised);
        frame.state.setFlag(QStyle::State_HasFocus, focused);
        QImage image(frame.rect.size(), QImage::Format_ARGB32_Premultiplied);
        // A new image's pixels are undefined; without this the two could differ where the style
        // paints nothing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view->style()->drawControl(QStyle::CE_ShapedFrame, &frame, &painter, view);
        return image;
    };
    return drawn(true) != drawn(false);
}

FocusFrame::FocusFrame(QAbstractScrollArea *view) : QWidget(view), m_view(view)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A frame of the width drawn, whatever the style's would be.
    view->setFrameStyle(QFrame::Box | QFrame::Plain);
    view->setLineWidth(Width);
    view->installEventFilter(this);
    follow();
}

bool FocusFrame::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        update();
        break;
    case QEvent::Resize:
    case QEvent::ChildAdded: // kept above the view's scroll bars
        follow();
        break;
    default:
        break;
    }
    // False passes the event on to the view.
    return false;
}

void FocusFrame::follow()
{
    const QRect whole = m_view->rect();
    if (geometry() != whole) {
        setGeometry(whole);
        // Only a ring is left: on a 100 by 60 view, the inner 96 by 56 is cut out.
        setMask(QRegion(whole).subtracted(whole.adjusted(Width, Width, -Width, -Width)));
    }
    // Needed even at an unchanged size, as a new child is stacked on top.
    raise();
}

void FocusFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colours = m_view->palette();
    if (m_view->hasFocus()) {
        painter.fillRect(rect(), colours.color(QPalette::Highlight));
        return;
    }
    painter.fillRect(rect(), colours.color(QPalette::Base));
    painter.setPen(colours.color(QPalette::Mid));
    // drawRect() reaches one pixel past the rectangle's width and height, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
