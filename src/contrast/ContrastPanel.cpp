/*
 * Turns a pair of colours into contrast figures, painted samples and suggested replacements, all
 * worked out together in Refresh. The constructor builds and connects the widgets and then runs
 * Refresh once; later runs come from SetColors, when the pair differs, and from the two combo
 * boxes. Refresh keeps its suggestions in FFix, and the apply buttons read them from there, so the
 * colour sent out is the one last shown. Each text label's figures also go into one running text,
 * which ends up as the panel's accessible description.
 */
#include "contrast/ContrastPanel.h"

#include <algorithm>
#include <iterator>

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "color/ColorApca.h"
#include "color/ColorContrast.h"
#include "color/ColorFormats.h"
#include "color/ColorVision.h"

// A live sample: text in one colour on another, at the normal size and at the WCAG large size
// (18 point), with the pair's colours beside it. Painted, so that it shows exactly the two colours.
class TContrastSample : public QWidget {
public:
    explicit TContrastSample(QWidget* Parent) : QWidget(Parent)
    {
        setMinimumSize(160, 56);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // update() only schedules a repaint, so Refresh can set many samples in a row and the painting
    // follows once control is back in the event loop.
    void SetColors(TColor Text, TColor Background)
    {
        FText = Text;
        FBackground = Background;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ToQColor(FBackground));
        p.setPen(ToQColor(FText));
        QFont normal = font();
        p.setFont(normal);
        const int margin = 6;
        const QFontMetrics small(normal);
        // drawText with a point puts the baseline there, so the ascent is added to bring the top
        // of the line to the margin: with an ascent of 12 the baseline lies at 6 + 12 = 18.
        p.drawText(QPoint(margin, margin + small.ascent()), QStringLiteral("Body text, normal size"));
        QFont large = font();
        large.setPointSizeF(18);
        p.setFont(large);
        const QFontMetrics big(large);
        // The second line starts where the first one's height ends: a small height of 15 and a
        // large ascent of 22 give a baseline of 6 + 15 + 22 = 43.
        p.drawText(QPoint(margin, margin + small.height() + big.ascent()), QStringLiteral("Large text"));
    }
    // The height is both lines plus a margin of 6 above and below. The vertical size policy is
    // Fixed, so a layout keeps to this height (or the minimum of 56 where that is more), and the
    // fonts here must match those in paintEvent or the large line is cut off.
    QSize sizeHint() const override
    {
        QFont large = font();
        large.setPointSizeF(18);
        return QSize(220, 12 + QFontMetrics(font()).height() + QFontMetrics(large).height());
    }

private:
    // Takes the channels from ColorToRGBInt, so that nothing here depends on their order within a
    // TColor.
    static QColor ToQColor(TColor c)
    {
        const TColorRGBInt rgb = ColorToRGBInt(c);
        return QColor(rgb.R, rgb.G, rgb.B);
    }
    TColor FText = 0;
    TColor FBackground = 0xFFFFFF;
};

namespace {

QString Utf8(const std::string& Text) { return QString::fromStdString(Text); }
QString Html(TColor Color) { return Utf8(ColorToHTML(Color, true)); }
QString PassFail(bool Pass) { return Pass ? QStringLiteral("pass") : QStringLiteral("fail"); }

struct TTargetChoice {
    const char* Caption;
    TContrastTarget Target;
};
// The combo box is filled from this table in order, and its current index is used to find the row
// again, so a new target is added here and not to the box. The last two rows spell out the kind
// and the Lc value in place of a named constant.
const TTargetChoice TargetChoices[] = {
    {"AA normal text (4.5:1)", ContrastTargetAANormal},
    {"AAA normal text (7:1)", ContrastTargetAAANormal},
    {"APCA body text (Lc 75)", ContrastTargetApcaBody},
    {"APCA content text (Lc 60)", {TContrastTarget::ApcaLc, 60}},
    {"APCA large text (Lc 45)", {TContrastTarget::ApcaLc, 45}},
};

const char* VisionCaption(TColorVision Vision)
{
    switch (Vision) {
    case TColorVision::Protanopia:
        return "Protanopia (no red cones)";
    case TColorVision::Deuteranopia:
        return "Deuteranopia (no green cones)";
    case TColorVision::Tritanopia:
        return "Tritanopia (no blue cones)";
    // Leaves the switch for the return below, which also gives a value outside the listed cases a
    // caption.
    case TColorVision::Achromatopsia:
        break;
    }
    return "Achromatopsia (no color)";
}

QString RatioWithLevels(double Ratio)
{
    return Utf8(ContrastRatioText(Ratio)) + QStringLiteral(" \u2014 ") +
           Utf8(ContrastLevelsText(ContrastLevelsOf(Ratio)));
}

QString ApcaWithLevel(double Lc)
{
    return Utf8(ApcaText(Lc)) + QStringLiteral(", ") + Utf8(ApcaLevelText(ApcaLevelOf(Lc))) +
           (ApcaPassesBodyText(Lc) ? QStringLiteral(" (passes body text, Lc 75)")
                                   : QStringLiteral(" (fails body text, Lc 75)"));
}

} // namespace

