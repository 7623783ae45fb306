#include "platform/LaidOutTextDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void LaidOutTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget *widget = cell.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // Whole by the style, from the cell's data as read: the focused cell
    // (one of the view), whose focus frame may lie over the text, a cell
    // being edited, and text laid out from the right, which the style
    // orders and elides as such.
    if (cell.text.isEmpty() || (cell.features & QStyleOptionViewItem::WrapText) ||
        (cell.state & (QStyle::State_HasFocus | QStyle::State_Editing)) || cell.direction == Qt::RightToLeft) {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }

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
    const LaidOut &text = laidOut(cell, area.width());
    const QRect line = QStyle::alignedRect(cell.direction, cell.displayAlignment & Qt::AlignVertical_Mask,
                                           QSize(area.width(), text.height), area);
    painter->save();
    painter->setPen(cell.palette.color(group, role));
    text.layout.draw(painter, QPointF(area.x(), line.top()));
    painter->restore();
}

LaidOutTextDelegate::LaidOut::LaidOut(const QStyleOptionViewItem &option, int width) : layout(option.text, option.font)
{
    QTextOption lines;
    lines.setWrapMode(QTextOption::ManualWrap);
    lines.setTextDirection(option.direction);
    lines.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    // Elided only where the line laid out is wider than the cell; placed
    // by the whole text's height, whose characters may come from a taller
    // font than those left.
    for (bool elided = false;; elided = true) {
        layout.setTextOption(lines);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        if (!line.isValid())
            return;
        if (!elided)
            height = int(line.height());
        if (elided || line.naturalTextWidth() <= width)
            return;
        layout.setText(QFontMetrics(option.font).elidedText(option.text, option.textElideMode, width));
    }
}

const LaidOutTextDelegate::LaidOut &LaidOutTextDelegate::laidOut(const QStyleOptionViewItem &option, int width) const
{
    if (option.font != m_font) {
        m_texts.clear();
        m_font = option.font;
    }
    const QString key = QString::number(width) + QChar(u'\t') + QString::number(int(option.textElideMode)) +
                        QChar(u'\t') + QString::number(int(option.displayAlignment)) + QChar(u'\t') + option.text;
    if (const LaidOut *kept = m_texts.object(key))
        return *kept;
    auto *text = new LaidOut(option, width);
    m_texts.insert(key, text);
    return *text;
}
