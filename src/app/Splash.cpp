/*
 * Shows a fixed-size start-up window and later swaps it for the main form. The constructor fills
 * in the designed widgets, fonts, picture and title, then centres the window; a single-shot timer
 * does the swap, so the event loop must be running for it to happen.
 */
#include "app/Splash.h"

#include "platform/Application.h"
#include "platform/StdControls.h"
#include "ui_Splash.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

// The designed faces where the platform has them, its own otherwise.
QFont designedFont(const QString &family, const QString &fallback, QFont::StyleHint hint, int pixelSize)
{
    QFont font;
    font.setFamilies({family, fallback});
    font.setStyleHint(hint);
    // Sized in pixels, not points, so the text keeps its proportion to the window's fixed pixel
    // size.
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::TSplashForm>())
{
    // Registers the pictures before they are loaded below; resources linked in from a static
    // library are not registered by themselves.
    Q_INIT_RESOURCE(pictures);
    m_ui->setupUi(this);
    Panel1 = m_ui->Panel1;
    Image1 = m_ui->Image1;
    Label3 = m_ui->Label3;
    Bevel1 = m_ui->Bevel1;
    Label1 = m_ui->Label1;

    setFont(designedFont(QStringLiteral("MS Sans Serif"), QStringLiteral("Sans Serif"), QFont::SansSerif, 11));
    setFixedSize(273, 291);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    QPalette silver = Panel1->palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    silver.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(silver);
    Image1->setPixmap(QPixmap(Application::Artwork(QStringLiteral(":/pictures/splash"))));

    QFont title = designedFont(QStringLiteral("Times New Roman"), QStringLiteral("Serif"), QFont::Serif, 16);
    title.setItalic(true);
    title.setUnderline(true);
    Label3->setFont(title);

    // Uses the size fixed above. On a 1920x1080 screen at the origin the centres are (959, 539)
    // and (136, 145), which puts the corner at (823, 394).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    FormCreate();
}

TSplashForm::~TSplashForm() = default;

void TSplashForm::FormCreate()
{
    Label3->setText(Application::Title());
}

void ShowAfterSplash(std::unique_ptr<TSplashForm> splash, QWidget *mainForm,
                     std::chrono::steady_clock::time_point deadline)
{
    // Rounded up so the timer is not set short of the deadline: 0.4 ms left becomes 1 ms. A
    // deadline 300 ms past gives -300, raised to 0 below.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    QTimer::singleShot(std::max(left, std::chrono::milliseconds(0)), mainForm,
                       [splash = std::shared_ptr<TSplashForm>(std::move(splash)), mainForm]() mutable {
                           splash->hide();
                           splash.reset();
                           mainForm->show();
                       });
}