TContrastPanel::TContrastPanel(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("ContrastPanel"));
    setAccessibleName(QStringLiteral("Contrast"));
    auto* layout = new QVBoxLayout(this);

    // The pair and the swap.
    auto* pair = new QHBoxLayout;
    FSwatchText = new QLabel(this);
    FSwatchText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FSwap = new QPushButton(QStringLiteral("&Swap A and B"), this);
    FSwap->setAccessibleDescription(QStringLiteral("Swaps the colors of swatch A and swatch B"));
    pair->addWidget(FSwatchText, 1);
    pair->addWidget(FSwap);
    layout->addLayout(pair);

    // WCAG 2.
    auto* wcag = new QGroupBox(QStringLiteral("WCAG 2 contrast"), this);
    auto* wcagLayout = new QVBoxLayout(wcag);
    FRatio = new QLabel(wcag);
    QFont big = FRatio->font();
    // Scaled from the label's own font, so the ratio follows the user's font size: 10 points
    // become 16.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    FRatio->setFont(big);
    FLevels = new QLabel(wcag);
    wcagLayout->addWidget(FRatio);
    wcagLayout->addWidget(FLevels);
    layout->addWidget(wcag);

    // APCA.
    auto* apca = new QGroupBox(QStringLiteral("APCA lightness contrast"), this);
    auto* apcaLayout = new QVBoxLayout(apca);
    FApca = new QLabel(apca);
    apcaLayout->addWidget(FApca);
    layout->addWidget(apca);

    // The samples, both ways.
    auto* samples = new QGroupBox(QStringLiteral("Samples"), this);
    auto* samplesLayout = new QFormLayout(samples);
    FSampleAB = new TContrastSample(samples);
    FSampleBA = new TContrastSample(samples);
    samplesLayout->addRow(QStringLiteral("A on B"), FSampleAB);
    samplesLayout->addRow(QStringLiteral("B on A"), FSampleBA);
    layout->addWidget(samples);

    // Color vision.
    auto* vision = new QGroupBox(QStringLiteral("Color vision (A on B)"), this);
    auto* visionLayout = new QGridLayout(vision);
    // Row i belongs to ColorVisions[i]. Refresh fills the same index later, so this loop, the one
    // there and the two member arrays must agree on the four entries.
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(QLatin1String(VisionCaption(ColorVisions[i])), vision);
        FVisionSample[i] = new TContrastSample(vision);
        FVisionText[i] = new QLabel(vision);
        visionLayout->addWidget(caption, i, 0);
        visionLayout->addWidget(FVisionSample[i], i, 1);
        visionLayout->addWidget(FVisionText[i], i, 2);
    }
    layout->addWidget(vision);

    // The fix.
    auto* fix = new QGroupBox(QStringLiteral("Fix"), this);
    auto* fixLayout = new QGridLayout(fix);
    FTarget = new QComboBox(fix);
    for (const TTargetChoice& c : TargetChoices)
        FTarget->addItem(QLatin1String(c.Caption));
    FTarget->setAccessibleName(QStringLiteral("Target"));
    // ChangeA() reads this box by index, so the order of the two items matters: 0 changes A, 1
    // changes B.
    FChange = new QComboBox(fix);
    FChange->addItem(QStringLiteral("Change A, the text on B"));
    FChange->addItem(QStringLiteral("Change B, the text on A"));
    FChange->setAccessibleName(QStringLiteral("Color to change"));
    auto* targetLabel = new QLabel(QStringLiteral("&Target:"), fix);
    // The buddy gets the focus when the label's shortcut is pressed: Alt+T leads to the target,
    // Alt+H to the colour to change.
    targetLabel->setBuddy(FTarget);
    auto* changeLabel = new QLabel(QStringLiteral("C&hange:"), fix);
    changeLabel->setBuddy(FChange);
    FFixText = new QLabel(fix);
    FFixText->setWordWrap(true);
    FLighterSample = new TContrastSample(fix);
    FDarkerSample = new TContrastSample(fix);
    FApplyLighter = new QPushButton(QStringLiteral("Apply &lighter"), fix);
    FApplyDarker = new QPushButton(QStringLiteral("Apply &darker"), fix);
    fixLayout->addWidget(targetLabel, 0, 0);
    fixLayout->addWidget(FTarget, 0, 1, 1, 2);
    fixLayout->addWidget(changeLabel, 1, 0);
    fixLayout->addWidget(FChange, 1, 1, 1, 2);
    fixLayout->addWidget(FFixText, 2, 0, 1, 3);
    fixLayout->addWidget(FLighterSample, 3, 0, 1, 2);
    fixLayout->addWidget(FApplyLighter, 3, 2);
    fixLayout->addWidget(FDarkerSample, 4, 0, 1, 2);
    fixLayout->addWidget(FApplyDarker, 4, 2);
    layout->addWidget(fix);
    layout->addStretch(1);

    // Connected only now, because adding the first item to an empty combo box changes its current
    // index. With the connection already made, that would run Refresh while later widgets are
    // still null. Refresh takes no argument, so the new index is dropped and read from the box
    // instead.
    connect(FSwap, &QPushButton::clicked, this, &TContrastPanel::SwapRequested);
    connect(FTarget, &QComboBox::currentIndexChanged, this, &TContrastPanel::Refresh);
    connect(FChange, &QComboBox::currentIndexChanged, this, &TContrastPanel::Refresh);
    connect(FApplyLighter, &QPushButton::clicked, this, [this] { ApplySuggestion(true); });
    connect(FApplyDarker, &QPushButton::clicked, this, [this] { ApplySuggestion(false); });
    Refresh();
}

