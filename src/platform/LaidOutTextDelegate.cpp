#include "platform/LaidOutTextDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void LaidOutTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // As the style draws it: the focused cell (one of the view), whose
    // focus frame may lie over the text, and text laid out from the right,
    // which the style orders and elides as such.
    if (cell.text.isEmpty() || (cell.features & QStyleOptionViewItem::WrapText) ||
        (cell.state & QStyle::State_HasFocus) || cell.direction == Qt::RightToLeft) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget *widget = cell.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();

    // Background, selection and icon by the style; the text's place is
    // what is left of the cell, which needs no text to be known.
    QStyleOptionViewItem textless = cell;
    textless.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &textless, painter, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &textless, widget)
                           .adjusted(margin, 0, -margin, 0);
    if (area.width() <= 0)
        return;

    // The colours the style's own text takes.
    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : !(cell.state & QStyle::State_Active) ? QPalette::Inactive
                                                                               : QPalette::Normal;
    const QPalette::ColorRole role =
        cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    const QStaticText &text = laidOut(cell, area.width());
    const QSizeF size = text.size();
    const Qt::Alignment alignment = cell.displayAlignment;
    const QRect line = QStyle::alignedRect(Qt::LeftToRight, (alignment & Qt::AlignVertical_Mask) | Qt::AlignLeft,
                                           QSize(area.width(), qCeil(size.height())), area);
    qreal x = line.left();
    if (alignment & Qt::AlignRight)
        x = line.left() + line.width() - size.width();
    else if (alignment & Qt::AlignHCenter)
        x = line.left() + (line.width() - size.width()) / 2;

    painter->save();
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color(group, role));
    painter->setClipRect(area, Qt::IntersectClip);
    painter->drawStaticText(QPointF(x, line.top()), text);
    painter->restore();
}

const QStaticText &LaidOutTextDelegate::laidOut(const QStyleOptionViewItem &option, int width) const
{
    if (option.font != m_font) {
        m_texts.clear();
        m_font = option.font;
    }
    const QString key = QString::number(width) + QChar(u'\t') + QString::number(int(option.textElideMode)) +
                        QChar(u'\t') + option.text;
    if (const QStaticText *kept = m_texts.object(key))
        return *kept;
    const QFontMetrics metrics(option.font);
    auto *text = new QStaticText(metrics.elidedText(option.text, option.textElideMode, width));
    text->setTextFormat(Qt::PlainText);
    text->prepare(QTransform(), option.font);
    m_texts.insert(key, text);
    return *text;
}
