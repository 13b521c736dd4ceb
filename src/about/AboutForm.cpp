// The About box (see AboutForm.h): its fixed layout, its links and the version line that a right
// click on the header copies.
#include "about/AboutForm.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QUrlQuery>

#include "BuildConfig.h"
#include "about/MyVersionInfo.h"
#include "color/ColorContrast.h"
#include "util/Clipboard.h"
#include "util/MyFunctions.h"

TFormAbout* FormAbout = nullptr;

namespace {

const QString ProductName = QStringLiteral("Tintora");

// The title's face: Times New Roman where installed, otherwise a serif face of similar shape.
QFont TitleFont()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* name : {"Times New Roman", "Liberation Serif", "DejaVu Serif"}) {
            if (installed.contains(QLatin1String(name), Qt::CaseInsensitive))
                return QString::fromLatin1(name);
        }
        return QString();
    }();
    QFont f;
    if (family.isEmpty())
        f.setStyleHint(QFont::Serif);
    else
        f.setFamily(family);
    f.setPixelSize(32);
    return f;
}

// A horizontal rule at the bottom edge: a shadow line with a highlight line below it.
class TBevelLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(0, height() - 2, width() - 1, height() - 2);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
};

QLabel* NewLabel(QWidget* Parent, const char* Name, int X, int Y, const QString& Caption)
{
    auto* label = new QLabel(Caption, Parent);
    label->setObjectName(QLatin1String(Name));
    label->setTextFormat(Qt::PlainText);
    label->move(X, Y);
    label->adjustSize();
    return label;
}

void SetCaption(QLabel* Label, const QString& Caption)
{
    Label->setText(Caption);
    Label->adjustSize();
}

} // namespace

TFormAbout::TFormAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(tr("About"));
    setModal(false);
    setFixedSize(337, 208);
    setFont(TintoraFont(11));

    Panel_Header = new QWidget(this);
    Panel_Header->setObjectName(QStringLiteral("Panel_Header"));
    Panel_Header->setGeometry(0, 0, 337, 89);
    Panel_Header->setAutoFillBackground(true);
    QPalette white = Panel_Header->palette();
    white.setColor(QPalette::Window, Qt::white);
    // Black on the white header also under a dark palette.
    white.setColor(QPalette::WindowText, Qt::black);
    Panel_Header->setPalette(white);
    Panel_Header->installEventFilter(this);

    Bevel = new TBevelLine(Panel_Header);
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setGeometry(0, 89 - 9, 337, 9);
    Bevel->setAttribute(Qt::WA_TransparentForMouseEvents); // part of the header for clicks

    Image = new QLabel(Panel_Header);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(16, 8, 81, 73);
    Image->setAlignment(Qt::AlignCenter);

    Label_Title = NewLabel(Panel_Header, "Label_Title", 120, 8, ProductName);
    Label_Title->setFont(TitleFont());
    Label_Version = NewLabel(Panel_Header, "Label_Version", 120, 48, tr("Version:"));
    Label_Date = NewLabel(Panel_Header, "Label_Date", 120, 64, tr("Date:"));
    // Clicks on the logo and the header's labels belong to them, not to the header.
    for (QWidget* w : {static_cast<QWidget*>(Image), static_cast<QWidget*>(Label_Title),
                       static_cast<QWidget*>(Label_Version), static_cast<QWidget*>(Label_Date)})
        w->setAttribute(Qt::WA_NoMousePropagation);

    const QFont bold = TintoraFont(11, true);
    Label_Author2 = NewLabel(this, "Label_Author2", 32, 104, tr("Author:"));
    Label_Author = NewLabel(this, "Label_Author", 112, 104, QString());
    Label_Email2 = NewLabel(this, "Label_Email2", 32, 128, tr("Email:"));
    Label_Email = NewLabel(this, "Label_Email", 112, 128, QString());
    Label_Website2 = NewLabel(this, "Label_Website2", 32, 152, tr("Website:"));
    Label_Website = NewLabel(this, "Label_Website", 112, 152, QString());
    Label_Translator2 = NewLabel(this, "Label_Translator2", 32, 176, tr("Translation:"));
    Label_Translator = NewLabel(this, "Label_Translator", 112, 176, tr("#Translator#"));
    for (QLabel* l : {Label_Author2, Label_Email2, Label_Website2, Label_Translator2}) {
        l->setFont(bold);
        l->adjustSize();
    }
    for (QLabel* l : {Label_Email, Label_Website}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }

    UpdateLinkColors();
    FormCreate();
}