void TContrastPanel::SetColors(TColor A, TColor B)
{
    // Keeps the low 24 bits, so that 0x01123456 and 0x123456 count as the same colour in the
    // comparison below.
    A &= 0xFFFFFF;
    B &= 0xFFFFFF;
    // An unchanged pair costs nothing and leaves the accessible description alone. The members
    // start as white on white, so a first call with that pair also ends here; the constructor's
    // Refresh has already shown it.
    if (A == FColorA && B == FColorB)
        return;
    FColorA = A;
    FColorB = B;
    Refresh();
}

// The index is -1 when nothing is selected; the clamp turns that into the first row and keeps the
// index within the table's five rows, 0 to 4.
TContrastTarget TContrastPanel::Target() const
{
    const int i = std::clamp(FTarget->currentIndex(), 0, int(std::size(TargetChoices)) - 1);
    return TargetChoices[i].Target;
}

// Anything but index 1 means A, so having no selection (-1) also changes A.
bool TContrastPanel::ChangeA() const { return FChange->currentIndex() != 1; }

// Sends the suggestion stored by the last Refresh. ChangeA() still fits it, because a change of
// that box runs Refresh at once. A receiver may call SetColors from within the signal and so
// overwrite FFix; s refers into FFix and therefore must not be read after the emit.
void TContrastPanel::ApplySuggestion(bool Lighter)
{
    const TContrastSuggestion& s = Lighter ? FFix.Lighter : FFix.Darker;
    if (!s.Found)
        return;
    if (ChangeA())
        emit ApplyToA(s.Color);
    else
        emit ApplyToB(s.Color);
}

