// The spectrum pivot: order of notifications, the skipped sender, the interface asked for, and
// what an exception leaves behind.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "spectrum/MySpectrum.h"

namespace {

using TLog = std::vector<std::string>;

// The expected log strings depend on this format: %g drops trailing zeros, so {0.5, 0.25, 1}
// becomes "0.5/0.25/1" and an expectation written as "1.0" would fail.
std::string Text(const TColorHSV& c)
{
    char Buf[64];
    // %g gives at most 13 characters for a finite double, such as -1.23457e-308, so three of them
    // with two slashes and the terminator need 42 of the 64 bytes.
    std::snprintf(Buf, sizeof Buf, "%g/%g/%g", c.H, c.S, c.V);
    return Buf;
}

// Listeners that write what they receive into a shared log; each may be told to throw.
class TBoth : public ISpectrumBaseListener, public ISpectrumColorListener {
public:
    TBoth(std::string AName, TLog& ALog) : Name(std::move(AName)), Log(ALog) {}
    void BaseChanged() override
    {
        // The entry is written before the throw, so the log still shows that a failing listener
        // was reached.
        Log.push_back(Name + ".base");
        if (ThrowOnBase)
            throw std::runtime_error(Name);
    }
    void ColorChanged(const TColorHSV& OldColor, const TColorHSV& NewColor) override
    {
        Log.push_back(Name + ".color " + Text(OldColor) + " -> " + Text(NewColor));
        // Runs in the middle of the pivot's walk, after the entry is logged, which lets a test
        // change the listener list while it is being walked. An unset std::function throws when
        // called, hence the check.
        if (OnColor)
            OnColor();
        if (ThrowOnColor)
            throw std::runtime_error(Name);
    }
    std::string Name;
    // A reference to one log shared by the listeners, so the order of entries shows the order of
    // calls between objects. The log must outlive the listener.
    TLog& Log;
    bool ThrowOnBase = false;
    bool ThrowOnColor = false;
    std::function<void()> OnColor;
};

// Logs the new colour alone, so its entries have no arrow, unlike those of TBoth.
class TColorOnly : public ISpectrumColorListener {
public:
    TColorOnly(std::string AName, TLog& ALog) : Name(std::move(AName)), Log(ALog) {}
    void ColorChanged(const TColorHSV&, const TColorHSV& NewColor) override
    {
        Log.push_back(Name + ".color " + Text(NewColor));
    }
    std::string Name;
    TLog& Log;
};

class TBaseOnly : public ISpectrumBaseListener {
public:
    TBaseOnly(std::string AName, TLog& ALog) : Name(std::move(AName)), Log(ALog) {}
    void BaseChanged() override { Log.push_back(Name + ".base"); }
    std::string Name;
    TLog& Log;
};

// Sits in the list without either interface. The pivot has to pass over it, and no expected log
// contains an entry for it.
class TNeither : public TListenerObject {};

// A pivot with the owner's handler and five listeners: both interfaces, neither, colour only,
// base only, both again.
struct TPivotWorld {
    TPivotWorld()
    {
        // The handler captures this, so a world must stay where it was constructed; a copy's pivot
        // would still log into the original.
        Pivot.SetOnColorSelect([this](const TColorHSV& HSV) {
            Log.push_back("owner " + Text(HSV));
            if (OwnerThrows)
                throw std::runtime_error("owner");
        });
        // The list order fixes the expected logs: colour entries come as A, C, B and base entries
        // as A, D, B. The element type is spelled out because the pointers have different types
        // and nothing could be deduced from them.
        for (TListenerObject* L : std::initializer_list<TListenerObject*>{&A, &Neither, &ColorOnly, &BaseOnly, &B})
            Pivot.Listeners().push_back(L);
    }
    // Declared ahead of the listeners that hold references to it, so it is constructed before them
    // and destroyed after them.
    TLog Log;
    TSpectrumPivot Pivot;
    TBoth A{"A", Log};
    TNeither Neither;
    TColorOnly ColorOnly{"C", Log};
    TBaseOnly BaseOnly{"D", Log};
    TBoth B{"B", Log};
    bool OwnerThrows = false;
};

class SpectrumPivot : public ::testing::Test, protected TPivotWorld {};

// Has its own suite name because GoogleTest does not allow TEST and TEST_F to share one.
TEST(SpectrumPivotAlone, StartsBlackWithBaseHAndStoresWithoutListeners)
{
    TSpectrumPivot Pivot;
    EXPECT_EQ(Pivot.Color(), (TColorHSV{0, 0, 0}));
    EXPECT_EQ(Pivot.Base(), ctbH);
    Pivot.SetColor({0.1, 0.2, 0.3});
    Pivot.SetBase(ctbV);
    // A null sender matches no listener, so nobody is passed over.
    Pivot.UpdateColor({0.4, 0.5, 0.6}, nullptr);
    EXPECT_EQ(Pivot.Color(), (TColorHSV{0.4, 0.5, 0.6}));
    EXPECT_EQ(Pivot.Base(), ctbV);
}

struct TScenario {
    const char* Name;
    std::function<void(TPivotWorld&)> Act;
    // Compared with the whole log, so an extra, missing or misplaced notification fails the
    // scenario.
    TLog Want;
};

TEST(SpectrumPivotScenarios, NotificationOrder)
{
    const TScenario Scenarios[] = {
        {"SetColor notifies every colour listener in list order, then the owner",
         [](TPivotWorld& w) {
             w.Pivot.SetColor({0.5, 0.25, 1});
         },
         {"A.color 0/0/0 -> 0.5/0.25/1", "C.color 0.5/0.25/1", "B.color 0/0/0 -> 0.5/0.25/1", "owner 0.5/0.25/1"}},
        {"the same colour again still notifies, with old equal to new",
         [](TPivotWorld& w) {
             w.Pivot.SetColor({0, 0, 0});
         },
         {"A.color 0/0/0 -> 0/0/0", "C.color 0/0/0", "B.color 0/0/0 -> 0/0/0", "owner 0/0/0"}},
        {"UpdateColor passes over the sender, first in the list",
         [](TPivotWorld& w) {
             w.Pivot.UpdateColor({0.5, 0.25, 1}, &w.A);
         },
         {"C.color 0.5/0.25/1", "B.color 0/0/0 -> 0.5/0.25/1", "owner 0.5/0.25/1"}},
        {"UpdateColor passes over the sender, last in the list",
         [](TPivotWorld& w) {
             w.Pivot.UpdateColor({0.5, 0.25, 1}, &w.B);
         },
         {"A.color 0/0/0 -> 0.5/0.25/1", "C.color 0.5/0.25/1", "owner 0.5/0.25/1"}},
        {"SetBase to the current base does nothing", [](TPivotWorld& w) { w.Pivot.SetBase(ctbH); }, {}},
        {"SetBase to another base notifies base listeners, then the owner with the unchanged colour",
         [](TPivotWorld& w) { w.Pivot.SetBase(ctbS); },
         {"A.base", "D.base", "B.base", "owner 0/0/0"}},
    };
    for (const TScenario& S : Scenarios) {
        // A fresh world for each scenario keeps the old colour at 0/0/0, the base at ctbH and the
        // log empty.
        TPivotWorld World;
        S.Act(World);
        EXPECT_EQ(World.Log, S.Want) << S.Name;
    }
}

TEST_F(SpectrumPivot, SkipEndsWithUpdateColor)
{
    Pivot.UpdateColor({0.5, 0.5, 0.5}, &B);
    // Drops the entries of the first update, so that what follows shows only whether B, the sender
    // just skipped, hears the next change.
    Log.clear();
    Pivot.SetColor({0.25, 0.5, 0.5});
    EXPECT_EQ(Log, (TLog{"A.color 0.5/0.5/0.5 -> 0.25/0.5/0.5", "C.color 0.25/0.5/0.5",
                         "B.color 0.5/0.5/0.5 -> 0.25/0.5/0.5", "owner 0.25/0.5/0.5"}));
}

TEST_F(SpectrumPivot, ListenerExceptionStopsTheWalkAndClearsTheSkip)
{
    A.ThrowOnColor = true;
    EXPECT_THROW(Pivot.UpdateColor({0.5, 0.5, 0.5}, &B), std::runtime_error);
    EXPECT_EQ(Log, (TLog{"A.color 0/0/0 -> 0.5/0.5/0.5"})) << "later listeners and the owner are skipped";
    EXPECT_EQ(Pivot.Color(), (TColorHSV{0.5, 0.5, 0.5})) << "the colour keeps its new value";

    A.ThrowOnColor = false;
    Log.clear();
    Pivot.SetColor({0.5, 0.5, 0.5});
    // Four entries are A, C, B and the owner, which puts B at index 2 below.
    EXPECT_EQ(Log.size(), 4u) << "the former sender is notified again";
    EXPECT_EQ(Log[2], "B.color 0.5/0.5/0.5 -> 0.5/0.5/0.5") << "old colour was stored before the failure";
}

TEST_F(SpectrumPivot, OwnerExceptionClearsTheSkip)
{
    OwnerThrows = true;
    // The owner is called after the listeners, so this failure comes at the very end of the walk,
    // whereas a throwing listener breaks it off midway.
    EXPECT_THROW(Pivot.UpdateColor({0.5, 0.5, 0.5}, &A), std::runtime_error);
    OwnerThrows = false;
    Log.clear();
    Pivot.SetColor({0.5, 0.5, 0.5});
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(Log.front(), "A.color 0.5/0.5/0.5 -> 0.5/0.5/0.5");
}

TEST_F(SpectrumPivot, BaseListenerExceptionKeepsTheNewBaseAndSkipsTheOwner)
{
    A.ThrowOnBase = true;
    EXPECT_THROW(Pivot.SetBase(ctbV), std::runtime_error);
    EXPECT_EQ(Log, (TLog{"A.base"}));
    EXPECT_EQ(Pivot.Base(), ctbV);
}

// The number of listeners is taken once, when a walk starts: a listener added during the walk
// is notified from the next one on.
TEST_F(SpectrumPivot, ListenerAddedDuringAWalkWaitsForTheNext)
{
    TBoth Late("L", Log);
    A.OnColor = [&] {
        // A is called in both walks; without the size check the second would add Late again. The
        // first walk logs A, C, B and owner, the second A, C, B, L and owner.
        if (Pivot.Listeners().size() == 5)
            Pivot.Listeners().push_back(&Late);
    };
    Pivot.SetColor({0.5, 0.5, 0.5});
    EXPECT_EQ(Log.size(), 4u);
    Log.clear();
    Pivot.SetColor({0.25, 0.5, 0.5});
    ASSERT_EQ(Log.size(), 5u);
    EXPECT_EQ(Log[3], "L.color 0.5/0.5/0.5 -> 0.25/0.5/0.5");
    EXPECT_EQ(Log[4], "owner 0.25/0.5/0.5");
}

// A listener that removes listeners during a walk (no part of the program does) ends the walk at
// the list's new end instead of reading past it.
TEST_F(SpectrumPivot, ListShortenedDuringAWalkIsNotReadPastItsEnd)
{
    // Only A stays in the list, so C and B are not reached although the walk began with five
    // listeners. The owner is not part of the list and still hears the colour.
    A.OnColor = [&] { Pivot.Listeners().resize(1); };
    Pivot.SetColor({0.5, 0.5, 0.5});
    EXPECT_EQ(Log, (TLog{"A.color 0/0/0 -> 0.5/0.5/0.5", "owner 0.5/0.5/0.5"}));
}

TEST_F(SpectrumPivot, WithoutHandlerOnlyListenersHear)
{
    // Removes the handler the world's constructor installed; both kinds of change must then work
    // without an owner.
    Pivot.SetOnColorSelect(nullptr);
    Pivot.SetColor({0.5, 0.5, 0.5});
    Pivot.SetBase(ctbS);
    EXPECT_EQ(Log, (TLog{"A.color 0/0/0 -> 0.5/0.5/0.5", "C.color 0.5/0.5/0.5", "B.color 0/0/0 -> 0.5/0.5/0.5",
                         "A.base", "D.base", "B.base"}));
}

} // namespace
