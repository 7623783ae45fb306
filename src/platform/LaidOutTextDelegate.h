#pragma once
// A cell drawn as the style draws it, its text laid out once and kept:
// the style lays each cell's text out anew at every paint, twice (for its
// place and to draw it), which was most of what a page of a long list
// cost to paint. Single-line text only, as in a list of files.

#include <QCache>
#include <QFont>
#include <QStyledItemDelegate>
#include <QTextLayout>

class LaidOutTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // Laid out as the style lays a cell's text out, to be drawn as it
    // draws it.
    struct LaidOut {
        LaidOut(const QStyleOptionViewItem &option, int width);
        QTextLayout layout;
        int height = 0; // its line's, in whole pixels
    };
    const LaidOut &laidOut(const QStyleOptionViewItem &option, int width) const;

    // A few pages of cells.
    static constexpr int KeptTexts = 4096;
    mutable QCache<QString, LaidOut> m_texts{KeptTexts};
    mutable QFont m_font; // what m_texts were laid out in
};
