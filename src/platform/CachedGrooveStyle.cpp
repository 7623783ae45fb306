/*
 * Splits the painting of a scroll bar in two: the groove comes from a pixmap in Qt's global cache,
 * drawn by the base style on a miss, and the rest is drawn by the base style over it at each
 * paint. Other controls, and bars without a groove to draw, go to the base style untouched.
 */
#include "platform/CachedGrooveStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

QString grooveKey(const QStyleOptionSlider &bar, qreal ratio)
{
    // Whatever changes the groove's look has to be in the key, or a stale pixmap would be shown.
    // The bar's position is left out, so equal bars in different places share one.
    return QStringLiteral("quillet-groove-%1-%2x%3-%4-%5-%6-%7-%8")
        .arg(bar.orientation)
        .arg(bar.rect.width())
        .arg(bar.rect.height())
        .arg(static_cast<uint>(bar.state))
        .arg(static_cast<uint>(bar.activeSubControls))
        .arg(bar.palette.cacheKey())
        .arg(bar.direction)
        .arg(ratio);
}

} // namespace

void CachedGrooveStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                           QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarGroove) || bar->rect.isEmpty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QString key = grooveKey(*bar, ratio);
    QPixmap groove;
    if (!QPixmapCache::find(key, &groove)) {
        // Sized in device pixels: a 16 by 200 bar at ratio 2 gets 32 by 400, and stays sharp.
        groove = QPixmap(bar->rect.size() * ratio);
        groove.setDevicePixelRatio(ratio);
        groove.fill(Qt::transparent);
        QStyleOptionSlider alone = *bar;
        // The pixmap's own corner is the origin here; the bar's place comes back in when it is
        // drawn.
        alone.rect.moveTo(0, 0);
        alone.subControls = SC_ScrollBarGroove;
        QPainter onGroove(&groove);
        QProxyStyle::drawComplexControl(control, &alone, &onGroove, widget);
        onGroove.end();
        QPixmapCache::insert(key, groove);
    }
    painter->drawPixmap(bar->rect.topLeft(), groove);
    QStyleOptionSlider rest = *bar;
    rest.subControls &= ~SC_ScrollBarGroove;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}

void CachedGrooveStyle::install()
{
    // Other styles draw their grooves by other rules, some by the slider's
    // place or the pointer; they stay as they are.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
        QApplication::setStyle(new CachedGrooveStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}
