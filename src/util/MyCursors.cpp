// The screen-wide cursor table and the program's three custom cursors.
#include "util/MyCursors.h"

#include "util/MyFunctions.h"

#include <map>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>

const TCursorResourceNames CursorResourceNames = {QStringLiteral("BLENDEDCROSSHAIR"), QStringLiteral("ROUNDSELECTOR"),
                                                  QStringLiteral("COLORPICKER")};

namespace {

// Hot spots of slots 1, 2, 3 (a PNG image carries none).
constexpr QPoint kHotSpots[3] = {QPoint(7, 7), QPoint(7, 7), QPoint(1, 15)};

// The table is filled lazily: LoadCustomCursors enters the resource names, and a slot's image is
// read and its cursor made the first time the slot is asked for, so that a start-up that shows
// no custom cursor (the picker's crosshair appears only during a pick) reads no cursor image.
struct TCursorSlot {
    QString ResourceName; // empty: the slot holds no cursor
    bool Loaded = false;
    QCursor Cursor;
};

std::map<int, TCursorSlot>& CursorTable()
{
    static std::map<int, TCursorSlot> Table;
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
        qAddPostRoutine(ClearCursorTable);
        Registered = true;
    }
    auto& Table = CursorTable();
    for (int I = 0; I < 3; ++I)
        Table.insert_or_assign(I + 1, TCursorSlot{ResourceNames[I], false, QCursor()});
}

QCursor ScreenCursor(int Slot)
{
    auto& Table = CursorTable();
    const auto It = Table.find(Slot);
    if (It == Table.end())
        return QCursor(Qt::ArrowCursor);
    TCursorSlot& Entry = It->second;
    if (!Entry.Loaded) {
        Entry.Loaded = true;
        const QImage Image = Entry.ResourceName.isEmpty()
                                 ? QImage()
                                 : LoadResourceImage(QStringLiteral("cursors/") + Entry.ResourceName);
        // An image that cannot be loaded leaves the slot empty: it shows the default arrow.
        if (Image.isNull()) {
            Table.erase(It);
            return QCursor(Qt::ArrowCursor);
        }
        Entry.Cursor = QCursor(QPixmap::fromImage(Image), kHotSpots[Slot - 1].x(), kHotSpots[Slot - 1].y());
    }
    return Entry.Cursor;
}