// Works everything out anew from the stored pair and the two combo boxes, going down the panel
// from top to bottom. It writes to nearly every widget, so it may run only after the constructor
// has made them all.
void TContrastPanel::Refresh()
{
    const TColor a = FColorA, b = FColorB;
    QStringList summary;
    const QString pair = QStringLiteral("A %1, B %2").arg(Html(a), Html(b));
    FSwatchText->setText(pair);
    summary << pair + u'.';

    const double ratio = ContrastRatio(a, b);
    const TContrastLevels levels = ContrastLevelsOf(ratio);
    FRatio->setText(Utf8(ContrastRatioText(ratio)));
    const QString levelsText = QStringLiteral("AA normal text: %1; AA large text: %2; AAA normal text: %3; "
                                              "AAA large text: %4; non-text (3:1): %5")
                                   .arg(PassFail(levels.AANormal), PassFail(levels.AALarge), PassFail(levels.AAANormal),
                                        PassFail(levels.AAALarge), PassFail(levels.NonText));
    // The label gets one verdict per line, while the summary keeps the semicolons. replace changes
    // a string in place, so it works on a copy.
    FLevels->setText(QString(levelsText).replace(QStringLiteral("; "), QStringLiteral("\n")));
    summary << QStringLiteral("WCAG contrast %1: %2.").arg(Utf8(ContrastRatioText(ratio)), levelsText);

    // APCA depends on which colour is the text, so both orders are computed; the WCAG ratio is the
    // same either way and is taken once.
    const QString apca = QStringLiteral("A on B: %1\nB on A: %2")
                             .arg(ApcaWithLevel(ApcaContrast(a, b)), ApcaWithLevel(ApcaContrast(b, a)));
    FApca->setText(apca);
    summary << QStringLiteral("APCA ") + QString(apca).replace(u'\n', QStringLiteral("; ")) + u'.';

    FSampleAB->SetColors(a, b);
    FSampleBA->SetColors(b, a);
    FSampleAB->setAccessibleName(QStringLiteral("Sample, A as text on B"));
    FSampleBA->setAccessibleName(QStringLiteral("Sample, B as text on A"));

    for (int i = 0; i < 4; ++i) {
        const TColorVision vision = ColorVisions[i];
        // Both colours are simulated first and the ratio is taken between the results, so it can
        // differ from the ratio of the real pair above.
        const TColor sa = SimulateColorVision(a, vision), sb = SimulateColorVision(b, vision);
        FVisionSample[i]->SetColors(sa, sb);
        const QString text = RatioWithLevels(ContrastRatio(sa, sb));
        FVisionText[i]->setText(text);
        const QString seen = QStringLiteral("%1: A seen as %2, B as %3, %4")
                                 .arg(QLatin1String(VisionCaption(vision)), Html(sa), Html(sb), text);
        // The sample is painted and holds no text that a screen reader could find, so its
        // accessible name carries the result.
        FVisionSample[i]->setAccessibleName(seen);
        summary << seen + u'.';
    }

    // The fix: the changed colour is the text, the other one the background.
    const TContrastTarget target = Target();
    // Choosing to change B turns the direction round: B becomes the text and A the background.
    // This matters for the APCA targets, whose figure depends on the direction.
    const TColor text = ChangeA() ? a : b, background = ChangeA() ? b : a;
    const QString changed = ChangeA() ? QStringLiteral("A") : QStringLiteral("B");
    // No selection falls back to the first row, as in Target(), so that the name shown and the
    // target used agree.
    const QString targetName =
        QLatin1String(TargetChoices[FTarget->currentIndex() < 0 ? 0 : FTarget->currentIndex()].Caption);
    FFix = SuggestContrastFix(text, background, target);
    // Measures a colour against the unchanged one in the target's own unit, Lc or ratio. The same
    // function thus gives the present value, figure(text), and the value a suggestion would reach.
    const auto figure = [&](TColor Color) {
        return target.Kind == TContrastTarget::ApcaLc ? Utf8(ApcaText(ApcaContrast(Color, background)))
                                                      : Utf8(ContrastRatioText(ContrastRatio(Color, background)));
    };
    const auto describe = [&](const char* Side, const TContrastSuggestion& s) {
        return s.Found ? QStringLiteral("%1: %2, %3").arg(QLatin1String(Side), Html(s.Color), figure(s.Color))
                       : QStringLiteral("%1: none reaches it").arg(QLatin1String(Side));
    };
    QString fixText;
    // Only the sentence depends on AlreadyMet; the samples and buttons below go by Found alone.
    if (FFix.AlreadyMet)
        fixText = QStringLiteral("%1 already reaches %2 (%3).").arg(changed, targetName, figure(text));
    else
        fixText = QStringLiteral("Nearest %1 for %2 (now %3). %4. %5.")
                      .arg(changed, targetName, figure(text), describe("Lighter", FFix.Lighter),
                           describe("Darker", FFix.Darker));
    FFixText->setText(fixText);
    summary << QStringLiteral("Fix: ") + fixText;
    FLighterSample->setVisible(FFix.Lighter.Found);
    FDarkerSample->setVisible(FFix.Darker.Found);
    // Colours and names are set even where nothing was found; the sample is hidden then, so that
    // colour is not seen.
    FLighterSample->SetColors(FFix.Lighter.Color, background);
    FDarkerSample->SetColors(FFix.Darker.Color, background);
    FLighterSample->setAccessibleName(describe("Lighter", FFix.Lighter));
    FDarkerSample->setAccessibleName(describe("Darker", FFix.Darker));
    FApplyLighter->setEnabled(FFix.Lighter.Found);
    FApplyDarker->setEnabled(FFix.Darker.Found);
    // The empty text clears the description left by an earlier run, which would otherwise still
    // name an old colour.
    FApplyLighter->setAccessibleDescription(
        FFix.Lighter.Found ? QStringLiteral("Sets %1 to %2").arg(changed, Html(FFix.Lighter.Color)) : QString());
    FApplyDarker->setAccessibleDescription(
        FFix.Darker.Found ? QStringLiteral("Sets %1 to %2").arg(changed, Html(FFix.Darker.Color)) : QString());

    // Each part ends in a full stop, so joining them with blanks gives plain sentences.
    FSummary = summary.join(u' ');
    setAccessibleDescription(FSummary);
}
