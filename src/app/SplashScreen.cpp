#include "app/SplashScreen.h"

#include "platform/Application.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_picture(new QLabel), m_title(new QLabel),
      m_loading(new QLabel(tr("Loading...")))
{
    Q_INIT_RESOURCE(pictures);
    // Never shown on the frameless window; window lists and screen
    // readers name it so.
    setWindowTitle(tr("%1 is starting").arg(QGuiApplication::applicationDisplayName()));
    // A silver panel, raised outside and lowered inside, whatever the
    // desktop's colours: a border of two pixels.
    auto *panel = new QFrame;
    panel->setFrameStyle(QFrame::Box | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setMidLineWidth(0);
    panel->setAutoFillBackground(true);
    QPalette silver = panel->palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    silver.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(silver);

    m_picture->setPixmap(QPixmap(Application::artwork(QStringLiteral(":/pictures/splash"))));
    m_picture->setAccessibleName(tr("Quillet picture"));
    m_title->setText(QGuiApplication::applicationDisplayName());
    m_title->setAlignment(Qt::AlignCenter);
    // Fonts of the designed pixel heights, whatever the desktop's size:
    // the window is laid out to the pixel.
    QFont title = m_title->font();
    title.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Serif")});
    title.setStyleHint(QFont::Serif);
    title.setPixelSize(16);
    title.setItalic(true);
    title.setUnderline(true);
    m_title->setFont(title);
    m_title->setFixedHeight(19);
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Raised);
    rule->setFixedHeight(3);
    QFont small = m_loading->font();
    small.setPixelSize(11);
    m_loading->setFont(small);
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->setFixedHeight(13);

    // As designed: the picture at (16, 15), the title at 233, the rule at
    // 258 and "Loading..." at 266, in a window of 273 x 291.
    auto *parts = new QVBoxLayout(panel);
    parts->setContentsMargins(14, 13, 14, 10);
    parts->setSpacing(0);
    parts->addWidget(m_picture, 0, Qt::AlignHCenter);
    parts->addSpacing(11);
    parts->addWidget(m_title);
    parts->addSpacing(6);
    parts->addWidget(rule);
    parts->addSpacing(5);
    parts->addWidget(m_loading);
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(panel);
    window->setSizeConstraint(QLayout::SetFixedSize);

    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void ShowAfterSplash(std::unique_ptr<SplashScreen> splash, QWidget *mainWindow,
                     std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Rounding up keeps the timer from firing before the deadline, and a deadline already past
    // gives 0. With mainWindow as the context object, the lambda is not called once that window is
    // destroyed. The shared_ptr makes the lambda copyable, which a captured unique_ptr would not.
    QTimer::singleShot(std::max(left, std::chrono::milliseconds(0)), mainWindow,
                       [splash = std::shared_ptr<SplashScreen>(std::move(splash)), mainWindow]() mutable {
                           splash->hide();
                           splash.reset();
                           mainWindow->show();
                       });
}
