// Draws Tintora's icons and logo and writes them as PNG files into the folder given as the only
// argument (resources/icons). Run through scripts/make_icons.sh; the PNGs are committed.
//
//   pick.png      eyedropper ("Pick from Screen")     16 x 16, pick@2x.png 32 x 32
//   dialog.png    painter's palette ("Pick from Dialog")  likewise
//   settings.png  gear ("Settings")                    likewise
//   help.png      question mark ("Help")               likewise
//   tintora.png   window icon                          64 x 64
//   logo.png      About box logo                       72 x 72, logo@2x.png 144 x 144
//   app/<N>.png   the application icon for the desktop's icon theme, N x N for N = 16, 22, 24,
//                 32, 48, 64, 128, 256; app/scalable.svg the same drawing as SVG
//
// Every picture is drawn on a 32 x 32 grid and scaled, so all sizes share one drawing. The SVG is
// written as text from the same figures: SVG has no conical gradient, so the hue wheel is made of
// narrow wedges of solid colour, each a little wider than its share so that no seam shows.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include <QConicalGradient>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

namespace {

using Drawing = std::function<void(QPainter&)>;

bool Write(const QString& Folder, const QString& Name, int Size, const Drawing& Draw)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(Size / 32.0, Size / 32.0);
        Draw(p);
    }
    const QString path = QDir(Folder).filePath(Name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QPen Outline(const QColor& Color, double Width = 1.2)
{
    QPen pen(Color, Width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// An eyedropper lying from the lower left (tip) to the upper right (bulb), with a drop of colour
// inside the glass.
void DrawPick(QPainter& p)
{
    p.save();
    p.translate(16, 16);
    p.rotate(45);
    const QColor ink(40, 44, 52);
    // Glass tube with a tapered tip.
    QPainterPath glass;
    glass.moveTo(-2.6, -4);
    glass.lineTo(2.6, -4);
    glass.lineTo(2.6, 9);
    glass.lineTo(0.9, 14);
    glass.lineTo(-0.9, 14);
    glass.lineTo(-2.6, 9);
    glass.closeSubpath();
    p.setPen(Outline(ink));
    p.setBrush(QColor(226, 240, 250));
    p.drawPath(glass);
    // Colour in the lower half of the tube.
    QPainterPath liquid;
    liquid.moveTo(-2.0, 3);
    liquid.lineTo(2.0, 3);
    liquid.lineTo(2.0, 8.8);
    liquid.lineTo(0.5, 13.2);
    liquid.lineTo(-0.5, 13.2);
    liquid.lineTo(-2.0, 8.8);
    liquid.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 40, 60));
    p.drawPath(liquid);
    // Collar and rubber bulb.
    p.setPen(Outline(ink));
    p.setBrush(QColor(150, 156, 168));
    p.drawRoundedRect(QRectF(-4.6, -7.5, 9.2, 3.6), 1, 1);
    QLinearGradient rubber(-4, 0, 4, 0);
    rubber.setColorAt(0, QColor(70, 74, 84));
    rubber.setColorAt(0.4, QColor(120, 126, 138));
    rubber.setColorAt(1, QColor(50, 54, 62));
    p.setBrush(rubber);
    p.drawRoundedRect(QRectF(-3.6, -15.5, 7.2, 8.2), 3.4, 3.4);
    p.restore();
}

// A painter's palette with a thumb hole and five dabs of paint.
void DrawPalette(QPainter& p)
{
    QPainterPath board;
    board.addEllipse(QRectF(2, 5, 28, 22));
    QPainterPath hole;
    hole.addEllipse(QRectF(19, 17.5, 6, 5));
    QPainterPath notch;
    notch.addEllipse(QRectF(23, 21, 9, 8));
    board = board.subtracted(hole).subtracted(notch);
    QLinearGradient wood(0, 5, 0, 27);
    wood.setColorAt(0, QColor(244, 214, 160));
    wood.setColorAt(1, QColor(214, 170, 104));
    p.setPen(Outline(QColor(120, 82, 36)));
    p.setBrush(wood);
    p.drawPath(board);
    const struct {
        double X, Y;
        QColor Color;
    } dabs[] = {{8.5, 11.5, QColor(226, 38, 48)},
                {14.5, 9.0, QColor(250, 200, 30)},
                {21.0, 10.0, QColor(40, 170, 70)},
                {7.5, 18.5, QColor(40, 100, 220)},
                {13.0, 21.5, QColor(150, 60, 190)}};
    p.setPen(Outline(QColor(0, 0, 0, 90), 0.8));
    for (const auto& dab : dabs) {
        p.setBrush(dab.Color);
        p.drawEllipse(QPointF(dab.X, dab.Y), 2.8, 2.6);
    }
}

// A gear wheel with eight teeth and a round hole.
void DrawGear(QPainter& p)
{
    QPainterPath gear;
    gear.addEllipse(QPointF(16, 16), 10.5, 10.5);
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < 8; ++i) {
        const double a = i * pi / 4;
        const double c = std::cos(a), s = std::sin(a);
        // A tooth: a trapezium from radius 9 out to radius 14.5.
        const auto at = [&](double r, double t) { return QPointF(16 + r * c - t * s, 16 + r * s + t * c); };
        QPainterPath tooth;
        tooth.moveTo(at(9, -3.2));
        tooth.lineTo(at(14.5, -2.2));
        tooth.lineTo(at(14.5, 2.2));
        tooth.lineTo(at(9, 3.2));
        tooth.closeSubpath();
        gear = gear.united(tooth);
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(16, 16), 4.2, 4.2);
    gear = gear.subtracted(hole);
    QLinearGradient steel(0, 2, 0, 30);
    steel.setColorAt(0, QColor(196, 202, 212));
    steel.setColorAt(1, QColor(110, 118, 132));
    p.setPen(Outline(QColor(52, 58, 70)));
    p.setBrush(steel);
    p.drawPath(gear);
}

