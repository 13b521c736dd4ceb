// The screen-wide cursor table and the program's three custom cursors.
#include "util/MyCursors.h"

#include "util/MyFunctions.h"

#include <map>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>

// The images are compiled in from cursors.qrc; a static library needs its resources registered.
static void InitCursorResources() { Q_INIT_RESOURCE(cursors); }

const TCursorResourceNames CursorResourceNames = {QStringLiteral("BLENDEDCROSSHAIR"), QStringLiteral("ROUNDSELECTOR"),
                                                  QStringLiteral("COLORPICKER")};

namespace {

// Hot spots of slots 1, 2, 3 (a PNG image carries none).
constexpr QPoint kHotSpots[3] = {QPoint(7, 7), QPoint(7, 7), QPoint(1, 15)};

std::map<int, QCursor>& CursorTable()
{
    static std::map<int, QCursor> Table;
    return Table;
}

// The cursors hold pixmaps, which must go before the application object does.
void ClearCursorTable() { CursorTable().clear(); }

} // namespace

void LoadCustomCursors() { LoadCustomCursors(CursorResourceNames); }

void LoadCustomCursors(const TCursorResourceNames& ResourceNames)
{
    static bool Registered = false;
    if (!Registered) {
        InitCursorResources();
        qAddPostRoutine(ClearCursorTable);
        Registered = true;
    }
    auto& Table = CursorTable();
    for (int I = 0; I < 3; ++I) {
        const int Slot = I + 1;
        const QImage Image = LoadResourcePng(QStringLiteral(":/cursors/") + ResourceNames[I]);
        if (Image.isNull()) {
            // An image that cannot be loaded leaves the slot empty: it shows the default arrow.
            Table.erase(Slot);
            continue;
        }
        Table.insert_or_assign(Slot, QCursor(QPixmap::fromImage(Image), kHotSpots[I].x(), kHotSpots[I].y()));
    }
}

QCursor ScreenCursor(int Slot)
{
    const auto& Table = CursorTable();
    const auto It = Table.find(Slot);
    if (It == Table.end())
        return QCursor(Qt::ArrowCursor);
    return It->second;
}