// The links are blue; where blue is not readable on the window's colour (a dark palette: 1.4:1 on
// #353535) they take the palette's link colour, which is.
void TFormAbout::UpdateLinkColors()
{
    const QColor blue(0, 0, 255);
    const QRgb window = palette().color(QPalette::Window).rgb();
    const TColor windowColor = TColor(qRed(window) | (qGreen(window) << 8) | (qBlue(window) << 16));
    const QColor link = ContrastRatio(0xFF0000, windowColor) >= 4.5 ? blue : palette().color(QPalette::Link);
    for (QLabel* l : {Label_Email, Label_Website}) {
        QPalette p = l->palette();
        if (p.color(QPalette::WindowText) == link)
            continue;
        p.setColor(QPalette::WindowText, link);
        l->setPalette(p);
    }
}

void TFormAbout::changeEvent(QEvent* Event)
{
    QDialog::changeEvent(Event);
    if (Event->type() == QEvent::PaletteChange && Label_Email)
        UpdateLinkColors();
}

void TFormAbout::FormCreate()
{
    SetCaption(Label_Title, ProductName);
    SetCaption(Label_Version, Label_Version->text() + QLatin1Char(' ') + GetAppVersionString());
    SetCaption(Label_Date, Label_Date->text() + QLatin1Char(' ') + FormatBuildDate(GetAppBuildDate()));
    SetCaption(Label_Author, QStringLiteral(TINTORA_AUTHOR));
    // A translated build names its translator here; untranslated the placeholder stays.
    if (Label_Translator->text().startsWith(QLatin1Char('#')))
        SetCaption(Label_Translator, QStringLiteral("---"));
    SetCaption(Label_Email, QStringLiteral(TINTORA_SUPPORT_EMAIL));
    SetCaption(Label_Website, QStringLiteral(TINTORA_WEBSITE_SHORT));
}

bool TFormAbout::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Panel_Header) {
        if (Event->type() == QEvent::MouseButtonRelease)
            Panel_HeaderMouseUp(static_cast<QMouseEvent*>(Event)->button());
        return false;
    }
    if (Watched == Label_Email || Watched == Label_Website) {
        auto* label = static_cast<QLabel*>(Watched);
        switch (Event->type()) {
        case QEvent::Enter:
            LabelLinkMouseEnter(label);
            break;
        case QEvent::Leave:
            LabelLinkMouseLeave(label);
            break;
        case QEvent::MouseButtonRelease: {
            // A click: the left button released over the label that it was pressed on.
            const auto* mouse = static_cast<QMouseEvent*>(Event);
            if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
                if (label == Label_Email)
                    Label_EmailClick();
                else
                    Label_WebsiteClick();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TFormAbout::keyPressEvent(QKeyEvent* Event) { FormKeyPress(Event); }

// Escape hides the box; it can be shown again as it was.
void TFormAbout::FormKeyPress(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape) {
        hide();
        Event->accept();
        return;
    }
    Event->ignore();
}

// Every time it is shown the box is centred on the main window (on the screen without one).
void TFormAbout::showEvent(QShowEvent* Event)
{
    // The pictures are decoded when the box is first shown, not while the program starts.
    if (!FPicturesLoaded) {
        FPicturesLoaded = true;
        setWindowIcon(LoadResourceIcon(QStringLiteral("icons/tintora")));
        Image->setPixmap(LoadResourceIcon(QStringLiteral("icons/logo")).pixmap(QSize(72, 72), devicePixelRatio()));
    }
    QDialog::showEvent(Event);
    if (Event->spontaneous())
        return;
    CenterOnWindow(this, parentWidget());
}

void TFormAbout::LabelLinkMouseEnter(QLabel* Sender)
{
    QFont f = Sender->font();
    f.setUnderline(true);
    Sender->setFont(f);
}

void TFormAbout::LabelLinkMouseLeave(QLabel* Sender)
{
    QFont f = Sender->font();
    f.setUnderline(false);
    Sender->setFont(f);
}

// A new message to the support address, with the product name as its subject.
void TFormAbout::Label_EmailClick()
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QStringLiteral(TINTORA_SUPPORT_EMAIL));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), ProductName);
    url.setQuery(query);
    ShellOpen(url.toString(QUrl::FullyEncoded));
}

void TFormAbout::Label_WebsiteClick() { ShellOpen(QStringLiteral(TINTORA_WEBSITE)); }

// A right click on the header puts the version line on the clipboard.
void TFormAbout::Panel_HeaderMouseUp(Qt::MouseButton Button)
{
    if (Button != Qt::RightButton)
        return;
    CopyToClipboard(AboutVersionLine());
}

QString AboutVersionLine()
{
    return ProductName + QLatin1Char(' ') + GetAppVersionString() + QStringLiteral(" (") +
           FormatBuildDate(GetAppBuildDate()) + QLatin1Char(')');
}