// A white question mark on a blue disc.
void DrawHelp(QPainter& p)
{
    QRadialGradient blue(QPointF(12, 10), 20);
    blue.setColorAt(0, QColor(110, 170, 245));
    blue.setColorAt(1, QColor(24, 90, 200));
    p.setPen(Outline(QColor(16, 60, 140)));
    p.setBrush(blue);
    p.drawEllipse(QPointF(16, 16), 14.2, 14.2);
    QPainterPath mark;
    mark.moveTo(11.2, 12.2);
    mark.cubicTo(11.2, 8.6, 13.6, 7.2, 16.2, 7.2);
    mark.cubicTo(19.0, 7.2, 21.0, 9.0, 21.0, 11.6);
    mark.cubicTo(21.0, 14.6, 16.2, 15.2, 16.2, 18.6);
    mark.lineTo(16.2, 19.4);
    QPen pen(Qt::white, 3.4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16.2, 24.2), 2.1, 2.1);
}

// The program's mark: a colour wheel (hue around, whiter towards the middle) with a small
// selection ring on it.
void DrawLogo(QPainter& p)
{
    const QPointF centre(16, 16);
    const double radius = 14.5;
    QConicalGradient hue(centre, 0);
    for (int i = 0; i <= 6; ++i)
        hue.setColorAt(i / 6.0, QColor::fromHsvF(i % 6 / 6.0, 1.0, 1.0));
    p.setPen(Qt::NoPen);
    p.setBrush(hue);
    p.drawEllipse(centre, radius, radius);
    QRadialGradient white(centre, radius);
    white.setColorAt(0, QColor(255, 255, 255, 255));
    white.setColorAt(0.15, QColor(255, 255, 255, 235));
    white.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(white);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(Outline(QColor(60, 64, 72), 1.0));
    p.drawEllipse(centre, radius, radius);
    // Selection ring: dark outside, white inside, so it shows on any colour.
    const QPointF mark(22.5, 10.5);
    p.setPen(QPen(QColor(30, 30, 30), 2.2));
    p.drawEllipse(mark, 3.4, 3.4);
    p.setPen(QPen(Qt::white, 1.0));
    p.drawEllipse(mark, 3.4, 3.4);
}

// The logo of DrawLogo as an SVG document.
std::string LogoSvg()
{
    const double pi = 3.14159265358979323846;
    const double cx = 16, cy = 16, radius = 14.5;
    char buffer[512];
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 32 32\">\n"
                      "  <defs>\n"
                      "    <radialGradient id=\"white\" gradientUnits=\"userSpaceOnUse\" cx=\"16\" cy=\"16\" "
                      "r=\"14.5\">\n"
                      "      <stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"1\"/>\n"
                      "      <stop offset=\"0.15\" stop-color=\"#ffffff\" stop-opacity=\"0.922\"/>\n"
                      "      <stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"0\"/>\n"
                      "    </radialGradient>\n"
                      "  </defs>\n"
                      "  <g>\n";
    // Hue runs counter-clockwise from three o'clock, as in QConicalGradient.
    const int wedges = 120;
    for (int i = 0; i < wedges; ++i) {
        const double a0 = (i - 0.6) * 2 * pi / wedges, a1 = (i + 1.6) * 2 * pi / wedges;
        const QColor colour = QColor::fromHsvF((i + 0.5) / wedges, 1.0, 1.0);
        std::snprintf(buffer, sizeof buffer,
                      "    <path d=\"M16 16L%.3f %.3fA14.5 14.5 0 0 0 %.3f %.3fZ\" fill=\"%s\"/>\n",
                      cx + radius * std::cos(a0), cy - radius * std::sin(a0), cx + radius * std::cos(a1),
                      cy - radius * std::sin(a1), qPrintable(colour.name()));
        svg += buffer;
    }
    svg += "  </g>\n"
           "  <circle cx=\"16\" cy=\"16\" r=\"14.5\" fill=\"url(#white)\"/>\n"
           "  <circle cx=\"16\" cy=\"16\" r=\"14.5\" fill=\"none\" stroke=\"#3c4048\" stroke-width=\"1\"/>\n"
           "  <circle cx=\"22.5\" cy=\"10.5\" r=\"3.4\" fill=\"none\" stroke=\"#1e1e1e\" stroke-width=\"2.2\"/>\n"
           "  <circle cx=\"22.5\" cy=\"10.5\" r=\"3.4\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"1\"/>\n"
           "</svg>\n";
    return svg;
}

bool WriteText(const QString& Path, const std::string& Text)
{
    std::FILE* f = std::fopen(qPrintable(Path), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
        return false;
    }
    const bool ok = std::fwrite(Text.data(), 1, Text.size(), f) == Text.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const struct {
        const char* Name;
        Drawing Draw;
    } buttons[] = {{"pick", DrawPick}, {"dialog", DrawPalette}, {"settings", DrawGear}, {"help", DrawHelp}};
    bool ok = true;
    for (const auto& b : buttons) {
        ok &= Write(folder, QString::fromLatin1(b.Name) + QStringLiteral(".png"), 16, b.Draw);
        ok &= Write(folder, QString::fromLatin1(b.Name) + QStringLiteral("@2x.png"), 32, b.Draw);
    }
    ok &= Write(folder, QStringLiteral("tintora.png"), 64, DrawLogo);
    ok &= Write(folder, QStringLiteral("logo.png"), 72, DrawLogo);
    ok &= Write(folder, QStringLiteral("logo@2x.png"), 144, DrawLogo);
    const QString app = QDir(folder).filePath(QStringLiteral("app"));
    QDir().mkpath(app);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        ok &= Write(app, QString::number(size) + QStringLiteral(".png"), size, DrawLogo);
    ok &= WriteText(QDir(app).filePath(QStringLiteral("scalable.svg")), LogoSvg());
    return ok ? 0 : 1;
}
